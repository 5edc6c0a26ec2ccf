// DPCM sound and the 8 x 8 block picture decoders. Each block is built in a small colour
// array and then stored, so the 8-bit and the true-colour forms share one writer; every read
// of the frame data and every copy source is checked first.
#include "media/movie_codecs.h"

#include <cstring>

namespace {

// Steps for codes 44 to 127; smaller codes are their own step. The last eight are negative because
// the sums wrap at 16 bits: -29973 acts as +35563.
constexpr int16_t kDeltaHigh[84] = {
    47,    51,    56,    61,    66,    72,     79,     86,     94,     102,    112,    122,
    133,   145,   158,   173,   189,   206,    225,    245,    267,    292,    318,    348,
    379,   414,   452,   493,   538,   587,    640,    699,    763,    832,    908,    991,
    1081,  1180,  1288,  1405,  1534,  1673,   1826,   1993,   2175,   2373,   2590,   2826,
    3084,  3365,  3672,  4008,  4373,  4772,   5208,   5683,   6202,   6767,   7385,   8059,
    8794,  9597,  10472, 11428, 12471, 13609,  14851,  16206,  17685,  19298,  21060,  22981,
    25078, 27367, 29864, 32589, -29973, -26728, -23186, -19322, -15105, -10503, -5481, -1};

// Codes 129 to 255 mirror 127 down to 1 with the sign turned, so 255 is -1 and 200 is -133, the
// negative of code 56. Code 128 has no partner and is set by itself.
struct DeltaTable {
  int16_t v[256];
  constexpr DeltaTable() : v() {
    for (int i = 0; i < 44; ++i) v[i] = static_cast<int16_t>(i);
    for (int i = 44; i < 128; ++i) v[i] = kDeltaHigh[i - 44];
    v[128] = 1;
    for (int i = 1; i < 128; ++i) v[256 - i] = static_cast<int16_t>(-v[i]);
  }
};

// Near vectors reach at least 8 pixels right or 8 rows down, so a block does not overlap its
// source: byte 0 gives (8, 0) and byte 100 gives (1, 9). Far vectors take x from the low four bits
// and y from the high four, each less 8, so 0x88 is (0, 0).
struct MotionTables {
  MveMotion nearT[256];
  MveMotion farT[256];
  constexpr MotionTables() : nearT(), farT() {
    for (int b = 0; b < 256; ++b) {
      if (b < 56)
        nearT[b] = MveMotion{static_cast<int8_t>(8 + b % 7), static_cast<int8_t>(b / 7)};
      else
        nearT[b] = MveMotion{static_cast<int8_t>(-14 + (b - 56) % 29),
                             static_cast<int8_t>(8 + (b - 56) / 29)};
      farT[b] = MveMotion{static_cast<int8_t>((b & 15) - 8), static_cast<int8_t>((b >> 4) - 8)};
    }
  }
};

constexpr DeltaTable kDelta;
constexpr MotionTables kMotion;

// A bounded reader of one byte stream of the frame data.
struct Stream {
  const uint8_t* p;
  size_t size;
  size_t pos;
  bool ok;

  // Once a read has run past the end, `ok` stays false and later reads give 0 without moving, so a
  // caller can read on and test `ok` once. The subtraction cannot wrap, because `pos` does not
  // pass `size`.
  bool Has(size_t n) {
    if (size - pos < n) ok = false;
    return ok;
  }
  uint8_t U8() { return Has(1) ? p[pos++] : 0; }
  int8_t S8() { return static_cast<int8_t>(U8()); }
  uint16_t U16() {
    if (!Has(2)) return 0;
    uint16_t v = static_cast<uint16_t>(p[pos] | p[pos + 1] << 8);
    pos += 2;
    return v;
  }
};

struct Decoder {
  const MveFrames& f;
  int bytesPerPixel;
  int frameWidth;   // pixels
  int frameHeight;  // rows
  Stream main;
  Stream second;    // true colour: the parameter bytes of codes 2, 3 and 4

