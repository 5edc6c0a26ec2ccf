// The graphics layer: device start and end, mode switches, layout, the frame lock, bitmap
// slots and GDI drawing on surface device contexts.
#include "display/gfx.h"
#include "display/display_local.h"

#include <algorithm>
#include <cstring>

#include "display/display_links.h"
#include "display/font_local.h"
#include "display/renderer.h"
#include "display/status_local.h"
#include "host/host.h"
#include "platform/ddraw/presenter.h"
#include "platform/log/debug_log.h"
#include "platform/window/window.h"
#include "resources/strings.h"
#include "display/display_state.h"
#include "host/host_state.h"

// A slot's index is the bitmap id that callers keep, so a slot must not move while it is in use.
BitmapSlot bitMaps[BITMAP_SLOT_COUNT] = {};
GfxRect clientRect = {};
GfxRect windowOrigin = {};
// Says what is held on a surface, a pixel lock or a device context, and on which buffer. The two
// exclude each other: GfxGetGDI refuses unless this is GFX_NOTHING_HELD.
int gfxFlags = GFX_NOTHING_HELD;
GdiDC* gfxDC = nullptr;
// Screen position of the middle of the drawing area, set by GfxRecalcLayout.
double cursorHomeX = 0, cursorHomeY = 0;

const WindowRect defaultWindowRect = {0, 0, 640, 480};
DisplayLinks displayLinks = {};

namespace {

constexpr int kLog = 2;
constexpr int kLogLevel1 = 1;
constexpr double kUnscaledFocalLength = 768.0;
constexpr double kFocalReferenceWidth = 320.0;
constexpr int kStringDesktopNotHighColor = 100;
// A COLORREF keeps its colour in the low 24 bits, so this value equals no real colour and the
// first cached set after a reset goes through.
constexpr COLORREF kUnknownColour = 0xFFFFFFFE;

// The buffer of the last successful GfxGetSurface, which GfxGetSameSurface locks again.
int lastSurface = SURF_BACK;
int gfxSaveLevel = 0;
int previousViewWidth = 0, previousViewHeight = 0;

// The cached GDI state of the held DC ("unknown" after every DC is taken).
struct TextCache {
  int backMode;
  COLORREF text, back;
  uint32_t align;
  GdiFont* font;
};
TextCache cache;

// The made flag is needed because colour 0 is a real colour, black, and cannot mean that no tool
// exists yet.
struct CachedTool {
  COLORREF colour;
  bool made;
};
GdiBrush* cachedBrush = nullptr;
GdiPen* cachedRectPen = nullptr;
GdiPen* cachedLinePen = nullptr;
CachedTool brushInfo = {}, rectPenInfo = {}, linePenInfo = {};

// Each field gets a value that no normal request equals. Without this, a setting cached for the
// previous DC would be skipped on a new one that never received it.
void ResetTextCache() { cache = TextCache{-1, kUnknownColour, kUnknownColour, 0xFFFFFFFF, nullptr}; }

void SetBkModeCached(int mode) {
  if (cache.backMode == mode) return;
  GdiSetBkMode(gfxDC, mode);
  cache.backMode = mode;
}

void SetBkColourCached(COLORREF colour) {
  if (cache.back == colour) return;
  GdiSetBkColor(gfxDC, colour);
  cache.back = colour;
}

void SetAlignCached(uint32_t align) {
  if (cache.align == align) return;
  GdiSetTextAlign(gfxDC, align);
  cache.align = align;
}

// A bad index or a font not yet made leaves the current font selected, so the text is still drawn,
// in that font.
void SelectFontCached(GdiDC* dc, int fontIndex) {
  if (fontIndex < 0 || fontIndex >= SCREEN_FONT_COUNT) return;
  GdiFont* font = screenFonts[fontIndex];
  if (!font || cache.font == font) return;
  GdiSelectFont(dc, font);
  cache.font = font;
}

bool CheckDC(const char* text) {
  if (gfxDC && (gfxFlags == GFX_DC_FRONT || gfxFlags == GFX_DC_BACK)) return true;
  // Drawing without a held DC is logged and skipped: there is nothing valid to draw on.
  DebugLog(kLog, "%s", text);
  return false;
}

// GfxRect lists height before width and holds 16-bit values, hence the order and the casts here.
void ReadClientArea() {
  int w = 0, h = 0, x = 0, y = 0;
  DDClientSize(&w, &h);
  DDClientOrigin(&x, &y);
  clientRect = GfxRect{0, 0, int16_t(h), int16_t(w)};
  windowOrigin = GfxRect{int16_t(x), int16_t(y), 0, 0};
}

// The desktop window's placement, kept for the return from full screen.
void ReadWindowPlacement() {
  if (!MainWindowExists()) return;
  WinRect r = GetMainWindowNormalRect();
  displayState.windowRect = WindowRect{r.left, r.top, r.right, r.bottom};
  displayState.windowMaximized = IsMainWindowMaximized() ? 1 : 0;
}

void SetGameInitialised(int initialised) {
  if (displayLinks.setGameInitialised) displayLinks.setGameInitialised(initialised);
}

void InputTerm() {
  if (displayLinks.inputTerm) displayLinks.inputTerm();
}

// Rebuilds what depends on the mode. The colour table comes before the bitmaps, because
// GfxLoadBitmap falls back on it to turn 8-bit pixels into screen values. The game is marked
// initialised last, once the layout is in place.
void AfterModeBuilt() {
  DDCreatePalette(displayState.paletteRGB);
  DDSetColorTable(displayState.paletteRGB);
  StatusReloadBitmaps();
  StatusSetColors();
  if (displayLinks.inputInit) displayLinks.inputInit();
  GfxRecalcLayout();
  if (displayLinks.chatLayout) displayLinks.chatLayout();
  SetGameInitialised(1);
}

// Balls are shaded when the scene asks for lighted balls, except at 8 bits.
void ChooseBallDrawMode() {
  const int lighted = displayLinks.lightedBalls ? displayLinks.lightedBalls() : 0;
  if (displayLinks.setBallDrawMode) displayLinks.setBallDrawMode(displayState.bitsPerPixel != 8 && lighted ? 1 : 0);
}

}  // namespace

