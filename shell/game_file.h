#pragma once
// Saved games, positions and tournaments: one record format with a version word.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/motion.h"
#include "core/physics_presets.h"
#include "players/tournament.h"
#include "rules/match_state.h"

constexpr uint32_t GAME_FILE_WORD = 0x00100002;  // format 2, version 16
constexpr int GAME_FILE_FORMAT = 2;
constexpr int GAME_FILE_VERSION = 16;
constexpr int GAME_FILE_LEGACY_SIZE = 826;
constexpr int GAME_FILE_READ_MAX = 4096;         // a reader never looks further
constexpr int GAME_FILE_TEXT_SIZE = 46;
constexpr int GAME_FILE_STATE_OFFSET = 50;
constexpr int GAME_FILE_BALLS = 22;
constexpr int DIALOG_FILE_TYPE_ERROR = 165;      // "File Type Error"
constexpr int DIALOG_FILE_ERROR = 176;           // "File Error"

constexpr int GAME_FILE_NAME_BYTES = 32;         // bytes of each player name a file keeps

// A decoded game file: everything a load changes, checked whole before any of it is applied.
struct GameFile {
  int format;                    // 2, or 0 for the legacy fixed-point form
  int version;                   // 0..16 (legacy: 0)
  int fileBallCount;             // ball records in the image: 16 or 22
  MatchState state;              // the undo copy to be
  TableBall balls[BALL_SLOTS];
  int16_t gameType;
  int16_t playMode;              // the word as stored
  int32_t eightBallRules;
  int16_t currentOpponent;
  double hitForce;
  int16_t selectedBall;
  int16_t modeStateWord;
  int16_t playStateWord;
  int namesPresent;              // 0: a position file keeps the names shown
  char names[2][GAME_FILE_NAME_BYTES + 1];
  int propsStored;               // 0 none, 1 the preset only, 2 preset and sliders
  TableProps props;
  int32_t tableKind;
  int16_t shotClockLimit;
  uint8_t shotClockExtensions;
  int16_t extensionSeconds;
  int tournamentStored;          // the file has a tournament section (version 4 and later)
  uint8_t tournamentF;
  int16_t tournamentPlayerCount;
  int16_t tournamentHumanLeaf;
  int16_t tournamentCurrentNode;
  int16_t tournamentOpposingNode;
  TournamentNode nodes[TOURNAMENT_NODES];
};

enum GameFileDecodeResult { GAME_FILE_OK = 1, GAME_FILE_BAD = 0, GAME_FILE_WRONG_MODE = -1 };

// Builds the image of the current game into out (at least GAME_FILE_READ_MAX bytes); returns
// its size.
size_t EncodeGameFile(uint8_t* out, size_t capacity);
// Decodes an image. For a file (snapshot 0) the play-mode word is tested against the current
// play mode and the mode to apply goes into file->playMode; a snapshot keeps its own mode.
GameFileDecodeResult DecodeGameFile(const uint8_t* data, size_t size, int snapshot, GameFile* file);
// Makes a decoded file the game's: undo copies, match settings, names, table, shot clock and
// tournament. `fromFile` also stops the statistics for the rest of the rack.
void ApplyGameFile(const GameFile& file, int fromFile);
// Tests the play-mode word at offset (counted from the game state section) of an image; 1 and
// the mode to play in *accepted when it may be loaded now, 0 when it is refused.
int CheckFilePlayMode(const uint8_t* data, size_t size, int offset, int16_t* accepted);

// Shows a file dialog (dialog id, optional text); replaceable by tests.
extern int (*gameFileDialog)(int dialogId, const char* text);

// Writes the current game to path unless a shot is in motion; 1 when written. A failed write
// shows the file-error dialog and leaves any old file intact.
int SaveGame(const char* path);
// Builds the image and writes it; 1 on success, else 0 with the errno in *error (may be null).
int WriteGameFile(const char* path, int* error = nullptr);
// Game thread: loads a saved file into the undo copies and the match settings; 1 when loaded.
int LoadGame(const char* path);
// Reads and decodes a file; nothing changes unless the whole file is valid. 1 on success.
int ReadGameFile(const char* path);
// Seats the players of the loaded play mode and backs up their statistics.
void ResetPlayersAfterLoad();
