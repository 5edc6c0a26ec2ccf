/*
 * Tests saving, loading and refusing game files, and the snapshot and autosave built on the same
 * image. Saving encodes the global game state; loading decodes the bytes into a GameFile, checks
 * them and only then applies them, so a refused file must leave the globals as they were. Tests
 * therefore alter the globals between save and load, and compare afterwards. A successful load of
 * an ordinary file switches the statistics off, and TearDown does not switch them on again, so
 * tests that load one clear statisticsOffF themselves.
 */
#include <sys/resource.h>

#include <csignal>

#include "files_fixture.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"
#include "shell/shell_state.h"

namespace {

// The encoder reads the global match, so each argument is placed there in turn and the live one is
// put back afterwards. The other globals are the same for both images and cancel out; fields that
// are not saved do not take part.
bool SameMatchState(const MatchState& a, const MatchState& b) {
  // Compare through the file image, which holds every saved field.
  MatchState keep = matchState;
  uint8_t ia[GAME_FILE_READ_MAX], ib[GAME_FILE_READ_MAX];
  matchState = a;
  size_t na = EncodeGameFile(ia, sizeof ia);
  matchState = b;
  size_t nb = EncodeGameFile(ib, sizeof ib);
  matchState = keep;
  return na == nb && std::memcmp(ia, ib, na) == 0;
}

// A legacy fixed-point file of 826 bytes: a straight-pool game of two players.
Image LegacyImage() {
  Image b;
  // The first word is just 1, the legacy format, with no version in its high half. Together with
  // the text the header is 50 bytes, as in the current form.
  b.i32(0x00000001).fill(46);
  for (int i = 0; i < 12; ++i) b.i32(1 << 29);      // 0.5 in units of 2^30
  // These are in units of 1/65536: 65536 is 1.0, -32768 is -0.5 and 3 << 16 is 3.0.
  b.i32(65536).i32(-32768).i32(3 << 16);            // tip offsets, cue distance
  // The elevation is a fraction of a right angle in units of 1/65536, so 32768 decodes to 0.5 *
  // 1.5707963268.
  b.i32(32768);                                     // half a right angle
  b.i32(1 << 15).i32(10 << 16);
  b.u8(0).u8(1);
  int16_t sb[SCOREBOARD_SLOTS] = {1, 2, 0, 0, 0, 0, 150, 5};
  for (int16_t s : sb) b.i16(s);
  b.u8(0).u8(0).u8(2).u8(0).i16(-1).i16(0);
  for (int i = 0; i < 9; ++i) b.i32(i << 16);
  // The view axes use the finer 2^30 scale, in which -(1 << 30) is -1.0, while the positions on
  // the line before use 1/65536.
  for (int i = 0; i < 9; ++i) b.i32(-(1 << 30));
  b.i32(1 << 29).i32(1 << 28).i32(20 << 16).i16(1);
  for (int i = 0; i < 16; ++i) {
    // A legacy ball takes 32 bytes: the position in units of 1/65536, the orientation in units of
    // 2^30, then four single bytes. The sixteen balls start at offset 234.
    b.i32(i << 16).i32(0).i32(0).i32(1 << 30).i32(0).i32(0).i32(0);
    b.u8(uint8_t(i)).u8(0).u8(PHASE_REST).u8(0);
  }
  // 3 << 15 is 98304, which in units of 1/65536 is a hit force of 1.5.
  b.i16(GAME_STRAIGHT_POOL).i16(PLAY_TWO_PLAYERS).i16(1).i32(3 << 15).i16(0).i16(0).i16(0);
  b.fill(32, 'L').name("Zed");  // a first name without its terminator
  return b;
}

}  // namespace

TEST_F(GameFileTest, CurrentFileSizeHeaderAndRoundTrip) {
  std::string path = Path("game.bzg");
  ASSERT_EQ(SaveGame(path.c_str()), 1);
  std::vector<uint8_t> saved = ReadAll(path);
  ASSERT_EQ(saved.size(), 2131u);
  // The first word is stored low byte first: 02 00 is the format and 10 00 is version 16.
  EXPECT_EQ(saved[0], 0x02);
  EXPECT_EQ(saved[1], 0x00);
  EXPECT_EQ(saved[2], 0x10);
  EXPECT_EQ(saved[3], 0x00);
  // The text starts right after the first word, and this reads it up to its zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&saved[4])), "a saved game");

  MatchState live = matchState;
  // Another game is on the table when the file is loaded.
  rulesState.matchStateBackup = MatchState{};
  // This and the lines below replace values that the file holds, so that the later checks can only
  // pass if the load brought them back.
  simState.gameType = GAME_SNOOKER;
  rulesState.eightBallRules = 0;
  gameState.hitForce = 0;
  CopyPlayerName(playersState.primaryPlayerName, "X");
  tableState.tableProps = TableProps{0, 0, 0, 0, 0};
  SetShotClockLimit(0);
  ASSERT_EQ(LoadGame(path.c_str()), 1);
  EXPECT_TRUE(shownDialogs.empty());
  EXPECT_TRUE(SameMatchState(rulesState.matchStateBackup, live));
  EXPECT_EQ(simState.gameType, GAME_EIGHT_BALL);
  EXPECT_EQ(rulesState.eightBallRules, RULES_APA);
  EXPECT_EQ(gameState.hitForce, 0.75);
  EXPECT_EQ(gameState.selectedBall, 9);
  EXPECT_STREQ(playersState.primaryPlayerName, "Ann");
  EXPECT_EQ(tableState.tableProps.pocketCutSlider, 4000);
  EXPECT_EQ(GetShotClockLimit(), 40);
  EXPECT_EQ(playersState.statisticsOffF, 1);
  // The file stores 22 balls, but the count follows the game, which is 16 for eight-ball.
  EXPECT_EQ(simState.ballCount, 16);
  EXPECT_EQ(simState.rewindUnavailableF, 1);
  // Seated from the names, statistics backed up.
  EXPECT_EQ(playersState.seats[0].record->name, "Ann");
  EXPECT_EQ(playersState.seats[1].record->name, "Bob");

  Restore();
  // Encoding again must give the same bytes, which covers the saved fields not checked one by one
  // above. Restore has to come first because the encoder reads the live match, not the backup.
  EXPECT_EQ(Encode(), saved);
  playersState.statisticsOffF = 0;
}

