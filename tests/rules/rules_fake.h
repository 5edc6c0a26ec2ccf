#pragma once
// A fake of everything the rules call outside themselves, and helpers that stage a table and a
// made-up shot for EvaluateShot.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/cue_strike.h"
#include "rules/rules_local.h"

// Shots are written as designated initializers naming only the fields that matter.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

struct FakeLog {
  int countShot[2];
  int countTurn[2];
  int countFoul[2];
  int ballsMade[2];
  int points[2];
  int shotAtGameBall[2];
  int gameBallMade[2];
  int ratingsWinner;   // last winner passed to UpdateRatings, 0 none
  int ratingsCalls;
  int restoreStats;
  int advanced[2];
  int inTournament;
  int rating[2];       // seat ratings for the game type
  int handicap;        // what HandicapGames answers
  std::vector<int> deferred;
  std::vector<int> issued;
  std::vector<int> sent;
  int changeTurnPosted;
  int abortDemoPosted;
  std::vector<int> rackSoundVolumes;
  std::vector<int> rackSoundDelays;
  uint32_t now;
  int shotClockShown;
  int remoteState;
  int isHost;
  int gameStatsSent;
  int miscallSent;
  int playerTurnSent;
  int statusInvalidated;
  int planResult[3];
  int searchRunning;
  std::vector<int> roster;  // rating of each computer opponent
  int seatings;
  PlannedStroke stroke;     // what the search planned
  double hitForce;          // the last force the demo set
};

extern FakeLog fakeLog;

// Installs the fakes, clears the log, sets up a championship pool table and resets the match.
void ResetRulesWorld(int gameType = GAME_NINE_BALL, int playMode = PLAY_TWO_PLAYERS);

// Switches the table dimensions to a table kind (1 pool, 2 snooker, 3 bar, 4 carom) and
// rebuilds the rack layouts.
void UseTable(int kind);

// Every ball slot off the table; then each listed ball at rest at (x, z).
struct BallPlace {
  int ball;
  double x, z;
};
void PlaceBalls(std::initializer_list<BallPlace> places);

// A made-up shot: the tally and the ball table after it.
struct FakeShot {
  int firstBallHit = 0;
  std::vector<int> pocketed;    // object balls dropped into pocket 0
  std::vector<int> offTable;    // balls that left the table over a cushion
  std::vector<int> cushions;    // balls that touched a cushion after the first contact
  bool scratch = false;         // the cue ball ended off the table (put back by the playback)
  bool railFirst = false;       // the cue ball met a cushion before any ball
  bool headStringBall = false;  // with ball in hand in the kitchen, first ball beyond the string
  double firstHitZ = 1000.0;
};

// Starts a shot on the staged table (backup, tally reset), applies `shot`, and evaluates it.
void PlayShot(const FakeShot& shot);

// Reverse-mask bit of ball b with 16 balls.
inline int32_t Bit16(int b) { return 1 << (15 - b); }
