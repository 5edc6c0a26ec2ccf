// The display device's calls onto the window thread and the main window.
#include "display/ddraw_window.h"
#include "display/display_local.h"

#include "display/ddraw.h"
#include "display/gfx.h"
#include "host/host.h"
#include "platform/window/window.h"
#include "platform/ddraw/presenter.h"
#include "display/display_state.h"

int DDSendToWindowThread(unsigned message) {
  if (MainWindowExists() && !IsWindowThreadNow()) return int(SendWindowMessage(message, 0, 0));
  if (message == WM_USER_SET_COOPERATIVE_LEVEL_MSG) return DDSetCooperativeLevel();
  if (message == WM_USER_SET_DISPLAY_MODE_MSG) return SetDisplayMode();
  return 0;
}

// Window thread (inside SetDisplayMode).
void DDShowFullScreenWindow(int width, int height) {
  if (MainWindowExists() && IsWindowThreadNow()) SetMainWindowFullScreen(width, height);
}

// Window thread (inside SetDisplayMode): the desktop window at its kept placement.
void DDShowDesktopWindow() {
  if (!MainWindowExists() || !IsWindowThreadNow()) return;
  WinRect normal{displayState.windowRect.left, displayState.windowRect.top, displayState.windowRect.right, displayState.windowRect.bottom};
  SetMainWindowDesktop(normal);
  // One pixel wider first, then exact, so that the window always takes a size change.
  SetMainWindowPlacement(WinRect{normal.left, normal.top, normal.right + 1, normal.bottom}, displayState.windowMaximized != 0);
  SetMainWindowPlacement(normal, displayState.windowMaximized != 0);
}

void DDReadDesktopSize(int* width, int* height) {
  if (MainWindowExists() && IsWindowThreadNow()) {
    WinRect screen = GetScreenRect();
    DDDesktopSetSize(screen.right - screen.left, screen.bottom - screen.top);
  }
  DDDesktopGetSize(width, height);
}
