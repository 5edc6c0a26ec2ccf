// Candidate simulation: what the outcome record holds after real simulated shots, the event
// classification, the path cap, the push-out recording and what the simulation puts back.
#include <cmath>
#include <cstring>

#include "game/game_services.h"
#include "search_fixture.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "opponent/opponent_state.h"

namespace {

// These tests play real simulated shots on the planning copy of the table and check what is
// recorded about them. The fixture racks straight pool, empties aiBallPositions and points
// currentCandidate at its own candidate; a test then places balls, fills plannedStroke and calls
// RunShotSimulation or SimulateCandidate. The first leaves its outcome in planState and its
// pocketed balls off the planning copy, while the second also scores the shot and puts the copy
// back. Other tests feed single events to the recorder or the code classifiers without playing a
// shot.
class SimulateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupComputerGame(GAME_STRAIGHT_POOL);
    ASSERT_EQ(ResetSearchStack(), 1);
    // The base is set to the top of the freshly reset stack, so a later test can show that the
    // simulation released what it took by finding the two equal.
    opponentState.coStackBase = opponentState.coStackTop;
    for (auto& p : opponentState.aiBallPositions) p[0] = p[1] = PLAN_OFF_TABLE;
    c = CandidateShot{};
    c.type = CO_POT;
    c.objectBall = 1;
    c.pocket = 3;
    opponentState.currentCandidate = &c;
    opponentState.currentProfile = &searchTestProfile;
    opponentState.plannedStroke = PlannedStroke{};
  }
  // Both pointers are cleared after each test, because currentCandidate points into the fixture
  // object, which is destroyed next.
  void TearDown() override {
    opponentState.currentCandidate = nullptr;
    opponentState.currentProfile = nullptr;
  }

  // The cue ball and ball 1 on the line into pocket 3; the stroke aimed along it.
  void StraightPot(double speed) {
    // The origin is the table centre, so dividing the pocket position by its length gives the
    // direction from the centre to the pocket. Ball 1 stands 14 short of the pocket and the cue
    // ball 40 short, which leaves 26 between their centres on one straight line.
    const double* p = opponentState.pocketCentres[3];
    const double d = std::hypot(p[0], p[1]);
    const double u[2] = {p[0] / d, p[1] / d};
    opponentState.aiBallPositions[1][0] = p[0] - 14.0 * u[0];
    opponentState.aiBallPositions[1][1] = p[1] - 14.0 * u[1];
    opponentState.aiBallPositions[0][0] = p[0] - 40.0 * u[0];
    opponentState.aiBallPositions[0][1] = p[1] - 40.0 * u[1];
    opponentState.plannedStroke.cueX = opponentState.aiBallPositions[0][0];
    opponentState.plannedStroke.cueZ = opponentState.aiBallPositions[0][1];
    opponentState.plannedStroke.aimX = u[0];
    opponentState.plannedStroke.aimZ = u[1];
    opponentState.plannedStroke.speed = speed;
    opponentState.plannedStroke.tipY = 0.4;  // draw, so the cue ball comes back out of the pocket's way
    // Cleared beforehand, so a 1 found after the shot was set by that shot.
    planState.simTargetPocketedF = 0;
  }

  CandidateShot c;
};

TEST_F(SimulateTest, AStraightPotIsRecordedFromTheFirstContact) {
  StraightPot(120.0);
  opponentState.aiBallPositions[5][0] = -10.0;  // a bystander
  opponentState.aiBallPositions[5][1] = -10.0;
  RunShotSimulation();
  EXPECT_EQ(planState.simFirstBall, 1);
  EXPECT_TRUE(planState.simPocketedMask & (1u << 1));
  EXPECT_EQ(planState.simPocketOfBall[1], 3);
  EXPECT_EQ(planState.simTargetPocketedF, 1);
  EXPECT_GT(planState.simTargetSpeed, SIM_SLOW_POT_SPEED);
  EXPECT_EQ(CheckSimulatedOutcome(), SIM_POT_MADE);
  EXPECT_EQ(opponentState.aiBallPositions[1][0], PLAN_OFF_TABLE) << "the pocketed ball leaves the planning table";
  EXPECT_EQ(opponentState.aiBallPositions[5][0], -10.0) << "the bystander stays";
  EXPECT_EQ(planState.simPathCounts[5], 2) << "its position at the contact and at rest";
  EXPECT_EQ(planState.simBalls[5].pathLength, 0.0);
  EXPECT_GE(planState.simPathCounts[0], 2);
  // Bit 0 stands for the cue ball, which must stay on the table for the pot to count as made.
  EXPECT_EQ(planState.simPocketedMask & 1u, 0u);
}

