// The display device: driver choice, modes, surface chains, palette and colour table, locks,
// device contexts, fills, blits and presenting a frame.
#include "display/ddraw.h"
#include "display/display_local.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/bmp_image.h"
#include "display/ddraw_window.h"
#include "display/display_links.h"
#include "display/gfx.h"
#include "display/pixel_ops.h"
#include "display/renderer.h"
#include "host/host.h"
#include "platform/ddraw/presenter.h"
#include "platform/log/debug_log.h"
#include "platform/window/window.h"
#include "display/display_state.h"

extern "C" {
// Created by DDInit and released last by DDTerm.
DDObject* dd = nullptr;
// In the two window modes this is a surface of its own that must be released. In the flipping
// modes it belongs to the front buffer's chain, and the pointer is just dropped when the front
// buffer goes.
DDSurface* BackBuffer = nullptr;
}
DDPalette* ddPalette = nullptr;
DDClipper* ddClipper = nullptr;

// Width, height, bits and refresh rate, in that order. DDSetMode stores them before messaging the
// window thread, and SetDisplayMode reads them back.
int modeRequest[4] = {};
// SetDisplayMode clears this at its start and any failing step sets it to 1; DDSetMode returns it
// to its caller.
int setModeError = 0;
int coopLevelError = 0;
// Non-zero replaces the requested depth with 16 in SetDisplayMode.
uint8_t force16BppF = 0;
// Describes the latest lock made through LockDisplaySurface, FillSurface or DDGetBitmapSurface.
// Its address and pitch hold only while that lock lasts.
DDSurfaceDesc surfaceDesc;
// The display surface last locked or opened for a device context. It keeps its value after the
// unlock, because DDShowFrame uses it to tell whether the back buffer was the last surface drawn
// on.
DDSurface* lockedSurface = nullptr;
// Unlike lockedSurface, this is cleared on release and so shows whether a bitmap lock is open.
DDSurface* lockedBitmapSurface = nullptr;
// Device contexts handed out by DDGetGDISurface and not yet returned.
int allocDC = 0;
GdiDC* lastSurfaceDC = nullptr;
GfxRect presentRect = {};

DDPaletteEntry savedSystemPalette[256] = {};
// Set once the system colours have been saved, so later palette rebuilds reuse the same outer
// entries.
uint8_t systemPaletteSavedF = 0;
// Both the write index of EnumCallback and the result of DDEnumDisplayModes.
int displayModeCount = 0;

namespace {

constexpr int kLogLevel = 2;
constexpr int kPaletteFlags = 1;
constexpr int kScratchBytes = 256;

// Null means an unknown surface number or a surface not created yet; callers must test for it.
DDSurface* SurfaceOf(int surf) {
  if (surf == SURF_FRONT) return displayState.FrontBuffer;
  if (surf == SURF_BACK) return BackBuffer;
  return nullptr;
}

const char* SurfaceWord(int surf) { return surf == SURF_FRONT ? "Front" : "Back"; }
const char* SurfaceWordLower(int surf) { return surf == SURF_FRONT ? "front" : "back"; }

// Right and bottom are exclusive: x 10, y 20, 100 wide and 50 high becomes 10, 20, 110, 70.
DDRect ToRect(const GfxRect& r) { return DDRect{r.x, r.y, r.x + r.width, r.y + r.height}; }

// Locks a display surface into surfaceDesc, restoring it once when it was lost.
int LockDisplaySurface(int surf, const char* context) {
  DDSurface* s = SurfaceOf(surf);
  if (!s) return 0;
  if (!DDRestore()) {
    DebugLog(kLogLevel, "DDGetSurface - DDRestore failed");
    return 0;
  }
  // Reset before the attempt, so a failed lock does not leave the address of an earlier one
  // behind.
  surfaceDesc = DDSurfaceDesc();
  int hr = DDSurfLock(s, &surfaceDesc, DDLOCK_WAIT);
  // The surface can still be lost between DDRestore and the lock. It is restored and locked once
  // more, and a second failure is final.
  if (hr == DDERR_SURFACELOST) {
    if (DDSurfIsLost(s) != DDERR_SURFACELOST)
      DebugLog(kLogLevel, "%s buffer lock returned DDERR_SURFACELOST, but IsLost did not", SurfaceWord(surf));
    if (DDSurfRestore(s) != DD_OK) {
      DebugLog(kLogLevel, "Restore failed");
      return 0;
    }
    hr = DDSurfLock(s, &surfaceDesc, DDLOCK_WAIT);
    if (hr != DD_OK) {
      DebugLog(kLogLevel, "%s - Lock %s buffer failed, %s", context, SurfaceWordLower(surf), DDErrorText(hr));
      return 0;
    }
  }
  if (hr != DD_OK) return 0;
  // Recorded on success only, so a failed lock leaves the previous value in place.
  lockedSurface = s;
  return 1;
}

// A missing surface or one that is not lost counts as success; 0 means a restore was tried and
// failed.
int RestoreIfLost(DDSurface* s) {
  if (s && DDSurfIsLost(s) == DDERR_SURFACELOST) return DDSurfRestore(s) == DD_OK;
  return 1;
}

// ctx carries the target array and its capacity. The entry is written before the capacity is
// tested, so at least one slot must exist; cancelling when the array is full prevents a write past
// its end.
int EnumCallback(const DDModeDesc& mode, void* ctx) {
  auto* out = static_cast<std::pair<DisplayMode*, int>*>(ctx);
  out->first[displayModeCount] = DisplayMode{mode.width, mode.height, mode.bitsPerPixel, mode.refreshRate};
  ++displayModeCount;
  return displayModeCount >= out->second ? DDENUMRET_CANCEL : DDENUMRET_OK;
}

// Finds the position and length of a channel's run of bits: 0x07E0 gives shift 5 and width 6.
void CountMask(uint32_t mask, int* shift, int* width) {
  *shift = 0;
  *width = 0;
  // Without this exit the first loop would never end, as a zero mask has no set bit to stop at.
  if (!mask) return;
  while (!(mask & 1)) {
    mask >>= 1;
    ++*shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++*width;
  }
}

// A fill, with any lock of the surface put aside for the blit.
int FillSurface(DDSurface* s, const DDRect* rect, uint32_t colour, int async) {
  if (!s) return 0;
  DDBltFx fx;
  fx.fillColor = colour;
  // The unlock is tried in every case, and its result tells whether the surface was locked. That
  // decides below whether to lock it again.
  int unlock = DDSurfUnlock(s);
  int ok = DoTheBlit(s, rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT | (async ? DDBLT_ASYNC : 0), &fx);
  if (unlock != DDERR_NOTLOCKED) {
    DDSurfaceDesc desc;
    // The surface's memory may have moved, so surfaceDesc takes the new description. Code that
    // draws on after a fill must read the address from there again.
    if (DDSurfLock(s, &desc, DDLOCK_WAIT) == DD_OK) surfaceDesc = desc;
  }
  return ok;
}

// The offset from window coordinates to those of the primary surface; full screen needs none.
void ClientOffset(int* dx, int* dy) {
  *dx = 0;
  *dy = 0;
  if (!displayState.fullScreen) DDClientOrigin(dx, dy);
}

}  // namespace

