// The shot-making estimate and the skeleton every per-game assessor shares.
#include <cmath>

#include "search_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

// Checks how a candidate shot is turned into a chance of making it, a leave factor and a final
// score. The fixture sets up a neutral case, with all grades 1, a slow centre-ball stroke and a
// short straight pot, and each test changes a few inputs and compares the result with a value
// worked out by hand. Inputs and results pass through opponentState, which points at the fixture's
// own profile and candidate, so a change to either takes effect at the next call. The leave factor
// has to be in place before FinishAssessment, which multiplies it into the score.
class AssessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupComputerGame(GAME_STRAIGHT_POOL);
    profile = MakeSteadyProfile();
    // A grade of 1 is neutral in these formulas, so a test that raises one grade sees the effect
    // of that grade alone.
    for (double& g : profile.grades) g = 1.0;
    opponentState.currentProfile = &profile;
    opponentState.plannedStroke = PlannedStroke{};
    // Slow enough to stay clear of the high-velocity factor, which in the cases below counts from
    // 100.
    opponentState.plannedStroke.speed = 50.0;
    c = CandidateShot{};
    c.type = CO_POT;
    c.objectBall = 1;
    c.pocket = 0;
    // Short enough for the distance factor to be capped: (8 / 6)^1.5 is about 1.54 and counts as
    // 1.
    c.distance = 6.0;
    c.cutCosine = 1.0;
    c.edgeA[0] = 1.0;  // a window a right angle wide: Dot2 0
    c.edgeB[1] = 1.0;
    opponentState.currentCandidate = &c;
  }
  // Both pointers lead into the fixture, which is destroyed after the test, so they must not
  // outlive it.
  void TearDown() override {
    opponentState.currentProfile = nullptr;
    opponentState.currentCandidate = nullptr;
  }
  OpponentProfile profile;
  CandidateShot c;
};

// The other factors are exactly 1 here, which is why the comparison needs no tolerance. The
// window's cosine of 0 would be an angle of 1.57, and WindowAngle cuts that to 1.
TEST_F(AssessTest, AShortCentreBallPotThroughAWideWindowIsTheMouthScaleExactly) {
  EXPECT_EQ(EstimateMakeChance(&c), 5.0 / planState.cornerWindowWidth);
  EXPECT_EQ(opponentState.lastWindowCosine, 0.0);
  // The edges now point in opposite directions, so their product is -1 before the clamp.
  c.edgeB[0] = -1.0;  // wider still: the cosine is clamped at 0
  c.edgeB[1] = 0.0;
  EXPECT_EQ(EstimateMakeChance(&c), 5.0 / planState.cornerWindowWidth);
}

// The wanted bands follow 1 - (grade - 1) / 4, so a grade of 2 gives 0.75 and a grade of 3 gives
// 0.5. Giving the three grades different values shows which one was picked.
TEST_F(AssessTest, TheDistanceGradeChangesAt24And48Radii) {
  profile.grades[GRADE_SHORT] = 1.0;
  profile.grades[GRADE_MEDIUM] = 2.0;
  profile.grades[GRADE_LONG] = 3.0;
  const double base = 5.0 / planState.cornerWindowWidth;
  struct Case {
    double distance, band;
  } cases[] = {{23.9, 1.0}, {24.0, 0.75}, {47.9, 0.75}, {48.0, 0.5}};
  for (const Case& k : cases) {
    c.distance = k.distance;
    // At 24 radii this is (1/3)^1.5 + 0.0001, about 0.1926.
    const double df = std::pow(8.0 / k.distance, 1.5) + 0.0001;
    EXPECT_NEAR(EstimateMakeChance(&c), base * df * k.band, 1e-12) << k.distance;
  }
}

// Walks outwards from 8 radii, where the factor peaks at 1 + 0.0001; that small addition is why
// the upper limit is 1.0001 and not 1.
TEST_F(AssessTest, ALongerPotIsNeverEasier) {
  double last = 1e9;
  for (double d = 8.0; d < 200.0; d += 4.0) {
    c.distance = d;
    const double f = DistanceFactor(&c);
    EXPECT_LE(f, last) << d;
    EXPECT_LE(f, 1.0001) << d;
    last = f;
  }
}

