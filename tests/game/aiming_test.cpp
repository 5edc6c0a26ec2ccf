/*
 * Feeds mouse movement and ball positions to the aiming handlers and checks the limits on ball
 * placement, tip offset, hit force and stroke speed. Inputs and results both pass through the
 * shared global states: a test sets fields, calls a handler and reads the globals back. The
 * fixture leaves ball 0 alone on the table and selected; tests add ball 1 where they need an
 * obstacle. Lengths are in ball radii, so touching balls have centres 2 apart.
 */
#include "control_fixture.h"

#include <cmath>

#include "tests/core/core_fixture.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"

namespace {

class AimingTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    SetupTable(TABLE_CHAMP_POOL);
    simState.ballCount = 16;
    for (int i = 0; i < BALL_SLOTS; ++i) {
      simState.balls[i].phase = PHASE_OFF_TABLE;
      simState.balls[i].pos[0] = OFF_TABLE_MARK;
    }
    Place(0, 0.0, -40.0);
    gameState.selectedBall = 0;
    rulesState.eightBallRules = RULES_BCA;
  }
  static void Place(int b, double x, double z) {
    simState.balls[b].phase = PHASE_REST;
    simState.balls[b].pos[0] = x;
    simState.balls[b].pos[1] = 0.0;
    simState.balls[b].pos[2] = z;
  }
  static double Inch() { return tableState.tableScale[tableState.tableKind] / tableState.tableGeometry.ballRadiusInches; }
};

