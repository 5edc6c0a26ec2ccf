#pragma once
// Saved games, positions and tournaments: one record format with a version word, plus the
// safe file helpers that every writer of the user's files uses.
#include <cstddef>
#include <cstdint>
#include <string>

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

// Path of a file in the per-user data folder ($XDG_DATA_HOME/Baizeworks Parlor/, else
// ~/.local/share/Baizeworks Parlor/); the folder is created when missing.
std::string UserDataFilePath(const char* fileName);
// Writes data to a temporary file beside path, checks every write and the close, then renames
// it over path. 1 on success; on failure the old file is untouched and 0 is returned.
int WriteFileAtomic(const char* path, const void* data, size_t size);
// Renames an existing file to "<path>.damaged" (or "<path>.damaged-N" when taken). 1 when the
// file is out of the way (or was not there), 0 when it could not be moved.
int SetFileAside(const char* path);

// Writes the current game to path unless a shot is in motion; 1 when written. A failed write
// shows the file-error dialog and leaves any old file intact.
int SaveGame(const char* path);
// Builds the image and writes it; 1 on success.
int WriteGameFile(const char* path);
// Game thread: loads a saved file into the undo copies and the match settings; 1 when loaded.
int LoadGame(const char* path);
// Reads and decodes a file; nothing changes unless the whole file is valid. 1 on success.
int ReadGameFile(const char* path);
// Seats the players of the loaded play mode and backs up their statistics.
void ResetPlayersAfterLoad();
