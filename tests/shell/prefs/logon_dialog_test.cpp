/*
 * Runs the logon dialog and the user rules behind it on a small player database, then reads the
 * result from the seats, the database or the messages sent. A dialog test queues a callback before
 * calling the logon; for a dialog opened from within the logon, the callback queues a second one
 * before the click that opens it. The LogonRulesTest cases call CreateUser directly on a database
 * with a file path. Several tests replace global hooks, which must be put back before the next
 * test runs.
 */
#include <QAbstractButton>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../test_window.h"
#include "dialog_driver.h"
#include "host/game_messages.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/qt_dialog.h"
#include "platform/files/atomic_file.h"
#include "players/player_database.h"
#include "shell/autosave.h"
#include "shell/file_report.h"
#include "shell/logon.h"
#include "shell/thread_messages.h"
#include "shell/window_proc.h"
#include "shell/window_thread.h"
#include "host/host_state.h"
#include "players/players_state.h"

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Id 1 is also the confirming button of the New User and Delete dialogs, where the tests press it
// as a plain 1.
constexpr int ID_SET_USER = 1, ID_NEW_USER = 1065, ID_LIST = 1066, ID_DELETE_USER = 1069, ID_QUIT = 1091;

QAbstractButton* ButtonOf(QDialog* d, int id) { return static_cast<QAbstractButton*>(FindDlgItem(d, id)); }
QListWidget* ListOf(QDialog* d) { return static_cast<QListWidget*>(FindDlgItem(d, ID_LIST)); }

// Keeps the order of the list, so comparing the result checks the sorting as well as the names.
std::vector<std::string> Shown(QDialog* d) {
  std::vector<std::string> names;
  QListWidget* list = ListOf(d);
  for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
  return names;
}

// A failed ASSERT leaves only this helper; the calling callback goes on with its next click.
void Select(QDialog* d, const char* name) {
  QList<QListWidgetItem*> found = ListOf(d)->findItems(name, Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty()) << name;
  ListOf(d)->setCurrentItem(found.front());
  // Qt keeps the current item and the selected items apart, so both are set.
  found.front()->setSelected(true);
}

// A database of three humans and a computer player, kept in the test's data folder.
class LogonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureTestWindow());
    hostState.windowThreadId = std::this_thread::get_id();
    // Held to the end of SetUp, because everything below changes the database or the seats.
    PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
    FreePlayerDatabase();
    ResetSeats();
    // Added out of order so that a sorted list cannot come about by chance.
    for (const char* n : {"Carol", "Alice", "Bob"}) AddPlayer(n, PLAYER_KIND_HUMAN);
    AddPlayer("Shark Bot", PLAYER_KIND_COMPUTER);
    // No last user; a test that needs one writes the name itself before opening the logon.
    playersState.primaryPlayerName[0] = '\0';
  }
  void TearDown() override {
    PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
    // Seats hold pointers to database records, so they are reset together with the database and
    // not left pointing at freed players.
    ResetSeats();
    FreePlayerDatabase();
  }
};

// Finding Bob in the list selects him, which enables Set User. A single click then seats him
// without any choice being made.
TEST_F(LogonTest, ListsHumansSortedAndPreselectsTheLastUser) {
  std::snprintf(playersState.primaryPlayerName, sizeof playersState.primaryPlayerName, "Bob");
  std::vector<std::string> names;
  bool setEnabled = false;
  WhenDialogOpens([&](QDialog* d) {
    names = Shown(d);
    setEnabled = ButtonOf(d, ID_SET_USER)->isEnabled();
    ButtonOf(d, ID_SET_USER)->click();
  });
  EXPECT_EQ(LogonDlgProc(0), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"Alice", "Bob", "Carol"}));
  EXPECT_TRUE(setEnabled);
  ASSERT_NE(playersState.seats[0].record, nullptr);
  EXPECT_EQ(playersState.seats[0].record->name, "Bob");
  EXPECT_EQ(playersState.seats[0].shared, 1);
}

// "Shark Bot" exists but is no human, and "Nobody" does not exist at all. In both cases nothing is
// selected, so Set User and Delete stay disabled until the test picks Alice.
TEST_F(LogonTest, ALastUserWhoIsNoHumanPlayerIsNotPreselected) {
  for (const char* last : {"Shark Bot", "Nobody"}) {
    std::snprintf(playersState.primaryPlayerName, sizeof playersState.primaryPlayerName, "%s", last);
    // Both start as true so that the checks fail if the callback never runs.
    bool setEnabled = true, deleteEnabled = true;
    WhenDialogOpens([&](QDialog* d) {
      setEnabled = ButtonOf(d, ID_SET_USER)->isEnabled();
      deleteEnabled = ButtonOf(d, ID_DELETE_USER)->isEnabled();
      Select(d, "Alice");
      ButtonOf(d, ID_SET_USER)->click();
    });
    EXPECT_EQ(LogonDlgProc(0), 1);
    EXPECT_FALSE(setEnabled) << last;
    EXPECT_FALSE(deleteEnabled) << last;
  }
}

