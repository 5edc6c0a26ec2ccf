// The pocket games won by the first player to 8 credited balls: bank pool (clean banks only),
// one pocket (each player owns a pocket), basic pocket billiards (called balls) and honolulu
// (called bank, kick, combination or carom shots).
#include "core/core.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "rules/pocket_game_helpers.h"
#include "rules/racks.h"
#include "rules/rules_services.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"
#include "rules/rules_local.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

constexpr int BALLS_TO_WIN = 8;
constexpr int BANK_BREAK_CUSHION_BALLS = 4;
constexpr uint8_t NONE = 255;
constexpr int LAST_OBJECT_BALL = 15;

struct RaceRules {
  int rackType;
  bool threeFoulRule;   // bank pool, one pocket
  bool spotsHeldBalls;  // bank pool, one pocket, honolulu
  bool breakNeedsFlag;  // bank pool, basic: a break after an illegal break keeps the scores
  RulesNextBreaker nextBreaker;  // after a win; one pocket: the other player than the last breaker
};

constexpr RaceRules BANK_POOL = {GAME_BANK_POOL, true, true, true, NEXT_BREAKER_WINNER};
constexpr RaceRules ONE_POCKET = {GAME_ONE_POCKET, true, true, false, NEXT_BREAKER_OTHER};
constexpr RaceRules BASIC = {GAME_BASIC_POCKET, false, false, true, NEXT_BREAKER_WINNER};
constexpr RaceRules HONOLULU = {GAME_HONOLULU, false, true, false, NEXT_BREAKER_WINNER};

bool BreakShot() { return (shotStartFlags & SHOT_BREAK) != 0; }

void Recount(int player) {
  matchState.score(player) =
      static_cast<int16_t>(CountCredited(player) - matchState.owedBalls(player));
}

void Credit(int player, uint16_t set) {
  matchState.creditedBallSet(player) = static_cast<uint16_t>(matchState.creditedBallSet(player) | set);
  Recount(player);
}

void PayAndSpot(const RaceRules& rules, bool bothPlayers) {
  PayOwedBalls(RulesShooter());
  if (bothPlayers) PayOwedBalls(RulesShooter() ^ 1);
  if (rules.spotsHeldBalls) SpotHeldBalls();
  Recount(0);
  Recount(1);
}

void WinRace(const RaceRules& rules, int winner) {
  if (rulesState.playMode == PLAY_COMPUTER) matchState.consecutiveFouls(winner) = 0;
  RulesEndGame(winner, REASON_WINS + winner, rules.rackType, rules.nextBreaker);
}

bool WinIfReached(const RaceRules& rules, int player) {
  if (matchState.score(player) < BALLS_TO_WIN) return false;
  WinRace(rules, player);
  return true;
}

void LegalMiss(const RaceRules& rules, bool bothPay) {
  matchState.consecutiveFouls(RulesShooter()) = 0;
  PayAndSpot(rules, bothPay);
  RulesPassTurn();
}

// A foul; `keepDown` are pocketed balls that stay down (credited elsewhere by the caller).
void RaceFoul(const RaceRules& rules, int reason, uint16_t keepDown, bool bothPay) {
  const int p = RulesShooter();
  if (simState.shotTally.offTableBalls[0] || simState.cueBallScratchedF) matchState.shotFlags |= SHOT_KITCHEN_IN_HAND;
  const int fouls = RulesFoul(reason);
  if (rules.threeFoulRule && fouls >= RULES_FOULS_TO_LOSE) return RulesLoseOnFouls(rules.rackType);
  UncountBalls(keepDown);
  SpotPocketedBalls();
  SpotCreditedBall(p);
  if (rules.spotsHeldBalls) {
    PayOwedBalls(p);
    if (bothPay) PayOwedBalls(p ^ 1);
    SpotHeldBalls();
  }
  if (matchState.shotFlags & SHOT_BALL_IN_HAND) SpotBallNearestHeadString();
  Recount(0);
  Recount(1);
  RulesPassTurn();
}

// The fouls every race game shares, and the game's own break test when nothing was pocketed.
// Returns the reason, 0 for none; *flags gets the extra shot flags of a break foul.
int CommonFoul(bool anyPocketed, int breakReason, uint8_t* flags) {
  if (rulesState.shotClockExpiredF) return REASON_SHOT_CLOCK_EXPIRED;
  if (!IsKitchenShotLegal()) return REASON_CUE_NOT_OUT_OF_KITCHEN;
  if (simState.cueBallScratchedF) return REASON_SCRATCH;
  if (AnyBallOffTable() || simState.shotTally.offTableBalls[0]) return REASON_BALL_OFF_TABLE;
  if (anyPocketed) return 0;
  if (breakReason) {
    *flags = SHOT_ILLEGAL_BREAK;
    return breakReason;
  }
  if (simState.shotTally.firstBallHit == 0) return REASON_BALL_NOT_HIT;
  if (cushionBallCount == 0) return REASON_RAIL_NOT_HIT;
  return 0;
}

