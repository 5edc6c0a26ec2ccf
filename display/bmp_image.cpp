// Reading palettised bitmaps and fitting their colours into the 8-bit display palette.
#include <cstdio>
#include <cstring>

#include "display/bmp_codec.h"
#include "platform/bytes/byte_order.h"

namespace {

// The functions here that write a display palette leave the entries outside 10 to 245 as they are.
constexpr int kFirstOwnEntry = 10;
constexpr int kLastOwnEntry = 245;
constexpr int kOwnEntryCount = kLastOwnEntry - kFirstOwnEntry + 1;  // 236
constexpr int kPlaceTop = 90;  // PlaceImagePaletteAt90 fills the entries just below this
constexpr int kPlaceRoom = kPlaceTop - kFirstOwnEntry;            // 80


// Keeps the top bits of an 8-bit channel and moves them into place: 255 with width 5 and shift 11
// gives 31 << 11 = 0xF800. A channel without width contributes nothing.
uint32_t PackChannel(int value, int width, int shift) {
  if (width <= 0) return 0;
  if (width > 8) width = 8;
  return uint32_t(value >> (8 - width)) << shift;
}

// Deletes the old pixels, so the image must have been initialised before its first use. Clearing
// the palette also makes colours beyond a later image's count black.
void MakeEmpty(BmpImage& image) {
  delete[] image.pixels;
  image.pixels = nullptr;
  image.width = 0;
  image.height = 0;
  image.colorCount = 0;
  std::memset(image.palette, 0, sizeof image.palette);
}

int Fail(BmpImage& image) {
  MakeEmpty(image);
  return 0;
}

}  // namespace

uint8_t* ImagePaletteBytes(BmpImage& image) { return reinterpret_cast<uint8_t*>(image.palette); }
const uint8_t* ImagePaletteBytes(const BmpImage& image) {
  return reinterpret_cast<const uint8_t*>(image.palette);
}

void FreeImage(BmpImage& image) { MakeEmpty(image); }

// Rounds up to whole 32-bit words: 5 pixels of 8 bits are 40 bits, giving 2 words or 8 bytes. The
// 64-bit product cannot overflow.
int BmpStride(int width, int bitCount) { return int(((int64_t(width) * bitCount + 31) / 32) * 4); }

// Each check comes before the allocation, and the fields of image are filled in last, so a failure
// leaves no half-built image. Any image held before is freed first, even when decoding then fails.
int DecodeBmp(const uint8_t* data, size_t size, int hasFileHeader, const BmpPixelForm& form, BmpImage& image) {
  MakeEmpty(image);
  const size_t infoAt = hasFileHeader ? BMP_FILE_HEADER_SIZE : 0;
  if (data == nullptr || size < infoAt + BMP_INFO_HEADER_SIZE) return Fail(image);
  const uint8_t* info = data + infoAt;
  const uint32_t headerSize = GetLe32(info + 0);
  const int32_t width = int32_t(GetLe32(info + 4));
  const int32_t rawHeight = int32_t(GetLe32(info + 8));
  const int bitCount = GetLe16(info + 14);
  const uint32_t compression = GetLe32(info + 16);
  uint32_t colorsUsed = GetLe32(info + 32);

  // Longer information headers are accepted; their extra fields are skipped because the palette is
  // located by headerSize.
  if (headerSize < uint32_t(BMP_INFO_HEADER_SIZE) || headerSize > size - infoAt) return Fail(image);
  if (bitCount != 4 && bitCount != 8) return Fail(image);
  if (compression != 0) return Fail(image);
  if (width <= 0 || width > BMP_MAX_DIMENSION) return Fail(image);
  // The range test precedes the negation below, which would overflow for the most negative height.
  if (rawHeight == 0 || rawHeight < -BMP_MAX_DIMENSION || rawHeight > BMP_MAX_DIMENSION) return Fail(image);
  // Zero stands for the full palette of the depth, 16 or 256 colours.
  if (colorsUsed == 0) colorsUsed = 1u << bitCount;
  if (colorsUsed > uint32_t(BMP_PALETTE_SIZE)) return Fail(image);

  const int height = rawHeight < 0 ? -rawHeight : rawHeight;
  const bool bottomUp = rawHeight > 0;
  const size_t paletteAt = infoAt + headerSize;
  const size_t paletteBytes = size_t(colorsUsed) * 4;
  if (paletteAt + paletteBytes > size) return Fail(image);

  // Files say where the rows start; a resource's rows follow its palette.
  size_t rowsAt = paletteAt + paletteBytes;
  if (hasFileHeader) {
    rowsAt = GetLe32(data + 10);
    // Rows may not overlap the headers or palette. The upper bound also keeps size - rowsAt from
    // wrapping in the next check.
    if (rowsAt < paletteAt + paletteBytes || rowsAt > size) return Fail(image);
  }
  const size_t stride = size_t(BmpStride(width, bitCount));
  if (stride * size_t(height) > size - rowsAt) return Fail(image);

  // Palette: BGRx entries, converted for the display.
  const uint8_t* pal = data + paletteAt;
  uint8_t* bytes = ImagePaletteBytes(image);
  for (uint32_t i = 0; i < colorsUsed; ++i) {
    const int b = pal[i * 4 + 0], g = pal[i * 4 + 1], r = pal[i * 4 + 2];
    if (form.paletted) {
      // Triples are packed from the first byte, so 256 colours use 768 of the 1024 palette bytes.
      bytes[i * 3 + 0] = uint8_t(r);
      bytes[i * 3 + 1] = uint8_t(g);
      bytes[i * 3 + 2] = uint8_t(b);
    } else {
      image.palette[i] = PackChannel(r, form.redWidth, form.redShift) |
                         PackChannel(g, form.greenWidth, form.greenShift) |
                         PackChannel(b, form.blueWidth, form.blueShift);
    }
  }

  uint8_t* pixels = new uint8_t[size_t(width) * size_t(height)];
  for (int r = 0; r < height; ++r) {
    const uint8_t* row = data + rowsAt + stride * size_t(r);
    // The result is top row first: in a bottom-up image 3 rows high, stored row 0 goes to row 2.
    uint8_t* out = pixels + size_t(bottomUp ? height - 1 - r : r) * size_t(width);
    if (bitCount == 8) {
      std::memcpy(out, row, size_t(width));
    } else {
      for (int x = 0; x < width; ++x) {
        const uint8_t b = row[x >> 1];
        // The high nibble is the left pixel: 0x3A gives 3, then 10.
        out[x] = (x & 1) ? uint8_t(b & 0x0F) : uint8_t(b >> 4);
      }
    }
  }
  image.width = width;
  image.height = height;
  image.colorCount = int(colorsUsed);
  image.pixels = pixels;
  return 1;
}

