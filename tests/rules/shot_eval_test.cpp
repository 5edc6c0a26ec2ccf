/*
 * Checks the parts of shot evaluation shared between games: result texts, carried flags, ball
 * masks, the summary taken at shot start, tournament progress, choices after a shot, and the
 * miscall, safety and call-shot actions. Tests reset the world, place a few balls and run
 * PlayShot; where its tally entries would hide the case, they perform the backup, reset and
 * evaluation themselves. That sequence must hold, since evaluation relies on what was recorded
 * before the balls moved.
 */
#include <gtest/gtest.h>

#include "core/core.h"
#include "rules/rules.h"
#include "resources/strings.h"
#include "rules_fake.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

// Leaves gaps between the numbers, so the lowest ball becomes the 4 as soon as the 1 is gone.
void StageNine(int mode = PLAY_TWO_PLAYERS) {
  ResetRulesWorld(GAME_NINE_BALL, mode);
  PlaceBalls({{0, 0.0, -30.0}, {1, -4.0, 10.0}, {4, 0.0, 10.0}, {9, 4.0, 10.0}});
}

TEST(ResultTexts, OutcomeAndReasonWords) {
  struct Case {
    int outcome, reason;
    const char* word;
  };
  // Win, loss and resignation reasons have the seat added to them, and both seats must lead to the
  // same word.
  const Case reasons[] = {
      {OUTCOME_FOUL, REASON_LOW_BALL_NOT_HIT_FIRST, "LOW BALL NOT HIT FIRST"},
      {OUTCOME_FOUL, REASON_BALL_NOT_HIT, "BALL NOT HIT"},
      {OUTCOME_FOUL, REASON_SCRATCH, "SCRATCH"},
      {OUTCOME_FOUL, REASON_1_BALL_NO_RAIL, "1 BALL DID NOT HIT RAIL"},
      {OUTCOME_FOUL, REASON_SHOT_CLOCK_EXPIRED, "SHOT CLOCK EXPIRED"},
      {OUTCOME_FOUL, REASON_OPPONENTS_BALL_POTTED, "OPPONENTS BALL POTTED"},
      {OUTCOME_GAME_OVER, REASON_DRAW, "DRAW DECLARED"},
      {OUTCOME_GAME_OVER, REASON_WINS + 1, "WINS"},
      {OUTCOME_GAME_OVER, REASON_LOSES, "LOSES"},
      {OUTCOME_GAME_OVER, REASON_RESIGNS + 1, "RESIGNS"},
  };
  for (const Case& c : reasons) {
    EXPECT_STREQ(LoadStringText(OutcomeReasonStringId(c.outcome, c.reason)), c.word) << c.reason;
  }
  // Walks the whole range of reasons, so one added without a text fails here.
  for (int r = REASON_LOW_BALL_NOT_HIT_FIRST; r <= REASON_LAST; ++r) {
    EXPECT_EQ(HasStringText(OutcomeReasonStringId(OUTCOME_FOUL, r)), 1) << r;
  }
  EXPECT_STREQ(LoadStringText(ShotOutcomeStringId(OUTCOME_GAME_OVER, 1)), "MATCH OVER");
  EXPECT_STREQ(LoadStringText(ShotOutcomeStringId(OUTCOME_PUSH_OUT_PASSED, 0)), "PUSH OUT PASSED");
  // 0 means that the outcome has no text.
  EXPECT_EQ(ShotOutcomeStringId(OUTCOME_ILLEGAL_SHOT, 0), 0);
}

