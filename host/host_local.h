#pragma once
// What only the host folder itself calls.
#include "host/host.h"

int AskAckDialogText(int dialogId, const std::string& text);
int ShowProcDialog(int dialogId, DialogProc proc);
