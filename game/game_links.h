#pragma once
// The game thread's calls into remote play and into the window thread's side (menus,
// preferences, table scenes, saved games). Remote play and the shell fill the table at
// start-up; until then each entry does nothing or gives the neutral answer (not allowed, not
// loaded, nothing received), so the game's tests run without them.
#include <cstdint>
#include <string>

struct GameLinks {
  // Remote play: senders (each does nothing without an open connection in remote play).
  void (*remoteSendType)(int type) = [](int) {};
  void (*remoteSendData)(int type, const void* data, int size) = [](int, const void*, int) {};
  void (*remoteSendCallShotData)(int ignored) = [](int) {};
  void (*remoteSendRerack)() = [] {};
  void (*remoteSendBallPosition)(int ball) = [](int) {};
  void (*remoteSendAimUpdate)(int force) = [](int) {};
  // Non-zero when a received message must be acted on; *redraw set when the frame changed.
  int (*remoteReceiveMessages)(int* redraw) = [](int*) { return 0; };
  int (*remoteIsHost)() = [] { return 0; };
  // The shot exchange.
  void (*remoteSendShot)() = [] {};
  void (*remoteSendShotAgain)() = [] {};
  void (*remoteSendShotAck)() = [] {};
  void (*remoteSendSync)() = [] {};
  void (*remoteApplySync)() = [] {};
  void (*remoteResetSyncState)() = [] {};

  // The chat panel.
  void (*chatInit)() = [] {};
  void (*chatTerm)() = [] {};
  void (*chatShow)() = [] {};
  void (*chatHide)() = [] {};
  void (*chatInvalidate)() = [] {};
  void (*chatRedraw)() = [] {};
  void (*chatLayout)() = [] {};
  void (*chatCharInput)(int32_t message, int character) = [](int32_t, int) {};
  void (*chatScrollKey)(int code) = [](int) {};
  // Opens the typed line: empty, typing on, the panel shown.
  void (*chatStartTyping)() = [] {};

  // The menu commands' conditions, as the menus grey them out.
  int (*canLoadGame)() = [] { return 0; };
  int (*canSaveGame)() = [] { return 0; };
  int (*canQuitMatch)() = [] { return 0; };
  int (*canChangeTurn)() = [] { return 0; };
  int (*canKibitzShot)() = [] { return 0; };
  int (*canCallShot)() = [] { return 0; };
  int (*canMiscall)() = [] { return 0; };
  int (*canPushOut)() = [] { return 0; };
  int (*canCallSafety)() = [] { return 0; };
  int (*canDrawGame)() = [] { return 0; };
  int (*canSpotLowestBall)() = [] { return 0; };
  int (*canDesignateBallOn)() = [] { return 0; };
  int (*canNominateFreeBall)() = [] { return 0; };
  int (*canResignGame)() = [] { return 0; };
  int (*canSpotPocketBalls)() = [] { return 0; };
  int (*canReturnToVideo)() = [] { return 0; };
  int (*canReturnToGame)() = [] { return 0; };
  int (*canSetupArtisticShot)() = [] { return 0; };
  void (*updateMenus)() = [] {};
  void (*updateMenuBarState)() = [] {};

  // Preferences: the game thread's copy of the block and its settings.
  void (*applyPreferenceValues)() = [] {};
  void (*applyMusicPreference)() = [] {};
  void (*savePreferences)() = [] {};
  // GM_PREFERENCES: takes the block of the message's payload (a short payload is ignored).
  void (*takePreferenceMessage)(const std::string& payload) = [](const std::string&) {};
  // The 3D hardware preference turned off, after a fall-back to the software renderer.
  void (*turnOffHardware3DPreference)() = [] {};
  // Asks for a smaller status font while the mode is `width` pixels wide.
  void (*runStatusFontDialog)(int ignored, int width) = [](int, int) {};

  // Table scenes and saved games: non-zero when done.
  int (*loadTableScene)(int kind, int reloadTextures) = [](int, int) { return 0; };
  int (*restoreGameSnapshot)() = [] { return 0; };
  void (*saveGameSnapshot)() = [] {};
  void (*enableMenuBar)(int disable) = [](int) {};      // the movie session holds the menus
  void (*postLoadGame)(const std::string& path) = [](const std::string&) {};
  int (*loadGame)(const char* path) = [](const char*) { return 0; };
  void (*writeAutosave)() = [] {};
};
// Filled once at start-up, before the game thread starts; read-only after (tests install fakes).
extern GameLinks gameLinks;
