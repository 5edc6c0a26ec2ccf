// Reading and writing "players.sts". Every value is little-endian; the reader checks every
// length against the bytes actually present and decodes into a new database that replaces
// the old one only when the whole file made sense.
#include "players/players_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/bytes/byte_order.h"
#include "platform/files/atomic_file.h"
#include "rules/match_state.h"

namespace {

constexpr int FIELD_ID_MAX = 243;
constexpr int NAMES_FIELD_ID = 0;
constexpr size_t PLAYERS_FILE_MAX_BYTES = 64u << 20;

constexpr int NO_ID = -1;
// Field ids of the GameStatsBlock slots, game types 1..18 (a row of NO_ID: not stored).
constexpr int kBlockFieldIds[18][GAME_STATS_SLOTS] = {
    {29, 30, 31, 35, 34, 33, 32, 48, 49, 50, 121, 122, 120, 36, 38, 216},
    {1, 2, 3, 7, 6, 5, 4, 42, 43, 44, 9, 10, 8, NO_ID, NO_ID, 213},
    {11, 12, 13, 17, 16, 15, 14, 39, 40, 41, 19, 20, 18, NO_ID, NO_ID, 214},
    {21, 22, 23, 27, 26, 25, 24, 45, 46, 47, 118, 119, 117, 28, NO_ID, 215},
    {52, 53, 54, 58, 57, 56, 55, 102, 103, 104, 60, 61, 59, NO_ID, NO_ID, 217},
    {62, 63, 64, 68, 67, 66, 65, 105, 106, 107, 70, 71, 69, NO_ID, NO_ID, 218},
    {72, 73, 74, 78, 77, 76, 75, 108, 109, 110, 80, 81, 79, NO_ID, NO_ID, 219},
    {82, 83, 84, 88, 87, 86, 85, 111, 112, 113, 90, 91, 89, NO_ID, NO_ID, 220},
    {92, 93, 94, 98, 97, 96, 95, 114, 115, 116, 100, 101, 99, NO_ID, NO_ID, 221},
    {123, 124, 125, 129, 128, 127, 126, 131, 132, 133, 136, 137, 135, 130, 134, 222},
    {151, 152, 153, 157, 156, 155, 154, 161, 162, 163, 159, 160, 158, NO_ID, NO_ID, 224},
    {NO_ID, NO_ID, NO_ID, NO_ID, NO_ID, NO_ID, NO_ID, NO_ID, NO_ID, NO_ID, NO_ID, NO_ID, NO_ID,
     NO_ID, NO_ID, NO_ID},
    {138, 139, 140, 144, 143, 142, 141, 148, 149, 150, 146, 147, 145, NO_ID, NO_ID, 223},
    {177, 178, 179, NO_ID, 182, 181, 180, 186, 187, 188, 242, NO_ID, NO_ID, 243, NO_ID, 226},
    {164, 165, 166, 170, 169, 168, 167, 174, 175, 176, 172, 173, 171, NO_ID, NO_ID, 225},
    {189, 190, 191, 194, 241, 193, 192, 199, 200, 201, NO_ID, NO_ID, NO_ID, 196, 195, 227},
    {202, 203, 204, 207, NO_ID, 206, 205, 210, 211, 212, NO_ID, NO_ID, NO_ID, 209, 208, 228},
    {229, 230, 231, 234, NO_ID, 233, 232, 237, 238, 239, NO_ID, NO_ID, NO_ID, 236, 235, 240},
};

struct GeneralField {
  int fieldId;
  int position;
};
constexpr GeneralField kGeneralFields[] = {{51, 1},  {183, 3}, {184, 4},
                                           {185, 5}, {197, 6}, {198, 7}};

// Blocks whose rating, read as 0, takes a default.
constexpr int kDefaultedRatingIds[] = {123, 151, 138, 177, 164, 189, 202, 229};
constexpr int SCORING_TURNS_SLOT = 15;

// Maps a field id to its record position; 0 means the id stores nothing. Game types 19 to 21 have
// no row in kBlockFieldIds, so their blocks, positions 296 to 343, are neither read nor written
// here.
struct FieldTable {
  int position[FIELD_ID_MAX + 1] = {};
  bool copyBytes[FIELD_ID_MAX + 1] = {};
  int written[PLAYERS_FIELD_BLOCKS] = {};
  FieldTable() {
    for (const GeneralField& g : kGeneralFields) position[g.fieldId] = g.position;
    for (int t = 0; t < 18; ++t)
      for (int s = 0; s < GAME_STATS_SLOTS; ++s) {
        int id = kBlockFieldIds[t][s];
        if (id == NO_ID) continue;
        // Positions 1 to 7 are the general entries, so block t starts at 8 + 16 * t. Id 36 sits at
        // t 0, s 13 and gives position 21, the points of game type 1.
        position[id] = 8 + GAME_STATS_SLOTS * t + s;
        copyBytes[id] = (s == SCORING_TURNS_SLOT);
      }
    // The ranges hold 227 ids in file order and must fill written exactly, since n is not checked
    // against PLAYERS_FIELD_BLOCKS. An id listed here also needs a position, because
    // EncodePlayersFile dereferences the entry it names.
    const int ranges[][2] = {{1, 36},    {38, 130},  {134, 134}, {138, 147}, {151, 160},
                             {164, 173}, {177, 182}, {243, 243}, {183, 188}, {242, 242},
                             {189, 193}, {241, 241}, {194, 240}};
    int n = 0;
    for (const auto& r : ranges)
      for (int id = r[0]; id <= r[1]; ++id) written[n++] = id;
  }
};

const FieldTable& Fields() {
  static const FieldTable table;
  return table;
}

int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(GetLe32(p)); }

