// The connection dialogs of remote play: "Choose Connection Mechanism", "Create Game or Connect
// to Game?", "Enter Network Game Name" and "Select Session" (window thread).
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/qt_dialog.h"
#include "remote/remote_session.h"
#include "shell/dialog_helpers.h"
#include "shell/remote_links.h"

namespace {

constexpr int LIST_CONNECTIONS = 1025, LIST_SESSIONS = 1024, EDIT_GAME_NAME = 1011, EDIT_ADDRESS = 1216;
constexpr int BUTTON_CREATE = 1005, BUTTON_CONNECT = 1006, BUTTON_REFRESH = 1215;
constexpr char DEFAULT_SEARCH_ADDRESS[] = "127.0.0.1";

// The dialog owns the button and the row only places it. No handler is connected here, so each
// caller has to do that itself.
QPushButton* AddButton(QDialog* d, QHBoxLayout* row, const char* label, int id) {
  auto* b = new QPushButton(QString::fromUtf8(label), d);
  SetDlgItemId(b, id);
  row->addWidget(b);
  return b;
}

// Gives the index of the chosen record, or -1 on Cancel, on Escape and without an application
// object.
int ChooseConnectionQt(const ConnectionRecord* records, int count) {
  if (!QApplication::instance()) return -1;
  QDialog d(MainWindowWidget());
  d.setWindowTitle(QStringLiteral("Choose Connection Mechanism"));
  auto* layout = new QVBoxLayout(&d);
  auto* list = new QListWidget(&d);
  SetDlgItemId(list, LIST_CONNECTIONS);
  // Items go in in record order, which is what lets the list's row serve as the record index.
  for (int i = 0; i < count; ++i) list->addItem(QString::fromUtf8(records[i].shortName));
  // Selects the first entry so that OK works straight away. With no records the row stays -1.
  if (count > 0) list->setCurrentRow(0);
  layout->addWidget(list);
  auto* row = new QHBoxLayout;
  QPushButton* ok = AddButton(&d, row, "OK", IDOK);
  ok->setDefault(true);
  QPushButton* cancel = AddButton(&d, row, "Cancel", IDCANCEL);
  layout->addLayout(row);
  // Without a selected row OK does nothing and the dialog stays open. The handlers capture locals
  // by reference, which holds because the modal run ends before this function returns.
  QObject::connect(ok, &QPushButton::clicked, &d, [&] {
    if (list->currentRow() >= 0) d.accept();
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, &d, [&] { d.accept(); });
  QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
  // The row is read after the dialog has closed, while `d` and its child list still exist.
  return RunModalDialog(d, MODAL_FIT | MODAL_REDRAW_AFTER) == QDialog::Accepted ? list->currentRow() : -1;
}

int CreateOrConnectQt() {
  if (!QApplication::instance()) return -1;
  QDialog d(MainWindowWidget());
  d.setWindowTitle(QStringLiteral("Create Game or Connect to Game?"));
  auto* layout = new QVBoxLayout(&d);
  auto* row = new QHBoxLayout;
  QPushButton* create = AddButton(&d, row, "Create", BUTTON_CREATE);
  QPushButton* join = AddButton(&d, row, "Connect", BUTTON_CONNECT);
  layout->addLayout(row);
  // The end codes are 1 for Create and 2 for Connect. The run below therefore leaves out
  // MODAL_RESULT_ACCEPTED, which would turn the 2 into 0.
  QObject::connect(create, &QPushButton::clicked, &d, [&] { d.done(1); });
  QObject::connect(join, &QPushButton::clicked, &d, [&] { d.done(2); });
  const int r = RunModalDialog(d, MODAL_FIT | MODAL_REDRAW_AFTER);
  // Escape ends with 0, which is handed back as -1 like any other code.
  return r == 1 || r == 2 ? r : -1;
}

// `name` is both the initial text and the result, and has to hold DP_SESSION_NAME_MAX + 1 bytes.
// It is left untouched when 0 is returned.
int EnterGameNameQt(char* name) {
  if (!QApplication::instance()) return 0;
  QDialog d(MainWindowWidget());
  d.setWindowTitle(QStringLiteral("Enter Network Game Name"));
  auto* layout = new QVBoxLayout(&d);
  auto* edit = new QLineEdit(DlgText(name), &d);
  edit->setMaxLength(DP_SESSION_NAME_MAX);
  LimitToGameText(edit);
  SetDlgItemId(edit, EDIT_GAME_NAME);
  layout->addWidget(edit);
  auto* row = new QHBoxLayout;
  QPushButton* ok = AddButton(&d, row, "OK", IDOK);
  ok->setDefault(true);
  QPushButton* cancel = AddButton(&d, row, "Cancel", IDCANCEL);
  layout->addLayout(row);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
  if (!RunModalDialog(d, MODAL_FIT | MODAL_REDRAW_AFTER | MODAL_RESULT_ACCEPTED)) return 0;
  // The edit's limit counts characters and this cut counts bytes, so the copy below stays within
  // the buffer even where a character takes several bytes.
  const std::string text = DlgBytes(edit->text()).substr(0, DP_SESSION_NAME_MAX);
  // Clearing the whole buffer first removes the tail of a longer old name and leaves a terminating
  // zero even after a name of full length.
  std::memset(name, 0, DP_SESSION_NAME_MAX + 1);
  std::memcpy(name, text.data(), text.size());
  return 1;
}

// Row n of list_ always stands for sessions_[n]: Refresh clears and refills both together, and
// Join turns the row back into an entry. Code that sorts or filters one has to do the same to the
// other.
class SelectSessionDialog : public QDialog {
 public:
  SelectSessionDialog(QWidget* owner, const char* playerName) : QDialog(owner), playerName_(playerName) {
    setWindowTitle(QStringLiteral("Select Session"));
    auto* layout = new QVBoxLayout(this);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(new QLabel(QStringLiteral("Address:"), this));
    address_ = new QLineEdit(QString::fromUtf8(DEFAULT_SEARCH_ADDRESS), this);
    SetDlgItemId(address_, EDIT_ADDRESS);
    addressRow->addWidget(address_);
    layout->addLayout(addressRow);
    list_ = new QListWidget(this);
    SetDlgItemId(list_, LIST_SESSIONS);
    layout->addWidget(list_);
    auto* row = new QHBoxLayout;
    ok_ = AddButton(this, row, "OK", IDOK);
    ok_->setDefault(true);
    QPushButton* cancel = AddButton(this, row, "Cancel", IDCANCEL);
    refresh_ = AddButton(this, row, "Refresh", BUTTON_REFRESH);
    layout->addLayout(row);
    connect(ok_, &QPushButton::clicked, this, [this] { Join(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Join(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(refresh_, &QPushButton::clicked, this, [this] { Refresh(); });
    // Stays off until a search has found something; Refresh switches it.
    ok_->setEnabled(false);
  }

  // Enumerates on opening; false when the search could not be made (the dialog ends with 0).
  bool Refresh() {
    refresh_->setEnabled(false);
    list_->clear();
    sessions_.clear();
    const bool done = EnumSessions(address_->text().toStdString(), &sessions_);
    // Both values are filled in by one arg call, so a "%2" inside a session's name is not taken
    // for a placeholder.
    for (const SessionEntry& s : sessions_)
      list_->addItem(QStringLiteral("%1 (%2)").arg(DlgText(s.name), QString::fromStdString(s.address)));
    if (!sessions_.empty()) list_->setCurrentRow(0);
    ok_->setEnabled(!sessions_.empty());
    refresh_->setEnabled(true);
    return done;
  }

 private:
  // A double click arrives here as well as OK, so the row is checked again. Once a session is
  // chosen the dialog closes whether or not it could be opened: success ends with 1, failure with
  // 0, the same result as Cancel.
  void Join() {
    const int row = list_->currentRow();
    if (row < 0 || row >= int(sessions_.size())) return;
    done(DPOpenJoin(sessions_[size_t(row)], playerName_) ? 1 : 0);
  }

  // Not copied: the caller's string has to outlive the dialog, which it does during the modal run
  // in SelectSessionQt.
  const char* playerName_;
  QLineEdit* address_;
  QListWidget* list_;
  QPushButton* ok_;
  QPushButton* refresh_;
  std::vector<SessionEntry> sessions_;
};

int SelectSessionQt(const char* playerName) {
  if (!QApplication::instance()) return 0;
  SelectSessionDialog d(MainWindowWidget(), playerName);
  // The first search runs before the dialog shows, so it opens with its list filled. One that
  // could not be made (a bad address) leaves the list empty for another try.
  d.Refresh();
  return RunModalDialog(d, MODAL_FIT | MODAL_REDRAW_AFTER | MODAL_RESULT_ACCEPTED);
}

}  // namespace

// The initialisers are matched by position, so their order has to follow the fields of
// RemoteDialogs.
const RemoteDialogs qtRemoteDialogs = {ChooseConnectionQt, CreateOrConnectQt, EnterGameNameQt, SelectSessionQt};
