// Numbered screen dumps "fr%06d.bmp" of a locked frame.
#include <cstdio>
#include <cstring>

#include "display/bmp_codec.h"

namespace {

// Six digits give the names 000000 to 999999.
constexpr int kDumpNameCount = 1000000;
constexpr int kPaletteEntries = 256;

// Low byte first, as BMP stores its numbers; Put32 builds on this with the low half first.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Probes by opening for reading, so a name counts as taken only if the file can be opened.
bool Exists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeFrameBmp(const uint8_t* pixels, int width, int height, int pitch, int bitsPerPixel,
                                    const uint8_t (*palette)[3]) {
  std::vector<uint8_t> out;
  if (pixels == nullptr || width <= 0 || height <= 0) return out;
  const bool paletted = bitsPerPixel == 8;
  const int bytesPerPixel = paletted ? 1 : 2;
  // Rows are padded to four bytes: 3 pixels of 2 bytes take 6, stored as 8.
  const uint32_t stride = (uint32_t(width) * bytesPerPixel + 3) & ~3u;
  // Pixel data starts at 14 + 40 + 1024 = 1078 with a palette, or at 58 with the four padding
  // bytes written below.
  const uint32_t dataOffset = BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE + (paletted ? kPaletteEntries * 4 : 4);
  const uint32_t fileSize = dataOffset + stride * uint32_t(height);
  out.reserve(fileSize);

  Put16(out, 0x4D42);  // "BM"
  Put32(out, fileSize);
  Put32(out, 0);
  Put32(out, dataOffset);
  Put32(out, BMP_INFO_HEADER_SIZE);
  Put32(out, uint32_t(width));
  Put32(out, uint32_t(height));
  Put16(out, 1);
  Put16(out, paletted ? 8 : 16);
  Put32(out, 0);                    // compression
  Put32(out, 0);                    // image size
  Put32(out, 0);                    // resolutions
  Put32(out, 0);
  Put32(out, paletted ? 256 : 0);   // colours used
  Put32(out, 0);                    // important colours
  if (paletted) {
    for (int i = 0; i < kPaletteEntries; ++i) {
      const uint8_t* e = palette ? palette[i] : nullptr;
      // The display palette is in RGB order and the file wants blue first. A null palette gives
      // black entries.
      out.push_back(e ? e[2] : 0);
      out.push_back(e ? e[1] : 0);
      out.push_back(e ? e[0] : 0);
      out.push_back(0);
    }
  } else {
    Put32(out, 0);
  }

  const size_t rowBytes = size_t(width) * bytesPerPixel;
  // A positive height in the header means bottom-up rows, so the last frame row goes first. The
  // source advances by pitch, which may exceed the pixel bytes of a row.
  for (int r = height - 1; r >= 0; --r) {
    const uint8_t* row = pixels + ptrdiff_t(pitch) * r;
    if (bitsPerPixel == 16) {
      // 565 goes out as 555: the lowest green bit is dropped.
      for (int x = 0; x < width; ++x) {
        const uint32_t p = uint32_t(row[x * 2]) | (uint32_t(row[x * 2 + 1]) << 8);
        // Red and the upper five green bits move down one place: pure green 0x07E0 becomes 0x03E0.
        Put16(out, ((p >> 6) << 5) | (p & 0x1F));
      }
    } else {
      // Palette indices and 15-bit pixels already have the stored layout and are copied as they
      // are.
      out.insert(out.end(), row, row + rowBytes);
    }
    for (size_t pad = rowBytes; pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

std::string FindFrameDumpName(const std::string& folder) {
  char name[32];
  std::string path;
  // The search starts at zero on each call, so a gap left by a deleted dump is filled first.
  for (int i = 0; i < kDumpNameCount; ++i) {
    std::snprintf(name, sizeof name, "fr%06d.bmp", i);
    path = folder.empty() ? std::string(name) : folder + "/" + name;
    if (!Exists(path)) break;
  }
  return path;
}
