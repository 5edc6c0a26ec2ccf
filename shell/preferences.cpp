#include "shell/preferences.h"

#include <cstring>

#include "display/ddraw.h"
#include "media/sound_queue.h"
#include "scene/clip.h"
#include "scene/frame.h"
#include "display/renderer.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "media/cd_audio.h"

const uint8_t prefMaximum[PREF_COUNT] = {1, 1, 1, 1, 1, 20, 2, 1, 1, 1, 1, 3, 1, 1, 20};
const PreferenceBlock prefDefaults = {{0, 1, 0, 0, 1, 9, 1, 1, 1, 1, 1, 0, 0, 0, 9}};

PreferenceBlock userPrefs = prefDefaults;
uint8_t gamePrefs[GAME_PREF_COUNT] = {};
uint8_t musicOn = 0;

const int sensitivityTable[SENSITIVITY_COUNT] = {32,  64,  96,  128, 160, 192, 224,
                                                 256, 288, 320, 352, 384, 416, 448,
                                                 480, 512, 544, 576, 608, 640};

namespace {

// Where each block byte sits in the game's copy.
constexpr int GAME_PREF_OFFSET = 3;  // bytes 1..14 sit at 4..17
constexpr int GamePref(int prefByte) { return prefByte == 0 ? 0 : prefByte + GAME_PREF_OFFSET; }

}  // namespace

int SensitivityFromIndex(int index) {
  if (index < 0) index = 0;
  if (index >= SENSITIVITY_COUNT) index = SENSITIVITY_COUNT - 1;
  return sensitivityTable[index];
}

void SetPreferences(const PreferenceBlock& block) {
  gamePrefs[0] = block.bytes[PREF_BACKGROUND];
  gamePrefs[1] = 1;
  gamePrefs[2] = 1;
  gamePrefs[3] = 0;
  for (int i = 1; i < PREF_COUNT; ++i) gamePrefs[GamePref(i)] = block.bytes[i];
  ApplyPreferences();
  sceneDirtyF = 1;
}

void ApplyPreferences() {
  SetSoundEffectsOn(gamePrefs[GamePref(PREF_EFFECTS)] ? 1 : 0);
  ApplyPreferenceValues();
}

void ApplyPreferenceValues() {
  drawBackground = gamePrefs[GamePref(PREF_BACKGROUND)];
  autoLineup = gamePrefs[GamePref(PREF_AUTO_LINEUP)];
  autoDistance = gamePrefs[GamePref(PREF_AUTO_DISTANCE)];
  musicOn = gamePrefs[GamePref(PREF_MUSIC)];
  effectsOn = gamePrefs[GamePref(PREF_EFFECTS)];
  // The index is kept as stored (the trackbar shows it); the value is read within the table.
  strokeSensitivityIndex = gamePrefs[GamePref(PREF_STROKE_SENSITIVITY)];
  strokeSensitivity = SensitivityFromIndex(strokeSensitivityIndex);
  adversaryView = gamePrefs[GamePref(PREF_ADVERSARY_VIEW)];
  // The three stored drawing switches no longer change anything.
  lightedBalls = 1;
  noTextures = 0;
  shadedTable = 1;
  autoZoom = gamePrefs[GamePref(PREF_AUTO_ZOOM)];
  tableColor = gamePrefs[GamePref(PREF_TABLE_COLOR)];
  softwareOnly = gamePrefs[GamePref(PREF_USE_3D_HARDWARE)] ? 0 : 1;
  trySecondaryDisplay = gamePrefs[GamePref(PREF_TRY_SECONDARY_DISPLAY)];
  rotationSensitivityIndex = gamePrefs[GamePref(PREF_ROTATION_SENSITIVITY)];
  rotationSensitivity = SensitivityFromIndex(rotationSensitivityIndex);
}

void ApplyMusicPreference() {
  if (!gameInitialisedF) return;
  if (gamePrefs[GamePref(PREF_MUSIC)]) CDPlay();
  else CDAbort();
}
