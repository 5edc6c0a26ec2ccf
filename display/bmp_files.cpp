// Image files of the data tree, the compiled-in bitmap resources, the display-side palette
// fitting and the screen dump writer.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/bmp_codec.h"
#include "display/display_local.h"
#include "platform/registry/registry.h"
#include "display/ddraw.h"
#include "display/display_state.h"

namespace {

// 64 MiB; ReadWholeFile refuses a longer file instead of cutting it short.
constexpr size_t kMaxImageFileBytes = 64u << 20;
constexpr size_t kDataPathLen = 256;
constexpr const char* kSplashFolder = "BZPARLORD";
constexpr const char* kResourceFolder = "bitmaps";

// The form follows the display mode at the time of loading. An image decoded before a change of
// mode keeps palette words in the old form.
BmpPixelForm CurrentBmpPixelForm() {
  if (displayState.bitsPerPixel == 8) return {1, 0, 0, 0, 0, 0, 0};
  const PixelFormat& f = displayState.displayPixelFormat;
  return {0, f.redShift, f.greenShift, f.blueShift, f.redWidth, f.greenWidth, f.blueWidth};
}

// On failure out is left empty. An empty file counts as read, and DecodeBmp then rejects it by its
// size.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& out) {
  out.clear();
  if (path == nullptr) return false;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  uint8_t chunk[16384];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    // Checked before the append, so the buffer does not grow past the limit.
    if (out.size() + n > kMaxImageFileBytes) {
      std::fclose(f);
      out.clear();
      return false;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  std::fclose(f);
  return true;
}

// The data tree: beside the executable, else under the current directory.
std::string DataFolder() {
  const std::string install = RegInstallFolder();
  return install.empty() ? std::string("data") : install + "/data";
}

// Data look-ups ignore letter case: an exact name first, else the first entry of the folder
// whose name matches without regard to case.
std::string ResolveNoCase(const std::string& folder, const char* name) {
  std::filesystem::path exact = std::filesystem::path(folder) / name;
  std::error_code ec;
  if (std::filesystem::exists(exact, ec)) return exact.string();
  // With the error code overload, a folder that cannot be opened gives an empty range instead of
  // an exception. The directory order decides between names that differ only in case.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (strcasecmp(entry.path().filename().c_str(), name) == 0) return entry.path().string();
  }
  // Without a match the exact path is returned, so the later open fails in the ordinary way.
  return exact.string();
}

}  // namespace

int ReadImageFile(const char* path, BmpImage& image) {
  std::vector<uint8_t> data;
  if (!ReadWholeFile(path, data)) {
    FreeImage(image);
    return 0;
  }
  return DecodeBmp(data.data(), data.size(), 1, CurrentBmpPixelForm(), image);
}

int ReadImageResource(int resourceId, BmpImage& image) {
  // The resources are stored as bitmap files named by id; a resource starts after the
  // file header.
  char name[32];
  std::snprintf(name, sizeof name, "%d.bmp", resourceId);
  const std::string path = ResolveNoCase(DataFolder() + "/" + kResourceFolder, name);
  std::vector<uint8_t> data;
  // The length test also keeps the subtraction of the file header size below from wrapping round.
  if (!ReadWholeFile(path.c_str(), data) || data.size() < size_t(BMP_FILE_HEADER_SIZE)) {
    FreeImage(image);
    return 0;
  }
  return DecodeBmp(data.data() + BMP_FILE_HEADER_SIZE, data.size() - BMP_FILE_HEADER_SIZE, 0,
                   CurrentBmpPixelForm(), image);
}

int LoadImageFromDataFolder(const char* fileName, BmpImage& image) {
  // The folder and the file are resolved in turn, so the letter case of both may differ from the
  // names asked for.
  const std::string folder = ResolveNoCase(DataFolder(), kSplashFolder);
  char path[kDataPathLen];
  const int n = std::snprintf(path, sizeof path, "%s", ResolveNoCase(folder, fileName ? fileName : "").c_str());
  // snprintf returns the length it needed, so a result of 256 or more means a cut path. It is
  // refused rather than opened under a different name.
  if (fileName == nullptr || n < 0 || size_t(n) >= sizeof path) {
    FreeImage(image);
    return 0;
  }
  return ReadImageFile(path, image);
}

// The colour table is rebuilt from the merged palette, but the DirectDraw palette is not touched
// here; DDSetPaletteEntries does that. The image must have been decoded in an 8-bit mode, since
// its palette is read as packed triples.
void MergeImagePalette(BmpImage& image) {
  MergePaletteInto(image, displayState.paletteRGB);
  DDSetColorTable(displayState.paletteRGB);
}

void PlaceImagePaletteAt90(BmpImage& image) {
  PlacePaletteAt90(image, displayState.paletteRGB);
  DDSetColorTable(displayState.paletteRGB);
}

// This only reads the display palette, so the colour table needs no refresh.
void RemapImageToPalette(BmpImage& image) { RemapToPalette(image, displayState.paletteRGB); }

// DDUnlockAndCapture calls this while the surface is still locked, which keeps pixels readable. A
// frame that encodes to nothing creates no file.
void WriteFrameBmp(const uint8_t* pixels, int width, int height, int pitch, int bitsPerPixelOfFrame) {
  const std::vector<uint8_t> bytes = EncodeFrameBmp(pixels, width, height, pitch, bitsPerPixelOfFrame, displayState.paletteRGB);
  if (bytes.empty()) return;
  const std::string name = FindFrameDumpName("");
  FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}
