/*
 * Drives the load, save and help menu commands, and the install folder lookup, and checks what
 * they leave behind: a posted load, a saved file, a message box or a resume request. Callbacks
 * given to WhenDialogOpens answer the Qt file dialogs, so they are set before the command runs.
 * The fixture replaces the game post hook to catch loads, and the save test runs a thread that
 * answers suspend requests through the game queue and two host events.
 */
#include <QFileDialog>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../prefs/dialog_driver.h"
#include "../test_window.h"
#include "game/game_loop.h"
#include "host/game_messages.h"
#include "platform/dialog/dialog.h"
#include "shell/autosave.h"
#include "shell/game_file.h"
#include "shell/menu_commands.h"
#include "shell/menus.h"
#include "shell/registry_prefs.h"
#include "shell/thread_messages.h"
#include "shell/window_thread.h"
#include "host/host_state.h"
#include "shell/shell_state.h"

namespace {

namespace fs = std::filesystem;

struct Posted {
  int message;
  uint32_t wParam;
  std::string payload;
};
std::vector<Posted> posted;
// Posts of other kinds are accepted but not kept, so the size of posted counts loads alone.
bool RecordPost(int message, uint32_t wParam, int32_t, const std::string& payload) {
  if (message == GM_LOAD_GAME) posted.push_back({message, wParam, payload});
  return true;
}

std::atomic<bool> writtenWhileParked{false};
std::atomic<bool> parked{false};

// The game thread's part in a suspension, noting whether the file appeared while it was parked.
class ParkingGameThread {
 public:
  explicit ParkingGameThread(std::string watched) : watched_(std::move(watched)) {
    hostState.gameQueue.Close();
    hostState.gameQueue.Open();
    thread_ = std::thread([this] {
      while (!stop_) {
        GameThreadMessage m;
        if (!hostState.gameQueue.TryTake(m)) {
          // Polls instead of blocking on the queue, so that a set stop_ is noticed soon even when
          // no message comes.
          SleepMs(1);
          continue;
        }
        if (m.message != GM_SUSPEND_THREAD) continue;
        ++parks;
        // Looked up before the suspended event is set, because the window thread may write as soon
        // as it sees that event. A file present here was not written during this park.
        bool before = fs::exists(watched_);
        parked = true;
        hostState.threadSuspendedEvent.Set();
        hostState.threadResumeEvent.Wait();
        if (!before && fs::exists(watched_)) writtenWhileParked = true;
        // Cleared last, so a test that sees parked drop can already read the final
        // writtenWhileParked.
        parked = false;
      }
    });
  }
  ~ParkingGameThread() {
    // The thread must be joined before its members go; destroying a std::thread that is still
    // joinable would end the program.
    stop_ = true;
    thread_.join();
    hostState.gameQueue.Close();
  }
  std::atomic<int> parks{0};

 private:
  std::string watched_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class FileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureTestWindow());
    hostState.windowThreadId = std::this_thread::get_id();
    keptHook_ = gamePostHook;
    gamePostHook = RecordPost;
    hostState.gameThreadRunning = true;
    posted.clear();
    hostState.threadSuspendedEvent.Reset();
    hostState.threadResumeEvent.Reset();
    hostState.crossThreadDialogF = 0;
    // The process id keeps runs side by side apart: process 4321 uses bz_file_commands_4321.
    // Leftovers under the same name are removed first.
    dir_ = fs::temp_directory_path() / ("bz_file_commands_" + std::to_string(static_cast<long>(getpid())));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    MenuState s{};
    s.published = 1;
    s.playMode = PLAY_TWO_PLAYERS;
    s.gameType = GAME_NINE_BALL;
    SetMenuState(s);
  }
  void TearDown() override {
    hostState.gameThreadRunning = false;
    gamePostHook = keptHook_;
    fs::remove_all(dir_);
  }
  // Answers the next file dialog with `path`.
  static void ChooseInDialog(const std::string& path) {
    // The path is captured by value because the callback runs after this function has returned.
    WhenDialogOpens([path](QDialog* d) {
      auto* chooser = qobject_cast<QFileDialog*>(d);
      ASSERT_NE(chooser, nullptr);
      chooser->selectFile(QString::fromStdString(path));
      // Called by name because accept is protected in QFileDialog; the direct connection runs it
      // before this line returns.
      QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
    });
  }
  fs::path dir_;
  bool (*keptHook_)(int, uint32_t, int32_t, const std::string&) = nullptr;
};

TEST_F(FileCommandsTest, LoadGameHandsThePathOverByValue) {
  std::string path = (dir_ / "match one.bzg").string();
  { std::FILE* f = std::fopen(path.c_str(), "wb"); std::fputs("x", f); std::fclose(f); }
  ChooseInDialog(path);
  MainWndCommand(IDM_LOAD_GAME, 0);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].wParam, 0u);
  EXPECT_EQ(posted[0].payload, path);
  EXPECT_EQ(windowThreadState.resumeRequestF, 1);
}

