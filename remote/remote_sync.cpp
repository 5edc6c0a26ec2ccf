// The stroke, the state after the shot and the aim updates, sent and received.
#include "remote/remote_sync.h"

#include <cstdlib>
#include <cstring>

#include "core/motion.h"
#include "core/shot_tally.h"
#include "core/vec_math.h"
#include "display/status.h"
#include "core/game_clock.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "remote/match_wire.h"
#include "remote/remote_messages.h"
#include "remote/remote_services.h"
#include "remote/remote_session.h"
#include "remote/remote_wire.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "rules/shot_clock.h"
#include "scene/frame.h"
#include "platform/log/debug_log.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "remote/session_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"

namespace {

constexpr uint8_t BALL_CHANGED = 255;

// The generator state at the stroke of the last shot, when this side played it.
uint32_t ownShotRandomState = 0;
// Tells whose generator state a replay may restore: set by Remote_Send_Shot, cleared by
// RemoteOnShot and RemoteForgetLastShot. ownShotRandomState keeps its old value after that, so it
// counts only while this flag is set.
uint8_t lastShotOwnF = 0;

// The sync payload carries no ball count, so both sides must derive the same one from the game
// type.
int SyncBallCount() { return simState.gameType == GAME_BOWLLIARDS ? BOWLLIARDS_SYNC_BALLS : POOL_SYNC_BALLS; }

// Fills in the length field, which covers the payload without the header: with w.pos at
// REMOTE_HEADER_SIZE + 29 it holds 29. The caller has already put the message type in byte 2.
void SendPacket(uint8_t* packet, WireWriter& w) {
  PutLe16(packet, uint16_t(w.pos - REMOTE_HEADER_SIZE));
  DPSend(DPSEND_ASYNC, packet, w.pos);
}

// The field order must match Remote_Send_Shot and Remote_Send_Aim_Update. A shot travels as
// doubles, so the watcher gets the shooter's exact values; aim updates are rounded to floats to
// keep them small.
void ReadCue(WireReader& r, bool floats) {
  MatchState& m = matchState;
  for (double& v : m.aimDirection) v = floats ? r.F32() : r.F64();
  m.tipOffsetX = floats ? r.F32() : r.F64();
  m.tipOffsetY = floats ? r.F32() : r.F64();
  m.cueDistance = floats ? r.F32() : r.F64();
  m.cueElevation = floats ? r.F32() : r.F64();
}

// Mirrors the peer's cue straight into the live match state, so the next frame drawn shows it. The
// cue ball coordinates sit between the cue and the preview flag, and are read only for the larger
// message.
int OnAim(bool cueBall) {
  WireReader r{remoteSession.remoteReceiveBuffer, remoteSession.receiveCursor};
  ReadCue(r, true);
  if (cueBall) {
    simState.balls[0].pos[0] = r.F32();
    simState.balls[0].pos[1] = r.F32();
    simState.balls[0].pos[2] = r.F32();
    simState.balls[0].changed = BALL_CHANGED;
  }
  remoteSession.remotePathPreviewF = r.U8();
  // The reader advances its own copy of the cursor; without this store the next read would start
  // at this payload again.
  remoteSession.receiveCursor = r.pos;
  StatusShowCueAngle();
  frameState.sceneDirtyF = 1;
  remoteSession.remoteRedrawRequestF = 1;
  // Takes no arguments and so works on shared state: it has to run after the received cue and ball
  // are in place.
  gameState.cueBlockedF = uint8_t(CueStickCollides() ? 1 : 0);
  return 0;
}

}  // namespace

