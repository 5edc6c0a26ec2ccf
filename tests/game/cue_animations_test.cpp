/*
 * Drives the timed cue animations with a fake clock and checks where they leave the cue ball, the
 * aim and the cue's distance. Each animation is a step function: a call with 1 starts it, later
 * calls with 0 poll it, and a nonzero result means it has ended. Inputs and results pass through
 * the global simState, matchState and opponentState.plannedStroke, so a test writes the plan
 * first, then advances the clock, then reads the outcome.
 */
#include "control_fixture.h"

#include <cmath>
#include <vector>

#include "game/cue_animations.h"
#include "tests/core/core_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

class CueAnimationTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    SetupTable(TABLE_CHAMP_POOL);
    simState.ballCount = 16;
    // Every slot is taken off the table before slot 0 is put back, so the cue ball is the only
    // ball in play.
    for (int i = 0; i < BALL_SLOTS; ++i) {
      simState.balls[i].phase = PHASE_OFF_TABLE;
      simState.balls[i].pos[0] = OFF_TABLE_MARK;
    }
    simState.balls[0].phase = PHASE_REST;
    simState.balls[0].pos[0] = 0.0;
    simState.balls[0].pos[1] = 0.0;
    simState.balls[0].pos[2] = -40.0;
    opponentState.plannedStroke = PlannedStroke{};
    AimAlong(1.0, 0.0);
    matchState.cueElevation = matchState.wantedElevation = 0.1;
  }
  void TearDown() override {
    // The plan is global and would otherwise carry over into whichever test runs next.
    opponentState.plannedStroke = PlannedStroke{};
    ControlTest::TearDown();
  }
  // An aim frame whose back axis lies along (x, 0, z).
  static void AimAlong(double x, double z) {
    // The side axis is the back axis turned a quarter in the table plane: (x, 0, z) dot (z, 0, -x)
    // is 0. Nothing is normalised, so callers must pass a unit (x, z).
    const double back[3] = {x, 0.0, z}, side[3] = {z, 0.0, -x}, up[3] = {0.0, -1.0, 0.0};
    for (int i = 0; i < 3; ++i) {
      matchState.cueBack[i] = back[i];
      matchState.cueSide[i] = side[i];
      matchState.cueUp[i] = up[i];
      matchState.aimDirection[i] = back[i];
    }
  }
  static double Angle() { return std::atan2(matchState.aimDirection[2], matchState.aimDirection[0]); }
  // Polls an animation once per 20 ms until it ends, returning the passes it took.
  template <typename Step>
  static int RunToEnd(Step step) {
    // The starting call counts as a pass although no time has gone by. The limit of 1000 passes
    // keeps an animation that never ends from hanging the test.
    int passes = 1;
    if (step(1)) return passes;
    while (passes < 1000) {
      AdvanceTo(fakeNow + 20);
      ++passes;
      if (step(0)) break;
    }
    return passes;
  }
};

TEST_F(CueAnimationTest, CueBallSlidesWithEaseOutAndKeepsItsHeight) {
  matchState.shotFlags = 0;
  simState.balls[0].pos[1] = 0.25;
  opponentState.plannedStroke.cueX = 12.0;
  opponentState.plannedStroke.cueZ = -10.0;
  ASSERT_EQ(SlideCueBallToSpot(1), 0);
  AdvanceTo(333);  // t = 0.5: ease-out has covered three quarters
  SlideCueBallToSpot(0);
  // Three quarters of the way is x = 9 and z = -17.5.
  EXPECT_NEAR(simState.balls[0].pos[0], 0.0 + 0.75 * 12.0, 0.02);
  EXPECT_NEAR(simState.balls[0].pos[2], -40.0 + 0.75 * 30.0, 0.05);
  AdvanceTo(700);
  EXPECT_EQ(SlideCueBallToSpot(0), 1);
  // The end is compared exactly: the slide must finish on the plan's own numbers, not on an
  // interpolated value close to them.
  EXPECT_EQ(simState.balls[0].pos[0], 12.0);
  EXPECT_EQ(simState.balls[0].pos[2], -10.0);
  EXPECT_EQ(simState.balls[0].pos[1], 0.25);
  EXPECT_EQ(SlideCueBallToSpot(0), 1);  // an ended slide stays ended
}

