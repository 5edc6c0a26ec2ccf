#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/dialog/dialog.h"
#include "platform/thread/thread.h"
#include "platform/window/window.h"

namespace {

std::atomic<DialogHandle> openDialog{0};
void Track(DialogHandle h) { openDialog = h; }

// Presses `command` on the dialog from another thread as soon as it is open, the way the shot
// clock cancels a dialog when it runs out.
int RunAndPress(int command) {
  DialogForm form;
  form.caption = "Foul";
  form.text = "Play from the kitchen?";
  form.buttons = {{DLG_CHOICE_1, "Play From Kitchen"}, {DLG_CHOICE_2, "Play In Place"}, {IDCANCEL, "Cancel"}};
  form.onOpenClose = Track;
  openDialog = 0;
  std::thread presser([command] {
    while (!openDialog) SleepMs(1);
    PostDialogCommand(openDialog, command);
  });
  int r = RunDialogForm(form);
  presser.join();
  return r;
}

}  // namespace

TEST(GenericDialog, ResultIsThePressedButtonAndCancelGivesZero) {
  static char arg0[] = "test";
  static char* argv[] = {arg0, nullptr};
  ASSERT_TRUE(WindowAppInit(1, argv));
  EXPECT_EQ(RunAndPress(DLG_CHOICE_1), DLG_CHOICE_1);
  EXPECT_EQ(RunAndPress(DLG_CHOICE_2), DLG_CHOICE_2);
  EXPECT_EQ(RunAndPress(IDOK), IDOK);
  EXPECT_EQ(RunAndPress(IDCANCEL), 0);
  EXPECT_EQ(openDialog, 0);  // closed dialogs report themselves gone
  EXPECT_FALSE(PostDialogCommand(12345, IDOK));
}
