// The core reaches the match state, the rules and the game loop through the table the game
// fills: a shot played from it reads and writes the real match state and raises the real flags.
#include <gtest/gtest.h>

#include "core/core.h"
#include "core/core_services.h"
#include "game/core_links.h"
#include "game/game.h"
#include "rules/rules.h"
#include "tests/core/core_fixture.h"

namespace {
class CoreLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallCoreLinks();
    SetupTable(TABLE_CHAMP_POOL);
    RackBalls(16, 0.01);
    gameType = GAME_NINE_BALL;
    savedMatch = matchState;
  }
  void TearDown() override {
    matchState = savedMatch;
    selectedBall = -1;
    hitForce = 0.0;
    finishShotF = 0;
    playbackMode = 0;
    shotInProgressF = 0;
  }
  MatchState savedMatch;
};

TEST_F(CoreLinks, PlannedStrokeBecomesTheMatchStateCue) {
  PlannedStroke stroke{};
  stroke.speed = 150.0;
  stroke.elevation = 0.05;
  stroke.tipX = 0.25;
  stroke.tipY = 0.1;
  stroke.aimX = 0.0;
  stroke.aimZ = 1.0;
  StartShotFromRecord(stroke);
  EXPECT_EQ(matchState.strokeSpeed, 150.0);
  EXPECT_EQ(matchState.cueElevation, 0.05);
  EXPECT_EQ(matchState.tipOffsetX, -0.25);
  EXPECT_EQ(matchState.tipOffsetY, 0.1);
  EXPECT_EQ(matchState.aimDirection[2], -1.0);
  EXPECT_EQ(matchState.cueBack[2], -1.0);
  EXPECT_EQ(matchState.cueSide[0], -1.0);
  EXPECT_EQ(matchState.cueUp[1], -1.0);
}

TEST_F(CoreLinks, PreviewPlaysTheHitForceAlongTheMatchStateAim) {
  matchState.aimDirection[0] = 0.0;
  matchState.aimDirection[2] = -1.0;
  matchState.tipOffsetX = matchState.tipOffsetY = 0.0;
  matchState.cueElevation = 0.0;
  hitForce = 80.0;
  StartPreviewShot();
  EXPECT_EQ(matchState.strokeSpeed, 80.0);
  EXPECT_EQ(stateQueue[0].dir[2], 1.0);
  EXPECT_GT(stateQueue[0].speed, 0.0);
}

TEST_F(CoreLinks, DraggedBallIsTheSelectedOneAndAmplifyPassesOtherBalls) {
  BallState two[2] = {RestingBall(0, 0), RestingBall(0, 10)};
  PutBallsOnTable(two, 2);
  selectedBall = -1;
  EXPECT_EQ(BallTravelLimit(0.0, 1.0), 0.0);
  selectedBall = 0;
  matchState.mouseModifier = 0;
  EXPECT_NEAR(BallTravelLimit(0.0, 1.0), 8.0, 1e-9);
  matchState.mouseModifier = 2;
  EXPECT_NEAR(BallTravelLimit(0.0, 1.0), cushionLines.cushionLinePosZ, 1e-9);
}

TEST_F(CoreLinks, RewindRaisesTheGameLoopFlags) {
  rewindUnavailableF = 0;
  EventBufSize = 10;
  playedF = 0;
  skipRulesF = ignoreMouseF = ignoreKeyF = redrawF = 0;
  ASSERT_EQ(StartPlayback(2), 0);
  EXPECT_EQ(skipRulesF, 1);
  AdvancePlayback();
  EXPECT_EQ(ignoreMouseF, 1);
  EXPECT_EQ(ignoreKeyF, 1);
  skipRulesF = ignoreMouseF = ignoreKeyF = 0;
}

TEST_F(CoreLinks, ScratchedCueBallIsPlacedInTheKitchen) {
  balls[0].phase = PHASE_OFF_TABLE;
  balls[0].pos[0] = OFF_TABLE_MARK;
  shotInProgressF = 0;
  ASSERT_EQ(PlaybackDone(), 1);
  EXPECT_EQ(cueBallScratchedF, 1);
  EXPECT_NE(balls[0].pos[0], OFF_TABLE_MARK);
  EXPECT_LT(balls[0].pos[2], 0.0);  // the head half
  cueBallScratchedF = 0;
}
}  // namespace
