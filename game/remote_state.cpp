#include "game/remote_state.h"

uint8_t remoteState = 0;  // not connected
int remoteShotSync = 0;  // idle, the local side to play
uint8_t lastRemoteMessage = REMOTE_NO_MESSAGE;
int aimUpdateRequest = 0;
int chatVisibleF = 0;
std::atomic<uint8_t> chatInputF{0};

void Remote_Request_Aim_Update(int bits) { aimUpdateRequest |= bits; }
