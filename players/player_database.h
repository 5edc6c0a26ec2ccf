#pragma once
// Player records, the player database and the two seats of the current match.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

constexpr int GAME_STATS_COUNT = 21;         // one block per game type 1..21
constexpr int GAME_STATS_SLOTS = 16;         // counters in one block
constexpr int PLAYER_RECORD_SLOTS = 344;     // name + 343 int32 entries
constexpr int PLAYER_NAME_SIZE = 64;         // room of a seat's name, NUL included
constexpr int PLAYER_NEW_RATING = 1000;
constexpr int PLAYER_KIND_HUMAN = 0;
constexpr int PLAYER_KIND_COMPUTER = 1;

struct GameStatsBlock {
  int32_t rating;
  int32_t gamesPlayed;
  int32_t gamesWon;
  int32_t shots;
  int32_t ballsMade;
  int32_t fouls;
  int32_t turns;
  int32_t tournamentsWon;
  int32_t finalsLost;
  int32_t spare9;
  int32_t gameBallShots;  // also cribbage chances and the bowlliards high game
  int32_t gameBallsMade;  // also cribbages made
  int32_t spare12;
  int32_t points;
  int32_t bestRun;
  int32_t scoringTurns;
};

// Entry order matters: entries 1..343 are the int32 slots that the file's field ids and the
// remote record transfer address by position.
struct PlayerRecord {
  std::string name;
  int32_t kind;
  int32_t id;
  int32_t bowlliardsStrikes;
  int32_t bowlliardsSpares;
  int32_t perfectGames;
  int32_t colourAfterRedTurns;
  int32_t colourAfterRedPoints;
  GameStatsBlock games[GAME_STATS_COUNT];  // block t - 1 for game type t
};

// Entry `position` (1..343) of the record, or null for position 0 (the name) and out of range.
int32_t* PlayerRecordEntry(PlayerRecord& record, int position);
// Block of game type t (1..21), or null for other game types.
GameStatsBlock* PlayerStats(PlayerRecord* record, int gameType);
// Counter `slot` (0..15) of a block, or null when out of range.
int32_t* GameStatsSlot(GameStatsBlock& block, int slot);
// A fresh record: zero counters, rating 1000 in every block.
void InitPlayerRecord(PlayerRecord& record, const std::string& name, int kind, int id);

// Records live in their own allocations, so adding a player never moves a seated record.
struct PlayerDatabase {
  int32_t count = 0;
  int32_t nextId = 0;
  std::string path;
  std::vector<std::unique_ptr<PlayerRecord>> records;
  // The file at `path` exists but could not be read: it is set aside before anything replaces it.
  bool unreadableF = false;
  // Such a file was found by the last load and the user has not been told yet.
  bool damageNoticeF = false;
};

// A seat either shares a database record (shared 1) or owns a private one (the remote
// player's, allocated with new and released with delete by whoever empties the seat).
struct PlayerSeat {
  int32_t shared;
  int32_t playerId;  // -1 empty
  PlayerRecord* record;
};

using PlayerDatabaseLock = std::lock_guard<std::recursive_mutex>;

// Copies a name into a 64-byte panel name field, always terminated.
void CopyPlayerName(char* dst, const char* src);

void ResetSeats();
void SeatPlayer(const char* name, int seat, int kind);
PlayerRecord* GetPlayerRecord(int id);
int GetPlayerIdByName(const char* name);
int AddPlayerRecord(const char* name, int kind, PlayerDatabase& db);
int AddPlayer(const char* name, int kind);
int DeletePlayer(int id);
// 1 when the file was read, 0 when the database starts empty.
int LoadPlayerDatabase();
// Writes "players.sts" (deletes it when there are no players); 1 on success. On failure the
// user is told which file and why, the old file stays whole and the records stay in memory,
// so a later save still writes them; 0 is returned.
int SavePlayerDatabase();
// 1 once after a load that found "players.sts" damaged (its data is kept aside, the database
// started empty), so the logon can tell the user; 0 otherwise.
int TakePlayersFileDamageNotice();
constexpr int STRING_PLAYERS_FILE_DAMAGED = 58601;  // what the user is told then
PlayerDatabase& GetPlayerDatabase();
void FreePlayerDatabase();
// Empties a seat, releasing the private record it may own.
void EmptySeat(int seat);
