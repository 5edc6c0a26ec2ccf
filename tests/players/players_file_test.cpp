/*
 * Checks the "players.sts" format and the disk behaviour built on it. The first tests work on
 * images in memory: EncodePlayersFile turns a PlayerDatabase into a 12-byte header and a run of
 * blocks, and DecodePlayersFile reads them back or refuses the whole image. The PlayerFileOnDisk
 * tests go through the global database and a private folder, where neither a failed save nor a
 * damaged file may cost the bytes already on disk. They replace global hooks and services, which
 * have to be put back.
 */
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <set>

#include "players/players_services.h"
#include "players_fixture.h"
#include "shell/game_file.h"

namespace {

// Reads a little-endian int32. The bytes are widened to unsigned first, because a byte of 128 or
// more shifted left by 24 does not fit a signed int.
int32_t At(const std::vector<uint8_t>& v, size_t off) {
  return int32_t(uint32_t(v[off]) | uint32_t(v[off + 1]) << 8 | uint32_t(v[off + 2]) << 16 |
                 uint32_t(v[off + 3]) << 24);
}

// Every entry of every record set to a distinct value.
PlayerDatabase Sample(int n) {
  PlayerDatabase db;
  for (int i = 0; i < n; ++i) {
    AddPlayerRecord(("Player " + std::to_string(i)).c_str(), i % 2, db);
    PlayerRecord& r = *db.records[i];
    // Starts at 3 so that the kind in entry 1 stays as AddPlayerRecord set it. Player 2's entry 8
    // becomes 2008, so a value that lands under the wrong player or field shows up.
    for (int p = 3; p < PLAYER_RECORD_SLOTS; ++p) *PlayerRecordEntry(r, p) = 1000 * i + p;
  }
  return db;
}

}  // namespace

TEST(PlayersFieldMap, WrittenIdsEachStoreOneDistinctEntry) {
  const int* ids = PlayersWrittenFieldIds();
  std::set<int> seenIds, positions;
  for (int i = 0; i < PLAYERS_FIELD_BLOCKS; ++i) {
    EXPECT_TRUE(seenIds.insert(ids[i]).second) << ids[i];
    int p = PlayersFieldPosition(ids[i]);
    EXPECT_GT(p, 0) << ids[i];
    EXPECT_TRUE(positions.insert(p).second) << ids[i];
  }
  // Position 0 means that the id is stored nowhere.
  EXPECT_EQ(PlayersFieldPosition(37), 0);
  EXPECT_EQ(PlayersFieldPosition(500), 0);
  // Spot checks across the table: kind, 8-ball rating, 1-cushion scoring turns, snooker balls.
  EXPECT_EQ(PlayersFieldPosition(51), 1);
  // Game blocks start at entry 8 and take 16 entries each, with the rating first: id 1 lands on 8
  // + 16 = 24.
  EXPECT_EQ(PlayersFieldPosition(1), 8 + 16 * 1);
  EXPECT_EQ(PlayersFieldPosition(240), 8 + 16 * 17 + 15);
  EXPECT_EQ(PlayersFieldPosition(241), 8 + 16 * 15 + 4);
}

