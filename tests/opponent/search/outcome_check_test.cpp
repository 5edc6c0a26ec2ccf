// The simulated outcome check by game type, the fixed scores of failed kicks, the counts of
// balls still needed and the re-spotting of a snooker colour on the planning positions.
#include <cmath>
#include <cstring>

#include "search_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"

namespace {

// Feeds hand-written simulation results and planning positions to the rule functions and checks
// the answer or the fields they leave behind. A Sim row is copied into planState by Load, while
// the candidate, game type, ball count and shot flags are set separately before the call. All of
// this but the candidate lives in globals that carry over from row to row, so a case that depends
// on a value has to set it or know what ran before.
struct Sim {
  // Bit b stands for ball b with the cue ball in bit 0, so 1u | 1u << 1 means that the cue ball
  // and ball 1 both dropped.
  uint32_t pocketed = 0;
  int pocketOf[4][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};  // (ball, pocket)
  // Number of the first ball the cue ball met; 0 means that it touched none, since the cue ball
  // cannot hit itself.
  int first = 0;
  bool rail = false;
  bool offTable = false;
};

class OutcomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupComputerGame(GAME_NINE_BALL);
    // Takes the racked balls out of the planning positions, so that a test sees just the balls it
    // places.
    for (auto& p : opponentState.aiBallPositions) p[0] = p[1] = PLAN_OFF_TABLE;
    candidate = CandidateShot{};
    candidate.type = CO_POT;
    candidate.objectBall = 1;
    candidate.pocket = 3;
    // The global points at the member itself, so later edits to candidate reach the checks without
    // setting the pointer again.
    opponentState.currentCandidate = &candidate;
  }
  // The fixture object is destroyed after its test, and the global pointer would outlive it.
  void TearDown() override { opponentState.currentCandidate = nullptr; }

  void Load(const Sim& s) {
    planState.simPocketedMask = s.pocketed;
    // Filling with bytes of -1 makes each entry -1, meaning no pocket, and wipes what the previous
    // row loaded.
    std::memset(planState.simPocketOfBall, -1, sizeof planState.simPocketOfBall);
    for (const auto& p : s.pocketOf)
      if (p[0] >= 0) planState.simPocketOfBall[p[0]] = static_cast<int8_t>(p[1]);
    planState.simFirstBall = static_cast<int8_t>(s.first);
    planState.simRailAfterContactF = s.rail;
    planState.simOffTableF = s.offTable;
  }

  CandidateShot candidate;
};

// Changes the game without a new setup, which keeps the candidate and the planning positions a
// test has prepared. The count includes the cue ball: 22 for snooker, 16 for the other games,
// nine-ball too.
SimOutcome Check(int game, uint8_t flags) {
  simState.gameType = static_cast<int16_t>(game);
  simState.ballCount = game == GAME_SNOOKER ? 22 : 16;
  matchState.shotFlags = flags;
  return CheckSimulatedOutcome();
}

