// The game thread: its procedure, the loop with its fixed order of steps and the translation
// of raw input into one command per pass.
#include "game/game_loop.h"

#include <algorithm>
#include <cstdint>

#include "core/game_clock.h"
#include "core/playback.h"
#include "display/status.h"
#include "game/game_links.h"
#include "game/game_local.h"
#include "game/game_services.h"
#include "game/movie_front.h"
#include "game/turns.h"
#include "host/host.h"
#include "media/media.h"
#include "platform/ddraw/frame_pacing.h"
#include "rules/call_shot.h"
#include "rules/match_control.h"
#include "rules/match_state.h"
#include "rules/shot_clock.h"
#include "scene/frame.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "rules/rules_state.h"

GameLinks gameLinks;

namespace {

constexpr int SCAN_ENTER = 28;
constexpr int SCAN_KEYPAD_ENTER = 156;
constexpr int SCAN_TAB = 15;
constexpr int KEY_MODIFIER_MASK = KEY_ALT | KEY_CTRL | KEY_SHIFT;

bool shotEndedPending = false;  // playback stopped; the end-of-shot step runs next pass

int ReadMouse(int* dx, int* dy, int withHistory) {
  return withHistory ? ReadMouseWithHistory(dx, dy) : ReadMouseDeltas(dx, dy);
}

}  // namespace

int (*pollReadMouse)(int* dx, int* dy, int withHistory) = ReadMouse;
int (*pollReadKey)() = ReadKeyCode;

void PumpGameMessages() {
  GameThreadMessage msg;
  while (!gameState.gameQuitF && hostState.gameQueue.TryTake(msg)) HandleGameMessage(msg);
}

int PollInput() {
  int dx = 0, dy = 0;
  int buttons = pollReadMouse(&dx, &dy, gameState.playState == PS_STROKE ? 1 : 0);
  gameState.mouseDeltaX = dx;
  gameState.mouseDeltaY = dy;
  gameState.mouseButtons = static_cast<uint8_t>(buttons);
  gameState.pendingCommand = 0;
  if (gameState.ignoreMouseF) {
    gameState.mouseDeltaX = gameState.mouseDeltaY = 0;
    gameState.mouseButtons = 0;
    gameState.ignoreMouseF = 0;
  } else if (gameState.mouseButtons != 0 && gameState.mouseButtons != gameState.lastMouseButtons) {
    gameState.pendingCommand = (gameState.mouseButtons & 1) ? KEY_MOUSE1 : (gameState.mouseButtons & 2) ? KEY_MOUSE2 : KEY_MOUSE3;
    gameState.lastMouseButtons = gameState.mouseButtons;
    return 1;  // a key waits for the next pass
  }
  gameState.lastMouseButtons = gameState.mouseButtons;

  if (gameState.remapModeF) {
    int key = pollReadKey();
    int scan = key & 0xFF;
    bool dropped = key == 0 || (key & KEY_ALT) || scan == SCAN_ENTER || scan == SCAN_KEYPAD_ENTER ||
                   scan == SCAN_TAB || ((key & KEY_MODIFIER_MASK) && scan == 0);
    if (!dropped) PostWindowMessage(WM_USER_REMAP_KEY, 0, key);
    gameState.pendingCommand = 0;
    return 0;
  }

  if (gameState.ignoreKeyF) {
    gameState.pendingCommand = 0;
    gameState.ignoreKeyF = 0;
  } else {
    gameState.pendingCommand = pollReadKey();
    if (gameState.pendingCommand != 0 && (gameState.pendingCommand == ActionKey(0) || (gameState.pendingCommand & KEY_ALT))) {
      if (simState.playbackMode != 0 && rulesState.playMode != PLAY_REMOTE) {
        FlushSoundQueue();
        simState.finishShotF = 1;
      }
      InputAcquire(0);
      PostWindowMessage(WM_USER_MENU_MODE);
    }
  }
  return (gameState.pendingCommand != 0 || gameState.mouseDeltaX != 0 || gameState.mouseDeltaY != 0) ? 1 : 0;
}

