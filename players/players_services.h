#pragma once
// What players asks of the folders above it: the computer opponent's roster and seat, the
// game's search and replay state, the next game's settings, the draw sheet, and the per-user
// files. Filled at start-up by the shell; every entry may be null (the players' own tests run
// without them): a null roster has no opponents, a null file path keeps the database in memory
// only, a null file report stays silent, and the other entries do nothing.
#include <cstdint>
#include <string>

// The next game's settings a tournament asks for, applied by the game on GM_NEW_GAME.
struct TournamentNextGame {
  int playMode;
  int gameType;
  int eightBallRules;
  int gamesPerMatch;
  int pointsGoal;
  bool tableChosen;  // the table kind and shot clock below apply too
  int tableKind;
  int16_t shotClockSeconds;
  uint8_t shotClockExtensions;
  int16_t extensionSeconds;
};

struct PlayersServices {
  // The computer opponents' roster.
  int (*opponentCount)() = nullptr;
  const char* (*opponentName)(int index) = nullptr;  // "" outside the roster
  // Seats roster entry `opponent` (1-based, 0 none) as the computer player.
  void (*seatComputerOpponent)(int opponent) = nullptr;
  // Game thread parked: ends the path preview and any running computer search.
  void (*stopComputerSearch)() = nullptr;
  // The shot just ended cannot be replayed any more.
  void (*forgetShotReplay)() = nullptr;
  // 0 live play, 1 a replay that counts once, 2 a replay being shown.
  int (*replayState)() = nullptr;
  void (*setNextGame)(const TournamentNextGame& next) = nullptr;
  // Shows the draw sheet of the running tournament.
  void (*requestDrawSheet)() = nullptr;
  // Path of a file in the per-user data folder.
  std::string (*userDataFilePath)(const char* fileName) = nullptr;
  // Moves an unreadable file out of the way: 1 when it is gone, 0 when it could not be moved.
  int (*setFileAside)(const char* path) = nullptr;
  // Tells the user the player statistics could not be saved to `path` (errno value `error`).
  void (*reportSaveFailure)(const std::string& path, int error) = nullptr;
};
// Filled once at start-up, before the game thread starts; read-only after (tests install fakes).
extern PlayersServices playersServices;