void Remote_Send_Shot() {
  if (!RemoteSendersOn()) return;
  // Allocated at the first shot and reused afterwards. It is separate from remoteSendBuffer, which
  // aim updates and syncs overwrite, so the shot can be sent again unchanged. If the allocation
  // fails, the function leaves before any state changes.
  if (!remoteSession.keptShotPacket) remoteSession.keptShotPacket = static_cast<uint8_t*>(std::calloc(KEPT_SHOT_PACKET_SIZE, 1));
  if (!remoteSession.keptShotPacket) return;
  // Drops a pending aim update, since the shot itself carries the cue and the cue ball.
  gameState.aimUpdateRequest = 0;
  ownShotRandomState = simState.randomState;
  lastShotOwnF = 1;
  const MatchState& m = matchState;
  WireWriter w{remoteSession.keptShotPacket, REMOTE_HEADER_SIZE};
  remoteSession.keptShotPacket[2] = SEND_SHOT;
  for (double v : simState.balls[0].pos) w.F64(v);
  for (double v : m.aimDirection) w.F64(v);
  w.F64(m.tipOffsetX);
  w.F64(m.tipOffsetY);
  w.F64(m.cueDistance);
  w.F64(m.cueElevation);
  w.F64(m.strokeSpeed);
  w.U8(gameState.pathPreviewF ? 1 : 0);
  SendPacket(remoteSession.keptShotPacket, w);
}

void Remote_Send_Shot_Again() {
  if (!RemoteSendersOn() || !remoteSession.keptShotPacket) return;
  DebugLog(1, "Remote_Send_Shot_Again:  sending shot again");
  // The writer is gone by now, so the length comes from a constant: SHOT_PAYLOAD must equal the
  // bytes Remote_Send_Shot writes. Change the two together.
  DPSend(DPSEND_ASYNC, remoteSession.keptShotPacket, REMOTE_HEADER_SIZE + SHOT_PAYLOAD);
}

// Sends the shooter's state after the shot as the one the watcher will adopt. WireReadSync must
// take the fields in this same order.
void Remote_Send_Sync() {
  if (!RemoteSendersOn()) return;
  gameState.remoteShotSync = SYNC_SENT;
  const MatchState& m = matchState;
  const int n = SyncBallCount();
  WireWriter w{remoteSession.remoteSendBuffer, REMOTE_HEADER_SIZE};
  remoteSession.remoteSendBuffer[2] = SEND_SYNC_MESSAGE;
  for (int i = 0; i < n; ++i) {
    // The height pos[1] is left out, so a ball takes 17 bytes: two doubles and the phase.
    w.F64(simState.balls[i].pos[0]);
    w.F64(simState.balls[i].pos[2]);
    w.U8(simState.balls[i].phase);
  }
  w.U8(m.currentPlayer);
  w.U8(m.breakingPlayer);
  WireWriteScoreboard(w, m, 7);
  WireWriteOutcome(w, m);
  w.U8(m.extensionsLeft[0]);
  w.U8(m.extensionsLeft[1]);
  // Lets the watcher continue with the same random draws. The cast keeps the bit pattern, so
  // values above the signed range survive the trip.
  w.I32(int32_t(simState.randomState));
  w.U8(simState.shotTally.firstBallHit);
  w.U8(simState.shotTally.secondBallHit);
  w.I32(simState.shotTally.railsBeforeSecondBall);
  w.U8(rulesState.breakShotF);
  // The sheets make this payload longer in one game type, which is why Remote_Apply_Sync compares
  // lengths before reading.
  if (simState.gameType == GAME_BOWLLIARDS) WireWriteSheets(w, m);
  SendPacket(remoteSession.remoteSendBuffer, w);
}

void Remote_Apply_Sync() {
  if (remoteSession.keptSyncLength != RemotePayloadSize(SEND_SYNC_MESSAGE)) {
    // Stored under another game type than the one now played: nothing fits, so nothing is taken.
    DebugLog(1, "Remote_Apply_Sync: kept sync of %d bytes does not fit", remoteSession.keptSyncLength);
    return;
  }
  WireShotTail tail;
  // Balls and match state are overwritten in place; values that live in simState and rulesState
  // come back through the tail and are copied below.
  WireReadSync(remoteSession.keptSyncPayload, simState.gameType, simState.balls, matchState, tail);
  MatchState& m = matchState;
  StartShotClock();
  simState.randomState = tail.randomState;
  simState.shotTally.firstBallHit = tail.firstBallHit;
  simState.shotTally.secondBallHit = tail.secondBallHit;
  simState.shotTally.railsBeforeSecondBall = tail.railsBeforeSecondBall;
  rulesState.breakShotF = tail.breakShot;
  // Depends on the current player just taken from the sync, so it cannot move above the read.
  if (IsCaromGame(simState.gameType)) SetCaromCueBallColour(m.currentPlayer);
  if (rulesState.breakShotF) {
    PlayRackSound();
    // Must follow StartShotClock, which would otherwise leave the clock running before a break.
    SetShotClockRunning(0);
  }
}