int GameLoopPass() {
  PumpGameMessages();
  if (gameState.gameQuitF || !gameState.gameInitialisedF) return GAME_PASS_IDLE;

  PollInput();
  if (gameState.pendingCommand != 0) AbortDemo();
  ClockTick();
  if (rulesState.callShotTimerF &&
      (static_cast<int32_t>(ClockNow() - rulesState.callShotDeadline) > 0 || gameState.pendingCommand != 0)) {
    CloseCallShotDialog();
    rulesState.callShotTimerF = 0;
    gameState.pendingCommand = 0;
  }
  if (gameState.moviePlayingF) {
    // The movie player keeps its own frame timer; its frames go to the screen like any other.
    gameState.moviePlayingF = MovieFrame(gameState.pendingCommand);
    return GAME_PASS_FRAME;
  }
  if (UpdateShotClock() & 0xFF) gameState.playState = PS_CLOCK_EXPIRED;
  gameState.playState = StepPlayState(gameState.playState, gameState.pendingCommand);

  if (simState.playbackMode != 0) {
    if (simState.playbackMode == 1) ComputeShotEvents();
    AdvancePlayback();
    if (simState.playbackMode == 0)
      shotEndedPending = true;
    else if (!ShotAckSettled())
      CheckShotResend();
  } else if (shotEndedPending) {
    if (hostState.menuModeF) gameLinks.updateMenus();
    if (gameState.remoteShotReceivedF) {
      if (WaitRemoteShotEnd(1)) {
        gameState.remoteShotReceivedF = 0;
        gameState.playState = PopPlayState(PS_AIM_START);
      }
    } else if (gameState.replayOfRemoteShotF && gameState.replayState < 2) {
      gameState.replayEndedF = 1;
    } else {
      EndOfShot(1);
    }
    rulesState.demoAbortedF = 0;
    shotEndedPending = false;
  }

  const bool computerTurn = gameState.computerThinkingF && !hostState.gdiModeF;
  // The search goes on pass after pass; the rest of the computer's turn is drawn frame by frame.
  const bool searching = computerTurn && gameState.computerTurnStep == COMPUTER_TURN_SEARCH;
  if (computerTurn && RunComputerTurn(0)) {
    gameState.playState = StartComputerShot(gameState.playState);
    gameState.resetViewDistanceF = 1;
  }
  if (gameState.cameraMovingF) {
    StepOverheadFlight();
    gameState.redrawF = 1;
  }
  gameLinks.remoteSendAimUpdate(0);
  gameLinks.chatRedraw();
  StatusUpdate();

  if (gameState.redrawF || simState.playbackMode != 0) {
    // No frame is drawn before the display can show it: a pass woken early (by a message)
    // waits for it, the computer's search goes on and draws when it is due.
    const int64_t due = DDFrameDue();
    if (due > DDPaceNow()) {
      if (searching) return GAME_PASS_WORK;
      DDPaceSleepUntil(due);
    }
    gameState.redrawF = 0;
    DrawFrame();
    return searching ? GAME_PASS_WORK : GAME_PASS_FRAME;
  }
  return searching ? GAME_PASS_WORK : GAME_PASS_IDLE;
}

int64_t GameLoopWakeTime(int pass, int64_t now, int64_t frameDue, int64_t refreshPeriod) {
  if (pass == GAME_PASS_WORK) return now;
  // A frame the display did not take (nothing was shown, or a held movie) waits for the next
  // refresh like an idle pass: the loop never spins.
  if (pass == GAME_PASS_FRAME && frameDue >= now) return frameDue;
  return DDNextRefresh(now, refreshPeriod);
}

void GameLoop() {
  while (!gameState.gameQuitF) {
    const int pass = GameLoopPass();
    if (gameState.gameQuitF) break;
    const int64_t now = DDPaceNow();
    const int64_t until = GameLoopWakeTime(pass, now, DDFrameDue(), DDScreenRefreshPeriod());
    if (until <= now) continue;
    // Waits on the queue: a message starts the next pass at once.
    const int64_t waitMs = (until - now + 999) / 1000;
    if (!hostState.gameQueue.WaitNotEmpty(static_cast<int>(std::min<int64_t>(waitMs, INT32_MAX)))) DDPaceSleepUntil(until);
  }
}

int GameThreadProc() {
  gameState.gameQuitF = 0;
  hostState.gameQueue.Open();
  PostWindowMessage(GM_GAME_THREAD_STARTED, 0, 0);
  GameLoop();
  return 1;
}