// Colour i goes to entry i + 10 while the pixels keep their old indices; ShiftImagePalette adds
// the matching 10. Merge before shifting, because the shift moves colour i away from the slot read
// here.
void MergePaletteInto(const BmpImage& image, uint8_t (*palette)[3]) {
  // Only entries 10..245 belong to the program: more than 236 colours are cut.
  int count = image.colorCount;
  if (count > kOwnEntryCount) count = kOwnEntryCount;
  const uint8_t* bytes = ImagePaletteBytes(image);
  for (int i = 0; i < count; ++i) {
    std::memcpy(palette[kFirstOwnEntry + i], bytes + i * 3, 3);
  }
}

void PlacePaletteAt90(BmpImage& image, uint8_t (*palette)[3]) {
  // At most 80 colours fit between entry 10 and entry 89; pixels of colours beyond that
  // are pulled onto the last colour that fits.
  int count = image.colorCount;
  if (count > kPlaceRoom) count = kPlaceRoom;
  // An empty image leaves here, so the clamp below never uses count - 1 = -1.
  if (count <= 0) return;
  // The colours end at entry 89: 16 colours get base 74, so pixel 3 becomes 77 and pixel 200 is
  // clamped to 15 and becomes 89.
  const int base = kPlaceTop - count;
  const uint8_t* bytes = ImagePaletteBytes(image);
  for (int i = 0; i < count; ++i) std::memcpy(palette[base + i], bytes + i * 3, 3);
  const size_t n = size_t(image.width) * size_t(image.height);
  for (size_t i = 0; i < n; ++i) {
    int p = image.pixels[i];
    if (p >= count) p = count - 1;
    image.pixels[i] = uint8_t(p + base);
  }
}

// Picks the nearest display entry by squared RGB distance. The image's palette must still hold its
// triples, so this cannot be run twice on the same image.
void RemapToPalette(BmpImage& image, const uint8_t (*palette)[3]) {
  // Every index gets a mapping, so a pixel beyond the colour count (black) stays in range.
  uint8_t map[BMP_PALETTE_SIZE] = {};
  uint8_t* bytes = ImagePaletteBytes(image);
  const int count = image.colorCount;
  for (int c = 0; c < BMP_PALETTE_SIZE; ++c) {
    const double r = bytes[c * 3 + 0], g = bytes[c * 3 + 1], b = bytes[c * 3 + 2];
    double best = 9999999999.0;
    int bestEntry = kFirstOwnEntry;
    for (int j = kFirstOwnEntry; j <= kLastOwnEntry; ++j) {
      const double dr = r - palette[j][0], dg = g - palette[j][1], db = b - palette[j][2];
      const double d = dr * dr + dg * dg + db * db;
      // The strict comparison gives a tie to the lowest entry. The largest possible distance is 3
      // * 255 * 255 = 195075, so the first entry tried always beats the starting value.
      if (d < best) {
        best = d;
        bestEntry = j;
      }
    }
    map[c] = uint8_t(bestEntry);
  }
  const size_t n = size_t(image.width) * size_t(image.height);
  for (size_t i = 0; i < n; ++i) image.pixels[i] = map[image.pixels[i]];
  // Byte i of the palette area now names the entry chosen for colour i.
  for (int c = 0; c < count; ++c) bytes[c] = map[c];
}

// Moves the colours and pixel indices up by 10 together, so each pixel keeps its colour.
void ShiftImagePalette(BmpImage& image) {
  int count = image.colorCount;
  if (count > kOwnEntryCount) count = kOwnEntryCount;
  uint8_t* bytes = ImagePaletteBytes(image);
  // Runs from the top down because source and target overlap; going upwards would overwrite
  // colours not yet moved. At most 246 triples result, which fit the palette area.
  for (int i = count - 1; i >= 0; --i) std::memmove(bytes + (i + kFirstOwnEntry) * 3, bytes + i * 3, 3);
  std::memset(bytes, 0, kFirstOwnEntry * 3);
  const size_t n = size_t(image.width) * size_t(image.height);
  for (size_t i = 0; i < n; ++i) {
    int p = image.pixels[i];
    // Pixel 245 becomes 255, the highest value a byte holds. Larger indices would wrap, so they
    // take colour 0, now at entry 10.
    if (p > kLastOwnEntry) p = 0;
    image.pixels[i] = uint8_t(p + kFirstOwnEntry);
  }
  image.colorCount = count + kFirstOwnEntry;
}