  uint8_t* At(uint8_t* base, int px, int py) const {
    return base + static_cast<ptrdiff_t>(py) * f.pitch + static_cast<ptrdiff_t>(px) * bytesPerPixel;
  }
  bool Inside(int px, int py) const {
    return px >= 0 && py >= 0 && px + 8 <= frameWidth && py + 8 <= frameHeight;
  }
  // Copies the 8 x 8 pixels at (sx, sy) of `from` to the block at (px, py); rows in order.
  bool Copy(uint8_t* from, int px, int py, int sx, int sy) const {
    // Only the source is checked; DecodeFrame has already checked the target area. The two may
    // overlap in the current frame: memmove handles a shared row, and a source two rows up repeats
    // those two rows down the block.
    if (!Inside(sx, sy)) return false;
    const int rowBytes = 8 * bytesPerPixel;
    for (int r = 0; r < 8; ++r) std::memmove(At(f.current, px, py + r), At(from, sx, sy + r), rowBytes);
    return true;
  }
  uint16_t Colour() { return bytesPerPixel == 1 ? main.U8() : main.U16(); }
  void Store(int px, int py, const uint16_t* pixels) const {
    for (int r = 0; r < 8; ++r) {
      uint8_t* row = At(f.current, px, py + r);
      if (bytesPerPixel == 1) {
        for (int c = 0; c < 8; ++c) row[c] = static_cast<uint8_t>(pixels[r * 8 + c]);
      } else {
        for (int c = 0; c < 8; ++c) {
          uint16_t v = pixels[r * 8 + c] & 0x7FFF;
          row[2 * c] = static_cast<uint8_t>(v);
          row[2 * c + 1] = static_cast<uint8_t>(v >> 8);
        }
      }
    }
  }
};

// Two-colour patterns of code 7: `pattern` bits select c[1] (1) or c[0] (0).
void TwoColourPixels(Decoder& d, uint16_t* px, uint16_t c0, uint16_t c1, bool squares) {
  if (!squares) {
    for (int r = 0; r < 8; ++r) {
      uint8_t bits = d.main.U8();
      for (int c = 0; c < 8; ++c) px[r * 8 + c] = (bits >> c) & 1 ? c1 : c0;
    }
    return;
  }
  // One bit per 2 x 2 square: row 5, column 3 falls in nibble 2, bit 1, which is bit 9 of the
  // word.
  uint16_t bits = d.main.U16();
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      int nibble = (bits >> (4 * (r / 2))) & 15;
      px[r * 8 + c] = (nibble >> (c / 2)) & 1 ? c1 : c0;
    }
}

// A part of a block (left, top, width, height) filled from `bits` colours per element of a
// pattern read row by row.
void PatternPart(Decoder& d, uint16_t* px, int left, int top, int w, int h, const uint16_t* colours,
                 int bitsPer) {
  // Bits are taken lowest first. With 1 or 2 bits per element and the part sizes used, a part ends
  // on a whole byte, so no bits are left over for the next part.
  uint32_t acc = 0;
  int have = 0;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (have < bitsPer) {
        acc |= static_cast<uint32_t>(d.main.U8()) << have;
        have += 8;
      }
      px[(top + r) * 8 + left + c] = colours[acc & ((1u << bitsPer) - 1)];
      acc >>= bitsPer;
      have -= bitsPer;
    }
}