int GfxDesktopIsHighColor() { return DDDesktopBitsPerPixel() == 16 ? 1 : 0; }

// Before a mode has been set there is no size to compare with, so a screen width of 0 counts as
// unchanged.
int GfxScreenSizeUnchanged() {
  if (displayState.screenWidth == 0) return 1;
  int w = 0, h = 0;
  DDDesktopGetSize(&w, &h);
  return w == displayState.modeWidth && h == displayState.modeHeight ? 1 : 0;
}

// Returns 0 on success and DDInit's error otherwise, the reverse of the mode functions below. The
// slots are cleared without releasing their surfaces, so GfxReleaseBitmaps must have run before a
// second start; GfxTerm sees to that.
int GfxInit() {
  int result = DDInit(GfxDesktopIsHighColor());
  if (result) return result;
  for (BitmapSlot& slot : bitMaps) slot = BitmapSlot{};
  return 0;
}

// Surfaces and GDI tools go before DDTerm ends the device. The pointers and cache records are
// cleared too, so that the next GfxSetBrush or pen call makes a new tool instead of trusting a
// deleted one.
void GfxTerm() {
  GfxReleaseBitmaps();
  GdiDeleteBrush(cachedBrush);
  GdiDeletePen(cachedRectPen);
  GdiDeletePen(cachedLinePen);
  cachedBrush = nullptr;
  cachedRectPen = cachedLinePen = nullptr;
  brushInfo = rectPenInfo = linePenInfo = CachedTool{};
  gfxDC = nullptr;
  gfxFlags = GFX_NOTHING_HELD;
  DDTerm();
}