void DDClientOrigin(int* x, int* y) {
  // The desktop window's client area is the origin of the emulated primary surface.
  *x = 0;
  *y = 0;
}

void DDClientSize(int* width, int* height) { PresenterGetClientSize(width, height); }

// Returns 0 on success and 1 on failure, the reverse of most functions here.
int DDInit(int desktopIs16Bit) {
  // Only the primary display driver exists here, so no separate 3D device is ever found.
  displayState.DDCanBlitFromFrontBufferF = 1;
  displayState.secondaryDeviceF = desktopIs16Bit ? 0 : 1;
  DDObject* object = nullptr;
  if (DDCreateObject(&object) != DD_OK) return 1;
  // dd must be set before the message is sent, because DDSetCooperativeLevel works on it.
  dd = object;
  // Two failures are possible: the message itself, or the call it leads to, which reports through
  // coopLevelError.
  if (DDSendToWindowThread(WM_USER_SET_COOPERATIVE_LEVEL_MSG) != 0 || coopLevelError != 0) return 1;
  DDReadDesktopSize(&displayState.screenWidth, &displayState.screenHeight);
  InitRasterTables();
  return 0;
}

int DDSetCooperativeLevel() {
  int desktopWidth = 0, desktopHeight = 0;
  DDReadDesktopSize(&desktopWidth, &desktopHeight);  // on the window thread: the screen's size
  uint32_t flags = displayState.fullScreen ? (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT) : DDSCL_NORMAL;
  coopLevelError = DDObjSetCooperativeLevel(dd, nullptr, flags);
  if (coopLevelError != DD_OK) DebugLog(kLogLevel, "SetCooperativeLevel Failure, %s", DDErrorText(coopLevelError));
  return coopLevelError;
}

int DDEnumDisplayModes(DisplayMode* modes, int maxCount) {
  displayModeCount = 0;
  // EnumCallback writes before it checks the capacity, so an array without room must be refused
  // here.
  if (!modes || maxCount < 1) return 0;
  std::pair<DisplayMode*, int> ctx{modes, maxCount};
  DDObjEnumDisplayModes(dd, DDEDM_REFRESHRATES, EnumCallback, &ctx);
  return displayModeCount;
}

int DDSetMode(int width, int height, int bits, int refreshRate) {
  modeRequest[0] = width;
  modeRequest[1] = height;
  modeRequest[2] = bits;
  modeRequest[3] = refreshRate;
  // setModeError is read straight afterwards, so the send must not return before SetDisplayMode
  // has finished.
  DDSendToWindowThread(WM_USER_SET_DISPLAY_MODE_MSG);
  return setModeError;
}

