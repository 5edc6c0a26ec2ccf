// The rotation games: the cue ball must first hit the lowest-numbered ball on the table.
// 9-, 10- and 6-ball share one rule function; 3-ball and rotation vary it; shark skins counts
// strokes through three racks.
#include "core/core.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "rules/rules_services.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"
#include "rules/pocket_game_helpers.h"
#include "rules/rules_local.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

// Judges a finished shot in the games where the lowest ball must be hit first, and decides whether
// the shooter continues, the turn passes, a foul is charged or the game ends. An evaluator reads
// the flags from the start of the shot, builds the ball masks and cushion counts, and then runs
// its tests in a fixed order. The first test that fails names the reason, so reordering them
// changes what players are told. Most games share EvaluateFamily; rotation adds points, and shark
// skins counts strokes and racks its own stages.
constexpr int ROTATION_PLAY_ON_LIMIT = 60;
constexpr int BREAK_CUSHION_BALLS = 4;
constexpr int32_t OBJECT_BALLS = 0x7fff;

// Tests the flags from the start of the shot, because matchState.shotFlags is rewritten while the
// shot is being judged.
bool BreakShot() { return (shotStartFlags & SHOT_BREAK) != 0; }
bool Scratched() { return simState.cueBallScratchedF != 0; }
bool GameBallPocketed(int ball) { return ball > 0 && (matchState.pocketedMask & BallBit(ball)); }

// The shooter wins and breaks the next rack; the game ball is counted before the ratings save
// the statistics.
void WinGame(int rackType, int gameBall) {
  // The statistic counts only a game ball that was also the lowest ball. A 9 made off the 2 wins
  // the game without being counted here.
  const int p = RulesShooter();
  if (gameBall > 0 && lowestBall == gameBall) rulesServices.countGameBallMade(p, simState.gameType);
  matchState.consecutiveFouls(p) = 0;
  RulesEndGame(p, REASON_WINS + p, rackType, NEXT_BREAKER_WINNER);
}

struct FamilyRules {
  int gameBall;      // 0: the table is to be cleared (3-ball)
  bool sixOrder;     // 6-ball and 3-ball order of the nothing-pocketed tests
  int rackType;
};

// flags: the shot flags a foul leaves; -1 for the default, ball in hand anywhere.
void FamilyFoul(const FamilyRules& rules, int reason, int flags) {
  // The flags are replaced, not merged, so with the default a push-out offer or break flag
  // disappears after a foul.
  matchState.shotFlags = static_cast<uint8_t>(flags < 0 ? int{SHOT_BALL_IN_HAND} : flags);
  // Losing on fouls ends the game here, before any ball is spotted or the turn passes.
  if (RulesFoul(reason) >= RULES_FOULS_TO_LOSE) return RulesLoseOnFouls(rules.rackType);
  // In 3-ball a foul may have cleared the table. Then all the balls come back, as the next player
  // would otherwise have nothing to hit.
  if (rules.gameBall == 0 && RulesObjectBallsOnTable() == 0) {
    SpotAllPocketedBalls();
    SpotOffTableBalls();
  } else {
    SpotPocketedBalls();
  }
  RulesPassTurn();
}

// Ends a turn without a foul or a ball made, which also breaks the shooter's run of consecutive
// fouls. Rotation uses it too.
void LegalMiss() {
  matchState.outcomeReason = REASON_NONE;
  matchState.consecutiveFouls(RulesShooter()) = 0;
  RulesPassTurn();
}