// The list is read twice because deleting Carol rebuilds it, and Alice, who holds the first seat,
// must be missing both times. An id of -1 shows that Carol left the database as well as the list.
TEST_F(LogonTest, TheSecondSeatNeverOffersTheFirstSeatsPlayer) {
  ASSERT_EQ(SeatUserByName(0, "Alice"), 1);
  std::vector<std::string> before, after;
  WhenDialogOpens([&](QDialog* d) {
    before = Shown(d);
    Select(d, "Carol");
    // Queued before the click on Delete, which returns only after the confirmation has been
    // answered.
    WhenDialogOpens([](QDialog* confirm) { ButtonOf(confirm, 1)->click(); }, d);  // "Delete"
    ButtonOf(d, ID_DELETE_USER)->click();
    after = Shown(d);
    ButtonOf(d, ID_QUIT)->click();  // Cancel for the second seat
  });
  EXPECT_EQ(AskSecondUser(), 0);
  EXPECT_EQ(before, (std::vector<std::string>{"Bob", "Carol"}));
  EXPECT_EQ(after, (std::vector<std::string>{"Bob"}));
  EXPECT_EQ(GetPlayerIdByName("Carol"), -1);
}

// Names differ by case, so "alice" is a new user although "Alice" is seated. The callback presses
// nothing in the logon after New User, so the result 1 shows that creating the user also closed
// it.
TEST_F(LogonTest, ANewUserFromTheSecondSeatIsSeatedThereAndClosesTheLogon) {
  ASSERT_EQ(SeatUserByName(0, "Alice"), 1);
  WhenDialogOpens([&](QDialog* d) {
    WhenDialogOpens(
        [](QDialog* entry) {
          static_cast<QLineEdit*>(FindDlgItem(entry, 1068))->setText("alice");  // differs in case only
          static_cast<QAbstractButton*>(FindDlgItem(entry, 1))->click();
        },
        d);
    ButtonOf(d, ID_NEW_USER)->click();
  });
  EXPECT_EQ(AskSecondUser(), 1);
  ASSERT_NE(playersState.seats[1].record, nullptr);
  EXPECT_EQ(playersState.seats[1].record->name, "alice");
  EXPECT_STREQ(playersState.secondaryPlayerName, "alice");
}

// Names are kept as the panel's fonts draw them, one Latin-1 byte per character: an accented
// name typed in New User is stored that way, keeps all its twenty characters, and comes back
// unchanged in the list; a character no such name can hold is not taken.
TEST_F(LogonTest, AccentedNamesAreStoredAsTheScreenFontsDrawThem) {
  // Twenty characters but 24 bytes in UTF-8, since four letters take two bytes each. A limit
  // counted in bytes would cut the name short.
  const QString typed = QString::fromUtf8("Zo\u00eb \u00c4ngstr\u00f6m-\u00d8rstedt");  // 20 characters
  ASSERT_EQ(typed.size(), 20);
  bool refused = false;
  std::vector<std::string> listed;
  WhenDialogOpens([&](QDialog* d) {
    WhenDialogOpens(
        [&](QDialog* entry) {
          auto* edit = static_cast<QLineEdit*>(FindDlgItem(entry, 1068));
          edit->setText(QString::fromUtf8("\u0141"));  // not Latin-1
          // U+0141 lies above U+00FF, the last Latin-1 character, so the field must report its
          // input as not acceptable.
          refused = edit->hasAcceptableInput() == false;
          edit->setText(typed);
          static_cast<QAbstractButton*>(FindDlgItem(entry, 1))->click();
        },
        d);
    ButtonOf(d, ID_NEW_USER)->click();
  });
  ASSERT_EQ(LogonDlgProc(0), 1);
  EXPECT_TRUE(refused);
  ASSERT_NE(playersState.seats[0].record, nullptr);
  // One byte for each accented letter: EB, C4, F6 and D8. A hex escape goes on for as long as hex
  // digits follow, so take care when changing the letter after one.
  EXPECT_EQ(playersState.seats[0].record->name, "Zo\xEB \xC4ngstr\xF6m-\xD8rstedt");
  // Opens the logon a second time to check the way back from the stored bytes to the list text,
  // which toStdString gives as UTF-8.
  WhenDialogOpens([&](QDialog* d) {
    for (int i = 0; i < ListOf(d)->count(); ++i) listed.push_back(ListOf(d)->item(i)->text().toStdString());
    ButtonOf(d, ID_QUIT)->click();
  });
  LogonDlgProc(0);
  EXPECT_NE(std::find(listed.begin(), listed.end(), typed.toStdString()), listed.end());
}

