/*
 * Gives the game-file tests a known state and the means to make files from it. SetUp points the
 * user data folder at a private directory, replaces the file dialogs with a recorder and fills the
 * global game state; a test then saves or encodes that state, or builds an old image, alters bytes
 * at fixed offsets, writes the result and loads it. Image appends little-endian values, while the
 * Put functions overwrite values inside an existing image. The tests look for a loaded match in
 * the backup copies, and Restore moves it from there into the live state.
 */
#pragma once
// A live game with distinct values in every saved field, a private data folder, a recorder of
// the file dialogs, and a builder of game-file images of every version.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "game/game.h"
#include "shell/dialog_helpers.h"
#include "players/players.h"
#include "rules/rules.h"
#include "shell/autosave.h"
#include "shell/game_file.h"
#include "shell/snapshot.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"
#include "shell/shell_state.h"

inline std::vector<int> shownDialogs;
// Returns at once with 1, so a load or save that reports an error does not wait for anyone. The
// ids stay in call order, which lets tests check the sequence of dialogs.
inline int RecordDialog(int id, const char*) {
  shownDialogs.push_back(id);
  return 1;
}

// Little-endian image builder.
struct Image {
  std::vector<uint8_t> v;
  Image& u8(uint8_t x) {
    v.push_back(x);
    return *this;
  }
  // The value is made unsigned before the shift so that the high byte holds the plain bits: -2 is
  // written as FE FF.
  Image& i16(int16_t x) {
    u8(uint8_t(x));
    return u8(uint8_t(uint16_t(x) >> 8));
  }
  Image& i32(int32_t x) {
    for (int i = 0; i < 4; ++i) u8(uint8_t(uint32_t(x) >> (8 * i)));
    return *this;
  }
  // Copies the bits of the double into an integer and writes them by shifting, so the low byte
  // comes first whatever the byte order of the host.
  Image& f64(double d) {
    uint64_t b;
    std::memcpy(&b, &d, 8);
    for (int i = 0; i < 8; ++i) u8(uint8_t(b >> (8 * i)));
    return *this;
  }
  Image& fill(size_t n, uint8_t x = 0) {
    v.insert(v.end(), n, x);
    return *this;
  }
  // Fills a 32-byte slot and pads it with zeros. The name may have at most 32 characters, since 32
  // - n is unsigned and would wrap; with exactly 32 there is no terminator.
  Image& name(const char* s) {
    size_t n = std::strlen(s);
    v.insert(v.end(), s, s + n);
    return fill(32 - n);
  }
  size_t at() const { return v.size(); }
};

// Overwrites in place and never grows the vector, so both bytes must already exist.
inline void PutI16(std::vector<uint8_t>& v, size_t off, int16_t x) {
  v[off] = uint8_t(x);
  v[off + 1] = uint8_t(uint16_t(x) >> 8);
}
inline void PutI32(std::vector<uint8_t>& v, size_t off, int32_t x) {
  for (int i = 0; i < 4; ++i) v[off + i] = uint8_t(uint32_t(x) >> (8 * i));
}
inline void PutF64(std::vector<uint8_t>& v, size_t off, double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  for (int i = 0; i < 8; ++i) v[off + i] = uint8_t(b >> (8 * i));
}

// What a synthesised old file holds. Values differ from each other so that a field read at the
// wrong offset shows.
struct OldFile {
  int16_t playMode = PLAY_TWO_PLAYERS;
  int16_t gameType = GAME_NINE_BALL;
  int16_t scoreboard[SCOREBOARD_SLOTS] = {3, 4, 1, 2, 0, 1, 0, 7};
  double elevation = 0.25, wanted = 0.5;
  int16_t resumeState = 1;
  // Fits in 16 bits as FFFE and becomes -2 again when sign-extended, so the short and the long
  // form of the field must decode to the same value.
  int32_t pocketedMask = -2;
  uint8_t ballOn = 9, freeBall = 4;
  uint8_t ballsOwed[2] = {7, 8};
  uint8_t extensionsLeft[2] = {5, 6};
  int32_t tableKind = TABLE_BAR_POOL;
  int32_t preset = 2;
  int16_t shotClock = 45;
  int tournament = 0;  // entrants, 0 none
};

