// Bowlliards: ten frames scored like ten-pin bowling, up to two innings per frame on a ten-ball
// rack (three in the tenth), with extra frames after a tie.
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

// Tells AfterInning whether a new rack follows a finished frame or a strike or spare inside the
// tenth, where no game may be decided.
uint8_t frameOverF = 0;

namespace {

constexpr int RACK = 10;
constexpr int TENTH = 9;  // frame index of the tenth frame
constexpr int EXTRA = 10; // frame index of an extra frame
// Lies outside the rolls 0 to 10, so an inning without a ball still counts as played.
constexpr uint8_t UNPLAYED = 255;
constexpr uint8_t MARK_STRIKE = 1;
constexpr uint8_t MARK_SPARE = 2;
constexpr uint8_t MARK_SECOND_STRIKE = 4;
constexpr uint8_t MARK_THIRD_STRIKE = 8;
constexpr int DIALOG_CHANGE_TURN = 398;
// Bounds the loop in BowlliardsChangeTurn that fills up a frame with empty innings.
constexpr int MAX_CLOSING_INNINGS = 4;

bool BreakShot() { return (shotStartFlags & SHOT_BREAK) != 0; }

void ClearFrame(BowlliardsFrame& f) {
  f.score = 0;
  f.rolls[0] = f.rolls[1] = f.rolls[2] = UNPLAYED;
  f.marks = 0;
  // -1 means still undecided, 0 nothing owed, and a positive value the number of later rolls that
  // still add to this frame.
  f.bonusOwed = -1;
  f.spare = 0;
}

// Frame and match total move together, so a bonus paid to an earlier frame reaches the total too.
void AddTo(int player, BowlliardsFrame& f, int balls) {
  f.score = static_cast<int16_t>(f.score + balls);
  matchState.score(player) = static_cast<int16_t>(matchState.score(player) + balls);
}

// The rack of the frame opening the next shot: the break bit off, the opening bit on, the
// extra-frame bit kept.
void OpenFrame(uint8_t extra) {
  matchState.shotFlags = static_cast<uint8_t>((matchState.shotFlags & ~SHOT_BREAK) | SHOT_FRAME_OPENING | extra);
}

// After an inning: re-rack when asked for, or put the cue ball in the kitchen after a miscall
// or foul. A decided game racks the next one, which starts without extra frames.
void AfterInning(int rerack, bool cueToKitchen) {
  // Saved first because both the new rack and the kitchen assignment can replace the flags. It is
  // put back before DecideBowlliardsGame, which reads it to see whether the game was already
  // recorded.
  const uint8_t extra = matchState.shotFlags & SHOT_EXTRA_FRAMES;
  if (rerack) {
    RackBalls(GAME_BOWLLIARDS, 0);
    matchState.shotFlags |= extra;
    if (frameOverF && DecideBowlliardsGame()) {
      matchState.shotFlags &= static_cast<uint8_t>(~SHOT_EXTRA_FRAMES);
    } else {
      // Read again instead of using the saved copy, because a tie just found by
      // DecideBowlliardsGame turns the bit on.
      OpenFrame(matchState.shotFlags & SHOT_EXTRA_FRAMES);
    }
  } else if (cueToKitchen) {
    PutCueBallInKitchen();
    matchState.shotFlags = static_cast<uint8_t>(SHOT_KITCHEN_IN_HAND | extra);
  }
  // Cleared on every path, so the count must have gone to ScoreBowlliardsRoll before this function
  // runs.
  matchState.inningBallCount() = 0;
}

}  // namespace

void ClearBowlliardsSheets() {
  for (auto& sheet : matchState.bowlliardsFrames) {
    for (BowlliardsFrame& f : sheet) ClearFrame(f);
  }
  for (int p = 0; p < 2; ++p) {
    matchState.score(p) = 0;
    matchState.consecutiveFouls(p) = 0;
    matchState.bowlliardsFrameIndex(p) = 0;
  }
  matchState.inningBallCount() = 0;
}

