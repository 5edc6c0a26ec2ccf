/*
 * Checks the tournament rules without dialogs: the draw, handicaps, simulated matches, the passage
 * from round to round, and saving and loading. The bracket is an array used as a binary tree: the
 * winner of nodes 2m and 2m + 1 moves to node m, node ^ 1 is the other side of a match, and node 1
 * is the champion. A field of N fills the leaves N to 2N - 1. A typical test builds a roster,
 * starts the tournament, writes a result into matchState.scoreboard and calls AdvanceTournament,
 * which enters the result, simulates what is needed and sets up the next match.
 */
#include <algorithm>
#include <set>

#include "tournament_fixture.h"
#include "players/statistics.h"
#include "players/tournament_dialogs.h"
#include "shell/game_file.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"

namespace {

// Returns its argument so that a test can set the race and name the number in one statement.
int Race(int gamesToWin) {
  tournamentState.tournamentRaceLength = gamesToWin;
  return gamesToWin;
}

// A node holds an entrant (the user's own nodes carry his id).
bool Filled(int node) {
  return tournamentState.tournamentBracket[node].playerId >= 0 || tournamentState.tournamentBracket[node].opponentIndex >= 1;
}

// Compares who is in the nodes and leaves out score and handicap, which belong to a single match
// and differ from round to round.
bool SameEntrant(int a, int b) {
  return tournamentState.tournamentBracket[a].playerId == tournamentState.tournamentBracket[b].playerId &&
         tournamentState.tournamentBracket[a].opponentIndex == tournamentState.tournamentBracket[b].opponentIndex;
}

// Starts a tournament the way the setup's OK does; the game thread's park is answered at once.
int StartWithParkAnswered() {
  // Must come before StartTournament, which waits on this event for a game thread that does not
  // run here. The zero timeout two lines below looks at the resume event without blocking.
  hostState.threadSuspendedEvent.Set();
  int r = StartTournament();
  hostState.threadResumeEvent.WaitFor(0);
  return r;
}

}  // namespace

TEST_F(TournamentTest, HelpersOfTheBracket) {
  const struct {
    int i, level;
  } levels[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}, {15, 3}, {16, 4}, {31, 4}, {32, 5}};
  // The level is the number of halvings down to node 1, so 7 is on level 2 and 8 begins level 3.
  // LevelFirstNode goes the other way: level 3 begins at 8.
  for (const auto& c : levels) EXPECT_EQ(BracketLevel(c.i), c.level) << c.i;
  EXPECT_EQ(LevelFirstNode(3), 8);
  for (int k = 0; k < 2000; ++k) {
    // Both bounds can be drawn: 3 and 9 are valid results, not limits outside the range.
    int v = RandomIntBetween(3, 9);
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 9);
  }
}

TEST_F(TournamentTest, SortKeepsRosterOrderOfEqualRatings) {
  TournamentEntrant e[] = {{1500, 1, 10, 0}, {1600, 2, 11, 0}, {1500, 3, 12, 0}, {1700, 4, 13, 0}, {1500, 5, 14, 0}};
  SortTournamentField(e, 5);
  // The field is sorted by falling rating: index 4 with 1700, then 2 with 1600. Indexes 1, 3 and 5
  // share 1500 and must stay in that order, which an unstable sort would not promise.
  const int want[] = {4, 2, 1, 3, 5};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(e[i].opponentIndex, want[i]) << i;
}

TEST_F(TournamentTest, SeedOrderIsAPermutationDrawnFromTheGenerator) {
  for (int n : {4, 8, 16}) {
    int seed[16], again[16];
    // Filled with -1 so that a place DrawSeedOrder leaves out shows up as a value outside 1 to n.
    std::fill(seed, seed + n, -1);
    std::fill(again, again + n, -1);
    simState.randomState = 777;
    DrawSeedOrder(seed, n);
    simState.randomState = 777;
    DrawSeedOrder(again, n);
    // n different whole numbers whose smallest is 1 and whose largest is n can only be 1 to n, so
    // these three checks prove a permutation. Drawing again from the same generator state must
    // give the same order.
    std::set<int> values(seed, seed + n);
    EXPECT_EQ(static_cast<int>(values.size()), n);
    EXPECT_EQ(*values.begin(), 1);
    EXPECT_EQ(*values.rbegin(), n);
    EXPECT_TRUE(std::equal(seed, seed + n, again)) << n;
  }
}

