// The shot error model and the break strokes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/table_kind.h"
#include "core/vec_math.h"
#include "opponent/assess.h"
#include "opponent/candidates.h"
#include "opponent/profiles.h"
#include "opponent/search.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"

namespace {

// Half the width of the aim error range, an angle in radians.
constexpr double kAim = 0.004;

// Gives every kind of shot the same grade. A grade of 1.0 is neutral, since the tests expect
// widening in proportion to grade - 1. Fields not set here stay 0, among them choke, distraction
// and the lower elevation limit, so an elevation error can only raise the cue.
OpponentProfile MakeProfile(double grade, uint32_t classWord = CLASS_B) {
  OpponentProfile p{};
  p.classWord = classWord;
  p.aimError[0] = -kAim, p.aimError[1] = kAim;
  p.tipXError[0] = -0.05, p.tipXError[1] = 0.05;
  p.drawError[0] = -0.06, p.drawError[1] = 0.06;
  p.tipYError[0] = -0.04, p.tipYError[1] = 0.04;
  p.elevationError[1] = 0.01;
  p.speedError = 0.03;
  for (double& g : p.grades) g = grade;
  for (double& w : p.leaveWeights) w = 1.0;
  p.currentState = 0.5;
  p.caution = 1.0;
  return p;
}

// The next n draws of the generator, leaving its state as it was.
std::vector<double> PeekDraws(int n) {
  // Set the seed before calling this, and let nothing else draw before the function under test;
  // r[i] is then exactly the number that its draw i will receive.
  uint32_t saved = simState.randomState;
  std::vector<double> draws;
  for (int i = 0; i < n; ++i) draws.push_back(RandomFraction());
  simState.randomState = saved;
  return draws;
}

// Maps a draw onto an error range: 0.25 in -0.004..0.004 gives -0.002.
double Lerp(double lo, double hi, double r) { return lo + (hi - lo) * r; }

class ErrorModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These globals outlive the test, so the values found here are put back in TearDown.
    savedGameType = simState.gameType;
    savedTableKind = tableState.tableKind;
    savedRules = rulesState.eightBallRules;
    savedRandom = simState.randomState;
    simState.gameType = GAME_NINE_BALL;
    simState.ballCount = 16;
    // Nothing left to pot: no choking pressure unless a test says so.
    for (auto& p : opponentState.aiBallPositions) p[0] = p[1] = 100.0;
    // Ball 0 is the one ball given a place on the table; the others stay parked at 100, 100.
    opponentState.aiBallPositions[0][0] = 0.0;
    opponentState.aiBallPositions[0][1] = -20.0;
    opponentState.ballsNeededShooter = 0;
    // Clears distance, weight and window edges left by an earlier test, since many tests set just
    // the type.
    std::memset(&opponentState.chosenCandidate, 0, sizeof opponentState.chosenCandidate);
    profile = MakeProfile(1.0);
    // The global points at the fixture's member. Tests may assign a new value to profile, as its
    // address stays the same, and TearDown clears the pointer before the member is destroyed.
    opponentState.currentProfile = &profile;
    simState.randomState = 0x1234567;
  }
  void TearDown() override {
    opponentState.currentProfile = nullptr;
    simState.gameType = savedGameType;
    tableState.tableKind = savedTableKind;
    rulesState.eightBallRules = savedRules;
    simState.randomState = savedRandom;
  }
  // A centre-ball stroke straight up the table at a gentle speed.
  static PlannedStroke Gentle() {
    PlannedStroke s{};
    s.speed = 80.0;
    s.aimZ = 1.0;
    return s;
  }
  // Leaves only ball 9 on the table, so that the shooter needs one ball.
  void OneBallNeeded() {
    // Position and count are set together: choking depends on how many balls are still needed, and
    // the ball needed must really be in play.
    opponentState.aiBallPositions[9][0] = 5.0;
    opponentState.aiBallPositions[9][1] = 10.0;
    opponentState.ballsNeededShooter = 1;
  }
  OpponentProfile profile;
  int16_t savedGameType;
  int savedTableKind;
  int savedRules;
  uint32_t savedRandom;
};

