// The shot clock, counted on the game clock in whole seconds.
#include "rules/shot_clock.h"

#include <mutex>

#include "rules/match_state.h"
#include "rules/rules_services.h"
#include "rules/rules_local.h"

int16_t shotClockLimit = 0;
int16_t shotClockRemaining = 0;
uint32_t shotClockStartTime = 0;
uint32_t shotClockPauseTime = 0;
uint8_t shotClockExpiredF = 0;
std::atomic<uint8_t> shotClockRunningF{0};
uint8_t shotClockExtensions = 0;
int16_t extensionSeconds = 15;
int16_t shotClockExtensionTime = 0;

namespace {

constexpr uint32_t MS_PER_SECOND = 1000;

std::mutex dialogMutex;
void* registeredDialog = nullptr;
void (*registeredCancel)(void*) = nullptr;

bool ComputerTurn() { return playMode == PLAY_COMPUTER && matchState.currentPlayer == 1; }
bool RemoteTurn() { return playMode == PLAY_REMOTE && matchState.currentPlayer == 1; }

}  // namespace

void SetShotClockLimit(int seconds) {
  shotClockLimit = static_cast<int16_t>(seconds);
  StartShotClock();
}

int GetShotClockLimit() { return shotClockLimit; }

void StartShotClock() {
  shotClockExpiredF = 0;
  if (shotClockLimit <= 0) return;
  if (ComputerTurn()) {
    // The computer plays without a clock: stop the one left running from the human's shot.
    shotClockRunningF = 0;
    return;
  }
  shotClockRunningF = 1;
  shotClockStartTime = rulesServices.clockNow();
  shotClockRemaining = shotClockLimit;
  shotClockExtensionTime = 0;
}

void RefillShotClockExtensions() {
  StartShotClock();
  matchState.extensionsLeft[0] = shotClockExtensions;
  matchState.extensionsLeft[1] = shotClockExtensions;
  shotClockExtensionTime = 0;
}

void SetShotClockExtensions(int count, int seconds) {
  shotClockExtensions = static_cast<uint8_t>(count);
  extensionSeconds = static_cast<int16_t>(seconds);
}

void GetShotClockExtensions(uint8_t* count, int16_t* seconds) {
  if (count) *count = shotClockExtensions;
  if (seconds) *seconds = extensionSeconds;
}

int UpdateShotClock() {
  if (!shotClockRunningF || shotClockLimit <= 0 || shotClockExpiredF) return 0;
  const int16_t before = shotClockRemaining;
  const uint32_t elapsed = rulesServices.clockNow() - shotClockStartTime;
  shotClockRemaining =
      static_cast<int16_t>(shotClockLimit - static_cast<int>(elapsed / MS_PER_SECOND) + shotClockExtensionTime);
  if (shotClockRemaining < 0) {
    uint8_t& left = matchState.extensionsLeft[matchState.currentPlayer & 1];
    if (left > 0) {
      shotClockExtensionTime = static_cast<int16_t>(shotClockExtensionTime + extensionSeconds);
      shotClockRemaining = static_cast<int16_t>(shotClockRemaining + extensionSeconds);
      --left;
    } else {
      shotClockRemaining = 0;
      shotClockExtensionTime = 0;
      shotClockExpiredF = 1;
      if (shotClockRemaining != before) rulesServices.statusShowShotClock();
      if (!RemoteTurn()) {
        CancelShotClockDialog();
        return 1;
      }
      return 0;
    }
  }
  if (shotClockRemaining != before) rulesServices.statusShowShotClock();
  return 0;
}

void SetShotClockRunning(int run) {
  if (shotClockLimit <= 0) {
    shotClockRunningF = 0;
    return;
  }
  const uint32_t now = rulesServices.clockNow();
  const bool running = shotClockRunningF != 0;
  if (running && !run) shotClockPauseTime = now;
  if (!running && run) shotClockStartTime += now - shotClockPauseTime;
  shotClockRunningF = run ? 1 : 0;
}

void SuspendShotClock(int suspend) {
  // The game thread is parked while the window thread calls this, so the pause bookkeeping is
  // safe here; the running flag itself is atomic.
  SetShotClockRunning(suspend ? 0 : 1);
}

int GetShotClockRemaining() { return shotClockRemaining; }
int IsShotClockRunning() { return shotClockRunningF ? 1 : 0; }
int IsShotClockExpired() { return shotClockExpiredF ? 1 : 0; }
int IsShotClockEnabled() { return shotClockLimit > 0 ? 1 : 0; }

void RegisterShotClockDialog(void* dialog, void (*cancel)(void* dialog)) {
  std::lock_guard<std::mutex> lock(dialogMutex);
  registeredDialog = dialog;
  registeredCancel = dialog ? cancel : nullptr;
}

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
