// Straight pool (points to a goal, with re-racks) and fifteen ball (points by ball number), and
// the helpers that the pocket games played for points or ball counts share.
#include <cstring>

#include "core/core.h"
#include "rules/game_rules.h"
#include "rules/match_control.h"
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

// Judges a finished shot in straight pool and fifteen ball and updates scores, runs, foul counts
// and the turn. Each evaluator clears the scores on an opening break, builds the ball masks and
// cushion count, spots balls that left the table, and then tests for fouls in a fixed order in
// which the first match gives the reason. Shots that pass go on to scoring, which may re-rack, end
// the game or keep the shooter at the table. The helpers after them count balls and choose those
// to be held for spotting.
constexpr int FOULS_TO_RERACK = 3;
constexpr int THIRD_FOUL_PENALTY = 15;
constexpr int LOWEST_SCORE = -99;
constexpr int ILLEGAL_BREAK_PENALTY = 2;
constexpr int FOUL_PENALTY = 1;
constexpr int FIFTEEN_FOUL_PENALTY = 3;
constexpr int BREAK_CUSHION_BALLS = 3;
constexpr int LAST_OBJECT_BALL = 15;

int Slots() { return simState.ballCount < BALL_SLOTS ? simState.ballCount : BALL_SLOTS; }
bool BreakShot() { return (shotStartFlags & SHOT_BREAK) != 0; }
bool OnTable(int b) { return simState.balls[b].phase != PHASE_OFF_TABLE; }
bool Pocketed(int b) { return (matchState.pocketedMask & BallBit(b)) != 0; }

void AddScore(int player, int delta) {
  int v = matchState.score(player) + delta;
  // Further penalties are lost at the floor: a score of -98 less 3 becomes -99.
  if (v < LOWEST_SCORE) v = LOWEST_SCORE;
  matchState.score(player) = static_cast<int16_t>(v);
}

// The run cannot go below 0: the statistics read it as a count.
void AddRun(int player, int delta) {
  int v = matchState.runPoints(player) + delta;
  // Without this a negative value would wrap to a huge one in the unsigned field.
  if (v < 0) v = 0;
  matchState.runPoints(player) = static_cast<uint16_t>(v);
}

// Score and run stop at their own floors, while the statistics receive the full n.
void TakePoints(int player, int n) {
  AddScore(player, -n);
  AddRun(player, -n);
  rulesServices.countPoints(player, simState.gameType, -n);
}

void GivePoints(int player, int n) {
  AddScore(player, n);
  AddRun(player, n);
  rulesServices.countPoints(player, simState.gameType, n);
}

// Only records the result; points, spotting and the turn are left to the caller.
void Foul(int reason) {
  matchState.shotOutcome = OUTCOME_FOUL;
  matchState.outcomeReason = static_cast<uint8_t>(reason);
}

// ---- straight pool ----

void StraightPoolFoulShot(int reason) {
  const int p = RulesShooter();
  TakePoints(p, FOUL_PENALTY);
  StraightPoolFoul();
  Foul(reason);
  RulesPassTurn();
}

void StraightPoolLegal() {
  const int p = RulesShooter();
  int made = RulesObjectBallsPocketed();
  if (shotStartFlags & SHOT_SAFETY_CALLED) {
    if (made > 0) SpotPocketedBalls();
    // Balls made on a called safety go back on the table and score nothing, so the shot continues
    // as a miss and the turn passes.
    made = 0;
    matchState.shotFlags &= static_cast<uint8_t>(~SHOT_SAFETY_CALLED);
  }
  matchState.consecutiveFouls(p) = 0;
  if (made == 0) {
    RulesPassTurn();
    return;
  }
  rulesServices.countBallsMade(p, simState.gameType, made);
  GivePoints(p, made);
  const int called = IsCalledShotMade();
  if (matchState.score(p) < matchState.pointsGoal()) {
    if (called) {
      // Re-racking needs a called shot that leaves the game open. An empty table gets a full rack;
      // a single ball stays in play and the other balls are racked around it.
      const int left = RulesObjectBallsOnTable();
      if (left == 0) {
        RerackAllBalls();
      } else if (left == 1) {
        for (int b = 1; b < Slots(); ++b) {
          if (OnTable(b)) {
            RerackAroundBall(b);
            break;
          }
        }
      }
    }
  } else if (called) {
    RulesEndGame(p, REASON_WINS + p, GAME_STRAIGHT_POOL, NEXT_BREAKER_WINNER);
  }
  // A shot that was not called made is undone whole, a game it would have won included.
  if (!called) ApplyMiscall(0);
}