TEST_F(GameFileTest, TournamentOfSixteenRoundTrips) {
  tournamentState.tournamentF = 1;
  // With sixteen entrants the leaves are nodes 16 to 31, and the node above any node i is i / 2:
  // the user's leaf 20 leads to 10 and then to 5.
  tournamentState.tournamentPlayerCount = 16;
  tournamentState.tournamentHumanLeaf = 20;
  tournamentState.tournamentCurrentNode = 20;
  tournamentState.tournamentOpposingNode = 21;
  for (int i = 0; i < TOURNAMENT_NODES; ++i) tournamentState.tournamentBracket[i] = TournamentNode{-1, -1, -1, -1};
  for (int i = 16; i < 32; ++i) tournamentState.tournamentBracket[i] = TournamentNode{i, i == 20 ? -1 : i - 15, -2, 0};
  tournamentState.tournamentBracket[20].score = 7;  // the user won his first round (games per match 7)
  tournamentState.tournamentBracket[21].score = 3;
  // The id 99 is only a marker. Ids are not written to the file, so it must not come back.
  tournamentState.tournamentBracket[10] = TournamentNode{99, -1, -1, 1};
  std::vector<uint8_t> image = Encode();
  // The tournament adds 8 bytes of counts and leaf numbers and 31 nodes of 12 bytes: 2131 + 8 +
  // 372 = 2511.
  ASSERT_EQ(image.size(), 2511u);

  tournamentState.tournamentF = 0;
  tournamentState.tournamentBracket[10].playerId = -1;
  // Cleared so that the 7 checked below must come from the file. That score is also what carries
  // the user up to node 10.
  tournamentState.tournamentBracket[20].score = 0;
  std::string path = Write("t.bzt", image);
  ASSERT_EQ(LoadGame(path.c_str()), 1);
  EXPECT_EQ(tournamentState.tournamentF, 1);
  EXPECT_EQ(tournamentState.tournamentHumanLeaf, 20);
  EXPECT_EQ(tournamentState.tournamentBracket[20].score, 7);
  EXPECT_EQ(tournamentState.tournamentBracket[21].opponentIndex, 6);
  // Ids are rebuilt: the user's leaf, and the user carried up to the round he reached.
  int human = GetPlayerIdByName("Ann");
  EXPECT_EQ(tournamentState.tournamentBracket[20].playerId, human);
  EXPECT_EQ(tournamentState.tournamentBracket[10].playerId, human);
  // Node 5 stays empty because the user has reached node 10 but has not yet won the match there.
  EXPECT_EQ(tournamentState.tournamentBracket[5].playerId, -1);
  // The game, the rules and the race length of the tournament are taken from the loaded game; the
  // 7 is the games-per-match entry of its scoreboard.
  EXPECT_EQ(tournamentState.tournamentGameType, GAME_EIGHT_BALL);
  EXPECT_EQ(tournamentState.tournamentEightBallRules, RULES_APA);
  EXPECT_EQ(tournamentState.tournamentRaceLength, 7);
  playersState.statisticsOffF = 0;
}

