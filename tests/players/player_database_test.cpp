/*
 * Tests the player database through its public calls: adding, finding, deleting and seating
 * players. Each test starts with a private data folder, an empty database and empty seats, then
 * works on that shared global state. The rules checked are stable ids, case-sensitive names, seats
 * that survive changes to the list, and the renumbering that a save and reload brings.
 */
#include "players_fixture.h"
#include "players/players_state.h"

class PlayerDatabaseTest : public DataFolderTest {
 protected:
  void SetUp() override {
    // The base points XDG_DATA_HOME at the new folder, so it has to run before the load looks for
    // a file.
    DataFolderTest::SetUp();
    LoadPlayerDatabase();
    ResetSeats();
  }
};

TEST_F(PlayerDatabaseTest, AddFindsByExactNameAndKeepsKind) {
  int ann = AddPlayer("Ann", 0);
  EXPECT_EQ(AddPlayer("Ann", 1), ann);
  EXPECT_EQ(GetPlayerRecord(ann)->kind, 0);
  int lower = AddPlayer("ann", 1);
  EXPECT_NE(lower, ann);
  EXPECT_EQ(GetPlayerIdByName("ann"), lower);
  EXPECT_EQ(GetPlayerIdByName("ANN"), -1);
  EXPECT_EQ(GetPlayerDatabase().count, 2);
}

TEST_F(PlayerDatabaseTest, NewRecordHasDefaultRatingsAndZeroCounters) {
  PlayerRecord* r = GetPlayerRecord(AddPlayer("Ann", 0));
  ASSERT_NE(r, nullptr);
  for (int t = 1; t <= GAME_STATS_COUNT; ++t) {
    GameStatsBlock* b = PlayerStats(r, t);
    EXPECT_EQ(b->rating, 1000);
    for (int s = 1; s < GAME_STATS_SLOTS; ++s) EXPECT_EQ(*GameStatsSlot(*b, s), 0);
  }
  for (int p = 3; p <= 7; ++p) EXPECT_EQ(*PlayerRecordEntry(*r, p), 0);
}

TEST_F(PlayerDatabaseTest, DeleteNeverReusesIdsAndUnseatsTheDeleted) {
  int a = AddPlayer("A", 0), b = AddPlayer("B", 0);
  SeatPlayer("B", 1, 0);
  EXPECT_EQ(DeletePlayer(99), 0);
  ASSERT_EQ(DeletePlayer(b), 1);
  // The seat keeps the deleted player's id but loses its record pointer, so readers have to test
  // the record.
  EXPECT_EQ(playersState.seats[1].playerId, b);
  EXPECT_EQ(playersState.seats[1].record, nullptr);
  // A and B took ids 0 and 1; the freed 1 is not handed out again.
  EXPECT_EQ(AddPlayer("C", 0), 2);
  EXPECT_EQ(GetPlayerDatabase().nextId, 3);
  EXPECT_EQ(GetPlayerRecord(a)->name, "A");
}

TEST_F(PlayerDatabaseTest, SeatedRecordSurvivesAddsAndNameCopyIsBounded) {
  std::string longName(100, 'z');
  SeatPlayer(longName.c_str(), 0, 0);
  PlayerRecord* seated = playersState.seats[0].record;
  for (int i = 0; i < 50; ++i) AddPlayer(("P" + std::to_string(i)).c_str(), 0);
  EXPECT_EQ(playersState.seats[0].record, seated);  // adding never moves a seated record
  EXPECT_EQ(std::string(playersState.primaryPlayerName), longName.substr(0, PLAYER_NAME_SIZE - 1));
}

TEST_F(PlayerDatabaseTest, SeatingOverAPrivateRecordReleasesIt) {
  playersState.seats[1] = PlayerSeat{0, 0, new PlayerRecord{}};
  playersState.seats[1].record->name = "Remote";
  SeatPlayer("Local", 1, 0);  // leak checkers catch a private record left behind
  EXPECT_EQ(playersState.seats[1].shared, 1);
  EXPECT_EQ(playersState.seats[1].record->name, "Local");
  EXPECT_STREQ(playersState.secondaryPlayerName, "Local");
}

TEST_F(PlayerDatabaseTest, FileIdsArePositionsAfterReading) {
  AddPlayer("A", 0);
  AddPlayer("B", 0);
  AddPlayer("C", 0);
  // A, B and C hold 0, 1 and 2; without A the file lists B then C, which come back as 0 and 1.
  DeletePlayer(0);
  SavePlayerDatabase();
  FreePlayerDatabase();
  ASSERT_EQ(LoadPlayerDatabase(), 1);
  EXPECT_EQ(GetPlayerIdByName("B"), 0);
  EXPECT_EQ(GetPlayerIdByName("C"), 1);
  EXPECT_EQ(GetPlayerDatabase().nextId, 2);
  EXPECT_EQ(playersState.seats[0].playerId, -1);
}