void EvaluateFamily(const FamilyRules& rules) {
  const int p = RulesShooter();
  rulesServices.countShot(p, simState.gameType);
  if (BreakShot()) {
    matchState.consecutiveFouls(0) = 0;
    matchState.consecutiveFouls(1) = 0;
    // The offer stays if the breaker pockets a ball and plays on, since that path leaves the flags
    // alone.
    matchState.shotFlags |= SHOT_PUSH_OUT_ALLOWED;
    RulesNewMatchIfWon();
  }
  // Counts an attempt at the game ball, made or not; WinGame counts the success under the same
  // condition.
  if (rules.gameBall > 0 && lowestBall == rules.gameBall) rulesServices.countShotAtGameBall(p, simState.gameType);
  BuildBallMasks();
  CountCushionBalls();
  if (rules.gameBall > 0 && simState.shotTally.offTableBalls[rules.gameBall]) SpotBall(rules.gameBall);

  const bool expired = rulesState.shotClockExpiredF != 0;
  const bool scratch = Scratched();
  const bool offTable = AnyBallOffTable() != 0;
  const int first = simState.shotTally.firstBallHit;

  // A push out needs neither the lowest ball nor a cushion, so only the clock, a scratch or a ball
  // off the table can make it a foul. Returning here also means a game ball pocketed on it does
  // not win.
  if (shotStartFlags & SHOT_PUSH_OUT_DECLARED) {
    matchState.shotFlags &= static_cast<uint8_t>(~SHOT_PUSH_OUT_DECLARED);
    if (expired) return FamilyFoul(rules, REASON_SHOT_CLOCK_EXPIRED, -1);
    if (scratch) return FamilyFoul(rules, REASON_SCRATCH, -1);
    if (offTable) return FamilyFoul(rules, REASON_BALL_OFF_TABLE, -1);
    matchState.shotOutcome = OUTCOME_PUSH_OUT;
    matchState.outcomeReason = REASON_NONE;
    matchState.consecutiveFouls(p) = 0;
    RulesPassTurn();
    SpotPocketedBalls();
    // Written last and as a whole value, so nothing from the turn change remains. This flag lets
    // the next player hand the shot back through TogglePushOut.
    matchState.shotFlags = SHOT_PUSH_OUT_PLAYED;
    return;
  }

  // A pocketed ball satisfies both the cushion rule and the break rule, so neither is tested in
  // this block.
  if (RulesObjectBallsPocketed() > 0) {
    if (expired) return FamilyFoul(rules, REASON_SHOT_CLOCK_EXPIRED, -1);
    if (first != lowestBall) return FamilyFoul(rules, REASON_LOW_BALL_NOT_HIT_FIRST, -1);
    if (scratch) return FamilyFoul(rules, REASON_SCRATCH, -1);
    if (offTable) return FamilyFoul(rules, REASON_BALL_OFF_TABLE, -1);
    rulesServices.countBallsMade(p, simState.gameType, pocketedCount);
    // The game ball wins whenever it falls on a legal shot, even by a combination; without a game
    // ball the table has to be empty.
    const bool won = rules.gameBall > 0 ? GameBallPocketed(rules.gameBall) : RulesObjectBallsOnTable() == 0;
    if (won) return WinGame(rules.rackType, rules.gameBall);
    matchState.consecutiveFouls(p) = 0;
    // The turn is not passed, so the shooter continues.
    return;
  }

  if (expired) {
    // Running out of time on the break gives the cue ball behind the head string and keeps the
    // other flags; later it gives ball in hand anywhere.
    const int flags = BreakShot() ? (matchState.shotFlags | SHOT_KITCHEN_IN_HAND) : SHOT_BALL_IN_HAND;
    return FamilyFoul(rules, REASON_SHOT_CLOCK_EXPIRED, flags);
  }
  // Three object balls to a cushion are a foul on the break, four are enough.
  if (BreakShot() && objectCushionBallCount < BREAK_CUSHION_BALLS) {
    return FamilyFoul(rules, REASON_4_BALLS_NO_RAILS, matchState.shotFlags | SHOT_BALL_IN_HAND);
  }
  // Must come before the lowest-ball test, as 0 differs from any real ball and would be reported
  // as a wrong ball.
  if (first == 0) return FamilyFoul(rules, scratch ? REASON_SCRATCH : REASON_BALL_NOT_HIT, -1);
  if (first != lowestBall) return FamilyFoul(rules, REASON_LOW_BALL_NOT_HIT_FIRST, -1);
  // The order changes only the reason given. If the cue ball drops and no ball reaches a cushion,
  // 6-ball reports the missing rail and 9-ball the scratch.
  if (rules.sixOrder) {
    if (offTable) return FamilyFoul(rules, REASON_BALL_OFF_TABLE, -1);
    if (cushionBallCount == 0) return FamilyFoul(rules, REASON_RAIL_NOT_HIT, -1);
    if (scratch) return FamilyFoul(rules, REASON_SCRATCH, -1);
    return LegalMiss();
  }
  if (scratch) return FamilyFoul(rules, REASON_SCRATCH, -1);
  if (offTable) return FamilyFoul(rules, REASON_BALL_OFF_TABLE, -1);
  if (cushionBallCount > 0) return LegalMiss();
  FamilyFoul(rules, REASON_RAIL_NOT_HIT, -1);
}

// Rotation: every foul spots the pocketed balls; only the flags set by the test give ball in
// hand, and a scratch makes it ball in hand behind the head string.
void RotationFoul(int reason, bool scratch) {
  // Callers pass scratch along with any other reason, so a scratch still restricts the cue ball
  // when another foul is the one reported.
  if (scratch) matchState.shotFlags |= SHOT_KITCHEN_IN_HAND;
  const int fouls = RulesFoul(reason);
  SpotPocketedBalls();
  if (fouls >= RULES_FOULS_TO_LOSE) return RulesLoseOnFouls(GAME_ROTATION);
  RulesPassTurn();
}

