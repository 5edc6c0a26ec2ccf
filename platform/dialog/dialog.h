#pragma once
// Generic modal dialogs (message boxes, acknowledge and choice dialogs) on the window thread,
// and the placement rules every dialog follows. Callers stay free of Qt.
#include <string>
#include <vector>

#include "platform/window/window.h"

// Dialog result codes of the buttons.
enum : int {
  IDOK = 1,
  IDCANCEL = 2,
  DLG_RESULT_CANCEL = 0,
  DLG_CHOICE_1 = 1037,
  DLG_CHOICE_2 = 1038,
};

enum DialogIcon : int { DIALOG_ICON_NONE = 0, DIALOG_ICON_WARNING = 1, DIALOG_ICON_ERROR = 2 };

using DialogHandle = int;  // 0 = none

struct DialogButtonForm {
  int id;             // IDOK, IDCANCEL, 1037, 1038
  std::string label;  // "&" marks the mnemonic
};

struct DialogForm {
  int dialogId = 0;  // the resource id, for fakes and logs
  std::string caption;
  std::string text;
  std::vector<DialogButtonForm> buttons;
  int icon = DIALOG_ICON_NONE;
  // Called with the open dialog's handle, and again with 0 when it closes.
  void (*onOpenClose)(DialogHandle dialog) = nullptr;
};

// Runs the dialog modally and returns its result: the button's id, IDCANCEL mapped to 0, and 0
// when it was closed with Escape or the frame. Window thread only.
int RunDialogForm(const DialogForm& form);

// Replaces the Qt back end (tests answer at once); null restores it.
using DialogBackend = int (*)(const DialogForm& form);
void SetDialogBackend(DialogBackend backend);

// Ends an open dialog from any thread as if the button `commandId` was pressed.
// Returns false when that dialog is no longer open.
bool PostDialogCommand(DialogHandle dialog, int commandId);

// Placement of a dialog of rectangle `dialog` centred over `over` (the main window, or the
// screen while halted), kept inside `screen`, then moved by (dx, dy).
WinRect CenteredDialogRect(WinRect dialog, WinRect over, WinRect screen, int dx, int dy);
// Scales a dialog to `fraction` of the width of `over`, the fixed parts kept, and centres it.
WinRect SizedDialogRect(WinRect dialog, double fraction, int fixedWidth, int fixedHeight,
                        WinRect over, WinRect screen);