// Rebuilds the whole surface set for the requested mode: release the old surfaces, create the new
// ones, read the pixel format, attach a clipper, then set up the renderer. Apart from a missing
// dd, a failure is noted in setModeError and the remaining steps still run where their surfaces
// exist.
int SetDisplayMode() {
  setModeError = 0;
  int width = modeRequest[0], height = modeRequest[1], bits = modeRequest[2], refresh = modeRequest[3];
  if (force16BppF) bits = 16;
  if (!dd) {
    setModeError = 1;
    return setModeError;
  }
  if (displayState.fullScreen) {
    DebugLog(kLogLevel, "Full Screen Mode %dx%d at %d bpp, %d Hz", width, height, bits, refresh);
    int hr = DDObjSetDisplayMode(dd, width, height, bits, refresh);
    if (hr != DD_OK) {
      DebugLog(kLogLevel, "SetDisplayMode Failed, %s, width, height, bpp = %d,%d,%d\n", DDErrorText(hr), width,
               height, bits);
      setModeError = 1;
    }
  }

  // surfaceMode still describes the old surfaces at this point, so the release has to come before
  // any new value is stored. A back buffer from a flipping chain goes with its front buffer and
  // must not be released a second time.
  if (displayState.FrontBuffer) {
    DDSurfRelease(displayState.FrontBuffer);
    displayState.FrontBuffer = nullptr;
    if (displayState.surfaceMode & SURFACE_MODE_FLIP_BIT) BackBuffer = nullptr;
  }
  if (BackBuffer && (displayState.surfaceMode == SURFACE_MODE_WINDOW || displayState.surfaceMode == SURFACE_MODE_WINDOW_PLAIN)) {
    DDSurfRelease(BackBuffer);
  }
  BackBuffer = nullptr;
  // The pointer may name a surface that has just been released.
  lockedSurface = nullptr;
  if (ddClipper) {
    DDClipperRelease(ddClipper);
    ddClipper = nullptr;
  }

  if (displayState.fullScreen) {
    DDSurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
    DDSurface* front = nullptr;
    int hr = DDERR_GENERIC;
    // Tries two back buffers, then one, then one without the video memory flag. surfaceMode
    // records the first attempt that works, which later decides how the back buffer is released.
    if (displayState.DDCanBlitFromFrontBufferF) {
      desc.backBufferCount = 2;
      hr = DDObjCreateSurface(dd, desc, &front);
      if (hr == DD_OK) displayState.surfaceMode = SURFACE_MODE_TRIPLE;
    }
    if (hr != DD_OK) {
      DebugLog(kLogLevel, "SetDisplayMode: Can't do triple buffer (%s)--trying double", DDErrorText(hr));
      desc.backBufferCount = 1;
      hr = DDObjCreateSurface(dd, desc, &front);
      if (hr == DD_OK) displayState.surfaceMode = SURFACE_MODE_DOUBLE;
    }
    if (hr != DD_OK) {
      DebugLog(kLogLevel, "SetDisplayMode: Can't do double buffer (%s)--trying system memory", DDErrorText(hr));
      desc.caps &= ~DDSCAPS_VIDEOMEMORY;
      hr = DDObjCreateSurface(dd, desc, &front);
      if (hr == DD_OK) displayState.surfaceMode = SURFACE_MODE_DOUBLE_SYSTEM;
    }
    if (hr != DD_OK) {
      DebugLog(kLogLevel, "Can't create surface, %s", DDErrorText(hr));
      setModeError = 1;
    }
    displayState.FrontBuffer = front;
    if (displayState.FrontBuffer) {
      DDSurface* back = nullptr;
      // The back buffer comes from the chain instead of being created. If the chain is lost, it is
      // restored and asked once more.
      hr = DDSurfGetAttachedSurface(displayState.FrontBuffer, DDSCAPS_BACKBUFFER, &back);
      if (hr == DDERR_SURFACELOST) {
        DebugLog(kLogLevel, "Can't attach BackBuffer surface, %s", DDErrorText(hr));
        DebugLog(kLogLevel, "Surface Lost Restoring");
        int restored = DDSurfRestore(displayState.FrontBuffer);
        if (restored != DD_OK) {
          DebugLog(kLogLevel, "Restore failed, %s", DDErrorText(restored));
          setModeError = 1;
        } else {
          hr = DDSurfGetAttachedSurface(displayState.FrontBuffer, DDSCAPS_BACKBUFFER, &back);
        }
      }
      if (hr != DD_OK) {
        DebugLog(kLogLevel, "Can't get attached surface, %s", DDErrorText(hr));
        setModeError = 1;
        // A null back buffer makes the memory test below, and later blits to it, drop out.
        back = nullptr;
      }
      BackBuffer = back;
    }
    DDShowFullScreenWindow(width, height);
  } else {
    DDSurfaceDesc desc;
    desc.flags = DDSD_CAPS;
    // A window has no flipping chain: the primary surface stands alone and frames reach it by
    // blitting.
    desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE;
    DDSurface* front = nullptr;
    int hr = DDObjCreateSurface(dd, desc, &front);
    if (hr != DD_OK) {
      DebugLog(kLogLevel, "Debug, Front Buffer Allocation Failed, %s", DDErrorText(hr));
      setModeError = 1;
    }
    displayState.FrontBuffer = front;
    int desktopWidth = 0, desktopHeight = 0;
    DDReadDesktopSize(&desktopWidth, &desktopHeight);
    DDSurfaceDesc backDesc;
    backDesc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    // The back buffer has the size of the desktop, not the window, so it covers any client area up
    // to that size.
    backDesc.width = desktopWidth;
    backDesc.height = desktopHeight;
    backDesc.caps = DDSCAPS_VIDEOMEMORY | DDSCAPS_3DDEVICE;
    DDSurface* back = nullptr;
    hr = DDObjCreateSurface(dd, backDesc, &back);
    if (hr == DD_OK) {
      displayState.surfaceMode = SURFACE_MODE_WINDOW;
    } else {
      DebugLog(kLogLevel, "Debug, Back Buffer Allocation Failed, trying offscreenplain, %s", DDErrorText(hr));
      // The second attempt leaves out the video memory flag and asks for a plain offscreen
      // surface. Both results are owned separately from the front buffer.
      backDesc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
      hr = DDObjCreateSurface(dd, backDesc, &back);
      if (hr == DD_OK) {
        displayState.surfaceMode = SURFACE_MODE_WINDOW_PLAIN;
      } else {
        DebugLog(kLogLevel, "Debug, Back Buffer Allocation Failed, %s", DDErrorText(hr));
        setModeError = 1;
      }
    }
    BackBuffer = back;
    // DDClearScreen clears the back buffer to this size in window mode, so it has to match the
    // surface created above.
    displayState.screenWidth = desktopWidth;
    displayState.screenHeight = desktopHeight;
    DDShowDesktopWindow();
  }

  // The steps below need the surfaces; a missing one has already set the error.
  if (displayState.FrontBuffer) {
    // This must come before DrvSetMode, which is passed the depth and green width found here.
    DDGetPixelFormat();
    int bitsShown = 0;
    DDObjGetMode(dd, &displayState.modeWidth, &displayState.modeHeight, &bitsShown);

    DDClipper* clipper = nullptr;
    int hr = DDObjCreateClipper(dd, &clipper);
    if (hr != DD_OK) {
      DebugLog(kLogLevel, "Debug, Clipper Allocation Failed, %s", DDErrorText(hr));
      setModeError = 1;
    } else {
      // Stored even if a later clipper step fails, so that DDTerm or the next mode change releases
      // it.
      ddClipper = clipper;
      hr = DDClipperSetWindow(ddClipper, nullptr);
      if (hr != DD_OK) {
        DebugLog(kLogLevel, "Debug, Clipper Set Window Handle Failed, %s", DDErrorText(hr));
        setModeError = 1;
      }
      hr = DDSurfSetClipper(displayState.FrontBuffer, ddClipper);
      if (hr != DD_OK) {
        DebugLog(kLogLevel, "Debug, Set Clipper Failed, %s", DDErrorText(hr));
        setModeError = 1;
      }
    }

    // The green width tells 565 from 555 modes, which both use two bytes per pixel.
    if (!DrvSetMode(displayState.modeWidth, displayState.modeHeight, displayState.bitsPerPixel, displayState.displayPixelFormat.greenWidth)) {
      DebugLog(kLogLevel, "DrvSetMode failed!");
      setModeError = 1;
    }
  }

  if (BackBuffer) {
    DebugLog(kLogLevel, "DDSetMode: trying memory speed test");
    DDSurfaceDesc desc;
    // ChooseFillMethod works on the back buffer's memory, which is reachable only while it is
    // locked.
    if (DDSurfLock(BackBuffer, &desc, DDLOCK_WAIT) != DD_OK) {
      setModeError = 1;
    } else {
      // Every processor this runs on is of the Pentium class or later.
      ChooseFillMethod(static_cast<uint8_t*>(desc.surface));
      if (DDSurfUnlock(BackBuffer) != DD_OK) setModeError = 1;
      DebugLog(kLogLevel, "Detected a Pentium-class or higher processor");
    }
    static_assert(kScratchBytes <= 640 * 2, "the fill test needs one row of the back buffer");
  }
  DebugLog(kLogLevel, "DDSetMode done");
  return setModeError;
}