// Start of every race game's shot; returns the number of object balls pocketed.
int StartRaceShot(const RaceRules& rules) {
  rulesServices.countShot(RulesShooter(), simState.gameType);
  const bool keepScores = rules.breakNeedsFlag && (matchState.shotFlags & SHOT_AFTER_ILLEGAL_BREAK);
  if (BreakShot() && !keepScores) {
    for (int q = 0; q < 2; ++q) {
      matchState.consecutiveFouls(q) = 0;
      matchState.creditedBalls[q] = 0;
      matchState.ballsOwed[q] = 0;
      matchState.score(q) = 0;
    }
    matchState.ruleBallMask = 0;
    RulesNewMatchIfWon();
  }
  if (rules.rackType != GAME_ONE_POCKET) RulesKeepShotEndBalls();
  BuildBallMasks();
  CountCushionBalls();
  return RulesObjectBallsPocketed();
}

// Credits one ball to the shooter, holding the other pocketed balls off the table.
// Bank pool pays owed balls only once the table is empty, honolulu with every credit.
void CreditOne(const RaceRules& rules, int ball) {
  const int p = RulesShooter();
  rulesServices.countBallsMade(p, simState.gameType, 1);
  if (rules.rackType == GAME_BANK_POOL) {
    HoldAllButBankBall();
  } else {
    HoldAllButCalledBall(ball);
  }
  Credit(p, static_cast<uint16_t>(1u << ball));
  if (rules.rackType != GAME_BANK_POOL) PayOwedBalls(p);
  Recount(p);
  if (RulesObjectBallsOnTable() == 0) PayAndSpot(rules, false);
  matchState.consecutiveFouls(p) = 0;
}

// The shot pocketed balls but does not score: they come back and the turn passes.
void Unscored(const RaceRules& rules, int outcome, int reason) {
  matchState.shotOutcome = static_cast<uint8_t>(outcome);
  matchState.outcomeReason = static_cast<uint8_t>(reason);
  matchState.consecutiveFouls(RulesShooter()) = 0;
  SpotPocketedBalls();
  PayAndSpot(rules, false);
  RulesPassTurn();
}

int LowestPocketed() {
  for (int b = 1; b <= LAST_OBJECT_BALL && b < simState.ballCount; ++b) {
    if (matchState.pocketedMask & BallBit(b)) return b;
  }
  return 0;
}

}  // namespace

void EvaluateBankPool() {
  const RaceRules& rules = BANK_POOL;
  const int made = StartRaceShot(rules);
  const bool breakFoul = BreakShot() && made == 0 && objectCushionBallCount < BANK_BREAK_CUSHION_BALLS;
  uint8_t flags = 0;
  const int reason = CommonFoul(made > 0, breakFoul ? REASON_4_BALLS_NO_RAILS : 0, &flags);
  if (reason) {
    if (flags) matchState.shotFlags |= flags | SHOT_KITCHEN_IN_HAND;
    return RaceFoul(rules, reason, 0, false);
  }
  const int p = RulesShooter();
  if (made == 0) return LegalMiss(rules, false);
  if (BreakShot()) {
    matchState.consecutiveFouls(p) = 0;
    SpotPocketedBalls();
    return;
  }
  const int bank = simState.shotTally.bankBall;
  const bool clean = bank >= 1 && bank <= LAST_OBJECT_BALL;
  if (clean && IsCalledShotMade()) {
    CreditOne(rules, bank);
    WinIfReached(rules, p);
    return;
  }
  if (clean) return Unscored(rules, OUTCOME_MISCALL, REASON_NONE);
  Unscored(rules, OUTCOME_ILLEGAL_SHOT, bank == 0 ? REASON_NOT_A_BANK_SHOT : REASON_NOT_BANKED_CLEANLY);
}

