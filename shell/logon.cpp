/*
 * Lists the human players who can take a seat, seats one of them by name, and creates or deletes
 * players in the database. Listing, seating and creating take playerDatabaseMutex, and a new user
 * is seated through the same step as one chosen from the list. LogonPreselection expects the names
 * that LogonUserList returned for the same seat.
 */
#include "shell/logon.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "opponent/opponent_services.h"
#include "players/player_database.h"
#include "players/players_state.h"

namespace {

constexpr int NAME_COPY_BYTES = 32;  // opponent names are copied in 32-byte fields

// Takes no lock itself, so the caller must hold playerDatabaseMutex while the record is read.
std::string SeatName(int seat) {
  const PlayerSeat& s = playersState.seats[seat];
  if (s.playerId == -1 || !s.record) return std::string();
  return s.record->name;
}

}  // namespace

std::vector<std::string> LogonUserList(int seat) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  std::string excluded = seat == 1 ? SeatName(0) : std::string();
  std::vector<std::string> names;
  for (const auto& r : GetPlayerDatabase().records) {
    if (!r || r->kind != PLAYER_KIND_HUMAN) continue;
    if (seat == 1 && !excluded.empty() && r->name == excluded) continue;
    names.push_back(r->name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string LogonPreselection(int seat, const std::vector<std::string>& names) {
  if (seat != 0 || !playersState.primaryPlayerName[0]) return std::string();
  std::string last = playersState.primaryPlayerName;
  return std::find(names.begin(), names.end(), last) != names.end() ? last : std::string();
}

int SeatUserByName(int seat, const std::string& name) {
  if (seat < 0 || seat > 1) return 0;
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  int id = GetPlayerIdByName(name.c_str());
  if (id == -1) return 0;
  // Only a seated player with shared at 0 goes through EmptySeat first; otherwise the fields are
  // simply overwritten.
  if (playersState.seats[seat].shared == 0 && playersState.seats[seat].playerId != -1) EmptySeat(seat);
  playersState.seats[seat].playerId = id;
  playersState.seats[seat].record = GetPlayerRecord(id);
  playersState.seats[seat].shared = 1;
  return 1;
}

int CreateUser(int seat, const std::string& typed) {
  // The cut comes before the lookup, so two names that differ only after byte 20 count as the same
  // user.
  std::string name = typed.substr(0, USER_NAME_MAX);
  if (name.empty()) return NEW_USER_EMPTY;
  {
    PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
    if (GetPlayerIdByName(name.c_str()) != -1) return NEW_USER_EXISTS;
    AddPlayer(name.c_str(), PLAYER_KIND_HUMAN);
    // SeatUserByName locks the mutex again on this thread, so the mutex must allow nested locking.
    SeatUserByName(seat, name);
  }
  // A failed save has been reported; the user stays created and seated for a later save.
  return SavePlayerDatabase() ? NEW_USER_CREATED : NEW_USER_UNSAVED;
}

int DeleteUserById(int playerId) {
  if (!DeletePlayer(playerId)) return 0;
  SavePlayerDatabase();  // reports its own failure; the deletion holds in memory
  return 1;
}

void SeatComputerPlayers(int first, int second) {
  char name[NAME_COPY_BYTES + 1];
  // A longer name is cut to 32 bytes; the extra byte holds the terminator.
  std::snprintf(name, sizeof name, "%s", OpponentName(first));
  SeatPlayer(name, 0, PLAYER_KIND_COMPUTER);
  std::snprintf(name, sizeof name, "%s", OpponentName(second));
  SeatPlayer(name, 1, PLAYER_KIND_COMPUTER);
}
