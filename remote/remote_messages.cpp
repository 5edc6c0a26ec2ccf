// Building and sending the remote messages, the buffers they are built in, and the receive pass
// that checks each packet before its handler runs.
#include "remote/remote_messages.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/motion.h"
#include "core/physics_presets.h"
#include "core/shot_tally.h"
#include "core/vec_math.h"
#include "core/game_clock.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "players/player_database.h"
#include "remote/match_wire.h"
#include "remote/remote_handlers.h"
#include "remote/remote_services.h"
#include "remote/remote_session.h"
#include "remote/remote_sync.h"
#include "remote/remote_wire.h"
#include "rules/match_state.h"
#include "rules/shot_clock.h"
#include "platform/log/debug_log.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "players/players_state.h"
#include "remote/session_state.h"
#include "rules/rules_state.h"

namespace {

// Turns local state into packets and passes received packets to their handlers. Senders do nothing
// unless RemoteSendersOn holds; they build in one shared send buffer, so a packet has to be sent
// before the next is begun. Remote_Receive_Messages checks each incoming packet, holds it back
// during a local replay if need be, sets receiveCursor and receivedLength and calls
// RemoteDispatch. Remote_Alloc_Buffers must run first, as it provides the buffers and sets the
// active flag that both directions depend on.
constexpr uint32_t CLASS_G = DPSEND_GUARANTEED;
constexpr uint32_t CLASS_A = DPSEND_ASYNC;
constexpr int PIECE_COUNT = BALL_SLOTS;  // savedBalls records sent before SEND_POSITION
// Divided by four this gives the 16 slots sent for each game, which must equal the number
// OnPlayerInfo reads.
constexpr int STATS_BLOCK_BYTES = 64;

// Starts a packet of `type` in the send buffer; the payload is written behind the header.
WireWriter Begin(uint8_t* buffer, int type) {
  // Byte 2 holds the type. Bytes 0 and 1 are left for Finish, because the payload's length is
  // known only once it has been written.
  buffer[2] = uint8_t(type);
  return WireWriter{buffer, REMOTE_HEADER_SIZE};
}
// The stored length leaves out the header while the returned size includes it. A payload of two
// 16-bit values stores 4 and returns 4 plus the header size.
int Finish(WireWriter& w) {
  PutLe16(w.p, uint16_t(w.pos - REMOTE_HEADER_SIZE));
  return w.pos;
}
void SendBuilt(WireWriter& w, uint32_t flags) { DPSend(flags, w.p, Finish(w)); }

void WriteTableBall(WireWriter& w, const TableBall& b) {
  for (double v : b.pos) w.F64(v);
  for (double v : b.orient) w.F64(v);
  w.U8(b.colour);
  w.U8(b.pattern);
  w.U8(b.phase);
  w.U8(b.changed);
  w.Zeros(4);
}

// A replay plays the last shot again on both machines, and each side ends it by setting the
// table to the shot's outcome again. What the peer sends meanwhile (its answer to a post-shot
// choice asked again at the end of its own replay, its next aim, its next stroke) belongs after
// that: taken during the replay it would be overwritten by the replay's end, or move the cue
// ball under the stroke being replayed. Chat, names, statistics, acknowledgements and the
// replay rate touch neither and still pass.
bool LocalReplayRunning() {
  // A replay left running from before the session (the connection is made from the menus) is
  // not one the peer takes part in.
  if (!remoteSession.sessionReplayF || (gameState.replayState == 0 && !gameState.replayOfRemoteShotF)) return false;
  // Comparing the signed difference stays right when the millisecond clock wraps: begun at
  // 0xFFFFFFF0 and now at 0x10, it gives 32. The limit also keeps a replay that never ends from
  // holding back the peer's messages for good.
  return int32_t(ClockNow() - remoteSession.replayBeganTime) < int32_t(REPLAY_HOLD_LIMIT_MS);
}

// Types not listed are held, so a newly added message waits for the replay's end until someone
// decides that it may pass.
bool PassesDuringReplay(int type) {
  switch (type) {
    case SEND_MESSAGE: case SEND_NAME: case SEND_STICKAHEAD: case SEND_STICKTIP:
    case SEND_STICKDISTANCE: case SEND_STICKANGLE: case SEND_CUEBALL_LOC: case SEND_SHOT_ACK:
    case SEND_BYTE_ORDER: case SEND_SYNC_ACK: case SEND_REPLAY_INC: case SEND_REPLAY_DEC:
    case SEND_PLAYERINFO: case SEND_PLAYERINFO_ACK: case SEND_GAMESTATS:
      return true;
    default: return false;
  }
}

}  // namespace