// ---- fifteen ball ----

// Fifteen ball has no three-foul rule.
void FifteenBallFoul(int reason, bool kitchen) {
  const int p = RulesShooter();
  if (kitchen) matchState.shotFlags |= SHOT_KITCHEN_IN_HAND;
  RulesFoul(reason);
  // Pocketed balls return first, so that the head string check sees them on the table and moves a
  // ball only if all of them lie in the kitchen.
  SpotPocketedBalls();
  if (matchState.shotFlags & SHOT_BALL_IN_HAND) SpotBallNearestHeadString();
  TakePoints(p, FIFTEEN_FOUL_PENALTY);
  RulesPassTurn();
}

void FifteenBallWin(int winner) {
  // The extra point puts the winner ahead even after a tie: 60 each ends as 61 to 60.
  matchState.score(winner) += 1;
  RulesEndGame(winner, REASON_WINS + winner, GAME_FIFTEEN_BALL, NEXT_BREAKER_WINNER);
}

}  // namespace

// ---- shared helpers ----

int RulesShooter() { return matchState.currentPlayer & 1; }

void RulesPassTurn() {
  matchState.currentPlayer ^= 1;
  // The turn is counted for the player coming to the table, so the switch has to come first.
  rulesServices.countTurn(matchState.currentPlayer, simState.gameType);
}

int RulesObjectBallsOnTable() {
  int n = 0;
  for (int b = 1; b < Slots(); ++b) n += OnTable(b) ? 1 : 0;
  return n;
}

// Counts balls pocketed on this shot from the mask, not from their phase, so spotting them does
// not change the result, while UncountBalls does.
int RulesObjectBallsPocketed() {
  int n = 0;
  for (int b = 1; b < Slots(); ++b) n += Pocketed(b) ? 1 : 0;
  return n;
}

bool RulesCueBallTouchedCushion() {
  return simState.shotTally.railAfterContact[0] != 0 || simState.shotTally.railBeforeContactF != 0;
}

// Has to run before any spotting, or the copy would hold moved balls instead of the positions in
// which the shot ended.
void RulesKeepShotEndBalls() { std::memcpy(shotEndBalls, simState.balls, sizeof(simState.balls)); }

int SumBallsOnTable() {
  int sum = 0;
  for (int b = 1; b < Slots() && b <= LAST_OBJECT_BALL; ++b) sum += OnTable(b) ? b : 0;
  return sum;
}

// A negative pocket accepts every pocket. The optional mask uses bit b for ball b, unlike
// pocketedMask, which goes through BallBit.
int CountBallsInPocket(int pocket, uint16_t* mask) {
  int n = 0;
  uint16_t m = 0;
  for (int b = 1; b < Slots() && b <= LAST_OBJECT_BALL; ++b) {
    if (!Pocketed(b)) continue;
    if (pocket >= 0 && simState.shotTally.pocketOfBall[b] != pocket) continue;
    ++n;
    m = static_cast<uint16_t>(m | (1u << b));
  }
  if (mask) *mask = m;
  return n;
}

int CountBallsInPockets(uint16_t* mask) { return CountBallsInPocket(-1, mask); }

void UncountBalls(uint16_t mask) {
  for (int b = 1; b <= LAST_OBJECT_BALL; ++b) {
    if (mask & (1u << b)) matchState.pocketedMask &= ~BallBit(b);
  }
}

int CountCredited(int player) {
  int n = 0;
  // set &= set - 1 removes the lowest bit, so the loop runs once per ball: 1010 becomes 1000, then
  // 0, giving 2.
  for (uint16_t set = matchState.creditedBallSet(player); set; set &= set - 1) ++n;
  return n;
}

namespace {

void HoldAllBut(uint16_t skip) {
  const int pocketed = CountBallsInPockets(nullptr);
  int held = 0;
  // At most pocketed - 1 balls are held, from the highest down, so one stays down even if skip
  // names no pocketed ball. With 3, 7 and 12 down, skipping 7 holds 12 and 3; an empty skip holds
  // 12 and 7 and leaves 3.
  for (int b = LAST_OBJECT_BALL; b >= 1 && held < pocketed - 1; --b) {
    if (b >= Slots() || !Pocketed(b) || (skip & (1u << b))) continue;
    matchState.ruleBallMask = static_cast<uint16_t>(matchState.ruleBallMask | (1u << b));
    ++held;
  }
}

uint16_t BallSet(int ball) {
  // A number outside 1 to 15 gives an empty set, which also avoids an invalid shift.
  return ball >= 1 && ball <= LAST_OBJECT_BALL ? static_cast<uint16_t>(1u << ball) : 0;
}

}  // namespace