TEST_F(TournamentTest, PlainDrawTakesTheRanksAroundTheUser) {
  // 30 opponents rated 2000, 1990, ... 1710: roster order is ranking order.
  const struct {
    int players, strength, userRating;
    int firstIndex;  // the field is the roster indexes firstIndex .. firstIndex + N - 2
  } cases[] = {
      {8, STRENGTH_MEDIUM, 2100, 1},  // above everyone: j = 0, b = 0, the seven strongest
      {8, STRENGTH_HARD, 1000, 24},   // below everyone: b = 26 clamped to 23, the seven weakest
      {8, STRENGTH_EASY, 1855, 14},   // j = 15, b = 13
      {8, STRENGTH_EASY, 1860, 14},   // a tie ranks the opponent above the user
      {16, STRENGTH_MEDIUM, 1855, 11},  // b = 15 - 5
      {4, STRENGTH_HARD, 1855, 14},   // b = 15 - 2
      {4, STRENGTH_EASY, 1000, 28},   // clamped to count + 1 - N
      {16, STRENGTH_HARD, 2100, 1},
  };
  // In the cases above, j counts the opponents ranked before the user and b is the 0-based start
  // of the field, so firstIndex is b + 1. For a rating of 1855 the opponents from 2000 down to
  // 1860 are ahead, which makes j = 15; with b = 13 the field is indexes 14 to 20. The clamp keeps
  // b at or below 30 + 1 - N, which is 23 for eight players.
  MakeFallingRoster(30, 2000, 10);
  for (const auto& c : cases) {
    tournamentState.tournamentPlayerCount = static_cast<int16_t>(c.players);
    tournamentState.opponentStrength = c.strength;
    SetUserRating(c.userRating);
    int leaf = StartTournamentBracket();
    ASSERT_GE(leaf, c.players);
    ASSERT_LT(leaf, 2 * c.players);
    EXPECT_EQ(tournamentState.tournamentHumanLeaf, leaf);
    EXPECT_EQ(tournamentState.tournamentBracket[leaf].playerId, playersState.seats[0].playerId);
    EXPECT_EQ(tournamentState.tournamentBracket[leaf].opponentIndex, -1);
    // The user's leaf waits for a match played at the table and the other leaves for a simulated
    // one; the two marks keep these cases apart.
    EXPECT_EQ(tournamentState.tournamentBracket[leaf].score, NODE_NOT_PLAYED);
    std::vector<int> got = LeafOpponents();
    // The seeding spreads the entrants over the leaves at random, so the indexes are sorted before
    // they are compared with the expected run.
    std::sort(got.begin(), got.end());
    std::vector<int> want;
    for (int k = 0; k < c.players - 1; ++k) want.push_back(c.firstIndex + k);
    EXPECT_EQ(got, want) << c.players << " players, rating " << c.userRating;
    for (int i = c.players; i < 2 * c.players; ++i) {
      if (i == leaf) continue;
      EXPECT_EQ(tournamentState.tournamentBracket[i].score, NODE_NOT_SIMULATED);
      // Opponent indexes in the bracket count from 1 and OpponentName from 0, hence the
      // subtraction.
      EXPECT_EQ(tournamentState.tournamentBracket[i].playerId, GetPlayerIdByName(OpponentName(tournamentState.tournamentBracket[i].opponentIndex - 1)));
    }
    for (int i = 1; i < c.players; ++i) EXPECT_FALSE(Filled(i)) << i;
  }
}

TEST_F(TournamentTest, HandicappedDrawPicksWithinTheRatingWindow) {
  const struct {
    int rosterSize, top, step, players, strength, userRating;
    int lowIndex, highIndex;  // 1-based roster indexes the entrants must come from
  } cases[] = {
      {60, 2400, 20, 16, STRENGTH_EASY, 1800, 11, 51},  // lo at 2200, hi at 1400
      {60, 2400, 20, 8, STRENGTH_HARD, 1800, 1, 60},    // the window spans the whole roster
      {8, 2400, 20, 8, STRENGTH_MEDIUM, 1000, 1, 8},    // everyone far above: the range is widened
      {7, 2400, 20, 8, STRENGTH_MEDIUM, 1000, 1, 7},    // just enough opponents
  };
  for (const auto& c : cases) {
    // Index i is rated top - step * (i - 1). With 2400 and 20, index 11 has 2200 and index 51 has
    // 1400, the two ends of the first case's window.
    MakeFallingRoster(c.rosterSize, c.top, c.step);
    tournamentState.tournamentHandicapF = 1;
    tournamentState.tournamentPlayerCount = static_cast<int16_t>(c.players);
    tournamentState.opponentStrength = c.strength;
    SetUserRating(c.userRating);
    int leaf = StartTournamentBracket();
    ASSERT_GE(leaf, c.players) << c.rosterSize;
    EXPECT_EQ(tournamentState.tournamentBracket[leaf].opponentIndex, -1);
    std::vector<int> got = LeafOpponents();
    // Entrants are drawn at random within the window, so the test checks its ends and that nobody
    // was drawn twice: the set must be as large as the list.
    std::set<int> distinct(got.begin(), got.end());
    EXPECT_EQ(static_cast<int>(got.size()), c.players - 1);
    EXPECT_EQ(distinct.size(), got.size());
    EXPECT_GE(*distinct.begin(), c.lowIndex);
    EXPECT_LE(*distinct.rbegin(), c.highIndex);
  }
}

