/*
 * Opens the game setup dialog, works its controls from a callback, and checks what OK or Cancel
 * leaves in gameState.pendingSetup and shellState.setupTableProps. Run queues the callback first
 * and then calls the dialog procedure, which comes back only when the dialog has closed. The
 * dialog opens with the menu state and the pending setup filled in by SetUp, so a test that needs
 * another start changes them before Run. Message dialogs raised on the way go to a recorder that
 * answers for the user. The state under test is global, so SetUp writes it afresh for each test.
 */
#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../test_window.h"
#include "dialog_driver.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/qt_dialog.h"
#include "shell/menus.h"
#include "shell/table_scene.h"
#include "shell/window_thread.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "shell/shell_state.h"

namespace {

// Ids of the message dialogs raised during a test, in order. RecordDialog gives askAnswer back as
// the user's answer: 1 agrees, 0 refuses.
std::vector<int> asked;
int askAnswer = 1;
int RecordDialog(const DialogForm& form) {
  asked.push_back(form.dialogId);
  return askAnswer;
}

// The cast is not checked at run time, so id has to name an existing button of d.
QAbstractButton* ButtonOf(QDialog* d, int id) { return static_cast<QAbstractButton*>(FindDlgItem(d, id)); }
QLineEdit* EditOf(QDialog* d, int id) { return static_cast<QLineEdit*>(FindDlgItem(d, id)); }

class GameSetupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureTestWindow());
    // The test runs the dialog on its own thread, so that thread is entered as the window thread.
    hostState.windowThreadId = std::this_thread::get_id();
    SetDialogBackend(RecordDialog);
    asked.clear();
    askAnswer = 1;
    // A nine-ball game between two players on the championship table, break to play.
    state_ = MenuState{};
    state_.published = 1;
    state_.playMode = PLAY_TWO_PLAYERS;
    state_.gameType = GAME_NINE_BALL;
    state_.tableKind = 1;
    state_.shotFlags = 0x01;
    state_.scoreboard[SCORE_POINTS_GOAL] = 100;
    state_.scoreboard[SCORE_GAMES_PER_MATCH] = 5;
    state_.tableProps = {PRESET_AMATEUR, 100, 200, 300, 400};
    // Each value tells where it came from: slider i of row p holds 1000 * (p + 1) + i, so 2003 can
    // only be the last slider of the second row.
    for (int p = 0; p < 3; ++p)
      for (int i = 0; i < 4; ++i) state_.presetSliders[p][i] = 1000 * (p + 1) + i;
    // These sliders equal the first preset row, so the dialog opens as not customised and the
    // label 1201 starts hidden.
    state_.tableProps = {PRESET_AMATEUR, 1000, 1001, 1002, 1003};
    SetMenuState(state_);
    // Game type 3 is the value the Cancel test expects to find again; the last group is the shot
    // clock, all zero.
    gameState.pendingSetup = PendingSetup{1, 3, 0, 5, 100, 1, {0, 0, 0}};
    // Emptied so that a result stored by an earlier test cannot satisfy this one.
    shellState.setupTableProps = TableProps{};
    liveProps_ = tableState.tableProps;
  }
  void TearDown() override {
    SetDialogBackend(nullptr);
    EXPECT_EQ(tableState.tableProps.preset, liveProps_.preset);  // the dialog never changes live settings
    EXPECT_EQ(tableState.tableProps.tableSpeedSlider, liveProps_.tableSpeedSlider);
  }
  // act must be queued before the call, because GameSetupDlgProc blocks while the dialog is open.
  // The result is 1 after an accepted OK and 0 after Cancel or when the driver closes the dialog.
  int Run(std::function<void(QDialog*)> act) {
    WhenDialogOpens(std::move(act));
    return GameSetupDlgProc(DIALOG_GAME_SETUP, "");
  }

  MenuState state_{};
  TableProps liveProps_{};
};

// Only the moved slider changes: the table speed becomes 20000 while the rail speed keeps its 1001
// from the opening state.
TEST_F(GameSetupDialogTest, AMovedSliderMarksTheTableCustomisedAndStoresPreset3) {
  bool shown = false;
  ASSERT_EQ(Run([&](QDialog* d) {
              EXPECT_FALSE(FindDlgItem(d, 1201)->isVisible());
              auto* speed = static_cast<QSlider*>(FindDlgItem(d, 1108));
              speed->setValue(20000);
              // Copied into a local while the dialog is still open, since d is meant for use
              // inside the callback.
              shown = FindDlgItem(d, 1201)->isVisible();
              ButtonOf(d, 1)->click();
            }),
            1);
  EXPECT_TRUE(shown);
  EXPECT_EQ(shellState.setupTableProps.preset, PRESET_CUSTOM);
  EXPECT_EQ(shellState.setupTableProps.tableSpeedSlider, 20000);
  EXPECT_EQ(shellState.setupTableProps.railSpeedSlider, 1001);
}

