#include <gtest/gtest.h>

#include "core_fixture.h"

namespace {
BallState Flying(double x, double y, double z, double vx, double vy, double vz) {
  BallState s = RestingBall(x, z);
  s.phase = PHASE_AIRBORNE;
  s.pos[1] = y;
  double v[3] = {vx, vy, vz};
  s.speed = Normalize3(v);
  for (int i = 0; i < 3; ++i) s.dir[i] = v[i];
  return s;
}

TEST(Airborne, LandingCodes) {
  SetupTable(TABLE_CHAMP_POOL);
  const double W = tableGeometry.tableHalfWidth;
  const double* pocket = cushionLines.predictPocketCentres[5];
  struct Case { BallState s; double wantTime; EventCode wantCode; } cases[] = {
      {Flying(0, 0, 0, 0, -20, 0), 20 / halfGravity, EVENT_LANDING},
      {Flying(W + tableGeometry.railOuterWidth + 1.5, -2, 0, 10, -5, 0), 0.0, EVENT_OFF_TABLE},
      {Flying(pocket[0] - 0.5 * 20 / halfGravity, 0, 0, 0.5, -20, 0), 20 / halfGravity, 6 << 8},
  };
  for (const Case& c : cases) {
    BallState step[BALL_SLOTS];
    for (BallState& b : step) {
      b = RestingBall(OFF_TABLE_MARK, OFF_TABLE_MARK);
      b.phase = PHASE_OFF_TABLE;
    }
    step[0] = c.s;
    int ball = -1;
    EventCode code = 0;
    const double t = PredictAirborneEvents(step, NO_EVENT_TIME, &ball, &code);
    EXPECT_EQ(ball, 0);
    EXPECT_EQ(code, c.wantCode);
    if (c.wantCode == EVENT_LANDING) {
      EXPECT_NEAR(t, c.wantTime, 1e-12);
    }
  }
}

TEST(Airborne, NothingInTheAirAndParallelFlights) {
  SetupTable(TABLE_CHAMP_POOL);
  BallState step[BALL_SLOTS];
  for (BallState& b : step) {
    b = RestingBall(OFF_TABLE_MARK, OFF_TABLE_MARK);
    b.phase = PHASE_OFF_TABLE;
  }
  step[0] = RestingBall(0, 0);
  int ball = 7;
  EventCode code = 9;
  EXPECT_EQ(PredictAirborneEvents(step, 5.0, &ball, &code), AIR_NO_EVENT);
  EXPECT_EQ(ball, 7);
  step[0] = Flying(0, -1, 0, 5, -10, 0);
  step[1] = Flying(0, -1, 3, 5, -10, 0);
  PredictAirborneEvents(step, NO_EVENT_TIME, &ball, &code);
  EXPECT_EQ(code, EVENT_LANDING);  // side by side at the same speed: they never meet
}

TEST(Airborne, JumpThroughTheStepLoopLandsOnTheSlate) {
  SetupTable(TABLE_CHAMP_POOL);
  BallState s = Flying(0, 0, 0, 0, -30, 0);
  LoadStepZero(&s, 1);
  FindNextEvent();
  ASSERT_EQ(eventCount, 2);
  EXPECT_EQ(eventPairs[0].code, EVENT_LANDING);
  EXPECT_NEAR(nextEventTime, 30 / halfGravity, 1e-12);
  ProcessEvents();
  const BallState& after = stateQueue[stateRecordIndex];
  EXPECT_EQ(after.pos[1], 0.0);
  EXPECT_EQ(after.phase, PHASE_AIRBORNE);  // 30 is above the bounce threshold
  EXPECT_LT(after.dir[1], 0.0);
}

TEST(Airborne, BallJumpedOverTheRailLeavesTheTable) {
  SetupTable(TABLE_CHAMP_POOL);
  BallState s = Flying(0, 0, 30, 0, -60, 120);
  LoadStepZero(&s, 1);
  const int events = RunToRest(200);
  EXPECT_LT(events, 200);
  const BallState& end = stateQueue[stateRecordIndex];
  EXPECT_EQ(end.phase, PHASE_OFF_TABLE);
}
}  // namespace
