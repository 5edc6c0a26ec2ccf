#pragma once
// The display device: driver choice, display modes, the surface chain of full screen or the
// desktop window, palette and colour table, locks, device contexts, fills, blits and present.
#include <cstdint>

#include "platform/ddraw/ddraw_device.h"
#include "platform/gdi/gdi.h"

enum SURF : int { SURF_FRONT = 0, SURF_BACK = 1 };

// A screen rectangle: x, y, height, width (height before width).
struct GfxRect {
  int16_t x, y, height, width;
};

struct PixelFormat {
  uint32_t redMask, greenMask, blueMask;
  int redShift, greenShift, blueShift;
  int redWidth, greenWidth, blueWidth;
};

struct DisplayMode {
  int width, height, bitsPerPixel, refreshRate;
};

constexpr int SURFACE_MODE_TRIPLE = 0x110;
constexpr int SURFACE_MODE_DOUBLE = 0x100;
constexpr int SURFACE_MODE_DOUBLE_SYSTEM = 0x101;
constexpr int SURFACE_MODE_WINDOW = 16;
constexpr int SURFACE_MODE_WINDOW_PLAIN = 17;

// Device objects (released by DDTerm). dd and BackBuffer are exported for the plug-ins.
extern "C" DDObject* dd;
extern "C" DDSurface* BackBuffer;

// Device and modes.
int DDSetCooperativeLevel();            // window thread
int DDEnumDisplayModes(DisplayMode* modes, int maxCount);
int DDSetMode(int width, int height, int bitsPerPixel, int refreshRate);
int SetDisplayMode();                   // window thread

// Palette and colours.
int DDCreatePalette(const uint8_t rgb[256][3]);
int DDSetPaletteEntries(int first, int count, const uint8_t rgb[256][3]);
int DDRestorePalette();
void DDSetColorTable(const uint8_t rgb[256][3]);

// Locks and device contexts.
int DDRestore();

// Fills and copies.
int DDClearScreen(int surf, uint32_t colour, int async);
int DDFillRect(const GfxRect& rect, int surf, uint32_t colour, int async);
void DDDrawPixels(const uint8_t* pixels, int x, int y, int width, int height, const uint32_t* lookup);
int DDCopyFrontToBack(const GfxRect& rect);
int DDCopyBackToFront(const GfxRect* rect);  // nullptr: the whole back buffer
int DDCopyBackToFrontAt(const GfxRect& rect, int dx, int dy);
// Returns the blit's device result (DD_OK, DDERR_WASSTILLDRAWING, ...).
int DDBlitCentered(DDSurface* surface, const DDRect& srcRect, int marginX, int marginY);
void DDBlitToGDI(const GfxRect& rect, int dx, int dy);

// Present and the GDI surface.
void DDSetPresentRect(const GfxRect& rect);
int DDFlipToGDI();
int DDFlipToGDIWithMenu();
int DDSetClipperWindow(void* window);

void DDClientSize(int* width, int* height);
