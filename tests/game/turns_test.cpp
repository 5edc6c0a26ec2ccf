#include "control_fixture.h"

#include "opponent/candidates.h"
#include "opponent/search.h"
#include "platform/thread/thread.h"
#include "scene/frame.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"

namespace {

class TurnsTest : public ControlTest {
 protected:
  // A local stroke in a connected remote game, sent at time 0.
  void StrokeInRemoteGame() {
    rulesState.playMode = PLAY_REMOTE;
    gameState.remoteState = 1;
    matchState.currentPlayer = 0;
    RemoteSendShot(1);
    gameState.shotStartTime = gameState.shotResendTime = ClockNow();
  }
  // Passes of the loop every 100 ms from `from` to `to`: the playback's re-send check while
  // it runs, then the end of shot.
  int RunEndOfShot(uint32_t playbackEnd, uint32_t to) {
    int done = 0;
    for (uint32_t t = 100; t <= to && !done; t += 100) {
      AdvanceTo(t);
      if (t < playbackEnd) {
        if (!ShotAckSettled()) CheckShotResend();
      } else if (t == playbackEnd) {
        EndOfShot(1);
      } else {
        done = EndOfShot(0);
      }
    }
    return done;
  }
};

TEST_F(TurnsTest, SilentPeerGetsTheShotEveryTwoSecondsThenOneMessageAndTheSyncGivesUpOnce) {
  StrokeInRemoteGame();
  ASSERT_TRUE(RunEndOfShot(3000, 60000));
  // Every 2000 ms while the balls run; after they stop, re-sending resumes 2000 ms into the
  // wait and keeps its rhythm until the message, 20000 ms after the stroke.
  std::vector<uint32_t> expected = {2000};
  for (uint32_t t = 5000; t < 20000; t += 2000) expected.push_back(t);
  EXPECT_EQ(controlLog.shotResends, expected);
  ASSERT_FALSE(controlLog.errorTimes.empty());
  EXPECT_EQ(controlLog.errorTimes.front(), 20000u);
  // The rules still judge this side's result, then the sync is sent and re-sent for 20 s.
  EXPECT_EQ(controlLog.evaluations, 1);
  ASSERT_FALSE(controlLog.syncSends.empty());
  uint32_t first = controlLog.syncSends.front();
  for (size_t i = 1; i < controlLog.syncSends.size(); ++i)
    EXPECT_EQ(controlLog.syncSends[i] - controlLog.syncSends[i - 1], 2000u);
  EXPECT_LT(controlLog.syncSends.back() - first, 20000u);
  EXPECT_EQ(controlLog.errors, (std::vector<int>{99, 126}));
  EXPECT_EQ(gameState.endOfShotStep, 4);
}

TEST_F(TurnsTest, AcknowledgedShotAndSyncEndWithoutMessages) {
  StrokeInRemoteGame();
  gameState.remoteShotSync = 2;  // the peer acknowledged the shot
  int done = 0;
  for (uint32_t t = 100; t <= 5000 && !done; t += 100) {
    AdvanceTo(t);
    if (t == 1000) EndOfShot(1);
    else if (t > 1000) done = EndOfShot(0);
    if (gameState.remoteShotSync == 3 && t >= 1500) gameState.remoteShotSync = 4;  // sync acknowledged
  }
  EXPECT_TRUE(done);
  EXPECT_TRUE(controlLog.shotResends.empty());
  EXPECT_EQ(controlLog.syncSends.size(), 1u);
  EXPECT_TRUE(controlLog.errors.empty());
}

TEST_F(TurnsTest, LostConnectionEndsTheWaitsWithoutAMessage) {
  StrokeInRemoteGame();
  int done = 0;
  for (uint32_t t = 100; t <= 10000 && !done; t += 100) {
    AdvanceTo(t);
    if (t == 500) EndOfShot(1);
    else if (t > 500) done = EndOfShot(0);
    if (t == 1000) gameState.remoteState = 0;
  }
  EXPECT_TRUE(done);
  EXPECT_TRUE(controlLog.errors.empty());
}

TEST_F(TurnsTest, ClockWrapBreaksNoTimeOut) {
  fakeNow = 0xFFFFF000u;  // the millisecond clock wraps 4 s into the wait
  ClockReset();
  AdvanceTo(fakeNow);
  StrokeInRemoteGame();
  uint32_t start = ClockNow();
  EndOfShot(1);
  for (uint32_t dt = 100; dt <= 3000; dt += 100) {
    AdvanceTo(start + dt);
    EndOfShot(0);
  }
  EXPECT_EQ(controlLog.shotResends.size(), 1u);  // at 2000 ms, not at once after the wrap
  EXPECT_TRUE(controlLog.errors.empty());
}

TEST_F(TurnsTest, WatcherResendsItsAckAndJudgesTheShotItselfAfterTwentySeconds) {
  rulesState.playMode = PLAY_REMOTE;
  gameState.remoteState = 1;
  matchState.currentPlayer = 1;
  gameState.shotAckResendTime = 0;
  AdvanceTo(500);
  EXPECT_EQ(WaitRemoteShotEnd(1), 0);
  int done = 0;
  uint32_t t = 500;
  while (!done && t < 30000) {
    t += 100;
    AdvanceTo(t);
    done = WaitRemoteShotEnd(0);
  }
  EXPECT_EQ(t, 20500u);
  EXPECT_EQ(controlLog.errors, std::vector<int>{126});
  EXPECT_EQ(controlLog.evaluations, 1);
  EXPECT_EQ(controlLog.ackSends.size(), 10u);
  EXPECT_EQ(WaitRemoteShotEnd(0), 0);  // a finished wait stays finished
}

TEST_F(TurnsTest, WatcherAppliesTheShootersSync) {
  rulesState.playMode = PLAY_REMOTE;
  gameState.remoteState = 1;
  matchState.currentPlayer = 1;
  WaitRemoteShotEnd(1);
  gameState.remoteShotSync = 7;
  AdvanceTo(300);
  EXPECT_EQ(WaitRemoteShotEnd(0), 1);
  EXPECT_EQ(controlLog.syncApplied, 1);
  EXPECT_TRUE(controlLog.errors.empty());
}

// After a game over the next one-pocket rack asks for a pocket (menu command 108), on the side
// to play; no other game asks.
TEST_F(TurnsTest, OnlyOnePocketAsksForAPocketAfterARemoteGameOver) {
  struct Case {
    int game, mode, player, asks;
  } cases[] = {
      {GAME_NINE_BALL, PLAY_REMOTE, 0, 0},    {GAME_NINE_BALL, PLAY_REMOTE, 1, 0},
      {GAME_ONE_POCKET, PLAY_REMOTE, 0, 1},   {GAME_ONE_POCKET, PLAY_REMOTE, 1, 0},
      {GAME_ONE_POCKET, PLAY_TWO_PLAYERS, 1, 1},
  };
  for (const Case& c : cases) {
    simState.gameType = c.game;
    rulesState.playMode = c.mode;
    matchState.currentPlayer = c.player;
    matchState.shotOutcome = OUTCOME_GAME_OVER;
    simState.shotInProgressF = 1;  // keeps the command here instead of posting it to the window
    gameState.deferredMenuCommand = -1;
    FinishRemoteShot();
    EXPECT_EQ(gameState.deferredMenuCommand, c.asks ? CMD_PICK_POCKET : -1) << c.game << " " << c.mode << " " << c.player;
  }
  simState.shotInProgressF = 0;
  simState.finishShotF = 0;
}

TEST_F(TurnsTest, OutsideRemotePlayTheEndOfShotJudgesAndBeginsTheTurn) {
  EndOfShot(1);
  EXPECT_EQ(EndOfShot(0), 1);
  EXPECT_EQ(controlLog.evaluations, 1);
  EXPECT_EQ(EndOfShot(0), 0);  // idle again
}

TEST_F(TurnsTest, KibitzPreviewIsSwitchedOffUnlessThePlayerTurnedItOn) {
  for (int byUser : {0, 1}) {
    gameState.kibitzShotF = 1;
    gameState.pathPreviewF = 1;
    gameState.pathPreviewByUserF = static_cast<uint8_t>(byUser);
    EndOfShot(1);
    EndOfShot(0);
    EXPECT_EQ(gameState.pathPreviewF, byUser) << byUser;
    EXPECT_EQ(gameState.kibitzShotF, 0);
  }
}

TEST_F(TurnsTest, ComputerSearchWithoutAShotPassesTheTurn) {
  rulesState.playMode = PLAY_COMPUTER;
  matchState.currentPlayer = 1;
  gameState.computerViewSetF = 1;
  opponentState.coSearchState = CO_SEARCH_IDLE;
  controlLog.plans = {PLAN_SEARCHING, PLAN_SEARCHING, PLAN_NO_SHOT};
  RunComputerTurn(1);
  int ready = 0;
  for (int pass = 0; pass < 10 && gameState.computerThinkingF; ++pass) ready |= RunComputerTurn(0);
  EXPECT_FALSE(ready);
  EXPECT_EQ(gameState.computerThinkingF, 0);
  EXPECT_EQ(controlLog.posted, std::vector<int>{GM_CHANGE_TURN});
}

TEST_F(TurnsTest, ComputerResignsOrStrokes) {
  rulesState.playMode = PLAY_COMPUTER;
  matchState.currentPlayer = 1;
  gameState.computerViewSetF = 1;
  opponentState.coSearchState = CO_SEARCH_IDLE;
  controlLog.plans = {PLAN_RESIGN};
  RunComputerTurn(1);
  for (int pass = 0; pass < 5 && gameState.computerThinkingF; ++pass) RunComputerTurn(0);
  EXPECT_EQ(controlLog.posted, std::vector<int>{GM_RESIGN});

  controlLog.posted.clear();
  controlLog.plans = {PLAN_SEARCHING, PLAN_STROKE_READY};
  opponentState.plannedStroke = PlannedStroke{};
  opponentState.plannedStroke.speed = 120.0;
  opponentState.plannedStroke.aimZ = 1.0;
  RunComputerTurn(1);
  int ready = 0;
  // The cue turns and makes its practice strokes over a couple of seconds of game time.
  for (int pass = 0; pass < 400 && !ready; ++pass) {
    AdvanceTo(fakeNow + 20);
    ready = RunComputerTurn(0);
  }
  EXPECT_TRUE(ready);
  EXPECT_EQ(matchState.strokeSpeed, 120.0);
  EXPECT_EQ(matchState.cueDistance, 1.0);
  EXPECT_EQ(StartComputerShot(PS_VIEW), PS_SHOT_RUNNING);
  EXPECT_EQ(PopPlayState(PS_NEW_RACK), PS_AIM_START);
  EXPECT_TRUE(controlLog.posted.empty());
}

TEST_F(TurnsTest, TheShotCameraIgnoresTheFollowThroughForOneSecond) {
  gameState.shotCameraHoldF = 1;
  gameState.shotStartTime = 0;
  gameState.zoomKeyF = 0;
  double before[3] = {frameState.cameraForward[0], frameState.cameraForward[1], frameState.cameraForward[2]};
  AdvanceTo(999);
  gameState.mouseDeltaX = 50;
  ShotRunningStep();
  EXPECT_EQ(frameState.cameraForward[0], before[0]);
  AdvanceTo(1000);
  gameState.mouseDeltaX = 50;
  ShotRunningStep();
  EXPECT_NE(frameState.cameraForward[0], before[0]);
  EXPECT_EQ(gameState.shotCameraHoldF, 0);
}

}  // namespace