// Guards the receive pass as well as the senders: an active session is not enough, the game must
// also be in remote play mode.
int RemoteSendersOn() { return remoteSession.remoteActiveF && rulesState.playMode == PLAY_REMOTE; }

void Remote_Alloc_Buffers() {
  for (int i = 0; i < BYTE_ORDER_PROBE_SIZE; ++i) remoteSession.byteOrderProbe[i] = (i & 1) ? 0xEE : 0xDD;
  remoteSession.playerInfoAckedF = 0;
  // Buffers left from an earlier session are used again, since Remote_Free_Buffers does not
  // release them.
  if (!remoteSession.remoteReceiveBuffer) remoteSession.remoteReceiveBuffer = static_cast<uint8_t*>(std::calloc(REMOTE_BUFFER_SIZE, 1));
  if (!remoteSession.remoteSendBuffer) remoteSession.remoteSendBuffer = static_cast<uint8_t*>(std::calloc(REMOTE_BUFFER_SIZE, 1));
  remoteSession.remoteBufferSize = REMOTE_BUFFER_SIZE;
  gameState.aimUpdateRequest = 0;
  remoteSession.prePositionCount = -1;
  // Forgets a packet held at the end of the last session, which would otherwise be dispatched in
  // this one.
  remoteSession.heldPacketSize = 0;
  RemoteForgetLastShot();
  // Set last and only if both buffers exist, so a failed allocation leaves remote play switched
  // off instead of writing through null.
  remoteSession.remoteActiveF = (remoteSession.remoteReceiveBuffer && remoteSession.remoteSendBuffer) ? 1 : 0;
}

// The buffers themselves stay allocated: the exit path ends a session from the window thread
// while a receive pass may still be running on the game thread, and must not pull its buffer
// away under it. Only the flag that lets senders and the pass work is cleared.
void Remote_Free_Buffers() {
  gameState.aimUpdateRequest = 0;
  remoteSession.heldPacketSize = 0;
  remoteSession.remoteBufferSize = 0;
  // The loop in Remote_Receive_Messages tests this flag on each round, so a pass still running
  // stops before taking another packet.
  remoteSession.remoteActiveF = 0;
}

void Remote_Send_Type(int type) {
  if (!RemoteSendersOn()) return;
  WireWriter w = Begin(remoteSession.remoteSendBuffer, type);
  SendBuilt(w, CLASS_G);
}

void Remote_Send_Type_Async(int type) {
  if (!RemoteSendersOn()) return;
  WireWriter w = Begin(remoteSession.remoteSendBuffer, type);
  SendBuilt(w, CLASS_A);
}

// The packet is finished once and the same bytes go out twice without the guaranteed flag. The
// receive pass skips a shot that directly follows another shot, so a doubled SEND_SHOT takes
// effect once.
void Remote_Send_Type_Twice(int type) {
  if (!RemoteSendersOn()) return;
  WireWriter w = Begin(remoteSession.remoteSendBuffer, type);
  int size = Finish(w);
  DPSendRaw(0, remoteSession.remoteSendBuffer, size);
  DPSendRaw(0, remoteSession.remoteSendBuffer, size);
}

void Remote_Send_Data(int type, const void* data, int size) {
  if (!RemoteSendersOn()) return;
  // The header shares the buffer with the payload, so its size is taken off the limit. A null
  // pointer is accepted only with size 0.
  if (size < 0 || size > REMOTE_BUFFER_SIZE - REMOTE_HEADER_SIZE || (size > 0 && !data)) {
    DebugLog(1, "Remote_Send_Data: refused payload of %d bytes", size);
    return;
  }
  WireWriter w = Begin(remoteSession.remoteSendBuffer, type);
  w.Bytes(data, size);
  SendBuilt(w, CLASS_G);
  // OnReplay makes the same call on the receiving side, so both machines start holding back table
  // messages for the replay.
  if (type == SEND_REPLAY) RemoteReplayBegins();
}

void Remote_Send_Shot_Ack() { Remote_Send_Type_Async(SEND_SHOT_ACK); }
void Remote_Send_Sync_Ack() { Remote_Send_Type_Async(SEND_SYNC_ACK); }