TEST_F(TournamentTest, TooSmallARosterStartsNothing) {
  // Six opponents and the user make seven, one short of the field of eight. The bracket call
  // returns -1 and fills no node; the full start returns 0, leaves the tournament flag at 0 and
  // posts no new game.
  MakeFallingRoster(6, 2000, 10);
  tournamentState.tournamentPlayerCount = 8;
  EXPECT_EQ(StartTournamentBracket(), -1);
  for (int i = 1; i < 16; ++i) EXPECT_FALSE(Filled(i));
  EXPECT_EQ(StartWithParkAnswered(), 0);
  EXPECT_EQ(tournamentState.tournamentF, 0);
  EXPECT_EQ(Count(GM_NEW_GAME), 0);
}

TEST_F(TournamentTest, SimulatedGamesAreWeightedByTheRatingGap) {
  const struct {
    int stronger, weaker;
    // The bounds lie 4 points on either side of 50, 60 and 80 percent. For 2000 games at even
    // chances the standard deviation is about 1.1 points, so the margin is wide enough for chance
    // and still separates the cases.
    int lowPercent, highPercent;
  } cases[] = {
      {1500, 1500, 46, 54},  // even: the first node's chance is one half
      {1700, 1500, 56, 64},
      {2100, 1500, 76, 84},  // a gap of 600 gives 80 percent
      {2900, 1000, 76, 84},  // and no more: 90 percent is never reached
  };
  MakeRoster({1500, 1500});
  // With a race of 1 a match is one game, so the share of matches won is the chance of winning a
  // game.
  Race(1);
  for (const auto& c : cases) {
    SetRating("Opp01", c.stronger);
    SetRating("Opp02", c.weaker);
    tournamentState.tournamentBracket[8] = {GetPlayerIdByName("Opp02"), 2, -2, -1};
    // The stronger player is put in the second node, so his wins must come from the rating and not
    // from being first in the pair.
    tournamentState.tournamentBracket[9] = {GetPlayerIdByName("Opp01"), 1, -2, -1};
    int strongWins = 0;
    const int games = 2000;
    // SimulateMatch returns the winner's node. With equal ratings there is no stronger player, and
    // the wins of the first node are counted instead.
    for (int g = 0; g < games; ++g) strongWins += SimulateMatch(8, 9) == (c.stronger > c.weaker ? 9 : 8);
    EXPECT_GE(strongWins * 100, c.lowPercent * games) << c.stronger << " v " << c.weaker;
    EXPECT_LE(strongWins * 100, c.highPercent * games) << c.stronger << " v " << c.weaker;
  }
}

TEST_F(TournamentTest, SimulatedMatchScoresRaceHandicapAndPoints) {
  MakeRoster({1800, 1400});
  tournamentState.tournamentBracket[8] = {GetPlayerIdByName("Opp01"), 1, -2, 0};
  // The last number is the head start: in a race to 7 the weaker player begins at 4.
  tournamentState.tournamentBracket[9] = {GetPlayerIdByName("Opp02"), 2, -2, 4};
  Race(7);
  // Handicapped: the weaker starts at his 4 games and needs 3 more.
  tournamentState.tournamentHandicapF = 1;
  for (int m = 0; m < 50; ++m) {
    int winner = SimulateMatch(8, 9);
    EXPECT_GE(tournamentState.tournamentBracket[9].score, 4);
    EXPECT_EQ(tournamentState.tournamentBracket[winner].score, 7);
    // Nodes 8 and 9 differ in the lowest bit, so winner ^ 1 is the loser. He has to stay below 7,
    // because the match stops as soon as one side reaches it.
    EXPECT_LT(tournamentState.tournamentBracket[winner ^ 1].score, 7);
  }
  // Without the handicap the head start is ignored.
  tournamentState.tournamentHandicapF = 0;
  // A score below 4 is possible only if the weaker player began at 0. One such match among the 50
  // is enough; the flag keeps it once it is found.
  bool belowFour = false;
  for (int m = 0; m < 50; ++m) {
    SimulateMatch(8, 9);
    belowFour = belowFour || tournamentState.tournamentBracket[9].score < 4;
  }
  EXPECT_TRUE(belowFour);
  // Straight pool plays single points to the points goal.
  simState.gameType = GAME_STRAIGHT_POOL;
  tournamentState.tournamentPointsGoal = 25;
  int winner = SimulateMatch(8, 9);
  EXPECT_EQ(tournamentState.tournamentBracket[winner].score, 25);
  EXPECT_LT(tournamentState.tournamentBracket[winner ^ 1].score, 25);
  // The same generator state plays the same match.
  uint32_t state = simState.randomState;
  SimulateMatch(8, 9);
  TournamentNode a = tournamentState.tournamentBracket[8], b = tournamentState.tournamentBracket[9];
  simState.randomState = state;
  SimulateMatch(8, 9);
  EXPECT_EQ(tournamentState.tournamentBracket[8].score, a.score);
  EXPECT_EQ(tournamentState.tournamentBracket[9].score, b.score);
}

