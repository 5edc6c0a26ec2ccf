#include <gtest/gtest.h>

#include <cmath>

#include "core_fixture.h"
#include "core/core_state.h"

namespace {
double VelocityAlong(const BallState& s, double x, double z) { return s.speed * (s.dir[0] * x + s.dir[2] * z); }

TEST(BallCollision, FullHitPassesTheNormalSpeed) {
  SetupTable(TABLE_CHAMP_POOL);
  BallState a = MovingBall(0, 0, 0, 1, 10, PHASE_ROLLING);
  BallState b = RestingBall(0, 2);
  BallBallCollision(&a, &b);
  EXPECT_NEAR(b.speed, 10.0, 1e-12);
  EXPECT_NEAR(b.dir[2], 1.0, 1e-12);
  EXPECT_NEAR(VelocityAlong(a, 0, 1), 0.0, 1e-12);
  EXPECT_EQ(a.phase, PHASE_SLIDING);  // keeps its roll spin, now skidding
  EXPECT_EQ(b.phase, PHASE_SLIDING);
}

TEST(BallCollision, TouchingBallsWithoutApproachArePushedApart) {
  SetupTable(TABLE_CHAMP_POOL);
  BallState a = MovingBall(0, 0, 1, 0, 3, PHASE_SLIDING);
  BallState b = RestingBall(0, 2);
  simState.handledPairCount = 0;
  EXPECT_EQ(BallBallCollision(&a, &b), 0.0);
  EXPECT_NEAR(VelocityAlong(b, 0, 1), 0.2, 1e-12);
  EXPECT_NEAR(VelocityAlong(a, 0, 1), -0.2, 1e-12);
  // No approach is a thin contact: it is remembered for this instant.
  EXPECT_EQ(simState.handledPairCount, 2);
}

TEST(BallCollision, LeadBallMeetsTwoBallsAtThirtyDegrees) {
  SetupTable(TABLE_CHAMP_POOL);
  const double c30 = std::sqrt(3.0) / 2;
  const double V = 10.0;
  BallState three[3] = {MovingBall(0, 0, 0, 1, V, PHASE_SLIDING), RestingBall(1.0, 2 * c30), RestingBall(-1.0, 2 * c30)};
  LoadStepZero(three, 3);
  FindNextEvent();
  ASSERT_EQ(simState.eventCount, 4);
  EXPECT_EQ(simState.nextEventTime, 0.0);
  ProcessEvents();
  const BallState* s = &simState.stateQueue[simState.stateRecordIndex];
  const double each = 0.875 * 0.8 * c30 * V;
  EXPECT_NEAR(s[1].speed, each, 1e-9);
  EXPECT_NEAR(s[2].speed, each, 1e-9);
  EXPECT_NEAR(s[1].dir[0], 0.5, 1e-9);
  EXPECT_NEAR(s[2].dir[0], -0.5, 1e-9);
  EXPECT_NEAR(s[0].speed, 0.875 * 0.2 * V, 1e-9);
  EXPECT_NEAR(s[0].dir[2], -1.0, 1e-9);
  for (int b = 0; b < 3; ++b) EXPECT_EQ(s[b].phase, PHASE_SLIDING);
}

TEST(BallCollision, ClusterKeepsOnlyNearlyTouchingBalls) {
  SetupTable(TABLE_CHAMP_POOL);
  // Apex at 2 ahead; a second ball 0.01 behind touching the apex ball's far side is in the
  // cluster only when the lead meets it within 0.0625 s and nearly touching at the event.
  BallState balls4[3] = {MovingBall(0, 0, 0, 1, 20, PHASE_ROLLING), RestingBall(0, 2.0 + 1e-9), RestingBall(0.3, 3.1)};
  LoadStepZero(balls4, 3);
  FindNextEvent();
  EXPECT_EQ(simState.eventPairs[0].code, 1);
  EXPECT_GT(simState.eventCount, simState.exactEventCount);  // the far ball was offered as a near pair
  ProcessEvents();
  const BallState* s = &simState.stateQueue[simState.stateRecordIndex];
  EXPECT_EQ(s[2].phase, PHASE_REST);  // too far from touching at the event: not hit
  EXPECT_GT(s[1].speed, 10.0);
}

TEST(BallCollision, AirborneBallLandingOnARestingBall) {
  SetupTable(TABLE_CHAMP_POOL);
  BallState a = RestingBall(0, 0);
  a.phase = PHASE_AIRBORNE;
  a.pos[1] = -2.0;
  a.dir[0] = 0.0;
  a.dir[1] = 1.0;
  a.dir[2] = 0.0;
  a.speed = 8.0;
  BallState b = RestingBall(0, 0);
  EXPECT_DOUBLE_EQ(AirborneBallCollision(&a, &b), 8.0);
  EXPECT_LT(a.dir[1], 0.0);  // turned back up
  EXPECT_EQ(a.phase, PHASE_AIRBORNE);
  EXPECT_EQ(b.dir[1], 0.0);  // the cloth took the push
  EXPECT_NE(b.phase, PHASE_AIRBORNE);
}

TEST(BallCollision, FrictionFallsWithSpeed) {
  EXPECT_DOUBLE_EQ(BallBallFriction(0.0), 0.16);
  EXPECT_GT(BallBallFriction(10.0), BallBallFriction(100.0));
  EXPECT_NEAR(BallBallFriction(1e6), 0.01, 1e-12);
}
}  // namespace
