// What a peer may set is what this side can store: the match state it leaves is one that a saved
// game holds and loads again, and the statistics it sends are ones a player record holds.
#include "remote_fixture.h"

#include "players/statistics.h"
#include "remote/remote_handlers.h"
#include "shell/game_file.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "players/players_state.h"
#include "remote/session_state.h"
#include "rules/rules_state.h"

namespace {

using RemoteRanges = RemoteSessionTest;

std::vector<uint8_t> Le16(int v) {
  std::vector<uint8_t> p(2);
  PutLe16(p.data(), uint16_t(v));
  return p;
}

// The live game saved and loaded back: 1 when the image decodes.
int SavedGameLoads() {
  std::vector<uint8_t> image(GAME_FILE_READ_MAX);
  const size_t size = EncodeGameFile(image.data(), image.size());
  if (size == 0) return 0;
  GameFile f{};
  return DecodeGameFile(image.data(), size, 1, &f) == GAME_FILE_OK ? 1 : 0;
}

std::vector<uint8_t> SyncFor(int type) {
  const bool sheets = type == GAME_BOWLLIARDS;
  const int n = sheets ? BOWLLIARDS_SYNC_BALLS : POOL_SYNC_BALLS;
  std::vector<uint8_t> p(size_t(SYNC_BALL_BYTES * n + SYNC_TAIL_BYTES + (sheets ? BOWLLIARDS_SHEETS_BYTES : 0)), 0);
  for (int i = 0; i < n; ++i) p[size_t(SYNC_BALL_BYTES * i + 16)] = PHASE_REST;
  p[size_t(SYNC_BALL_BYTES * n + 20)] = MATCH_NO_BALL;  // ball on
  p[size_t(SYNC_BALL_BYTES * n + 21)] = MATCH_NO_BALL;  // free ball
  return p;
}
size_t SyncTail(int type) { return size_t(SYNC_BALL_BYTES * (type == GAME_BOWLLIARDS ? BOWLLIARDS_SYNC_BALLS : POOL_SYNC_BALLS)); }

std::vector<uint8_t> Miscall() {
  std::vector<uint8_t> p(MISCALL_PAYLOAD, 0);
  for (int i = 0; i < BALL_SLOTS; ++i) p[size_t(25 * i + 24)] = PHASE_REST;
  p[595] = p[596] = MATCH_NO_BALL;
  return p;
}

struct StateCase {
  const char* what;
  int gameType;
  int message;
  std::vector<uint8_t> payload;
  bool taken;  // in range: the message is applied
};

}  // namespace

// Seen after a remote match: the autosave and a saved game could not be loaded again ("File
// Load Operation Failed") although the save had said it succeeded, because the peer had set a
// ball code 22, 100 games per match, unchecked games won, a bowlliards frame of 13 or a carom
// free ball of 255 that the reader refuses.
TEST_F(RemoteRanges, EveryMatchStateAPeerLeavesIsOneASavedGameLoads) {
  std::vector<StateCase> cases;
  cases.push_back({"ball on 22", GAME_SNOOKER, SEND_BALL_ON, {22}, false});
  cases.push_back({"ball on 21", GAME_SNOOKER, SEND_BALL_ON, {21}, true});
  cases.push_back({"free ball 22", GAME_SNOOKER, SEND_FREE_BALL, {22}, false});
  cases.push_back({"100 games per match", GAME_NINE_BALL, SEND_MATCHGOAL, Le16(100), false});
  cases.push_back({"99 games per match", GAME_NINE_BALL, SEND_MATCHGOAL, Le16(99), true});
  {
    auto p = Miscall();
    PutLe16(p.data() + 581, 100);  // the peer's games won, ours after the swap
    cases.push_back({"miscall with 100 games won", GAME_STRAIGHT_POOL, SEND_MISCALL, p, false});
    PutLe16(p.data() + 581, 99);
    cases.push_back({"miscall with 99 games won", GAME_STRAIGHT_POOL, SEND_MISCALL, p, true});
  }
  {
    auto p = Miscall();
    p[596] = 22;
    cases.push_back({"miscall with free ball 22", GAME_STRAIGHT_POOL, SEND_MISCALL, p, false});
  }
  {
    auto p = SyncFor(GAME_NINE_BALL);
    PutLe16(p.data() + SyncTail(GAME_NINE_BALL) + 6, -1);  // games won of the peer's player 0
    cases.push_back({"sync with games won -1", GAME_NINE_BALL, SEND_SYNC_MESSAGE, p, false});
  }
  {
    auto p = SyncFor(GAME_BOWLLIARDS);
    p[SyncTail(GAME_BOWLLIARDS) + 28] = 13;  // the peer's frame index
    cases.push_back({"bowlliards frame 13", GAME_BOWLLIARDS, SEND_SYNC_MESSAGE, p, false});
    p[SyncTail(GAME_BOWLLIARDS) + 28] = 12;
    cases.push_back({"bowlliards frame 12", GAME_BOWLLIARDS, SEND_SYNC_MESSAGE, p, true});
  }
  {
    auto p = SyncFor(GAME_THREE_CUSHION);
    p[SyncTail(GAME_THREE_CUSHION) + 21] = 255;  // becomes 254 for this side
    cases.push_back({"carom free ball 255", GAME_THREE_CUSHION, SEND_SYNC_MESSAGE, p, false});
    p[SyncTail(GAME_THREE_CUSHION) + 21] = 0;
    cases.push_back({"carom free ball 0", GAME_THREE_CUSHION, SEND_SYNC_MESSAGE, p, true});
  }
  {
    std::vector<uint8_t> p(TABLEINFO_PAYLOAD, 0);
    PutLe32(p.data() + 12, uint32_t(POCKET_SIZE_SLIDER_MAX + 1));
    cases.push_back({"pocket size beyond its slider", GAME_NINE_BALL, SEND_TABLEINFO, p, false});
  }
  cases.push_back({"shot clock of -1 s", GAME_NINE_BALL, SEND_SHOTCLOCK, {0xFF, 0xFF, 2, 10, 0}, false});

  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.what);
    simState.gameType = int16_t(c.gameType);
    matchState = MatchState{};
    matchState.ballOn = matchState.freeBall = MATCH_NO_BALL;
    matchState.currentPlayer = 1;  // the peer is to play and to choose
    tableState.tableProps = TableProps{PRESET_PRO, 100, 200, 300, 400};
    SetShotClockLimit(0);
    gameState.remoteShotSync = SHOT_RECEIVED;
    remoteSession.keptSyncLength = 0;
    ASSERT_EQ(SavedGameLoads(), 1);
    const MatchState before = matchState;
    PeerSend(Packet(c.message, c.payload));
    PeerSend(Packet(SEND_STRAIGHTGOAL, Le16(before.scoreboard[SCORE_POINTS_GOAL])));  // marks the end
    ReceiveUntil(SEND_STRAIGHTGOAL);
    const bool stored = gameState.remoteShotSync == SYNC_BUFFERED;
    if (stored) Remote_Apply_Sync();
    EXPECT_EQ(SavedGameLoads(), 1);
    const bool changed = std::memcmp(&before, &matchState, sizeof before) != 0 ||
                         tableState.tableProps.pocketSizeSlider != 300 || GetShotClockLimit() != 0;
    EXPECT_EQ(changed, c.taken);
  }
  PeerDrain(100);
}