void HoldAllButBankBall() { HoldAllBut(BallSet(simState.shotTally.bankBall)); }
void HoldAllButOwnPocket(uint16_t skip) { HoldAllBut(skip); }
void HoldAllButCalledBall(int ball) { HoldAllBut(BallSet(ball)); }

// Does the work shared by straight pool fouls except the ordinary penalty, which the caller takes.
// A third foul in a row, unless made on a break, brings the large penalty and a new rack;
// otherwise a lost cue ball is played from behind the head string.
void StraightPoolFoul() {
  const int p = RulesShooter();
  matchState.consecutiveFouls(p) += 1;
  if (matchState.consecutiveFouls(p) >= FOULS_TO_RERACK && !BreakShot()) {
    matchState.consecutiveFouls(p) = 0;
    AddScore(p, -THIRD_FOUL_PENALTY);
    AddRun(p, -THIRD_FOUL_PENALTY);
    RackBalls(GAME_STRAIGHT_POOL, 0);
    // The next shot is a break, and without this flag EvaluateStraightPool would clear both
    // scores.
    rulesState.keepScoresOnBreakF = 1;
    RulesPassTurn();
  } else if (simState.cueBallScratchedF || simState.shotTally.offTableBalls[0]) {
    matchState.shotFlags |= SHOT_BEHIND_HEAD_STRING;
    SpotBallNearestHeadString();
  }
  // p was read before the turn could pass, so the foul is counted for the player who made it.
  rulesServices.countFoul(p, simState.gameType);
}

void EvaluateStraightPool() {
  const int p = RulesShooter();
  rulesServices.countShot(p, simState.gameType);
  if (BreakShot() && !rulesState.keepScoresOnBreakF) {
    for (int q = 0; q < 2; ++q) {
      matchState.score(q) = 0;
      matchState.runPoints(q) = 0;
      matchState.consecutiveFouls(q) = 0;
    }
    if (rulesServices.inTournament() && rulesServices.tournamentHandicaps()) ApplyHandicap();
    RulesNewMatchIfWon();
  }
  RulesKeepShotEndBalls();
  BuildBallMasks();
  CountCushionBalls();
  SpotOffTableBalls();

  const bool expired = rulesState.shotClockExpiredF != 0;
  const bool scratch = simState.cueBallScratchedF != 0;
  // The tally still names the balls that SpotOffTableBalls has just put back, so the foul is not
  // lost.
  const bool offTable = AnyBallOffTable() != 0;
  const int made = RulesObjectBallsPocketed();

  if (BreakShot() && made == 0) {
    if (expired) return StraightPoolFoulShot(REASON_SHOT_CLOCK_EXPIRED);
    if (cushionBallCount < BREAK_CUSHION_BALLS || !RulesCueBallTouchedCushion()) {
      TakePoints(p, ILLEGAL_BREAK_PENALTY);
      StraightPoolFoul();
      // StraightPoolFoul is called for its cue ball handling and statistics, but an illegal break
      // must not count towards three fouls in a row.
      matchState.consecutiveFouls(p) = 0;
      Foul(REASON_CUE_2_BALLS_NO_RAILS);
      RulesPassTurn();
      matchState.shotFlags |= SHOT_ILLEGAL_BREAK;
      // Keeps the 2-point penalty when the break is played again.
      rulesState.keepScoresOnBreakF = 1;
      return;
    }
    if (scratch) return StraightPoolFoulShot(REASON_SCRATCH);
    return StraightPoolLegal();
  }
  // The first shot after the break ends the protection, so a later opening break clears the scores
  // again.
  if (!BreakShot()) rulesState.keepScoresOnBreakF = 0;

  if (made == 0) {
    if (expired) return StraightPoolFoulShot(REASON_SHOT_CLOCK_EXPIRED);
    if (scratch) return StraightPoolFoulShot(REASON_SCRATCH);
    if (!IsKitchenShotLegal()) return StraightPoolFoulShot(REASON_CUE_NOT_OUT_OF_KITCHEN);
    if (offTable) return StraightPoolFoulShot(REASON_BALL_OFF_TABLE);
    if (simState.shotTally.firstBallHit == 0) return StraightPoolFoulShot(REASON_BALL_NOT_HIT);
    if (cushionBallCount == 0) return StraightPoolFoulShot(REASON_RAIL_NOT_HIT);
    return StraightPoolLegal();
  }
  if (expired) return StraightPoolFoulShot(REASON_SHOT_CLOCK_EXPIRED);
  int reason = 0;
  if (!BreakShot() && !IsKitchenShotLegal()) {
    reason = REASON_CUE_NOT_OUT_OF_KITCHEN;
  } else if (scratch) {
    reason = REASON_SCRATCH;
  } else if (offTable) {
    reason = REASON_BALL_OFF_TABLE;
  }
  if (reason) {
    // The balls come back before the foul is handled, because StraightPoolFoul may look for a ball
    // beyond the head string.
    SpotPocketedBalls();
    return StraightPoolFoulShot(reason);
  }
  StraightPoolLegal();
}

