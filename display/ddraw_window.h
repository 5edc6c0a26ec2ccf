#pragma once
// The display device's calls onto the window thread and the main window.

// Runs DDSetCooperativeLevel (WM_USER+33) or SetDisplayMode (WM_USER+34) on the window
// thread and waits for it; without a main window (tests, tools) it runs them here.
int DDSendToWindowThread(unsigned message);
// Shows the main window borderless over the whole screen with the mode scaled, or as the
// desktop window again.
void DDShowFullScreenWindow(int width, int height);
void DDShowDesktopWindow();
// The desktop's size in pixels.
void DDReadDesktopSize(int* width, int* height);

constexpr unsigned WM_USER_SET_COOPERATIVE_LEVEL_MSG = 0x0400 + 33;
constexpr unsigned WM_USER_SET_DISPLAY_MODE_MSG = 0x0400 + 34;
