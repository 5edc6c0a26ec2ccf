#pragma once
// The fifteen user preferences as one block: the window thread's userPrefs (filled from the
// settings store, edited by the Game Preferences dialog) and the game thread's copy, from which
// each setting is handed to the variable that the rest of the game reads.
#include <cstdint>
#include <string>

constexpr int PREF_COUNT = 15;

// Byte positions in the block, in store order.
enum PrefByte : int {
  PREF_BACKGROUND = 0,
  PREF_AUTO_LINEUP = 1,
  PREF_AUTO_DISTANCE = 2,
  PREF_MUSIC = 3,
  PREF_EFFECTS = 4,
  PREF_STROKE_SENSITIVITY = 5,
  PREF_ADVERSARY_VIEW = 6,
  PREF_LIGHTED_BALLS = 7,
  PREF_NO_TEXTURES = 8,
  PREF_SHADED_TABLE = 9,
  PREF_AUTO_ZOOM = 10,
  PREF_TABLE_COLOR = 11,
  PREF_USE_3D_HARDWARE = 12,
  PREF_TRY_SECONDARY_DISPLAY = 13,
  PREF_ROTATION_SENSITIVITY = 14,
};

struct PreferenceBlock {
  uint8_t bytes[PREF_COUNT];
};

// Largest value each byte may hold (the trackbars run 0..20, the radio groups 0..2 and 0..3,
// the rest are switches).
extern const uint8_t prefMaximum[PREF_COUNT];
extern const PreferenceBlock prefDefaults;  // 0,1,0,0,1,9,1,1,1,1,1,0,0,0,9

// The game thread's 18-byte copy: [0] = byte 0; [1], [2] = 1 (two drawing details always on),
// [3] = 0; [4..17] = bytes 1..14.
constexpr int GAME_PREF_COUNT = 18;

// Mouse sensitivities by trackbar index: entry n is 32 * (n + 1).
constexpr int SENSITIVITY_COUNT = 20;
extern const int sensitivityTable[SENSITIVITY_COUNT];
// The table entry for a trackbar index; the trackbar's top position 20 (and anything beyond
// the table) reads the last entry.
int SensitivityFromIndex(int index);

// Game thread (and once on the window thread before the game thread exists): takes the block,
// applies it and marks the scene for a full redraw.
void SetPreferences(const PreferenceBlock& block);
// Sound effects on or off from the game's copy, then ApplyPreferenceValues.
void ApplyPreferences();
// Hands each setting of the game's copy to the variable that its subsystem reads.
void ApplyPreferenceValues();
// Once the game is initialised: starts the CD music when the music preference is on, else stops
// and closes the CD.
void ApplyMusicPreference();

// Window thread: dialog 294 "Game Preferences" with its five pages (Graphics, Sound, Opponent
// View, Mouse, Auto Aim) over userPrefs; OK posts GM_PREFERENCES with a copy of the block.
// Returns 1 (OK is its only button; closing the frame also keeps what the pages stored).
int GamePreferencesDlgProc(int dialogId, const std::string& text);
constexpr int DIALOG_GAME_PREFERENCES = 294;
