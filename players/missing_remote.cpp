// Placeholder until remote provides it: nothing is sent.
#include "players/missing_services.h"

#define BZ_WEAK __attribute__((weak))

BZ_WEAK void Remote_Send_Position() {}
BZ_WEAK void Remote_Send_Settings() {}
