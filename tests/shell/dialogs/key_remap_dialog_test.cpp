/*
 * Runs the key-remap dialogs through their own procedures. Each test registers a callback with
 * WhenDialogOpens, then makes the blocking call; the callback works the open dialog, and the
 * results are checked once the call returns. Edits collect in gameState.remapKeys, apart from the
 * live keys in keyActions. OK announces them with GM_NEWKEYS, while a cancel posts nothing and
 * leaves the live keys alone.
 */
#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <string>

#include "dialog_fixture.h"
#include "game/game_loop.h"
#include "host/game_messages.h"
#include "game/game_services.h"
#include "shell/key_remap.h"
#include "shell/menus.h"
#include "shell/window_proc.h"
#include "game/game_state.h"
#include "shell/shell_state.h"

namespace {

// Indices into gameState.keyActions and remapKeys, so they must match the order InitKeyActions
// sets up.
constexpr int UNDO = 10, REPLAY = 11, RETURN_TO_GAME = 20, CHANGE_TURN = 28, ZOOM_VIEW = 48;
// 0x200 is a flag bit joined to a key's number: 0x200 | 23 = 0x217.
constexpr int KEY_F = 33, KEY_CTRL_K = 0x200 | 23;

class KeyRemapDialogTest : public DialogTest {
 protected:
  // The menu must exist before its handles are fetched, and the last test reads labels through
  // those handles.
  void SetUp() override {
    DialogTest::SetUp();
    InitKeyActions();
    BuildMainMenu();
    GetMenuHandles();
    InitMenuKeyNames();
    gameState.remapModeF = 0;
  }
  // Tests write to the global keyActions; setting them up again keeps a changed key out of the
  // next test.
  void TearDown() override {
    InitKeyActions();
    DialogTest::TearDown();
  }
  static QListWidget* List(QDialog* d) { return Named<QListWidget>(d, "functions"); }
  // Finds the row by the action's listIndex, not by its action number. An index outside the list
  // gives an empty string, so the compare fails instead of reading a missing item.
  static std::string Row(QDialog* d, int action) {
    QListWidget* list = List(d);
    int row = gameState.keyActions[action].listIndex;
    return row >= 0 && row < list->count() ? list->item(row)->text().toStdString() : std::string();
  }
  static void Press(QDialog* d, const char* name) { Named<QAbstractButton>(d, name)->click(); }
  static std::string Name(int key) { return KeyCodeName(key); }
  static std::string ActionName(int action) { return gameState.keyActions[action].name; }
  // Double-clicks the action's row; `edit` runs in the Modify Key Map dialog that opens.
  static void EditRow(QDialog* list, int action, std::function<void(QDialog*)> edit) {
    // Registered before the double-click, because the signal does not return until the inner
    // dialog has closed. By then `edit` has run and the row can be read.
    WhenDialogOpens(edit, list, "ModifyKeyMap");
    QListWidget* w = List(list);
    emit w->itemDoubleClicked(w->item(gameState.keyActions[action].listIndex));
  }
  // The key arrives the way the game thread sends it in key-remap mode.
  static void SendKey(int code) {
    WindowMessage m;
    m.message = WM_USER_REMAP_KEY;
    m.lParam = code;
    MainWndProc(m);
  }
};

TEST_F(KeyRemapDialogTest, CapturedKeyReplacesTheRowAndOkHandsTheKeysOver) {
  std::string title, shown, rowAfter;
  bool acquired = false;
  WhenDialogOpens([&](QDialog* d) {
    EXPECT_EQ(Row(d, UNDO), ActionName(UNDO) + " - " + Name(gameState.keyActions[UNDO].key));
    EXPECT_EQ(Row(d, ZOOM_VIEW), ActionName(ZOOM_VIEW) + " - MOUSE1");
    EditRow(d, UNDO, [&](QDialog* k) {
      title = Named<QLabel>(k, "title")->text().toStdString();
      auto* edit = Named<QLineEdit>(k, "keystroke");
      // Lets pending events run first, so the capture state is read after the box has had its
      // chance to take the keys.
      QCoreApplication::processEvents();
      acquired = gameState.remapModeF == 1 && !Posts(GM_REMAP_ACQUIRE).empty() && Posts(GM_REMAP_ACQUIRE).back().wParam == 1;
      SendKey(KEY_CTRL_K);
      // Typed characters never reach the box.
      QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
      QCoreApplication::sendEvent(edit, &typed);
      shown = edit->text().toStdString();
      Press(k, "ok");
    });
    rowAfter = Row(d, UNDO);
    Press(d, "ok");
  });
  EXPECT_EQ(RemapFunctionsDlgProc(DIALOG_REMAP_FUNCTIONS, ""), 1);
  EXPECT_EQ(title, ActionName(UNDO) + " - " + Name(gameState.keyActions[UNDO].defaultKey));
  EXPECT_TRUE(acquired);
  EXPECT_EQ(shown, Name(KEY_CTRL_K));
  EXPECT_EQ(rowAfter, ActionName(UNDO) + " - " + Name(KEY_CTRL_K));
  // The new key is in the edit copy and GM_NEWKEYS went out once, yet keyActions below still holds
  // the default.
  EXPECT_EQ(gameState.remapKeys[UNDO], KEY_CTRL_K);
  EXPECT_EQ(gameState.remapModeF, 0);
  ASSERT_FALSE(Posts(GM_REMAP_ACQUIRE).empty());
  EXPECT_EQ(Posts(GM_REMAP_ACQUIRE).back().wParam, 0u);  // the box let go of the keys
  EXPECT_EQ(Posts(GM_NEWKEYS).size(), 1u);
  // The game thread takes the keys itself; the window thread never writes them.
  EXPECT_EQ(gameState.keyActions[UNDO].key, gameState.keyActions[UNDO].defaultKey);
  EXPECT_EQ(remapDialogWindow, nullptr);
}

TEST_F(KeyRemapDialogTest, DuplicateKeyIsRefusedAndTheListKeepsItsEdits) {
  std::string errorKey, rowAfterError;
  std::vector<std::string> listed;
  bool stillOpen = false;
  WhenDialogOpens([&](QDialog* d) {
    EditRow(d, REPLAY, [&](QDialog* k) {
      // Gives REPLAY the key UNDO already has. The inner dialog accepts it; the clash is found
      // only at the list's OK.
      SendKey(gameState.keyActions[UNDO].key);
      Press(k, "ok");
    });
    // Registered only now, after the key dialog has closed and before the OK that raises the error
    // box. That press returns once the box is dismissed, so the lines after it see the list as the
    // error left it.
    WhenDialogOpens(
        [&](QDialog* e) {
          errorKey = Named<QLabel>(e, "key")->text().toStdString();
          auto* list = Named<QListWidget>(e, "actions");
          for (int i = 0; i < list->count(); ++i) listed.push_back(list->item(i)->text().toStdString());
          Press(e, "ok");
        },
        d, "KeyMapError");
    Press(d, "ok");
    stillOpen = d->isVisible();
    rowAfterError = Row(d, REPLAY);
    Press(d, "cancel");
  });
  EXPECT_EQ(RemapFunctionsDlgProc(DIALOG_REMAP_FUNCTIONS, ""), 0);
  EXPECT_EQ(errorKey, Name(gameState.keyActions[UNDO].key));
  EXPECT_EQ(listed, (std::vector<std::string>{ActionName(UNDO), ActionName(REPLAY)}));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(rowAfterError, ActionName(REPLAY) + " - " + Name(gameState.keyActions[UNDO].key));
  EXPECT_TRUE(Posts(GM_NEWKEYS).empty());
}

TEST_F(KeyRemapDialogTest, DefaultsThenCancelLeavesTheKeysAndTheNextOpeningReloadsThem) {
  // A key other than the default, so that the default, the edit copy and the live key can be told
  // apart.
  gameState.keyActions[UNDO].key = KEY_F;
  std::string rowAfterDefaults, rowOnReopen;
  WhenDialogOpens([&](QDialog* d) {
    Press(d, "defaults");
    rowAfterDefaults = Row(d, UNDO);
    Press(d, "cancel");
  });
  EXPECT_EQ(RemapFunctionsDlgProc(DIALOG_REMAP_FUNCTIONS, ""), 0);
  EXPECT_EQ(rowAfterDefaults, ActionName(UNDO) + " - " + Name(gameState.keyActions[UNDO].defaultKey));
  EXPECT_EQ(gameState.keyActions[UNDO].key, KEY_F);
  WhenDialogOpens([&](QDialog* d) { rowOnReopen = Row(d, UNDO); });
  RemapFunctionsDlgProc(DIALOG_REMAP_FUNCTIONS, "");
  // Shows KEY_F, not the default chosen before the cancel: opening fills the edit copy from
  // keyActions afresh.
  EXPECT_EQ(rowOnReopen, ActionName(UNDO) + " - " + Name(KEY_F));
  EXPECT_TRUE(Posts(GM_NEWKEYS).empty());
}

TEST_F(KeyRemapDialogTest, MouseButtonChoiceStopsKeyCapture) {
  // The key dialog is opened here without the function list, so the edit copy has to be loaded by
  // hand.
  LoadCurrentKeysForEdit();
  // Both start as the opposite of what is expected, so a callback that never ran would fail the
  // checks.
  bool editReadOnly = false, keyboardChecked = true;
  WhenDialogOpens([&](QDialog* k) {
    Press(k, "mouse3");
    QCoreApplication::processEvents();
    SendKey(KEY_F);  // a key already on its way changes nothing
    editReadOnly = Named<QLineEdit>(k, "keystroke")->isReadOnly();
    keyboardChecked = Named<QAbstractButton>(k, "keyboard")->isChecked();
    Press(k, "ok");
  }, nullptr, "ModifyKeyMap");
  EXPECT_EQ(OpenKeyMapDialog(nullptr, UNDO), 1);
  EXPECT_TRUE(editReadOnly);
  EXPECT_FALSE(keyboardChecked);
  EXPECT_EQ(gameState.remapKeys[UNDO], KEY_MOUSE3);
  EXPECT_EQ(gameState.remapModeF, 0);

  // An action bound to a mouse button opens on its radio with the box read-only.
  bool mouse1Checked = false;
  WhenDialogOpens([&](QDialog* k) {
    mouse1Checked = Named<QAbstractButton>(k, "mouse1")->isChecked();
    editReadOnly = Named<QLineEdit>(k, "keystroke")->isReadOnly();
  }, nullptr, "ModifyKeyMap");
  EXPECT_EQ(OpenKeyMapDialog(nullptr, ZOOM_VIEW), 0);
  EXPECT_TRUE(mouse1Checked);
  EXPECT_TRUE(editReadOnly);
}

TEST_F(KeyRemapDialogTest, OkWithoutANewKeyKeepsTheActionsKey) {
  LoadCurrentKeysForEdit();
  // If OK used this value without a new capture, REPLAY would end up with KEY_F.
  shellState.remapNewKey = KEY_F;  // left over from an earlier capture
  WhenDialogOpens([&](QDialog* k) { Press(k, "ok"); }, nullptr, "ModifyKeyMap");
  EXPECT_EQ(OpenKeyMapDialog(nullptr, REPLAY), 1);
  EXPECT_EQ(gameState.remapKeys[REPLAY], gameState.keyActions[REPLAY].key);
}

TEST_F(KeyRemapDialogTest, OkRewritesEveryMenuLabelAlsoOfUnlistedActions) {
  WhenDialogOpens([&](QDialog* d) {
    EditRow(d, CHANGE_TURN, [&](QDialog* k) {
      SendKey(0x200 | 24);
      Press(k, "ok");
    });
    Press(d, "ok");
  });
  ASSERT_EQ(RemapFunctionsDlgProc(DIALOG_REMAP_FUNCTIONS, ""), 1);
  // This action was not edited, so its label shows that OK covers more than the changed rows. A
  // label is the menu text, a tab and the key's name.
  const KeyAction& back = gameState.keyActions[RETURN_TO_GAME];
  ASSERT_NE(back.menuHandle, 0);
  EXPECT_EQ(GetMenuItemLabel(back.menuHandle, back.menuId, MF_BYCOMMAND),
            back.menuText + "\t" + Name(back.key));
  EXPECT_EQ(GetMenuItemLabel(shellState.optionsMenu, IDM_CHANGE_TURN, MF_BYCOMMAND),
            gameState.keyActions[CHANGE_TURN].menuText + "\t" + Name(0x200 | 24));
}

}  // namespace