TEST_F(TournamentTest, MatchHandicapGoesToTheWeaker) {
  MakeRoster({1600, 1400, 1500, 1500});
  tournamentState.tournamentHandicapF = 1;
  Race(7);
  // Leaves the handicap at -1, so a later 0 shows that it was computed and a later -1 that the
  // node was not touched.
  auto set = [](int node, const char* name, int index) {
    tournamentState.tournamentBracket[node] = {GetPlayerIdByName(name), index, -1, -1};
  };
  set(4, "Opp01", 1);
  set(5, "Opp02", 2);
  set(6, "Opp03", 3);
  set(7, "Opp04", 4);
  // One node stands for its whole round: the call with 6 also fills in 4 and 5, the other match on
  // that level.
  ComputeRoundHandicaps(6);
  EXPECT_EQ(tournamentState.tournamentBracket[4].handicap, 0);
  EXPECT_EQ(tournamentState.tournamentBracket[5].handicap, HandicapGames(1600, 1400, GAME_NINE_BALL, 7));
  EXPECT_GT(tournamentState.tournamentBracket[5].handicap, 0);
  EXPECT_EQ(tournamentState.tournamentBracket[6].handicap, 0);  // equal ratings: neither gives games
  EXPECT_EQ(tournamentState.tournamentBracket[7].handicap, 0);
  // The weaker first in the pair.
  set(4, "Opp02", 2);
  set(5, "Opp01", 1);
  // The same two players in the opposite order must give the same number of games, now on the
  // first node: the handicap follows the rating, not the position.
  ComputeMatchHandicap(4, 5);
  EXPECT_EQ(tournamentState.tournamentBracket[4].handicap, HandicapGames(1600, 1400, GAME_NINE_BALL, 7));
  EXPECT_EQ(tournamentState.tournamentBracket[5].handicap, 0);
  // A tournament without handicaps computes none.
  tournamentState.tournamentHandicapF = 0;
  set(4, "Opp01", 1);
  set(5, "Opp02", 2);
  ComputeRoundHandicaps(4);
  EXPECT_EQ(tournamentState.tournamentBracket[5].handicap, -1);
}

TEST_F(TournamentTest, StartSeatsTheFirstOpponentAndHandsTheMatchOver) {
  // The settings below differ from those after InitTournament where possible, so that the checks
  // on pendingSetup can tell a copied value from one that was there before.
  MakeFallingRoster(12, 1800, 25);
  tournamentState.tournamentPlayerCount = 8;
  tournamentState.tournamentGameRow = 1;
  tournamentState.tournamentGameType = GAME_EIGHT_BALL;
  tournamentState.tournamentEightBallRules = RULES_BCA;
  Race(5);
  tournamentState.tournamentTableKind = 3;
  tournamentState.tournamentShotClock = 40;
  tournamentState.tournamentExtensions = 2;
  tournamentState.tournamentExtensionSeconds = 15;
  ASSERT_EQ(StartWithParkAnswered(), 1);
  EXPECT_EQ(tournamentState.tournamentF, 1);
  EXPECT_EQ(tournamentState.tournamentCurrentNode, tournamentState.tournamentHumanLeaf);
  // The user's first opponent is the other leaf of his pair. His roster index must agree in the
  // bracket, in rulesState and with the name in seat 1.
  EXPECT_EQ(tournamentState.tournamentOpposingNode, tournamentState.tournamentHumanLeaf ^ 1);
  int opponent = tournamentState.tournamentBracket[tournamentState.tournamentOpposingNode].opponentIndex;
  EXPECT_EQ(rulesState.currentOpponent, opponent);
  ASSERT_NE(playersState.seats[1].record, nullptr);
  EXPECT_EQ(playersState.seats[1].record->name, OpponentName(opponent - 1));
  EXPECT_EQ(playersState.seats[1].record->kind, PLAYER_KIND_COMPUTER);
  // pendingSetup is how the match reaches the game thread: the settings wait there, and the
  // messages counted below tell the thread to take them. One message for the table and one for the
  // game are expected.
  EXPECT_EQ(gameState.pendingSetup.pendingPlayMode, PLAY_COMPUTER);
  EXPECT_EQ(gameState.pendingSetup.pendingGameType, GAME_EIGHT_BALL);
  EXPECT_EQ(gameState.pendingSetup.pendingGamesPerMatch, 5);
  EXPECT_EQ(gameState.pendingSetup.pendingTableKind, 3);
  EXPECT_EQ(gameState.pendingSetup.pendingShotClock.seconds, 40);
  EXPECT_EQ(gameState.pendingSetup.pendingShotClock.extensions, 2);
  EXPECT_EQ(gameState.pendingSetup.pendingShotClock.extensionSeconds, 15);
  EXPECT_EQ(Count(GM_SET_TABLE_PROPS), 1);
  EXPECT_EQ(Count(GM_NEW_GAME), 1);
  EXPECT_EQ(tableState.tableProps.preset, tournamentState.tournamentTableSetup);
}

