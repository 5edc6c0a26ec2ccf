// "Waiting For Connection": the modeless box shown while one copy of the game waits for the
// other; Cancel sets the abort flag that the connection loop polls.
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialog/dialog.h"
#include "platform/dialog/qt_dialog.h"
#include "platform/window/window.h"
#include "remote/remote_session.h"
#include "shell/dialog_helpers.h"
#include "shell/menus.h"
#include "remote/session_state.h"

namespace {

constexpr int DIALOG_WAITING = 162;

QPointer<QDialog> waitingDialog;

// Cancel: the box closes and the loop that waits learns it from connectAbortF.
void WaitingDlgCancel() {
  if (waitingDialog) {
    waitingDialog->hide();
    waitingDialog->deleteLater();
  }
  remoteSession.connectAbortF = 1;
  waitingDialog = nullptr;
  UpdateMenuBarState();
}

class WaitingDialog : public QDialog {
 public:
  explicit WaitingDialog(QWidget* owner) : QDialog(owner) {
    setObjectName("WaitingForConnection");
    setProperty("dialogId", DIALOG_WAITING);
    setWindowTitle(QStringLiteral("Waiting For Connection"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Click Cancel to abort remote connect"), this);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName("cancel");
    SetDlgItemId(cancel, IDCANCEL);
    row->addStretch();
    row->addWidget(cancel);
    row->addStretch();
    layout->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, [] { WaitingDlgCancel(); });
  }

 protected:
  void reject() override { WaitingDlgCancel(); }
};

}  // namespace

void OpenWaitingDialog() {
  if (!QApplication::instance() || waitingDialog) return;
  auto* dialog = new WaitingDialog(MainWindowWidget());
  dialog->setModal(false);
  waitingDialog = dialog;
  ShowModelessDialog(dialog);
  UpdateMenuBarState();
}

void CloseWaitingDialog() {
  if (waitingDialog) {
    waitingDialog->hide();
    waitingDialog->deleteLater();
    waitingDialog = nullptr;
  }
  UpdateMenuBarState();
  if (QApplication::instance()) BringMainWindowToFront();
}

int IsWaitingDialogOpen() { return waitingDialog ? 1 : 0; }
