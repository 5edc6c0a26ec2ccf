/*
 * Checks the shell's start-up and dialog helpers by running them on tables of inputs and comparing
 * exact results. The first tests call functions that work out a value: the file on the command
 * line, the dialog for a device result, a number typed in a dialog, and dialog rectangles. The
 * later ones share a fixture that points the per-user folder variables at a temporary directory
 * and records dialogs in a list instead of showing them. They block or litter those folders, run
 * the start-up code, then look at the recorded boxes, standard error and the files left behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "shell/dialog_helpers.h"
#include "shell/window_thread.h"
#include "host/host_state.h"
#include "shell/shell_state.h"

TEST(CommandLine, FileIsWhatFollowsLeadingBlanks) {
  struct Case {
    const char* line;
    const char* file;
  };
  // Spaces and tabs are skipped, but a line break ends the search: the third row gives an empty
  // file, not "ignored".
  const Case cases[] = {
      {"", ""},
      {"   \t ", ""},
      {"  \nignored", ""},
      {"\r", ""},
      {"game.bzg", "game.bzg"},
      {" \t\"/home/a b/trick.bzp\"", "\"/home/a b/trick.bzp\""},  // quotes go later
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLineFile(c.line), c.file) << c.line;
}

TEST(CommandLine, LongLinesAreKeptWhole) {
  std::string longPath(5000, 'x');
  EXPECT_EQ(CommandLineFile(longPath), longPath);
}

TEST(StartUp, DeviceResultsChooseTheErrorDialog) {
  struct Case {
    int result, dialog;
  };
  // Zero and the unlisted -4 both give 0, so just the three listed failures choose a dialog.
  const Case cases[] = {{-1, 214}, {-2, 368}, {-3, 392}, {0, 0}, {-4, 0}};
  for (const Case& c : cases) EXPECT_EQ(StartupErrorDialogId(c.result), c.dialog) << c.result;
}

TEST(DialogHelpers, ParseDlgNumber) {
  struct Case {
    const char* text;
    int value;
  };
  // A minus sign is not read as part of a number, so "-5" gives 0. Digits stop at the first
  // letter, and a value too large for an int is held at 2147483647.
  const Case cases[] = {{"  42abc", 42}, {"-5", 0}, {"", 0}, {"007", 7}, {"99999999999", 2147483647}};
  for (const Case& c : cases) {
    // ParseDlgNumber takes no argument and reads this shared buffer, so the text has to be in
    // place before the call.
    std::snprintf(shellState.dialogText, sizeof(shellState.dialogText), "%s", c.text);
    EXPECT_EQ(ParseDlgNumber(), c.value) << c.text;
  }
}

TEST(DialogHelpers, CentredDialogStaysOnTheScreen) {
  WinRect screen{0, 0, 1024, 768};
  WinRect dialog{0, 0, 200, 100};
  struct Case {
    WinRect over;
    int dx, dy;
    WinRect expected;
  };
  // The first row's window has its centre at (320, 240), so a 200 by 100 dialog starts at 320 -
  // 100 = 220 and 240 - 50 = 190. The last row would start at (900, 700) and is held at 1024 - 200
  // = 824 and 768 - 100 = 668.
  const Case cases[] = {
      {{0, 0, 640, 480}, 0, 0, {220, 190, 420, 290}},
      {{0, 0, 640, 480}, 10, -5, {230, 185, 430, 285}},
      {{-300, -300, -100, -200}, 0, 0, {0, 0, 200, 100}},         // negative corner becomes 0
      {{900, 700, 1100, 800}, 0, 0, {824, 668, 1024, 768}},       // pulled back inside
  };
  for (const Case& c : cases) {
    WinRect r = CenteredDialogRect(dialog, c.over, screen, c.dx, c.dy);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST(DialogHelpers, SizedDialogScalesAllButTheFixedParts) {
  WinRect screen{0, 0, 1024, 768};
  // 0.5 of a 640 wide window: 320 wide; scale 320 / (220 - 20); height 10 + 90 * 1.6 = 154.
  WinRect r = SizedDialogRect({0, 0, 220, 100}, 0.5, 20, 10, {0, 0, 640, 480}, screen);
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_EQ(r.bottom - r.top, 154);
  // Centred over the window: (640 - 320) / 2 = 160.
  EXPECT_EQ(r.left, 160);
}

namespace {

std::vector<DialogForm> startupBoxes;
// Answers at once with IDOK, so start-up code that raises a box runs on without a user.
int RecordStartupBox(const DialogForm& form) {
  startupBoxes.push_back(form);
  return IDOK;
}

// Per-user folders of the test's own, in a fresh temporary folder.
class UserFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name into this array, so it can't be a string literal.
    char tmpl[] = "/tmp/bz-folders-XXXXXX";
    root_ = mkdtemp(tmpl);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* old = std::getenv(name);
      // The old value is copied before setenv replaces it, as the pointer from getenv may not
      // outlive that call.
      kept_.push_back({name, old ? old : "", old != nullptr});
    }
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    startupBoxes.clear();
    SetDialogBackend(RecordStartupBox);
  }
  void TearDown() override {
    SetDialogBackend(nullptr);
    for (const Kept& k : kept_) {
      if (k.present) setenv(k.name, k.value.c_str(), 1);
      else unsetenv(k.name);
    }
    std::filesystem::remove_all(root_);
  }
  struct Kept {
    const char* name;
    std::string value;
    // Tells an unset variable from one set to an empty string, so TearDown can unset the first and
    // restore the second.
    bool present;
  };
  std::vector<Kept> kept_;
  std::filesystem::path root_;
};

}  // namespace

TEST_F(UserFoldersTest, AFolderThatCannotBeUsedIsNamedWithTheReasonBeforeTheStartEnds) {
  // A first run creates both folders.
  EXPECT_EQ(CheckUserFolders(), 1);
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "data" / "Baizeworks Parlor"));
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "config" / "Norvane"));
  EXPECT_TRUE(startupBoxes.empty());

  const struct {
    const char* what;
    std::filesystem::path blocked;  // made a plain file
    std::string folder;             // the folder named
    std::string reason;
  } cases[] = {
      {"a file as the data folder", root_ / "data" / "Baizeworks Parlor",
       (root_ / "data" / "Baizeworks Parlor").string(), "because a file stands where a folder should be"},
      {"a file above the data folder", root_ / "data", (root_ / "data" / "Baizeworks Parlor").string(),
       "because a file stands where a folder should be"},
      {"a file as the settings folder", root_ / "config" / "Norvane",
       (root_ / "config" / "Norvane").string(), "because a file stands where a folder should be"},
  };
  for (const auto& c : cases) {
    // Clears what the first run or the previous case left, since a folder already at the blocked
    // path would make fopen fail.
    std::filesystem::remove_all(root_ / "data");
    std::filesystem::remove_all(root_ / "config");
    std::filesystem::create_directories(c.blocked.parent_path());
    std::FILE* f = std::fopen(c.blocked.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    startupBoxes.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(CheckUserFolders(), 0) << c.what;
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(startupBoxes.size(), 1u) << c.what;
    const std::string& text = startupBoxes[0].text;
    // The newline makes the match end with the full folder path, so when its parent is the blocked
    // file, naming the parent alone fails.
    EXPECT_NE(text.find(c.folder + "\n"), std::string::npos) << c.what << ": " << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(startupBoxes[0].icon, DIALOG_ICON_ERROR);
    EXPECT_NE(err.find(text), std::string::npos) << c.what;
  }
}

TEST_F(UserFoldersTest, StaleTemporaryFilesOfTheUsersFilesAreRemovedAtStartUp) {
  // The files below are created inside these folders; without them fopen returns null and fclose
  // would be handed it.
  ASSERT_EQ(CheckUserFolders(), 1);
  std::filesystem::path data = root_ / "data" / "Baizeworks Parlor";
  std::filesystem::path config = root_ / "config" / "Norvane";
  // Covers two name forms: ".tmp-" with six characters, and ".tmp" followed directly by digits.
  const std::filesystem::path stale[] = {data / "players.sts.tmp-Ab12Cd", data / "bz_save.bzx.tmp-000001",
                                         config / "Baizeworks Parlor.ini.tmp4242",
                                         config / "Baizeworks Parlor.ini.tmp-zzzzzz"};
  const std::filesystem::path kept[] = {data / "players.sts", data / "my game.bzg",
                                        config / "Baizeworks Parlor.ini"};
  for (const auto& p : stale) std::fclose(std::fopen(p.c_str(), "wb"));
  for (const auto& p : kept) std::fclose(std::fopen(p.c_str(), "wb"));
  RemoveStaleUserTempFiles();
  for (const auto& p : stale) EXPECT_FALSE(std::filesystem::exists(p)) << p;
  for (const auto& p : kept) EXPECT_TRUE(std::filesystem::exists(p)) << p;
}

TEST_F(UserFoldersTest, StartUpStopsWithTheReasonWhenTheDataFolderCannotBeUsed) {
  std::filesystem::create_directories(root_ / "data");
  std::fclose(std::fopen((root_ / "data" / "Baizeworks Parlor").c_str(), "wb"));
  std::string keptInstall = hostState.installDir;
  testing::internal::CaptureStderr();
  EXPECT_EQ(WinMain(""), 0);
  std::string err = testing::internal::GetCapturedStderr();
  // Restored before the assertions, because a failed ASSERT leaves the test at once and later
  // tests share hostState.
  hostState.installDir = keptInstall;
  ASSERT_FALSE(startupBoxes.empty());
  EXPECT_NE(startupBoxes.back().text.find((root_ / "data" / "Baizeworks Parlor").string()),
            std::string::npos)
      << startupBoxes.back().text;
  EXPECT_NE(err.find("cannot use its data folder"), std::string::npos) << err;
  EXPECT_FALSE(windowThreadState.mainWindow);  // it stopped before any window was made
}