// Picking a preset loads its row over sliders set by hand. The 5 is lost and the stored values are
// 2000 and 2003, from the second row.
TEST_F(GameSetupDialogTest, APresetAfterASliderTakesThePresetBack) {
  // Starts as true so that the check fails if the callback never runs.
  bool shown = true;
  Run([&](QDialog* d) {
    static_cast<QSlider*>(FindDlgItem(d, 1111))->setValue(5);
    ButtonOf(d, 1104)->click();  // Pro
    shown = FindDlgItem(d, 1201)->isVisible();
    ButtonOf(d, 1)->click();
  });
  EXPECT_FALSE(shown);
  EXPECT_EQ(shellState.setupTableProps.preset, PRESET_PRO);
  EXPECT_EQ(shellState.setupTableProps.tableSpeedSlider, 2000);
  EXPECT_EQ(shellState.setupTableProps.pocketCutSlider, 2003);
}

// With a custom preset, nearestSpeedPreset decides which preset button is lit, while the sliders
// come from tableProps. Slider 1108 therefore shows 7 and not a value such as 3000 from a preset
// row, and an OK without edits keeps PRESET_CUSTOM.
TEST_F(GameSetupDialogTest, ACustomisedTableOpensCustomisedWithItsOwnSliders) {
  state_.tableProps = {PRESET_CUSTOM, 7, 8, 9, 10};
  state_.nearestSpeedPreset = PRESET_CHAMP;
  // SetUp has already handed over its state, so the changed one must be set again before the
  // dialog opens.
  SetMenuState(state_);
  bool champ = false, shown = false;
  int speed = -1;
  Run([&](QDialog* d) {
    champ = ButtonOf(d, 1105)->isChecked();
    shown = FindDlgItem(d, 1201)->isVisible();
    speed = static_cast<QSlider*>(FindDlgItem(d, 1108))->value();
    ButtonOf(d, 1)->click();
  });
  EXPECT_TRUE(champ);
  EXPECT_TRUE(shown);
  EXPECT_EQ(speed, 7);
  EXPECT_EQ(shellState.setupTableProps.preset, PRESET_CUSTOM);
}

// Game 8 is not offered against the computer, so the choice cannot stay on button 1028. It moves
// to 1018, and OK stores game type 3.
TEST_F(GameSetupDialogTest, ComputerPlayerTurnsOnePocketIntoNineBall) {
  gameState.pendingSetup.pendingGameType = 8;
  Run([&](QDialog* d) {
    EXPECT_TRUE(ButtonOf(d, 1028)->isChecked());
    ButtonOf(d, 1014)->click();  // Computer Player
    EXPECT_TRUE(ButtonOf(d, 1018)->isChecked());
    EXPECT_FALSE(ButtonOf(d, 1028)->isEnabled());
    ButtonOf(d, 1)->click();
  });
  EXPECT_EQ(gameState.pendingSetup.pendingPlayMode, 2);
  EXPECT_EQ(gameState.pendingSetup.pendingGameType, 3);
}

// Changing the table replaces a game it does not offer: nine-ball gives way to button 1040 and the
// points goal becomes 15. Choosing 1043 then brings its own goal, 25, and OK stores that together
// with table kind 4 and game type 18.
TEST_F(GameSetupDialogTest, TheCaromTableOffersOnlyTheCushionGames) {
  Run([&](QDialog* d) {
    ButtonOf(d, 1276)->click();  // Billiards
    for (int id : {1016, 1017, 1018, 1039, 1028}) EXPECT_FALSE(ButtonOf(d, id)->isEnabled()) << id;
    EXPECT_TRUE(ButtonOf(d, 1040)->isEnabled());
    EXPECT_TRUE(ButtonOf(d, 1043)->isEnabled());
    EXPECT_TRUE(ButtonOf(d, 1040)->isChecked());
    EXPECT_FALSE(ButtonOf(d, 1014)->isEnabled());  // Computer Player
    EXPECT_FALSE(ButtonOf(d, 1022)->isEnabled());  // Shark Skins
    EXPECT_FALSE(FindDlgItem(d, 1109)->isEnabled());  // no pocket sliders
    EXPECT_EQ(EditOf(d, 1021)->text().trimmed().toStdString(), "15");
    ButtonOf(d, 1043)->click();
    EXPECT_EQ(EditOf(d, 1021)->text().trimmed().toStdString(), "25");
    ButtonOf(d, 1)->click();
  });
  EXPECT_EQ(gameState.pendingSetup.pendingTableKind, 4);
  EXPECT_EQ(gameState.pendingSetup.pendingGameType, 18);
  EXPECT_EQ(gameState.pendingSetup.pendingPointsGoal, 25);
}