// Palettised modes return early and leave displayPixelFormat as it was, so its shifts and widths
// mean something only when bitsPerPixel is not 8.
void DDGetPixelFormat() {
  DDPixelFormat f;
  if (!displayState.FrontBuffer || DDSurfGetPixelFormat(displayState.FrontBuffer, &f) != DD_OK) return;
  if (f.flags & DDPF_PALETTEINDEXED8) {
    displayState.bitsPerPixel = 8;
    return;
  }
  displayState.displayPixelFormat.redMask = f.redMask;
  displayState.displayPixelFormat.greenMask = f.greenMask;
  displayState.displayPixelFormat.blueMask = f.blueMask;
  CountMask(f.redMask, &displayState.displayPixelFormat.redShift, &displayState.displayPixelFormat.redWidth);
  CountMask(f.greenMask, &displayState.displayPixelFormat.greenShift, &displayState.displayPixelFormat.greenWidth);
  CountMask(f.blueMask, &displayState.displayPixelFormat.blueShift, &displayState.displayPixelFormat.blueWidth);
  // Depth is the sum of the channel widths: 565 gives 16, but 555 gives 15. EncodeFrameBmp relies
  // on that difference to decide whether pixels need converting.
  displayState.bitsPerPixel = displayState.displayPixelFormat.redWidth + displayState.displayPixelFormat.greenWidth + displayState.displayPixelFormat.blueWidth;
  DebugLog(kLogLevel, "RGB bitsPerPixel = %d,  r = %d, g = %d, b = %d", displayState.bitsPerPixel, displayState.displayPixelFormat.redWidth,
           displayState.displayPixelFormat.greenWidth, displayState.displayPixelFormat.blueWidth);
  if (displayLinks.patchBallPixelFormat) displayLinks.patchBallPixelFormat(displayState.displayPixelFormat);
}

// Shuts the renderer down first, then releases the surfaces, palette and clipper, and finally the
// DirectDraw object that created them. Each pointer is cleared after its release, so one already
// gone is skipped.
void DDTerm() {
  DebugLog(kLogLevel, "DDTerm");
  DrvTerm();
  DebugLog(kLogLevel, "DDTerm: DrvTerm complete.");
  // Noted before the front buffer goes: in a flipping chain, releasing the front also ends the
  // back buffer, and a second release would be one too many.
  bool separateBack = displayState.surfaceMode == SURFACE_MODE_WINDOW || displayState.surfaceMode == SURFACE_MODE_WINDOW_PLAIN;
  if (displayState.FrontBuffer) {
    DDSurfRelease(displayState.FrontBuffer);
    displayState.FrontBuffer = nullptr;
    DebugLog(kLogLevel, "DDTerm: FrontBuffer released");
    if (!separateBack) BackBuffer = nullptr;
  }
  if (BackBuffer) {
    if (separateBack) DDSurfRelease(BackBuffer);
    BackBuffer = nullptr;
    DebugLog(kLogLevel, "DDTerm: BackBuffer released");
  }
  if (ddPalette) {
    DDPaletteRelease(ddPalette);
    ddPalette = nullptr;
    DebugLog(kLogLevel, "DDTerm: Palette released");
  }
  if (ddClipper) {
    DDClipperRelease(ddClipper);
    ddClipper = nullptr;
    DebugLog(kLogLevel, "DDTerm: Clipper released");
  }
  if (dd) {
    DDObjectRelease(dd);
    dd = nullptr;
    DebugLog(kLogLevel, "DDTerm complete");
  }
  lockedSurface = nullptr;
  lockedBitmapSurface = nullptr;
  allocDC = 0;
  lastSurfaceDC = nullptr;
}

void DDSaveSystemPalette(GdiDC*) {
  DDSystemPaletteEntries(savedSystemPalette);
  systemPaletteSavedF = 1;
  DebugLog(kLogLevel, "syspal saved");
}

// Returns 1 if the palette was set or the desktop has no palette to set, and 0 if creating or
// attaching it failed.
int DDCreatePalette(const uint8_t rgb[256][3]) {
  GdiDC* desktop = GdiGetDesktopDC();
  int caps = GdiRasterCaps(desktop);
  if (!(caps & GDI_RC_PALETTE)) {
    GdiReleaseDesktopDC(desktop);
    DebugLog(kLogLevel, "Palette No Device Caps");
    return 1;
  }
  // Saved before the first palette is built, since the entries outside the program's range are
  // filled from this copy.
  if (!systemPaletteSavedF) DDSaveSystemPalette(desktop);
  GdiReleaseDesktopDC(desktop);
  if (ddPalette) {
    DDPaletteRelease(ddPalette);
    ddPalette = nullptr;
  }
  DDPaletteEntry entries[256];
  for (int i = 0; i < 256; ++i) {
    if (i < PALETTE_FIRST_OWN || i > PALETTE_LAST_OWN)
      entries[i] = savedSystemPalette[i];
    else
      entries[i] = DDPaletteEntry{rgb[i][0], rgb[i][1], rgb[i][2], kPaletteFlags};
  }
  int hr = DDObjCreatePalette(dd, DDPCAPS_8BIT, entries, &ddPalette);
  if (hr != DD_OK) {
    DebugLog(kLogLevel, "Palette Creation Failure, %s", DDErrorText(hr));
    return 0;
  }
  // Both surfaces are tried even if the first fails, so one failure does not keep the palette from
  // the other.
  int ok = 1;
  if (displayState.FrontBuffer) {
    hr = DDSurfSetPalette(displayState.FrontBuffer, ddPalette);
    if (hr != DD_OK) {
      DebugLog(kLogLevel, "Palette Set Failure, %s", DDErrorText(hr));
      ok = 0;
    } else {
      DebugLog(kLogLevel, "Front Buffer Palette Set OK");
    }
  }
  if (BackBuffer) {
    hr = DDSurfSetPalette(BackBuffer, ddPalette);
    if (hr != DD_OK) {
      DebugLog(kLogLevel, "Palette Set Failure, %s", DDErrorText(hr));
      ok = 0;
    } else {
      DebugLog(kLogLevel, "Back Buffer Palette Set OK");
    }
  }
  if (ok) DebugLog(kLogLevel, "Palette Set OK");
  return ok;
}

