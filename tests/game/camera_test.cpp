#include "control_fixture.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"

#include <cmath>
#include <cstring>

namespace {

class CameraTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    frameState.focalLength = 768.0;
    gameState.quickFlightF = gameState.useAimViewF = gameState.keepViewDistanceF = 0;
    gameState.cameraMovingF = 0;
    gameState.resetViewDistanceF = 0;
    gameState.autoDistance = 0;
    matchState.lineUpView.centreX = 0.5;
    matchState.lineUpView.centreY = 0.5;
    matchState.lineUpView.distance[0] = matchState.lineUpView.distance[1] = 100.0;
    frameState.viewCentreX = 160;
    frameState.viewCentreY = 120;
  }
  static void Target(double x, double z) {
    matchState.aimView.target[0] = x;
    matchState.aimView.target[1] = 0.0;
    matchState.aimView.target[2] = z;
  }
  // Drives the aim-target flight started at time 0 until done; returns the time of the pass
  // that reported it, passes every `step` ms.
  static uint32_t FlightEnd(uint32_t step) {
    if (FlyToAimTarget(1)) return 0;
    for (uint32_t t = step; t < 5000; t += step) {
      AdvanceTo(t);
      if (FlyToAimTarget(0)) return t;
    }
    return 99999;
  }
};

TEST_F(CameraTest, APointOnTheViewingAxisLandsOnTheViewCentre) {
  for (double z : {2.0, 10.0, 768.0, 5000.0}) {
    const double p[3] = {0.0, 0.0, z};
    int px[2], fx[2];
    ProjectToScreen(p, px);
    ProjectToScreenFixed(p, fx);
    EXPECT_EQ(px[0], frameState.viewCentreX) << z;
    EXPECT_EQ(px[1], frameState.viewCentreY) << z;
    EXPECT_EQ(fx[0], frameState.viewCentreX * 256) << z;
    EXPECT_EQ(fx[1], frameState.viewCentreY * 256) << z;
  }
}

TEST_F(CameraTest, ProjectionScaleAndRounding) {
  const double onePixel[3] = {1.0, 0.0, 768.0};
  int fx[2];
  ProjectToScreenFixed(onePixel, fx);
  EXPECT_EQ(fx[0], frameState.viewCentreX * 256 + 256);
  // k x = -300: the +128 bias then the shift round toward minus infinity.
  const double left[3] = {-300.0 / 256.0, 0.0, 768.0};
  int px[2];
  ProjectToScreen(left, px);
  EXPECT_EQ(px[0], frameState.viewCentreX - 1);
}

TEST_F(CameraTest, AZeroYawLeavesTheAxesBitIdentical) {
  frameState.cameraRight[0] = -1.0000001;  // not unit length: a renormalisation would show
  double before[3][3];
  std::memcpy(before[0], frameState.cameraRight, sizeof before[0]);
  std::memcpy(before[1], frameState.cameraUp, sizeof before[1]);
  std::memcpy(before[2], frameState.cameraForward, sizeof before[2]);
  MeasureViewDistance();
  OrbitCamera();
  EXPECT_EQ(std::memcmp(before[0], frameState.cameraRight, sizeof before[0]), 0);
  EXPECT_EQ(std::memcmp(before[1], frameState.cameraUp, sizeof before[1]), 0);
  EXPECT_EQ(std::memcmp(before[2], frameState.cameraForward, sizeof before[2]), 0);
}

TEST_F(CameraTest, WithLimitsAPitchAboveTheHorizonIsUndoneButTheYawStays) {
  gameState.cameraLimitsF = 1;
  MeasureViewDistance();
  gameState.cameraRotation[0] = 0.3;
  gameState.cameraRotation[1] = -0.2;  // forward' = c f + s up: y < 0 looks above the horizon
  OrbitCamera();
  EXPECT_DOUBLE_EQ(frameState.cameraForward[1], 0.0);
  EXPECT_DOUBLE_EQ(frameState.cameraUp[1], 1.0);
  EXPECT_NE(frameState.cameraRight[2], 0.0);  // the yaw turned the view
  // The target stays on the viewing axis at its former depth.
  double d[3] = {gameState.cameraTarget[0] - frameState.cameraEye[0], gameState.cameraTarget[1] - frameState.cameraEye[1], gameState.cameraTarget[2] - frameState.cameraEye[2]};
  EXPECT_NEAR(Dot3(d, frameState.cameraForward), 100.0, 1e-9);
  EXPECT_NEAR(Dot3(d, frameState.cameraRight), 0.0, 1e-9);
}

TEST_F(CameraTest, DollyLimits) {
  gameState.eyeRangeSq = 262144.0;
  frameState.cameraEye[2] = -600.0;
  DollyCamera(-10.0);  // outward beyond 512
  EXPECT_EQ(frameState.cameraEye[2], -600.0);
  DollyCamera(10.0);  // inward always works
  EXPECT_EQ(frameState.cameraEye[2], -590.0);
  gameState.cameraLimitsF = 1;
  frameState.cameraEye[2] = -20.0;
  DollyCamera(10.0);
  EXPECT_EQ(frameState.cameraEye[2], -16.0);
}