// The image of a format-2 file of `version`, laid out section by section; `modeOffset`
// receives where the play-mode word landed, counted from offset 50.
inline std::vector<uint8_t> BuildOldFile(int version, const OldFile& o, size_t* modeOffset = nullptr) {
  Image b;
  // The low half of the first word is the format, 2, and the high half the version: version 16
  // gives 0x00100002. With the 46 bytes of text the header is 50 bytes long.
  b.i32(int32_t(uint32_t(version) << 16 | 2)).fill(46, 'x');
  for (int i = 0; i < 12; ++i) b.f64(0.1 * (i + 1));  // cue frame and aim
  b.f64(0.01).f64(0.02).f64(3.0);                      // tip offsets, cue distance
  b.f64(o.elevation);
  if (version >= 1) b.f64(o.wanted);
  b.f64(0.75).f64(120.0);                              // tip depth, stroke speed
  b.u8(1).u8(0);
  for (int16_t s : o.scoreboard) b.i16(s);
  b.u8(3).u8(13).u8(0x02).u8(1);
  if (version >= 9) b.i32(o.pocketedMask); else b.i16(int16_t(o.pocketedMask));
  b.i16(128);
  for (int i = 0; i < 9; ++i) b.f64(10.0 + i);          // position vectors
  for (int i = 0; i < 9; ++i) b.f64(-0.5);              // first view axes
  b.f64(0.4).f64(0.6).f64(40.0);
  // Earlier files have one view only. This second view adds twelve doubles, 96 bytes.
  if (version >= 6) {
    for (int i = 0; i < 9; ++i) b.f64(0.5);
    b.f64(0.45).f64(0.55).f64(0.0);                     // a second distance of 0 takes the first
  }
  b.i16(o.resumeState);
  if (version >= 3) b.u8(2).u8(o.ballOn).u8(o.freeBall).i16(0x0102).i16(5).i16(6).u8(1).u8(4);
  if (version >= 8) b.u8(o.ballsOwed[0]).u8(o.ballsOwed[1]);
  if (version >= 11) {
    // Versions 11 to 15 wrote 20 frames for each player, so the second player's frames begin 20
    // and not 13 entries after the first. The score 100 * p + f exposes a wrong step: player 1,
    // frame 12 holds 112.
    int frames = version >= 16 ? 13 : 20;
    for (int p = 0; p < 2; ++p)
      for (int f = 0; f < frames; ++f) b.i16(int16_t(100 * p + f)).u8(1).u8(2).u8(3).u8(4).u8(9);
  }
  if (version >= 14) b.u8(o.extensionsLeft[0]).u8(o.extensionsLeft[1]);
  int nballs = version >= 10 ? 22 : 16;
  for (int i = 0; i < nballs; ++i) {
    // A ball takes 60 bytes, seven doubles and four single bytes. Its number is also its first
    // coordinate, so a shifted ball is easy to spot.
    b.f64(i).f64(0.0).f64(-i).f64(1.0).f64(0.0).f64(0.0).f64(0.0);
    b.u8(uint8_t(i)).u8(i > 8).u8(PHASE_REST).u8(0);
  }
  b.i16(o.gameType);
  if (modeOffset) *modeOffset = b.at() - 50;
  b.i16(o.playMode);
  if (version >= 8) b.i32(RULES_PUB);
  b.i16(3).f64(12.5).i16(4).i16(5).i16(6);
  b.name("Alice").name("Bob");
  if (version >= 15) {
    b.i32(o.preset).i32(100).i32(200).i32(300).i32(400);
  } else if (version >= 2) {
    // Versions 2 to 14 have a 48-byte block where later ones have the five table settings. The AB
    // pattern would give absurd values if it were read as settings.
    b.fill(48, 0xAB);
    if (version >= 7) b.i32(o.preset);
  }
  if (version >= 12) b.i32(o.tableKind);
  if (version >= 13) b.i16(o.shotClock);
  if (version >= 14) b.u8(2).i16(30);
  if (version >= 4) {
    b.u8(o.tournament ? 1 : 0);
    if (o.tournament) {
      int n = o.tournament;
      b.i16(int16_t(n)).i16(int16_t(n)).i16(int16_t(n)).i16(int16_t(n + 1));
      // Nodes run from 1 to 2n - 1 and the last n are the entrants. With four, node 4 is the user
      // with -1, and nodes 5, 6 and 7 hold the opponents 1, 2 and 3.
      for (int i = 1; i < 2 * n; ++i) {
        b.i32(i >= n ? (i == n ? -1 : i - n) : -1).i32(-1);
        if (version >= 5) b.i32(-1);
      }
    }
  }
  return b.v;
}

class GameFileTest : public ::testing::Test {
 protected:
  // The data folder must be redirected before the player database is loaded, or the test would
  // work on the user's own players.
  void SetUp() override {
    char tmpl[] = "/tmp/bz-files-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    shownDialogs.clear();
    gameFileDialog = RecordDialog;
    LoadPlayerDatabase();
    ResetSeats();
    SetLiveGame();
  }
  void TearDown() override {
    FreePlayerDatabase();
    ResetSeats();
    tournamentState.tournamentF = 0;
    // Drops any snapshot, so that the next test begins with none to restore.
    shellState.gameSnapshotValidF = 0;
    std::filesystem::remove_all(dir_);
  }