TEST_F(CueAnimationTest, CueTurnsTheShortWayOntoThePlan) {
  struct Case {
    const char* name;
    double fromX, fromZ;  // present aim direction
    double planX, planZ;  // planned aim (along the shot)
    double turn;          // signed turn expected over the animation
  };
  const double q = std::sqrt(0.5);
  // The cue ends opposite to the plan, and turns are differences of atan2(z, x). In the seam case
  // the aim goes from 135 to -135 degrees: the raw difference is -270, the short way +90.
  const Case cases[] = {
      {"a quarter turn counter-clockwise", 1.0, 0.0, 0.0, -1.0, M_PI / 2},
      {"a quarter turn clockwise", 1.0, 0.0, 0.0, 1.0, -M_PI / 2},
      {"across the half-turn seam", -q, q, q, q, M_PI / 2},
      {"already on the plan", 0.0, 1.0, 0.0, -1.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakeNow = 0;
    ClockReset();
    AimAlong(c.fromX, c.fromZ);
    opponentState.plannedStroke.aimX = c.planX;
    opponentState.plannedStroke.aimZ = c.planZ;
    opponentState.plannedStroke.elevation = 0.3;
    const double a0 = Angle();
    std::vector<double> turned;
    RunToEnd([&](int start) {
      int r = TurnCueToPlan(start);
      // The remainder folds the difference into -pi to pi, so crossing the seam does not look like
      // almost a full turn.
      double d = std::remainder(Angle() - a0, 2 * M_PI);
      turned.push_back(d);
      return r;
    });
    for (double d : turned) EXPECT_LE(std::fabs(d), std::fabs(c.turn) + 1e-3);  // never the long way
    EXPECT_NEAR(turned.back(), c.turn, 1e-3);
    EXPECT_NEAR(matchState.aimDirection[0], -c.planX, 1e-12);
    EXPECT_NEAR(matchState.aimDirection[2], -c.planZ, 1e-12);
    // The aim frame turned with the aim: its back axis agrees with the aim direction.
    EXPECT_NEAR(matchState.cueBack[0], -c.planX, 1e-3);
    EXPECT_NEAR(matchState.cueBack[2], -c.planZ, 1e-3);
  }
}

TEST_F(CueAnimationTest, OppositeAimTurnsAHalfTurnWithinTwoThirdsOfASecond) {
  AimAlong(1.0, 0.0);
  opponentState.plannedStroke.aimX = 1.0;  // the shot goes along +x: the cue must come round to the other side
  opponentState.plannedStroke.aimZ = 0.0;
  opponentState.plannedStroke.elevation = 0.1;
  int passes = RunToEnd(TurnCueToPlan);
  // At most 37 passes, the starting one included, which is 36 steps of 20 ms or 720 ms.
  EXPECT_LE(passes * 20, 700 + 40);
  EXPECT_NEAR(matchState.aimDirection[0], -1.0, 1e-12);
}

TEST_F(CueAnimationTest, TurnTakesTipOffsetsAndAStraightDownStrokeEndsVertical) {
  opponentState.plannedStroke.tipX = 0.2;
  opponentState.plannedStroke.tipY = -0.1;
  // A zero aim gives no direction to turn to, so the aim from SetUp, (1, 0), has to survive.
  opponentState.plannedStroke.aimX = opponentState.plannedStroke.aimZ = 0.0;
  RunToEnd(TurnCueToPlan);
  EXPECT_EQ(matchState.tipOffsetX, -0.2);
  EXPECT_EQ(matchState.tipOffsetY, -0.1);
  // This literal differs from M_PI / 2 in the eleventh decimal, and the comparison is exact.
  EXPECT_EQ(matchState.cueElevation, 1.57079632675);
  EXPECT_EQ(matchState.aimDirection[0], 1.0);
  EXPECT_EQ(matchState.aimDirection[2], 0.0);
}

TEST_F(CueAnimationTest, PracticeStrokesRunTheirFourSegments) {
  struct Case {
    double speed;
    double back;
  };
  // The expected draw-back is 1 + speed / 16, so a speed of 4 gives 1.25.
  for (const Case& c : {Case{0.0, 1.0}, Case{4.0, 1.25}, Case{8.0, 1.5}}) {
    SCOPED_TRACE(c.speed);
    fakeNow = 0;
    ClockReset();
    matchState.strokeSpeed = c.speed;
    matchState.cueDistance = 1.5;
    std::vector<double> distances;
    RunToEnd([&](int start) {
      int r = PlayPracticeStrokes(start);
      distances.push_back(matchState.cueDistance);
      return r;
    });
    // Each segment ends exactly on its turning point, so they appear in order.
    const double want[] = {1.5, c.back, 2.0, c.back, 1.0};
    size_t at = 0;
    // Each sample can match one turning point at most, so equal neighbours, such as 1.5 and 1.5 at
    // speed 8, need two separate passes.
    for (double d : distances)
      if (at < 5 && d == want[at]) ++at;
    EXPECT_EQ(at, 5u);
    EXPECT_EQ(matchState.cueDistance, 1.0);
    for (double d : distances) {
      EXPECT_GE(d, std::min(1.0, c.back) - 1e-9);
      EXPECT_LE(d, 2.0 + 1e-9);
    }
  }
}

TEST_F(CueAnimationTest, ThrustCoversHalfTheWayLinearlyThenSnaps) {
  ClockTick();
  ASSERT_EQ(ThrustCueDistance(1, 2.0, 1.0), 0);
  AdvanceTo(fakeNow + 50);
  ThrustCueDistance(0, 2.0, 1.0);
  // After 50 of 125 ms the cue has gone 0.4 of the way, to 1.6.
  EXPECT_NEAR(matchState.cueDistance, 2.0 - 0.05 / 0.125, 1e-9);
  // At 70 ms a linear thrust would stand at 1.44, but beyond half way it jumps to its target.
  AdvanceTo(fakeNow + 20);
  EXPECT_EQ(ThrustCueDistance(0, 2.0, 1.0), 1);
  EXPECT_EQ(matchState.cueDistance, 1.0);
}

}  // namespace
