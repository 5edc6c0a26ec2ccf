// The leave assessment, the next-shot search and the per-game assessors on hand-made positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "opponent/assess.h"
#include "opponent/candidates.h"
#include "opponent/leave.h"
#include "opponent/profiles.h"
#include "opponent/search.h"
#include "opponent/simulate.h"
#include "rules/match_state.h"
#include "tests/opponent/geometry/geometry_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"

namespace {

class LeaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedGameType = simState.gameType;
    savedMatch = matchState;
    Reset();
  }
  // A championship table with the cue ball alone in open table, clean simulation records and an
  // average opponent playing a plain pot.
  void Reset() {
    SetupPlanningTable(TABLE_CHAMP_POOL);
    simState.gameType = GAME_NINE_BALL;
    std::memset(&matchState, 0, sizeof matchState);
    std::memset(planState.simBalls, 0, sizeof planState.simBalls);
    std::memset(planState.simPathCounts, 0, sizeof planState.simPathCounts);
    std::memset(opponentState.clusterMarks, 0, sizeof opponentState.clusterMarks);
    std::memset(planState.clusterMarksAfter, 0, sizeof planState.clusterMarksAfter);
    planState.simPocketedMask = 0;
    planState.simNextBall = 0;
    planState.simFirstBall = 0;
    planState.simCueBackToFirstF = 0;
    planState.simCueRailCosine = 0.0;
    planState.blockerCount = 0;
    planState.nextShotBallCount = 0;
    opponentState.assessOutcome = SIM_POT_MADE;
    profile = {};
    profile.classWord = CLASS_C;  // none of the top classes
    for (double& g : profile.grades) g = 1.0;
    for (double& w : profile.leaveWeights) w = 1.0;
    profile.caution = 1.0;
    opponentState.currentProfile = &profile;
    candidate = {};
    candidate.type = CO_POT;
    candidate.edgeA[0] = std::sin(0.05), candidate.edgeA[1] = std::cos(0.05);
    candidate.edgeB[0] = -std::sin(0.05), candidate.edgeB[1] = std::cos(0.05);
    candidate.distance = 20.0;
    candidate.cutCosine = 1.0;
    opponentState.currentCandidate = &candidate;
    opponentState.plannedStroke = {};
    opponentState.plannedStroke.speed = 120.0;  // not slow, not fast: no speed terms
    opponentState.plannedStroke.aimZ = 1.0;
    PlaceBall(0, 0.0, -10.0);  // the cue ball in open table
  }
  void TearDown() override {
    opponentState.currentProfile = nullptr;
    opponentState.currentCandidate = nullptr;
    simState.gameType = savedGameType;
    matchState = savedMatch;
  }
  static PotGeometry Preset(double w) {
    PotGeometry r;
    PresetPotRecord(r, w);
    return r;
  }
  // A cue-ball path of two points ending along the direction (dx, dz).
  static void CuePathEnding(double dx, double dz, double length) {
    planState.simPathCounts[0] = 2;
    planState.simPaths[0][0][0] = opponentState.aiBallPositions[0][0] - dx;
    planState.simPaths[0][0][1] = opponentState.aiBallPositions[0][1] - dz;
    planState.simPaths[0][1][0] = opponentState.aiBallPositions[0][0];
    planState.simPaths[0][1][1] = opponentState.aiBallPositions[0][1];
    planState.simBalls[0].pathLength = length;
  }
  OpponentProfile profile;
  CandidateShot candidate;
  int16_t savedGameType;
  MatchState savedMatch;
};