// A calm centre-ball shot of a type without a difficulty term takes every error straight from
// the profile's ranges, in the order distraction, aim, side, vertical, elevation, speed.
TEST_F(ErrorModelTest, CalmPlainShotDrawsStraightFromTheRanges) {
  opponentState.chosenCandidate.type = CO_PLAIN_HIT;
  opponentState.plannedStroke = Gentle();
  profile.distraction = 0.0;
  // The distraction draw is taken even when distraction is 0, so r[0] goes unused and the aim
  // error starts at r[1].
  std::vector<double> r = PeekDraws(6);
  ApplyShotError(SHOT_ERROR_SEARCHED);
  double e = Lerp(-kAim, kAim, r[1]);
  // A positive error turns the aim from (0, 1) to (-sin e, cos e); e = 0.004 gives about (-0.004,
  // 0.999992).
  EXPECT_NEAR(opponentState.plannedStroke.aimX, -std::sin(e), 1e-15);
  EXPECT_NEAR(opponentState.plannedStroke.aimZ, std::cos(e), 1e-15);
  EXPECT_DOUBLE_EQ(opponentState.plannedStroke.tipX, Lerp(-0.05, 0.05, r[2]));
  EXPECT_DOUBLE_EQ(opponentState.plannedStroke.tipY, Lerp(-0.04, 0.04, r[3]));  // not a draw stroke
  EXPECT_DOUBLE_EQ(opponentState.plannedStroke.elevation, Lerp(0.0, 0.01, r[4]));
  // The speed error is a fraction of the planned speed and its range is lopsided: s = 2.4 allows
  // from -1.2 to +2.4, so the result lies between 78.8 and 82.4.
  double s = 80.0 * 0.03;
  EXPECT_DOUBLE_EQ(opponentState.plannedStroke.speed, std::fabs(80.0 + Lerp(-0.5 * s, s, r[5])));
}

TEST_F(ErrorModelTest, DrawStrokesTakeTheDrawRange) {
  opponentState.chosenCandidate.type = CO_PLAIN_HIT;
  opponentState.plannedStroke = Gentle();
  // A positive tipY makes this a draw stroke, so the error comes from drawError, ±0.06, and not
  // from tipYError, ±0.04. The result lies between 0.14 and 0.26.
  opponentState.plannedStroke.tipY = 0.2;
  profile.distraction = 0.0;
  std::vector<double> r = PeekDraws(4);
  ApplyShotError(SHOT_ERROR_SEARCHED);
  EXPECT_DOUBLE_EQ(opponentState.plannedStroke.tipY, 0.2 + Lerp(-0.06, 0.06, r[3]));
}

// The pot's distance term picks the Medium grade strictly between 24 and 48, else the Long one.
TEST_F(ErrorModelTest, PotDistancePicksTheGrade) {
  profile.grades[GRADE_MEDIUM] = 2.0;
  profile.grades[GRADE_LONG] = 1.5;
  profile.grades[GRADE_SHORT] = 9.0;  // plays no part
  profile.distraction = 0.0;
  struct Case {
    double distance, grade;
  };
  // The edges 24.0 and 48.0 themselves belong to the Long grade, which is why both are tested
  // beside values just inside the band.
  for (Case c : {Case{12.0, 1.5}, Case{24.0, 1.5}, Case{24.5, 2.0}, Case{47.9, 2.0}, Case{48.0, 1.5}}) {
    SCOPED_TRACE(c.distance);
    opponentState.chosenCandidate.type = CO_POT;
    opponentState.chosenCandidate.distance = c.distance;
    opponentState.chosenCandidate.cutCosine = 1.0;
    opponentState.chosenCandidate.edgeA[0] = 1.0;  // a closed window: no pressure widening anyway
    opponentState.chosenCandidate.edgeB[0] = 1.0;
    opponentState.plannedStroke = Gentle();
    // The generator runs on from case to case without a new seed, so the draws have to be peeked
    // afresh each time.
    std::vector<double> r = PeekDraws(2);
    ApplyShotError(SHOT_ERROR_SEARCHED);
    // Each whole grade above 1.0 widens the range by a fifth: grade 2.0 gives ±0.0048 and grade
    // 1.5 gives ±0.0044.
    double d = 0.2 * (c.grade - 1.0);
    double e = Lerp(-kAim * (1.0 + d), kAim * (1.0 + d), r[1]);
    // Undoes the (-sin e, cos e) turn to get the angle back.
    EXPECT_NEAR(std::atan2(-opponentState.plannedStroke.aimX, opponentState.plannedStroke.aimZ), e, 1e-13);
  }
}