void Remote_Send_Table_Info() {
  if (!RemoteSendersOn()) return;
  WireWriter w = Begin(remoteSession.remoteSendBuffer, SEND_TABLEINFO);
  w.I32(tableState.tableProps.preset);
  w.I32(tableState.tableProps.tableSpeedSlider);
  w.I32(tableState.tableProps.railSpeedSlider);
  w.I32(tableState.tableProps.pocketSizeSlider);
  w.I32(tableState.tableProps.pocketCutSlider);
  SendBuilt(w, CLASS_G);
}

// Only the random state is sent. The receiver works out the rest by itself, giving the turn and
// the break to the sender.
void Remote_Send_Settings() {
  if (!RemoteSendersOn()) return;
  WireWriter w = Begin(remoteSession.remoteSendBuffer, SEND_SETTINGS);
  w.I32(int32_t(simState.randomState));
  SendBuilt(w, CLASS_G);
}

void Remote_Send_Position() {
  if (!RemoteSendersOn()) return;
  for (int i = 0; i < PIECE_COUNT; ++i) {
    // The first record restarts the receiver's count and each later one raises it. With no index
    // in the records, their order and guaranteed delivery are what put every ball in its slot.
    WireWriter piece = Begin(remoteSession.remoteSendBuffer, i == 0 ? SEND_PRE_POSITION_L : SEND_PRE_POSITION_H);
    WriteTableBall(piece, rulesState.savedBalls[i]);
    SendBuilt(piece, CLASS_G);
  }
  // Like savedBalls, this is the saved state and not the live matchState, so balls and scores
  // belong to the same moment.
  const MatchState& m = rulesState.matchStateBackup;
  WireWriter w = Begin(remoteSession.remoteSendBuffer, SEND_POSITION);
  w.U8(m.currentPlayer);
  w.U8(m.breakingPlayer);
  // Eight scoreboard entries go out here but only seven in Remote_Send_Miscall, so the reader of
  // each message must use its own count. Player numbers are sent as this side sees them.
  WireWriteScoreboard(w, m, 8);
  WireWriteOutcome(w, m);
  WireWriteSheets(w, m);
  w.U8(m.extensionsLeft[0]);
  w.U8(m.extensionsLeft[1]);
  w.I16(simState.gameType);
  w.I32(rulesState.eightBallRules);
  SendBuilt(w, CLASS_G);
}

// Sends the live balls and match state as they stand after the corrected call, followed by the
// random state and the break flag, so the peer can take over the result without working it out
// again.
void Remote_Send_Miscall() {
  if (!RemoteSendersOn()) return;
  const MatchState& m = matchState;
  WireWriter w = Begin(remoteSession.remoteSendBuffer, SEND_MISCALL);
  for (int i = 0; i < BALL_SLOTS; ++i) WireWriteBall25(w, simState.balls[i]);
  w.U8(m.currentPlayer);
  w.U8(m.breakingPlayer);
  WireWriteScoreboard(w, m, 7);
  WireWriteOutcome(w, m);
  WireWriteSheets(w, m);
  w.U8(m.extensionsLeft[0]);
  w.U8(m.extensionsLeft[1]);
  w.I32(int32_t(simState.randomState));
  w.U8(rulesState.breakShotF);
  SendBuilt(w, CLASS_G);
}

// Sends the name as a message of its own before the record, because the receiver labels the new
// record with the name it already has. Called again by the receive pass until the peer
// acknowledges it.
void Remote_Send_Player_Info(const PlayerRecord* record) {
  if (!RemoteSendersOn()) return;
  // The search stops one short of the buffer size, which leaves room for the zero written behind
  // the name.
  size_t nameLen = strnlen(playersState.primaryPlayerName, PLAYER_NAME_SIZE - 1);
  WireWriter name = Begin(remoteSession.remoteSendBuffer, SEND_NAME);
  name.Bytes(playersState.primaryPlayerName, int(nameLen));
  name.U8(0);
  SendBuilt(name, CLASS_G);

  WireWriter w = Begin(remoteSession.remoteSendBuffer, SEND_PLAYERINFO);
  PlayerRecord empty;
  // Without a record a blank one is sent, so the peer still gets something to seat and
  // acknowledge.
  if (!record) {
    InitPlayerRecord(empty, playersState.primaryPlayerName, 0, -1);
    record = &empty;
  }
  // PlayerRecordEntry and GameStatsSlot are given a non-const record; the values are only read
  // here.
  PlayerRecord& r = const_cast<PlayerRecord&>(*record);
  for (int e = 1; e <= PLAYERINFO_ENTRIES; ++e) w.I32(*PlayerRecordEntry(r, e));
  for (int g = 0; g < GAME_STATS_COUNT; ++g)
    for (int slot = 0; slot < STATS_BLOCK_BYTES / 4; ++slot) w.I32(*GameStatsSlot(r.games[g], slot));
  SendBuilt(w, CLASS_G);
  // Starts the waiting time after which the receive pass sends the info again.
  remoteSession.playerInfoSentTime = ClockNow();
}

