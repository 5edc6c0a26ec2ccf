// Stroke estimation on hand-made candidates: the start speeds, the speed steps, the elevation
// raised after clearing, the side-spin sign and the strokes that are refused.
#include <cmath>
#include <cstring>

#include "search_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

// Checks the stroke estimator by working out the expected speeds again from the live friction
// values, so most speed checks follow a change in those constants. The fixture tests start from
// one straight-in candidate, change a few fields, call one estimator entry point, then read the
// return code or the shared planned stroke. That state is global, so the fixture resets it before
// each test, and a test must make its own changes after building the candidate. The start-speed
// and elevation helpers are called directly with plain numbers.
constexpr double DEG = 0.017453292;

// The speed grows with the square root of the distance, so four times the distance needs twice the
// speed. Squared speeds therefore add up like distances: S(a) squared plus S(b) squared equals S(a
// + b) squared, which is why the tests below sum squares.
double S(double d) {
  const double r = tableState.rollingDecel, f = tableState.slideFriction;
  return 1.25 * std::sqrt(98.0 * d * r * f / (84.0 * r + 25.0 * f));
}

class StrokeEstimateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupComputerGame(GAME_STRAIGHT_POOL);
    // With every ball parked off the table, only balls 0 and 1, placed by Pot, can affect an
    // estimate.
    for (auto& p : opponentState.aiBallPositions) p[0] = p[1] = PLAN_OFF_TABLE;
    matchState.shotFlags = 0;
    opponentState.plannedStroke = PlannedStroke{};
  }

  // A straight-in pot: cue ball at (0, -20), object ball at (0, 0) heading for the foot.
  CandidateShot Pot(int8_t type) {
    // Zeroing leaves the tip at the centre and the cue level unless a test sets them.
    CandidateShot c{};
    c.type = type;
    c.pocket = 2;
    c.objectBall = 1;
    c.speedTries = 8;
    c.cuePos[0] = 0.0;
    c.cuePos[1] = -20.0;
    c.aim[0] = 0.0;
    c.aim[1] = 1.0;
    c.objectDir[0] = 0.0;
    c.objectDir[1] = 1.0;
    c.cutCosine = 1.0;
    c.distance = 20.0;
    // The global positions must agree with the candidate's cuePos. Pot overwrites balls 0 and 1,
    // so a test that moves either one has to do it after this call.
    opponentState.aiBallPositions[0][0] = 0.0;
    opponentState.aiBallPositions[0][1] = -20.0;
    opponentState.aiBallPositions[1][0] = 0.0;
    opponentState.aiBallPositions[1][1] = 0.0;
    return c;
  }
};

// Each limit belongs to the band below it: exactly 10 degrees still gains 0.3 degrees and exactly
// 30 still gains 1. The last case, 0.6 radians, is about 34.4 degrees and gains 2.
TEST(RaiseClearedElevation, StepsUpAboveFiveTenAndThirtyDegrees) {
  struct Case {
    double in, out;
  } cases[] = {
      {0.0, 0.0},
      {0.08726645999999999, 0.08726645999999999},  // 5 degrees exactly: unchanged
      {0.0873, 0.0873 + 0.0052359875999999994},
      {0.17453291999999998, 0.17453291999999998 + 0.0052359875999999994},
      {0.2, 0.2 + 0.017453292},
      {0.5235987599999999, 0.5235987599999999 + 0.017453292},
      {0.6, 0.6 + 0.034906584},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RaiseClearedElevation(c.in), c.out) << c.in;
}