// Ends the device and starts it again in the new mode, returning 1 on success. After a failure the
// game stays marked as not initialised, since only AfterModeBuilt sets the mark again.
int GfxFullScreenMode(int width, int height, int bits, int refreshRate) {
  DebugLog(kLog, "GfxFullScreenMode");
  SetGameInitialised(0);
  InputTerm();
  // The placement is read only when leaving the desktop window. On a change between two
  // full-screen modes the window covers the screen, and reading it would overwrite the placement
  // kept for the return.
  if (!displayState.fullScreen) ReadWindowPlacement();
  displayState.fullScreen = 1;
  GfxTerm();
  if (GfxInit()) {
    DebugLog(kLog, "GfxFullScreenMode, GfxInit Failed");
    return 0;
  }
  // Stored before the mode is set and kept even if that fails. GfxSetDrawRect uses this size as
  // the drawing area of a flipping surface.
  displayState.fullScreenWidth = width;
  displayState.fullScreenHeight = height;
  displayState.fullScreenBitDepth = bits;
  displayState.fullScreenRefresh = refreshRate;
  if (DDSetMode(width, height, bits, refreshRate)) {
    DebugLog(kLog, "GfxFullScreenMode, DDSetMode Failed");
    return 0;
  }
  AfterModeBuilt();
  ChooseBallDrawMode();
  return 1;
}

// The way back to the desktop window; it returns 0 without touching anything when the display is
// already windowed. The old device is ended before the desktop's depth is checked, so the early
// returns after that leave no device running here.
int GfxWindowMode() {
  DebugLog(kLog, "GfxWindowMode");
  if (!displayState.fullScreen) return 0;
  SetGameInitialised(0);
  InputTerm();
  GfxTerm();
  displayState.fullScreen = 0;
  if (!GfxDesktopIsHighColor()) {
    ShowFatalError(kStringDesktopNotHighColor);
    if (displayLinks.fullScreenMode)
      displayLinks.fullScreenMode(displayLinks.displayModeMenuPos ? displayLinks.displayModeMenuPos() : 0, 0);
    return 0;
  }
  if (GfxInit()) {
    DebugLog(kLog, "GfxWindowMode, GfxInit Failed");
    return 0;
  }
  // The kept rectangle is checked before the mode set, which places the window with it.
  int sw = 0, sh = 0;
  DDDesktopGetSize(&sw, &sh);
  // Only the top left corner and the size are tested. On a 1024 by 768 desktop, a left edge of
  // 1100 or a width of 1200 brings the default rectangle, while a 640 wide window at 900 is kept
  // although it hangs over the edge.
  if (displayState.windowRect.top >= sh || displayState.windowRect.left >= sw || displayState.windowRect.bottom - displayState.windowRect.top > sh ||
      displayState.windowRect.right - displayState.windowRect.left > sw)
    displayState.windowRect = defaultWindowRect;
  if (DDSetMode(displayState.fullScreenWidth, displayState.fullScreenHeight, 0, displayState.fullScreenRefresh)) {
    DebugLog(kLog, "GfxWindowMode, DDSetMode Failed");
    return 0;
  }
  AfterModeBuilt();
  ChooseBallDrawMode();
  return 1;
}

// Bitmaps are restored only when DDRestore succeeds, and the result is 1 only when both do.
int GfxRestoreSurfaces() { return DDRestore() && GfxRestoreBitmaps() ? 1 : 0; }
int GfxLock() { return 1; }
int GfxUnlock() { return 1; }

// Works out the drawing area for a buffer and makes it the present rectangle. With splitPanels the
// status code first cuts its share out, and what remains becomes the 3D view; without it the
// view's rectangle and size stay as they were.
void GfxSetDrawRect(int splitPanels, int surf) {
  GfxRect r = clientRect;
  // The front buffer of a desktop window is addressed in screen positions, so the client area is
  // moved by the window's origin; the back buffer starts at 0, 0.
  if (!displayState.fullScreen && surf == SURF_FRONT) {
    r.x = int16_t(r.x + windowOrigin.x);
    r.y = int16_t(r.y + windowOrigin.y);
  }
  // A flipping surface is drawn over its whole full-screen size, whatever the client area is.
  if (displayState.surfaceMode & SURFACE_MODE_FLIP_BIT)
    displayState.drawRect = GfxRect{0, 0, int16_t(displayState.fullScreenHeight), int16_t(displayState.fullScreenWidth)};
  else
    displayState.drawRect = r;
  if (!splitPanels) {
    DDSetPresentRect(displayState.drawRect);
    return;
  }
  displayState.viewRect = displayState.drawRect;
  StatusSplitClientArea(displayState.viewRect, windowOrigin);
  DDSetPresentRect(displayState.viewRect);
  displayState.viewWidth = displayState.viewRect.width;
  displayState.viewHeight = displayState.viewRect.height;
}

