// Cowboy: points for pocketed balls and caroms up to exactly 90, caroms alone to 100, then a
// called scratch off the 1 for the 101st point.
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

// Judges a finished cowboy shot and updates scores, runs, fouls and the turn. EvaluateCowboy first
// gathers the tallies and respots balls 1, 3 and 5, then works out the points the shot would gain
// from the score before it. A shot with a gain and a shot without one go through separate foul
// tests, whose order decides which reason is reported. Fouls end in CowboyFoul, which takes back
// the run; a scoring shot leaves the turn with the shooter, and a legal miss passes it.
constexpr int EXACT_POINTS = 90;
constexpr int CALL_POINTS = 100;
constexpr int WINNING_POINTS = 101;
constexpr int BREAK_BALL = 3;
constexpr int SPOTTED_BALLS[] = {1, 3, 5};

bool BreakShot() { return (shotStartFlags & SHOT_BREAK) != 0; }

// Puts a ball that left the table back on its cowboy spot when nothing covers the spot.
int SpotCowboyBall(int ball) {
  // The result says whether the ball is on the table: 1 if it never left or was placed, 0 if its
  // spot is covered and it stays off.
  if (simState.balls[ball].phase != PHASE_OFF_TABLE) return 1;
  const double x = rulesState.rackLayouts[GAME_COWBOY].pos[ball][0];
  const double z = rulesState.rackLayouts[GAME_COWBOY].pos[ball][1];
  for (int i = 0; i < simState.ballCount && i < BALL_SLOTS; ++i) {
    if (i == ball || simState.balls[i].phase == PHASE_OFF_TABLE) continue;
    const double dx = simState.balls[i].pos[0] - x, dz = simState.balls[i].pos[2] - z;
    // Compares squared distances, so a centre closer than 2 units covers the spot. With dx 1 and
    // dz 1.5 the sum is 3.25, and the ball is not placed.
    if (dx * dx + dz * dz < 4.0) return 0;
  }
  simState.balls[ball].pos[0] = x;
  simState.balls[ball].pos[1] = 0.0;
  simState.balls[ball].pos[2] = z;
  simState.balls[ball].phase = PHASE_REST;
  simState.balls[ball].changed = 1;
  return 1;
}

// The cue ball and balls 1, 3 and 5 back to their starting positions.
void RestoreStartingPositions() {
  // Unlike SpotCowboyBall, this moves the balls without testing whether their spots are covered,
  // and also when they are still on the table.
  for (int ball : {0, 1, 3, 5}) {
    simState.balls[ball].pos[0] = rulesState.rackLayouts[GAME_COWBOY].pos[ball][0];
    simState.balls[ball].pos[1] = 0.0;
    simState.balls[ball].pos[2] = rulesState.rackLayouts[GAME_COWBOY].pos[ball][1];
    simState.balls[ball].phase = PHASE_REST;
    simState.balls[ball].changed = 1;
  }
  rulesServices.markSceneDirty();
}

void CowboyFoul(int reason, uint8_t flags, bool ballOneSpotted) {
  const int p = RulesShooter();
  const int other = p ^ 1;
  matchState.shotFlags |= flags;
  // A loss on fouls ends here, before the run is taken back or the turn passed.
  if (RulesFoul(reason) >= RULES_FOULS_TO_LOSE) return RulesLoseOnFouls(GAME_COWBOY);
  // With the opponent at 100 and the 1 ball's spot covered, the opponent would have no 1 ball to
  // scratch off, so the starting layout is restored and the cue ball is given in hand.
  if (!ballOneSpotted && matchState.score(other) == CALL_POINTS) {
    RestoreStartingPositions();
    matchState.shotFlags |= SHOT_KITCHEN_IN_HAND;
  }
  // The run so far is forfeited: a score of 57 with 12 run points falls to 45. The fouling shot's
  // own gain was never added, so it needs no undoing.
  matchState.score(p) = static_cast<int16_t>(matchState.score(p) - matchState.runPoints(p));
  matchState.runPoints(0) = 0;
  matchState.runPoints(1) = 0;
  RulesPassTurn();
}

}  // namespace

int RespotCowboyBalls() {
  int ballOne = 1;
  for (int ball : SPOTTED_BALLS) {
    const int placed = SpotCowboyBall(ball);
    if (ball == 1) ballOne = placed;
  }
  // Only the 1 ball's result is reported, because CowboyFoul depends on that ball alone.
  return ballOne;
}

// An empty list also gives 1, so the caller must test separately that the 1 was hit first.
int OnlyBallOneTouched() {
  for (int k = 0; k < simState.shotTally.ballsTouchedCount && k < BALL_SLOTS; ++k) {
    if (simState.shotTally.ballsTouched[k] != 1) return 0;
  }
  return 1;
}

