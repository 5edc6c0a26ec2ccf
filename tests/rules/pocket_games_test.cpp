/*
 * Plays scripted shots in the pocket games and checks what the rules make of them: scores, turn,
 * outcome and reason, credited balls and the flags for the next shot. Each test stages a game,
 * lays out a row of balls, adjusts the shared matchState, rulesState and simState globals, plays
 * the shot and reads the globals back. Staging has to come first, because scores, foul counts and
 * called shots are set on top of it. PlayShotWith also takes a callback that fills in
 * simState.shotTally details, such as the banked ball or the pocket a ball fell into, which decide
 * the bank pool, one pocket and Honolulu cases.
 */
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "rules/pocket_game_helpers.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

// Assigned to shotFlags as a whole, so it replaces any flags that were set before the shot.
constexpr uint8_t BREAK = SHOT_BREAK | SHOT_KITCHEN_IN_HAND;

// Counts object balls only. The cue ball is ball 0 and is left out, so a full rack gives 15.
int BallsOnTable() {
  int n = 0;
  for (int b = 1; b <= 15; ++b) n += BallOn(b) ? 1 : 0;
  return n;
}

// The goal of 100 keeps the small scores used here from ending the game; a test about winning
// lowers it afterwards. keepScoresOnBreakF starts at 0 so that a later 1 can only come from the
// shot.
void StageStraightPool(int first, int last) {
  StageGame(GAME_STRAIGHT_POOL);
  rulesState.keepScoresOnBreakF = 0;
  matchState.pointsGoal() = 100;
  RowOfBalls(first, last);
}

TEST(StraightPool, FourteenthBallReracksAroundTheLastOne) {
  StageStraightPool(1, 2);
  // Saved before the shot, because the rerack may move the remaining ball.
  const double x1 = simState.balls[1].pos[0], z1 = simState.balls[1].pos[2];
  PlayShot({.firstBallHit = 2, .pocketed = {2}});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_NONE);
  EXPECT_EQ(matchState.currentPlayer, 0);
  EXPECT_EQ(matchState.score(0), 1);
  // The 14 balls racked again plus ball 1, which never left the table.
  EXPECT_EQ(BallsOnTable(), 15);
  EXPECT_EQ(rulesState.breakShotF, 1);
  const bool kept = simState.balls[1].pos[0] == x1 && simState.balls[1].pos[2] == z1;
  // 64 is ball number 1 times 64, the value that records that the remaining ball had to go to
  // another spot.
  EXPECT_TRUE(kept || matchState.rackSpotFlags == 64);  // kept in place unless in the rack's way
}

TEST(StraightPool, LastTwoBallsTogetherRerackAllFifteen) {
  StageStraightPool(1, 2);
  PlayShot({.firstBallHit = 1, .pocketed = {1, 2}});
  EXPECT_EQ(matchState.score(0), 2);
  EXPECT_EQ(matchState.runPoints(0), 2);
  EXPECT_EQ(BallsOnTable(), 15);
  // No ball was left to rack around, so no ball number is recorded here.
  EXPECT_EQ(matchState.rackSpotFlags, 0);
  EXPECT_EQ(matchState.currentPlayer, 0);
}

TEST(StraightPool, ThirdFoulCostsSixteenAndTheFoulerBreaksWithScoresKept) {
  StageStraightPool(1, 5);
  matchState.score(0) = 10;
  matchState.score(1) = 7;
  // Two fouls are already on the books, so the next one is the third.
  matchState.consecutiveFouls(0) = 2;
  // With an empty shot description no object ball is struck, which is the foul this test needs.
  PlayShot({});  // no ball hit
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_FOUL);
  EXPECT_EQ(matchState.outcomeReason, REASON_BALL_NOT_HIT);
  // One point for the foul and 15 for the third in a row: 10 - 16 = -6.
  EXPECT_EQ(matchState.score(0), 10 - 16);
  // The count starts over, so the next foul is a first one again.
  EXPECT_EQ(matchState.consecutiveFouls(0), 0);
  EXPECT_EQ(matchState.currentPlayer, 0);
  EXPECT_EQ(BallsOnTable(), 15);
  EXPECT_TRUE(matchState.shotFlags & SHOT_BREAK);
  // Marks the coming break as part of the same game; without it the scores of -6 and 7 would not
  // be carried over.
  EXPECT_EQ(rulesState.keepScoresOnBreakF, 1);

  // The re-break keeps both scores.
  PlayShot({.firstBallHit = 1, .cushions = {0, 1, 2}});
  // Cushion entries 0, 1 and 2 make this break legal, while the illegal break test below has only
  // 0 and 1.
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_NONE);
  EXPECT_EQ(matchState.score(0), -6);
  EXPECT_EQ(matchState.score(1), 7);
}

