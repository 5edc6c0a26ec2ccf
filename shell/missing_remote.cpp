// Placeholder until remote provides it: the chat panel's height in lines (3 at start), the
// connection state, and the Waiting For Connection dialog, which never opens without remote play.
#include <cstdint>

__attribute__((weak)) int chatWindowHeight = 3;
__attribute__((weak)) uint8_t remoteState = 0;
__attribute__((weak)) int IsWaitingDialogOpen() { return 0; }

// Without the session layer no connection can be made.
#include "shell/missing_services.h"
__attribute__((weak)) int Remote_Connect() { return 1; }