// Codes 8 and 10: quadrants, left and right halves, or top and bottom halves, each with its
// own `n` colours (2 or 4) and pattern. `form` 0 quadrants, 1 left/right, 2 top/bottom; the
// first colour has been read.
void SplitPattern(Decoder& d, uint16_t* px, int form, int n, uint16_t first) {
  // Quadrants run down the left side, then down the right: top left, bottom left, top right,
  // bottom right.
  static constexpr int kQuadLeft[4] = {0, 0, 4, 4};
  static constexpr int kQuadTop[4] = {0, 4, 0, 4};
  int parts = form == 0 ? 4 : 2;
  int bitsPer = n == 2 ? 1 : 2;
  for (int part = 0; part < parts; ++part) {
    uint16_t colours[4];
    for (int i = 0; i < n; ++i) colours[i] = (part == 0 && i == 0) ? first : d.Colour();
    if (d.bytesPerPixel == 2)
      for (uint16_t& c : colours) c &= 0x7FFF;
    if (form == 0)
      PatternPart(d, px, kQuadLeft[part], kQuadTop[part], 4, 4, colours, bitsPer);
    else if (form == 1)
      PatternPart(d, px, part * 4, 0, 4, 8, colours, bitsPer);
    else
      PatternPart(d, px, 0, part * 4, 8, 4, colours, bitsPer);
  }
}

// Peeks at a byte (8-bit) or a colour word (true colour) `offset` bytes ahead in the main stream.
bool Peek(Decoder& d, size_t offset, uint16_t* value) {
  // Leaves the position alone, so that DecodeBlock can choose a form before SplitPattern consumes
  // the same bytes.
  size_t need = offset + d.bytesPerPixel;
  if (d.main.size - d.main.pos < need) {
    d.main.ok = false;
    return false;
  }
  const uint8_t* q = d.main.p + d.main.pos + offset;
  *value = d.bytesPerPixel == 1 ? q[0] : static_cast<uint16_t>(q[0] | q[1] << 8);
  return true;
}

