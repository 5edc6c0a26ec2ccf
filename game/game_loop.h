#pragma once
// The game thread: its procedure, the per-pass loop, the GM_* dispatcher and the loop state.
#include <atomic>
#include <cstdint>

#include "core/sim_flags.h"
#include "host/host.h"
#include "platform/thread/thread.h"

int GameThreadProc();
// What a pass leaves for the loop to wait for: nothing moved or changed (the next pass polls
// input at the next screen refresh, or when a message arrives), a frame was drawn or a movie
// stepped (the next pass when the next frame is due), or the computer's search goes on (the
// next pass at once; it draws a frame only when one is due).
enum GamePass : int { GAME_PASS_IDLE = 0, GAME_PASS_FRAME = 1, GAME_PASS_WORK = 2 };
// When the pass after one of kind `pass` is due (the loop waits on its queue until then): at
// once for work, at `frameDue` after a frame the display took, else at the next refresh of
// `refreshPeriod`.
int64_t GameLoopWakeTime(int pass, int64_t now, int64_t frameDue, int64_t refreshPeriod);
void PumpGameMessages();
void HandleGameMessage(const GameThreadMessage& msg);
int PollInput();

// The input readers PollInput uses (tests install fakes): the mouse, with the stroke history
// kept when `withHistory`, returns its button bits; the key reader returns a KeyCode or 0.
extern int (*pollReadMouse)(int* dx, int* dy, int withHistory);
extern int (*pollReadKey)();
