// The confirmation and rule-choice dialogs of the menu commands. A template in the shared dialog
// table is used when it has one; else these texts and buttons, as the commands name them.
#include <string>

#include "platform/dialog/dialog.h"
#include "platform/window/window.h"
#include "rules/shot_clock.h"
#include "shell/dialog_helpers.h"
#include "shell/menu_commands.h"

namespace {

// Every row has three button slots; a button id of 0 marks a slot as unused.
struct CommandDialog {
  int id;
  const char* caption;
  const char* text;
  DialogButtonForm buttons[3];
};

const DialogButtonForm kOk = {1, "OK"};
const DialogButtonForm kCancel = {2, "Cancel"};
const DialogButtonForm kNone = {0, ""};

// The button ids are the results the caller gets, and their meaning belongs to the row: 1037 is
// "Re-Rack" in 153 but "Opponent Shoot" in 366. The order within a row is the order handed to the
// form, so it may be changed without changing the results; the ids may not.
const CommandDialog kDialogs[] = {
    {148, "Game Setup Acknowledge", "Are you sure you want to cancel the current match and start a new one ?",
     {kOk, kCancel, kNone}},
    {149, "Miscall", "Miscall Last Shot ?", {kOk, kCancel, kNone}},
    {150, "Change Turn", "Change Player Turn ?", {kOk, kCancel, kNone}},
    {151, "Resign", "Resign Game?", {kOk, kCancel, kNone}},
    {152, "Draw", "Draw Game?", {kOk, kCancel, kNone}},
    {310, "Quit Match", "Quit Match?", {kOk, kCancel, kNone}},
    {363, "Help File Failure", "Make sure the Baizeworks Parlor CDROM is in the CDROM drive.",
     {{1, "&Retry"}, kCancel, kNone}},
    {367, "Spot Lowest Ball", "Spot Lowest Ball?", {kOk, kCancel, kNone}},
    {394, "Tracking Warning", "The two machines no longer agree on the position of the balls.", {kOk, kNone, kNone}},
    {153, "Eight Ball Made On Break", "The eight ball was made on the break.",
     {{1037, "Re-Rack"}, {1038, "Play Current"}, kNone}},
    {213, "Illegal Break Options", "Illegal break.", {{1, "Play Current"}, {1037, "Re-Rack"}, {1038, "Re-Break"}}},
    {216, "Illegal Break", "Illegal break.", {{1037, "Re-Rack"}, {1038, "Play Current"}, kNone}},
    {327, "Foul", "Foul.", {{1037, "Play From D"}, {1038, "Play In Place"}, kNone}},
    {364, "Illegal Break", "Illegal break.", {{1037, "Re-Rack"}, {1038, "Play Current"}, kNone}},
    {366, "Foul", "Foul.", {{1038, "Play Current"}, {1037, "Opponent Shoot"}, kNone}},
    {381, "Foul", "Foul.", {{1038, "Play In Place"}, {1037, "Play From Kitchen"}, kNone}},
    {3, "Illegal Break", "Illegal break.", {{1037, "Re-Rack"}, {1038, "Opponent Re-Break"}, kNone}},
};

void CancelOpenDialog(void* dialog) {
  // The pointer carries the handle's number, not an address, so it is cast back and must never be
  // dereferenced.
  PostDialogCommand(static_cast<DialogHandle>(reinterpret_cast<intptr_t>(dialog)), IDCANCEL);
}

// While open the dialog is the one the shot clock cancels when it runs out.
void ShotClockRegistration(DialogHandle dialog) {
  // A zero handle clears the registration, so the clock keeps no handle of a dialog that has
  // closed.
  if (dialog)
    RegisterShotClockDialog(reinterpret_cast<void*>(static_cast<intptr_t>(dialog)), CancelOpenDialog);
  else
    RegisterShotClockDialog(nullptr, nullptr);
}

}  // namespace

int CommandDlgProc(int dialogId, const std::string& text) {
  // A template wins over the row of the same id in kDialogs.
  if (LoadDialogTemplate(dialogId)) return AckDlgProc(dialogId, text);
  for (const CommandDialog& d : kDialogs) {
    if (d.id != dialogId) continue;
    DialogForm form;
    form.dialogId = dialogId;
    form.caption = d.caption;
    // An empty text from the caller means the row's own wording.
    form.text = text.empty() ? d.text : text;
    // Skips the unused slots: 394 ends up with a single button, 213 with three.
    for (const DialogButtonForm& b : d.buttons)
      if (b.id) form.buttons.push_back(b);
    form.onOpenClose = ShotClockRegistration;
    int r = RunDialogForm(form);
    RedrawMainWindow();
    return r;
  }
  // An id in neither table still goes to the generic procedure, with the caller's text.
  return AckDlgProc(dialogId, text);
}
