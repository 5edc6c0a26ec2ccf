#pragma once
// The Qt application and a main window for the shell tests (offscreen), made once.
#include "platform/window/window.h"
#include "shell/window_proc.h"

inline bool EnsureTestWindow() {
  static bool ok = [] {
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    return WindowAppInit(1, argv) && CreateMainWindow("test", {0, 0, 320, 240}, MainWndProc);
  }();
  return ok;
}
