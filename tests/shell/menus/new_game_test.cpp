/*
 * Drives Game Setup and Logon as Qt dialogs and checks what the choices lead to: the pending
 * setup, the second seat and the messages for the game. An action has to be armed with
 * WhenDialogOpens before the call that opens its dialog, because that call returns only when the
 * dialogs are done; a follow-up dialog is armed from inside the action of the one before.
 * Meanwhile ParkingGameThread answers suspend requests from gameQueue, and RecordPost catches what
 * goes through gamePostHook.
 */
#include <QAbstractButton>
#include <QListWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../prefs/dialog_driver.h"
#include "../test_window.h"
#include "core/table_kind.h"
#include "game/game_loop.h"
#include "host/game_messages.h"
#include "platform/bytes/byte_order.h"
#include "platform/dialog/qt_dialog.h"
#include "players/player_database.h"
#include "players/tournament.h"
#include "shell/menu_commands.h"
#include "shell/menus.h"
#include "shell/table_scene.h"
#include "shell/thread_messages.h"
#include "shell/window_thread.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "players/players_state.h"
#include "shell/shell_state.h"

namespace {

std::vector<int> posted;
std::vector<std::string> payloads;
int tournamentAtNewGame = -1;  // tournamentF as the game thread would find it on GM_NEW_GAME
bool RecordPost(int message, uint32_t, int32_t, const std::string& payload) {
  // Both vectors grow together, so an index found in posted also fits payloads.
  posted.push_back(message);
  payloads.push_back(payload);
  // Read at the moment of the post; a look after RunGameSetup could not tell whether the flag was
  // cleared before or after the message.
  if (message == GM_NEW_GAME) tournamentAtNewGame = tournamentState.tournamentF;
  return true;
}

// The cast is unchecked, so id must belong to a button of this dialog.
QAbstractButton* ButtonOf(QDialog* d, int id) { return static_cast<QAbstractButton*>(FindDlgItem(d, id)); }

// The game thread's part in a suspension: park when asked, go on when released.
class ParkingGameThread {
 public:
  ParkingGameThread() {
    // Reopened before the thread starts, so the loop does not poll a queue that an earlier test's
    // destructor closed.
    hostState.gameQueue.Close();
    hostState.gameQueue.Open();
    // Started in the constructor body, when parks and stop_ already have their values, because the
    // loop reads stop_ at once.
    thread_ = std::thread([this] {
      while (!stop_) {
        GameThreadMessage m;
        if (!hostState.gameQueue.TryTake(m)) {
          SleepMs(1);
          continue;
        }
        if (m.message == GM_SUSPEND_THREAD) {
          // Counted before the event is set, so once the suspending side goes on, parks already
          // includes this suspension.
          ++parks;
          hostState.threadSuspendedEvent.Set();
          hostState.threadResumeEvent.Wait();
        }
      }
    });
  }
  // Every suspension must have been released by now: a thread waiting on threadResumeEvent does
  // not look at stop_, and join would wait with it. The queue is closed only after its reader is
  // gone.
  ~ParkingGameThread() {
    stop_ = true;
    thread_.join();
    hostState.gameQueue.Close();
  }
  std::atomic<int> parks{0};

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class NewGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureTestWindow());
    hostState.windowThreadId = std::this_thread::get_id();
    keptHook_ = gamePostHook;
    gamePostHook = RecordPost;
    hostState.gameThreadRunning = true;
    posted.clear();
    payloads.clear();
    // A signal left over from an earlier test would let a suspension go ahead before the thread
    // has parked.
    hostState.threadSuspendedEvent.Reset();
    hostState.threadResumeEvent.Reset();
    hostState.crossThreadDialogF = 0;
    gameState.computerThinkingF = 0;
    // Held to the end of SetUp, so it covers the new database and the seat filled from it.
    PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
    FreePlayerDatabase();
    ResetSeats();
    AddPlayer("Alice", PLAYER_KIND_HUMAN);
    AddPlayer("Bob", PLAYER_KIND_HUMAN);
    SeatUserByNameForTest("Alice");
    MenuState s{};
    s.published = 1;
    s.playMode = PLAY_PRACTICE;  // practice by myself
    s.gameType = GAME_NINE_BALL;
    s.tableKind = TABLE_CHAMP_POOL;
    s.shotFlags = 0x01;
    s.scoreboard[SCORE_GAMES_PER_MATCH] = 1;
    s.tableProps = {PRESET_PRO, 1, 2, 3, 4};
    // Gives every preset slider a value of its own, 100 * (p + 1) + i: preset 1 has 200 to 203.
    // None of them equals the 1 to 4 in tableProps, so a value in the payload shows where it came
    // from.
    for (int p = 0; p < 3; ++p)
      for (int i = 0; i < 4; ++i) s.presetSliders[p][i] = 100 * (p + 1) + i;
    SetMenuState(s);
  }
  void TearDown() override {
    hostState.gameThreadRunning = false;
    gamePostHook = keptHook_;
    PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
    // The seats let go of their player records before the database is freed.
    ResetSeats();
    FreePlayerDatabase();
  }
  static void SeatUserByNameForTest(const char* name) {
    int id = GetPlayerIdByName(name);
    playersState.seats[0].playerId = id;
    playersState.seats[0].record = GetPlayerRecord(id);
    playersState.seats[0].shared = 1;
  }
  bool (*keptHook_)(int, uint32_t, int32_t, const std::string&) = nullptr;
};

