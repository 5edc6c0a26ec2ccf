// The in-memory player database and the seats that bind the match's players to it.
#include "players/player_database.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/files/atomic_file.h"
#include "players/players_file.h"
#include "players/players_services.h"
#include "players/players_state.h"
#include "players/players_local.h"

namespace {

// The one live database, guarded by playersState.playerDatabaseMutex. Functions that take a
// PlayerDatabase argument do no locking and work on whatever database they are given; those
// without one lock and act on this object. Locking functions call one another, so the mutex has to
// allow the same thread to lock it again.
PlayerDatabase playerDatabase;

constexpr int GENERAL_ENTRIES = 7;  // kind .. colourAfterRedPoints
constexpr int FIRST_BLOCK_ENTRY = 8;

// The order is the slot numbering: slot 0 is rating, slot 1 gamesPlayed, slot 15 scoringTurns.
// Moving an entry changes what every numbered access reads or writes.
int32_t GameStatsBlock::* const kSlots[GAME_STATS_SLOTS] = {
    &GameStatsBlock::rating,        &GameStatsBlock::gamesPlayed,   &GameStatsBlock::gamesWon,
    &GameStatsBlock::shots,         &GameStatsBlock::ballsMade,     &GameStatsBlock::fouls,
    &GameStatsBlock::turns,         &GameStatsBlock::tournamentsWon, &GameStatsBlock::finalsLost,
    &GameStatsBlock::spare9,        &GameStatsBlock::gameBallShots, &GameStatsBlock::gameBallsMade,
    &GameStatsBlock::spare12,       &GameStatsBlock::points,        &GameStatsBlock::bestRun,
    &GameStatsBlock::scoringTurns};

// Entry n here answers to position n + 1, because positions count from 1.
int32_t PlayerRecord::* const kGeneral[GENERAL_ENTRIES] = {
    &PlayerRecord::kind,           &PlayerRecord::id,
    &PlayerRecord::bowlliardsStrikes, &PlayerRecord::bowlliardsSpares,
    &PlayerRecord::perfectGames,   &PlayerRecord::colourAfterRedTurns,
    &PlayerRecord::colourAfterRedPoints};

int FindPosition(int id, const PlayerDatabase& db) {
  for (size_t i = 0; i < db.records.size(); ++i)
    if (db.records[i]->id == id) return static_cast<int>(i);
  return -1;
}

// An empty seat gives an empty name.
void CopySeatName(int seat) {
  const PlayerRecord* r = playersState.seats[seat].record;
  CopyPlayerName(seat == 0 ? playersState.primaryPlayerName : playersState.secondaryPlayerName, r ? r->name.c_str() : "");
}

}  // namespace

// Maps a flat position to a field: 1 to 7 are the general entries, and from 8 on the stats blocks
// follow one another. With 16 slots to a block, position 25 gives k = 17, which is games[1], slot
// 1, gamesPlayed. Position 0 and anything past the end give null.
int32_t* PlayerRecordEntry(PlayerRecord& record, int position) {
  if (position >= 1 && position <= GENERAL_ENTRIES) return &(record.*kGeneral[position - 1]);
  if (position < FIRST_BLOCK_ENTRY || position >= PLAYER_RECORD_SLOTS) return nullptr;
  int k = position - FIRST_BLOCK_ENTRY;
  return GameStatsSlot(record.games[k / GAME_STATS_SLOTS], k % GAME_STATS_SLOTS);
}

// Game types count from 1, so type 1 is games[0].
GameStatsBlock* PlayerStats(PlayerRecord* record, int gameType) {
  if (!record || gameType < 1 || gameType > GAME_STATS_COUNT) return nullptr;
  return &record->games[gameType - 1];
}

int32_t* GameStatsSlot(GameStatsBlock& block, int slot) {
  if (slot < 0 || slot >= GAME_STATS_SLOTS) return nullptr;
  return &(block.*kSlots[slot]);
}

void InitPlayerRecord(PlayerRecord& record, const std::string& name, int kind, int id) {
  record = PlayerRecord{};
  record.name = name;
  record.kind = kind;
  record.id = id;
  for (GameStatsBlock& b : record.games) b.rating = PLAYER_NEW_RATING;
}

// dst must have room for PLAYER_NAME_SIZE bytes; a longer name is cut and still ends in a zero.
void CopyPlayerName(char* dst, const char* src) {
  std::snprintf(dst, PLAYER_NAME_SIZE, "%s", src ? src : "");
}

void EmptySeat(int seat) {
  if (seat < 0 || seat > 1) return;
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  PlayerSeat& s = playersState.seats[seat];
  // Only a seat with shared == 0 owns its record. A shared seat points into the database, which
  // frees the record itself.
  if (s.playerId != -1 && s.shared == 0) delete s.record;
  s.shared = 1;
  s.playerId = -1;
  s.record = nullptr;
}

void ResetSeats() {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  EmptySeat(0);
  EmptySeat(1);
}

void SeatPlayer(const char* name, int seat, int kind) {
  if (seat < 0 || seat > 1) return;
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  // Must come before AddPlayer: it frees a private record and marks the seat shared, so the new
  // pointer overwrites nothing that is owned.
  EmptySeat(seat);
  playersState.seats[seat].playerId = AddPlayer(name, kind);
  playersState.seats[seat].record = GetPlayerRecord(playersState.seats[seat].playerId);
  CopySeatName(seat);
}

