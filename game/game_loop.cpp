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


std::atomic<int> gameQuitF{0};
std::atomic<int> gameInitialisedF{0};
GameLinks gameLinks;

int playState = PS_NEW_RACK;
int pendingCommand = 0;
int mouseDeltaX = 0, mouseDeltaY = 0;
uint8_t mouseButtons = 0;
int lastMouseButtons = 0;
std::atomic<int> moviePlayingF{0};
uint8_t redrawF = 0;
uint8_t ignoreMouseF = 0, ignoreKeyF = 0;
std::atomic<int> remapModeF{0};
uint8_t noShotToReplayF = 0;
uint8_t computerThinkingF = 0;
uint8_t computerViewSetF = 0;
uint8_t resetViewDistanceF = 0;
std::atomic<uint8_t> remoteShotReceivedF{0};
uint8_t replayOfRemoteShotF = 0;
uint8_t replayEndedF = 0;
uint8_t cameraMovingF = 0;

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
  while (!gameQuitF && gameQueue.TryTake(msg)) HandleGameMessage(msg);
}

int PollInput() {
  int dx = 0, dy = 0;
  int buttons = pollReadMouse(&dx, &dy, playState == PS_STROKE ? 1 : 0);
  mouseDeltaX = dx;
  mouseDeltaY = dy;
  mouseButtons = static_cast<uint8_t>(buttons);
  pendingCommand = 0;
  if (ignoreMouseF) {
    mouseDeltaX = mouseDeltaY = 0;
    mouseButtons = 0;
    ignoreMouseF = 0;
  } else if (mouseButtons != 0 && mouseButtons != lastMouseButtons) {
    pendingCommand = (mouseButtons & 1) ? KEY_MOUSE1 : (mouseButtons & 2) ? KEY_MOUSE2 : KEY_MOUSE3;
    lastMouseButtons = mouseButtons;
    return 1;  // a key waits for the next pass
  }
  lastMouseButtons = mouseButtons;

  if (remapModeF) {
    int key = pollReadKey();
    int scan = key & 0xFF;
    bool dropped = key == 0 || (key & KEY_ALT) || scan == SCAN_ENTER || scan == SCAN_KEYPAD_ENTER ||
                   scan == SCAN_TAB || ((key & KEY_MODIFIER_MASK) && scan == 0);
    if (!dropped) PostWindowMessage(WM_USER_REMAP_KEY, 0, key);
    pendingCommand = 0;
    return 0;
  }

  if (ignoreKeyF) {
    pendingCommand = 0;
    ignoreKeyF = 0;
  } else {
    pendingCommand = pollReadKey();
    if (pendingCommand != 0 && (pendingCommand == ActionKey(0) || (pendingCommand & KEY_ALT))) {
      if (playbackMode != 0 && playMode != PLAY_REMOTE) {
        FlushSoundQueue();
        finishShotF = 1;
      }
      InputAcquire(0);
      PostWindowMessage(WM_USER_MENU_MODE);
    }
  }
  return (pendingCommand != 0 || mouseDeltaX != 0 || mouseDeltaY != 0) ? 1 : 0;
}

int GameLoopPass() {
  PumpGameMessages();
  if (gameQuitF || !gameInitialisedF) return GAME_PASS_IDLE;

  PollInput();
  if (pendingCommand != 0) AbortDemo();
  ClockTick();
  if (callShotTimerF &&
      (static_cast<int32_t>(ClockNow() - callShotDeadline) > 0 || pendingCommand != 0)) {
    CloseCallShotDialog();
    callShotTimerF = 0;
    pendingCommand = 0;
  }
  if (moviePlayingF) {
    // The movie player keeps its own frame timer; its frames go to the screen like any other.
    moviePlayingF = MovieFrame(pendingCommand);
    return GAME_PASS_FRAME;
  }
  if (UpdateShotClock() & 0xFF) playState = PS_CLOCK_EXPIRED;
  playState = StepPlayState(playState, pendingCommand);

  if (playbackMode != 0) {
    if (playbackMode == 1) ComputeShotEvents();
    AdvancePlayback();
    if (playbackMode == 0)
      shotEndedPending = true;
    else if (!ShotAckSettled())
      CheckShotResend();
  } else if (shotEndedPending) {
    if (menuModeF) gameLinks.updateMenus();
    if (remoteShotReceivedF) {
      if (WaitRemoteShotEnd(1)) {
        remoteShotReceivedF = 0;
        playState = PopPlayState(PS_AIM_START);
      }
    } else if (replayOfRemoteShotF && replayState < 2) {
      replayEndedF = 1;
    } else {
      EndOfShot(1);
    }
    demoAbortedF = 0;
    shotEndedPending = false;
  }

  const bool computerTurn = computerThinkingF && !gdiModeF;
  // The search goes on pass after pass; the rest of the computer's turn is drawn frame by frame.
  const bool searching = computerTurn && computerTurnStep == COMPUTER_TURN_SEARCH;
  if (computerTurn && RunComputerTurn(0)) {
    playState = StartComputerShot(playState);
    resetViewDistanceF = 1;
  }
  if (cameraMovingF) {
    StepOverheadFlight();
    redrawF = 1;
  }
  gameLinks.remoteSendAimUpdate(0);
  gameLinks.chatRedraw();
  StatusUpdate();

  if (redrawF || playbackMode != 0) {
    // No frame is drawn before the display can show it: a pass woken early (by a message)
    // waits for it, the computer's search goes on and draws when it is due.
    const int64_t due = DDFrameDue();
    if (due > DDPaceNow()) {
      if (searching) return GAME_PASS_WORK;
      DDPaceSleepUntil(due);
    }
    redrawF = 0;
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
  while (!gameQuitF) {
    const int pass = GameLoopPass();
    if (gameQuitF) break;
    const int64_t now = DDPaceNow();
    const int64_t until = GameLoopWakeTime(pass, now, DDFrameDue(), DDScreenRefreshPeriod());
    if (until <= now) continue;
    // Waits on the queue: a message starts the next pass at once.
    const int64_t waitMs = (until - now + 999) / 1000;
    if (!gameQueue.WaitNotEmpty(static_cast<int>(std::min<int64_t>(waitMs, INT32_MAX)))) DDPaceSleepUntil(until);
  }
}

int GameThreadProc() {
  gameQuitF = 0;
  gameQueue.Open();
  PostWindowMessage(GM_GAME_THREAD_STARTED, 0, 0);
  GameLoop();
  return 1;
}
