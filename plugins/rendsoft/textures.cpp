// Texture files: reading, checking and conversion to the display's pixel format.
#include <cstdio>
#include <cstring>
#include <vector>

#include "plugins/rendsoft/rendsoft_local.h"

namespace {

// Loads a texture file into the shared renderer state and converts texels to the display's format.
// The whole file is read and checked into local lists first, and only a fully valid file adds
// textures to soft, so a failed load leaves the state unchanged. The RGBA original is kept beside
// the converted pixels so that SoftConvertTextures can redo them after a mode change.
constexpr char kMagic[4] = {'B', 'Z', 'T', 'X'};
constexpr int kVersion = 1;
constexpr int kMaxSide = 1024;
constexpr int kMaxSlots = 256;
// Equal to sixteen textures of 1024 by 1024; one more texel in the same file gives kNoRoom.
constexpr long long kTexelBudget = 16LL * 1024 * 1024;  // what the set may hold in all
constexpr int kOpaqueAlpha = 128;
constexpr int kLoadFailed = 1;
constexpr int kNoRoom = 2;

// A power of two shares no bit with the number below it: 64 & 63 is 0, but 48 & 47 is 32. The
// texture filler wraps coordinates with side - 1 as a mask, which works only for such sides.
bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// A read past the end returns 0 and clears ok for good, so several reads can share one check.
struct Reader {
  const std::vector<uint8_t>& data;
  size_t at = 0;
  bool ok = true;
  int U16() {
    if (at + 2 > data.size()) {
      ok = false;
      return 0;
    }
    int v = data[at] | (data[at + 1] << 8);
    at += 2;
    return v;
  }
};

void Convert(SoftTexture& t) {
  size_t count = size_t(t.width) * size_t(t.height);
  t.pixels.resize(count);
  t.opaque.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &t.rgba[i * 4];
    t.pixels[i] = uint16_t(SoftPackRGB(p[0], p[1], p[2]));
    t.opaque[i] = p[3] >= kOpaqueAlpha ? 1 : 0;
  }
}

}  // namespace

void SoftConvertTextures() {
  // Unloaded textures have no RGBA data and are skipped.
  for (SoftTexture& t : soft.textures)
    if (!t.rgba.empty()) Convert(t);
}

int SoftLoadTextureFile(const std::string& path, std::vector<int32_t>& handles) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return kLoadFailed;
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + got);
  std::fclose(f);
  // Eight bytes are the magic, the version and the slot count.
  if (data.size() < 8 || std::memcmp(data.data(), kMagic, 4) != 0) return kLoadFailed;
  Reader r{data, 4};
  if (r.U16() != kVersion) return kLoadFailed;
  int slots = r.U16();
  if (!r.ok || slots > kMaxSlots) return kLoadFailed;
  std::vector<SoftTexture> loaded;
  std::vector<int> slotOf, variantOf;
  long long texels = 0;
  for (int s = 0; s < slots; ++s) {
    int variants = r.U16();
    if (!r.ok || variants > SOFT_MAX_VARIANTS) return kLoadFailed;
    for (int k = 0; k < variants; ++k) {
      int w = r.U16(), h = r.U16();
      if (!r.ok || !PowerOfTwo(w) || !PowerOfTwo(h) || w > kMaxSide || h > kMaxSide) return kLoadFailed;
      size_t bytes = size_t(w) * size_t(h) * 4;
      // Texel bytes are copied without U16, so their length is checked here.
      if (r.at + bytes > data.size()) return kLoadFailed;
      texels += (long long)w * h;
      if (texels > kTexelBudget) return kNoRoom;
      SoftTexture t;
      t.width = w;
      t.height = h;
      t.rgba.assign(data.begin() + long(r.at), data.begin() + long(r.at + bytes));
      r.at += bytes;
      Convert(t);
      loaded.push_back(std::move(t));
      slotOf.push_back(s);
      variantOf.push_back(k);
    }
  }
  // Variants the file lacks keep handle 0.
  handles.assign(size_t(slots) * SOFT_MAX_VARIANTS, 0);
  for (size_t i = 0; i < loaded.size(); ++i) {
    soft.textures.push_back(std::move(loaded[i]));
    // The size after the push is the new texture's 1-based handle.
    handles[size_t(slotOf[i]) * SOFT_MAX_VARIANTS + size_t(variantOf[i])] = int32_t(soft.textures.size());
  }
  return 0;
}