// With the same draws a worse grade turns the aim further: the spread grows as the grade falls.
TEST_F(ErrorModelTest, SpreadGrowsAsTheGradeFalls) {
  const double grades[] = {0.5, 0.8, 1.0, 1.4, 2.0};
  double worst[5] = {};
  for (uint32_t seed = 1; seed < 60; ++seed) {
    // Below any absolute angle, so the first grade passes and sets the mark for the next.
    double previous = -1.0;
    for (int g = 0; g < 5; ++g) {
      profile = MakeProfile(grades[g]);
      profile.distraction = 0.0;
      opponentState.chosenCandidate.type = CO_BANK;
      opponentState.chosenCandidate.distance = 30.0;
      opponentState.chosenCandidate.cutCosine = 0.8;
      // The stroke is changed in place by ApplyShotError, so it must be built anew for each grade
      // or the errors would add up.
      opponentState.plannedStroke = Gentle();
      opponentState.plannedStroke.tipX = 0.2;
      opponentState.plannedStroke.speed = 150.0;
      // Every grade starts from the same generator state, which leaves the grade as the sole
      // difference between the turns.
      simState.randomState = seed * 7919u;
      ApplyShotError(SHOT_ERROR_SEARCHED);
      double turn = std::fabs(std::atan2(-opponentState.plannedStroke.aimX, opponentState.plannedStroke.aimZ));
      // Equality is allowed for a single seed, because a draw in the middle of the range turns the
      // aim by next to nothing whatever the grade. The strict test is made on the worst turns
      // below.
      EXPECT_GE(turn, previous) << "seed " << seed << " grade " << grades[g];
      previous = turn;
      worst[g] = std::max(worst[g], turn);
    }
  }
  for (int g = 1; g < 5; ++g) EXPECT_GT(worst[g], worst[g - 1]);
}

TEST_F(ErrorModelTest, SameGeneratorStateGivesTheSameStroke) {
  OneBallNeeded();
  // Choke, distraction, side, draw range, elevation and a real window are all in play, so
  // repeatability is checked on a busy path and not just on the plain one.
  profile.choke = 2.0;
  profile.distraction = 1.0;
  opponentState.chosenCandidate.type = CO_COMBO;
  opponentState.chosenCandidate.distance = 6.0;
  opponentState.chosenCandidate.cutCosine = 0.7;
  opponentState.chosenCandidate.weight = 0.6;
  // The two edges lie 0.02 radians either side of straight up the table, a window 0.04 wide.
  opponentState.chosenCandidate.edgeA[0] = std::sin(0.02), opponentState.chosenCandidate.edgeA[1] = std::cos(0.02);
  opponentState.chosenCandidate.edgeB[0] = -std::sin(0.02), opponentState.chosenCandidate.edgeB[1] = std::cos(0.02);
  PlannedStroke start = Gentle();
  start.tipX = -0.3, start.tipY = -0.2, start.elevation = 0.1, start.speed = 160.0;
  PlannedStroke results[2];
  for (PlannedStroke& out : results) {
    simState.randomState = 987654;
    opponentState.plannedStroke = start;
    ApplyShotError(SHOT_ERROR_SEARCHED);
    out = opponentState.plannedStroke;
  }
  // Compares bytes, as the same state has to give an identical stroke and not merely a close one.
  EXPECT_EQ(std::memcmp(&results[0], &results[1], sizeof(PlannedStroke)), 0);
  // Guards against a pass in which the stroke was left untouched both times.
  EXPECT_NE(std::memcmp(&results[0], &start, sizeof(PlannedStroke)), 0);
}

