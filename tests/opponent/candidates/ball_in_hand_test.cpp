// Ball-in-hand spots: where the cue ball may be put for the search, per game.
#include "tests/opponent/candidates/candidates_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"

namespace {

class InHandTest : public CandidateTest {
 protected:
  void InHand(bool kitchen) { matchState.shotFlags = kitchen ? 0x02 | 0x04 : 0x02; }
  // The smallest distance from a spot to a ball on the table.
  double NearestBall(const double* spot) const {
    double best = 1e9;
    for (int b = 1; b < simState.ballCount; ++b)
      if (opponentState.aiBallPositions[b][0] != PLAN_OFF_TABLE) best = std::min(best, Distance2(spot, opponentState.aiBallPositions[b]));
    return best;
  }
};

TEST_F(InHandTest, WithoutBallInHandEveryGameSearchesFromTheCueBall) {
  const int games[] = {GAME_STRAIGHT_POOL, GAME_EIGHT_BALL, GAME_NINE_BALL, GAME_ROTATION, GAME_SIX_BALL,
                       GAME_BANK_POOL,     GAME_CRIBBAGE,   GAME_SNOOKER,   GAME_ONE_POCKET, GAME_THREE_CUSHION};
  for (int game : games) {
    SCOPED_TRACE(game);
    UseTable(game == GAME_SNOOKER ? TABLE_SNOOKER : TABLE_CHAMP_POOL, game);
    Place(0, 3.5, -7.25);
    Place(1, 0.0, 10.0);
    Place(9, 5.0, 20.0);
    Ready();
    matchState.shotFlags = 0x04;  // behind the head string alone is not ball in hand
    GenerateBallInHandSpots();
    ASSERT_EQ(planState.ballInHandSpotCount, 1);
    EXPECT_EQ(planState.ballInHandSpots[0][0], 3.5);
    EXPECT_EQ(planState.ballInHandSpots[0][1], -7.25);
    EXPECT_EQ(planState.comboSpotCount, 0);
  }
}

TEST_F(InHandTest, SpotsLieBehindTheBallWithinReach) {
  UseTable(TABLE_CHAMP_POOL, GAME_STRAIGHT_POOL);
  Place(0, 0.0, -20.0);
  Place(1, 4.0, 15.0);
  Place(2, -6.0, 5.0);
  Place(3, 8.0, -10.0);
  Ready();
  InHand(false);
  GenerateBallInHandSpots();
  ASSERT_GT(planState.ballInHandSpotCount, 0);
  // The general placement keeps the spots of the ball nearest the head string: ball 3.
  for (int i = 0; i < planState.ballInHandSpotCount; ++i) {
    const double d = Distance2(planState.ballInHandSpots[i], opponentState.aiBallPositions[3]);
    EXPECT_GE(d, 2.5 - 1e-9);
    EXPECT_LE(d, 8.0 + 1e-9);
    EXPECT_LE(std::fabs(planState.ballInHandSpots[i][0]), W() - 1.05);
    EXPECT_LE(std::fabs(planState.ballInHandSpots[i][1]), L() - 1.05);
    EXPECT_GE(NearestBall(planState.ballInHandSpots[i]), 2.0) << "a spot never overlaps a ball";
  }
  // Three spots per open pocket at most, the straight one first for the nearest pocket.
  EXPECT_LE(planState.ballInHandSpotCount, 18);
}

TEST_F(InHandTest, KitchenSpotsStayBehindTheHeadString) {
  UseTable(TABLE_CHAMP_POOL, GAME_STRAIGHT_POOL);
  const double head = -L() / 2.0;
  Place(0, 0.0, -L() + 5.0);
  Place(1, 3.0, head + 4.0);   // just beyond the head string: spots far behind it
  Place(2, -4.0, head - 3.0);  // behind it: no spots of its own
  Ready();
  InHand(true);
  TryInHandSpot(2, std::array<double, 2>{0.0, -1.0}.data());
  EXPECT_EQ(planState.ballInHandSpotCount, 0) << "a ball behind the head string gets no spot";
  GenerateBallInHandSpots();
  ASSERT_GT(planState.ballInHandSpotCount, 0);
  for (int i = 0; i < planState.ballInHandSpotCount; ++i) {
    EXPECT_LE(planState.ballInHandSpots[i][1], head + 1e-9);
    EXPECT_GE(Distance2(planState.ballInHandSpots[i], opponentState.aiBallPositions[1]), 2.5);
  }
}

TEST_F(InHandTest, KitchenSpotMayLieBeyondEightRadii) {
  UseTable(TABLE_CHAMP_POOL, GAME_STRAIGHT_POOL);
  const double head = -L() / 2.0;
  Place(1, 0.0, head + 12.0);
  Ready();
  InHand(true);
  const double down[2] = {0.0, -1.0};
  TryInHandSpot(1, down);
  ASSERT_EQ(planState.ballInHandSpotCount, 1);
  EXPECT_NEAR(planState.ballInHandSpots[0][1], head, 1e-9) << "on the head string line, 12 radii away";

  ResetCandidateShots();
  planState.ballInHandSpotCount = 0;
  matchState.shotFlags = 0x02;
  TryInHandSpot(1, down);
  ASSERT_EQ(planState.ballInHandSpotCount, 1);
  EXPECT_NEAR(planState.ballInHandSpots[0][1], head + 4.0, 1e-9) << "eight radii without the head string";
}

TEST_F(InHandTest, SpotKeepsItsDistanceFromTheBallAndClearOfTheNext) {
  struct Case {
    double otherZ;  // a second ball straight behind the first, along the try
    int spots;
    double spotZ;
  };
  const Case cases[] = {
      {100.0, 1, 8.0},  // open table: eight radii
      {7.0, 1, 5.0},    // stopped short by the ball behind: touching it
      {4.6, 1, 2.6},
      {4.3, 0, 0.0},    // 2.5 radii would overlap the ball behind
      {3.9, 0, 0.0},    // less than 2 radii of travel
  };
  for (const Case& c : cases) {
    UseTable(TABLE_CHAMP_POOL, GAME_STRAIGHT_POOL);
    Place(1, 0.0, 0.0);
    if (c.otherZ < 100.0) Place(2, 0.0, c.otherZ);
    InHand(false);
    const double up[2] = {0.0, 1.0};
    TryInHandSpot(1, up);
    ASSERT_EQ(planState.ballInHandSpotCount, c.spots) << c.otherZ;
    if (c.spots) {
      EXPECT_NEAR(planState.ballInHandSpots[0][1], c.spotZ, 1e-9);
    }
  }
}

TEST_F(InHandTest, SpotListHoldsAtMostSixtyFour) {
  Place(1, 0.0, 0.0);
  Ready();
  InHand(false);
  planState.ballInHandSpotCount = 0;
  const double dir[2] = {0.0, 1.0};
  for (int i = 0; i < 70; ++i) TryInHandSpot(1, dir);
  EXPECT_EQ(planState.ballInHandSpotCount, BALL_IN_HAND_SPOT_CAPACITY);
}

TEST_F(InHandTest, PubEightBallUsesThePresetSpotsClearOfBalls) {
  UseTable(TABLE_CHAMP_POOL, GAME_EIGHT_BALL);
  rulesState.eightBallRules = RULES_PUB;
  const double H = -L() / 2.0, w = W();
  EXPECT_NEAR(planState.presetCueSpots[0][1], H, 1e-12);
  EXPECT_NEAR(planState.presetCueSpots[2][0], -w / 3.0, 1e-12);
  EXPECT_NEAR(planState.presetCueSpots[10][0], -0.707106781 * w / 3.0, 1e-12);
  Place(0, 0.0, 0.0);
  Place(1, planState.presetCueSpots[0][0] - 0.5, planState.presetCueSpots[0][1] + 2.0);  // 4.25 squared: crowds spot 0 alone
  Place(2, 10.0, 20.0);
  Ready();
  InHand(true);
  GenerateBallInHandSpots();
  ASSERT_EQ(planState.ballInHandSpotCount, PRESET_CUE_SPOT_COUNT - 1);
  EXPECT_EQ(planState.ballInHandSpots[0][0], planState.presetCueSpots[1][0]);

  // Every preset spot crowded: the cue ball stays where it is.
  UseTable(TABLE_CHAMP_POOL, GAME_EIGHT_BALL);
  rulesState.eightBallRules = RULES_PUB;
  Place(0, 1.0, 2.0);
  for (int i = 0; i < PRESET_CUE_SPOT_COUNT; ++i) Place(1 + i, planState.presetCueSpots[i][0], planState.presetCueSpots[i][1]);
  Ready();
  InHand(true);
  GenerateBallInHandSpots();
  ASSERT_EQ(planState.ballInHandSpotCount, 1);
  EXPECT_EQ(planState.ballInHandSpots[0][0], 1.0);
  EXPECT_EQ(planState.ballInHandSpots[0][1], 2.0);
}

TEST_F(InHandTest, SixBallMakesCombinationSpotsForTheSix) {
  UseTable(TABLE_CHAMP_POOL, GAME_SIX_BALL);
  Place(0, 0.0, -20.0);
  Place(2, 0.0, 10.0);
  Place(6, 0.0, 20.0);  // the 2 can be driven into the 6 towards the foot corners
  Ready();
  InHand(false);
  GenerateBallInHandSpots();
  EXPECT_GT(planState.comboSpotCount, 0);
  EXPECT_GT(planState.ballInHandSpotCount, planState.comboSpotCount) << "the pot spots of the 2 follow";
  for (int i = 0; i < planState.comboSpotCount; ++i) {
    // Behind the 2, on the side away from the 6.
    EXPECT_LT(planState.ballInHandSpots[i][1], opponentState.aiBallPositions[2][1]);
  }

  // With the 6 the lowest ball there is no combination to set up.
  UseTable(TABLE_CHAMP_POOL, GAME_SIX_BALL);
  Place(0, 0.0, -20.0);
  Place(6, 0.0, 10.0);
  Ready();
  InHand(false);
  GenerateBallInHandSpots();
  EXPECT_EQ(planState.comboSpotCount, 0);
  EXPECT_GT(planState.ballInHandSpotCount, 0);
}

TEST_F(InHandTest, EightBallTargetsTheGroupBallWithMostPockets) {
  UseTable(TABLE_CHAMP_POOL, GAME_EIGHT_BALL);
  matchState.lowGroupOwner = 1;  // player 0 has the low balls
  matchState.currentPlayer = 0;
  Place(0, 0.0, -20.0);
  Place(3, W() - 1.5, 10.0);  // against the cushion: few pockets
  Place(5, 0.0, 5.0);         // in the open
  Place(12, 5.0, 0.0);        // not the player's group
  Ready();
  InHand(false);
  GenerateBallInHandSpots();
  ASSERT_GT(planState.ballInHandSpotCount, 0);
  for (int i = 0; i < planState.ballInHandSpotCount; ++i) {
    const double d = Distance2(planState.ballInHandSpots[i], opponentState.aiBallPositions[5]);
    EXPECT_GE(d, 2.5 - 1e-9);
    EXPECT_LE(d, 8.0 + 1e-9);
  }
}

TEST_F(InHandTest, SnookerSpotsComeFromTheD) {
  UseTable(TABLE_SNOOKER, GAME_SNOOKER);
  BuildSpotMarks();
  Place(0, opponentState.dSpots[0][0], opponentState.dSpots[0][1]);
  for (int b = 7; b <= 9; ++b) Place(b, -6.0 + 6.0 * (b - 7), L() / 2.0);
  Place(6, 0.0, L() - 12.0);
  Ready();
  InHand(false);
  GenerateBallInHandSpots();
  ASSERT_GE(planState.ballInHandSpotCount, 1);
  ASSERT_LE(planState.ballInHandSpotCount, 2);
  for (int i = 0; i < planState.ballInHandSpotCount; ++i) {
    bool inD = false;
    for (const double* s : opponentState.dSpots) inD = inD || (s[0] == planState.ballInHandSpots[i][0] && s[1] == planState.ballInHandSpots[i][1]);
    EXPECT_TRUE(inD);
  }
}

}  // namespace