  // A game in progress with a distinct value in every field a file keeps.
  void SetLiveGame() {
    MatchState m{};
    // The thirteen vectors receive the numbers 1 to 39 without a repeat, so two swapped vectors or
    // components cannot cancel out.
    for (int i = 0; i < 3; ++i) {
      m.cueSide[i] = 1 + i;
      m.cueUp[i] = 4 + i;
      m.cueBack[i] = 7 + i;
      m.aimDirection[i] = 10 + i;
      m.rerackCueBallPosition[i] = 13 + i;
      m.rerackBallPosition[i] = 16 + i;
      m.aimView.target[i] = 19 + i;
      m.aimView.negRight[i] = 22 + i;
      m.aimView.negUp[i] = 25 + i;
      m.aimView.negForward[i] = 28 + i;
      m.lineUpView.negRight[i] = 31 + i;
      m.lineUpView.negUp[i] = 34 + i;
      m.lineUpView.negForward[i] = 37 + i;
    }
    m.tipOffsetX = 0.125;
    m.tipOffsetY = -0.25;
    m.cueDistance = 2.5;
    m.cueElevation = 0.1;
    m.wantedElevation = 0.2;
    m.tipDepth = 0.9;
    m.strokeSpeed = 55.0;
    m.currentPlayer = 1;
    m.breakingPlayer = 0;
    int16_t sb[SCOREBOARD_SLOTS] = {5, 6, 2, 3, 1, 0, 100, 7};
    std::memcpy(m.scoreboard, sb, sizeof sb);
    m.shotOutcome = 3;
    m.outcomeReason = 13;
    m.shotFlags = 0x06;
    m.lowGroupOwner = 2;
    // Needs more than 16 bits, so a mask cut to the old width would be noticed.
    m.pocketedMask = 0x12345;
    m.rackSpotFlags = 64;
    m.aimView.centreX = 0.5;
    m.aimView.centreY = 0.4;
    // The image stores one distance per view, so both entries are given the same value.
    m.aimView.distance[0] = m.aimView.distance[1] = 30.0;
    m.lineUpView.centreX = 0.3;
    m.lineUpView.centreY = 0.2;
    m.lineUpView.distance[0] = m.lineUpView.distance[1] = 35.0;
    m.resumeState = 1;
    m.mouseModifier = 2;
    m.ballsOwed[0] = 1;
    m.ballsOwed[1] = 2;
    m.ballOn = 7;
    m.freeBall = 3;
    m.ruleBallMask = 0x8001;
    m.creditedBalls[0] = 11;
    m.creditedBalls[1] = 0x9000;
    m.onePocketPockets[0] = 1;
    m.onePocketPockets[1] = 4;
    for (int p = 0; p < 2; ++p)
      for (int f = 0; f < BOWLLIARDS_FRAMES; ++f) {
        BowlliardsFrame& fr = m.bowlliardsFrames[p][f];
        fr.score = int16_t(10 * p + f);
        fr.rolls[0] = uint8_t(f);
        fr.rolls[1] = 255;
        fr.rolls[2] = uint8_t(p);
        fr.marks = 2;
        fr.spare = 0;
      }
    m.extensionsLeft[0] = 1;
    m.extensionsLeft[1] = 2;
    // The live match and its backup start equal. Tests that load a file change the backup first,
    // to see that the load fills it.
    matchState = m;
    rulesState.matchStateBackup = m;
    for (int i = 0; i < BALL_SLOTS; ++i) {
      TableBall& b = simState.balls[i];
      b = TableBall{};
      b.pos[0] = i * 1.5;
      b.pos[2] = -i * 0.5;
      b.orient[0] = 1.0;
      b.orient[3] = i * 0.01;
      b.colour = uint8_t(i);
      b.pattern = i > 8;
      b.phase = i < 16 ? PHASE_REST : PHASE_OFF_TABLE;
      rulesState.savedBalls[i] = b;
    }
    simState.gameType = GAME_EIGHT_BALL;
    rulesState.playMode = PLAY_TWO_PLAYERS;
    rulesState.eightBallRules = RULES_APA;
    rulesState.currentOpponent = 2;
    gameState.hitForce = 0.75;
    gameState.selectedBall = 9;
    gameState.modeStateWord = 3;
    gameState.playStateWord = 4;
    CopyPlayerName(playersState.primaryPlayerName, "Ann");
    CopyPlayerName(playersState.secondaryPlayerName, "Bob");
    tableState.tableProps = TableProps{PRESET_CUSTOM, 1000, 2000, 3000, 4000};
    tableState.tableKind = TABLE_CHAMP_POOL;
    SetShotClockLimit(40);
    SetShotClockExtensions(2, 25);
    tournamentState.tournamentF = 0;
    simState.shotInProgressF = 0;
    // Clears the whole text buffer before the copy, so that no leftover bytes after the terminator
    // can make two images differ.
    std::memset(shellState.dialogText, 0, sizeof shellState.dialogText);
    std::strcpy(shellState.dialogText, "a saved game");
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  static std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // The stream is closed when the function returns, so the path can be passed straight to
  // LoadGame.
  std::string Write(const std::string& name, const std::vector<uint8_t>& data) {
    std::string p = Path(name);
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return p;
  }
  std::vector<uint8_t> Encode() {
    // Encodes the live globals into a buffer of the largest size and then cuts it to the length
    // the encoder returned.
    std::vector<uint8_t> image(GAME_FILE_READ_MAX);
    image.resize(EncodeGameFile(image.data(), image.size()));
    return image;
  }
  // Makes the undo copies the live match, as the game thread does after a load.
  static void Restore() {
    matchState = rulesState.matchStateBackup;
    for (int i = 0; i < BALL_SLOTS; ++i) simState.balls[i] = rulesState.savedBalls[i];
  }

  std::string dir_;
};
