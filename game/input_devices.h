#pragma once
// The game's mouse and keyboard devices: creation and acquire, each pass's mouse movement with
// the program's own acceleration curve, the stroke history from which the cue's speed is
// measured, and the buffered key events and immediate key state the key actions read.
#include <atomic>
#include <cstdint>

// The stroke history: a ring of 32 samples of the forward mouse travel with their times (ms
// since the last flush). Samples of one time bin share an entry, so the ring covers more than
// the 200 ms that the speed is measured over, however fast the mouse reports.
constexpr int STROKE_HISTORY_SIZE = 32;
constexpr int STROKE_SAMPLE_EMPTY = 2147483647;
// A sample made without values is an empty slot.
struct StrokeSample {
  int value = STROKE_SAMPLE_EMPTY;
  int time = 0;
};
constexpr int STROKE_BIN_MS = 8;
constexpr int STROKE_WINDOW_MS = 200;
constexpr double STROKE_SPEED_NONE = 16.0;
constexpr double STROKE_SPEED_SCALE = 256000.0;

void MouseInit();
void SetMouseAcceleration(int on);
void ResetStrokeHistory();
double StrokeSpeed();
// The program's acceleration curve on one delta: sign(v) x (|v| + |v|^2 / 64).
int AccelerateDelta(int v);

int DIMouseAcquire(int acquire);
int DIGetMouseState(int* dx, int* dy, int* buttons);
int DIKeyboardAcquired();
