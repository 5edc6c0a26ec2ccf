#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/dialog/dialog.h"
#include "platform/thread/thread.h"
#include "rules/shot_clock.h"
#include "shell/dialog_helpers.h"
#include "test_window.h"

TEST(AckDialog, TheShotClockCancelsAnOpenAcknowledgeDialog) {
  ASSERT_TRUE(EnsureTestWindow());
  SetDialogBackend(nullptr);  // the real dialog
  std::atomic<bool> closed{false};
  std::thread clock([&] {
    // The clock runs out repeatedly until the dialog has registered itself and been cancelled.
    while (!closed) {
      CancelShotClockDialog();
      SleepMs(5);
    }
  });
  int r = AckDlgProc(159, std::string());
  closed = true;
  clock.join();
  EXPECT_EQ(r, 0);
}

TEST(AckDialog, TemplateGivesCaptionTextAndButtons) {
  const DialogTemplate* t = LoadDialogTemplate(159);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->caption, "Exit Baizeworks?");
  EXPECT_EQ(t->buttons[0].id, 1);
  EXPECT_EQ(t->buttons[1].id, 2);
  EXPECT_EQ(LoadDialogTemplate(1), nullptr);
}