TEST_F(TournamentTest, UserWinsEveryMatchToTheTitle) {
  MakeFallingRoster(10, 1700, 20);
  SetUserRating(1500);
  tournamentState.tournamentPlayerCount = 8;
  const int race = Race(7);
  ASSERT_EQ(StartWithParkAnswered(), 1);
  std::string finalist;
  for (int round = 1; round <= 3; ++round) {
    const int node = tournamentState.tournamentCurrentNode;
    // A field of 8 has its leaves on level 3, so rounds 1, 2 and 3 are played on levels 3, 2 and
    // 1, which is 4 - round.
    ASSERT_EQ(BracketLevel(node), 4 - round);
    const int opposing = tournamentState.tournamentOpposingNode;
    ASSERT_TRUE(Filled(opposing)) << round;
    EXPECT_EQ(rulesState.currentOpponent, tournamentState.tournamentBracket[opposing].opponentIndex);
    EXPECT_EQ(playersState.seats[1].record->name, OpponentName(tournamentState.tournamentBracket[opposing].opponentIndex - 1));
    // Read before the advance, which seats the next opponent or empties the seat. After the loop
    // it names the player beaten in the final.
    finalist = playersState.seats[1].record->name;
    // The first entry of the pair is the user's games, the one after it those of seat 1.
    matchState.scoreboard[SCORE_GAMES_WON] = static_cast<int16_t>(race);
    matchState.scoreboard[SCORE_GAMES_WON + 1] = 2;
    const int posts = Count(GM_NEW_GAME);
    const uint32_t stateBefore = simState.randomState;
    EXPECT_EQ(AdvanceTournament(0), 1);
    EXPECT_EQ(tournamentState.tournamentBracket[node].score, race);
    EXPECT_EQ(tournamentState.tournamentBracket[opposing].score, 2);
    // The winner is copied to the parent node, which is his place in the next round.
    EXPECT_TRUE(SameEntrant(node >> 1, node));
    EXPECT_EQ(gameState.noShotToReplayF, 1);
    // A new game is posted after the final as well; it is the practice game that follows the
    // tournament, as the play mode checked after the loop shows.
    EXPECT_EQ(Count(GM_NEW_GAME), posts + 1);
    if (round < 3) {
      EXPECT_EQ(tournamentState.tournamentF, 1);
      EXPECT_EQ(tournamentState.tournamentCurrentNode, node >> 1);
      EXPECT_EQ(gameState.pendingSetup.pendingPlayMode, PLAY_COMPUTER);
      // The rest of the round was simulated, so the next opponent is known.
      EXPECT_EQ(tournamentState.tournamentBracket[tournamentState.tournamentOpposingNode].score, NODE_NOT_PLAYED);
    } else {
      EXPECT_EQ(simState.randomState, stateBefore);  // the final needs no simulation
    }
  }
  EXPECT_EQ(tournamentState.tournamentF, 0);
  EXPECT_EQ(Stats("Ann").tournamentsWon, 1);
  EXPECT_EQ(Stats(finalist.c_str()).finalsLost, 1);
  // The end of the tournament empties the opponent's seat, and the secondary name becomes the
  // user's for practice.
  EXPECT_EQ(playersState.seats[1].playerId, -1);
  EXPECT_STREQ(playersState.secondaryPlayerName, "Ann");
  EXPECT_EQ(gameState.pendingSetup.pendingPlayMode, PLAY_PRACTICE);
  EXPECT_TRUE(SameEntrant(1, tournamentState.tournamentHumanLeaf));
}