// The pointer is borrowed and lasts until the record is deleted or the database is replaced.
// Adding players does not move it, since the vector holds pointers to the records.
PlayerRecord* FindPlayerRecord(int id, PlayerDatabase& db) {
  int i = FindPosition(id, db);
  return i < 0 ? nullptr : db.records[i].get();
}

PlayerRecord* GetPlayerRecord(int id) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  return FindPlayerRecord(id, playerDatabase);
}

int FindPlayerIdByName(const char* name, const PlayerDatabase& db) {
  if (!name) return -1;
  for (const auto& r : db.records)
    if (r->name == name) return r->id;
  return -1;
}

int GetPlayerIdByName(const char* name) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  return FindPlayerIdByName(name, playerDatabase);
}

// A name already present returns its existing id, and `kind` is then ignored. A null name matches
// nothing, so it adds a new record with an empty name.
int AddPlayerRecord(const char* name, int kind, PlayerDatabase& db) {
  int id = FindPlayerIdByName(name, db);
  if (id != -1) return id;
  auto r = std::make_unique<PlayerRecord>();
  InitPlayerRecord(*r, name ? name : "", kind, db.nextId);
  db.records.push_back(std::move(r));
  db.count = static_cast<int32_t>(db.records.size());
  // With nextId at 5, the new record has id 5, 5 is returned and nextId becomes 6. Deleting leaves
  // nextId alone, so an id is not handed out again.
  return db.nextId++;
}

int AddPlayer(const char* name, int kind) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  int id = AddPlayerRecord(name, kind, playerDatabase);
  RefreshSeatRecords();
  return id;
}

int DeletePlayerRecord(int id, PlayerDatabase& db) {
  int i = FindPosition(id, db);
  if (i < 0) return 0;
  db.records.erase(db.records.begin() + i);
  db.count = static_cast<int32_t>(db.records.size());
  return 1;
}

int DeletePlayer(int id) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (!DeletePlayerRecord(id, playerDatabase)) return 0;
  // A shared seat that held this player keeps its playerId, but its record becomes null.
  RefreshSeatRecords();
  return 1;
}

// Looks up shared seats again by id after the database changes; private records are not in it and
// are left alone.
void RefreshSeatRecords() {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  for (PlayerSeat& s : playersState.seats)
    if (s.shared == 1) s.record = FindPlayerRecord(s.playerId, playerDatabase);
}

int LoadPlayerDatabase() {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  EmptySeat(0);  // a private record held in a seat is released, not leaked
  EmptySeat(1);
  playerDatabase = PlayerDatabase{};
  // Without a data folder the database lives in memory only: an empty path is never written.
  std::string path = playersServices.userDataFilePath ? playersServices.userDataFilePath(PLAYERS_FILE_NAME) : std::string();
  PlayersReadResult r = ReadPlayersFile(path.c_str(), playerDatabase);
  if (r == PLAYERS_READ_OK) return 1;
  // Drops whatever a failed read may have left behind.
  playerDatabase = PlayerDatabase{};
  playerDatabase.path = path;
  // Makes the next save set the damaged file aside before writing. Other failed reads leave the
  // flag clear.
  playerDatabase.unreadableF = (r == PLAYERS_FILE_DAMAGED);
  // A file too short to hold its header starts the database empty without a word.
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  playerDatabase.damageNoticeF = playerDatabase.unreadableF && !error && size >= std::uintmax_t{PLAYERS_HEADER_BYTES};
  return 0;
}

// Reading the notice clears it, so a second call returns 0 until another load raises it.
int TakePlayersFileDamageNotice() {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  int notice = playerDatabase.damageNoticeF ? 1 : 0;
  playerDatabase.damageNoticeF = false;
  return notice;
}

// Returns 1 once the file matches the database. Without a path it returns 0 and reports nothing;
// other failures are reported first.
int SavePlayerDatabase() {
  std::string path;
  int error = 0;
  {
    PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
    PlayerDatabase& db = playerDatabase;
    if (db.path.empty()) return 0;
    path = db.path;
    // A file we could not read is kept under another name, never overwritten or deleted.
    if (db.unreadableF) {
      // Cleared so that an older error is not taken for the cause; if it is still 0 after a
      // failure, EEXIST is reported.
      errno = 0;
      if (playersServices.setFileAside && playersServices.setFileAside(db.path.c_str())) db.unreadableF = false;
      else error = errno ? errno : EEXIST;
    }
    if (!error) {
      // An empty database is saved by removing the file, and a file that was already absent counts
      // as success.
      if (db.count > 0) {
        if (WritePlayersFile(db.path.c_str(), db, &error)) return 1;
      } else if (std::remove(db.path.c_str()) == 0 || errno == ENOENT) {
        SyncFolder(FolderOfPath(db.path));
        return 1;
      } else {
        error = errno;
      }
    }
  }
  // Told outside the lock: the box may wait for the user while the game thread counts. The
  // records stay as they are, so the next save writes them.
  if (playersServices.reportSaveFailure) playersServices.reportSaveFailure(path, error);
  return 0;
}

// Takes no lock: the caller must hold the mutex for as long as it uses the reference while other
// threads may touch the database.
PlayerDatabase& GetPlayerDatabase() { return playerDatabase; }

void FreePlayerDatabase() {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  playerDatabase = PlayerDatabase{};
  // The records are gone, so shared seats must drop their pointers before the lock is released.
  RefreshSeatRecords();
}
