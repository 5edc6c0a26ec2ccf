#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "host/host.h"

// What the two threads share to hand work over: the game thread's queue and the events they wait on
// (thread-safe), flags either thread writes (atomics), and values written once at start-up before
// the game thread exists (read-only afterwards).
struct HostState {
  // The game thread's own message queue; open from the thread's start to its end.
  MessageQueue<GameThreadMessage> gameQueue{};
  // The three auto-reset events, made non-signalled at start-up before the game thread starts.
  AutoResetEvent messageDoneEvent{};
  AutoResetEvent threadSuspendedEvent{};
  AutoResetEvent threadResumeEvent{};
  // Flags both threads touch.
  std::atomic<bool> gameThreadRunning{false};  // the game thread exists (posts are allowed)
  std::atomic<int> fAppActive{0};  // the main window is the active application
  std::atomic<int> crossThreadDialogF{0};  // a waiting game-thread request is not served yet
  std::atomic<int> dialogResult{0};  // result of the last acknowledge/procedure dialog
  std::atomic<int> gdiModeF{0};  // drawing is switched to GDI for menus and dialogs
  std::atomic<int> menuModeF{0};  // the game is in menu mode
  std::atomic<int> haltedF{0};  // the main window is minimised or moved away
  std::atomic<int> suspendDeferredCount{0};  // suspensions that waited for a request first
  // Set by the window thread at start-up, before the game thread starts.
  std::thread::id windowThreadId{};
  std::string installDir{};  // the install folder (data/ and the plug-ins)
};
extern HostState hostState;
