// Placeholder until foundation provides it: the remote senders do nothing without a session.
#include "rules/missing_services.h"

#define BZ_WEAK __attribute__((weak))

BZ_WEAK void Remote_Send_Type(int) {}
BZ_WEAK void Remote_Send_Type_Twice(int) {}
BZ_WEAK void Remote_Send_Data(int, const void*, int) {}
BZ_WEAK void Remote_Send_Game_Stats() {}
BZ_WEAK void Remote_Send_Player_Turn() {}
BZ_WEAK void Remote_Send_Miscall() {}
BZ_WEAK void Remote_Send_Table_Info() {}
BZ_WEAK void Remote_Send_Shot_Clock() {}
BZ_WEAK void Remote_Disconnect(int) {}
BZ_WEAK int DPIsHost() { return 0; }
BZ_WEAK uint8_t remoteState = 0;
