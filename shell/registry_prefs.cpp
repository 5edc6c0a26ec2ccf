/*
 * Moves the settings between the registry store and the running program, with StoredPreferences as
 * the stage in between. LoadPreferences gathers the current values, lays the defaults over them,
 * reads the store on top and publishes the result; SavePreferences gathers and writes. Reading
 * checks the type, size and range of what it finds, and a failed read ends in defaults, not in a
 * half-read set being published. The helpers only touch the key and the struct they are given,
 * while GatherPreferences and PublishPreferences are where that struct meets the global state.
 */
#include "shell/registry_prefs.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bytes/byte_order.h"
#include "platform/registry/registry.h"
#include "resources/strings.h"
#include "display/ddraw.h"
#include "display/gfx.h"
#include "players/player_database.h"
#include "remote/remote_services.h"
#include "game/game_services.h"
#include "shell/file_report.h"
#include "shell/thread_messages.h"
#include "shell/window_thread.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "players/players_state.h"
#include "remote/session_state.h"
#include "shell/shell_state.h"


// GatherPreferences and PublishPreferences run over keyActions with KEYMAP_COUNT as the bound, so
// the two counts must agree.
static_assert(KEYMAP_COUNT == KEY_ACTION_COUNT, "the keymap stores every key action");

namespace {

// Accepted ranges of the stored numbers. Anything outside is damaged data.
constexpr int MODE_SIZE_MAX = 32767;
constexpr int BIT_DEPTH_MIN = 8, BIT_DEPTH_MAX = 32;
constexpr int REFRESH_MAX = 1000;
constexpr int WINDOW_COORD_MAX = 32767;
constexpr int FONT_POINTS_MAX = 200;
constexpr int FONT_WEIGHT_MAX = 1000;
constexpr int FONT_CHARSET_MAX = 255;
constexpr int CHAT_HEIGHT_MAX = 99;
constexpr uint32_t INSTALL_PATH_MAX = 4096;
constexpr int KEY_MODIFIER_BITS = 0x7ff;  // scan code with Alt, Ctrl and Shift
// These codes lie outside KEY_MODIFIER_BITS and are accepted only as exact values.
constexpr int KEY_MOUSE_CODES[] = {0x2000, 0x3000, 0x4000};

// The value type of each block byte, in store order.
constexpr uint32_t kBlockTypes[PREF_COUNT] = {
    REG_BINARY, REG_BINARY, REG_BINARY, REG_DWORD, REG_DWORD, REG_DWORD, REG_BINARY, REG_BINARY,
    REG_BINARY, REG_BINARY, REG_BINARY, REG_BINARY, REG_BINARY, REG_BINARY, REG_DWORD};
// Runs parallel to kBlockTypes, prefMaximum and PrefByte. A new preference needs an entry at the
// same position in each, and a changed name makes the value stored under the old one count as
// missing.
constexpr const char* kBlockNames[PREF_COUNT] = {
    "Background",    "Auto Lineup",          "Auto Distance",          "Music Volume",
    "Effects Volume", "Mouse Stroke Sensitivity", "Adversary View",     "Lighted Balls",
    "No Textures",   "Shaded Table",         "Auto Zoom",              "Table Color",
    "Use 3D Hardware", "Try Secondary Display", "Mouse Rotation Sensitivity"};

// Lets ReadFont and WriteFont serve both fonts; the status and chat fonts differ only in their
// value names.
struct FontValueNames {
  const char* size;
  const char* weight;
  const char* charset;
  const char* italic;
  const char* name;
};
constexpr FontValueNames kStatusFontNames = {"Font Size", "Font Weight", "Font Charset",
                                             "Font Italic", "Font Name"};
constexpr FontValueNames kChatFontNames = {"Chat Font Size", "Chat Font Weight",
                                           "Chat Font Charset", "Chat Font Italic",
                                           "Chat Font Name"};


// A value that is not in the store at all: its field keeps what it holds (the default). Only a
// value that is there but wrong is damaged data.
bool IsMissing(RegKey* key, const char* name) {
  return RegQueryValue(key, name, nullptr, nullptr, nullptr) == REG_NOT_FOUND;
}

// A 4-byte number of exactly this type, within [lo, hi].
bool ReadNumber(RegKey* key, const char* name, uint32_t type, long lo, long hi, long& out) {
  uint8_t b[4];
  uint32_t t = 0, size = sizeof b;
  if (RegQueryValue(key, name, &t, b, &size) != REG_OK || t != type || size != sizeof b) return false;
  int32_t v = static_cast<int32_t>(GetLe32(b));
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

// The number into its field; a missing value leaves the field alone.
template <typename T>
bool ReadInto(RegKey* key, const char* name, uint32_t type, long lo, long hi, T& field) {
  if (IsMissing(key, name)) return true;
  long v;
  if (!ReadNumber(key, name, type, lo, hi, v)) return false;
  field = static_cast<T>(v);
  return true;
}

// A text that fits `room` bytes with its NUL; true and nothing read when missing.
bool ReadText(RegKey* key, const char* name, char* out, size_t room) {
  if (IsMissing(key, name)) return true;
  char buf[256];
  uint32_t t = 0, size = sizeof buf;
  if (RegQueryValue(key, name, &t, reinterpret_cast<uint8_t*>(buf), &size) != REG_OK) return false;
  // The stored size has to include the closing NUL. Without this test strlen could run past the
  // bytes that were read.
  if (t != REG_SZ || size == 0 || buf[size - 1] != '\0') return false;
  size_t len = std::strlen(buf);
  // Too long a text is refused and not cut, and out keeps its old content.
  if (len + 1 > room) return false;
  std::memcpy(out, buf, len + 1);
  return true;
}

// Stops at the first bad value, with the earlier ones already in font. The caller must not publish
// the struct after a false result.
bool ReadFont(RegKey* key, const FontValueNames& names, FontPrefs& font) {
  return ReadInto(key, names.size, REG_DWORD, 1, FONT_POINTS_MAX, font.points) &&
         ReadInto(key, names.weight, REG_DWORD, 0, FONT_WEIGHT_MAX, font.weight) &&
         ReadInto(key, names.charset, REG_DWORD, 0, FONT_CHARSET_MAX, font.charSet) &&
         ReadInto(key, names.italic, REG_BINARY, 0, 1, font.italic) &&
         ReadText(key, names.name, font.faceName, sizeof font.faceName);
}

bool ParseWindowRect(const char* text, int rect[4]) {
  int v[4];
  int used = 0;
  // %n is not counted among the four conversions; it gives the position after the last number,
  // from where only blanks may follow.
  if (std::sscanf(text, "%d %d %d %d%n", &v[0], &v[1], &v[2], &v[3], &used) != 4) return false;
  for (const char* p = text + used; *p; ++p)
    if (*p != ' ' && *p != '\t') return false;
  // The bound also keeps the later width and height subtractions far from overflow.
  for (int n : v)
    if (n < -WINDOW_COORD_MAX || n > WINDOW_COORD_MAX) return false;
  // Right and bottom must lie beyond left and top: "10 20 650 500" is accepted, "10 20 10 500" has
  // no width and is refused.
  if (v[2] <= v[0] || v[3] <= v[1]) return false;
  std::memcpy(rect, v, sizeof v);
  return true;
}

// Code 0 passes, as do all combinations within the modifier mask. A mouse code with any further
// bit set, such as 0x2001, does not.
bool IsValidKeyCode(int code) {
  if ((code & ~KEY_MODIFIER_BITS) == 0) return true;
  for (int m : KEY_MOUSE_CODES)
    if (code == m) return true;
  return false;
}

// "User Views": used only when whole, tagged and finite; anything else keeps the views.
void ReadUserViews(RegKey* key, StoredPreferences& prefs) {
  uint8_t b[USER_VIEWS_SIZE];
  uint32_t t = 0, size = sizeof b;
  if (RegQueryValue(key, "User Views", &t, b, &size) != REG_OK || t != REG_BINARY) return;
  if (size != sizeof b || GetLe16(b) != USER_VIEWS_TAG) return;
  // Collected apart and copied only after the last number has passed, so one bad number cannot
  // leave a mixture of old and stored views.
  double views[ADVERSARY_VIEW_DOUBLES + USER_VIEW_DOUBLES];
  for (int i = 0; i < ADVERSARY_VIEW_DOUBLES + USER_VIEW_DOUBLES; ++i) {
    // The tag takes the first two bytes, so number i starts at 2 + 8 * i; number 3 is at byte 26.
    views[i] = GetLeDouble(b + 2 + 8 * i);
    if (!std::isfinite(views[i])) return;
  }
  std::memcpy(prefs.views, views, sizeof views);
}

// "Keymap": a count other than 59 gives the default keys; a stored key that is no key code is
// damaged data.
bool ReadKeymap(RegKey* key, StoredPreferences& prefs) {
  if (IsMissing(key, "Keymap")) return true;
  uint8_t b[KEYMAP_SIZE];
  uint32_t t = 0, size = sizeof b;
  if (RegQueryValue(key, "Keymap", &t, b, &size) != REG_OK || t != REG_BINARY) return false;
  // The size is tested first because the count itself needs two bytes. A different count or length
  // is not treated as damage: the read succeeds and asks for the default keys.
  if (size < 2 || GetLe16(b) != KEYMAP_COUNT || size != sizeof b) {
    prefs.useDefaultKeys = 1;
    return true;
  }
  // Checked in full before prefs.keys changes, in the same way as the views.
  uint16_t keys[KEYMAP_COUNT];
  for (int i = 0; i < KEYMAP_COUNT; ++i) {
    keys[i] = GetLe16(b + 2 + 2 * i);
    if (!IsValidKeyCode(keys[i])) return false;
  }
  std::memcpy(prefs.keys, keys, sizeof keys);
  prefs.useDefaultKeys = 0;
  return true;
}

// Writes four bytes whatever the type, which is the size ReadNumber insists on.
bool WriteNumber(RegKey* key, const char* name, uint32_t type, uint32_t value) {
  uint8_t b[4];
  PutLe32(b, value);
  return RegSetValue(key, name, type, b, sizeof b) == REG_OK;
}

// The + 1 stores the closing NUL, without which ReadText would refuse the value.
bool WriteText(RegKey* key, const char* name, const char* text) {
  return RegSetValue(key, name, REG_SZ, reinterpret_cast<const uint8_t*>(text),
                     static_cast<uint32_t>(std::strlen(text) + 1)) == REG_OK;
}

bool WriteFont(RegKey* key, const FontValueNames& names, const FontPrefs& font) {
  // The bounded copy keeps the stored name, with its NUL, within FONT_FACE_LEN bytes.
  char face[FONT_FACE_LEN];
  std::snprintf(face, sizeof face, "%s", font.faceName);
  return WriteNumber(key, names.size, REG_DWORD, uint32_t(font.points)) &&
         WriteNumber(key, names.weight, REG_DWORD, uint32_t(font.weight)) &&
         WriteNumber(key, names.charset, REG_DWORD, uint32_t(font.charSet)) &&
         WriteNumber(key, names.italic, REG_BINARY, uint32_t(font.italic)) &&
         WriteText(key, names.name, face);
}

// The font's name, weight and character set come from string resources, so their numbers arrive as
// text; atoi gives 0 for a text that is no number.
void DefaultFont(FontPrefs& font, int width) {
  std::snprintf(font.faceName, sizeof font.faceName, "%s", LoadStringText(STRING_FONT_NAME));
  font.points = DefaultFontSize(width);
  font.weight = std::atoi(LoadStringText(STRING_FONT_WEIGHT));
  font.charSet = std::atoi(LoadStringText(STRING_FONT_CHARSET));
  font.italic = 0;
}

}  // namespace

// From 1024 up the large size is used, and at exactly 800 the medium one. Every other width, 900
// included, gets the small size.
int DefaultFontSize(int width) {
  int id = STRING_FONT_SIZE_SMALL;
  if (width >= 1024) id = STRING_FONT_SIZE_LARGE;
  else if (width == 800) id = STRING_FONT_SIZE_MEDIUM;
  return std::atoi(LoadStringText(id));
}

// Leaves the views, the key codes and the chat window height untouched. Callers therefore run
// GatherPreferences first, so that these fields hold the current values and not rubbish.
void DefaultStoredPreferences(StoredPreferences& prefs, int width) {
  prefs.gameRunning = 0;
  prefs.block = prefDefaults;
  prefs.fullScreen = 0;
  prefs.fullScreenWidth = 640;
  prefs.fullScreenHeight = 480;
  prefs.fullScreenBitDepth = 16;
  prefs.fullScreenRefresh = 0;
  prefs.windowRect[0] = 0;
  prefs.windowRect[1] = 0;
  prefs.windowRect[2] = 640;
  prefs.windowRect[3] = 480;
  prefs.windowMaximized = 0;
  DefaultFont(prefs.statusFont, width);
  DefaultFont(prefs.chatFont, width);
  // Makes PublishPreferences restore the default keys in place of copying p.keys; ReadKeymap
  // clears it when a whole keymap was read.
  prefs.useDefaultKeys = 1;
  prefs.playerName[0] = '\0';
}

// Expects p to be filled already, since missing values keep what it holds. Returns 0 at the first
// damaged value, when p may be partly overwritten, so the caller has to set it up again before
// using it.
int ReadStoredPreferences(RegKey* key, StoredPreferences& p) {
  if (!ReadInto(key, "Game Running", REG_BINARY, 0, 1, p.gameRunning)) return 0;
  for (int i = 0; i < PREF_COUNT; ++i) {
    if (i == PREF_ADVERSARY_VIEW) {
      // "Full Screen" sits between the sensitivities and the views in store order.
      if (!ReadInto(key, "Full Screen", REG_BINARY, 0, 1, p.fullScreen)) return 0;
    }
    if (!ReadInto(key, kBlockNames[i], kBlockTypes[i], 0, prefMaximum[i], p.block.bytes[i])) return 0;
  }
  if (!ReadInto(key, "Full Screen X", REG_DWORD, 1, MODE_SIZE_MAX, p.fullScreenWidth) ||
      !ReadInto(key, "Full Screen Y", REG_DWORD, 1, MODE_SIZE_MAX, p.fullScreenHeight) ||
      !ReadInto(key, "Full Screen Bit Depth", REG_DWORD, BIT_DEPTH_MIN, BIT_DEPTH_MAX,
                p.fullScreenBitDepth) ||
      !ReadInto(key, "Full Screen Refresh", REG_DWORD, 0, REFRESH_MAX, p.fullScreenRefresh) ||
      !ReadInto(key, "Maximized", REG_BINARY, 0, 1, p.windowMaximized))
    return 0;
  char rectText[WINDOW_RECT_TEXT_MAX];
  // Missing is tested here as well because ReadText returns true without filling rectText, and
  // ParseWindowRect would then read an uninitialised buffer.
  if (!IsMissing(key, "Window Rect") &&
      (!ReadText(key, "Window Rect", rectText, sizeof rectText) ||
       !ParseWindowRect(rectText, p.windowRect)))
    return 0;
  if (!ReadFont(key, kStatusFontNames, p.statusFont) || !ReadFont(key, kChatFontNames, p.chatFont))
    return 0;
  if (!ReadInto(key, "Chat Window Height", REG_DWORD, 1, CHAT_HEIGHT_MAX, p.chatWindowHeight))
    return 0;
  // Has no result to test: views that cannot be used are simply not taken and do not make the
  // other settings damaged.
  ReadUserViews(key, p);
  if (!ReadKeymap(key, p)) return 0;
  if (!ReadText(key, "Player Name", p.playerName, sizeof p.playerName)) return 0;
  return 1;
}

// Each value is written with the name and type that ReadStoredPreferences expects. It stops at the
// first failure and returns 0, leaving the values already written in place.
int WriteStoredPreferences(RegKey* key, const StoredPreferences& p) {
  if (!WriteNumber(key, "Game Running", REG_BINARY, p.gameRunning)) return 0;
  for (int i = 0; i < PREF_COUNT; ++i)
    if (!WriteNumber(key, kBlockNames[i], kBlockTypes[i], p.block.bytes[i])) return 0;
  char rectText[WINDOW_RECT_TEXT_MAX];
  std::snprintf(rectText, sizeof rectText, "%d %d %d %d", p.windowRect[0], p.windowRect[1],
                p.windowRect[2], p.windowRect[3]);
  if (!WriteNumber(key, "Full Screen", REG_BINARY, uint32_t(p.fullScreen)) ||
      !WriteNumber(key, "Full Screen X", REG_DWORD, uint32_t(p.fullScreenWidth)) ||
      !WriteNumber(key, "Full Screen Y", REG_DWORD, uint32_t(p.fullScreenHeight)) ||
      !WriteNumber(key, "Full Screen Bit Depth", REG_DWORD, uint32_t(p.fullScreenBitDepth)) ||
      !WriteNumber(key, "Full Screen Refresh", REG_DWORD, uint32_t(p.fullScreenRefresh)) ||
      !WriteNumber(key, "Maximized", REG_BINARY, uint32_t(p.windowMaximized)) ||
      !WriteText(key, "Window Rect", rectText))
    return 0;
  if (!WriteFont(key, kStatusFontNames, p.statusFont) || !WriteFont(key, kChatFontNames, p.chatFont))
    return 0;
  if (!WriteNumber(key, "Chat Window Height", REG_DWORD, uint32_t(p.chatWindowHeight))) return 0;

  uint8_t views[USER_VIEWS_SIZE];
  // Tag first, then the numbers in ForEachViewDouble order, the layout that ReadUserViews takes
  // apart.
  PutLe16(views, USER_VIEWS_TAG);
  for (int i = 0; i < ADVERSARY_VIEW_DOUBLES + USER_VIEW_DOUBLES; ++i)
    PutLeDouble(views + 2 + 8 * i, p.views[i]);
  if (RegSetValue(key, "User Views", REG_BINARY, views, sizeof views) != REG_OK) return 0;

  uint8_t keymap[KEYMAP_SIZE];
  PutLe16(keymap, KEYMAP_COUNT);
  // The count fills the first two bytes, so key i goes to 2 + 2 * i; key 3 is at byte 8.
  for (int i = 0; i < KEYMAP_COUNT; ++i) PutLe16(keymap + 2 + 2 * i, p.keys[i]);
  if (RegSetValue(key, "Keymap", REG_BINARY, keymap, sizeof keymap) != REG_OK) return 0;

  char name[PLAYER_NAME_FIELD];
  std::snprintf(name, sizeof name, "%s", p.playerName);
  return WriteText(key, "Player Name", name) ? 1 : 0;
}

// Moves a window back onto the screen and shrinks it only if it is larger than the area. On a
// screen of 0, 0, 1024, 768 the rectangle 700, 100, 1340, 580 is 640 wide, so left becomes 1024 -
// 640 = 384 and the result is 384, 100, 1024, 580. One that already fits is not changed.
void FitWindowRect(int rect[4], int screenLeft, int screenTop, int screenRight, int screenBottom) {
  int width = rect[2] - rect[0], height = rect[3] - rect[1];
  int areaWidth = screenRight - screenLeft, areaHeight = screenBottom - screenTop;
  // An empty screen area gives nothing to fit into, so the rectangle stays as it is.
  if (areaWidth <= 0 || areaHeight <= 0) return;
  if (rect[0] >= screenLeft && rect[1] >= screenTop && rect[2] <= screenRight &&
      rect[3] <= screenBottom)
    return;
  // Shrinking comes before moving, so that right minus width cannot fall left of the screen.
  if (width > areaWidth) width = areaWidth;
  if (height > areaHeight) height = areaHeight;
  int left = rect[0], top = rect[1];
  if (left + width > screenRight) left = screenRight - width;
  if (top + height > screenBottom) top = screenBottom - height;
  if (left < screenLeft) left = screenLeft;
  if (top < screenTop) top = screenTop;
  rect[0] = left;
  rect[1] = top;
  rect[2] = left + width;
  rect[3] = top + height;
}

namespace {

int ScreenWidthNow() { return GetScreenRect().right - GetScreenRect().left; }

void ReportSettingsWriteFailure() {
  // EIO stands in when the store reports no error number of its own, so the message always has a
  // cause to give.
  int error = RegLastWriteError();
  ReportFileProblem(FileWriteFailureText(FILE_WHAT_SETTINGS, RegStorePath(), error ? error : EIO));
}

void CopyFont(FontPrefs& dst, const FontPrefs& src) {
  dst = src;
  // Ends the name even if the source field was full, since later code formats it as a string.
  dst.faceName[FONT_FACE_LEN - 1] = '\0';
}

// The two views in "User Views" order: adversaryShotView's fields, then userView's.
template <typename F>
void ForEachViewDouble(F&& visit) {
  int n = 0;
  auto run = [&](double* values, int count) {
    for (int i = 0; i < count; ++i) visit(n++, values[i]);
  };
  ShotView& a = gameState.adversaryShotView;
  run(a.target, 3);
  run(a.negRight, 3);
  run(a.negUp, 3);
  run(a.negForward, 3);
  run(&a.distance, 1);
  run(&a.centreX, 1);
  run(&a.centreY, 1);
  ViewPreset& u = gameState.userView;
  run(u.target, 3);
  run(u.right, 3);
  run(u.up, 3);
  run(u.forward, 3);
  run(u.eye, 3);
  run(&u.centreX, 1);
  run(&u.centreY, 1);
}

}  // namespace

// Returns 1 with hostState.installDir set. A missing key and an unusable value both end in the
// same fatal message and 0.
int GetInstallPath(const char* exeName) {
  std::string keyName = std::string(APP_PATHS_KEY) + "\\" + exeName;
  RegKey* key = nullptr;
  if (RegOpenKey(RegRoot::LocalMachine, keyName.c_str(), &key) == REG_OK) {
    // Folders can be deeper than the 256 bytes a fixed buffer once allowed: read what is there.
    std::string path(INSTALL_PATH_MAX, '\0');
    uint32_t type = 0, size = INSTALL_PATH_MAX;
    long r = RegQueryValue(key, "Path", &type, reinterpret_cast<uint8_t*>(path.data()), &size);
    RegCloseKey(key);
    // The result is tested before size is used as an index. A size of 1 would be only the NUL, an
    // empty path.
    if (r == REG_OK && type == REG_SZ && size > 1 && path[size - 1] == '\0') {
      // Going through c_str ends the path at its first NUL and leaves out the rest of the
      // 4096-byte buffer.
      hostState.installDir = path.c_str();
      return 1;
    }
  }
  ShowFatalError(STRING_NOT_INSTALLED);
  return 0;
}

void DefaultPreferences() {
  StoredPreferences p;
  // Gathering first keeps the settings that have no default, such as the views, at their current
  // values.
  GatherPreferences(p);
  DefaultStoredPreferences(p, ScreenWidthNow());
  PublishPreferences(p);
}

// Returns 0 only when the key can be neither opened nor created. Damaged settings or a failed
// first write are reported, and the program goes on with defaults.
int LoadPreferences() {
  RegKey* key = nullptr;
  if (RegCreateKey(RegRoot::CurrentUser, PREF_KEY_NAME, &key, nullptr) != REG_OK) {
    ShowFatalError(STRING_NOT_INSTALLED);
    return 0;
  }
  StoredPreferences p;
  GatherPreferences(p);
  // Every value that the store lacks (a first run, a run stopped early, an older version's
  // store) takes its default without a word.
  DefaultStoredPreferences(p, ScreenWidthNow());
  uint32_t size = 0;
  // "Installed" marks a store that has been set up. Without it the other values are not read, and
  // the defaults are published before the mark is written, so a failing write does not hold them
  // back.
  if (RegQueryValue(key, "Installed", nullptr, nullptr, &size) != REG_OK) {
    PublishPreferences(p);
    uint8_t one[4];
    PutLe32(one, 1);
    bool ok = RegSetValue(key, "Installed", REG_DWORD, one, sizeof one) == REG_OK;
    // The close is called first and ok tested second; the other way round, a failed write would
    // skip the close and leak the key.
    ok = RegCloseKey(key) == REG_OK && ok;
    if (!ok) {
      ReportSettingsWriteFailure();
      RegDeleteKey(RegRoot::CurrentUser, PREF_KEY_NAME);
    }
    return 1;
  }
  if (!ReadStoredPreferences(key, p)) {
    RegCloseKey(key);
    ShowWarning(STRING_PREFS_DAMAGED);
    // The failed read may have changed part of p, so the defaults are laid over it again before
    // publishing.
    DefaultStoredPreferences(p, ScreenWidthNow());
    PublishPreferences(p);
    return 1;
  }
  RegCloseKey(key);
  WinRect screen = GetScreenRect();
  // The screen may be smaller now than when the rectangle was saved.
  FitWindowRect(p.windowRect, screen.left, screen.top, screen.right, screen.bottom);
  PublishPreferences(p);
  return 1;
}

// Opens the key but does not create it: when it has gone, the user is warned and nothing is
// written.
int SavePreferences() {
  RegKey* key = nullptr;
  if (RegOpenKey(RegRoot::CurrentUser, PREF_KEY_NAME, &key) != REG_OK) {
    ShowWarning(STRING_REGISTRY_DAMAGED);
    return 0;
  }
  StoredPreferences p;
  GatherPreferences(p);
  int ok = WriteStoredPreferences(key, p);
  // What was written before a failure is kept, as the values after it keep their old content.
  if (RegCloseKey(key) != REG_OK) ok = 0;
  // The settings stay in memory, so the next save writes them.
  if (!ok) ReportSettingsWriteFailure();
  return ok;
}

// The counterpart of PublishPreferences; a new setting has to be added to both, or it is lost on
// saving or on loading.
void GatherPreferences(StoredPreferences& p) {
  std::memset(&p, 0, sizeof p);
  p.gameRunning = static_cast<uint8_t>(gameState.gameRunning ? 1 : 0);
  p.block = shellState.userPrefs;
  p.fullScreen = displayState.fullScreen;
  p.fullScreenWidth = displayState.fullScreenWidth;
  p.fullScreenHeight = displayState.fullScreenHeight;
  p.fullScreenBitDepth = displayState.fullScreenBitDepth;
  p.fullScreenRefresh = displayState.fullScreenRefresh;
  p.windowMaximized = displayState.windowMaximized;
  p.windowRect[0] = displayState.windowRect.left;
  p.windowRect[1] = displayState.windowRect.top;
  p.windowRect[2] = displayState.windowRect.right;
  p.windowRect[3] = displayState.windowRect.bottom;
  CopyFont(p.statusFont, displayState.statusFontPrefs);
  CopyFont(p.chatFont, displayState.chatFontPrefs);
  p.chatWindowHeight = remoteSession.chatWindowHeight;
  ForEachViewDouble([&](int n, double& v) { p.views[n] = v; });
  for (int i = 0; i < KEYMAP_COUNT; ++i) p.keys[i] = static_cast<uint16_t>(gameState.keyActions[i].key);
  // The keys were just copied from the live table, so they are meant as they stand.
  p.useDefaultKeys = 0;
  std::snprintf(p.playerName, sizeof p.playerName, "%s", playersState.primaryPlayerName);
}

// Sets the window thread's block and the other owners' variables. The game's own copy of the block
// is not touched here; that is left to SetPreferences.
void PublishPreferences(const StoredPreferences& p) {
  gameState.gameRunning = p.gameRunning;
  shellState.userPrefs = p.block;
  displayState.fullScreen = p.fullScreen;
  displayState.fullScreenWidth = p.fullScreenWidth;
  displayState.fullScreenHeight = p.fullScreenHeight;
  displayState.fullScreenBitDepth = p.fullScreenBitDepth;
  displayState.fullScreenRefresh = p.fullScreenRefresh;
  displayState.windowMaximized = p.windowMaximized;
  displayState.windowRect = WindowRect{p.windowRect[0], p.windowRect[1], p.windowRect[2], p.windowRect[3]};
  CopyFont(displayState.statusFontPrefs, p.statusFont);
  CopyFont(displayState.chatFontPrefs, p.chatFont);
  remoteSession.chatWindowHeight = p.chatWindowHeight;
  ForEachViewDouble([&](int n, double& v) { v = p.views[n]; });
  if (p.useDefaultKeys) {
    RestoreDefaultKeys();
  } else {
    for (int i = 0; i < KEYMAP_COUNT; ++i) gameState.keyActions[i].key = p.keys[i];
  }
  CopyPlayerName(playersState.primaryPlayerName, p.playerName);
}
