// The software renderer plug-in's entry points: it draws into the buffer the system locked
// and leaves locking and presenting to the system.
#include <cctype>
#include <cstring>

#include "plugins/rendsoft/rendsoft_local.h"

// Keeps the one renderer state that the exported calls and the rasterisers share, and turns each
// exported call into work on it. DrvSetMode settles the pixel format, RndBufferSetup supplies the
// view to draw into, and the polygon, span and line calls then write there. Texture sets and
// textures are known to the caller by 1-based numbers, with 0 meaning none.
SoftState soft;

namespace {

constexpr int kGreyLevel = 128;
// Static, because DrvInit returns its address; a later DrvInit resets the same object.
DrvInfo info = {};

}  // namespace

int SoftBytesPerPixel() { return soft.bitsPerPixel == 8 ? 1 : 2; }

// Drops the low bits of each component, which must lie in 0 to 255 since nothing masks them. (255,
// 128, 0) gives 0xFC00 with six green bits and 0x7E00 with five. In 8-bit modes there is no RGB
// form and the result is 0.
uint32_t SoftPackRGB(int r, int g, int b) {
  if (soft.bitsPerPixel == 8) return 0;
  if (soft.greenWidth == 5) return uint32_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
  return uint32_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

RENDSOFT_EXPORT DrvInfo* DrvInit(const DrvMode*, int32_t, DrvAllocRoutine, DrvFreeRoutine, int32_t bitsPerPixel) {
  info = DrvInfo{};
  info.words[0] = 1;  // software
  info.words[3] = 0;  // no hardware 3D device
  // An unsupported depth leaves the earlier one in force.
  if (bitsPerPixel == 8 || bitsPerPixel == 15 || bitsPerPixel == 16) soft.bitsPerPixel = bitsPerPixel;
  return &info;
}

RENDSOFT_EXPORT int32_t DrvSetMode(int32_t bitsPerPixel, int32_t greenWidth) {
  // Checked before anything is stored, so a refused mode leaves the state and textures as they
  // were.
  if (bitsPerPixel != 8 && bitsPerPixel != 15 && bitsPerPixel != 16) return -1;
  soft.bitsPerPixel = bitsPerPixel;
  soft.greenWidth = greenWidth == 5 ? 5 : 6;
  // Must follow both assignments: the conversion packs texels through SoftPackRGB, which reads the
  // new depth and green width.
  SoftConvertTextures();
  return 1;
}

RENDSOFT_EXPORT int32_t DrvSetWindowRes(int32_t, int32_t) { return 1; }
RENDSOFT_EXPORT int32_t DrvSetFocus(int32_t) { return 0; }
// Without a view or size the rasterisers return early, so later drawing calls write nothing.
// Textures stay until DrvClose.
RENDSOFT_EXPORT void DrvTerm(void) {
  soft.view = nullptr;
  soft.width = soft.height = 0;
}
RENDSOFT_EXPORT void DrvClose(void) {
  soft.textures.clear();
  soft.sets.clear();
  soft.spanRows.clear();
}
RENDSOFT_EXPORT int32_t RndPolyMode(int32_t) { return 0; }

RENDSOFT_EXPORT void RndPolyFlat(ScreenVertex** v, int32_t n, uint32_t colour) { SoftFillFlat(v, n, colour); }

// Writes no pixels itself: it works out the covered columns and hands them to the caller's
// routine. The first pair in the array belongs to row first, not to row 0. The routine is not
// called when no row is covered.
RENDSOFT_EXPORT void RndPolyShaded(ScreenVertex** v, int32_t n, uint32_t, SpanRoutine span) {
  int first = 0, last = 0;
  if (!span || !SoftPolygonSpans(v, n, &first, &last, soft.spanRows)) return;
  span(soft.spanRows.data(), first, last);
}

RENDSOFT_EXPORT void RndPolyGouraud(ScreenVertex** v, int32_t n) { SoftFillGouraud(v, n, false); }
RENDSOFT_EXPORT void RndPolyGouraudDither(ScreenVertex** v, int32_t n) { SoftFillGouraud(v, n, true); }

namespace {

void DrawTextured(ScreenVertex** v, int32_t n, int32_t handle, bool transparent) {
  // An unloaded texture keeps its number but has no pixels, so it is caught here along with
  // numbers out of range.
  if (handle < 1 || handle > int32_t(soft.textures.size()) || soft.textures[size_t(handle - 1)].pixels.empty()) {
    SoftFillFlat(v, n, SoftPackRGB(kGreyLevel, kGreyLevel, kGreyLevel));  // no texture: flat
    return;
  }
  SoftFillTexture(v, n, soft.textures[size_t(handle - 1)], transparent);
}

}  // namespace

RENDSOFT_EXPORT void RndPolyTexture(ScreenVertex** v, int32_t n, int32_t handle) { DrawTextured(v, n, handle, false); }
RENDSOFT_EXPORT void RndPolyTextureTrans(ScreenVertex** v, int32_t n, int32_t handle) {
  DrawTextured(v, n, handle, true);
}

RENDSOFT_EXPORT void RndPlotSpan(int32_t x0, int32_t x1, int32_t y, uint32_t colour) { SoftSpan(x0, x1, y, colour); }
RENDSOFT_EXPORT void RndLine(const ScreenVertex* a, const ScreenVertex* b, uint32_t colour) { SoftLine(a, b, colour); }
RENDSOFT_EXPORT void RndLinePoly(int32_t, int32_t, int32_t) {}
RENDSOFT_EXPORT void RndPoint(int32_t, int32_t) {}

RENDSOFT_EXPORT int32_t RndLoadTextures(int32_t* textureSet, const char* path) {
  if (!textureSet || !path) return 1;
  *textureSet = 0;
  std::string file = path;
  size_t dot = file.rfind('.');
  size_t slash = file.find_last_of("/\\");
  // The dot must come after the last slash to count as an extension: "maps/HALL.SCN" becomes
  // "maps/HALL.tex", while "maps.v2/hall" stays as it is.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    std::string ext = file.substr(dot);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".scn") file = file.substr(0, dot) + ".tex";
  }
  std::vector<int32_t> handles;
  int result = SoftLoadTextureFile(file, handles);
  // On failure the caller's set number is already 0 and no set has been added.
  if (result != 0) return result;
  soft.sets.push_back(std::move(handles));
  *textureSet = int32_t(soft.sets.size());
  return 0;
}

