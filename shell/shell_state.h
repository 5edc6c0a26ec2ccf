#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/table_kind.h"
#include "shell/window_thread.h"
#include "shell/preferences.h"
#include "shell/snapshot.h"
#include "shell/table_scene.h"
#include "shell/window_dialogs.h"
#include "shell/window_proc.h"
#include "shell/dialog_helpers.h"
#include "shell/key_remap.h"
#include "shell/menus.h"

// The window thread's start-up and shutdown state. Atomic fields are read by the game thread; the
// strings are written before the game thread starts.
struct WindowThreadState {
  // Window-thread state.
  std::atomic<bool> mainWindow{false};  // the main window exists
  JoinableThread gameThread{};
  std::atomic<int> initResult{0};  // the game thread's start-up result for the window thread
  std::atomic<int> resumeRequestF{0};  // a resume of the parked game thread is asked
  std::atomic<int> startingUpF{0};  // the window thread is still starting the game
  std::string commandLineFile{};
  std::string autosavePath{};
};
extern WindowThreadState windowThreadState;

// Preferences, menus, dialog texts and the snapshot. Written by the window thread, or by the game
// thread while it runs a command; the other reads it only while the game thread is parked.
struct ShellState {
  // The preference block in force.
  PreferenceBlock userPrefs = prefDefaults;
  uint8_t gamePrefs[GAME_PREF_COUNT] = {};
  // CD music is started when the game starts (the music preference, 0 or 1).
  uint8_t musicOn = 0;

  uint8_t GameSnapshot[GAME_SNAPSHOT_SIZE]{};
  int snapshotPathPreviewF = 0;
  int snapshotDecodeF = 0;
  int gameSnapshotValidF = 0;  // a snapshot has been taken since start-up

  KeptGameSettings keptGameSettings = {100, 1, GAME_NINE_BALL, RULES_BCA, PLAY_TWO_PLAYERS,
                                       {PRESET_AMATEUR, 0, 0, 0, 0}, TABLE_CHAMP_POOL};
  TableProps setupTableProps = {PRESET_AMATEUR, 0, 0, 0, 0};

  // Per ball, 1 when it is on the table: filled when the dialog opens, edited there and handed to
  // the game thread with GM_SPOT_BALLS.
  uint8_t spotBallFlags[SPOT_BALL_SLOTS]{};

  uint32_t menuModeTime = 0;

  // The shared text buffer that dialogs read edit controls into.
  char dialogText[1024]{};

  // The action being edited in Modify Key Map, and the key captured for it so far.
  int remapAction = 0;
  int remapNewKey = 0;

  MenuHandle fileMenu = 0;
  MenuHandle optionsMenu = 0;
  MenuHandle preferencesMenu = 0;
  MenuHandle videosMenu = 0;
  MenuHandle helpMenu = 0;
};
extern ShellState shellState;