TEST_F(RemoteRanges, APositionBeyondTheGamesASavedGameHoldsIsRefused) {
  tableState.tableProps = TableProps{PRESET_PRO, 100, 200, 300, 400};
  SetShotClockLimit(0);
  for (int games : {100, 99}) {
    SCOPED_TRACE(games);
    rulesState.matchStateBackup = MatchState{};
    rulesState.matchStateBackup.ballOn = rulesState.matchStateBackup.freeBall = MATCH_NO_BALL;
    for (int i = 0; i < BALL_SLOTS; ++i) {
      std::vector<uint8_t> piece(PRE_POSITION_PAYLOAD, 0);
      PutF64(piece, 24, 1.0);
      piece[58] = PHASE_REST;
      PeerSend(Packet(i == 0 ? SEND_PRE_POSITION_L : SEND_PRE_POSITION_H, piece));
    }
    std::vector<uint8_t> pos(POSITION_PAYLOAD, 0);
    PutLe16(pos.data() + 16, games);  // games per match
    pos[22] = pos[23] = MATCH_NO_BALL;
    PutLe16(pos.data() + 242, GAME_NINE_BALL);
    PeerSend(Packet(SEND_POSITION, pos));
    PeerSend(Packet(SEND_STRAIGHTGOAL, Le16(0)));
    ReceiveUntil(SEND_STRAIGHTGOAL);
    EXPECT_EQ(rulesState.matchStateBackup.scoreboard[SCORE_GAMES_PER_MATCH], games == 100 ? 0 : 99);
    RestoreMatchState();
    EXPECT_EQ(SavedGameLoads(), 1);
  }
}

namespace {

// A SEND_PLAYERINFO payload: kind, id, the five general counters, then 21 blocks of 16.
std::vector<uint8_t> PlayerInfo(int32_t rating, int32_t games) {
  std::vector<uint8_t> p(PLAYERINFO_PAYLOAD, 0);
  for (int g = 0; g < GAME_STATS_COUNT; ++g) {
    PutLe32(p.data() + 28 + 64 * g, uint32_t(rating));
    PutLe32(p.data() + 28 + 64 * g + 4, uint32_t(games));
  }
  return p;
}

struct RecordCase {
  const char* what;
  size_t at;
  int32_t value;
};

class RemoteRecords : public RemoteSessionTest {
 public:
  PlayerRecord mine;
  void SetUp() override {
    RemoteSessionTest::SetUp();
    InitPlayerRecord(mine, "Ann", PLAYER_KIND_HUMAN, 0);
    playersState.seats[0] = PlayerSeat{0, 0, &mine};
    playersState.statisticsOffF = 0;
    gameState.replayState = 0;
  }
  void TearDown() override {
    RemoteFreeSeatRecord();
    playersState.seats[0] = PlayerSeat{1, -1, nullptr};
    playersState.seats[1] = PlayerSeat{1, -1, nullptr};
    RemoteSessionTest::TearDown();
  }
};

}  // namespace

