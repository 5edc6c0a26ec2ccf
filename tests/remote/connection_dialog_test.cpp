// The connection dialogs and the Waiting For Connection box, driven offscreen.
#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>

#include <cstring>

#include "../shell/dialogs/dialog_fixture.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/qt_dialog.h"
#include "remote_fixture.h"
#include "shell/remote_links.h"
#include "remote/session_state.h"

namespace {

// Runs the connection dialogs offscreen and checks both what they return and what they leave in
// the shared remoteSession. The modal ones are called through qtRemoteDialogs and return only once
// closed, so a test first hands WhenDialogOpens the clicks to make and then makes the call. The
// waiting box returns at once, and its test finds the window and clicks it directly. The session
// tests search on the port that SetUp puts in remoteSession, and TearDown closes the session
// before it restores the default port.
class ConnectionDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    remoteSession.remoteGamePort = TestPort(6);
    remoteSession.connectAbortF = 0;
  }
  void TearDown() override {
    DPClose();
    remoteSession.remoteGamePort = NET_DEFAULT_PORT;
    DialogTest::TearDown();
  }
  static QAbstractButton* Button(QWidget* dialog, int id) {
    return qobject_cast<QAbstractButton*>(FindDlgItem(dialog, id));
  }
};

// OpenWaitingDialog hands back no window, so the box is looked up by object name. Hidden windows
// are skipped, so a closed box that still exists is not taken for an open one; null when none is
// showing.
QWidget* WaitingBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "WaitingForConnection" && w->isVisible()) return w;
  return nullptr;
}

}  // namespace

TEST_F(ConnectionDialogs, WaitingBoxCancelSetsTheAbortFlagAndCloses) {
  OpenWaitingDialog();
  EXPECT_EQ(IsWaitingDialogOpen(), 1);
  QWidget* box = WaitingBox();
  ASSERT_NE(box, nullptr);
  Button(box, IDCANCEL)->click();
  EXPECT_EQ(remoteSession.connectAbortF, 1);
  EXPECT_EQ(IsWaitingDialogOpen(), 0);

  // The click above left the flag at 1; without this reset the last check could not tell a normal
  // close from a cancel.
  remoteSession.connectAbortF = 0;
  OpenWaitingDialog();
  CloseWaitingDialog();  // the connection was made: no abort
  EXPECT_EQ(IsWaitingDialogOpen(), 0);
  EXPECT_EQ(remoteSession.connectAbortF, 0);
}

TEST_F(ConnectionDialogs, ConnectionChoiceCreateOrConnectAndTheGameName) {
  ConnectionRecord records[CONNECTION_RECORD_MAX];
  const int count = EnumConnections(records, CONNECTION_RECORD_MAX);
  ASSERT_GE(count, 1);
  // The result is an index into records, so OK with the first row selected gives 0 and Cancel
  // gives -1.
  WhenDialogOpens([](QDialog* d) { Button(d, IDOK)->click(); });
  EXPECT_EQ(qtRemoteDialogs.chooseConnection(records, count), 0);
  WhenDialogOpens([](QDialog* d) { Button(d, IDCANCEL)->click(); });
  EXPECT_EQ(qtRemoteDialogs.chooseConnection(records, count), -1);

  WhenDialogOpens([](QDialog* d) { Button(d, 1006)->click(); });
  EXPECT_EQ(qtRemoteDialogs.createOrConnect(), 2);
  WhenDialogOpens([](QDialog* d) { Button(d, 1005)->click(); });
  EXPECT_EQ(qtRemoteDialogs.createOrConnect(), 1);
  WhenDialogOpens([](QDialog* d) { d->reject(); });
  EXPECT_EQ(qtRemoteDialogs.createOrConnect(), -1);

  char name[DP_SESSION_NAME_MAX + 1] = "Shark";
  WhenDialogOpens([](QDialog* d) {
    auto* edit = qobject_cast<QLineEdit*>(FindDlgItem(d, 1011));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "Shark");
    // Forty characters are more than name can hold. The dialog has to cut the text to
    // DP_SESSION_NAME_MAX, which leaves room for the closing zero.
    edit->setText(QString(40, 'n'));
    Button(d, IDOK)->click();
  });
  EXPECT_EQ(qtRemoteDialogs.enterGameName(name), 1);
  EXPECT_EQ(std::strlen(name), size_t(DP_SESSION_NAME_MAX));
}

TEST_F(ConnectionDialogs, EmptySessionListKeepsOkDisabledAndRefreshSearchesAgain) {
  WhenDialogOpens([](QDialog* d) {
    auto* list = qobject_cast<QListWidget*>(FindDlgItem(d, 1024));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(Button(d, IDOK)->isEnabled());
    Button(d, IDOK)->click();  // nothing happens
    EXPECT_TRUE(d->isVisible());
    // The checks below run straight after the click, so the new search must be over, and its
    // button enabled again, when click() returns.
    Button(d, 1215)->click();
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(Button(d, IDOK)->isEnabled());
    EXPECT_TRUE(Button(d, 1215)->isEnabled());
    Button(d, IDCANCEL)->click();
  });
  EXPECT_EQ(qtRemoteDialogs.selectSession("Bob"), 0);
  EXPECT_FALSE(DPSessionOpen());
}

TEST_F(ConnectionDialogs, AFoundSessionIsJoinedWithOk) {
  std::string error;
  // The host lives in this same process and uses the port the dialog searches, so the list finds
  // it on the loopback address.
  NetSession* host = NetCreateSession(applicationGuid, "Shark", remoteSession.remoteGamePort, &error);
  ASSERT_NE(host, nullptr) << error;
  WhenDialogOpens([](QDialog* d) {
    auto* list = qobject_cast<QListWidget*>(FindDlgItem(d, 1024));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Shark (127.0.0.1)");
    EXPECT_TRUE(Button(d, IDOK)->isEnabled());
    Button(d, IDOK)->click();
  });
  EXPECT_EQ(qtRemoteDialogs.selectSession("Bob"), 1);
  EXPECT_TRUE(DPSessionOpen());
  EXPECT_EQ(DPIsHost(), 0);
  DPClose();
  NetCloseSession(host);
}