int DDSetPaletteEntries(int first, int count, const uint8_t rgb[256][3]) {
  // The colour table is refreshed at every depth; above 8 bits that is the whole job.
  DDSetColorTable(rgb);
  if (displayState.bitsPerPixel != 8) return 1;
  // The first call builds the palette from the full table and ignores first and count.
  if (!ddPalette) return DDCreatePalette(rgb);
  // Clips the request to the program's own entries. A range wholly outside them counts as done.
  int start = std::max(first, PALETTE_FIRST_OWN);
  int end = std::min(first + count - 1, PALETTE_LAST_OWN);
  if (end < start) return 1;
  DDPaletteEntry entries[256];
  // rgb is indexed by absolute entry number, not relative to first, while the array passed on
  // starts at zero.
  for (int i = start; i <= end; ++i) entries[i - start] = DDPaletteEntry{rgb[i][0], rgb[i][1], rgb[i][2], kPaletteFlags};
  return DDPaletteSetEntries(ddPalette, start, end - start + 1, entries) == DD_OK ? 1 : 0;
}

int DDRestorePalette() {
  // With no front buffer or no palette there is nothing to restore, which counts as success.
  if (!displayState.FrontBuffer || !ddPalette) return 1;
  struct Target {
    DDSurface* surface;
    const char* lostText;
  } targets[] = {{displayState.FrontBuffer, "DDRestorePalette - Front Buffer Palette Set Failure, %s"},
                 {BackBuffer, "DDRestorePalette - Back Buffer Palette Set Failure, %s"}};
  for (const Target& t : targets) {
    if (!t.surface) continue;
    int hr = DDSurfSetPalette(t.surface, ddPalette);
    // A lost surface gets one restore and one more try. The restore's own result is not needed,
    // because the repeated call shows whether it helped.
    if (hr == DDERR_SURFACELOST) {
      DDSurfRestore(t.surface);
      hr = DDSurfSetPalette(t.surface, ddPalette);
      if (hr == DDERR_SURFACELOST) {
        DebugLog(kLogLevel, t.lostText, DDErrorText(hr));
        return 0;
      }
    }
    if (hr != DD_OK) {
      DebugLog(kLogLevel, "DDRestorePalette - No restore, Set Palette Failure, %s", DDErrorText(hr));
      return 0;
    }
  }
  return 1;
}

// Maps palette entries to the values written into a surface. At 8 bits an entry is its own value;
// otherwise the channels are packed, so in a 565 mode (255, 128, 0) gives 31 << 11 | 32 << 5 =
// 0xFC00.
void DDSetColorTable(const uint8_t rgb[256][3]) {
  const PixelFormat& f = displayState.displayPixelFormat;
  for (int i = 0; i < 256; ++i) {
    if (displayState.bitsPerPixel == 8) {
      displayState.colorTable[i] = uint32_t(i);
    } else {
      displayState.colorTable[i] = ((uint32_t(rgb[i][0]) >> (8 - f.redWidth)) << f.redShift) |
                      ((uint32_t(rgb[i][1]) >> (8 - f.greenWidth)) << f.greenShift) |
                      ((uint32_t(rgb[i][2]) >> (8 - f.blueWidth)) << f.blueShift);
    }
  }
  RndSetPrimaryPalette(displayState.colorTable);
}

// Besides locking, this hands the surface's address, pitch and size on as the fallback frame
// buffer; DDGetSameSurface locks without doing so.
int DDGetSurface(int surf) {
  if (!LockDisplaySurface(surf, "DDGetSurface")) return 0;
  SetFallbackFrameBuffer(surfaceDesc.surface, surfaceDesc.pitch, surfaceDesc.width, surfaceDesc.height);
  return 1;
}

extern "C" int DDGetSameSurface(int surf) { return LockDisplaySurface(surf, "DDGetSurface"); }

extern "C" int DDReleaseSurface() {
  // lockedSurface is kept on purpose: DDShowFrame, called after the unlock, compares it with
  // BackBuffer.
  if (lockedSurface) DDSurfUnlock(lockedSurface);
  return 1;
}

// The capture has to come before the unlock, as the pixel address is valid only while the surface
// is locked.
void DDUnlockAndCapture() {
  if (!lockedSurface) return;
  if (displayState.frameCaptureF) {
    int width = displayState.fullScreen ? surfaceDesc.width : displayState.drawRect.width;
    int height = displayState.fullScreen ? surfaceDesc.height : displayState.drawRect.height;
    // The draw area may be larger than the surface, so the size is cut to what was really locked.
    width = std::clamp(width, 0, surfaceDesc.width);
    height = std::clamp(height, 0, surfaceDesc.height);
    WriteFrameBmp(static_cast<const uint8_t*>(surfaceDesc.surface), width, height, surfaceDesc.pitch, displayState.bitsPerPixel);
    // One request gives one dump; the flag must be set again for the next.
    displayState.frameCaptureF = 0;
  }
  DDSurfUnlock(lockedSurface);
}

// Succeeds when both display surfaces are usable or absent. It restores their memory, not the
// picture they held.
int DDRestore() {
  if (!RestoreIfLost(displayState.FrontBuffer)) return 0;
  if (BackBuffer && !RestoreIfLost(BackBuffer)) return 0;
  return 1;
}