TEST_F(CameraTest, MarkingSetsByGameType) {
  SelectTableKind(TABLE_CHAMP_POOL);
  const int cases[][2] = {{GAME_SNOOKER, 2}, {GAME_THREE_CUSHION, 20}, {GAME_ONE_CUSHION, 20},
                          {GAME_NINE_BALL, 8}, {GAME_PRACTICE, 8}};
  for (const auto& c : cases) {
    SelectTableMarkings(c[0]);
    EXPECT_EQ(frameState.markingPointCount, c[1]) << c[0];
  }
}

TEST_F(CameraTest, FlightsLastOnePointTwoFiveOrPointThreeOneTwoFiveSecondsAndEaseOut) {
  Target(10.0, 0.0);
  EXPECT_EQ(FlightEnd(1), 1251u);  // ends at 1250 ms, reported in the next pass
  EXPECT_DOUBLE_EQ(gameState.cameraTarget[0], 10.0);

  Target(0.0, 0.0);
  gameState.quickFlightF = 1;
  fakeNow = 0;
  ClockReset();
  EXPECT_EQ(FlightEnd(1), 314u);  // t >= 0.25 from 312.5 ms
  gameState.quickFlightF = 0;

  // Ease-out: at half time three quarters of the way.
  fakeNow = 0;
  ClockReset();
  Target(8.0, 0.0);
  FlyToAimTarget(1);
  AdvanceTo(625);
  FlyToAimTarget(0);
  EXPECT_DOUBLE_EQ(gameState.cameraTarget[0], 6.0);
}

TEST_F(CameraTest, AFlightToThePresentViewEndsAtOnceAndJumpsToItsDistance) {
  Target(0.0, 0.1);
  matchState.lineUpView.distance[0] = 150.0;
  frameState.viewCentreX = 160 + 7;  // 7 pixels beyond the goal counts as reached
  EXPECT_EQ(FlyToAimTarget(1), 1);
  EXPECT_DOUBLE_EQ(frameState.cameraEye[2], -150.0 + 0.1);
  EXPECT_EQ(frameState.viewCentreX, 160);

  frameState.viewCentreX = 159;  // one pixel short of the goal is not reached
  EXPECT_EQ(FlyToAimTarget(1), 0);
}

TEST_F(CameraTest, ARollOnlyTurnWaitsItsFullTimeThenSnaps) {
  const double negRight[3] = {0, -1, 0}, negUp[3] = {-1, 0, 0}, negForward[3] = {0, 0, -1};
  SetTurnGoal(negRight, negUp, negForward);
  EXPECT_EQ(RunTurnFlight(1), 0);
  AdvanceTo(1000);
  EXPECT_EQ(RunTurnFlight(0), 0);
  EXPECT_NEAR(frameState.cameraRight[0], -1.0, 1e-12);  // no visible turning
  AdvanceTo(1250);
  EXPECT_EQ(RunTurnFlight(0), 1);
  EXPECT_EQ(frameState.cameraRight[1], 1.0);
  EXPECT_EQ(frameState.cameraUp[0], 1.0);
}

TEST_F(CameraTest, LineUps) {
  SelectTableKind(TABLE_CHAMP_POOL);
  LevelCamera();
  simState.ballCount = 16;
  for (int i = 0; i < BALL_SLOTS; ++i) simState.balls[i].phase = PHASE_OFF_TABLE;
  simState.balls[0].phase = PHASE_REST;
  simState.balls[0].pos[0] = 0.0;
  simState.balls[0].pos[2] = -30.0;
  LineUpOnFirstBall();  // only the cue ball: the present view direction
  EXPECT_EQ(matchState.cueBack[2], -1.0);
  EXPECT_EQ(matchState.cueSide[0], 1.0);

  simState.balls[5].phase = PHASE_REST;
  simState.balls[5].pos[0] = 0.0;
  simState.balls[5].pos[2] = 30.0;
  gameState.lineUpJitterX = 0.2;
  gameState.lineUpJitterZ = 0.4;
  LineUpOnFirstBall();
  // The aim points from the jittered cue ball at ball 5.
  EXPECT_NEAR(matchState.aimDirection[0], -(0.0 - 0.325) / std::hypot(0.325, 60.0 - 0.525), 1e-9);
  for (int i = 0; i < 7; ++i) LineUpOnBall(5);
  EXPECT_DOUBLE_EQ(gameState.lineUpJitterX, 0.2);  // wrapped after eight line-ups
  EXPECT_DOUBLE_EQ(gameState.lineUpJitterZ, 0.4);
}

TEST_F(CameraTest, SavedDistancesFollowThePlayers) {
  rulesState.playMode = PLAY_PRACTICE;
  matchState.aimView.distance[0] = matchState.aimView.distance[1] = 0.0;
  SaveAimView();
  EXPECT_DOUBLE_EQ(matchState.aimView.distance[0], 100.0);
  EXPECT_DOUBLE_EQ(matchState.aimView.distance[1], 100.0);
  rulesState.playMode = PLAY_COMPUTER;
  matchState.currentPlayer = 1;
  frameState.cameraEye[2] = -50.0;
  SaveAimView();
  EXPECT_DOUBLE_EQ(matchState.aimView.distance[1], 100.0);  // never the computer's entry
}

}  // namespace
