/*
 * Turns a millisecond source into game ticks: ClockTick credits the time passed, scaled down by a
 * shift, and tells the callback whether the total reached a new high. All of it lives in
 * simState.gameClock, so ClockNow returns the last stored reading, not a fresh one.
 */
#include "core/game_clock.h"

#include "platform/thread/thread.h"
#include "core/core_state.h"

uint32_t (*clockTimeSource)() = PlatformMillis;

uint32_t ClockReadTime() { return clockTimeSource(); }

uint32_t ClockTick() {
  GameClock& c = simState.gameClock;
  c.clockNow = ClockReadTime();
  // Unsigned subtraction stays right when the counter wraps.
  uint32_t elapsed = c.clockNow - c.clockLast;
  // With shift 2, 11 elapsed milliseconds give 2 ticks, using 8 and leaving 3.
  uint32_t delta = elapsed >> c.clockShift;
  if (delta != 0) {
    c.clockTicks += delta;
    // Only the credited milliseconds are used up; the part below one tick stays for the next
    // pass, so a slowed playback runs at exactly its rate.
    c.clockLast += delta << c.clockShift;
  }
  int advanced = 0;
  if (c.clockTicks > c.clockTicksMax) {
    c.clockTicksMax = c.clockTicks;
    advanced = 1;
  }
  if (c.clockTickCallback) c.clockTickCallback(advanced, delta);
  return c.clockNow;
}

void ClockReset() {
  GameClock& c = simState.gameClock;
  c.clockNow = ClockReadTime();
  c.clockLast = c.clockNow;
  c.clockTicks = 0;
  c.clockTicksMax = 0;
}

// Leaves clockLast alone, so time not yet credited still counts.
void ClockClearTicks() {
  simState.gameClock.clockTicks = 0;
  simState.gameClock.clockTicksMax = 0;
}

void ClockSetShift(int shift) {
  if (shift < 0) shift = 0;
  if (shift > 3) shift = 3;
  simState.gameClock.clockShift = shift;
}

uint32_t ClockNow() { return simState.gameClock.clockNow; }
uint32_t ClockTicks() { return simState.gameClock.clockTicks; }
void ClockSetTickCallback(ClockTickCallback callback) { simState.gameClock.clockTickCallback = callback; }
void ClockTerm() {}