int DDGetGDISurface(int surf, GdiDC** dcOut) {
  DDSurface* s = SurfaceOf(surf);
  *dcOut = nullptr;
  if (!s || !DDRestore()) return 0;
  // Blits are started with DDBLT_ASYNC, so one may still be running on this surface; it has to end
  // before GDI draws there.
  DDWaitBlit(surf);
  GdiDC* dc = nullptr;
  int hr = GdiGetSurfaceDC(s, &dc);
  if (hr == DDERR_SURFACELOST) {
    if (DDSurfIsLost(s) != DDERR_SURFACELOST)
      DebugLog(kLogLevel, "%s buffer lock returned DDERR_SURFACELOST, but IsLost did not", SurfaceWord(surf));
    if (DDSurfRestore(s) != DD_OK) {
      DebugLog(kLogLevel, "Restore failed");
      return 0;
    }
    hr = GdiGetSurfaceDC(s, &dc);
    if (hr != DD_OK) {
      DebugLog(kLogLevel, "DDGetGDISurface - Lock %s buffer failed, %s", SurfaceWordLower(surf), DDErrorText(hr));
      return 0;
    }
  }
  if (hr != DD_OK) return 0;
  // DDReleaseGDISurface takes the surface from here, so locking another one before the context is
  // returned would release it on the wrong surface.
  lockedSurface = s;
  ++allocDC;
  lastSurfaceDC = dc;
  *dcOut = dc;
  return 1;
}

int DDReleaseGDISurface(GdiDC* dc) {
  // A context other than the latest is only logged; the release is still tried.
  if (dc != lastSurfaceDC) DebugLog(kLogLevel, "HDC Surface Error");
  if (!lockedSurface || GdiReleaseSurfaceDC(lockedSurface, dc) != DD_OK) return 0;
  --allocDC;
  if (lastSurfaceDC == dc) lastSurfaceDC = nullptr;
  return 1;
}