TEST_F(AssessTest, PushOutsAndRailKicksHaveTheirOwnEstimates) {
  // A marker value. These shot types have no pocket window, so it must come through the calls
  // unchanged.
  opponentState.lastWindowCosine = 0.37;
  c.type = CO_PUSH_OUT;
  EXPECT_EQ(EstimateMakeChance(&c), 0.001);
  EXPECT_EQ(opponentState.lastWindowCosine, 0.37) << "the secondary value stays the previous candidate's";

  c.type = CO_TWO_RAIL_KICK;
  c.cuePos[0] = 0.0;
  c.cuePos[1] = 0.0;
  c.railPoint[0] = 3.0;
  c.railPoint[1] = 4.0;  // 5 from the cue ball
  c.edgeB[0] = 3.0;
  c.edgeB[1] = 14.0;     // 10 further
  c.edgeA[0] = 3.0;
  c.edgeA[1] = 34.0;     // 20 further
  // 150 is 10 x (5 + 10), the first two legs. The three-rail case adds the third leg: 10 x (5 + 10
  // + 20) = 350.
  EXPECT_DOUBLE_EQ(EstimateMakeChance(&c), 1.0 / 150.0);
  c.type = CO_THREE_RAIL_KICK;
  EXPECT_DOUBLE_EQ(EstimateMakeChance(&c), 1.0 / 350.0);
  EXPECT_EQ(opponentState.lastWindowCosine, 0.37);
}

// Candidate and planned tip offsets differ on purpose: the wanted values use the planned ones. For
// english at 0.5 the angle is 0.5236, leaving 0.4764; at 0.9 with grade 3 the result would be
// negative, so the floor of 0.1 applies.
TEST_F(AssessTest, EachStrokeFactorLowersTheEstimateDownToItsFloor) {
  const double base = 5.0 / planState.cornerWindowWidth;
  struct Case {
    const char* what;
    double candTipX, candTipY, tipX, tipY, speed;
    int grade;
    double gradeValue, want;
  } cases[] = {
      {"english", 0.2, 0.0, 0.5, 0.0, 50.0, GRADE_ENGLISH, 1.0, 1.0 - (1.570796327 - std::acos(0.5))},
      {"english, floor", 0.2, 0.0, 0.9, 0.0, 50.0, GRADE_ENGLISH, 3.0, 0.1},
      {"draw", 0.0, 0.3, 0.0, 0.6, 50.0, GRADE_DRAW, 2.0, 1.0 - ((1.570796327 - std::acos(0.6)) / 4.0) * 2.0},
      {"follow", 0.0, -0.3, 0.0, -0.6, 50.0, GRADE_FOLLOW, 1.0, 1.0 - (1.570796327 - std::acos(0.6)) / 4.0},
      {"high velocity", 0.0, 0.0, 0.0, 0.0, 300.0, GRADE_HIGH_VELOCITY, 1.0, 1.0 - 200.0 / 800.0},
      {"high velocity, floor", 0.0, 0.0, 0.0, 0.0, 900.0, GRADE_HIGH_VELOCITY, 2.0, 0.1},
  };
  for (const Case& k : cases) {
    // Clears the grade raised by the case before.
    for (double& g : profile.grades) g = 1.0;
    profile.grades[k.grade] = k.gradeValue;
    c.tipX = k.candTipX;
    c.tipY = k.candTipY;
    opponentState.plannedStroke.tipX = k.tipX;
    opponentState.plannedStroke.tipY = k.tipY;
    opponentState.plannedStroke.speed = k.speed;
    EXPECT_NEAR(EstimateMakeChance(&c), base * k.want, 1e-12) << k.what;
  }
  // Reverse english scales by 1 - (grade - 1) x tip x, without a floor.
  for (double& g : profile.grades) g = 1.0;
  // With grade 3 and tip x -0.25 this is 1 - 2 x (-0.25) = 1.5, so this factor can also raise the
  // estimate.
  profile.grades[GRADE_REVERSE_ENGLISH] = 3.0;
  c.tipX = 0.0;
  c.tipY = 0.0;
  opponentState.plannedStroke.tipX = -0.25;
  opponentState.plannedStroke.tipY = 0.0;
  opponentState.plannedStroke.speed = 50.0;
  EXPECT_NEAR(EstimateMakeChance(&c), base * 1.5, 1e-12);
}

