// Block decoders and DPCM sound: encoder round trips, the table values and single codes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/movie_codecs.h"
#include "tools/movies/mve_encoder.h"

namespace {

// The frame is 4 by 3 blocks of 8 pixels, 32 by 24 in all. With one map nibble per block, a full
// frame of 12 blocks takes 6 map bytes.
constexpr int kWb = 4, kHb = 3, kW = kWb * 8, kH = kHb * 8;

struct Frames {
  std::vector<uint8_t> cur = std::vector<uint8_t>(kW * kH, 0), prev = std::vector<uint8_t>(kW * kH, 0);
  // The view points into the two vectors, so it is valid only while this object lives and they are
  // not resized. The last value is 0 for one byte per pixel; the 16-bit test passes 1.
  MveFrames View() { return MveFrames{cur.data(), prev.data(), kW, kWb, kHb, 1, 0}; }
};

// The delta table's upper half mirrors the lower one: entry 256 - n is the negative of entry n, as
// 255 is of 1 and 129 of 127.
TEST(MovieCodecs, TablesHoldTheirEdgeRows) {
  EXPECT_EQ(dpcmDeltaTable[0], 0);
  EXPECT_EQ(dpcmDeltaTable[43], 43);
  EXPECT_EQ(dpcmDeltaTable[44], 47);
  EXPECT_EQ(dpcmDeltaTable[127], -1);
  EXPECT_EQ(dpcmDeltaTable[128], 1);
  EXPECT_EQ(dpcmDeltaTable[255], -dpcmDeltaTable[1]);
  EXPECT_EQ(dpcmDeltaTable[129], 1);  // the negative of entry 127
  struct Row { int b, x, y; };
  // The rows fit two runs. Below 56, x is 8 + b % 7 and y is b / 7, so 55 gives (14, 7). From 56
  // on, with n = b - 56, x is n % 29 - 14 and y is 8 + n / 29, so 255 has n = 199 and gives (11,
  // 14).
  for (Row r : {Row{0, 8, 0}, Row{7, 8, 1}, Row{55, 14, 7}, Row{56, -14, 8}, Row{84, 14, 8}, Row{255, 11, 14}}) {
    EXPECT_EQ(nearMotionTable[r.b].x, r.x) << r.b;
    EXPECT_EQ(nearMotionTable[r.b].y, r.y) << r.b;
  }
  EXPECT_EQ(farMotionTable[0].x, -8);
  // Each nibble is an offset plus 8, x in the low one and y in the high one, so 0x88 means no
  // motion.
  EXPECT_EQ(farMotionTable[0x88].x, 0);
  EXPECT_EQ(farMotionTable[0x88].y, 0);
  EXPECT_EQ(farMotionTable[255].y, 7);
}

TEST(MovieCodecs, DpcmRepeatsOnZeroAddsOneOn128AndWraps) {
  const uint8_t codes[] = {0, 128, 128, 0, 127};
  int16_t out[5];
  // From 100 the deltas 0, 1, 1, 0, -1 give 100, 101, 102, 102, 101. The return value is the last
  // sample, ready to start the next call.
  EXPECT_EQ(MveDpcmMono(out, codes, 5, 100), 101);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[1], 101);
  EXPECT_EQ(out[3], 102);
  EXPECT_EQ(out[4], 101);
  const uint8_t up[] = {119};  // +32589
  int16_t w;
  MveDpcmMono(&w, up, 1, 32000);
  // The sum 64589 does not fit 16 bits and wraps to -947 instead of being clamped.
  EXPECT_EQ(w, static_cast<int16_t>(32000 + 32589 - 65536));
  const uint8_t stereo[] = {128, 255, 128, 255};
  int16_t s[4];
  int16_t p[2] = {10, -10};
  // Codes alternate between left and right, and the count is in pairs. `p` holds the running value
  // of each side and is updated in place: the left goes from 10 to 12 by two steps of 1.
  MveDpcmStereo(s, stereo, 2, p);
  EXPECT_EQ(p[0], 12);
  EXPECT_EQ(p[1], -10 + 2 * dpcmDeltaTable[255]);
}

TEST(MovieCodecs, DpcmEncoderRoundTripFollowsTheWave) {
  std::vector<int16_t> wave(500);
  // A sawtooth rising 300 a sample, then dropping 29700 every 100 samples, the hard case for delta
  // coding. The unsigned arithmetic wraps for small i, and the cast brings it back: i = 0 gives
  // -15000.
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<int16_t>((i % 100) * 300 - 15000);
  std::vector<int16_t> coded = wave;
  // The encoder overwrites `coded` with the values a decoder will reproduce. That is why the
  // output must equal `coded` exactly but only come near `wave`. The first sample is stored whole
  // in two bytes, low byte first, and each later one takes one code.
  std::vector<uint8_t> bytes = EncodeDpcmMono(coded);
  ASSERT_EQ(bytes.size(), 2 + wave.size() - 1);
  std::vector<int16_t> out(wave.size() - 1);
  MveDpcmMono(out.data(), bytes.data() + 2, static_cast<int>(out.size()), static_cast<int16_t>(bytes[0] | bytes[1] << 8));
  for (size_t i = 1; i < wave.size(); ++i) {
    EXPECT_EQ(out[i - 1], coded[i]);
    EXPECT_LT(std::abs(coded[i] - wave[i]), 2000);
  }
}

