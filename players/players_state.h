#pragma once

#include <cstdint>
#include <mutex>

#include "players/player_database.h"
#include "players/statistics.h"
#include "players/tournament.h"

// The two seats, their names and the statistics of the running turn. Written by the game thread
// only; the window thread reads it only while the game thread is parked. The player database itself
// is guarded by playerDatabaseMutex.
struct PlayersState {
  PlayerSeat seats[2] = {{1, -1, nullptr}, {1, -1, nullptr}};
  char primaryPlayerName[PLAYER_NAME_SIZE] = {};  // The two side names: the seats' players, shown by the status panel.
  char secondaryPlayerName[PLAYER_NAME_SIZE] = {};
  // Guards the database and the seats. The game thread counts through seat pointers while the
  // window thread's dialogs add and delete players; every service below takes it, and code that
  // walks the records or the seats from a dialog holds it for the walk.
  std::recursive_mutex playerDatabaseMutex{};

  PlayerRecord statisticsBackup[2]{};
  int32_t pointsThisTurn = 0;
  int32_t ballsThisTurn = 0;
  int32_t statisticsOffF = 0;  // the rack was loaded from a file: nothing counts
  int32_t replayCountedF = 0;  // a replay asked for during the shot: the shot still counts
};
extern PlayersState playersState;

// The tournament in play: its bracket and the settings of its games. Written by the game thread
// only; the window thread reads it only while the game thread is parked.
struct TournamentState {
  TournamentNode tournamentBracket[TOURNAMENT_NODES]{};
  uint8_t tournamentF = 0;
  int32_t tournamentHandicapF = 0;
  int16_t tournamentPlayerCount = 8;
  int16_t tournamentHumanLeaf = 0;
  int16_t tournamentCurrentNode = 0;
  int16_t tournamentOpposingNode = 0;
  int32_t tournamentType = 2;
  int32_t opponentStrength = 1;
  int32_t tournamentGameRow = 5;
  int32_t tournamentGameType = 3;
  int32_t tournamentEightBallRules = 0;
  int32_t tournamentRaceLength = 7;
  int32_t tournamentPointsGoal = 0;
  int32_t tournamentTableKind = 1;
  int32_t tournamentTableSetup = 0;
  int32_t tournamentShotClock = 0;
  int32_t tournamentExtensions = 0;
  int32_t tournamentExtensionSeconds = 0;
};
extern TournamentState tournamentState;