// Run after a change of mode, window size or font. It reads the client area, splits it into panels
// and view, then moves the projection's centre and focal length to suit the new view.
void GfxRecalcLayout() {
  // The old size must be saved before GfxSetDrawRect overwrites it, because the centre is moved by
  // the difference.
  previousViewWidth = displayState.viewWidth;
  previousViewHeight = displayState.viewHeight;
  ReadClientArea();
  GfxSetDrawRect(1, SURF_BACK);
  int centreX = 0, centreY = 0;
  // The first layout has no earlier centre to carry over, so it starts in the middle and three
  // quarters of the way down: a 640 by 400 view gives 320, 300.
  if (previousViewWidth == 0) {
    centreX = displayState.viewWidth / 2;
    centreY = int(displayState.viewHeight * 0.75);
  } else {
    if (displayLinks.viewCentre) displayLinks.viewCentre(&centreX, &centreY);
    // The centre moves by half the change in size, so a view going from 640 to 800 wide shifts it
    // 80 pixels right. The shift rounds down: a change of -5 moves it by -3.
    centreX += (displayState.viewWidth - previousViewWidth) >> 1;
    centreY += (displayState.viewHeight - previousViewHeight) >> 1;
    // The inner max keeps the upper limit at 1 or more for a tiny or empty view, since std::clamp
    // needs its limits in order.
    centreX = std::clamp(centreX, 1, std::max(displayState.viewWidth - 1, 1));
    centreY = std::clamp(centreY, 1, std::max(displayState.viewHeight - 1, 1));
  }
  // The focal length grows with the width, so the horizontal field of view stays the same: 640 /
  // 320 * 768 = 1536.
  if (displayLinks.setViewProjection)
    displayLinks.setViewProjection(centreX, centreY, displayState.viewWidth / kFocalReferenceWidth * kUnscaledFocalLength);
  // The slopes follow the new centre and focal length.
  DDSetPresentRect(displayState.viewRect);
  // The drawing area was worked out for the back buffer and so leaves out the window's origin,
  // which is added here to get a screen position.
  cursorHomeX = windowOrigin.x + displayState.drawRect.x + displayState.drawRect.width / 2;
  cursorHomeY = windowOrigin.y + displayState.drawRect.y + displayState.drawRect.height / 2;
  if (displayLinks.markSceneDirty) displayLinks.markSceneDirty();
  if (displayLinks.saveAimView) displayLinks.saveAimView();
  DrvSetWindowRes(displayState.drawRect.width, displayState.drawRect.height);
}

int GfxClearView(int surf, uint32_t colour, int async) { return DDFillRect(displayState.viewRect, surf, colour, async); }

int GfxCopyBackToFront() {
  if (displayState.surfaceMode & SURFACE_MODE_FLIP_BIT) return DDCopyBackToFront(nullptr);
  return DDCopyBackToFront(&displayState.drawRect);
}

void GfxRedrawAll() {
  for (int i = 0; i < 3; ++i) {
    StatusUpdate();
    if (displayLinks.chatRedraw) displayLinks.chatRedraw();
    if (displayLinks.drawFrame) displayLinks.drawFrame();
  }
}

