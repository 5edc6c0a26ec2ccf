/*
 * Steps the automatic zoom on the fake clock and checks when it starts, which way it moves the
 * view and when it settles. The fixture puts the eye 100 from the target with every ball on that
 * target, so nothing calls for a wider view until a test moves a ball or sets the zoom state
 * itself.
 */
#include "control_fixture.h"

#include "scene/clip.h"
#include "tests/core/core_fixture.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "scene/scene_state.h"

namespace {

class AutoZoomTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    SetupTable(TABLE_CHAMP_POOL);
    LevelCamera();  // the first table selection places the start-up eye
    for (int i = 0; i < BALL_SLOTS; ++i) {
      simState.balls[i].phase = PHASE_REST;
      simState.balls[i].pos[0] = 0.0;
      simState.balls[i].pos[2] = 0.0;
    }
    // Half of the 320 by 240 view over the focal length: at distance 100 the view reaches 100 *
    // 160 / 768 = 20.8 to each side, so a ball at x = 60 lies well outside.
    frameState.viewSlopeLeft = frameState.viewSlopeRight = 160.0f / 768.0f;
    frameState.viewSlopeTop = frameState.viewSlopeBottom = 120.0f / 768.0f;
    matchState.aimView.distance[0] = matchState.aimView.distance[1] = 100.0;
    simState.shotComputedF = 0;
    simState.shotTally = ShotTally{};
    ResetAutoZoom();
  }
  // Runs one step every 20 ms up to an absolute time, ticking the clock before each step;
  // Passes(fakeNow + 20) is thus exactly one step.
  static void Passes(uint32_t until) {
    while (fakeNow < until) {
      AdvanceTo(fakeNow + 20);
      AutoZoomStep();
    }
  }
};

TEST_F(AutoZoomTest, BallsAtRestNeverStartIt) {
  Passes(2000);
  EXPECT_EQ(gameState.autoZoomActiveF, 0);
  EXPECT_EQ(gameState.zoomDistance, 100.0);
}

TEST_F(AutoZoomTest, AMovingBallOutOfViewWidensTheViewWhichThenGlidesToRest) {
  simState.balls[3].phase = PHASE_ROLLING;
  simState.balls[3].pos[0] = 60.0;  // far to one side of a view 100 from the target
  double last = gameState.zoomDistance;
  bool grew = false;
  for (int i = 0; i < 50; ++i) {
    Passes(fakeNow + 20);
    EXPECT_GE(gameState.zoomDistance, last);  // only ever widens
    grew |= gameState.zoomDistance > last;
    last = gameState.zoomDistance;
  }
  EXPECT_TRUE(grew);
  EXPECT_EQ(gameState.autoZoomActiveF, 1);
  simState.balls[3].phase = PHASE_REST;
  Passes(fakeNow + 760);
  EXPECT_EQ(gameState.autoZoomActiveF, 0);  // settled within 750 ms of the last move
  double settled = gameState.zoomDistance;
  Passes(fakeNow + 500);
  EXPECT_EQ(gameState.zoomDistance, settled);
}

TEST_F(AutoZoomTest, ContactsOffTheRailsSlideTheTargetTowardTheCentre) {
  matchState.aimView.target[0] = 20.0;
  matchState.aimView.target[2] = -30.0;
  simState.shotComputedF = 1;
  simState.shotTally.contactPointCount = 1;
  simState.shotTally.contactPoints[0][0] = 1000.0;
  simState.shotTally.contactPoints[0][2] = 1000.0;
  // Setting zoomRequired by hand lets AutoZoomMove run without AutoZoomStep; the tick time of 0
  // gives it 100 ms to move over.
  gameState.zoomRequired = gameState.zoomDistance + 50.0;
  gameState.zoomTickTime = 0;
  AdvanceTo(100);
  AutoZoomMove();
  EXPECT_EQ(gameState.zoomAnchor, gameState.contactCentre);
  EXPECT_EQ(gameState.contactCentre[0], 0.0);
  EXPECT_EQ(gameState.contactCentre[2], 0.0);
  EXPECT_LT(matchState.aimView.target[0], 20.0);
  EXPECT_GT(matchState.aimView.target[2], -30.0);
}

// A gap up to 0.04 is returned whole; beyond that the values fit 4 percent of it, but no less than
// 0.04: 0.5 gives 0.04, not 0.02, and 10 gives 0.4.
TEST_F(AutoZoomTest, ZoomGain) {
  const double cases[][2] = {{0.0, 0.0}, {0.04, 0.04}, {-0.04, -0.04}, {0.5, 0.04}, {-0.5, -0.04}, {10.0, 0.4}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ZoomGain(c[0]), c[1]) << c[0];
}

}  // namespace
