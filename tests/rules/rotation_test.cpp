/*
 * Plays single made-up shots in the nine-, ten-, six- and three-ball games, in rotation and in
 * shark skins, and checks the outcome, its reason, who shoots next and which balls are back on the
 * table. Every test stages a fresh world first and only then edits flags, scores or foul counts,
 * because staging wipes them. The shot goes through PlayShot, or is written into the tally by hand
 * and given to EvaluateShot. Results are read from the global matchState and simState, and from
 * fakeLog, which records what the rules asked of their surroundings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "rules/rules.h"
#include "rules_fake.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

// Cue ball in the kitchen, object balls 1..n spread across the table's middle.
void StageRotation(int type, int lastBall, int shooter = 0) {
  // The reset must come first: it clears the match state and empties the table. PlaceBalls then
  // also takes every slot off the table, so the object balls can only be laid down after it.
  ResetRulesWorld(type, PLAY_TWO_PLAYERS);
  PlaceBalls({{0, 0.0, -30.0}});
  for (int b = 1; b <= lastBall; ++b) {
    // UseTable expresses table sizes in ball radii, so a step of 2.5 is wider than a ball and
    // neighbours do not touch. Ball 1 lies at x = -13.5, ball 9 at 6.5 and ball 15 at 21.5.
    simState.balls[b].pos[0] = -16.0 + 2.5 * b;
    simState.balls[b].pos[2] = 10.0;
    simState.balls[b].phase = PHASE_REST;
  }
  matchState.currentPlayer = static_cast<uint8_t>(shooter);
}

// Any phase but off the table counts as on it, so a ball that was spotted or racked again passes
// whatever phase it was given.
bool On(int b) { return simState.balls[b].phase != PHASE_OFF_TABLE; }

// One row of a scenario table. Only balls named in onTable and offTable are checked, so an empty
// list checks nothing, while flagsAfter is compared with the whole flag byte and any extra flag
// fails the row.
struct Case {
  const char* name;
  uint8_t startFlags;
  int fouls;       // the shooter's consecutive fouls before the shot
  bool expired;
  FakeShot shot;
  int outcome;
  int reason;
  int shooterAfter;
  int flagsAfter;  // -1: not checked
  std::vector<int> onTable;
  std::vector<int> offTable;
};

// Stages the table anew for each row, so fouls, flags and pocketed balls of one row cannot reach
// the next. Flags and the foul count are written after staging, which would otherwise zero them.
void RunFamily(int type, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Adds the row's name to any failure message, since all rows share the same check lines.
    SCOPED_TRACE(c.name);
    StageRotation(type, type == GAME_TEN_BALL ? 10 : 9);
    matchState.shotFlags = c.startFlags;
    matchState.consecutiveFouls(0) = static_cast<int16_t>(c.fouls);
    PlayShot(c.shot);
    if (c.expired) continue;
    EXPECT_EQ(matchState.shotOutcome, c.outcome);
    EXPECT_EQ(matchState.outcomeReason, c.reason);
    EXPECT_EQ(matchState.currentPlayer, c.shooterAfter);
    if (c.flagsAfter >= 0) {
      EXPECT_EQ(matchState.shotFlags, c.flagsAfter);
    }
    for (int b : c.onTable) EXPECT_TRUE(On(b)) << "ball " << b << " should be on the table";
    for (int b : c.offTable) EXPECT_FALSE(On(b)) << "ball " << b << " should be down";
  }
}

// The rows fix which reason wins when several apply: a scratch is reported even when no ball was
// hit. They also show the break limit, where four balls reaching a cushion is legal and three is a
// foul, though the push out stays allowed after that foul. On a declared push out the 4 may be hit
// before the 1; the 9 then returns to the table and the 4 stays down.
TEST(NineBall, Scenarios) {
  const uint8_t brk = SHOT_BREAK | SHOT_KITCHEN_IN_HAND;
  RunFamily(GAME_NINE_BALL, {
      {"legal pot plays on", 0, 1, false, {.firstBallHit = 1, .pocketed = {1}}, OUTCOME_NONE, 0, 0, 0, {}, {1}},
      {"wrong first ball", 0, 0, false, {.firstBallHit = 2, .pocketed = {2}}, OUTCOME_FOUL,
       REASON_LOW_BALL_NOT_HIT_FIRST, 1, SHOT_BALL_IN_HAND, {}, {2}},
      {"wrong first ball pocketing the 9 spots it", 0, 0, false, {.firstBallHit = 3, .pocketed = {9}},
       OUTCOME_FOUL, REASON_LOW_BALL_NOT_HIT_FIRST, 1, SHOT_BALL_IN_HAND, {9}, {}},
      {"scratch while pocketing", 0, 0, false, {.firstBallHit = 1, .pocketed = {1}, .scratch = true},
       OUTCOME_FOUL, REASON_SCRATCH, 1, SHOT_BALL_IN_HAND, {}, {1}},
      {"no ball hit", 0, 0, false, {}, OUTCOME_FOUL, REASON_BALL_NOT_HIT, 1, SHOT_BALL_IN_HAND, {}, {}},
      {"no ball hit with scratch", 0, 0, false, {.scratch = true}, OUTCOME_FOUL, REASON_SCRATCH, 1,
       SHOT_BALL_IN_HAND, {}, {}},
      {"legal miss clears the count", 0, 2, false, {.firstBallHit = 1, .cushions = {1}}, OUTCOME_NONE, 0,
       1, 0, {}, {}},
      {"no cushion", 0, 0, false, {.firstBallHit = 1}, OUTCOME_FOUL, REASON_RAIL_NOT_HIT, 1,
       SHOT_BALL_IN_HAND, {}, {}},
      {"ball off the table", 0, 0, false, {.firstBallHit = 1, .offTable = {5}, .cushions = {1}},
       OUTCOME_FOUL, REASON_BALL_OFF_TABLE, 1, SHOT_BALL_IN_HAND, {}, {5}},
      {"legal break allows a push out", brk, 0, false, {.firstBallHit = 1, .cushions = {1, 2, 3, 4}},
       OUTCOME_NONE, 0, 1, SHOT_PUSH_OUT_ALLOWED, {}, {}},
      {"break with three cushion balls", brk, 0, false, {.firstBallHit = 1, .cushions = {1, 2, 3}},
       OUTCOME_FOUL, REASON_4_BALLS_NO_RAILS, 1, SHOT_PUSH_OUT_ALLOWED | SHOT_BALL_IN_HAND, {}, {}},
      {"push out pocketing the 9 and the 4", SHOT_PUSH_OUT_DECLARED, 0, false,
       {.firstBallHit = 4, .pocketed = {9, 4}}, OUTCOME_PUSH_OUT, 0, 1, SHOT_PUSH_OUT_PLAYED, {9}, {4}},
      {"scratch on a push out is a foul", SHOT_PUSH_OUT_DECLARED, 0, false,
       {.firstBallHit = 4, .scratch = true}, OUTCOME_FOUL, REASON_SCRATCH, 1, SHOT_BALL_IN_HAND, {}, {}},
  });
}

// A combination win: the 1 is the lowest ball and is hit first, so the 9 counts. The reset sets
// five games per match, so one win leaves the match running and a new rack follows.
TEST(NineBall, NineMadeLegallyWinsAndTheWinnerBreaks) {
  StageRotation(GAME_NINE_BALL, 9);
  PlayShot({.firstBallHit = 1, .pocketed = {9}});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  // The reason carries the seat: the base value plus 0 names seat 0, here as the winner.
  EXPECT_EQ(matchState.outcomeReason, REASON_WINS + 0);
  EXPECT_EQ(matchState.gamesWon(0), 1);
  EXPECT_EQ(matchState.currentPlayer, 0);
  // Ratings take the winner as seat plus one, which leaves 0 to mean that no winner was passed.
  EXPECT_EQ(fakeLog.ratingsWinner, 1);
  EXPECT_EQ(matchState.shotFlags & SHOT_BREAK, SHOT_BREAK);  // racked anew
  // The 9 was pocketed by this very shot, so finding it on the table shows that the new rack was
  // set up.
  EXPECT_TRUE(On(9));
}

// Two earlier fouls plus this one make three. The reason names the loser, seat 0, while the game,
// the next turn and the ratings go to seat 1, passed to the ratings as 2.
TEST(NineBall, ThirdConsecutiveFoulLosesTheGame) {
  StageRotation(GAME_NINE_BALL, 9);
  matchState.consecutiveFouls(0) = 2;
  // The 1 is still on the table, so touching the 2 first is a foul.
  PlayShot({.firstBallHit = 2});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_EQ(matchState.outcomeReason, REASON_LOSES + 0);
  EXPECT_EQ(matchState.gamesWon(1), 1);
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_EQ(fakeLog.ratingsWinner, 2);
  EXPECT_EQ(fakeLog.countFoul[0], 1);
}

// The shot by itself would be a legal pot of the 1, so the foul can only come from the expired
// clock.
TEST(NineBall, ExpiredClockIsAFoul) {
  StageRotation(GAME_NINE_BALL, 9);
  rulesState.shotClockExpiredF = 1;
  BackupMatchState();
  // Resetting the tally wipes its entries, so the hit and the pocket have to be written after this
  // call.
  ResetShotTally();
  simState.shotTally.firstBallHit = 1;
  simState.balls[1].phase = PHASE_OFF_TABLE;
  // Without a pocket number the ball would count as having left the table rather than as pocketed.
  simState.shotTally.pocketOfBall[1] = 2;
  EvaluateShot();
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_FOUL);
  EXPECT_EQ(matchState.outcomeReason, REASON_SHOT_CLOCK_EXPIRED);
  EXPECT_EQ(matchState.currentPlayer, 1);
}

TEST(NineBall, PushOutIsPassedBackByTheIncomingPlayer) {
  StageRotation(GAME_NINE_BALL, 9);
  matchState.shotFlags = SHOT_PUSH_OUT_PLAYED;
  // The push out is reported as available both here, just after one was played, and while one is
  // merely allowed.
  EXPECT_EQ(IsPushOutAvailable(), 1);
  TogglePushOut(1);
  EXPECT_EQ(fakeLog.changeTurnPosted, 1);
  EXPECT_EQ(fakeLog.abortDemoPosted, 0);
  // A push out can only be declared while it is allowed.
  matchState.shotFlags = SHOT_PUSH_OUT_ALLOWED;
  // While a push out is allowed the call works as a switch: the first sets the declared flag, the
  // second clears it, and the allowed flag stays set throughout.
  TogglePushOut(0);
  EXPECT_EQ(matchState.shotFlags, SHOT_PUSH_OUT_ALLOWED | SHOT_PUSH_OUT_DECLARED);
  TogglePushOut(0);
  EXPECT_EQ(matchState.shotFlags, SHOT_PUSH_OUT_ALLOWED);
  // Only the game type changes here, and the same call now leaves the flags alone: six-ball has no
  // push out.
  simState.gameType = GAME_SIX_BALL;
  TogglePushOut(0);
  EXPECT_EQ(matchState.shotFlags, SHOT_PUSH_OUT_ALLOWED);
}

TEST(TenBall, BreakWithThreeCushionBallsKeepsPushOutAllowed) {
  StageRotation(GAME_TEN_BALL, 10);
  matchState.shotFlags = SHOT_BREAK | SHOT_KITCHEN_IN_HAND;
  // Three balls reach a cushion, one short of the four a legal break needs, yet the incoming
  // player may still push out.
  PlayShot({.firstBallHit = 1, .cushions = {2, 3, 4}});
  EXPECT_EQ(matchState.outcomeReason, REASON_4_BALLS_NO_RAILS);
  EXPECT_EQ(IsPushOutAvailable(), 1);
}

TEST(TenBall, TenMadeWinsAndIsCountedAsTheGameBall) {
  StageRotation(GAME_TEN_BALL, 10);
  // Balls 1 to 9 go down before the shot starts, so they are not counted as pocketed by it and the
  // 10 becomes the lowest ball, legal to hit first.
  for (int b = 1; b <= 9; ++b) simState.balls[b].phase = PHASE_OFF_TABLE;
  PlayShot({.firstBallHit = 10, .pocketed = {10}});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  // Both counters must rise: the attempt at the game ball and its success are logged separately.
  EXPECT_EQ(fakeLog.shotAtGameBall[0], 1);
  EXPECT_EQ(fakeLog.gameBallMade[0], 1);
}

// Each shot breaks several rules at once, and the reported reason shows the order of the tests.
// With a ball over the cushion, no cushion contact and a scratch, the first is named; without the
// lost ball, the missing cushion contact comes before the scratch.
TEST(SixBall, NothingPocketedTestsRunOffTableFirst) {
  StageRotation(GAME_SIX_BALL, 6);
  PlayShot({.firstBallHit = 1, .offTable = {3}, .scratch = true});
  EXPECT_EQ(matchState.outcomeReason, REASON_BALL_OFF_TABLE);
  StageRotation(GAME_SIX_BALL, 6);
  PlayShot({.firstBallHit = 1, .scratch = true});
  EXPECT_EQ(matchState.outcomeReason, REASON_RAIL_NOT_HIT);
}

// The 1 is already down, so the 2 is the lowest ball. Dropping the 2 and 3 together leaves no
// object ball, which wins for the shooter.
TEST(ThreeBall, ClearingTheTableWins) {
  StageRotation(GAME_THREE_BALL, 3);
  simState.balls[1].phase = PHASE_OFF_TABLE;
  PlayShot({.firstBallHit = 2, .pocketed = {2, 3}});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_EQ(matchState.outcomeReason, REASON_WINS + 0);
}

// The same clearing shot with a scratch is a foul instead of a win, and both balls it dropped
// return, so play can go on.
TEST(ThreeBall, FoulThatEmptiesTheTableSpotsEverything) {
  StageRotation(GAME_THREE_BALL, 3);
  simState.balls[1].phase = PHASE_OFF_TABLE;
  PlayShot({.firstBallHit = 2, .pocketed = {2, 3}, .scratch = true});
  EXPECT_EQ(matchState.outcomeReason, REASON_SCRATCH);
  EXPECT_TRUE(On(2));
  EXPECT_TRUE(On(3));
}

TEST(Rotation, GameEndsPastSixtyOrWhenTheTableIsCleared) {
  // 60 - 60 is not possible to end on: the player who clears the table wins with 61.
  StageRotation(GAME_ROTATION, 15);
  // Only the 5 is left. A ball scores its number, so it would bring seat 0 from 55 to 60, level
  // with seat 1; emptying the table still ends the game in the shooter's favour.
  for (int b = 1; b <= 15; ++b) simState.balls[b].phase = b == 5 ? PHASE_REST : PHASE_OFF_TABLE;
  matchState.score(0) = 55;
  matchState.score(1) = 60;
  PlayShot({.firstBallHit = 5, .pocketed = {5}});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_EQ(matchState.outcomeReason, REASON_WINS + 0);
  EXPECT_EQ(matchState.gamesWon(0), 1);

  StageRotation(GAME_ROTATION, 15);
  matchState.score(0) = 58;
  PlayShot({.firstBallHit = 1, .pocketed = {1, 2}});  // 61: over the limit
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  // Statistics get the points of this shot, 1 + 2 = 3, not the running score of 61.
  EXPECT_EQ(fakeLog.points[0], 3);

  StageRotation(GAME_ROTATION, 15);
  matchState.score(0) = 57;
  PlayShot({.firstBallHit = 1, .pocketed = {1, 2}});  // exactly 60: plays on
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_NONE);
  EXPECT_EQ(matchState.score(0), 60);
  EXPECT_EQ(matchState.currentPlayer, 0);
}

TEST(Rotation, BallInHandInTheKitchenMustLeaveIt) {
  StageRotation(GAME_ROTATION, 15);
  matchState.shotFlags = SHOT_KITCHEN_IN_HAND;
  // The head string flag is left unset here, which turns an otherwise legal pot into a foul. The 1
  // goes back on the table, and the second shot differs only in that flag.
  PlayShot({.firstBallHit = 1, .pocketed = {1}});  // the 1 lay behind the head string
  EXPECT_EQ(matchState.outcomeReason, REASON_CUE_NOT_OUT_OF_KITCHEN);
  EXPECT_TRUE(On(1));
  StageRotation(GAME_ROTATION, 15);
  matchState.shotFlags = SHOT_KITCHEN_IN_HAND;
  PlayShot({.firstBallHit = 1, .pocketed = {1}, .headStringBall = true});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_NONE);
  EXPECT_EQ(matchState.score(0), 1);
}

TEST(Rotation, FoulSpotsEveryPocketedBallAndOffersTheChoice) {
  StageRotation(GAME_ROTATION, 15);
  // The 1 is the lowest ball, so hitting the 2 first is a foul, and neither ball dropped by it
  // stays down.
  PlayShot({.firstBallHit = 2, .pocketed = {2, 7}});
  EXPECT_EQ(matchState.outcomeReason, REASON_LOW_BALL_NOT_HIT_FIRST);
  EXPECT_TRUE(On(2));
  EXPECT_TRUE(On(7));
  EXPECT_EQ(matchState.shotFlags & SHOT_BALL_IN_HAND, 0);  // no ball in hand without a scratch
  // Asserted rather than expected, because the next line reads element 0 and must not run on an
  // empty list.
  ASSERT_EQ(fakeLog.deferred.size(), 1u);
  EXPECT_EQ(fakeLog.deferred[0], CMD_ROTATION_FOUL);
}

TEST(Rotation, IllegalBreakOffersReRack) {
  StageRotation(GAME_ROTATION, 15);
  matchState.shotFlags = SHOT_BREAK | SHOT_KITCHEN_IN_HAND;
  // Two balls reach a cushion where four are needed. The incoming player has the cue ball in the
  // kitchen, and the decision to rack again is left to a deferred menu command.
  PlayShot({.firstBallHit = 1, .cushions = {1, 2}});
  EXPECT_EQ(matchState.outcomeReason, REASON_4_BALLS_NO_RAILS);
  EXPECT_EQ(matchState.shotFlags & (SHOT_ILLEGAL_BREAK | SHOT_KITCHEN_IN_HAND),
            SHOT_ILLEGAL_BREAK | SHOT_KITCHEN_IN_HAND);
  ASSERT_EQ(fakeLog.deferred.size(), 1u);
  EXPECT_EQ(fakeLog.deferred[0], CMD_ILLEGAL_BREAK);
}

TEST(SharkSkins, PocketingTheGameBallOnTheStagesFirstShotReRacksFree) {
  ResetRulesWorld(GAME_SHARK_SKINS, PLAY_SHARK_SKINS);
  matchState.shotFlags = SHOT_STAGE_6_BALL;
  RackBalls(GAME_SIX_BALL, 0);
  matchState.shotFlags |= SHOT_STAGE_RACKED;
  matchState.scoreboard[SCORE_POINTS + 1] = 0;
  // Starting from 7 instead of 0 makes a stray change visible: this total must come out untouched,
  // like the stage's own stroke count.
  matchState.scoreboard[SCORE_GAMES_WON + 1] = 7;
  PlayShot({.firstBallHit = 1, .pocketed = {6}, .cushions = {1}});
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS + 1], 0);  // one stroke counted, one taken back
  EXPECT_EQ(matchState.scoreboard[SCORE_GAMES_WON + 1], 7);
  EXPECT_EQ(matchState.shotFlags & (SHOT_STAGE_6_BALL | SHOT_STAGE_RACKED), SHOT_STAGE_6_BALL | SHOT_STAGE_RACKED);
  // The 6 was pocketed by the shot, so its presence proves the stage was racked again.
  EXPECT_TRUE(On(6));
  EXPECT_EQ(matchState.currentPlayer, 0);
}

TEST(SharkSkins, StagesFollowEachOtherAndFoulsCostTwo) {
  ResetRulesWorld(GAME_SHARK_SKINS, PLAY_SHARK_SKINS);
  matchState.shotFlags = SHOT_STAGE_3_BALL;
  RackBalls(GAME_THREE_BALL, 0);
  PlayShot({.firstBallHit = 2});  // wrong first ball, no cushion
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_FOUL);
  // The foul costs two: the stroke itself and one penalty stroke. The running total grows by the
  // same amount.
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS], 2);
  EXPECT_EQ(matchState.scoreboard[SCORE_GAMES_WON + 1], 2);
  // Clear the 3-ball stage: the 6-ball rack follows.
  simState.balls[1].phase = simState.balls[2].phase = PHASE_OFF_TABLE;
  PlayShot({.firstBallHit = 3, .pocketed = {3}});
  // Two from the foul plus one for the clearing stroke.
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS], 3);
  EXPECT_EQ(matchState.shotFlags & (SHOT_STAGE_6_BALL | SHOT_STAGE_RACKED), SHOT_STAGE_6_BALL | SHOT_STAGE_RACKED);
  EXPECT_TRUE(On(6));
  // Neither the earlier foul nor the change of stage has passed the turn.
  EXPECT_EQ(matchState.currentPlayer, 0);
}

}  // namespace
