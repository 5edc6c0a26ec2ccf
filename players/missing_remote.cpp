// Placeholder until remote provides it: nothing is sent.
#include "players/missing_services.h"

#define BZ_WEAK __attribute__((weak))

BZ_WEAK void Remote_Send_Data(int, const void*, int) {}
BZ_WEAK void Remote_Send_Table_Info() {}
BZ_WEAK void Remote_Send_Shot_Clock() {}
BZ_WEAK void Remote_Send_Position() {}
BZ_WEAK void Remote_Send_Settings() {}