void PutI32(std::vector<uint8_t>& out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// These are the rating ids of game types 10, 11 and 13 to 18; a rating read as 0 for game types 1
// to 9 stays 0.
bool IsDefaultedRating(int fieldId) {
  for (int id : kDefaultedRatingIds)
    if (id == fieldId) return true;
  return false;
}

// One element of `size` bytes as the value the record stores.
int32_t ElementValue(const uint8_t* p, int size, bool copyBytes) {
  // Narrow elements are sign-extended unless copyBytes is set: a single byte 0xFF gives -1, or 255
  // for the scoring turns.
  switch (size) {
    case 1: return copyBytes ? int32_t(p[0]) : int32_t(int8_t(p[0]));
    case 2: {
      uint16_t u = GetLe16(p);
      return copyBytes ? int32_t(u) : int32_t(int16_t(u));
    }
    default: return GetI32(p);
  }
}

// The caller has checked that data holds size bytes per record. An unknown id or another element
// size is ignored rather than treated as damage, so the decoder steps over that column.
void StorePlayersField(int fieldId, int size, const uint8_t* data,
                       std::vector<std::unique_ptr<PlayerRecord>>& records) {
  if (fieldId < 0 || fieldId > FIELD_ID_MAX || (size != 1 && size != 2 && size != 4)) return;
  const FieldTable& f = Fields();
  int position = f.position[fieldId];
  if (position == 0) return;
  for (size_t i = 0; i < records.size(); ++i) {
    PlayerRecord& r = *records[i];
    int32_t v = ElementValue(data + i * size, size, f.copyBytes[fieldId]);
    // A human gets 1000 and a computer player its nine-ball rating, so earlier blocks must have
    // stored the kind and that rating. EncodePlayersFile writes the kind, field 51, ahead of the
    // defaulted ratings.
    if (v == 0 && IsDefaultedRating(fieldId)) {
      if (r.kind == PLAYER_KIND_HUMAN) v = PLAYER_NEW_RATING;
      else if (r.kind == PLAYER_KIND_COMPUTER) v = r.games[GAME_NINE_BALL - 1].rating;
    }
    *PlayerRecordEntry(r, position) = v;
  }
}

}  // namespace

int PlayersFieldPosition(int fieldId) {
  if (fieldId <= 0 || fieldId > FIELD_ID_MAX) return 0;
  return Fields().position[fieldId];
}

const int* PlayersWrittenFieldIds() { return Fields().written; }