// Returns 1 with a new surface that the caller must release, or 0 with *surfaceOut null.
int DDCreateBitmapSurface(int width, int height, DDSurface** surfaceOut, uint32_t memoryFlags) {
  *surfaceOut = nullptr;
  DDSurfaceDesc desc;
  desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.width = width;
  desc.height = height;
  bool video = (memoryFlags & DDSCAPS_VIDEOMEMORY) != 0;
  desc.caps = DDSCAPS_OFFSCREENPLAIN | (video ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
  int hr = DDObjCreateSurface(dd, desc, surfaceOut);
  // A failed video memory request is repeated without a memory flag, leaving the placement to
  // DirectDraw. A system memory request gets just one attempt.
  if (hr != DD_OK && video) {
    desc.caps = DDSCAPS_OFFSCREENPLAIN;
    hr = DDObjCreateSurface(dd, desc, surfaceOut);
  }
  if (hr != DD_OK) {
    DebugLog(kLogLevel, "Can't bitmap create surface, %s", DDErrorText(hr));
    DebugLog(kLogLevel, "width=%d, height=%d", width, height);
    *surfaceOut = nullptr;
    return 0;
  }
  return 1;
}

int DDGetBitmapSurface(DDSurface* surface) {
  // Only one bitmap surface can be locked at a time, because surfaceDesc and the hook's frame
  // buffer address describe a single surface.
  if (lockedBitmapSurface) {
    DebugLog(kLogLevel, "DDGetBitmapSurface - surface already allocated");
    return 0;
  }
  if (!surface || !RestoreIfLost(surface)) return 0;
  DDSurfaceDesc desc;
  if (DDSurfLock(surface, &desc, DDLOCK_WAIT) != DD_OK) return 0;
  surfaceDesc = desc;
  // Tells the linked renderer where to draw; the address stays valid until DDReleaseBitmapSurface.
  if (displayLinks.frameBufferAddress) displayLinks.frameBufferAddress(desc.surface, desc.pitch);
  lockedBitmapSurface = surface;
  return 1;
}

int DDReleaseBitmapSurface() {
  if (!lockedBitmapSurface) return 0;
  DDSurfUnlock(lockedBitmapSurface);
  lockedBitmapSurface = nullptr;
  return 1;
}

int DDClearScreen(int surf, uint32_t colour, int async) {
  DDSurface* s = SurfaceOf(surf);
  if (!s) return 0;
  // The back buffer and a full-screen front buffer are filled whole. In a window, only the client
  // area of the front buffer is, since the rest of it is the desktop.
  if (surf == SURF_BACK || displayState.fullScreen) {
    DDRect whole{0, 0, displayState.fullScreen ? displayState.fullScreenWidth : displayState.screenWidth, displayState.fullScreen ? displayState.fullScreenHeight : displayState.screenHeight};
    // The clipper is taken off so that it cannot limit the fill, and put back afterwards whether
    // or not the fill worked.
    if (surf == SURF_FRONT) DDSurfSetClipper(displayState.FrontBuffer, nullptr);
    int ok = FillSurface(s, &whole, colour, async);
    if (surf == SURF_FRONT) DDSurfSetClipper(displayState.FrontBuffer, ddClipper);
    return ok;
  }
  int x = 0, y = 0, w = 0, h = 0;
  DDClientOrigin(&x, &y);
  DDClientSize(&w, &h);
  DDRect client{x, y, x + w, y + h};
  return FillSurface(s, &client, colour, async);
}

int DDFillRect(const GfxRect& rect, int surf, uint32_t colour, int async) {
  DDRect r = ToRect(rect);
  return FillSurface(SurfaceOf(surf), &r, colour, async);
}

// The fourth argument is the source row length, so the rows of pixels must follow one another
// without padding.
void DDDrawPixels(const uint8_t* pixels, int x, int y, int width, int height, const uint32_t* lookup) {
  if (!pixels || width <= 0 || height <= 0 || !displayState.pixelOps.copyRect) return;
  displayState.pixelOps.copyRect(pixels, PixelRect{x, y, width, height}, width, lookup);
}

// The common path for fills and copies: one attempt, and if a surface is lost, a restore and
// exactly one more. Returns 1 or 0 rather than a DirectDraw code; src is null for a fill.
int DoTheBlit(DDSurface* dest, const DDRect* destRect, DDSurface* src, const DDRect* srcRect, uint32_t flags,
              const DDBltFx* blitFx) {
  int hr = DDSurfBlt(dest, destRect, src, srcRect, flags, blitFx);
  if (hr == DDERR_SURFACELOST) {
    DebugLog(kLogLevel, "DoTheBlit - surface lost on blit");
    // A restored surface gets its memory back but not its contents, so the repeated blit may copy
    // undefined pixels until the source is drawn again.
    bool restored = DDRestore();
    // A lost bitmap surface is not one of the display surfaces: restore it too.
    if (restored && src) restored = RestoreIfLost(src);
    if (restored && dest) restored = RestoreIfLost(dest);
    if (!restored) {
      DebugLog(kLogLevel, "DoTheBlit - restore failed");
      return 0;
    }
    hr = DDSurfBlt(dest, destRect, src, srcRect, flags, blitFx);
  }
  if (hr == DD_OK) return 1;
  DebugLog(kLogLevel, "DoTheBlit - can't blit, status = %x", unsigned(hr));
  if (destRect)
    DebugLog(kLogLevel, "Dest Rect = %d, %d, %d, %d", destRect->left, destRect->top, destRect->right, destRect->bottom);
  else
    DebugLog(kLogLevel, "destRect is NULL");
  if (srcRect)
    DebugLog(kLogLevel, "Src Rect = %d, %d, %d, %d", srcRect->left, srcRect->top, srcRect->right, srcRect->bottom);
  else
    DebugLog(kLogLevel, "srcRect is NULL");
  return 0;
}

namespace {

int BlitBitmap(DDSurface* surface, const DDRect& src, int x, int y, int width, int height, int toBack,
               uint32_t extraFlags) {
  DDSurface* dest = toBack ? BackBuffer : displayState.FrontBuffer;
  if (!dest || !surface) return 0;
  // Positions on the front buffer are relative to the client area and need its origin added; the
  // back buffer starts at the client origin already.
  if (!toBack) {
    int dx = 0, dy = 0;
    ClientOffset(&dx, &dy);
    x += dx;
    y += dy;
  }
  DDRect d{x, y, x + width, y + height};
  return DoTheBlit(dest, &d, surface, &src, DDBLT_WAIT | DDBLT_ASYNC | extraFlags, nullptr);
}

}  // namespace

// The source is the top left corner at the same size as the target, so nothing is scaled.
int DDBlitBitMap(DDSurface* surface, int x, int y, int width, int height, int toBack) {
  return BlitBitmap(surface, DDRect{0, 0, width, height}, x, y, width, height, toBack, 0);
}

// As DDBlitBitMap, but pixels matching the surface's source colour key are left out.
int DDBlitBitMapTransparency(DDSurface* surface, int x, int y, int width, int height, int toBack) {
  return BlitBitmap(surface, DDRect{0, 0, width, height}, x, y, width, height, toBack, DDBLT_KEYSRC);
}

// DirectDraw scales the source rectangle whenever its size differs from width and height.
int DDBlitBitmapStretch_Transparency(DDSurface* surface, const DDRect& srcRect, int x, int y, int width, int height,
                                     int toBack) {
  return BlitBitmap(surface, srcRect, x, y, width, height, toBack, DDBLT_KEYSRC);
}

int DDCopyFrontToBack(const GfxRect& rect) {
  if (!displayState.FrontBuffer || !BackBuffer) return 0;
  DDRect r = ToRect(rect);
  return DoTheBlit(BackBuffer, &r, displayState.FrontBuffer, &r, DDBLT_WAIT | DDBLT_ASYNC, nullptr);
}

int DDCopyBackToFront(const GfxRect* rect) {
  if (!displayState.FrontBuffer || !BackBuffer) return 0;
  // Null rectangles copy the whole surface, and no client offset is added on this path.
  if (!rect) return DoTheBlit(displayState.FrontBuffer, nullptr, BackBuffer, nullptr, DDBLT_WAIT | DDBLT_ASYNC, nullptr);
  return DDCopyBackToFrontAt(*rect, 0, 0);
}

// dx and dy move the target only; the source stays at rect in the back buffer.
int DDCopyBackToFrontAt(const GfxRect& rect, int dx, int dy) {
  if (!displayState.FrontBuffer || !BackBuffer) return 0;
  DDRect src = ToRect(rect);
  int ox = 0, oy = 0;
  ClientOffset(&ox, &oy);
  DDRect dest{src.left + ox + dx, src.top + oy + dy, src.right + ox + dx, src.bottom + oy + dy};
  return DoTheBlit(displayState.FrontBuffer, &dest, BackBuffer, &src, DDBLT_WAIT | DDBLT_ASYNC, nullptr);
}

// Returns a DirectDraw code, unlike the other blits here, and calls DDSurfBlt directly, so a lost
// surface is reported to the caller instead of being restored.
int DDBlitCentered(DDSurface* surface, const DDRect& srcRect, int marginX, int marginY) {
  if (!displayState.FrontBuffer || !surface) return DDERR_INVALIDPARAMS;
  int cw = 0, ch = 0;
  if (displayState.fullScreen) {
    cw = displayState.modeWidth;
    ch = displayState.modeHeight;
  } else {
    DDClientSize(&cw, &ch);
  }
  int sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
  DDRect d;
  // An image wider than the space right of the margin is squeezed into it. Otherwise it is centred
  // there: client width 640, margin 40 and image width 200 give left 40 + 400 / 2 = 240 and right
  // 440.
  if (cw - marginX < sw) {
    d.left = marginX;
    d.right = cw;
  } else {
    d.left = marginX + (cw - marginX - sw) / 2;
    d.right = d.left + sw;
  }
  if (ch - marginY < sh) {
    d.top = marginY;
    d.bottom = ch;
  } else {
    d.top = marginY + (ch - marginY - sh) / 2;
    d.bottom = d.top + sh;
  }
  int ox = 0, oy = 0;
  ClientOffset(&ox, &oy);
  d.left += ox;
  d.right += ox;
  d.top += oy;
  d.bottom += oy;
  return DDSurfBlt(displayState.FrontBuffer, &d, surface, &srcRect, DDBLT_WAIT | DDBLT_ASYNC, nullptr);
}

// Copies a block from the top left corner of the back buffer to the desktop by way of a 565 copy
// in memory. rect.x and rect.y, with dx and dy, only place it on the desktop.
void DDBlitToGDI(const GfxRect& rect, int dx, int dy) {
  GdiDC* desktop = GdiGetDesktopDC();
  if (!desktop) {
    DebugLog(kLogLevel, "DDBlitToGDI: CallShotDC is null");
    return;
  }
  if (!(GdiRasterCaps(desktop) & GDI_RC_BITBLT)) DebugLog(kLogLevel, "DDBlitToGDI: DC can't blit");
  if (GdiTechnology(desktop) != GDI_DT_RASDISPLAY) DebugLog(kLogLevel, "DDBlitToGDI: Not a raster display");
  if (!BackBuffer) {
    GdiReleaseDesktopDC(desktop);
    return;
  }
  DDSurfaceDesc desc;
  int hr = DDSurfLock(BackBuffer, &desc, DDLOCK_WAIT | DDLOCK_READONLY | DDLOCK_NOSYSLOCK);
  if (hr != DD_OK) {
    DebugLog(kLogLevel, "DDBlitToGDI: can't lock backbuffer (%s)", DDErrorText(hr));
    GdiReleaseDesktopDC(desktop);
    return;
  }
  // The block is clamped to the back buffer and converted from its real depth.
  int width = std::clamp<int>(rect.width, 0, desc.width);
  int height = std::clamp<int>(rect.height, 0, desc.height);
  std::vector<uint16_t> rows(size_t(width) * size_t(height));
  const uint8_t* base = static_cast<const uint8_t*>(desc.surface);
  DDPalette* palette = DDSurfGetPalette(BackBuffer);
  DDPaletteEntry entries[256] = {};
  // A back buffer without a palette leaves the entries zero, so 8-bit pixels come out black.
  if (palette) DDPaletteGetEntries(palette, 0, 256, entries);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = base + size_t(y) * desc.pitch;
    for (int x = 0; x < width; ++x) {
      uint16_t out;
      if (desc.pixelFormat.bitCount == 8) {
        const DDPaletteEntry& e = entries[row[x]];
        out = uint16_t(((e.red >> 3) << 11) | ((e.green >> 2) << 5) | (e.blue >> 3));
      } else {
        uint16_t v;
        std::memcpy(&v, row + x * 2, 2);
        // Widens 555 to 565: red and green move up one bit, and the top green bit is repeated as
        // the new lowest one. White 0x7FFF becomes 0xFFC0 | 0x20 | 0x1F = 0xFFFF.
        out = desc.pixelFormat.greenMask == 0x03E0 ? uint16_t(((v & 0x7FE0) << 1) | ((v & 0x0200) >> 4) | (v & 0x1F))
                                                   : v;
      }
      rows[size_t(y) * width + x] = out;
    }
  }
  // The pixels are in rows by now, so the lock is given up before GDI draws.
  DDSurfUnlock(BackBuffer);
  int ox = 0, oy = 0;
  ClientOffset(&ox, &oy);
  if (!GdiBlit16(desktop, rect.x + ox + dx, rect.y + oy + dy, width, height, rows.data(), width))
    DebugLog(kLogLevel, "DDBlitToGDI: BitBlt failed");
  GdiReleaseDesktopDC(desktop);
}