TEST_F(StrokeEstimateTest, APlainHitStartsAt200BetweenTenAnd35DegreesElse280AndKeepsItsSteps) {
  struct Case {
    double elevation, speed;
  } cases[] = {{20 * DEG, 200.0}, {40 * DEG, 280.0}, {2 * DEG, 280.0}};
  for (const Case& k : cases) {
    CandidateShot c = Pot(CO_PLAIN_HIT);
    c.elevation = k.elevation;
    // Marker values, so that any write to the steps on the plain-hit path shows up.
    opponentState.plannedStroke.speedStep = 7.0;
    opponentState.plannedStroke.speedStepGrowth = 3.0;
    EXPECT_EQ(EstimateStroke(&c), 0);
    EXPECT_EQ(opponentState.plannedStroke.speed, k.speed) << k.elevation;
    EXPECT_EQ(opponentState.plannedStroke.speedStep, 7.0);
    EXPECT_EQ(opponentState.plannedStroke.speedStepGrowth, 3.0);
  }
}

TEST_F(StrokeEstimateTest, APotRollsTheObjectBallSixRadiiPastThePocketCentre) {
  CandidateShot c = Pot(CO_POT);
  ASSERT_EQ(EstimateStroke(&c), 0);
  // The object ball sits at the origin, so the length of the pocket's position vector is the
  // distance it has to travel.
  const double d = std::hypot(opponentState.pocketCentres[2][0], opponentState.pocketCentres[2][1]);
  const double p = S(d + 6.0);
  const double t = 18.0;  // the cue ball stops two radii short of the object ball's centre
  // The hit is full, so the cue ball must still have speed p after its 18 units of travel, and the
  // two needs add as squares. Note that p already holds the factor 1.25 from S and is scaled by it
  // once more here.
  const double want = 1.25 * std::sqrt(p * p + 98.0 * tableState.rollingDecel * tableState.slideFriction * t /
                                                   (84.0 * tableState.rollingDecel + 25.0 * tableState.slideFriction));
  EXPECT_NEAR(opponentState.plannedStroke.speed, want, 1e-9);
  EXPECT_NEAR(opponentState.plannedStroke.speedStep, 12.0, 1e-12);
  EXPECT_NEAR(opponentState.plannedStroke.speedStepGrowth, 2.0, 1e-12);
  EXPECT_EQ(opponentState.plannedStroke.cueX, 0.0);
  EXPECT_EQ(opponentState.plannedStroke.cueZ, -20.0);
  EXPECT_EQ(opponentState.plannedStroke.aimZ, 1.0);
}

TEST_F(StrokeEstimateTest, AThinCutUsesCosine04InTheStepRule) {
  CandidateShot c = Pot(CO_POT);
  // The step rule does not go below a cosine of 0.4, so the steps become 4.8 and 0.8 instead of
  // 2.4 and 0.4.
  c.cutCosine = 0.2;
  EstimateStroke(&c);
  EXPECT_NEAR(opponentState.plannedStroke.speedStep, 12.0 * 0.4, 1e-12);
  EXPECT_NEAR(opponentState.plannedStroke.speedStepGrowth, 2.0 * 0.4, 1e-12);
}

TEST_F(StrokeEstimateTest, RefusedStrokes) {
  // Positive tipY is draw and negative is follow. The last case lies exactly on the edge, as 0.6
  // squared plus 0.8 squared is 1, so the limit itself is refused.
  struct Case {
    const char* what;
    int8_t type;
    double tipX, tipY, elevation;
  } cases[] = {
      {"draw with the tip at the centre needs an infinite speed", CO_POT_DRAW, 0.0, 0.0, 0.0},
      {"draw with follow on the tip", CO_POT_DRAW, 0.0, -0.3, 0.0},
      {"follow with draw on the tip", CO_POT_FOLLOW, 0.0, 0.3, 0.0},
      {"follow from a raised cue", CO_POT_FOLLOW, 0.0, -0.3, 0.3},
      {"a tip on the ball's edge", CO_POT, 0.6, 0.8, 0.0},
  };
  for (const Case& k : cases) {
    CandidateShot c = Pot(k.type);
    c.tipX = k.tipX;
    c.tipY = k.tipY;
    c.elevation = k.elevation;
    EXPECT_EQ(EstimateStroke(&c), 1) << k.what;
  }
  CandidateShot far = Pot(CO_POT);
  far.cutCosine = 0.01;  // the object ball would need a huge speed at contact
  EXPECT_EQ(EstimateStroke(&far), 1) << "faster than 450";
  // The counterpart to the refused draws: the same type passes once the tip is really on the draw
  // side.
  CandidateShot ok = Pot(CO_POT_DRAW);
  ok.tipY = 0.4;
  EXPECT_EQ(EstimateStroke(&ok), 0) << "a real draw stroke";
}

