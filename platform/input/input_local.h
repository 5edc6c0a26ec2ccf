#pragma once
#include <atomic>

// Inside the input layer: the device records call this when the mouse is captured (1) or let
// go (0); the event filter installs it on the window thread to hide the cursor and hold the
// pointer, while the devices are acquired from either thread.
extern std::atomic<void (*)(int captured)> inputCursorHook;

// The window thread's pointer capture: 1 while the cursor is hidden and held in the window.
int InputCursorCaptured();
// Raw (unaccelerated) motion on X11: installed with the event filter; active once a relative
// device has sent raw motion, so the warp deltas are not counted twice.
void InputInstallRawMotion();
int InputRawMotionActive();
