/*
 * Tests the layer that turns a StoredPreferences record into registry values and back, together
 * with the helpers for defaults, font size and window position. The fixture writes one sample
 * record before each of its tests; a test then changes, deletes or inspects single values and
 * reads the record again. A read returns 1 when everything present is acceptable, even if values
 * are missing, and 0 when one is damaged. The helpers are tested without a registry, from tables
 * of inputs and expected results.
 */
#include "shell/registry_prefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/registry/registry.h"
#include "prefs_fixture.h"

namespace {

// A record with a value in every field that differs from the defaults.
StoredPreferences SampleRecord() {
  StoredPreferences p;
  // Clears every field first, which also leaves useDefaultKeys at 0, so the keys set below count
  // as the user's own.
  std::memset(&p, 0, sizeof p);
  p.gameRunning = 1;
  // Each preference gets its highest allowed value, so the round trip also shows that the upper
  // limits are inclusive.
  for (int i = 0; i < PREF_COUNT; ++i) p.block.bytes[i] = prefMaximum[i];
  p.fullScreen = 1;
  p.fullScreenWidth = 1024;
  p.fullScreenHeight = 768;
  p.fullScreenBitDepth = 16;
  p.fullScreenRefresh = 75;
  p.windowMaximized = 1;
  p.windowRect[0] = 10;
  p.windowRect[1] = 20;
  p.windowRect[2] = 650;
  p.windowRect[3] = 500;
  p.statusFont = FontPrefs{"Liberation Sans", 12, 400, 1, 1};
  p.chatFont = FontPrefs{"DejaVu Sans", 9, 700, 0, 0};
  p.chatWindowHeight = 5;
  // Gives -3.25, -2.75, -2.25 and so on. Each value is distinct and exact in binary, so the views
  // can be compared byte for byte and a shifted one shows up.
  for (int i = 0; i < ADVERSARY_VIEW_DOUBLES + USER_VIEW_DOUBLES; ++i) p.views[i] = 0.5 * i - 3.25;
  for (int i = 0; i < KEYMAP_COUNT; ++i) p.keys[i] = static_cast<uint16_t>(i + 1);
  // Two codes that need more than one byte, so a keymap that kept only the low bytes would fail. A
  // read accepts both, while it refuses 0x800 in the damage table below.
  p.keys[3] = 0x2000;
  p.keys[4] = 0x61e;
  std::snprintf(p.playerName, sizeof p.playerName, "Minnie");
  return p;
}

class RegistryPrefsTest : public PrefsStoreTest {
 protected:
  void SetUp() override {
    PrefsStoreTest::SetUp();
    // The base SetUp has to come first, since it prepares the store in which this key is created.
    // The key stays open for the whole test.
    ASSERT_EQ(RegCreateKey(RegRoot::CurrentUser, PREF_KEY_NAME, &key_, nullptr), REG_OK);
    stored_ = SampleRecord();
    ASSERT_EQ(WriteStoredPreferences(key_, stored_), 1);
  }
  void TearDown() override {
    // TearDown runs even when SetUp failed, so the key may still be null. It is closed before the
    // base fixture takes the store down.
    if (key_) RegCloseKey(key_);
    PrefsStoreTest::TearDown();
  }
  // What a read gives, starting from a record whose views, keys and chat height are marked.
  int Read(StoredPreferences& out) {
    std::memset(&out, 0, sizeof out);
    // The sample holds neither -7 nor 99.0, so a field that the read left alone can be told from
    // one that it filled.
    out.chatWindowHeight = -7;
    for (double& v : out.views) v = 99.0;
    return ReadStoredPreferences(key_, out);
  }
  void SetDword(const char* name, uint32_t type, uint32_t v) {
    // Splits the number low byte first, the order in which the store holds it: 0x100 becomes 00 01
    // 00 00.
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    ASSERT_EQ(RegSetValue(key_, name, type, b, 4), REG_OK);
  }
  void SetText(const char* name, const std::string& text) {
    ASSERT_EQ(RegSetValue(key_, name, REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                          static_cast<uint32_t>(text.size() + 1)),
              REG_OK);
  }