TEST_F(StrokeEstimateTest, SideSpinIsStoredRelativeToTheCutSide) {
  struct Case {
    int8_t type;
    double dirX, dirZ, tipWant;
  } cases[] = {
      {CO_POT, -0.6, 0.8, 0.3},  // objectDir.x * aim.z <= objectDir.z * aim.x: kept
      {CO_POT, 0.6, 0.8, -0.3},  // cut the other way: negated
      {CO_SAFETY_CUT, 0.6, 0.8, 0.3},  // safeties keep it
  };
  // With the aim at (0, 1) the comparison reduces to objectDir.x <= 0, so the sign of dirX alone
  // picks the side.
  for (const Case& k : cases) {
    CandidateShot c = Pot(k.type);
    c.objectDir[0] = k.dirX;
    c.objectDir[1] = k.dirZ;
    c.tipX = 0.3;
    LoadCandidateStroke(&c);
    EXPECT_EQ(opponentState.plannedStroke.tipX, k.tipWant) << int(k.type) << " " << k.dirX;
  }
}

// In hand, the tries are halved rounding down but never below 1: 3 becomes 1, and so does 1. The
// steps are then multiplied by 8 over the final count, so 4 tries step twice as far and the search
// covers a similar speed range.
TEST_F(StrokeEstimateTest, TheSpeedTriesAreHalvedInHandAndTheStepsStretched) {
  struct Case {
    int8_t type;
    int tries;
    uint8_t flags;
    int want;
    double stretch;
  } cases[] = {
      {CO_POT, 3, SHOT_BALL_IN_HAND, 1, 8.0},
      {CO_POT, 8, SHOT_BALL_IN_HAND, 4, 2.0},
      {CO_POT, 8, 0, 8, 1.0},
      {CO_POT, 1, SHOT_BALL_IN_HAND, 1, 8.0},
      {CO_KICK_HIT, 4, 0, 4, 1.0},      // kicks keep their steps
      {CO_SAFETY_CUT, 2, 0, 2, 4.0},
  };
  for (const Case& k : cases) {
    CandidateShot c = Pot(k.type);
    c.speedTries = static_cast<int8_t>(k.tries);
    matchState.shotFlags = k.flags;
    opponentState.plannedStroke.speedStep = 1.5;
    opponentState.plannedStroke.speedStepGrowth = 0.5;
    EXPECT_EQ(CountSpeedTries(&c), k.want);
    EXPECT_EQ(c.speedTries, k.want);
    EXPECT_DOUBLE_EQ(opponentState.plannedStroke.speedStep, 1.5 * k.stretch);
    EXPECT_DOUBLE_EQ(opponentState.plannedStroke.speedStepGrowth, 0.5 * k.stretch);
  }
}

