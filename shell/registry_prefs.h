#pragma once
// The settings that outlive a run, kept under the preference key of the settings store: the
// preference block, display mode and window placement, the two fonts, the chat height, the
// saved camera views, the key bindings, the last user's name and the "Game Running" mark.
#include <cstdint>

#include "display/font.h"
#include "game/device_startup.h"  // gameRunning
#include "shell/preferences.h"

constexpr const char PREF_KEY_NAME[] = "Software\\Norvane\\Baizeworks Parlor\\Current Version";
constexpr const char APP_PATHS_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
constexpr const char EXE_NAME[] = "bzparlor.exe";

constexpr int KEYMAP_COUNT = 59;          // key actions stored in "Keymap"
constexpr int USER_VIEWS_TAG = 256;       // first int16 of "User Views"
constexpr int ADVERSARY_VIEW_DOUBLES = 15;  // adversaryShotView: 120 bytes
constexpr int USER_VIEW_DOUBLES = 17;       // userView: 136 bytes
constexpr int USER_VIEWS_SIZE = 2 + 8 * (ADVERSARY_VIEW_DOUBLES + USER_VIEW_DOUBLES);  // 258
constexpr int KEYMAP_SIZE = 2 + 2 * KEYMAP_COUNT;                                       // 120
constexpr int PLAYER_NAME_FIELD = 64;     // room of the stored player name, NUL included
constexpr int WINDOW_RECT_TEXT_MAX = 64;  // room of the "Window Rect" text, NUL included

constexpr int STRING_NOT_INSTALLED = 94;    // fatal: key not creatable, App Paths missing
constexpr int STRING_PREFS_DAMAGED = 95;    // warning: defaults restored
constexpr int STRING_REGISTRY_DAMAGED = 96; // warning: key not openable for the save
constexpr int STRING_FONT_NAME = 75, STRING_FONT_WEIGHT = 77, STRING_FONT_CHARSET = 78;
constexpr int STRING_FONT_SIZE_SMALL = 79, STRING_FONT_SIZE_MEDIUM = 80, STRING_FONT_SIZE_LARGE = 81;

// Every stored setting in one record, the image of the preference key. Reading and writing the
// store go through it; the live settings of the other subsystems are gathered into it before a
// save and published from it after a load.
struct StoredPreferences {
  uint8_t gameRunning;
  PreferenceBlock block;
  int fullScreen;
  int fullScreenWidth, fullScreenHeight, fullScreenBitDepth, fullScreenRefresh;
  int windowMaximized;
  int windowRect[4];  // left, top, right, bottom
  FontPrefs statusFont;
  FontPrefs chatFont;
  int chatWindowHeight;
  // Camera views: adversaryShotView's 15 doubles, then userView's 17, in field order.
  double views[ADVERSARY_VIEW_DOUBLES + USER_VIEW_DOUBLES];
  int useDefaultKeys;  // 1: every key action gets its default key
  uint16_t keys[KEYMAP_COUNT];
  char playerName[PLAYER_NAME_FIELD];
};

// Fills installDir from the App Paths entry of exeName; 1 on success, else the fatal box 94
// and 0 (the caller then uses the current directory).
int GetInstallPath(const char* exeName);
// Reads every setting at start-up; 0 only when the key can be neither opened nor created.
int LoadPreferences();
// Puts every setting that has a default back to it (not the chat height or the views).
void DefaultPreferences();
// Writes every setting but "Installed"; 1 on success, 0 on the first failure.
int SavePreferences();

// The parts of the above that work on the record alone.
// Status and chat font size for a screen of this width: 10 from 1024 up, 9 at exactly 800, else 8.
int DefaultFontSize(int screenWidth);
void DefaultStoredPreferences(StoredPreferences& prefs, int screenWidth);
// Reads the values in store order into prefs, stopping at the first mistyped, oversized or
// out-of-range one: 1 when all were good, 0 at the first bad one (what was read stays). A value
// the store lacks leaves its field as it was: callers fill in the defaults first.
int ReadStoredPreferences(struct RegKey* key, StoredPreferences& prefs);
// Writes the values in store order; 1 when all were written, 0 at the first failure.
int WriteStoredPreferences(struct RegKey* key, const StoredPreferences& prefs);
// Moves a window rectangle that lies off the screen back onto it, shrinking it to fit when it
// is larger; a rectangle already on the screen is left alone.
void FitWindowRect(int rect[4], int screenLeft, int screenTop, int screenRight, int screenBottom);

// The link to the live settings of the other subsystems.
void GatherPreferences(StoredPreferences& prefs);
void PublishPreferences(const StoredPreferences& prefs);
