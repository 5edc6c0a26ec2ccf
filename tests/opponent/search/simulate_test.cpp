// Candidate simulation: what the outcome record holds after real simulated shots, the event
// classification, the path cap, the push-out recording and what the simulation puts back.
#include <cmath>
#include <cstring>

#include "game/game_services.h"
#include "search_fixture.h"

namespace {

class SimulateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupComputerGame(GAME_STRAIGHT_POOL);
    ASSERT_EQ(ResetSearchStack(), 1);
    coStackBase = coStackTop;
    for (auto& p : aiBallPositions) p[0] = p[1] = PLAN_OFF_TABLE;
    c = CandidateShot{};
    c.type = CO_POT;
    c.objectBall = 1;
    c.pocket = 3;
    currentCandidate = &c;
    currentProfile = &searchTestProfile;
    plannedStroke = PlannedStroke{};
  }
  void TearDown() override {
    currentCandidate = nullptr;
    currentProfile = nullptr;
  }

  // The cue ball and ball 1 on the line into pocket 3; the stroke aimed along it.
  void StraightPot(double speed) {
    const double* p = pocketCentres[3];
    const double d = std::hypot(p[0], p[1]);
    const double u[2] = {p[0] / d, p[1] / d};
    aiBallPositions[1][0] = p[0] - 14.0 * u[0];
    aiBallPositions[1][1] = p[1] - 14.0 * u[1];
    aiBallPositions[0][0] = p[0] - 40.0 * u[0];
    aiBallPositions[0][1] = p[1] - 40.0 * u[1];
    plannedStroke.cueX = aiBallPositions[0][0];
    plannedStroke.cueZ = aiBallPositions[0][1];
    plannedStroke.aimX = u[0];
    plannedStroke.aimZ = u[1];
    plannedStroke.speed = speed;
    plannedStroke.tipY = 0.4;  // draw, so the cue ball comes back out of the pocket's way
    simTargetPocketedF = 0;
  }

  CandidateShot c;
};

TEST_F(SimulateTest, AStraightPotIsRecordedFromTheFirstContact) {
  StraightPot(120.0);
  aiBallPositions[5][0] = -10.0;  // a bystander
  aiBallPositions[5][1] = -10.0;
  RunShotSimulation();
  EXPECT_EQ(simFirstBall, 1);
  EXPECT_TRUE(simPocketedMask & (1u << 1));
  EXPECT_EQ(simPocketOfBall[1], 3);
  EXPECT_EQ(simTargetPocketedF, 1);
  EXPECT_GT(simTargetSpeed, SIM_SLOW_POT_SPEED);
  EXPECT_EQ(CheckSimulatedOutcome(), SIM_POT_MADE);
  EXPECT_EQ(aiBallPositions[1][0], PLAN_OFF_TABLE) << "the pocketed ball leaves the planning table";
  EXPECT_EQ(aiBallPositions[5][0], -10.0) << "the bystander stays";
  EXPECT_EQ(simPathCounts[5], 2) << "its position at the contact and at rest";
  EXPECT_EQ(simBalls[5].pathLength, 0.0);
  EXPECT_GE(simPathCounts[0], 2);
  EXPECT_EQ(simPocketedMask & 1u, 0u);
}

TEST_F(SimulateTest, AShotThatTouchesNoBallStillRecordsAScratch) {
  const double* p = pocketCentres[0];
  aiBallPositions[0][0] = p[0] + 8.0;
  aiBallPositions[0][1] = p[1] + 8.0;
  aiBallPositions[1][0] = 10.0;
  aiBallPositions[1][1] = 30.0;
  plannedStroke.cueX = aiBallPositions[0][0];
  plannedStroke.cueZ = aiBallPositions[0][1];
  plannedStroke.aimX = -std::sqrt(0.5);
  plannedStroke.aimZ = -std::sqrt(0.5);
  plannedStroke.speed = 60.0;
  RunShotSimulation();
  EXPECT_EQ(simFirstBall, 0);
  EXPECT_EQ(simPocketedMask, 1u);
  EXPECT_EQ(simPocketOfBall[0], 0);
  for (int b = 0; b < SIM_BALLS; ++b) {
    EXPECT_EQ(simPathCounts[b], 1) << b;
    EXPECT_EQ(simBalls[b].pathLength, 0.0) << b;
    EXPECT_EQ(simBalls[b].cushionContacts, 0) << b;
  }
  EXPECT_EQ(aiBallPositions[0][0], PLAN_OFF_TABLE);
  EXPECT_EQ(CheckSimulatedOutcome(), SIM_REJECTED);
}

TEST_F(SimulateTest, ACombinationWhoseFirstBallFallsHasNotPottedItsTarget) {
  StraightPot(120.0);
  c.type = CO_COMBO;
  c.secondBall = 2;
  aiBallPositions[2][0] = -20.0;
  aiBallPositions[2][1] = 0.0;
  RunShotSimulation();
  EXPECT_TRUE(simPocketedMask & (1u << 1));
  EXPECT_EQ(simTargetPocketedF, 0);
  EXPECT_EQ(CheckSimulatedOutcome(), SIM_REJECTED);
}

TEST_F(SimulateTest, SimulateCandidatePutsThePlanningCopyAndTheStackBack) {
  StraightPot(120.0);
  double before[BALL_SLOTS][2];
  std::memcpy(before, aiBallPositions, sizeof before);
  SimulateCandidate();
  EXPECT_EQ(std::memcmp(before, aiBallPositions, sizeof before), 0);
  EXPECT_EQ(coStackTop, coStackBase);
  EXPECT_GT(assessScore, 0.0) << "a made pot is assessed";
  EXPECT_GT(makeChance, 0.0);

  c.type = CO_PLAIN_HIT;
  SimulateCandidate();
  EXPECT_EQ(assessScore, 1e-06) << "plain hits are not simulated";
  EXPECT_EQ(assessSecondary, NO_SECONDARY);
}

