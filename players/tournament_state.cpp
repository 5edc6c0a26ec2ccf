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

constexpr int DEFAULT_GAME_ROW = 5;  // the 9-ball row

}  // namespace

const TournamentGameRow tournamentGameRows[TOURNAMENT_GAME_ROWS] = {
    {GAME_STRAIGHT_POOL, RULES_BCA, "Straight Pool", nullptr},
    {GAME_EIGHT_BALL, RULES_BCA, "8-Ball", "BCA"},
    {GAME_EIGHT_BALL, RULES_BAR, "8-Ball", "Bar"},
    {GAME_EIGHT_BALL, RULES_PUB, "8-Ball", "Pub"},
    {GAME_EIGHT_BALL, RULES_APA, "8-Ball", "APA"},
    {GAME_NINE_BALL, RULES_BCA, "9-Ball", nullptr},
    {GAME_ROTATION, RULES_BCA, "Rotation", nullptr},
    {GAME_TEN_BALL, RULES_BCA, "10-Ball", nullptr},
    {GAME_SIX_BALL, RULES_BCA, "6-Ball", nullptr},
    {GAME_THREE_BALL, RULES_BCA, "3-Ball", nullptr},
    {GAME_BANK_POOL, RULES_BCA, "Bank Pool", nullptr},
    {GAME_FIFTEEN_BALL, RULES_BCA, "Fifteen Ball", nullptr},
    {GAME_BASIC_POCKET, RULES_BCA, "Basic Pocket Billiards", nullptr},
    {GAME_HONOLULU, RULES_BCA, "Honolulu", nullptr},
    {GAME_BOWLLIARDS, RULES_BCA, "Bowlliards", nullptr},
    {GAME_CRIBBAGE, RULES_BCA, "Cribbage", nullptr},
    {GAME_SNOOKER, RULES_BCA, "Snooker", nullptr},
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