// Locks a buffer for drawing by pixel and sets the drawing area for it. A success must be paired
// with GfxReleaseSurface or GfxReleaseSurfaceNoShow, because a further call is refused while a
// surface is locked.
int GfxGetSurface(int surf, int splitPanels) {
  if (lockedSurface) {
    DebugLog(kLog, "GfxGetSurface - surface already allocated");
    return 0;
  }
  if (!RndLockFrameBuffer(surf == SURF_FRONT ? 1 : 0)) {
    DebugLog(kLog, "GfxGetSurface - DDGetSurface failed");
    return 0;
  }
  gfxFlags = surf == SURF_FRONT ? GFX_LOCK_FRONT : GFX_LOCK_BACK;
  GfxSetDrawRect(splitPanels, surf);
  lastSurface = surf;
  return 1;
}

// Locks the same buffer as last time without working out the drawing area again, so the rectangles
// of the last layout still apply.
int GfxGetSameSurface() {
  if (lockedSurface) {
    DebugLog(kLog, "GfxGetSurface - surface already allocated");
    return 0;
  }
  if (!RndLockSameFrameBuffer(lastSurface == SURF_FRONT ? 1 : 0)) {
    DebugLog(kLog, "GfxGetSurface - DDGetSurface failed");
    return 0;
  }
  gfxFlags = lastSurface == SURF_FRONT ? GFX_LOCK_FRONT : GFX_LOCK_BACK;
  return 1;
}

// Unlocks first, then shows the frame. Returns 0 and shows nothing when no pixel lock is held; a
// held DC does not count.
int GfxReleaseSurface() {
  if (gfxFlags != GFX_LOCK_FRONT && gfxFlags != GFX_LOCK_BACK) return 0;
  RndUnlockFrameBuffer();
  RndSwapBuffers(hostState.menuModeF);
  lockedSurface = nullptr;
  gfxFlags = GFX_NOTHING_HELD;
  return 1;
}

// As GfxReleaseSurface but without the swap, so what was drawn is not presented by this call.
int GfxReleaseSurfaceNoShow() {
  if (gfxFlags != GFX_LOCK_FRONT && gfxFlags != GFX_LOCK_BACK) return 0;
  RndUnlockFrameBuffer();
  lockedSurface = nullptr;
  gfxFlags = GFX_NOTHING_HELD;
  return 1;
}

// Keeps the pixel and lookup pointers, not copies, because GfxDrawBitmapPixels reads them again
// when a lost surface is restored. Both must outlive the slot.
int GfxLoadBitmap(const uint8_t* pixels, int width, int height, uint32_t memoryFlags, uint32_t colourKey,
                  const uint32_t* lookup) {
  int slot = -1;
  for (int i = 0; i < BITMAP_SLOT_COUNT; ++i)
    if (!bitMaps[i].surface) {
      slot = i;
      break;
    }
  // -1 on failure: 0 is a valid slot (the panel background's).
  if (slot < 0 || !pixels || width <= 0 || height <= 0) return -1;
  DDSurface* surface = nullptr;
  if (!DDCreateBitmapSurface(width, height, &surface, memoryFlags)) return -1;
  BitmapSlot& b = bitMaps[slot];
  b.surface = surface;
  b.sourceRect = DDRect{0, 0, width, height};
  b.image = pixels;
  // The shared table is kept by address, so a later redraw uses the colours it holds then.
  b.lookup = lookup ? lookup : displayState.colorTable;
  b.colourKey = colourKey;
  int hr = DDSurfSetColorKey(surface, DDCKEY_SRCBLT, DDColorKey{colourKey, colourKey});
  if (hr != DD_OK) DebugLog(kLog, "SetColorKey failed, %s", DDErrorText(hr));
  GfxDrawBitmapPixels(slot);
  return slot;
}

int GfxDrawBitmapPixels(int slot) {
  if (slot < 0 || slot >= BITMAP_SLOT_COUNT || !bitMaps[slot].surface || !bitMaps[slot].image) return 0;
  BitmapSlot& b = bitMaps[slot];
  if (!DDGetBitmapSurface(b.surface)) return 0;
  int w = b.sourceRect.right, h = b.sourceRect.bottom;
  // The pixel writers draw into the current rectangle, so it becomes the bitmap's size here. It is
  // not put back: the next GfxSetDrawRect or GfxRecalcLayout sets the screen's again.
  DDSetPresentRect(GfxRect{0, 0, int16_t(h), int16_t(w)});
  DDDrawPixels(b.image, 0, 0, w, h, b.lookup);
  DDReleaseBitmapSurface();
  return 1;
}

