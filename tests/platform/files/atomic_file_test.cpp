/*
 * Runs WriteFileAtomic in a fresh temporary folder for each test and checks the file, the folder
 * listing and the reported errno. The fixture routes the writer's write, fsync and rename steps
 * through atomicFileOps to fakes, which log the sync and rename steps and fail at the step named
 * in failAt. One test clears these hooks to meet real failures from the system. The last tests
 * cover the removal of leftover temporary files and the check that a folder can be written.
 */
#include "platform/files/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a lost file shows up as a mismatch
// with the expected text.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& p, const std::string& text) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the next step looks at it.
  std::ofstream(p, std::ios::binary) << text;
}

// Directory iteration has no fixed order, so the names are sorted before they are compared. Since
// the list holds everything in the folder, a leftover temporary file makes the comparison fail.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What the writer did, in order: "sync file", "rename", "sync folder".
std::vector<std::string> steps;
int failWith = 0;     // errno the chosen step fails with
// Empty matches no step, so the calls all go through.
std::string failAt;   // "write", "short write", "sync file", "rename", "sync folder"

// Tells a folder from a file by following the descriptor's link under /proc/self/fd. A link that
// cannot be read gives an empty path, which counts as a file. The two results are also step names,
// so FakeFsync can compare them with failAt directly.
std::string FdKind(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  std::error_code ec;
  return fs::is_directory(fs::read_symlink(link, ec), ec) ? "sync folder" : "sync file";
}

long FakeWrite(int fd, const void* data, size_t size) {
  if (failAt == "write") {
    errno = failWith;
    return -1;
  }
  if (failAt == "short write") {
    // Half the data lands, then the disk is full.
    if (size > 1 && ::write(fd, data, size / 2) > 0) return static_cast<long>(size / 2);
    // Reached once a single byte is left. A writer that keeps sending the rest of 25 bytes gets
    // 12, 6, 3, 2 and 1 accepted, then this failure, so it must both continue after a short count
    // and notice the later error.
    errno = failWith;
    return -1;
  }
  return static_cast<long>(::write(fd, data, size));
}

int FakeFsync(int fd) {
  std::string kind = FdKind(fd);
  // Logged before the failure check, so a step that fails is still in the list.
  steps.push_back(kind);
  if (failAt == kind) {
    errno = failWith;
    return -1;
  }
  return ::fsync(fd);
}

// Asked just before the new file replaces the old one.
int FakeRename(const char*, const char*) {
  steps.push_back("rename");
  if (failAt == "rename") {
    errno = failWith;
    return -1;
  }
  // Zero lets the writer go on to the real rename; nothing is moved here.
  return 0;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/bz-atomic-XXXXXX";
    dir_ = mkdtemp(tmpl);
    atomicFileOps = {FakeWrite, FakeFsync, FakeRename};
    steps.clear();
    failAt.clear();
    failWith = 0;
  }
  void TearDown() override {
    // The hooks are global and would stay in force for later tests; null brings back the real
    // calls.
    atomicFileOps = {nullptr, nullptr, nullptr};
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesTheFileThenSyncsTheFolderAfterTheRename) {
  fs::path target = dir_ / "players.sts";
  WriteText(target, "old");
  int error = -1;
  ASSERT_EQ(WriteFileAtomic(target.c_str(), "new contents", 12, &error), 1);
  EXPECT_EQ(ReadText(target), "new contents");
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"players.sts"});
  // The data is on the disk before the name changes, and the new name before we return.
  EXPECT_EQ(steps, (std::vector<std::string>{"sync file", "rename", "sync folder"}));
  // Saved files get the usual permissions, not mkstemp's private ones.
  mode_t mask = umask(0);
  // The mask can only be read by setting it, so the old value goes back at once. With a mask of
  // 022 the expected mode is 0644.
  umask(mask);
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0666 & ~mask));
}

TEST_F(AtomicFileTest, AFailedStepKeepsTheOldFileWholeAndLeavesNoTemporaryFile) {
  const struct {
    const char* step;
    int error;
  } cases[] = {
      {"write", ENOSPC},
      {"short write", ENOSPC},
      {"sync file", EIO},
      {"rename", EXDEV},
  };
  fs::path target = dir_ / "bz_save.bzx";
  for (const auto& c : cases) {
    // Written anew for each case, so that one case's outcome cannot affect the next.
    WriteText(target, "the old game");
    failAt = c.step;
    failWith = c.error;
    int error = 0;
    EXPECT_EQ(WriteFileAtomic(target.c_str(), "a new game that is longer", 25, &error), 0) << c.step;
    EXPECT_EQ(error, c.error) << c.step;
    EXPECT_EQ(ReadText(target), "the old game") << c.step;
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"bz_save.bzx"}) << c.step;
  }
}