TEST_F(GameFileTest, EveryVersionLoadsItsFields) {
  for (int v = 0; v <= 16; ++v) {
    SCOPED_TRACE("version " + std::to_string(v));
    // Decoding takes some values that an old file lacks from the state in memory, so every version
    // has to start from the same state.
    SetLiveGame();
    rulesState.matchStateBackup.bowlliardsFrames[1][12].score = 777;  // kept when the file has no sheet
    OldFile o;
    o.tournament = v >= 4 ? 4 : 0;
    size_t modeOffset = 0;
    std::vector<uint8_t> image = BuildOldFile(v, o, &modeOffset);
    // Offsets of the play-mode word, counted from 50, by version. Each step is the size of what
    // that version changed: 8 for the wanted elevation in 1, 11 in 3, 96 for the second view in 6,
    // 2 each in 8 and 9, 360 for six more balls in 10, 280 for the score sheets in 11, 2 in 14,
    // and 98 fewer for the shorter sheets in 16.
    const size_t kTable[] = {1302, 1310, 1310, 1321, 1321, 1321, 1417, 1417, 1419,
                             1421, 1781, 2061, 2061, 2061, 2063, 2063, 1965};
    EXPECT_EQ(modeOffset, kTable[v]);

    GameFile f;
    ASSERT_EQ(DecodeGameFile(image.data(), image.size(), 0, &f), GAME_FILE_OK);
    const MatchState& m = f.state;
    EXPECT_EQ(m.cueElevation, 0.25);
    // Version 0 has no wanted elevation, so it takes the current one.
    EXPECT_EQ(m.wantedElevation, v >= 1 ? 0.5 : 0.25);
    EXPECT_EQ(m.currentPlayer, 1);
    EXPECT_EQ(m.scoreboard[SCORE_GAMES_PER_MATCH], 7);
    EXPECT_EQ(m.pocketedMask, -2);  // sign-extended from 16 bits before version 9
    // Before version 3 the ball-on byte is missing, and the field becomes 255 instead of 0, which
    // would be a ball number.
    EXPECT_EQ(m.ballOn, v >= 3 ? 9 : 255);
    EXPECT_EQ(m.onePocketPockets[1], v >= 3 ? 4 : 3);
    EXPECT_EQ(m.ballsOwed[1], v >= 8 ? 8 : 0);
    EXPECT_EQ(m.extensionsLeft[0], v >= 14 ? 5 : 0);
    EXPECT_EQ(m.aimView.distance[0], 40.0);
    // Both cases end at 40: up to version 5 the second view copies the first, and from 6 on the
    // stored distance of 0 is replaced by the first view's.
    EXPECT_EQ(m.lineUpView.distance[1], 40.0);
    EXPECT_EQ(m.lineUpView.negRight[0], v >= 6 ? 0.5 : -0.5);
    EXPECT_EQ(m.lineUpView.centreX, v >= 6 ? 0.45 : 0.4);
    if (v >= 11) {
      EXPECT_EQ(m.bowlliardsFrames[1][12].score, 112);
      EXPECT_EQ(m.bowlliardsFrames[0][3].rolls[2], 3);
    } else {
      // The live match has 22 in this frame and a file with sheets gives 112, so 777 can only have
      // come from the backup.
      EXPECT_EQ(m.bowlliardsFrames[1][12].score, 777);
    }
    EXPECT_EQ(f.fileBallCount, v >= 10 ? 22 : 16);
    EXPECT_EQ(f.balls[15].pos[0], 15.0);
    // Slots that the file does not store are put off the table; left alone, they could show balls
    // of the game before.
    EXPECT_EQ(f.balls[16].phase, v >= 10 ? PHASE_REST : PHASE_OFF_TABLE);
    EXPECT_EQ(f.balls[22].phase, PHASE_OFF_TABLE);
    EXPECT_EQ(f.gameType, GAME_NINE_BALL);
    EXPECT_EQ(f.playMode, PLAY_TWO_PLAYERS);
    EXPECT_EQ(f.eightBallRules, v >= 8 ? RULES_PUB : 0);
    EXPECT_EQ(f.hitForce, 12.5);
    EXPECT_STREQ(f.names[1], "Bob");
    // The value tells how much was stored: 0 for nothing, 1 for the older block, 2 for the full
    // set of sliders.
    EXPECT_EQ(f.propsStored, v >= 15 ? 2 : v >= 2 ? 1 : 0);
    EXPECT_EQ(f.props.preset, v >= 7 ? 2 : v >= 2 ? 0 : PRESET_CUSTOM);
    // Only version 15 and later store the sliders. Older files leave the 1000 that the live table
    // has.
    EXPECT_EQ(f.props.tableSpeedSlider, v >= 15 ? 100 : 1000);
    EXPECT_EQ(f.tableKind, v >= 12 ? TABLE_BAR_POOL : TABLE_CHAMP_POOL);
    EXPECT_EQ(f.shotClockLimit, v >= 13 ? 45 : 0);
    EXPECT_EQ(f.extensionSeconds, v >= 14 ? 30 : 0);
    EXPECT_EQ(f.tournamentStored, v >= 4);
    if (v >= 4) {
      EXPECT_EQ(f.tournamentPlayerCount, 4);
      EXPECT_EQ(f.nodes[7].opponentIndex, 3);
      // A version 4 node lacks one of the three numbers, and a missing handicap must read as -1,
      // the same value that the later images store.
      EXPECT_EQ(f.nodes[7].handicap, -1);
    }
  }
}

TEST_F(GameFileTest, SnookerBeforeTableKindsLoadsOnTheSnookerTable) {
  OldFile o;
  o.gameType = GAME_SNOOKER;
  // Version 9 comes before both the table kind, added in 12, and the 22 stored balls, added in 10.
  // The table therefore has to be worked out from the game type.
  std::vector<uint8_t> image = BuildOldFile(9, o);
  GameFile f;
  ASSERT_EQ(DecodeGameFile(image.data(), image.size(), 0, &f), GAME_FILE_OK);
  EXPECT_EQ(f.tableKind, TABLE_SNOOKER);
  tableState.tableKind = TABLE_SNOOKER;  // the scene of that table is up already
  ASSERT_EQ(LoadGame(Write("s.bzg", image).c_str()), 1);
  // The count is that of snooker although the file holds only 16 balls; the slots from 16 on are
  // off the table.
  EXPECT_EQ(simState.ballCount, 22);
  EXPECT_EQ(rulesState.savedBalls[16].phase, PHASE_OFF_TABLE);
  playersState.statisticsOffF = 0;
}