TEST_F(SimulateTest, ThePlayStateFlagsAreClearedForTheShotOnlyAndTheSoundStaysOff) {
  StraightPot(100.0);
  replayState = 1;
  skipRulesF = 1;
  undoRequestedF = 1;
  RunShotSimulation();
  EXPECT_EQ(replayState, 1);
  EXPECT_EQ(skipRulesF, 1);
  EXPECT_EQ(undoRequestedF, 1);
  EXPECT_EQ(silentSimulationF, 0);
  EXPECT_EQ(simFirstBall, 1) << "the shot ran with the flags cleared";
  replayState = skipRulesF = undoRequestedF = 0;
}

TEST_F(SimulateTest, WithAPushOutInForceOnlyTheCueBallsJawsAndImpactsAreKept) {
  gameType = GAME_NINE_BALL;
  matchState.shotFlags = SHOT_PUSH_OUT_DECLARED;
  StraightPot(120.0);
  c.type = CO_PUSH_OUT;
  RunShotSimulation();
  EXPECT_EQ(simFirstBall, 1);
  EXPECT_GT(simBalls[0].impactSpeedSum, 0.0);
  EXPECT_EQ(simBalls[1].ballContacts, 0);
  EXPECT_EQ(simBalls[0].cushionContacts, 0);
  for (int b = 0; b < 2; ++b) EXPECT_EQ(simPathCounts[b], 2) << "first and final points only, ball " << b;
  EXPECT_EQ(CheckSimulatedOutcome(), SIM_POT_MADE);
  matchState.shotFlags = 0;
}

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
  for (const Case& k : cases) {
    EXPECT_EQ(SimEventOtherBall(k.code), k.other) << std::hex << k.code;
    EXPECT_EQ(SimEventCushion(k.code), k.cushion) << std::hex << k.code;
    EXPECT_EQ(SimEventPocket(k.code), k.pocket) << std::hex << k.code;
    EXPECT_EQ(SimEventIsJaw(k.code), k.jaw) << std::hex << k.code;
  }
}

TEST_F(SimulateTest, APathCounts31PointsAndLaterOnesOverwriteTheSlotAfterThem) {
  std::memset(simPathCounts, 0, sizeof simPathCounts);
  std::memset(simBalls, 0, sizeof simBalls);
  stateRecordIndex = 0;
  const int b = 3;
  for (int i = 0; i < 40; ++i) {
    stateQueue[b].pos[0] = i;
    stateQueue[b].pos[2] = -i;
    RecordSimulatedEvent(EventPair{b, 24}, b);  // a cushion
  }
  EXPECT_EQ(simPathCounts[b], SIM_PATH_COUNTED);
  EXPECT_EQ(simPaths[b][30][0], 30.0);
  EXPECT_EQ(simPaths[b][31][0], 39.0) << "the newest point";
  EXPECT_EQ(simBalls[b].cushionContacts, 40);
  // Its own change of motion adds no point.
  RecordSimulatedEvent(EventPair{b, b}, b);
  EXPECT_EQ(simPaths[b][31][0], 39.0);
}

TEST_F(SimulateTest, TheCueBallsFirstCushionGivesTheRailCosineAndCushionsNearPocketsCount) {
  std::memset(simPathCounts, 0, sizeof simPathCounts);
  std::memset(simBalls, 0, sizeof simBalls);
  stateRecordIndex = 0;
  const double W = tableGeometry.tableHalfWidth, L = tableGeometry.tableHalfLength;
  stateQueue[0].pos[0] = 0.0;
  stateQueue[0].pos[2] = 0.0;
  RecordSimulatedEvent(EventPair{0, 1}, 0);  // a ball contact at the centre
  stateQueue[0].pos[0] = -(W - 1.0);
  stateQueue[0].pos[2] = L - 2.0;            // into the -x cushion near the corner
  RecordSimulatedEvent(EventPair{0, EVENT_CUSHION_NEG_X}, 0);
  const double len = std::hypot(W - 1.0, L - 2.0);
  EXPECT_NEAR(simCueRailCosine, (L - 2.0) / len, 1e-12) << "against the rail direction (0, 1)";
  EXPECT_EQ(simBalls[0].cushionsNearPocket, 1);
  EXPECT_EQ(simRailAfterContactF, 1);
  EXPECT_EQ(simBalls[0].ballContacts, 1);
}

}  // namespace

namespace {

TEST_F(SimulateTest, ATargetThatCreepsIntoThePocketScoresNothing) {
  const double* p = pocketCentres[3];
  const double d = std::hypot(p[0], p[1]);
  const double u[2] = {p[0] / d, p[1] / d};
  aiBallPositions[1][0] = p[0] - 3.0 * u[0];
  aiBallPositions[1][1] = p[1] - 3.0 * u[1];
  plannedStroke.cueX = p[0] - 9.0 * u[0];
  plannedStroke.cueZ = p[1] - 9.0 * u[1];
  plannedStroke.aimX = u[0];
  plannedStroke.aimZ = u[1];
  plannedStroke.speed = 14.0;
  plannedStroke.tipY = 0.4;
  SimulateCandidate();
  ASSERT_EQ(simTargetPocketedF, 1);
  ASSERT_LE(simTargetSpeed, SIM_SLOW_POT_SPEED);
  EXPECT_EQ(assessScore, 0.0);
  EXPECT_EQ(assessSecondary, NO_SECONDARY);
}

}  // namespace
