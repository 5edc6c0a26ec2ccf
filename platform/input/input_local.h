#pragma once
// Inside the input layer: the device records call this when the mouse is captured (1) or let
// go (0); the event filter installs it to hide the cursor and hold the pointer.
extern void (*inputCursorHook)(int captured);

// The window thread's pointer capture: 1 while the cursor is hidden and held in the window.
int InputCursorCaptured();
// Raw (unaccelerated) motion on X11: installed with the event filter; active once a relative
// device has sent raw motion, so the warp deltas are not counted twice.
void InputInstallRawMotion();
int InputRawMotionActive();
