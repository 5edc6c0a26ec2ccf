/*
 * Runs a table of game-ending shots through the rules and checks what the end of a game leaves
 * behind. Each row of kCases supplies a staging step, a shot and the expected winner, reason,
 * breaker and run. Stage resets the world, installs the fakes and then applies the row; the row's
 * shot is played, and ExpectOneGameEnd reads the result from matchState, fakeLog and runAtRatings.
 * The rows are played once between two players in mid-match and, where humanBreaks allows it,
 * again against the computer with the match at stake.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game_fixture.h"
#include "rules/pocket_game_helpers.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

// The end of a game in every game type that racks the next one: the right side is credited
// once, the right player breaks next, and the ratings still see the winner's run.
namespace {

// The same number serves as the black's index among the balls and as the value of ballOn.
constexpr int BLACK = 6;

// What the ratings saw of the runs, and the statistics' turn count, which clears the incoming
// player's run in the games that keep runs.
int runAtRatings[2];

bool KeepsRuns(int type) {
  return type == GAME_STRAIGHT_POOL || type == GAME_FIFTEEN_BALL || type == GAME_COWBOY || IsCaromGame(type);
}

// Must run after StageGame so that these two fakes replace the services set there. The ratings
// fake copies both runs at the moment of the call. The turn fake clears the incoming player's run,
// so a turn counted before the ratings would make a winner who breaks next show a run of 0. The
// initial -1 means that the ratings were not called.
void InstallRunFakes() {
  runAtRatings[0] = runAtRatings[1] = -1;
  rulesServices.updateRatings = [](int, int winner) {
    fakeLog.ratingsWinner = winner;
    fakeLog.ratingsCalls += 1;
    runAtRatings[0] = matchState.runPoints(0);
    runAtRatings[1] = matchState.runPoints(1);
  };
  rulesServices.countTurn = [](int seat, int type) {
    fakeLog.countTurn[seat & 1] += 1;
    if (KeepsRuns(type)) matchState.runPoints(seat & 1) = 0;
  };
}

void Credit7(int player) {
  // Bit n stands for ball n, so 0xfe sets bits 1 to 7. The score must agree with the set; the next
  // credited ball is then the eighth.
  matchState.creditedBallSet(player) = 0xfe;  // balls 1..7
  matchState.score(player) = 7;
}

void CaromCount() {
  // The second contact and the three rails go in through the tweak because PlayShotWith resets the
  // tally first, which would wipe out values set earlier.
  PlayShotWith({.firstBallHit = 2}, [] {
    simState.shotTally.secondBallHit = 1;
    simState.shotTally.railsBeforeSecondBall = 3;
  });
}

// Snooker's colours stage with only the black left and the black on.
void StageLastBlack(int score0, int score1) {
  // The black adds 7 points. From 50 to 40 the leader ends on 57 and wins; from 30 to 40 the
  // potter reaches 37 and still loses.
  UseTable(TABLE_SNOOKER);
  PlaceBalls({{0, 0, -40}, {BLACK, 0, 20}});
  matchState.ballOn = BLACK;
  matchState.shotFlags = SHOT_COLOURS_STAGE;
  matchState.score(0) = static_cast<int16_t>(score0);
  matchState.score(1) = static_cast<int16_t>(score1);
}

void PotTheBlack() { PlayShot({.firstBallHit = BLACK, .pocketed = {BLACK}}); }

struct EndCase {
  const char* name;
  int type;
  std::function<void()> stage;  // after StageGame: the table and the match before the shot
  std::function<void()> shoot;
  // Seat 0 or 1. The reason adds a seat as well: the winner's to REASON_WINS, the loser's to
  // REASON_LOSES.
  int winner;
  int reason;
  int breaker;         // who shoots next in a two-player match
  int run;             // the winner's run the ratings must see; -1 where the game keeps none
  bool humanBreaks;    // in play mode 2 the human breaks once the winner has the match
};

const EndCase kCases[] = {
    {"9-ball: the 9 made", GAME_NINE_BALL, [] { RowOfBalls(1, 9); },
     [] { PlayShot({.firstBallHit = 1, .pocketed = {9}}); }, 0, REASON_WINS + 0, 0, -1, true},
    {"9-ball: third foul in a row", GAME_NINE_BALL,
     [] {
       RowOfBalls(1, 9);
       // Two fouls are already counted, and hitting the 2 while the 1 is on the table adds the
       // third.
       matchState.consecutiveFouls(0) = 2;
     },
     [] { PlayShot({.firstBallHit = 2}); }, 1, REASON_LOSES + 0, 1, -1, true},
    {"rotation: past 60 points", GAME_ROTATION,
     [] {
       RowOfBalls(1, 15);
       // Potting 1 and 2 takes 58 to 61, just past 60.
       matchState.score(0) = 58;
     },
     [] { PlayShot({.firstBallHit = 1, .pocketed = {1, 2}}); }, 0, REASON_WINS + 0, 0, -1, true},
    {"rotation: third foul in a row", GAME_ROTATION,
     [] {
       RowOfBalls(1, 15);
       matchState.consecutiveFouls(0) = 2;
     },
     [] { PlayShot({}); }, 1, REASON_LOSES + 0, 1, -1, true},
    {"8-ball: the called 8", GAME_EIGHT_BALL,
     [] {
       RowOfBalls(8, 15);
       matchState.lowGroupOwner = 1;
       SetCalledShot(8, 0);
     },
     [] { PlayShot({.firstBallHit = 8, .pocketed = {8}}); }, 0, REASON_WINS + 0, 1, -1, true},
    {"8-ball: the 8 made early", GAME_EIGHT_BALL,
     [] {
       RowOfBalls(1, 15);
       // Player 0 still has balls 1 to 7 on the table, so making the 8 loses the game.
       matchState.lowGroupOwner = 1;
     },
     [] { PlayShot({.firstBallHit = 1, .pocketed = {8}}); }, 1, REASON_LOSES + 0, 1, -1, true},
    {"straight pool: the points goal", GAME_STRAIGHT_POOL,
     [] {
       rulesState.keepScoresOnBreakF = 0;
       RowOfBalls(1, 5);
       matchState.pointsGoal() = 5;
       matchState.score(0) = 4;
       // The winning ball takes the score from 4 to the goal of 5 and the run from 3 to 4, the run
       // that the ratings must see.
       matchState.runPoints(0) = 3;
     },
     [] { PlayShot({.firstBallHit = 1, .pocketed = {1}}); }, 0, REASON_WINS + 0, 0, 4, true},
    {"fifteen ball: out of reach", GAME_FIFTEEN_BALL,
     [] {
       RowOfBalls(13, 15);
       // The 13 makes it 73 to 10. Balls 14 and 15 add up to 29, so the opponent can reach 39 at
       // best. The run counts points, hence 13.
       matchState.score(0) = 60;
       matchState.score(1) = 10;
     },
     [] { PlayShot({.firstBallHit = 13, .pocketed = {13}}); }, 0, REASON_WINS + 0, 0, 13, true},
    {"bank pool: the eighth ball", GAME_BANK_POOL,
     [] {
       RowOfBalls(8, 15);
       Credit7(0);
     },
     [] { PlayShotWith({.firstBallHit = 9, .pocketed = {9}}, [] { simState.shotTally.bankBall = 9; }); }, 0,
     REASON_WINS + 0, 0, -1, true},
    {"bank pool: third foul in a row", GAME_BANK_POOL,
     [] {
       RowOfBalls(1, 15);
       matchState.consecutiveFouls(0) = 2;
     },
     [] { PlayShot({.firstBallHit = 1}); }, 1, REASON_LOSES + 0, 1, -1, true},
    {"one pocket: the eighth ball in his own pocket", GAME_ONE_POCKET,
     [] {
       RowOfBalls(8, 15);
       // Player 0 scores in pocket 2 and player 1 in pocket 3. The shot overrides the default
       // pocket 0 through pocketOfBall.
       matchState.onePocketPockets[0] = 2;
       matchState.onePocketPockets[1] = 3;
       Credit7(0);
     },
     [] { PlayShotWith({.firstBallHit = 9, .pocketed = {9}}, [] { simState.shotTally.pocketOfBall[9] = 2; }); }, 0,
     REASON_WINS + 0, 1, -1, true},
    {"one pocket: the eighth ball in the opponent's pocket", GAME_ONE_POCKET,
     [] {
       RowOfBalls(8, 15);
       matchState.onePocketPockets[0] = 2;
       matchState.onePocketPockets[1] = 3;
       // The opponent holds the seven balls here, so player 0's shot into pocket 3 wins the game
       // for player 1.
       Credit7(1);
     },
     [] { PlayShotWith({.firstBallHit = 9, .pocketed = {9}}, [] { simState.shotTally.pocketOfBall[9] = 3; }); }, 1,
     REASON_WINS + 1, 1, -1, true},
    {"basic pocket billiards: the eighth ball", GAME_BASIC_POCKET,
     [] {
       RowOfBalls(8, 15);
       Credit7(0);
     },
     [] { PlayShot({.firstBallHit = 9, .pocketed = {9}}); }, 0, REASON_WINS + 0, 0, -1, true},
    {"honolulu: the eighth ball off a combination", GAME_HONOLULU,
     [] {
       RowOfBalls(8, 15);
       Credit7(0);
       SetCalledShot(10, 0);
     },
     [] { PlayShot({.firstBallHit = 9, .pocketed = {10}}); }, 0, REASON_WINS + 0, 0, -1, true},
    {"cowboy: the called scratch at 100", GAME_COWBOY,
     [] {
       RowOfBalls(1, 7);
       matchState.score(0) = 100;
       matchState.runPoints(0) = 5;
       // Ball 0 is the cue ball, so this calls a scratch into pocket 3. The shot touches the 1 and
       // sends the cue ball there, taking the run from 5 to 6.
       matchState.calledShotBall() = 0;
       matchState.calledShotPocket() = 3;
     },
     [] {
       PlayShotWith({.firstBallHit = 1, .scratch = true}, [] {
         simState.shotTally.ballsTouchedCount = 1;
         simState.shotTally.ballsTouched[0] = 1;
         simState.shotTally.pocketOfBall[0] = 3;
       });
     },
     0, REASON_WINS + 0, 0, 6, true},
    {"cowboy: third foul in a row", GAME_COWBOY,
     [] {
       RowOfBalls(1, 7);
       matchState.consecutiveFouls(0) = 2;
     },
     [] { PlayShot({}); }, 1, REASON_LOSES + 0, 1, -1, true},
    {"cribbage: the fifth cribbage", GAME_CRIBBAGE,
     [] {
       RowOfBalls(15, 15);
       // The 15 alone makes a cribbage, so this pot is the fifth.
       matchState.score(0) = 4;
       matchState.score(1) = 3;
     },
     [] { PlayShot({.firstBallHit = 15, .pocketed = {15}}); }, 0, REASON_WINS + 0, 0, -1, true},
    {"cribbage: third foul in a row", GAME_CRIBBAGE,
     [] {
       RowOfBalls(1, 15);
       matchState.consecutiveFouls(0) = 2;
     },
     [] { PlayShot({}); }, 1, REASON_LOSES + 0, 1, -1, true},
    {"snooker: the last black by the leader", GAME_SNOOKER, [] { StageLastBlack(50, 40); }, PotTheBlack, 0,
     REASON_WINS + 0, 1, -1, true},
    {"snooker: the last black by the player behind", GAME_SNOOKER, [] { StageLastBlack(30, 40); }, PotTheBlack, 1,
     REASON_WINS + 1, 1, -1, true},
    {"3-cushion: the points goal", GAME_THREE_CUSHION,
     [] {
       UseTable(TABLE_BILLIARDS);
       PlaceBalls({{0, 5.0, -20.0}, {1, 0.0, -20.0}, {2, 0.0, 20.0}});
       matchState.pointsGoal() = 15;
       SetWhiteCueBallPlayer(0);
       // One count takes the score from 14 to the goal of 15 and the run from 2 to 3.
       matchState.score(0) = 14;
       matchState.runPoints(0) = 2;
     },
     CaromCount, 0, REASON_WINS + 0, 1, 3, false},
};

// The order matters: the reset comes first, then the fakes and the games won, and the row's own
// staging last so that it can build on them.
void Stage(const EndCase& c, int mode, int gamesBefore) {
  StageGame(c.type, mode);
  InstallRunFakes();
  matchState.breakingPlayer = 0;
  matchState.gamesWon(0) = static_cast<int16_t>(gamesBefore);
  matchState.gamesWon(1) = static_cast<int16_t>(gamesBefore);
  c.stage();
}

void ExpectOneGameEnd(const EndCase& c, int gamesBefore) {
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_EQ(matchState.outcomeReason, c.reason);
  // One more game for the winner and none for the other seat catches both a double credit and a
  // credit to the wrong side.
  EXPECT_EQ(matchState.gamesWon(c.winner), gamesBefore + 1);
  EXPECT_EQ(matchState.gamesWon(c.winner ^ 1), gamesBefore);
  EXPECT_EQ(fakeLog.ratingsCalls, 1);
  EXPECT_EQ(fakeLog.ratingsWinner, c.winner + 1);
  EXPECT_TRUE(matchState.shotFlags & SHOT_BREAK);  // the next game is racked
  if (c.run >= 0) {
    EXPECT_EQ(runAtRatings[c.winner], c.run);
  }
}

TEST(GameEnd, TheWinnerIsCreditedOnceAndTheRightPlayerBreaks) {
  for (const EndCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // One game each leaves the match undecided after this win, so the game's own rule picks the
    // breaker.
    Stage(c, PLAY_TWO_PLAYERS, 1);
    c.shoot();
    ExpectOneGameEnd(c, 1);
    EXPECT_EQ(matchState.currentPlayer, c.breaker);
  }
}

// Against the computer the human breaks the next match once the winner, shooter or not, has
// this one; the winner's last run still reaches the ratings before that turn change.
TEST(GameEnd, AgainstTheComputerTheHumanBreaksOnceTheWinnerHasTheMatch) {
  for (const EndCase& c : kCases) {
    if (!c.humanBreaks) continue;
    SCOPED_TRACE(c.name);
    Stage(c, PLAY_COMPUTER, 4);
    // The staged four wins each decide the match only if five are needed, so a different match
    // length stops the test here.
    ASSERT_EQ(matchState.gamesPerMatch(), 5);
    c.shoot();
    ExpectOneGameEnd(c, 4);
    // Seat 0 is the human. Rows whose breaker is 1 between two players, such as the called 8, must
    // give 0 here.
    EXPECT_EQ(matchState.currentPlayer, 0);
  }
}

}  // namespace