TEST_F(TournamentTest, FirstRoundLossOfSixteenSimulatesTheRest) {
  MakeFallingRoster(20, 1800, 15);
  SetUserRating(1500);
  tournamentState.tournamentPlayerCount = 16;
  tournamentState.tournamentHandicapF = 1;
  const int race = Race(5);
  ASSERT_EQ(StartWithParkAnswered(), 1);
  const int leaf = tournamentState.tournamentHumanLeaf;
  matchState.scoreboard[SCORE_GAMES_WON] = 1;
  matchState.scoreboard[SCORE_GAMES_WON + 1] = static_cast<int16_t>(race);
  // The argument 1 says that the user lost. A field of 16 has 15 matches; one has been played, so
  // this single call has to simulate the other 14, seven left in the first round and seven in
  // later rounds.
  EXPECT_EQ(AdvanceTournament(1), 1);
  EXPECT_EQ(tournamentState.tournamentF, 0);
  // Every match was played: each node above the leaves holds the child that reached the race.
  for (int m = 1; m < 16; ++m) {
    ASSERT_TRUE(Filled(m)) << m;
    const int a = 2 * m, b = 2 * m + 1;
    // An inner node holds a copy of one of its two children, and comparing it with the first child
    // tells which one won.
    const int winner = SameEntrant(m, a) ? a : b;
    ASSERT_TRUE(SameEntrant(m, winner)) << m;
    EXPECT_GE(tournamentState.tournamentBracket[winner].score, race) << m;
    // Zero or more means a real score; the marks for matches not yet played are negative.
    EXPECT_GE(tournamentState.tournamentBracket[winner ^ 1].score, 0) << m;
    EXPECT_NE(tournamentState.tournamentBracket[m].opponentIndex, -1) << m;  // the user went out
  }
  // The user's own result must survive the simulation of the other matches.
  EXPECT_EQ(tournamentState.tournamentBracket[leaf].score, 1);
  const int champion = SameEntrant(1, 2) ? 2 : 3;
  EXPECT_EQ(Stats(OpponentName(tournamentState.tournamentBracket[champion].opponentIndex - 1)).tournamentsWon, 1);
  EXPECT_EQ(Stats(OpponentName(tournamentState.tournamentBracket[champion ^ 1].opponentIndex - 1)).finalsLost, 1);
  EXPECT_EQ(Stats("Ann").tournamentsWon, 0);
  EXPECT_EQ(playersState.seats[1].playerId, -1);
  EXPECT_EQ(gameState.pendingSetup.pendingPlayMode, PLAY_PRACTICE);
}

TEST_F(TournamentTest, QuittingAFinalInTheLeadCreditsTheOpponent) {
  MakeFallingRoster(4, 1700, 20);
  tournamentState.tournamentPlayerCount = 4;
  Race(7);
  ASSERT_EQ(StartWithParkAnswered(), 1);
  // Through the semi-final.
  matchState.scoreboard[SCORE_GAMES_WON] = 7;
  matchState.scoreboard[SCORE_GAMES_WON + 1] = 0;
  AdvanceTournament(0);
  ASSERT_EQ(BracketLevel(tournamentState.tournamentCurrentNode), 1);
  // Copied now because the advance after the quit removes the opponent from seat 1.
  const std::string opponent = playersState.seats[1].record->name;
  // Quit while leading 5-2.
  matchState.scoreboard[SCORE_GAMES_WON] = 5;
  matchState.scoreboard[SCORE_GAMES_WON + 1] = 2;
  // The argument outweighs the scoreboard: at 5-2 the user leads, yet 1 counts as a loss, so the
  // title goes to the opponent and the lost final to the user.
  AdvanceTournament(1);
  EXPECT_EQ(Stats(opponent.c_str()).tournamentsWon, 1);
  EXPECT_EQ(Stats("Ann").finalsLost, 1);
  EXPECT_EQ(Stats("Ann").tournamentsWon, 0);
}

TEST_F(TournamentTest, AdvanceOutsideATournamentDoesNothing) {
  tournamentState.tournamentF = 0;
  // The nodes form a valid pair, so the cleared tournament flag alone must make the call return 0.
  tournamentState.tournamentCurrentNode = 8;
  tournamentState.tournamentOpposingNode = 9;
  EXPECT_EQ(AdvanceTournament(0), 0);
  EXPECT_EQ(Count(GM_NEW_GAME), 0);
}

