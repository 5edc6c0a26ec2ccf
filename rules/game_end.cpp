// The end of a game as the rule functions share it: the game over and its winner, the next
// breaker and rack, the new match, and the foul count that can lose a game.
#include "core/core.h"
#include "rules/match_state.h"
#include "rules/pocket_game_helpers.h"
#include "rules/racks.h"
#include "rules/rules_services.h"
#include "rules/rules_local.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

void RulesNewMatchIfWon() {
  const int goal = matchState.gamesPerMatch();
  if (goal > 1 && (matchState.gamesWon(0) >= goal || matchState.gamesWon(1) >= goal)) {
    matchState.gamesWon(0) = 0;
    matchState.gamesWon(1) = 0;
  }
}

void RulesHumanBreaksNextMatch(int winner) {
  if (rulesState.playMode == PLAY_COMPUTER && matchState.gamesWon(winner) >= matchState.gamesPerMatch()) {
    matchState.currentPlayer = 0;
    rulesServices.countTurn(0, simState.gameType);
  }
}

void RulesRecordGameEnd(int winner, int reason) {
  matchState.shotOutcome = OUTCOME_GAME_OVER;
  matchState.outcomeReason = static_cast<uint8_t>(reason);
  matchState.gamesWon(winner) += 1;
  rulesServices.updateRatings(simState.gameType, winner + 1);
}

void RulesEndGame(int winner, int reason, int rackType, RulesNextBreaker next) {
  // The ratings go first: they read the runs, which a turn change clears.
  RulesRecordGameEnd(winner, reason);
  const int breaker = next == NEXT_BREAKER_WINNER ? winner : (matchState.breakingPlayer & 1) ^ 1;
  if (RulesShooter() != breaker) RulesPassTurn();
  RackBalls(rackType, 0);
  RulesHumanBreaksNextMatch(winner);
}

int RulesFoul(int reason) {
  const int p = RulesShooter();
  matchState.shotOutcome = OUTCOME_FOUL;
  matchState.outcomeReason = static_cast<uint8_t>(reason);
  rulesServices.countFoul(p, simState.gameType);
  matchState.consecutiveFouls(p) += 1;
  return matchState.consecutiveFouls(p);
}

void RulesLoseOnFouls(int rackType) {
  const int p = RulesShooter();
  RulesEndGame(p ^ 1, REASON_LOSES + p, rackType, NEXT_BREAKER_WINNER);
}