void EvaluateCowboy() {
  const int p = RulesShooter();
  rulesServices.countShot(p, simState.gameType);
  if (BreakShot()) {
    for (int q = 0; q < 2; ++q) {
      matchState.consecutiveFouls(q) = 0;
      matchState.score(q) = 0;
      matchState.runPoints(q) = 0;
    }
    matchState.ruleBallMask = 0;
    RulesNewMatchIfWon();
  }
  RulesKeepShotEndBalls();
  BuildBallMasks();
  uint16_t pocketedSet = 0;
  const int pocketed = CountBallsInPockets(&pocketedSet);
  CountCushionBalls();
  const int ballOneSpotted = RespotCowboyBalls();

  // The score before this shot; the limits at 90 and 100 below are tested against it. A break has
  // already reset it to 0.
  const int score = matchState.score(p);
  const int first = simState.shotTally.firstBallHit;
  const bool scratch = simState.cueBallScratchedF != 0;
  const bool callMade = IsCalledShotMade() != 0;
  const bool onlyOne = OnlyBallOneTouched() != 0;
  int gain = 0;
  if (score < CALL_POINTS) {
    for (int b = 1; b <= 15; ++b) gain += (pocketedSet & (1u << b)) ? b : 0;
    const int touched = simState.shotTally.ballsTouchedCount;
    // Caroms add to the pocketed numbers: pocketing the 3 and 5 while touching two balls gains 3 +
    // 5 + 1 = 9. Touching three or more gives 2.
    gain += touched >= 3 ? 2 : (touched == 2 ? 1 : 0);
  } else if (score == CALL_POINTS && scratch && callMade && first == 1 && onlyOne) {
    // The 101st point is the cue ball's scratch off the 1; with nothing called any pocket
    // counts, but a shot that keeps the cue ball on the table gains nothing.
    gain = 1;
  }

  if (rulesState.shotClockExpiredF) {
    return CowboyFoul(REASON_SHOT_CLOCK_EXPIRED, BreakShot() ? SHOT_KITCHEN_IN_HAND : 0, ballOneSpotted);
  }
  if (gain > 0) {
    if (BreakShot() && first != BREAK_BALL) {
      return CowboyFoul(REASON_3_BALL_NOT_HIT_FIRST, SHOT_ILLEGAL_BREAK, ballOneSpotted);
    }
    if (!IsKitchenShotLegal()) return CowboyFoul(REASON_CUE_NOT_OUT_OF_KITCHEN, 0, ballOneSpotted);
    // At 100 a scratch with a gain is the winning shot, so only lower scores are penalised.
    if (scratch && score < CALL_POINTS) return CowboyFoul(REASON_SCRATCH, SHOT_KITCHEN_IN_HAND, ballOneSpotted);
    if (AnyBallOffTable()) return CowboyFoul(REASON_BALL_OFF_TABLE, 0, ballOneSpotted);
    // From 85 a gain of 5 reaches 90 and stands, but a gain of 6 would make 91 and is a foul.
    if (score < EXACT_POINTS && score + gain > EXACT_POINTS) {
      return CowboyFoul(REASON_POINT_90_NOT_EXACT, 0, ballOneSpotted);
    }
    // From 90 to 99 only caroms count, so a pocketed ball spoils the shot even if a carom was made
    // too.
    if (score >= EXACT_POINTS && score < CALL_POINTS && pocketed > 0) {
      return CowboyFoul(REASON_NOT_A_CAROM, 0, ballOneSpotted);
    }
    // Caroms stop at 100: the 101st point is only the called scratch.
    if (score < CALL_POINTS && score + gain > CALL_POINTS) gain = CALL_POINTS - score;
    matchState.score(p) = static_cast<int16_t>(score + gain);
    matchState.runPoints(p) = static_cast<uint16_t>(matchState.runPoints(p) + gain);
    matchState.consecutiveFouls(p) = 0;
    RespotCowboyBalls();
    if (matchState.score(p) >= WINNING_POINTS) {
      rulesServices.countPoints(p, simState.gameType, matchState.runPoints(p));
      RulesEndGame(p, REASON_WINS + p, GAME_COWBOY, NEXT_BREAKER_WINNER);
    }
    return;
  }

  if (BreakShot() && first != BREAK_BALL) {
    return CowboyFoul(REASON_3_BALL_NOT_HIT_FIRST, SHOT_ILLEGAL_BREAK, ballOneSpotted);
  }
  if (BreakShot() && cushionBallCount == 0) {
    return CowboyFoul(REASON_RAIL_NOT_HIT, SHOT_ILLEGAL_BREAK, ballOneSpotted);
  }
  const bool atCall = score == CALL_POINTS;
  if (first != 0) {
    // The special cases at 100 come before the plain scratch test, which would otherwise hide
    // their reasons.
    if (scratch && atCall && first == 1 && onlyOne && !callMade) {
      return CowboyFoul(REASON_MISCALL_ON_CUE_BALL, SHOT_KITCHEN_IN_HAND, ballOneSpotted);
    }
    if (scratch && atCall && callMade && !onlyOne) {
      return CowboyFoul(REASON_CUE_HIT_OTHER_THAN_1, 0, ballOneSpotted);
    }
    if (scratch) return CowboyFoul(REASON_SCRATCH, SHOT_KITCHEN_IN_HAND, ballOneSpotted);
    if (AnyBallOffTable()) return CowboyFoul(REASON_BALL_OFF_TABLE, 0, ballOneSpotted);
    if (cushionBallCount == 0) return CowboyFoul(REASON_RAIL_NOT_HIT, 0, ballOneSpotted);
    if (atCall && (first != 1 || !onlyOne)) return CowboyFoul(REASON_CUE_HIT_OTHER_THAN_1, 0, ballOneSpotted);
  } else if (scratch) {
    return CowboyFoul(REASON_SCRATCH, SHOT_KITCHEN_IN_HAND, ballOneSpotted);
  } else {
    // No ball was hit; a cue ball that broke the kitchen rule is reported as that instead of as a
    // plain miss.
    const int reason = IsKitchenShotLegal() ? REASON_BALL_NOT_HIT : REASON_CUE_NOT_OUT_OF_KITCHEN;
    return CowboyFoul(reason, 0, ballOneSpotted);
  }
  // A legal miss.
  matchState.consecutiveFouls(p) = 0;
  RespotCowboyBalls();
  // The run is counted before the turn passes, while p's run points are still intact.
  rulesServices.countPoints(p, simState.gameType, matchState.runPoints(p));
  RulesPassTurn();
  matchState.runPoints(matchState.currentPlayer) = 0;
}
