/*
 * Checks how shots, turns, points and finished games change the records of the seated players. The
 * counting calls find a record through playersState.seats, and play mode, replay, tournament and
 * statistics flags decide whether they count. BackupSeatStatistics and RestoreSeatStatistics
 * bracket a shot that may be taken back. The last tests hold the arithmetic within int32 and run
 * the counting against a second thread that adds and deletes players.
 */
#include <filesystem>
#include <thread>

#include "players_fixture.h"
#include "game/game.h"
#include "shell/dialog_helpers.h"
#include "rules/rules.h"
#include "game/game_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"

namespace {

class StatisticsTest : public DataFolderTest {
 protected:
  // The mode and flags are globals that the tests change, so they are set back to values that let
  // counting through.
  void SetUp() override {
    DataFolderTest::SetUp();
    LoadPlayerDatabase();
    rulesState.playMode = PLAY_TWO_PLAYERS;
    gameState.replayState = 0;
    playersState.replayCountedF = 0;
    playersState.statisticsOffF = 0;
    tournamentState.tournamentF = 0;
    tournamentState.tournamentHandicapF = 0;
    matchState = MatchState{};
    SeatPlayer("Ann", 0, 0);
    SeatPlayer("Bob", 1, 0);
  }
  // Game types are numbered from 1, the array from 0. The seat must hold a record.
  GameStatsBlock& Block(int seat, int t) { return playersState.seats[seat].record->games[t - 1]; }
};

struct RatingCase {
  int32_t r0, g0, r1, g1;
  int winner;
  int32_t want0, want1;
};

}  // namespace

TEST_F(StatisticsTest, RatingUpdates) {
  // Equal ratings move by 16. In the second row the newcomer gains 74 while the established player
  // loses 2, so points won and lost need not balance. In the fourth row 110 - 16 would be 94 and
  // is held at 100.
  const RatingCase cases[] = {
      {1000, 0, 1000, 0, 1, 1016, 984},   // two new players
      {1000, 0, 1400, 40, 1, 1074, 1398}, // newcomer beats an established player: bonus
      {1400, 40, 1000, 0, 1, 1400, 993},  // established beats a newcomer: small step
      {110, 30, 110, 30, 2, 100, 126},    // the loser stops at the floor
      {1000, 5, 1000, 5, 0, 984, 984},    // no winner: both lose the expected half
  };
  for (const RatingCase& c : cases) {
    GameStatsBlock& a = Block(0, GAME_NINE_BALL);
    GameStatsBlock& b = Block(1, GAME_NINE_BALL);
    a = GameStatsBlock{};
    a.rating = c.r0;
    a.gamesPlayed = c.g0;
    b = GameStatsBlock{};
    b.rating = c.r1;
    b.gamesPlayed = c.g1;
    EXPECT_EQ(UpdateRatings(playersState.seats[0].record, playersState.seats[1].record, GAME_NINE_BALL, c.winner), 1);
    EXPECT_EQ(a.rating, c.want0) << c.r0 << " vs " << c.r1;
    EXPECT_EQ(b.rating, c.want1) << c.r0 << " vs " << c.r1;
    EXPECT_EQ(a.gamesPlayed, c.g0 + 1);
    EXPECT_EQ(b.gamesPlayed, c.g1 + 1);
    // Winner 0 still counts as a game played for both, but as a win for neither.
    EXPECT_EQ(a.gamesWon, c.winner == 1 ? 1 : 0);
    EXPECT_EQ(b.gamesWon, c.winner == 2 ? 1 : 0);
  }
  EXPECT_TRUE(std::filesystem::exists(FolderFile("players.sts")));
}