// Handles only slots whose surface is lost. The first failure ends the loop with 0, and a later
// call carries on, since slots already restored no longer count as lost.
int GfxRestoreBitmaps() {
  for (int i = 0; i < BITMAP_SLOT_COUNT; ++i) {
    BitmapSlot& b = bitMaps[i];
    if (!b.surface || DDSurfIsLost(b.surface) != DDERR_SURFACELOST) continue;
    DebugLog(kLog, "Surface Lost, ID = %d", i);
    if (DDSurfRestore(b.surface) != DD_OK) {
      DebugLog(kLog, "error restoring bitmap surface for bitmap with id %d", i);
      return 0;
    }
    DDSurfSetColorKey(b.surface, DDCKEY_SRCBLT, DDColorKey{b.colourKey, b.colourKey});
    // Restoring a DirectDraw surface brings back its memory but not its contents, so the pixels
    // are drawn again from the kept image.
    if (!GfxDrawBitmapPixels(i)) {
      DebugLog(kLog, "error drawing bitmap with id %d", i);
      return 0;
    }
  }
  return 1;
}

int GfxReleaseBitmaps() {
  for (BitmapSlot& b : bitMaps) {
    if (b.surface) DDSurfRelease(b.surface);
    b = BitmapSlot{};
  }
  return 1;
}

namespace {

bool SlotUsable(int id) { return id >= 0 && id < BITMAP_SLOT_COUNT && bitMaps[id].surface; }
// Used for the log lines only; it gives 0 when the slot or its image is missing, so logging a
// failure cannot read through a null pointer.
int FirstPixel(int id) { return SlotUsable(id) && bitMaps[id].image ? bitMaps[id].image[0] : 0; }

}  // namespace

int GfxBlitBitmapPart(int id, int x, int y, int width, int height, int toBack) {
  if (SlotUsable(id)) {
    // The size is cut to the bitmap's own, so asking for 200 pixels of a 150 wide bitmap draws
    // 150.
    width = std::min(width, int(bitMaps[id].sourceRect.right));
    height = std::min(height, int(bitMaps[id].sourceRect.bottom));
    if (DDBlitBitMap(bitMaps[id].surface, x, y, width, height, toBack)) return 1;
  }
  DebugLog(kLog, "DDBlitBitMap failed, id = %d, bitMaps[id].image[0] = %d", id, FirstPixel(id));
  return 0;
}

int GfxBlitBitmapTransparency(int id, int x, int y, int toBack) {
  if (SlotUsable(id) && DDBlitBitMapTransparency(bitMaps[id].surface, x, y, bitMaps[id].sourceRect.right,
                                                 bitMaps[id].sourceRect.bottom, toBack))
    return 1;
  DebugLog(kLog, "GfxBlitBitmapTransparency failed, id = %d, bitMaps[id].image[0] = %d", id, FirstPixel(id));
  return 0;
}

int GfxBlitBitmapStretchTransparency(int id, int x, int y, int width, int height, int toBack) {
  if (SlotUsable(id) &&
      DDBlitBitmapStretch_Transparency(bitMaps[id].surface, bitMaps[id].sourceRect, x, y, width, height, toBack))
    return 1;
  DebugLog(kLog, "DDBlitBitmapStretch_Transparency failed, id = %d, bitMaps[id].image[0] = %d", id, FirstPixel(id));
  return 0;
}

