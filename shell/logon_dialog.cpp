// The logon dialogs: "Baizeworks Logon" for either seat, "New User Entry", "User Already Exists"
// and "Delete User".
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "platform/dialog/qt_dialog.h"
#include "platform/window/window.h"
#include "players/player_database.h"
#include "resources/strings.h"
#include "shell/dialog_helpers.h"
#include "shell/logon.h"
#include "shell/thread_messages.h"
#include "shell/window_proc.h"
#include "shell/window_thread.h"
#include "host/host_state.h"
#include "players/players_state.h"

namespace {

// These ids are attached to the widgets with SetDlgItemId, so a control can be found by number as
// in a dialog resource.
constexpr int ID_OK = 1, ID_CANCEL = 2;
constexpr int ID_NEW_USER = 1065, ID_USER_LIST = 1066, ID_NAME_EDIT = 1068, ID_DELETE_USER = 1069,
              ID_DELETE_NAME = 1070, ID_QUIT = 1091;
// Each pair holds the text for seat 0 first and for seat 1 second; the last button reads as Quit
// or as Cancel accordingly.
constexpr int STRING_TITLE_PRIMARY = 58117, STRING_TITLE_SECONDARY = 58118;
constexpr int STRING_QUIT = 58148, STRING_CANCEL = 58149;
constexpr int BITMAP_LOGON_BANNER = 185, BITMAP_LOGON_EMBLEM = 186;

QString Text(const char* s) { return QString::fromUtf8(s); }

QPushButton* Button(QWidget* parent, int id, const char* label) {
  auto* b = new QPushButton(Text(label), parent);
  SetDlgItemId(b, id);
  // Qt makes buttons in a dialog auto-default, which would let Enter press whichever one has the
  // focus. With that off, Enter goes to the button marked with setDefault.
  b->setAutoDefault(false);
  return b;
}

// A picture of the data folder in a label; null when its file is missing or damaged.
QLabel* Picture(QWidget* parent, int id, const char* name) {
  QPixmap picture = DataBitmap(hostState.installDir, id);
  if (picture.isNull()) return nullptr;
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setPixmap(picture);
  return label;
}

// Every dialog here redraws the main window before it closes.
int Finish(QDialog& dialog, int result) {
  RedrawMainWindow();
  dialog.done(result);
  return result;
}

void RunUserExistsDialog(QWidget* owner) {
  QDialog dialog(owner);
  dialog.setWindowTitle(Text("User Already Exists"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QLabel(
      Text("The user name you have entered already exists.  Please enter a different name."), &dialog);
  text->setWordWrap(true);
  text->setMinimumWidth(260);
  layout->addWidget(text);
  QPushButton* ok = Button(&dialog, ID_OK, "OK");
  ok->setDefault(true);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  // The lambda holds a reference to the dialog on this stack frame, which is sound because the
  // dialog is also the connection's context object and the connection ends with it.
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] { Finish(dialog, 1); });
  RunModalDialog(dialog, MODAL_FIT);
}

// "New User Entry": 1 when a user was created and seated.
int RunNewUserDialog(QWidget* owner, int seat) {
  QDialog dialog(owner);
  dialog.setWindowTitle(Text("New User Entry"));
  dialog.setObjectName("NewUser");
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(Text("Enter your user name:"), &dialog));
  auto* edit = new QLineEdit(&dialog);
  SetDlgItemId(edit, ID_NAME_EDIT);
  // The same limit as the cut in CreateUser, so what the user sees in the field is what gets
  // stored.
  edit->setMaxLength(USER_NAME_MAX);
  LimitToGameText(edit);
  layout->addWidget(edit);
  auto* row = new QHBoxLayout();
  QPushButton* ok = Button(&dialog, ID_OK, "OK");
  ok->setDefault(true);
  QPushButton* cancel = Button(&dialog, ID_CANCEL, "Cancel");
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addStretch(1);
  layout->addLayout(row);
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog, edit, seat] {
    // An unsaved user counts as success because the player exists and is seated in memory. An
    // existing name leaves this dialog open behind the notice and returns the focus to the field
    // for another try. An empty name matches neither branch, so OK then does nothing.
    int r = CreateUser(seat, DlgBytes(edit->text()));
    if (r == NEW_USER_CREATED || r == NEW_USER_UNSAVED) {
      Finish(dialog, 1);
    } else if (r == NEW_USER_EXISTS) {
      RunUserExistsDialog(&dialog);
      edit->setFocus();
    }
  });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { Finish(dialog, 0); });
  edit->clear();
  edit->setFocus();
  return RunModalDialog(dialog, MODAL_FIT | MODAL_RESULT_ACCEPTED);
}

