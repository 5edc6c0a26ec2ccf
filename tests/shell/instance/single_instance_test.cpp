#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "game/game.h"
#include "platform/files/atomic_file.h"
#include "platform/instance/instance.h"
#include "shell/file_report.h"
#include "shell/single_instance.h"
#include "shell/thread_messages.h"
#include "shell/window_thread.h"
#include "tests/shell/test_window.h"
#include "host/host_state.h"
#include "shell/shell_state.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

std::string InstanceFile(const char* suffix) {
  return std::filesystem::path(HandoverFilePath()).parent_path().string() + "/" +
         INSTANCE_MARKER_NAME + suffix;
}

// A later start runs on its own thread, as another process would, while this thread serves the
// running copy's window events.
int StartSecondInstance(const std::string& commandLineFile) {
  auto result = std::async(std::launch::async, [commandLineFile] { return AppExists(commandLineFile); });
  while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
    PumpWindowEvents();
  return result.get();
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(EnsureTestWindow()); }
  void SetUp() override {
    PumpWindowEvents();
    hostState.windowThreadId = std::this_thread::get_id();
    hostState.gameQueue.Close();
    hostState.gameQueue.Open();
    hostState.gameThreadRunning = true;
    std::remove(HandoverFilePath().c_str());
    windowThreadState.commandLineFile.clear();
  }
  void TearDown() override {
    ReleaseAppInstance();
    hostState.gameThreadRunning = false;
    hostState.gameQueue.Close();
  }
  // The loads posted to the game thread (the window's own display messages aside).
  std::vector<GameThreadMessage> Drain() {
    std::vector<GameThreadMessage> loads;
    GameThreadMessage m;
    while (hostState.gameQueue.TryTake(m))
      if (m.message == static_cast<uint32_t>(GM_LOAD_GAME)) loads.push_back(m);
    return loads;
  }
};

}  // namespace

TEST(StripQuotesTest, DropsOnlyASurroundingPair) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\"/home/a b/game.bzg\"", "/home/a b/game.bzg"},
      {"/home/a/game.bzg\"", "/home/a/game.bzg\""},  // unquoted: unchanged, trailing kept
      {"/home/a/game.bzg ", "/home/a/game.bzg "},
      {"\"", "\""},                                  // too short to be a pair
      {"\"\"", ""},
      {"\"/home/a/open", "/home/a/open"},            // a lone opening quote goes alone
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    StripQuotes(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(HandoverLineTest, KeepsAbsoluteTextAndResolvesRelativePaths) {
  EXPECT_EQ(HandoverLine("\"/home/a b/g.bzg\""), "\"/home/a b/g.bzg\"");
  EXPECT_EQ(HandoverLine("/home/g.bzg"), "/home/g.bzg");
  std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(HandoverLine("saves/g.bzg"), cwd + "/saves/g.bzg");
  EXPECT_EQ(HandoverLine("\"my saves/g.bzg\""), cwd + "/my saves/g.bzg");
  // What a single line of bounded length cannot carry is not handed over at all.
  EXPECT_EQ(HandoverLine("/a\n/b"), "");
  EXPECT_EQ(HandoverLine("/" + std::string(HANDOVER_LINE_MAX, 'x')), "");
  EXPECT_EQ(HandoverLine("/" + std::string(HANDOVER_LINE_MAX - 1, 'x')).size(), HANDOVER_LINE_MAX);
}

TEST_F(SingleInstanceTest, SecondStartHandsItsQuotedFileToTheRunningCopy) {
  ASSERT_EQ(AppExists(""), 0);
  EXPECT_TRUE(HoldsInstanceMarker());
  EXPECT_TRUE(InstanceChannelOpen());

  EXPECT_EQ(StartSecondInstance("\"/tmp/saved games/match.bzg\""), 1);
  // The file carries the text as given; the running copy loads it unquoted.
  EXPECT_EQ(ReadAll(HandoverFilePath()), "\"/tmp/saved games/match.bzg\"");
  EXPECT_EQ(windowThreadState.commandLineFile, "/tmp/saved games/match.bzg");
  auto posted = Drain();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].payload, "/tmp/saved games/match.bzg");
  EXPECT_TRUE(HoldsInstanceMarker());  // the later start left the running copy's marker alone
}

TEST_F(SingleInstanceTest, SecondStartWithoutAFileOnlyRestoresTheWindow) {
  ASSERT_EQ(AppExists(""), 0);
  SetMainWindowPlacement({10, 10, 300, 200}, true);
  PumpWindowEvents();
  ASSERT_TRUE(IsMainWindowMaximized());
  EXPECT_EQ(StartSecondInstance(""), 1);
  PumpWindowEvents();
  EXPECT_FALSE(IsMainWindowMaximized());
  EXPECT_TRUE(Drain().empty());
  EXPECT_FALSE(std::filesystem::exists(HandoverFilePath()));
}