namespace {

TEST_F(ControlTest, TheComputersStrokeKeepsItsChosenShotForTheRules) {
  opponentState.chosenCandidate = CandidateShot{};
  opponentState.chosenCandidate.type = 8;  // a combination
  opponentState.chosenCandidate.pocket = 3;
  opponentState.chosenCandidate.objectBall = 2;
  opponentState.chosenCandidate.secondBall = 9;
  PrepareShotStart();
  EXPECT_EQ(rulesState.chosenShot[0], 8);
  EXPECT_EQ(rulesState.chosenShot[1], 3);
  EXPECT_EQ(rulesState.chosenShot[2], 2);
  EXPECT_EQ(rulesState.chosenShot[3], 9);
  opponentState.chosenCandidate.pocket = -1;  // no pocket called
  PrepareShotStart();
  EXPECT_EQ(rulesState.chosenShot[1], 255);
  opponentState.chosenCandidate = CandidateShot{};
}

}  // namespace

namespace {

// A local stroke and a computer's or remote stroke start the shot the same way; only the local
// one sends the shot and lets the computer's next turn show its view again.
TEST_F(ControlTest, EveryStrokeStartsItsShotAlike) {
  struct Case {
    const char* name;
    void (*strike)();
    bool sends;
  };
  const Case cases[] = {{"player", [] { SetStrokeSpeed(120.0); }, true},
                        {"computer or remote", PrepareShotStart, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetShotClockLimit(30);
    SetShotClockRunning(1);
    ClockSetShift(2);
    AdvanceTo(1234);
    matchState.tipOffsetX = 0.25;
    rulesState.matchStateBackup = MatchState{};
    matchState.shotOutcome = 3;
    matchState.mouseModifier = 2;
    gameState.mouseAction = 5;
    frameState.cueVisibleF = 1;
    gameState.shotCameraHoldF = 0;
    gameState.shotStartTime = gameState.shotResendTime = 0;
    gameState.remoteShotSync = 0;
    gameState.computerViewSetF = 1;
    c.strike();
    EXPECT_EQ(IsShotClockRunning(), 0);
    EXPECT_EQ(simState.gameClock.clockShift, 0);
    EXPECT_EQ(rulesState.matchStateBackup.tipOffsetX, 0.25);  // kept for undo and replay
    EXPECT_EQ(frameState.cueVisibleF, 0);
    EXPECT_EQ(gameState.shotCameraHoldF, 1);
    EXPECT_EQ(gameState.shotStartTime, 1234u);
    EXPECT_EQ(gameState.shotResendTime, 1234u);
    EXPECT_EQ(matchState.shotOutcome, 0);
    EXPECT_EQ(matchState.mouseModifier, 0);
    EXPECT_EQ(gameState.mouseAction, 0);
    EXPECT_EQ(gameState.remoteShotSync, c.sends ? 1 : 0);
    EXPECT_EQ(gameState.computerViewSetF, c.sends ? 0 : 1);
  }
  SetShotClockLimit(0);
}

// Stopping the computer's search: only a running one is aborted, and afterwards none runs and
// the turn no longer waits on it; a replay asked meanwhile also redraws the restored table.
TEST_F(ControlTest, StoppingTheComputersSearchLeavesItIdle) {
  for (int thinking : {0, 1}) {
    SCOPED_TRACE(thinking);
    gameState.computerThinkingF = static_cast<uint8_t>(thinking);
    opponentState.coSearchState = CO_SEARCH_ENDED;
    EXPECT_EQ(AbortComputerSearch(), thinking);
    EXPECT_EQ(gameState.computerThinkingF, 0);
    EXPECT_EQ(opponentState.coSearchState, thinking ? CO_SEARCH_IDLE : CO_SEARCH_ENDED);
  }
  gameState.computerThinkingF = 1;
  opponentState.coSearchState = CO_SEARCH_ENDED;
  EndComputerSearch();
  EXPECT_EQ(gameState.computerThinkingF, 0);
  EXPECT_EQ(opponentState.coSearchState, CO_SEARCH_IDLE);

  for (int thinking : {0, 1}) {
    SCOPED_TRACE(thinking);
    ClearPlayStack();
    gameState.computerThinkingF = static_cast<uint8_t>(thinking);
    opponentState.coSearchState = CO_SEARCH_ENDED;
    frameState.sceneDirtyF = 0;
    StepPlayState(PS_REPLAY_START, 0);
    EXPECT_EQ(gameState.computerThinkingF, 0);
    EXPECT_EQ(opponentState.coSearchState, thinking ? CO_SEARCH_IDLE : CO_SEARCH_ENDED);
    EXPECT_EQ(frameState.sceneDirtyF, thinking);
  }
  gameState.replayState = 0;
}

}  // namespace