void EvaluateFifteenBall() {
  const int p = RulesShooter();
  const int other = p ^ 1;
  rulesServices.countShot(p, simState.gameType);
  if (BreakShot()) {
    for (int q = 0; q < 2; ++q) {
      matchState.score(q) = 0;
      matchState.consecutiveFouls(q) = 0;
      matchState.runPoints(q) = 0;
    }
    RulesNewMatchIfWon();
  }
  BuildBallMasks();
  CountCushionBalls();
  SpotOffTableBalls();

  const bool scratch = simState.cueBallScratchedF != 0;
  const bool offTable = AnyBallOffTable() != 0;
  if (rulesState.shotClockExpiredF) return FifteenBallFoul(REASON_SHOT_CLOCK_EXPIRED, BreakShot());

  if (RulesObjectBallsPocketed() == 0) {
    // An illegal break costs no points here; it is recorded, flagged and the turn passes.
    if (BreakShot() && (cushionBallCount <= 2 || !RulesCueBallTouchedCushion())) {
      Foul(REASON_CUE_2_BALLS_NO_RAILS);
      matchState.shotFlags |= SHOT_ILLEGAL_BREAK;
      RulesPassTurn();
      return;
    }
    if (simState.shotTally.firstBallHit == 0) return FifteenBallFoul(REASON_BALL_NOT_HIT, false);
    if (scratch) return FifteenBallFoul(REASON_SCRATCH, true);
    if (!IsKitchenShotLegal()) return FifteenBallFoul(REASON_CUE_NOT_OUT_OF_KITCHEN, false);
    if (offTable) return FifteenBallFoul(REASON_BALL_OFF_TABLE, false);
    if (cushionBallCount == 0) return FifteenBallFoul(REASON_RAIL_NOT_HIT, false);
    matchState.consecutiveFouls(p) = 0;
    RulesPassTurn();
    return;
  }
  if (!IsKitchenShotLegal()) return FifteenBallFoul(REASON_CUE_NOT_OUT_OF_KITCHEN, false);
  if (scratch) return FifteenBallFoul(REASON_SCRATCH, true);
  if (offTable) return FifteenBallFoul(REASON_BALL_OFF_TABLE, false);

  rulesServices.countBallsMade(p, simState.gameType, RulesObjectBallsPocketed());
  int points = 0;
  // Each ball is worth its number, so making 7 and 12 scores 19.
  for (int b = 1; b < Slots() && b <= LAST_OBJECT_BALL; ++b) points += Pocketed(b) ? b : 0;
  GivePoints(p, points);
  matchState.consecutiveFouls(p) = 0;
  const int left = SumBallsOnTable();
  // Play goes on, with the same shooter, while the opponent could still draw level. At 60 to 20
  // with 40 left, 20 + 40 reaches 60 and the game continues; at 65 to 30 with 25 left, 55 falls
  // short and the shooter wins.
  if (RulesObjectBallsOnTable() > 0 && matchState.score(other) + left >= matchState.score(p)) return;
  // A cleared table goes to the higher score; the shooter takes a tie.
  const bool cleared = RulesObjectBallsOnTable() == 0;
  // With balls still on the table the test above has shown the shooter to be out of reach, so
  // scores are compared only on a cleared table.
  const int winner = cleared && matchState.score(other) > matchState.score(p) ? other : p;
  FifteenBallWin(winner);
}
