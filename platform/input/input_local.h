#pragma once
// Inside the input layer: the device records call this when the mouse is captured (1) or let
// go (0); the event filter installs it to hide the cursor and hold the pointer.
extern void (*inputCursorHook)(int captured);