// The object ball stays 1 and the pocket 3 throughout, as SetUp left them, so {1, 3} is the
// planned pot and {1, 0} the wrong pocket. The first and fourth rows show that a pot excuses a
// missing cushion: both hit ball 1 without one, and only the row that pots it is accepted.
TEST_F(OutcomeTest, ThePotTheRailAndTheFoulsOfThePocketGames) {
  struct Case {
    const char* what;
    int game;
    uint8_t flags;
    int8_t type;
    Sim sim;
    SimOutcome want;
  } cases[] = {
      {"target into its pocket", GAME_STRAIGHT_POOL, 0, CO_POT, {1u << 1, {{1, 3}}, 1, false}, SIM_POT_MADE},
      {"target into another pocket", GAME_STRAIGHT_POOL, 0, CO_POT, {1u << 1, {{1, 0}}, 1, false}, SIM_REJECTED},
      {"a cushion after contact", GAME_STRAIGHT_POOL, 0, CO_POT, {0, {}, 1, true}, SIM_NO_POT},
      {"no cushion after contact", GAME_STRAIGHT_POOL, 0, CO_POT, {0, {}, 1, false}, SIM_REJECTED},
      {"a scratch", GAME_STRAIGHT_POOL, 0, CO_POT, {1u | 1u << 1, {{0, 2}, {1, 3}}, 1, true}, SIM_REJECTED},
      {"the wrong first ball", GAME_STRAIGHT_POOL, 0, CO_POT, {0, {}, 2, true}, SIM_REJECTED},
      {"no ball touched", GAME_STRAIGHT_POOL, 0, CO_POT, {0, {}, 0, true}, SIM_REJECTED},
      {"a ball off the table", GAME_STRAIGHT_POOL, 0, CO_POT, {0, {}, 1, true, true}, SIM_REJECTED},
      {"a safety that pockets", GAME_STRAIGHT_POOL, 0, CO_SAFETY_CUT, {1u << 4, {{4, 1}}, 1, true}, SIM_REJECTED},
      {"honolulu lets a safety pocket", GAME_HONOLULU, 0, CO_SAFETY_CUT, {1u << 1, {{1, 3}}, 1, true}, SIM_POT_MADE},
      {"9-ball push out pockets anything", GAME_NINE_BALL, SHOT_PUSH_OUT_DECLARED, CO_PUSH_OUT, {1u << 6, {{6, 0}}, 5, false}, SIM_POT_MADE},
      {"9-ball push out with nothing touched", GAME_NINE_BALL, SHOT_PUSH_OUT_DECLARED, CO_PUSH_OUT, {0, {}, 0, false}, SIM_POT_MADE},
      {"9-ball push out scratch", GAME_NINE_BALL, SHOT_PUSH_OUT_DECLARED, CO_PUSH_OUT, {1u, {{0, 0}}, 1, true}, SIM_REJECTED},
      {"9-ball push out off the table", GAME_NINE_BALL, SHOT_PUSH_OUT_DECLARED, CO_PUSH_OUT, {0, {}, 1, true, true}, SIM_REJECTED},
      {"bank pool judges the object ball", GAME_BANK_POOL, 0, CO_COMBO, {1u << 1, {{1, 3}}, 1, true}, SIM_POT_MADE},
      {"snooker needs no cushion", GAME_SNOOKER, 0, CO_POT, {0, {}, 1, false}, SIM_NO_POT},
      {"a colour on: another ball falls too", GAME_SNOOKER, SHOT_DESIGNATE_COLOUR, CO_POT, {1u << 1 | 1u << 9, {{1, 3}, {9, 0}}, 1, true}, SIM_REJECTED},
      {"reds on: two reds fall", GAME_SNOOKER, 0, CO_POT, {1u << 1 | 1u << 9, {{1, 3}, {9, 0}}, 1, true}, SIM_POT_MADE},
      {"cribbage plain hit pockets anything", GAME_CRIBBAGE, 0, CO_PLAIN_HIT, {1u << 7, {{7, 0}}, 5, true}, SIM_POT_MADE},
      {"a game without a generator", GAME_ONE_POCKET, 0, CO_POT, {1u << 1, {{1, 3}}, 1, true}, SIM_REJECTED},
  };
  for (const Case& c : cases) {
    candidate.type = c.type;
    // Matters for the bank pool row, a combination in which ball 1 falls and ball 9 does not. The
    // pot still counts there, while straight pool rejects the same pattern in the next test.
    candidate.secondBall = 9;
    Load(c.sim);
    EXPECT_EQ(Check(c.game, c.flags), c.want) << c.what;
  }
}

// Both loads meet ball 1 first, reach a cushion and use pocket 3, so the ball that falls is the
// one difference between rejection and a pot.
TEST_F(OutcomeTest, ACombinationCountsOnlyItsSecondBall) {
  candidate.type = CO_COMBO;
  candidate.secondBall = 5;
  Load({1u << 1, {{1, 3}}, 1, true});
  EXPECT_EQ(Check(GAME_STRAIGHT_POOL, 0), SIM_REJECTED) << "the first ball fell, not the second";
  Load({1u << 5, {{5, 3}}, 1, true});
  EXPECT_EQ(Check(GAME_STRAIGHT_POOL, 0), SIM_POT_MADE);
}

