/*
 * Tests the scoring and turn order of bowlliards, a ten-frame game scored like bowling with two
 * innings to a frame. Some tests feed ball counts straight into the score sheet, while others play
 * staged shots and let the rules work out the inning, the next shooter and the shot flags. Both
 * kinds start from StageBowlliards and then read matchState for the game and gameLog for the
 * recorded statistics. The later tests follow a tie into extra frames, where a flag carried from
 * shot to shot keeps the game from being recorded twice.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game_fixture.h"

namespace {

void StageBowlliards() {
  StageGame(GAME_BOWLLIARDS);
  // The sheets are cleared after the game is staged, so frames, bonuses and frame indexes left
  // from an earlier case cannot leak into this one.
  ClearBowlliardsSheets();
  RowOfBalls(1, 10);
  matchState.shotFlags = SHOT_KITCHEN_IN_HAND;  // past the frame opening
}

// Innings of player 0 entered one after another.
void Roll(std::initializer_list<int> innings) {
  for (int n : innings) {
    // The shooter is set again before each inning because scoring a roll may pass the turn, and
    // the next count would then land on the other player's sheet.
    matchState.currentPlayer = 0;
    ScoreBowlliardsRoll(n);
  }
}

const BowlliardsFrame& Frame(int player, int index) { return matchState.bowlliardsFrames[player][index]; }

// A strike adds the next two innings to its frame and a spare adds the next one. With 10, 3, 4 the
// first frame is 10 + 3 + 4 = 17 and the second is 7, total 24. With 10, 10, 3, 4 the first is 10
// + 10 + 3 = 23, then 17 and 7, total 47.
TEST(Bowlliards, FrameScoresWithBonus) {
  struct Case {
    const char* name;
    std::vector<int> innings;
    std::vector<int> frameScores;  // frames 0.. of player 0
    int total;
  } cases[] = {
      {"strike then an open frame", {10, 3, 4}, {17, 7}, 24},
      {"spare then an open frame", {6, 4, 5, 2}, {15, 7}, 22},
      {"two strikes then an open frame", {10, 10, 3, 4}, {23, 17, 7}, 47},
      {"open frames", {3, 4, 0, 0}, {7, 0}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageBowlliards();
    for (int n : c.innings) Roll({n});
    for (size_t k = 0; k < c.frameScores.size(); ++k) {
      EXPECT_EQ(Frame(0, static_cast<int>(k)).score, c.frameScores[k]) << "frame " << k;
    }
    EXPECT_EQ(matchState.score(0), c.total);
  }
  StageBowlliards();
  Roll({10});
  EXPECT_EQ(Frame(0, 0).marks, 1);
  // A strike closes the frame in one inning, so its second roll keeps 255, the value for an inning
  // not played, as opposed to 0 for an inning without a ball.
  EXPECT_EQ(Frame(0, 0).rolls[1], 255);
  EXPECT_EQ(Frame(0, 0).rolls[2], 0);
  EXPECT_EQ(matchState.bowlliardsFrameIndex(0), 1);
  EXPECT_EQ(gameLog.strikes[0], 1);
}

// The tenth frame takes up to three innings and keeps its bonus inside the frame: 4 + 6 + 5 = 15.
// In marks, 1, 4 and 8 stand for strikes in the first, second and third inning and 2 for a spare.
TEST(Bowlliards, TenthFrame) {
  struct Case {
    const char* name;
    std::vector<int> innings;
    // The result is 1 when the inning clears all ten balls or ends the frame, else 0. After a
    // strike, 3 gives 0 because balls remain, and the following 7 gives 1.
    std::vector<int> results;  // what each inning returned
    int marks;
    int score;
  } cases[] = {
      {"three strikes", {10, 10, 10}, {1, 1, 1}, 1 | 4 | 8, 30},
      {"spare and a fill", {4, 6, 5}, {0, 1, 1}, 2, 15},
      {"strike then a spare", {10, 3, 7}, {1, 0, 1}, 1 | 2, 20},
      {"open", {3, 4}, {0, 1}, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageBowlliards();
    matchState.bowlliardsFrameIndex(0) = 9;
    for (size_t k = 0; k < c.innings.size(); ++k) {
      matchState.currentPlayer = 0;
      EXPECT_EQ(ScoreBowlliardsRoll(c.innings[k]), c.results[k]) << "inning " << k;
    }
    EXPECT_EQ(Frame(0, 9).marks, c.marks);
    EXPECT_EQ(Frame(0, 9).score, c.score);
    // Index 10 is one past the tenth frame and marks a finished sheet; the tie tests below start
    // from that value.
    EXPECT_EQ(matchState.bowlliardsFrameIndex(0), 10);
    EXPECT_EQ(frameOverF, 1);
  }
}

// A legal miss with `made` balls pocketed earlier in the inning.
void Miss(int made) {
  // The count is written directly so that a whole inning can be ended with one shot.
  matchState.inningBallCount() = static_cast<int16_t>(made);
  PlayShot({.firstBallHit = 1, .cushions = {1}, .headStringBall = true});
}

TEST(Bowlliards, ATieAfterTenFramesPlaysExtraFramesAndIsRecordedOnce) {
  StageBowlliards();
  matchState.bowlliardsFrameIndex(0) = 10;
  matchState.score(0) = 100;
  matchState.bowlliardsFrameIndex(1) = 9;
  matchState.score(1) = 96;
  // The 3 of the first inning is already part of the 96, so only the 4 from the next inning is
  // added: 96 + 4 = 100.
  matchState.bowlliardsFrames[1][9].rolls[0] = 3;
  matchState.bowlliardsFrames[1][9].score = 3;
  matchState.currentPlayer = 1;
  Miss(4);  // 3 + 4: the tenth frame ends level at 100
  EXPECT_NE(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_TRUE(matchState.shotFlags & SHOT_EXTRA_FRAMES);
  EXPECT_TRUE(matchState.shotFlags & SHOT_FRAME_OPENING);
  EXPECT_EQ(matchState.bowlliardsFrameIndex(0), 10);
  EXPECT_EQ(matchState.bowlliardsFrameIndex(1), 10);
  // The sheet has room beyond the tenth frame, and the extra frame must start as not played, hence
  // 255.
  EXPECT_EQ(Frame(0, 10).rolls[0], 255);
  // The tied game goes into the statistics now, for both players, before the extra frames are
  // played.
  EXPECT_EQ(gameLog.bowlliardsGames[0], 1);
  EXPECT_EQ(gameLog.bowlliardsGames[1], 1);
  EXPECT_EQ(matchState.currentPlayer, 0);

  PlayShot({});  // the frame opening
  // The opening shot uses up SHOT_FRAME_OPENING but must leave SHOT_EXTRA_FRAMES set, since that
  // flag remembers that the game is already recorded.
  EXPECT_EQ(matchState.shotFlags, SHOT_KITCHEN_IN_HAND | SHOT_EXTRA_FRAMES);
  // Two innings fill the extra frame, 5 for player 0 and then 3 for player 1, so the totals become
  // 105 and 103 and player 0 wins.
  Miss(5);
  Miss(0);
  EXPECT_EQ(matchState.currentPlayer, 1);
  PlayShot({});
  Miss(3);
  Miss(0);
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_EQ(matchState.outcomeReason, REASON_WINS);
  EXPECT_EQ(matchState.gamesWon(0), 1);
  EXPECT_EQ(gameLog.bowlliardsGames[0], 1);
  EXPECT_TRUE(matchState.shotFlags & SHOT_BREAK);
}

TEST(Bowlliards, ClearingTheRackScoresAStrikeAndOpensTheNextFrame) {
  StageBowlliards();
  PlayShot({.firstBallHit = 1, .pocketed = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, .headStringBall = true});
  EXPECT_EQ(Frame(0, 0).marks, 1);
  EXPECT_EQ(matchState.currentPlayer, 1);
  // The other player opens a frame, not a game, so SHOT_FRAME_OPENING is set and SHOT_BREAK is
  // not.
  EXPECT_EQ(matchState.shotFlags & (SHOT_BREAK | SHOT_FRAME_OPENING), SHOT_FRAME_OPENING);
  for (int b = 1; b <= 10; ++b) EXPECT_TRUE(BallOn(b));
  EXPECT_EQ(matchState.inningBallCount(), 0);
}

TEST(Bowlliards, FoulScoresTheInningAndGivesBallInHand) {
  StageBowlliards();
  PlayShot({.firstBallHit = 1, .pocketed = {1, 2}, .headStringBall = true});
  ASSERT_EQ(matchState.inningBallCount(), 2);
  PlayShot({.firstBallHit = 3, .pocketed = {3}, .scratch = true});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_FOUL);
  // The 3 went down on the foul and does not count: the inning scores the 2 balls made before it,
  // and the 3 returns to the table.
  EXPECT_EQ(Frame(0, 0).rolls[0], 2);
  EXPECT_TRUE(BallOn(3));
  EXPECT_EQ(matchState.shotFlags, SHOT_KITCHEN_IN_HAND);
  EXPECT_EQ(matchState.currentPlayer, 0);  // the second inning follows
}

TEST(Bowlliards, DeclaredMiscallScoresTheInningWithoutTheShot) {
  StageBowlliards();
  PlayShot({.firstBallHit = 1, .pocketed = {1, 2}, .headStringBall = true});
  ASSERT_EQ(CanDeclareMiscall(), 1);
  ASSERT_EQ(DeclareMiscall(), 1);
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_MISCALL);
  // The miscalled shot was the first of the inning, so without its two balls nothing is left to
  // score.
  EXPECT_EQ(Frame(0, 0).rolls[0], 0);
  EXPECT_TRUE(BallOn(1));
  EXPECT_TRUE(BallOn(2));
  EXPECT_EQ(matchState.shotFlags, SHOT_KITCHEN_IN_HAND);
  EXPECT_EQ(matchState.inningBallCount(), 0);
  EXPECT_EQ(fakeLog.restoreStats, 1);
  EXPECT_EQ(fakeLog.miscallSent, 1);
}

TEST(Bowlliards, MiscallInAnExtraFrameKeepsItSoTheTiedGameIsRecordedOnce) {
  StageBowlliards();
  matchState.shotFlags = SHOT_KITCHEN_IN_HAND | SHOT_EXTRA_FRAMES;  // the tie is recorded already
  matchState.bowlliardsFrameIndex(0) = matchState.bowlliardsFrameIndex(1) = 10;
  matchState.score(0) = matchState.score(1) = 100;
  // The miscall closes the first inning at 0, so the Miss(0) below is already the second one.
  PlayShot({.firstBallHit = 1, .pocketed = {1, 2}, .headStringBall = true});
  ASSERT_EQ(DeclareMiscall(), 1);
  EXPECT_EQ(matchState.shotFlags, SHOT_KITCHEN_IN_HAND | SHOT_EXTRA_FRAMES);

  Miss(0);  // player 0's extra frame ends at 0
  ASSERT_EQ(matchState.currentPlayer, 1);
  PlayShot({});  // the frame opening
  Miss(3);
  Miss(0);
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  // The winner's index is added to REASON_WINS, so player 1 gives REASON_WINS + 1.
  EXPECT_EQ(matchState.outcomeReason, REASON_WINS + 1);
  // The counts stay at 0 because the flag was staged without recording the tie. Had the miscall
  // dropped the flag, the end of the game would have counted here.
  EXPECT_EQ(gameLog.bowlliardsGames[0], 0);
  EXPECT_EQ(gameLog.bowlliardsGames[1], 0);
}

TEST(Bowlliards, TheGameAfterOneDecidedInExtraFramesIsRecordedAgain) {
  StageBowlliards();
  matchState.shotFlags = SHOT_KITCHEN_IN_HAND | SHOT_EXTRA_FRAMES;
  matchState.bowlliardsFrameIndex(0) = matchState.bowlliardsFrameIndex(1) = 10;
  matchState.score(0) = matchState.score(1) = 100;
  Miss(3);
  Miss(0);
  PlayShot({});  // player 1's frame opening
  Miss(0);
  Miss(0);
  ASSERT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_EQ(matchState.outcomeReason, REASON_WINS + 0);
  EXPECT_EQ(gameLog.bowlliardsGames[0], 0);  // recorded at the tie
  // SHOT_EXTRA_FRAMES must go when the game ends. If it stayed set, the next game would pass for
  // one already recorded and be left out of the statistics.
  EXPECT_EQ(matchState.shotFlags & (SHOT_BREAK | SHOT_EXTRA_FRAMES), SHOT_BREAK);

  // The next game's end is recorded.
  ClearBowlliardsSheets();
  matchState.bowlliardsFrameIndex(0) = matchState.bowlliardsFrameIndex(1) = 10;
  matchState.score(0) = 90;
  // With both sheets full and 90 against 0 there is no tie, so the call returns 1 and records the
  // game.
  EXPECT_EQ(DecideBowlliardsGame(), 1);
  EXPECT_EQ(gameLog.bowlliardsGames[0], 1);
  EXPECT_EQ(gameLog.bowlliardsGames[1], 1);
}

TEST(Bowlliards, ChangeTurnClosesTheFrameUntilTheTenth) {
  StageBowlliards();
  matchState.bowlliardsFrameIndex(0) = 3;
  // Passing the turn scores the inning so far: the 4 balls become the score of frame 3, which is
  // closed although only one inning was used.
  matchState.inningBallCount() = 4;
  BowlliardsChangeTurn();
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_TURN_PASSED);
  EXPECT_EQ(Frame(0, 3).score, 4);
  EXPECT_EQ(matchState.bowlliardsFrameIndex(0), 4);
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_TRUE(matchState.shotFlags & SHOT_FRAME_OPENING);

  StageBowlliards();
  matchState.bowlliardsFrameIndex(0) = 9;
  matchState.bowlliardsFrameIndex(1) = 10;
  BowlliardsChangeTurn();
  // In the tenth frame the pass is refused: a dialog appears, and shooter and outcome stay as they
  // were.
  EXPECT_EQ(gameLog.ackDialog, 398);
  EXPECT_EQ(matchState.currentPlayer, 0);
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_NONE);
}

}  // namespace