// Shows which flags survive a shot in each game. In bank pool 0x4f becomes 0x80: bit 0x40 moves up
// to 0x80 and the rest is dropped, so 0x3f, which lacks that bit, leaves nothing. Practice keeps
// the whole byte, while snooker keeps only 0x18.
TEST(EvaluateShot, CarriedFlagsByGameType) {
  struct Case {
    int type;
    uint8_t before;
    uint8_t after;
  };
  const Case cases[] = {
      {GAME_NINE_BALL, 0xff, 0x00},   {GAME_PRACTICE, 0xff, 0xff}, {GAME_FOUR_BALL_DEMO, 0x5a, 0x5a},
      {GAME_BANK_POOL, 0x4f, 0x80},   {GAME_BANK_POOL, 0x3f, 0x00}, {GAME_BASIC_POCKET, 0x40, 0x80},
      {GAME_BOWLLIARDS, 0xff, 0x10},  {GAME_SNOOKER, 0xff, 0x18},   {GAME_SHARK_SKINS, 0xff, 0xf0},
      {GAME_EIGHT_BALL, 0xff, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ResetRulesWorld(c.type, PLAY_TRICK_SHOTS);  // no rule runs: only the masking shows
    PlaceBalls({{0, 0.0, -30.0}});
    matchState.shotFlags = c.before;
    PlayShot({.scratch = true});
    EXPECT_EQ(matchState.shotFlags, c.after);  // and a scratch gives no ball in hand here
    EXPECT_EQ(fakeLog.countShot[0], 0);
  }
}

TEST(EvaluateShot, ScratchGivesBallInHandOutsideTrickShots) {
  ResetRulesWorld(GAME_PRACTICE, PLAY_PRACTICE);
  PlaceBalls({{0, 0.0, -30.0}});
  PlayShot({.scratch = true});
  EXPECT_EQ(matchState.shotFlags & SHOT_BALL_IN_HAND, SHOT_BALL_IN_HAND);
}

// The called ball is cleared once the shot is evaluated but remains readable in prevBallOn. In
// snooker and three-cushion both fields outlast the shot.
TEST(EvaluateShot, CallIsSpentExceptInSnookerAndCarom) {
  StageNine();
  SetCalledShot(4, 2);
  PlayShot({.firstBallHit = 1, .cushions = {1}});
  EXPECT_EQ(matchState.ballOn, 255);
  EXPECT_EQ(matchState.freeBall, 255);
  EXPECT_EQ(prevBallOn, 4);

  for (int type : {GAME_SNOOKER, GAME_THREE_CUSHION}) {
    ResetRulesWorld(type, PLAY_TWO_PLAYERS);
    PlaceBalls({{0, 0.0, -30.0}});
    matchState.ballOn = 3;
    matchState.freeBall = 1;
    PlayShot({});
    EXPECT_EQ(matchState.ballOn, 3);
    EXPECT_EQ(matchState.freeBall, 1);
  }
}

TEST(EvaluateShot, PocketedMaskUsesReverseOrderAndSkipsBallsOverTheCushion) {
  StageNine();
  BackupMatchState();
  ResetShotTally();
  simState.balls[9].phase = PHASE_OFF_TABLE;  // into a pocket
  simState.balls[4].phase = PHASE_OFF_TABLE;  // over the cushion
  simState.shotTally.offTableBalls[4] = 1;
  BuildBallMasks();
  // Ball b sits at bit 15 - b, so the 9 gives 1 << 6 = 0x40. The 4 is missing from this mask and
  // from the on-table mask alike.
  EXPECT_EQ(matchState.pocketedMask, 0x40);
  EXPECT_EQ(pocketedCount, 1);
  EXPECT_EQ(onTableMask & Bit16(4), 0);
  EXPECT_EQ(onTableMask & Bit16(1), Bit16(1));
  EXPECT_EQ(FindLowestBall(), 1);
}

// A ball that jumped onto a rail and stayed there is off the table, yet dropped into no pocket:
// it is a ball off the table, not a pot.
TEST(EvaluateShot, BallLeftOnTheRailIsOffTheTableNotPocketed) {
  // Staged by hand because PlayShot marks a missing ball either as pocketed or as off the table,
  // while here evaluation has to work that out from the absent pocket number.
  StageNine();
  BackupMatchState();
  ResetShotTally();
  simState.shotTally.firstBallHit = 1;
  simState.shotTally.railAfterContact[1] = 1;
  simState.balls[4].phase = PHASE_OFF_TABLE;  // came to rest on the rail top: no pocket in the tally
  EvaluateShot();
  EXPECT_TRUE(simState.shotTally.offTableBalls[4]);
  EXPECT_EQ(matchState.pocketedMask & Bit16(4), 0);
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_FOUL);
  EXPECT_EQ(matchState.outcomeReason, REASON_BALL_OFF_TABLE);
  EXPECT_EQ(matchState.currentPlayer, 1);

  // Snooker: the colour on, left on the rail, scores nothing, comes back to its spot, and the
  // turn passes.
  ResetRulesWorld(GAME_SNOOKER, PLAY_TWO_PLAYERS);
  // The reset installs the pool table, so the snooker table has to be chosen after it.
  UseTable(2);
  PlaceBalls({{0, 0.0, -40.0}, {4, 0.0, 20.0}, {7, 5.0, 0.0}, {6, 0.0, 50.0}});
  matchState.snookerBallOn() = 4;
  BackupMatchState();
  ResetShotTally();
  simState.shotTally.firstBallHit = 4;
  simState.balls[4].phase = PHASE_OFF_TABLE;
  EvaluateShot();
  EXPECT_EQ(matchState.score(0), 0);
  EXPECT_EQ(matchState.score(1), 0);
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_NE(simState.balls[4].phase, PHASE_OFF_TABLE);
}

