#pragma once
// Remote play as the rest of the game sees it: the senders, the shot exchange and the chat
// panel. The connection state and the message codes are the game's (game/remote_state.h).
#include <cstdint>

#include "display/ddraw.h"
#include "game/remote_state.h"

int DPIsHost();

// Senders: each does nothing unless a connection is open and the play mode is remote.
void Remote_Send_Type(int type);
void Remote_Send_Type_Twice(int type);
void Remote_Send_Data(int type, const void* data, int size);
void Remote_Send_Table_Info();
void Remote_Send_Player_Turn();
void Remote_Send_Shot_Clock();
void Remote_Send_Miscall();
void Remote_Send_Game_Stats();
void Remote_Send_Rerack();
void Remote_Send_Ball_Position(int ball);
void Remote_Send_Call_Shot_Data(int ignored);
void Remote_Send_Settings();
void Remote_Send_Position();
void Remote_Disconnect(int show);
// Window thread, from Game Setup: 0 when connected, 1 when not.
int Remote_Connect();
int IsWaitingDialogOpen();

// The shot exchange.
void Remote_Send_Shot();
void Remote_Send_Shot_Again();
void Remote_Send_Shot_Ack();
void Remote_Send_Sync();
void Remote_Apply_Sync();
void Remote_Reset_Sync_State();
// Non-zero when a message was delivered that the game thread must act on.
int Remote_Receive_Messages(int* redraw);
void Remote_Send_Aim_Update(int force);

// The chat panel.
void ChatInit();
void ChatTerm();
void ShowChat();
// Game thread: an empty typed line, typing on, the panel shown.
void ChatStartTyping();
void HideChat();
void ChatCharInput(int32_t message, int character);
void ChatScrollKey(int code);
void ChatInvalidate();
void ChatRedraw();
void ChatLayout();
void ChatMeasureLineHeight();
void ChatCopyAfterFlip();
void ChatAddMessage(const char* sender, const char* text);
