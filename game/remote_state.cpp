/*
 * Merges requested aim-update bits into a mask, keeping those already pending.
 */
#include "game/remote_state.h"
#include "game/game_state.h"

void Remote_Request_Aim_Update(int bits) { gameState.aimUpdateRequest |= bits; }