TEST(StartSpeedHelpers, EachTakesTheLargerOfItsTwoTermsOrFallsBack) {
  SetupComputerGame(GAME_STRAIGHT_POOL);
  const double v = 40.0, t = 30.0;
  // Speed needed to still have v after sliding t: the square of v plus twice the deceleration
  // times the distance.
  const double e = std::sqrt(v * v + 2.0 * tableState.slideDecel * t);
  // Draw: the spin term only when g is not negative.
  const double f = 2.5 * 0.5;
  // At y = 2.5, f is 6.25 and 1 - 0.2 * f is -0.25, so g turns negative and its square root must
  // not be taken.
  const double g = tableState.slideSpinDecel / ((1.0 - 0.2 * f) * f);
  EXPECT_DOUBLE_EQ(DrawStartSpeed(v, t, 0.5, 1.0), std::fmax(e, std::sqrt(t * g)));
  EXPECT_DOUBLE_EQ(DrawStartSpeed(v, t, 2.5, 1.0), e) << "g < 0 for a tip beyond 2 radii";
  // Follow: f = 1 - 2.5 y must not be negative.
  const double ff = 1.0 - 2.5 * 0.2;
  EXPECT_DOUBLE_EQ(FollowStartSpeed(v, t, 0.2, 1.0),
                   std::fmax(e, std::sqrt(t * tableState.slideFriction / ((1.0 - 0.142857 * ff) * ff))));
  // Here 1 - 2.5 * 0.5 is -0.25, so the spin term is dropped and the sliding term alone remains.
  EXPECT_DOUBLE_EQ(FollowStartSpeed(v, t, 0.5, 1.0), e);
  // Strong follow: the rolling term alone when the ball cannot slow that much.
  const double a = std::fabs(2.5 * 0.5 - 1.0);
  const double r = std::sqrt(t * tableState.slideFriction / ((0.142857 * a + 1.0) * a));
  // From speed 1 the value under the second root would be negative, so only the rolling term can
  // be used; from 200 both exist and the larger wins.
  EXPECT_DOUBLE_EQ(StrongFollowStartSpeed(1.0, t, 0.5, 1.0), r);
  EXPECT_DOUBLE_EQ(StrongFollowStartSpeed(200.0, t, 0.5, 1.0), std::fmax(r, std::sqrt(200.0 * 200.0 - 2.0 * tableState.slideDecel * t)));
}

TEST_F(StrokeEstimateTest, ARailFirstSafetyMeasuresToTheOppositeCushion) {
  CandidateShot c = Pot(CO_SAFETY_RAIL_FIRST);
  c.firstRail = RAIL_CODE_NEG_X;
  // Moves the object ball off the centre line, so that its distances to the two side cushions
  // differ.
  opponentState.aiBallPositions[1][0] = 5.0;
  c.railPoint[0] = -(tableState.tableGeometry.tableHalfWidth - 1.0);
  c.railPoint[1] = -10.0;
  ASSERT_EQ(EstimateStroke(&c), 0);
  const double lc = std::hypot(c.railPoint[0], c.railPoint[1] + 20.0);
  const double lo = std::hypot(c.railPoint[0] - 5.0, c.railPoint[1]);
  // The rail struck first is on the negative side, so the object ball's run is measured to the
  // positive one.
  const double x = tableState.tableGeometry.tableHalfWidth - 5.0;
  // Sums squared speeds for the cue ball's leg to the rail, a friction term over both legs, and
  // the object ball's needs weighted by 1.5. The run to the far cushion is stretched by a fifth
  // plus 10 units.
  const double want = std::sqrt(S(lc) * S(lc) + 0.03 * tableState.slideFriction * (lc + lo) +
                                1.5 * (S(lo) * S(lo) + S(1.2 * x + 10.0) * S(1.2 * x + 10.0)));
  EXPECT_NEAR(opponentState.plannedStroke.speed, want, 1e-9);
  EXPECT_EQ(opponentState.plannedStroke.speedStep, 4.0);
  EXPECT_EQ(opponentState.plannedStroke.speedStepGrowth, 0.0);
}

TEST_F(StrokeEstimateTest, ACandidateWithADamagedBallOrPocketIsRefused) {
  CandidateShot c = Pot(CO_POT);
  c.pocket = 9;
  EXPECT_EQ(EstimateStroke(&c), 1);
  // Pot builds a fresh candidate each time, so only one field is out of range per check and a
  // refusal cannot come from the previous one.
  c = Pot(CO_COMBO);
  c.secondBall = 40;
  EXPECT_EQ(EstimateStroke(&c), 1);
  c = Pot(CO_POT);
  c.type = 30;
  EXPECT_EQ(EstimateStroke(&c), 1);
}

}  // namespace
