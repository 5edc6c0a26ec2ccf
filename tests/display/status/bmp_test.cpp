/*
 * Tests the BMP codec in three parts: decoding, fitting palettes into the 256-entry display
 * palette, and writing frame dumps. MakeBmp turns a BmpLayout into file bytes whose pixels follow
 * a formula, so ExpectPicture can work out each expected value again, and the same builder yields
 * the damaged files. The palette tests start mostly from GreyImage, where pixel, entry and grey
 * level share one number, so a moved colour shows where it came from. The dump tests read the
 * output at fixed byte offsets.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/bmp_codec.h"

namespace {

const BmpPixelForm kPaletted = {1, 0, 0, 0, 0, 0, 0};
// After the leading 0 come the red, green and blue shifts (11, 5, 0) and then their widths in bits
// (5, 6, 5).
const BmpPixelForm k565 = {0, 11, 5, 0, 5, 6, 5};

// Describes one generated file; the defaults give a valid 3 x 2 picture. The case tables fill the
// fields by position, so {3, 2, 8, 4, 0, 40, 6} sets extraGap to 6, and reordering the fields
// would silently change the cases.
struct BmpLayout {
  int32_t width = 3;
  int32_t height = 2;  // negative: top-down
  int bitCount = 8;
  uint32_t colorsUsed = 4;
  uint32_t compression = 0;
  uint32_t headerSize = 40;
  int extraGap = 0;          // bytes between the palette and the rows (honoured through the offset)
  // Alters the offset field but moves no data. With 4 colours the rows start at 14 + 40 + 16 = 70,
  // so -8 points at 62, inside the palette.
  int64_t offsetDelta = 0;   // added to the correct pixel-data offset
};

// Writes the low byte first, as BMP files store numbers: 0x4D42 comes out as the letters BM.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// Picture: pixel (x, y) = (x + 2 * y) % colours, palette entry i = (blue i, green 10 i, red 20 i).
int Picture(int x, int y, int colours) { return (x + 2 * y) % colours; }

// Appends the 14-byte file header, the information header, the palette, the gap and the rows, in
// that order. The default layout gives 70 bytes before the rows and two rows of 4 bytes, 78 in
// all. Sizes the decoder should refuse are written into the header as they are.
std::vector<uint8_t> MakeBmp(const BmpLayout& s) {
  const int colours = s.colorsUsed ? int(s.colorsUsed) : (1 << s.bitCount);
  // At most 256 entries are written, though the header and the offset still count all that were
  // claimed, such as 300.
  const int paletteCount = colours > 256 ? 256 : colours;
  // Widened before the negation, because -INT32_MIN does not fit in 32 bits.
  const int64_t h = s.height < 0 ? -int64_t(s.height) : int64_t(s.height);
  const int stride = BmpStride(s.width, s.bitCount);
  std::vector<uint8_t> v;
  const uint32_t offset = uint32_t(14 + s.headerSize + 4 * uint32_t(colours) + s.extraGap + s.offsetDelta);
  Put16(v, 0x4D42);
  Put32(v, 0);
  Put32(v, 0);
  Put32(v, offset);
  Put32(v, s.headerSize);
  Put32(v, uint32_t(s.width));
  Put32(v, uint32_t(s.height));
  Put16(v, 1);
  Put16(v, uint32_t(s.bitCount));
  Put32(v, s.compression);
  for (int i = 0; i < 3; ++i) Put32(v, 0);
  Put32(v, s.colorsUsed);
  Put32(v, 0);
  // A size of 108 adds 68 zero bytes. A size below 40 adds none and shortens nothing: only the
  // size field claims the smaller header.
  for (uint32_t i = 40; i < s.headerSize; ++i) v.push_back(0);
  for (int i = 0; i < paletteCount; ++i) {
    v.push_back(uint8_t(i));
    v.push_back(uint8_t(10 * i));
    v.push_back(uint8_t(20 * i));
    v.push_back(0);
  }
  for (int i = 0; i < s.extraGap; ++i) v.push_back(0xEE);
  // Zero, negative or very large sizes get no rows, so a claimed 65536 x 65536 picture costs no
  // memory here.
  if (s.width <= 0 || h > 64 || s.width > 64) return v;
  for (int r = 0; r < int(h); ++r) {
    // A positive height stores the bottom row first: with height 2, stored row 0 is picture row 1.
    // A negative height stores the rows in picture order.
    const int y = s.height > 0 ? int(h) - 1 - r : r;
    std::vector<uint8_t> row(size_t(stride), 0xAA);  // padding must be skipped
    for (int x = 0; x < s.width; ++x) {
      const int p = Picture(x, y, colours);
      if (s.bitCount == 8) {
        row[size_t(x)] = uint8_t(p);
      } else if (x & 1) {
        // Two 4-bit pixels share a byte, the even x in the high half: values 1 and 2 give 0x12.
        // With an odd width the last low half keeps the filler.
        row[size_t(x / 2)] = uint8_t((row[size_t(x / 2)] & 0xF0) | p);
      } else {
        row[size_t(x / 2)] = uint8_t((p << 4) | (row[size_t(x / 2)] & 0x0F));
      }
    }
    v.insert(v.end(), row.begin(), row.end());
  }
  return v;
}

// The sizes are checked before the pixels are indexed. A failed ASSERT leaves only this function,
// and the calling test carries on.
void ExpectPicture(const BmpImage& img, int width, int height, int colours) {
  ASSERT_EQ(img.width, width);
  ASSERT_EQ(img.height, height);
  ASSERT_EQ(img.colorCount, colours);
  ASSERT_NE(img.pixels, nullptr);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(img.pixels[y * width + x], Picture(x, y, colours)) << x << "," << y;
}

// width, height and colours are what the decoded image must report, so height is positive even for
// a top-down file, and a colour count stored as 0 becomes 256 or 16.
struct ReadCase {
  const char* name;
  BmpLayout layout;
  int width, height, colours;
};

TEST(BmpRead, DecodesTheStoredPicture) {
  const ReadCase cases[] = {
      {"bottom-up", {3, 2, 8, 4}, 3, 2, 4},
      {"top-down", {3, -2, 8, 4}, 3, 2, 4},
      {"4-bit odd width", {5, 3, 4, 16}, 5, 3, 16},
      {"8-bit colours used 0", {2, 2, 8, 0}, 2, 2, 256},
      {"4-bit colours used 0", {3, 1, 4, 0}, 3, 1, 16},
      {"gap before the rows", {3, 2, 8, 4, 0, 40, 6}, 3, 2, 4},
      {"larger header", {3, 2, 8, 4, 0, 108}, 3, 2, 4},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = MakeBmp(c.layout);
    BmpImage img;
    ASSERT_EQ(DecodeBmp(file.data(), file.size(), 1, kPaletted, img), 1);
    ExpectPicture(img, c.width, c.height, c.colours);
    FreeImage(img);
  }
}

TEST(BmpRead, ResourceFormStartsAtTheInformationHeader) {
  const std::vector<uint8_t> file = MakeBmp({4, 3, 8, 6});
  BmpImage img;
  // The 0 tells the decoder that there is no file header. That header holds the pixel offset, so
  // the rows must be found from the header and palette sizes instead.
  ASSERT_EQ(DecodeBmp(file.data() + 14, file.size() - 14, 0, kPaletted, img), 1);
  ExpectPicture(img, 4, 3, 6);
  FreeImage(img);
}

TEST(BmpRead, PaletteIsConvertedForTheDisplay) {
  const std::vector<uint8_t> file = MakeBmp({2, 2, 8, 4});
  BmpImage img;
  ASSERT_EQ(DecodeBmp(file.data(), file.size(), 1, kPaletted, img), 1);
  // Three bytes per colour, so entry 3 starts at byte 9.
  const uint8_t* bytes = ImagePaletteBytes(img);
  // Entry 3 is blue 3, green 30, red 60: packed as red, green, blue.
  EXPECT_EQ(bytes[9], 60);
  EXPECT_EQ(bytes[10], 30);
  EXPECT_EQ(bytes[11], 3);
  FreeImage(img);

  ASSERT_EQ(DecodeBmp(file.data(), file.size(), 1, k565, img), 1);
  // 60 >> 3 is 7, 30 >> 2 is 7 and 3 >> 3 is 0, which pack to 0x38E0.
  EXPECT_EQ(img.palette[3], (uint32_t(60 >> 3) << 11) | (uint32_t(30 >> 2) << 5) | uint32_t(3 >> 3));
  FreeImage(img);
}

// Pairs a layout with an optional cut made after the file is built. As 0 means no cut, the case
// called empty file keeps one byte.
struct BadCase {
  const char* name;
  BmpLayout layout;
  size_t truncateTo;  // 0: keep the whole file
};

// A refused file must leave every size at 0 and pixels null. Of the cut files, the one with short
// rows keeps 75 of 78 bytes, one whole row and a single byte of the next; the one with a short
// palette keeps 7 of its 16 palette bytes.
TEST(BmpRead, DamagedFilesGiveAnEmptyImage) {
  const BadCase cases[] = {
      {"negative width", {-3, 2, 8, 4}, 0},
      {"zero height", {3, 0, 8, 4}, 0},
      {"size overflow", {0x10000, 0x10000, 8, 4}, 0},
      {"most negative height", {3, INT32_MIN, 8, 4}, 0},
      {"more than 256 colours", {3, 2, 8, 300}, 0},
      {"bit count 24", {3, 2, 24, 4}, 0},
      {"bit count 1", {3, 2, 1, 2}, 0},
      {"compressed", {3, 2, 8, 4, 1}, 0},
      {"header shorter than 40", {3, 2, 8, 4, 0, 12}, 0},
      {"pixel offset past the end", {3, 2, 8, 4, 0, 40, 0, 4096}, 0},
      {"pixel offset inside the palette", {3, 2, 8, 4, 0, 40, 0, -8}, 0},
      {"short rows", {3, 2, 8, 4}, 14 + 40 + 16 + 5},
      {"short palette", {3, 2, 8, 4}, 14 + 40 + 7},
      {"short header", {3, 2, 8, 4}, 30},
      {"empty file", {3, 2, 8, 4}, 1},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = MakeBmp(c.layout);
    if (c.truncateTo) file.resize(c.truncateTo);
    BmpImage img;
    img.slotId = 7;
    EXPECT_EQ(DecodeBmp(file.data(), file.size(), 1, kPaletted, img), 0);
    EXPECT_EQ(img.width, 0);
    EXPECT_EQ(img.height, 0);
    EXPECT_EQ(img.colorCount, 0);
    EXPECT_EQ(img.pixels, nullptr);
    // The empty image goes through every later step without harm.
    ShiftImagePalette(img);
    uint8_t palette[256][3] = {};
    PlacePaletteAt90(img, palette);
    RemapToPalette(img, palette);
    FreeImage(img);
    EXPECT_EQ(img.pixels, nullptr);
  }
}

// Damaged copies of a valid file: every header byte run through a set of hostile values, and
// files cut at every length. Each either decodes to a consistent image or to the empty one.
TEST(BmpRead, HostileHeaderBytesNeverReadOutsideTheFile) {
  const std::vector<uint8_t> good = MakeBmp({5, -3, 4, 16});
  const uint8_t values[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
  // The bound of 118 covers both headers and the 16 palette entries, while the 12 bytes of rows
  // stay untouched.
  for (size_t at = 0; at < 54 + 16 * 4; ++at)
    for (uint8_t v : values) {
      std::vector<uint8_t> file = good;
      file[at] = v;
      // An exact-size copy, so reading past the end is caught by the sanitizers.
      std::vector<uint8_t> exact(file.begin(), file.end());
      BmpImage img;
      // Both outcomes are allowed, since a changed palette byte, for one, does no harm to the
      // file. What counts is that success comes with usable sizes and pixels.
      if (DecodeBmp(exact.data(), exact.size(), 1, kPaletted, img)) {
        ASSERT_GT(img.width, 0);
        ASSERT_GT(img.height, 0);
        ASSERT_LE(img.colorCount, 256);
        ASSERT_NE(img.pixels, nullptr);
      } else {
        ASSERT_EQ(img.pixels, nullptr);
      }
      FreeImage(img);
    }
  // The rows end exactly at the end of the file, so losing even the last byte must make the
  // decoder refuse it.
  for (size_t len = 0; len < good.size(); ++len) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(len));
    BmpImage img;
    EXPECT_EQ(DecodeBmp(cut.data(), cut.size(), 1, kPaletted, img), 0) << len;
    FreeImage(img);
  }
}

// An image with n colours (colour i = (i, i, i)) of one pixel per colour, pixel i = i.
BmpImage GreyImage(int n) {
  BmpImage img;
  img.width = n;
  img.height = 1;
  img.colorCount = n;
  // The caller owns this array and gives it back through FreeImage.
  img.pixels = new uint8_t[size_t(n)];
  uint8_t* bytes = ImagePaletteBytes(img);
  for (int i = 0; i < n; ++i) {
    img.pixels[i] = uint8_t(i);
    bytes[i * 3] = bytes[i * 3 + 1] = bytes[i * 3 + 2] = uint8_t(i);
  }
  return img;
}

// 0x77 marks entries nobody wrote. Merging 256 colours fills 10 to 245, so colour 235 is the last
// to fit and both neighbours keep the marker.
TEST(BmpPalette, FittingStaysInsideTheProgramEntries) {
  uint8_t palette[256][3];
  std::memset(palette, 0x77, sizeof palette);
  BmpImage big = GreyImage(256);
  MergePaletteInto(big, palette);
  EXPECT_EQ(palette[10][0], 0);
  EXPECT_EQ(palette[245][0], 235);
  EXPECT_EQ(palette[9][0], 0x77);
  EXPECT_EQ(palette[246][0], 0x77);

  std::memset(palette, 0x77, sizeof palette);
  // Placed below 90 there is room for 80 colours, 10 to 89, which makes colour 79 the last. Pixels
  // of the colours that do not fit must still land inside that range.
  PlacePaletteAt90(big, palette);
  EXPECT_EQ(palette[9][0], 0x77);
  EXPECT_EQ(palette[10][0], 0);
  EXPECT_EQ(palette[89][0], 79);
  EXPECT_EQ(palette[90][0], 0x77);
  for (int i = 0; i < 256; ++i) {
    EXPECT_GE(big.pixels[i], 10);
    EXPECT_LE(big.pixels[i], 89);
  }
  FreeImage(big);

  BmpImage small = GreyImage(4);
  PlacePaletteAt90(small, palette);
  // A small palette is placed against the upper end: 4 colours start at 90 - 4 = 86.
  EXPECT_EQ(small.pixels[0], 86);
  EXPECT_EQ(small.pixels[3], 89);
  EXPECT_EQ(palette[88][0], 2);
  FreeImage(small);
}

// Black matches entries 3, 40 and 50 exactly. Entry 3 is passed over and the tie goes to the lower
// of the others, 40. Red has no exact match and takes 60, since the 200 grey elsewhere is much
// further away.
TEST(BmpPalette, RemapPicksTheNearestAndLowestEntry) {
  uint8_t palette[256][3];
  std::memset(palette, 200, sizeof palette);
  // Pure black at 40 and 50 (and at the system entry 3, which is never used).
  std::memset(palette[3], 0, 3);
  std::memset(palette[40], 0, 3);
  std::memset(palette[50], 0, 3);
  palette[60][0] = 250, palette[60][1] = 10, palette[60][2] = 10;
  BmpImage img;
  img.width = 3;
  img.height = 1;
  img.colorCount = 2;
  img.pixels = new uint8_t[3]{0, 1, 0};
  uint8_t* bytes = ImagePaletteBytes(img);
  bytes[0] = bytes[1] = bytes[2] = 0;                  // colour 0 black
  bytes[3] = 255, bytes[4] = 0, bytes[5] = 0;         // colour 1 red
  RemapToPalette(img, palette);
  EXPECT_EQ(img.pixels[0], 40);
  EXPECT_EQ(img.pixels[1], 60);
  EXPECT_EQ(img.pixels[2], 40);
  // After remapping, the palette bytes no longer hold colours: byte i is the display entry that
  // colour i was given.
  EXPECT_EQ(bytes[0], 40);  // the key of a remapped banner
  EXPECT_EQ(bytes[1], 60);
  FreeImage(img);
}

// 250 colours moved up by ten would need 260 entries, so the count stops at 246 and colour 235 is
// the last one kept, at 245.
TEST(BmpPalette, ShiftMakesRoomForTheLowStaticColours) {
  BmpImage img = GreyImage(250);
  img.pixels[249] = 249;
  // Replaces the 0 that GreyImage put here, to test the lowest value that is sent to entry 10.
  img.pixels[0] = 246;
  ShiftImagePalette(img);
  EXPECT_EQ(img.colorCount, 246);
  const uint8_t* bytes = ImagePaletteBytes(img);
  EXPECT_EQ(bytes[10 * 3], 0);
  EXPECT_EQ(bytes[245 * 3], 235);
  EXPECT_EQ(img.pixels[0], 10);    // 246 and above go to entry 10
  EXPECT_EQ(img.pixels[249], 10);
  EXPECT_EQ(img.pixels[5], 15);
  FreeImage(img);
}

// An image with room to spare keeps all its colours, ten entries higher, and its pixels follow.
TEST(BmpPalette, ShiftOfASmallImageMovesEveryColourUpByTen) {
  BmpImage img = GreyImage(20);
  uint8_t* bytes = ImagePaletteBytes(img);
  for (int i = 0; i < 20; ++i) bytes[i * 3] = uint8_t(100 + i);  // red tells the colours apart
  ShiftImagePalette(img);
  EXPECT_EQ(img.colorCount, 30);
  bytes = ImagePaletteBytes(img);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(bytes[(10 + i) * 3], 100 + i) << i;
    EXPECT_EQ(img.pixels[i], 10 + i) << i;
  }
  FreeImage(img);
}

TEST(BmpDump, HeaderAndRowsOfA565Frame) {
  // Two rows of three 16-bit pixels with a pitch of 8 bytes.
  const uint16_t red565 = 0xF800, green565 = 0x07E0, blue565 = 0x001F, mid = (10 << 11) | (33 << 5) | 7;
  // Each row has 6 bytes of pixels and 2 bytes that belong to the pitch alone.
  uint8_t frame[16] = {};
  const uint16_t top[3] = {red565, green565, blue565};
  const uint16_t bottom[3] = {mid, 0, 0xFFFF};
  for (int x = 0; x < 3; ++x) {
    frame[x * 2] = uint8_t(top[x]), frame[x * 2 + 1] = uint8_t(top[x] >> 8);
    frame[8 + x * 2] = uint8_t(bottom[x]), frame[8 + x * 2 + 1] = uint8_t(bottom[x] >> 8);
  }
  const std::vector<uint8_t> out = EncodeFrameBmp(frame, 3, 2, 8, 16, nullptr);
  auto le32 = [&](size_t at) {
    return uint32_t(out[at]) | uint32_t(out[at + 1]) << 8 | uint32_t(out[at + 2]) << 16 | uint32_t(out[at + 3]) << 24;
  };
  auto le16 = [&](size_t at) { return uint32_t(out[at]) | uint32_t(out[at + 1]) << 8; };
  // The rows start at 14 + 40 + 4 = 58, the last 4 being a zero field, and each row of 6 bytes is
  // padded to 8, which makes 74.
  ASSERT_EQ(out.size(), 58u + 8u * 2u);
  EXPECT_EQ(le16(0), 0x4D42u);
  EXPECT_EQ(le32(2), 74u);
  EXPECT_EQ(le32(10), 58u);
  EXPECT_EQ(le32(14), 40u);
  EXPECT_EQ(le32(18), 3u);
  EXPECT_EQ(le32(22), 2u);
  EXPECT_EQ(le16(26), 1u);
  EXPECT_EQ(le16(28), 16u);
  EXPECT_EQ(le32(46), 0u);
  EXPECT_EQ(le32(54), 0u);
  // Last frame row first, as 555.
  EXPECT_EQ(le16(58), uint32_t((10 << 10) | (16 << 5) | 7));
  EXPECT_EQ(le16(62), 0x7FFFu);
  EXPECT_EQ(le16(66), 0x7C00u);
  EXPECT_EQ(le16(68), 0x03E0u);
  EXPECT_EQ(le16(70), 0x001Fu);
  EXPECT_EQ(le16(72), 0u);  // row padding
}

TEST(BmpDump, EightBitFrameCarriesThePalette) {
  uint8_t palette[256][3] = {};
  palette[5][0] = 1, palette[5][1] = 2, palette[5][2] = 3;
  const uint8_t frame[5] = {5, 6, 7, 8, 9};
  const std::vector<uint8_t> out = EncodeFrameBmp(frame, 5, 1, 5, 8, palette);
  // 54 bytes of headers and 256 entries of 4 bytes give 1078; the row of 5 pixels is padded to 8.
  ASSERT_EQ(out.size(), 1078u + 8u);
  EXPECT_EQ(out[10] | out[11] << 8, 1078);
  EXPECT_EQ(out[28], 8);
  EXPECT_EQ(out[46] | out[47] << 8, 256);
  EXPECT_EQ(out[54 + 5 * 4 + 0], 3);  // blue, green, red, 0
  EXPECT_EQ(out[54 + 5 * 4 + 2], 1);
  EXPECT_EQ(out[1078], 5);
  EXPECT_EQ(out[1082], 9);
  EXPECT_EQ(out[1083], 0);

  // The dump reads back as the same picture.
  BmpImage img;
  ASSERT_EQ(DecodeBmp(out.data(), out.size(), 1, kPaletted, img), 1);
  EXPECT_EQ(img.width, 5);
  EXPECT_EQ(img.pixels[4], 9);
  FreeImage(img);
}

TEST(BmpDump, NameProbingTakesTheFirstFreeNumber) {
  // The process id keeps test runs going on at the same time out of each other's folder, and
  // removing it first clears what an earlier run with the same id left behind.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bz_dump_names_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  EXPECT_EQ(FindFrameDumpName(dir.string()), (dir / "fr000000.bmp").string());
  for (int i = 0; i < 5; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "fr%06d.bmp", i);
    // Empty files are enough, because a name counts as taken once the file exists. With 0 to 4
    // taken, the next name is number 5.
    std::FILE* f = std::fopen((dir / name).string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  EXPECT_EQ(FindFrameDumpName(dir.string()), (dir / "fr000005.bmp").string());
  std::filesystem::remove_all(dir);
}

}  // namespace
