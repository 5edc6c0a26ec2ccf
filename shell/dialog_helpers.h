#pragma once
// Window-thread helpers shared by every dialog, and the two generic dialog procedures.
#include <string>

#include "platform/dialog/dialog.h"
#include "platform/window/window.h"
#include "resources/dialog_table.h"
#include "shell/thread_messages.h"

// The decimal number at the start of `dialogText` after leading blanks; 0 without a digit.
int ParseDlgNumber();

// The generic acknowledge procedure: the template's caption, text (or `text` when given) and
// buttons; OK gives 1, Cancel and Escape 0, the choices 1037 and 1038. While open it is the
// shot clock's dialog, which cancels it when the clock runs out.
int AckDlgProc(int dialogId, const std::string& text);
// The same for the rule-choice dialogs, without a text parameter.
int ChoiceDlgProc(int dialogId, const std::string& text);

// The template of a dialog resource (null when there is none).
const DialogTemplate* LoadDialogTemplate(int resourceId);

// Placement and control helpers for the Qt dialogs of every subsystem (their *_dialog.cpp
// files). Each centres over the main window, or over the screen while `haltedF` is set.
class QDialog;
class QWidget;
void CenterDialog(QWidget* dialog, int dx, int dy);
void SizeDialogToWindow(QWidget* dialog, double fraction, int fixedWidth, int fixedHeight);
void SizeDialogToScreen(QWidget* dialog, double fraction, int fixedWidth, int fixedHeight);
// Controls are found by their numeric id (SetDlgItemId in platform/dialog/qt_dialog.h).
void EnableDlgItem(QWidget* dialog, int controlId, int enable);
// An edit control is also read-only exactly while it is disabled.
void EnableDlgEdit(QWidget* dialog, int controlId, int enable);

// Tab dialogs keep their pages in a TabPageSet held in the dialog's user data: the tab
// control, the page on view, where pages go, and per tab the page template and procedure.
// Only the selected page exists; ShowTabPage replaces it.
class QTabBar;
struct TabPageSet;
// Builds the page of template `templateId` as a child of `dialog`; it may read `set.record`.
using TabPageProc = QWidget* (*)(QWidget* dialog, const TabPageSet& set, int templateId);
constexpr int TAB_PAGE_MAX = 18;
struct TabPageSet {
  QTabBar* tabControl = nullptr;
  QWidget* currentPage = nullptr;
  WinRect pageRect{};  // in the dialog's client coordinates
  int pageTemplate[TAB_PAGE_MAX] = {};
  TabPageProc pageProc[TAB_PAGE_MAX] = {};
  void* record = nullptr;  // what the pages show
};
// Keeps `set` in the dialog's user data (null removes it); the caller owns the record.
void SetTabPageSet(QWidget* dialog, TabPageSet* set);
TabPageSet* GetTabPageSet(QWidget* dialog);
// Closes the page on view and creates the selected tab's page at the page rectangle.
void ShowTabPage(QWidget* dialog);

// ---- running a dialog -----------------------------------------------------------------------

// What the modal runner does besides centring the dialog and running it (window thread only).
enum ModalDialogFlag : unsigned {
  MODAL_FIT = 1u,               // sizes it to its contents first (else the caller has sized it)
  MODAL_REDRAW_AFTER = 2u,      // redraws the main window once it has closed
  MODAL_SHOT_CLOCK = 4u,        // while open the shot clock cancels it when the clock runs out
  MODAL_RESULT_ACCEPTED = 8u,   // hands back 1 when it was accepted, else 0 (not its own code)
};
using ShotClockCancelFn = void (*)(void* dialog);

// Centres `dialog` over the main window, runs it modally and hands back the code it ended with
// (or, with MODAL_RESULT_ACCEPTED, 1 or 0). Under MODAL_SHOT_CLOCK the clock's running out
// calls `cancel` with the dialog, by default a queued reject; it is unregistered on closing.
// A dialog run from inside another's comes back to the outer one, which stays open.
int RunModalDialog(QDialog& dialog, unsigned flags, ShotClockCancelFn cancel = nullptr);

// Dialogs can be shown only while the application object exists.
bool DialogsAvailable();
// The main window, owner of every dialog (null before it exists).
QWidget* DialogOwner();

// Builds a `Dialog`(owner, args...) and runs it as RunModalDialog does; 0 without an
// application. Under MODAL_REDRAW_AFTER the main window is redrawn once the dialog is gone.
template <class Dialog, class... Args>
int RunDialogOver(QWidget* owner, unsigned flags, Args&&... args) {
  if (!DialogsAvailable()) return 0;
  int result;
  {
    Dialog dialog(owner, static_cast<Args&&>(args)...);
    result = RunModalDialog(dialog, flags & ~MODAL_REDRAW_AFTER);
  }
  if (flags & MODAL_REDRAW_AFTER) RedrawMainWindow();
  return result;
}
// The same over the main window.
template <class Dialog, class... Args>
int RunDialog(unsigned flags, Args&&... args) {
  return RunDialogOver<Dialog>(DialogOwner(), flags, static_cast<Args&&>(args)...);
}

// Runs a generic dialog form as the shot clock's dialog (the clock cancels it when it runs
// out), then redraws the main window; hands back the form's result.
int RunShotClockForm(DialogForm& form);

// The closing "OK" button of a simple dialog: control IDOK, object name "ok", the default
// button, centred at the end of `layout`; pressing it accepts the dialog.
class QBoxLayout;
class QPushButton;
QPushButton* AddOkButton(QDialog* dialog, QBoxLayout* layout);

// Fits a modeless dialog to its contents, centres it over the main window and shows it.
void ShowModelessDialog(QDialog* dialog);
