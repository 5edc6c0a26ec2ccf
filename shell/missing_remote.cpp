// Placeholder until remote provides them: the Waiting For Connection dialog never opens and no
// connection can be made without the session layer.
#include "shell/missing_media.h"
#include "shell/missing_services.h"

__attribute__((weak)) int IsWaitingDialogOpen() { return 0; }
__attribute__((weak)) int Remote_Connect() { return 1; }