// One block of the main coding (codes 0 to 15 but 6 in 8 bits). false: damaged data.
bool DecodeBlock(Decoder& d, int code, int px, int py) {
  const bool tc = d.bytesPerPixel == 2;
  uint16_t pixels[64];
  switch (code) {
    case 0: return d.Copy(d.f.previous, px, py, px, py);
    case 1: return true;
    case 2:
    case 3: {
      uint8_t b = tc ? d.second.U8() : d.main.U8();
      if (!(tc ? d.second.ok : d.main.ok)) return false;
      MveMotion m = kMotion.nearT[b];
      // Code 2 takes the vector as it stands and code 3 its mirror image: byte 100 is (1, 9) for
      // code 2 and (-1, -9) for code 3.
      int s = code == 2 ? 1 : -1;
      return d.Copy(d.f.current, px, py, px + s * m.x, py + s * m.y);
    }
    case 4: {
      uint8_t b = tc ? d.second.U8() : d.main.U8();
      if (!(tc ? d.second.ok : d.main.ok)) return false;
      MveMotion m = kMotion.farT[b];
      return d.Copy(d.f.previous, px, py, px + m.x, py + m.y);
    }
    case 5:
    case 6: {  // 6 reaches here only in true colour
      int x = d.main.S8();
      int y = d.main.S8();
      if (!d.main.ok) return false;
      return d.Copy(code == 5 ? d.f.previous : d.f.current, px, py, px + x, py + y);
    }
    case 7: {
      uint16_t c0 = d.Colour(), c1 = d.Colour();
      // The form needs no extra data: in 8 bits the order of the two colours tells it, in true
      // colour bit 15 of the first. Colours 9, 5 mean squares; 5, 9 mean one bit per pixel.
      bool squares = tc ? (c0 & 0x8000) != 0 : c0 > c1;
      TwoColourPixels(d, pixels, c0 & 0x7FFF, c1 & 0x7FFF, squares);
      break;
    }
    case 8:
    case 10: {
      int n = code == 8 ? 2 : 4;
      // Offset of the second half's first colour: after n colours and the half's pattern.
      size_t halfPattern = code == 8 ? 4 : 8;
      // A half has 32 pixels, so 4 pattern bytes at 1 bit or 8 at 2 bits. The second half's
      // colours start at byte 6 for code 8 in 8 bits and at byte 16 for code 10 in true colour.
      size_t secondFirst = n * d.bytesPerPixel + halfPattern;
      uint16_t p0 = 0, p1 = 0, s0 = 0, s1 = 0;
      if (!Peek(d, 0, &p0) || !Peek(d, d.bytesPerPixel, &p1)) return false;
      int form = 0;
      // A first pair without the mark means quadrants. Otherwise the second half's pair picks the
      // split: in 8 bits, 9, 5 then 3, 7 is left and right, while 9, 5 then 7, 3 is top and
      // bottom.
      if (tc ? (p0 & 0x8000) != 0 : p0 > p1) {
        if (!Peek(d, secondFirst, &s0) || !Peek(d, secondFirst + d.bytesPerPixel, &s1)) return false;
        form = (tc ? (s0 & 0x8000) == 0 : s0 <= s1) ? 1 : 2;
      }
      uint16_t first = d.Colour();
      SplitPattern(d, pixels, form, n, first & 0x7FFF);
      break;
    }
    case 9: {
      uint16_t c[4];
      for (uint16_t& v : c) v = d.Colour();
      // Both marks must be read before the mask below clears bit 15. Neither set gives 64 elements
      // (16 bytes), only `b` gives 2 x 2 squares (4 bytes), and `a` gives pairs of pixels (8
      // bytes).
      bool a = tc ? (c[0] & 0x8000) != 0 : c[0] > c[1];
      bool b = tc ? (c[2] & 0x8000) != 0 : c[2] > c[3];
      for (uint16_t& v : c) v &= 0x7FFF;
      if (!a && !b) {
        PatternPart(d, pixels, 0, 0, 8, 8, c, 2);
      } else {
        uint16_t cells[64];
        int cw = !a ? 4 : (!b ? 4 : 8), ch = !a ? 4 : (!b ? 8 : 4);
        // a && !b: horizontal pairs (4 x 8 cells); a && b: vertical pairs (8 x 4 cells).
        PatternPart(d, cells, 0, 0, cw, ch, c, 2);
        for (int r = 0; r < 8; ++r)
          for (int col = 0; col < 8; ++col) {
            int sx = col * cw / 8, sy = r * ch / 8;
            pixels[r * 8 + col] = cells[sy * 8 + sx];
          }
      }
      break;
    }
    case 11:
      for (uint16_t& v : pixels) v = d.Colour();
      break;
    case 12:
      for (int i = 0; i < 16; ++i) {
        uint16_t v = d.Colour();
        int sx = (i % 4) * 2, sy = (i / 4) * 2;
        for (int r = 0; r < 2; ++r)
          for (int c = 0; c < 2; ++c) pixels[(sy + r) * 8 + sx + c] = v;
      }
      break;
    case 13: {
      uint16_t q[4];
      for (uint16_t& v : q) v = d.Colour();
      // Here the quadrants go row by row, unlike the column order of codes 8 and 10.
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) pixels[r * 8 + c] = q[(r / 4) * 2 + c / 4];
      break;
    }
    case 14: {
      uint16_t v = d.Colour();
      for (uint16_t& p : pixels) p = v;
      break;
    }
    case 15: {
      uint16_t c0 = d.Colour(), c1 = d.Colour();
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) pixels[r * 8 + c] = (r + c) % 2 == 0 ? c0 : c1;
      break;
    }
    default: return false;
  }
  // One test covers the reads above, since a failed stream stays failed; a damaged block is
  // dropped before it reaches the frame.
  if (!d.main.ok) return false;
  d.Store(px, py, pixels);
  return true;
}

bool AreaFits(const MveFrames& f, int x, int y, int w, int h) {
  return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= f.widthBlocks && y + h <= f.heightBlocks;
}

