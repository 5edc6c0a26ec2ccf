// The tournament settings and bracket, with their start-up defaults.
#include "players/tournament.h"

TournamentNode tournamentBracket[TOURNAMENT_NODES];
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

void InitTournament() {
  tournamentF = 0;
  tournamentPlayerCount = 8;
  tournamentHandicapF = 0;
  tournamentType = 2;
  opponentStrength = 1;
  tournamentGameRow = 5;
  tournamentGameType = 3;
  tournamentEightBallRules = 0;
  tournamentRaceLength = 7;
  tournamentPointsGoal = 0;
  tournamentTableKind = 1;
  tournamentTableSetup = 0;
  tournamentShotClock = 0;
  tournamentExtensions = 0;
  tournamentExtensionSeconds = 0;
}