  RegKey* key_ = nullptr;
  StoredPreferences stored_;
};

TEST_F(RegistryPrefsTest, EveryValueRoundTrips) {
  StoredPreferences back;
  ASSERT_EQ(Read(back), 1);
  EXPECT_EQ(back.gameRunning, stored_.gameRunning);
  EXPECT_EQ(0, std::memcmp(back.block.bytes, stored_.block.bytes, PREF_COUNT));
  EXPECT_EQ(back.fullScreen, 1);
  EXPECT_EQ(back.fullScreenWidth, 1024);
  EXPECT_EQ(back.fullScreenHeight, 768);
  EXPECT_EQ(back.fullScreenRefresh, 75);
  EXPECT_EQ(back.windowMaximized, 1);
  EXPECT_EQ(0, std::memcmp(back.windowRect, stored_.windowRect, sizeof back.windowRect));
  EXPECT_STREQ(back.statusFont.faceName, "Liberation Sans");
  EXPECT_EQ(back.statusFont.points, 12);
  EXPECT_EQ(back.statusFont.weight, 400);
  EXPECT_EQ(back.statusFont.charSet, 1);
  EXPECT_EQ(back.statusFont.italic, 1);
  EXPECT_STREQ(back.chatFont.faceName, "DejaVu Sans");
  EXPECT_EQ(back.chatWindowHeight, 5);
  // Compared as bytes, so the doubles have to come back bit for bit and not just nearly equal.
  EXPECT_EQ(0, std::memcmp(back.views, stored_.views, sizeof back.views));
  EXPECT_EQ(back.useDefaultKeys, 0);
  EXPECT_EQ(0, std::memcmp(back.keys, stored_.keys, sizeof back.keys));
  EXPECT_STREQ(back.playerName, "Minnie");
}

TEST_F(RegistryPrefsTest, StoredLayoutOfTheNumbersTextsAndBlobs) {
  uint8_t b[300];
  // The size goes in as the room in the buffer and comes back as the length of the value, so it is
  // set again before each query. The largest value queried here is 258 bytes.
  uint32_t type = 0, size = sizeof b;
  ASSERT_EQ(RegQueryValue(key_, "Music Volume", &type, b, &size), REG_OK);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(size, 4u);
  size = sizeof b;
  ASSERT_EQ(RegQueryValue(key_, "Background", &type, b, &size), REG_OK);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(size, 4u);
  // A switch takes four bytes although its value fits in the first; the other three must be zero.
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1] | b[2] | b[3], 0);
  size = sizeof b;
  ASSERT_EQ(RegQueryValue(key_, "Window Rect", &type, b, &size), REG_OK);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(reinterpret_cast<char*>(b), "10 20 650 500");
  // 13 characters and the terminator make 14 bytes.
  EXPECT_EQ(size, std::strlen("10 20 650 500") + 1);
  size = sizeof b;
  ASSERT_EQ(RegQueryValue(key_, "User Views", &type, b, &size), REG_OK);
  // Two bytes of tag and 32 doubles of 8 bytes make 258. The tag gives the length of the doubles
  // in bytes, 256.
  EXPECT_EQ(size, 258u);
  EXPECT_EQ(b[0] | b[1] << 8, 256);
  size = sizeof b;
  ASSERT_EQ(RegQueryValue(key_, "Keymap", &type, b, &size), REG_OK);
  // Two bytes of count and 59 codes of two bytes make 120. Unlike the tag of the views, this count
  // is in entries, not bytes.
  EXPECT_EQ(size, 120u);
  EXPECT_EQ(b[0] | b[1] << 8, 59);
  // Code 4 starts at byte 2 + 2 * 4 = 10, just as keys[4] was set in the sample.
  EXPECT_EQ(b[2 + 2 * 4] | b[3 + 2 * 4] << 8, 0x61e);
}

// A free function that takes the key, because the lambdas in the damage table become plain
// function pointers and cannot capture the fixture.
void SetNumber(RegKey* key, const char* name, uint32_t type, uint32_t v) {
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  RegSetValue(key, name, type, b, 4);
}
void SetString(RegKey* key, const char* name, const std::string& text) {
  RegSetValue(key, name, REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
              static_cast<uint32_t>(text.size() + 1));
}

// One way to spoil a stored record. The text names the case when its check fails.
struct DamageCase {
  const char* what;
  void (*damage)(RegKey* key);
};

