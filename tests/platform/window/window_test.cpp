/*
 * Checks the window layer on one real main window shared by the suite: its message loop, calls
 * from other threads, menus, quitting and placement. Messages posted or sent to the window end up
 * in one procedure, which logs them and, for one of them, opens a modal dialog so that a second
 * loop runs inside the first. Globals record what happened in which loop. Each test first drains
 * the events left by the one before and then resets the log, counters and end flag.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/thread/thread.h"
#include "platform/window/window.h"

namespace {

// Numbers above WM_USER are free for a program's own messages; these also stay clear of the
// WM_USER + 19 posted below.
constexpr unsigned MSG_OUTER = WM_USER + 200;
constexpr unsigned MSG_NESTED = WM_USER + 201;
constexpr unsigned MSG_SENT = WM_USER + 202;

std::vector<unsigned> seen;
int resumesInsideOuter = 0;  // resume steps run while MSG_OUTER's dialog was open
int resumesAfterOuter = 0;
bool insideOuter = false;
std::atomic<DialogHandle> openDialog{0};
// Set once the dialog has closed; it both ends the outer loop through KeepRunning and tells Resume
// which counter to raise.
bool loopDone = false;

// Runs with the handle when the dialog opens; a zero handle is stored and starts nothing.
void TrackDialog(DialogHandle h) {
  openDialog = h;
  if (h) {
    // While the modal dialog runs, a message arrives and then the dialog is closed.
    PostWindowMessage(MSG_NESTED);
    std::thread([h] {
      // The pause gives the dialog's own loop time to dispatch the nested message before the
      // dialog closes.
      SleepMs(20);
      PostDialogCommand(h, IDOK);
    }).detach();
  }
}

intptr_t Proc(const WindowMessage& m) {
  seen.push_back(m.message);
  switch (m.message) {
    case MSG_OUTER: {
      DialogForm form;
      form.caption = "nested";
      form.buttons = {{IDOK, "OK"}};
      form.onOpenClose = TrackDialog;
      insideOuter = true;
      // Blocks until the dialog closes. Meanwhile this procedure is entered again for MSG_NESTED,
      // with the outer call still on the stack.
      RunDialogForm(form);
      insideOuter = false;
      loopDone = true;
      return 0;
    }
    case MSG_SENT:
      // With 20 and 2 the sender gets 20 * 2 + 2 = 42, which shows that both parameters and the
      // answer came across.
      return static_cast<intptr_t>(m.wParam * 2 + m.lParam);
    default:
      return 0;
  }
}

void Resume() {
  if (insideOuter) ++resumesInsideOuter;
  if (loopDone) ++resumesAfterOuter;
}
int KeepRunning() { return loopDone ? 0 : 1; }

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    ASSERT_TRUE(WindowAppInit(1, argv));
    ASSERT_TRUE(CreateMainWindow("Baizeworks Parlor (TM)", {0, 0, 640, 480}, Proc));
  }
  void SetUp() override {
    // Has to come before the clearing, or late messages from the previous test would land in the
    // new log.
    PumpWindowEvents();
    seen.clear();
    resumesInsideOuter = resumesAfterOuter = 0;
    loopDone = false;
  }
};

}  // namespace

TEST_F(WindowTest, ResumeStepRunsOnlyAtTheLoopsOwnLevel) {
  PostWindowMessage(MSG_OUTER);
  // KeepRunning gives 0 as soon as the dialog has closed, so the count of at least one below also
  // shows that the loop does the resume step for the last message before it leaves.
  RunWindowLoop(KeepRunning, Resume);
  // The nested message was dispatched inside the dialog's loop, without a resume step; the
  // outer one got its step once the dialog had closed.
  ASSERT_NE(std::find(seen.begin(), seen.end(), MSG_NESTED), seen.end());
  EXPECT_EQ(resumesInsideOuter, 0);
  EXPECT_GE(resumesAfterOuter, 1);
}

TEST_F(WindowTest, PostedTextsAndSentCallsFromAnotherThread) {
  // The answer crosses threads: the loop watches it as an atomic.
  std::atomic<intptr_t> result{0};
  std::thread other([&] {
    PostWindowMessage(WM_USER + 19, 159, 1, "a text");
    result = SendWindowMessage(MSG_SENT, 20, 2);  // waits for the window thread
  });
  // The sender is blocked until this thread handles its message, so joining without pumping would
  // hang both. Zero stands for no answer yet, which works because the expected answer is not zero.
  while (result.load() == 0) {
    PumpWindowEvents();
    SleepMs(1);
  }
  other.join();
  EXPECT_EQ(result.load(), 42);
  EXPECT_NE(std::find(seen.begin(), seen.end(), WM_USER + 19), seen.end());
}

TEST_F(WindowTest, MenusByCommandAndByPosition) {
  MenuHandle bar = GetMainMenuBar();
  ASSERT_NE(bar, 0);
  MenuHandle file = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuPopup(bar, file, "&File"));
  AppendMenuItem(file, 40028, "&New Game...");
  AppendMenuSeparator(file);
  AppendMenuItem(file, 40001, "&Load Game...\tCtrl-L");
  // The bar belongs to the shared window, so this holds only while no earlier test has added a
  // popup to it.
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  EXPECT_EQ(GetMenuItemCount(file), 3);
  // A separator takes up a position and counts as an item, but has no command: the order is 40028,
  // separator, 40001.
  EXPECT_EQ(GetMenuItemId(file, 1), -1);
  EXPECT_EQ(GetMenuItemId(file, 2), 40001);

  EXPECT_TRUE(EnableMenuItem(file, 40001, MF_BYCOMMAND | MF_GRAYED));
  EXPECT_FALSE(IsMenuItemEnabled(file, 2, MF_BYPOSITION));
  // The item is not directly on the bar, so a search by command must go down into the popups.
  EXPECT_TRUE(EnableMenuItem(bar, 40001, MF_BYCOMMAND | MF_ENABLED));  // found through the bar
  EXPECT_TRUE(IsMenuItemEnabled(file, 40001, MF_BYCOMMAND));
  EXPECT_TRUE(CheckMenuItem(file, 0, MF_BYPOSITION | MF_CHECKED));
  EXPECT_TRUE(IsMenuItemChecked(file, 40028, MF_BYCOMMAND));
  EXPECT_TRUE(CheckMenuItem(file, 40028, MF_BYCOMMAND | MF_UNCHECKED));
  EXPECT_FALSE(IsMenuItemChecked(file, 40028, MF_BYCOMMAND));
  EXPECT_TRUE(SetMenuItemLabel(file, 40028, MF_BYCOMMAND, "&New Match"));
  EXPECT_EQ(GetMenuItemLabel(file, 0, MF_BYPOSITION), "&New Match");
  EXPECT_FALSE(EnableMenuItem(file, 99999, MF_BYCOMMAND));

  // Empties the popup but keeps its handle usable, as the item appended next shows.
  RemoveAllMenuItems(file);
  EXPECT_EQ(GetMenuItemCount(file), 0);
  AppendMenuItem(file, 10000, "Desktop Window");
  EXPECT_EQ(GetMenuItemId(file, 0), 10000);
  DrawMenuBar();
}

TEST_F(WindowTest, AnItemThatLosesItsCheckMarkShowsNoBox) {
  MenuHandle popup = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuPopup(GetMainMenuBar(), popup, "&Options"));
  AppendMenuItem(popup, 40145, "Called &Safety");
  ASSERT_TRUE(CheckMenuItem(popup, 40145, MF_BYCOMMAND | MF_CHECKED));
  ASSERT_TRUE(CheckMenuItem(popup, 40145, MF_BYCOMMAND | MF_UNCHECKED));
  EXPECT_FALSE(IsMenuItemChecked(popup, 40145, MF_BYCOMMAND));
  const QAction* item = nullptr;
  // The menu functions give out handles, not Qt objects, so the action is found by its exact label
  // among the menus of the whole application.
  for (QWidget* w : QApplication::allWidgets())
    if (auto* m = qobject_cast<QMenu*>(w))
      for (QAction* a : m->actions())
        if (a->text() == "Called &Safety") item = a;
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isCheckable());  // drawn like an item that never had a check mark
}

TEST_F(WindowTest, PlacementIsReadableAndQuitEndsTheLoop) {
  WinRect r = GetMainWindowNormalRect();
  EXPECT_GT(r.right - r.left, 0);
  EXPECT_FALSE(IsMainWindowMinimized());
  PostQuitMessage(0);
  RunWindowLoop(nullptr, nullptr);  // returns at once
  EXPECT_TRUE(QuitPosted());
  // The quit mark outlasts the loop, so without this a later loop in the same process would end at
  // once.
  ClearQuit();
}

TEST_F(WindowTest, FullScreenCoversTheScreenAndDesktopGivesTheRectangleBack) {
  const WinRect screen = GetScreenRect();
  SetMainWindowFullScreen(640, 480);
  PumpWindowEvents();
  WinRect r = GetMainWindowRect();
  // Compared as limits, since the window may reach past the screen edges; the 640 by 480 passed in
  // is not the size it ends up with.
  EXPECT_LE(r.left, screen.left);
  EXPECT_LE(r.top, screen.top);
  EXPECT_GE(r.right, screen.right);
  EXPECT_GE(r.bottom, screen.bottom);

  SetMainWindowDesktop({0, 0, 640, 480});
  PumpWindowEvents();
  r = GetMainWindowNormalRect();
  // Only the size is compared, because the window system may choose another position.
  EXPECT_EQ(r.right - r.left, 640);
  EXPECT_EQ(r.bottom - r.top, 480);
}