// Choking (certain here) widens the aim range by w x 0.003 for a break and a push out, and the
// other ranges by (1 + w); the distraction draw is skipped.
TEST_F(ErrorModelTest, ChokingWidensByTheFixedWindowForBreakAndPushOut) {
  // Without a ball still needed there is no pressure, and the choke settings below would have no
  // effect.
  OneBallNeeded();
  profile.choke = 10.0;
  profile.currentState = 0.0;  // chance 0.1 x 2.5 x 10 = 2.5: always chokes
  for (int mode : {SHOT_ERROR_BREAK, SHOT_ERROR_PUSH_OUT}) {
    for (uint32_t seed : {11u, 5000u, 77777u, 123456u}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " seed " << seed);
      opponentState.chosenCandidate.type = mode == SHOT_ERROR_BREAK ? CO_BREAK : CO_PUSH_OUT;
      opponentState.plannedStroke = Gentle();
      simState.randomState = seed;
      std::vector<double> r = PeekDraws(6);
      ApplyShotError(mode);
      // The draw that decides on choking also sets how bad it is. Divided by the chance of 2.5, a
      // draw of 0.2 gives q = 0.08, keep 0 and w = 1.4; a draw of 0.5 gives q = 0.2, keep 0.4 and
      // w = 0.84. A draw below 1 keeps q under 0.4, so it does not reach the 0.8 step.
      double q = r[0] / 2.5;
      double keep = q < 0.1 ? 0.0 : (q < 0.4 ? 0.4 : 0.8);
      double w = (1.0 - keep) * 1.4;
      // The aim range grows by a fixed amount instead of a factor: w = 1.4 takes ±0.004 to
      // ±0.0082. The tip range is multiplied, from ±0.05 to ±0.12.
      double e = Lerp(-kAim - w * 0.003, kAim + w * 0.003, r[1]);
      EXPECT_NEAR(std::atan2(-opponentState.plannedStroke.aimX, opponentState.plannedStroke.aimZ), e, 1e-13);
      EXPECT_DOUBLE_EQ(opponentState.plannedStroke.tipX, Lerp(-0.05 * (1 + w), 0.05 * (1 + w), r[2]));
      double s = 80.0 * 0.03;
      // A break allows only a quarter of the usual error above the planned speed. With s = 2.4 and
      // w = 1.4 the range is -2.88 to +1.44; for a push out the upper end is +5.76.
      double hi = (mode == SHOT_ERROR_BREAK ? s / 4.0 : s) * (1 + w);
      EXPECT_DOUBLE_EQ(opponentState.plannedStroke.speed, std::fabs(80.0 + Lerp(-0.5 * s * (1 + w), hi, r[5])));
    }
  }
}

// 3-ball chokes only on a shot at the 3.
TEST_F(ErrorModelTest, ThreeBallChokesOnlyOnTheThree) {
  simState.gameType = GAME_THREE_BALL;
  opponentState.aiBallPositions[3][0] = 5.0;
  opponentState.aiBallPositions[3][1] = 10.0;
  opponentState.ballsNeededShooter = 1;
  // Choking would be certain in another game, so the object ball alone decides between the two
  // passes.
  profile.choke = 10.0;
  profile.currentState = 0.0;
  profile.distraction = 0.0;
  for (int object : {2, 3}) {
    SCOPED_TRACE(object);
    opponentState.chosenCandidate.type = CO_PUSH_OUT;
    opponentState.chosenCandidate.objectBall = static_cast<int8_t>(object);
    opponentState.plannedStroke = Gentle();
    simState.randomState = 4242;
    std::vector<double> r = PeekDraws(3);
    ApplyShotError(SHOT_ERROR_PUSH_OUT);
    // Calm: the distraction draw comes first and the side error third.
    double w = object == 3 ? (1.0 - (r[0] / 2.5 < 0.1 ? 0.0 : (r[0] / 2.5 < 0.4 ? 0.4 : 0.8))) * 1.4 : 0.0;
    EXPECT_DOUBLE_EQ(opponentState.plannedStroke.tipX, Lerp(-0.05 * (1 + w), 0.05 * (1 + w), r[2]));
  }
}

