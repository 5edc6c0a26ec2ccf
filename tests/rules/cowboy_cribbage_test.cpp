/*
 * Tests two pocket games with unusual scoring. In cowboy, points come from pocketed balls and
 * caroms up to 90, from caroms alone up to 100, and the winning point from sending the cue ball
 * off the 1 into a pocket. In cribbage, a point needs two balls whose numbers add to 15, and a
 * half-made pair is remembered between shots in a bit mask. Each test stages the balls, plays one
 * or more shots and reads the score, the foul reason and the next shooter from matchState.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game_fixture.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

// ---- cowboy ----

struct CowboyCase {
  // One cowboy shot with the state before it and the result after it. The touched balls and the
  // scratch pocket are kept apart from the FakeShot because they are written into the shot tally
  // by a callback.
  const char* name;
  int score;
  FakeShot shot;
  std::vector<int> touched;  // balls the cue ball touched
  int calledPocket;          // 255 none; the cue ball is the called ball
  int scratchPocket;         // pocket the cue ball fell into, 255 none
  int outcome;
  int reason;
  int scoreAfter;
  int shooterAfter;
};

// A pocketed ball scores its number; touching two balls scores 1 and three balls 2. So 85 + 5
// gives 90, 40 + 2 gives 42, and 99 + 2 stops at 100. On a foul the shot scores nothing and the
// inning's 5 points are taken back, as in 85 - 5 = 80.
TEST(Cowboy, PointsToNinetyCaromsToAHundredAndTheCalledScratch) {
  const CowboyCase cases[] = {
      {"85 + 7 passes 90", 85, {.firstBallHit = 7, .pocketed = {7}}, {7}, 255, 255, OUTCOME_FOUL,
       REASON_POINT_90_NOT_EXACT, 80, 1},
      {"85 + 5 makes 90", 85, {.firstBallHit = 5, .pocketed = {5}}, {5}, 255, 255, OUTCOME_NONE, 0, 90, 0},
      {"carom of three balls", 40, {.firstBallHit = 2, .cushions = {2}}, {2, 4, 6}, 255, 255, OUTCOME_NONE, 0, 42, 0},
      {"92 pocketing a ball", 92, {.firstBallHit = 2, .pocketed = {2}}, {2, 4}, 255, 255, OUTCOME_FOUL,
       REASON_NOT_A_CAROM, 87, 1},
      {"92 carom", 92, {.firstBallHit = 2, .cushions = {2}}, {2, 4}, 255, 255, OUTCOME_NONE, 0, 93, 0},
      {"99 carom of three balls stops at 100", 99, {.firstBallHit = 2, .cushions = {2}}, {2, 4, 6}, 255, 255,
       OUTCOME_NONE, 0, 100, 0},
      {"100 called scratch off the 1 wins", 100, {.firstBallHit = 1, .scratch = true}, {1}, 3, 3,
       OUTCOME_GAME_OVER, REASON_WINS, 101, 0},
      {"100 scratch into another pocket", 100, {.firstBallHit = 1, .scratch = true}, {1}, 3, 2, OUTCOME_FOUL,
       REASON_MISCALL_ON_CUE_BALL, 95, 1},
      {"100 called scratch touching another ball", 100, {.firstBallHit = 1, .scratch = true}, {1, 4}, 3, 3,
       OUTCOME_FOUL, REASON_CUE_HIT_OTHER_THAN_1, 95, 1},
      {"100 uncalled scratch off the 1 wins", 100, {.firstBallHit = 1, .scratch = true}, {1}, 255, 2,
       OUTCOME_GAME_OVER, REASON_WINS, 101, 0},
      {"100 uncalled hit of the 1 without a scratch", 100, {.firstBallHit = 1, .cushions = {1}}, {1}, 255, 255,
       OUTCOME_NONE, 0, 100, 1},
      {"100 called, the 1 hit and the cue ball stays up", 100, {.firstBallHit = 1, .cushions = {1}}, {1}, 3, 255,
       OUTCOME_NONE, 0, 100, 1},
      {"100 miss off another ball", 100, {.firstBallHit = 4, .cushions = {4}}, {4}, 3, 255, OUTCOME_FOUL,
       REASON_CUE_HIT_OTHER_THAN_1, 95, 1},
  };
  for (const CowboyCase& c : cases) {
    SCOPED_TRACE(c.name);
    StageGame(GAME_COWBOY);
    RowOfBalls(1, 7);
    matchState.score(0) = static_cast<int16_t>(c.score);
    matchState.runPoints(0) = 5;  // points of the inning so far
    // Ball 0 is the cue ball, so a called scratch is stored as ball 0 with its pocket, and 255 in
    // both fields means no call was made.
    matchState.calledShotBall() = c.calledPocket == 255 ? 255 : 0;
    matchState.calledShotPocket() = static_cast<uint8_t>(c.calledPocket);
    const std::vector<int> touched = c.touched;
    const int scratchPocket = c.scratchPocket;
    // The callback holds touched by reference, so it has to run within this pass of the loop.
    PlayShotWith(c.shot, [&touched, scratchPocket] {
      simState.shotTally.ballsTouchedCount = static_cast<int>(touched.size());
      for (size_t k = 0; k < touched.size(); ++k) simState.shotTally.ballsTouched[k] = static_cast<uint8_t>(touched[k]);
      simState.shotTally.pocketOfBall[0] = static_cast<uint8_t>(scratchPocket);
    });
    EXPECT_EQ(matchState.shotOutcome, c.outcome);
    EXPECT_EQ(matchState.outcomeReason, c.reason);
    // For a win the table's last two columns are not compared; the game count and the rating call
    // stand in for them.
    if (c.outcome == OUTCOME_GAME_OVER) {
      EXPECT_EQ(matchState.gamesWon(0), 1);
      EXPECT_EQ(fakeLog.ratingsWinner, 1);
    } else {
      EXPECT_EQ(matchState.score(0), c.scoreAfter);
      EXPECT_EQ(matchState.currentPlayer, c.shooterAfter);
    }
  }
}

TEST(Cowboy, SpottedBallsReturnAndTheThirdFoulLoses) {
  StageGame(GAME_COWBOY);
  // The row is placed away from the rack, so the position check below can tell a ball returned to
  // its own spot from one that never moved.
  RowOfBalls(1, 7, -10.0);
  PlayShotWith({.firstBallHit = 5, .pocketed = {5}}, [] {
    simState.shotTally.ballsTouchedCount = 1;
    simState.shotTally.ballsTouched[0] = 5;
  });
  ASSERT_EQ(matchState.score(0), 5);
  EXPECT_TRUE(BallOn(5));
  // The rack layout stores two coordinates per ball; its second one matches component 2 of the
  // ball position.
  EXPECT_EQ(simState.balls[5].pos[0], rulesState.rackLayouts[GAME_COWBOY].pos[5][0]);
  EXPECT_EQ(simState.balls[5].pos[2], rulesState.rackLayouts[GAME_COWBOY].pos[5][1]);

  // Two fouls in a row are already noted, so a shot that hits nothing is the third and loses the
  // game at once.
  matchState.consecutiveFouls(0) = 2;
  PlayShot({});  // no ball hit
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_EQ(matchState.outcomeReason, REASON_LOSES);
  EXPECT_EQ(matchState.gamesWon(1), 1);
}

TEST(Cowboy, BreakMustHitTheThreeFirst) {
  StageGame(GAME_COWBOY);
  RowOfBalls(1, 7);
  matchState.shotFlags = SHOT_BREAK | SHOT_KITCHEN_IN_HAND;
  // The shot is otherwise legal, with the cushion reached and the head string crossed, so hitting
  // the 2 before the 3 is what makes it a foul.
  PlayShot({.firstBallHit = 2, .cushions = {2}, .headStringBall = true});
  EXPECT_EQ(matchState.outcomeReason, REASON_3_BALL_NOT_HIT_FIRST);
  EXPECT_TRUE(matchState.shotFlags & SHOT_ILLEGAL_BREAK);
  ASSERT_EQ(fakeLog.deferred.size(), 1u);
  // The follow-up to an illegal break is queued as a command and not run within the shot.
  EXPECT_EQ(fakeLog.deferred[0], CMD_COWBOY_ILLEGAL_BREAK);
}

// ---- cribbage ----

void StageCribbage() {
  StageGame(GAME_CRIBBAGE);
  RowOfBalls(1, 15);
}

// The 6 and 9 in one shot make 15 and score 1. If just the 6 falls, the pair stays open until the
// next shot, which must bring down 15 - 6 = 9.
TEST(Cribbage, PairsAddingToFifteenScore) {
  StageCribbage();
  PlayShot({.firstBallHit = 6, .pocketed = {6, 9}});
  EXPECT_EQ(matchState.score(0), 1);
  EXPECT_EQ(matchState.cribbageOpenPairs(), 0);
  EXPECT_EQ(matchState.currentPlayer, 0);
  EXPECT_EQ(gameLog.cribbages[0], 1);

  // The 6 alone leaves the pair open: the shooter plays on and must pocket the 9 next.
  StageCribbage();
  PlayShot({.firstBallHit = 6, .pocketed = {6}});
  // The mask has one bit per ball number, set for a pocketed ball that still waits for its
  // companion.
  EXPECT_EQ(matchState.cribbageOpenPairs(), 1u << 6);
  EXPECT_EQ(matchState.currentPlayer, 0);
  uint8_t companions[14];
  ASSERT_EQ(ListCribbageCompanions(companions), 1);
  EXPECT_EQ(companions[0], 9);

  PlayShot({.firstBallHit = 4, .pocketed = {4}});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_FOUL);
  EXPECT_EQ(matchState.outcomeReason, REASON_COMPANION_NOT_POCKETED);
  // After the foul both the 4 just made and the 6 that was waiting return, so the mask must be
  // empty again. A bit left behind would demand a companion for a ball still on the table.
  EXPECT_TRUE(BallOn(4));
  EXPECT_TRUE(BallOn(6));
  EXPECT_EQ(matchState.cribbageOpenPairs(), 0);
  // The failed pair counts as a chance, though not as a scored cribbage.
  EXPECT_EQ(gameLog.cribbageChances[0], 1);
  EXPECT_EQ(matchState.currentPlayer, 1);
}

TEST(Cribbage, AFoulThatCompletesAnOpenPairBringsBothBallsBack) {
  StageCribbage();
  PlayShot({.firstBallHit = 6, .pocketed = {6}});
  ASSERT_EQ(matchState.cribbageOpenPairs(), 1u << 6);
  matchState.shotFlags = SHOT_KITCHEN_IN_HAND;  // the cue ball must leave the kitchen
  // The right companion falls, but the shot does not set headStringBall, so the kitchen foul comes
  // first and the pair scores nothing.
  PlayShot({.firstBallHit = 9, .pocketed = {9}});
  EXPECT_EQ(matchState.outcomeReason, REASON_CUE_NOT_OUT_OF_KITCHEN);
  EXPECT_TRUE(BallOn(6));
  EXPECT_TRUE(BallOn(9));
  EXPECT_EQ(matchState.cribbageOpenPairs(), 0);
  EXPECT_EQ(matchState.score(0), 0);
}

TEST(Cribbage, TheFifteenCountsOnlyAsTheLastBall) {
  StageCribbage();
  PlayShot({.firstBallHit = 15, .pocketed = {15}});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_NONE);
  // While other balls remain, the 15 is put back without a foul or a point, and the turn passes.
  EXPECT_TRUE(BallOn(15));
  EXPECT_EQ(matchState.score(0), 0);
  EXPECT_EQ(matchState.currentPlayer, 1);

  StageGame(GAME_CRIBBAGE);
  RowOfBalls(15, 15);
  matchState.score(0) = 4;
  matchState.score(1) = 3;
  uint8_t companions[14];
  ASSERT_EQ(ListCribbageCompanions(companions), 1);
  // With the 15 alone on the table no partner exists, so the list names the 15 itself.
  EXPECT_EQ(companions[0], 15);
  // Pocketing it scores the last point, and 5 against 3 wins the game.
  PlayShot({.firstBallHit = 15, .pocketed = {15}});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_EQ(matchState.outcomeReason, REASON_WINS);
}

TEST(Cribbage, MissWhileAPairIsOpenIsAFoul) {
  StageCribbage();
  // The open pair is staged by hand, so the mask and the ball must agree: bit 2 is set and ball 2
  // is taken off the table.
  matchState.cribbageOpenPairs() = 1u << 2;
  simState.balls[2].phase = PHASE_OFF_TABLE;
  // Hitting a ball and reaching a cushion would normally be a legal miss; it is a foul here
  // because the 13 did not fall.
  PlayShot({.firstBallHit = 1, .cushions = {1}});
  EXPECT_EQ(matchState.outcomeReason, REASON_COMPANION_NOT_POCKETED);
  EXPECT_TRUE(BallOn(2));
}

}  // namespace