// Takes a device context for GDI drawing, refused while a lock or another DC is held. The text and
// plot functions need it, and GfxReleaseGDI must follow.
int GfxGetGDI(int surf) {
  if (lockedSurface || gfxFlags != GFX_NOTHING_HELD) {
    DebugLog(kLogLevel1, "GfxGetGDI - surface allocated");
    return 0;
  }
  if (!DDGetGDISurface(surf, &gfxDC)) {
    DebugLog(kLogLevel1, "GfxGetGDI - DDGetGDISurface failed");
    gfxDC = nullptr;
    return 0;
  }
  // The saved level lets GfxReleaseGDI undo the fonts, colours and modes set in between with one
  // restore.
  gfxSaveLevel = GdiSaveDC(gfxDC);
  gfxFlags = surf == SURF_BACK ? GFX_DC_BACK : GFX_DC_FRONT;
  ResetTextCache();
  return 1;
}

int GfxReleaseGDI() {
  // Having no DC to release counts as success, and a pixel lock is left alone.
  if (gfxFlags != GFX_DC_FRONT && gfxFlags != GFX_DC_BACK) return 1;
  GdiRestoreDC(gfxDC, gfxSaveLevel);
  int ok = DDReleaseGDISurface(gfxDC);
  gfxDC = nullptr;
  lockedSurface = nullptr;
  gfxFlags = GFX_NOTHING_HELD;
  return ok;
}

// The colour is remembered only after GDI accepts it, so a refused one is tried again next time.
void TextColor(GdiDC* dc, COLORREF colour) {
  if (cache.text == colour) return;
  if (GdiSetTextColor(dc, colour) == CLR_INVALID) {
    DebugLog(kLog, "TextColor - invalid color");
    return;
  }
  cache.text = colour;
}

void GfxForeStringGDI(const char* text, int x, int y, COLORREF colour, int fontIndex, uint32_t alignment) {
  if (!CheckDC("!!!!!!!! ERROR - GfxForeStringGDI, GDI not allocated") || !text) return;
  SetBkModeCached(GDI_TRANSPARENT);
  TextColor(gfxDC, colour);
  SelectFontCached(gfxDC, fontIndex);
  SetAlignCached(alignment);
  GdiTextOut(gfxDC, x, y, text, int(std::strlen(text)));
}

void GfxStringGDI(const char* text, int x, int y, COLORREF backColour, COLORREF textColour, int fontIndex,
                  uint32_t alignment) {
  if (!CheckDC("!!!!!!!! ERROR - GfxStringGDI, GDI not allocated") || !text) return;
  SetBkModeCached(GDI_OPAQUE);
  SetBkColourCached(backColour);
  TextColor(gfxDC, textColour);
  SelectFontCached(gfxDC, fontIndex);
  SetAlignCached(alignment);
  GdiTextOut(gfxDC, x, y, text, int(std::strlen(text)));
}

