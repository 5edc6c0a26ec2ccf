#pragma once
// Helpers shared by the rule functions: the shooter, passing the turn and ball counts, and for
// the pocket games played for points or ball counts the pocket counts of the last shot,
// credited balls and the balls held off the table.
#include <cstdint>

// Straight pool's foul penalty for the shooter (the caller has taken the foul's own points).
void StraightPoolFoul();
// Sum of the numbers of the object balls 1..15 on the table.
int SumBallsOnTable();
// Object balls pocketed by the last shot into `pocket` (all six for the second form), with their
// direct mask (bit i = ball i).
int CountBallsInPocket(int pocket, uint16_t* mask);
int CountBallsInPockets(uint16_t* mask);
// Takes the given balls (direct mask) out of pocketedMask, so that spotting leaves them down.
void UncountBalls(uint16_t mask);
// Number of balls in the player's credited set.
int CountCredited(int player);
// Hold the balls pocketed on this shot off the table (ruleBallMask), all but one of them,
// skipping the bank ball, the balls of the given pocket set (direct mask) or the called ball.
void HoldAllButBankBall();
void HoldAllButOwnPocket(uint16_t skip);
void HoldAllButCalledBall(int ball);

// The shared bookkeeping of the rule functions.
int RulesShooter();
void RulesPassTurn();
// The new-match reset of a break: games won cleared once either player has the match.
void RulesNewMatchIfWon();
// In play mode 2 the human breaks the next match once the winner has it.
void RulesHumanBreaksNextMatch(int winner);

// ---- the end of a game ----
// Consecutive fouls that lose the game in the games with the three-foul rule.
constexpr int RULES_FOULS_TO_LOSE = 3;

// Who breaks the game after the one that has just ended.
enum RulesNextBreaker : uint8_t {
  NEXT_BREAKER_WINNER,  // the winner of the game
  NEXT_BREAKER_OTHER,   // the other player than the one who broke the game just ended
};

// The game is over: OUTCOME_GAME_OVER with `reason`, the winner's games won + 1 and the ratings
// credited to him. The ratings read the players' runs, so no turn may change before this.
void RulesRecordGameEnd(int winner, int reason);
// The whole game-over tail: RulesRecordGameEnd, the turn to the next breaker, `rackType` racked,
// and in play mode 2 the human breaks the next match once the winner has it.
void RulesEndGame(int winner, int reason, int rackType, RulesNextBreaker next);
// The shooter's foul: OUTCOME_FOUL with `reason`, counted for him, his consecutive fouls + 1.
// Returns how many fouls in a row he has now.
int RulesFoul(int reason);
// The shooter loses the game on fouls: the opponent wins it (reason shooter + 3) and breaks the
// next rack.
void RulesLoseOnFouls(int rackType);
// Object balls 1..(ballCount - 1) on the table, and pocketed by the last shot.
int RulesObjectBallsOnTable();
int RulesObjectBallsPocketed();
// The cue ball touched a cushion at any time during the shot.
bool RulesCueBallTouchedCushion();
// Copies the ball table as it came to rest, for a later miscall.
void RulesKeepShotEndBalls();
