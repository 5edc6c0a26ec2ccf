#pragma once
// The software renderer's state and its rasterisers.
#include <cstdint>
#include <string>
#include <vector>

#include "display/render_plugin.h"

#define RENDSOFT_EXPORT extern "C" __attribute__((visibility("default")))

struct SoftTexture {
  int width = 0, height = 0;           // powers of two
  std::vector<uint8_t> rgba;           // as loaded
  std::vector<uint16_t> pixels;        // in the display's format
  std::vector<uint8_t> opaque;         // 1 where the texel is drawn by transparent polygons
};

struct SoftState {
  int bitsPerPixel = 16;
  int greenWidth = 6;
  uint8_t* view = nullptr;  // first pixel of the view
  int pitch = 0;
  int width = 0, height = 0;
  uint32_t palette[256] = {};
  int overdraw = 1;
  std::vector<SoftTexture> textures;   // handle h is textures[h - 1]
  std::vector<std::vector<int32_t>> sets;  // texture set s (1-based) holds handles by slot * 16 + variant
  std::vector<int32_t> spanRows;       // shaded polygon spans: 2 words per viewport row
};

extern SoftState soft;

constexpr int SOFT_MAX_VARIANTS = 16;

int SoftBytesPerPixel();
uint32_t SoftPackRGB(int red, int green, int blue);
void SoftConvertTextures();

// Rasterisers: convex polygons in 16.16 with the top-left rule.
void SoftFillFlat(ScreenVertex** v, int n, uint32_t colour);
void SoftFillGouraud(ScreenVertex** v, int n, bool dither);
void SoftFillTexture(ScreenVertex** v, int n, const SoftTexture& texture, bool transparent);
// Row coverage of a polygon: for each row from *firstRow to *lastRow the inclusive column pair,
// last < first for an empty row; false when it covers no row.
bool SoftPolygonSpans(ScreenVertex** v, int n, int* firstRow, int* lastRow, std::vector<int32_t>& spans);
void SoftLine(const ScreenVertex* a, const ScreenVertex* b, uint32_t colour);
void SoftSpan(int x0, int x1, int y, uint32_t colour);

int SoftLoadTextureFile(const std::string& path, std::vector<int32_t>& handles);
