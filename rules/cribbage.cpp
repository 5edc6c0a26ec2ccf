// Cribbage: two balls whose numbers add up to 15 make a cribbage; the 15 counts only as the
// last ball; the first player to 5 cribbages wins.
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

// Judges a finished cribbage shot, tracking pocketed balls that still wait for their companion as
// bits in cribbageOpenPairs. EvaluateCribbage adds the newly pocketed balls to a copy of those
// bits, and CountCribbages removes completed pairs from it. The copy is stored only after the foul
// tests of a pocketing shot are passed; a foul goes to CribbageFoul, which spots balls and passes
// the turn. Opening a pair or making a cribbage keeps the shooter at the table.
constexpr int PAIR_SUM = 15;
constexpr int LONE_BALL = 15;
constexpr int CRIBBAGES_TO_WIN = 5;
constexpr int DECIDER_SCORE = 4;
constexpr int BREAK_CUSHION_BALLS = 4;

bool BreakShot() { return (shotStartFlags & SHOT_BREAK) != 0; }
bool Pocketed(int b) { return (matchState.pocketedMask & BallBit(b)) != 0; }

void CribbageFoul(int reason, uint8_t flags) {
  const int p = RulesShooter();
  matchState.shotFlags |= flags;
  // A loss on fouls returns before any ball is spotted or the turn passed.
  if (RulesFoul(reason) >= RULES_FOULS_TO_LOSE) return RulesLoseOnFouls(GAME_CRIBBAGE);
  SpotPocketedBalls();
  const int chances = SpotHeldBalls();
  if (chances > 0) rulesServices.countCribbageChances(p, simState.gameType, chances);
  if (matchState.shotFlags & SHOT_BALL_IN_HAND) SpotBallNearestHeadString();
  RulesPassTurn();
}

}  // namespace

void CollectPocketedPairs(uint16_t* open) {
  // The 15 is left out because it has no companion; CountCribbages handles it by itself. Bits
  // already in the set are kept.
  for (int b = 1; b < LONE_BALL; ++b) {
    if (Pocketed(b)) *open = static_cast<uint16_t>(*open | (1u << b));
  }
}

int CountCribbages(uint16_t* open, int* spotFifteen) {
  int made = 0;
  for (int i = 1; i <= 7; ++i) {
    // i runs over the lower ball, from 1 + 14 to 7 + 8. With 3, 5 and 12 open, 3 and 12 are
    // cleared as one cribbage and 5 stays open.
    const uint16_t pair = static_cast<uint16_t>((1u << i) | (1u << (PAIR_SUM - i)));
    if ((*open & pair) == pair) {
      *open = static_cast<uint16_t>(*open & ~pair);
      ++made;
    }
  }
  *spotFifteen = 0;
  if (Pocketed(LONE_BALL)) {
    // The 15 scores only when no object ball remains; otherwise the caller is told to spot it.
    if (RulesObjectBallsOnTable() == 0) {
      ++made;
    } else {
      *spotFifteen = 1;
    }
  }
  return made;
}

int ListCribbageCompanions(uint8_t* out) {
  if (RulesObjectBallsOnTable() == 1 && simState.balls[LONE_BALL].phase != PHASE_OFF_TABLE) {
    out[0] = LONE_BALL;
    return 1;
  }
  int n = 0;
  for (int k = 1; k < LONE_BALL; ++k) {
    // An open 4 lists 11, the ball that completes it.
    if (matchState.cribbageOpenPairs() & (1u << k)) out[n++] = static_cast<uint8_t>(PAIR_SUM - k);
  }
  return n;
}