// "Delete User": 1 when the player was deleted.
int RunDeleteUserDialog(QWidget* owner, int playerId, const std::string& name) {
  QDialog dialog(owner);
  dialog.setWindowTitle(Text("Delete User"));
  dialog.setObjectName("DeleteUser");
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(Text("Are you sure you want to delete the following user?"), &dialog));
  auto* edit = new QLineEdit(DlgText(name), &dialog);
  SetDlgItemId(edit, ID_DELETE_NAME);
  // The name is shown for confirmation only; the deletion goes by playerId and does not read this
  // field.
  edit->setReadOnly(true);
  layout->addWidget(edit);
  auto* row = new QHBoxLayout();
  QPushButton* del = Button(&dialog, ID_OK, "Delete");
  QPushButton* cancel = Button(&dialog, ID_CANCEL, "Cancel");
  // Cancel is the default, so pressing Enter by habit does not delete anybody.
  cancel->setDefault(true);
  row->addStretch(1);
  row->addWidget(del);
  row->addWidget(cancel);
  row->addStretch(1);
  layout->addLayout(row);
  // DeleteUserById's result becomes the dialog's result: a refused deletion closes the dialog with
  // 0, and the logon list is then left as it was.
  QObject::connect(del, &QPushButton::clicked, &dialog,
                   [&dialog, playerId] { Finish(dialog, DeleteUserById(playerId)); });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { Finish(dialog, 0); });
  return RunModalDialog(dialog, MODAL_FIT | MODAL_RESULT_ACCEPTED);
}

// The logon list for one seat. Seating a user, either from the list or through New User, closes
// the dialog with 1; Quit or Cancel closes it with 0. Deleting a user keeps it open and refills
// the list. The Set User and Delete User buttons are enabled only while a name is selected.
class LogonDialog : public QDialog {
 public:
  LogonDialog(QWidget* owner, int seat) : QDialog(owner), seat_(seat) {
    setObjectName("Logon");
    setWindowTitle(Text(LoadStringText(seat == 0 ? STRING_TITLE_PRIMARY : STRING_TITLE_SECONDARY)));
    auto* layout = new QVBoxLayout(this);
    // A missing picture gives null and is left out of the layout, so the logon still works without
    // its bitmaps.
    if (QLabel* banner = Picture(this, BITMAP_LOGON_BANNER, "banner")) layout->addWidget(banner, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(Text("Choose User ID or select New User"), this));
    auto* body = new QHBoxLayout();
    list_ = new QListWidget(this);
    SetDlgItemId(list_, ID_USER_LIST);
    list_->setSortingEnabled(true);
    list_->setMinimumSize(200, 160);
    body->addWidget(list_, 1);
    auto* buttons = new QVBoxLayout();
    setUser_ = Button(this, ID_OK, "Set User");
    setUser_->setDefault(true);
    QPushButton* newUser = Button(this, ID_NEW_USER, "New User");
    deleteUser_ = Button(this, ID_DELETE_USER, "Delete User");
    QPushButton* quit = Button(this, ID_QUIT, LoadStringText(seat == 0 ? STRING_QUIT : STRING_CANCEL));
    for (QPushButton* b : {setUser_, newUser, deleteUser_, quit}) buttons->addWidget(b);
    buttons->addStretch(1);
    if (QLabel* emblem = Picture(this, BITMAP_LOGON_EMBLEM, "emblem")) buttons->addWidget(emblem, 0, Qt::AlignHCenter);
    body->addLayout(buttons);
    layout->addLayout(body);

    connect(setUser_, &QPushButton::clicked, this, [this] { SetUser(); });
    // A double click takes the same path as the Set User button.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { SetUser(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { EnableChoice(!list_->selectedItems().isEmpty()); });
    connect(newUser, &QPushButton::clicked, this, [this] {
      // The new user is already seated when the inner dialog returns 1, so the logon closes
      // without a further choice from the list.
      if (RunNewUserDialog(this, seat_)) Finish(*this, 1);
    });
    connect(deleteUser_, &QPushButton::clicked, this, [this] { DeleteUser(); });
    // Calls Finish directly, because reject() ignores the request for seat 0 and Quit would then
    // have no effect there.
    connect(quit, &QPushButton::clicked, this, [this] { Finish(*this, 0); });

    // Runs last, since it uses the list and both buttons created above.
    FillList(true);
  }

