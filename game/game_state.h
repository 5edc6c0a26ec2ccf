#pragma once

#include <atomic>
#include <cstdint>

#include "game/game_loop.h"
#include "game/play_state.h"
#include "game/game_services.h"
#include "game/input_devices.h"
#include "game/key_actions.h"
#include "game/camera.h"
#include "game/camera_views.h"
#include "game/aiming.h"
#include "game/cue_clearance.h"
#include "game/shot_preview.h"
#include "game/turns.h"
#include "game/device_startup.h"
#include "game/movie_front.h"
#include "game/remote_state.h"
#include "game/pending_setup.h"

// The game thread's own state: play state, input, camera, aiming, turns, replays, movies and the
// remote exchange's steps. Written by the game thread only; the window thread reads it only while
// the game thread is parked. Atomic fields are read (or set) by the window thread at any time.
struct GameState {
  // Loop state (game thread unless said otherwise).
  std::atomic<int> gameQuitF{0};  // set when the loop is to end; read where it waits
  std::atomic<int> gameInitialisedF{0};  // the window thread reads it before it asks anything
  int playState = PS_NEW_RACK;
  int pendingCommand = 0;
  int mouseDeltaX = 0;
  int mouseDeltaY = 0;
  uint8_t mouseButtons = 0;
  int lastMouseButtons = 0;
  std::atomic<int> moviePlayingF{0};  // the loop's movie step; an atomic as the loop polls it
  uint8_t redrawF = 0;
  uint8_t ignoreMouseF = 0;
  uint8_t ignoreKeyF = 0;
  std::atomic<int> remapModeF{0};  // set by the window thread's key remapper
  uint8_t noShotToReplayF = 0;
  uint8_t computerThinkingF = 0;
  uint8_t computerViewSetF = 0;
  uint8_t resetViewDistanceF = 0;
  std::atomic<uint8_t> remoteShotReceivedF{0};  // the window thread reads it to refuse an exit
  uint8_t replayOfRemoteShotF = 0;
  uint8_t replayEndedF = 0;
  uint8_t cameraMovingF = 0;

  int previousPlayState = PS_NEW_RACK;
  int mouseAction = 0;
  int replayReturnState = PS_AIM_START;
  int replayAfterRewindF = 0;
  uint8_t replayMaskTurns = 0;
  uint8_t newGameF = 0;
  uint8_t kibitzShotF = 0;
  int overheadFlightStep = 0;