// Whatever the draws: the tip stays inside radius sqrt(0.95), the elevation at most 1.56 and
// the speed not negative.
TEST_F(ErrorModelTest, StrokeStaysPlayable) {
  OneBallNeeded();
  profile.choke = 10.0;
  profile.currentState = 0.0;
  profile.speedError = 1.0;
  profile.elevationError[1] = 1.5;
  profile.tipXError[0] = -1.0, profile.tipXError[1] = 1.0;
  profile.drawError[0] = -1.0, profile.drawError[1] = 1.0;
  for (uint32_t seed = 1; seed < 200; ++seed) {
    opponentState.chosenCandidate.type = CO_SAFETY_FULL;
    opponentState.plannedStroke = Gentle();
    // The start is already outside the limit, 0.81 + 0.16 = 0.97 against 0.95, so the tip has to
    // be pulled in even when its own error is small.
    opponentState.plannedStroke.tipX = 0.9, opponentState.plannedStroke.tipY = 0.4;
    // Close enough to the 1.56 limit that an error range reaching 1.5 would often pass it.
    opponentState.plannedStroke.elevation = 1.5;
    // At this speed the error can exceed the speed itself: with w = 1.4 the lower end is -2.4,
    // which would leave -0.4.
    opponentState.plannedStroke.speed = 2.0;
    simState.randomState = seed * 104729u;
    ApplyShotError(SHOT_ERROR_SEARCHED);
    const PlannedStroke& s = opponentState.plannedStroke;
    EXPECT_LE(s.tipX * s.tipX + s.tipY * s.tipY, 0.95) << seed;
    EXPECT_LE(s.elevation, 1.56) << seed;
    EXPECT_GE(s.speed, 0.0) << seed;
    // Turning the aim must keep it a unit vector.
    EXPECT_NEAR(s.aimX * s.aimX + s.aimZ * s.aimZ, 1.0, 1e-12);
  }
}

// A window whose edges are one direction, rounded a hair past a cosine of 1, must not poison
// the aim.
TEST_F(ErrorModelTest, WindowOfOneDirectionKeepsTheAimFinite) {
  OneBallNeeded();
  profile.choke = 10.0;
  profile.currentState = 0.0;
  opponentState.chosenCandidate.type = CO_POT;
  opponentState.chosenCandidate.distance = 20.0;
  // The product of the two edges comes out just above 1, where acos returns NaN. A NaN window
  // width would pass through the aim range into both aim components.
  opponentState.chosenCandidate.edgeA[0] = opponentState.chosenCandidate.edgeB[0] = 0.6000000000000001;
  opponentState.chosenCandidate.edgeA[1] = opponentState.chosenCandidate.edgeB[1] = 0.8000000000000002;
  opponentState.plannedStroke = Gentle();
  ApplyShotError(SHOT_ERROR_SEARCHED);
  EXPECT_TRUE(std::isfinite(opponentState.plannedStroke.aimX));
  EXPECT_TRUE(std::isfinite(opponentState.plannedStroke.aimZ));
}

// ---- break strokes ---------------------------------------------------------------------------

