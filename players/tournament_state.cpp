// The tournament settings and bracket, with their start-up defaults.
#include "players/tournament.h"

#include "rules/rules.h"
#include "core/core_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"

// Holds the current tournament settings and the table of games a tournament can offer.
// InitTournament sets fixed defaults, and SelectTournamentGameRow replaces the game, rules, race
// length and points goal with those of the game now set up. The chosen row is stored both as an
// index into tournamentGameRows and as copies of its game type and rules, so the three must change
// together; the default row 5 is the 9-Ball entry.
void InitTournament() {
  tournamentState.tournamentF = 0;
  tournamentState.tournamentPlayerCount = 8;
  tournamentState.tournamentHandicapF = 0;
  tournamentState.tournamentType = 2;
  tournamentState.opponentStrength = 1;
  tournamentState.tournamentGameRow = 5;
  tournamentState.tournamentGameType = 3;
  tournamentState.tournamentEightBallRules = 0;
  tournamentState.tournamentRaceLength = 7;
  tournamentState.tournamentPointsGoal = 0;
  tournamentState.tournamentTableKind = 1;
  tournamentState.tournamentTableSetup = 0;
  tournamentState.tournamentShotClock = 0;
  tournamentState.tournamentExtensions = 0;
  tournamentState.tournamentExtensionSeconds = 0;
}

namespace {


}  // namespace

// The row index is kept in tournamentState, so reordering the rows changes what a stored index
// means. The last text tells apart rows that share a game name and is null where there is a single
// row.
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
    // Rules count for 8-ball alone: with RULES_PUB the search passes rows 1 and 2 and stops at 3,
    // while 9-ball matches row 5 whatever the rules. With no match the default row stands.
    if (r.gameType == simState.gameType && (simState.gameType != GAME_EIGHT_BALL || r.eightBallRules == rulesState.eightBallRules)) {
      row = i;
      break;
    }
  }
  tournamentState.tournamentGameRow = row;
  tournamentState.tournamentGameType = tournamentGameRows[row].gameType;
  tournamentState.tournamentEightBallRules = tournamentGameRows[row].eightBallRules;
  tournamentState.tournamentRaceLength = rulesState.matchStateBackup.scoreboard[SCORE_GAMES_PER_MATCH];
  tournamentState.tournamentPointsGoal = rulesState.matchStateBackup.scoreboard[SCORE_POINTS_GOAL];
}