// Each entry breaks one rule and leaves the other values alone. The 0x100 switch has a low byte of
// 0, so a check of the first byte alone would miss it. "5 5 5 100" has four numbers, but left
// equals right, so its width is 0.
const DamageCase kDamageCases[] = {
    {"Music Volume stored as binary", [](RegKey* k) { SetNumber(k, "Music Volume", REG_BINARY, 0); }},
    {"a two-byte number",
     [](RegKey* k) {
       // The type is right and only the length is wrong: a number must be four bytes.
       const uint8_t two[2] = {1, 0};
       RegSetValue(k, "Full Screen X", REG_DWORD, two, 2);
     }},
    {"a switch of 2", [](RegKey* k) { SetNumber(k, "Background", REG_BINARY, 2); }},
    {"a switch with a high byte set", [](RegKey* k) { SetNumber(k, "Auto Lineup", REG_BINARY, 0x100); }},
    {"a sensitivity of 21",
     [](RegKey* k) { SetNumber(k, "Mouse Rotation Sensitivity", REG_DWORD, 21); }},
    {"table colour 4", [](RegKey* k) { SetNumber(k, "Table Color", REG_BINARY, 4); }},
    {"adversary view 3", [](RegKey* k) { SetNumber(k, "Adversary View", REG_BINARY, 3); }},
    {"a zero full-screen width", [](RegKey* k) { SetNumber(k, "Full Screen X", REG_DWORD, 0); }},
    {"a window rectangle of three numbers", [](RegKey* k) { SetString(k, "Window Rect", "1 2 3"); }},
    {"an empty window rectangle", [](RegKey* k) { SetString(k, "Window Rect", "5 5 5 100"); }},
    {"a window rectangle with trailing text",
     [](RegKey* k) { SetString(k, "Window Rect", "0 0 640 480 x"); }},
    {"a font name longer than its field",
     [](RegKey* k) { SetString(k, "Chat Font Name", std::string(64, 'F')); }},
    {"a player name longer than its field",
     [](RegKey* k) { SetString(k, "Player Name", std::string(64, 'P')); }},
    {"a text without its terminator",
     [](RegKey* k) {
       // The stored length is 3 and none of the bytes is zero, so the text has no end inside the
       // value.
       const uint8_t abc[3] = {'a', 'b', 'c'};
       RegSetValue(k, "Player Name", REG_SZ, abc, 3);
     }},
    {"a chat height of 0", [](RegKey* k) { SetNumber(k, "Chat Window Height", REG_DWORD, 0); }},
    {"a keymap holding a code that is no key",
     [](RegKey* k) {
       // The count of 59 and the size of 120 are both right, which leaves the first code as the
       // fault. A wrong count would not be reported as damage.
       uint8_t b[120] = {59, 0, 0x00, 0x08};  // 0x800: neither a modified scan code nor a button
       RegSetValue(k, "Keymap", REG_BINARY, b, 120);
     }},
};

TEST_F(RegistryPrefsTest, DamagedValuesAreReported) {
  for (const DamageCase& c : kDamageCases) {
    // The whole sample is written again for each case, so the damage of the case before cannot
    // cause the result.
    ASSERT_EQ(WriteStoredPreferences(key_, stored_), 1);
    c.damage(key_);
    StoredPreferences back;
    EXPECT_EQ(Read(back), 0) << c.what;
  }
}

TEST_F(RegistryPrefsTest, MissingValuesLeaveTheirFieldsAsTheyWereWithoutDamage) {
  for (const char* name : {"Auto Zoom", "Full Screen", "Window Rect", "Chat Font Name", "Keymap",
                           "User Views", "Chat Window Height", "Player Name", "Game Running"})
    ASSERT_EQ(RegDeleteValue(key_, name), REG_OK) << name;
  // Calls the reader directly and not through Read, because the test needs its own starting values
  // in the record. The width of 640, the view of 42.0 and the height of 3 differ from the stored
  // 650, 0.5 * 3 - 3.25 = -1.75 and 5.
  StoredPreferences back;
  std::memset(&back, 0, sizeof back);
  back.block.bytes[PREF_AUTO_ZOOM] = 1;
  back.fullScreen = 0;
  back.windowRect[2] = 640;
  std::snprintf(back.chatFont.faceName, sizeof back.chatFont.faceName, "Default Face");
  back.useDefaultKeys = 1;
  back.views[3] = 42.0;
  back.chatWindowHeight = 3;
  ASSERT_EQ(ReadStoredPreferences(key_, back), 1);
  // What is missing keeps what the caller put there ...
  EXPECT_EQ(back.block.bytes[PREF_AUTO_ZOOM], 1);
  EXPECT_EQ(back.fullScreen, 0);
  EXPECT_EQ(back.windowRect[2], 640);
  EXPECT_STREQ(back.chatFont.faceName, "Default Face");
  EXPECT_EQ(back.useDefaultKeys, 1);
  EXPECT_EQ(back.views[3], 42.0);
  EXPECT_EQ(back.chatWindowHeight, 3);
  EXPECT_EQ(back.gameRunning, 0);
  EXPECT_STREQ(back.playerName, "");
  // ... and what is there is read.
  EXPECT_EQ(back.block.bytes[PREF_BACKGROUND], stored_.block.bytes[PREF_BACKGROUND]);
  EXPECT_EQ(back.fullScreenWidth, 1024);
  // The parts of a font are separate values: the face name is missing, yet its size is still read.
  EXPECT_EQ(back.chatFont.points, 9);
  EXPECT_STREQ(back.statusFont.faceName, "Liberation Sans");
}