// Seen in a match: a peer's record with every counter at 2147483647, then its resignation, set
// the local player's rating to 268436362, and that went into "players.sts".
TEST_F(RemoteRecords, APeerRecordBeyondWhatARecordHoldsIsRefused) {
  const size_t nineBall = 28 + 64 * (GAME_NINE_BALL - 1);
  const RecordCase bad[] = {
      {"every counter at the top", 0, 0},  // filled below
      {"kind 2", 0, 2},
      {"id -2", 4, -2},
      {"negative strikes", 8, -1},
      {"rating 10000", nineBall, 10000},
      {"negative rating", nineBall, -1},
      {"negative games played", nineBall + 4, -1},
      {"negative best run", nineBall + 56, -3},
  };
  for (const RecordCase& c : bad) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> p = PlayerInfo(1400, 40);
    if (c.at == 0 && c.value == 0) {
      for (size_t i = 8; i < p.size(); i += 4) PutLe32(p.data() + i, uint32_t(INT32_MAX));
    } else {
      PutLe32(p.data() + c.at, uint32_t(c.value));
    }
    PeerSend(Packet(SEND_PLAYERINFO, p));
    PeerSend(Packet(SEND_STRAIGHTGOAL, Le16(0)));
    ReceiveUntil(SEND_STRAIGHTGOAL);
    EXPECT_EQ(playersState.seats[1].record, nullptr);
    EXPECT_TRUE(PeerDrain(100).empty());  // not acknowledged: an honest peer sends it again
  }

  // A record as the game keeps them, points lowered by penalties included, takes seat 1; the
  // peer's resignation then rates this side as a newcomer beating an established player.
  std::vector<uint8_t> good = PlayerInfo(1400, 40);
  PutLe32(good.data() + nineBall + 52, uint32_t(-30));  // points
  PeerSend(Packet(SEND_PLAYERINFO, good));
  ReceiveUntil(SEND_PLAYERINFO);
  ASSERT_NE(playersState.seats[1].record, nullptr);
  EXPECT_EQ(playersState.seats[1].record->games[GAME_NINE_BALL - 1].points, -30);
  EXPECT_EQ(PeerReceive().type, SEND_PLAYERINFO_ACK);
  simState.gameType = GAME_NINE_BALL;
  matchState.currentPlayer = 1;
  PeerSend(Packet(SEND_RESIGNED_GAME));
  ReceiveUntil(SEND_RESIGNED_GAME);
  EXPECT_EQ(mine.games[GAME_NINE_BALL - 1].rating, 1074);
  EXPECT_EQ(playersState.seats[1].record->games[GAME_NINE_BALL - 1].rating, 1398);
}

TEST_F(RemoteRecords, GameStatsBeyondWhatARecordHoldsAreRefused) {
  PeerSend(Packet(SEND_PLAYERINFO, PlayerInfo(1200, 10)));
  ReceiveUntil(SEND_PLAYERINFO);
  ASSERT_NE(playersState.seats[1].record, nullptr);
  simState.gameType = GAME_EIGHT_BALL;
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
    bool taken;
  };
  const Case cases[] = {
      {"our rating at the top", 74, INT32_MAX, false},
      {"our rating 9999", 74, 9999, true},
      {"its rating at the top", 22, INT32_MAX, false},
      {"its negative shots", 22 + 12, -1, false},
      {"its negative strikes", 2, -1, false},
      {"its negative points", 50 + 12, -12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mine.games[GAME_EIGHT_BALL - 1].rating = 1000;
    playersState.seats[1].record->games[GAME_EIGHT_BALL - 1].rating = 1200;
    std::vector<uint8_t> stats(GAMESTATS_PAYLOAD, 0);
    PutLe16(stats.data(), GAME_EIGHT_BALL - 1);
    PutLe32(stats.data() + 22, 1200);  // its rating
    PutLe32(stats.data() + 74, 1000);  // ours
    PutLe32(stats.data() + c.at, uint32_t(c.value));
    PeerSend(Packet(SEND_GAMESTATS, stats));
    PeerSend(Packet(SEND_STRAIGHTGOAL, Le16(0)));
    ReceiveUntil(SEND_STRAIGHTGOAL);
    const int32_t ours = mine.games[GAME_EIGHT_BALL - 1].rating;
    const int32_t theirs = playersState.seats[1].record->games[GAME_EIGHT_BALL - 1].rating;
    if (c.taken) {
      EXPECT_EQ(ours, c.at == 74 ? c.value : 1000);
    } else {
      EXPECT_EQ(ours, 1000);
      EXPECT_EQ(theirs, 1200);
      EXPECT_EQ(playersState.seats[1].record->games[GAME_EIGHT_BALL - 1].shots, 0);
    }
  }
}
