// Remote play until the session layer is built: no connection can exist, so every sender has
// nothing to send to, nothing is ever received and the chat panel stays hidden. Each definition is
// weak, so the real one replaces it.
#include "remote/remote_services.h"

// Gives the linker fallback state and functions for remote play and chat, so callers can run
// without checking whether the real ones are present. Nearly every call returns at once. Only
// Remote_Disconnect and Remote_Reset_Sync_State write to the shared variables, both storing zero,
// so no order of calls is needed. The linker resolves each symbol separately, so one strong
// definition replaces its own fallback and leaves the others in use.
__attribute__((weak)) uint8_t remoteState = 0;
__attribute__((weak)) int remoteShotSync = 0;
__attribute__((weak)) uint8_t lastRemoteMessage = 0;
__attribute__((weak)) int chatVisibleF = 0;
__attribute__((weak)) uint8_t chatInputF = 0;
__attribute__((weak)) int chatWindowHeight = 3;
__attribute__((weak)) int chatWindowMaxHeight = 3;
__attribute__((weak)) int chatLineHeight = 0;
// All zeros leaves the panel no area, and the empty ChatLayout below keeps it so.
__attribute__((weak)) GfxRect chatPanelRect = {0, 0, 0, 0};
__attribute__((weak)) GfxRect chatInputRect = {0, 0, 0, 0};

// Zero is the answer for the joining side.
__attribute__((weak)) int DPIsHost() { return 0; }

// Parameter types are part of the linked name, so a replacement must match them exactly or it
// becomes a separate overload.
__attribute__((weak)) void Remote_Send_Type(int) {}
__attribute__((weak)) void Remote_Send_Type_Twice(int) {}
__attribute__((weak)) void Remote_Send_Data(int, const void*, int) {}
__attribute__((weak)) void Remote_Send_Table_Info() {}
__attribute__((weak)) void Remote_Send_Player_Turn() {}
__attribute__((weak)) void Remote_Send_Shot_Clock() {}
__attribute__((weak)) void Remote_Send_Miscall() {}
__attribute__((weak)) void Remote_Send_Game_Stats() {}
__attribute__((weak)) void Remote_Send_Rerack() {}
__attribute__((weak)) void Remote_Send_Ball_Position(int) {}
__attribute__((weak)) void Remote_Send_Call_Shot_Data(int) {}
// Drops the state to zero whatever it was, so 1 becomes 0; the argument is ignored.
__attribute__((weak)) void Remote_Disconnect(int) { remoteState = 0; }

__attribute__((weak)) void Remote_Send_Shot() {}
__attribute__((weak)) void Remote_Send_Shot_Again() {}
__attribute__((weak)) void Remote_Send_Shot_Ack() {}
__attribute__((weak)) void Remote_Send_Sync() {}
__attribute__((weak)) void Remote_Apply_Sync() {}
__attribute__((weak)) void Remote_Reset_Sync_State() { remoteShotSync = 0; }
__attribute__((weak)) int Remote_Receive_Messages(int* redraw) {
  // The flag is cleared even though nothing arrives, so a caller's uninitialised variable is not
  // read as a redraw request; null is accepted.
  if (redraw) *redraw = 0;
  return 0;
}
__attribute__((weak)) void Remote_Request_Aim_Update(int) {}
__attribute__((weak)) void Remote_Send_Aim_Update(int) {}

__attribute__((weak)) void ChatInit() {}
__attribute__((weak)) void ChatTerm() {}
__attribute__((weak)) void ShowChat() {}
__attribute__((weak)) void HideChat() {}
__attribute__((weak)) void ChatCharInput(int32_t, int) {}
__attribute__((weak)) void ChatScrollKey(int) {}
__attribute__((weak)) void ChatInvalidate() {}
__attribute__((weak)) void ChatRedraw() {}
__attribute__((weak)) void ChatLayout() {}
__attribute__((weak)) void ChatMeasureLineHeight() {}
__attribute__((weak)) void ChatCopyAfterFlip() {}