TEST(StraightPool, ScoreNeverFallsBelowMinus99) {
  StageStraightPool(1, 5);
  matchState.score(0) = -95;
  matchState.consecutiveFouls(0) = 2;
  PlayShot({});
  // -95 - 16 would be -111, so the score stops at the floor of -99.
  EXPECT_EQ(matchState.score(0), -99);
  EXPECT_EQ(matchState.runPoints(0), 0);
}

TEST(StraightPool, CalledSafetyPocketingABallScoresNothing) {
  StageStraightPool(1, 5);
  // The called safety turns the potted ball into a legal end of turn: the 3 comes back, nothing is
  // scored and no foul is recorded.
  matchState.shotFlags = SHOT_SAFETY_CALLED;
  PlayShot({.firstBallHit = 3, .pocketed = {3}});
  EXPECT_EQ(matchState.score(0), 0);
  EXPECT_TRUE(BallOn(3));
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_NONE);
}

TEST(StraightPool, IllegalBreakTakesTwoAndOffersTheRebreak) {
  StageStraightPool(1, 15);
  matchState.shotFlags = BREAK;
  PlayShot({.firstBallHit = 1, .cushions = {0, 1}});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_FOUL);
  EXPECT_EQ(matchState.outcomeReason, REASON_CUE_2_BALLS_NO_RAILS);
  EXPECT_EQ(matchState.score(0), -2);
  // A breaking foul costs its two points but does not count towards the three in a row.
  EXPECT_EQ(matchState.consecutiveFouls(0), 0);
  // The opponent comes to the table and is the one who gets the offer to have the balls racked
  // again.
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_TRUE(matchState.shotFlags & SHOT_ILLEGAL_BREAK);
  EXPECT_EQ(rulesState.keepScoresOnBreakF, 1);
  // ASSERT rather than EXPECT, because the next line indexes the list and must not run if it is
  // empty.
  ASSERT_EQ(fakeLog.deferred.size(), 1u);
  EXPECT_EQ(fakeLog.deferred[0], CMD_RERACK_AND_PASS);
}

TEST(StraightPool, MissedCallIsUndoneAsAMiscallWithoutTellingThePeer) {
  StageStraightPool(1, 5);
  // Calls ball 3 for pocket 2. The script drops it in another pocket, so the right ball in the
  // wrong pocket still fails the call.
  SetCalledShot(3, 2);
  PlayShot({.firstBallHit = 3, .pocketed = {3}});  // into pocket 0
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_MISCALL);
  EXPECT_EQ(matchState.score(0), 0);
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_TRUE(BallOn(3));
  EXPECT_EQ(fakeLog.miscallSent, 0);
}

TEST(StraightPool, ReachingTheGoalWins) {
  StageStraightPool(1, 5);
  matchState.pointsGoal() = 5;
  // One short of the goal, so the single ball potted next makes 4 + 1 = 5 and ends the game.
  matchState.score(0) = 4;
  PlayShot({.firstBallHit = 1, .pocketed = {1}});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_EQ(matchState.outcomeReason, REASON_WINS);
  EXPECT_EQ(matchState.gamesWon(0), 1);
  // The winner is numbered from 1 here: 1 means player 0, and 2 means player 1, as in the bank
  // pool loss below.
  EXPECT_EQ(fakeLog.ratingsWinner, 1);
}

// ---- fifteen ball ----

struct FifteenCase {
  const char* name;
  int score0, score1;
  int firstBall, lastBall;  // balls on the table
  // Struck first and pocketed in the same shot; it scores its own number.
  int potted;
  int outcome;
  // 0 while the game goes on; otherwise REASON_WINS plus the index of the winning player.
  int reason;
  // Scores after the shot, including one extra point for the winner of the game.
  int after0, after1;
};

