// RIFF WAVE walking and the WAVE resources of the data folder.
#include "media/wave_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/bytes/byte_order.h"
#include "platform/log/debug_log.h"
#include "host/host.h"
#include "host/host_state.h"

namespace {

// Turns a numeric id into the format and sample pointers of a WAVE recording. FindWaveResource
// gets the file's bytes from LoadImage, which reads them from disk once and afterwards finds them
// in loadedImages, and DSParseWave then walks them chunk by chunk. The sample pointers lead into
// those cached bytes, so they hold until FreeWaveResources or SetWaveResourceFolder empties the
// cache.
constexpr size_t RIFF_HEADER_BYTES = 12;
constexpr size_t CHUNK_HEADER_BYTES = 8;
constexpr size_t MAX_WAVE_FILE_BYTES = 16u << 20;

bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

struct WaveImage {
  int id;
  std::vector<uint8_t> bytes;
};

// Each image has its own allocation, so the pointers LoadImage hands out stay good while the
// vector grows.
std::vector<std::unique_ptr<WaveImage>> loadedImages;
std::string resourceFolder;

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  uint8_t block[8192];
  size_t n = 0;
  bool ok = true;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
    // Tested before the block is appended, so out stays within 16 MiB; a larger file fails as a
    // whole.
    if (out.size() + n > MAX_WAVE_FILE_BYTES) {
      ok = false;
      break;
    }
    out.insert(out.end(), block, block + n);
  }
  // fread returns 0 at the end of the file and on an error alike; ferror tells the two apart.
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  return ok;
}

std::string ExecutableFolder() {
  char path[4096];
  // readlink writes no terminating zero, so one byte of the buffer is held back for it.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = 0;
  char* slash = std::strrchr(path, '/');
  if (slash) *slash = 0;
  return path;
}

const WaveImage* LoadImage(int waveId) {
  for (const auto& image : loadedImages)
    if (image->id == waveId) return image.get();
  const std::string name = "/" + std::to_string(waveId) + ".wav";
  std::vector<std::string> folders;
  // A folder that was set replaces the default places; it is not merely tried before them.
  if (!resourceFolder.empty()) {
    folders.push_back(resourceFolder);
  } else {
    if (!hostState.installDir.empty()) folders.push_back(hostState.installDir + "/data/sounds");
    folders.push_back(ExecutableFolder() + "/data/sounds");
    folders.push_back("data/sounds");
  }
  auto image = std::make_unique<WaveImage>();
  image->id = waveId;
  for (const std::string& folder : folders) {
    if (!ReadFile(folder + name, image->bytes)) continue;
    loadedImages.push_back(std::move(image));
    return loadedImages.back().get();
  }
  // A miss is not remembered: the next request for this id tries the folders again.
  DebugLog(2, "WAVE resource %d not found", waveId);
  return nullptr;
}

}  // namespace

int DSParseWave(const uint8_t* image, size_t imageBytes, SndFormat* format,
                const uint8_t** samples, uint32_t* sampleBytes) {
  if (!image || imageBytes < RIFF_HEADER_BYTES) return 0;
  if (!Tag(image, "RIFF") || !Tag(image + 8, "WAVE")) return 0;
  // The walk stays inside both the RIFF's own length and the image.
  const uint64_t riffEnd = static_cast<uint64_t>(GetLe32(image + 4)) + 8;
  // Both ends are 64-bit because a RIFF length near 4 GiB plus 8 would wrap in 32 bits.
  const uint64_t end = riffEnd < imageBytes ? riffEnd : imageBytes;
  bool wantFormat = format != nullptr;
  bool wantData = samples != nullptr || sampleBytes != nullptr;
  if (!wantFormat && !wantData) return 1;
  uint64_t offset = RIFF_HEADER_BYTES;
  while (offset + CHUNK_HEADER_BYTES <= end) {
    const uint8_t* chunk = image + offset;
    const uint32_t length = GetLe32(chunk + 4);
    const uint64_t dataStart = offset + CHUNK_HEADER_BYTES;
    if (dataStart + length > end) return 0;
    const uint8_t* data = image + dataStart;
    if (Tag(chunk, "fmt ")) {
      if (length < WAVE_MIN_FMT_BYTES) return 0;
      if (wantFormat) {
        format->formatTag = GetLe16(data);
        format->channels = GetLe16(data + 2);
        format->samplesPerSec = GetLe32(data + 4);
        format->avgBytesPerSec = GetLe32(data + 8);
        format->blockAlign = GetLe16(data + 12);
        // Bits per sample occupy bytes 14 and 15, beyond the required 14, so a shorter chunk
        // reports 0.
        format->bitsPerSample = length >= 16 ? GetLe16(data + 14) : 0;
        wantFormat = false;
      }
    } else if (Tag(chunk, "data") && wantData) {
      if (samples) *samples = data;
      if (sampleBytes) *sampleBytes = length;
      wantData = false;
    }
    if (!wantFormat && !wantData) return 1;
    // A 16-byte chunk at offset 12 puts the next header at 20 + 16 = 36; a 15-byte one also leads
    // to 36 through its pad byte.
    offset = dataStart + length + (length & 1);  // odd chunks carry a pad byte
  }
  return 0;
}

int FindWaveResource(int waveId, SndFormat* format, const uint8_t** samples,
                     uint32_t* sampleBytes) {
  const WaveImage* image = LoadImage(waveId);
  if (!image) return 0;
  // A damaged image stays cached, so later requests fail here without reading the file again.
  if (!DSParseWave(image->bytes.data(), image->bytes.size(), format, samples, sampleBytes)) {
    DebugLog(2, "WAVE resource %d is damaged", waveId);
    return 0;
  }
  return 1;
}

void FreeWaveResources() { loadedImages.clear(); }

void SetWaveResourceFolder(const std::string& folder) {
  FreeWaveResources();
  resourceFolder = folder;
}
