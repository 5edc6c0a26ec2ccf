// Refresh timing of the emulated display and its pacing clock.
#include "platform/ddraw/frame_pacing.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Turns a clock and a refresh rate into points on a fixed time grid and keeps the time at which
// the game's next frame is due. Callers reach the clock through ddPaceClock, so replacing its pair
// of functions switches reading and sleeping together. The screen period, the due time and the
// last flip are separate atomics: each is read without a lock, but they do not change as one unit.
int64_t RealNow() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealSleepUntil(int64_t micros) {
  const int64_t wait = micros - RealNow();
  if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
}

std::atomic<int64_t> virtualNow{0};
int64_t VirtualNow() { return virtualNow.load(); }
// Moves the virtual time forward to micros, never back. A failed exchange reloads now, so the loop
// also ends when another thread has already moved the clock that far.
void VirtualSleepUntil(int64_t micros) {
  int64_t now = virtualNow.load();
  while (now < micros && !virtualNow.compare_exchange_weak(now, micros)) {
  }
}

std::atomic<int64_t> screenPeriod{DDRefreshPeriod(DD_DEFAULT_REFRESH_HZ)};
// When the game's next frame is due; written by the device on the game thread.
std::atomic<int64_t> frameDue{INT64_MIN};
std::atomic<int64_t> lastFlipShown{INT64_MIN};

}  // namespace

DDPaceClock ddPaceClock{RealNow, RealSleepUntil};

int64_t DDPaceNow() { return ddPaceClock.now(); }
void DDPaceSleepUntil(int64_t micros) { ddPaceClock.sleepUntil(micros); }

void DDUseRealPaceClock() { ddPaceClock = DDPaceClock{RealNow, RealSleepUntil}; }

void DDUseVirtualPaceClock(int64_t start) {
  virtualNow = start;
  ddPaceClock = DDPaceClock{VirtualNow, VirtualSleepUntil};
}

int64_t DDRefreshPeriod(double hz) {
  // Written as a negation so that NaN fails the test as well and takes the default rate.
  if (!(hz >= 1.0)) hz = DD_DEFAULT_REFRESH_HZ;
  // 60 Hz gives 16667. Above 2 MHz the quotient rounds to 0, and the floor of 1 keeps it usable as
  // a divisor.
  return std::max<int64_t>(1, std::llround(1e6 / hz));
}

int64_t DDNextRefresh(int64_t micros, int64_t period) {
  if (period <= 0) period = DDRefreshPeriod(DD_DEFAULT_REFRESH_HZ);
  // Floor division, so times before the clock's origin land on the grid as well.
  int64_t k = micros / period;
  // Division truncates toward zero: with period 10, -5 gives k = 0, corrected to -1, so the result
  // is 0. A time on the grid moves on: 20 gives 30.
  if (k * period > micros) --k;
  return (k + 1) * period;
}

void DDSetScreenRefreshRate(double hz) { screenPeriod = DDRefreshPeriod(hz); }
int64_t DDScreenRefreshPeriod() { return screenPeriod.load(); }

void DDNoteFlipShown(int64_t refreshMicros) {
  lastFlipShown = refreshMicros;
  frameDue = refreshMicros;
}

int64_t DDLastFlipShown() { return lastFlipShown.load(); }

void DDNotePrimaryChanged(int64_t nowMicros) { frameDue = DDNextRefresh(nowMicros, DDScreenRefreshPeriod()); }

int64_t DDFrameDue() { return frameDue.load(); }

void DDResetFrameDue() {
  frameDue = INT64_MIN;
  lastFlipShown = INT64_MIN;
}
