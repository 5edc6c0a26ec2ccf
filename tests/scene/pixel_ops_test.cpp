// The system's pixel writers touch exactly the pixels asked for at every alignment.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/ddraw.h"
#include "scene/clip.h"
#include "display/pixel_ops.h"
#include "display/display_state.h"

namespace {

// Checks the pixel writers by filling a small buffer with a marker value, drawing one rectangle
// and comparing pixels inside and outside it. The test parameter picks the writer: 0 fills, 1
// copies, 2 fills through a mask. Separate tests cover the scan line table and the vote on the
// fill method.
constexpr int kPitch = 64;
constexpr int kRows = 4;

class PixelOpsTest : public ::testing::TestWithParam<int> {
 protected:
  // Must run before every drawing call, as it renews the marker bytes, installs the writers for
  // the pixel size and points the scan lines at this buffer.
  void Prepare(int bytes) {
    memory.assign(size_t(kPitch) * kRows + 16, 0xEE);
    InstallPixelOps(bytes, 0xF800, 0x07E0, 0x001F);
    displayState.viewportWidth = kPitch / bytes;
    // Offset the rows by one byte so that every alignment is met.
    BuildScanLineTable(kPitch, kRows, memory.data() + 1);
  }
  std::vector<uint8_t> memory;
};

TEST_P(PixelOpsTest, FillAndCopyTouchExactlyTheirPixels) {
  for (int bytes : {1, 2}) {
    for (int width : {1, 2, 5, 6, 9}) {
      for (int x = 0; x < 4; ++x) {
        Prepare(bytes);
        displayState.colorTable[3] = bytes == 1 ? 0x33 : 0x3344;
        uint8_t source[64];
        std::memset(source, 3, sizeof source);
        uint32_t lookup[256] = {};
        lookup[3] = 0x3344;
        uint8_t mask[64];
        std::memset(mask, 1, sizeof mask);
        if (GetParam() == 0)
          displayState.pixelOps.fillRect(PixelRect{x, 1, width, 2}, 3);
        else if (GetParam() == 1)
          displayState.pixelOps.copyRect(source, PixelRect{x, 1, width, 2}, width, lookup);
        else
          displayState.pixelOps.maskedFill(mask, PixelRect{x, 1, width, 2}, bytes == 1 ? 0x33 : 0x3344);
        for (int row = 0; row < kRows; ++row)
          for (int col = 0; col < kPitch / bytes - 1; ++col) {
            bool inside = row >= 1 && row <= 2 && col >= x && col < x + width;
            const uint8_t* p = memory.data() + 1 + row * kPitch + col * bytes;
            // Built from single bytes, low byte first, because the odd offset leaves 16-bit pixels
            // unaligned.
            uint32_t v = bytes == 1 ? p[0] : uint32_t(p[0] | (p[1] << 8));
            // A copy to 8-bit pixels keeps the source index 3, while at 16 bits it goes through
            // the lookup to 0x3344.
            uint32_t expected = inside ? (bytes == 1 ? (GetParam() == 1 ? 3u : 0x33u) : 0x3344u)
                                       : (bytes == 1 ? 0xEEu : 0xEEEEu);
            ASSERT_EQ(v, expected) << "bytes " << bytes << " width " << width << " x " << x << " at " << col
                                   << "," << row;
          }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FillCopyAndMaskedFill, PixelOpsTest, ::testing::Values(0, 1, 2));

TEST(ScanLines, AnEmptyViewStillHasItsFirstRow) {
  uint8_t row[8];
  BuildScanLineTable(8, 0, row);
  ASSERT_NE(displayState.scanLines, nullptr);
  EXPECT_EQ(displayState.scanLines[0], row);
}

// The last row, 3999, must start 3999 * 4 bytes into the buffer.
TEST(ScanLines, TableFollowsTheViewportHeight) {
  std::vector<uint8_t> big(size_t(4000) * 4);
  BuildScanLineTable(4, 4000, big.data());
  EXPECT_EQ(displayState.scanLineCount, 4000);
  EXPECT_EQ(displayState.scanLines[3999], big.data() + 3999 * 4);
}

TEST(FillMethod, VotesForWideStoresOnlyWhenClearlyFaster) {
  struct Case {
    uint32_t four[4], eight[4];
    int expectedVote;
  } cases[] = {
      {{9, 100, 100, 100}, {9, 100, 100, 100}, -3},  // same speed
      {{0, 200, 200, 100}, {0, 100, 100, 100}, 1},   // two of three passes clearly faster
      {{0, 151, 150, 149}, {0, 100, 100, 100}, -1},  // 1.5 times is not enough
  };
  for (const Case& c : cases) EXPECT_EQ(FillMethodVote(c.four, c.eight, 4), c.expectedVote);
}

}  // namespace