TEST_F(GameSetupDialogTest, EditsAreCheckedWhenTheyAreLeft) {
  Run([&](QDialog* d) {
    ButtonOf(d, 1282)->click();  // Use Shot Clock
    // Too small a number rises to the lowest allowed one (0 to 1, 3 to 5), but 200 extensions fall
    // back to 0 and not to the upper limit. Leading blanks are dropped.
    const struct {
      int id;
      const char* typed;
      const char* shown;
    } cases[] = {{1020, "0", "1"}, {1034, "3", "5"}, {1041, "200", "0"}, {1042, "  45", "45"}};
    for (const auto& c : cases) {
      QLineEdit* e = EditOf(d, c.id);
      e->setText(c.typed);
      // setText does not emit editingFinished, so the signal is sent by hand to run the check that
      // leaving the field would run.
      emit e->editingFinished();
      EXPECT_EQ(e->text().toStdString(), c.shown) << c.id;
    }
    ButtonOf(d, 1016)->click();  // Straight Pool fills in its default goal
    EXPECT_EQ(EditOf(d, 1021)->text().trimmed().toStdString(), "100");
    EditOf(d, 1020)->setText("500");  // never left: OK still bounds it
    ButtonOf(d, 1)->click();
  });
  EXPECT_EQ(gameState.pendingSetup.pendingGamesPerMatch, 99);
  EXPECT_EQ(gameState.pendingSetup.pendingShotClock.seconds, 5);
  EXPECT_EQ(gameState.pendingSetup.pendingShotClock.extensions, 0);
  EXPECT_EQ(gameState.pendingSetup.pendingShotClock.extensionSeconds, 45);
  EXPECT_EQ(gameState.pendingSetup.pendingGameType, 1);
}

// Covers both sides of the question. In the middle of a match a refusal leaves the setup open;
// with 5 games won of 5 the match is decided and OK closes without asking.
TEST_F(GameSetupDialogTest, ANewGameDuringAMatchAsksFirst) {
  state_.shotFlags = 0x00;  // a rack is being played
  state_.scoreboard[SCORE_GAMES_WON] = 1;
  SetMenuState(state_);
  askAnswer = 0;
  int stillOpen = 0;
  int r = Run([&](QDialog* d) {
    ButtonOf(d, 1)->click();
    // Read after the refused OK, while the callback still holds the dialog open.
    stillOpen = d->isVisible();
  });
  EXPECT_EQ(r, 0);  // refused, then closed by the driver
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], DIALOG_SETUP_ACKNOWLEDGE);

  // After a won match nothing is asked.
  state_.shotFlags = 0x01;
  state_.scoreboard[SCORE_GAMES_WON] = 5;
  SetMenuState(state_);
  asked.clear();
  EXPECT_EQ(Run([&](QDialog* d) { ButtonOf(d, 1)->click(); }), 1);
  EXPECT_TRUE(asked.empty());
}

// Starts with a 40 second clock so that the 0 at the end proves that Shark Skins removed it. OK
// also stores game type 20 in place of 3.
TEST_F(GameSetupDialogTest, TrickShotsAndSharkSkinsHaveNoShotClock) {
  gameState.pendingSetup.pendingShotClock = {40, 2, 20};
  Run([&](QDialog* d) {
    EXPECT_TRUE(ButtonOf(d, 1282)->isChecked());
    ButtonOf(d, 1022)->click();  // Shark Skins
    EXPECT_FALSE(ButtonOf(d, 1282)->isChecked());
    EXPECT_FALSE(FindDlgItem(d, 1034)->isEnabled());
    EXPECT_FALSE(FindDlgItem(d, 1020)->isEnabled());  // no goals either
    ButtonOf(d, 1)->click();
  });
  EXPECT_EQ(gameState.pendingSetup.pendingPlayMode, 5);
  EXPECT_EQ(gameState.pendingSetup.pendingGameType, 20);
  EXPECT_EQ(gameState.pendingSetup.pendingShotClock.seconds, 0);
}

// The click on button 1016 would make the game type 1; since Cancel discards it, the 3 from SetUp
// must still be there.
TEST_F(GameSetupDialogTest, CancelLeavesThePendingGameAlone) {
  EXPECT_EQ(Run([&](QDialog* d) {
              ButtonOf(d, 1016)->click();
              ButtonOf(d, 2)->click();
            }),
            0);
  EXPECT_EQ(gameState.pendingSetup.pendingGameType, 3);
}

}  // namespace
