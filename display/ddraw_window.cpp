// The display device's calls onto the window thread and the main window.
#include "display/ddraw_window.h"

#include "display/ddraw.h"
#include "display/gfx_links.h"
#include "platform/ddraw/presenter.h"

int DDSendToWindowThread(unsigned message) {
  if (MainWindowExists()) return int(SendWindowMessage(message, 0, 0));
  if (message == WM_USER_SET_COOPERATIVE_LEVEL_MSG) return DDSetCooperativeLevel();
  if (message == WM_USER_SET_DISPLAY_MODE_MSG) return SetDisplayMode();
  return 0;
}

void DDShowFullScreenWindow(int width, int height) {
  if (MainWindowExists()) SetMainWindowFullScreen(width, height);
}

void DDShowDesktopWindow() {}

void DDReadDesktopSize(int* width, int* height) { DDDesktopGetSize(width, height); }