// A database saved to a file of the test's private data folder.
void FreshDatabaseOnDisk() {
  // Both callers hold the player database lock. No file is written here; the path only tells later
  // saves where to go.
  FreePlayerDatabase();
  ResetSeats();
  GetPlayerDatabase().path = UserDataFilePath("logon_test_players.sts");
}

// "bob" passes because only an exact match counts as existing. The long name is cut after twenty
// characters, which leaves the blank after "over" at its end.
TEST(LogonRulesTest, NewUserNames) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  FreshDatabaseOnDisk();
  AddPlayer("Bob", PLAYER_KIND_HUMAN);
  EXPECT_EQ(CreateUser(0, ""), NEW_USER_EMPTY);
  EXPECT_EQ(CreateUser(0, "Bob"), NEW_USER_EXISTS);
  EXPECT_EQ(CreateUser(0, "bob"), NEW_USER_CREATED);
  EXPECT_EQ(CreateUser(1, "A name of well over twenty characters"), NEW_USER_CREATED);
  ASSERT_NE(playersState.seats[1].record, nullptr);
  EXPECT_EQ(playersState.seats[1].record->name, "A name of well over ");
  ResetSeats();
  FreePlayerDatabase();
}

std::vector<std::string> fileReports;
void RecordFileReport(const std::string& text) { fileReports.push_back(text); }

// The first save provides a file to compare with. After the failed one its bytes must be
// unchanged, while Dora stays in memory and in her seat, so the second save writes her.
TEST(LogonRulesTest, ANewUserWhoseSaveFailsIsToldSoAndStaysSeatedForTheNextSave) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  FreshDatabaseOnDisk();
  std::string path = GetPlayerDatabase().path;
  AddPlayer("Bob", PLAYER_KIND_HUMAN);
  ASSERT_EQ(SavePlayerDatabase(), 1);
  std::string before = ReadFileText(path);
  fileReports.clear();
  SetFileProblemReporter(RecordFileReport);
  // Fails the step that would put the new file in place of the old one. The errno set here
  // supplies the "Permission denied" expected in the report.
  atomicFileOps.rename = [](const char*, const char*) {
    errno = EACCES;
    return -1;
  };
  int created = CreateUser(0, "Dora");
  // Both hooks are removed before the first check, so a failing ASSERT cannot leave them set for
  // later tests.
  atomicFileOps.rename = nullptr;
  SetFileProblemReporter(nullptr);

  EXPECT_EQ(created, NEW_USER_UNSAVED);
  ASSERT_EQ(fileReports.size(), 1u);
  EXPECT_NE(fileReports[0].find(path + ": Permission denied"), std::string::npos) << fileReports[0];
  EXPECT_EQ(ReadFileText(path), before);
  ASSERT_NE(playersState.seats[0].record, nullptr);
  EXPECT_EQ(playersState.seats[0].record->name, "Dora");
  ASSERT_EQ(SavePlayerDatabase(), 1);
  EXPECT_NE(ReadFileText(path).find("Dora"), std::string::npos);
  std::filesystem::remove(path);
  ResetSeats();
  FreePlayerDatabase();
}

// A players file found damaged at start-up is reported once, before the (empty) logon list.
std::vector<std::string> boxesShown;
// Set as soon as the logon list opens. RecordBox then marks later boxes with a prefix, which makes
// their order visible in the recorded text.
bool logonOpened = false;
int RecordBox(const DialogForm& form) {
  boxesShown.push_back((logonOpened ? "after logon: " : "") + form.text);
  return IDOK;
}