// The choosers start in the player's data folder, never in the install folder.
TEST_F(FileCommandsTest, ChoosersOpenInThePlayersDataFolder) {
  for (int command : {IDM_LOAD_GAME, IDM_SAVE_GAME}) {
    std::string shown;
    WhenDialogOpens([&shown](QDialog* d) {
      auto* chooser = qobject_cast<QFileDialog*>(d);
      ASSERT_NE(chooser, nullptr);
      shown = chooser->directory().absolutePath().toStdString();
      QMetaObject::invokeMethod(chooser, "reject", Qt::DirectConnection);
    });
    MainWndCommand(command, 0);
    EXPECT_EQ(fs::path(shown), fs::canonical(UserDataFolder())) << "command " << command;
  }
  EXPECT_TRUE(posted.empty());
}

TEST_F(FileCommandsTest, SaveGameWritesWithTheGameThreadParked) {
  std::string path = (dir_ / "saved.bzg").string();
  writtenWhileParked = false;
  ParkingGameThread game(path);
  ChooseInDialog(path);
  MainWndCommand(IDM_SAVE_GAME, 0);
  for (int i = 0; i < 2000 && parked; ++i) SleepMs(1);  // the game thread goes on after the save
  EXPECT_TRUE(fs::exists(path));
  // The first two parks find no file before or after. The third finds none before and one after,
  // which sets the flag.
  EXPECT_TRUE(writtenWhileParked);
  EXPECT_EQ(game.parks.load(), 3);  // shot clock paused, resumed, then the write
}

TEST_F(FileCommandsTest, TheInstallFolderWithoutAnAppPathsEntry) {
  // The test program's folder holds no data tree: the fatal box, and the folder stays as it was.
  static std::vector<int> boxes;
  boxes.clear();
  SetDialogBackend([](const DialogForm& form) {
    boxes.push_back(form.dialogId);
    return 1;
  });
  std::string kept = hostState.installDir;
  EXPECT_EQ(GetInstallPath(EXE_NAME), 0);
  EXPECT_EQ(hostState.installDir, kept);
  EXPECT_EQ(boxes, (std::vector<int>{STRING_NOT_INSTALLED}));
  SetDialogBackend(nullptr);
}

TEST_F(FileCommandsTest, HelpTopicsWithoutABrowserSaysSo) {
  fs::create_directories(dir_ / "data" / "help");
  std::string page = (dir_ / "data" / HELP_FILE_NAME).string();
  { std::FILE* f = std::fopen(page.c_str(), "wb"); std::fputs("<html></html>", f); std::fclose(f); }
  std::string keptDir = hostState.installDir;
  // The test folder now acts as the install folder with a help page in it, so the command gets as
  // far as starting a browser.
  hostState.installDir = dir_.string();
  // No desktop, no browser and no opener on the path.
  std::vector<std::pair<std::string, std::string>> keptEnv;
  for (const char* name : {"PATH", "BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP",
                           "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
    const char* v = std::getenv(name);
    // A variable that was unset is kept as a single NUL character, which no environment value can
    // contain. An empty one is kept as an empty string, so the two are restored differently.
    keptEnv.push_back({name, v ? v : std::string(1, '\0')});
    unsetenv(name);
  }
  // Points at a folder that is never created. With PATH unset, a program search may fall back to a
  // default path.
  setenv("PATH", (dir_ / "no-programs").c_str(), 1);
  static std::vector<DialogForm> boxes;
  boxes.clear();
  SetDialogBackend([](const DialogForm& form) {
    boxes.push_back(form);
    return 1;
  });
  windowThreadState.resumeRequestF = 0;
  testing::internal::CaptureStderr();
  MainWndCommand(IDM_HELP_TOPICS, 0);
  std::string err = testing::internal::GetCapturedStderr();
  // The backend, environment and install folder are put back before the checks, because a failed
  // ASSERT_EQ leaves the test at once.
  SetDialogBackend(nullptr);
  for (const auto& [name, value] : keptEnv) {
    if (value.size() == 1 && value[0] == '\0') unsetenv(name.c_str());
    else setenv(name.c_str(), value.c_str(), 1);
  }
  hostState.installDir = keptDir;

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("No web browser could be started"), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find(page), std::string::npos) << boxes[0].text;
  EXPECT_NE(err.find(page), std::string::npos);
  EXPECT_EQ(windowThreadState.resumeRequestF, 1);  // the game goes on, as it does when the help cannot be found
}

}  // namespace
