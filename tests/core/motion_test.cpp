/*
 * Checks how a ball's motion is classified, moved forward in time and stored in the ring of
 * simulation steps. LoadStepZero fills the first step, FindNextEvent sets simState.nextEventTime,
 * and ProcessEvents or AdvanceAllBalls writes the following step from it. AdvanceBallCopy moves a
 * single ball by that same time, so tests that call it directly set nextEventTime first. The table
 * and simulation state are global, which is why the tests that depend on a table call SetupTable
 * at the start.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core_fixture.h"
#include "core/core_state.h"

namespace {
TEST(ClassifyMotion, ThresholdsAreInclusiveAsSlow) {
  // Speed and rate count as slow up to and including 0.125. A slow ball with fast spin is spinning
  // only if its axis is close enough to vertical: a y part of exactly 0.984375 still slides.
  // Rolling needs the rate to match the speed about the right horizontal axis, so speed 10 with
  // rate 9 slides.
  struct Case { double speed, rate; double axis[3]; MotionPhase want; } cases[] = {
      {0.1, 0.1, {1, 0, 0}, PHASE_REST},
      {0.125, 0.125, {1, 0, 0}, PHASE_REST},
      {0.1, 5, {0, -1, 0}, PHASE_SPINNING},
      {0.1, 5, {0.6, 0.8, 0}, PHASE_SLIDING},
      {0.125, 5, {0, 0.984375, std::sqrt(1 - 0.984375 * 0.984375)}, PHASE_SLIDING},
      {0.125, 0.1250001, {0, 1, 0}, PHASE_SPINNING},
      {10, 10, {0, 0, 1}, PHASE_ROLLING},
      {10, 9, {0, 0, 1}, PHASE_SLIDING},
      {0.1250001, 0.1250001, {0, 0, 1}, PHASE_ROLLING},
  };
  for (const Case& c : cases) {
    // Starting from sliding along +x means the other phases can come only from ClassifyMotion.
    // Rolling in that direction spins about +z.
    BallState s = MovingBall(0, 0, 1, 0, c.speed, PHASE_SLIDING);
    s.rate = c.rate;
    for (int i = 0; i < 3; ++i) s.axis[i] = c.axis[i];
    ClassifyMotion(&s);
    EXPECT_EQ(s.phase, c.want) << c.speed << " " << c.rate;
    if (c.want == PHASE_REST) {
      EXPECT_EQ(s.speed, 0.0);
      EXPECT_EQ(s.rate, 0.0);
    }
    if (c.want == PHASE_SPINNING) {
      // Spinning snaps the axis to straight up or down and keeps just the vertical share of the
      // spin.
      EXPECT_EQ(s.axis[1], c.axis[1] < 0 ? -1.0 : 1.0);
      EXPECT_DOUBLE_EQ(s.rate, std::fabs(c.axis[1] * c.rate));
    }
  }
  BallState up = MovingBall(0, 0, 0, 0, 0.0, PHASE_SLIDING);
  // Even a tiny upward direction (negative y) makes the ball airborne, and this wins over the rest
  // case that zero speed would otherwise give.
  up.dir[1] = -1e-12;
  ClassifyMotion(&up);
  EXPECT_EQ(up.phase, PHASE_AIRBORNE);
}

TEST(MotionModel, RollingBallDeceleratesAlongItsLine) {
  SetupTable(TABLE_CHAMP_POOL);
  // The half value is stored separately and must stay half of the full one. After 1 s the ball has
  // covered 10 - 2 = 8 and slowed to 10 - 4 = 6; its rate follows the speed because it rolls.
  tableState.rollingDecel = 4.0;
  tableState.halfRollingDecel = 2.0;
  BallState s = MovingBall(0, 0, 1, 0, 10, PHASE_ROLLING);
  BallState out;
  simState.nextEventTime = 1.0;
  AdvanceBallCopy(&s, &out);
  EXPECT_DOUBLE_EQ(out.pos[0], 8.0);
  EXPECT_DOUBLE_EQ(out.speed, 6.0);
  EXPECT_DOUBLE_EQ(out.rate, 6.0);
  EXPECT_EQ(out.phase, PHASE_ROLLING);
}

TEST(MotionModel, CentreStunSlidesThenRollsAtFiveSevenths) {
  SetupTable(TABLE_CHAMP_POOL);  // slideFriction 400
  BallState s = MovingBall(0, 0, 0, 1, 100, PHASE_SLIDING);
  // With no spin the contact point skids at the full ball speed of 100.
  s.rate = 0.0;
  LoadStepZero(&s, 1);
  FindNextEvent();
  ASSERT_EQ(simState.eventCount, 2);
  EXPECT_EQ(simState.eventPairs[0].code, 0);
  // Friction takes 400 per second off the skid, so it ends after 100 / 400 = 0.25 s. The ball
  // slows from 100 to 71.43 meanwhile, an average of 85.71, which gives the 21.4286 travelled.
  EXPECT_DOUBLE_EQ(simState.nextEventTime, 0.25);
  ProcessEvents();
  // ProcessEvents has moved stateRecordIndex on, so this reads the new step and not step zero.
  const BallState& after = simState.stateQueue[simState.stateRecordIndex];
  EXPECT_EQ(after.phase, PHASE_ROLLING);
  EXPECT_NEAR(after.speed, 100.0 * 5 / 7, 1e-9);
  EXPECT_NEAR(after.pos[2], 21.4286, 1e-4);
  EXPECT_NEAR(after.rate, after.speed, 1e-9);
}

TEST(MotionModel, AirborneBallSnapsToClothWithinATenThousandth) {
  SetupTable(TABLE_CHAMP_POOL);
  // The snap is strict: a height of exactly 0.0001 stays in the air.
  struct Case { double y0; double want; } cases[] = {{-0.00005, 0.0}, {-0.0001, -0.0001}, {-0.5, -0.5}};
  for (const Case& c : cases) {
    BallState s = RestingBall(0, 0);
    s.phase = PHASE_AIRBORNE;
    s.pos[1] = c.y0;
    s.dir[0] = 1;
    s.dir[1] = 0;
    s.dir[2] = 0;
    s.speed = 1e-3;
    // The step is above zero but too short to move the ball measurably, so the result depends on
    // y0 alone.
    simState.nextEventTime = 1e-300;
    BallState out;
    AdvanceBallCopy(&s, &out);
    EXPECT_EQ(out.pos[1], c.want) << c.y0;
  }
}

TEST(StateRing, ZeroStepCopiesAndRingWraps) {
  SetupTable(TABLE_CHAMP_POOL);
  BallState s = MovingBall(0, 0, 1, 0, 10, PHASE_ROLLING);
  LoadStepZero(&s, 1);
  simState.nextEventTime = 0.0;
  AdvanceAllBalls();
  // The second step starts BALL_SLOTS records in. A step of no time must match the first byte for
  // byte.
  EXPECT_EQ(std::memcmp(&simState.stateQueue[BALL_SLOTS], &simState.stateQueue[0], BALL_SLOTS * sizeof(BallState)), 0);

  EXPECT_EQ(NextRecordIndexOf(LAST_STEP_RECORD), 0);
  // Slots count steps while record indexes count balls, so an index is its slot times BALL_SLOTS
  // and both pairs must move together. From slot 255 the current step wraps to 0 and the next
  // becomes 1.
  simState.stateSlot = 255;
  simState.nextStateSlot = 0;
  simState.stateRecordIndex = LAST_STEP_RECORD;
  simState.nextRecordIndex = 0;
  simState.queuedSteps = 3;
  EXPECT_EQ(AppendFinalState(), 4);
  EXPECT_EQ(simState.stateSlot, 0);
  EXPECT_EQ(simState.nextStateSlot, 1);
  EXPECT_EQ(simState.stateRecordIndex, 0);
  EXPECT_EQ(simState.nextRecordIndex, BALL_SLOTS);
  // This time value marks the closing step, after which nothing happens.
  EXPECT_EQ(simState.stateTimes[0], NO_EVENT_TIME);
}

TEST(StateRing, InterpolationMovesTableBallsAndFlagsMotion) {
  SetupTable(TABLE_CHAMP_POOL);
  BallState step[BALL_SLOTS];
  for (int b = 0; b < BALL_SLOTS; ++b) {
    step[b] = RestingBall(OFF_TABLE_MARK, 0);
    step[b].phase = PHASE_OFF_TABLE;
  }
  step[0] = MovingBall(0, 0, 1, 0, 10, PHASE_ROLLING);
  step[1] = RestingBall(5, 5);
  PutBallsOnTable(step, 2);
  InterpolateToBallTable(step, 0.5);
  // Distance is speed times time less half the deceleration times time squared, with time factored
  // out.
  EXPECT_DOUBLE_EQ(simState.balls[0].pos[0], 0.5 * (10 - tableState.halfRollingDecel * 0.5));
  EXPECT_EQ(simState.balls[0].changed, 1);
  EXPECT_EQ(simState.balls[1].changed, 0);
  EXPECT_EQ(simState.shotInProgressF, 1);
  // The rotation stays a unit quaternion.
  const double* q = simState.balls[0].orient;
  EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-12);
  // With no ball moving, the in-progress flag clears, yet the new position is still copied to the
  // table.
  step[0] = RestingBall(3, 0);
  InterpolateToBallTable(step, 0.0);
  EXPECT_EQ(simState.shotInProgressF, 0);
  EXPECT_EQ(simState.balls[0].pos[0], 3.0);
}
}  // namespace


namespace {
TEST(TravelLimit, StopsAtCushionOrBallUnlessAmplified) {
  SetupTable(TABLE_CHAMP_POOL);
  BallState two[2] = {RestingBall(0, 0), RestingBall(0, 10)};
  PutBallsOnTable(two, 2);
  FakeCoreScope fakes;
  // The limit is measured for the held ball. Balls touch at a centre distance of 2, so one 10 away
  // allows 8.
  fakeCore.selectedBall = 0;
  const double toBall = BallTravelLimit(0.0, 1.0);
  EXPECT_NEAR(toBall, 8.0, 1e-9);
  // This modifier makes the limit ignore the other ball and run on to the cushion line.
  fakeCore.mouseModifier = 2;
  const double amplified = BallTravelLimit(0.0, 1.0);
  EXPECT_NEAR(amplified, tableState.cushionLines.cushionLinePosZ, 1e-9);
  fakeCore.mouseModifier = 0;
  // Across the table through the side pocket's mouth: the pocket stops it first.
  EXPECT_NEAR(BallTravelLimit(1.0, 0.0), tableState.tableGeometry.tableHalfWidth, 1e-9);
}

TEST(StepLoop, StrikeWithNothingMovingClosesAfterStepZero) {
  SetupTable(TABLE_CHAMP_POOL);
  BallState s = RestingBall(0, 0);
  LoadStepZero(&s, 1);
  FindNextEvent();
  EXPECT_EQ(simState.eventCount, 0);
  AppendFinalState();
  EXPECT_EQ(simState.stateSlot, 1);
  EXPECT_EQ(simState.stateTimes[1], NO_EVENT_TIME);
  // Step zero and the closing step are the two queued.
  EXPECT_EQ(simState.queuedSteps, 2);
}
}  // namespace

#include <random>

namespace {
// The playback's interpolation and the ring's segment evaluation compute the same motion.
TEST(MotionModel, InterpolationAgreesWithSegmentEvaluation) {
  SetupTable(TABLE_CHAMP_POOL, PRESET_PRO);
  // Rotation must be computed here, or the orientations compared at the end would prove nothing.
  simState.skipRotationF = 0;
  // The fixed seed keeps a failure repeatable.
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const MotionPhase phases[] = {PHASE_ROLLING, PHASE_SLIDING, PHASE_SPINNING, PHASE_AIRBORNE};
  for (int i = 0; i < 200; ++i) {
    const MotionPhase phase = phases[i % 4];
    const double ang = u(rng) * 3.14159;
    BallState s = MovingBall(u(rng) * 10, u(rng) * 10, std::sin(ang), std::cos(ang), 20 + 10 * u(rng),
                             phase == PHASE_SPINNING ? PHASE_SLIDING : phase);
    if (phase == PHASE_SLIDING || phase == PHASE_AIRBORNE) {
      double axis[3] = {u(rng), u(rng), u(rng)};
      Normalize3(axis);
      for (int k = 0; k < 3; ++k) s.axis[k] = axis[k];
      s.rate = 30 * (u(rng) + 1.5);
    }
    // A spinning ball has no travel and a vertical unit axis, so the random values are replaced to
    // form a valid state.
    if (phase == PHASE_SPINNING) {
      s.speed = 0.0;
      s.dir[0] = s.dir[2] = 0.0;
      s.axis[0] = s.axis[2] = 0.0;
      s.axis[1] = u(rng) < 0 ? -1.0 : 1.0;
      s.rate = 25;
    }
    if (phase == PHASE_AIRBORNE) {
      // The ball starts 3 above the cloth, since up is negative y, and moves further up.
      s.pos[1] = -3.0;
      double v[3] = {s.dir[0], -0.5, s.dir[2]};
      Normalize3(v);
      for (int k = 0; k < 3; ++k) s.dir[k] = v[k];
    }
    s.phase = phase;
    const double dt = 0.05 * (u(rng) + 1.0);
    BallState step[BALL_SLOTS];
    for (BallState& b : step) {
      b = RestingBall(OFF_TABLE_MARK, 0);
      b.phase = PHASE_OFF_TABLE;
    }
    step[0] = s;
    PutBallsOnTable(step, 1);
    InterpolateToBallTable(step, dt);
    // The interpolation takes the time as an argument, while AdvanceBallCopy reads it from here,
    // so the two must be equal for the comparison to hold.
    simState.nextEventTime = dt;
    BallState ring;
    AdvanceBallCopy(&s, &ring);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(simState.balls[0].pos[k], ring.pos[k], 1e-9) << "phase " << int(phase);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(simState.balls[0].orient[k], ring.orient[k], 1e-9) << "phase " << int(phase);
  }
}
}  // namespace
