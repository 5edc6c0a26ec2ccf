// Fuzz target of the game-file reader: any image either is refused or loads, and whatever
// loads saves again into an image that loads.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/core_state.h"
#include "core/motion.h"
#include "rules/rules_state.h"
#include "players/players.h"
#include "rules/match_state.h"
#include "shell/game_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int snapshot = data[0] & 1;
  rulesState.playMode = int16_t(data[0] >> 1) % 6;
  data++;
  size--;
  if (size > GAME_FILE_READ_MAX) size = GAME_FILE_READ_MAX;
  static GameFile f;
  if (DecodeGameFile(data, size, snapshot, &f) != GAME_FILE_OK) return 0;
  ApplyGameFile(f, !snapshot);
  matchState = rulesState.matchStateBackup;
  for (int i = 0; i < BALL_SLOTS; ++i) simState.balls[i] = rulesState.savedBalls[i];
  static uint8_t image[GAME_FILE_READ_MAX];
  size_t n = EncodeGameFile(image, sizeof image);
  if (n == 0 || DecodeGameFile(image, n, 0, &f) != GAME_FILE_OK) {
    std::fprintf(stderr, "a loaded file did not save into a loadable image\n");
    std::abort();
  }
  FreePlayerDatabase();
  return 0;
}
