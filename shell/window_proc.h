#pragma once
// The main window's procedure: private messages from the game thread, forwarded display
// messages, closing and the shutdown path. Menu commands go to MainWndCommand.
#include <atomic>
#include <cstdint>

#include "host/host.h"
#include "platform/window/window.h"

intptr_t MainWndProc(const WindowMessage& msg);
// Asks "Exit Baizeworks?" (dialog 159); 1 to exit, 0 refused.
int ConfirmExitGame();
// Ends the program from the window thread the way Exit does: GM_TERMINATE to the game thread.
void RequestProgramExit();

// The Modify Key Map dialog's receiver of keys read in key-remap mode (null while it is closed);
// called on the window thread.
extern void (*remapDialogWindow)(int keyCode);