// Enters one finished inning as the next roll of the shooter's frame, pays bonuses to earlier
// frames and passes the turn when the frame ends. Returns 1 when a new rack is needed, which
// includes a strike or spare in the tenth that leaves the same player shooting.
int ScoreBowlliardsRoll(int ballsMade) {
  const int p = RulesShooter();
  int a = matchState.bowlliardsFrameIndex(p);
  if (a >= BOWLLIARDS_FRAMES) a = BOWLLIARDS_FRAMES - 1;
  if (ballsMade < 0) ballsMade = 0;
  if (ballsMade > RACK) ballsMade = RACK;
  rulesServices.countBallsMade(p, simState.gameType, ballsMade);
  frameOverF = 0;
  BowlliardsFrame* sheet = matchState.bowlliardsFrames[p];
  BowlliardsFrame& f = sheet[a];
  // The first unplayed slot gives the number of this roll.
  int i = 0;
  while (i < 3 && f.rolls[i] != UNPLAYED) ++i;
  const auto roll = static_cast<uint8_t>(ballsMade);
  bool over = false;
  bool rerack = false;

  if (a < TENTH) {
    if (i == 0) {
      f.rolls[0] = roll;
      if (ballsMade == RACK) {
        f.marks = MARK_STRIKE;
        // A strike collects the next two rolls and a spare the next one; both are paid by the loop
        // below as those rolls come in.
        f.bonusOwed = 2;
        rulesServices.countStrike(p);
        over = true;
      }
    } else {
      f.rolls[1] = roll;
      if (f.rolls[0] + ballsMade >= RACK) {
        f.marks = MARK_SPARE;
        f.bonusOwed = 1;
        rulesServices.countSpare(p);
      } else {
        f.bonusOwed = 0;
      }
      over = true;
    }
  } else if (i == 0) {
    f.rolls[0] = roll;
    if (ballsMade == RACK) {
      f.marks = MARK_STRIKE;
      rulesServices.countStrike(p);
      // The frame stays open and owes itself no bonus: its extra rolls are added once each, so
      // three strikes make 30.
      rerack = true;
    }
  } else if (i == 1) {
    f.rolls[1] = roll;
    if (f.marks & MARK_STRIKE) {
      if (ballsMade == RACK) {
        f.marks |= MARK_SECOND_STRIKE;
        rulesServices.countStrike(p);
        rerack = true;
      }
    } else if (f.rolls[0] + ballsMade >= RACK) {
      f.marks |= MARK_SPARE;
      rulesServices.countSpare(p);
      rerack = true;
    } else {
      f.bonusOwed = 0;
      over = true;
    }
  } else {
    f.rolls[2] = roll;
    // After a spare or second strike the third roll meets ten new balls. Otherwise it continues
    // the rack of the second roll: strike, 7, 3 ends with a spare.
    const bool freshRack = (f.marks & (MARK_SPARE | MARK_SECOND_STRIKE)) != 0;
    if (!freshRack && f.rolls[1] + ballsMade >= RACK) {
      f.marks |= MARK_SPARE;
      rulesServices.countSpare(p);
    } else if (freshRack && ballsMade == RACK) {
      f.marks |= MARK_THIRD_STRIKE;
      rulesServices.countStrike(p);
    }
    f.bonusOwed = 0;
    over = true;
  }

  // Bonus of the two frames before, then the frame itself.
  for (int back = 1; back <= 2; ++back) {
    if (a - back < 0) break;
    BowlliardsFrame& prev = sheet[a - back];
    // Two frames back is enough, since a strike is paid off after two rolls. With strike, strike,
    // 5 the first frame gets 10 and 5 and stands at 25, owing nothing; the second gets 5 and still
    // owes one.
    if (prev.bonusOwed > 0) {
      prev.bonusOwed = static_cast<int8_t>(prev.bonusOwed - 1);
      AddTo(p, prev, ballsMade);
    }
  }
  AddTo(p, f, ballsMade);

  if (over) {
    // A closed frame thus has its third slot filled; UNPLAYED there means the frame is still open.
    if (f.rolls[2] == UNPLAYED) f.rolls[2] = 0;
    frameOverF = 1;
    if (matchState.bowlliardsFrameIndex(p) < BOWLLIARDS_FRAMES - 1) matchState.bowlliardsFrameIndex(p) += 1;
    // From here RulesShooter may name the other player, so the scoring above works with the p
    // taken at the start.
    RulesPassTurn();
  }
  return over || rerack ? 1 : 0;
}