// Frames of every kind of block: flat, two colours, three, four, many, and unchanged.
TEST(MovieCodecs, Frame8EncoderRoundTrip) {
  // `shown` is the last frame and `older` the one before it. The encoder leaves its new picture in
  // `older`, and the swap at the end of each pass makes that the last frame, as a player's two
  // buffers would.
  std::vector<uint8_t> shown(kW * kH, 0), older(kW * kH, 0), map, data;
  for (int frame = 0; frame < 4; ++frame) {
    std::vector<uint8_t> want(kW * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        int block = (y / 8) * kWb + x / 8;
        uint8_t v = 0;
        // Adding the frame number gives each block another kind every frame. With 12 blocks, each
        // of the six kinds occurs twice per frame.
        switch ((block + frame) % 6) {
          case 0: v = 9; break;
          case 1: v = (x + y) % 2 ? 3 : 200; break;
          case 2: v = static_cast<uint8_t>(10 + (x * 3 + y) % 3); break;
          case 3: v = static_cast<uint8_t>(20 + (x + 2 * y) % 4); break;
          case 4: v = static_cast<uint8_t>(x * 7 + y * 13 + frame); break;
          default: v = shown[y * kW + x]; break;
        }
        want[y * kW + x] = v;
      }
    EncodeFrame8(want.data(), shown.data(), older.data(), kWb, kHb, &map, &data);
    EXPECT_EQ(older, want) << "frame " << frame;
    std::swap(shown, older);
  }
}

// Single codes against hand-built data.
TEST(MovieCodecs, Frame8SingleCodes) {
  struct Case {
    const char* name;
    uint8_t code;
    std::vector<uint8_t> data;
    int px, py;          // a pixel of block 1 (at x 8) to check
    uint8_t expected;
  };
  // Previous frame: value x + y; current frame before decoding: 0 except block 0 = 77.
  const std::vector<Case> cases = {
      {"copy previous", 0, {}, 9, 2, 11},
      {"unchanged", 1, {}, 9, 2, 0},
      {"code 5 (0,0) equals code 0", 5, {0, 0}, 9, 2, 11},
      {"code 3 parameter 0 copies 8 pixels to the left", 3, {0}, 9, 2, 77},
      {"far motion 0x88 copies the same block", 4, {0x88}, 9, 2, 11},
      {"code 7 with P0 == P1 takes the bit-pattern form", 7, {5, 5, 0xFF, 0, 0, 0, 0, 0, 0, 0}, 9, 2, 5},
      {"code 7 P0 > P1: squares", 7, {6, 4, 0x01, 0x00}, 8, 0, 4},
      {"code 7 P0 > P1: clear square", 7, {6, 4, 0x01, 0x00}, 10, 0, 6},
      {"one colour", 14, {42}, 15, 7, 42},
      {"checkerboard", 15, {1, 2}, 9, 0, 2},
      {"quadrants", 13, {1, 2, 3, 4}, 13, 6, 4},
  };
  // Block 0 is kept at 77 as a source for copies within the current frame, while the previous
  // frame has 11 at (9, 2). A result of 77, 11 or 0 thus tells which frame was read, or that the
  // block was left alone. For the squares of code 7, the data bit 0x01 picks the second colour, 4,
  // for the square at (8, 0), and the clear bit next to it leaves 6 at (10, 0).
  for (const Case& c : cases) {
    Frames f;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) f.prev[y * kW + x] = static_cast<uint8_t>(x + y);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) f.cur[y * kW + x] = 77;
    // The low nibble belongs to the left block of a pair, the high nibble to the right one.
    uint8_t map = static_cast<uint8_t>(1 | c.code << 4);  // block 0 unchanged, block 1 the code
    MveArea area{};
    ASSERT_EQ(MveDecodeFrame8(f.View(), &map, 1, c.data.data(), c.data.size(), 0, 0, 2, 1, &area), 1) << c.name;
    EXPECT_EQ(f.cur[c.py * kW + c.px], c.expected) << c.name;
  }
}

