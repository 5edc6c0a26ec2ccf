// Placeholder until remote provides it: nothing is sent. The game links remote's real senders,
// which win over these; the file readers' fuzz build links without remote and needs them.
#include "players/missing_services.h"

#define BZ_WEAK __attribute__((weak))

BZ_WEAK void Remote_Send_Position() {}
BZ_WEAK void Remote_Send_Settings() {}
