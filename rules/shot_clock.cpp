// The shot clock, counted on the game clock in whole seconds.
#include "rules/shot_clock.h"

#include <mutex>

#include "rules/match_state.h"
#include "rules/rules_services.h"
#include "rules/rules_local.h"
#include "rules/rules_state.h"

// Not the true start after a pause: SetShotClockRunning moves it forward by the length of the
// pause. This and the pause time are in milliseconds, while the extension time below is in whole
// seconds.
uint32_t shotClockStartTime = 0;
uint32_t shotClockPauseTime = 0;
int16_t shotClockExtensionTime = 0;

namespace {

constexpr uint32_t MS_PER_SECOND = 1000;

// Guards the two pointers below as a pair, so a dialog is never matched with the cancel function
// of another.
std::mutex dialogMutex;
void* registeredDialog = nullptr;
void (*registeredCancel)(void*) = nullptr;

bool ComputerTurn() { return rulesState.playMode == PLAY_COMPUTER && matchState.currentPlayer == 1; }
bool RemoteTurn() { return rulesState.playMode == PLAY_REMOTE && matchState.currentPlayer == 1; }

}  // namespace

// Changing the limit also restarts the count for the shot in play.
void SetShotClockLimit(int seconds) {
  rulesState.shotClockLimit = static_cast<int16_t>(seconds);
  StartShotClock();
}

int GetShotClockLimit() { return rulesState.shotClockLimit; }

// The expired mark is cleared even when no clock is set, so an old expiry cannot carry over into
// this shot.
void StartShotClock() {
  rulesState.shotClockExpiredF = 0;
  if (rulesState.shotClockLimit <= 0) return;
  if (ComputerTurn()) {
    // The computer plays without a clock: stop the one left running from the human's shot.
    rulesState.shotClockRunningF = 0;
    return;
  }
  rulesState.shotClockRunningF = 1;
  shotClockStartTime = rulesServices.clockNow();
  rulesState.shotClockRemaining = rulesState.shotClockLimit;
  shotClockExtensionTime = 0;
}

void RefillShotClockExtensions() {
  StartShotClock();
  matchState.extensionsLeft[0] = rulesState.shotClockExtensions;
  matchState.extensionsLeft[1] = rulesState.shotClockExtensions;
  // StartShotClock returns before its own reset when there is no limit or the computer is to play,
  // so the reset is repeated here.
  shotClockExtensionTime = 0;
}

// The new count reaches the players at the next RefillShotClockExtensions; the new length already
// applies to the next extension granted.
void SetShotClockExtensions(int count, int seconds) {
  rulesState.shotClockExtensions = static_cast<uint8_t>(count);
  rulesState.extensionSeconds = static_cast<int16_t>(seconds);
}

void GetShotClockExtensions(uint8_t* count, int16_t* seconds) {
  if (count) *count = rulesState.shotClockExtensions;
  if (seconds) *seconds = rulesState.extensionSeconds;
}

// Returns 1 once per expiry, since the expired flag stops later calls at the first test. With a
// limit of 30, 30.9 seconds still leave 0 and the clock runs out at 31, when the result is -1.
int UpdateShotClock() {
  if (!rulesState.shotClockRunningF || rulesState.shotClockLimit <= 0 || rulesState.shotClockExpiredF) return 0;
  const int16_t before = rulesState.shotClockRemaining;
  // Unsigned subtraction stays right when the millisecond counter wraps past zero.
  const uint32_t elapsed = rulesServices.clockNow() - shotClockStartTime;
  rulesState.shotClockRemaining =
      static_cast<int16_t>(rulesState.shotClockLimit - static_cast<int>(elapsed / MS_PER_SECOND) + shotClockExtensionTime);
  if (rulesState.shotClockRemaining < 0) {
    uint8_t& left = matchState.extensionsLeft[matchState.currentPlayer & 1];
    if (left > 0) {
      // The seconds go into both the lasting total and the current value. With limit 30, 31
      // seconds gone and an extension of 15, the display becomes 14, and the next call computes 30
      // - 31 + 15 = 14 as well.
      shotClockExtensionTime = static_cast<int16_t>(shotClockExtensionTime + rulesState.extensionSeconds);
      rulesState.shotClockRemaining = static_cast<int16_t>(rulesState.shotClockRemaining + rulesState.extensionSeconds);
      --left;
    } else {
      rulesState.shotClockRemaining = 0;
      shotClockExtensionTime = 0;
      rulesState.shotClockExpiredF = 1;
      if (rulesState.shotClockRemaining != before) rulesServices.statusShowShotClock();
      // On the remote player's turn the expiry is marked and shown, but the result stays 0 and no
      // dialog is cancelled.
      if (!RemoteTurn()) {
        CancelShotClockDialog();
        return 1;
      }
      return 0;
    }
  }
  if (rulesState.shotClockRemaining != before) rulesServices.statusShowShotClock();
  return 0;
}

// Repeating the current state changes no times. Started at 1000, paused at 5000 and resumed at
// 9000, the start moves to 5000, so 4000 ms have still elapsed.
void SetShotClockRunning(int run) {
  if (rulesState.shotClockLimit <= 0) {
    rulesState.shotClockRunningF = 0;
    return;
  }
  const uint32_t now = rulesServices.clockNow();
  const bool running = rulesState.shotClockRunningF != 0;
  if (running && !run) shotClockPauseTime = now;
  if (!running && run) shotClockStartTime += now - shotClockPauseTime;
  rulesState.shotClockRunningF = run ? 1 : 0;
}

void SuspendShotClock(int suspend) {
  // The game thread is parked while the window thread calls this, so the pause bookkeeping is
  // safe here; the running flag itself is atomic.
  SetShotClockRunning(suspend ? 0 : 1);
}

int GetShotClockRemaining() { return rulesState.shotClockRemaining; }
int IsShotClockRunning() { return rulesState.shotClockRunningF ? 1 : 0; }
int IsShotClockExpired() { return rulesState.shotClockExpiredF ? 1 : 0; }
int IsShotClockEnabled() { return rulesState.shotClockLimit > 0 ? 1 : 0; }

// There is one slot: a new dialog replaces the previous one, and a null dialog clears both
// pointers.
void RegisterShotClockDialog(void* dialog, void (*cancel)(void* dialog)) {
  std::lock_guard<std::mutex> lock(dialogMutex);
  registeredDialog = dialog;
  registeredCancel = dialog ? cancel : nullptr;
}

// The slot is emptied under the lock, so one registration is cancelled at most once. The callback
// runs after the lock is released, because a cancel function that calls RegisterShotClockDialog
// would otherwise lock the same non-recursive mutex twice.
void CancelShotClockDialog() {
  void* dialog;
  void (*cancel)(void*);
  {
    std::lock_guard<std::mutex> lock(dialogMutex);
    dialog = registeredDialog;
    cancel = registeredCancel;
    registeredDialog = nullptr;
    registeredCancel = nullptr;
  }
  if (dialog && cancel) cancel(dialog);
}