TEST_F(OutcomeTest, EightBallGroups) {
  struct Case {
    const char* what;
    // One more than the player index: with currentPlayer 1, a 2 gives the shooter the low balls,
    // and a 1 gives them to the other player and leaves the shooter the high ones.
    uint8_t lowOwner;
    int object, first, pocket;
    Sim sim;
    // Puts ball 2 on the table as a remaining low ball. When false, just the 8 and the 12 are
    // left, so a shooter with the low group is on the 8.
    bool groupOnTable;
    SimOutcome want;
  } cases[] = {
      {"own ball and an opponent's ball", 2, 3, 3, 3, {1u << 3 | 1u << 12, {{3, 3}, {12, 0}}, 3, true}, true, SIM_POT_MADE},
      {"the 8 before the group is cleared", 2, 3, 3, 3, {1u << 3 | 1u << 8, {{3, 3}, {8, 1}}, 3, true}, true, SIM_REJECTED},
      {"low group hits a high ball first", 2, 10, 10, 3, {0, {}, 10, true}, true, SIM_REJECTED},
      {"high group hits the 8 first", 1, 8, 8, 3, {0, {}, 8, true}, true, SIM_REJECTED},
      {"on the 8: the 8 into its pocket", 2, 8, 8, 3, {1u << 8, {{8, 3}}, 8, true}, false, SIM_POT_MADE},
      {"on the 8: the 8 elsewhere", 2, 8, 8, 3, {1u << 8, {{8, 0}}, 8, true}, false, SIM_REJECTED},
      {"on the 8: another ball first", 2, 9, 9, 3, {0, {}, 9, true}, false, SIM_REJECTED},
  };
  for (const Case& c : cases) {
    matchState.lowGroupOwner = c.lowOwner;
    matchState.currentPlayer = 1;  // lowGroupOwner 2: the shooter has the low balls
    // Clears ball 2 from the rows before; left in place, it would keep the low group alive in the
    // rows played on the 8.
    for (auto& p : opponentState.aiBallPositions) p[0] = p[1] = PLAN_OFF_TABLE;
    opponentState.aiBallPositions[8][0] = 0.0;
    opponentState.aiBallPositions[8][1] = 0.0;
    // Keeps a high ball up in each row, so the shooter with the high group is not yet on the 8 and
    // hitting it first is a foul.
    opponentState.aiBallPositions[12][0] = 5.0;
    opponentState.aiBallPositions[12][1] = 5.0;
    if (c.groupOnTable) {
      opponentState.aiBallPositions[2][0] = -5.0;
      opponentState.aiBallPositions[2][1] = 5.0;
    }
    candidate.objectBall = static_cast<int8_t>(c.object);
    candidate.pocket = static_cast<int8_t>(c.pocket);
    Load(c.sim);
    EXPECT_EQ(Check(GAME_EIGHT_BALL, 0), c.want) << c.what;
  }
}

// In nine-ball, hitting the object ball first earns 4e-05, touching nothing 3e-05, and a wrong
// ball or a scratch 0, so a clean miss ranks above a foul contact. The comparison is exact, so the
// scorer has to produce these very doubles.
TEST_F(OutcomeTest, FailedRailKicksScoreByWhatTheyHit) {
  struct Case {
    const char* what;
    int game;
    uint8_t flags;
    Sim sim;
    double want;
  } cases[] = {
      {"no ball touched", GAME_NINE_BALL, 0, {0, {}, 0, false}, 3e-05},
      {"no ball touched, bowlliards", GAME_BOWLLIARDS, 0, {0, {}, 0, false}, 0.0},
      {"a scratch", GAME_NINE_BALL, 0, {1u, {{0, 1}}, 1, false}, 0.0},
      {"9-ball, the object ball first", GAME_NINE_BALL, 0, {0, {}, 1, false}, 4e-05},
      {"9-ball, another ball first", GAME_NINE_BALL, 0, {0, {}, 2, false}, 0.0},
      {"straight pool, any ball", GAME_STRAIGHT_POOL, 0, {0, {}, 2, false}, 4e-05},
      {"snooker reds on, a red", GAME_SNOOKER, 0, {0, {}, 9, false}, 4e-05},
      {"snooker reds on, a colour", GAME_SNOOKER, 0, {0, {}, 3, false}, 0.0},
      {"snooker colour on, the colour", GAME_SNOOKER, SHOT_DESIGNATE_COLOUR, {0, {}, 1, false}, 4e-05},
      {"one pocket: nothing", GAME_ONE_POCKET, 0, {0, {}, 1, false}, 0.0},
  };
  candidate.type = CO_TWO_RAIL_KICK;
  for (const Case& c : cases) {
    simState.gameType = static_cast<int16_t>(c.game);
    simState.ballCount = c.game == GAME_SNOOKER ? 22 : 16;
    matchState.shotFlags = c.flags;
    Load(c.sim);
    // Without this reset, a row that expects 0.0 could see the 4e-05 of the row before it. The
    // secondary value starts at its marker because the test also checks that scoring leaves it
    // there.
    opponentState.assessScore = 0.0;
    opponentState.assessSecondary = NO_SECONDARY;
    ScoreFailedRailKick();
    EXPECT_EQ(opponentState.assessScore, c.want) << c.what;
    EXPECT_EQ(opponentState.assessSecondary, NO_SECONDARY) << c.what;
  }
}

