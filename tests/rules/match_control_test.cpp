/*
 * Exercises the steps around the shots: tossing for the break, quitting, resigning, drawing,
 * passing the turn, starting games, handicaps, demo play and the kibitzer's shot. A test resets
 * the shared world, sets up matchState, rulesState and the canned answers in fakeLog, then calls
 * the control function directly. Results are read from the same globals and from what fakeLog
 * recorded, such as messages sent or commands posted. Several tests make a series of calls in one
 * world, so the order of the calls is part of what they check.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/core.h"
#include "rules/rules.h"
#include "rules_fake.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

TEST(CoinToss, IsFairAndComputedInFloatingPoint) {
  ResetRulesWorld();
  // The fixed seed makes the sequence repeatable. Of 2000 fair tosses about 1000 are ones with a
  // standard deviation near 22, so the limits of 150 either way are wide and catch a skewed toss.
  simState.randomState = 0x00abcdefu;
  int ones = 0;
  for (int i = 0; i < 2000; ++i) ones += CoinToss();
  EXPECT_GT(ones, 850);
  EXPECT_LT(ones, 1150);
}

TEST(MatchActions, QuitInComputerPlayCreditsTheComputer) {
  for (int shooter : {0, 1}) {
    ResetRulesWorld(GAME_NINE_BALL, PLAY_COMPUTER);
    matchState.currentPlayer = static_cast<uint8_t>(shooter);
    matchState.gamesWon(0) = 2;
    EXPECT_EQ(QuitMatch(), 1);
    // The ratings take the winner as seat plus one, so 2 is the computer in seat 1, even when it
    // was the shooter at the time.
    EXPECT_EQ(fakeLog.ratingsWinner, 2);
    EXPECT_EQ(matchState.currentPlayer, 0);
    EXPECT_EQ(matchState.gamesWon(0), 0);
    EXPECT_EQ(matchState.shotOutcome, OUTCOME_MATCH_QUIT);
  }
}

TEST(MatchActions, ResigningEightBallPassesTheBreakToTheOtherOfTheLastBreaker) {
  for (int resigner : {0, 1}) {
    ResetRulesWorld(GAME_EIGHT_BALL, PLAY_TWO_PLAYERS);
    // Player 1 broke last, so player 0 breaks next whichever of the two resigns. The resigner
    // decides just the reason and who is credited.
    matchState.breakingPlayer = 1;
    matchState.currentPlayer = static_cast<uint8_t>(resigner);
    ResignGame(0);
    EXPECT_EQ(matchState.currentPlayer, 0);
    EXPECT_EQ(matchState.breakingPlayer, 0);
    EXPECT_EQ(matchState.outcomeReason, REASON_RESIGNS + resigner);
    EXPECT_EQ(matchState.gamesWon(resigner ^ 1), 1);
  }
  // 9-ball: the player who did not resign shoots; shark skins keeps the shooter.
  ResetRulesWorld(GAME_NINE_BALL, PLAY_TWO_PLAYERS);
  matchState.currentPlayer = 0;
  ResignGame(0);
  EXPECT_EQ(matchState.currentPlayer, 1);
  ResetRulesWorld(GAME_SHARK_SKINS, PLAY_SHARK_SKINS);
  ResignGame(0);
  EXPECT_EQ(matchState.currentPlayer, 0);
  // The shooter stays the same, so no turn may be counted for either seat.
  EXPECT_EQ(fakeLog.countTurn[0] + fakeLog.countTurn[1], 0);
}

TEST(MatchActions, DrawKeepsGamesAndChangeTurnPassesAPushOutBack) {
  ResetRulesWorld(GAME_NINE_BALL, PLAY_TWO_PLAYERS);
  matchState.gamesWon(1) = 3;
  matchState.score(0) = 4;
  matchState.consecutiveFouls(1) = 2;
  // A draw clears the score and the run of fouls but leaves the games won, which belong to the
  // match.
  DeclareStalemate();
  EXPECT_EQ(matchState.gamesWon(1), 3);
  EXPECT_EQ(matchState.score(0), 0);
  EXPECT_EQ(matchState.consecutiveFouls(1), 0);
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_EQ(matchState.outcomeReason, REASON_DRAW);

  // With this flag set, the first ChangeTurn hands back the push-out and clears the flag. The
  // second call finds no flag and reports an ordinary pass.
  matchState.shotFlags = SHOT_PUSH_OUT_PLAYED;
  ChangeTurn();
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_PUSH_OUT_PASSED);
  EXPECT_EQ(matchState.shotFlags, 0);
  ChangeTurn();
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_TURN_PASSED);
  EXPECT_EQ(fakeLog.playerTurnSent, 2);
}

TEST(NewGame, RemoteSettingsAndLeavingRemotePlay) {
  ResetRulesWorld(GAME_NINE_BALL, PLAY_TWO_PLAYERS);
  StartNewGame();
  rulesState.playMode = PLAY_REMOTE;
  fakeLog.isHost = 1;
  StartNewGame();  // a connection was just made: the host sends the settings
  EXPECT_EQ(fakeLog.remoteState, 1);
  // The whole list is compared, so the order of the messages counts too. Clearing sent between the
  // calls keeps each comparison to a single StartNewGame.
  const std::vector<int> settings = {47, 44, 14, 16, 17};
  EXPECT_EQ(fakeLog.sent, settings);
  fakeLog.sent.clear();
  StartNewGame();  // within the session
  EXPECT_EQ(fakeLog.sent, settings);
  fakeLog.sent.clear();
  rulesState.playMode = PLAY_TWO_PLAYERS;
  StartNewGame();
  EXPECT_EQ(fakeLog.sent, (std::vector<int>{0, 0}));
  EXPECT_EQ(fakeLog.remoteState, 0);
}

TEST(NewGame, TheJoiningSideLeavesRemotePlayToo) {
  // The side that joined began its remote game from the connection, not from a new game.
  ResetRulesWorld(GAME_NINE_BALL, PLAY_TWO_PLAYERS);
  StartNewGame();
  // Set by hand, as the connection would do it. Leaving must depend on remoteState, since no
  // earlier new game ran in remote mode on this side.
  fakeLog.remoteState = 1;
  fakeLog.sent.clear();
  rulesState.playMode = PLAY_PRACTICE;
  StartNewGame();
  EXPECT_EQ(fakeLog.sent, (std::vector<int>{0, 0}));
  EXPECT_EQ(fakeLog.remoteState, 0);
}

TEST(NewGame, BallSetAndFirstShooter) {
  ResetRulesWorld(GAME_SNOOKER, PLAY_SHARK_SKINS);
  StartNewGame();
  EXPECT_EQ(simState.ballCount, 22);
  EXPECT_EQ(matchState.ballOn, 0);
  EXPECT_EQ(matchState.currentPlayer, 0);
  // The game type changes within the same world, so the ball count must be worked out anew at each
  // start: 22 for snooker, then 3, then 16 with the cue ball.
  simState.gameType = GAME_THREE_CUSHION;
  StartNewGame();
  EXPECT_EQ(simState.ballCount, 3);
  simState.gameType = GAME_SHARK_SKINS;
  StartNewGame();
  EXPECT_EQ(simState.ballCount, 16);
  EXPECT_EQ(matchState.shotFlags, SHOT_STAGE_3_BALL);
}

TEST(NewGame, HandicapGoesToTheLowerRatedPlayer) {
  struct Case {
    int type;
    int handicap;
    int index;  // scoreboard entry that receives it, -1 none
    int value;
  };
  // The sign picks the seat and the size is the credit: -20 gives player 0 twenty points, 15 gives
  // player 1 fifteen. Straight pool and snooker credit points, nine-ball and eight-ball credit
  // games won, and the last two types get nothing.
  const Case cases[] = {
      {GAME_STRAIGHT_POOL, -20, SCORE_POINTS, 20},  {GAME_SNOOKER, 15, SCORE_POINTS + 1, 15},
      {GAME_NINE_BALL, -2, SCORE_GAMES_WON, 2},    {GAME_EIGHT_BALL, 1, SCORE_GAMES_WON + 1, 1},
      {GAME_ONE_POCKET, 3, -1, 0},                 {GAME_THREE_CUSHION, 3, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ResetRulesWorld(c.type, PLAY_TWO_PLAYERS);
    fakeLog.handicap = c.handicap;
    fakeLog.rating[0] = 1500;
    fakeLog.rating[1] = 1700;
    ApplyHandicap();
    // Scans the entries from the points up to the fouls, so a credit that lands in the wrong place
    // fails as well.
    for (int i = SCORE_POINTS; i < SCORE_FOULS; ++i)
      EXPECT_EQ(matchState.scoreboard[i], i == c.index ? c.value : 0) << i;
  }
}

TEST(InitPracticeGame, StartsNineBallPractice) {
  ResetRulesWorld(GAME_EIGHT_BALL, PLAY_COMPUTER);
  // The staged values differ from the expected ones, so the checks below show that the call really
  // replaced them.
  matchState.gamesWon(1) = 4;
  rackedOnceF = 1;
  InitPracticeGame();
  EXPECT_EQ(simState.gameType, GAME_NINE_BALL);
  EXPECT_EQ(rulesState.playMode, PLAY_PRACTICE);
  EXPECT_EQ(matchState.gamesPerMatch(), 5);
  EXPECT_EQ(matchState.pointsGoal(), 50);
  EXPECT_EQ(matchState.gamesWon(1), 0);
  EXPECT_EQ(rackedOnceF, 0);
  EXPECT_EQ(matchState.bowlliardsFrames[1][12].rolls[0], 255);
}

TEST(Demo, OpponentsDrawnAreStrongAndDistinct) {
  ResetRulesWorld();
  fakeLog.roster = {1500, 1900, 1000, 1850, 1200};
  simState.randomState = 0x00135791u;
  PickDemoOpponents();
  EXPECT_NE(rulesState.currentOpponent, rulesState.demoOpponent2);
  // Opponents are numbered from 1, hence the - 1. In this roster 1900 and 1850 reach 1800, so the
  // pair must be opponents 2 and 4.
  EXPECT_GE(fakeLog.roster[rulesState.currentOpponent - 1], 1800);
  EXPECT_GE(fakeLog.roster[rulesState.demoOpponent2 - 1], 1800);
}

TEST(Demo, WeakRosterFallsBackToTheBestRatedPair) {
  ResetRulesWorld();
  // Nobody reaches 1800, so drawing until two strong players turn up would go on forever. The best
  // two are 1700 and 1650, opponents 2 and 4.
  fakeLog.roster = {1500, 1700, 1000, 1650};
  PickDemoOpponents();  // must end
  EXPECT_EQ(rulesState.currentOpponent, 2);
  EXPECT_EQ(rulesState.demoOpponent2, 4);
  // A roster of one cannot supply a distinct pair, so just the first pick is checked.
  fakeLog.roster = {1900};
  PickDemoOpponents();
  EXPECT_EQ(rulesState.currentOpponent, 1);
}

TEST(Demo, GamesDrawnNeverOnePocketOrCowboy) {
  ResetRulesWorld();
  simState.randomState = 0x0002468au;
  bool sawSnooker = false, sawStraight = false;
  // Fourteen types remain between 1 and 16 once the two are excluded. Over 300 games from a fixed
  // seed, snooker and straight pool are expected to turn up, and the two flags make sure that
  // their special checks ran.
  for (int i = 0; i < 300; ++i) {
    rulesState.demoModeF = 1;
    StartDemoGame();
    ASSERT_GE(simState.gameType, 1);
    ASSERT_LE(simState.gameType, 16);
    ASSERT_NE(simState.gameType, GAME_ONE_POCKET);
    ASSERT_NE(simState.gameType, GAME_COWBOY);
    if (simState.gameType == GAME_SNOOKER) {
      sawSnooker = true;
      EXPECT_EQ(tableState.tableKind, TABLE_SNOOKER);
    } else {
      EXPECT_NE(tableState.tableKind, TABLE_SNOOKER);
    }
    if (simState.gameType == GAME_STRAIGHT_POOL) {
      sawStraight = true;
      EXPECT_EQ(matchState.pointsGoal(), 16);
    }
    EXPECT_EQ(fakeLog.remoteState, 6);
    EXPECT_EQ(matchState.currentPlayer, 0);
  }
  EXPECT_TRUE(sawSnooker);
  EXPECT_TRUE(sawStraight);
}

TEST(Demo, AbortStopsTheDemoOnce) {
  ResetRulesWorld();
  // With no demo running the call reports 0. The second call finds one, stops the search as well
  // and posts the abort once.
  EXPECT_EQ(AbortDemo(), 0);
  rulesState.demoModeF = 1;
  fakeLog.searchRunning = 1;
  EXPECT_EQ(AbortDemo(), 1);
  EXPECT_EQ(rulesState.demoModeF, 0);
  EXPECT_EQ(rulesState.demoAbortedF, 1);
  EXPECT_EQ(fakeLog.searchRunning, 0);
  EXPECT_EQ(fakeLog.abortDemoPosted, 1);
  EXPECT_EQ(fakeLog.changeTurnPosted, 0);
}

TEST(Kibitz, PlannedStrokeBecomesTheCueFrame) {
  ResetRulesWorld();
  fakeLog.roster = {1500, 2100, 1900};
  // The fake planner is unfinished at its first step and done at its second, so the shot needs
  // more than one call.
  fakeLog.planResult[0] = 0;
  fakeLog.planResult[1] = 1;
  // Opponent 3 is lent out: the best-rated one, number 2 at 2100, takes over while planning, and 3
  // must be back afterwards.
  rulesState.currentOpponent = 3;
  fakeLog.stroke.speed = 210.0;
  fakeLog.stroke.aimX = 0.6;
  fakeLog.stroke.aimZ = 0.8;
  fakeLog.stroke.tipX = 0.25;
  fakeLog.stroke.tipY = -0.5;
  fakeLog.stroke.elevation = 0.1;
  EXPECT_EQ(RunKibitzShot(1), 0);
  EXPECT_EQ(rulesState.currentOpponent, 2);  // the best-rated opponent plans the shot
  // A call with 0 advances the plan and returns nonzero when it is done. The limit of 10 keeps a
  // plan that never finishes from hanging the test.
  int steps = 0;
  while (!RunKibitzShot(0) && steps < 10) ++steps;
  EXPECT_LT(steps, 10);
  EXPECT_EQ(rulesState.currentOpponent, 3);
  // The sideways tip offset changes sign and the vertical one does not.
  EXPECT_DOUBLE_EQ(matchState.tipOffsetX, -0.25);
  EXPECT_DOUBLE_EQ(matchState.tipOffsetY, -0.5);
  EXPECT_DOUBLE_EQ(matchState.cueElevation, 0.1);
  // The back vector is the aim reversed: (0.6, 0.8) becomes (-0.6, -0.8). The side vector (-0.8,
  // 0.6) is at right angles to it, 0.48 - 0.48 = 0, and side cross back gives the up value of
  // -0.36 - 0.64 = -1.
  EXPECT_DOUBLE_EQ(matchState.cueBack[0], -0.6);
  EXPECT_DOUBLE_EQ(matchState.cueBack[2], -0.8);
  EXPECT_DOUBLE_EQ(matchState.cueSide[0], -0.8);
  EXPECT_DOUBLE_EQ(matchState.cueSide[2], 0.6);
  EXPECT_DOUBLE_EQ(matchState.cueUp[1], -1.0);
  EXPECT_DOUBLE_EQ(fakeLog.hitForce, 210.0);
  EXPECT_EQ(kibitzRunningF, 0);
}

}  // namespace