// Works on a local list and moves it into db after the last check. Bytes after the last block are
// ignored, and a repeated field overwrites the earlier values.
PlayersReadResult DecodePlayersFile(const uint8_t* data, size_t size, PlayerDatabase& db) {
  constexpr size_t HEADER_SIZE = PLAYERS_HEADER_BYTES, BLOCK_HEAD_SIZE = 8;
  if (!data || size < HEADER_SIZE) return PLAYERS_FILE_DAMAGED;
  int32_t n = GetI32(data + 4);
  int32_t blocks = GetI32(data + 8);
  if (n < 0 || n > PLAYERS_MAX || blocks < 0) return PLAYERS_FILE_DAMAGED;

  std::vector<std::unique_ptr<PlayerRecord>> records;
  records.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) records.push_back(std::make_unique<PlayerRecord>());

  size_t at = HEADER_SIZE;
  bool namesRead = false;
  for (int32_t b = 0; b < blocks; ++b) {
    // at never passes size, so the subtraction cannot wrap around.
    if (size - at < BLOCK_HEAD_SIZE) return PLAYERS_FILE_DAMAGED;
    int32_t fieldId = GetI32(data + at);
    int32_t elemSize = GetI32(data + at + 4);
    at += BLOCK_HEAD_SIZE;
    // The element size is not used for names: a name ends at its NUL, and the search is bounded by
    // the bytes left. A name of 131 characters passes, one of 132 rejects the file.
    if (fieldId == NAMES_FIELD_ID) {
      for (auto& r : records) {
        const void* end = std::memchr(data + at, 0, size - at);
        if (!end) return PLAYERS_FILE_DAMAGED;
        size_t len = static_cast<const uint8_t*>(end) - (data + at);
        if (len > PLAYERS_NAME_MAX) return PLAYERS_FILE_DAMAGED;
        r->name.assign(reinterpret_cast<const char*>(data + at), len);
        at += len + 1;
      }
      namesRead = true;
      continue;
    }
    if (elemSize < 0) return PLAYERS_FILE_DAMAGED;
    // In 64 bits the product cannot overflow, while 10000 players times an element size near 2^31
    // goes far past 32 bits. Checking it before at moves keeps at within the image.
    uint64_t bytes = uint64_t(n) * uint64_t(elemSize);
    if (bytes > size - at) return PLAYERS_FILE_DAMAGED;
    StorePlayersField(fieldId, elemSize, data + at, records);
    at += static_cast<size_t>(bytes);
  }
  if (n > 0 && !namesRead) return PLAYERS_FILE_DAMAGED;

  // The file holds no ids: a player's id becomes the index in records, and nextId is the first one
  // free.
  for (int32_t i = 0; i < n; ++i) records[i]->id = i;
  db.records = std::move(records);
  db.count = n;
  db.nextId = n;
  return PLAYERS_READ_OK;
}

// Two players named Al and Bo give 12 header bytes, 8 for the head of the names block, 6 for the
// names and 227 columns of 16 bytes, 3658 in all.
std::vector<uint8_t> EncodePlayersFile(const PlayerDatabase& db) {
  std::vector<uint8_t> out;
  int32_t n = static_cast<int32_t>(db.records.size());
  PutI32(out, PLAYERS_FILE_FORMAT);
  PutI32(out, n);
  PutI32(out, PLAYERS_FIELD_BLOCKS + 1);
  PutI32(out, NAMES_FIELD_ID);
  PutI32(out, -1);
  for (const auto& r : db.records) {
    // A name is text up to its first NUL; the file keeps it that way.
    const char* s = r->name.c_str();
    out.insert(out.end(), s, s + std::strlen(s) + 1);
  }
  const FieldTable& f = Fields();
  for (int id : f.written) {
    PutI32(out, id);
    PutI32(out, 4);
    for (const auto& r : db.records) PutI32(out, *PlayerRecordEntry(*r, f.position[id]));
  }
  return out;
}

PlayersReadResult ReadPlayersFile(const char* path, PlayerDatabase& db) {
  db.path = path ? path : "";
  std::FILE* fp = std::fopen(db.path.c_str(), "rb");
  // A file that exists but cannot be opened is reported as damaged, so that the caller does not
  // take it for absent.
  if (!fp) return errno == ENOENT ? PLAYERS_FILE_MISSING : PLAYERS_FILE_DAMAGED;
  std::vector<uint8_t> data;
  uint8_t chunk[16384];
  bool ok = true;
  for (;;) {
    size_t got = std::fread(chunk, 1, sizeof chunk, fp);
    data.insert(data.end(), chunk, chunk + got);
    if (data.size() > PLAYERS_FILE_MAX_BYTES) ok = false;
    // A short read means end of file or an error, which ferror tells apart below. Past 64 MiB the
    // loop gives up.
    if (got < sizeof chunk || !ok) break;
  }
  if (std::ferror(fp)) ok = false;
  std::fclose(fp);
  if (!ok) return PLAYERS_FILE_DAMAGED;
  PlayerDatabase read;
  PlayersReadResult r = DecodePlayersFile(data.data(), data.size(), read);
  if (r != PLAYERS_READ_OK) return r;
  db.records = std::move(read.records);
  db.count = read.count;
  db.nextId = read.nextId;
  return r;
}

int WritePlayersFile(const char* path, const PlayerDatabase& db, int* error) {
  std::vector<uint8_t> image = EncodePlayersFile(db);
  return WriteFileAtomic(path, image.data(), image.size(), error);
}