void EvaluateOnePocket() {
  const RaceRules& rules = ONE_POCKET;
  const int made = StartRaceShot(rules);
  const int p = RulesShooter();
  const int q = p ^ 1;
  uint16_t own = 0, other = 0;
  CountBallsInPocket(matchState.onePocketPockets[p], &own);
  CountBallsInPocket(matchState.onePocketPockets[q], &other);
  uint8_t flags = 0;
  const int reason = CommonFoul(made > 0, 0, &flags);
  if (reason) {
    // Balls that reached the opponent's pocket count for him and stay down, unless the cue
    // ball or a ball left the table.
    const bool creditOther = reason != REASON_SCRATCH && reason != REASON_BALL_OFF_TABLE;
    const uint16_t keep = creditOther ? other : 0;
    RaceFoul(rules, reason, keep, true);
    if (keep && matchState.shotOutcome == OUTCOME_FOUL) {
      Credit(q, keep);
      WinIfReached(rules, q);
    }
    return;
  }
  if (made == 0) return LegalMiss(rules, true);
  matchState.consecutiveFouls(p) = 0;
  if (own) {
    int n = 0;
    for (uint16_t s = own; s; s &= s - 1) ++n;
    rulesServices.countBallsMade(p, simState.gameType, n);
    // The balls in either player's pocket are credited and stay down; only the others wait.
    HoldAllButOwnPocket(static_cast<uint16_t>(own | other));
    Credit(p, own);
    Credit(q, other);
    if (RulesObjectBallsOnTable() == 0) PayAndSpot(rules, true);
    if (!WinIfReached(rules, p)) WinIfReached(rules, q);
    return;
  }
  UncountBalls(other);
  SpotPocketedBalls();
  PayAndSpot(rules, true);
  Credit(q, other);
  if (!WinIfReached(rules, q)) RulesPassTurn();
}

void EvaluateBasicPocketBilliards() {
  const RaceRules& rules = BASIC;
  const int made = StartRaceShot(rules);
  const bool breakFoul = BreakShot() && made == 0 && objectCushionBallCount == 0;
  uint8_t flags = 0;
  const int reason = CommonFoul(made > 0, breakFoul ? REASON_1_BALL_NO_RAIL : 0, &flags);
  if (reason) {
    matchState.shotFlags |= flags;
    return RaceFoul(rules, reason, 0, false);
  }
  if (made == 0) return LegalMiss(rules, false);
  const int p = RulesShooter();
  if (!IsCalledShotMade()) {
    matchState.shotOutcome = OUTCOME_MISCALL;
    matchState.consecutiveFouls(p) = 0;
    SpotPocketedBalls();
    RulesPassTurn();
    return;
  }
  uint16_t set = 0;
  rulesServices.countBallsMade(p, simState.gameType, CountBallsInPockets(&set));
  Credit(p, set);
  PayOwedBalls(p);
  Recount(p);
  matchState.consecutiveFouls(p) = 0;
  WinIfReached(rules, p);
}

void EvaluateHonolulu() {
  const RaceRules& rules = HONOLULU;
  const int made = StartRaceShot(rules);
  const bool breakFoul =
      BreakShot() && made == 0 && (cushionBallCount <= 2 || !RulesCueBallTouchedCushion());
  uint8_t flags = 0;
  const int reason = CommonFoul(made > 0, breakFoul ? REASON_CUE_2_BALLS_NO_RAILS : 0, &flags);
  if (reason) return RaceFoul(rules, reason, 0, false);
  if (made == 0) return LegalMiss(rules, false);

  const int p = RulesShooter();
  const int called = matchState.calledShotBall();
  const bool hasCall = called != NONE && matchState.calledShotPocket() != NONE;
  const bool callMade = IsCalledShotMade() != 0;
  // Nothing called counts as called and made: the lowest ball pocketed is the one credited.
  const int credited = hasCall ? called : LowestPocketed();
  const bool creditable = credited >= 1 && credited <= LAST_OBJECT_BALL &&
                          (matchState.pocketedMask & BallBit(credited));
  if (BreakShot()) {
    matchState.consecutiveFouls(p) = 0;
    if (hasCall && callMade && creditable) return CreditOne(rules, credited);
    return Unscored(rules, OUTCOME_MISCALL, REASON_NONE);
  }
  if (!callMade) return Unscored(rules, OUTCOME_MISCALL, REASON_NONE);
  const int first = simState.shotTally.firstBallHit;
  const int bank = simState.shotTally.bankBall;
  const bool honolulu = (credited == first && simState.shotTally.secondObjectBall != 0) || credited != first ||
                        (bank >= 1 && bank <= LAST_OBJECT_BALL) || simState.shotTally.kickBall != 0;
  if (!honolulu || !creditable) return Unscored(rules, OUTCOME_ILLEGAL_SHOT, REASON_NOT_VALID_HONOLULU);
  CreditOne(rules, credited);
  WinIfReached(rules, p);
}
