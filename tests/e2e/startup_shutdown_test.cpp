// Starts the real executable headless, waits until its main loop runs, asks it to end and
// checks that the whole shutdown path ran and the process exited with status 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Child {
  pid_t pid = -1;
  int errFd = -1;
  std::string err;
  std::string home;
  ~Child() {
    std::error_code ec;
    if (!home.empty()) std::filesystem::remove_all(home, ec);
  }
};

bool StartGame(Child& c, const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string exe = std::string(BZ_BIN_DIR) + "/bzparlor";
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  setenv("BZ_DEBUG_LOG", "4", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  setenv("LSAN_OPTIONS", "suppressions=" BZ_SOURCE_DIR "/tests/lsan.supp", 1);
  // A new user: empty settings and data folders of its own.
  char home[] = "/tmp/bz-e2e-XXXXXX";
  if (!mkdtemp(home)) return false;
  c.home = home;
  setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
  int r = posix_spawn(&c.pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  c.errFd = fds[0];
  fcntl(c.errFd, F_SETFL, O_NONBLOCK);
  return r == 0;
}

// Reads the child's log until `text` appears or `ms` pass.
bool WaitForLog(Child& c, const std::string& text, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (c.err.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    pollfd p{c.errFd, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buf[4096];
      ssize_t n = read(c.errFd, buf, sizeof(buf));
      if (n > 0) c.err.append(buf, static_cast<size_t>(n));
      if (n == 0) return c.err.find(text) != std::string::npos;
    }
  }
  return true;
}

// Waits for the process to exit; -1 when it is still running after `ms`.
int WaitExit(Child& c, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(c.pid, &status, WNOHANG) == c.pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    WaitForLog(c, "\x01", 20);  // keep draining the log
    usleep(20000);
  }
  return -1;
}

}  // namespace

TEST(EndToEnd, StartsHeadlessAndShutsDownCleanly) {
  Child game;
  ASSERT_TRUE(StartGame(game, {}));
  bool running = WaitForLog(game, "Main message loop running", 60000);
  if (!running) {
    kill(game.pid, SIGKILL);
    waitpid(game.pid, nullptr, 0);
    close(game.errFd);
    FAIL() << "the main loop was not reached:\n" << game.err;
  }
  kill(game.pid, SIGTERM);
  int status = WaitExit(game, 20000);
  if (status == -1) kill(game.pid, SIGKILL);
  WaitForLog(game, "\x01", 200);
  EXPECT_EQ(status, 0) << game.err;
  EXPECT_NE(game.err.find("WM_USER_TERM received"), std::string::npos) << game.err;
  EXPECT_NE(game.err.find("Windows Thread Exiting"), std::string::npos) << game.err;
  EXPECT_EQ(game.err.find("Timed Out"), std::string::npos) << game.err;
  // The game thread saw the start-up and shutdown messages in their order.
  size_t at = 0;
  for (const char* code : {"2052", "2054", "2055", "2053", "2085"}) {
    size_t next = game.err.find(std::string("HandleGameMessage ") + code, at);
    EXPECT_NE(next, std::string::npos) << code << "\n" << game.err;
    if (next != std::string::npos) at = next;
  }
  close(game.errFd);
}
