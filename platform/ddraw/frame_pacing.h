#pragma once
// Refresh timing of the emulated display: the refresh grid that a flip waits for, the screen
// refresh that limits the desktop window's paints, and when the game's next frame is due.
// Times are microseconds on the pacing clock, which tests replace.
#include <cstdint>

// The pacing clock: the time now, and a sleep until a time. A virtual clock (tests) stands
// still until a sleep moves it on, so a wait for a refresh takes no real time.
struct DDPaceClock {
  int64_t (*now)();
  void (*sleepUntil)(int64_t micros);
};
// The real clock unless a test installs a virtual one; set before the device starts.
extern DDPaceClock ddPaceClock;
int64_t DDPaceNow();
void DDPaceSleepUntil(int64_t micros);
// The monotonic clock (the default), and a virtual clock starting at `start`.
void DDUseRealPaceClock();
void DDUseVirtualPaceClock(int64_t start = 0);

// A display mode that gives no refresh rate refreshes at this rate.
constexpr int DD_DEFAULT_REFRESH_HZ = 60;
// Microseconds between refreshes at `hz`; rates below 1 count as the default rate.
int64_t DDRefreshPeriod(double hz);
// The first refresh strictly after `micros` on the grid of multiples of `period`.
int64_t DDNextRefresh(int64_t micros, int64_t period);

// The refresh rate of the screen that holds the main window (window thread; the desktop window
// shows at most one frame per refresh of it). Defaults to the default rate.
void DDSetScreenRefreshRate(double hz);
int64_t DDScreenRefreshPeriod();

// Device side. A flip shows its frame at the refresh `refreshMicros`, and the next frame is due
// then (a flip before it waits for it). Any other change of the primary surface shows at the
// next screen refresh: the next frame is due then.
void DDNoteFlipShown(int64_t refreshMicros);
int64_t DDLastFlipShown();
void DDNotePrimaryChanged(int64_t nowMicros);
// Game thread: the earliest time at which a new frame is shown rather than dropped or waited
// for; at or before now when a frame may be drawn at once.
int64_t DDFrameDue();
// Back to the state of a new display: a frame is due at once.
void DDResetFrameDue();