TEST(EvaluateShot, SecondBreakerAndSummaryAtShotStart) {
  StageNine();
  matchState.currentPlayer = 1;
  matchState.shotFlags = SHOT_BREAK | SHOT_KITCHEN_IN_HAND;
  // Taken down before the tally reset, because that call records the lowest ball at the start of
  // the shot.
  simState.balls[1].phase = PHASE_OFF_TABLE;
  ResetShotTally();
  EXPECT_EQ(matchState.breakingPlayer, 1);
  EXPECT_EQ(shotStartFlags, SHOT_BREAK | SHOT_KITCHEN_IN_HAND);
  EXPECT_EQ(lowestBall, 4);
  EXPECT_EQ(simState.shotTally.firstHitPosition[0], 1000.0);
  // 255 marks a ball that has dropped into no pocket.
  EXPECT_EQ(simState.shotTally.pocketOfBall[5], 255);
}

TEST(EvaluateShot, GameEndInATournamentAdvancesTheBracket) {
  StageNine();
  fakeLog.inTournament = 1;
  // One win of the two needed is already booked, so this game also decides the match, and the
  // bracket moves on for seat 0 only.
  matchState.gamesPerMatch() = 2;
  matchState.gamesWon(0) = 1;
  PlayShot({.firstBallHit = 1, .pocketed = {9}});
  EXPECT_EQ(fakeLog.advanced[0], 1);
  EXPECT_EQ(fakeLog.advanced[1], 0);
  EXPECT_EQ(fakeLog.gameStatsSent, 1);
}

TEST(PostShotChoice, DecidedInTheDemoAndForTheComputer) {
  // 0 runs the demo and 1 a game against the computer. In both, the player who must choose after
  // the foul is not a person at this machine, so no menu command may be deferred.
  for (int who : {0, 1}) {
    SCOPED_TRACE(who);
    ResetRulesWorld(GAME_ROTATION, who == 0 ? PLAY_TWO_PLAYERS : PLAY_COMPUTER);
    if (who == 0) rulesState.demoModeF = 1;
    PlaceBalls({{0, 0.0, -30.0}, {1, 0.0, 20.0}, {2, 2.0, 20.0}, {3, 4.0, 20.0}});
    matchState.shotFlags = SHOT_BREAK | SHOT_KITCHEN_IN_HAND;
    PlayShot({.firstBallHit = 1, .cushions = {1}});  // illegal break: the incoming player chooses
    EXPECT_TRUE(fakeLog.deferred.empty());
    EXPECT_EQ(rulesState.breakShotF, 1);  // re-racked at once
    // Only balls 1 to 3 were placed, so a resting 15 proves that the full rack was set up again.
    EXPECT_EQ(simState.balls[15].phase, PHASE_REST);
  }
}

