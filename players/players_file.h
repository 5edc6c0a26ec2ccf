#pragma once
// The statistics file "players.sts": a header, then one block per record field, column by column.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "players/player_database.h"

constexpr char PLAYERS_FILE_NAME[] = "players.sts";
constexpr int PLAYERS_FILE_FORMAT = 1;
constexpr int PLAYERS_FIELD_BLOCKS = 227;   // blocks besides the names block
constexpr int PLAYERS_NAME_MAX = 131;       // characters of a name the reader keeps
constexpr int PLAYERS_HEADER_BYTES = 12;    // format word, player count, block count
constexpr int PLAYERS_MAX = 10000;          // more players than this is a damaged file

enum PlayersReadResult { PLAYERS_READ_OK = 1, PLAYERS_FILE_MISSING = 0, PLAYERS_FILE_DAMAGED = -1 };

// Record position (1..343) that a field id stores into, or 0 when the id names none.
int PlayersFieldPosition(int fieldId);
// The 227 field ids in written order.
const int* PlayersWrittenFieldIds();

// Decodes a whole file image into db (records, ids, nextId); db is untouched on failure.
PlayersReadResult DecodePlayersFile(const uint8_t* data, size_t size, PlayerDatabase& db);
// The file image of the database.
std::vector<uint8_t> EncodePlayersFile(const PlayerDatabase& db);