void EvaluateCribbage() {
  const int p = RulesShooter();
  rulesServices.countShot(p, simState.gameType);
  if (BreakShot()) {
    for (int q = 0; q < 2; ++q) {
      matchState.consecutiveFouls(q) = 0;
      matchState.score(q) = 0;
      matchState.creditedBalls[q] = 0;
    }
    matchState.ruleBallMask = 0;
    RulesNewMatchIfWon();
  }
  RulesKeepShotEndBalls();
  BuildBallMasks();
  CountCushionBalls();
  SpotOffTableBalls();

  // The pairs are counted on a copy: only a legal shot keeps them.
  const bool wasOpen = matchState.cribbageOpenPairs() != 0;
  uint16_t open = matchState.cribbageOpenPairs();
  int cribbages = 0;
  int spotFifteen = 0;
  // A scratch makes no cribbages, so the copy stays as it was before the shot.
  if (!simState.cueBallScratchedF) {
    CollectPocketedPairs(&open);
    cribbages = CountCribbages(&open, &spotFifteen);
  }
  const bool nowOpen = open != 0;

  if (rulesState.shotClockExpiredF) return CribbageFoul(REASON_SHOT_CLOCK_EXPIRED, BreakShot() ? SHOT_KITCHEN_IN_HAND : 0);
  const bool scratch = simState.cueBallScratchedF != 0;
  const int pocketed = RulesObjectBallsPocketed();
  if (pocketed > 0) {
    if (!IsKitchenShotLegal()) return CribbageFoul(REASON_CUE_NOT_OUT_OF_KITCHEN, 0);
    if (scratch) return CribbageFoul(REASON_SCRATCH, SHOT_KITCHEN_IN_HAND);
    if (AnyBallOffTable() || simState.shotTally.offTableBalls[0]) {
      return CribbageFoul(REASON_BALL_OFF_TABLE, simState.shotTally.offTableBalls[0] ? SHOT_KITCHEN_IN_HAND : 0);
    }
    // With a companion owed, pocketing a ball is not enough: if 4 is open, the 11 makes the
    // cribbage, while the 6 alone is a foul.
    if (wasOpen && cribbages == 0) return CribbageFoul(REASON_COMPANION_NOT_POCKETED, 0);
    matchState.cribbageOpenPairs() = open;
    if (spotFifteen) SpotBall(LONE_BALL);
    // Nothing was opened or completed, as when the 15 drops alone too early. The turn passes
    // without a foul.
    if (!wasOpen && !nowOpen && cribbages == 0) {
      RulesPassTurn();
      return;
    }
    rulesServices.countBallsMade(p, simState.gameType, pocketed);
    rulesServices.countCribbagesMade(p, simState.gameType, cribbages);
    matchState.score(p) = static_cast<int16_t>(matchState.score(p) + cribbages);
    matchState.consecutiveFouls(p) = 0;
    // At 4 to 4 the 15 returns to the table, so there is a ball left to play for the fifth
    // cribbage.
    if (matchState.score(0) == DECIDER_SCORE && matchState.score(1) == DECIDER_SCORE &&
        simState.balls[LONE_BALL].phase == PHASE_OFF_TABLE) {
      SpotBall(LONE_BALL);
    }
    if (matchState.score(p) >= CRIBBAGES_TO_WIN) {
      RulesEndGame(p, REASON_WINS + p, GAME_CRIBBAGE, NEXT_BREAKER_WINNER);
    }
    return;
  }

  // Reached only when no ball was pocketed; a break that pockets one does not need the four
  // cushion balls.
  if (BreakShot() && objectCushionBallCount < BREAK_CUSHION_BALLS) {
    return CribbageFoul(REASON_4_BALLS_NO_RAILS, SHOT_ILLEGAL_BREAK | SHOT_KITCHEN_IN_HAND);
  }
  // A scratch that hit nothing is left to the next test, so it is reported as a scratch.
  if (simState.shotTally.firstBallHit == 0 && !scratch) return CribbageFoul(REASON_BALL_NOT_HIT, 0);
  if (scratch) return CribbageFoul(REASON_SCRATCH, SHOT_KITCHEN_IN_HAND);
  if (!IsKitchenShotLegal()) return CribbageFoul(REASON_CUE_NOT_OUT_OF_KITCHEN, 0);
  if (AnyBallOffTable()) return CribbageFoul(REASON_BALL_OFF_TABLE, 0);
  if (cushionBallCount == 0) return CribbageFoul(REASON_RAIL_NOT_HIT, 0);
  // Even an otherwise legal miss is a foul while a companion is owed.
  if (wasOpen) return CribbageFoul(REASON_COMPANION_NOT_POCKETED, 0);
  matchState.consecutiveFouls(p) = 0;
  RulesPassTurn();
}