TEST(PlayersFile, RoundTripKeepsEveryStoredFieldAndSizeMatches) {
  PlayerDatabase db = Sample(3);
  std::vector<uint8_t> image = EncodePlayersFile(db);
  size_t names = 0;
  for (auto& r : db.records) names += r->name.size() + 1;
  // 1836 is the 12-byte header plus 228 block heads of 8 bytes. 908 is 227 field blocks of 4 bytes
  // for each player; the names block is the 228th.
  ASSERT_EQ(image.size(), 1836 + names + 908 * 3);
  EXPECT_EQ(At(image, 0), 1);
  EXPECT_EQ(At(image, 4), 3);
  EXPECT_EQ(At(image, 8), 228);
  EXPECT_EQ(At(image, 12), 0);   // the names block comes first
  EXPECT_EQ(At(image, 16), -1);

  // An entry without a block in the file cannot come back, so the set of written positions decides
  // whether the original value or zero is expected.
  std::set<int> stored;
  for (int i = 0; i < PLAYERS_FIELD_BLOCKS; ++i)
    stored.insert(PlayersFieldPosition(PlayersWrittenFieldIds()[i]));

  PlayerDatabase back;
  ASSERT_EQ(DecodePlayersFile(image.data(), image.size(), back), PLAYERS_READ_OK);
  ASSERT_EQ(back.count, 3);
  EXPECT_EQ(back.nextId, 3);
  for (int i = 0; i < 3; ++i) {
    PlayerRecord& a = *db.records[i];
    PlayerRecord& b = *back.records[i];
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.id, i);
    for (int p = 1; p < PLAYER_RECORD_SLOTS; ++p) {
      if (p == 2) continue;
      int32_t want = stored.count(p) ? *PlayerRecordEntry(a, p) : 0;
      // Game types 12 and 19..21 and the never-written slots start from zero.
      EXPECT_EQ(*PlayerRecordEntry(b, p), want) << "player " << i << " entry " << p;
    }
  }
}