int DecideBowlliardsGame() {
  const int a0 = matchState.bowlliardsFrameIndex(0);
  const int a1 = matchState.bowlliardsFrameIndex(1);
  // A game can be decided only with both players at the same frame index past the tenth.
  if (a0 != a1 || a0 <= TENTH) return 0;
  // Points and the game go into the statistics once, at the end of regular play; with the
  // extra-frame bit set this has already happened.
  if (!(matchState.shotFlags & SHOT_EXTRA_FRAMES)) {
    for (int q = 0; q < 2; ++q) {
      rulesServices.countPoints(q, simState.gameType, matchState.score(q));
      rulesServices.recordBowlliardsGame(q, simState.gameType);
    }
  }
  if (matchState.score(0) != matchState.score(1)) {
    // The rack that follows is made by the caller, which has already passed the turn.
    const int winner = matchState.score(1) > matchState.score(0) ? 1 : 0;
    RulesRecordGameEnd(winner, REASON_WINS + winner);
    return 1;
  }
  // A tie returns 0 like an unfinished game, but leaves both players at a cleared extra frame. The
  // totals are kept, so the extra frame adds to them.
  matchState.shotFlags |= SHOT_EXTRA_FRAMES;
  for (int q = 0; q < 2; ++q) {
    matchState.bowlliardsFrameIndex(q) = EXTRA;
    ClearFrame(matchState.bowlliardsFrames[q][EXTRA]);
  }
  return 0;
}

// Judges one shot. The shot that opens a frame does not score; after it, made balls add up until a
// miss, foul, miscall or empty table ends the inning, which is then scored as one roll.
void EvaluateBowlliards() {
  const int p = RulesShooter();
  rulesServices.countShot(p, simState.gameType);
  bool opening = (shotStartFlags & SHOT_FRAME_OPENING) != 0;
  if (BreakShot()) {
    ClearBowlliardsSheets();
    opening = true;
    RulesNewMatchIfWon();
  }
  // Must come before any spotting: ApplyBowlliardsMiscall later returns to these positions. The
  // pocket count below likewise needs the balls where the shot left them.
  RulesKeepShotEndBalls();
  BuildBallMasks();
  uint16_t set = 0;
  const int pocketed = CountBallsInPockets(&set);
  CountCushionBalls();
  SpotOffTableBalls();

  const uint8_t extra = matchState.shotFlags & SHOT_EXTRA_FRAMES;
  // Balls made on the opening shot come back up and the cue ball goes to the kitchen, with the
  // same player to shoot and no roll entered.
  if (opening) {
    SpotPocketedBalls();
    PutCueBallInKitchen();
    matchState.consecutiveFouls(p) = 0;
    matchState.outcomeReason = REASON_NONE;
    matchState.shotFlags = static_cast<uint8_t>(SHOT_KITCHEN_IN_HAND | extra);
    return;
  }

  int reason = 0;
  if (rulesState.shotClockExpiredF) {
    reason = REASON_SHOT_CLOCK_EXPIRED;
  } else if (pocketed > 0) {
    if (!IsKitchenShotLegal()) reason = REASON_CUE_NOT_OUT_OF_KITCHEN;
    else if (simState.cueBallScratchedF) reason = REASON_SCRATCH;
    else if (AnyBallOffTable()) reason = REASON_BALL_OFF_TABLE;
  } else {
    if (simState.cueBallScratchedF) reason = REASON_SCRATCH;
    else if (!IsKitchenShotLegal()) reason = REASON_CUE_NOT_OUT_OF_KITCHEN;
    else if (AnyBallOffTable()) reason = REASON_BALL_OFF_TABLE;
  }

  if (reason) {
    RulesFoul(reason);  // no three-foul rule
    SpotPocketedBalls();
    // Scores what was made earlier in the inning; balls from the fouled shot are left out. Four
    // made and then a scratch gives a roll of 4.
    const int rerack = ScoreBowlliardsRoll(matchState.inningBallCount());
    return AfterInning(rerack, true);
  }
  if (pocketed > 0) {
    if (!IsCalledShotMade()) {
      matchState.shotOutcome = OUTCOME_MISCALL;
      matchState.consecutiveFouls(p) = 0;
      SpotPocketedBalls();
      const int rerack = ScoreBowlliardsRoll(matchState.inningBallCount());
      return AfterInning(rerack, true);
    }
    rulesServices.countBallsMade(p, simState.gameType, pocketed);
    matchState.inningBallCount() = static_cast<int16_t>(matchState.inningBallCount() + pocketed);
    matchState.consecutiveFouls(p) = 0;
    // While object balls remain the inning goes on. With none left it falls through and is scored
    // as a strike or spare.
    if (RulesObjectBallsOnTable() > 0) return;
  }
  const int rerack = ScoreBowlliardsRoll(matchState.inningBallCount());
  // After a plain miss in the first inning nothing is re-racked, so the second is played from the
  // balls as they lie.
  AfterInning(rerack, false);
}