// Three logons run one after another with the notice raised once at the start, and a single box
// must come out of all three.
TEST_F(LogonTest, ADamagedPlayersFileIsReportedOnceBeforeThePrimaryLogon) {
  boxesShown.clear();
  SetDialogBackend(RecordBox);
  {
    // The lock covers only the flag and is released before any dialog runs.
    PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
    GetPlayerDatabase().damageNoticeF = true;
  }
  for (int seat : {1, 0, 0}) {
    logonOpened = false;
    WhenDialogOpens([&](QDialog* d) {
      logonOpened = true;
      Select(d, "Alice");
      ButtonOf(d, ID_SET_USER)->click();
    });
    EXPECT_EQ(LogonDlgProc(seat), 1) << seat;
  }
  SetDialogBackend(nullptr);
  ASSERT_EQ(boxesShown.size(), 1u);
  // rfind with position 0 tests for a beginning, so a text marked "after logon: " would fail.
  EXPECT_EQ(boxesShown[0].rfind("The player statistics file \"players.sts\" is damaged", 0), 0u) << boxesShown[0];
}

// Quitting the first logon ends the program: play must not start on the way out (it would
// record a session under way and no last user, and the next start would offer a restore).
std::vector<int> gamePosts;
// Lists the messages meant for the game thread and reports each as accepted; nothing is delivered.
bool RecordPost(int message, uint32_t, int32_t, const std::string&) {
  gamePosts.push_back(message);
  return true;
}

// Quitting must send GM_TERMINATE and no GM_START_GAMEPLAY, and seating Bob the reverse. Other
// messages may be sent as well, since only these two are looked for.
TEST_F(LogonTest, OnlyASeatedPrimaryLogonStartsGameplay) {
  // Makes Bob the preselected user, so that Set User can be pressed at once.
  std::snprintf(playersState.primaryPlayerName, sizeof playersState.primaryPlayerName, "Bob");
  auto keptHook = gamePostHook;
  gamePostHook = RecordPost;
  hostState.gameThreadRunning = true;
  const struct {
    int button;
    bool terminates, starts;
  } cases[] = {{ID_QUIT, true, false}, {ID_SET_USER, false, true}};
  for (const auto& c : cases) {
    gamePosts.clear();
    WhenDialogOpens([&](QDialog* d) { ButtonOf(d, c.button)->click(); });
    MainWndProc({WM_USER_LOGON, 0, 0, {}});
    auto has = [&](int m) { return std::find(gamePosts.begin(), gamePosts.end(), m) != gamePosts.end(); };
    EXPECT_EQ(has(GM_TERMINATE), c.terminates) << c.button;
    EXPECT_EQ(has(GM_START_GAMEPLAY), c.starts) << c.button;
  }
  // The flag and the hook are global and the fixture does not reset them, so the test does it.
  hostState.gameThreadRunning = false;
  gamePostHook = keptHook;
}

}  // namespace

TEST_F(LogonTest, ShowsItsTwoPicturesAndGoesWithoutDamagedOnes) {
  const std::string kept = hostState.installDir;
  hostState.installDir = BZ_BIN_DIR;
  QSize banner, emblem;
  // look captures pick by reference, so giving it another name later changes whom the second run
  // selects.
  const char* pick = "Alice";
  auto look = [&](QDialog* d) {
    auto* b = d->findChild<QLabel*>(QStringLiteral("banner"));
    auto* e = d->findChild<QLabel*>(QStringLiteral("emblem"));
    // An empty QSize is not valid, whereas a label without a picture would give 0 by 0, which Qt
    // counts as valid. The checks for damaged files therefore require that the labels are not
    // there at all.
    banner = b ? b->pixmap().size() : QSize();
    emblem = e ? e->pixmap().size() : QSize();
    Select(d, pick);
    ButtonOf(d, ID_SET_USER)->click();
  };
  WhenDialogOpens(look);
  EXPECT_EQ(LogonDlgProc(0), 1);
  EXPECT_EQ(banner, QSize(320, 56));
  EXPECT_EQ(emblem, QSize(96, 96));

  // mkdtemp writes the folder name into its argument, so this must be a writable array and not a
  // string literal.
  char tmpl[] = "/tmp/bz-logon-XXXXXX";
  const std::string folder = mkdtemp(tmpl);
  std::filesystem::create_directories(folder + "/data/bitmaps");
  // The files exist and begin with the BMP signature, but no picture can be read from them.
  for (const char* name : {"185.bmp", "186.bmp"})
    std::ofstream(folder + "/data/bitmaps/" + name, std::ios::binary) << "BM not a picture";
  hostState.installDir = folder;
  // Alice now holds the first seat and is not offered for the second, so another name is needed.
  pick = "Bob";
  WhenDialogOpens(look);
  EXPECT_EQ(LogonDlgProc(1), 1);
  EXPECT_FALSE(banner.isValid());
  EXPECT_FALSE(emblem.isValid());
  hostState.installDir = kept;
  std::filesystem::remove_all(folder);
}