TEST_F(OutcomeTest, BallsNeededByGame) {
  // Clears the table, then lines the given balls up three units apart from x = -20, wide enough
  // that none overlap; {3, 4} puts ball 3 at -20 and ball 4 at -17.
  auto place = [](std::initializer_list<int> on) {
    for (auto& p : opponentState.aiBallPositions) p[0] = p[1] = PLAN_OFF_TABLE;
    double x = -20.0;
    for (int b : on) {
      opponentState.aiBallPositions[b][0] = x;
      opponentState.aiBallPositions[b][1] = 0.0;
      x += 3.0;
    }
  };
  simState.gameType = GAME_STRAIGHT_POOL;
  matchState.currentPlayer = 0;
  matchState.scoreboard[SCORE_POINTS_GOAL] = 100;
  matchState.scoreboard[SCORE_POINTS] = 97;
  matchState.scoreboard[SCORE_POINTS + 1] = 50;
  planState.simPocketedMask = 1u << 4;
  CountBallsNeeded();
  EXPECT_EQ(opponentState.ballsNeededShooter, 2) << "3 needed, one pocketed now";
  EXPECT_EQ(opponentState.ballsNeededOpponent, 5);
  // The goal is reached while the mask still shows ball 4 pocketed, so plain subtraction would
  // give -1; the count stops at 0.
  matchState.scoreboard[SCORE_POINTS] = 100;
  CountBallsNeeded();
  EXPECT_EQ(opponentState.ballsNeededShooter, 0);

  simState.gameType = GAME_FIFTEEN_BALL;
  place({3, 4});
  matchState.scoreboard[SCORE_POINTS] = 55;
  matchState.scoreboard[SCORE_POINTS + 1] = 40;
  CountBallsNeeded();
  EXPECT_EQ(opponentState.ballsNeededShooter, 2) << "55 + 3 = 58, + 4 = 62";
  EXPECT_EQ(CountBallsToTarget(61, 61), 0);

  simState.gameType = GAME_NINE_BALL;
  // Balls 2, 5 and 9 count; ball 12 lies outside the nine-ball set and does not.
  place({2, 5, 9, 12});
  CountBallsNeeded();
  EXPECT_EQ(opponentState.ballsNeededShooter, 3);

  simState.gameType = GAME_EIGHT_BALL;
  matchState.lowGroupOwner = 0;
  // Three low balls against one high ball. With a pot the smaller group counts, 1 + 1 for the 8 =
  // 2; without one the result is 3 + 1 = 4.
  place({1, 2, 3, 9, 8});
  opponentState.assessOutcome = SIM_POT_MADE;
  CountBallsNeeded();
  EXPECT_EQ(opponentState.ballsNeededShooter, 2) << "open table: the smaller group, with the 8";
  opponentState.assessOutcome = SIM_NO_POT;
  CountBallsNeeded();
  EXPECT_EQ(opponentState.ballsNeededShooter, 4) << "the turn passes: the other side's count";

  simState.gameType = GAME_CRIBBAGE;
  // Points are stored at SCORE_POINTS plus the player index, so the shooter now has 3 and the
  // opponent 1. The expected counts fit two balls a point in a game to five: (5 - 3) * 2 = 4 and
  // (5 - 1) * 2 = 8.
  matchState.currentPlayer = 1;
  matchState.scoreboard[SCORE_POINTS] = 1;
  matchState.scoreboard[SCORE_POINTS + 1] = 3;
  CountBallsNeeded();
  EXPECT_EQ(opponentState.ballsNeededShooter, 4);
  EXPECT_EQ(opponentState.ballsNeededOpponent, 8);
}

