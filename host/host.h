#pragma once
// What every game folder shares with the window thread: the game thread's queue and the posts
// to it, the park of the game thread, the private window messages, the cross-thread message
// boxes and dialogs, and the flags both threads read. The window thread's side of the boxes and
// dialogs lives in the shell, which installs it in `hostServices` at start-up; until then (and in
// tests that do not install it) a box or dialog request does nothing and answers 0.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "host/game_messages.h"
#include "platform/thread/thread.h"
#include "platform/window/window.h"

// Private window messages to the main window.
enum : unsigned {
  WM_USER_MENU_MODE = WM_USER + 10,
  WM_USER_INIT_RESULT = WM_USER + 11,
  WM_USER_REMAP_KEY = WM_USER + 12,
  WM_USER_LOGON = WM_USER + 13,
  WM_USER_OPPONENT_DIALOG = WM_USER + 14,
  WM_USER_TERM = WM_USER + 15,
  WM_USER_ENABLE_TRY_SHOT = WM_USER + 18,
  WM_USER_ACK_DIALOG = WM_USER + 19,
  WM_USER_ACK_DIALOG_WAIT = WM_USER + 20,
  WM_USER_CLOSE_VIDEO_CONTROLLER = WM_USER + 21,
  WM_USER_ERROR_BOX = WM_USER + 22,
  WM_USER_WARNING_BOX = WM_USER + 23,
  WM_USER_OFFER_AUTOSAVE = WM_USER + 24,
  WM_USER_FONT_DIALOG = WM_USER + 25,
  WM_USER_REBUILD_MODE_MENU = WM_USER + 26,
  WM_USER_VIDEO_PLAY = WM_USER + 27,
  WM_USER_VIDEO_PAUSE = WM_USER + 28,
  WM_USER_VIDEO_STOP = WM_USER + 29,
  WM_USER_PROC_DIALOG = WM_USER + 30,
  WM_USER_PROC_DIALOG_WAIT = WM_USER + 31,
  WM_USER_LOAD_HANDOVER = WM_USER + 32,
  WM_USER_SET_COOPERATIVE_LEVEL = WM_USER + 33,  // sent, not posted
  WM_USER_SET_DISPLAY_MODE = WM_USER + 34,       // sent, not posted
};

// A dialog procedure runs the modal dialog `dialogId` on the window thread and returns its
// result (1 OK, 0 Cancel, 1037, 1038, or the dialog's own codes). `text` is the optional text
// parameter ("" for none).
using DialogProc = int (*)(int dialogId, const std::string& text);

// The window thread's side of the requests below, installed by the shell.
struct HostServices {
  // Runs a message box on the window thread (kind: 0 warning, 1 warning icon, 2 error, 3 fatal).
  void (*runMessageBox)(int kind, int stringId) = nullptr;
  // Runs `proc` (the plain acknowledge dialog when null) for `dialogId` on the window thread.
  int (*runAckRoutine)(int dialogId, DialogProc proc, const std::string& text,
                       std::atomic<int>& enteredF) = nullptr;
  void (*inputAcquire)(int on) = nullptr;  // the game's input devices
  void (*setGdiMode)(int on) = nullptr;    // drawing switched to the window system for menus
  void (*halt)() = nullptr;
  void (*unhalt)() = nullptr;
};
// Written once by the window thread before the game thread starts; read-only afterwards.
extern HostServices hostServices;

// The GDI-entered flags of the six acknowledge and procedure routines.
extern std::atomic<int> showAckEnteredF, showAckTextEnteredF, askAckEnteredF, askAckTextEnteredF,
    askProcEnteredF, showProcEnteredF;

bool IsWindowThread();
int FileExists(const std::string& path);

// Posting to the game thread. Does nothing (returns 0) while the game thread does not exist;
// retries a failed post up to 20 attempts 100 ms apart. `payload` travels by value: a file path
// (GM_GAME_INITIALIZE, GM_LOAD_GAME), two 64-byte names (GM_CHANGE_NAMES), a preference block
// (GM_PREFERENCES).
int PostGameMessage(int message, uint32_t wParam = 0, int32_t lParam = 0,
                    std::string payload = std::string());
// Posts once with the wait flag and waits until the game thread has handled the message.
void GameMessage(int message, uint32_t wParam = 0, int32_t lParam = 0);
// 1: parks the game thread (returns once it is parked); 0: releases it.
void SuspendGameThread(int suspend);
// Posts WM_COMMAND (id, lParam) to the main window; returns 1.
int PostWindowCommand(int id, intptr_t lParam);
// Posts a waiting request to the main window and blocks until the window thread served it.
void PostAndWait(unsigned message, uintptr_t wParam, intptr_t lParam, std::string text);

// Test seams: the post primitive and the retry sleep.
extern bool (*gamePostHook)(int message, uint32_t wParam, int32_t lParam, const std::string& payload);
extern void (*postRetrySleep)(int ms);

// Message boxes by string id; from the game thread they wait until the box is closed.
void ShowWarning(int stringId);
void ShowWarningIcon(int stringId);
void ShowError(int stringId);
void ShowFatalError(int stringId);

// Acknowledge and procedure dialogs by dialog id. Show* return at once from the game thread;
// Ask* wait for the answer. Texts are copied before a routine returns.
int ShowAckDialog(int dialogId);
int ShowAckDialogText(int dialogId, const std::string& text);
int AskAckDialog(int dialogId);
int AskProcDialog(int dialogId, DialogProc proc);

void SetGDIMode(int on, int ignored = 0);
void Halt();
void Unhalt();