void GfxStringRectGDI(const char* text, const GfxRect& rect, int x, int y, COLORREF backColour,
                      COLORREF textColour, int fontIndex, uint32_t alignment, int clip) {
  if (!CheckDC("!!!!!!!! ERROR - GfxStringRectGDI, GDI not allocated") || !text) return;
  // The glyphs need no background of their own: ETO_OPAQUE fills the whole rectangle with the
  // background colour set next, and the text goes over it.
  SetBkModeCached(GDI_TRANSPARENT);
  SetBkColourCached(backColour);
  TextColor(gfxDC, textColour);
  SelectFontCached(gfxDC, fontIndex);
  SetAlignCached(alignment);
  GdiRect r{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  GdiExtTextOut(gfxDC, x, y, ETO_OPAQUE | (clip ? ETO_CLIPPED : 0), &r, text, int(std::strlen(text)));
}

// Measures with the held DC when there is one, else with a temporary one. The size is zeroed
// first, so null text gives 0 by 0.
void GfxTextExtent(const char* text, int fontIndex, GdiSize* sizeOut) {
  if (!sizeOut) return;
  sizeOut->cx = sizeOut->cy = 0;
  if (!text) return;
  GdiFont* font = fontIndex >= 0 && fontIndex < SCREEN_FONT_COUNT ? screenFonts[fontIndex] : nullptr;
  if (gfxDC && (gfxFlags == GFX_DC_FRONT || gfxFlags == GFX_DC_BACK)) {
    GdiSetMapMode(gfxDC, GDI_MM_TEXT);
    // Goes through the cache, so the font stays selected and the cache stays true for the next
    // text call.
    SelectFontCached(gfxDC, fontIndex);
    GdiGetTextExtent(gfxDC, text, int(std::strlen(text)), sizeOut);
    return;
  }
  if (allocDC != 0) DebugLog(kLog, "!!!!!!!! ERROR - GfxTextExtent, allocDC not 0");
  // Measuring needs no surface: a measuring DC gives the same metrics as a surface DC.
  GdiDC* dc = GdiCreateMeasureDC();
  GdiSetMapMode(dc, GDI_MM_TEXT);
  if (font) GdiSelectFont(dc, font);
  GdiGetTextExtent(dc, text, int(std::strlen(text)), sizeOut);
  GdiDeleteDC(dc);
}

// Makes a brush only when the colour changes. The old one can be deleted here because
// GfxPlotRectangleGDI selects the previous brush back after each use.
void GfxSetBrush(COLORREF colour) {
  if (brushInfo.made && brushInfo.colour == colour) return;
  GdiDeleteBrush(cachedBrush);
  cachedBrush = GdiCreateSolidBrush(colour);
  brushInfo = CachedTool{colour, true};
}

void GfxSetRectPen(COLORREF colour) {
  if (rectPenInfo.made && rectPenInfo.colour == colour) return;
  GdiDeletePen(cachedRectPen);
  cachedRectPen = GdiCreatePen(1, colour);
  rectPenInfo = CachedTool{colour, true};
}

void GfxSetLinePen(COLORREF colour) {
  if (linePenInfo.made && linePenInfo.colour == colour) return;
  GdiDeletePen(cachedLinePen);
  cachedLinePen = GdiCreatePen(1, colour);
  linePenInfo = CachedTool{colour, true};
}

void GfxPlotRectangleGDI(const GfxRect& rect, int useLinePen) {
  if (!CheckDC("!!!!!!!! ERROR - GfxPlotRectangleGDI, GDI not allocated")) return;
  // Tools never set default to colour 0, black.
  if (!cachedBrush) GfxSetBrush(0);
  if (!cachedRectPen) GfxSetRectPen(0);
  if (useLinePen && !cachedLinePen) GfxSetLinePen(0);
  GdiBrush* oldBrush = GdiSelectBrush(gfxDC, cachedBrush);
  GdiPen* oldPen = GdiSelectPen(gfxDC, useLinePen ? cachedLinePen : cachedRectPen);
  GdiRectangle(gfxDC, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
  GdiSelectBrush(gfxDC, oldBrush);
  GdiSelectPen(gfxDC, oldPen);
}

void GfxPlotLineGDI(const double* points, int count, int pen) {
  if (!CheckDC("!!!!!!!! ERROR - GfxPlotLineGDI, GDI not allocated") || !points || count < 1) return;
  if (count > GFX_MAX_LINE_POINTS) {
    DebugLog(kLog, "GfxPlotLineGDI - max points exceeded");
    // The fixed array below holds 64 points, so a longer line loses its tail rather than running
    // past the end.
    count = GFX_MAX_LINE_POINTS;
  }
  GdiPoint pts[GFX_MAX_LINE_POINTS];
  // Points come as x, y pairs, and the casts cut toward zero: 3.9 becomes 3.
  for (int i = 0; i < count; ++i) pts[i] = GdiPoint{int(points[2 * i]), int(points[2 * i + 1])};
  // Pens 0 and 1 are stock pens and other values mean the cached line pen; if GfxSetLinePen has
  // not made one yet, stock pen 0 stands in.
  GdiPen* use = pen == 0 ? GdiStockPen(0) : pen == 1 ? GdiStockPen(1) : cachedLinePen;
  if (!use) use = GdiStockPen(0);
  GdiPen* old = GdiSelectPen(gfxDC, use);
  GdiPolyline(gfxDC, pts, count);
  GdiSelectPen(gfxDC, old);
}