TEST_F(SimulateTest, AShotThatTouchesNoBallStillRecordsAScratch) {
  const double* p = opponentState.pocketCentres[0];
  // The cue ball starts 8 away from the pocket in both x and z, and the aim has two equal negative
  // parts. It therefore runs straight at the pocket centre, about 11.3 away, with ball 1 far from
  // its path.
  opponentState.aiBallPositions[0][0] = p[0] + 8.0;
  opponentState.aiBallPositions[0][1] = p[1] + 8.0;
  opponentState.aiBallPositions[1][0] = 10.0;
  opponentState.aiBallPositions[1][1] = 30.0;
  opponentState.plannedStroke.cueX = opponentState.aiBallPositions[0][0];
  opponentState.plannedStroke.cueZ = opponentState.aiBallPositions[0][1];
  opponentState.plannedStroke.aimX = -std::sqrt(0.5);
  opponentState.plannedStroke.aimZ = -std::sqrt(0.5);
  opponentState.plannedStroke.speed = 60.0;
  RunShotSimulation();
  // A first ball of 0 means that no ball was hit. The mask of 1 is the cue ball's own bit.
  EXPECT_EQ(planState.simFirstBall, 0);
  EXPECT_EQ(planState.simPocketedMask, 1u);
  EXPECT_EQ(planState.simPocketOfBall[0], 0);
  // With no contact, the path point taken at the first contact is absent, so each ball has one
  // point where the bystander of the straight pot had two.
  for (int b = 0; b < SIM_BALLS; ++b) {
    EXPECT_EQ(planState.simPathCounts[b], 1) << b;
    EXPECT_EQ(planState.simBalls[b].pathLength, 0.0) << b;
    EXPECT_EQ(planState.simBalls[b].cushionContacts, 0) << b;
  }
  EXPECT_EQ(opponentState.aiBallPositions[0][0], PLAN_OFF_TABLE);
  EXPECT_EQ(CheckSimulatedOutcome(), SIM_REJECTED);
}

TEST_F(SimulateTest, ACombinationWhoseFirstBallFallsHasNotPottedItsTarget) {
  StraightPot(120.0);
  // In a combination the target is secondBall, here ball 2 standing well away. Ball 1 drops just
  // as in the straight pot, yet the target flag must stay 0 and the shot is rejected.
  c.type = CO_COMBO;
  c.secondBall = 2;
  opponentState.aiBallPositions[2][0] = -20.0;
  opponentState.aiBallPositions[2][1] = 0.0;
  RunShotSimulation();
  EXPECT_TRUE(planState.simPocketedMask & (1u << 1));
  EXPECT_EQ(planState.simTargetPocketedF, 0);
  EXPECT_EQ(CheckSimulatedOutcome(), SIM_REJECTED);
}

TEST_F(SimulateTest, SimulateCandidatePutsThePlanningCopyAndTheStackBack) {
  StraightPot(120.0);
  double before[BALL_SLOTS][2];
  std::memcpy(before, opponentState.aiBallPositions, sizeof before);
  // RunShotSimulation alone leaves a pocketed ball off the planning copy. SimulateCandidate has to
  // undo that, or the next candidate would be tried on a table with ball 1 missing.
  SimulateCandidate();
  EXPECT_EQ(std::memcmp(before, opponentState.aiBallPositions, sizeof before), 0);
  EXPECT_EQ(opponentState.coStackTop, opponentState.coStackBase);
  EXPECT_GT(opponentState.assessScore, 0.0) << "a made pot is assessed";
  EXPECT_GT(opponentState.makeChance, 0.0);

  // The fixed score of 1e-06 is above 0, which matters because IsBetterShot never keeps a score of
  // 0. A plain hit can thus be kept when nothing better turns up.
  c.type = CO_PLAIN_HIT;
  SimulateCandidate();
  EXPECT_EQ(opponentState.assessScore, 1e-06) << "plain hits are not simulated";
  EXPECT_EQ(opponentState.assessSecondary, NO_SECONDARY);
}

