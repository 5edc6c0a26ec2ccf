/*
 * Checks the acknowledge dialog from two sides: its stored templates and what reaches the player.
 * The first test runs the real dialog and has a second thread cancel it, while the last swaps in a
 * backend that records the form and answers at once. The chosen backend stays in force between
 * calls, so a test sets the one it needs before calling AckDlgProc.
 */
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
  // Blocks this thread until the dialog closes, which is why the cancelling runs on another. The
  // expected 0 differs from both button ids of template 159, 1 and 2.
  int r = AckDlgProc(159, std::string());
  // Must come before the join, since the clock thread loops until it sees this flag.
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

namespace {

DialogForm shownForm;
int RecordForm(const DialogForm& form) {
  shownForm = form;
  return IDOK;
}

}  // namespace

// Each acknowledge dialog that the game shows by number must find its caption and text; a
// missing template opens an empty box with only an OK button.
TEST(AckDialog, EveryAcknowledgeDialogShownByNumberHasItsText) {
  struct Case {
    int id;
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {165, "File Type Error",
       "Only saved games of type Net/Modem or Another Player may be loaded during Net/Modem play."},
      {176, "File Error", "File Load Operation Failed"},
      {398, "Bowlliards Change Turn", "Unable to change turn in the 10th frame or later."},
      {148, "Game Setup Acknowledge", "Are you sure you want to cancel the current match and start a new one ?"},
      {312, "Missing opponents file", "Unable to load profile.dll.  Reinstall Baizeworks Parlor"},
      {156, "Acknowledge", "The font selected is too large.\nChoose another font or Cancel the font dialog."},
      {313, "Missing File", "Unable to load the following file.  Reinstall Baizeworks Parlor"},
      {370, "Scene Resolution Error", "Your video card does not have enough texture memory for this scene file."},
  };
  SetDialogBackend(RecordForm);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const DialogTemplate* t = LoadDialogTemplate(c.id);
    ASSERT_NE(t, nullptr);
    // Cleared for each case, so a dialog that never reached the backend would show an empty
    // caption, not the previous case's.
    shownForm = DialogForm();
    EXPECT_EQ(AckDlgProc(c.id, std::string()), IDOK);
    EXPECT_EQ(shownForm.caption, c.caption);
    EXPECT_EQ(shownForm.text, c.text);
    ASSERT_FALSE(shownForm.buttons.empty());
    EXPECT_EQ(shownForm.buttons[0].id, IDOK);
  }
  SetDialogBackend(nullptr);
}