TEST_F(RegistryPrefsTest, EdgesOfTheAcceptedRanges) {
  // 63 characters and the terminator are the longest name accepted; the damage table shows that 64
  // are refused. The sensitivity of 20 sits just below the refused 21 in the same way.
  SetText("Player Name", std::string(63, 'P'));
  SetDword("Mouse Stroke Sensitivity", REG_DWORD, 20);
  // Negative corners are valid, as a window may hang over the edge of the screen. Bringing it back
  // is the work of FitWindowRect.
  SetText("Window Rect", "-20 -10 620 470");
  StoredPreferences back;
  ASSERT_EQ(Read(back), 1);
  EXPECT_EQ(std::strlen(back.playerName), 63u);
  EXPECT_EQ(back.block.bytes[PREF_STROKE_SENSITIVITY], 20);
  EXPECT_EQ(back.windowRect[0], -20);
}

TEST_F(RegistryPrefsTest, ValuesBeforeTheDamagedOneKeepWhatWasRead) {
  // The name is read after the chat height and the views, so these already hold the stored values
  // when the read fails.
  SetText("Player Name", std::string(200, 'P'));
  StoredPreferences back;
  ASSERT_EQ(Read(back), 0);
  EXPECT_EQ(back.chatWindowHeight, 5);
  EXPECT_EQ(0, std::memcmp(back.views, stored_.views, sizeof back.views));
  // A caller that falls back to defaults after a failed read therefore keeps the chat height and
  // views that were read, while the keys and the name are reset.
  DefaultStoredPreferences(back, 800);
  EXPECT_EQ(back.chatWindowHeight, 5);  // defaults leave the chat height and the views alone
  EXPECT_EQ(back.views[1], stored_.views[1]);
  EXPECT_EQ(back.useDefaultKeys, 1);
  EXPECT_EQ(back.playerName[0], '\0');
}

TEST_F(RegistryPrefsTest, KeymapWithAnotherCountGivesDefaultKeysWithoutDamage) {
  // 2 + 58 * 2 = 118, so the value agrees with its own count. It merely describes another number
  // of keys than the 59 in use.
  uint8_t b[118] = {58, 0};
  ASSERT_EQ(RegSetValue(key_, "Keymap", REG_BINARY, b, sizeof b), REG_OK);
  StoredPreferences back;
  ASSERT_EQ(Read(back), 1);
  EXPECT_EQ(back.useDefaultKeys, 1);
}

TEST_F(RegistryPrefsTest, UserViewsAreTakenOnlyWhenTaggedWholeAndFinite) {
  uint8_t b[258];
  uint32_t type, size = sizeof b;
  // Fetches the valid value as a pattern. Each case spoils a fresh copy of it in one respect.
  ASSERT_EQ(RegQueryValue(key_, "User Views", &type, b, &size), REG_OK);

  struct Case {
    const char* what;
    int tag;
    uint32_t size;
    bool poison;
  } cases[] = {{"tag 255", 255, 258, false},
               {"short", 256, 200, false},
               {"not finite", 256, 258, true}};
  for (const Case& c : cases) {
    uint8_t v[258];
    std::memcpy(v, b, sizeof v);
    v[0] = uint8_t(c.tag);
    v[1] = uint8_t(c.tag >> 8);
    if (c.poison) {
      double nan = std::nan("");
      uint64_t bits;
      std::memcpy(&bits, &nan, 8);
      // Puts a NaN in place of the sixth double, at byte 2 + 8 * 5 = 42.
      for (int i = 0; i < 8; ++i) v[2 + 8 * 5 + i] = uint8_t(bits >> (8 * i));
    }
    ASSERT_EQ(RegSetValue(key_, "User Views", REG_BINARY, v, c.size), REG_OK);
    StoredPreferences back;
    ASSERT_EQ(Read(back), 1) << c.what;
    // The first double is valid even in the NaN case, yet it is not taken: the views are accepted
    // as a whole or not at all, and a refusal does not count as damage.
    EXPECT_EQ(back.views[0], 99.0) << c.what;  // the views in effect are kept
  }
}

