#include "control_fixture.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "rules/rules_services.h"
#include "tests/core/core_fixture.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "rules/rules_state.h"

namespace {

class PlayStateTest : public ControlTest {};

TEST_F(PlayStateTest, AFullStackRefusesThePush) {
  for (int i = 0; i < PLAY_STACK_SIZE + 50; ++i) PushPlayState(PS_AIM);
  EXPECT_EQ(PlayStackDepth(), PLAY_STACK_SIZE);
  PushPlayState(PS_VIEW);
  EXPECT_EQ(TopPlayState(), PS_AIM);
  for (int i = 0; i < PLAY_STACK_SIZE; ++i) EXPECT_EQ(PopPlayState(PS_NEW_RACK), PS_AIM);
  EXPECT_EQ(PopPlayState(PS_VIEW_START), PS_VIEW_START);
}

TEST_F(PlayStateTest, StalePlaybackStatesAreSkippedAndTheTopCanBeReplaced) {
  PushPlayState(PS_VIEW);
  PushPlayState(PS_SHOT_RUNNING);
  EXPECT_EQ(PopPlayState(PS_AIM_START), PS_VIEW);
  PushPlayState(PS_SHOT_RUNNING);
  EXPECT_EQ(PopPlayState(PS_AIM_START), PS_AIM_START);
  simState.playbackMode = 1;
  PushPlayState(PS_SHOT_RUNNING);
  EXPECT_EQ(PopPlayState(PS_AIM_START), PS_SHOT_RUNNING);
  simState.playbackMode = 0;
  EXPECT_EQ(ReplaceTopPlayState(PS_MOVE, PS_AIM_START), PS_AIM_START);  // empty stack
  PushPlayState(PS_ENGLISH);
  EXPECT_EQ(ReplaceTopPlayState(PS_MOVE, PS_AIM_START), PS_MOVE);
  EXPECT_EQ(TopPlayState(), PS_AIM_START);
}

TEST_F(PlayStateTest, EntryStates) {
  const int cases[][2] = {{PS_VIEW, PS_VIEW_START}, {PS_AIM, PS_AIM_START}, {PS_STROKE, PS_STROKE_START},
                          {PS_UNDO, PS_UNDO_START}, {PS_REPLAY, PS_REPLAY_START},
                          {PS_BALL_IN_HAND, PS_BALL_IN_HAND_START}, {PS_MOVE, PS_MOVE},
                          {PS_ENGLISH, PS_ENGLISH}, {30, 30}};
  for (const auto& c : cases) EXPECT_EQ(EntryPlayState(c[0]), c[1]) << c[0];
}

TEST_F(PlayStateTest, UnusedStatesLeaveTheMachineIdle) {
  for (int s : {29, 30, 31, static_cast<int>(PS_DIALOG_OVERHEAD)}) EXPECT_EQ(StepPlayState(s, 0), s);
}

// A kibitz shot hands the cue back: the panel names the player's aim again, not the computer.
TEST_F(PlayStateTest, AfterAKibitzShotThePanelShowsTheAimAgain) {
  const RulesServices saved = rulesServices;
  rulesServices.planComputerShot = [](int) { return int(PLAN_PASS_TURN); };  // decided at once
  for (uint8_t flags : {uint8_t{0}, uint8_t{SHOT_BALL_IN_HAND}}) {
    matchState.shotFlags = flags;
    gameState.previousPlayState = PS_AIM;
    EXPECT_EQ(StepPlayState(PS_KIBITZ_START, 0), PS_AIM);
    EXPECT_EQ(gameState.playStateWord, flags ? 6 : 2);
  }
  rulesServices = saved;
}

// A played shot without a window: a local two-player 9-ball match driven by mouse and keys
// through the input devices, the loop's steps in their order, and the next turn.
class PlayedShotTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    SetupTable(TABLE_CHAMP_POOL);
    turnServices.evaluateShot = [] {
      ++controlLog.evaluations;
      EvaluateShot();
    };
    InputResetAll();
    InputInit();
    InitKeyActions();
    rulesState.playMode = PLAY_TWO_PLAYERS;
    simState.gameType = GAME_NINE_BALL;
    gameState.autoLineup = 1;
    gameState.zoomKeyF = 0;
    gameState.pathPreviewF = 0;
    SetShotClockLimit(0);
    ResetAimPoint();
    ResetPlayFlags();
    gameState.playState = StepPlayState(PS_NEW_RACK, 0);
  }
  void TearDown() override {
    InputTerm();
    InputResetAll();
    ControlTest::TearDown();
  }
  // One loop pass 10 ms after the last.
  void Pass() {
    AdvanceTo(fakeNow + 10);
    PollInput();
    gameState.playState = StepPlayState(gameState.playState, gameState.pendingCommand);
    if (simState.playbackMode != 0) {
      if (simState.playbackMode == 1) ComputeShotEvents();
      AdvancePlayback();
      if (simState.playbackMode == 0) shotEnded = true;
    } else if (shotEnded) {
      EndOfShot(1);
      shotEnded = false;
    }
  }
  bool shotEnded = false;
};