TEST_F(GameFileTest, LegacyFixedPointForm) {
  Image b = LegacyImage();
  ASSERT_EQ(b.v.size(), 826u);

  GameFile f;
  ASSERT_EQ(DecodeGameFile(b.v.data(), b.v.size(), 0, &f), GAME_FILE_OK);
  EXPECT_EQ(f.state.cueSide[0], 0.5);
  EXPECT_EQ(f.state.tipOffsetY, -0.5);
  EXPECT_DOUBLE_EQ(f.state.cueElevation, 0.5 * 1.5707963268);
  // The legacy form has no wanted elevation either and falls back just as version 0 does.
  EXPECT_EQ(f.state.wantedElevation, f.state.cueElevation);
  EXPECT_EQ(f.state.pocketedMask, -1);
  EXPECT_EQ(f.state.lineUpView.negUp[0], -1.0);
  EXPECT_EQ(f.state.lineUpView.centreY, 0.25);
  EXPECT_EQ(f.state.lineUpView.distance[1], 20.0);
  EXPECT_EQ(f.state.freeBall, 255);
  EXPECT_EQ(f.balls[3].pos[0], 3.0);
  EXPECT_EQ(f.balls[16].phase, PHASE_OFF_TABLE);
  EXPECT_EQ(f.hitForce, 1.5);
  EXPECT_EQ(f.tableKind, TABLE_CHAMP_POOL);
  ApplyGameFile(f, 1);
  // The stored name fills all 32 bytes. The copy must stop there and add its own terminator, or it
  // would run on into "Zed".
  EXPECT_EQ(std::string(playersState.primaryPlayerName), std::string(32, 'L'));
  EXPECT_STREQ(playersState.secondaryPlayerName, "Zed");
  playersState.statisticsOffF = 0;

  // The legacy form has a single valid length, so one byte less and one byte more are both
  // refused.
  for (size_t size : {825u, 827u}) {
    std::vector<uint8_t> other = b.v;
    other.resize(size);
    EXPECT_EQ(DecodeGameFile(other.data(), other.size(), 0, &f), GAME_FILE_BAD) << size;
  }
  std::vector<uint8_t> negative = b.v;
  // Offset 110 is the 50-byte header, twelve cue values of 4 bytes and three more values of 4
  // bytes.
  PutI32(negative, 110, -1);  // a negative elevation
  EXPECT_EQ(DecodeGameFile(negative.data(), negative.size(), 0, &f), GAME_FILE_BAD);
}

TEST_F(GameFileTest, ALegacyFileIsRefusedForTheSameDamageAsACurrentOne) {
  const std::vector<uint8_t> good = LegacyImage().v;
  // The damage functions capture nothing, which is what lets the lambdas in the table convert to
  // plain function pointers.
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
  };
  // The offsets follow LegacyImage. Ball n starts at 234 + 32 * n and its phase lies 30 bytes in,
  // so ball 2 has its phase at 328. The words after the balls start at 746 with the game type.
  const Case cases[] = {
      {"current player 2", [](std::vector<uint8_t>& v) { v[122] = 2; }},
      {"breaking player 9", [](std::vector<uint8_t>& v) { v[123] = 9; }},
      {"games won 100", [](std::vector<uint8_t>& v) { PutI16(v, 128, 100); }},
      {"games per match 100", [](std::vector<uint8_t>& v) { PutI16(v, 138, 100); }},
      {"negative elevation", [](std::vector<uint8_t>& v) { PutI32(v, 110, -65536); }},
      {"ball far off the table", [](std::vector<uint8_t>& v) { PutI32(v, 234 + 32, 0x7fffffff); }},
      {"ball phase 3", [](std::vector<uint8_t>& v) { v[234 + 32 * 2 + 30] = 3; }},
      {"game type 21", [](std::vector<uint8_t>& v) { PutI16(v, 746, 21); }},
      {"opponent -7", [](std::vector<uint8_t>& v) { PutI16(v, 750, -7); }},
      {"selected ball 23", [](std::vector<uint8_t>& v) { PutI16(v, 756, 23); }},
      {"play-state word 15", [](std::vector<uint8_t>& v) { PutI16(v, 760, 15); }},
      {"play mode 6", [](std::vector<uint8_t>& v) { PutI16(v, 748, 6); }},
  };
  GameFile f;
  // The undamaged image must decode first; otherwise the refusals below could have some other
  // cause than the damage.
  ASSERT_EQ(DecodeGameFile(good.data(), good.size(), 0, &f), GAME_FILE_OK);
  rulesState.matchStateBackup.scoreboard[SCORE_POINTS] = 42;
  rulesState.savedBalls[1].pos[0] = -3.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    c.damage(bad);
    // Each image is tried twice: directly, to see the decoder refuse it, and through LoadGame, to
    // see that exactly one error is shown and nothing is applied.
    EXPECT_EQ(DecodeGameFile(bad.data(), bad.size(), 0, &f), GAME_FILE_BAD);
    shownDialogs.clear();
    MatchState before = rulesState.matchStateBackup;
    EXPECT_EQ(LoadGame(Write("bad.bzg", bad).c_str()), 0);
    EXPECT_EQ(shownDialogs, std::vector<int>{DIALOG_FILE_ERROR});
    EXPECT_TRUE(SameMatchState(rulesState.matchStateBackup, before));
    EXPECT_EQ(rulesState.savedBalls[1].pos[0], -3.0);
    EXPECT_EQ(playersState.statisticsOffF, 0);
  }
}

