// The key remapper: "Remappable functions" lists the actions with their keys, "Modify Key Map"
// captures a new key for one of them (keys arrive from the game thread while the capture box
// has the focus), and "KeyMap Error" refuses a key bound twice.
#include <QButtonGroup>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

#include "game/game_loop.h"
#include "host/game_messages.h"
#include "game/game_services.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/qt_dialog.h"
#include "platform/log/debug_log.h"
#include "shell/dialog_helpers.h"
#include "shell/key_remap.h"
#include "shell/thread_messages.h"
#include "shell/window_proc.h"
#include "game/game_state.h"
#include "shell/shell_state.h"

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

QPushButton* AddButton(QWidget* dialog, QBoxLayout* layout, int id, const char* name, const char* label) {
  auto* b = new QPushButton(QString::fromUtf8(label), dialog);
  b->setObjectName(name);
  SetDlgItemId(b, id);
  // Buttons in a QDialog are auto-default unless told otherwise, and would take over Enter when
  // focused. Turning this off leaves Enter to the button marked as default.
  b->setAutoDefault(false);
  layout->addWidget(b);
  return b;
}

// --- KeyMap Error ----------------------------------------------------------------------------

class KeyMapErrorDialog : public QDialog {
 public:
  KeyMapErrorDialog(QWidget* owner, int action) : QDialog(owner) {
    setObjectName("KeyMapError");
    setWindowTitle(QStringLiteral("KeyMap Error"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("The keystroke below is mapped to multiple game functions.  "
                                           "There must be only one function per keystroke."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* key = new QLabel(this);
    key->setObjectName("key");
    SetDlgItemId(key, IDC_KEYMAP_ERROR_KEY);
    // The range check guards the array index. For an invalid action the key label stays blank, and
    // the list below is empty too, because ActionsSharingKey returns nothing.
    if (action >= 0 && action < KEY_ACTION_COUNT) key->setText(QString::fromUtf8(KeyCodeName(gameState.remapKeys[action])));
    layout->addWidget(key);
    layout->addWidget(new QLabel(QStringLiteral("Game functions:"), this));
    auto* list = new QListWidget(this);
    list->setObjectName("actions");
    SetDlgItemId(list, IDC_KEYMAP_ERROR_LIST);
    for (int i : ActionsSharingKey(action))
      list->addItem(QString::fromUtf8(gameState.keyActions[i].name ? gameState.keyActions[i].name : ""));
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    QPushButton* ok = AddButton(this, row, IDOK, "ok", "OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(row);
  }
};

// --- Modify Key Map --------------------------------------------------------------------------

class ModifyKeyMapDialog;
// The dialog that currently receives keys, or null. The constructor sets it and the destructor
// clears it, so a key that arrives after closing finds no target.
ModifyKeyMapDialog* openKeyMapDialog = nullptr;
void ReceiveKeyForOpenDialog(int keyCode);

// The capture box's own handling of keys is bypassed: typed characters have no effect, only the
// names of keys received from the game thread appear. Dialog navigation keys still pass.
class KeystrokeEditProc : public QObject {
 public:
  KeystrokeEditProc(QObject* parent, ModifyKeyMapDialog* dialog) : QObject(parent), dialog_(dialog) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ModifyKeyMapDialog* dialog_;
};

// These keys keep Tab order, the default button and Escape working while the box has the focus.
// Other key events are swallowed by the filter.
bool PassesToDialog(int key) {
  return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
         key == Qt::Key_Escape;
}

// Edits the key of one action. The chosen key is held in shellState.remapNewKey until OK, so
// Cancel leaves the work array as it was. Two flags steer the capture: keyboardCapture_ says
// whether keys are wanted, and acquired_ says whether the game thread has been asked to send them.
class ModifyKeyMapDialog : public QDialog {
 public:
  ModifyKeyMapDialog(QWidget* owner, int action) : QDialog(owner) {
    setObjectName("ModifyKeyMap");
    setWindowTitle(QStringLiteral("Modify Key Map"));
    // Must run before the title is built, because the title and the initial radio both read
    // shellState.remapAction.
    BeginKeyEdit(action);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(this);
    title->setObjectName("title");
    SetDlgItemId(title, IDC_REMAP_TITLE);
    title->setText(Text(RemapRowText(shellState.remapAction)));
    layout->addWidget(title);
    edit_ = new QLineEdit(this);
    edit_->setObjectName("keystroke");
    SetDlgItemId(edit_, IDC_REMAP_EDIT);
    // The filter is a child of the edit box, so Qt deletes it together with the box.
    keystrokeFilter_ = new KeystrokeEditProc(edit_, this);
    edit_->installEventFilter(keystrokeFilter_);
    edit_->setReadOnly(true);
    layout->addWidget(edit_);

    auto* group = new QGroupBox(QStringLiteral("Map to:"), this);
    auto* groupLayout = new QVBoxLayout(group);
    radios_ = new QButtonGroup(this);
    static const struct { int id; const char* name; const char* label; } kRadios[] = {
        {IDC_REMAP_KEYBOARD, "keyboard", "Keyboard"},
        {IDC_REMAP_MOUSE1, "mouse1", "Mouse Button 1"},
        {IDC_REMAP_MOUSE2, "mouse2", "Mouse Button 2"},
        {IDC_REMAP_MOUSE3, "mouse3", "Mouse Button 3"},
    };
    for (const auto& r : kRadios) {
      auto* radio = new QRadioButton(QString::fromUtf8(r.label), group);
      radio->setObjectName(r.name);
      SetDlgItemId(radio, r.id);
      // The button group reuses the control id, so idClicked hands RadioClicked an IDC value and
      // button() can look a radio up by the same number.
      radios_->addButton(radio, r.id);
      groupLayout->addWidget(radio);
    }
    layout->addWidget(group);
    auto* row = new QHBoxLayout;
    QPushButton* ok = AddButton(this, row, IDOK, "ok", "OK");
    ok->setDefault(true);
    QPushButton* cancel = AddButton(this, row, IDCANCEL, "cancel", "Cancel");
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] {
      // The commit comes before accept() so that the work array already holds the new key when the
      // modal call returns and the caller redraws the row.
      CommitKeyEdit();
      accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(radios_, &QButtonGroup::idClicked, this, [this](int id) { RadioClicked(id); });

    openKeyMapDialog = this;
    remapDialogWindow = ReceiveKeyForOpenDialog;
    keyboardCapture_ = false;
    // A key of KEY_MOUSE2 gives 1062, so that radio is checked and the box stays empty and
    // read-only. Any key that is not a mouse button gives 0 and starts in keyboard mode with its
    // name shown. setChecked does not emit idClicked, so RadioClicked does not run here and each
    // branch sets up its own state.
    int mouseRadio = MouseRadioOfKey(gameState.remapKeys[shellState.remapAction]);
    if (mouseRadio) {
      radios_->button(mouseRadio)->setChecked(true);
    } else {
      radios_->button(IDC_REMAP_KEYBOARD)->setChecked(true);
      edit_->setText(QString::fromUtf8(KeyCodeName(gameState.remapKeys[shellState.remapAction])));
      edit_->setReadOnly(false);
      // Set before the focus is requested, because EditGotFocus ignores focus while this flag is
      // false.
      keyboardCapture_ = true;
      edit_->setFocus();
    }
  }

  // The edit box is a child widget and is destroyed only after this destructor body has run.
  // Removing the filter first prevents a late focus event from calling into a dialog that is
  // already partly gone.
  ~ModifyKeyMapDialog() override {
    // The box gets its own handling back before it goes, and the game thread never stays in
    // key-remap mode once it is gone.
    edit_->removeEventFilter(keystrokeFilter_);
    if (acquired_) EditLostFocus();
    // The hook is cleared only if it still points at this dialog, so a different registered dialog
    // would keep its keys.
    if (openKeyMapDialog == this) {
      openKeyMapDialog = nullptr;
      remapDialogWindow = nullptr;
    }
  }

  // Cancel, Escape and the window's close button all come through here. The flag drops at once;
  // the release message to the game thread follows from the focus loss or the destructor.
  void reject() override {
    gameState.remapModeF = 0;
    QDialog::reject();
  }

  // Stores the key as pending and shows its name. A later key simply replaces an earlier one, and
  // the last one counts on OK.
  void ReceiveKey(int keyCode) {
    // Keys that were already on their way when a mouse button was chosen change nothing.
    if (!keyboardCapture_) return;
    ReceiveRemapKey(keyCode);
    QString name = QString::fromUtf8(KeyCodeName(keyCode));
    DebugLog(2, "edit box is about to be updated - %s", name.toUtf8().constData());
    edit_->setText(name);
  }

  // Asks the game thread for keys with a 1 in GM_REMAP_ACQUIRE; EditLostFocus sends the matching
  // 0. acquired_ remembers that a release is still owed.
  void EditGotFocus() {
    if (!keyboardCapture_) return;
    DebugLog(2, "edit box has got focus");
    PostGameMessage(GM_REMAP_ACQUIRE, 1, 0);
    gameState.remapModeF = 1;
    acquired_ = true;
  }

  void EditLostFocus() {
    DebugLog(2, "edit box has lost focus");
    PostGameMessage(GM_REMAP_ACQUIRE, 0, 0);
    gameState.remapModeF = 0;
    acquired_ = false;
  }

 private:
  // Switches between keyboard capture and a fixed mouse button. A mouse radio needs no capture: id
  // 1061 puts KEY_MOUSE1 straight into remapNewKey, and an acquisition still held is released.
  void RadioClicked(int id) {
    if (id == IDC_REMAP_KEYBOARD) {
      edit_->setReadOnly(false);
      keyboardCapture_ = true;
      edit_->setFocus();
      // Focus may already be in the box (a radio chosen by keyboard keeps it elsewhere).
      if (edit_->hasFocus() && !acquired_) EditGotFocus();
      return;
    }
    edit_->setReadOnly(true);
    shellState.remapNewKey = KeyOfMouseRadio(id);
    keyboardCapture_ = false;
    if (acquired_) EditLostFocus();
  }

  QLineEdit* edit_ = nullptr;
  KeystrokeEditProc* keystrokeFilter_ = nullptr;
  QButtonGroup* radios_ = nullptr;
  // True while the Keyboard radio is in effect; keys received while it is false are dropped.
  bool keyboardCapture_ = false;
  bool acquired_ = false;
};

// Returning true consumes the event before the edit box sees it. Focus events start or stop the
// capture and then continue to the box, so its normal focus handling still happens.
bool KeystrokeEditProc::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return !PassesToDialog(static_cast<QKeyEvent*>(event)->key());
    // Composed text arrives as an input method event rather than a key press, so it has to be
    // blocked separately.
    case QEvent::InputMethod:
      return true;
    case QEvent::FocusIn:
      dialog_->EditGotFocus();
      break;
    case QEvent::FocusOut:
      dialog_->EditLostFocus();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// Plain function that can be stored in remapDialogWindow; it forwards the key to whichever dialog
// is registered.
void ReceiveKeyForOpenDialog(int keyCode) {
  if (openKeyMapDialog) openKeyMapDialog->ReceiveKey(keyCode);
}

// --- Remappable functions --------------------------------------------------------------------

class RemapFunctionsDialog : public QDialog {
 public:
  explicit RemapFunctionsDialog(QWidget* owner) : QDialog(owner) {
    setObjectName("RemapFunctions");
    setWindowTitle(QStringLiteral("Remappable functions"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName("functions");
    SetDlgItemId(list_, IDC_REMAP_LIST);
    layout->addWidget(list_);
    auto* row = new QHBoxLayout;
    QPushButton* ok = AddButton(this, row, IDOK, "ok", "OK");
    ok->setDefault(true);
    QPushButton* cancel = AddButton(this, row, IDCANCEL, "cancel", "Cancel");
    QPushButton* defaults = AddButton(this, row, IDC_REMAP_DEFAULTS, "defaults", "Defaults");
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(defaults, &QPushButton::clicked, this, [this] { Defaults(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Edit(list_->row(item)); });

    // Has to precede the row building, since RemapRowText reads the keys from the work array.
    LoadCurrentKeysForEdit();
    for (int i = 0; i < KEY_ACTION_COUNT; ++i)
      if (IsRemapListed(i)) list_->addItem(Text(RemapRowText(i)));
    // Sorted once; rows are then replaced in place, so each action keeps its row.
    list_->sortItems();
    for (int i = 0; i < KEY_ACTION_COUNT; ++i) {
      // Sorting breaks the link between action order and row order, so each action finds its row
      // again by text. If actions 0 and 1 read "Jump - B" and "Aim - C", sorting puts "Aim" first
      // and action 0 gets listIndex 1. Unlisted actions keep -1, which matches no row.
      gameState.keyActions[i].listIndex = -1;
      if (!IsRemapListed(i)) continue;
      QString text = Text(RemapRowText(i));
      for (int r = 0; r < list_->count(); ++r)
        if (list_->item(r)->text() == text) {
          gameState.keyActions[i].listIndex = r;
          break;
        }
    }
  }

  // Double click on a row, also used by the tests.
  void Edit(int row) {
    if (row < 0) return;
    int action = -1;
    for (int i = 0; i < KEY_ACTION_COUNT && action < 0; ++i)
      if (IsRemapListed(i) && gameState.keyActions[i].listIndex == row) action = i;
    if (action < 0) return;
    OpenKeyMapDialog(this, action);
    ReplaceRow(action);
  }

 private:
  void ReplaceRow(int action) {
    int row = gameState.keyActions[action].listIndex;
    if (row < 0 || row >= list_->count()) return;
    // takeItem hands ownership to the caller, hence the delete. Inserting at the same position
    // keeps the listIndex of all other actions valid.
    delete list_->takeItem(row);
    list_->insertItem(row, Text(RemapRowText(action)));
  }

  // Changes only the work array and the visible rows; the menu labels wait for OK.
  void Defaults() {
    LoadDefaultKeysForEdit();
    for (int i = 0; i < KEY_ACTION_COUNT; ++i)
      if (IsRemapListed(i)) ReplaceRow(i);
  }

  void Ok() {
    // A result of 0 or more is an action whose key is bound twice. The error is shown over this
    // dialog, which then stays open for correction; a negative result lets it close.
    int duplicate = FindDuplicateKey();
    if (duplicate >= 0) {
      KeyMapErrorDlgProc(this, duplicate);
      return;
    }
    accept();
  }

  QListWidget* list_ = nullptr;
};

}  // namespace

// The return value tells whether the dialog could be shown, not how the user closed it.
int KeyMapErrorDlgProc(QWidget* owner, int action) {
  if (!DialogsAvailable()) return 0;
  RunDialogOver<KeyMapErrorDialog>(owner, MODAL_FIT, action);
  return 1;
}

int OpenKeyMapDialog(QWidget* owner, int action) {
  return RunDialogOver<ModifyKeyMapDialog>(owner, MODAL_FIT | MODAL_RESULT_ACCEPTED, action);
}

int RemapFunctionsDlgProc(int, const std::string&) {
  const int result = RunDialog<RemapFunctionsDialog>(MODAL_FIT | MODAL_REDRAW_AFTER | MODAL_RESULT_ACCEPTED);
  // Runs only after the duplicate check has let OK through. Labels and the GM_NEWKEYS message are
  // both skipped on Cancel, so the menus keep their old key names.
  if (result) {
    RewriteRemappedMenuLabels();
    PostGameMessage(GM_NEWKEYS, 0, 0);
  }
  return result;
}