TEST(FifteenBall, GameEndsWhenTheTrailerCannotCatchUpOrTheTableIsCleared) {
  // In the first case 60 + 13 = 73, and the 14 and 15 could lift the trailer only to 10 + 29 = 39,
  // so the game ends and the winner's extra point makes 74. In the second, 50 + 29 = 79 still
  // beats 53 and play goes on. On a cleared table the higher score wins even if the other player
  // made the last ball: 70 against 40 + 10 = 50 becomes 71.
  const FifteenCase cases[] = {
      {"leader out of reach", 60, 10, 13, 15, 13, OUTCOME_GAME_OVER, REASON_WINS, 74, 10},
      {"trailer can still reach", 40, 50, 13, 15, 13, OUTCOME_NONE, 0, 53, 50},
      {"cleared table, shooter behind", 40, 70, 10, 10, 10, OUTCOME_GAME_OVER, REASON_WINS + 1, 50, 71},
      {"cleared table, shooter ahead", 70, 40, 10, 10, 10, OUTCOME_GAME_OVER, REASON_WINS, 81, 40},
  };
  for (const FifteenCase& c : cases) {
    SCOPED_TRACE(c.name);
    StageGame(GAME_FIFTEEN_BALL);
    RowOfBalls(c.firstBall, c.lastBall);
    matchState.score(0) = static_cast<int16_t>(c.score0);
    matchState.score(1) = static_cast<int16_t>(c.score1);
    PlayShot({.firstBallHit = c.potted, .pocketed = {c.potted}});
    EXPECT_EQ(matchState.shotOutcome, c.outcome);
    EXPECT_EQ(matchState.outcomeReason, c.reason);
    EXPECT_EQ(matchState.score(0), c.after0);
    EXPECT_EQ(matchState.score(1), c.after1);
  }
}

TEST(FifteenBall, FoulCostsThreeAndSpotsThePocketedBall) {
  StageGame(GAME_FIFTEEN_BALL);
  RowOfBalls(1, 15);
  PlayShot({.firstBallHit = 4, .pocketed = {4}, .scratch = true});
  EXPECT_EQ(matchState.outcomeReason, REASON_SCRATCH);
  // The 4 earns nothing because it went down on a foul, so only the penalty remains: 0 - 3.
  EXPECT_EQ(matchState.score(0), -3);
  EXPECT_TRUE(BallOn(4));
  // Masked so that other flags set for the next shot do not matter.
  EXPECT_EQ(matchState.shotFlags & SHOT_KITCHEN_IN_HAND, SHOT_KITCHEN_IN_HAND);
  EXPECT_EQ(matchState.currentPlayer, 1);
}

// ---- bank pool ----

TEST(BankPool, TwoBallsBankedInCreditOnlyTheBankBall) {
  StageGame(GAME_BANK_POOL);
  RowOfBalls(1, 15);
  // Both balls drop, but the tally names only the 5 as banked.
  PlayShotWith({.firstBallHit = 5, .pocketed = {3, 5}}, [] { simState.shotTally.bankBall = 5; });
  // Bit n stands for ball n, here and in ruleBallMask.
  EXPECT_EQ(matchState.creditedBalls[0], 1u << 5);
  EXPECT_EQ(matchState.score(0), 1);
  // The 3 fell without being banked. It is held off the table while the shooter's turn lasts.
  EXPECT_EQ(matchState.ruleBallMask, 1u << 3);
  EXPECT_FALSE(BallOn(3));
  EXPECT_EQ(matchState.currentPlayer, 0);
  // The held ball comes back when the turn ends.
  PlayShot({.firstBallHit = 1, .cushions = {1}});
  EXPECT_TRUE(BallOn(3));
  EXPECT_FALSE(BallOn(5));
  EXPECT_EQ(matchState.ruleBallMask, 0);
  EXPECT_EQ(matchState.currentPlayer, 1);
}