// The size does not simply grow with the width: 800 gives 9 points, while the wider 900 and 1023
// give 8. From 1024 on it is 10.
TEST(DefaultFontSizeTest, ByScreenWidth) {
  struct {
    int width, points;
  } cases[] = {{1280, 10}, {1152, 10}, {1024, 10}, {1023, 8}, {900, 8},
               {800, 9},   {720, 8},   {640, 8},   {0, 8}};
  for (auto c : cases) EXPECT_EQ(DefaultFontSize(c.width), c.points) << c.width;
}

TEST(DefaultStoredPreferencesTest, DefaultsOfEveryField) {
  StoredPreferences p;
  // Fills the record with a pattern, so a field that the defaults forget to set does not pass as
  // zero.
  std::memset(&p, 0x5a, sizeof p);
  DefaultStoredPreferences(p, 1280);
  EXPECT_EQ(p.gameRunning, 0);
  // Written out in the order of the preference indexes instead of taken from prefDefaults, so a
  // changed default has to be changed here as well.
  const uint8_t block[PREF_COUNT] = {0, 1, 0, 0, 1, 9, 1, 1, 1, 1, 1, 0, 0, 0, 9};
  EXPECT_EQ(0, std::memcmp(p.block.bytes, block, PREF_COUNT));
  EXPECT_EQ(p.fullScreen, 0);
  EXPECT_EQ(p.fullScreenWidth, 640);
  EXPECT_EQ(p.fullScreenHeight, 480);
  EXPECT_EQ(p.fullScreenBitDepth, 16);
  EXPECT_EQ(p.fullScreenRefresh, 0);
  EXPECT_EQ(p.windowMaximized, 0);
  const int rect[4] = {0, 0, 640, 480};
  EXPECT_EQ(0, std::memcmp(p.windowRect, rect, sizeof rect));
  for (const FontPrefs* f : {&p.statusFont, &p.chatFont}) {
    EXPECT_STREQ(f->faceName, "Arial");
    // 10 points follow from the screen width of 1280 passed above.
    EXPECT_EQ(f->points, 10);
    EXPECT_EQ(f->weight, 700);
    EXPECT_EQ(f->charSet, 0);
    EXPECT_EQ(f->italic, 0);
  }
  EXPECT_EQ(p.useDefaultKeys, 1);
  EXPECT_STREQ(p.playerName, "");
}

// The size is kept if it fits and the rectangle is moved by the least amount. Off to the right,
// the left edge becomes 1920 - 640 = 1280; below the bottom, the top becomes 1080 - 480 = 600 and
// the horizontal position stays. A rectangle of 3000 by 2200 is cut to the 1920 by 1080 of the
// screen.
TEST(FitWindowRectTest, PullsAnOffScreenRectangleBackOntoTheScreen) {
  struct Case {
    const char* what;
    int in[4];
    int out[4];
  } cases[] = {
      {"on screen stays", {100, 100, 740, 580}, {100, 100, 740, 580}},
      {"off to the right", {3000, 100, 3640, 580}, {1280, 100, 1920, 580}},
      {"off to the left and top", {-5000, -4000, -4360, -3520}, {0, 0, 640, 480}},
      {"below the bottom", {10, 1200, 650, 1680}, {10, 600, 650, 1080}},
      {"larger than the screen", {-100, -100, 2900, 2100}, {0, 0, 1920, 1080}},
  };
  for (const Case& c : cases) {
    int r[4];
    std::memcpy(r, c.in, sizeof r);
    FitWindowRect(r, 0, 0, 1920, 1080);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i], c.out[i]) << c.what << " [" << i << "]";
  }
}

}  // namespace
