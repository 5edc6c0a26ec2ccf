// The position files of the trick and instruction movies read back as play-mode-0 positions
// with their two balls on the table.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "media/movies.h"
#include "shell/game_file.h"

namespace {

// A failed ASSERT stops at the first file that is absent or undecodable, while a failed EXPECT
// lets the remaining files be checked too.
TEST(TrickPositions, EveryPositionFileReadsAsAPositionOnTheTable) {
  int checked = 0;
  for (int i = 0; i < MovieTableSize(); ++i) {
    const MovieTableRow& row = MovieTableEntry(i);
    // Rows without a position file have nothing to decode and do not count as checked.
    if (!row.positionFile) continue;
    std::ifstream in(std::string(BZ_DATA_DIR) + "/trick/" + row.positionFile, std::ios::binary);
    ASSERT_TRUE(in) << row.positionFile;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    GameFile f{};
    ASSERT_EQ(DecodeGameFile(bytes.data(), bytes.size(), 1, &f), GAME_FILE_OK) << row.positionFile;
    EXPECT_EQ(f.version, GAME_FILE_VERSION);
    EXPECT_EQ(f.playMode, 0) << row.positionFile;
    EXPECT_EQ(f.tableKind, 1);
    int onTable = 0;
    for (int b = 0; b < GAME_FILE_BALLS; ++b) {
      if (f.balls[b].phase == PHASE_OFF_TABLE) continue;
      ++onTable;
      // Both limits are strict and symmetric about zero, so positions are measured from the
      // table's centre; pos[1] is not checked.
      EXPECT_LT(std::fabs(f.balls[b].pos[0]), 22.0) << row.positionFile << " ball " << b;
      EXPECT_LT(std::fabs(f.balls[b].pos[2]), 44.0) << row.positionFile << " ball " << b;
    }
    EXPECT_EQ(onTable, 2) << row.positionFile;
    // With exactly two balls on the table, this leaves ball 0 and one other.
    EXPECT_NE(f.balls[0].phase, PHASE_OFF_TABLE) << "the cue ball";
    ++checked;
  }
  // Without this the test would pass having read nothing, were no row to name a file.
  EXPECT_GT(checked, 0);
}

}  // namespace
