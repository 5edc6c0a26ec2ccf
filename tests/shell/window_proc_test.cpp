/*
 * Calls MainWndProc directly with single messages, on a test thread that poses as the window
 * thread. The effects are read from the messages left in the game queue, the dialogs asked for and
 * the flags in the shared host and window thread state. Except in the termination test no game
 * thread runs, so posted messages stay queued until Drain takes them. The resume flag only records
 * a request; ResumeStep carries it out.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "game/game.h"
#include "platform/dialog/dialog.h"
#include "shell/thread_messages.h"
#include "shell/window_proc.h"
#include "shell/window_thread.h"
#include "test_window.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "shell/shell_state.h"

namespace {

std::vector<int> asked;
int answer = 1;
int FakeDialog(const DialogForm& form) {
  asked.push_back(form.dialogId);
  return answer;
}

class WindowProcTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(EnsureTestWindow()); }
  void SetUp() override {
    PumpWindowEvents();  // nothing left over from an earlier test
    hostState.windowThreadId = std::this_thread::get_id();
    SetDialogBackend(FakeDialog);
    asked.clear();
    answer = 1;
    hostState.gdiModeF = hostState.menuModeF = hostState.haltedF = 0;
    windowThreadState.resumeRequestF = 0;
    windowThreadState.initResult = 0;
    hostState.gameQueue.Close();
    hostState.gameQueue.Open();
    // Set without a real thread, because a post does nothing while this flag is clear.
    hostState.gameThreadRunning = true;
    gameState.gameQuitF = 0;
    // The termination test posts a quit, which must not carry over into another test.
    ClearQuit();
  }
  void TearDown() override {
    SetDialogBackend(nullptr);
    hostState.gameThreadRunning = false;
    hostState.gameQueue.Close();
    ClearQuit();
  }
  // Takes everything out of the queue, so each check sees only what was posted since the one
  // before.
  std::vector<uint32_t> Drain() {
    std::vector<uint32_t> codes;
    GameThreadMessage m;
    while (hostState.gameQueue.TryTake(m)) codes.push_back(m.message);
    return codes;
  }
};

}  // namespace

TEST_F(WindowProcTest, CloseAsksAndOnlyOkTerminates) {
  answer = 0;
  MainWndProc({WM_CLOSE, 0, 0, {}});
  EXPECT_EQ(asked, std::vector<int>{159});
  EXPECT_EQ(Drain(), std::vector<uint32_t>{GM_END_ACTION});  // a running shot ends at once
  EXPECT_EQ(windowThreadState.resumeRequestF, 1);  // back to the game

  answer = 1;
  MainWndProc({WM_CLOSE, 0, 0, {}});
  // The shot is ended before the game is told to terminate, and the order in the queue is part of
  // the check.
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{GM_END_ACTION, GM_TERMINATE}));
}

TEST_F(WindowProcTest, CloseDuringAShotIsRefusedWithoutAsking) {
  simState.shotInProgressF = 1;
  MainWndProc({WM_CLOSE, 0, 0, {}});
  simState.shotInProgressF = 0;
  EXPECT_TRUE(asked.empty());
  // The game thread is asked to finish the shot at once, so a second close succeeds; the window
  // thread itself writes no game state.
  EXPECT_EQ(Drain(), std::vector<uint32_t>{GM_END_ACTION});
  EXPECT_EQ(simState.finishShotF, 0);
}

TEST_F(WindowProcTest, StartedGameThreadIsAskedForItsDevicesOnce) {
  MainWndProc({GM_GAME_THREAD_STARTED, 0, 0, {}});
  EXPECT_EQ(Drain(), std::vector<uint32_t>{GM_DEVICE_INITIALIZE});
  // Reports the devices as ready. The first start message was answered because initResult was
  // still 0; with 1 stored, the second posts nothing.
  MainWndProc({WM_USER_INIT_RESULT, 0, 1, {}});
  EXPECT_EQ(windowThreadState.initResult, 1);
  MainWndProc({GM_GAME_THREAD_STARTED, 0, 0, {}});
  EXPECT_TRUE(Drain().empty());
}

TEST_F(WindowProcTest, TerminationEndsTheGameThreadAndTheLoop) {
  // SetUp left the queue open. It is closed here so that the wait below ends only when the new
  // thread has opened it itself.
  hostState.gameQueue.Close();
  ASSERT_TRUE(StartJoinableThread(windowThreadState.gameThread, GameThreadProc));
  while (!hostState.gameQueue.IsOpen()) SleepMs(1);
  // Returns only after the game thread has handled the message, so the termination meets a loop
  // that is already running.
  GameMessage(GM_DRAWTEST);  // the thread's loop pumps its queue
  MainWndProc({WM_USER_TERM, 0, 0, {}});
  EXPECT_FALSE(hostState.gameThreadRunning);
  EXPECT_EQ(gameState.gameQuitF, 1);
  EXPECT_TRUE(QuitPosted());
}

TEST_F(WindowProcTest, ResumeStepLeavesMenuModeAndResumesTheGame) {
  // After the dialog is answered, menu mode stays on until ResumeStep ends it and posts GM_RESUME.
  MainWndProc({WM_USER_ACK_DIALOG, 159, 0, {}});
  EXPECT_EQ(windowThreadState.resumeRequestF, 1);
  EXPECT_EQ(hostState.menuModeF, 1);
  ResumeStep();
  EXPECT_EQ(windowThreadState.resumeRequestF, 0);
  EXPECT_EQ(hostState.menuModeF, 0);
  EXPECT_EQ(hostState.gdiModeF, 0);
  EXPECT_EQ(Drain(), std::vector<uint32_t>{GM_RESUME});
}

namespace {
uint32_t fakeMs = 0;
uint32_t FakeMs() { return fakeMs; }
}  // namespace

TEST_F(WindowProcTest, EscapeReturnsToTheGameOnlyAfterTheMenuKeyPress) {
  clockTimeSource = FakeMs;
  fakeMs = 10000;
  // The clock is ticked after each change of fakeMs, so that the handler works with the new time.
  ClockTick();
  MainWndProc({WM_USER_MENU_MODE, 0, 0, {}});
  EXPECT_EQ(hostState.menuModeF, 1);
  EXPECT_EQ(hostState.gdiModeF, 1);
  struct Case {
    uint32_t after;
    int resumes;
  };
  // Escape counts only when more than 250 ms have passed since menu mode began: 250 is still
  // ignored and 251 resumes.
  for (Case c : {Case{100, 0}, Case{250, 0}, Case{251, 1}}) {
    windowThreadState.resumeRequestF = 0;
    fakeMs = 10000 + c.after;
    ClockTick();
    MainWndProc({WM_KEYDOWN, VK_ESCAPE, 0, {}});
    EXPECT_EQ(windowThreadState.resumeRequestF, c.resumes) << c.after;
  }
  // The clock source is shared by the whole program, so the real one is put back for later tests.
  clockTimeSource = PlatformMillis;
}

TEST_F(WindowProcTest, AltEnterTogglesTheDisplayMode) {
  // With Alt held, Windows reports keys as system key messages, hence WM_SYSKEYUP and not
  // WM_KEYUP.
  MainWndProc({WM_SYSKEYUP, VK_RETURN, 0, {}});
  EXPECT_EQ(Drain(), std::vector<uint32_t>{GM_TOGGLEMODE});
  EXPECT_EQ(windowThreadState.resumeRequestF, 1);
}