TEST(BankPool, ShotsThatAreNotCleanBanks) {
  struct Case {
    const char* name;
    // The number of the banked ball, or 0 for no bank and 255 for a bank that was not clean.
    int bankBall;
    int outcome;
    int reason;
  } cases[] = {
      {"no bank", 0, OUTCOME_ILLEGAL_SHOT, REASON_NOT_A_BANK_SHOT},
      {"bank not clean", 255, OUTCOME_ILLEGAL_SHOT, REASON_NOT_BANKED_CLEANLY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageGame(GAME_BANK_POOL);
    RowOfBalls(1, 15);
    const int bank = c.bankBall;
    PlayShotWith({.firstBallHit = 5, .pocketed = {5}}, [bank] { simState.shotTally.bankBall = static_cast<uint8_t>(bank); });
    EXPECT_EQ(matchState.shotOutcome, c.outcome);
    EXPECT_EQ(matchState.outcomeReason, c.reason);
    // An illegal shot puts the ball back at once, as the turn passes.
    EXPECT_TRUE(BallOn(5));
    EXPECT_EQ(matchState.score(0), 0);
    EXPECT_EQ(matchState.currentPlayer, 1);
  }
}

TEST(BankPool, EighthCreditedBallWinsAndThirdFoulLoses) {
  StageGame(GAME_BANK_POOL);
  RowOfBalls(8, 15);
  matchState.creditedBalls[0] = 0xfe;  // balls 1..7
  matchState.score(0) = 7;
  // The 9 is the eighth credited ball, 7 + 1 = 8, which decides the game although other balls are
  // still on the table.
  PlayShotWith({.firstBallHit = 9, .pocketed = {9}}, [] { simState.shotTally.bankBall = 9; });
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_EQ(matchState.outcomeReason, REASON_WINS);
  EXPECT_EQ(matchState.gamesWon(0), 1);

  // Stages afresh, so the credits and the finished game above do not leak into the foul case.
  StageGame(GAME_BANK_POOL);
  RowOfBalls(1, 15);
  matchState.consecutiveFouls(0) = 2;
  PlayShot({.firstBallHit = 1});  // no cushion
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  // The reason speaks of the shooter, player 0, while the game and the rating go to player 1.
  EXPECT_EQ(matchState.outcomeReason, REASON_LOSES);
  EXPECT_EQ(matchState.gamesWon(1), 1);
  EXPECT_EQ(fakeLog.ratingsWinner, 2);
}

TEST(BankPool, FoulWithoutCreditedBallOwesOne) {
  StageGame(GAME_BANK_POOL);
  RowOfBalls(1, 15);
  PlayShot({.firstBallHit = 1});
  EXPECT_EQ(matchState.outcomeReason, REASON_RAIL_NOT_HIT);
  // With no credited ball to put back, the penalty is kept as a debt and the score drops below
  // zero.
  EXPECT_EQ(matchState.ballsOwed[0], 1);
  EXPECT_EQ(matchState.score(0), -1);
}

// ---- one pocket ----

void StageOnePocket() {
  StageGame(GAME_ONE_POCKET);
  RowOfBalls(1, 15);
  // Player 0 owns pocket 2 and player 1 pocket 3. The tests write these numbers into pocketOfBall
  // to choose who gets a ball.
  matchState.onePocketPockets[0] = 2;
  matchState.onePocketPockets[1] = 3;
}

TEST(OnePocket, BallInTheOpponentsPocketIsCreditedAndStaysDown) {
  StageOnePocket();
  PlayShotWith({.firstBallHit = 4, .pocketed = {4, 6}}, [] {
    simState.shotTally.pocketOfBall[4] = 2;
    simState.shotTally.pocketOfBall[6] = 3;
  });
  EXPECT_EQ(matchState.creditedBalls[0], 1u << 4);
  EXPECT_EQ(matchState.creditedBalls[1], 1u << 6);
  // Both balls fell in an owned pocket, so neither is held for spotting.
  EXPECT_EQ(matchState.ruleBallMask, 0);
  EXPECT_EQ(matchState.score(0), 1);
  EXPECT_EQ(matchState.score(1), 1);
  // The ball in the shooter's own pocket keeps him at the table, even though the opponent scored
  // too.
  EXPECT_EQ(matchState.currentPlayer, 0);
  // The next legal miss spots only held balls: ball 6 stays down.
  PlayShot({.firstBallHit = 1, .cushions = {1}});
  EXPECT_FALSE(BallOn(6));
  EXPECT_FALSE(BallOn(4));
}

TEST(OnePocket, FoulCreditsTheOpponentsPocketUnlessTheCueBallScratched) {
  for (bool scratch : {false, true}) {
    SCOPED_TRACE(scratch ? "scratch" : "kitchen foul");
    StageOnePocket();
    matchState.shotFlags = SHOT_KITCHEN_IN_HAND;
    // headStringBall is set only together with the scratch. Without it, a shot from the kitchen is
    // a kitchen foul, so each run has one distinct reason.
    PlayShotWith({.firstBallHit = 6, .pocketed = {6}, .scratch = scratch, .headStringBall = scratch},
                 [] { simState.shotTally.pocketOfBall[6] = 3; });
    EXPECT_EQ(matchState.shotOutcome, OUTCOME_FOUL);
    EXPECT_EQ(matchState.outcomeReason, scratch ? REASON_SCRATCH : REASON_CUE_NOT_OUT_OF_KITCHEN);
    // The shift binds tighter than the conditional, so this reads as 0 or bit 6.
    EXPECT_EQ(matchState.creditedBalls[1], scratch ? 0u : 1u << 6);
    EXPECT_EQ(BallOn(6), scratch);
    EXPECT_EQ(matchState.currentPlayer, 1);
  }
}

TEST(OnePocket, NothingInOwnPocketPassesTheTurn) {
  StageOnePocket();
  PlayShotWith({.firstBallHit = 6, .pocketed = {6, 7}}, [] {
    // Pocket 3 is the opponent's and pocket 4 belongs to nobody, so the 6 stays down for player 1
    // and the 7 is spotted.
    simState.shotTally.pocketOfBall[6] = 3;
    simState.shotTally.pocketOfBall[7] = 4;
  });
  EXPECT_EQ(matchState.creditedBalls[1], 1u << 6);
  EXPECT_FALSE(BallOn(6));
  EXPECT_TRUE(BallOn(7));
  EXPECT_EQ(matchState.currentPlayer, 1);
}

// ---- basic pocket billiards and honolulu ----

TEST(BasicPocketBilliards, CalledBallsCountAndAMissedCallPasses) {
  StageGame(GAME_BASIC_POCKET);
  RowOfBalls(1, 15);
  // No call is set for this shot, and both balls score.
  PlayShot({.firstBallHit = 2, .pocketed = {2, 4}});
  EXPECT_EQ(matchState.score(0), 2);
  EXPECT_EQ(matchState.currentPlayer, 0);

  SetCalledShot(5, 1);
  // The 5 falls in a pocket other than the called pocket 1, so it is put back and the score stays
  // at 2.
  PlayShot({.firstBallHit = 5, .pocketed = {5}});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_MISCALL);
  EXPECT_TRUE(BallOn(5));
  EXPECT_EQ(matchState.score(0), 2);
  EXPECT_EQ(matchState.currentPlayer, 1);
}