TEST_F(SimulateTest, ThePlayStateFlagsAreClearedForTheShotOnlyAndTheSoundStaysOff) {
  StraightPot(100.0);
  // The three flags are set as if a replay, skipped rules and an undo were in progress. The
  // simulation must run without them and still hand each one back as it was.
  gameState.replayState = 1;
  gameState.skipRulesF = 1;
  gameState.undoRequestedF = 1;
  RunShotSimulation();
  EXPECT_EQ(gameState.replayState, 1);
  EXPECT_EQ(gameState.skipRulesF, 1);
  EXPECT_EQ(gameState.undoRequestedF, 1);
  EXPECT_EQ(simState.silentSimulationF, 0);
  EXPECT_EQ(planState.simFirstBall, 1) << "the shot ran with the flags cleared";
  gameState.replayState = gameState.skipRulesF = gameState.undoRequestedF = 0;
}

TEST_F(SimulateTest, WithAPushOutInForceOnlyTheCueBallsJawsAndImpactsAreKept) {
  simState.gameType = GAME_NINE_BALL;
  matchState.shotFlags = SHOT_PUSH_OUT_DECLARED;
  StraightPot(120.0);
  // The shot is the same as the straight pot, so the smaller record comes from the declared push
  // out and the candidate type, not from a different course of the balls.
  c.type = CO_PUSH_OUT;
  RunShotSimulation();
  EXPECT_EQ(planState.simFirstBall, 1);
  EXPECT_GT(planState.simBalls[0].impactSpeedSum, 0.0);
  EXPECT_EQ(planState.simBalls[1].ballContacts, 0);
  EXPECT_EQ(planState.simBalls[0].cushionContacts, 0);
  for (int b = 0; b < 2; ++b) EXPECT_EQ(planState.simPathCounts[b], 2) << "first and final points only, ball " << b;
  EXPECT_EQ(CheckSimulatedOutcome(), SIM_POT_MADE);
  matchState.shotFlags = 0;
}

// The classifiers need nothing but the code, so no table is built. Ball, cushion and pocket
// answers are one higher than the index, which leaves 0 for none: code 0 is ball 0 and gives 1,
// code 22 gives 23, code 23 gives cushion 1 and code 29 gives pocket 1. An airborne hit on pocket
// 3 is (3 + 1) << 8 and gives 4.
TEST(SimEventCodes, TheEngineCodesClassify) {
  struct Case {
    EventCode code;
    int other, cushion, pocket;
    bool jaw;
  } cases[] = {
      {0, 1, 0, 0, false},
      {22, 23, 0, 0, false},
      {23, 0, 1, 0, false},
      {28, 0, 6, 0, false},
      {29, 0, 0, 1, false},
      {34, 0, 0, 6, false},
      {35, 0, 0, 0, true},
      {63, 0, 0, 0, true},
      {64, 0, 0, 0, false},
      {128, 0, 0, 0, false},
      {(3 + 1) << 8, 0, 0, 4, false},                     // airborne into pocket 3
      {(5 + 1) << 11, 6, 0, 0, false},                    // airborne onto ball 5
      {MakeMeshCode(2, 3, 1), 0, 2, 0, false},            // a cushion face of piece 2
      {MakeMeshCode(2, 4, 1), 0, 0, 0, false},            // another element of it
      {MakeMeshCode(8, 1, 2), 0, 0, 0, true},             // a pocket piece
      {static_cast<EventCode>(0xC0000000u), 0, 0, 0, true},  // piece 12
  };
  // Each code goes through all four classifiers, so a code that two of them claimed would fail as
  // surely as one that was missed.
  for (const Case& k : cases) {
    EXPECT_EQ(SimEventOtherBall(k.code), k.other) << std::hex << k.code;
    EXPECT_EQ(SimEventCushion(k.code), k.cushion) << std::hex << k.code;
    EXPECT_EQ(SimEventPocket(k.code), k.pocket) << std::hex << k.code;
    EXPECT_EQ(SimEventIsJaw(k.code), k.jaw) << std::hex << k.code;
  }
}

