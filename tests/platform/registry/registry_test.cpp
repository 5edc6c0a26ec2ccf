#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "Software\\Norvane\\Baizeworks Parlor\\Current Version";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("bz_registry_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    oldConfig_ = old ? old : "";
    hadConfig_ = old != nullptr;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (hadConfig_) setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir_);
  }
  std::string FileText() {
    std::ifstream in(RegStorePath());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void WriteFile(const std::string& text) {
    fs::create_directories(fs::path(RegStorePath()).parent_path());
    std::ofstream(RegStorePath()) << text;
  }

  fs::path dir_;
  std::string oldConfig_;
  bool hadConfig_ = false;
};

uint32_t Dword(RegKey* key, const char* name, long* result = nullptr) {
  uint8_t b[4] = {};
  uint32_t type = 0, size = 4;
  long r = RegQueryValue(key, name, &type, b, &size);
  if (result) *result = r;
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

TEST_F(RegistryTest, StorePathFollowsConfigHome) {
  EXPECT_EQ(RegStorePath(), (dir_ / "Norvane" / "Baizeworks Parlor.ini").string());
}

TEST_F(RegistryTest, ValuesOfEveryTypeSurviveARestartOfTheStore) {
  RegKey* key = nullptr;
  int created = 0;
  ASSERT_EQ(RegCreateKey(RegRoot::CurrentUser, kKey, &key, &created), REG_OK);
  EXPECT_EQ(created, 1);
  const uint8_t dword[4] = {0x78, 0x56, 0x34, 0x12};
  const uint8_t binary[5] = {0, 1, 0xff, 0x80, 7};
  const char text[] = "Quote \" back\\slash\nline";
  ASSERT_EQ(RegSetValue(key, "Number", REG_DWORD, dword, 4), REG_OK);
  ASSERT_EQ(RegSetValue(key, "Bytes", REG_BINARY, binary, 5), REG_OK);
  ASSERT_EQ(RegSetValue(key, "Text", REG_SZ, reinterpret_cast<const uint8_t*>(text), sizeof text),
            REG_OK);
  ASSERT_EQ(RegSetValue(key, "Empty", REG_BINARY, nullptr, 0), REG_OK);
  ASSERT_EQ(RegCloseKey(key), REG_OK);
  ASSERT_TRUE(fs::exists(RegStorePath()));

  ASSERT_EQ(RegOpenKey(RegRoot::CurrentUser, "software\\NORVANE\\baizeworks parlor\\current version",
                       &key),
            REG_OK);
  EXPECT_EQ(Dword(key, "number"), 0x12345678u);
  uint8_t buf[64];
  uint32_t type = 0, size = sizeof buf;
  ASSERT_EQ(RegQueryValue(key, "Bytes", &type, buf, &size), REG_OK);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + size), std::vector<uint8_t>(binary, binary + 5));
  size = sizeof buf;
  ASSERT_EQ(RegQueryValue(key, "Text", &type, buf, &size), REG_OK);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, sizeof text);
  EXPECT_STREQ(reinterpret_cast<char*>(buf), text);
  size = sizeof buf;
  ASSERT_EQ(RegQueryValue(key, "Empty", &type, buf, &size), REG_OK);
  EXPECT_EQ(size, 0u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, QueryReportsSizeAndRefusesSmallBuffers) {
  RegKey* key = nullptr;
  ASSERT_EQ(RegCreateKey(RegRoot::CurrentUser, kKey, &key, nullptr), REG_OK);
  const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  RegSetValue(key, "Ten", REG_BINARY, bytes, 10);
  uint32_t type = 0, size = 0;
  EXPECT_EQ(RegQueryValue(key, "Ten", &type, nullptr, &size), REG_OK);
  EXPECT_EQ(size, 10u);
  uint8_t small[4] = {0xaa, 0xaa, 0xaa, 0xaa};
  size = 4;
  EXPECT_EQ(RegQueryValue(key, "Ten", &type, small, &size), REG_MORE_DATA);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(small[0], 0xaa);  // nothing copied
  EXPECT_EQ(RegQueryValue(key, "Missing", &type, small, &size), REG_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, MissingKeyOpensOnlyByCreation) {
  RegKey* key = nullptr;
  EXPECT_EQ(RegOpenKey(RegRoot::CurrentUser, kKey, &key), REG_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  ASSERT_EQ(RegCreateKey(RegRoot::CurrentUser, kKey, &key, nullptr), REG_OK);
  RegCloseKey(key);
  int created = 1;
  ASSERT_EQ(RegCreateKey(RegRoot::CurrentUser, kKey, &key, &created), REG_OK);
  EXPECT_EQ(created, 0);
  RegCloseKey(key);
  EXPECT_EQ(RegDeleteKey(RegRoot::CurrentUser, kKey), REG_OK);
  EXPECT_EQ(RegOpenKey(RegRoot::CurrentUser, kKey, &key), REG_NOT_FOUND);
}

TEST_F(RegistryTest, DamagedLinesReadAsMissingValuesAndTheRestSurvives) {
  WriteFile(
      "[Software\\Norvane\\Baizeworks Parlor\\Current Version]\n"
      "\"Good\"=dword:0000002a\n"
      "\"ShortDword\"=dword:2a\n"
      "\"BadHex\"=hex:0g,01\n"
      "\"OddHex\"=hex:0,01\n"
      "\"Unterminated\"=sz:\"abc\n"
      "garbage without quotes\n"
      "\"NoKind\"=12\n"
      "\"Typed\"=hex(7):41,00\n"
      "\"Text\"=sz:\"fine\"\n");
  RegKey* key = nullptr;
  ASSERT_EQ(RegOpenKey(RegRoot::CurrentUser, kKey, &key), REG_OK);
  EXPECT_EQ(Dword(key, "Good"), 42u);
  for (const char* name : {"ShortDword", "BadHex", "OddHex", "Unterminated", "NoKind"}) {
    uint32_t size = 0;
    EXPECT_EQ(RegQueryValue(key, name, nullptr, nullptr, &size), REG_NOT_FOUND) << name;
  }
  uint32_t type = 0, size = 0;
  EXPECT_EQ(RegQueryValue(key, "Typed", &type, nullptr, &size), REG_OK);
  EXPECT_EQ(type, 7u);
  EXPECT_EQ(size, 2u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesOutsideAnyKeyAreIgnored) {
  WriteFile("\"Orphan\"=dword:00000001\n[]\n\"AlsoOrphan\"=dword:00000001\n");
  RegKey* key = nullptr;
  EXPECT_EQ(RegOpenKey(RegRoot::CurrentUser, kKey, &key), REG_NOT_FOUND);
}

TEST_F(RegistryTest, AFailedWriteLeavesTheOldFileAndReportsIt) {
  RegKey* key = nullptr;
  ASSERT_EQ(RegCreateKey(RegRoot::CurrentUser, kKey, &key, nullptr), REG_OK);
  const uint8_t one[4] = {1, 0, 0, 0};
  RegSetValue(key, "Kept", REG_DWORD, one, 4);
  ASSERT_EQ(RegCloseKey(key), REG_OK);
  std::string before = FileText();

  // The disk fills up while the new file is written.
  atomicFileOps.write = [](int, const void*, size_t) -> long {
    errno = ENOSPC;
    return -1;
  };
  ASSERT_EQ(RegCreateKey(RegRoot::CurrentUser, kKey, &key, nullptr), REG_OK);
  RegSetValue(key, "New", REG_DWORD, one, 4);
  EXPECT_EQ(RegFlushKey(key), REG_WRITE_FAULT);
  atomicFileOps.write = nullptr;
  EXPECT_EQ(RegLastWriteError(), ENOSPC);
  EXPECT_EQ(FileText(), before);
  for (const auto& e : fs::directory_iterator(fs::path(RegStorePath()).parent_path()))
    EXPECT_EQ(e.path().filename(), "Baizeworks Parlor.ini");  // no temporary file is left
  // The value is still waiting to be written: the next flush writes it.
  EXPECT_EQ(RegCloseKey(key), REG_OK);
  EXPECT_EQ(RegLastWriteError(), 0);
  EXPECT_NE(FileText().find("\"New\""), std::string::npos);
}

TEST_F(RegistryTest, LocalMachineIsReadOnlyAndKnowsOnlyTheAppPathsEntry) {
  RegKey* key = nullptr;
  EXPECT_EQ(RegOpenKey(RegRoot::LocalMachine, "Software\\Other", &key), REG_NOT_FOUND);
  EXPECT_EQ(RegCreateKey(RegRoot::LocalMachine, "Software\\Other", &key, nullptr), REG_ACCESS);
  EXPECT_EQ(RegDeleteKey(RegRoot::LocalMachine, "Software\\Other"), REG_ACCESS);
  // The test program's folder holds no data tree, so there is no install folder to report.
  EXPECT_EQ(RegOpenKey(RegRoot::LocalMachine,
                       "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\bzparlor.exe", &key),
            REG_NOT_FOUND);
}

}  // namespace
