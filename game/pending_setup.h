#pragma once
// The next game's settings: chosen in Game Setup (or by a tournament, or the host of a remote
// match), applied by the game thread on GM_NEW_GAME.
#include <cstdint>

struct PendingShotClock {
  int16_t seconds;           // per shot, 0 = no shot clock
  uint8_t extensions;        // per game
  int16_t extensionSeconds;  // length of one extension
};

// Written by Game Setup on the window thread; the game thread applies it on GM_NEW_GAME.
struct PendingSetup {
  int pendingPlayMode;
  int pendingGameType;
  int pendingEightBallRules;
  int pendingGamesPerMatch;
  int pendingPointsGoal;
  int pendingTableKind;
  PendingShotClock pendingShotClock;
};
