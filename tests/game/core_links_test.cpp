// The core reaches the match state, the rules and the game loop through the table the game
// fills: a shot played from it reads and writes the real match state and raises the real flags.
#include <gtest/gtest.h>

#include "core/core.h"
#include "core/core_services.h"
#include "game/core_links.h"
#include "game/game.h"
#include "rules/rules.h"
#include "tests/core/core_fixture.h"
#include "core/core_state.h"
#include "game/game_state.h"

namespace {
// Saves the match state once the table and rack are ready and puts it back after each test, since
// the tests write to globals that other tests in the program share.
class CoreLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The core calls out through the table filled here, so this comes before any use of the core.
    InstallCoreLinks();
    SetupTable(TABLE_CHAMP_POOL);
    RackBalls(16, 0.01);
    simState.gameType = GAME_NINE_BALL;
    savedMatch = matchState;
  }
  void TearDown() override {
    matchState = savedMatch;
    gameState.selectedBall = -1;
    gameState.hitForce = 0.0;
    simState.finishShotF = 0;
    simState.playbackMode = 0;
    simState.shotInProgressF = 0;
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
  // The record gives the way the ball goes, the match state the way back along the cue, so aim and
  // side offset change sign while the height does not. cueBack z is exactly -1 despite the
  // elevation of 0.05: it stays level and the tilt is held in cueElevation.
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
  gameState.hitForce = 80.0;
  StartPreviewShot();
  EXPECT_EQ(matchState.strokeSpeed, 80.0);
  // The aim points back along the cue, so -1 in z sends the ball toward +1.
  EXPECT_EQ(simState.stateQueue[0].dir[2], 1.0);
  EXPECT_GT(simState.stateQueue[0].speed, 0.0);
}

TEST_F(CoreLinks, DraggedBallIsTheSelectedOneAndAmplifyPassesOtherBalls) {
  BallState two[2] = {RestingBall(0, 0), RestingBall(0, 10)};
  PutBallsOnTable(two, 2);
  gameState.selectedBall = -1;
  EXPECT_EQ(BallTravelLimit(0.0, 1.0), 0.0);
  gameState.selectedBall = 0;
  matchState.mouseModifier = 0;
  // Centres 10 apart leave 10 - 2 = 8 of free travel; with modifier 2 the other ball no longer
  // counts and the cushion line is the limit.
  EXPECT_NEAR(BallTravelLimit(0.0, 1.0), 8.0, 1e-9);
  matchState.mouseModifier = 2;
  EXPECT_NEAR(BallTravelLimit(0.0, 1.0), tableState.cushionLines.cushionLinePosZ, 1e-9);
}

TEST_F(CoreLinks, RewindRaisesTheGameLoopFlags) {
  simState.rewindUnavailableF = 0;
  simState.EventBufSize = 10;
  simState.playedF = 0;
  gameState.skipRulesF = gameState.ignoreMouseF = gameState.ignoreKeyF = gameState.redrawF = 0;
  ASSERT_EQ(StartPlayback(2), 0);
  EXPECT_EQ(gameState.skipRulesF, 1);
  AdvancePlayback();
  EXPECT_EQ(gameState.ignoreMouseF, 1);
  EXPECT_EQ(gameState.ignoreKeyF, 1);
  // TearDown does not clear these flags, so they are lowered here, or a later test could start
  // with its input ignored.
  gameState.skipRulesF = gameState.ignoreMouseF = gameState.ignoreKeyF = 0;
}

TEST_F(CoreLinks, ScratchedCueBallIsPlacedInTheKitchen) {
  simState.balls[0].phase = PHASE_OFF_TABLE;
  simState.balls[0].pos[0] = OFF_TABLE_MARK;
  simState.shotInProgressF = 0;
  ASSERT_EQ(PlaybackDone(), 1);
  EXPECT_EQ(simState.cueBallScratchedF, 1);
  // A ball off the table carries OFF_TABLE_MARK in x, so a changed x shows that it was put back.
  EXPECT_NE(simState.balls[0].pos[0], OFF_TABLE_MARK);
  EXPECT_LT(simState.balls[0].pos[2], 0.0);  // the head half
  simState.cueBallScratchedF = 0;
}
}  // namespace