TEST(MovieCodecs, Frame8RefusesDamagedData) {
  struct Case {
    const char* name;
    uint8_t map;
    std::vector<uint8_t> data;
  };
  // Each block is decoded at column 3 of the top row, with its code in the map's low nibble. A
  // motion of -8 rows therefore starts above the frame. Near motion 6 is (14, 0), which would read
  // x from 38 to 45 in a frame 32 wide.
  const std::vector<Case> cases = {
      {"raw block short of its 64 bytes", 0x1B, std::vector<uint8_t>(63, 1)},
      {"pattern without its bytes", 0x17, {1, 2, 3}},
      {"motion that reads above the frame", 0x15, {0, static_cast<uint8_t>(-8)}},
      {"motion that reads past the right edge", 0x12, {6}},
  };
  for (const Case& c : cases) {
    Frames f;
    EXPECT_EQ(MveDecodeFrame8(f.View(), &c.map, 1, c.data.data(), c.data.size(), 3, 0, 1, 1, nullptr), 0) << c.name;
  }
  Frames f;
  uint8_t map = 0x11;
  // Columns 3 and 4 are asked for, but the last column is 3. In the next call four blocks need two
  // map bytes and only one is given.
  EXPECT_EQ(MveDecodeFrame8(f.View(), &map, 1, nullptr, 0, 3, 0, 2, 1, nullptr), 0) << "area outside the frame";
  EXPECT_EQ(MveDecodeFrame8(f.View(), &map, 1, nullptr, 0, 0, 0, 4, 1, nullptr), 0) << "map too short";
}

TEST(MovieCodecs, Frame8SkipCodeLeavesPairsAndStopsAtTheEnd) {
  Frames f;
  std::fill(f.prev.begin(), f.prev.end(), 5);
  // Code 6 with count 0: this pair and the next pair stay; then two copies; a second skip
  // with a large count runs past the end of the frame.
  const uint8_t map[] = {0x06, 0x00, 0x00, 0xF6};
  ASSERT_EQ(MveDecodeFrame8(f.View(), map, sizeof map, nullptr, 0, 0, 0, kWb, kHb, nullptr), 1);
  // Copied pixels become 5 and skipped ones stay 0. Row 8 begins the second row of blocks, so
  // these offsets check blocks 0, 3, 4, 5 and 6.
  EXPECT_EQ(f.cur[0], 0);
  EXPECT_EQ(f.cur[3 * 8], 0);
  EXPECT_EQ(f.cur[8 * kW + 0], 5);  // blocks 4 and 5 copied
  EXPECT_EQ(f.cur[8 * kW + 8], 5);
  EXPECT_EQ(f.cur[8 * kW + 16], 0);
}

TEST(MovieCodecs, Frame16WidthOneDecodesOnlyTheLowNibble) {
  std::vector<uint8_t> cur(16 * 8, 0), prev(16 * 8, 0);
  // Two bytes per pixel make one block 16 bytes wide, so the last byte checked is the high byte of
  // the bottom right pixel.
  MveFrames f{cur.data(), prev.data(), 16, 1, 1, 1, 1};
  // Second stream offset, then code 14's colour; the high nibble (11, raw) is never reached.
  const uint8_t data[] = {4, 0, 0x1F, 0x00};
  const uint8_t map = 0xBE;
  MveArea area{};
  ASSERT_EQ(MveDecodeFrame16(f, &map, 1, data, sizeof data, 0, 0, 1, 1, &area), 1);
  EXPECT_EQ(cur[0], 0x1F);
  EXPECT_EQ(cur[15 + 7 * 16], 0x00);
  EXPECT_EQ(area.width, 16);  // bytes in true colour
}

TEST(MovieCodecs, MapFrameRawThenCopies) {
  std::vector<uint8_t> cur(16 * 8, 0), prev(16 * 8, 9);
  MveFrames f{cur.data(), prev.data(), 16, 2, 1, 1, 0};
  // One 16-bit word per block, low byte first, comes before the raw pixels. The second is 0xBFF8,
  // and 8 pixels left of block 1 is the start of the previous frame's row.
  std::vector<uint8_t> data = {0, 0, 0xF8, 0xBF};  // block 0 raw, block 1 from the previous frame at -8
  for (int i = 0; i < 64; ++i) data.push_back(static_cast<uint8_t>(i));
  ASSERT_EQ(MveDecodeMapFrame(f, data.data(), data.size(), nullptr), 1);
  EXPECT_EQ(cur[1 * 16 + 2], 10);  // raw row 1, pixel 2
  EXPECT_EQ(cur[8], 9);            // copied from the previous frame
  // Both words ask for raw blocks, but none of the 128 pixel bytes follow, so the frame is
  // refused.
  std::vector<uint8_t> shortData = {0, 0, 0, 0};
  EXPECT_EQ(MveDecodeMapFrame(f, shortData.data(), shortData.size(), nullptr), 0);
  std::vector<uint8_t> outside = {0x00, 0x20, 0x00, 0x20};  // offsets far before the frame
  EXPECT_EQ(MveDecodeMapFrame(f, outside.data(), outside.size(), nullptr), 0);
}

}  // namespace