void DDSetPresentRect(const GfxRect& rect) {
  // DDBlitToWindow uses this rectangle for each later frame, so it must be set before the first
  // one is shown.
  presentRect = rect;
  if (displayLinks.viewportChanged) displayLinks.viewportChanged(ViewportRect{rect.x, rect.y, rect.width, rect.height});
}

int DDBlitToWindow(int fullScreenFlag) {
  if (!displayState.FrontBuffer || !BackBuffer) return 0;
  DDRect src = ToRect(presentRect);
  int ox = 0, oy = 0;
  if (!fullScreenFlag) DDClientOrigin(&ox, &oy);
  DDRect dest{src.left + ox, src.top + oy, src.right + ox, src.bottom + oy};
  return DoTheBlit(displayState.FrontBuffer, &dest, BackBuffer, &src, DDBLT_WAIT | DDBLT_ASYNC, nullptr);
}

int DDShowFrame(int menuMode) {
  // Does nothing, and reports success, unless the back buffer was the last surface locked. Locking
  // the front buffer after drawing would therefore keep the frame from being shown.
  if (!BackBuffer || lockedSurface != BackBuffer) return 1;
  // Windows and menu mode copy the present rectangle; only full screen without a menu flips the
  // chain.
  if (!displayState.fullScreen || menuMode) return DDBlitToWindow(displayState.fullScreen);
  for (;;) {
    int hr = DDSurfFlip(displayState.FrontBuffer, 0);
    if (hr == DD_OK) return 1;
    // The previous flip or blit is still pending, so the call is repeated until it is accepted.
    if (hr == DDERR_WASSTILLDRAWING) continue;
    // The contents are gone after a restore, so this frame is given up with 0 instead of being
    // flipped again.
    if (hr == DDERR_SURFACELOST) DDSurfRestore(displayState.FrontBuffer);
    return 0;
  }
}

void DDWaitBlit(int surf) {
  DDSurface* s = SurfaceOf(surf);
  // Polls without pausing. Any other status ends the loop, including a lost surface, so returning
  // does not prove that the blit succeeded.
  while (s && DDSurfGetBltStatus(s, DDGBS_ISBLTDONE) == DDERR_WASSTILLDRAWING) {
  }
}

int DDFlipToGDI() {
  if (!DDRestore()) return 0;
  return DDObjFlipToGDISurface(dd) == DD_OK;
}

// The same as DDFlipToGDI, but refuses outside full screen, where no flipping chain exists.
int DDFlipToGDIWithMenu() {
  if (!displayState.fullScreen) return 0;
  if (!DDRestore()) return 0;
  return DDObjFlipToGDISurface(dd) == DD_OK;
}

// Zero takes the clipper off the front buffer without releasing it, so a later call can attach it
// again.
int DDAttachClipper(int attach) {
  if (!displayState.FrontBuffer) return 0;
  if (DDSurfSetClipper(displayState.FrontBuffer, attach ? ddClipper : nullptr) != DD_OK) {
    DebugLog(kLogLevel, "Debug, Set Clipper Failed");
    return 0;
  }
  return 1;
}

int DDSetClipperWindow(void* window) {
  // SetDisplayMode makes a new clipper with a null window, so a window set here has to be set
  // again after a mode change.
  int hr = DDClipperSetWindow(ddClipper, window);
  if (hr != DD_OK) {
    DebugLog(0, "Debug, Clipper Set Window Handle Failed, %s", DDErrorText(hr));
    return 0;
  }
  return 1;
}