TEST_F(TournamentTest, SavedTournamentLoadsWithTheSameNextMatch) {
  MakeFallingRoster(12, 1700, 20);
  tournamentState.tournamentPlayerCount = 8;
  tournamentState.tournamentHandicapF = 1;
  tournamentState.tournamentGameRow = 5;
  const int race = Race(5);
  ASSERT_EQ(StartWithParkAnswered(), 1);
  rulesState.playMode = PLAY_COMPUTER;
  simState.gameType = GAME_NINE_BALL;
  matchState.scoreboard[SCORE_GAMES_WON] = static_cast<int16_t>(race);
  matchState.scoreboard[SCORE_GAMES_WON + 1] = 1;
  AdvanceTournament(0);
  // Stands for the second match having just begun at 0-0. The backup is given the same state so
  // that the save describes the start of a match.
  matchState.scoreboard[SCORE_GAMES_WON] = 0;
  matchState.scoreboard[SCORE_GAMES_WON + 1] = 0;
  matchState.scoreboard[SCORE_GAMES_PER_MATCH] = static_cast<int16_t>(race);
  rulesState.matchStateBackup = matchState;
  TournamentNode saved[TOURNAMENT_NODES];
  std::copy(tournamentState.tournamentBracket, tournamentState.tournamentBracket + TOURNAMENT_NODES, saved);
  const int16_t current = tournamentState.tournamentCurrentNode, leaf = tournamentState.tournamentHumanLeaf;

  std::vector<uint8_t> image(GAME_FILE_READ_MAX);
  // The buffer starts at the largest size a game file may have and is cut to the length the
  // encoder returns, so the decoder gets exactly the bytes written.
  image.resize(EncodeGameFile(image.data(), image.size()));
  // The bracket, the two nodes and the race are overwritten, so the values found after loading
  // must come from the file and can't be left from before the save.
  for (TournamentNode& n : tournamentState.tournamentBracket) n = {-1, -1, -1, -1};
  tournamentState.tournamentCurrentNode = tournamentState.tournamentHumanLeaf = 0;
  Race(1);
  GameFile f{};
  ASSERT_EQ(DecodeGameFile(image.data(), image.size(), 0, &f), GAME_FILE_OK);
  ApplyGameFile(f, 1);
  playersState.statisticsOffF = 0;

  EXPECT_EQ(tournamentState.tournamentF, 1);
  EXPECT_EQ(tournamentState.tournamentHumanLeaf, leaf);
  EXPECT_EQ(tournamentState.tournamentCurrentNode, current);
  for (int i = 1; i < 16; ++i) {
    EXPECT_EQ(tournamentState.tournamentBracket[i].opponentIndex, saved[i].opponentIndex) << i;
    EXPECT_EQ(tournamentState.tournamentBracket[i].score, saved[i].score) << i;
    EXPECT_EQ(tournamentState.tournamentBracket[i].handicap, saved[i].handicap) << i;
    EXPECT_EQ(tournamentState.tournamentBracket[i].playerId, saved[i].playerId) << i;
  }
  EXPECT_EQ(tournamentState.tournamentRaceLength, race);
  EXPECT_EQ(tournamentState.tournamentGameType, GAME_NINE_BALL);
  const int opponent = saved[current ^ 1].opponentIndex;
  // The search for the next match has to arrive at the entrant who faced the user before the save,
  // the other side of his current node.
  EXPECT_EQ(FindNextTournamentMatch(), opponent);
}

TEST_F(TournamentTest, SavedStraightPoolTournamentKeepsTheUsersWinsAndCreditsHisTitle) {
  constexpr int GOAL = 25;
  // The ratings are given for straight pool, since a rating belongs to one game and the draw must
  // find the one for the game being played.
  MakeFallingRoster(12, 1700, 20, GAME_STRAIGHT_POOL);
  tournamentState.tournamentPlayerCount = 4;
  tournamentState.tournamentGameRow = 0;
  tournamentState.tournamentGameType = GAME_STRAIGHT_POOL;
  tournamentState.tournamentPointsGoal = GOAL;
  Race(1);
  ASSERT_EQ(StartWithParkAnswered(), 1);
  rulesState.playMode = PLAY_COMPUTER;
  simState.gameType = GAME_STRAIGHT_POOL;
  const int leaf = tournamentState.tournamentHumanLeaf;
  const int32_t user = tournamentState.tournamentBracket[leaf].playerId;
  // The user wins his semi-final 25 to 12 and the final begins.
  matchState.scoreboard[SCORE_POINTS] = GOAL;
  matchState.scoreboard[SCORE_POINTS + 1] = 12;
  matchState.scoreboard[SCORE_GAMES_WON] = 1;
  AdvanceTournament(0);
  ASSERT_EQ(tournamentState.tournamentCurrentNode, leaf >> 1);
  matchState = MatchState{};
  matchState.scoreboard[SCORE_POINTS_GOAL] = GOAL;
  matchState.scoreboard[SCORE_GAMES_PER_MATCH] = 1;
  rulesState.matchStateBackup = matchState;

  std::vector<uint8_t> image(GAME_FILE_READ_MAX);
  image.resize(EncodeGameFile(image.data(), image.size()));
  for (TournamentNode& n : tournamentState.tournamentBracket) n = {-1, -1, -1, -1};
  GameFile f{};
  ASSERT_EQ(DecodeGameFile(image.data(), image.size(), 0, &f), GAME_FILE_OK);
  ApplyGameFile(f, 1);
  playersState.statisticsOffF = 0;

  // The user has no roster index, so his id is what marks the node as his. If loading lost it, his
  // name would be missing from the sheet and the title could not be credited to him.
  EXPECT_EQ(tournamentState.tournamentBracket[leaf >> 1].playerId, user);
  EXPECT_EQ(DrawSheetNameText(leaf >> 1), "Ann");
  matchState.scoreboard[SCORE_POINTS] = GOAL;
  matchState.scoreboard[SCORE_POINTS + 1] = 3;
  matchState.scoreboard[SCORE_GAMES_WON] = 1;
  AdvanceTournament(0);
  EXPECT_EQ(tournamentState.tournamentF, 0);
  EXPECT_EQ(Stats("Ann", GAME_STRAIGHT_POOL).tournamentsWon, 1);
}

