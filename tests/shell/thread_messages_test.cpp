#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "game/game.h"
#include "platform/dialog/dialog.h"
#include "platform/window/window.h"
#include "shell/thread_messages.h"
#include "shell/window_proc.h"
#include "shell/window_thread.h"
#include "test_window.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "shell/shell_state.h"

namespace {

// Dialogs answer at once with the next scripted button and are recorded.
std::vector<DialogForm> shown;
int nextAnswer = 1;
int FakeDialog(const DialogForm& form) {
  shown.push_back(form);
  return nextAnswer;
}

int failuresLeft = 0;
int postAttempts = 0;
std::vector<int> sleeps;
bool FlakyPost(int, uint32_t, int32_t, const std::string&) {
  ++postAttempts;
  if (failuresLeft > 0) {
    --failuresLeft;
    return false;
  }
  return true;
}
void RecordSleep(int ms) { sleeps.push_back(ms); }

// The test thread plays the window thread; a helper thread plays the game thread.
class ThreadMessagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(EnsureTestWindow()); }
  void SetUp() override {
    PumpWindowEvents();  // nothing left over from an earlier test
    hostState.windowThreadId = std::this_thread::get_id();
    SetDialogBackend(FakeDialog);
    shown.clear();
    nextAnswer = 1;
    hostState.gdiModeF = 0;
    hostState.menuModeF = 0;
    hostState.haltedF = 0;
    windowThreadState.resumeRequestF = 0;
    hostState.crossThreadDialogF = 0;
    hostState.fAppActive = 0;
    hostState.messageDoneEvent.Reset();
    hostState.threadSuspendedEvent.Reset();
    hostState.threadResumeEvent.Reset();
    hostState.gameQueue.Close();
    hostState.gameQueue.Open();
    hostState.gameThreadRunning = true;
    gameState.gameQuitF = 0;
  }
  void TearDown() override {
    gamePostHook = defaultHook;
    postRetrySleep = SleepMs;
    hostState.gameThreadRunning = false;
    hostState.gameQueue.Close();
    SetDialogBackend(nullptr);
  }
  // Serves the window's messages until `done` holds (bounded so a fault fails, not hangs).
  template <typename Pred>
  bool PumpUntil(Pred done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
      PumpWindowEvents();
      SleepMs(1);
    }
    return done();
  }
  bool (*defaultHook)(int, uint32_t, int32_t, const std::string&) = gamePostHook;
};

// A stand-in game thread: pumps its queue until GM_EXIT_PROCESS.
void RunGameQueue() {
  while (!gameState.gameQuitF) {
    PumpGameMessages();
    hostState.gameQueue.WaitNotEmpty(5);
  }
}

}  // namespace

TEST_F(ThreadMessagesTest, PostBeforeTheGameThreadExistsDoesNothing) {
  hostState.gameThreadRunning = false;
  EXPECT_EQ(PostGameMessage(GM_RESUME, 0, 0), 0);
  EXPECT_EQ(hostState.gameQueue.Size(), 0u);
}

TEST_F(ThreadMessagesTest, FailedPostsAreRetried100MsApartUpTo20Attempts) {
  gamePostHook = FlakyPost;
  postRetrySleep = RecordSleep;
  struct Case {
    int failures;
    int result, attempts, sleeps;
  };
  const Case cases[] = {{0, 1, 1, 0}, {4, 1, 5, 4}, {19, 1, 20, 19}, {25, 0, 20, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failures);
    failuresLeft = c.failures;
    postAttempts = 0;
    sleeps.clear();
    EXPECT_EQ(PostGameMessage(GM_RESUME, 0, 0), c.result);
    EXPECT_EQ(postAttempts, c.attempts);
    EXPECT_EQ(static_cast<int>(sleeps.size()), c.sleeps);
    for (int ms : sleeps) EXPECT_EQ(ms, 100);
  }
}

TEST_F(ThreadMessagesTest, PayloadTravelsByValue) {
  std::string path = "/tmp/a game.bzg";
  PostGameMessage(GM_LOAD_GAME, 0, 1, path);
  path.assign("overwritten");
  GameThreadMessage m;
  ASSERT_TRUE(hostState.gameQueue.TryTake(m));
  EXPECT_EQ(m.payload, "/tmp/a game.bzg");
  EXPECT_FALSE(m.wait);
}