TEST(BasicPocketBilliards, BreakWithoutCushionOffersTheRerack) {
  StageGame(GAME_BASIC_POCKET);
  RowOfBalls(1, 15);
  matchState.shotFlags = BREAK;
  // headStringBall rules out the kitchen foul, which leaves the missing cushion as the reason.
  PlayShot({.firstBallHit = 1, .headStringBall = true});
  EXPECT_EQ(matchState.outcomeReason, REASON_1_BALL_NO_RAIL);
  EXPECT_TRUE(matchState.shotFlags & SHOT_ILLEGAL_BREAK);
  ASSERT_EQ(fakeLog.deferred.size(), 1u);
  EXPECT_EQ(fakeLog.deferred[0], CMD_RERACK_AND_PASS);
}

TEST(Honolulu, ACalledBallMustComeFromAHonoluluShot) {
  struct Case {
    const char* name;
    int firstHit;
    // Second object ball touched, 0 for none.
    int secondObject;
    int outcome;
    int reason;
    // Expected credit mask of player 0; 0 also means that the 5 must be back on the table.
    int credited;
  } cases[] = {
      {"straight in", 5, 0, OUTCOME_ILLEGAL_SHOT, REASON_NOT_VALID_HONOLULU, 0},
      {"combination", 3, 0, OUTCOME_NONE, 0, 1 << 5},
      {"carom off another ball", 5, 7, OUTCOME_NONE, 0, 1 << 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageGame(GAME_HONOLULU);
    RowOfBalls(1, 15);
    // Pocket 0 is where a scripted ball drops by default, so the call itself is met and only the
    // path of the shot decides.
    SetCalledShot(5, 0);
    const int second = c.secondObject;
    PlayShotWith({.firstBallHit = c.firstHit, .pocketed = {5}},
                 [second] { simState.shotTally.secondObjectBall = static_cast<uint8_t>(second); });
    EXPECT_EQ(matchState.shotOutcome, c.outcome);
    EXPECT_EQ(matchState.outcomeReason, c.reason);
    EXPECT_EQ(matchState.creditedBalls[0], c.credited);
    EXPECT_EQ(BallOn(5), c.credited == 0);
  }
}

}  // namespace