// Lengths are in ball radii, so centres under 2.0 apart overlap, while balls that exactly touch
// pass.
bool OverlapsAnother(int ball) {
  for (int o = 0; o < simState.ballCount; ++o) {
    if (o == ball || opponentState.aiBallPositions[o][0] == PLAN_OFF_TABLE) continue;
    if (std::hypot(opponentState.aiBallPositions[o][0] - opponentState.aiBallPositions[ball][0], opponentState.aiBallPositions[o][1] - opponentState.aiBallPositions[ball][1]) < 2.0)
      return true;
  }
  return false;
}

TEST(RespotColour, ACoveredSpotAndTakenSpotsLeaveTheLongAxis) {
  SetupComputerGame(GAME_SNOOKER);
  for (auto& p : opponentState.aiBallPositions) p[0] = p[1] = PLAN_OFF_TABLE;
  const RackLayout& r = rulesState.rackLayouts[GAME_SNOOKER];
  const int ball = 6;  // the black, nearest the top cushion
  const double x = r.pos[ball][0], own = r.pos[ball][1];
  RespotPlanningColour(ball);
  EXPECT_EQ(opponentState.aiBallPositions[ball][0], x) << "its own spot is free";
  EXPECT_EQ(opponentState.aiBallPositions[ball][1], own);

  // Ball 10, a red, covers the black's own spot and stays there for the rest of the test.
  opponentState.aiBallPositions[10][0] = x;
  opponentState.aiBallPositions[10][1] = own;
  RespotPlanningColour(ball);
  EXPECT_EQ(opponentState.aiBallPositions[ball][0], r.pos[5][0]) << "the highest free colour spot";
  EXPECT_EQ(opponentState.aiBallPositions[ball][1], r.pos[5][1]);

  // Balls 11 to 15 take the five other colour spots. Ball 6 still lies on spot 5 from the last
  // call, under ball 15, so the next call has to move it.
  for (int s = 1; s <= 5; ++s) {
    opponentState.aiBallPositions[10 + s][0] = r.pos[s][0];
    opponentState.aiBallPositions[10 + s][1] = r.pos[s][1];
  }
  RespotPlanningColour(ball);
  EXPECT_EQ(opponentState.aiBallPositions[ball][0], x);
  // Two radii clear the covering ball, and the extra 1/65536 keeps rounding from turning contact
  // into overlap.
  EXPECT_NEAR(opponentState.aiBallPositions[ball][1], own + 2.0 + 1.0 / 65536, 1e-12) << "just above the covering ball";
  EXPECT_FALSE(OverlapsAnother(ball));

  // Balls all the way up to the cushion: it goes below its spot instead.
  const int column[] = {16, 17, 18, 19, 20, 21, 7, 8, 9};
  // The column starts touching ball 10 and climbs one diameter at a time, which leaves no gap for
  // a ball.
  double z = own + 2.0;
  for (int b : column) {
    // A ball's centre can come no closer to the cushion than one radius.
    if (z > tableState.tableGeometry.tableHalfLength - 1.0) break;
    opponentState.aiBallPositions[b][0] = x;
    opponentState.aiBallPositions[b][1] = z;
    z += 2.0;
  }
  RespotPlanningColour(ball);
  EXPECT_EQ(opponentState.aiBallPositions[ball][0], x);
  EXPECT_LT(opponentState.aiBallPositions[ball][1], own);
  EXPECT_FALSE(OverlapsAnother(ball));
}

TEST(SpotClearance, ZeroWhenApartElseTheDistanceAlongZThatClears) {
  SetupComputerGame(GAME_SNOOKER);
  opponentState.aiBallPositions[4][0] = 1.0;
  opponentState.aiBallPositions[4][1] = 0.0;
  // far is exactly 2.0 from ball 4, so touching counts as apart. near is 1.0 away in x, so contact
  // needs sqrt(4 - 1) = sqrt(3) along z. That distance is measured from the ball's z of 0, not
  // from the 0.5 of the spot.
  const double far[2] = {3.0, 0.0}, near[2] = {0.0, 0.5};
  EXPECT_EQ(SpotClearance(far, 4), 0.0);
  EXPECT_DOUBLE_EQ(SpotClearance(near, 4), std::sqrt(3.0) + 1.0 / 65536);
}

}  // namespace