TEST_F(NewGameTest, EightBallBetweenTwoPlayersOnTheBarTable) {
  ParkingGameThread game;
  WhenDialogOpens([](QDialog* setup) {
    ButtonOf(setup, 1012)->click();  // Another Player
    ButtonOf(setup, 1274)->click();  // Bar Pool
    ButtonOf(setup, 1017)->click();  // Eight Ball (BCA Rules)
    // Armed before OK is clicked, since that click leads to Logon. The setup dialog is passed as
    // the one to ignore because it is still on screen when polling starts.
    WhenDialogOpens(
        [](QDialog* logon) {
          auto* list = static_cast<QListWidget*>(FindDlgItem(logon, 1066));
          // A failed ASSERT leaves only this lambda; WhenDialogOpens then rejects the dialog still
          // open, so the test goes on and does not hang.
          ASSERT_EQ(list->count(), 1);  // Alice sits in seat 0
          list->setCurrentRow(0);
          list->item(0)->setSelected(true);
          ButtonOf(logon, 1)->click();
        },
        setup, "Logon");
    ButtonOf(setup, 1)->click();
  });
  MainWndCommand(IDM_NEW_GAME, 0);

  EXPECT_EQ(gameState.pendingSetup.pendingPlayMode, 1);
  EXPECT_EQ(gameState.pendingSetup.pendingGameType, 2);
  EXPECT_EQ(gameState.pendingSetup.pendingEightBallRules, 0);
  EXPECT_EQ(gameState.pendingSetup.pendingTableKind, 3);
  ASSERT_NE(playersState.seats[1].record, nullptr);
  EXPECT_EQ(playersState.seats[1].record->name, "Bob");
  EXPECT_STREQ(playersState.secondaryPlayerName, "Bob");
  // A possible search is stopped, and the first turn counted, with the game thread parked.
  EXPECT_EQ(game.parks.load(), 2);
  // The chosen properties are handed over, then the new game.
  ASSERT_GE(posted.size(), 2u);
  // posted.size() stands for "not found", so the two ASSERT_LT checks must come before
  // payloads[props] is read.
  size_t props = posted.size(), newGame = posted.size();
  for (size_t i = 0; i < posted.size(); ++i) {
    if (posted[i] == GM_SET_TABLE_PROPS) props = i;
    if (posted[i] == GM_NEW_GAME) newGame = i;
  }
  ASSERT_LT(props, posted.size());
  ASSERT_LT(newGame, posted.size());
  EXPECT_LT(props, newGame);
  // The properties travel in the message; the window thread leaves the game's copy alone.
  ASSERT_EQ(payloads[props].size(), 20u);
  const auto* bytes = reinterpret_cast<const uint8_t*>(payloads[props].data());
  EXPECT_EQ(static_cast<int32_t>(GetLe32(bytes)), PRESET_PRO);
  EXPECT_EQ(static_cast<int32_t>(GetLe32(bytes + 4)), 200);  // Pro's sliders on this table
  EXPECT_EQ(windowThreadState.resumeRequestF, 1);
}

TEST_F(NewGameTest, CancellingTheSecondUserShowsGameSetupAgain) {
  ParkingGameThread game;
  int setups = 0;
  // A std::function, so that the action can arm itself again by name. The first pass clicks OK and
  // cancels Logon, the second cancels Game Setup, which ends the loop with setups at 2.
  std::function<void(QDialog*)> setup = [&](QDialog* d) {
    ++setups;
    if (setups == 1) {
      ButtonOf(d, 1012)->click();
      WhenDialogOpens(
          [&](QDialog* logon) {
            ButtonOf(logon, 1091)->click();  // Cancel
            // Armed from inside Logon's action, because the second Game Setup opens and closes
            // before RunGameSetup returns.
            WhenDialogOpens(setup, nullptr, "GameSetup");  // the loop opens Game Setup again
          },
          d, "Logon");
      ButtonOf(d, 1)->click();
    } else {
      ButtonOf(d, 2)->click();  // then Cancel
    }
  };
  WhenDialogOpens(setup, nullptr, "GameSetup");
  RunGameSetup();
  EXPECT_EQ(setups, 2);
  // Other messages may be posted along the way; only a new game is ruled out.
  for (int m : posted) EXPECT_NE(m, GM_NEW_GAME);
}

// A new game ends a running tournament before the game thread starts it, so the game that
// follows is never set up (handicaps, counting) as a tournament match.
TEST_F(NewGameTest, ANewGameLeavesTheTournamentBeforeItIsStarted) {
  ParkingGameThread game;
  tournamentState.tournamentF = 1;
  // Neither 0 nor 1, so the check below also fails if GM_NEW_GAME is never posted.
  tournamentAtNewGame = -1;
  WhenDialogOpens([](QDialog* setup) { ButtonOf(setup, 1)->click(); }, nullptr, "GameSetup");
  RunGameSetup();
  EXPECT_EQ(tournamentAtNewGame, 0);
  EXPECT_EQ(tournamentState.tournamentF, 0);
  tournamentState.tournamentF = 0;
}

}  // namespace
