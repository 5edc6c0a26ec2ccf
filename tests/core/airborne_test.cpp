/*
 * Checks balls in flight, first by asking PredictAirborneEvents for the next event of a hand-built
 * step, then by running whole shots through FindNextEvent and ProcessEvents. Height is pos[1] and
 * grows downwards, so a negative vertical speed is a ball going up and the slate is at 0. The
 * tests share the global tableState and simState, so each sets up its table first; expected times
 * and places are computed from that table's values.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "core/core_state.h"

namespace {
// A BallState holds speed and unit direction apart, so the velocity is split: (0, -20, 0) becomes
// speed 20 and direction (0, -1, 0).
BallState Flying(double x, double y, double z, double vx, double vy, double vz) {
  BallState s = RestingBall(x, z);
  s.phase = PHASE_AIRBORNE;
  s.pos[1] = y;
  double v[3] = {vx, vy, vz};
  s.speed = Normalize3(v);
  for (int i = 0; i < 3; ++i) s.dir[i] = v[i];
  return s;
}

// A ball leaving the slate upwards at 20 is back when -20t + halfGravity·t² = 0, so t = 20 /
// halfGravity. The second ball is already beyond the rail. The third drifts at 0.5 and starts that
// far short of the pocket at index 5, so it comes down on its centre. Time is checked for the
// landing only.
TEST(Airborne, LandingCodes) {
  SetupTable(TABLE_CHAMP_POOL);
  const double W = tableState.tableGeometry.tableHalfWidth;
  const double* pocket = tableState.cushionLines.predictPocketCentres[5];
  struct Case { BallState s; double wantTime; EventCode wantCode; } cases[] = {
      {Flying(0, 0, 0, 0, -20, 0), 20 / tableState.halfGravity, EVENT_LANDING},
      {Flying(W + tableState.tableGeometry.railOuterWidth + 1.5, -2, 0, 10, -5, 0), 0.0, EVENT_OFF_TABLE},
      {Flying(pocket[0] - 0.5 * 20 / tableState.halfGravity, 0, 0, 0.5, -20, 0), 20 / tableState.halfGravity, 6 << 8},
  };
  for (const Case& c : cases) {
    BallState step[BALL_SLOTS];
    // The other slots are put off the table, so that only ball 0 can cause an event.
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
  // Marker values: with nothing in the air, the ball number must come back untouched.
  int ball = 7;
  EventCode code = 9;
  EXPECT_EQ(PredictAirborneEvents(step, 5.0, &ball, &code), AIR_NO_EVENT);
  EXPECT_EQ(ball, 7);
  step[0] = Flying(0, -1, 0, 5, -10, 0);
  // Equal velocities keep the gap at 3, and balls touch at 2, so the first event must be a
  // landing.
  step[1] = Flying(0, -1, 3, 5, -10, 0);
  PredictAirborneEvents(step, NO_EVENT_TIME, &ball, &code);
  EXPECT_EQ(code, EVENT_LANDING);  // side by side at the same speed: they never meet
}

TEST(Airborne, JumpThroughTheStepLoopLandsOnTheSlate) {
  SetupTable(TABLE_CHAMP_POOL);
  BallState s = Flying(0, 0, 0, 0, -30, 0);
  LoadStepZero(&s, 1);
  FindNextEvent();
  // Stops the test here if no event was found, before the pair list is read.
  ASSERT_EQ(simState.eventCount, 2);
  EXPECT_EQ(simState.eventPairs[0].code, EVENT_LANDING);
  EXPECT_NEAR(simState.nextEventTime, 30 / tableState.halfGravity, 1e-12);
  ProcessEvents();
  const BallState& after = simState.stateQueue[simState.stateRecordIndex];
  EXPECT_EQ(after.pos[1], 0.0);
  EXPECT_EQ(after.phase, PHASE_AIRBORNE);  // 30 is above the bounce threshold
  // Negative is upwards: the ball has bounced.
  EXPECT_LT(after.dir[1], 0.0);
}

TEST(Airborne, BallJumpedOverTheRailLeavesTheTable) {
  SetupTable(TABLE_CHAMP_POOL);
  BallState s = Flying(0, 0, 30, 0, -60, 120);
  LoadStepZero(&s, 1);
  // RunToRest stops at its cap, so fewer than 200 events shows that the shot ended by itself.
  const int events = RunToRest(200);
  EXPECT_LT(events, 200);
  const BallState& end = simState.stateQueue[simState.stateRecordIndex];
  EXPECT_EQ(end.phase, PHASE_OFF_TABLE);
}
// A jump shot from the cue ball resting in a snooker corner's jaws: the cue ball meets a jaw
// edge in the air, and the rounded jaw's response must send it away from that edge. It used to
// meet the edge again and again at the same instant, gaining speed every time, until the event
// cap closed the shot.
TEST(Airborne, JumpFromTheSnookerJawsMeetsTheJawEdgeOnce) {
  SetupTable(TABLE_SNOOKER);
  // Stands in for the outside services until the test ends, when its destructor puts the former
  // ones back.
  FakeCoreScope fakes;
  simState.gameType = GAME_SNOOKER;
  simState.ballCount = 22;
  // Each row is ball slot, x and z. Slots not listed, such as 11, stay off the table.
  const double table[][3] = {
      {0, -33.243547271260312, 66.885427474649276}, {1, -12.918543649124743, 55.112960679179572},
      {2, -28.871526210981223, 50.733203035799079}, {3, 19.190722858540216, 3.0805385032533099},
      {4, -27.167541291447534, -37.742864269558076}, {5, 31.807535668662588, 41.557392403841725},
      {6, 0.40734383850529277, 59.884317067032327}, {7, -17.913841688007789, 61.480260861333527},
      {8, -19.357486413774993, -53.967566377799464}, {9, 30.604265366084789, 43.366422588986573},
      {10, -16.943252170273237, 53.188710875647324}, {12, -14.762017418441753, 61.180160539411709},
      {17, -20.772253203672733, -57.272047941486427}, {19, 32.321909069028131, 59.922498365108694}};
  // Clears every slot first, because simState still holds whatever earlier tests left.
  for (int b = 0; b < BALL_SLOTS; ++b) {
    simState.balls[b].phase = PHASE_OFF_TABLE;
    simState.balls[b].pos[0] = simState.balls[b].pos[2] = OFF_TABLE_MARK;
  }
  for (const auto& t : table) {
    TableBall& b = simState.balls[static_cast<int>(t[0])];
    b.phase = PHASE_REST;
    b.pos[0] = t[1];
    b.pos[1] = 0.0;
    b.pos[2] = t[2];
    b.orient[0] = 1.0;
  }
  PlannedStroke stroke{};
  stroke.speed = 163.79098892211914;
  stroke.elevation = 0.19161968231201174;
  stroke.tipX = 0.13567848205566402;
  stroke.tipY = 0.38877577781677253;
  stroke.aimX = 0.073209596958636519;
  stroke.aimZ = -0.99731657707728583;
  StartShotFromRecord(stroke);
  int events = 0;
  double fastest = 0.0;
  // The high cap lets a shot that never settles fail the check below instead of hanging the test.
  for (; events < 5000; ++events) {
    FindNextEvent();
    if (simState.eventCount == 0) break;
    ProcessEvents();
    // The first state of a record is the cue ball's. Its speed is read after every event, so a
    // brief gain is caught even if it is lost later.
    const double v = simState.stateQueue[simState.stateRecordIndex].speed;
    fastest = v > fastest ? v : fastest;
  }
  EXPECT_LT(events, 200);
  EXPECT_LT(fastest, stroke.speed);
  // simState is global and the fake scope restores only the services, so game type and ball count
  // are set back by hand for later tests.
  simState.gameType = GAME_NINE_BALL;
  simState.ballCount = 16;
}
}  // namespace