TEST(BreakStrokeTest, StrokePerGameAndTable) {
  // One expected entry per game and table. The rules field matters for 8-ball, where the pub row
  // gets a different stroke from the BCA one.
  struct Case {
    int game, table, rules;
    double speed, aimX, cueX, cueZ;
  };
  // On the snooker table some games reuse a pool stroke with the cue ball's place scaled by this
  // factor while aimX stays as it is: -22.21875 becomes about -33.934. Straight pool and snooker
  // have values of their own there and are listed unscaled.
  const double bySnookerTable = 1.5272727272727273;
  const Case cases[] = {
      {GAME_STRAIGHT_POOL, TABLE_CHAMP_POOL, 0, 118.5, -0.152, 13.177, -22.222222},
      {GAME_STRAIGHT_POOL, TABLE_SNOOKER, 0, 148.0, -0.107554, 13.2837, -34.015304},
      {GAME_EIGHT_BALL, TABLE_BAR_POOL, RULES_BCA, 340.0, -0.323, 13.680187, -16.888889},
      {GAME_EIGHT_BALL, TABLE_SNOOKER, RULES_PUB, 340.0, 0.0, 0.0, -22.21875},  // pub: stroke I
      {GAME_NINE_BALL, TABLE_SNOOKER, 0, 340.0, -0.409488, 19.933546 * bySnookerTable,
       -22.21875 * bySnookerTable},
      {GAME_TEN_BALL, TABLE_SNOOKER, 0, 340.0, -0.17574, 7.882124 * bySnookerTable,
       -22.222222 * bySnookerTable},
      {GAME_BOWLLIARDS, TABLE_BAR_POOL, 0, 340.0, 0.0, 0.0, -16.888889},
      {GAME_SNOOKER, TABLE_BAR_POOL, 0, 106.0, 0.044183, 3.44576, -19.784127},  // own stroke Q
      {GAME_SNOOKER, TABLE_CHAMP_POOL, 0, 110.0, 0.002492, 5.181291, -26.032775},
      {GAME_SNOOKER, TABLE_SNOOKER, 0, 148.65625, -0.036475, 8.850624, -39.757576},
      {GAME_CRIBBAGE, TABLE_SNOOKER, 0, 340.0, -0.102451, 4.548783 * bySnookerTable,
       -22.222222 * bySnookerTable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "game " << c.game << " table " << c.table);
    PlannedStroke s{};
    ASSERT_EQ(BreakStrokeFor(c.game, c.table, c.rules, &s), 1);
    // Exact comparisons are meant here, so the scaled rows are written as products; a rounded
    // result in their place could fail.
    EXPECT_EQ(s.speed, c.speed);
    EXPECT_EQ(s.aimX, c.aimX);
    EXPECT_EQ(s.cueX, c.cueX);
    EXPECT_EQ(s.cueZ, c.cueZ);
    EXPECT_EQ(s.speedStep, 0.0);
  }
  PlannedStroke s{};
  // These games have no break stroke at all, and the result is 0.
  for (int game : {GAME_PRACTICE, GAME_ONE_POCKET, GAME_COWBOY, GAME_THREE_CUSHION, GAME_SHARK_SKINS}) {
    EXPECT_EQ(BreakStrokeFor(game, TABLE_CHAMP_POOL, 0, &s), 0) << game;
  }
  // 9-ball does have one, but not for this table, so both the game and the table must match.
  EXPECT_EQ(BreakStrokeFor(GAME_NINE_BALL, TABLE_BILLIARDS, 0, &s), 0);
}

class PlanBreakTest : public ErrorModelTest {
 protected:
  void SetUp() override {
    // Must run first, because it fills the profile whose errors are then zeroed.
    ErrorModelTest::SetUp();
    // An error-free opponent, so that the stroke shows the table's entry and the class speed.
    for (double* r : {profile.aimError, profile.tipXError, profile.drawError, profile.tipYError,
                      profile.elevationError}) {
      // With both ends at 0 an error is 0 whatever is drawn. Nothing widens it either, since the
      // base fixture leaves no ball needed and so no choking.
      r[0] = r[1] = 0.0;
    }
    profile.speedError = 0.0;
  }
};