void Remote_Reset_Sync_State() {
  gameState.remoteShotSync = matchState.currentPlayer == 1 ? SYNC_IDLE_REMOTE : SYNC_IDLE_LOCAL;
}

void RemoteReplayBegins() {
  remoteSession.replayBeganTime = ClockNow();
  remoteSession.sessionReplayF = 1;
  // The watcher of the last shot takes the shooter's state from the kept sync at the end of
  // the replay and needs nothing here.
  if (lastShotOwnF) simState.randomState = ownShotRandomState;
}

void RemoteForgetLastShot() { lastShotOwnF = remoteSession.sessionReplayF = 0; }

int RemoteOnShot() {
  lastShotOwnF = 0;
  // Acknowledged on each call, so a shot that is handled twice is also acknowledged twice.
  Remote_Send_Shot_Ack();
  WireReader r{remoteSession.remoteReceiveBuffer, remoteSession.receiveCursor};
  simState.balls[0].pos[0] = r.F64();
  simState.balls[0].pos[1] = r.F64();
  simState.balls[0].pos[2] = r.F64();
  simState.balls[0].changed = BALL_CHANGED;
  ReadCue(r, false);
  matchState.strokeSpeed = r.F64();
  remoteSession.remotePathPreviewF = r.U8();
  remoteSession.receiveCursor = r.pos;
  // Opens the way for RemoteOnSync, which keeps a sync in this state alone.
  gameState.remoteShotSync = SHOT_RECEIVED;
  remoteSession.remoteRedrawRequestF = 0;
  return 1;
}

int RemoteOnSync() {
  Remote_Send_Sync_Ack();
  // A sync repeated because its acknowledgement was lost arrives in SYNC_BUFFERED: it is
  // acknowledged again but not copied, so the first copy stands.
  if (gameState.remoteShotSync == SHOT_RECEIVED) {
    std::memcpy(remoteSession.keptSyncPayload, remoteSession.remoteReceiveBuffer + remoteSession.receiveCursor, size_t(remoteSession.receivedLength));
    remoteSession.keptSyncLength = remoteSession.receivedLength;
    gameState.remoteShotSync = SYNC_BUFFERED;
  }
  // Steps over the payload whether it was kept or not.
  remoteSession.receiveCursor += remoteSession.receivedLength;
  return 0;
}

int RemoteOnAim() { return OnAim(false); }
int RemoteOnAimCueBall() { return OnAim(true); }

void Remote_Send_Aim_Update(int force) {
  if (!RemoteSendersOn()) return;
  // The signed difference survives the wrap of the 32-bit clock: from 0xFFFFFFF0 to 0x10 it gives
  // 32 ms, still under 66, so the call returns.
  if (!force && int32_t(ClockNow() - remoteSession.lastAimUpdateTime) < int32_t(AIM_UPDATE_INTERVAL_MS)) return;
  // Stamped even when nothing is requested, so a request raised just after an unforced call waits
  // for the next interval.
  remoteSession.lastAimUpdateTime = ClockNow();
  if (!(gameState.aimUpdateRequest & (AIM_REQUEST_CUE | AIM_REQUEST_CUE_BALL))) return;
  // The cue ball message includes the cue as well, so it serves both requests and all bits can be
  // cleared afterwards.
  const bool withBall = (gameState.aimUpdateRequest & AIM_REQUEST_CUE_BALL) != 0;
  const MatchState& m = matchState;
  WireWriter w{remoteSession.remoteSendBuffer, REMOTE_HEADER_SIZE};
  remoteSession.remoteSendBuffer[2] = withBall ? SEND_STICKAIM_CUEBALL : SEND_STICKAIM;
  for (double v : m.aimDirection) w.F32(v);
  w.F32(m.tipOffsetX);
  w.F32(m.tipOffsetY);
  w.F32(m.cueDistance);
  w.F32(m.cueElevation);
  if (withBall)
    for (double v : simState.balls[0].pos) w.F32(v);
  w.U8(gameState.pathPreviewF ? 1 : 0);
  gameState.aimUpdateRequest = 0;
  SendPacket(remoteSession.remoteSendBuffer, w);
}