// Covers the outcomes for which the leave needs no look at the table. LEAVE_FIXED comes with a
// ready factor, LEAVE_EVALUATE leaves the factor to the caller, and LEAVE_ENDED closes the
// assessment with zeros.
TEST_F(AssessTest, TheFixedLeavesOfTheSkeleton) {
  struct Case {
    const char* what;
    int game;
    SimOutcome outcome;
    int8_t type;
    int want;
    double leave;
  } cases[] = {
      {"a kick pot that made nothing", GAME_STRAIGHT_POOL, SIM_NO_POT, CO_KICK_POT, LEAVE_FIXED, 1e-05},
      {"a rail kick that made nothing", GAME_STRAIGHT_POOL, SIM_NO_POT, CO_TWO_RAIL_KICK, LEAVE_FIXED, 5e-05},
      {"a rail kick in cribbage", GAME_CRIBBAGE, SIM_NO_POT, CO_THREE_RAIL_KICK, LEAVE_FIXED, 0.0},
      {"a pot that made nothing", GAME_STRAIGHT_POOL, SIM_NO_POT, CO_POT, LEAVE_FIXED, 0.0},
      {"a snooker pot that made nothing", GAME_SNOOKER, SIM_NO_POT, CO_POT, LEAVE_ENDED, 0.0},
      {"a safety", GAME_STRAIGHT_POOL, SIM_NO_POT, CO_SAFETY_CUT, LEAVE_EVALUATE, -1.0},
      {"a made kick pot", GAME_STRAIGHT_POOL, SIM_POT_MADE, CO_KICK_POT, LEAVE_FIXED, 0.0002},
      {"a made kick hit", GAME_STRAIGHT_POOL, SIM_POT_MADE, CO_KICK_HIT, LEAVE_FIXED, 2e-05},
      {"a made pot", GAME_STRAIGHT_POOL, SIM_POT_MADE, CO_POT, LEAVE_EVALUATE, -1.0},
  };
  for (const Case& k : cases) {
    simState.gameType = static_cast<int16_t>(k.game);
    opponentState.assessOutcome = static_cast<int8_t>(k.outcome);
    c.type = k.type;
    // -1 is not a factor the function sets, so finding it afterwards proves that the field was
    // left alone. The 7.0 below serves the same purpose for the zeroed scores.
    opponentState.leaveFactor = -1.0;
    opponentState.assessScore = opponentState.assessSecondary = 7.0;
    EXPECT_EQ(AssessFixedLeave(), k.want) << k.what;
    EXPECT_EQ(opponentState.leaveFactor, k.leave) << k.what;
    if (k.want == LEAVE_ENDED) {
      EXPECT_EQ(opponentState.assessScore, 0.0);
      EXPECT_EQ(opponentState.assessSecondary, 0.0);
      EXPECT_EQ(opponentState.makeChance, 0.0);
    }
  }
}

// The first call gives 2500 / width. For the safety the two arguments and the caution also
// multiply in: 2 x 0.5 x 1000 x 0.01 x 0.5 = 5, so the score is 25 / width.
TEST_F(AssessTest, TheScoreIsChanceTimesLeaveTimes1000AndSafetiesTakeTheCaution) {
  opponentState.leaveFactor = 0.5;
  FinishAssessment(1.0, 1.0);
  EXPECT_DOUBLE_EQ(opponentState.assessScore, 5.0 / planState.cornerWindowWidth * 0.5 * 1000.0);
  EXPECT_EQ(opponentState.assessSecondary, 0.0);
  EXPECT_EQ(opponentState.makeChance, 5.0 / planState.cornerWindowWidth);

  c.type = CO_SAFETY_FULL;
  profile.caution = 0.5;
  FinishAssessment(2.0, 0.01);
  EXPECT_DOUBLE_EQ(opponentState.assessScore, 2.0 * 5.0 / planState.cornerWindowWidth * 0.5 * 1000.0 * 0.01 * 0.5);
}

// Takes a cosine and returns the angle, cut to the range 0 to 1. Cosines outside -1 to 1 are
// allowed for: 1000 gives 0 where a bare acos would give NaN.
TEST(WindowAngle, ClampedToARadian) {
  EXPECT_EQ(WindowAngle(-3.0), 1.0);
  EXPECT_EQ(WindowAngle(0.0), 1.0);
  EXPECT_DOUBLE_EQ(WindowAngle(0.9), std::acos(0.9));
  EXPECT_EQ(WindowAngle(1.0), 0.0);
  EXPECT_EQ(WindowAngle(1000.0), 0.0);
}

}  // namespace