void BowlliardsChangeTurn() {
  const int other = RulesShooter() ^ 1;
  if (matchState.bowlliardsFrameIndex(other) >= EXTRA) {
    rulesServices.showAckDialog(DIALOG_CHANGE_TURN);
    return;
  }
  int done = ScoreBowlliardsRoll(matchState.inningBallCount());
  // The current inning is entered as it stands, then empty ones follow until a rack is due: with 4
  // made in the first inning, the frame closes as 4 and 0.
  for (int k = 0; k < MAX_CLOSING_INNINGS && !done; ++k) done = ScoreBowlliardsRoll(0);
  // Before the other player's tenth frame no game can be decided here: the rack only opens
  // the next frame.
  AfterInning(1, false);
  matchState.shotOutcome = OUTCOME_TURN_PASSED;
}

// Takes back the last shot and scores it as a miscall. The earlier player must be restored first,
// so that the roll goes to whoever played the shot, and the sheets too, or its roll would be
// entered twice.
void ApplyBowlliardsMiscall() {
  matchState.currentPlayer = rulesState.matchStateBackup.currentPlayer;
  for (int k = 0; k <= 6; ++k) matchState.scoreboard[k] = rulesState.matchStateBackup.scoreboard[k];
  for (int q = 0; q < 2; ++q) {
    matchState.creditedBalls[q] = rulesState.matchStateBackup.creditedBalls[q];
    matchState.ballsOwed[q] = rulesState.matchStateBackup.ballsOwed[q];
  }
  std::memcpy(matchState.bowlliardsFrames, rulesState.matchStateBackup.bowlliardsFrames,
              sizeof(matchState.bowlliardsFrames));
  std::memcpy(simState.balls, shotEndBalls, sizeof(simState.balls));
  SpotPocketedBalls();
  // Has to precede the scoring below, which counts into the statistics again.
  rulesServices.restoreSeatStatistics();
  // Scored like the inning of a miscall on the table; the extra-frame bit stays, so that a
  // tied game is recorded only once.
  AfterInning(ScoreBowlliardsRoll(matchState.inningBallCount()), true);
  // The re-scored roll can finish the game inside AfterInning; that result must not be overwritten
  // by the miscall.
  if (matchState.shotOutcome != OUTCOME_GAME_OVER) {
    matchState.shotOutcome = OUTCOME_MISCALL;
    matchState.outcomeReason = REASON_NONE;
  }
}
