#pragma once
// The game thread's devices and game state: start-up, the work buffers, display-mode switches,
// repaint and activation, and shutdown.
#include <cstdint>

#include "display/ddraw.h"
#include "opponent/candidates.h"  // candidateShots, allocated here
#include "opponent/co_stack.h"    // coStack, allocated here

constexpr int STATE_QUEUE_BYTES = 753664;
constexpr int FILE_BUFFER_BYTES = 65536;
constexpr int SCENE_ARENA_BYTES = 1048576;
constexpr int CO_STACK_BYTES = 800000;
constexpr int CANDIDATE_SHOTS_BYTES = 55296;
constexpr int DISPLAY_MODE_MENU_SIZE = 128;
constexpr int DISPLAY_MODE_MENU_FIRST = 2;

// Result codes of GameDeviceInit.
constexpr int DEVICE_INIT_OK = 0;
constexpr int DEVICE_INIT_DISPLAY = 1;
constexpr int DEVICE_INIT_DIRECTX = 2;
constexpr int DEVICE_INIT_INPUT = 3;

int GameDeviceInit();
int GameInit();
int AllocWorkBuffers();
void FreeWorkBuffers();
int GameTerm();
int FullScreenMode(int position, int quiet);
int DesktopWindowMode();
void GamePaint(void* paintRecord);
void RestoreOnActivate();
// The display work of GM_PREFERENCES: the renderer follows the 3D hardware preference.
void ApplyDisplayPreferences(bool use3DHardware);
