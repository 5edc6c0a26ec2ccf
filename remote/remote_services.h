#pragma once
// Remote play as the rest of the game sees it: the connection state, the senders, the shot
// exchange and the chat panel.
#include <atomic>
#include <cstdint>

#include "display/ddraw.h"

enum RemoteMessageType : int {
  SEND_DISCONNECT = 0,
  SEND_MESSAGE = 1,
  SEND_NAME = 2,
  SEND_POSITION = 3,
  SEND_SETTINGS = 4,
  SEND_STICKAHEAD = 5,
  SEND_STICKTIP = 6,
  SEND_STICKDISTANCE = 7,
  SEND_STICKANGLE = 8,
  SEND_STICKVELMAG = 9,
  SEND_CUEBALL_LOC = 10,
  SEND_SHOT = 11,
  SEND_SHOT_ACK = 12,
  SEND_QUIT_MATCH = 13,
  SEND_GAMESELECT = 14,
  SEND_PLAYERTURN = 15,
  SEND_STRAIGHTGOAL = 16,
  SEND_MATCHGOAL = 17,
  SEND_MISCALL = 18,
  SEND_SPOT_BALL = 19,
  SEND_PRE_POSITION_L = 20,
  SEND_PRE_POSITION_H = 21,
  SEND_DRAWN_GAME = 22,
  SEND_RESIGNED_GAME = 23,
  SEND_CONNECT = 24,
  SEND_BYTE_ORDER = 25,
  SEND_SYNC_MESSAGE = 26,
  SEND_SYNC_ACK = 27,
  SEND_REPLAY = 28,
  SEND_REPLAY_INC = 29,
  SEND_REPLAY_DEC = 30,
  SEND_PLAYERINFO = 31,
  SEND_PUSHOUT = 32,
  SEND_SAFETY = 33,
  SEND_CALL_SHOT_INIT = 34,
  SEND_CALL_SHOT_DATA = 35,
  SEND_CALL_SHOT_TERM = 36,
  SEND_CALL_SHOT_CANCEL = 37,
  SEND_TABLEINFO = 38,
  SEND_PLAYERINFO_ACK = 39,
  SEND_RERACK = 40,
  SEND_BALL_POSITION = 41,
  SEND_GAMESTATE = 42,
  SEND_PICK_POCKET_INIT = 43,
  SEND_GAMERULES = 44,
  SEND_BALL_ON = 45,
  SEND_FREE_BALL = 46,
  SEND_TABLETYPE = 47,
  SEND_GAMESTATS = 48,
  SEND_SHOTCLOCK = 49,
  SEND_NOMINATE_FREE_BALL_INIT = 50,
  SEND_STICKAIM = 51,
  SEND_STICKAIM_CUEBALL = 52,
};

// Connection state: 1 connected, 0 none, other values while connecting; 6 in a demo.
extern uint8_t remoteState;
extern int remoteShotSync;
extern uint8_t lastRemoteMessage;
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
void Remote_Request_Aim_Update(int bits);
void Remote_Send_Aim_Update(int force);

// The chat panel.
void ChatInit();
void ChatTerm();
void ShowChat();
void HideChat();
void ChatCharInput(int32_t message, int character);
void ChatScrollKey(int code);
void ChatInvalidate();
void ChatRedraw();
void ChatLayout();
void ChatMeasureLineHeight();
void ChatCopyAfterFlip();
void ChatAddMessage(const char* sender, const char* text);
extern int chatVisibleF;
// Chat typing: written by the game thread, read by the window procedure to route characters.
extern std::atomic<uint8_t> chatInputF;
extern int chatWindowHeight;
extern int chatWindowMaxHeight;
extern int chatLineHeight;
extern GfxRect chatPanelRect;
extern GfxRect chatInputRect;
