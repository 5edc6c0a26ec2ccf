/*
 * Strikes a resting ball with hand-picked stroke values and checks the ball state that comes back.
 * Each strike also leaves a record in the shared simState, which the GetStroke calls and
 * lastStrike read, so those checks must follow their own strike before another replaces it.
 * SetupTable comes before the strikes because the result depends on the table kind, as the carom
 * test shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core_fixture.h"
#include "core/core_state.h"

namespace {
// Hits a fresh ball at the origin. The stroke values run: aim x, aim z, tip offset x, tip offset
// y, elevation in radians, speed.
BallState Struck(const StrokeInput& in, int* result = nullptr) {
  BallState s = RestingBall(0, 0);
  const int r = StrikeFromInput(in, &s);
  if (result) *result = r;
  return s;
}

TEST(CueStrike, CentreHitSlidesAlongMinusAim) {
  SetupTable(TABLE_CHAMP_POOL);
  int result = 0;
  const BallState s = Struck({0.0, -1.0, 0.0, 0.0, 0.0, 100.0}, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(s.speed, 100.0);
  // The ball leaves opposite to the aim vector: aim z of -1 gives direction z of +1.
  EXPECT_EQ(s.dir[2], 1.0);
  EXPECT_EQ(s.rate, 0.0);
  EXPECT_EQ(s.phase, PHASE_SLIDING);
  double ny = 0.0;
  EXPECT_EQ(GetStrokeContact(&ny), 0);
  EXPECT_EQ(GetStrokeSpeed(), 100.0);
  // Faster than the cap strikes as the cap.
  Struck({0.0, -1.0, 0.0, 0.2, 0.0, 600.0});
  // Saved here because the next strike overwrites it. Equal results for 600 and 500 put the cap at
  // 500 or lower.
  const double capped = GetStrokeSpeed();
  Struck({0.0, -1.0, 0.0, 0.2, 0.0, 500.0});
  EXPECT_EQ(GetStrokeSpeed(), capped);
}

TEST(CueStrike, EffectiveTipOffsetBranches) {
  // Small offsets are scaled and large ones lose 0.09375, so 0.5 becomes 0.40625. The third value
  // is where the two formulas meet, both giving about 0.24106, so the result has no jump there.
  struct Case { double y, want; } cases[] = {{0.2, 0.2 * 0.7199942400460796}, {0.5, 0.5 - 0.09375},
                                             {0.3348145410131139, 0.3348145410131139 - 0.09375}};
  for (const Case& c : cases) {
    double x = 0.0, y = c.y;
    EXPECT_DOUBLE_EQ(EffectiveTipOffset(&x, &y), c.want) << c.y;
    EXPECT_DOUBLE_EQ(y, c.want);
  }
}

TEST(CueStrike, DrawAndFollowSpinAgainstOrWithTheRoll) {
  SetupTable(TABLE_CHAMP_POOL);
  // Ball driven along +z: a pure roll spins about -x.
  const BallState draw = Struck({0.0, -1.0, 0.0, 0.5, 0.0, 100.0});
  const BallState follow = Struck({0.0, -1.0, 0.0, -0.5, 0.0, 100.0});
  EXPECT_GT(draw.axis[0] * draw.rate, 10.0);
  EXPECT_LT(follow.axis[0] * follow.rate, -10.0);
  EXPECT_EQ(draw.phase, PHASE_SLIDING);
}

TEST(CueStrike, FarSideOffsetMiscues) {
  SetupTable(TABLE_CHAMP_POOL);
  const StrokeInput in{0.0, -1.0, 0.95, 0.0, 0.0, 100.0};
  const BallState s = Struck(in);
  EXPECT_TRUE(simState.lastStrike.tipSlidF && simState.lastStrike.slateSlidF);
  double ny = 1.0;
  EXPECT_EQ(GetStrokeContact(&ny), 1);
  EXPECT_EQ(GetStrokeImpact(), 0.0);
  double want[3];
  // The expected velocity is rebuilt from the strike record, and its vertical part is dropped
  // before the length is taken.
  for (int i = 0; i < 3; ++i) want[i] = 0.2 * simState.lastStrike.J * simState.lastStrike.n[i] + 0.06 * simState.lastStrike.T * simState.lastStrike.t[i];
  want[1] = 0.0;
  const double len = Length3(want);
  EXPECT_NEAR(s.speed, len, 1e-9);
  EXPECT_NEAR(s.dir[0], want[0] / len, 1e-9);
  // The opponent's strike refuses it and leaves the state alone.
  BallState untouched = RestingBall(1, 2);
  EXPECT_EQ(StrikeFromInputNoMiscue(in, &untouched), 0);
  EXPECT_EQ(untouched.speed, 0.0);
  EXPECT_EQ(untouched.phase, PHASE_REST);
}

TEST(CueStrike, NegativeImpulseStrikesNothing) {
  SetupTable(TABLE_CHAMP_POOL);
  BallState s = RestingBall(3, 4);
  BallState before = s;
  EXPECT_EQ(StrikeFromInput({0.0, -1.0, 0.0, 0.0, 0.0, -10.0}, &s), 0);
  // Comparing the raw bytes catches a refused strike that changes any field.
  EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);
}

TEST(CueStrike, SteepAndElevatedStrokesJump) {
  SetupTable(TABLE_CHAMP_POOL);
  const double five = 5.0 * 3.141592653589793 / 180.0;
  const BallState s = Struck({0.0, -1.0, 0.0, 0.0, five, 200.0});
  EXPECT_EQ(s.phase, PHASE_AIRBORNE);
  // Y points down, so a negative direction y means the ball rises. At speed 50 the same five
  // degrees leave it on the cloth with no vertical part.
  EXPECT_LT(s.dir[1], 0.0);
  const BallState flat = Struck({0.0, -1.0, 0.0, 0.0, five, 50.0});
  EXPECT_NE(flat.phase, PHASE_AIRBORNE);
  EXPECT_EQ(flat.dir[1], 0.0);
}

TEST(CueStrike, CaromTableAddsMoreMasse) {
  const StrokeInput in{0.0, -1.0, 0.1, 0.3, 0.9, 60.0};
  SetupTable(TABLE_CHAMP_POOL);
  const double pool = Struck(in).rate;
  SetupTable(TABLE_BILLIARDS);
  const double carom = Struck(in).rate;
  EXPECT_GT(carom, pool);
}
}  // namespace
