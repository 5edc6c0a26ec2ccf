#pragma once
// Device contexts over emulated display surfaces, with the GDI semantics the drawing code
// relies on: text aligned to the top, baseline or bottom of its cell, Rectangle excluding its
// right and bottom edge, Polyline excluding its last point, COLORREF as 0x00bbggrr with high
// byte 0x02 for a palette-relative colour (nearest palette entry on an 8-bit surface).
#include <cstdint>

struct DDSurface;
struct GdiDC;
struct GdiFont;
struct GdiBrush;
struct GdiPen;

using COLORREF = uint32_t;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr COLORREF GdiRGB(int r, int g, int b) {
  return uint32_t(r & 255) | (uint32_t(g & 255) << 8) | (uint32_t(b & 255) << 16);
}
constexpr COLORREF GdiPaletteRGB(int r, int g, int b) { return 0x02000000 | GdiRGB(r, g, b); }

constexpr int GDI_TRANSPARENT = 1;
constexpr int GDI_OPAQUE = 2;

// Text alignment flags.
constexpr uint32_t TA_LEFT = 0;
constexpr uint32_t TA_TOP = 0;
constexpr uint32_t TA_RIGHT = 2;
constexpr uint32_t TA_CENTER = 6;
constexpr uint32_t TA_BOTTOM = 8;
constexpr uint32_t TA_BASELINE = 24;

constexpr uint32_t ETO_OPAQUE = 2;
constexpr uint32_t ETO_CLIPPED = 4;

constexpr int GDI_MM_TEXT = 1;
constexpr int GDI_FIXED_DPI = 96;

struct GdiRect {
  int left, top, right, bottom;
};
struct GdiPoint {
  int x, y;
};
struct GdiSize {
  int cx, cy;
};

// A font description: height < 0 is the character height in pixels, > 0 the cell height.
struct GdiLogFont {
  int height = 0;
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 400;
  uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
  uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
  char faceName[32] = {};
};

// A DC on a surface: fails while the surface is locked or already holds a DC.
int GdiGetSurfaceDC(DDSurface* surface, GdiDC** out);
int GdiReleaseSurfaceDC(DDSurface* surface, GdiDC* dc);
// A DC on no surface (measuring only); drawing on it does nothing.
GdiDC* GdiCreateMeasureDC();
void GdiDeleteDC(GdiDC* dc);

int GdiSaveDC(GdiDC* dc);                 // returns the level, 0 on failure
int GdiRestoreDC(GdiDC* dc, int level);   // 1 restored
COLORREF GdiSetTextColor(GdiDC* dc, COLORREF colour);  // previous, CLR_INVALID on failure
COLORREF GdiSetBkColor(GdiDC* dc, COLORREF colour);
int GdiSetBkMode(GdiDC* dc, int mode);
uint32_t GdiSetTextAlign(GdiDC* dc, uint32_t align);
int GdiSetMapMode(GdiDC* dc, int mode);
GdiFont* GdiSelectFont(GdiDC* dc, GdiFont* font);     // previous
GdiBrush* GdiSelectBrush(GdiDC* dc, GdiBrush* brush);
GdiPen* GdiSelectPen(GdiDC* dc, GdiPen* pen);

GdiFont* GdiCreateFontIndirect(const GdiLogFont& logFont);
void GdiDeleteFont(GdiFont* font);
// Ascent, descent and the average character width of a font in pixels.
void GdiGetFontMetrics(GdiFont* font, int* ascent, int* descent, int* averageWidth);
GdiBrush* GdiCreateSolidBrush(COLORREF colour);
void GdiDeleteBrush(GdiBrush* brush);
GdiPen* GdiCreatePen(int width, COLORREF colour);  // solid
void GdiDeletePen(GdiPen* pen);
GdiPen* GdiStockPen(int white);  // 0 black, 1 white; never deleted
GdiBrush* GdiStockBrush(int white);

int GdiTextOut(GdiDC* dc, int x, int y, const char* text, int length);
int GdiExtTextOut(GdiDC* dc, int x, int y, uint32_t options, const GdiRect* rect, const char* text, int length);
int GdiGetTextExtent(GdiDC* dc, const char* text, int length, GdiSize* size);
int GdiRectangle(GdiDC* dc, int left, int top, int right, int bottom);
int GdiPolyline(GdiDC* dc, const GdiPoint* points, int count);
int GdiFillRect(GdiDC* dc, const GdiRect& rect, GdiBrush* brush);
// Copies a 16-bit 565 block onto the DC at (x, y) (a desktop bit-block transfer).
int GdiBlit16(GdiDC* dc, int x, int y, int width, int height, const uint16_t* pixels, int stridePixels);

// The desktop's DC: a DC over the current primary surface (nullptr when none).
GdiDC* GdiGetDesktopDC();
void GdiReleaseDesktopDC(GdiDC* dc);
// Raster capabilities of a DC.
constexpr int GDI_RC_BITBLT = 1;
constexpr int GDI_RC_PALETTE = 0x100;
constexpr int GDI_DT_RASDISPLAY = 1;
int GdiRasterCaps(GdiDC* dc);
int GdiTechnology(GdiDC* dc);
