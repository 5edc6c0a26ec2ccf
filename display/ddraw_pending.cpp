// Pending definitions of the display device and graphics layer: each reports failure or
// absence until the real one lands.
#include "display/ddraw.h"
#include "display/gfx.h"

// Supplies the globals and functions of the display device and graphics layer with fixed starting
// values and constant results, so callers link and run without any device call being made. Control
// never passes from one function to another: each returns at once, and the Gfx functions do not go
// through the DD ones. The globals therefore keep the values given here unless other code writes
// them, except presentRect, which DDSetPresentRect stores. No order of calls is needed, since no
// function reads what another left behind.
DDObject* dd = nullptr;
DDSurface* BackBuffer = nullptr;
DDSurface* FrontBuffer = nullptr;
DDPalette* ddPalette = nullptr;
DDClipper* ddClipper = nullptr;
// Zero matches none of the SURFACE_MODE constants, whose values are 16, 17, 0x100, 0x101 and
// 0x110, so it stands apart from every named surface chain.
int surfaceMode = 0;
int fullScreen = 0;
int screenWidth = 0, screenHeight = 0;
int modeWidth = 0, modeHeight = 0;
int modeRequest[4] = {};
int setModeError = 0;
int coopLevelError = 0;
uint8_t DDCanBlitFromFrontBufferF = 1;
uint8_t secondaryDeviceF = 0;
uint8_t force16BppF = 0;
uint8_t trySecondaryDisplay = 0;
DDSurfaceDesc surfaceDesc;
DDSurface* lockedSurface = nullptr;
DDSurface* lockedBitmapSurface = nullptr;
int allocDC = 0;
GdiDC* lastSurfaceDC = nullptr;
GfxRect presentRect = {};
uint8_t frameCaptureF = 0;
// All masks, shifts and widths stay zero because DDGetPixelFormat has an empty body, even though
// bitsPerPixel starts at 16; the two must not be assumed to agree.
PixelFormat displayPixelFormat = {};
int bitsPerPixel = 16;
uint8_t paletteRGB[256][3] = {};
uint32_t colorTable[256] = {};
DDPaletteEntry savedSystemPalette[256] = {};
uint8_t systemPaletteSavedF = 0;
int displayModeCount = 0;

int DDInit(int) { return 1; }
int DDSetCooperativeLevel() { return 1; }
// Leaves the caller's array unwritten; the count of 0 says that no entry may be read.
int DDEnumDisplayModes(DisplayMode*, int) { return 0; }
int DDSetMode(int, int, int, int) { return 1; }
int SetDisplayMode() { return 1; }
void DDGetPixelFormat() {}
void DDTerm() {}
int DDCreatePalette(const uint8_t[256][3]) { return 0; }
void DDSaveSystemPalette(GdiDC*) {}
int DDSetPaletteEntries(int, int, const uint8_t[256][3]) { return 0; }
int DDRestorePalette() { return 0; }
void DDSetColorTable(const uint8_t[256][3]) {}
int DDGetSurface(int) { return 0; }
extern "C" int DDGetSameSurface(int) { return 0; }
extern "C" int DDReleaseSurface() { return 1; }
void DDUnlockAndCapture() {}
int DDRestore() { return 0; }
// The GdiDC pointer argument is not written, so a caller must test the result, or set its pointer
// beforehand, before using it.
int DDGetGDISurface(int, GdiDC**) { return 0; }
int DDReleaseGDISurface(GdiDC*) { return 0; }
int DDCreateBitmapSurface(int, int, DDSurface**, uint32_t) { return 0; }
int DDGetBitmapSurface(DDSurface*) { return 0; }
int DDReleaseBitmapSurface() { return 0; }
int DDClearScreen(int, uint32_t, int) { return 0; }
int DDFillRect(const GfxRect&, int, uint32_t, int) { return 0; }
void DDDrawPixels(const uint8_t*, int, int, int, int, const uint32_t*) {}
int DoTheBlit(DDSurface*, const DDRect*, DDSurface*, const DDRect*, uint32_t, const DDBltFx*) { return 0; }
int DDBlitBitMap(DDSurface*, int, int, int, int, int) { return 0; }
int DDBlitBitMapTransparency(DDSurface*, int, int, int, int, int) { return 0; }
int DDBlitBitmapStretch_Transparency(DDSurface*, const DDRect&, int, int, int, int, int) { return 0; }
int DDCopyFrontToBack(const GfxRect&) { return 0; }
int DDCopyBackToFront(const GfxRect*) { return 0; }
int DDCopyBackToFrontAt(const GfxRect&, int, int) { return 0; }
// Returns an error code rather than 0 because the result is a device code, and DD_OK is zero: a
// plain 0 here would read as a completed blit.
int DDBlitCentered(DDSurface*, const DDRect&, int, int) { return DDERR_GENERIC; }
void DDBlitToGDI(const GfxRect&, int, int) {}
// Copies the rectangle by value, so the caller's may go out of scope afterwards. Height precedes
// width in GfxRect: a 640 by 480 area at the origin is {0, 0, 480, 640}.
void DDSetPresentRect(const GfxRect& rect) { presentRect = rect; }
int DDBlitToWindow(int) { return 0; }
int DDShowFrame(int) { return 0; }
void DDWaitBlit(int) {}
int DDFlipToGDI() { return 0; }
int DDFlipToGDIWithMenu() { return 0; }
int DDAttachClipper(int) { return 0; }
int DDSetClipperWindow(void*) { return 0; }
void DDClientOrigin(int* x, int* y) { *x = 0; *y = 0; }
// Both pointers are written unconditionally and must not be null. The size is always 0 by 0, so a
// caller that divides by it has to check first.
void DDClientSize(int* width, int* height) { *width = 0; *height = 0; }

