/*
 * Tests cushion billiards and the placement of balls for artistic shots. The game tests play
 * staged shots with three balls and check the count, fouls, the winning goal and which cue ball is
 * drawn in which colour. The artistic tests turn typed table coordinates into positions, push
 * overlapping balls apart, set a gap along a line and run the whole dialog step that combines
 * these. They share the arrays artisticX and artisticZ, so each test fills the entries it needs
 * first. A last small test covers the optional lines of the snooker foul dialog.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game_fixture.h"
#include "rules/rule_dialog.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

void StageCarom(int type) {
  StageGame(type);
  simState.ballCount = 3;
  UseTable(TABLE_BILLIARDS);
  PlaceBalls({{0, 5.0, -20.0}, {1, 0.0, -20.0}, {2, 0.0, 20.0}});
  // Slot 0 is the shooter's cue ball, slot 1 the other cue ball and slot 2 the red. The colours 10
  // and 11 let a test see when the two cue balls change places.
  simState.balls[0].colour = 10;
  simState.balls[1].colour = 11;
  matchState.pointsGoal() = 15;
  SetWhiteCueBallPlayer(0);
}

// Plays a shot that touches two object balls, with a given number of cushions before the second.
// FakeShot has no use for these two values here, so they are written into shotTally by the
// callback of PlayShotWith; extra supplies the rest of the shot.
void Carom(int first, int second, int rails, const FakeShot& extra = {}) {
  FakeShot shot = extra;
  shot.firstBallHit = first;
  PlayShotWith(shot, [second, rails] {
    simState.shotTally.secondBallHit = static_cast<uint8_t>(second);
    simState.shotTally.railsBeforeSecondBall = rails;
  });
}

// A count needs both balls and enough cushions before the second one: 3 or 1 depending on the
// game. In the last row five cushions do not help, because second is 0 and no second ball was
// touched.
TEST(Carom, CountNeedsTheCushionsBeforeTheSecondBall) {
  struct Case {
    const char* name;
    int type;
    int first, second, rails;
    bool counts;
  } cases[] = {
      {"3-cushion after 3", GAME_THREE_CUSHION, 2, 1, 3, true},
      {"3-cushion after 2", GAME_THREE_CUSHION, 2, 1, 2, false},
      {"1-cushion after 1", GAME_ONE_CUSHION, 2, 1, 1, true},
      {"1-cushion after none", GAME_ONE_CUSHION, 2, 1, 0, false},
      {"one ball only", GAME_THREE_CUSHION, 2, 0, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageCarom(c.type);
    Carom(c.first, c.second, c.rails);
    EXPECT_EQ(matchState.shotOutcome, OUTCOME_NONE);
    EXPECT_EQ(matchState.score(0), c.counts ? 1 : 0);
    // A count keeps the shooter at the table; a miss passes the turn without being a foul.
    EXPECT_EQ(matchState.currentPlayer, c.counts ? 0 : 1);
    // A change of turn hands the other cue ball to slot 0.
    EXPECT_EQ(simState.balls[0].colour, c.counts ? 10 : 11);
  }
}

TEST(Carom, YellowHitFirstOnTheBreakIsAFoul) {
  StageCarom(GAME_THREE_CUSHION);
  matchState.shotFlags = SHOT_BREAK;
  // Four cushions before the second ball would satisfy the three-cushion rule, so the foul comes
  // from touching ball 1 before the red.
  Carom(1, 2, 4);
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_FOUL);
  EXPECT_EQ(matchState.outcomeReason, REASON_RED_NOT_HIT_FIRST);
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_EQ(matchState.score(0), 0);
  EXPECT_EQ(fakeLog.countFoul[0], 1);
}

TEST(Carom, BallOffTheTableIsSpottedWithoutBallInHand) {
  StageCarom(GAME_THREE_CUSHION);
  Carom(2, 1, 3, {.offTable = {0}, .scratch = true});
  EXPECT_EQ(matchState.outcomeReason, REASON_BALL_OFF_TABLE);
  // Even with the cue ball off the table the next player gets no ball in hand; the ball is put
  // back on the table instead.
  EXPECT_EQ(matchState.shotFlags & SHOT_KITCHEN_IN_HAND, 0);
  EXPECT_TRUE(BallOn(0));
  EXPECT_TRUE(BallOn(1));
}

TEST(Carom, ReachingTheGoalWinsAndTheOtherPlayerBreaks) {
  StageCarom(GAME_THREE_CUSHION);
  // One below the goal of 15 set in StageCarom, so a single count ends the game.
  matchState.score(0) = 14;
  matchState.breakingPlayer = 0;
  Carom(2, 1, 3);
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_EQ(matchState.outcomeReason, REASON_WINS);
  EXPECT_EQ(matchState.gamesWon(0), 1);
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_TRUE(matchState.shotFlags & SHOT_BREAK);
}

// Leaving remote play loads the ball set afresh; the shooter's cue ball keeps its colour.
TEST(Carom, LeavingRemotePlayKeepsTheCueBallColours) {
  StageCarom(GAME_THREE_CUSHION);
  SetWhiteCueBallPlayer(1);
  matchState.currentPlayer = 1;
  // A remote state still set while the play mode is already practice is what makes StartNewGame
  // leave remote play.
  fakeLog.remoteState = 1;
  rulesState.playMode = PLAY_PRACTICE;
  StartNewGame();
  EXPECT_EQ(fakeLog.remoteState, 0);
  EXPECT_FLOAT_EQ(gameLog.cueColour[0], 0.75f);  // yellow
  ASSERT_EQ(gameLog.lightModelCount, 2);
  EXPECT_FLOAT_EQ(gameLog.lightModel[0], 0.9f);  // the other cue ball white
}

TEST(Carom, CueBallColoursFollowTheYellowPlayer) {
  StageCarom(GAME_THREE_CUSHION);
  SetWhiteCueBallPlayer(1);
  SetCaromCueBallColour(1);
  EXPECT_FLOAT_EQ(gameLog.cueColour[0], 0.75f);
  EXPECT_FLOAT_EQ(gameLog.cueColour[2], 0.0f);
  ASSERT_EQ(gameLog.lightModelCount, 2);
  EXPECT_FLOAT_EQ(gameLog.lightModel[0], 0.9f);  // the other cue ball is white
  // The light model holds three colour components for each ball, so index 3 is the first component
  // of the second ball.
  EXPECT_FLOAT_EQ(gameLog.lightModel[3], 0.7f);  // then red
  SetCaromCueBallColour(0);
  EXPECT_FLOAT_EQ(gameLog.cueColour[0], 0.9f);
  EXPECT_FLOAT_EQ(gameLog.lightModel[0], 0.75f);
}

// ---- artistic placement ----

TEST(Artistic, ParseTableCoordinate) {
  UseTable(TABLE_BILLIARDS);
  // Positions are measured in ball radii. One grid cell is 7/3 inches, divided by the radius in
  // inches to give c, and h is half a cell.
  const double c = 7.0 / 3.0 / tableState.tableGeometry.ballRadiusInches;
  const double h = c / 2;
  const double W = tableState.tableGeometry.tableHalfWidth, L = tableState.tableGeometry.tableHalfLength;
  const double b3x = W - h, b3z = L - 12 * c + (2 * c + h);
  struct Case {
    const char* text;
    bool ok;
    double x, z;
  } cases[] = {
      {"B3", true, b3x, b3z},
      {"b3", true, b3x, b3z},
      {"B37", true, b3x - h, b3z},
      {"B38", true, b3x - h, b3z + h},
      {"B39", true, b3x, b3z + h},
      {"B123", true, W - 8 * c - h, b3z},
      {"J3", true, -W + h, 12 * c - L - (2 * c + h)},
      {"B7", false, 0, 0},
      {"Q1", false, 0, 0},
      {"B", false, 0, 0},
      {"B63", false, 0, 0},
      {"B73", false, 0, 0},
      {"B107", true, b3x - c - h, b3z - 3 * c},
      {"B1234", false, 0, 0},
      {"B3x", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.text);
    double x = -1, z = -1;
    ASSERT_EQ(ParseTableCoordinate(t.text, &x, &z), t.ok ? 1 : 0);
    if (!t.ok) continue;
    // The expected value is limited to one radius inside the cushion, as a ball's centre can come
    // no closer. A cell centre nearer than that is moved to the limit.
    EXPECT_NEAR(x, std::fmax(-(W - 1), std::fmin(W - 1, t.x)), 1e-9);
    EXPECT_NEAR(z, std::fmax(-(L - 1), std::fmin(L - 1, t.z)), 1e-9);
  }
}

// Distance between two ball centres in ball radii; 2 means the balls touch.
double Gap(int a, int b) { return std::hypot(artisticX[a] - artisticX[b], artisticZ[a] - artisticZ[b]); }

TEST(Artistic, SeparationOfBallsTypedOnOneSpot) {
  UseTable(TABLE_BILLIARDS);
  for (int b = 0; b < 3; ++b) {
    artisticX[b] = 0.0;
    artisticZ[b] = 10.0 + 10.0 * b;
  }
  // White and yellow now share one spot while the red keeps its distance.
  artisticZ[ARTISTIC_YELLOW] = artisticZ[ARTISTIC_WHITE];
  EXPECT_EQ(SeparateArtisticBalls(), 1);
  // Two radii plus 0.00001, so that the balls end up just clear of each other.
  EXPECT_NEAR(Gap(ARTISTIC_WHITE, ARTISTIC_YELLOW), 2.00001, 1e-9);
  // With equal centres there is no direction to push along, and dividing by the zero distance
  // would give NaN.
  EXPECT_FALSE(std::isnan(artisticX[ARTISTIC_WHITE]));

  // Three balls on one spot: the third lands on the first one moved.
  for (int b = 0; b < 3; ++b) {
    artisticX[b] = 3.0;
    artisticZ[b] = 5.0;
  }
  EXPECT_EQ(SeparateArtisticBalls(), 0);

  // Balls stay inside the cushions when moved near one.
  const double limit = tableState.tableGeometry.tableHalfLength - 1.0;
  for (int b = 0; b < 3; ++b) {
    artisticX[b] = -10.0 + 10.0 * b;
    artisticZ[b] = -limit;
  }
  artisticX[ARTISTIC_YELLOW] = artisticX[ARTISTIC_WHITE];
  SeparateArtisticBalls();
  for (int b = 0; b < 3; ++b) EXPECT_LE(std::fabs(artisticZ[b]), limit);
}

TEST(Artistic, LineSeparationPutsTheBallAtTheGap) {
  UseTable(TABLE_BILLIARDS);
  artisticX[ARTISTIC_WHITE] = 0.0;
  artisticZ[ARTISTIC_WHITE] = 0.0;
  artisticX[ARTISTIC_YELLOW] = 0.0;
  artisticZ[ARTISTIC_YELLOW] = 10.0;
  ApplyLineSeparation(ARTISTIC_YELLOW_AT_LINE_END, 5);
  // The gap is typed in millimetres: 5 / 25.4 gives inches, dividing by the radius gives ball
  // radii, and the 2 turns the space between surfaces into a distance between centres. The yellow
  // moves along its line from z = 10 to d, while the white stays.
  const double d = 5 / 25.4 / tableState.tableGeometry.ballRadiusInches + 2 + 0.00001;
  EXPECT_NEAR(artisticZ[ARTISTIC_YELLOW], d, 1e-9);
  EXPECT_NEAR(artisticX[ARTISTIC_YELLOW], 0.0, 1e-12);
  // On one spot the line has a fixed direction.
  artisticZ[ARTISTIC_YELLOW] = 0.0;
  ApplyLineSeparation(ARTISTIC_WHITE_AT_LINE_END, 0);
  EXPECT_NEAR(Gap(ARTISTIC_WHITE, ARTISTIC_YELLOW), 2.00001, 1e-9);

  artisticX[ARTISTIC_RED] = 7.0;
  artisticZ[ARTISTIC_RED] = 8.0;
  ApplyArtisticSetup();
  // The two table coordinates go to components 0 and 2 of the position.
  EXPECT_EQ(simState.balls[2].pos[0], 7.0);
  EXPECT_EQ(simState.balls[2].pos[2], 8.0);
}

// The error tells which input was refused: 58212 the white, 58213 the yellow, 58214 the red, 58216
// the gap and 58215 three balls that cannot be separated. A gap of 99 with blanks around it is
// accepted, 100 is not.
TEST(Artistic, PlacementDialogAcceptsOrNamesTheError) {
  UseTable(TABLE_BILLIARDS);
  struct Case {
    const char* white;
    const char* yellow;
    const char* red;
    int mode;
    const char* gap;
    int error;
  } cases[] = {
      {"B3", "D3", "F3", ARTISTIC_NO_LINES, "", 0},
      {"Q1", "D3", "F3", ARTISTIC_NO_LINES, "", 58212},
      {"B3", "B7", "F3", ARTISTIC_NO_LINES, "", 58213},
      {"B3", "D3", "", ARTISTIC_NO_LINES, "", 58214},
      {"B3", "D3", "F3", ARTISTIC_WHITE_AT_LINE_END, "100", 58216},
      {"B3", "D3", "F3", ARTISTIC_WHITE_AT_LINE_END, "x", 58216},
      {"B3", "D3", "F3", ARTISTIC_WHITE_AT_LINE_END, " 99 ", 0},
      {"B3", "B3", "B3", ARTISTIC_NO_LINES, "", 58215},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.white) + " " + c.yellow + " " + c.red + " / " + c.gap);
    const char* texts[3] = {c.white, c.yellow, c.red};
    EXPECT_EQ(AcceptArtisticPlacement(texts, c.mode, c.gap), c.error);
    // The typed text is kept even when the placement is refused, so this holds in the failing rows
    // too.
    EXPECT_STREQ(rulesState.artisticText[ARTISTIC_YELLOW], c.yellow);
  }
  const char* texts[3] = {"B3", "D3", "F3"};
  ASSERT_EQ(AcceptArtisticPlacement(texts, ARTISTIC_NO_LINES, ""), 0);
  double x, z;
  ParseTableCoordinate("D3", &x, &z);
  // Exact equality is right here: the balls are far enough apart, so the parsed position must
  // arrive unchanged.
  EXPECT_EQ(artisticX[ARTISTIC_YELLOW], x);
  EXPECT_EQ(artisticZ[ARTISTIC_YELLOW], z);
}

TEST(SnookerFoulDialog, OptionalLinesFollowTheFlags) {
  EXPECT_FALSE(SnookerFoulDialogLines(0).freeBall);
  EXPECT_TRUE(SnookerFoulDialogLines(SHOT_FREE_BALL).freeBall);
  EXPECT_FALSE(SnookerFoulDialogLines(SHOT_FREE_BALL).angledBall);
  EXPECT_TRUE(SnookerFoulDialogLines(SHOT_ANGLED_BALL).angledBall);
}

}  // namespace
