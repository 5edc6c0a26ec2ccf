/*
 * Turns the block of preference bytes into the variables that display, scene, media and game code
 * read. SetPreferences spreads the block over the game's copy in shellState.gamePrefs, and
 * ApplyPreferences hands it on from there. The music preference is only recorded on that path;
 * ApplyMusicPreference acts on it separately, once the game is initialised.
 */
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
#include "display/display_state.h"
#include "game/game_state.h"
#include "media/media_state.h"
#include "scene/scene_state.h"
#include "shell/shell_state.h"

// In PrefByte order, as is prefDefaults; ReadStoredPreferences rejects a stored byte above its
// entry here.
const uint8_t prefMaximum[PREF_COUNT] = {1, 1, 1, 1, 1, 20, 2, 1, 1, 1, 1, 3, 1, 1, 20};
const PreferenceBlock prefDefaults = {{0, 1, 0, 0, 1, 9, 1, 1, 1, 1, 1, 0, 0, 0, 9}};

const int sensitivityTable[SENSITIVITY_COUNT] = {32,  64,  96,  128, 160, 192, 224,
                                                 256, 288, 320, 352, 384, 416, 448,
                                                 480, 512, 544, 576, 608, 640};

namespace {

// Where each block byte sits in the game's copy.
constexpr int GAME_PREF_OFFSET = 3;  // bytes 1..14 sit at 4..17
// Byte 0 stays at 0 and the others move up by three, past the fixed bytes 1 to 3: byte 1 goes to
// 4, byte 14 to 17.
constexpr int GamePref(int prefByte) { return prefByte == 0 ? 0 : prefByte + GAME_PREF_OFFSET; }

}  // namespace

// Index 9 gives 320; 20 is clamped to 19 and gives 640, and a negative index gives 32.
int SensitivityFromIndex(int index) {
  if (index < 0) index = 0;
  if (index >= SENSITIVITY_COUNT) index = SENSITIVITY_COUNT - 1;
  return sensitivityTable[index];
}

// The fixed bytes and the copy must be complete before ApplyPreferences, which reads only
// gamePrefs.
void SetPreferences(const PreferenceBlock& block) {
  shellState.gamePrefs[0] = block.bytes[PREF_BACKGROUND];
  shellState.gamePrefs[1] = 1;
  shellState.gamePrefs[2] = 1;
  shellState.gamePrefs[3] = 0;
  for (int i = 1; i < PREF_COUNT; ++i) shellState.gamePrefs[GamePref(i)] = block.bytes[i];
  ApplyPreferences();
  frameState.sceneDirtyF = 1;
}

void ApplyPreferences() {
  SetSoundEffectsOn(shellState.gamePrefs[GamePref(PREF_EFFECTS)] ? 1 : 0);
  ApplyPreferenceValues();
}

void ApplyPreferenceValues() {
  frameState.drawBackground = shellState.gamePrefs[GamePref(PREF_BACKGROUND)];
  gameState.autoLineup = shellState.gamePrefs[GamePref(PREF_AUTO_LINEUP)];
  gameState.autoDistance = shellState.gamePrefs[GamePref(PREF_AUTO_DISTANCE)];
  shellState.musicOn = shellState.gamePrefs[GamePref(PREF_MUSIC)];
  mediaState.effectsOn = shellState.gamePrefs[GamePref(PREF_EFFECTS)];
  // The index is kept as stored (the trackbar shows it); the value is read within the table.
  gameState.strokeSensitivityIndex = shellState.gamePrefs[GamePref(PREF_STROKE_SENSITIVITY)];
  gameState.strokeSensitivity = SensitivityFromIndex(gameState.strokeSensitivityIndex);
  gameState.adversaryView = shellState.gamePrefs[GamePref(PREF_ADVERSARY_VIEW)];
  // The three stored drawing switches no longer change anything.
  frameState.lightedBalls = 1;
  frameState.noTextures = 0;
  frameState.shadedTable = 1;
  gameState.autoZoom = shellState.gamePrefs[GamePref(PREF_AUTO_ZOOM)];
  frameState.tableColor = shellState.gamePrefs[GamePref(PREF_TABLE_COLOR)];
  // The stored switch says use the hardware, the variable says the opposite.
  displayState.softwareOnly = shellState.gamePrefs[GamePref(PREF_USE_3D_HARDWARE)] ? 0 : 1;
  displayState.trySecondaryDisplay = shellState.gamePrefs[GamePref(PREF_TRY_SECONDARY_DISPLAY)];
  gameState.rotationSensitivityIndex = shellState.gamePrefs[GamePref(PREF_ROTATION_SENSITIVITY)];
  gameState.rotationSensitivity = SensitivityFromIndex(gameState.rotationSensitivityIndex);
}

void ApplyMusicPreference() {
  // Before initialisation the CD is neither started nor stopped.
  if (!gameState.gameInitialisedF) return;
  if (shellState.gamePrefs[GamePref(PREF_MUSIC)]) CDPlay();
  else CDAbort();
}