// Walks the area's blocks left to right and top to bottom, taking codes from the map and their
// parameters from the data. On damaged input it returns 0 and leaves `changed` alone, but blocks
// decoded before that point stay written.
int DecodeFrame(const MveFrames& f, int bytesPerPixel, const uint8_t* map, size_t mapBytes,
                const uint8_t* data, size_t dataBytes, int x, int y, int w, int h, MveArea* changed) {
  if (!f.current || !f.previous || f.interleave < 1 || !AreaFits(f, x, y, w, h)) return 0;
  Decoder d{f, bytesPerPixel, f.widthBlocks * 8, f.heightBlocks * 8 * f.interleave,
            Stream{data, dataBytes, 0, true}, Stream{data, dataBytes, 0, true}};
  if (bytesPerPixel == 2) {
    // True-colour data opens with the offset of the second stream, counted from the start of the
    // data, so a value below 2 would point into the offset itself.
    uint16_t offset = d.main.U16();
    if (!d.main.ok || offset < 2 || offset > dataBytes) return 0;
    d.second.pos = offset;
    d.main.size = offset;  // the main stream ends where the second begins
  }
  const int blockRows = 8 * f.interleave;
  const long total = static_cast<long>(w) * h;
  long block = 0;   // blocks of the area passed
  long nibble = 0;  // map nibbles read
  while (block < total) {
    size_t byteIndex = static_cast<size_t>(nibble / 2);
    // This also ends a long run of true-colour code 15, which uses up nibbles without moving to a
    // new block.
    if (byteIndex >= mapBytes) return 0;
    uint8_t mapByte = map[byteIndex];
    bool low = nibble % 2 == 0;
    int code = low ? (mapByte & 15) : (mapByte >> 4);
    ++nibble;
    if (bytesPerPixel == 1 && code == 6) {
      if (low) {
        // This pair and the next n + 1 pairs stay as they are.
        long skip = 2 + 2 * static_cast<long>((mapByte >> 4) + 1);
        // Map byte 0x36 has code 6 and count 3: 2 + 2 * 4 = 10 blocks pass, and 10 nibbles too, as
        // skipped blocks keep their places in the map.
        ++nibble;  // the count nibble
        block += skip;
        nibble += skip - 2;
        continue;
      }
      code = 1;  // a count nibble without its code: nothing to do
    }
    if (bytesPerPixel == 2 && code == 15) continue;  // the block position stays
    int px = (x + static_cast<int>(block % w)) * 8;
    int py = (y + static_cast<int>(block / w)) * blockRows;
    if (!DecodeBlock(d, code, px, py)) return 0;
    ++block;
  }
  // x and width are in bytes, y and height in rows: x 2 and w 4 in true colour give 32 and 64.
  if (changed) *changed = MveArea{x * 8 * bytesPerPixel, y * blockRows, w * 8 * bytesPerPixel, h * blockRows};
  return 1;
}

// Map-format frames: block entries in visiting order (interleave passes, each one row lower),
// raw blocks in the first sweep, copies by byte offset in the second.
struct MapWalk {
  const MveFrames& f;
  int bpp;
  int rowBytes;
  int frameRows;

  uint8_t* Row(uint8_t* base, int y) const { return base + static_cast<ptrdiff_t>(y) * f.pitch; }
  // Copies from `from` at byte offset `offset` from the block at (bx bytes, top row); rows
  // `interleave` apart as the block's own.
  bool CopyFrom(uint8_t* from, int bx, int top, long offset) const {
    // The offset counts as if the rows followed each other without gaps. With rows of 640 bytes,
    // top 8, bx 0 and offset -632 give 4488, which is row 7, byte 8.
    long linear = static_cast<long>(top) * rowBytes + bx + offset;
    if (linear < 0) return false;
    long sy = linear / rowBytes, sx = linear % rowBytes;
    const int blockBytes = 8 * bpp;
    long lastRow = sy + 7L * f.interleave;
    if (sx + blockBytes > rowBytes || lastRow >= frameRows) return false;
    for (int r = 0; r < 8; ++r)
      std::memmove(Row(f.current, top + r * f.interleave) + bx,
                   Row(from, static_cast<int>(sy) + r * f.interleave) + sx, blockBytes);
    return true;
  }
};

