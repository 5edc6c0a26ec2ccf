#pragma once
// The shot hand-shake: the shooter's stroke and the state after its judgement travel without
// delivery guarantee and are acknowledged; the cue is mirrored to the watcher while aiming.
#include <cstdint>

#include "game/remote_state.h"

enum RemoteShotSync : int {
  SYNC_IDLE_LOCAL = 0,  // nothing pending, the local side is to play
  SHOT_SENT = 1,
  SHOT_ACKED = 2,
  SYNC_SENT = 3,
  SYNC_ACKED = 4,
  SYNC_IDLE_REMOTE = 5,  // the remote side is to play
  SHOT_RECEIVED = 6,
  SYNC_BUFFERED = 7,
};

constexpr uint32_t AIM_UPDATE_INTERVAL_MS = 66;
constexpr int AIM_REQUEST_CUE = 1, AIM_REQUEST_CUE_BALL = 2;

// A replay of the last shot, started here (SEND_REPLAY sent) or by the peer (received). The
// shooter's rules run again at its end, so the generator goes back to where it stood at that
// shot's stroke: rules that draw from it (a re-rack, a toss) come out as they did the first
// time and as the peer holds them from the sync.
void RemoteReplayBegins();
// A new session: no shot of its own to go back to, no replay of its own yet.
void RemoteForgetLastShot();

// Handlers of SEND_SHOT, SEND_SYNC_MESSAGE and the two aim updates.
int RemoteOnShot();
int RemoteOnSync();
int RemoteOnAim();
int RemoteOnAimCueBall();
