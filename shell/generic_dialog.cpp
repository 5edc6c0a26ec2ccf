// The generic acknowledge and choice dialogs, and the Qt side of the dialog helpers.
#include <QLineEdit>
#include <QTextEdit>
#include <QWidget>

#include "platform/dialog/dialog.h"
#include "platform/dialog/qt_dialog.h"
#include "display/gfx.h"
#include "rules/shot_clock.h"
#include "shell/dialog_helpers.h"
#include "shell/window_proc.h"
#include "display/display_state.h"
#include "host/host_state.h"

namespace {

// Builds the form in two layers. A template that loads supplies the caption, text and buttons;
// without one only a fixed caption is set. Text passed in then replaces whatever the template
// gave.
int RunTemplate(int dialogId, const std::string& text) {
  const DialogTemplate* t = LoadDialogTemplate(dialogId);
  DialogForm form;
  form.dialogId = dialogId;
  if (t) {
    form.caption = t->caption;
    form.text = t->text;
    for (const DialogTemplateButton& b : t->buttons) {
      // A button with id 0 ends the list, so entries after it are not shown.
      if (b.id == 0) break;
      form.buttons.push_back({b.id, b.label});
    }
  } else {
    form.caption = "Baizeworks Parlor";
  }
  if (!text.empty()) form.text = text;
  // Covers both a missing template and one without buttons, so the form has at least one button to
  // close it.
  if (form.buttons.empty()) form.buttons = {{IDOK, "OK"}};
  return RunShotClockForm(form);
}

}  // namespace

int AckDlgProc(int dialogId, const std::string& text) { return RunTemplate(dialogId, text); }

// The caller's text is dropped on purpose of the call: RunTemplate gets an empty string and so
// keeps the template's own text.
int ChoiceDlgProc(int dialogId, const std::string&) { return RunTemplate(dialogId, std::string()); }

void CenterDialog(QWidget* dialog, int dx, int dy) { CenterDialogWidget(dialog, dx, dy, hostState.haltedF != 0); }

void SizeDialogToWindow(QWidget* dialog, double fraction, int fixedWidth, int fixedHeight) {
  SizeDialogWidgetToWindow(dialog, fraction, fixedWidth, fixedHeight, hostState.haltedF != 0);
}

void SizeDialogToScreen(QWidget* dialog, double fraction, int fixedWidth, int fixedHeight) {
  SizeDialogWidgetToScreen(dialog, fraction, fixedWidth, fixedHeight, displayState.fullScreenWidth,
                           displayState.fullScreenHeight);
}

void EnableDlgItem(QWidget* dialog, int controlId, int enable) {
  if (QWidget* w = FindDlgItem(dialog, controlId)) w->setEnabled(enable != 0);
}

// Edit controls get read-only set as well as being disabled. The casts give null for other widget
// types, which are then only enabled or disabled.
void EnableDlgEdit(QWidget* dialog, int controlId, int enable) {
  QWidget* w = FindDlgItem(dialog, controlId);
  if (!w) return;
  w->setEnabled(enable != 0);
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->setReadOnly(!enable);
  if (auto* text = qobject_cast<QTextEdit*>(w)) text->setReadOnly(!enable);
}