// The data holds a 16-bit entry for each block (with a skip map, each selected one), then the raw
// pixels of the blocks whose entry is 0.
int DecodeMap(const MveFrames& f, const uint8_t* skip, size_t skipBytes, bool useSkip,
              const uint8_t* data, size_t dataBytes, MveArea* changed) {
  if (!f.current || !f.previous || f.interleave < 1 || f.widthBlocks < 1 || f.heightBlocks < 1) return 0;
  const int bpp = f.trueColour ? 2 : 1;
  MapWalk walk{f, bpp, f.widthBlocks * 8 * bpp, f.heightBlocks * 8 * f.interleave};
  const long blocks = static_cast<long>(f.widthBlocks) * f.heightBlocks * f.interleave;
  // With a skip map only the selected blocks have entries; count them first.
  long entries = blocks;
  if (useSkip) {
    entries = 0;
    size_t wordPos = 0;
    uint16_t word = 0;
    for (long i = 0; i < blocks; ++i) {
      // A new word is loaded when nothing is left below the top bit. So 0xB000 gives the flags 1,
      // 0, 1, and its last set bit only marks the end.
      if ((static_cast<uint16_t>(word << 1)) == 0) {
        if (wordPos + 2 > skipBytes) return 0;
        word = static_cast<uint16_t>(skip[wordPos] | skip[wordPos + 1] << 8);
        wordPos += 2;
      }
      if (word & 0x8000) ++entries;
      word = static_cast<uint16_t>(word << 1);
    }
  }
  if (dataBytes / 2 < static_cast<size_t>(entries)) return 0;
  const uint8_t* raw = data + entries * 2;
  size_t rawBytes = dataBytes - entries * 2;
  const size_t blockBytes = 64 * static_cast<size_t>(bpp);
  // Raw blocks go in first so that a copy within the current frame can take pixels from a raw
  // block that comes later in visiting order.
  for (int sweep = 0; sweep < 2; ++sweep) {
    size_t rawPos = 0;
    long entry = 0;
    size_t wordPos = 0;
    uint16_t word = 0;
    for (int pass = 0; pass < f.interleave; ++pass)
      for (int by = 0; by < f.heightBlocks; ++by)
        for (int bx = 0; bx < f.widthBlocks; ++bx) {
          if (useSkip) {
            if ((static_cast<uint16_t>(word << 1)) == 0) {
              // The bounds test is left out because the count above has walked the same bits for
              // the same number of blocks.
              word = static_cast<uint16_t>(skip[wordPos] | skip[wordPos + 1] << 8);
              wordPos += 2;
            }
            bool selected = (word & 0x8000) != 0;
            word = static_cast<uint16_t>(word << 1);
            if (!selected) continue;
          }
          uint16_t v = static_cast<uint16_t>(data[entry * 2] | data[entry * 2 + 1] << 8);
          ++entry;
          // With interleave 2, block row 1 in pass 1 starts at row 17 and fills the odd rows 17 to
          // 31.
          int top = by * 8 * f.interleave + pass;
          int xBytes = bx * 8 * bpp;
          if (sweep == 0) {
            if (v != 0) continue;
            if (rawBytes - rawPos < blockBytes) return 0;
            for (int r = 0; r < 8; ++r)
              std::memcpy(walk.Row(f.current, top + r * f.interleave) + xBytes, raw + rawPos + r * 8 * bpp,
                          8 * bpp);
            rawPos += blockBytes;
          } else if (v >= 1 && v <= 0x7FFF) {
            // Offsets are stored around a middle value: 0x4008 copies from 8 pixels to the right,
            // which is 16 bytes in true colour.
            long offset = (static_cast<long>(v) - 0x4000) * bpp;
            if (!walk.CopyFrom(f.current, xBytes, top, offset)) return 0;
          } else if (v >= 0x8000) {
            long offset = (static_cast<long>(v) - 0xC000) * bpp;
            if (!walk.CopyFrom(f.previous, xBytes, top, offset)) return 0;
          }
        }
  }
  if (changed) *changed = MveArea{0, 0, walk.rowBytes, walk.frameRows};
  return 1;
}

}  // namespace