// Entries are emptied, not erased, because handles and set numbers are positions and erasing would
// shift later ones. Clearing the handle list makes a second unload harmless and later lookups
// return 0.
RENDSOFT_EXPORT void RndUnloadTextures(int32_t textureSet) {
  if (textureSet < 1 || textureSet > int32_t(soft.sets.size())) return;
  for (int32_t h : soft.sets[size_t(textureSet - 1)])
    if (h >= 1 && h <= int32_t(soft.textures.size())) soft.textures[size_t(h - 1)] = SoftTexture();
  soft.sets[size_t(textureSet - 1)].clear();
}

RENDSOFT_EXPORT int32_t RndGetTextureHandle(int32_t textureSet, int32_t slot, int32_t variant) {
  if (textureSet < 1 || textureSet > int32_t(soft.sets.size()) || slot < 0 || variant < 0 ||
      variant >= SOFT_MAX_VARIANTS)
    return 0;
  const std::vector<int32_t>& handles = soft.sets[size_t(textureSet - 1)];
  // Each slot has 16 places, so slot 2, variant 3 is index 35. The variant check above stops a
  // large variant from reaching into the next slot.
  size_t index = size_t(slot) * SOFT_MAX_VARIANTS + size_t(variant);
  return index < handles.size() ? handles[index] : 0;
}

RENDSOFT_EXPORT FrameBufferInfo* RndLockFrameBuffer(int32_t) { return nullptr; }
RENDSOFT_EXPORT int32_t RndUnlockFrameBuffer(void) { return 0; }
RENDSOFT_EXPORT void RndILockFrameBuffer(void) {}
RENDSOFT_EXPORT void RndIUnlockFrameBuffer(void) {}

RENDSOFT_EXPORT void RndBufferSetup(void*, void* viewPixels, int32_t pitch, int32_t width, int32_t height,
                                    int32_t) {
  soft.view = static_cast<uint8_t*>(viewPixels);
  soft.pitch = pitch;
  // A null view or a size below 1 becomes 0, which the rasterisers take as nothing to draw.
  soft.width = viewPixels && width > 0 ? width : 0;
  soft.height = viewPixels && height > 0 ? height : 0;
  soft.spanRows.assign(size_t(soft.height > 0 ? soft.height : 1) * 2, 0);
}

RENDSOFT_EXPORT int32_t RndClearBuffer(void) { return 0; }
RENDSOFT_EXPORT int32_t RndSwapBuffers(void) { return 0; }
RENDSOFT_EXPORT uint32_t RndGetPolyColRGB(uint8_t r, uint8_t g, uint8_t b) { return SoftPackRGB(r, g, b); }
RENDSOFT_EXPORT uint32_t RndGetBufColRGB(uint8_t r, uint8_t g, uint8_t b) { return SoftPackRGB(r, g, b); }
// An 8-bit index cannot exceed the 256 palette entries, so no range check is needed.
RENDSOFT_EXPORT uint32_t RndGetIndexedCol(uint8_t index) { return soft.palette[index]; }
RENDSOFT_EXPORT int32_t RndGetPolyBitCount(void) { return soft.bitsPerPixel; }
RENDSOFT_EXPORT void RndSetPrimaryPalette(const uint32_t* palette) {
  if (palette) std::memcpy(soft.palette, palette, sizeof soft.palette);
}
RENDSOFT_EXPORT void RndSetOverdraw(int32_t on) { soft.overdraw = on; }
