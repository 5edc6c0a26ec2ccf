#pragma once
// The game thread: its procedure, the per-pass loop, the GM_* dispatcher and the loop state.
#include <atomic>
#include <cstdint>

#include "core/sim_flags.h"
#include "game/game_messages.h"
#include "platform/thread/thread.h"

// The game thread's own message queue; open from the thread's start to its end.
extern MessageQueue<GameThreadMessage> gameQueue;

// Loop state (game thread unless said otherwise).
extern std::atomic<int> gameQuitF;
extern std::atomic<int> gameInitialisedF;
extern int playState;
extern int pendingCommand;
extern int mouseDeltaX, mouseDeltaY;
extern uint8_t mouseButtons;
extern int lastMouseButtons;
extern std::atomic<int> moviePlayingF;
extern uint8_t redrawF;
extern uint32_t callShotDeadline;
extern uint8_t ignoreMouseF, ignoreKeyF;
extern std::atomic<int> remapModeF;
extern uint8_t noShotToReplayF;
extern uint8_t computerThinkingF;
extern uint8_t computerViewSetF;
extern uint8_t resetViewDistanceF;
extern std::atomic<uint8_t> remoteShotReceivedF;  // the window thread reads it to refuse an exit
extern uint8_t replayOfRemoteShotF;
extern uint8_t replayEndedF;
extern uint8_t cameraMovingF;

int GameThreadProc();
void GameLoop();
// One pass of the loop; returns 1 when the pass had something to do (the loop then goes on at
// once), 0 when it may yield until a message arrives or the next frame is due.
int GameLoopPass();
void PumpGameMessages();
void HandleGameMessage(const GameThreadMessage& msg);
int PollInput();

// The input readers PollInput uses (tests install fakes): the mouse, with the stroke history
// kept when `withHistory`, returns its button bits; the key reader returns a KeyCode or 0.
extern int (*pollReadMouse)(int* dx, int* dy, int withHistory);
extern int (*pollReadKey)();

// Longest sleep of an idle pass (ms), so input is still polled every frame.
constexpr int GAME_LOOP_IDLE_WAIT_MS = 10;
