/*
 * Supplies the steps dialogs share: reading a number from the dialog text, running a dialog
 * modally, and swapping tab pages. RunModalDialog takes a Qt dialog and RunShotClockForm a generic
 * form. Each registers with the shot clock only while its dialog is open, but one registers an
 * object's address and the other a handle's number, so each needs its own cancel function. Tab
 * dialogs first attach their page set with SetTabPageSet; ShowTabPage then finds it through the
 * dialog.
 */
#include "shell/dialog_helpers.h"
#include "shell/shell_state.h"

#include <cstdint>

int ParseDlgNumber() {
  const char* p = shellState.dialogText;
  // The end comes from the array's size, so text that fills the whole array needs no terminator.
  const char* end = shellState.dialogText + sizeof(shellState.dialogText);
  while (p < end && *p == ' ') ++p;
  int value = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    // At 214748364 a digit 7 still fits and gives 2147483647, while an 8 saturates. Once
    // saturated, the value stays there for the remaining digits.
    int digit = *p - '0';
    // Saturate instead of overflowing on a long run of digits.
    value = value > (2147483647 - digit) / 10 ? 2147483647 : value * 10 + digit;
    ++p;
  }
  return value;
}

const DialogTemplate* LoadDialogTemplate(int resourceId) { return FindDialogTemplate(resourceId); }

// The runner and the tab-page helpers are the Qt part of this file.
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QMetaObject>
#include <QPushButton>
#include <QTabBar>
#include <QVariant>
#include <QWidget>

#include "platform/dialog/qt_dialog.h"
#include "rules/shot_clock.h"

namespace {

constexpr char TAB_PAGE_SET_PROPERTY[] = "bzTabPageSet";

// The shot clock runs out on the game thread: the dialog is rejected on its own thread.
void RejectQueued(void* dialog) {
  // Called by name, so a dialog's own override of reject runs.
  QMetaObject::invokeMethod(static_cast<QDialog*>(dialog), "reject", Qt::QueuedConnection);
}

void CancelRegisteredForm(void* dialog) {
  PostDialogCommand(static_cast<DialogHandle>(reinterpret_cast<intptr_t>(dialog)), IDCANCEL);
}

// While open the form is the one the shot clock cancels when it runs out.
void FormShotClockRegistration(DialogHandle dialog) {
  if (dialog)
    RegisterShotClockDialog(reinterpret_cast<void*>(static_cast<intptr_t>(dialog)), CancelRegisteredForm);
  else
    RegisterShotClockDialog(nullptr, nullptr);
}

}  // namespace

int RunShotClockForm(DialogForm& form) {
  // Replaces any open/close callback the caller has put in the form.
  form.onOpenClose = FormShotClockRegistration;
  const int result = RunDialogForm(form);
  RedrawMainWindow();
  return result;
}

bool DialogsAvailable() { return QApplication::instance() != nullptr; }

QWidget* DialogOwner() { return MainWindowWidget(); }

int RunModalDialog(QDialog& dialog, unsigned flags, ShotClockCancelFn cancel) {
  // Sizing comes first because centring depends on the final size.
  if (flags & MODAL_FIT) dialog.adjustSize();
  CenterDialog(&dialog, 0, 0);
  const bool clock = (flags & MODAL_SHOT_CLOCK) != 0;
  if (clock) RegisterShotClockDialog(&dialog, cancel ? cancel : RejectQueued);
  const int result = dialog.exec();
  if (clock) RegisterShotClockDialog(nullptr, nullptr);
  if (flags & MODAL_REDRAW_AFTER) RedrawMainWindow();
  if (flags & MODAL_RESULT_ACCEPTED) return result == QDialog::Accepted ? 1 : 0;
  return result;
}

QPushButton* AddOkButton(QDialog* dialog, QBoxLayout* layout) {
  auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
  ok->setObjectName("ok");
  SetDlgItemId(ok, IDOK);
  ok->setDefault(true);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  return ok;
}

void ShowModelessDialog(QDialog* dialog) {
  dialog->adjustSize();
  CenterDialog(dialog, 0, 0);
  dialog->show();
}

void SetTabPageSet(QWidget* dialog, TabPageSet* set) {
  if (!dialog) return;
  // The property holds only the address, so the set has to outlive its use here. Null is stored as
  // 0 and reads back as null.
  dialog->setProperty(TAB_PAGE_SET_PROPERTY, QVariant::fromValue(reinterpret_cast<quintptr>(set)));
}

TabPageSet* GetTabPageSet(QWidget* dialog) {
  if (!dialog) return nullptr;
  QVariant v = dialog->property(TAB_PAGE_SET_PROPERTY);
  return v.isValid() ? reinterpret_cast<TabPageSet*>(v.value<quintptr>()) : nullptr;
}

void ShowTabPage(QWidget* dialog) {
  TabPageSet* set = GetTabPageSet(dialog);
  if (!set || !set->tabControl) return;
  int index = set->tabControl->currentIndex();
  if (set->currentPage) {
    // The page is destroyed at once, so this must not be called from a handler still running
    // inside the page. A tab without a procedure then leaves the area empty.
    delete set->currentPage;
    set->currentPage = nullptr;
  }
  if (index < 0 || index >= TAB_PAGE_MAX || !set->pageProc[index]) return;
  QWidget* page = set->pageProc[index](dialog, *set, set->pageTemplate[index]);
  if (!page) return;
  const WinRect& r = set->pageRect;
  page->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  page->show();
  set->currentPage = page;
}