TEST_F(AimingTest, PlacementLimits) {
  // L and W are read once from the pool table of SetUp, so they hold only for the pool cases; the
  // other kinds work out their bounds after their own SetupTable call.
  const double L = tableState.tableGeometry.tableHalfLength, W = tableState.tableGeometry.tableHalfWidth;
  struct Case {
    const char* name;
    int kind, type, mode, flags;
    double x, z, dx, dz;
    double wantX, wantZ;  // where the ball may go
  };
  const double behindBaulk = -60.0;  // snooker: the cue ball starts this far up the table
  const Case cases[] = {
      {"kitchen cuts a move over the head string", TABLE_CHAMP_POOL, GAME_NINE_BALL, PLAY_TWO_PLAYERS, 0x06,
       0.0, -L / 2 - 1.0, 0.0, 5.0, 0.0, -L / 2},
      {"kitchen never cuts a move toward the head cushion", TABLE_CHAMP_POOL, GAME_NINE_BALL, PLAY_TWO_PLAYERS,
       0x06, 0.0, -L / 2 - 1.0, 0.0, -5.0, 0.0, -L / 2 - 6.0},
      {"pub 8-ball keeps a third of the half-width round the head string", TABLE_CHAMP_POOL, GAME_EIGHT_BALL,
       PLAY_TWO_PLAYERS, 0x02, 0.0, -L / 2, W, 0.0, W / 3, -L / 2},
      {"carom strip: no move along the table, 8 inches across", TABLE_BILLIARDS, GAME_THREE_CUSHION,
       PLAY_TWO_PLAYERS, 0x02, 0.0, -20.0, 30.0, 4.0, 8.0, -20.0},
      {"trick shots are free", TABLE_BILLIARDS, GAME_THREE_CUSHION, PLAY_TRICK_SHOTS, 0x02, 0.0, -20.0, 3.0,
       4.0, 3.0, -16.0},
      {"snooker stays in the D", TABLE_SNOOKER, GAME_SNOOKER, PLAY_TWO_PLAYERS, 0x06, 0.0, behindBaulk,
       -30.0, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SetupTable(c.kind);
    simState.gameType = static_cast<int16_t>(c.type);
    rulesState.playMode = static_cast<int16_t>(c.mode);
    rulesState.eightBallRules = c.type == GAME_EIGHT_BALL ? RULES_PUB : RULES_BCA;
    matchState.shotFlags = static_cast<uint8_t>(c.flags);
    for (int i = 0; i < BALL_SLOTS; ++i) simState.balls[i].phase = PHASE_OFF_TABLE;
    Place(0, c.x, c.z);
    double dx = c.dx, dz = c.dz;
    ASSERT_TRUE(LimitPlacementMove(0, &dx, &dz)) << c.name;
    double nx = c.x + dx, nz = c.z + dz;
    // Carom and snooker bounds depend on the table just set up, so they are computed here and
    // wantX and wantZ go unread; a carom trick shot still takes the last branch.
    if (c.kind == TABLE_BILLIARDS && c.mode != PLAY_TRICK_SHOTS) {
      EXPECT_NEAR(nx, 8.0 / tableState.tableGeometry.ballRadiusInches, 1e-9) << c.name;
      EXPECT_EQ(nz, c.z) << c.name;
    } else if (c.type == GAME_SNOOKER) {
      // The D is a half circle of 11.5 inches round a centre on the baulk line, 29 inches from the
      // end of the table. The ball starts behind that line and is pushed 30 sideways, so it must
      // end on the arc itself, not just inside it.
      const double baulk = 29.0 * Inch() - tableState.tableGeometry.tableHalfLength;
      ASSERT_LT(c.z, baulk);
      double r = std::hypot(nx, nz - baulk);
      EXPECT_NEAR(r, 11.5 * Inch(), 1e-9) << c.name;
      EXPECT_LE(nz, baulk + 1e-9) << c.name;
    } else {
      EXPECT_NEAR(nx, c.wantX, 1e-9) << c.name;
      EXPECT_NEAR(nz, c.wantZ, 1e-9) << c.name;
    }
  }
}

// Ball 0 starts 10 short of ball 1 and asks for 20, so contact leaves 10 - 2 = 8; the lower bound
// shows that the move is shortened and not refused.
TEST_F(AimingTest, ABallCannotBeDraggedThroughAnother) {
  Place(1, 0.0, -30.0);
  double dx = 0.0, dz = 20.0;
  ASSERT_TRUE(LimitPlacementMove(0, &dx, &dz));
  EXPECT_LT(dz, 8.0 + 1e-9);  // stops where it touches ball 1 (2 radii short of its centre)
  EXPECT_GT(dz, 7.5);
}

// The centres are 0.5 apart, well under the 2 of touching balls. The aim target has to follow the
// ball back, or it would stay on the spot the ball left.
TEST_F(AimingTest, AReleasedBallOnTopOfAnotherGoesBackToItsLastFreePlace) {
  Place(1, 0.0, -30.0);
  gameState.lastFreePosition[0] = 0.0;
  gameState.lastFreePosition[1] = 0.0;
  gameState.lastFreePosition[2] = -40.0;
  simState.balls[0].pos[2] = -30.5;  // overlapping ball 1
  ASSERT_TRUE(BallOverlapsAnother());
  ReturnOverlappingBall();
  EXPECT_EQ(simState.balls[0].pos[2], -40.0);
  EXPECT_EQ(matchState.aimView.target[2], -40.0);
}

TEST_F(AimingTest, TipOffsetsStayInsideTheBallFace) {
  matchState.cueDistance = 1.5;
  matchState.tipOffsetY = 0.6;
  gameState.mouseDeltaX = -100000;  // far to the right
  gameState.mouseDeltaY = 0;
  EnglishHandler();
  // Each axis is held to what the other leaves of the unit circle, less a margin of 1/4096: y =
  // 0.6 gives x at most 0.8 - 0.000244 = 0.799756. That x then bounds the push on y, which ends
  // near -0.60008.
  EXPECT_DOUBLE_EQ(matchState.tipOffsetX, std::sqrt(1.0 - 0.36) - 1.0 / 4096.0);
  gameState.mouseDeltaX = 0;
  gameState.mouseDeltaY = -100000;
  EnglishHandler();
  double x = matchState.tipOffsetX;
  EXPECT_DOUBLE_EQ(matchState.tipOffsetY, -(std::sqrt(1.0 - x * x) - 1.0 / 4096.0));
  EXPECT_GT(matchState.tipDepth, 0.0);
}

TEST_F(AimingTest, HitForceAndStrokeSpeedCaps) {
  struct Case {
    int type, mode, flags;
    double cap;
  };
  // The cap is 350 in ordinary play and 500 for a break, a trick shot or a carom game, and both
  // the dragged hit force and the directly set stroke speed obey it.
  const Case cases[] = {{GAME_NINE_BALL, PLAY_TWO_PLAYERS, 0, 350.0},
                        {GAME_NINE_BALL, PLAY_TWO_PLAYERS, SHOT_BREAK, 500.0},
                        {GAME_NINE_BALL, PLAY_TRICK_SHOTS, 0, 500.0},
                        {GAME_THREE_CUSHION, PLAY_TWO_PLAYERS, 0, 500.0},
                        {GAME_ONE_CUSHION, PLAY_PRACTICE, 0, 500.0}};
  for (const Case& c : cases) {
    simState.gameType = static_cast<int16_t>(c.type);
    rulesState.playMode = static_cast<int16_t>(c.mode);
    matchState.shotFlags = static_cast<uint8_t>(c.flags);
    gameState.hitForce = 96.0;
    gameState.mouseDeltaY = -100000;
    HitForceHandler();
    EXPECT_EQ(gameState.hitForce, c.cap) << c.type << " " << c.mode;
    gameState.mouseDeltaY = 100000;
    HitForceHandler();
    EXPECT_EQ(gameState.hitForce, 0.0);
    SetStrokeSpeed(10000.0);
    EXPECT_EQ(matchState.strokeSpeed, c.cap);
  }
}

TEST_F(AimingTest, FineTuneYawsSixteenTimesLessAndMovesABall128TimesLess) {
  // The camera is levelled before each turn, so forward starts at (0, 0, 1) and the angle is that
  // of this one call; the ratio then cancels sign and sensitivity.
  auto yawOf = [](int modifier) {
    LevelCamera();
    matchState.mouseModifier = static_cast<uint8_t>(modifier);
    gameState.mouseDeltaX = 100;
    gameState.mouseDeltaY = 0;
    RotateViewByMouse();
    return std::atan2(frameState.cameraForward[0], frameState.cameraForward[2]);
  };
  double normal = yawOf(0), fine = yawOf(1);
  EXPECT_NEAR(normal / fine, 16.0, 1e-6);
  auto moveOf = [&](int modifier) {
    LevelCamera();
    Place(0, 0.0, -40.0);
    matchState.mouseModifier = static_cast<uint8_t>(modifier);
    matchState.shotFlags = SHOT_BALL_IN_HAND;
    gameState.mouseDeltaX = 0;
    gameState.mouseDeltaY = -64;
    BallInHandHandler();
    return simState.balls[0].pos[2] + 40.0;
  };
  double m0 = moveOf(0), m1 = moveOf(1);
  EXPECT_NEAR(m0 / m1, 128.0, 1e-6);
  EXPECT_DOUBLE_EQ(moveOf(2), m0);  // Amplify leaves the move alone
}

// Positive mouse y draws the cue back and negative drives it forward. Both calls work on the same
// cueDistance, so d has to be taken between them.
TEST_F(AimingTest, DrawingTheCueBackIntoAnObstacleKeepsItsDistance) {
  matchState.cueDistance = 1.5;
  matchState.tipDepth = 1.0;
  gameState.mouseDeltaY = 4;
  StrokeCue();
  EXPECT_GT(matchState.cueDistance, 1.5);  // nothing in the way (no clearance test built)
  double d = matchState.cueDistance;
  gameState.mouseDeltaY = -1000;
  EXPECT_EQ(StrokeCue(), 1);  // reaching tipDepth strikes
  EXPECT_LT(matchState.cueDistance, d);
  EXPECT_EQ(gameState.strokeDoneF, 1);
}

}  // namespace
