#pragma once
// Tournament state: the bracket and the settings of the tournament being played.
#include <cstdint>

constexpr int TOURNAMENT_NODES = 33;  // node 0 unused, 1 the champion, leaves N..2N-1
constexpr int TOURNAMENT_MAX_PLAYERS = 16;

struct TournamentNode {
  int32_t playerId;       // -1 none
  int32_t opponentIndex;  // 1-based roster index, -1 the user or none
  int32_t score;          // -1 not played, -2 first-round computer match not simulated
  int32_t handicap;       // -1 not computed
};

extern TournamentNode tournamentBracket[TOURNAMENT_NODES];
extern uint8_t tournamentF;
extern int32_t tournamentHandicapF;
extern int16_t tournamentPlayerCount;
extern int16_t tournamentHumanLeaf;
extern int16_t tournamentCurrentNode;
extern int16_t tournamentOpposingNode;
extern int32_t tournamentType;
extern int32_t opponentStrength;
extern int32_t tournamentGameRow;
extern int32_t tournamentGameType;
extern int32_t tournamentEightBallRules;
extern int32_t tournamentRaceLength;
extern int32_t tournamentPointsGoal;
extern int32_t tournamentTableKind;
extern int32_t tournamentTableSetup;
extern int32_t tournamentShotClock;
extern int32_t tournamentExtensions;
extern int32_t tournamentExtensionSeconds;

// The games a tournament can be played in.
struct TournamentGameRow {
  int32_t gameType;
  int32_t eightBallRules;
  const char* gameName;
  const char* variantName;  // null when the game has no variant
};
constexpr int TOURNAMENT_GAME_ROWS = 17;
extern const TournamentGameRow tournamentGameRows[TOURNAMENT_GAME_ROWS];

void InitTournament();
// userLost: 0 the user (seat 0) won the match, 1 he lost it.
int AdvanceTournament(int userLost);
void SelectTournamentGameRow();
void RecomputeTournamentHandicaps();
