#pragma once
// The graphics layer: device start and end, mode switches, the drawing rectangle and its split
// into panels and 3D view, the frame lock, bitmap slots and GDI drawing on surface DCs.
#include <cstdint>

#include "display/ddraw.h"

struct BitmapSlot {
  DDSurface* surface;        // null: free slot
  DDRect sourceRect;         // 0, 0, width, height
  const uint8_t* image;      // 8-bit pixels, row length = width, owned by the caller
  uint32_t colourKey;
  const uint32_t* lookup;    // 256 pixel values
};

constexpr int BITMAP_SLOT_COUNT = 48;
constexpr int GFX_MAX_LINE_POINTS = 64;

constexpr int GFX_NOTHING_HELD = 0;
constexpr int GFX_DC_FRONT = 0x10;
constexpr int GFX_DC_BACK = 0x11;
constexpr int GFX_LOCK_FRONT = 0x20;
constexpr int GFX_LOCK_BACK = 0x21;

extern BitmapSlot bitMaps[BITMAP_SLOT_COUNT];
extern GfxRect clientRect;
extern GfxRect windowOrigin;  // x, y used
extern GfxRect drawRect;
extern GfxRect viewRect;
extern int viewWidth, viewHeight;
extern int gfxFlags;
extern GdiDC* gfxDC;
extern double cursorHomeX, cursorHomeY;

// Full-screen settings and the desktop window's placement (kept in the registry by the shell).
extern int fullScreenWidth, fullScreenHeight, fullScreenBitDepth, fullScreenRefresh;
struct WindowRect {
  int left, top, right, bottom;
};
extern WindowRect windowRect;
extern const WindowRect defaultWindowRect;
extern int windowMaximized;

// Device and modes.
int GfxInit();
void GfxTerm();
int GfxFullScreenMode(int width, int height, int bitsPerPixel, int refreshRate);
int GfxWindowMode();
int GfxDesktopIsHighColor();
int GfxScreenSizeUnchanged();
int GfxRestoreSurfaces();
int GfxLock();
int GfxUnlock();

// Layout.
void GfxSetDrawRect(int splitPanels, int surf);
void GfxRecalcLayout();
int GfxClearView(int surf, uint32_t colour, int async);
int GfxCopyBackToFront();
void GfxRedrawAll();

// Frame surface.
int GfxGetSurface(int surf, int splitPanels);
int GfxGetSameSurface();
int GfxReleaseSurface();
int GfxReleaseSurfaceNoShow();

// Bitmaps.
// The slot that now holds the pixels, or -1 when none could be made.
int GfxLoadBitmap(const uint8_t* pixels, int width, int height, uint32_t memoryFlags, uint32_t colourKey,
                  const uint32_t* lookup);
int GfxDrawBitmapPixels(int slot);
int GfxRestoreBitmaps();
int GfxReleaseBitmaps();
int GfxBlitBitmapPart(int id, int x, int y, int width, int height, int toBack);
int GfxBlitBitmapTransparency(int id, int x, int y, int toBack);
int GfxBlitBitmapStretchTransparency(int id, int x, int y, int width, int height, int toBack);

// GDI drawing on the held DC.
int GfxGetGDI(int surf);
int GfxReleaseGDI();
void GfxForeStringGDI(const char* text, int x, int y, COLORREF colour, int fontIndex, uint32_t alignment);
void GfxStringGDI(const char* text, int x, int y, COLORREF backColour, COLORREF textColour, int fontIndex,
                  uint32_t alignment);
void GfxStringRectGDI(const char* text, const GfxRect& rect, int x, int y, COLORREF backColour,
                      COLORREF textColour, int fontIndex, uint32_t alignment, int clip);
void GfxTextExtent(const char* text, int fontIndex, GdiSize* sizeOut);
void GfxSetBrush(COLORREF colour);
void GfxSetRectPen(COLORREF colour);
void GfxSetLinePen(COLORREF colour);
void GfxPlotRectangleGDI(const GfxRect& rect, int useLinePen);
void GfxPlotLineGDI(const double* points, int count, int pen);
void TextColor(GdiDC* dc, COLORREF colour);