  KeyAction keyActions[KEY_ACTION_COUNT]{};
  int remapKeys[KEY_ACTION_COUNT]{};
  ViewPreset overheadView = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, -240, 0}, 0.5, 0.5};
  ViewPreset userView = overheadView;
  ShotView adversaryShotView = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 240.0, 0.5, 0.5};
  // Preference values the shell hands over.
  uint8_t autoLineup = 0;
  uint8_t autoDistance = 0;
  uint8_t adversaryView = 0;
  uint8_t autoZoom = 0;
  uint8_t strokeSensitivityIndex = 0;
  uint8_t rotationSensitivityIndex = 0;
  int strokeSensitivity = 320;
  int rotationSensitivity = 320;
  // Plain game-thread values that files, the snapshot and remote play save or set.
  uint8_t undoRequestedF = 0;
  uint8_t skipRulesF = 0;
  uint8_t replayState = 0;
  uint8_t pathPreviewF = 0;
  uint8_t cueBlockedF = 0;
  int replayRate = -1;  // -3..0
  double hitForce = 96.0;
  int selectedBall = 0;
  int16_t modeStateWord = 0;
  int16_t playStateWord = 2;

  // Acquire and release come from both threads (the window thread releases the devices for its
  // dialogs); the pass's mouse state below is the game thread's alone.
  std::atomic<int> inputAcquiredF{0};  // the game thread holds the input devices
  std::atomic<uint8_t> mouseAcquiredF{0};  // the game thread holds the mouse
  uint8_t mouseAccelF = 0;
  int pendingMouseX = 0;
  int pendingMouseY = 0;
  int backendButtons = 0;
  StrokeSample strokeHistory[STROKE_HISTORY_SIZE]{};  // every slot empty
  int strokeHistoryPos = 0;

  uint32_t actionMasks[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  int deferredMenuCommand = -1;
  int deferredKeepInputCommand = -1;
  uint8_t zoomKeyF = 1;
  uint8_t pathPreviewByUserF = 0;

  double cameraTarget[3]{};
  double cameraRotation[3]{};  // yaw, pitch, roll still to apply
  double viewDistance = 0.0;
  // The near plane and the frustum slopes are kept with the clipping (scene/clip.h).
  uint8_t cameraLimitsF = 0;
  double eyeRangeSq = 262144.0;
  double defaultViewDepth = -144.0;
  double startEye[3]{};
  double referenceRight[3]{};
  double referenceUp[3]{};
  double referenceForward[3]{};
  double tableCornerPoints[4][3]{};
  uint8_t cameraAxesChangedF = 1;
  // Zoom trackers.
  double zoomDistance = 0.0;
  double zoomRequired = 0.0;
  double zoomSpeed = 0.0;
  uint32_t zoomTickTime = 0;
  uint32_t zoomMoveTime = 0;
  uint32_t demoZoomMoveTime = 0;
  uint8_t autoZoomActiveF = 0;
  uint8_t autoZoomArmedF = 0;
  uint8_t demoZoomActiveF = 0;
  double* zoomAnchor = cameraTarget;
  double contactCentre[3]{};

  ShotView builtinAdversaryView = {{0, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 0, 0}, 144.0, 0.5, 0.75};
  double lineUpPitch[2] = {DEFAULT_LINE_UP_PITCH, DEFAULT_LINE_UP_PITCH};
  double lineUpJitterX = 0.2;
  double lineUpJitterZ = 0.4;
  uint8_t quickFlightF = 0;
  uint8_t useAimViewF = 0;
  uint8_t keepViewDistanceF = 0;

  uint8_t strokeDoneF = 0;
  double lastFreePosition[3]{};
  uint8_t turnCameraF = 0;
  uint8_t shotCameraHoldF = 0;

  PlacedCue placedCue{};

  double previewTime = 0.0;
  int previewEventCount = 0;  // events simulated so far; wide enough for any shot
  PathStart pathStarts[BALL_SLOTS]{};

  uint32_t shotStartTime = 0;
  uint32_t shotResendTime = 0;
  uint32_t shotAckWaitStart = 0;
  uint32_t shotAckResendTime = 0;
  uint32_t syncWaitStart = 0;
  int remoteWaitMessageF = 0;
  int endOfShotStep = 4;
  int remoteShotWaitStep = 1;
  int syncWaitStep = 0;
  int computerTurnStep = 11;
  int computerStrokeStep = 0;

  uint8_t* fileBuffer = nullptr;
  uint8_t* sceneArena = nullptr;
  int displayModeMenuPos = -1;
  DisplayMode displayModeMenuModes[DISPLAY_MODE_MENU_SIZE] = {};
  int gameplayStartedF = 0;
  int gameRunning = 0;

  int movieShowingF = 0;  // the movie library is set up and a frame may be on the screen
  uint8_t movieTryShotF = 0;
  int movieSessionResult = 1;  // 0 running, 1 finished, 2 failed
  int moviePlayerState = 0;
  int moviePlayerCommand = 0;
  int movieIndex = 0;
  int lastMovieIndex = -1;
  int moviePausedF = 0;
  int movieStopF = 0;

  // Connection state: 1 connected, 0 none, other values while connecting; 6 in a demo.
  uint8_t remoteState = 0;
  // The shot hand-shake's step (RemoteShotSync in remote/remote_sync.h).
  int remoteShotSync = 0;
  // The type of the last received message the game thread must act on, REMOTE_NO_MESSAGE if none.
  uint8_t lastRemoteMessage = REMOTE_NO_MESSAGE;
  // Which parts of the aim the peer should be sent with the next aim update: bits 1 cue, 2 cue ball.
  int aimUpdateRequest = 0;
  // The chat panel is shown.
  int chatVisibleF = 0;
  // Chat typing: written by the game thread, read by the window procedure to route characters.
  std::atomic<uint8_t> chatInputF{0};  // the window thread reads it to route typed keys

  PendingSetup pendingSetup = {1, 3, 0, 1, 100, 1, {0, 0, 0}};
};
extern GameState gameState;