BitmapSlot bitMaps[BITMAP_SLOT_COUNT] = {};
GfxRect clientRect = {};
GfxRect windowOrigin = {};
GfxRect drawRect = {};
GfxRect viewRect = {};
int viewWidth = 0, viewHeight = 0;
int gfxFlags = 0;
GdiDC* gfxDC = nullptr;
double cursorHomeX = 0, cursorHomeY = 0;
int fullScreenWidth = 640, fullScreenHeight = 480, fullScreenBitDepth = 16, fullScreenRefresh = 0;
WindowRect windowRect = {0, 0, 640, 480};
// A const at namespace scope has internal linkage unless an extern declaration comes before it, so
// other units can share this one only through such a declaration in an included header.
const WindowRect defaultWindowRect = {0, 0, 640, 480};
int windowMaximized = 0;

int GfxInit() { return 1; }
void GfxTerm() {}
int GfxFullScreenMode(int, int, int, int) { return 0; }
int GfxWindowMode() { return 0; }
int GfxDesktopIsHighColor() { return 0; }
int GfxScreenSizeUnchanged() { return 0; }
int GfxRestoreSurfaces() { return 0; }
// Takes no lock and keeps no count, so unbalanced calls to GfxLock and GfxUnlock go unnoticed
// here.
int GfxLock() { return 1; }
int GfxUnlock() { return 1; }
void GfxSetDrawRect(int, int) {}
void GfxRecalcLayout() {}
int GfxClearView(int, uint32_t, int) { return 0; }
int GfxCopyBackToFront() { return 0; }
void GfxRedrawAll() {}
int GfxGetSurface(int, int) { return 0; }
int GfxGetSameSurface() { return 0; }
int GfxReleaseSurface() { return 0; }
int GfxReleaseSurfaceNoShow() { return 0; }
int GfxLoadBitmap(const uint8_t*, int, int, uint32_t, uint32_t, const uint32_t*) { return 0; }
int GfxDrawBitmapPixels(int) { return 0; }
int GfxRestoreBitmaps() { return 0; }
int GfxReleaseBitmaps() { return 1; }
int GfxBlitBitmapPart(int, int, int, int, int, int) { return 0; }
int GfxBlitBitmapTransparency(int, int, int, int) { return 0; }
int GfxBlitBitmapStretchTransparency(int, int, int, int, int, int) { return 0; }
int GfxGetGDI(int) { return 0; }
int GfxReleaseGDI() { return 1; }
void GfxForeStringGDI(const char*, int, int, COLORREF, int, uint32_t) {}
void GfxStringGDI(const char*, int, int, COLORREF, COLORREF, int, uint32_t) {}
void GfxStringRectGDI(const char*, const GfxRect&, int, int, COLORREF, COLORREF, int, uint32_t, int) {}
// Ignores the text and reports a zero extent, so layout that advances by cx or cy stays in place.
// sizeOut must not be null.
void GfxTextExtent(const char*, int, GdiSize* sizeOut) { sizeOut->cx = 0; sizeOut->cy = 0; }
void GfxSetBrush(COLORREF) {}
void GfxSetRectPen(COLORREF) {}
void GfxSetLinePen(COLORREF) {}
void GfxPlotRectangleGDI(const GfxRect&, int) {}
void GfxPlotLineGDI(const double*, int, int) {}
void TextColor(GdiDC*, COLORREF) {}
