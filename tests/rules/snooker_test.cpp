/*
 * Checks the snooker rules by placing balls, feeding in the result of a made-up shot and reading
 * back the shared match state. The staging helper sets up the game, the ball on and the shot
 * flags, and has to run before the shot because the rules judge from that state. A test may then
 * nominate a ball, plays the shot and compares outcome, points, turn and respots. The sight tests
 * play no shot and ask the geometry functions whether a ball is hidden. Positions are in ball
 * radii, so touching balls lie 2.0 apart.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game_fixture.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

// A colour scores its number plus one: yellow 1 gives 2 points, black 6 gives 7. Reds start at 7,
// so with 22 balls on the table they run from 7 to 21.
constexpr int YELLOW = 1, GREEN = 2, BLUE = 4, PINK = 5, BLACK = 6, RED = 7;

// Passing 0 as the ball on means the reds; a colour is passed by its own number. The ball on and
// the flags are written last, so nothing done while staging can replace them.
void StageSnooker(std::initializer_list<BallPlace> places, int ballOn, uint8_t flags = 0) {
  StageGame(GAME_SNOOKER);
  simState.ballCount = 22;
  UseTable(TABLE_SNOOKER);
  PlaceBalls(places);
  matchState.ballOn = static_cast<uint8_t>(ballOn);
  matchState.shotFlags = flags;
}

// The comparison is exact, so a respotted ball must take the layout's own numbers and not a nearby
// free place. The layout is flat: its second value is the table's z, held in pos[2].
bool AtSpot(int ball) {
  const double* spot = rulesState.rackLayouts[GAME_SNOOKER].pos[ball];
  return BallOn(ball) && simState.balls[ball].pos[0] == spot[0] && simState.balls[ball].pos[2] == spot[1];
}

TEST(Snooker, TwoRedsScoreTwoAndAColourMustBeDesignated) {
  StageSnooker({{0, 0, -40}, {YELLOW, -10, -40}, {RED, 0, 20}, {RED + 1, 3, 20}, {RED + 2, 6, 20}}, 0);
  PlayShot({.firstBallHit = RED, .pocketed = {RED, RED + 1}});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_NONE);
  EXPECT_EQ(matchState.score(0), 2);
  EXPECT_EQ(matchState.runPoints(0), 2);
  EXPECT_EQ(matchState.currentPlayer, 0);
  EXPECT_TRUE(matchState.shotFlags & SHOT_DESIGNATE_COLOUR);
  EXPECT_EQ(matchState.ballOn, 255);
  EXPECT_EQ(IsBallOnChoicePending(), 1);
  // Two reds in one stroke count as one scoring stroke, and the turn continues with a colour to be
  // named.
  EXPECT_EQ(gameLog.secondBallTurns[0], 1);

  // The colour after the red scores its value and the reds are on again.
  SetBallOn(YELLOW);
  PlayShot({.firstBallHit = YELLOW, .pocketed = {YELLOW}});
  EXPECT_EQ(matchState.score(0), 4);
  EXPECT_EQ(gameLog.secondBallPoints[0], 2);
  EXPECT_TRUE(AtSpot(YELLOW));
  EXPECT_EQ(matchState.ballOn, 0);
  EXPECT_FALSE(matchState.shotFlags & SHOT_DESIGNATE_COLOUR);
}

TEST(Snooker, FoulPointsAndRespots) {
  struct Case {
    const char* name;
    int ballOn;
    uint8_t flags;
    FakeShot shot;
    int reason;
    int points;
  } cases[] = {
      {"pink potted with blue on", BLUE, SHOT_COLOURS_STAGE, {.firstBallHit = BLUE, .pocketed = {PINK}},
       REASON_POTTED_NOT_BALL_ON, 6},
      {"colour hit first with reds on", 0, 0, {.firstBallHit = GREEN}, REASON_BALL_ON_NOT_HIT_FIRST, 4},
      {"blue hit first with reds on", 0, 0, {.firstBallHit = BLUE}, REASON_BALL_ON_NOT_HIT_FIRST, 5},
      {"nothing hit", BLUE, SHOT_COLOURS_STAGE, {}, REASON_BALL_ON_NOT_HIT_FIRST, 5},
      {"in-off", 0, 0, {.firstBallHit = RED, .scratch = true}, REASON_SCRATCH, 4},
      {"black potted off a red", 0, 0, {.firstBallHit = RED, .pocketed = {RED, BLACK}},
       REASON_POTTED_NOT_BALL_ON, 7},
  };
  // The points are the highest of 4, the ball on and the wrong ball involved. Pink potted with
  // blue on gives max(4, 5, 6) = 6, while green hit first is worth only 3 and so costs the minimum
  // of 4. The table is staged again for each case, so no score carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.flags & SHOT_COLOURS_STAGE) {
      StageSnooker({{0, 0, -40}, {BLUE, 0, 0}, {PINK, 0, 30}, {BLACK, 0, 55}}, c.ballOn, c.flags);
    } else {
      StageSnooker({{0, 0, -40}, {GREEN, -10, -40}, {BLUE, 0, 0}, {BLACK, 0, 55}, {RED, 0, 20}, {RED + 1, 3, 20}},
                   c.ballOn, c.flags);
    }
    PlayShot(c.shot);
    EXPECT_EQ(matchState.shotOutcome, OUTCOME_FOUL);
    EXPECT_EQ(matchState.outcomeReason, c.reason);
    EXPECT_EQ(matchState.score(1), c.points);
    EXPECT_EQ(matchState.score(0), 0);
    EXPECT_EQ(matchState.currentPlayer, 1);
    // Only colours come back to the table, so a potted red is left out of the check.
    for (int b : c.shot.pocketed) {
      if (b <= BLACK) {
        EXPECT_TRUE(AtSpot(b)) << "colour " << b << " respotted";
      }
    }
  }
  // back() needs at least one entry, so an empty log has to end the test here.
  ASSERT_FALSE(fakeLog.deferred.empty());
  EXPECT_EQ(fakeLog.deferred.back(), CMD_SNOOKER_FOUL);
}

// The nominated green stands in for a red: it scores 1 instead of its own 3, goes back to its
// spot, and a colour must be named next.
TEST(Snooker, FreeBallPottedAloneCountsAsARed) {
  StageSnooker({{0, 0, -40}, {GREEN, 0, 0}, {BLACK, 0, 55}, {RED, 10, 20}}, 0);
  SetCalledShot(GREEN, -1);
  ASSERT_EQ(matchState.freeBall, GREEN);
  PlayShot({.firstBallHit = GREEN, .pocketed = {GREEN}});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_NONE);
  EXPECT_EQ(matchState.score(0), 1);
  EXPECT_TRUE(AtSpot(GREEN));
  EXPECT_TRUE(matchState.shotFlags & SHOT_DESIGNATE_COLOUR);
  EXPECT_EQ(matchState.freeBall, 255);
}

// The cases share one staged table and run in order. The last one follows the accepted blue, so it
// also shows that -1 withdraws a nomination and puts 255 back.
TEST(Snooker, FreeBallNominationTakesOnlyAColourOtherThanTheBallOn) {
  StageSnooker({{0, 0, -40}, {GREEN, 0, 0}, {BLUE, 5, 0}}, GREEN, SHOT_COLOURS_STAGE);
  const int cases[][2] = {{0, 255}, {GREEN, 255}, {RED, 255}, {BLUE, BLUE}, {-1, 255}};
  for (const auto& c : cases) {
    SetCalledShot(c[0], -1);
    EXPECT_EQ(matchState.freeBall, c[1]) << "nominated " << c[0];
  }
}

TEST(Snooker, FreeBallThatSnookersIsAFoulAndTheNominationDoesNotCarryOver) {
  // After the shot the green sits between the cue ball and the only red.
  StageSnooker({{0, 0, 0}, {GREEN, 0, 5}, {YELLOW, 25, 50}, {BLACK, 0, 55}, {RED, 0, 10}}, 0);
  matchState.freeBall = GREEN;
  PlayShot({.firstBallHit = GREEN});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_FOUL);
  EXPECT_EQ(matchState.outcomeReason, REASON_SNOOKERED_BY_FREE_BALL);
  EXPECT_EQ(matchState.score(1), 4);
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_EQ(IsFreeBallOffered(), 1);
  EXPECT_EQ(matchState.freeBall, 255);
  EXPECT_EQ(matchState.ballOn, 0);
}

// The first score or foul on the black settles the frame unless it leaves the scores level. A miss
// at 20-20 gives the opponent 7 and the frame at 27-20; a foul at 30-10 makes it 30-17 and player
// 0 still wins; a pot at 3-10 makes 10-10, so the black is respotted and play goes on.
TEST(Snooker, FinalBlack) {
  struct Case {
    const char* name;
    int score0, score1;
    FakeShot shot;
    bool frameOver;
    int winnerReason;
  } cases[] = {
      {"missed with scores level", 20, 20, {}, true, REASON_WINS + 1},
      {"potted with scores level", 20, 20, {.firstBallHit = BLACK, .pocketed = {BLACK}}, true, REASON_WINS},
      {"potted to a tie", 3, 10, {.firstBallHit = BLACK, .pocketed = {BLACK}}, false, 0},
      {"foul on the black, scores differ", 30, 10, {.firstBallHit = BLACK, .scratch = true}, true, REASON_WINS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageSnooker({{0, 0, -20}, {BLACK, 0, 40}}, BLACK, SHOT_COLOURS_STAGE);
    matchState.score(0) = static_cast<int16_t>(c.score0);
    matchState.score(1) = static_cast<int16_t>(c.score1);
    PlayShot(c.shot);
    if (c.frameOver) {
      EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
      EXPECT_EQ(matchState.outcomeReason, c.winnerReason);
      // The reason code carries the winner: subtracting REASON_WINS leaves player 0 or 1.
      EXPECT_EQ(matchState.gamesWon(c.winnerReason - REASON_WINS), 1);
      EXPECT_TRUE(matchState.shotFlags & SHOT_BREAK);
    } else {
      EXPECT_NE(matchState.shotOutcome, OUTCOME_GAME_OVER);
      EXPECT_TRUE(AtSpot(BLACK));
      // Comparing with the mask itself requires all of its bits; a plain truth test would pass on
      // one.
      EXPECT_EQ(matchState.shotFlags & SHOT_KITCHEN_IN_HAND, SHOT_KITCHEN_IN_HAND);
      EXPECT_EQ(IsPointInD(simState.balls[0].pos[0], simState.balls[0].pos[2]), 1);
      EXPECT_EQ(matchState.ballOn, BLACK);
    }
  }
}

// Green is respotted because the colours stage has not begun when it is potted. It begins after
// that stroke, with the lowest colour, yellow, on.
TEST(Snooker, LastRedAndItsColourStartTheColoursStage) {
  StageSnooker({{0, 0, -20}, {YELLOW, -20, 10}, {GREEN, 20, 10}, {RED, 0, 20}}, 0);
  PlayShot({.firstBallHit = RED, .pocketed = {RED}});
  EXPECT_FALSE(matchState.shotFlags & SHOT_COLOURS_STAGE);  // the colour after the red first
  SetBallOn(GREEN);
  PlayShot({.firstBallHit = GREEN, .pocketed = {GREEN}});
  EXPECT_TRUE(AtSpot(GREEN));
  EXPECT_TRUE(matchState.shotFlags & SHOT_COLOURS_STAGE);
  EXPECT_EQ(matchState.ballOn, YELLOW);
}

// ---- sight tests ----

TEST(SnookerSight, AColourAcrossTheGrazingPathsHidesTheBallOn) {
  // A path grazes the red when it passes 2 radii from its centre, here at a sine of 2/10. The
  // yellow at (2.5, 5) lies about 1.45 from the right-hand path and blocks it, and one blocked
  // side is enough to hide the ball. At 4.5 the distance is about 3.4, so both paths are clear.
  struct Case {
    double ox;
    bool hidden;
  } cases[] = {{2.5, true}, {4.5, false}, {0.0, true}, {-2.5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ox);
    StageSnooker({{0, 0, 0}, {RED, 0, 10}, {YELLOW, c.ox, 5}}, 0);
    EXPECT_EQ(IsSnookered(), c.hidden);
  }
}

TEST(SnookerSight, InTheColoursStageTheOtherColoursHideTheLowest) {
  StageSnooker({{0, 0, 0}, {YELLOW, 0, 10}, {GREEN, 0, 5}}, YELLOW, SHOT_COLOURS_STAGE);
  EXPECT_TRUE(IsSnookered());
  StageSnooker({{0, 0, 0}, {YELLOW, 0, 5}, {GREEN, 0, 10}}, YELLOW, SHOT_COLOURS_STAGE);
  EXPECT_FALSE(IsSnookered());
}

TEST(SnookerSight, TouchingBallsGiveADefiniteAnswer) {
  // The ball on touches the viewpoint (with rounding just inside it): the grazing paths run
  // sideways and a colour beside the start of the path still blocks it.
  StageSnooker({{0, 0, 0}, {RED, 0, 2.0 - 1e-12}, {YELLOW, 1.0, 1.0}}, 0);
  // The squared length of the grazing path, d * d - 4, is a hair below zero here, yet the answer
  // must still be definite.
  EXPECT_EQ(BlocksSight(YELLOW, 0.0, 0.0, RED), 1);
  EXPECT_EQ(BlocksSight(YELLOW, 0.0, 0.0, RED), BlocksSight(YELLOW, 0.0, 0.0, RED));
  StageSnooker({{0, 0, 0}, {RED, 0, 2.0}, {YELLOW, 10.0, 10.0}}, 0);
  EXPECT_EQ(BlocksSight(YELLOW, 0.0, 0.0, RED), 0);
  EXPECT_FALSE(IsSnookered());
}

TEST(SnookerSight, WithBallInHandAViewpointElsewhereInTheDShowsTheBall) {
  StageSnooker({{0, 0, -40}, {RED, 0, -10}}, 0, SHOT_BALL_IN_HAND | SHOT_BEHIND_HEAD_STRING);
  double spot[2] = {0, 0};
  // Find where the D's first candidate lies and put a yellow across its path to the red.
  const double b = 29.0 / tableState.tableGeometry.ballRadiusInches - tableState.tableGeometry.tableHalfLength;
  // The D is drawn 11.5 inches around the middle of the baulk line, 29 inches from the cushion;
  // dividing by the ball radius turns both into table units.
  const double r = 11.5 / tableState.tableGeometry.ballRadiusInches;
  const double px = r / 2, t = 0.4;
  simState.balls[YELLOW].pos[0] = px + (0 - px) * t;
  simState.balls[YELLOW].pos[2] = b + (-10 - b) * t;
  simState.balls[YELLOW].phase = PHASE_REST;
  // Without this check the test could pass with a yellow that blocks nothing.
  ASSERT_EQ(BlocksSight(YELLOW, px, b, RED), 1);
  EXPECT_FALSE(IsSnookered());
  EXPECT_EQ(FindCueSpotInD(spot), 0);
  EXPECT_EQ(IsPointInD(spot[0], spot[1]), 1);
  EXPECT_EQ(BlocksSight(YELLOW, spot[0], spot[1], RED), 0);

  // Without ball in hand the answer is the cue ball's own position.
  matchState.shotFlags = 0;
  EXPECT_EQ(FindCueSpotInD(spot), 0);
  EXPECT_EQ(spot[0], simState.balls[0].pos[0]);
  EXPECT_EQ(spot[1], simState.balls[0].pos[2]);
}

TEST(SnookerSight, FreeBallSnookersOnlyWhenNoNearerColourDoesToo) {
  // Yellow nearer to the cue ball hides the red as well as the green does.
  StageSnooker({{0, 0, 0}, {YELLOW, 0, 3}, {GREEN, 0, 6}, {RED, 0, 12}}, 0);
  EXPECT_FALSE(IsFreeBallSnookering(GREEN));
  // At x = 15 the yellow is far from both grazing paths, which leaves the green as the ball that
  // hides the red.
  simState.balls[YELLOW].pos[0] = 15.0;
  EXPECT_TRUE(IsFreeBallSnookering(GREEN));
  EXPECT_FALSE(IsFreeBallSnookering(0));
}

}  // namespace