TEST_F(AtomicFileTest, AFolderThatCannotBeWrittenIsReportedWithItsReason) {
  // A plain file used as the parent folder fails with ENOTDIR even for root, whom permission bits
  // would not stop.
  fs::path blocker = dir_ / "not a folder";
  WriteText(blocker, "x");
  int error = 0;
  EXPECT_EQ(WriteFileAtomic((blocker / "players.sts").c_str(), "x", 1, &error), 0);
  EXPECT_EQ(error, ENOTDIR);
  EXPECT_EQ(FileErrorText(ENOSPC), "No space left on device");
}

// Real failures, without the seam: a file-size limit that the new data passes (the write
// fails with EFBIG part way), and a folder standing where the file should be.
TEST_F(AtomicFileTest, ARealFailureKeepsTheOldFileAndNamesItsReason) {
  atomicFileOps = {nullptr, nullptr, nullptr};
  fs::path target = dir_ / "players.sts";
  WriteText(target, "old");
  struct rlimit kept;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
  struct rlimit small = kept;
  // Only the soft limit is lowered, so the process may raise it again without privileges. The
  // target is written before this.
  small.rlim_cur = 4096;
  // By default SIGXFSZ ends the process; ignored, it lets the write return EFBIG instead.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string big(10000, 'n');
  int error = 0;
  int written = WriteFileAtomic(target.c_str(), big.data(), big.size(), &error);
  // Limit and handler are put back before the checks, so that a failed check cannot leave them in
  // place.
  setrlimit(RLIMIT_FSIZE, &kept);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(ReadText(target), "old");
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"players.sts"});

  fs::create_directory(dir_ / "a folder");
  error = 0;
  // Here the data can be written, but a file cannot be renamed over a folder.
  EXPECT_EQ(WriteFileAtomic((dir_ / "a folder").c_str(), "x", 1, &error), 0);
  EXPECT_EQ(error, EISDIR);
  EXPECT_TRUE(fs::is_directory(dir_ / "a folder"));
}

// The folder is synced after the rename, so a result of 0 here does not promise that the old
// contents are still in place, unlike a failure of an earlier step.
TEST_F(AtomicFileTest, AFailedFolderSyncIsAFailure) {
  failAt = "sync folder";
  failWith = EIO;
  int error = 0;
  EXPECT_EQ(WriteFileAtomic((dir_ / "f").c_str(), "x", 1, &error), 0);
  EXPECT_EQ(error, EIO);
  // A file system that cannot sync folders at all is not a failure.
  failWith = EINVAL;
  EXPECT_EQ(WriteFileAtomic((dir_ / "f").c_str(), "x", 1, &error), 1);
}

TEST_F(AtomicFileTest, StaleTemporaryFilesOfTheNamedFileAreRemoved) {
  // Names that count as temporary: the file's name, then ".tmp-" and exactly six characters, or
  // ".tmp" and digits alone. The kept names each miss this narrowly: three or seven characters, no
  // digits, a letter after the digits, or another file's name.
  const char* removed[] = {"players.sts.tmp-a1B2c3", "players.sts.tmp-XXXXXX",
                           "players.sts.tmp12345"};
  const char* kept[] = {"players.sts", "players.sts.damaged", "players.sts.tmp-abc",
                        "players.sts.tmp-abcdefg", "players.sts.tmp", "players.sts.tmp12a",
                        "bz_save.bzx.tmp-a1b2c3", "game.bzg"};
  for (const char* n : removed) WriteText(dir_ / n, "partial");
  for (const char* n : kept) WriteText(dir_ / n, "keep");
  // "folder" has six characters, so by its name alone this entry would match.
  fs::create_directory(dir_ / "players.sts.tmp-folder");  // not a file: left alone
  EXPECT_EQ(RemoveStaleTempFiles(dir_.string(), "players.sts"), 3);
  for (const char* n : removed) EXPECT_FALSE(fs::exists(dir_ / n)) << n;
  for (const char* n : kept) EXPECT_TRUE(fs::exists(dir_ / n)) << n;
  EXPECT_TRUE(fs::is_directory(dir_ / "players.sts.tmp-folder"));
  // A missing folder simply has nothing to remove.
  EXPECT_EQ(RemoveStaleTempFiles((dir_ / "missing").string(), "players.sts"), 0);
}

TEST_F(AtomicFileTest, WritableFolderCheck) {
  fs::path file = dir_ / "plain file";
  WriteText(file, "x");
  const struct {
    const char* what;
    fs::path folder;
    int ok;
    int error;
  } cases[] = {
      {"a folder", dir_, 1, 0},
      {"missing", dir_ / "missing", 0, ENOENT},
      {"a file in its place", file, 0, ENOTDIR},
  };
  for (const auto& c : cases) {
    // Reset for each case, so the success case also shows that no error is reported.
    int error = 0;
    EXPECT_EQ(CheckWritableFolder(c.folder.string(), &error), c.ok) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  // The probe leaves nothing behind.
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"plain file"});
}

}  // namespace
