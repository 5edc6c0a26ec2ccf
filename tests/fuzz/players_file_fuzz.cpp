// Fuzz target of the "players.sts" reader: any image either is refused or reads, and whatever
// reads writes again into an image that reads back with the same players. (A rating read as 0
// takes its default on the way back, so the image itself is stable from the second writing on.)
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "players/players.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlayerDatabase db;
  if (DecodePlayersFile(data, size, db) != PLAYERS_READ_OK) return 0;
  std::vector<uint8_t> image = EncodePlayersFile(db);
  PlayerDatabase back;
  if (DecodePlayersFile(image.data(), image.size(), back) != PLAYERS_READ_OK) Fail("rewrite unreadable");
  if (back.count != db.count) Fail("rewrite lost players");
  for (int i = 0; i < db.count; ++i)
    if (back.records[i]->name != db.records[i]->name) Fail("rewrite changed a name");
  std::vector<uint8_t> second = EncodePlayersFile(back);
  PlayerDatabase third;
  if (DecodePlayersFile(second.data(), second.size(), third) != PLAYERS_READ_OK ||
      EncodePlayersFile(third) != second)
    Fail("rewrite not stable");
  return 0;
}
