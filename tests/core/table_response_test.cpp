/*
 * Feeds ball states to the contact responses for cushions, jaw segments, slate, mesh pieces and
 * pockets, and checks the speed, direction and phase that result. SetupTable runs first in every
 * test because the responses depend on the global tableState it fills. Several tests call a
 * response directly on a local BallState; the jaw and pocket tests instead load the global
 * simState and let the event code pick the ball up there. Lengths are in ball radii and y points
 * downward, so a falling ball has a positive y direction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core_fixture.h"
#include "core/core_state.h"

namespace {
const double kTowardMinusX[3] = {-1.0, 0.0, 0.0};  // normal of the +x cushion, pointing at the table

TEST(CushionResponse, SquareHitRestitutionBySpeed) {
  SetupTable(TABLE_CHAMP_POOL);
  // The fast case has a derived result: 0.008 * 4.1 + 0.8 = 0.8328, so 55 leaves at 45.804. A
  // wantOut of -1 marks the slow case, where that ratio would give about 0.042 but the rebound
  // must still leave at 0.1 or more.
  struct Case { double speed, wantOut; } cases[] = {{55.0, (0.008 * 4.1 + 0.8) * 55.0}, {0.05, -1}};
  for (const Case& c : cases) {
    BallState s = MovingBall(20, 0, 1, 0, c.speed, PHASE_SLIDING);
    CushionRebound(&s, kTowardMinusX);
    EXPECT_LT(s.dir[0], 0.0);
    EXPECT_EQ(s.dir[1], 0.0);
    if (c.wantOut > 0) {
      EXPECT_NEAR(s.speed, c.wantOut, 1e-9);
      EXPECT_NEAR(s.speed / c.speed, 0.8328, 1e-12);
    } else {
      EXPECT_GE(s.speed, 0.1);
    }
    ClassifyAfterContact(&s);
    EXPECT_NE(s.phase, PHASE_ROLLING);
  }
}

// A ball grazing a jaw face with heavy spin: the throw must not turn the rebound back into
// the face, or the next contact comes at once and every repeat adds speed (a cue ball placed
// in a pocket's mouth once ran 22,000 contacts and left at thirty times its stroke speed).
TEST(CushionResponse, GrazingSpinningBallAlwaysLeavesTheCushion) {
  SetupTable(TABLE_CHAMP_POOL);
  double n[3] = {0.6146, 0.0, 0.7888};
  NormalizeXZ(n);
  BallState s = MovingBall(20.32, -44.14, -0.7909, 0.6119, 73.64, PHASE_SLIDING);
  NormalizeXZ(s.dir);
  s.rate = 28.70;
  s.axis[0] = 0.5871;
  s.axis[1] = 0.4753;
  s.axis[2] = 0.6553;
  Normalize3(s.axis);
  // The ball is not moved between contacts, so each pass feeds the last rebound straight back into
  // the same face. The normal has no y part, which is why the speed away from the face needs only
  // x and z.
  for (int i = 0; i < 3; ++i) {
    CushionRebound(&s, n);
    const double away = s.speed * (s.dir[0] * n[0] + s.dir[2] * n[2]);
    EXPECT_GE(away, 0.1 - 1e-9) << "contact " << i;
  }
}

TEST(CushionResponse, HitKeepsTheBallInsideTheCushionLines) {
  SetupTable(TABLE_CHAMP_POOL);
  // Starts half a radius past the contact position, so the hit has to pull the centre back to
  // exactly one radius from the nose.
  BallState s = MovingBall(tableState.tableGeometry.tableHalfWidth - 0.5, 3, 1, 0, 20, PHASE_ROLLING);
  MotionSegment seg;
  EXPECT_GT(CushionHit(EVENT_CUSHION_POS_X, &s, &seg), 0.0);
  EXPECT_EQ(s.pos[0], tableState.tableGeometry.tableHalfWidth - 1);
  EXPECT_EQ(s.phase, PHASE_SLIDING);
  s.phase = PHASE_OFF_TABLE;
  EXPECT_EQ(CushionHit(EVENT_CUSHION_POS_X, &s, &seg), -1.0);
}

TEST(CushionResponse, SnookerJawSegmentsUseUnitNormals) {
  SetupTable(TABLE_SNOOKER);
  // Jaw 4's stored normal is about 1.5 long; the rebound must behave as with its unit form.
  const double* n = tableState.cushionLines.jawNormals[4];
  double unit[3] = {n[0], 0.0, n[2]};
  NormalizeXZ(unit);
  BallState a = MovingBall(0, 0, -unit[0], -unit[2], 30, PHASE_SLIDING);
  // Copied before the rebound changes a, so the direct call and the event path start from the same
  // state.
  BallState b = a;
  CushionRebound(&a, unit);
  simState.stateQueue[BALL_SLOTS] = b;
  simState.nextRecordIndex = BALL_SLOTS;
  simState.eventPairs[0] = {0, EVENT_JAW_SEGMENT_FIRST + 4};
  simState.eventCount = 2;
  simState.silentSimulationF = 1;
  JawSegmentEvents();
  EXPECT_NEAR(simState.stateQueue[BALL_SLOTS].speed, a.speed, 1e-12);
  EXPECT_NEAR(simState.stateQueue[BALL_SLOTS].dir[0], a.dir[0], 1e-12);
}

TEST(SlateResponse, BounceThresholdFromBothSides) {
  SetupTable(TABLE_CHAMP_POOL);
  // Restitution here follows 0.4 + 0.3 * ln(0.02 * v), which falls to zero at v = 50 * exp(-4/3),
  // about 13.18. Below that speed it is held at 0 and does not go negative.
  const double th = tableState.cushionCoefficients.slateRestitutionThreshold;
  EXPECT_NEAR(th, 13.1798591, 1e-5);
  EXPECT_EQ(SlateRestitution(th * (1 - 1e-12)), 0.0);
  EXPECT_NEAR(SlateRestitution(th * (1 + 1e-12)), 0.0, 1e-9);
  // Just above the threshold the restitution is only about 2e-8, too little to keep the ball
  // airborne. At 40 it is 0.4 + 0.3 * ln(0.8) = 0.333, so the ball leaves upward at about 13.3.
  struct Case { double vy; bool bounces; } cases[] = {{th - 1e-6, false}, {th + 1e-6, false}, {40.0, true}};
  for (const Case& c : cases) {
    BallState s = RestingBall(0, 0);
    s.phase = PHASE_AIRBORNE;
    s.dir[0] = 0.6;
    s.dir[1] = 0.8;
    s.dir[2] = 0.0;
    // Only 0.8 of the speed is vertical, so dividing by 0.8 makes the impact speed equal vy.
    s.speed = c.vy / 0.8;
    EXPECT_NEAR(BounceOnSlate(&s), c.vy, 1e-9);
    EXPECT_EQ(s.phase == PHASE_AIRBORNE, c.bounces) << c.vy;
    if (c.bounces) {
      EXPECT_NEAR(-s.dir[1] * s.speed, (0.4 + 0.3 * std::log(0.02 * 40.0)) * 40.0, 1e-9);
    }
  }
}

TEST(MeshResponse, SlowBallSettlesOnTheRailTop) {
  SetupTable(TABLE_CHAMP_POOL);
  const double up[3] = {0.0, -1.0, 0.0};
  BallState s = RestingBall(24, 0);
  s.phase = PHASE_AIRBORNE;
  s.pos[1] = -1.4;
  double v[3] = {0.1, 2.0, 0.0};
  // Normalize3 returns the old length and leaves v as a unit vector, so one call supplies both
  // speed and direction.
  s.speed = Normalize3(v);
  for (int i = 0; i < 3; ++i) s.dir[i] = v[i];
  MeshFaceResponse(&s, up, MakeMeshCode(2, 2, MESH_KIND_FACE));
  EXPECT_EQ(s.phase, PHASE_OFF_TABLE);
  EXPECT_EQ(s.pos[0], 24.0);
  // Faster, it bounces off instead.
  s.phase = PHASE_AIRBORNE;
  double fast[3] = {3.0, 8.0, 0.0};
  s.speed = Normalize3(fast);
  for (int i = 0; i < 3; ++i) s.dir[i] = fast[i];
  MeshFaceResponse(&s, up, MakeMeshCode(2, 2, MESH_KIND_FACE));
  EXPECT_EQ(s.phase, PHASE_AIRBORNE);
  EXPECT_LT(s.dir[1], 0.0);
}

TEST(MeshResponse, SlowEdgeHitGainsOnlyTheFloorSpeed) {
  SetupTable(TABLE_CHAMP_POOL);
  // Edge along z at x = 1 from the ball: the ball moves into it at 4.9.
  const double edge[6] = {1.0, 0.0, -5.0, 1.0, 0.0, 5.0};
  BallState s = MovingBall(0, 0, 1, 0, 4.9, PHASE_SLIDING);
  s.phase = PHASE_AIRBORNE;
  EXPECT_DOUBLE_EQ(MeshEdgeResponse(&s, edge, MakeMeshCode(7, 1, MESH_KIND_EDGE)), 4.9);
  const double out = -s.speed * s.dir[0];
  // The floor is added, not multiplied: 0.3 * 4.9 + 5.0 = 6.47, far below the 24.5 that five times
  // the approach speed would give.
  EXPECT_NEAR(out, 0.3 * 4.9 + 5.0, 1e-9);
  EXPECT_LT(out, 24.5);
}

TEST(MeshResponse, VertexFrictionTurnsSpinTowardRolling) {
  SetupTable(TABLE_CHAMP_POOL);
  const double vertex[3] = {0.6, 0.8, 0.0};  // ahead of and below the centre
  BallState s = MovingBall(0, 0, 1, 0, 12, PHASE_SLIDING);
  s.phase = PHASE_AIRBORNE;
  s.rate = 0.0;
  // Points from the vertex back to the centre and has unit length, so the velocity of the ball's
  // surface at the contact is v - w x r. The skid is what remains of it after removing the part
  // along r.
  const double r[3] = {-0.6, -0.8, 0.0};
  auto skid = [&](const BallState& b) {
    double v[3] = {b.speed * b.dir[0], b.speed * b.dir[1], b.speed * b.dir[2]};
    double w[3] = {b.rate * b.axis[0], b.rate * b.axis[1], b.rate * b.axis[2]};
    double wr[3];
    Cross3(w, r, wr);
    double c[3] = {v[0] - wr[0], v[1] - wr[1], v[2] - wr[2]};
    const double n = Dot3(c, r);
    double t[3] = {c[0] - n * r[0], c[1] - n * r[1], c[2] - n * r[2]};
    return Length3(t);
  };
  // With no spin yet, the velocity (12, 0, 0) has -7.2 along r, which leaves a skid of 9.6.
  const double before = skid(s);
  MeshVertexResponse(&s, vertex, MakeMeshCode(7, 1, MESH_KIND_VERTEX));
  EXPECT_LT(skid(s), before);
  EXPECT_EQ(s.phase, PHASE_AIRBORNE);
}
}  // namespace

namespace {
TEST(PocketResponse, BallRollsIntoThePocketWhereItCrossesTheDropCircle) {
  SetupTable(TABLE_CHAMP_POOL);
  FakeCoreScope fakes;
  simState.silentSimulationF = 0;
  const double* q = tableState.cushionLines.predictPocketCentres[5];
  // Rolls along z = 0 towards side pocket 5. The ball must drop when its centre is 2.25, the
  // pocket radius, short of the pocket centre, which on this table is the nose line itself.
  BallState s = MovingBall(q[0] - 10, 0, 1, 0, 20, PHASE_ROLLING);
  LoadStepZero(&s, 1);
  FindNextEvent();
  ASSERT_EQ(simState.eventPairs[0].code, EVENT_POCKET_FIRST + 5);
  ProcessEvents();
  const BallState& after = simState.stateQueue[simState.stateRecordIndex];
  EXPECT_EQ(after.phase, PHASE_OFF_TABLE);
  EXPECT_NEAR(after.pos[0], q[0] - 2.25, 1e-9);
  ASSERT_EQ(fakeCore.sounds.size(), 1u);
  EXPECT_GE(fakeCore.sounds[0].slot, 7);
  EXPECT_LE(fakeCore.sounds[0].slot, 12);
  // simState is shared between tests, so the flag goes back to silent once the sound has been
  // checked.
  simState.silentSimulationF = 1;
}
}  // namespace
