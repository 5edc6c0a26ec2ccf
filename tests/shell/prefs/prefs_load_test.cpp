/*
 * Runs whole load and save cycles of the preferences against the store set up by the base fixture,
 * and checks the results in the global shell, display, player and game state. Every test but the
 * last begins with a load, because the first load creates the key and a save without it fails.
 * Where a test checks that a value was stored, it first resets the global, so the value can come
 * only from the store. Dialogs and file reports are collected in two vectors, which the tests then
 * inspect.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../test_window.h"
#include "display/ddraw.h"
#include "display/gfx.h"
#include "game/game_services.h"
#include "platform/dialog/dialog.h"
#include "platform/files/atomic_file.h"
#include "platform/registry/registry.h"
#include "players/player_database.h"
#include "prefs_fixture.h"
#include "resources/strings.h"
#include "shell/file_report.h"
#include "shell/registry_prefs.h"
#include "shell/window_thread.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "players/players_state.h"
#include "shell/shell_state.h"

namespace {

std::vector<DialogForm> shown;
std::vector<std::string> fileReports;
void RecordFileReport(const std::string& text) { fileReports.push_back(text); }
// Answers 1 at once, so a dialog raised by a load or a save does not wait for a user.
int RecordDialog(const DialogForm& form) {
  shown.push_back(form);
  return 1;
}

// LoadPreferences and SavePreferences as the window thread runs them, with dialogs recorded.
class PrefsLoadTest : public PrefsStoreTest {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without a
    // window.
    ASSERT_TRUE(EnsureTestWindow());
    PrefsStoreTest::SetUp();
    // The test thread poses as the window thread, so dialogs run by direct call. From another
    // thread they would be queued until the window thread served them.
    hostState.windowThreadId = std::this_thread::get_id();
    SetDialogBackend(RecordDialog);
    shown.clear();
  }
  void TearDown() override {
    SetDialogBackend(nullptr);
    PrefsStoreTest::TearDown();
  }
  uint32_t StoredDword(const char* name, uint32_t* type = nullptr) {
    RegKey* key = nullptr;
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(RegOpenKey(RegRoot::CurrentUser, PREF_KEY_NAME, &key), REG_OK);
    uint8_t b[4] = {};
    uint32_t t = 0, size = 4;
    RegQueryValue(key, name, &t, b, &size);
    RegCloseKey(key);
    if (type) *type = t;
    // The stored bytes are joined low byte first, so 01 00 00 00 gives 1 whatever the byte order
    // of the machine.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }
};

TEST_F(PrefsLoadTest, FirstRunGivesDefaultsWithoutAWarningAndMarksTheKeyInstalled) {
  // These three are set before the load to show that a first run overwrites what is in memory
  // instead of keeping it.
  shellState.userPrefs.bytes[PREF_STROKE_SENSITIVITY] = 17;
  displayState.fullScreen = 1;
  std::snprintf(playersState.primaryPlayerName, sizeof playersState.primaryPlayerName, "Someone");
  ASSERT_EQ(LoadPreferences(), 1);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(0, std::memcmp(shellState.userPrefs.bytes, prefDefaults.bytes, PREF_COUNT));
  EXPECT_EQ(displayState.fullScreen, 0);
  EXPECT_STREQ(playersState.primaryPlayerName, "");
  uint32_t type = 0;
  EXPECT_EQ(StoredDword("Installed", &type), 1u);
  EXPECT_EQ(type, REG_DWORD);
}

TEST_F(PrefsLoadTest, SettingsHoldAcrossARestart) {
  ASSERT_EQ(LoadPreferences(), 1);  // first run
  shellState.userPrefs.bytes[PREF_STROKE_SENSITIVITY] = 15;
  shellState.userPrefs.bytes[PREF_TABLE_COLOR] = 2;
  // The rectangle has to lie on the screen, since a load moves one that does not and the checks
  // below would then fail.
  displayState.windowRect = WindowRect{30, 40, 670, 520};
  std::snprintf(playersState.primaryPlayerName, sizeof playersState.primaryPlayerName, "Minnie");
  ASSERT_EQ(SavePreferences(), 1);

  // Stands for the restart: with the globals back at their defaults, only the store can supply 15,
  // 2 and the name.
  shellState.userPrefs = prefDefaults;
  displayState.windowRect = defaultWindowRect;
  playersState.primaryPlayerName[0] = '\0';
  ASSERT_EQ(LoadPreferences(), 1);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(shellState.userPrefs.bytes[PREF_STROKE_SENSITIVITY], 15);
  EXPECT_EQ(shellState.userPrefs.bytes[PREF_TABLE_COLOR], 2);
  EXPECT_EQ(displayState.windowRect.left, 30);
  EXPECT_EQ(displayState.windowRect.bottom, 520);
  EXPECT_STREQ(playersState.primaryPlayerName, "Minnie");
}

TEST_F(PrefsLoadTest, MusicVolumeOfTheWrongTypeWarnsAndRestoresEveryDefault) {
  ASSERT_EQ(LoadPreferences(), 1);
  shellState.userPrefs.bytes[PREF_BACKGROUND] = 1;
  displayState.fullScreenWidth = 1024;
  ASSERT_EQ(SavePreferences(), 1);
  RegKey* key = nullptr;
  ASSERT_EQ(RegOpenKey(RegRoot::CurrentUser, PREF_KEY_NAME, &key), REG_OK);
  const uint8_t zero[4] = {0, 0, 0, 0};
  // The four bytes would pass as a number. Only the type is wrong, as this value is stored as
  // REG_DWORD.
  ASSERT_EQ(RegSetValue(key, "Music Volume", REG_BINARY, zero, 4), REG_OK);
  RegCloseKey(key);

  ASSERT_EQ(LoadPreferences(), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].dialogId, STRING_PREFS_DAMAGED);
  EXPECT_EQ(shown[0].text, "Preference data damaged.\nRestoring default user preferences.");
  // One damaged value costs the whole record: the valid background and the width of 1024 fall back
  // to their defaults too.
  EXPECT_EQ(0, std::memcmp(shellState.userPrefs.bytes, prefDefaults.bytes, PREF_COUNT));
  EXPECT_EQ(displayState.fullScreenWidth, 640);
}

TEST_F(PrefsLoadTest, AStoreThatOnlyLacksValuesTakesTheirDefaultsWithoutAWarning) {
  // A first run stopped before the logon leaves a store holding only "Installed".
  ASSERT_EQ(LoadPreferences(), 1);
  shellState.userPrefs.bytes[PREF_STROKE_SENSITIVITY] = 17;
  displayState.fullScreenWidth = 1024;
  ASSERT_EQ(LoadPreferences(), 1);
  EXPECT_TRUE(shown.empty());
  // The 17 and 1024 set in memory do not survive, so a missing value takes its default and not
  // whatever was in effect before the load.
  EXPECT_EQ(0, std::memcmp(shellState.userPrefs.bytes, prefDefaults.bytes, PREF_COUNT));
  EXPECT_EQ(displayState.fullScreenWidth, 640);

  // A store written by a version that knew fewer values keeps what it has.
  shellState.userPrefs.bytes[PREF_STROKE_SENSITIVITY] = 15;
  std::snprintf(playersState.primaryPlayerName, sizeof playersState.primaryPlayerName, "Minnie");
  ASSERT_EQ(SavePreferences(), 1);
  RegKey* key = nullptr;
  ASSERT_EQ(RegOpenKey(RegRoot::CurrentUser, PREF_KEY_NAME, &key), REG_OK);
  for (const char* name : {"Chat Font Name", "Keymap", "Try Secondary Display"})
    ASSERT_EQ(RegDeleteValue(key, name), REG_OK);
  RegCloseKey(key);
  shellState.userPrefs = prefDefaults;
  playersState.primaryPlayerName[0] = '\0';
  // A marker in the live key table. With "Keymap" gone from the store, the load has to put the
  // default key back over it.
  gameState.keyActions[0].key = 0x2000;
  ASSERT_EQ(LoadPreferences(), 1);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(shellState.userPrefs.bytes[PREF_STROKE_SENSITIVITY], 15);
  EXPECT_STREQ(playersState.primaryPlayerName, "Minnie");
  EXPECT_EQ(gameState.keyActions[0].key, gameState.keyActions[0].defaultKey);
  EXPECT_STREQ(displayState.chatFontPrefs.faceName, LoadStringText(STRING_FONT_NAME));
}

TEST_F(PrefsLoadTest, AFailedSaveIsReportedWithTheFileAndKeepsTheOldOne) {
  ASSERT_EQ(LoadPreferences(), 1);
  ASSERT_EQ(SavePreferences(), 1);
  std::ifstream in(RegStorePath(), std::ios::binary);
  std::string before((std::istreambuf_iterator<char>(in)), {});
  in.close();
  fileReports.clear();
  SetFileProblemReporter(RecordFileReport);
  // Fails each write as a full disk quota would, with -1 and errno set, so the report must carry
  // the text for EDQUOT.
  atomicFileOps.write = [](int, const void*, size_t) -> long {
    errno = EDQUOT;
    return -1;
  };
  shellState.userPrefs.bytes[PREF_TABLE_COLOR] = 2;
  EXPECT_EQ(SavePreferences(), 0);
  // Both hooks are taken out before the next ASSERT, because a failing ASSERT leaves the test at
  // once and would leave them in place for later tests.
  atomicFileOps.write = nullptr;
  SetFileProblemReporter(nullptr);
  ASSERT_EQ(fileReports.size(), 1u);
  EXPECT_EQ(fileReports[0], "The settings could not be saved.\n" + RegStorePath() + ": " +
                                FileErrorText(EDQUOT));
  std::ifstream again(RegStorePath(), std::ios::binary);
  // The failed save must leave the old file byte for byte as it was.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before);
  // The change is still in memory and the next save writes it.
  ASSERT_EQ(SavePreferences(), 1);
  shellState.userPrefs = prefDefaults;
  ASSERT_EQ(LoadPreferences(), 1);
  EXPECT_EQ(shellState.userPrefs.bytes[PREF_TABLE_COLOR], 2);
}

TEST_F(PrefsLoadTest, AWindowRectangleOffTheScreenIsPulledBackOntoIt) {
  ASSERT_EQ(LoadPreferences(), 1);
  displayState.windowRect = WindowRect{20000, 15000, 20640, 15480};
  ASSERT_EQ(SavePreferences(), 1);
  ASSERT_EQ(LoadPreferences(), 1);
  WinRect screen = GetScreenRect();
  // The size of 640 is kept and only the position changes. The new position depends on the screen
  // of the machine, so the checks below compare with its edges and not with fixed numbers.
  EXPECT_EQ(displayState.windowRect.right - displayState.windowRect.left, 640);
  EXPECT_LE(displayState.windowRect.right, screen.right);
  EXPECT_LE(displayState.windowRect.bottom, screen.bottom);
  EXPECT_GE(displayState.windowRect.left, screen.left);
  EXPECT_GE(displayState.windowRect.top, screen.top);
}

TEST_F(PrefsLoadTest, SavingWithoutTheKeyWarnsThatTheStoreIsDamaged) {
  // No load has run, so the key does not exist. The save must fail with its own message and not
  // create the key silently.
  EXPECT_EQ(SavePreferences(), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].dialogId, STRING_REGISTRY_DAMAGED);
}

}  // namespace