TEST_F(GameFileTest, DamagedFilesAreRefusedAndChangeNothing) {
  const std::vector<uint8_t> good = Encode();
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
  };
  // The offsets belong to the current layout, counted from the start of the file: scoreboard at
  // 204, game type at 2013, tournament flag in the last byte, 2130. Ball n starts at 693 + 60 * n,
  // with the position first, the orientation at 24 and the phase at 58, so the phase of ball 5 is
  // at 1051. A change to the layout means working these out again.
  const Case cases[] = {
      {"version 17", [](std::vector<uint8_t>& v) { v[2] = 17; }},
      {"short file", [](std::vector<uint8_t>& v) { v.resize(2100); }},
      {"missing tournament flag", [](std::vector<uint8_t>& v) { v.resize(2130); }},
      {"header only", [](std::vector<uint8_t>& v) { v.resize(4); }},
      {"current player 2", [](std::vector<uint8_t>& v) { v[202] = 2; }},
      {"breaking player 9", [](std::vector<uint8_t>& v) { v[203] = 9; }},
      {"games won 100", [](std::vector<uint8_t>& v) { PutI16(v, 208, 100); }},
      {"games won -1", [](std::vector<uint8_t>& v) { PutI16(v, 210, -1); }},
      {"games per match 100", [](std::vector<uint8_t>& v) { PutI16(v, 218, 100); }},
      {"ball on 40", [](std::vector<uint8_t>& v) { v[497] = 40; }},
      {"outcome reason 38", [](std::vector<uint8_t>& v) { v[221] = 38; }},
      {"group owner 3", [](std::vector<uint8_t>& v) { v[223] = 3; }},
      {"one-pocket pocket 6", [](std::vector<uint8_t>& v) { v[506] = 6; }},
      {"bowlliards frame 13", [](std::vector<uint8_t>& v) {
         // Byte 507 counts as a frame index only in bowlliards, so the game type has to be changed
         // too. A sheet has frames 0 to 12, which makes 13 the first index outside it.
         PutI16(v, 2013, GAME_BOWLLIARDS);
         v[507] = 13;
       }},
      {"selected ball 23", [](std::vector<uint8_t>& v) { PutI16(v, 2031, 23); }},
      {"play-state word 15", [](std::vector<uint8_t>& v) { PutI16(v, 2035, 15); }},
      {"NaN cue frame", [](std::vector<uint8_t>& v) { PutF64(v, 50, std::nan("")); }},
      {"infinite view axis", [](std::vector<uint8_t>& v) { PutF64(v, 310, INFINITY); }},
      {"NaN ball position", [](std::vector<uint8_t>& v) { PutF64(v, 693 + 60 * 3, std::nan("")); }},
      {"ball far off the table", [](std::vector<uint8_t>& v) { PutF64(v, 693 + 60 * 1, 1e300); }},
      {"ball height out of reach", [](std::vector<uint8_t>& v) { PutF64(v, 693 + 60 * 2 + 8, -5000.0); }},
      {"ball orientation blown up", [](std::vector<uint8_t>& v) { PutF64(v, 693 + 60 * 4 + 24, 1e200); }},
      {"aim direction blown up", [](std::vector<uint8_t>& v) { PutF64(v, 122, 1e300); }},
      {"view distance out of reach", [](std::vector<uint8_t>& v) { PutF64(v, 390, 1e300); }},
      {"second view centre far out", [](std::vector<uint8_t>& v) { PutF64(v, 470, -1e6); }},
      {"stroke speed out of reach", [](std::vector<uint8_t>& v) { PutF64(v, 194, 1e9); }},
      {"hit force out of reach", [](std::vector<uint8_t>& v) { PutF64(v, 2023, 1e12); }},
      {"ball phase 3", [](std::vector<uint8_t>& v) { v[693 + 60 * 5 + 58] = 3; }},
      {"game type 21", [](std::vector<uint8_t>& v) { PutI16(v, 2013, 21); }},
      {"game type -1", [](std::vector<uint8_t>& v) { PutI16(v, 2013, -1); }},
      {"play mode 6", [](std::vector<uint8_t>& v) { PutI16(v, 2015, 6); }},
      {"8-ball rules 4", [](std::vector<uint8_t>& v) { PutI32(v, 2017, 4); }},
      {"opponent -7", [](std::vector<uint8_t>& v) { PutI16(v, 2021, -7); }},
      {"infinite hit force", [](std::vector<uint8_t>& v) { PutF64(v, 2023, -INFINITY); }},
      {"preset 9", [](std::vector<uint8_t>& v) { PutI32(v, 2101, 9); }},
      {"pocket size slider too big", [](std::vector<uint8_t>& v) { PutI32(v, 2113, 20480); }},
      {"negative table speed", [](std::vector<uint8_t>& v) { PutI32(v, 2105, -1); }},
      {"table kind 0", [](std::vector<uint8_t>& v) { PutI32(v, 2121, 0); }},
      {"table kind 5", [](std::vector<uint8_t>& v) { PutI32(v, 2121, 5); }},
      {"negative shot clock", [](std::vector<uint8_t>& v) { PutI16(v, 2125, -5); }},
      {"tournament of 5", [](std::vector<uint8_t>& v) {
         // Sets the flag and appends a tournament with all its nodes, 1 to 9, so the file has the
         // right length for five entrants and only their number is wrong.
         v[2130] = 1;
         Image t;
         t.i16(5).i16(5).i16(5).i16(6);
         for (int i = 1; i < 10; ++i) t.i32(-1).i32(-1).i32(-1);
         v.insert(v.end(), t.v.begin(), t.v.end());
       }},
      {"tournament leaf outside the bracket", [](std::vector<uint8_t>& v) {
         // A bracket of four has nodes 1 to 7, so leaf 40 would index far beyond them.
         v[2130] = 1;
         Image t;
         t.i16(4).i16(40).i16(4).i16(5);
         for (int i = 1; i < 8; ++i) t.i32(-1).i32(-1).i32(-1);
         v.insert(v.end(), t.v.begin(), t.v.end());
       }},
      {"tournament cut short", [](std::vector<uint8_t>& v) {
         // Sixteen entrants need 31 nodes, but a single number follows the header, so the decoder
         // must stop at the end of the data.
         v[2130] = 1;
         Image t;
         t.i16(16).i16(16).i16(16).i16(17).i32(-1);
         v.insert(v.end(), t.v.begin(), t.v.end());
       }},
      {"entrant index 0", [](std::vector<uint8_t>& v) {
         v[2130] = 1;
         Image t;
         t.i16(4).i16(4).i16(4).i16(5);
         // Node 6 is one of the leaves 4 to 7. A leaf holds -1 for the user or an opponent number
         // from 1 up, so 0 is refused.
         for (int i = 1; i < 8; ++i) t.i32(i == 6 ? 0 : -1).i32(-1).i32(-1);
         v.insert(v.end(), t.v.begin(), t.v.end());
       }},
  };
  // The game on the table when the load is tried.
  rulesState.matchStateBackup.scoreboard[SCORE_POINTS] = 42;
  rulesState.savedBalls[1].pos[0] = -3.0;
  // Gives the database one player. The count is checked after each refusal, because seating the
  // file's "Ann" or "Bob" would add to it.
  AddPlayer("Keep", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, so damage from earlier rows does not add up.
    std::vector<uint8_t> bad = good;
    c.damage(bad);
    shownDialogs.clear();
    rulesState.playMode = PLAY_COMPUTER;  // differs from the file's: a refused load must not change it
    MatchState before = rulesState.matchStateBackup;
    EXPECT_EQ(LoadGame(Write("bad.bzg", bad).c_str()), 0);
    EXPECT_EQ(shownDialogs, std::vector<int>{DIALOG_FILE_ERROR});
    EXPECT_TRUE(SameMatchState(rulesState.matchStateBackup, before));
    EXPECT_EQ(rulesState.savedBalls[1].pos[0], -3.0);
    EXPECT_EQ(rulesState.playMode, PLAY_COMPUTER);
    EXPECT_EQ(simState.gameType, GAME_EIGHT_BALL);
    EXPECT_EQ(tableState.tableKind, TABLE_CHAMP_POOL);
    EXPECT_EQ(tournamentState.tournamentF, 0);
    EXPECT_EQ(playersState.statisticsOffF, 0);
    EXPECT_EQ(GetPlayerDatabase().count, 1);
  }
  EXPECT_EQ(LoadGame(Path("no such file").c_str()), 0);
  // A file of a good image still loads after all that.
  EXPECT_EQ(LoadGame(Write("good.bzg", good).c_str()), 1);
  playersState.statisticsOffF = 0;
}