TEST_F(PlanBreakTest, ClassSpeedAndMirroring) {
  struct Case {
    int game;
    uint32_t classWord;
    double speed;
  };
  // The harder breaks take their speed from the class, from 480 for a champion down to 270 for the
  // lowest. The games at 118.5 and 110 keep the table's speed, whatever class is listed.
  const Case cases[] = {
      {GAME_NINE_BALL, CLASS_CHAMPION, 480.0},  {GAME_NINE_BALL, CLASS_A, 440.0},
      {GAME_EIGHT_BALL, CLASS_B, 390.0},        {GAME_EIGHT_BALL, CLASS_C, 340.0},
      {GAME_CRIBBAGE, CLASS_D, 305.0},          {GAME_THREE_BALL, CLASS_LOWEST, 270.0},
      {GAME_STRAIGHT_POOL, CLASS_CHAMPION, 118.5}, {GAME_BASIC_POCKET, CLASS_LOWEST, 118.5},
      {GAME_HONOLULU, CLASS_A, 118.5},          {GAME_SNOOKER, CLASS_CHAMPION, 110.0},
  };
  tableState.tableKind = TABLE_CHAMP_POOL;
  rulesState.eightBallRules = RULES_BCA;
  for (const Case& c : cases) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(testing::Message() << "game " << c.game << " class " << std::hex << c.classWord);
      simState.gameType = static_cast<int16_t>(c.game);
      profile.classWord = c.classWord;
      PlannedStroke table{};
      ASSERT_EQ(BreakStrokeFor(c.game, TABLE_CHAMP_POOL, RULES_BCA, &table), 1);
      simState.randomState = seed * 31337u;
      uint32_t saved = simState.randomState;
      // The lowest bit of the next random word decides the mirroring. The state is put back
      // afterwards so that PlanBreakShot draws the same word, which works only while that is its
      // first draw.
      bool mirrored = RandomWord() & 1;
      simState.randomState = saved;
      opponentState.plannedStroke = {};
      ASSERT_EQ(PlanBreakShot(), 1);
      EXPECT_EQ(opponentState.chosenCandidate.type, 0);
      const PlannedStroke& s = opponentState.plannedStroke;
      double sign = mirrored ? -1.0 : 1.0;
      // The table's aim is not of unit length but the planned one is, so the expected values are
      // divided by the length. Mirroring flips aimX, tipX and cueX and leaves the height,
      // elevation and lengthwise values alone.
      double length = std::sqrt(table.aimX * table.aimX + table.aimZ * table.aimZ);
      EXPECT_DOUBLE_EQ(s.speed, c.speed);
      EXPECT_NEAR(s.aimX, sign * table.aimX / length, 1e-15);
      EXPECT_NEAR(s.aimZ, table.aimZ / length, 1e-15);
      EXPECT_EQ(s.tipX, sign * table.tipX);
      EXPECT_EQ(s.cueX, sign * table.cueX);
      EXPECT_EQ(s.tipY, table.tipY);
      EXPECT_EQ(s.elevation, table.elevation);
      EXPECT_EQ(s.cueZ, table.cueZ);
    }
  }
}

TEST_F(PlanBreakTest, NoStrokeLeavesThePlannedStrokeAlone) {
  simState.gameType = GAME_ONE_POCKET;
  opponentState.plannedStroke = Gentle();
  // A type and speed that a break would overwrite, so that any write before the return of 0 is
  // noticed.
  opponentState.chosenCandidate.type = CO_POT;
  EXPECT_EQ(PlanBreakShot(), 0);
  EXPECT_EQ(opponentState.plannedStroke.speed, 80.0);
  EXPECT_EQ(opponentState.chosenCandidate.type, CO_POT);
}

// The break's error is the error model's break mode: a speed error of at most a quarter above.
TEST_F(PlanBreakTest, BreakSpeedErrorIsMostlyBelow) {
  // Replaces the error-free profile from SetUp. Class C is chosen because its break speed of 340
  // is the base of both limits below.
  profile = MakeProfile(1.0, CLASS_C);
  profile.speedError = 0.2;
  simState.gameType = GAME_NINE_BALL;
  tableState.tableKind = TABLE_CHAMP_POOL;
  for (uint32_t seed = 1; seed < 100; ++seed) {
    // The product wraps at 32 bits, which scatters the small seeds, and the remainder keeps the
    // state below the generator's modulus.
    simState.randomState = seed * 2654435761u % randomModulus;
    ASSERT_EQ(PlanBreakShot(), 1);
    // A speed error of 0.2 makes s = 68, so the speed may fall by 34 to 306 but rise by just 17 to
    // 357. The tiny margin absorbs rounding.
    EXPECT_GE(opponentState.plannedStroke.speed, 340.0 - 0.5 * 340.0 * 0.2 - 1e-9);
    EXPECT_LE(opponentState.plannedStroke.speed, 340.0 + 340.0 * 0.2 / 4.0 + 1e-9);
  }
}

}  // namespace