TEST(PlayersFile, RatingDefaultsWhenReadAsZero) {
  // Three players: human, computer, and a kind the defaults leave alone.
  Bytes f;
  f.i32(1).i32(3).i32(5);
  f.i32(0).i32(-1).str("Hu").str("Co").str("Odd");
  f.i32(51).i32(4).i32(0).i32(1).i32(7);           // kinds
  f.i32(11).i32(4).i32(1200).i32(1333).i32(1444);  // 9-ball ratings
  // A zero here is replaced according to the kind: the human gets 1000 whatever the 9-ball rating,
  // the computer gets its own 9-ball rating of 1333, and kind 7 keeps 0.
  f.i32(123).i32(4).i32(0).i32(0).i32(0);          // fifteen-ball ratings read as 0
  f.i32(1).i32(4).i32(0).i32(0).i32(0);            // 8-ball ratings read as 0
  PlayerDatabase db;
  ASSERT_EQ(DecodePlayersFile(f.v.data(), f.v.size(), db), PLAYERS_READ_OK);
  EXPECT_EQ(db.records[0]->games[9].rating, 1000);
  EXPECT_EQ(db.records[1]->games[9].rating, 1333);
  EXPECT_EQ(db.records[2]->games[9].rating, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(db.records[i]->games[1].rating, 0);
}

TEST(PlayersFile, ElementSizesUnknownIdsAndOddNamesBlock) {
  Bytes f;
  f.i32(1).i32(2).i32(6);
  f.i32(0).i32(7).str("A").str("B");        // names whatever the element size says
  f.i32(7).i32(2).i16(-5).i16(3);           // 8-ball shots, 16-bit, sign-extended
  // -5 is stored as the bytes FB FF. This field copies them into a zeroed entry, which gives
  // 65531, while the shots field above extends the sign and gives -5.
  f.i32(213).i32(2).i16(-5).i16(1);         // 8-ball scoring turns: bytes copied
  // Two players times 8 bytes have to be skipped exactly, or the next block head would be read
  // from the 0xEE filler.
  f.i32(4).i32(8);                          // 8-byte elements: stored nowhere
  for (int i = 0; i < 16; ++i) f.u8(0xEE);
  f.i32(37).i32(4).i32(9).i32(9);           // unknown ids are read past
  f.i32(500).i32(1).u8(1).u8(2);
  PlayerDatabase db;
  ASSERT_EQ(DecodePlayersFile(f.v.data(), f.v.size(), db), PLAYERS_READ_OK);
  EXPECT_EQ(db.records[1]->name, "B");
  EXPECT_EQ(db.records[0]->games[1].shots, -5);
  EXPECT_EQ(db.records[1]->games[1].shots, 3);
  EXPECT_EQ(db.records[0]->games[1].scoringTurns, 65531);
  EXPECT_EQ(db.records[0]->games[1].turns, 0);
}

TEST(PlayersFile, EmptyFileOfNoPlayers) {
  Bytes f;
  f.i32(1).i32(0).i32(1).i32(0).i32(-1);
  PlayerDatabase db;
  ASSERT_EQ(DecodePlayersFile(f.v.data(), f.v.size(), db), PLAYERS_READ_OK);
  EXPECT_EQ(db.count, 0);
  EXPECT_EQ(db.nextId, 0);
}

TEST(PlayersFile, DamagedImagesAreRefusedAndLeaveTheDatabaseAlone) {
  auto good = [] {
    Bytes f;
    f.i32(1).i32(2).i32(2).i32(0).i32(-1).str("A").str("B").i32(51).i32(4).i32(0).i32(1);
    return f.v;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
  };
  const std::vector<uint8_t> g = good();
  std::vector<Case> cases;
  cases.push_back({"short header", std::vector<uint8_t>(g.begin(), g.begin() + 11)});
  cases.push_back({"short block head", std::vector<uint8_t>(g.begin(), g.begin() + 20)});
  // Leaves the last kind with three of its four bytes.
  cases.push_back({"short block data", std::vector<uint8_t>(g.begin(), g.end() - 1)});
  {
    Bytes f;
    f.i32(1).i32(2).i32(1).i32(0).i32(-1).str("A").u8('B');
    cases.push_back({"name without NUL", f.v});
  }
  {
    Bytes f;
    f.i32(1).i32(1).i32(1).i32(0).i32(-1).str(std::string(PLAYERS_NAME_MAX + 1, 'x'));
    cases.push_back({"name too long", f.v});
  }
  {
    Bytes f;
    f.i32(1).i32(-1).i32(0);
    cases.push_back({"negative count", f.v});
  }
  {
    Bytes f;
    // The header claims 2147483647 players but no name follows, so the count has to be checked
    // against the bytes at hand.
    f.i32(1).i32(0x7fffffff).i32(1).i32(0).i32(-1);
    cases.push_back({"huge count", f.v});
  }
  {
    Bytes f;
    f.i32(1).i32(1).i32(-3);
    cases.push_back({"negative block count", f.v});
  }
  {
    Bytes f;
    f.i32(1).i32(1).i32(0x7fffffff).i32(0).i32(-1).str("A");
    cases.push_back({"more blocks than bytes", f.v});
  }
  {
    Bytes f;
    f.i32(1).i32(1).i32(2).i32(0).i32(-1).str("A").i32(51).i32(-4);
    cases.push_back({"negative element size", f.v});
  }
  {
    Bytes f;
    // The single player's element would take 1073741824 bytes, and four follow.
    f.i32(1).i32(1).i32(1).i32(51).i32(0x40000000).i32(1);
    cases.push_back({"element size overflowing the data", f.v});
  }
  {
    Bytes f;
    f.i32(1).i32(2).i32(0);
    cases.push_back({"players without names", f.v});
  }
  for (const Case& c : cases) {
    // The database already holds a player, so a decoder that changed it before finding the damage
    // would fail here.
    PlayerDatabase db = Sample(1);
    EXPECT_EQ(DecodePlayersFile(c.image.data(), c.image.size(), db), PLAYERS_FILE_DAMAGED)
        << c.what;
    ASSERT_EQ(db.count, 1) << c.what;
    EXPECT_EQ(db.records[0]->name, "Player 0") << c.what;
  }
}

class PlayerFileOnDisk : public DataFolderTest {};

TEST_F(PlayerFileOnDisk, SaveLoadAndDeleteWhenEmpty) {
  EXPECT_EQ(LoadPlayerDatabase(), 0);  // missing: empty, nothing set aside
  AddPlayer("Ann", 0);
  AddPlayer("Bob", 1);
  ASSERT_EQ(SavePlayerDatabase(), 1);
  std::vector<uint8_t> image = ReadAll(FolderFile("players.sts"));
  ASSERT_EQ(image.size(), 1836u + 8 + 908 * 2);
  FreePlayerDatabase();
  ASSERT_EQ(LoadPlayerDatabase(), 1);
  EXPECT_EQ(GetPlayerIdByName("Bob"), 1);
  EXPECT_EQ(GetPlayerRecord(1)->kind, 1);
  DeletePlayer(0);
  DeletePlayer(1);
  // Saving an empty database succeeds by removing the file.
  ASSERT_EQ(SavePlayerDatabase(), 1);
  EXPECT_FALSE(std::filesystem::exists(FolderFile("players.sts")));
  EXPECT_FALSE(std::filesystem::exists(FolderFile("players.sts.damaged")));
}

// Without the services the shell installs (the data folder, setting aside, the report) the
// database lives in memory only: an existing file is neither read, replaced nor deleted.
TEST_F(PlayerFileOnDisk, WithoutOutsideServicesNothingOnDiskIsTouched) {
  LoadPlayerDatabase();
  AddPlayer("Ann", 0);
  ASSERT_EQ(SavePlayerDatabase(), 1);
  const std::vector<uint8_t> image = ReadAll(FolderFile("players.sts"));
  // Empties memory, so that Ann would reappear below if the load read the file.
  FreePlayerDatabase();
  const PlayersServices installed = playersServices;
  playersServices = PlayersServices{};
  EXPECT_EQ(LoadPlayerDatabase(), 0);
  EXPECT_EQ(GetPlayerDatabase().count, 0);
  AddPlayer("Bob", 0);
  EXPECT_EQ(SavePlayerDatabase(), 0);
  // The services are global and later tests need them. The checks above are EXPECT, which do not
  // return early, so this line is reached even when one fails.
  playersServices = installed;
  EXPECT_EQ(ReadAll(FolderFile("players.sts")), image);
  EXPECT_TRUE(fileReports.empty());
}

TEST_F(PlayerFileOnDisk, UnreadableFileIsSetAsideNotOverwrittenNorDeleted) {
  // Five bytes cannot hold the 12-byte header.
  std::vector<uint8_t> junk = {1, 0, 0, 0, 5};
  WriteAll(FolderFile("players.sts"), junk);
  EXPECT_EQ(LoadPlayerDatabase(), 0);
  EXPECT_EQ(GetPlayerDatabase().count, 0);
  // An empty database would normally delete the file at exit: the damaged one is kept.
  ASSERT_EQ(SavePlayerDatabase(), 1);
  EXPECT_EQ(ReadAll(FolderFile("players.sts.damaged")), junk);
  // A second damaged file does not replace the first one set aside.
  WriteAll(FolderFile("players.sts"), {9});
  LoadPlayerDatabase();
  AddPlayer("Cy", 0);
  ASSERT_EQ(SavePlayerDatabase(), 1);
  EXPECT_EQ(ReadAll(FolderFile("players.sts.damaged")), junk);
  // The first name is taken, so the second file gets a number and both survive.
  EXPECT_EQ(ReadAll(FolderFile("players.sts.damaged-1")), std::vector<uint8_t>{9});
  FreePlayerDatabase();
  EXPECT_EQ(LoadPlayerDatabase(), 1);
  EXPECT_EQ(GetPlayerIdByName("Cy"), 0);
}

TEST_F(PlayerFileOnDisk, FailedWriteKeepsTheOldFile) {
  LoadPlayerDatabase();
  AddPlayer("Ann", 0);
  ASSERT_EQ(SavePlayerDatabase(), 1);
  std::vector<uint8_t> before = ReadAll(FolderFile("players.sts"));
  // 41 players need more than 37000 bytes at 908 each, so the limit of 4096 below is reached in
  // the middle of the image.
  for (int i = 0; i < 40; ++i) AddPlayer(("P" + std::to_string(i)).c_str(), 0);

  // A file-size limit makes the write fail part-way, as a full disk would.
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  // Going over the limit raises SIGXFSZ, which ends the process by default; when it is ignored,
  // the write returns an error instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Lowers the soft limit alone, so the process may raise it again afterwards.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  int result = SavePlayerDatabase();
  // The limit holds for the whole process, so it is lifted before the checks, whose output may go
  // to a file.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadAll(FolderFile("players.sts")), before);
  for (auto& e : std::filesystem::directory_iterator(folder_))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  EXPECT_EQ(fileReports.size(), 1u);
}

TEST_F(PlayerFileOnDisk, AFailedSaveIsReportedAndALaterSaveWritesWhatWasKept) {
  LoadPlayerDatabase();
  AddPlayer("Ann", PLAYER_KIND_HUMAN);
  ASSERT_EQ(SavePlayerDatabase(), 1);
  ASSERT_TRUE(fileReports.empty());
  std::vector<uint8_t> before = ReadAll(FolderFile("players.sts"));

  AddPlayer("Bob", PLAYER_KIND_HUMAN);
  GetPlayerRecord(GetPlayerIdByName("Ann"))->games[2].gamesWon = 7;
  // Takes the place of the system write and fails as a full disk does; errno supplies the last
  // words of the report.
  atomicFileOps.write = [](int, const void*, size_t) -> long {
    errno = ENOSPC;
    return -1;
  };
  EXPECT_EQ(SavePlayerDatabase(), 0);
  // Null brings the real write back, which the second save below depends on.
  atomicFileOps.write = nullptr;
  ASSERT_EQ(fileReports.size(), 1u);
  EXPECT_EQ(fileReports[0], "The player statistics could not be saved.\n" +
                                FolderFile("players.sts") + ": No space left on device");
  EXPECT_EQ(ReadAll(FolderFile("players.sts")), before);
  EXPECT_NE(GetPlayerIdByName("Bob"), -1);  // what the players did is still in memory

  // Once the disk has room again the next save writes all of it.
  ASSERT_EQ(SavePlayerDatabase(), 1);
  FreePlayerDatabase();
  ASSERT_EQ(LoadPlayerDatabase(), 1);
  EXPECT_NE(GetPlayerIdByName("Bob"), -1);
  EXPECT_EQ(GetPlayerRecord(GetPlayerIdByName("Ann"))->games[2].gamesWon, 7);
  EXPECT_EQ(fileReports.size(), 1u);
}

TEST_F(PlayerFileOnDisk, OnlyADamagedFileBeyondItsHeaderIsReportedAndOnlyOnce) {
  PlayerDatabase good;
  AddPlayerRecord("Ann", PLAYER_KIND_HUMAN, good);
  std::vector<uint8_t> image = EncodePlayersFile(good);
  // One player makes 1836 + 4 + 908 = 2748 bytes, so 1374 remain. Header and names are whole, and
  // the image breaks off inside a later field block.
  std::vector<uint8_t> cut(image.begin(), image.begin() + image.size() / 2);
  const struct {
    const char* what;
    bool present;
    std::vector<uint8_t> bytes;
    int notices;
  } cases[] = {
      {"missing", false, {}, 0},
      {"whole", true, image, 0},
      {"shorter than its header", true, {1, 0, 0, 0, 5}, 0},
      {"cut in the middle", true, cut, 1},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(FolderFile("players.sts"));
    if (c.present) WriteAll(FolderFile("players.sts"), c.bytes);
    LoadPlayerDatabase();
    EXPECT_EQ(TakePlayersFileDamageNotice(), c.notices) << c.what;
    EXPECT_EQ(TakePlayersFileDamageNotice(), 0) << c.what;  // told once
    FreePlayerDatabase();
  }
}