 protected:
  // Escape and the frame's close: the secondary logon is cancelled, the primary one waits for a
  // user or Quit.
  void reject() override {
    // Finish closes through done(), which does not call reject(), so this cannot recurse.
    if (seat_ == 1) Finish(*this, 0);
  }

 private:
  void EnableChoice(bool on) {
    setUser_->setEnabled(on);
    deleteUser_->setEnabled(on);
  }

  // The same rule fills the list when the dialog opens and after a deletion, so seat 0's player
  // is never offered for seat 1.
  void FillList(bool preselect) {
    list_->clear();
    // Nothing is selected in a freshly cleared list, so both buttons go off here without relying
    // on a selection signal.
    EnableChoice(false);
    std::vector<std::string> names = LogonUserList(seat_);
    for (const std::string& n : names) list_->addItem(DlgText(n));
    if (!preselect) return;
    std::string pick = LogonPreselection(seat_, names);
    if (pick.empty()) return;
    // Matching is exact and case-sensitive, so a last user "Ann" does not select an entry "ann".
    QList<QListWidgetItem*> found = list_->findItems(DlgText(pick), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!found.isEmpty()) {
      list_->setCurrentItem(found.front());
      found.front()->setSelected(true);
      EnableChoice(true);
    }
  }

  // Converts the shown text back to the game's bytes with DlgBytes, the counterpart of the DlgText
  // used when filling the list. An empty string means that nothing is selected.
  std::string Selected() const {
    QList<QListWidgetItem*> items = list_->selectedItems();
    return items.isEmpty() ? std::string() : DlgBytes(items.front()->text());
  }

  void SetUser() {
    std::string name = Selected();
    if (name.empty()) return;
    // When the name can no longer be seated the dialog stays open for another choice.
    if (SeatUserByName(seat_, name)) Finish(*this, 1);
  }

  void DeleteUser() {
    std::string name = Selected();
    if (name.empty()) return;
    int id = GetPlayerIdByName(name.c_str());
    if (id == -1) return;
    // Refills without a preselection, so after a deletion the user has to pick a name before
    // either button works again.
    if (RunDeleteUserDialog(this, id, name)) FillList(false);
  }

  int seat_;
  QListWidget* list_ = nullptr;
  QPushButton* setUser_ = nullptr;
  QPushButton* deleteUser_ = nullptr;
};

}  // namespace

int LogonDlgProc(int seat) {
  if (!DialogsAvailable() || seat < 0 || seat > 1) return 0;
  // Before anyone picks a name from a list that came up empty, say why it did.
  if (seat == 0 && TakePlayersFileDamageNotice()) ShowWarning(STRING_PLAYERS_FILE_DAMAGED);
  // The result is 1 only when a user was seated. For seat 1 a 0 just goes back to the caller,
  // while for seat 0 it also asks the program to exit.
  const int r = RunDialog<LogonDialog>(MODAL_FIT | MODAL_RESULT_ACCEPTED, seat);
  // Quitting the primary logon ends the program the way Exit does.
  if (!r && seat == 0) RequestProgramExit();
  return r;
}

int RunLogonDialog() { return LogonDlgProc(0); }

int AskSecondUser() {
  if (!LogonDlgProc(1)) return 0;
  // Locked only after the dialog has closed, so the database is not held while the user is
  // choosing. The record is then read and its name copied under one lock.
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (playersState.seats[1].record) CopyPlayerName(playersState.secondaryPlayerName, playersState.seats[1].record->name.c_str());
  return 1;
}