const int16_t dpcmDeltaTable[256] = {
#define D(i) kDelta.v[i]
#define D8(i) D(i), D(i + 1), D(i + 2), D(i + 3), D(i + 4), D(i + 5), D(i + 6), D(i + 7)
#define D64(i) D8(i), D8(i + 8), D8(i + 16), D8(i + 24), D8(i + 32), D8(i + 40), D8(i + 48), D8(i + 56)
    D64(0), D64(64), D64(128), D64(192)
#undef D64
#undef D8
#undef D
};

const MveMotion nearMotionTable[256] = {
#define M(i) kMotion.nearT[i]
#define M8(i) M(i), M(i + 1), M(i + 2), M(i + 3), M(i + 4), M(i + 5), M(i + 6), M(i + 7)
#define M64(i) M8(i), M8(i + 8), M8(i + 16), M8(i + 24), M8(i + 32), M8(i + 40), M8(i + 48), M8(i + 56)
    M64(0), M64(64), M64(128), M64(192)
#undef M
#define M(i) kMotion.farT[i]
};
// M names farT by now, and M8 and M64 expand it at the point of use, so the same helpers build
// this table.
const MveMotion farMotionTable[256] = {M64(0), M64(64), M64(128), M64(192)};
#undef M64
#undef M8
#undef M

// Adds in unsigned 16 bits so that an overflow wraps: 32767 plus step 1 gives -32768. The return
// value is the predictor for the next chunk; with count 0 it is the one passed in.
int16_t MveDpcmMono(int16_t* dst, const uint8_t* src, int count, int16_t predictor) {
  uint16_t p = static_cast<uint16_t>(predictor);
  for (int i = 0; i < count; ++i) {
    p = static_cast<uint16_t>(p + static_cast<uint16_t>(dpcmDeltaTable[src[i]]));
    dst[i] = static_cast<int16_t>(p);
  }
  return static_cast<int16_t>(p);
}

// `count` is per channel, so 2 * count bytes are read, the channels alternating. `predictors` is
// updated in place for the next call.
void MveDpcmStereo(int16_t* dst, const uint8_t* src, int count, int16_t predictors[2]) {
  uint16_t p[2] = {static_cast<uint16_t>(predictors[0]), static_cast<uint16_t>(predictors[1])};
  for (int i = 0; i < count * 2; ++i) {
    int ch = i & 1;
    p[ch] = static_cast<uint16_t>(p[ch] + static_cast<uint16_t>(dpcmDeltaTable[src[i]]));
    dst[i] = static_cast<int16_t>(p[ch]);
  }
  predictors[0] = static_cast<int16_t>(p[0]);
  predictors[1] = static_cast<int16_t>(p[1]);
}

// The choice of function sets the pixel size, here and in MveDecodeFrame16; frames.trueColour is
// not consulted.
int MveDecodeFrame8(const MveFrames& frames, const uint8_t* decodingMap, size_t mapBytes,
                    const uint8_t* data, size_t dataBytes, int x, int y, int width, int height,
                    MveArea* changed) {
  return DecodeFrame(frames, 1, decodingMap, mapBytes, data, dataBytes, x, y, width, height, changed);
}

int MveDecodeFrame16(const MveFrames& frames, const uint8_t* decodingMap, size_t mapBytes,
                     const uint8_t* data, size_t dataBytes, int x, int y, int width, int height,
                     MveArea* changed) {
  return DecodeFrame(frames, 2, decodingMap, mapBytes, data, dataBytes, x, y, width, height, changed);
}

// Unlike the two functions above, this one takes the pixel size from frames.trueColour.
int MveDecodeMapFrame(const MveFrames& frames, const uint8_t* data, size_t dataBytes, MveArea* changed) {
  return DecodeMap(frames, nullptr, 0, false, data, dataBytes, changed);
}

int MveDecodeSkipFrame(const MveFrames& frames, const uint8_t* skipMap, size_t skipBytes,
                       const uint8_t* data, size_t dataBytes, MveArea* changed) {
  if (!skipMap) return 0;
  return DecodeMap(frames, skipMap, skipBytes, true, data, dataBytes, changed);
}
