#pragma once
// The remote message set: the packet (16-bit payload length, type byte, payload), the senders of
// every message, the receive pass with its dispatch table, and the checks every received packet
// passes before a handler sees it.
#include <cstdint>

#include "game/remote_state.h"

constexpr int REMOTE_BUFFER_SIZE = 20720;
constexpr int REMOTE_HEADER_SIZE = 3;
constexpr int REMOTE_MESSAGE_TYPES = 53;
constexpr int KEPT_SHOT_PACKET_SIZE = 92;
constexpr int KEPT_SYNC_PAYLOAD_SIZE = 10240;
constexpr int BYTE_ORDER_PROBE_SIZE = 257;
constexpr int CHAT_WIRE_MAX = 254;  // a chat line with its zero
constexpr int NAME_WIRE_SIZE = 32;
constexpr uint32_t PLAYER_INFO_RESEND_MS = 2000;
// Longest a local replay holds back the peer's packets (the slowest replay of a long shot).
constexpr uint32_t REPLAY_HOLD_LIMIT_MS = 180000;

// Payload sizes of the structured messages.
constexpr int SHOT_PAYLOAD = 89;
constexpr int STICKAIM_PAYLOAD = 29;
constexpr int STICKAIM_CUEBALL_PAYLOAD = 41;
constexpr int MISCALL_PAYLOAD = 820;
constexpr int POSITION_PAYLOAD = 248;
constexpr int PRE_POSITION_PAYLOAD = 64;
constexpr int RERACK_PAYLOAD = 581;
constexpr int PLAYERINFO_PAYLOAD = 1372;
constexpr int PLAYERINFO_ENTRIES = 7;  // record entries 1..7 ahead of the 21 statistics blocks
constexpr int GAMESTATS_PAYLOAD = 90;
constexpr int BALL_POSITION_PAYLOAD = 29;
constexpr int SHOTCLOCK_PAYLOAD = 5;
constexpr int TABLEINFO_PAYLOAD = 20;
constexpr int SYNC_BALL_BYTES = 17;
constexpr int SYNC_TAIL_BYTES = 43;
constexpr int BOWLLIARDS_SHEETS_BYTES = 208;
constexpr int BOWLLIARDS_SYNC_BALLS = 11;
constexpr int POOL_SYNC_BALLS = 22;

void Remote_Alloc_Buffers();
void Remote_Free_Buffers();
// Every sender does nothing unless the buffers exist and the play mode is remote.
int RemoteSendersOn();

void Remote_Send_Type_Async(int type);
void Remote_Send_Settings();
void Remote_Send_Position();
struct PlayerRecord;
void Remote_Send_Player_Info(const PlayerRecord* record);
void Remote_Send_Byte_Order();
void Remote_Send_Sync_Ack();

// The size a payload of `type` must have, from its first bytes where it varies; -1 when any
// size up to the limits checked by RemoteCheckPacket is allowed.
int RemotePayloadSize(int type);
// Full check of one received packet of `size` bytes: header, length, type, payload size and
// every value the handler would use. 0 when it may be handled; otherwise a short reason.
const char* RemoteCheckPacket(const uint8_t* packet, int size);
// Whether the protocol expects a message of `type` now: while connecting only the hand-shake's
// own message (the client's connect on the host, the host's settings on the client); once
// connected every message but the connect, and a shot, aim, turn change or rule choice only
// while the peer is to play or to choose. 0 when it is expected; otherwise a short reason.
const char* RemoteUnexpected(int type);

// The player translation of received values.
uint8_t RemoteSwapReason(uint8_t outcome, uint8_t reason);
uint8_t RemoteSwapLowGroup(uint8_t owner);