TEST_F(PlayedShotTest, AimStrokePlayBackJudgeAndBeginTheNextTurn) {
  EXPECT_EQ(gameState.playState, PS_AIM_START);
  for (int i = 0; i < 300 && gameState.playState != PS_AIM; ++i) Pass();
  ASSERT_EQ(gameState.playState, PS_AIM);

  // Aim: the mouse turns the aim a little to the side.
  double before = matchState.aimDirection[0];
  InputFeedMouseMove(20, 0, fakeNow);
  Pass();
  EXPECT_NE(matchState.aimDirection[0], before);

  // Stroke Stick held: the stroke states; the mouse draws back, then pushes forward.
  InputFeedKey(31, 1, fakeNow);
  Pass();  // the key enters the stroke start, whose handler runs in the same pass
  EXPECT_EQ(gameState.playState, PS_STROKE);
  EXPECT_EQ(TopPlayState(), PS_AIM);
  for (int i = 0; i < 3; ++i) {
    InputFeedMouseMove(0, 2, fakeNow + 5);
    Pass();
  }
  double drawn = matchState.cueDistance;
  EXPECT_GT(drawn, 1.5);
  const double cueStart[3] = {simState.balls[0].pos[0], simState.balls[0].pos[1], simState.balls[0].pos[2]};
  for (int i = 0; i < 40 && gameState.playState == PS_STROKE; ++i) {
    InputFeedMouseMove(0, -3, fakeNow + 5);
    Pass();
  }
  ASSERT_EQ(gameState.playState, PS_SHOT_RUNNING);
  EXPECT_GT(matchState.strokeSpeed, 16.0);  // measured from the forward run
  EXPECT_LE(matchState.strokeSpeed, 350.0);
  InputFeedKey(31, 0, fakeNow);

  // The shot runs to rest, the rules judge it, and the next turn begins in aiming.
  for (int i = 0; i < 20000 && (gameState.playState == PS_SHOT_RUNNING || simState.playbackMode != 0); ++i) Pass();
  EXPECT_EQ(simState.playbackMode, 0);
  EXPECT_EQ(gameState.playState, PS_AIM_START);
  EXPECT_EQ(PlayStackDepth(), 0);
  double moved = std::hypot(simState.balls[0].pos[0] - cueStart[0], simState.balls[0].pos[2] - cueStart[2]);
  EXPECT_GT(moved, 1.0);
  EXPECT_EQ(gameState.endOfShotStep, 4);
  // BeginTurn aimed the new turn at the cue ball where it stopped.
  EXPECT_DOUBLE_EQ(matchState.aimView.target[0], simState.balls[0].pos[0]);
  EXPECT_DOUBLE_EQ(matchState.aimView.target[2], simState.balls[0].pos[2]);
  EXPECT_EQ(controlLog.evaluations, 1);
  EXPECT_EQ(matchState.shotFlags & SHOT_BREAK, 0);  // the break was judged: no longer a break
}