int StageStrokeIndex(uint8_t flags) {
  if (flags & SHOT_STAGE_9_BALL) return 2;
  if (flags & SHOT_STAGE_6_BALL) return 1;
  return 0;
}

// Adds to the stage's own slot and to the running total, which must stay in step. A negative n
// takes strokes back.
void AddStrokes(int index, int n) {
  matchState.scoreboard[index] = static_cast<int16_t>(matchState.scoreboard[index] + n);
  matchState.scoreboard[SCORE_GAMES_WON + 1] = static_cast<int16_t>(matchState.scoreboard[SCORE_GAMES_WON + 1] + n);
}

// Both conditions are needed: a ball pocketed on a foul and already spotted again is no longer off
// the table and does not end the stage.
bool BallDown(int ball) { return simState.balls[ball].phase == PHASE_OFF_TABLE && GameBallPocketed(ball); }

}  // namespace

void EvaluateNineBall() { EvaluateFamily({9, false, GAME_NINE_BALL}); }
void EvaluateTenBall() { EvaluateFamily({10, false, GAME_TEN_BALL}); }
void EvaluateSixBall() { EvaluateFamily({6, true, GAME_SIX_BALL}); }
void EvaluateThreeBall() { EvaluateFamily({0, true, GAME_THREE_BALL}); }

void EvaluateRotation() {
  const int p = RulesShooter();
  rulesServices.countShot(p, simState.gameType);
  if (BreakShot()) {
    for (int i = 0; i < 2; ++i) {
      matchState.score(i) = 0;
      matchState.consecutiveFouls(i) = 0;
    }
    RulesNewMatchIfWon();
  }
  BuildBallMasks();
  CountCushionBalls();
  const bool offTable = AnyBallOffTable() != 0;
  SpotOffTableBalls();
  const bool scratch = Scratched();
  const int first = simState.shotTally.firstBallHit;

  if (rulesState.shotClockExpiredF) {
    if (BreakShot()) matchState.shotFlags |= SHOT_KITCHEN_IN_HAND;
    return RotationFoul(REASON_SHOT_CLOCK_EXPIRED, scratch);
  }
  if (RulesObjectBallsPocketed() > 0) {
    if (!IsKitchenShotLegal()) return RotationFoul(REASON_CUE_NOT_OUT_OF_KITCHEN, scratch);
    if (first != lowestBall) return RotationFoul(REASON_LOW_BALL_NOT_HIT_FIRST, scratch);
    if (scratch) return RotationFoul(REASON_SCRATCH, true);
    if (offTable) return RotationFoul(REASON_BALL_OFF_TABLE, scratch);
    rulesServices.countBallsMade(p, simState.gameType, pocketedCount);
    int points = 0;
    for (int b = 1; b < simState.ballCount && b < BALL_SLOTS; ++b) {
      // Each ball scores its number, so pocketing 3 and 11 gives 14 points.
      if (matchState.pocketedMask & BallBit(b)) points += b;
    }
    rulesServices.countPoints(p, simState.gameType, points);
    matchState.score(p) = static_cast<int16_t>(matchState.score(p) + points);
    matchState.consecutiveFouls(p) = 0;
    // Balls 1 to 15 add up to 120, so 61 cannot be caught. At 60 or less the shooter plays on
    // while balls remain; whoever makes the last one wins, even at 60 to 60.
    if (RulesObjectBallsOnTable() > 0 && matchState.score(p) <= ROTATION_PLAY_ON_LIMIT) return;
    // This extra point comes after countPoints, so the statistics do not include it.
    matchState.score(p) += 1;
    return RulesEndGame(p, REASON_WINS + p, GAME_ROTATION, NEXT_BREAKER_WINNER);
  }
  if (BreakShot() && objectCushionBallCount < BREAK_CUSHION_BALLS) {
    matchState.shotFlags |= SHOT_ILLEGAL_BREAK | SHOT_KITCHEN_IN_HAND;
    return RotationFoul(REASON_4_BALLS_NO_RAILS, scratch);
  }
  if (first == 0 && !scratch) return RotationFoul(REASON_BALL_NOT_HIT, false);
  // Tested before the kitchen and lowest-ball rules, so a scratch that hits nothing is reported as
  // a scratch. The tests below can therefore pass false.
  if (scratch) return RotationFoul(REASON_SCRATCH, true);
  if (!IsKitchenShotLegal()) return RotationFoul(REASON_CUE_NOT_OUT_OF_KITCHEN, false);
  if (first != lowestBall) return RotationFoul(REASON_LOW_BALL_NOT_HIT_FIRST, false);
  if (offTable) return RotationFoul(REASON_BALL_OFF_TABLE, false);
  if (cushionBallCount > 0) return LegalMiss();
  RotationFoul(REASON_RAIL_NOT_HIT, false);
}

