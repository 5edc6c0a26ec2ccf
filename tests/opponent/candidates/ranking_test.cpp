// The ranked ball-pocket list and the keep-best pairs of the list generators.
#include "tests/opponent/candidates/candidates_fixture.h"
#include "opponent/opponent_state.h"

namespace {

using RankingTest = CandidateTest;

BallPocketChoice Entry(double score, int ball, int pocket = 0) { return {score, pocket, ball, -1, nullptr}; }

TEST_F(RankingTest, InsertKeepsAscendingScoresAndEqualScoresInArrivalOrder) {
  ClearBallPocketChoices();
  const double scores[] = {0.5, 0.2, 0.9, 0.5, 0.2, 1000.0, 0.7};
  for (int i = 0; i < 7; ++i) InsertBallPocketChoice(Entry(scores[i], i + 1));
  ASSERT_EQ(opponentState.ballPocketChoiceCount, 6) << "a score of 1000 marks no pot and is not entered";
  const int wantBalls[] = {2, 5, 1, 4, 7, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(opponentState.ballPocketChoices[i].ball, wantBalls[i]) << i;
  for (int i = 1; i < 6; ++i) EXPECT_LE(opponentState.ballPocketChoices[i - 1].score, opponentState.ballPocketChoices[i].score);
  EXPECT_EQ(opponentState.ballPocketChoices[6].score, 1000.0);
  EXPECT_EQ(opponentState.ballPocketChoices[6].ball, -1);
}

TEST_F(RankingTest, FullListDropsTheNewEntryAndLimitCuts) {
  ClearBallPocketChoices();
  for (int i = 0; i < BALL_POCKET_CHOICE_CAPACITY; ++i) InsertBallPocketChoice(Entry(0.5 + i * 0.01, i));
  InsertBallPocketChoice(Entry(0.0, 99));  // better than all, still dropped
  ASSERT_EQ(opponentState.ballPocketChoiceCount, BALL_POCKET_CHOICE_CAPACITY);
  EXPECT_EQ(opponentState.ballPocketChoices[0].ball, 0);
  LimitBallPocketChoices(40);
  EXPECT_EQ(opponentState.ballPocketChoiceCount, BALL_POCKET_CHOICE_CAPACITY);
  LimitBallPocketChoices(3);
  EXPECT_EQ(opponentState.ballPocketChoiceCount, 3);
  EXPECT_EQ(opponentState.ballPocketChoices[3].pocket, -1);
  EXPECT_EQ(opponentState.ballPocketChoices[2].ball, 2);
}

TEST_F(RankingTest, SecondPocketIsComparableWhenMoreThanHalfAsWide) {
  // A ball in the middle of the foot half, cue ball straight behind it: the two foot corners
  // are about equally open.
  Place(0, 0.0, 0.0);
  Place(1, 0.0, L() / 2.0);
  Ready();
  PotGeometry best{}, second{};
  EXPECT_EQ(RankBallPockets(1, &best, &second), 1);
  EXPECT_LT(best.windowCosine, second.windowCosine + 1e-12);
  EXPECT_TRUE(best.pocket == POCKET_CORNER_NEG_X_POS_Z || best.pocket == POCKET_CORNER_POS_X_POS_Z);

  // A ball in front of a side pocket: that pocket is far wider than any other.
  UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
  Place(0, -10.0, 0.0);
  Place(1, W() - 6.0, 0.0);
  Ready();
  int comparable = RankBallPockets(1, &best, &second);
  EXPECT_EQ(best.pocket, POCKET_SIDE_POS_X);
  if (second.windowCosine < 1000.0) {
    const double ratio = std::acos(second.windowCosine) / std::acos(best.windowCosine);
    EXPECT_EQ(comparable, ratio > 0.5 ? 1 : 0);
  } else {
    EXPECT_EQ(comparable, 0);
  }

  // No open pocket at all: no best, not comparable.
  for (int b = 1; b < 23; ++b) planState.pocketBlockMask[b] = 63;
  EXPECT_EQ(RankBallPockets(1, &best, &second), 0);
  EXPECT_EQ(best.windowCosine, 1000.0);
}

TEST_F(RankingTest, KeepBestPairCountLeavesRoomForFourRecordsAPair) {
  struct Case {
    int appended, asked, kept;
  };
  const Case cases[] = {{0, 2, 2}, {0, 40, 32}, {250, 2, 1}, {253, 2, 0}, {200, 8, 8}, {230, 8, 6}};
  for (const Case& c : cases) {
    opponentState.candidateCount = c.appended;
    EXPECT_EQ(KeepBestPairCount(c.asked), c.kept) << c.appended << " " << c.asked;
  }
  opponentState.candidateCount = 0;
}

}  // namespace