TEST_F(SimulateTest, APathCounts31PointsAndLaterOnesOverwriteTheSlotAfterThem) {
  std::memset(planState.simPathCounts, 0, sizeof planState.simPathCounts);
  std::memset(planState.simBalls, 0, sizeof planState.simBalls);
  simState.stateRecordIndex = 0;
  const int b = 3;
  // Events 0 to 30 fill slots 0 to 30 and bring the count to its limit of 31. Events 31 to 39 all
  // write slot 31, which ends up holding 39, and the count stays put. The cushion counter has no
  // such limit and reaches 40.
  for (int i = 0; i < 40; ++i) {
    simState.stateQueue[b].pos[0] = i;
    simState.stateQueue[b].pos[2] = -i;
    RecordSimulatedEvent(EventPair{b, 24}, b);  // a cushion
  }
  EXPECT_EQ(planState.simPathCounts[b], SIM_PATH_COUNTED);
  EXPECT_EQ(planState.simPaths[b][30][0], 30.0);
  EXPECT_EQ(planState.simPaths[b][31][0], 39.0) << "the newest point";
  EXPECT_EQ(planState.simBalls[b].cushionContacts, 40);
  // Its own change of motion adds no point.
  RecordSimulatedEvent(EventPair{b, b}, b);
  EXPECT_EQ(planState.simPaths[b][31][0], 39.0);
}

TEST_F(SimulateTest, TheCueBallsFirstCushionGivesTheRailCosineAndCushionsNearPocketsCount) {
  std::memset(planState.simPathCounts, 0, sizeof planState.simPathCounts);
  std::memset(planState.simBalls, 0, sizeof planState.simBalls);
  simState.stateRecordIndex = 0;
  const double W = tableState.tableGeometry.tableHalfWidth, L = tableState.tableGeometry.tableHalfLength;
  simState.stateQueue[0].pos[0] = 0.0;
  simState.stateQueue[0].pos[2] = 0.0;
  // The ball contact comes first for two reasons: it gives the start point of the cue ball's line
  // to the cushion, and a rail counts as hit after contact only once there has been one.
  RecordSimulatedEvent(EventPair{0, 1}, 0);  // a ball contact at the centre
  simState.stateQueue[0].pos[0] = -(W - 1.0);
  simState.stateQueue[0].pos[2] = L - 2.0;            // into the -x cushion near the corner
  RecordSimulatedEvent(EventPair{0, EVENT_CUSHION_NEG_X}, 0);
  // The cue ball travels from (0, 0) to (-(W - 1), L - 2), and the -x cushion runs along z, so the
  // cosine is the z part over the length. If W were 25 and L 50, that would be 48 / 53.67, about
  // 0.894.
  const double len = std::hypot(W - 1.0, L - 2.0);
  EXPECT_NEAR(planState.simCueRailCosine, (L - 2.0) / len, 1e-12) << "against the rail direction (0, 1)";
  EXPECT_EQ(planState.simBalls[0].cushionsNearPocket, 1);
  EXPECT_EQ(planState.simRailAfterContactF, 1);
  EXPECT_EQ(planState.simBalls[0].ballContacts, 1);
}

}  // namespace

namespace {

TEST_F(SimulateTest, ATargetThatCreepsIntoThePocketScoresNothing) {
  const double* p = opponentState.pocketCentres[3];
  const double d = std::hypot(p[0], p[1]);
  const double u[2] = {p[0] / d, p[1] / d};
  // Ball 1 is 3 from the pocket and the cue ball 9, so their centres are 6 apart. The speed of 14,
  // against 120 in the straight pot, just carries the ball in.
  opponentState.aiBallPositions[1][0] = p[0] - 3.0 * u[0];
  opponentState.aiBallPositions[1][1] = p[1] - 3.0 * u[1];
  opponentState.plannedStroke.cueX = p[0] - 9.0 * u[0];
  opponentState.plannedStroke.cueZ = p[1] - 9.0 * u[1];
  opponentState.plannedStroke.aimX = u[0];
  opponentState.plannedStroke.aimZ = u[1];
  opponentState.plannedStroke.speed = 14.0;
  opponentState.plannedStroke.tipY = 0.4;
  SimulateCandidate();
  // These two conditions must hold before the score means anything: the ball did drop, and it was
  // slow. The 0 that follows is then due to the speed and not to a miss.
  ASSERT_EQ(planState.simTargetPocketedF, 1);
  ASSERT_LE(planState.simTargetSpeed, SIM_SLOW_POT_SPEED);
  EXPECT_EQ(opponentState.assessScore, 0.0);
  EXPECT_EQ(opponentState.assessSecondary, NO_SECONDARY);
}

}  // namespace