void Remote_Send_Player_Turn() {
  if (!RemoteSendersOn()) return;
  WireWriter w = Begin(remoteSession.remoteSendBuffer, SEND_PLAYERTURN);
  w.U8(matchState.currentPlayer);
  w.U8(matchState.breakingPlayer);
  SendBuilt(w, CLASS_G);
}

// The argument is ignored; the ball and pocket are taken from rulesState, so they must be stored
// there before this call.
void Remote_Send_Call_Shot_Data(int) {
  if (!RemoteSendersOn()) return;
  WireWriter w = Begin(remoteSession.remoteSendBuffer, SEND_CALL_SHOT_DATA);
  w.I16(int16_t(rulesState.calledBall));
  w.I16(int16_t(rulesState.calledPocket));
  SendBuilt(w, CLASS_G);
}

void Remote_Send_Rerack() {
  if (!RemoteSendersOn()) return;
  WireWriter w = Begin(remoteSession.remoteSendBuffer, SEND_RERACK);
  for (int i = 0; i < BALL_SLOTS; ++i) WireWriteBall25(w, simState.balls[i]);
  w.U8(matchState.shotFlags);
  w.U8(matchState.lowGroupOwner);
  w.I32(int32_t(simState.randomState));
  SendBuilt(w, CLASS_G);
}

void Remote_Send_Ball_Position(int ball) {
  // An index outside the ball slots sends nothing, since it would read past the array below.
  if (!RemoteSendersOn() || ball < 0 || ball >= BALL_SLOTS) return;
  WireWriter w = Begin(remoteSession.remoteSendBuffer, SEND_BALL_POSITION);
  w.I32(ball);
  w.F64(simState.balls[ball].pos[0]);
  w.F64(simState.balls[ball].pos[1]);
  w.F64(simState.balls[ball].pos[2]);
  w.U8(simState.balls[ball].phase);
  SendBuilt(w, CLASS_G);
}

void Remote_Send_Game_Stats() {
  // Game types count from 1 and the statistics blocks from 0, so type 1 is sent as index 0. Types
  // beyond the last block have no statistics and are not sent.
  if (!RemoteSendersOn() || simState.gameType < 1 || simState.gameType > GAME_STATS_COUNT) return;
  PlayerRecord* me = playersState.seats[0].record;
  PlayerRecord* other = playersState.seats[1].record;
  if (!me || !other) return;
  GameStatsBlock& mine = me->games[simState.gameType - 1];
  GameStatsBlock& theirs = other->games[simState.gameType - 1];
  WireWriter w = Begin(remoteSession.remoteSendBuffer, SEND_GAMESTATS);
  w.I16(int16_t(simState.gameType - 1));
  for (int e = 3; e <= 7; ++e) w.I32(*PlayerRecordEntry(*me, e));
  for (int slot = 0; slot <= 6; ++slot) w.I32(*GameStatsSlot(mine, slot));
  for (int slot = 10; slot <= 15; ++slot) w.I32(*GameStatsSlot(mine, slot));
  // These four slots describe the opponent as counted here. They come last because the receiver
  // writes them into its own player's record.
  for (int slot : {0, 1, 2, 6}) w.I32(*GameStatsSlot(theirs, slot));
  SendBuilt(w, CLASS_G);
}

void Remote_Send_Shot_Clock() {
  if (!RemoteSendersOn()) return;
  uint8_t count = 0;
  int16_t seconds = 0;
  GetShotClockExtensions(&count, &seconds);
  WireWriter w = Begin(remoteSession.remoteSendBuffer, SEND_SHOTCLOCK);
  w.I16(int16_t(GetShotClockLimit()));
  w.U8(count);
  w.I16(seconds);
  SendBuilt(w, CLASS_G);
}

void Remote_Send_Byte_Order() {
  if (!RemoteSendersOn()) return;
  WireWriter w = Begin(remoteSession.remoteSendBuffer, SEND_BYTE_ORDER);
  w.Bytes(remoteSession.byteOrderProbe, BYTE_ORDER_PROBE_SIZE);
  SendBuilt(w, CLASS_G);
}

