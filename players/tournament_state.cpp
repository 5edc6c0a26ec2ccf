// The tournament settings and bracket, with their start-up defaults.
#include "players/tournament.h"

#include "rules/rules.h"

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

namespace {

constexpr int DEFAULT_GAME_ROW = 5;  // 9-ball

}  // namespace

const TournamentGameRow tournamentGameRows[TOURNAMENT_GAME_ROWS] = {
    {1, 0, "Straight Pool", nullptr},  {2, 0, "8-Ball", "BCA"},
    {2, 1, "8-Ball", "Bar"},           {2, 2, "8-Ball", "Pub"},
    {2, 3, "8-Ball", "APA"},           {3, 0, "9-Ball", nullptr},
    {4, 0, "Rotation", nullptr},       {5, 0, "10-Ball", nullptr},
    {6, 0, "6-Ball", nullptr},         {7, 0, "3-Ball", nullptr},
    {9, 0, "Bank Pool", nullptr},      {10, 0, "Fifteen Ball", nullptr},
    {11, 0, "Basic Pocket Billiards", nullptr}, {13, 0, "Honolulu", nullptr},
    {14, 0, "Bowlliards", nullptr},    {15, 0, "Cribbage", nullptr},
    {16, 0, "Snooker", nullptr},
};

void SelectTournamentGameRow() {
  int row = DEFAULT_GAME_ROW;
  for (int i = 0; i < TOURNAMENT_GAME_ROWS; ++i) {
    const TournamentGameRow& r = tournamentGameRows[i];
    if (r.gameType == gameType && (gameType != GAME_EIGHT_BALL || r.eightBallRules == eightBallRules)) {
      row = i;
      break;
    }
  }
  tournamentGameRow = row;
  tournamentGameType = tournamentGameRows[row].gameType;
  tournamentEightBallRules = tournamentGameRows[row].eightBallRules;
  tournamentRaceLength = matchStateBackup.scoreboard[SCORE_GAMES_PER_MATCH];
  tournamentPointsGoal = matchStateBackup.scoreboard[SCORE_POINTS_GOAL];
}