TEST(PostShotChoice, NothingOnTheRemoteSidesTurn) {
  ResetRulesWorld(GAME_ROTATION, PLAY_REMOTE);
  PlaceBalls({{0, 0.0, -30.0}, {1, 0.0, 20.0}});
  // Hitting the 2 before the 1 is a foul, which would bring up the rotation choice if the next
  // player were local.
  PlayShot({.firstBallHit = 2, .pocketed = {1}});  // a foul: the remote side is to play
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_TRUE(fakeLog.deferred.empty());
}

TEST(RuleActions, MiscallIsRefusedAfterACallAFoulOrOnTheRemoteTurn) {
  auto stage = [] {
    ResetRulesWorld(GAME_EIGHT_BALL, PLAY_TWO_PLAYERS);
    PlaceBalls({{0, 0.0, -30.0}, {2, 0.0, 10.0}, {3, 3.0, 10.0}, {8, 6.0, 10.0}, {12, 9.0, 10.0}});
    // The owner is stored as seat plus one, so seat 0 has the low balls and seat 1 the balls 9 to
    // 15.
    matchState.lowGroupOwner = 1;
  };
  stage();
  PlayShot({.firstBallHit = 2, .pocketed = {2}});
  EXPECT_EQ(CanDeclareMiscall(), 1);
  // Declaring the miscall revises a shot already evaluated: the turn passes, the statistics go
  // back to their backup and a message goes out.
  EXPECT_EQ(DeclareMiscall(), 1);
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_MISCALL);
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_EQ(fakeLog.restoreStats, 1);
  EXPECT_EQ(fakeLog.miscallSent, 1);

  stage();
  // The call has to follow stage(), whose reset clears it.
  SetCalledShot(2, 0);
  PlayShot({.firstBallHit = 2, .pocketed = {2}});
  EXPECT_EQ(CanDeclareMiscall(), 0);  // called with the dialog

  stage();
  PlayShot({.firstBallHit = 12, .pocketed = {12}});
  ASSERT_EQ(matchState.shotOutcome, OUTCOME_FOUL);
  EXPECT_EQ(CanDeclareMiscall(), 0);
  EXPECT_EQ(DeclareMiscall(), 0);

  stage();
  rulesState.playMode = PLAY_REMOTE;
  matchState.currentPlayer = 1;  // the remote side owns 9..15 and pockets one: he plays on
  PlayShot({.firstBallHit = 12, .pocketed = {12}});
  ASSERT_EQ(matchState.currentPlayer, 1);
  EXPECT_EQ(CanDeclareMiscall(), 0);
}

TEST(RuleActions, AvailabilityOfSafetyAndCallShotIn8Ball) {
  ResetRulesWorld(GAME_EIGHT_BALL, PLAY_TWO_PLAYERS);
  PlaceBalls({{0, 0.0, -30.0}, {2, 0.0, 10.0}, {8, 6.0, 10.0}, {12, 9.0, 10.0}});
  matchState.lowGroupOwner = 1;
  EXPECT_EQ(IsSafetyAvailable(), 1);
  EXPECT_EQ(IsCallShotAvailable(), 1);
  // Asking about availability also sets calledBall: -1 leaves the choice open, while under the Bar
  // rules below it is preset to the 8.
  EXPECT_EQ(rulesState.calledBall, -1);
  rulesState.eightBallRules = RULES_BAR;
  EXPECT_EQ(IsCallShotAvailable(), 0);  // Bar: only on the 8
  EXPECT_EQ(IsSafetyAvailable(), 0);
  // The 2 is seat 0's only low ball here, so removing it clears the group and leaves the 8 to
  // play.
  simState.balls[2].phase = PHASE_OFF_TABLE;
  EXPECT_TRUE(IsGroupCleared());
  EXPECT_EQ(IsCallShotAvailable(), 1);
  EXPECT_EQ(rulesState.calledBall, 8);
  rulesState.eightBallRules = RULES_PUB;
  EXPECT_EQ(IsCallShotAvailable(), 0);
  matchState.shotFlags = SHOT_BREAK;
  rulesState.eightBallRules = RULES_BCA;
  EXPECT_EQ(IsCallShotAvailable(), 0);
  ToggleSafety(1);
  EXPECT_EQ(matchState.shotFlags, SHOT_BREAK);  // never on a break
}

}  // namespace
