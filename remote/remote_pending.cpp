// Remote play until the session layer is built: no connection can exist, so every sender has
// nothing to send to, nothing is ever received and the chat panel stays hidden.
#include "remote/remote_services.h"

uint8_t remoteState = 0;
int remoteShotSync = 0;
uint8_t lastRemoteMessage = 0;
int chatVisibleF = 0;
uint8_t chatInputF = 0;
int chatWindowHeight = 3;
int chatWindowMaxHeight = 3;
int chatLineHeight = 0;
GfxRect chatPanelRect = {0, 0, 0, 0};
GfxRect chatInputRect = {0, 0, 0, 0};

int DPIsHost() { return 0; }

void Remote_Send_Type(int) {}
void Remote_Send_Type_Twice(int) {}
void Remote_Send_Data(int, const void*, int) {}
void Remote_Send_Table_Info() {}
void Remote_Send_Player_Turn() {}
void Remote_Send_Shot_Clock() {}
void Remote_Send_Miscall() {}
void Remote_Send_Game_Stats() {}
void Remote_Send_Rerack() {}
void Remote_Send_Ball_Position(int) {}
void Remote_Send_Call_Shot_Data(int) {}
void Remote_Disconnect(int) { remoteState = 0; }

void Remote_Send_Shot() {}
void Remote_Send_Shot_Again() {}
void Remote_Send_Shot_Ack() {}
void Remote_Send_Sync() {}
void Remote_Apply_Sync() {}
void Remote_Reset_Sync_State() { remoteShotSync = 0; }
int Remote_Receive_Messages(int* redraw) {
  if (redraw) *redraw = 0;
  return 0;
}
void Remote_Request_Aim_Update(int) {}
void Remote_Send_Aim_Update(int) {}

void ChatInit() {}
void ChatTerm() {}
void ShowChat() {}
void HideChat() {}
void ChatCharInput(int32_t, int) {}
void ChatScrollKey(int) {}
void ChatInvalidate() {}
void ChatRedraw() {}
void ChatLayout() {}
void ChatMeasureLineHeight() {}
void ChatCopyAfterFlip() {}