TEST_F(GameFileTest, PlayModeRules) {
  // Each row gives the mode in play, the mode in the file, whether the load succeeds and the mode
  // afterwards. A file from remote play becomes a two-player game when opened locally. During
  // remote play a two-player file loads but the mode stays remote, and the other kinds tried are
  // refused.
  struct Case {
    int16_t live, file;
    bool loads;
    int16_t after;
  } cases[] = {
      {PLAY_COMPUTER, PLAY_COMPUTER, true, PLAY_COMPUTER},
      {PLAY_COMPUTER, PLAY_REMOTE, true, PLAY_TWO_PLAYERS},
      {PLAY_TWO_PLAYERS, PLAY_PRACTICE, true, PLAY_PRACTICE},
      {PLAY_REMOTE, PLAY_TWO_PLAYERS, true, PLAY_REMOTE},
      {PLAY_REMOTE, PLAY_COMPUTER, false, PLAY_REMOTE},
      {PLAY_REMOTE, PLAY_TRICK_SHOTS, false, PLAY_REMOTE},
  };
  for (const Case& c : cases) {
    SetLiveGame();
    // The mode is part of the image, so it is set to the file's value for encoding and then to the
    // live one for the load.
    rulesState.playMode = c.file;
    std::vector<uint8_t> image = Encode();
    rulesState.playMode = c.live;
    // SetLiveGame makes it player 1's turn, which would have the remote rows refused for the turn
    // instead of for the file's mode.
    matchState.currentPlayer = 0;
    shownDialogs.clear();
    EXPECT_EQ(LoadGame(Write("m.bzg", image).c_str()), c.loads ? 1 : 0) << c.live << "/" << c.file;
    EXPECT_EQ(rulesState.playMode, c.after) << c.live << "/" << c.file;
    if (!c.loads) {
      // A wrong mode is reported twice: first the specific message, then the general one that
      // other failed loads show alone.
      EXPECT_EQ(shownDialogs, (std::vector<int>{DIALOG_FILE_TYPE_ERROR, DIALOG_FILE_ERROR}));
    }
    playersState.statisticsOffF = 0;
  }
  // In remote play only the local side's turn may load.
  rulesState.playMode = PLAY_REMOTE;
  matchState.currentPlayer = 1;
  shownDialogs.clear();
  // The mode of this file would be accepted; the turn alone causes the refusal, and that happens
  // without a dialog.
  EXPECT_EQ(LoadGame(Write("m.bzg", Encode()).c_str()), 0);
  EXPECT_TRUE(shownDialogs.empty());
}