TEST(Handicaps, WinChanceAndHandicapGames) {
  // The sign names the favourite: positive for the first player, negative for the second. The size
  // stops at 0.8, so a gap of 900 counts like one of 600.
  EXPECT_DOUBLE_EQ(WinChance(1600, 1000), 0.8);
  EXPECT_DOUBLE_EQ(WinChance(1000, 1600), -0.8);
  EXPECT_DOUBLE_EQ(WinChance(1900, 1000), 0.8);
  EXPECT_DOUBLE_EQ(WinChance(1000, 1000), 0.5);
  // The sign again follows the stronger player: 1600 against 1000 over 7 games gives 4, and
  // swapped -4. A gap of one point gives 0, and so do the matches of one or two games.
  struct Case {
    int32_t a, b;
    int n;
    int32_t want;
  } cases[] = {
      {1600, 1000, 7, 4}, {1400, 1000, 7, 3}, {1300, 1000, 7, 2}, {1200, 1000, 7, 1},
      {1001, 1000, 7, 0}, {1000, 1000, 7, 0}, {1000, 1600, 7, -4}, {1900, 1000, 7, 4},
      {1500, 1000, 7, 3}, {1600, 1000, 100, 74}, {1600, 1000, 2, 0}, {1600, 1000, 1, 0},
      {1000, 1600, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HandicapGames(c.a, c.b, GAME_NINE_BALL, c.n), c.want) << c.a << "/" << c.b << " n=" << c.n;
}

TEST_F(StatisticsTest, GuardStopsEveryCounter) {
  struct Case {
    const char* what;
    int mode, replay, counted, off;
    bool counts;
  } cases[] = {
      {"two players", PLAY_TWO_PLAYERS, 0, 0, 0, true},
      {"computer", PLAY_COMPUTER, 0, 0, 0, true},
      {"remote", PLAY_REMOTE, 0, 0, 0, true},
      {"trick shots", PLAY_TRICK_SHOTS, 0, 0, 0, false},
      {"practice", PLAY_PRACTICE, 0, 0, 0, false},
      {"shark skins", PLAY_SHARK_SKINS, 0, 0, 0, false},
      {"replayed shot", PLAY_TWO_PLAYERS, 2, 1, 0, false},
      {"after a replay", PLAY_TWO_PLAYERS, 1, 0, 0, false},
      {"replay asked while running", PLAY_TWO_PLAYERS, 1, 1, 0, true},
      {"rack loaded from a file", PLAY_TWO_PLAYERS, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    rulesState.playMode = int16_t(c.mode);
    gameState.replayState = c.replay;
    playersState.replayCountedF = c.counted;
    playersState.statisticsOffF = c.off;
    // Counts pile up from case to case, so each round compares against a copy of the record taken
    // just before it.
    PlayerRecord before = *playersState.seats[0].record;
    CountShot(0, GAME_EIGHT_BALL);
    CountFoul(0, GAME_EIGHT_BALL);
    CountBallsMade(0, GAME_EIGHT_BALL, 2);
    CountPoints(0, GAME_EIGHT_BALL, 1);
    // This call and the next take no game type: their counters belong to the record, not to a game
    // block.
    CountStrike(0);
    CountSecondBallTurn(0);
    UpdateRatings(playersState.seats[0].record, playersState.seats[1].record, GAME_EIGHT_BALL, 1);
    GameStatsBlock& b = Block(0, GAME_EIGHT_BALL);
    const GameStatsBlock& o = before.games[GAME_EIGHT_BALL - 1];
    int d = c.counts ? 1 : 0;
    EXPECT_EQ(b.shots, o.shots + d) << c.what;
    EXPECT_EQ(b.fouls, o.fouls + d) << c.what;
    EXPECT_EQ(b.ballsMade, o.ballsMade + 2 * d) << c.what;
    EXPECT_EQ(b.points, o.points + d) << c.what;
    EXPECT_EQ(b.gamesPlayed, o.gamesPlayed + d) << c.what;
    EXPECT_EQ(playersState.seats[0].record->bowlliardsStrikes, before.bowlliardsStrikes + d) << c.what;
    EXPECT_EQ(playersState.seats[0].record->colourAfterRedTurns, before.colourAfterRedTurns + d) << c.what;
  }
  EmptySeat(1);
  CountShot(1, GAME_EIGHT_BALL);  // an empty seat is passed over
  // Lets counting through again, so that the null record is what makes UpdateRatings return 0.
  gameState.replayState = 0;
  rulesState.playMode = PLAY_TWO_PLAYERS;
  playersState.statisticsOffF = 0;
  EXPECT_EQ(UpdateRatings(playersState.seats[0].record, nullptr, GAME_EIGHT_BALL, 1), 0);
}

TEST_F(StatisticsTest, HandicappedStraightPoolCountsOnlyPoints) {
  tournamentState.tournamentF = 1;
  tournamentState.tournamentHandicapF = 1;
  GameStatsBlock before = Block(0, GAME_STRAIGHT_POOL);
  CountShot(0, GAME_STRAIGHT_POOL);
  CountTurn(0, GAME_STRAIGHT_POOL);
  CountBallsMade(0, GAME_STRAIGHT_POOL, 3);
  CountFoul(0, GAME_STRAIGHT_POOL);
  CountPoints(0, GAME_STRAIGHT_POOL, 3);
  // creditedBalls holds the current run; UpdateRatings still carries it into bestRun although it
  // returns 0 here.
  matchState.creditedBalls[0] = 9;
  EXPECT_EQ(UpdateRatings(playersState.seats[0].record, playersState.seats[1].record, GAME_STRAIGHT_POOL, 1), 0);
  GameStatsBlock& b = Block(0, GAME_STRAIGHT_POOL);
  EXPECT_EQ(b.shots, before.shots);
  EXPECT_EQ(b.turns, before.turns);
  EXPECT_EQ(b.ballsMade, before.ballsMade);
  EXPECT_EQ(b.fouls, before.fouls);
  EXPECT_EQ(b.points, before.points + 3);
  EXPECT_EQ(b.bestRun, 9);  // the run still counts
  EXPECT_EQ(b.gamesPlayed, before.gamesPlayed);
  EXPECT_EQ(b.rating, 1000);
  EXPECT_FALSE(std::filesystem::exists(FolderFile("players.sts")));
  // Other game types count as usual in the same tournament.
  CountShot(0, GAME_NINE_BALL);
  EXPECT_EQ(Block(0, GAME_NINE_BALL).shots, 1);
}

TEST_F(StatisticsTest, ScoringTurnsAndRuns) {
  CountTurn(0, GAME_NINE_BALL);
  CountBallsMade(0, GAME_NINE_BALL, 0);
  CountBallsMade(0, GAME_NINE_BALL, 1);
  CountBallsMade(0, GAME_NINE_BALL, 2);
  // The 0 scores nothing, the 1 makes the turn a scoring one, and the 2 falls in the same turn:
  // one scoring turn, 3 balls.
  EXPECT_EQ(Block(0, GAME_NINE_BALL).scoringTurns, 1);
  EXPECT_EQ(Block(0, GAME_NINE_BALL).ballsMade, 3);
  CountBallsMade(0, GAME_STRAIGHT_POOL, 1);  // balls make no scoring turn in straight pool
  EXPECT_EQ(Block(0, GAME_STRAIGHT_POOL).scoringTurns, 0);

  CountTurn(1, GAME_STRAIGHT_POOL);
  CountPoints(1, GAME_STRAIGHT_POOL, -3);  // a foul penalty is no scoring turn
  EXPECT_EQ(Block(1, GAME_STRAIGHT_POOL).points, -3);
  EXPECT_EQ(Block(1, GAME_STRAIGHT_POOL).scoringTurns, 0);
  // A new turn starts, so its first positive points make it a scoring turn; the second 2 adds no
  // other.
  CountTurn(1, GAME_STRAIGHT_POOL);
  CountPoints(1, GAME_STRAIGHT_POOL, 2);
  CountPoints(1, GAME_STRAIGHT_POOL, 2);
  EXPECT_EQ(Block(1, GAME_STRAIGHT_POOL).scoringTurns, 1);

  // The table passes to seat 0: seat 1's run of 14 becomes his best, seat 0's run restarts.
  matchState.creditedBalls[1] = 14;
  matchState.creditedBalls[0] = 5;
  CountTurn(0, GAME_STRAIGHT_POOL);
  EXPECT_EQ(Block(1, GAME_STRAIGHT_POOL).bestRun, 14);
  EXPECT_EQ(matchState.creditedBalls[0], 0);
  matchState.creditedBalls[1] = 3;
  CountTurn(0, GAME_STRAIGHT_POOL);
  EXPECT_EQ(Block(1, GAME_STRAIGHT_POOL).bestRun, 14);

  // 300 points are a perfect game. For bowlliards gameBallShots keeps the score, and the later 120
  // does not replace it.
  matchState.scoreboard[SCORE_POINTS] = 300;
  RecordBowlliardsGame(0, GAME_BOWLLIARDS);
  matchState.scoreboard[SCORE_POINTS] = 120;
  RecordBowlliardsGame(0, GAME_BOWLLIARDS);
  EXPECT_EQ(playersState.seats[0].record->perfectGames, 1);
  EXPECT_EQ(Block(0, GAME_BOWLLIARDS).gameBallShots, 300);
}

TEST_F(StatisticsTest, MiscallRestoresTheShotsCounting) {
  CountShot(0, GAME_EIGHT_BALL);
  BackupSeatStatistics();
  PlayerRecord before = *playersState.seats[0].record;
  CountShot(0, GAME_EIGHT_BALL);
  CountBallsMade(0, GAME_EIGHT_BALL, 2);
  CountShotAtGameBall(0, GAME_EIGHT_BALL);
  CountSpare(0);
  AddSecondBallPoints(0, 0, 7);
  RestoreSeatStatistics();
  const PlayerRecord& r = *playersState.seats[0].record;
  // Going by position covers the counters outside the game blocks as well. The cast is there
  // because PlayerRecordEntry takes a mutable record; nothing is written through it.
  for (int p = 1; p < PLAYER_RECORD_SLOTS; ++p)
    EXPECT_EQ(*PlayerRecordEntry(const_cast<PlayerRecord&>(r), p), *PlayerRecordEntry(before, p)) << p;

  // A player seated after the backup never receives another player's statistics.
  SeatPlayer("Cy", 0, 0);
  CountShot(0, GAME_EIGHT_BALL);
  // The backup was taken with Ann in this seat. Putting it back would wipe out Cy's shot, so the
  // restore has to notice that the seat has changed hands.
  RestoreSeatStatistics();
  EXPECT_EQ(Block(0, GAME_EIGHT_BALL).shots, 1);
  EXPECT_EQ(playersState.seats[0].record->name, "Cy");
}

TEST_F(StatisticsTest, RatingsIgnoreARecordThatIsNoLongerSeated) {
  // After the delete this pointer must not be followed. UpdateRatings may compare it with the
  // seats; neither matches, so it returns 0 and leaves Ann's rating alone.
  PlayerRecord* bob = playersState.seats[1].record;
  int32_t before = Block(0, GAME_NINE_BALL).rating;
  DeletePlayer(playersState.seats[1].playerId);
  EXPECT_EQ(UpdateRatings(playersState.seats[0].record, bob, GAME_NINE_BALL, 1), 0);
  EXPECT_EQ(Block(0, GAME_NINE_BALL).rating, before);
}

// The window thread adds and deletes players (logon, tournament field) while the game thread
// counts through the seats; the sanitizer build catches a record used after it was freed.
TEST_F(StatisticsTest, CountingWhileDialogsAddAndDeletePlayers) {
  std::thread dialogs([] {
    for (int i = 0; i < 2000; ++i) {
      // Seven names come round in turn. Each guest is deleted in the pass that seated it, so the
      // next use of the name makes a new record.
      std::string name = "Guest " + std::to_string(i % 7);
      SeatPlayer(name.c_str(), 1, 0);
      AddPlayer(("New " + std::to_string(i)).c_str(), 1);
      // From here until the next SeatPlayer, seat 1 has no record and the counting loop has to
      // pass over it.
      DeletePlayer(playersState.seats[1].playerId);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    BackupSeatStatistics();
    CountShot(1, GAME_NINE_BALL);
    CountPoints(1, GAME_STRAIGHT_POOL, 1);
    CountTurn(0, GAME_STRAIGHT_POOL);
    RestoreSeatStatistics();
  }
  // The thread has to finish before TearDown frees the database. It does not reseat or delete seat
  // 0's player, so the result below does not depend on timing.
  dialogs.join();
  EXPECT_EQ(Block(0, GAME_STRAIGHT_POOL).turns, 0);  // every shot was taken back
}

// Values read from a damaged "players.sts" reach the arithmetic unchecked: it must not overflow
// (the sanitizer build stops on signed overflow and division by zero).
TEST_F(StatisticsTest, ExtremeStoredValuesNeitherOverflowNorCrash) {
  GameStatsBlock& a = Block(0, GAME_NINE_BALL);
  GameStatsBlock& b = Block(1, GAME_NINE_BALL);
  a.rating = INT32_MAX;
  a.gamesPlayed = -16;  // the newcomer bonus divisor would be zero
  a.shots = INT32_MAX;
  a.points = INT32_MIN;
  b.rating = INT32_MIN;
  b.gamesPlayed = 40;
  CountShot(0, GAME_NINE_BALL);
  CountPoints(0, GAME_NINE_BALL, -5);
  // Counters stop at the ends of int32: a shot added to the maximum and 5 points taken from the
  // minimum change nothing.
  EXPECT_EQ(a.shots, INT32_MAX);
  EXPECT_EQ(a.points, INT32_MIN);
  UpdateRatings(playersState.seats[0].record, playersState.seats[1].record, GAME_NINE_BALL, 1);
  UpdateRatings(playersState.seats[0].record, playersState.seats[1].record, GAME_NINE_BALL, 2);
  EXPECT_GE(b.rating, 100);
  // The gap of 4294967295 does not fit int32, yet the result has to be the same 4 that a gap of
  // 600 gives.
  EXPECT_EQ(HandicapGames(INT32_MAX, INT32_MIN, GAME_NINE_BALL, 7), 4);
  EXPECT_EQ(HandicapGames(INT32_MIN, INT32_MAX - 100, GAME_NINE_BALL, 7), -4);
}

// A game count at the top of int32, from a damaged "players.sts" or a peer, went into
// (games + 15) >> 1 and overflowed (the sanitizer build stops there).
TEST_F(StatisticsTest, RatingArithmeticHoldsAtTheTopOfTheGameCounts) {
  // INT32_MAX - 15 is the largest count to which 15 can be added; INT32_MAX - 14 is the first that
  // goes over.
  for (int32_t games : {INT32_MAX, INT32_MAX - 15, INT32_MAX - 14}) {
    GameStatsBlock& a = Block(0, GAME_NINE_BALL);
    GameStatsBlock& b = Block(1, GAME_NINE_BALL);
    a = GameStatsBlock{};
    a.rating = 1000;
    a.gamesPlayed = games;
    b = GameStatsBlock{};
    b.rating = 1000;
    b.gamesPlayed = games;
    UpdateRatings(playersState.seats[0].record, playersState.seats[1].record, GAME_NINE_BALL, 1);
    EXPECT_EQ(a.gamesPlayed, games == INT32_MAX ? INT32_MAX : games + 1);
    // Equal ratings move by 16 at these counts too, as they do between new players.
    EXPECT_EQ(a.rating, 1016) << games;
    EXPECT_EQ(b.rating, 984) << games;
  }
}