TEST_F(PlayedShotTest, TheShotClockRunningOutDuringTheStrokeStrokesAtSpeedZero) {
  for (int i = 0; i < 300 && gameState.playState != PS_AIM; ++i) Pass();
  InputFeedKey(31, 1, fakeNow);
  Pass();
  ASSERT_EQ(gameState.playState, PS_STROKE);
  InputFeedKey(30, 1, fakeNow);  // a key in the same pass is not dispatched
  AdvanceTo(fakeNow + 10);
  PollInput();
  gameState.playState = StepPlayState(PS_CLOCK_EXPIRED, gameState.pendingCommand);
  EXPECT_EQ(gameState.playState, PS_SHOT_RUNNING);
  EXPECT_EQ(matchState.strokeSpeed, 0.0);
}

// Recorded pushes from rest, so fast that the cue reaches the ball in the first pass of the
// stroke, when the history holds a single entry (one event, or several of one stamp): the cue
// ball is struck at the measured speed within the stroke's cap, on the break and off it.
TEST_F(PlayedShotTest, AFastPushFromRestStrikesAtAFiniteSpeedWithinTheCap) {
  struct FastPush {
    const char* name;
    bool breakShot;
    int counts;     // forward counts of each event
    int events;     // events in the pass
    bool oneStamp;  // all of them with one time stamp
    double speed;   // the stroke speed it gives
  };
  // 8 counts 2 ms after the stroke began: 8 x 256000 / 2 per ms, times 24 x 320 x 2^-24.
  const FastPush cases[] = {
      {"break, 50 counts", true, 50, 1, false, 500.0},
      {"break, 40 counts three times", true, 40, 3, false, 500.0},
      {"break, 60 counts three times at one stamp", true, 60, 3, true, 500.0},
      {"break, 8 counts", true, 8, 1, false, 468.75},
      {"no break, 45 counts", false, 45, 1, false, 350.0},
      {"no break, 20 counts twice at one stamp", false, 20, 2, true, 350.0},
  };
  bool first = true;
  for (const FastPush& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) {  // a new rack for each case
      TearDown();
      SetUp();
    }
    first = false;
    for (int i = 0; i < 300 && gameState.playState != PS_AIM; ++i) Pass();
    ASSERT_EQ(gameState.playState, PS_AIM);
    ASSERT_NE(matchState.shotFlags & SHOT_BREAK, 0);
    if (!c.breakShot) matchState.shotFlags = 0;
    TableBall before[BALL_SLOTS];
    std::copy(simState.balls, simState.balls + BALL_SLOTS, before);
    InputFeedKey(31, 1, fakeNow);
    Pass();
    ASSERT_EQ(gameState.playState, PS_STROKE);
    for (int k = 0; k < c.events; ++k) InputFeedMouseMove(0, -c.counts, fakeNow + (c.oneStamp ? 5 : 2 + 3 * k));
    Pass();
    ASSERT_EQ(gameState.playState, PS_SHOT_RUNNING);
    EXPECT_TRUE(std::isfinite(matchState.strokeSpeed));
    EXPECT_DOUBLE_EQ(matchState.strokeSpeed, c.speed);
    // The strike drove the cue ball at that speed (a centre hit keeps all of it).
    EXPECT_DOUBLE_EQ(simState.lastStrike.V, c.speed);
    EXPECT_GT(simState.stateQueue[0].speed, 0.99 * c.speed);
    InputFeedKey(31, 0, fakeNow);
    for (int i = 0; i < 20000 && (gameState.playState == PS_SHOT_RUNNING || simState.playbackMode != 0); ++i) Pass();
    ASSERT_EQ(simState.playbackMode, 0);
    int moved = 0;
    for (int b = 1; b < simState.ballCount; ++b)
      moved += std::hypot(simState.balls[b].pos[0] - before[b].pos[0], simState.balls[b].pos[2] - before[b].pos[2]) > 0.01;
    if (c.breakShot) {
      EXPECT_GT(moved, 0) << "the rack was not touched";
    }
  }
}

}  // namespace
