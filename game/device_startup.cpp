// Device start-up, display modes and shutdown of the game thread (being built: each entry
// reports failure until it lands).
#include "game/device_startup.h"

uint8_t* fileBuffer = nullptr;
uint8_t* sceneArena = nullptr;
uint8_t* coStack = nullptr;
uint8_t* candidateShots = nullptr;
int displayModeMenuPos = -1;
DisplayMode displayModeMenuModes[DISPLAY_MODE_MENU_SIZE] = {};
int gameplayStartedF = 0;
int gameRunning = 0;

int GameDeviceInit() { return DEVICE_INIT_DISPLAY; }
int GameInit() { return 0; }
int AllocWorkBuffers() { return 0; }
void FreeWorkBuffers() {}
int GameTerm() { return 0; }
void ShowIntroduction() {}
void RequestLogon() {}
void StartGameplay() {}
int FullScreenMode(int, int) { return 0; }
int DesktopWindowMode() { return 0; }
void GamePaint(void*) {}
void RestoreOnActivate() {}
void ApplyDisplayPreferences(const uint8_t*) {}
