#pragma once
// The game clock: the millisecond time of every time-out (ClockNow) and the playback clock
// (ClockTicks), which the replay rate slows by a right shift.
#include <cstdint>

using ClockTickCallback = void (*)(int advanced, uint32_t delta);

struct GameClock {
  uint32_t clockNow = 0;
  uint32_t clockLast = 0;
  uint32_t clockTicks = 0;
  uint32_t clockTicksMax = 0;
  int clockShift = 0;
  ClockTickCallback clockTickCallback = nullptr;
};

uint32_t ClockTick();
void ClockReset();
void ClockClearTicks();
void ClockSetShift(int shift);  // 0..3
uint32_t ClockNow();
uint32_t ClockTicks();
uint32_t ClockReadTime();
void ClockSetTickCallback(ClockTickCallback callback);
void ClockTerm();

// The time source (tests install a fake); defaults to the monotonic millisecond clock.
extern uint32_t (*clockTimeSource)();