TEST_F(TournamentTest, StraightPoolPointsBelowZeroAreStoredAsNoPoints) {
  // Fouls can leave a straight-pool player below zero points; the bracket keeps -1 and -2 for
  // matches not yet played.
  const struct {
    int userLost, userPoints, opponentPoints;
    // The winner has 2 points in the three cases. The loser's -1, -3 or -2 becomes 0, and the
    // larger number stands first, so the sheet reads "2-0" whether the user won or lost.
    const char* sheetScore;
  } cases[] = {{1, -1, 2, "2-0"}, {0, 2, -3, "2-0"}, {0, 2, -2, "2-0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheetScore + std::string(c.userLost ? " lost" : " won"));
    MakeFallingRoster(12, 1700, 20, GAME_STRAIGHT_POOL);
    // Clears the bracket and settings of the previous case, since the cases share one fixture.
    InitTournament();
    tournamentState.tournamentPlayerCount = 8;
    tournamentState.tournamentGameRow = 0;
    tournamentState.tournamentGameType = GAME_STRAIGHT_POOL;
    tournamentState.tournamentPointsGoal = 2;
    Race(1);
    ASSERT_EQ(StartWithParkAnswered(), 1);
    rulesState.playMode = PLAY_COMPUTER;
    simState.gameType = GAME_STRAIGHT_POOL;
    const int leaf = tournamentState.tournamentHumanLeaf;
    matchState.scoreboard[SCORE_POINTS] = static_cast<int16_t>(c.userPoints);
    matchState.scoreboard[SCORE_POINTS + 1] = static_cast<int16_t>(c.opponentPoints);
    AdvanceTournament(c.userLost);
    // A stored -1 or -2 would be taken for a match not yet played. In the first case the user's -1
    // is therefore kept as 0 and the opponent's 2 is unchanged.
    EXPECT_EQ(tournamentState.tournamentBracket[leaf].score, std::max(c.userPoints, 0));
    EXPECT_EQ(tournamentState.tournamentBracket[leaf ^ 1].score, std::max(c.opponentPoints, 0));
    EXPECT_EQ(DrawSheetScoreText(leaf >> 1), c.sheetScore);
    // A loss ends the user's tournament, so there is no next match to look for and no running
    // tournament to save.
    if (c.userLost) continue;
    // The tournament goes on, and a save of it loads again.
    ASSERT_EQ(FindNextTournamentMatch(), tournamentState.tournamentBracket[tournamentState.tournamentOpposingNode].opponentIndex);
    EXPECT_EQ(tournamentState.tournamentCurrentNode, leaf >> 1);
    matchState = MatchState{};
    matchState.scoreboard[SCORE_POINTS_GOAL] = 2;
    matchState.scoreboard[SCORE_GAMES_PER_MATCH] = 1;
    rulesState.matchStateBackup = matchState;
    std::vector<uint8_t> image(GAME_FILE_READ_MAX);
    image.resize(EncodeGameFile(image.data(), image.size()));
    GameFile f{};
    // The bracket of this save includes the corrected score of the first match, and the decoder
    // must accept it.
    EXPECT_EQ(DecodeGameFile(image.data(), image.size(), 0, &f), GAME_FILE_OK);
    // Ends the tournament by hand so that the next case starts with none running.
    tournamentState.tournamentF = 0;
  }
}