TEST_F(SingleInstanceTest, UnknownRequestIsRefusedWithoutEffect) {
  ASSERT_EQ(AppExists(""), 0);
  std::string folder = std::filesystem::path(HandoverFilePath()).parent_path().string();
  auto reply = std::async(std::launch::async, [folder] {
    return SendInstanceRequest(folder, INSTANCE_MARKER_NAME, 'X', INSTANCE_REPLY_WAIT_MS);
  });
  while (reply.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
    PumpWindowEvents();
  EXPECT_EQ(reply.get(), 0);
  EXPECT_TRUE(Drain().empty());
}

TEST_F(SingleInstanceTest, AfterTheFirstEndsTheNextStartIsFirstAgain) {
  ASSERT_EQ(AppExists(""), 0);
  ReleaseAppInstance();
  EXPECT_FALSE(HoldsInstanceMarker());
  // A socket file left by a copy that crashed does not stand in the way.
  WriteAll(InstanceFile(".sock"), "stale");
  EXPECT_EQ(AppExists("/tmp/g.bzg"), 0);
  EXPECT_TRUE(HoldsInstanceMarker());
  EXPECT_TRUE(InstanceChannelOpen());
  EXPECT_TRUE(Drain().empty());
}

TEST_F(SingleInstanceTest, RunningCopyThatDoesNotAnswerGetsNothing) {
  // Another process holds the marker but has no channel (still starting, or no window).
  std::remove(InstanceFile(".sock").c_str());
  int fd = open(InstanceFile(".lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(StartSecondInstance("/tmp/g.bzg"), 1);
  close(fd);
  EXPECT_FALSE(HoldsInstanceMarker());
  EXPECT_FALSE(std::filesystem::exists(HandoverFilePath()));
}

TEST_F(SingleInstanceTest, DamagedHandoverFileIsIgnored) {
  const std::string longest = "/" + std::string(HANDOVER_LINE_MAX - 1, 'y');
  struct Case {
    std::string contents;
    std::string posted;  // "": nothing is posted
  } cases[] = {
      {std::string(HANDOVER_LINE_MAX + 1, 'x'), ""},  // too long: never cut into another path
      {std::string("/tmp/a\0b.bzg", 12), ""},
      {"", ""},
      {"\"\"", ""},
      {"/tmp/first.bzg\n/tmp/second.bzg\n", "/tmp/first.bzg"},
      {"\"/tmp/a b.bzg\"\r\n", "/tmp/a b.bzg"},
      {longest, longest},
  };
  for (const Case& c : cases) {
    WriteAll(HandoverFilePath(), c.contents);
    intptr_t handled = MainWndProc({WM_USER_LOAD_HANDOVER, 0, 0, {}});
    auto posted = Drain();
    if (c.posted.empty()) {
      EXPECT_EQ(handled, 0) << c.contents;
      EXPECT_TRUE(posted.empty()) << c.contents;
    } else {
      EXPECT_EQ(handled, 1);
      ASSERT_EQ(posted.size(), 1u);
      EXPECT_EQ(posted[0].payload, c.posted);
    }
  }
  std::remove(HandoverFilePath().c_str());
  EXPECT_EQ(MainWndProc({WM_USER_LOAD_HANDOVER, 0, 0, {}}), 0);  // no file at all
  EXPECT_TRUE(Drain().empty());
}

namespace {

std::vector<std::string> fileProblems;
void RecordFileProblem(const std::string& text) { fileProblems.push_back(text); }
long FailingWrite(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

}  // namespace

// A later start that cannot write the hand-over file says so, naming the file and the reason,
// instead of ending silently; the running copy is asked to load nothing.
TEST_F(SingleInstanceTest, AHandOverThatCannotBeWrittenIsReported) {
  ASSERT_EQ(AppExists(""), 0);
  fileProblems.clear();
  SetFileProblemReporter(RecordFileProblem);
  const AtomicFileOps kept = atomicFileOps;
  atomicFileOps.write = FailingWrite;
  EXPECT_EQ(StartSecondInstance("/tmp/g.bzg"), 1);
  atomicFileOps = kept;
  SetFileProblemReporter(nullptr);
  ASSERT_EQ(fileProblems.size(), 1u);
  EXPECT_NE(fileProblems[0].find(HandoverFilePath()), std::string::npos) << fileProblems[0];
  EXPECT_NE(fileProblems[0].find("No space left on device"), std::string::npos) << fileProblems[0];
  EXPECT_TRUE(Drain().empty());
}
