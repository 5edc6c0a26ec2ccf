#pragma once
// What only the display itself uses of the device and the graphics layer: the device's own
// state, its locks, device contexts and blits, and the bitmap slots.
#include <string>

#include "display/gfx.h"
#include "display/pixel_ops.h"
#include "display/renderer.h"

constexpr int SURFACE_MODE_FLIP_BIT = 0x100;
constexpr int PALETTE_FIRST_OWN = 10;   // entries 10..245 are the program's
constexpr int PALETTE_LAST_OWN = 245;
extern DDPalette* ddPalette;
extern DDClipper* ddClipper;
extern int modeRequest[4];
extern int setModeError;
extern int coopLevelError;
extern uint8_t force16BppF;
extern DDSurfaceDesc surfaceDesc;
extern DDSurface* lockedSurface;
extern DDSurface* lockedBitmapSurface;
extern int allocDC;
extern GdiDC* lastSurfaceDC;
extern GfxRect presentRect;
extern DDPaletteEntry savedSystemPalette[256];
extern uint8_t systemPaletteSavedF;
extern int displayModeCount;

// Device and modes.
int DDInit(int desktopIs16Bit);
void DDGetPixelFormat();
void DDTerm();

// Palette.
void DDSaveSystemPalette(GdiDC* dc);

// Locks and device contexts.
int DDGetSurface(int surf);
extern "C" int DDGetSameSurface(int surf);
extern "C" int DDReleaseSurface();
void DDUnlockAndCapture();
int DDGetGDISurface(int surf, GdiDC** dcOut);
int DDReleaseGDISurface(GdiDC* dc);
int DDCreateBitmapSurface(int width, int height, DDSurface** surfaceOut, uint32_t memoryFlags);
int DDGetBitmapSurface(DDSurface* surface);
int DDReleaseBitmapSurface();

// Blits.
int DoTheBlit(DDSurface* dest, const DDRect* destRect, DDSurface* src, const DDRect* srcRect, uint32_t flags,
              const DDBltFx* blitFx);
int DDBlitBitMap(DDSurface* surface, int x, int y, int width, int height, int toBack);
int DDBlitBitMapTransparency(DDSurface* surface, int x, int y, int width, int height, int toBack);
int DDBlitBitmapStretch_Transparency(DDSurface* surface, const DDRect& srcRect, int x, int y, int width, int height,
                                     int toBack);

// Present.
int DDBlitToWindow(int fullScreenFlag);
int DDShowFrame(int menuMode);
void DDWaitBlit(int surf);
int DDAttachClipper(int attach);

// Screen position of the desktop window's client area; the emulated primary surface of the
// desktop window has it at (0, 0).
void DDClientOrigin(int* x, int* y);

// The graphics layer.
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
extern int gfxFlags;
extern GdiDC* gfxDC;
extern double cursorHomeX, cursorHomeY;

int GfxLock();
int GfxUnlock();
int GfxGetSameSurface();

// Bitmap slots. GfxLoadBitmap gives the slot that now holds the pixels, or -1 when none could be made.
int GfxLoadBitmap(const uint8_t* pixels, int width, int height, uint32_t memoryFlags, uint32_t colourKey,
                  const uint32_t* lookup);
int GfxDrawBitmapPixels(int slot);
int GfxRestoreBitmaps();
int GfxReleaseBitmaps();
int GfxBlitBitmapPart(int id, int x, int y, int width, int height, int toBack);
int GfxBlitBitmapTransparency(int id, int x, int y, int toBack);
int GfxBlitBitmapStretchTransparency(int id, int x, int y, int width, int height, int toBack);

void GfxForeStringGDI(const char* text, int x, int y, COLORREF colour, int fontIndex, uint32_t alignment);
void GfxStringGDI(const char* text, int x, int y, COLORREF backColour, COLORREF textColour, int fontIndex,
                  uint32_t alignment);
void TextColor(GdiDC* dc, COLORREF colour);

// The renderer plug-in's loader and lock.
constexpr int RENDERER_ENTRY_COUNT = 33;

extern int frameBufferLockedF;
// The shared-library file of a plug-in name: "rendsoft.dll" -> "librendsoft.so".
std::string RendererLibraryFile(const char* fileName);
void* DrvAlloc(uint32_t size);
void DrvFree(void* block);
FrameBufferInfo* RndLockSameFrameBuffer(int front);
void SetFallbackFrameBuffer(void* pixels, int pitch, int width, int height);

// The pixel writers' fill method and raster tables.
extern int fillMethod;
int ChooseFillMethod(uint8_t* scratch);
void InitRasterTables();
