#pragma once
// The window thread's side of the cross-thread message boxes and dialogs, GDI mode and the
// halted state. The posts, the park of the game thread and the game thread's side of the
// requests are in host/host.h, which this side fills at start-up.
#include <atomic>
#include <string>

#include "host/host.h"

// Fills `hostServices` with the routines below.
void InstallHostServices();

// Runs `proc` (AckDlgProc when null) for dialog `dialogId` on the window thread: the routine
// that serves WM_USER_ACK_DIALOG, WM_USER_PROC_DIALOG and their waiting forms.
int RunAckRoutine(int dialogId, DialogProc proc, const std::string& text, std::atomic<int>& enteredF);
// Serves a message box request on the window thread (kind: 0 warning, 1 warning icon,
// 2 error, 3 fatal error).
void RunMessageBoxRoutine(int kind, int stringId);
void RunStatusFontDialog(int ignored, int width);

void RestoreMainWindow();