TEST_F(LeaveTest, PresetRecords) {
  struct Case {
    const char* what;
    double window, speed, expected;
  };
  const Case cases[] = {
      {"no pot", 1000.0, 120.0, 2e-05},
      {"no hit", 1.0, 120.0, 1e-05},
      {"other closed window", 1.5, 120.0, 1e-05},
      {"game-winning pot, slow stroke", 0.1, 80.0, 0.05},
      {"game-winning pot", 0.1, 120.0, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    opponentState.plannedStroke.speed = c.speed;
    opponentState.leaveFactor = 123.0;
    AssessPosition(Preset(c.window), 0);
    EXPECT_DOUBLE_EQ(opponentState.leaveFactor, c.expected);
  }
}

// The common terms of every leave, each on its own from a preset record of 0.1.
TEST_F(LeaveTest, CommonTermsOfEveryLeave) {
  struct Case {
    const char* what;
    void (*set)(LeaveTest&);
    double factor;
  };
  const Case cases[] = {
      {"jaw contact", [](LeaveTest&) { planState.simBalls[0].jawContacts = 1; }, 0.3},
      {"long travel", [](LeaveTest&) { planState.simBalls[0].pathLength = 175.0; }, 0.5},
      {"very long travel", [](LeaveTest&) { planState.simBalls[0].pathLength = 1000.0; }, 0.1},
      {"two cushions", [](LeaveTest&) { planState.simBalls[0].cushionContacts = 2; }, 0.9},
      {"one cushion near a pocket",
       [](LeaveTest&) { planState.simBalls[0].cushionContacts = 1, planState.simBalls[0].cushionsNearPocket = 1; }, 0.95 * 0.8},
      {"three near a pocket",
       [](LeaveTest&) { planState.simBalls[0].cushionContacts = 3, planState.simBalls[0].cushionsNearPocket = 3; }, 0.85 * 0.4},
      {"hard stroke", [](LeaveTest&) { opponentState.plannedStroke.speed = 350.0; }, 0.75},
      {"running english into the rail",
       [](LeaveTest&) {
         planState.simBalls[0].cushionContacts = 1;
         planState.simCueRailCosine = -0.1;
         opponentState.plannedStroke.tipX = 0.3;
       },
       0.95 * 0.9},
      {"cue ball frozen to a cushion", [](LeaveTest&) { PlaceBall(0, PlanW() - 0.5, 0.0); }, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    c.set(*this);
    AssessPosition(Preset(0.1), 0);
    EXPECT_NEAR(opponentState.leaveFactor, 0.1 * c.factor, 1e-12);
  }
}

TEST_F(LeaveTest, NearestCushionNormals) {
  struct Case {
    double x, z, nx, nz;
  };
  for (Case c : {Case{5.0, 10.0, -1.0, -1.0}, Case{-5.0, -10.0, 1.0, 1.0}, Case{0.0, -1.0, -1.0, 1.0}}) {
    PlaceBall(3, c.x, c.z);
    double n1[2], n2[2], dx, dz;
    NearestCushionNormals(3, n1, n2, &dx, &dz);
    EXPECT_EQ(n1[0], c.nx);
    EXPECT_EQ(n1[1], 0.0);
    EXPECT_EQ(n2[0], 0.0);
    EXPECT_EQ(n2[1], c.nz);
    EXPECT_DOUBLE_EQ(dx, PlanW() - std::fabs(c.x));
    EXPECT_DOUBLE_EQ(dz, PlanL() - std::fabs(c.z));
  }
}

// Position play: a short, straight next pot is a better leave than a long thin cut, and
// running through the line of the next shot is better than crossing it.
TEST_F(LeaveTest, CloseStraightLeaveBeatsLongCut) {
  simState.gameType = GAME_STRAIGHT_POOL;
  const double corner = PlanL() - 6.0;
  PlaceBall(5, PlanW() - 6.0, corner);  // near the +x +z corner pocket
  auto leaveWithCueAt = [&](double x, double z, double dirX, double dirZ) {
    PlaceBall(0, x, z);
    CuePathEnding(dirX, dirZ, 30.0);
    BuildPocketMasks();
    PotGeometry r;
    FindBestNextPot(r);
    EXPECT_EQ(r.firstBall, 5);
    AssessPosition(r, 0);
    return opponentState.leaveFactor;
  };
  // Straight in, 14 back along the line to the corner.
  const double s = 14.0 / std::sqrt(2.0);
  double straight = leaveWithCueAt(PlanW() - 6.0 - s, corner - s, 1.0, 1.0);
  double cut = leaveWithCueAt(-PlanW() + 8.0, corner - 4.0, 1.0, 0.0);
  EXPECT_GT(straight, cut);
  double across = leaveWithCueAt(PlanW() - 6.0 - s, corner - s, 1.0, -1.0);
  EXPECT_GT(straight, across);
}

TEST_F(LeaveTest, ClusterBrokenByTheCueBallCounts) {
  simState.gameType = GAME_STRAIGHT_POOL;
  PlaceBall(5, 10.0, 20.0);
  PlaceBall(7, 0.0, 30.0);
  BuildPocketMasks();
  PotGeometry r;
  FindBestNextPot(r);
  ASSERT_NE(r.windowCosine, 1000.0);
  planState.simNextBall = 7;
  opponentState.clusterMarks[7] = 2;
  planState.clusterMarksAfter[7] = 2;
  AssessPosition(r, 0);
  double kept = opponentState.leaveFactor;
  planState.clusterMarksAfter[7] = 0;  // the cue ball split it
  AssessPosition(r, 0);
  EXPECT_NEAR(opponentState.leaveFactor, kept * (1.0 + 2 * 0.3), 1e-12);
}

TEST_F(LeaveTest, SafetyLeaves) {
  candidate.type = CO_SAFETY_CUT;
  simState.gameType = GAME_STRAIGHT_POOL;
  AssessPosition(Preset(1000.0), 0);  // the opponent has no pot
  EXPECT_DOUBLE_EQ(opponentState.leaveFactor, 0.1);
  AssessPosition(Preset(0.99999), 0);  // a pinhole of a pot
  EXPECT_NEAR(opponentState.leaveFactor, 0.1 - (4.0 / planState.cornerWindowWidth) * std::acos(0.99999), 1e-12);
  AssessPosition(Preset(0.2), 0);  // a wide-open pot
  EXPECT_DOUBLE_EQ(opponentState.leaveFactor, 0.0001);
  // Cannot hit a ball: a kick is left; the cue ball rolled straight away from the blocker.
  PlaceBall(4, 0.0, 0.0);
  planState.blockers[0] = 4;
  planState.blockerCount = 1;
  CuePathEnding(0.0, -1.0, 2.0);
  AssessPosition(Preset(1.5), 0);
  EXPECT_NEAR(opponentState.leaveFactor, 0.2 * (1.0 - 2.0 / 600.0) * (1.0 / 3.0 + 0.666666), 1e-12);
  // Sending the cue ball back to the first ball spoils it.
  planState.simCueBackToFirstF = 1;
  AssessPosition(Preset(1000.0), 0);
  EXPECT_NEAR(opponentState.leaveFactor, 0.1 * (1.0 - 2.0 / 600.0) * 0.1, 1e-12);
}

// A rotation safety that hides the lowest ball behind one blocker, but leaves it an easy pot
// were the blocker gone, scores below zero.
TEST_F(LeaveTest, HiddenLowestBallBehindOneBlocker) {
  candidate.type = CO_SAFETY_FULL;
  candidate.objectBall = 2;
  const double d = 4.0 / std::sqrt(2.0);
  PlaceBall(1, PlanW() - 8.0, PlanL() - 8.0);                  // near the corner
  PlaceBall(0, PlanW() - 8.0 - 2 * d, PlanL() - 8.0 - 2 * d);  // straight behind it, 8 away
  PlaceBall(2, PlanW() - 8.0 - d, PlanL() - 8.0 - d);          // the blocker between them
  BuildPocketMasks();
  PotGeometry r;
  PresetPotRecord(r, 1000.0);
  const int lowest[] = {1};
  FindNearestHittableBall(lowest, 1, r);
  ASSERT_EQ(r.windowCosine, 1000.0);
  ASSERT_EQ(planState.blockerCount, 1);
  EXPECT_EQ(planState.blockers[0], 2);
  AssessSafety(1.5, 1, 0);
  EXPECT_LT(opponentState.leaveFactor, 0.0);
  // The planning positions are as they were.
  EXPECT_EQ(opponentState.aiBallPositions[2][0], PlanW() - 8.0 - d);
}

TEST_F(LeaveTest, FollowingBallSide) {
  candidate.type = CO_POT;
  PlaceBall(3, 0.0, 0.0);
  PotGeometry r;
  PresetPotRecord(r, 0.5);
  r.firstBall = 3;
  r.followingBall = 4;
  r.objectDir[0] = 0.0, r.objectDir[1] = 1.0;  // ball 3 goes up the table
  struct Case {
    int game;
    double cueX, nextX, t;
  };
  const Case cases[] = {
      {GAME_NINE_BALL, -3.0, -10.0, 0.9},  {GAME_NINE_BALL, -12.0, -10.0, 0.925},
      {GAME_NINE_BALL, -3.0, 10.0, 1.0},   {GAME_NINE_BALL, -20.0, 5.0, 0.95},
      {GAME_TEN_BALL, 3.0, 0.0, 0.9},      {GAME_EIGHT_BALL, -3.0, -10.0, 1.0},  // not 8-ball
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "game " << c.game << " cue " << c.cueX << " next " << c.nextX);
    simState.gameType = static_cast<int16_t>(c.game);
    PlaceBall(0, c.cueX, -10.0);
    PlaceBall(4, c.nextX, 20.0);
    opponentState.leaveFactor = 1.0;
    AssessFollowingBall(r);
    EXPECT_DOUBLE_EQ(opponentState.leaveFactor, c.t);
  }
  // Straight pool with one ball left weighs the side of the rack point instead.
  simState.gameType = GAME_STRAIGHT_POOL;
  r.followingBall = 0;
  planState.nextShotBallCount = 1;
  for (Case c : {Case{0, -3.0, 0, 0.85}, Case{0, 3.0, 0, 1.05}}) {
    PlaceBall(3, 1.0, 0.0);
    PlaceBall(0, c.cueX, -10.0);
    opponentState.leaveFactor = 1.0;
    AssessFollowingBall(r);
    EXPECT_DOUBLE_EQ(opponentState.leaveFactor, c.t) << c.cueX;
  }
  planState.nextShotBallCount = 2;
  opponentState.leaveFactor = 1.0;
  AssessFollowingBall(r);
  EXPECT_EQ(opponentState.leaveFactor, 1.0);
}

// ---- next-shot search -----------------------------------------------------------------------

TEST_F(LeaveTest, NearestHittableBallListsEachBlockerOnce) {
  PlaceBall(0, 0.0, -30.0);
  PlaceBall(5, -6.0, 30.0);  // hidden behind 9
  PlaceBall(6, 6.0, 30.0);   // hidden behind 9 and 10
  PlaceBall(9, 0.0, -27.5);
  PlaceBall(10, 2.0, -27.8);
  PlaceBall(11, -2.0, -27.8);
  const int list[] = {5, 6, -7, 99};
  PotGeometry r;
  PresetPotRecord(r, 0.3);
  FindNearestHittableBall(list, 4, r);
  EXPECT_EQ(r.windowCosine, 1000.0);
  EXPECT_EQ(planState.collectBlockersF, 0);
  ASSERT_GT(planState.blockerCount, 0);
  for (int i = 0; i < planState.blockerCount; ++i) {
    for (int j = i + 1; j < planState.blockerCount; ++j) EXPECT_NE(planState.blockers[i], planState.blockers[j]);
  }
  // With the way clear, the fuller hit wins.
  PlaceBall(9, 100.0, 100.0), PlaceBall(10, 100.0, 100.0), PlaceBall(11, 100.0, 100.0);
  PlaceBall(6, 0.0, -20.0);
  FindNearestHittableBall(list, 4, r);
  EXPECT_EQ(r.firstBall, 6);
  EXPECT_LT(r.windowCosine, 1.0);
}

TEST_F(LeaveTest, NextShotKindsNeedTheirOptionBits) {
  simState.gameType = GAME_STRAIGHT_POOL;
  profile.classWord = OPT_SAFETY | OPT_DRAW;  // none of the four kinds
  PlaceBall(1, 0.0, 10.0);
  PlaceBall(2, 0.0, 14.0);
  PotGeometry r;
  PresetPotRecord(r, 1000.0);
  opponentState.leaveFactor = 0.0;
  AssessNextShotKinds(r, 1, 0, 0, 0, 0, nullptr);
  EXPECT_DOUBLE_EQ(opponentState.leaveFactor, 2e-05);
  opponentState.leaveFactor = 0.3;
  AssessNextShotKinds(r, 1, 0, 0, 0, 0, nullptr);
  EXPECT_DOUBLE_EQ(opponentState.leaveFactor, 0.3);
  // A safety never gains from the search: the opponent's best chance decides.
  profile.classWord = CLASS_CHAMPION;
  candidate.type = CO_SAFETY_CUT;
  for (double before : {0.0001, 0.05, 0.1}) {
    opponentState.leaveFactor = before;
    AssessNextShotKinds(r, 1, 0, 0, 0, 0, nullptr);
    EXPECT_LE(opponentState.leaveFactor, before);
  }
}

// ---- per-game assessors ---------------------------------------------------------------------

TEST_F(LeaveTest, EightBallTargetMask) {
  simState.gameType = GAME_EIGHT_BALL;
  PlaceBall(3, 10.0, 10.0);
  PlaceBall(12, -10.0, 10.0);
  PlaceBall(8, 0.0, 20.0);
  opponentState.ballsNeededShooter = 5;
  struct Case {
    const char* what;
    uint8_t owner, player;
    uint32_t pocketed;
    int outcome;
    uint32_t mask;
  };
  const Case cases[] = {
      {"open, both groups pocketed", 0, 0, 1u << 4 | 1u << 13, SIM_POT_MADE, 0xFEFE},
      {"open, a low ball pocketed", 0, 0, 1u << 4, SIM_POT_MADE, 0x00FE},
      {"open, a high ball pocketed", 0, 1, 1u << 13, SIM_POT_MADE, 0xFE00},
      {"open safety: shooter high, turn passes", 0, 0, 0, SIM_NO_POT, 0x00FE},
      {"shooter low", 1, 0, 1u << 4, SIM_POT_MADE, 0x00FE},
      {"shooter low, turn passes", 1, 0, 0, SIM_NO_POT, 0xFE00},
      {"shooter high", 1, 1, 1u << 13, SIM_POT_MADE, 0xFE00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    matchState.lowGroupOwner = c.owner;
    matchState.currentPlayer = c.player;
    planState.simPocketedMask = c.pocketed;
    opponentState.assessOutcome = static_cast<int8_t>(c.outcome);
    int list[16];
    ListEightBallGroup(list);
    EXPECT_EQ(planState.eightBallTargetMask, c.mask);
  }
  opponentState.ballsNeededShooter = 1;
  int list[16];
  ASSERT_EQ(ListEightBallGroup(list), 1);
  EXPECT_EQ(list[0], 8);
  EXPECT_EQ(planState.eightBallTargetMask, 0x0100u);
}

TEST_F(LeaveTest, EightBallTargetsBehindTheHeadStringAreMarked) {
  simState.gameType = GAME_EIGHT_BALL;
  PlaceBall(2, 5.0, -PlanL() / 2.0 - 3.0);  // in the kitchen
  PlaceBall(3, 5.0, 10.0);
  PlaceBall(8, 0.0, -PlanL() / 2.0 - 6.0);
  planState.eightBallTargetMask = 0x00FE;
  matchState.shotFlags = SHOT_KITCHEN_IN_HAND;
  struct Case {
    int rules;
    int first, second;
  };
  for (Case c : {Case{RULES_BCA, -2, 3}, Case{RULES_PUB, 2, 3}}) {
    rulesState.eightBallRules = c.rules;
    int list[16];
    ASSERT_EQ(ListEightBallTargets(list), 2);
    EXPECT_EQ(list[0], c.first);
    EXPECT_EQ(list[1], c.second);
  }
  rulesState.eightBallRules = RULES_BCA;
  PlaceBall(2, 100.0, 100.0), PlaceBall(3, 100.0, 100.0);
  int list[16];
  ASSERT_EQ(ListEightBallTargets(list), 1);
  EXPECT_EQ(list[0], -8);  // the 8 alone, and it lies in the kitchen too
}

TEST_F(LeaveTest, NineBallGameBallLeaves) {
  simState.gameType = GAME_NINE_BALL;
  for (int b : {2, 3, 4, 5}) PlaceBall(b, -15.0 + 6.0 * b, 20.0);
  planState.simPocketedMask = 1u << 9;
  candidate.weight = 0.8;  // a short combination
  struct Case {
    const char* what;
    int type, object, second;
    double leave;
  };
  const Case cases[] = {
      {"combination onto the 9", CO_COMBO, 2, 9, 0.07},
      {"billiard onto the 9", CO_BILLIARD, 2, 9, 0.07},
      {"pot of the 2 that also drops the 9", CO_POT, 2, 0, 0.0002 * (1.0 + 4.0 / 9.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    candidate.type = static_cast<int8_t>(c.type);
    candidate.objectBall = static_cast<int8_t>(c.object);
    candidate.secondBall = static_cast<int8_t>(c.second);
    AssessRotationGame(9);
    EXPECT_DOUBLE_EQ(opponentState.leaveFactor, c.leave);
    EXPECT_GT(opponentState.assessScore, 0.0);
  }
  // The last ball: the 9 pocketed with nothing else left.
  for (int b : {2, 3, 4, 5}) PlaceBall(b, 100.0, 100.0);
  candidate.type = CO_POT;
  candidate.objectBall = 9;
  AssessRotationGame(9);
  EXPECT_DOUBLE_EQ(opponentState.leaveFactor, 0.1);
}

TEST_F(LeaveTest, NineBallPushOut) {
  simState.gameType = GAME_NINE_BALL;
  candidate.type = CO_PUSH_OUT;
  PlaceBall(0, 0.0, -20.0);
  PlaceBall(1, 0.0, 20.0);
  AssessRotationGame(9);
  EXPECT_DOUBLE_EQ(opponentState.leaveFactor, 2e-05);
  PlaceBall(6, 0.0, 0.0);  // hides the 1
  AssessRotationGame(9);
  EXPECT_DOUBLE_EQ(opponentState.leaveFactor, 1e-05);
}

TEST_F(LeaveTest, StraightPoolGoalReached) {
  simState.gameType = GAME_STRAIGHT_POOL;
  matchState.scoreboard[SCORE_POINTS_GOAL] = 50;
  PlaceBall(5, 10.0, 10.0);
  struct Case {
    int score;
    uint32_t pocketed;
    double leave;
  };
  for (Case c : {Case{48, 1u << 3 | 1u << 4, 0.025}, Case{49, 1u << 3, 0.1}}) {
    matchState.scoreboard[SCORE_POINTS] = static_cast<int16_t>(c.score);
    planState.simPocketedMask = c.pocketed;
    AssessStraightPool();
    EXPECT_DOUBLE_EQ(opponentState.leaveFactor, c.leave) << c.score;
  }
  // Short of the goal the leave is the next shot's.
  matchState.scoreboard[SCORE_POINTS] = 40;
  AssessStraightPool();
  EXPECT_GT(opponentState.leaveFactor, 0.0);
  EXPECT_NE(opponentState.leaveFactor, 0.1);
}

TEST_F(LeaveTest, FifteenBallDecidedByTheShot) {
  simState.gameType = GAME_FIFTEEN_BALL;
  matchState.scoreboard[SCORE_POINTS] = 50;
  matchState.scoreboard[SCORE_POINTS + 1] = 20;
  PlaceBall(11, 10.0, 10.0);  // 11 + 14 = 25 left
  PlaceBall(14, -10.0, 10.0);
  planState.simPocketedMask = 1u << 14;
  PlaceBall(14, 100.0, 100.0);  // the 14 went down: 64 > 20 + 11
  AssessFifteenBall();
  EXPECT_DOUBLE_EQ(opponentState.leaveFactor, 0.1);
}

TEST_F(LeaveTest, CribbageCounting) {
  simState.gameType = GAME_CRIBBAGE;
  for (int b : {3, 12, 15}) PlaceBall(b, -15.0 + 2.5 * b, 10.0);
  planState.simPocketedMask = 1u << 11;
  uint32_t pairs = 1u << 4;  // the 4 waits for its companion
  uint32_t onTable = 0;
  EXPECT_EQ(CribbagePocketedPairs(&pairs, &onTable), 1);
  EXPECT_EQ(onTable, 1u << 3 | 1u << 12 | 1u << 15);
  EXPECT_EQ(CountNewCribbages(&pairs, onTable), 1);
  EXPECT_EQ(pairs, 0u);
  // The lone 15 pocketed completes one too.
  for (int b : {3, 12, 15}) PlaceBall(b, 100.0, 100.0);
  planState.simPocketedMask = 1u << 15;
  pairs = 0;
  CribbagePocketedPairs(&pairs, &onTable);
  EXPECT_EQ(CountNewCribbages(&pairs, onTable), 1);
  // Nothing pocketed: nothing waits any more.
  planState.simPocketedMask = 0;
  pairs = 1u << 6;
  EXPECT_EQ(CribbagePocketedPairs(&pairs, &onTable), 0);
  EXPECT_EQ(pairs, 0u);
  // Targets: the companions of the waiting balls, or the 15 when it is all that is left.
  PlaceBall(2, 0.0, 0.0);
  int list[16];
  ASSERT_EQ(ListCribbageTargets(1u << 2 | 1u << 9, list), 2);
  EXPECT_EQ(list[0], 13);
  EXPECT_EQ(list[1], 6);
  PlaceBall(2, 100.0, 100.0);
  PlaceBall(15, 0.0, 0.0);
  ASSERT_EQ(ListCribbageTargets(0, list), 1);
  EXPECT_EQ(list[0], 15);
}

// At 3 to 4 a shot that completes a cribbage makes it 4 to 4: the 15 goes to the foot spot in
// the planning positions before the next shot is sought.
TEST_F(LeaveTest, CribbageFourAllSpotsTheFifteen) {
  simState.gameType = GAME_CRIBBAGE;
  matchState.scoreboard[SCORE_POINTS] = 3;
  matchState.scoreboard[SCORE_POINTS + 1] = 4;
  matchState.ruleBallMask = 1u << 4;
  PlaceBall(2, -10.0, 10.0);
  PlaceBall(13, 10.0, 10.0);
  planState.simPocketedMask = 1u << 11;  // the 11 meets the waiting 4
  AssessCribbage();
  EXPECT_EQ(opponentState.aiBallPositions[15][0], 0.0);
  EXPECT_EQ(opponentState.aiBallPositions[15][1], PlanL() / 2.0);
  // One short of 4 to 4: the 15 stays where it is.
  PlaceBall(15, 100.0, 100.0);
  matchState.scoreboard[SCORE_POINTS + 1] = 3;
  AssessCribbage();
  EXPECT_TRUE(PlanningBallOffTable(15));
}

// A colour potted while reds remain goes back on its spot, and the next shot is at a red.
TEST_F(LeaveTest, SnookerColourRespottedWhileRedsRemain) {
  SetupPlanningTable(TABLE_SNOOKER);
  simState.gameType = GAME_SNOOKER;
  PlaceBall(0, 0.0, -10.0);
  PlaceBall(12, 5.0, 30.0);
  matchState.shotFlags = SHOT_DESIGNATE_COLOUR;  // a colour was on
  candidate.objectBall = 3;
  planState.simPocketedMask = 1u << 3;
  AssessSnooker();
  EXPECT_FALSE(PlanningBallOffTable(3));
  EXPECT_EQ(NextSnookerStage(matchState.shotFlags, 1), 0);
  EXPECT_GT(opponentState.leaveFactor, 0.0);
}

TEST_F(LeaveTest, BankPoolLeaves) {
  simState.gameType = GAME_BANK_POOL;
  profile.classWord = OPT_SAFETY;  // plays no banks: none is found
  PlaceBall(5, 0.0, 10.0);
  planState.simPocketedMask = 1u << 7;
  matchState.scoreboard[SCORE_POINTS] = 3;
  AssessBankPool();
  EXPECT_DOUBLE_EQ(opponentState.leaveFactor, 2e-05);  // a ball can be hit, no bank
  matchState.scoreboard[SCORE_POINTS] = 7;          // the eighth ball
  AssessBankPool();
  EXPECT_DOUBLE_EQ(opponentState.leaveFactor, 0.1);
  // A safety's score counts a hundredth of the caution.
  candidate.type = CO_SAFETY_CUT;
  planState.simPocketedMask = 0;
  planState.simRailAfterContactF = 1;
  opponentState.assessOutcome = SIM_NO_POT;
  profile.caution = 1.0;
  AssessBankPool();
  double full = opponentState.makeChance * opponentState.leaveFactor * 1000.0;
  ASSERT_GT(full, 0.0);
  EXPECT_NEAR(opponentState.assessScore, full * 0.01, full * 1e-12);
}

TEST_F(LeaveTest, FifteenSpottedOnTheFootLine) {
  PlaceBall(1, 0.0, PlanL() / 2.0);  // on the foot spot
  SpotBallOnFootLine(15);
  EXPECT_EQ(opponentState.aiBallPositions[15][0], 0.0);
  EXPECT_NEAR(opponentState.aiBallPositions[15][1], PlanL() / 2.0 + 2.0, 1e-4);
  // No room up to the cushion: below the spot instead.
  int last = 1;
  while (PlanL() / 2.0 + 2.0 * last <= PlanL() - 1.0) {
    PlaceBall(1 + last, 0.0, PlanL() / 2.0 + 2.0 * last);
    ++last;
  }
  ASSERT_LT(last, 15);
  SpotBallOnFootLine(15);
  EXPECT_LT(opponentState.aiBallPositions[15][1], PlanL() / 2.0 - 1.99);
  for (int b = 1; b <= last; ++b) {
    double dz = opponentState.aiBallPositions[15][1] - opponentState.aiBallPositions[b][1];
    EXPECT_GE(std::fabs(dz), 2.0) << b;
  }
}

TEST_F(LeaveTest, SnookerStages) {
  simState.gameType = GAME_SNOOKER;
  simState.ballCount = 22;
  PlaceBall(9, 0.0, 10.0);  // a red remains
  struct Case {
    int flags, n, stage;
  };
  const Case cases[] = {{0x00, 1, 0x08}, {0x00, 0, 0x00}, {0x08, 1, 0x00}, {0x28, 0, 0x20}, {0x04, 2, 0x0C}};
  for (const Case& c : cases) EXPECT_EQ(NextSnookerStage(c.flags, c.n), c.stage) << c.flags;
  PlaceBall(9, 100.0, 100.0);  // the last red gone
  EXPECT_EQ(NextSnookerStage(0x08, 1), 0x10);
}

// After a red, the next pot is sought among the colours; a pot on the black weighs more than
// one on the yellow.
TEST_F(LeaveTest, SnookerRedThenColour) {
  SetupPlanningTable(TABLE_SNOOKER);
  simState.gameType = GAME_SNOOKER;
  PlaceBall(0, 0.0, -10.0);
  PlaceBall(10, 30.0, 40.0);  // a red left
  auto leaveWithColour = [&](int colour) {
    for (int b = 1; b <= 6; ++b) PlaceBall(b, 100.0, 100.0);
    PlaceBall(colour, 0.0, 10.0);
    planState.simPocketedMask = 1u << 8;  // a red went down
    opponentState.ballsNeededShooter = 3;
    AssessSnooker();
    return opponentState.leaveFactor;
  };
  double yellow = leaveWithColour(1);
  double black = leaveWithColour(6);
  ASSERT_GT(yellow, 0.0);
  EXPECT_NEAR(black / yellow, (6 * 0.44999999999999996 + 1.0) / (1 * 0.44999999999999996 + 1.0), 1e-9);
}

}  // namespace