// Scores one shot in strokes and moves through the 3, 6 and 9-ball racks. The turn is never passed
// here; the same player shoots until the 9-ball stage ends.
void EvaluateSharkSkins() {
  if (BreakShot()) {
    for (int i = 0; i < 4; ++i) matchState.scoreboard[i] = 0;
    matchState.consecutiveFouls(0) = 0;
    matchState.gamesPerMatch() = 1;
  }
  // Cleared for the next shot only; whether this shot was the first of its rack is read from
  // shotStartFlags below.
  matchState.shotFlags &= static_cast<uint8_t>(~SHOT_STAGE_RACKED);
  BuildBallMasks();
  CountCushionBalls();
  const bool offTable = AnyBallOffTable() != 0;
  SpotOffTableBalls();
  const bool scratch = Scratched();
  const int first = simState.shotTally.firstBallHit;

  int reason = REASON_NONE;
  if (rulesState.shotClockExpiredF) {
    reason = REASON_SHOT_CLOCK_EXPIRED;
  } else if (RulesObjectBallsPocketed() > 0) {
    if (first != lowestBall) reason = REASON_LOW_BALL_NOT_HIT_FIRST;
    else if (scratch) reason = REASON_SCRATCH;
    else if (offTable) reason = REASON_BALL_OFF_TABLE;
  } else {
    if (first == 0 && !scratch) reason = REASON_BALL_NOT_HIT;
    else if (first != lowestBall) reason = REASON_LOW_BALL_NOT_HIT_FIRST;
    else if (scratch) reason = REASON_SCRATCH;
    else if (cushionBallCount == 0) reason = REASON_RAIL_NOT_HIT;
  }
  // Copied now because racking a new stage rewrites the stage bits that the tests below depend on.
  const uint8_t stageFlags = matchState.shotFlags;
  const int stage = StageStrokeIndex(stageFlags);
  if (reason != REASON_NONE) {
    matchState.shotOutcome = OUTCOME_FOUL;
    matchState.outcomeReason = static_cast<uint8_t>(reason);
    matchState.shotFlags |= SHOT_BALL_IN_HAND;
    AddStrokes(stage, 2);
    SpotPocketedBalls();
    // After this foul the stage is not examined; other fouls still go on to the stage tests.
    if (reason == REASON_LOW_BALL_NOT_HIT_FIRST) return;
  } else {
    AddStrokes(stage, 1);
  }

  const bool firstOfStage = (shotStartFlags & SHOT_STAGE_RACKED) != 0;
  auto rackStage = [](uint8_t stageBit, int rackType) {
    // The stage bit goes in before RackBalls, which keeps only stage bits, and SHOT_STAGE_RACKED
    // after it, since RackBalls would drop it.
    matchState.shotFlags = static_cast<uint8_t>(
        (matchState.shotFlags & ~(SHOT_STAGE_3_BALL | SHOT_STAGE_6_BALL | SHOT_STAGE_9_BALL)) | stageBit);
    RackBalls(rackType, 0);
    matchState.shotFlags |= SHOT_STAGE_RACKED;
  };
  if (stageFlags & SHOT_STAGE_3_BALL) {
    if (RulesObjectBallsOnTable() == 0) rackStage(SHOT_STAGE_6_BALL, GAME_SIX_BALL);
  } else if (stageFlags & SHOT_STAGE_6_BALL) {
    if (BallDown(6)) {
      // A game ball made on the first shot of a rack does not finish the stage. The rack is
      // repeated and a stroke taken back, so a legal shot costs 1 - 1 = 0.
      if (firstOfStage) {
        rackStage(SHOT_STAGE_6_BALL, GAME_SIX_BALL);
        AddStrokes(1, -1);
      } else {
        rackStage(SHOT_STAGE_9_BALL, GAME_NINE_BALL);
      }
    }
  } else if (stageFlags & SHOT_STAGE_9_BALL) {
    if (BallDown(9)) {
      if (firstOfStage) {
        rackStage(SHOT_STAGE_9_BALL, GAME_NINE_BALL);
        AddStrokes(2, -1);
      } else {
        matchState.shotOutcome = OUTCOME_GAME_OVER;
        matchState.outcomeReason = REASON_NONE;
        // Going back to the 3-ball stage makes RackBalls set the break flag, and the next shot
        // then clears the strokes for a new game.
        matchState.shotFlags = static_cast<uint8_t>(
            (matchState.shotFlags & ~(SHOT_STAGE_6_BALL | SHOT_STAGE_9_BALL)) | SHOT_STAGE_3_BALL);
        RackBalls(GAME_THREE_BALL, 0);
      }
    }
  }
}