TEST_F(GameFileTest, PositionFileKeepsNamesAndResumeStateFallsBack) {
  rulesState.playMode = PLAY_TRICK_SHOTS;
  // 5 is not kept as a resume state on loading and is replaced by 3, as checked below.
  matchState.resumeState = 5;
  std::vector<uint8_t> image = Encode();
  // The image already holds "Ann". A trick-shot file sets up a position and must not replace the
  // names on show.
  CopyPlayerName(playersState.primaryPlayerName, "Shown");
  ASSERT_EQ(LoadGame(Write("p.bzp", image).c_str()), 1);
  EXPECT_STREQ(playersState.primaryPlayerName, "Shown");
  EXPECT_EQ(rulesState.matchStateBackup.resumeState, 3);
  playersState.statisticsOffF = 0;
}

TEST_F(GameFileTest, NothingIsSavedOrLoadedWhileBallsMove) {
  std::string path = Path("moving.bzg");
  simState.shotInProgressF = 1;
  EXPECT_EQ(SaveGame(path.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  simState.shotInProgressF = 0;
  // Written with the balls at rest, so the refused load below is due to the moving balls and not
  // to a missing file.
  SaveGame(path.c_str());
  simState.shotInProgressF = 1;
  rulesState.matchStateBackup.scoreboard[SCORE_POINTS] = 99;
  EXPECT_EQ(LoadGame(path.c_str()), 0);
  EXPECT_EQ(rulesState.matchStateBackup.scoreboard[SCORE_POINTS], 99);
  EXPECT_TRUE(shownDialogs.empty());
  simState.shotInProgressF = 0;
}

TEST_F(GameFileTest, FailedSaveIsReportedAndKeepsTheOldFile) {
  // The folder does not exist, so the file cannot even be created; the second half of the test
  // fails later, during the write.
  EXPECT_EQ(SaveGame(Path("no/such/folder/x.bzg").c_str()), 0);
  EXPECT_EQ(shownDialogs, std::vector<int>{DIALOG_FILE_ERROR});

  std::string path = Path("keep.bzg");
  ASSERT_EQ(SaveGame(path.c_str()), 1);
  std::vector<uint8_t> before = ReadAll(path);
  // Makes the new image differ from the old file, so that an overwrite would be noticed.
  matchState.scoreboard[SCORE_POINTS] = 77;
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  // Crossing the size limit raises SIGXFSZ, which ends the process by default. When it is ignored,
  // the write fails with an error that SaveGame can report.
  auto handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, because a process may raise that again afterwards. 1000 bytes
  // is less than the 2131 of the file, so the write starts and then fails.
  small.rlim_cur = 1000;  // the disk fills up half-way through the file
  setrlimit(RLIMIT_FSIZE, &small);
  int result = SaveGame(path.c_str());
  // The limit holds for the whole process, including any log the test run writes, so it is lifted
  // before the checks.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, handler);
  EXPECT_EQ(result, 0);
  // The old file has to survive byte for byte, so a save may not write over it before the new data
  // is complete.
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(shownDialogs.size(), 2u);
}

TEST_F(GameFileTest, SnapshotEqualsASavedFileAndRestoresItsPlayMode) {
  EXPECT_EQ(RestoreGameSnapshot(), 0);  // none taken yet: nothing to decode
  EXPECT_EQ(rulesState.playMode, PLAY_TWO_PLAYERS);

  rulesState.playMode = PLAY_COMPUTER;
  gameState.pathPreviewF = 1;
  SaveGameSnapshot();
  std::string path = Path("same.bzg");
  SaveGame(path.c_str());
  std::vector<uint8_t> file = ReadAll(path);
  ASSERT_EQ(file.size(), 2131u);
  // The snapshot buffer is larger than the image, so only the length of the file is compared.
  EXPECT_EQ(std::vector<uint8_t>(shellState.GameSnapshot, shellState.GameSnapshot + file.size()), file);

  // A demo replaces the game; a file of mode 2 would be refused in remote play, the snapshot is not.
  MatchState game = matchState;
  rulesState.matchStateBackup = MatchState{};
  // PlayModeRules shows that a computer game in a file is refused in remote play. The snapshot
  // must bring its mode back regardless.
  rulesState.playMode = PLAY_REMOTE;
  gameState.pathPreviewF = 0;
  simState.gameType = GAME_SNOOKER;
  CopyPlayerName(playersState.primaryPlayerName, "Demo A");
  ASSERT_EQ(RestoreGameSnapshot(), 1);
  EXPECT_EQ(rulesState.playMode, PLAY_COMPUTER);
  // This flag was switched off after the snapshot was taken and has to return together with the
  // game.
  EXPECT_EQ(gameState.pathPreviewF, 1);
  EXPECT_EQ(simState.gameType, GAME_EIGHT_BALL);
  EXPECT_STREQ(playersState.primaryPlayerName, "Ann");
  EXPECT_TRUE(SameMatchState(rulesState.matchStateBackup, game));
  EXPECT_EQ(playersState.statisticsOffF, 0);  // a snapshot does not stop the statistics
  // Restoring does not use the snapshot up.
  EXPECT_EQ(RestoreGameSnapshot(), 1);
}

TEST_F(GameFileTest, SnapshotGivesTheUserBackTheSeatsADemoTook) {
  // In trick shots a loaded file leaves the names alone, as the position-file test shows. A
  // snapshot of such a mode has to bring the names and seats back all the same.
  for (int mode : {PLAY_TRICK_SHOTS, PLAY_SHARK_SKINS}) {
    SCOPED_TRACE(mode);
    rulesState.playMode = mode;
    SeatPlayer("Ann", 0, PLAYER_KIND_HUMAN);
    // The second seat is empty when the snapshot is taken, so after the restore it must be empty
    // again and not keep "Demo B".
    EmptySeat(1);
    SaveGameSnapshot();
    // The demonstration seats two computer opponents, and with them their names.
    rulesState.playMode = PLAY_COMPUTER;
    SeatPlayer("Demo A", 0, PLAYER_KIND_COMPUTER);
    SeatPlayer("Demo B", 1, PLAYER_KIND_COMPUTER);
    // Confirms that seating a player changes the shown name; without that, finding "Ann" later
    // would prove nothing.
    ASSERT_STREQ(playersState.primaryPlayerName, "Demo A");

    ASSERT_EQ(RestoreGameSnapshot(), 1);
    EXPECT_EQ(rulesState.playMode, mode);
    EXPECT_STREQ(playersState.primaryPlayerName, "Ann");
    ASSERT_NE(playersState.seats[0].record, nullptr);
    EXPECT_EQ(playersState.seats[0].record->name, "Ann");
    EXPECT_EQ(playersState.seats[0].record->kind, PLAYER_KIND_HUMAN);
    EXPECT_EQ(playersState.seats[1].playerId, -1);
  }
}

TEST_F(GameFileTest, AutosaveLivesInTheUserDataFolder) {
  // SetUp points XDG_DATA_HOME at the test's folder, so the autosave must land there and not in
  // the user's own data.
  EXPECT_EQ(AutosavePath(), dir_ + "/Baizeworks Parlor/bz_save.bzx");
  WriteAutosave();
  std::string path = Path("now.bzg");
  SaveGame(path.c_str());
  EXPECT_EQ(ReadAll(AutosavePath()), ReadAll(path));
  simState.shotInProgressF = 1;
  // With the score changed, an autosave written during the shot would differ from the earlier
  // file, so equal bytes below mean that it was skipped.
  matchState.scoreboard[SCORE_POINTS] = 9;
  WriteAutosave();
  simState.shotInProgressF = 0;
  EXPECT_EQ(ReadAll(AutosavePath()), ReadAll(path));
}

// The autosave holds the start of the rack in play. Restored after a crash it goes on with that
// match, whose end counts as it would have without the crash; the same file opened by hand is a
// loaded rack like any other saved file and does not count.
TEST_F(GameFileTest, AMatchRestoredFromTheAutosaveAfterACrashCountsItsGames) {
  WriteAutosave();
  std::string autosave = AutosavePath();
  ASSERT_TRUE(std::filesystem::exists(autosave));
  // Same bytes under another path, so the last row can differ from the first only in which file is
  // opened.
  std::string copy = Write("copy.bzx", ReadAll(autosave));
  std::string players = UserDataFilePath(PLAYERS_FILE_NAME);
  const struct {
    const char* what;
    bool offered;  // the user chose Restore in the offer after a crash
    std::string path;
    int counts;
  } cases[] = {
      {"restored after a crash", true, autosave, 1},
      {"the autosave opened by hand", false, autosave, 0},
      {"another file opened after a restore was offered", true, copy, 0},
  };
  for (const auto& c : cases) {
    // Removed in each pass so that its presence at the end shows whether this match wrote the
    // player statistics.
    std::filesystem::remove(players);
    playersState.statisticsOffF = 0;
    if (c.offered) MarkAutosaveRestore();
    ASSERT_EQ(LoadGame(c.path.c_str()), 1) << c.what;
    // The loaded match is in the backups; this makes it the live one before the result is counted.
    Restore();
    ASSERT_NE(playersState.seats[0].record, nullptr);
    ASSERT_NE(playersState.seats[1].record, nullptr);
    // Copied by value, since the records change below and carry over from row to row. The blocks
    // are indexed by game type less one.
    const GameStatsBlock before[2] = {playersState.seats[0].record->games[GAME_EIGHT_BALL - 1],
                                      playersState.seats[1].record->games[GAME_EIGHT_BALL - 1]};
    // The match is played to GAME OVER, won by the first player.
    UpdateRatings(playersState.seats[0].record, playersState.seats[1].record, GAME_EIGHT_BALL, 1);
    const GameStatsBlock& a = playersState.seats[0].record->games[GAME_EIGHT_BALL - 1];
    const GameStatsBlock& b = playersState.seats[1].record->games[GAME_EIGHT_BALL - 1];
    EXPECT_EQ(a.gamesPlayed - before[0].gamesPlayed, c.counts) << c.what;
    EXPECT_EQ(b.gamesPlayed - before[1].gamesPlayed, c.counts) << c.what;
    EXPECT_EQ(a.gamesWon - before[0].gamesWon, c.counts) << c.what;
    // Only a counted win may raise the rating; in the other two rows it must not rise.
    EXPECT_EQ(a.rating > before[0].rating, c.counts == 1) << c.what;
    EXPECT_EQ(std::filesystem::exists(players), c.counts == 1) << c.what;
    // In the last row another file was opened, yet the mark is gone as well. It lasts for one load
    // at most, so it cannot make a later opening of the autosave by hand count.
    EXPECT_EQ(TakeAutosaveRestore(autosave.c_str()), 0) << c.what;  // the mark is used up
  }
  playersState.statisticsOffF = 0;
}