TEST_F(ThreadMessagesTest, WaitingMessageSetsTheDoneEventAfterItsHandler) {
  std::thread game(RunGameQueue);
  gameState.playState = PS_AIM;
  // The sender returns only after the handler ran, for a known code and an ignored one.
  GameMessage(GM_NEXT_GAME_STATE, 0, PS_VIEW);
  EXPECT_EQ(gameState.playState, PS_VIEW);
  GameMessage(GM_DRAWTEST, 0, 0);
  EXPECT_EQ(gameState.playState, PS_VIEW);
  PostGameMessage(GM_EXIT_PROCESS);
  game.join();
}

TEST_F(ThreadMessagesTest, SuspendParksAndResumesTheGameThread) {
  std::thread game(RunGameQueue);
  gameState.playState = PS_AIM;
  SuspendGameThread(1);
  PostGameMessage(GM_NEXT_GAME_STATE, 0, PS_VIEW);
  SleepMs(30);
  EXPECT_EQ(gameState.playState, PS_AIM);  // parked: nothing is handled
  SuspendGameThread(0);
  GameMessage(GM_DRAWTEST);  // returns once the thread runs again
  EXPECT_EQ(gameState.playState, PS_VIEW);
  PostGameMessage(GM_EXIT_PROCESS);
  game.join();
}

TEST_F(ThreadMessagesTest, SuspensionWaitsForAQueuedRequestOfTheGameThread) {
  std::atomic<int> answer{-1};
  nextAnswer = DLG_CHOICE_2;
  std::thread game([&] {
    answer = AskAckDialog(159);  // blocks until the window thread served it
    RunGameQueue();
  });
  while (!hostState.crossThreadDialogF) SleepMs(1);
  int deferredBefore = hostState.suspendDeferredCount;
  SuspendGameThread(1);  // serves the request first, then parks the thread
  EXPECT_EQ(hostState.suspendDeferredCount, deferredBefore + 1);
  EXPECT_EQ(answer, DLG_CHOICE_2);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].dialogId, 159);
  SuspendGameThread(0);
  PostGameMessage(GM_EXIT_PROCESS);
  game.join();
}

TEST_F(ThreadMessagesTest, ErrorBoxFromTheGameThreadReturnsOnlyAfterItClosed) {
  std::atomic<bool> returned{false};
  std::thread game([&] {
    ShowError(40011);
    returned = true;
  });
  while (!hostState.crossThreadDialogF) SleepMs(1);
  SleepMs(20);
  EXPECT_FALSE(returned);  // the box has not been shown yet
  ASSERT_TRUE(PumpUntil([&] { return returned.load(); }));
  game.join();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Error");
  EXPECT_EQ(hostState.crossThreadDialogF, 0);
}

TEST_F(ThreadMessagesTest, AckDialogFromTheGameThreadReturnsAtOnceAndAskReturnsTheButton) {
  std::thread([] { ShowAckDialogText(159, "a copied text"); }).join();
  EXPECT_TRUE(shown.empty());  // returned before the window thread showed anything
  ASSERT_TRUE(PumpUntil([] { return !shown.empty(); }));
  EXPECT_EQ(shown[0].text, "a copied text");

  nextAnswer = DLG_CHOICE_1;
  std::atomic<int> answer{-1};
  std::thread game([&] { answer = AskAckDialog(159); });
  ASSERT_TRUE(PumpUntil([&] { return answer.load() != -1; }));
  game.join();
  EXPECT_EQ(answer, DLG_CHOICE_1);
}

TEST_F(ThreadMessagesTest, GdiAndMenuModeAroundWindowThreadDialogs) {
  // Entered by the routine: GDI mode is left by the main loop's resume step afterwards.
  EXPECT_EQ(AskAckDialog(159), 1);
  EXPECT_EQ(windowThreadState.resumeRequestF, 1);
  EXPECT_EQ(hostState.gdiModeF, 1);
  ResumeStep();
  EXPECT_EQ(hostState.gdiModeF, 0);
  EXPECT_EQ(hostState.menuModeF, 0);

  // A message box while GDI mode is already on leaves GDI and menu mode on.
  hostState.gdiModeF = 1;
  hostState.menuModeF = 1;
  ShowWarning(100);
  EXPECT_EQ(hostState.gdiModeF, 1);
  EXPECT_EQ(hostState.menuModeF, 1);

  // While halted a dialog neither enters GDI mode nor asks for the resume step.
  hostState.gdiModeF = 0;
  hostState.menuModeF = 0;
  hostState.haltedF = 1;
  windowThreadState.resumeRequestF = 0;
  AskAckDialog(159);
  EXPECT_EQ(hostState.gdiModeF, 0);
  EXPECT_EQ(windowThreadState.resumeRequestF, 0);
}
