/*
 * Exercises the settings store through its key and value calls against a real file in a temporary
 * folder. The fixture points XDG_CONFIG_HOME at that folder, and RegStorePath follows it. Tests
 * either write through a key handle and inspect the file text, or plant a file and query what the
 * store makes of it. Changes reach the disk when a key is flushed or closed, so the file is
 * examined after one of these. To see what was really saved, a test moves the config path away and
 * back, which makes the store load the file again. The environment and the hook for file writes
 * are shared by the whole process and have to be put back.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/atomic_file.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "Software\\Norvane\\Baizeworks Parlor\\Current Version";

// Gives each test a config folder of its own, so that no test sees the settings of another or
// those of the user.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("bz_registry_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder name can recur in a later run, so anything left by a run that broke off is
    // removed first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    oldConfig_ = old ? old : "";
    // Kept apart from the text because an unset variable and an empty one both leave oldConfig_
    // empty, and TearDown must restore them differently.
    hadConfig_ = old != nullptr;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (hadConfig_) setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir_);
  }
  // Returns the whole file as it is on disk. A missing file gives an empty string, not a failure.
  std::string FileText() {
    std::ifstream in(RegStorePath());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Plants a file without going through the store. The parent folder is made first because a
  // stream does not create it, and the temporary stream closes at the end of its statement, so the
  // text is written out before the store looks.
  void WriteFile(const std::string& text) {
    fs::create_directories(fs::path(RegStorePath()).parent_path());
    std::ofstream(RegStorePath()) << text;
  }

  fs::path dir_;
  std::string oldConfig_;
  bool hadConfig_ = false;
};

// Puts four bytes together with the lowest first: 78 56 34 12 gives 0x12345678. The buffer starts
// as zeros, so a missing value reads as 0; a caller that must tell it from a stored 0 passes
// result.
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
  // For text the size includes the closing zero byte, and the query below must return that same
  // size.
  ASSERT_EQ(RegSetValue(key, "Text", REG_SZ, reinterpret_cast<const uint8_t*>(text), sizeof text),
            REG_OK);
  // A value without data is legal: the pointer may be null when the size is 0, and the value still
  // exists afterwards.
  ASSERT_EQ(RegSetValue(key, "Empty", REG_BINARY, nullptr, 0), REG_OK);
  ASSERT_EQ(RegCloseKey(key), REG_OK);
  ASSERT_TRUE(fs::exists(RegStorePath()));

  // Key and value names match without regard to case, so the lower-case path and "number" find
  // what was stored under other spellings.
  ASSERT_EQ(RegOpenKey(RegRoot::CurrentUser, "software\\NORVANE\\baizeworks parlor\\current version",
                       &key),
            REG_OK);
  EXPECT_EQ(Dword(key, "number"), 0x12345678u);
  uint8_t buf[64];
  uint32_t type = 0, size = sizeof buf;
  ASSERT_EQ(RegQueryValue(key, "Bytes", &type, buf, &size), REG_OK);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + size), std::vector<uint8_t>(binary, binary + 5));
  // The size goes in as the room in the buffer and comes out as the length of the value, so it has
  // to be set again before each query. Left at 5 from the binary value, it would be too small for
  // the text.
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
  // Without a buffer the call only asks for the size, so a size of 0 going in is no error.
  EXPECT_EQ(RegQueryValue(key, "Ten", &type, nullptr, &size), REG_OK);
  EXPECT_EQ(size, 10u);
  // The filler differs from the first stored byte, 1, so even a partial copy would be noticed.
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
  // Starts at 1 so that the 0 expected for an existing key must come from the call.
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
  // Each of these breaks one rule of the format: two digits where a dword has eight, a digit that
  // is not hexadecimal, a byte with a single digit, a text without its closing quote, and a value
  // without a kind. Only the bad line is lost; "Good" before them and "Typed" after them still
  // read.
  for (const char* name : {"ShortDword", "BadHex", "OddHex", "Unterminated", "NoKind"}) {
    uint32_t size = 0;
    EXPECT_EQ(RegQueryValue(key, name, nullptr, nullptr, &size), REG_NOT_FOUND) << name;
  }
  uint32_t type = 0, size = 0;
  // The number in the parentheses of hex(7) is the type, which is kept although the store has no
  // special form for it.
  EXPECT_EQ(RegQueryValue(key, "Typed", &type, nullptr, &size), REG_OK);
  EXPECT_EQ(type, 7u);
  EXPECT_EQ(size, 2u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesOutsideAnyKeyAreIgnored) {
  // The first value stands before any heading, and the empty heading names no key, so the second
  // has no owner either.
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
  // Taken after a successful save, as the reference for what must survive the failing one.
  std::string before = FileText();

  // The disk fills up while the new file is written.
  atomicFileOps.write = [](int, const void*, size_t) -> long {
    // The replacement sets errno as a real failing write does, because the store passes that code
    // on through RegLastWriteError.
    errno = ENOSPC;
    return -1;
  };
  ASSERT_EQ(RegCreateKey(RegRoot::CurrentUser, kKey, &key, nullptr), REG_OK);
  RegSetValue(key, "New", REG_DWORD, one, 4);
  EXPECT_EQ(RegFlushKey(key), REG_WRITE_FAULT);
  // Null brings the normal write back. The hook is global, so it is removed before the key is
  // closed, which has to succeed.
  atomicFileOps.write = nullptr;
  EXPECT_EQ(RegLastWriteError(), ENOSPC);
  EXPECT_EQ(FileText(), before);
  for (const auto& e : fs::directory_iterator(fs::path(RegStorePath()).parent_path()))
    EXPECT_EQ(e.path().filename(), "Baizeworks Parlor.ini");  // no temporary file is left
  // The value is still waiting to be written: the next flush writes it.
  EXPECT_EQ(RegCloseKey(key), REG_OK);
  // A save that succeeds clears the error of the one before it.
  EXPECT_EQ(RegLastWriteError(), 0);
  EXPECT_NE(FileText().find("\"New\""), std::string::npos);
}

// A settings file as the store has always written it: every value form, a second key, and
// the odd cases of names and values, in the store's own order (keys and values sorted by their
// lower-case names).
struct StoredValue {
  // Not owned: the text behind this pointer must live as long as the StoredValue does.
  const char* line;      // as written in the file
  // May differ in case from the name in the line, as with "Comma,name" and "COMMA,NAME", so that
  // the query also tests the matching of names.
  const char* name;      // to query
  uint32_t type;
  std::vector<uint8_t> data;
};

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
// Adds the closing zero byte that the file form leaves out but the stored data contains.
std::vector<uint8_t> Text(const std::string& s) {
  std::vector<uint8_t> v = Bytes(s);
  v.push_back(0);
  return v;
}

// Writes bytes as the file does, with two lower-case digits each and a comma before all but the
// first: 5b and 1 become "5b,01".
std::string HexList(const std::vector<uint8_t>& data) {
  std::string out;
  // Room for a comma, two digits and the closing zero.
  char buf[4];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", data[i]);
    out += buf;
  }
  return out;
}

// Holds the file as text together with the values expected from it.
struct StoredFile {
  std::string text;
  std::vector<StoredValue> current;  // under kKey
  std::vector<StoredValue> other;    // under "Software\Other Key"
};

StoredFile TodaysFile() {
  std::vector<uint8_t> views(258);
  // As 37 is odd, the 256 bytes after the first two take each byte value once, so none is missing
  // from the test.
  for (size_t i = 0; i < views.size(); ++i) views[i] = static_cast<uint8_t>(i * 37);
  views[0] = 0x00, views[1] = 0x01;  // tag 256
  static std::string longText(60000, 'x');
  // Sets a letter at every seventh place. The letters repeat only after 7 * 26 = 182 characters,
  // so a lost piece is likely to show in a text that would otherwise be all alike.
  for (size_t i = 0; i < longText.size(); i += 7) longText[i] = static_cast<char>('a' + i % 26);
  // Static because the table keeps only the c_str pointer, which must stay valid after this
  // function has returned. The same holds for longLine.
  static std::string viewsLine = "\"User Views\"=hex:" + HexList(views);
  static std::string longLine = "\"Long\"=sz:\"" + longText + "\"";
  StoredFile f;
  // A new entry has to go in at its sorted place, because a later test compares the rewritten file
  // with this text byte for byte.
  f.current = {
      {"\"  spaced  name \"=dword:00000007", "  spaced  name ", REG_DWORD, {7, 0, 0, 0}},
      {"\"#hash\"=sz:\"# not a comment\"", "#hash", REG_SZ, Text("# not a comment")},
      {"\";semi\"=sz:\"a;b\"", ";semi", REG_SZ, Text("a;b")},
      {"\"[bracket]\"=hex:5b", "[bracket]", REG_BINARY, {0x5b}},
      {"\"a=b\"=sz:\"c=d\"", "a=b", REG_SZ, Text("c=d")},
      {"\"Back\\\\slash\\\"quote\"=sz:\"x\\\\y\"", "back\\slash\"quote", REG_SZ, Text("x\\y")},
      {"\"Comma,name\"=hex:2c,2c", "COMMA,NAME", REG_BINARY, {',', ','}},
      {"\"Empty Binary\"=hex:", "Empty Binary", REG_BINARY, {}},
      {"\"Empty Text\"=sz:\"\"", "Empty Text", REG_SZ, Text("")},
      {"\"Font Name\"=sz:\"Arial\"", "Font Name", REG_SZ, Text("Arial")},
      {"\"Game Running\"=hex:01,00,00,00", "game running", REG_BINARY, {1, 0, 0, 0}},
      {"\"Installed\"=dword:00000001", "Installed", REG_DWORD, {1, 0, 0, 0}},
      {"\"Latin\"=sz:\"caf\xe9 \xff\"", "Latin", REG_SZ, Text("caf\xe9 \xff")},
      {longLine.c_str(), "Long", REG_SZ, Text(longText)},
      {"\"Music Volume\"=dword:ffffffff", "Music Volume", REG_DWORD, {0xff, 0xff, 0xff, 0xff}},
      {"\"Per%25cent/slash\"=dword:12345678", "per%25cent/slash", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
      {"\"Player Name\"=sz:\"Zo\xc3\xab \\\"Q\\\", \\t\\r\\n\"", "Player Name", REG_SZ,
       Text("Zo\xc3\xab \"Q\", \t\r\n")},
      {"\"Typed\"=hex(7):41,00,00", "Typed", 7, {0x41, 0, 0}},
      {"\"Untyped\"=hex(0):", "Untyped", REG_NONE, {}},
      {viewsLine.c_str(), "User Views", REG_BINARY, views},
      {"\"Window Rect\"=sz:\"0 0 640 480\"", "Window Rect", REG_SZ, Text("0 0 640 480")},
  };
  f.other = {{"\"Only\"=dword:0000002a", "Only", REG_DWORD, {42, 0, 0, 0}}};
  f.text = "; Baizeworks Parlor settings\n\n[Software\\Norvane\\Baizeworks Parlor\\Current Version]\n";
  // The file text is built from the same entries that hold the expected data, so an added value is
  // in both at once.
  for (const auto& v : f.current) f.text += std::string(v.line) + "\n";
  f.text += "\n[Software\\Other Key]\n";
  for (const auto& v : f.other) f.text += std::string(v.line) + "\n";
  return f;
}

// Opens one key and compares the type, length and bytes of each listed value. Values in the store
// that are not listed go unnoticed; the comparison of whole files covers those.
void ExpectValues(const char* keyName, const std::vector<StoredValue>& values) {
  RegKey* key = nullptr;
  ASSERT_EQ(RegOpenKey(RegRoot::CurrentUser, keyName, &key), REG_OK) << keyName;
  for (const auto& v : values) {
    std::vector<uint8_t> buf(REG_MAX_VALUE_SIZE);
    // 99 is not the type of any entry, so a query that leaves the type alone is caught.
    uint32_t type = 99, size = static_cast<uint32_t>(buf.size());
    ASSERT_EQ(RegQueryValue(key, v.name, &type, buf.data(), &size), REG_OK) << v.name;
    EXPECT_EQ(type, v.type) << v.name;
    buf.resize(size);
    EXPECT_EQ(buf, v.data) << v.name;
  }
  RegCloseKey(key);
}

TEST_F(RegistryTest, AFileInTodaysFormatReadsBackValueForValueAndIsRewrittenAsItWas) {
  StoredFile f = TodaysFile();
  WriteFile(f.text);
  ExpectValues(kKey, f.current);
  ExpectValues("Software\\Other Key", f.other);

  // A save after a change writes the same forms: changing a value back gives the same bytes.
  RegKey* key = nullptr;
  ASSERT_EQ(RegOpenKey(RegRoot::CurrentUser, kKey, &key), REG_OK);
  const uint8_t two[4] = {2, 0, 0, 0}, one[4] = {1, 0, 0, 0};
  ASSERT_EQ(RegSetValue(key, "INSTALLED", REG_DWORD, two, 4), REG_OK);
  ASSERT_EQ(RegFlushKey(key), REG_OK);
  // The value was set as "INSTALLED", but an existing value keeps the spelling it already had in
  // the file.
  EXPECT_NE(FileText().find("\"Installed\"=dword:00000002\n"), std::string::npos);
  ASSERT_EQ(RegSetValue(key, "installed", REG_DWORD, one, 4), REG_OK);
  ASSERT_EQ(RegCloseKey(key), REG_OK);
  // Equality of the whole file also shows that untouched values, the other key, the order and the
  // blank lines came through the save.
  EXPECT_EQ(FileText(), f.text);

  // And what it wrote reads back.
  ExpectValues(kKey, f.current);
  ExpectValues("Software\\Other Key", f.other);
}

TEST_F(RegistryTest, WhatTheStoreWritesReadsBackInANewStore) {
  StoredFile f = TodaysFile();
  RegKey* key = nullptr;
  ASSERT_EQ(RegCreateKey(RegRoot::CurrentUser, kKey, &key, nullptr), REG_OK);
  // The values are created under their query names, so those spellings reach the file. That is why
  // the check below looks for "back" in lower case, where the planted file has "Back".
  for (const auto& v : f.current)
    ASSERT_EQ(RegSetValue(key, v.name, v.type, v.data.data(), static_cast<uint32_t>(v.data.size())),
              REG_OK)
        << v.name;
  ASSERT_EQ(RegCloseKey(key), REG_OK);
  // Slashes count as separators and empty parts are dropped, so this path becomes
  // Software\Empty\Key. The key has no values, yet it must still be saved.
  ASSERT_EQ(RegCreateKey(RegRoot::CurrentUser, "Software/Empty//Key\\", &key, nullptr), REG_OK);
  ASSERT_EQ(RegCloseKey(key), REG_OK);
  std::string written = FileText();
  EXPECT_NE(written.find("\n[Software\\Empty\\Key]\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\n\"a=b\"=sz:\"c=d\"\n"), std::string::npos);
  EXPECT_NE(written.find("\n\"back\\\\slash\\\"quote\"=sz:\"x\\\\y\"\n"), std::string::npos);

  // Another path and back makes the store read the file again.
  setenv("XDG_CONFIG_HOME", (dir_ / "elsewhere").c_str(), 1);
  // Nothing has been saved under the other path, so finding no key there proves that the store has
  // let go of the first file's content.
  EXPECT_EQ(RegOpenKey(RegRoot::CurrentUser, kKey, &key), REG_NOT_FOUND);
  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  ExpectValues(kKey, f.current);
  ASSERT_EQ(RegOpenKey(RegRoot::CurrentUser, "software\\empty\\key", &key), REG_OK);
  RegCloseKey(key);
}

TEST_F(RegistryTest, AFileThatIsNotASettingsFileReadsAsEmptyAndIsReplacedOnTheNextSave) {
  std::string garbage;
  // The sequence starts 7, 138, 13 (269 - 256) and takes in every byte value, zero and line breaks
  // included.
  for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((i * 131 + 7) % 256));
  // The head is well formed and the rest is a comment line of 4 MiB and one byte, so it is the
  // size that makes the store refuse the file, along with the good value in it.
  const std::string huge = "[" + std::string(kKey) + "]\n\"Installed\"=dword:00000001\n" +
                           std::string((4u << 20) + 1, ';');
  for (const std::string& text : {garbage, huge}) {
    WriteFile(text);
    RegKey* key = nullptr;
    EXPECT_EQ(RegOpenKey(RegRoot::CurrentUser, kKey, &key), REG_NOT_FOUND);
    ASSERT_EQ(RegCreateKey(RegRoot::CurrentUser, kKey, &key, nullptr), REG_OK);
    const uint8_t one[4] = {1, 0, 0, 0};
    ASSERT_EQ(RegSetValue(key, "Installed", REG_DWORD, one, 4), REG_OK);
    ASSERT_EQ(RegCloseKey(key), REG_OK);
    // The exact text shows that nothing of the unreadable content was carried over.
    EXPECT_EQ(FileText(), "; Baizeworks Parlor settings\n\n[" + std::string(kKey) +
                              "]\n\"Installed\"=dword:00000001\n");
    fs::remove(RegStorePath());
  }
}

// The game thread saves at the start of gameplay and the window thread at exit; the store
// itself takes any mix of callers.
TEST_F(RegistryTest, TwoThreadsWritingAtOnceLoseNoValue) {
  // Opens and closes the key in each round, so that saves of the two threads can interleave. A
  // failure just ends the thread; it shows up later as values that are missing.
  auto writer = [](const char* prefix) {
    for (int i = 0; i < 20; ++i) {
      RegKey* key = nullptr;
      if (RegCreateKey(RegRoot::CurrentUser, kKey, &key, nullptr) != REG_OK) return;
      std::string name = prefix + std::to_string(i);
      // The counter stays below 20, so the lowest byte holds all of it.
      const uint8_t n[4] = {static_cast<uint8_t>(i), 0, 0, 0};
      RegSetValue(key, name.c_str(), REG_DWORD, n, 4);
      RegCloseKey(key);
    }
  };
  std::thread a(writer, "a"), b(writer, "b");
  a.join();
  b.join();
  // Forces a fresh load, so that the 40 values are checked as they stand in the file and not as
  // the store remembers them.
  setenv("XDG_CONFIG_HOME", (dir_ / "elsewhere").c_str(), 1);
  RegKey* key = nullptr;
  EXPECT_EQ(RegOpenKey(RegRoot::CurrentUser, kKey, &key), REG_NOT_FOUND);
  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  ASSERT_EQ(RegOpenKey(RegRoot::CurrentUser, kKey, &key), REG_OK);
  for (const char* prefix : {"a", "b"})
    for (int i = 0; i < 20; ++i) {
      std::string name = prefix + std::to_string(i);
      // Needed for "a0" and "b0", whose value 0 is also what Dword gives for a missing one.
      long r = 0;
      EXPECT_EQ(Dword(key, name.c_str(), &r), static_cast<uint32_t>(i)) << name;
      EXPECT_EQ(r, REG_OK) << name;
    }
  RegCloseKey(key);
}

TEST_F(RegistryTest, LocalMachineIsReadOnlyAndKnowsOnlyTheAppPathsEntry) {
  RegKey* key = nullptr;
  EXPECT_EQ(RegOpenKey(RegRoot::LocalMachine, "Software\\Other", &key), REG_NOT_FOUND);
  // A write is refused with its own code, whereas opening the same path merely finds nothing.
  EXPECT_EQ(RegCreateKey(RegRoot::LocalMachine, "Software\\Other", &key, nullptr), REG_ACCESS);
  EXPECT_EQ(RegDeleteKey(RegRoot::LocalMachine, "Software\\Other"), REG_ACCESS);
  // The test program's folder holds no data tree, so there is no install folder to report.
  EXPECT_EQ(RegOpenKey(RegRoot::LocalMachine,
                       "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\bzparlor.exe", &key),
            REG_NOT_FOUND);
}

}  // namespace
