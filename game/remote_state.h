#pragma once
// What the game thread keeps of remote play, for the game and for remote play above it: the
// message codes, the connection state, the shot hand-shake's step, the last message acted on,
// the pending cue mirror request and the chat panel's visibility and typing.
#include <atomic>
#include <cstdint>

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

constexpr int REMOTE_NO_MESSAGE = 255;

void Remote_Request_Aim_Update(int bits);

