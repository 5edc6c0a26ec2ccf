#pragma once
// The main window and the window thread's message machinery: our layer in place of the window
// class, the message queue and loops, menus and window placement. Qt stays inside this folder;
// callers see plain records and free functions.
#include <cstdint>
#include <string>

// Window message numbers. The game thread's GM_* codes start at 2048 and never collide.
enum : unsigned {
  WM_NULL = 0x0000,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_QUIT = 0x0012,
  WM_ACTIVATEAPP = 0x001C,
  WM_COMMAND = 0x0111,
  WM_INITMENUPOPUP = 0x0117,
  WM_DROPFILES = 0x0233,
  WM_QUERYNEWPALETTE = 0x030F,
  WM_USER = 0x0400,
};

// Virtual key codes carried in wParam of the key messages.
enum : unsigned { VK_RETURN = 0x0D, VK_ESCAPE = 0x1B };

// One window message with owned payloads: texts travel by value, never by a pointer into the
// sender's buffer.
struct WindowMessage {
  unsigned message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  std::string text;
};

// The window procedure: every message to the main window goes through it, on the window thread.
using WindowProc = intptr_t (*)(const WindowMessage& msg);

// Rectangles in screen pixels, right and bottom exclusive.
struct WinRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Starts the GUI application on the calling thread, which becomes the window thread.
// Safe to call twice; returns false when no display can be opened.
bool WindowAppInit(int argc, char** argv);
bool IsWindowThreadNow();

// Creates the main window (title and class name `title`, black background) with `proc` as its
// window procedure, placed at `rect`, and shows it. Returns false on failure.
bool CreateMainWindow(const char* title, WinRect rect, WindowProc proc);
bool MainWindowExists();
void DestroyMainWindow();

// Posts a message to the main window from any thread; false when there is no window.
bool PostWindowMessage(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0,
                       std::string text = std::string());
// Calls the window procedure on the window thread and waits for its result (a blocking queued
// call from another thread, a direct call on the window thread). 0 when there is no window.
intptr_t SendWindowMessage(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);

// A termination request from the system (SIGTERM, SIGINT, SIGHUP): `handler` runs on the
// window thread, from its event loop.
void SetTerminationRequestHandler(void (*handler)());

// Ends the message loops: the window loop returns at its next check and modal dialogs' loops
// return at once.
void PostQuitMessage(int exitCode);
bool QuitPosted();
int QuitExitCode();
void ClearQuit();

// Runs the window thread's loop: waits for and dispatches events until `keepRunning` returns 0
// or a quit is posted. `afterDispatch`, when given, runs after every message dispatched at this
// loop's own level (never inside a modal dialog's loop).
void RunWindowLoop(int (*keepRunning)(), void (*afterDispatch)());
// Dispatches every event waiting on the window thread without blocking.
void PumpWindowEvents();
// Serves, without blocking, the calls already sent to the main window and, with
// `includePosted`, its posted messages too (for a window-thread wait that must not starve a
// game-thread request).
void ServePendingWindowMessages(int includePosted);

// Placement of the main window. The readers may be called from any thread: they report the
// placement as last seen on the window thread; the setters are window thread only.
WinRect GetMainWindowRect();          // frame rectangle on the screen
WinRect GetMainWindowNormalRect();    // the rectangle when not maximised
bool IsMainWindowMaximized();
bool IsMainWindowMinimized();
bool IsMainWindowActive();
void SetMainWindowPlacement(WinRect normal, bool maximised);
// Full screen: a borderless full-screen window showing a `width` x `height` picture scaled.
void SetMainWindowFullScreen(int width, int height);
void SetMainWindowDesktop(WinRect normal);
void BringMainWindowToFront();
// Gives the focus back to the main window after a dialog, when no window of ours has it.
void ReactivateMainWindow();
void RedrawMainWindow();            // repaint the window and its children now
WinRect GetScreenRect();            // the screen that holds the main window (or the primary)
int ScreenDepthBits();
void SetCursorPos(int x, int y);
void GetCursorPos(int* x, int* y);
// The game view's client size in pixels.
void GetGameViewSize(int* width, int* height);
// Window thread: the game view's top-left corner on the screen.
void GetGameViewOrigin(int* x, int* y);
// Schedules a repaint of the game view from any thread.
void RequestGameViewRepaint();
void AcceptDroppedFiles(bool accept);

// Menus, in the manner of a classic menu bar: handles are small integers, items are addressed
// by command id or by position. A chosen item posts WM_COMMAND with its id; a popup about to
// open sends WM_INITMENUPOPUP with its handle in wParam. Window thread only.
using MenuHandle = int;  // 0 = none
enum : unsigned {
  MF_BYCOMMAND = 0x0000,
  MF_BYPOSITION = 0x0400,
  MF_ENABLED = 0x0000,
  MF_GRAYED = 0x0001,
  MF_UNCHECKED = 0x0000,
  MF_CHECKED = 0x0008,
};
MenuHandle GetMainMenuBar();  // created with the main window
MenuHandle CreatePopupMenu();
bool AppendMenuPopup(MenuHandle menu, MenuHandle popup, const std::string& label);
// The label's text after a tab is the key name, shown right-aligned.
bool AppendMenuItem(MenuHandle menu, int id, const std::string& label);
bool AppendMenuSeparator(MenuHandle menu);
MenuHandle GetSubMenu(MenuHandle menu, int position);
int GetMenuItemCount(MenuHandle menu);
int GetMenuItemId(MenuHandle menu, int position);  // -1 for a separator or a popup
// `flags` is MF_BYCOMMAND or MF_BYPOSITION or-ed with MF_GRAYED / MF_CHECKED.
bool EnableMenuItem(MenuHandle menu, int item, unsigned flags);
bool CheckMenuItem(MenuHandle menu, int item, unsigned flags);
bool SetMenuItemLabel(MenuHandle menu, int item, unsigned flags, const std::string& label);
std::string GetMenuItemLabel(MenuHandle menu, int item, unsigned flags);
bool IsMenuItemEnabled(MenuHandle menu, int item, unsigned flags);
bool IsMenuItemChecked(MenuHandle menu, int item, unsigned flags);
void RemoveAllMenuItems(MenuHandle menu);
void DrawMenuBar();