// Exchanging the two players is its own inverse, so a reason swapped twice is the original again.
// A draw and other reasons not listed pass unchanged.
uint8_t RemoteSwapReason(uint8_t outcome, uint8_t reason) {
  if (outcome != OUTCOME_GAME_OVER) return reason;
  // The winner or loser is named as player + 1: the other side sees the other player.
  switch (reason) {
    case REASON_WINS: return REASON_WINS + 1;
    case REASON_WINS + 1: return REASON_WINS;
    case REASON_LOSES: return REASON_LOSES + 1;
    case REASON_LOSES + 1: return REASON_LOSES;
    default: return reason;
  }
}

// Owners are 1 and 2, so 3 - 1 gives 2 and 3 - 2 gives 1; 0, meaning no owner yet, must not become
// 3.
uint8_t RemoteSwapLowGroup(uint8_t owner) { return owner ? uint8_t(3 - owner) : 0; }

// Takes packets until none is left, one has to be held, or a handler returns 1. The type of the
// packet last taken up is left in lastRemoteMessage, and redraw may be null.
int Remote_Receive_Messages(int* redraw) {
  if (!RemoteSendersOn() || !remoteSession.remoteReceiveBuffer) return 0;
  remoteSession.remoteRedrawRequestF = 0;
  gameState.lastRemoteMessage = REMOTE_NO_MESSAGE;
  // Sending stamps playerInfoSentTime anew, so an unanswered info is repeated at most once per
  // interval and not on every pass.
  if (gameState.remoteState == REMOTE_CONNECTED_STATE && !remoteSession.playerInfoAckedF &&
      int32_t(ClockNow() - remoteSession.playerInfoSentTime) >= int32_t(PLAYER_INFO_RESEND_MS))
    Remote_Send_Player_Info(playersState.seats[0].record);
  int result = 0;
  int size = 0;
  while (remoteSession.remoteActiveF) {
    // A held packet still lies in the receive buffer, where the next DPReceive would overwrite it.
    // Once the replay is over it goes through the same checks as a fresh one.
    if (remoteSession.heldPacketSize > 0) {
      // Nothing is received behind a held packet, so the peer's order is kept.
      if (LocalReplayRunning()) break;
      size = remoteSession.heldPacketSize;
      remoteSession.heldPacketSize = 0;
    } else if (!DPReceive(remoteSession.remoteReceiveBuffer, REMOTE_BUFFER_SIZE, &size)) {
      break;
    }
    const uint8_t* packet = remoteSession.remoteReceiveBuffer;
    // The type and length are read from the packet only after this check. A refused packet is
    // logged and skipped without ending the pass.
    if (const char* why = RemoteCheckPacket(packet, size)) {
      DebugLog(1, "Remote_Receive_Messages: dropped a packet of %d bytes (%s)", size, why);
      continue;
    }
    const int type = packet[2];
    if (const char* why = RemoteUnexpected(type)) {
      DebugLog(1, "Remote_Receive_Messages: dropped message %d in state %d (%s)", type, int(gameState.remoteState), why);
      continue;
    }
    if (LocalReplayRunning() && !PassesDuringReplay(type)) {
      // Only the size is noted, since the bytes stay where they are. A size above 0 is what marks
      // the packet as held.
      remoteSession.heldPacketSize = size;
      break;
    }
    // A further shot that comes while an earlier one is still marked as received is dropped, and
    // the pass reports that no message came.
    if (type == SEND_SHOT && gameState.remoteShotReceivedF) {
      gameState.lastRemoteMessage = REMOTE_NO_MESSAGE;
      return 0;
    }
    remoteSession.receivedLength = GetLe16(packet);
    remoteSession.receiveCursor = REMOTE_HEADER_SIZE;
    gameState.lastRemoteMessage = uint8_t(type);
    // Two shots in a row count as one stroke sent twice. This relies on some other message being
    // dispatched between two real strokes, since that is what changes previousRemoteType.
    if (type == remoteSession.previousRemoteType && type == SEND_SHOT) continue;  // a repeated shot
    remoteSession.previousRemoteType = uint8_t(type);
    if (type == REMOTE_NO_MESSAGE) return 0;
    result = RemoteDispatch(type);
    // Later packets stay queued until the next call, so the caller can act on this message before
    // the state changes again.
    if (result == 1) break;
  }
  if (redraw) *redraw = remoteSession.remoteRedrawRequestF ? 1 : 0;
  return result;
}
