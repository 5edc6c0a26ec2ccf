// The renderer plug-in: loading and choosing the library, and the system's wrappers of its
// entry points with their fallback to the display device.
#include "display/renderer.h"
#include "display/display_local.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/ddraw.h"
#include "display/display_links.h"
#include "display/pixel_ops.h"
#include "platform/dynlib/dynlib.h"
#include "platform/log/debug_log.h"
#include "display/display_state.h"

// Loads a renderer plug-in, resolves its entry points into one table and forwards the system's
// calls through it. SelectRenderer tries the candidate libraries in order, and DrvClose unloads
// the current one. Frame-buffer locks, unlocks and swaps fall back to the display device when no
// plug-in is loaded or the plug-in declines, whereas drawing calls simply reach no plug-in. The
// flag below pairs locks with unlocks: while it is set, another lock attempt returns null.
int frameBufferLockedF = 0;

namespace {

constexpr int kLogLevel = 2;
constexpr int kHardwareWord = 3;
constexpr int kMaxModes = 128;

// The order must match the fields of Entries one for one, since the resolved pointers are copied
// over that struct as a block. The static_assert below catches a wrong count but not two swapped
// names.
const char* const kEntryNames[RENDERER_ENTRY_COUNT] = {
    "DrvInit",         "DrvSetMode",           "DrvSetWindowRes",     "DrvSetFocus",          "DrvTerm",
    "DrvClose",        "RndPolyMode",          "RndPolyFlat",         "RndPolyShaded",        "RndPolyGouraud",
    "RndPolyGouraudDither", "RndPolyTexture",  "RndPolyTextureTrans", "RndPlotSpan",          "RndLine",
    "RndLinePoly",     "RndPoint",             "RndLoadTextures",     "RndUnloadTextures",    "RndGetTextureHandle",
    "RndLockFrameBuffer", "RndUnlockFrameBuffer", "RndILockFrameBuffer", "RndIUnlockFrameBuffer", "RndBufferSetup",
    "RndClearBuffer",  "RndSwapBuffers",       "RndGetPolyColRGB",    "RndGetBufColRGB",      "RndGetIndexedCol",
    "RndGetPolyBitCount", "RndSetPrimaryPalette", "RndSetOverdraw"};

// Entry-point table, in the resolution order above.
struct Entries {
  DrvInitFn drvInit;
  DrvSetModeFn drvSetMode;
  DrvSetWindowResFn drvSetWindowRes;
  DrvSetFocusFn drvSetFocus;
  DrvTermFn drvTerm;
  DrvCloseFn drvClose;
  RndPolyModeFn polyMode;
  RndPolyFlatFn polyFlat;
  RndPolyShadedFn polyShaded;
  RndPolyGouraudFn polyGouraud;
  RndPolyGouraudFn polyGouraudDither;
  RndPolyTextureFn polyTexture;
  RndPolyTextureFn polyTextureTrans;
  RndPlotSpanFn plotSpan;
  RndLineFn line;
  RndLinePolyFn linePoly;
  RndPointFn point;
  RndLoadTexturesFn loadTextures;
  RndUnloadTexturesFn unloadTextures;
  RndGetTextureHandleFn getTextureHandle;
  RndLockFrameBufferFn lockFrameBuffer;
  RndUnlockFrameBufferFn unlockFrameBuffer;
  RndILockFrameBufferFn iLockFrameBuffer;
  RndIUnlockFrameBufferFn iUnlockFrameBuffer;
  RndBufferSetupFn bufferSetup;
  RndClearBufferFn clearBuffer;
  RndSwapBuffersFn swapBuffers;
  RndGetColRGBFn getPolyColRGB;
  RndGetColRGBFn getBufColRGB;
  RndGetIndexedColFn getIndexedCol;
  RndGetPolyBitCountFn getPolyBitCount;
  RndSetPrimaryPaletteFn setPrimaryPalette;
  RndSetOverdrawFn setOverdraw;
};
static_assert(sizeof(Entries) == RENDERER_ENTRY_COUNT * sizeof(void*), "one pointer per entry point");

Entries rnd = {};
void* library = nullptr;
// Passed to the plug-in's drvInit and kept until DrvClose. It comes from DrvAlloc and so goes back
// through DrvFree.
DrvMode* modeList = nullptr;
int modeListCount = 0;
// Filled in by SetFallbackFrameBuffer and returned by the lock functions when the display device
// supplies the surface.
FrameBufferInfo fallbackFrame = {};

void Unload() {
  if (library) FreeDynLib(library);
  library = nullptr;
  // Clearing the table with the library leaves no pointers into unloaded code.
  rnd = Entries();
}

void FreeModeList() {
  DrvFree(modeList);
  modeList = nullptr;
  modeListCount = 0;
}

void BuildModeList() {
  DisplayMode modes[kMaxModes];
  int count = DDEnumDisplayModes(modes, kMaxModes);
  // Room for at least one record is requested even when no modes are found, so null means that the
  // allocation failed. The count then stays 0.
  modeList = static_cast<DrvMode*>(DrvAlloc(uint32_t(sizeof(DrvMode) * size_t(count > 0 ? count : 1))));
  if (!modeList) return;
  modeListCount = count;
  for (int i = 0; i < count; ++i)
    modeList[i] = DrvMode{modes[i].width, modes[i].height, modes[i].bitsPerPixel, modes[i].refreshRate,
                          modes[i].bitsPerPixel, 0};
}

bool HardwareWord(const DrvInfo* info) { return info && info->words[kHardwareWord] != 0; }

}  // namespace

// Turns "rendsoft.dll" into "librendsoft.so". Only the part from the last dot is cut, and a name
// without a dot is kept whole.
std::string RendererLibraryFile(const char* fileName) {
  std::string name = fileName ? fileName : "";
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return "lib" + name + ".so";
}

int RendererLoaded() { return library != nullptr; }

// A zero size is raised to 1, so a null result means failure and not an empty request. The plug-in
// receives this pair as its allocator.
void* DrvAlloc(uint32_t size) { return std::malloc(size ? size : 1); }
void DrvFree(void* block) { std::free(block); }

DrvInfo* LoadRendererDll(const char* fileName, int, int requestedBitsPerPixel) {
  // Only one plug-in is held at a time. Closing the old one also frees the mode list, which is
  // then built afresh below.
  if (library) DrvClose();
  std::string folder = displayState.rendererFolder.empty() ? std::string(".") : displayState.rendererFolder;
  void* lib = LoadDynLib(folder, RendererLibraryFile(fileName));
  if (!lib) {
    DebugLog(kLogLevel, "Couldn't find requested DLL %s", fileName);
    return nullptr;
  }
  void* pointers[RENDERER_ENTRY_COUNT];
  for (int i = 0; i < RENDERER_ENTRY_COUNT; ++i) {
    pointers[i] = DynLibSymbol(lib, kEntryNames[i]);
    // A single missing name rejects the library before library or rnd is set, so a partly resolved
    // plug-in cannot be called.
    if (!pointers[i]) {
      FreeDynLib(lib);
      return nullptr;
    }
  }
  library = lib;
  std::memcpy(&rnd, pointers, sizeof rnd);
  // A list left over from an attempt whose drvInit returned null is used again.
  if (!modeList) BuildModeList();
  DrvInfo* info = rnd.drvInit(modeList, modeListCount, DrvAlloc, DrvFree, requestedBitsPerPixel);
  // A plug-in that refuses to start is unloaded without a call to its drvClose.
  if (!info) {
    Unload();
    return nullptr;
  }
  return info;
}

// The order is rendspec, rendd3d, then rendsoft. The found flags are set even when softwareOnly
// makes a hardware plug-in close again, so they tell what is present, while hardware3DF and
// hardwareRendererActiveF tell what is in use.
DrvInfo* SelectRenderer(int, int, int requestedBitsPerPixel) {
  if (DrvInfo* info = LoadRendererDll("rendspec.dll", 0, requestedBitsPerPixel)) {
    displayState.hardwareRendererFoundF = 1;
    displayState.compatibleHardwareFoundF = 1;
    if (!displayState.softwareOnly) {
      displayState.hardware3DF = 1;
      displayState.hardwareRendererActiveF = 1;
      return info;
    }
    DrvClose();
  }
  if (DrvInfo* info = LoadRendererDll("rendd3d.dll", 0, requestedBitsPerPixel)) {
    // Unlike rendspec, this library must also report a compatible device in its info record before
    // it is accepted.
    if (!displayState.softwareOnly && HardwareWord(info)) {
      displayState.hardware3DF = 1;
      displayState.hardwareRendererActiveF = 1;
      displayState.hardwareRendererFoundF = 1;
      displayState.compatibleHardwareFoundF = 1;
      return info;
    }
    displayState.hardwareRendererFoundF = 1;
    // The info record belongs to the plug-in, so it has to be read before DrvClose unloads the
    // library.
    if (HardwareWord(info)) displayState.compatibleHardwareFoundF = 1;
    DrvClose();
  }
  DrvInfo* info = LoadRendererDll("rendsoft.dll", 0, requestedBitsPerPixel);
  if (!info) return nullptr;
  // With a secondary device and a 16-bit desktop the software plug-in is given up as well, and the
  // caller gets null.
  if (displayState.secondaryDeviceF && DDDesktopBitsPerPixel() == 16) {
    DrvClose();
    return nullptr;
  }
  displayState.hardware3DF = 0;
  displayState.hardwareRendererActiveF = 0;
  return info;
}

void DrvClose() {
  if (!library) return;
  // The plug-in's own close must run first, because Unload removes its code and clears the table.
  // The mode list goes last, as the plug-in was given a pointer to it.
  rnd.drvClose();
  Unload();
  FreeModeList();
}

int DrvSetMode(int, int, int bitsPerPixelValue, int greenWidth) {
  if (!library) return 1;  // no plug-in to tell
  int result = rnd.drvSetMode(bitsPerPixelValue, greenWidth);
  // Both 0 and 1 from the plug-in count as success; any other value is reported as 0.
  return result == 0 || result == 1 ? 1 : 0;
}

// Here a missing plug-in counts as failure, unlike in DrvSetMode, and only a result of 1 is
// success.
int DrvSetWindowRes(int width, int height) {
  if (!library) return 0;
  return rnd.drvSetWindowRes(width, height) == 1 ? 1 : 0;
}

void DrvTerm() {
  // The library stays loaded after this call; DrvClose is what unloads it.
  if (library) rnd.drvTerm();
}

FrameBufferInfo* RndLockFrameBuffer(int front) {
  // Locks do not nest or count. A caller that gets null must not unlock, or it would end the lock
  // held by someone else.
  if (frameBufferLockedF) return nullptr;
  FrameBufferInfo* info = library ? rnd.lockFrameBuffer(front) : nullptr;
  if (!info) {
    // Any value of front other than 1 selects the back surface.
    if (!DDGetSurface(front == 1 ? SURF_FRONT : SURF_BACK)) return nullptr;
    info = &fallbackFrame;
  }
  // Set only once a buffer is in hand, so a failed lock needs no unlock.
  frameBufferLockedF = 1;
  if (displayLinks.frameBufferAddress) displayLinks.frameBufferAddress(info->pixels, info->pitch);
  return info;
}

// Differs from RndLockFrameBuffer in asking the device for the same surface again and in not
// reporting the address through displayLinks.
FrameBufferInfo* RndLockSameFrameBuffer(int front) {
  if (frameBufferLockedF) return nullptr;
  FrameBufferInfo* info = library ? rnd.lockFrameBuffer(front) : nullptr;
  if (!info) {
    if (!DDGetSameSurface(front == 1 ? SURF_FRONT : SURF_BACK)) return nullptr;
    info = &fallbackFrame;
  }
  frameBufferLockedF = 1;
  return info;
}

void RndUnlockFrameBuffer() {
  if (!frameBufferLockedF) return;
  frameBufferLockedF = 0;
  // A result of 0 from the plug-in hands the unlock to the display device.
  if (!library || rnd.unlockFrameBuffer() == 0) DDUnlockAndCapture();
}

void RndSwapBuffers(int copyInsteadOfFlip) {
  // copyInsteadOfFlip matters only to the device path; the plug-in's swap takes no argument.
  if (!library || rnd.swapBuffers() == 0) DDShowFrame(copyInsteadOfFlip);
}

void SetFallbackFrameBuffer(void* pixels, int pitch, int width, int height) {
  fallbackFrame.pixels = pixels;
  fallbackFrame.pitch = pitch;
  fallbackFrame.width = width;
  fallbackFrame.height = height;
}

void RndBufferSetup(void* pixels, int pitch, const ViewportRect& view) {
  if (!library) return;
  // Rounds up to whole bytes: 15 bits give (15 + 7) / 8 = 2.
  const int bytes = (displayState.bitsPerPixel + 7) / 8;
  uint8_t* base = static_cast<uint8_t*>(pixels);
  // Address of the view's top-left pixel. With top 20, left 10, pitch 1280 and 2 bytes per pixel
  // the offset is 20 * 1280 + 10 * 2 = 25620. A null base stays null.
  uint8_t* first = base ? base + ptrdiff_t(view.top) * pitch + ptrdiff_t(view.left) * bytes : nullptr;
  rnd.bufferSetup(pixels, first, pitch, view.width, view.height, fillMethod);
}

int GetBitsPerPixel() { return displayState.bitsPerPixel; }

namespace {

// The display list is filled in while it records; without a recorder nothing records.
inline bool Recording() { return displayLinks.displayListRecording && displayLinks.displayListRecording(); }

}  // namespace

void RndPolyFlat(ScreenVertex** v, int n, uint32_t colour) {
  // Recording does not depend on a plug-in: the polygon enters the display list even when none is
  // loaded to draw it.
  if (Recording()) displayLinks.recordPolyFlat(v, n, colour);
  if (library) rnd.polyFlat(v, n, colour);
}

void RndPolyShaded(ScreenVertex** v, int n, uint32_t colour, SpanRoutine span) {
  if (Recording()) displayLinks.recordPolyShaded(v, n, colour, span);
  if (library) rnd.polyShaded(v, n, colour, span);
}

void RndPolyGouraud(ScreenVertex** v, int n) {
  if (Recording()) displayLinks.recordPolyGouraud(v, n);
  if (library) rnd.polyGouraud(v, n);
}

void RndPolyGouraudDither(ScreenVertex** v, int n) {
  if (Recording()) displayLinks.recordPolyGouraudDither(v, n);
  if (library) rnd.polyGouraudDither(v, n);
}

void RndPolyTexture(ScreenVertex** v, int n, int32_t texture) {
  if (Recording()) displayLinks.recordPolyTexture(v, n, texture);
  if (library) rnd.polyTexture(v, n, texture);
}

void RndPolyTextureTrans(ScreenVertex** v, int n, int32_t texture) {
  if (Recording()) displayLinks.recordPolyTextureTrans(v, n, texture);
  if (library) rnd.polyTextureTrans(v, n, texture);
}

void RndPlotSpan(int x0, int x1, int y, uint32_t colour) {
  if (library) rnd.plotSpan(x0, x1, y, colour);
}

// Lines reach the plug-in inside the view: the one-pass clipping of the overlay lines can
// leave an end outside, so the segment is clipped again here (in 16.16).
void RndLine(const ScreenVertex* first, const ScreenVertex* second, uint32_t colour) {
  if (!library || !first || !second || displayState.viewportWidth <= 0 || displayState.viewportHeight <= 0) return;
  // The limits are the last column and row, not the size: a width of 640 gives 639 * 65536 =
  // 41877504.
  const double maxX = double(displayState.viewportWidth - 1) * 65536.0, maxY = double(displayState.viewportHeight - 1) * 65536.0;
  double x0 = first->screenX, y0 = first->screenY, x1 = second->screenX, y1 = second->screenY;
  double t0 = 0.0, t1 = 1.0;
  // Doubles hold the differences exactly, where subtracting two 32-bit coordinates could overflow.
  const double dx = x1 - x0, dy = y1 - y0;
  // One entry each for the left, right, top and bottom edges. A negative p means the line enters
  // across that edge and may raise t0; a positive p means it leaves and may lower t1.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0, maxX - x0, y0, maxY - y0};
  for (int i = 0; i < 4; ++i) {
    // The line runs parallel to this edge, so it is either wholly outside or not limited by it.
    // This also avoids a division by zero for a single point.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = t > t0 ? t : t0;
    else
      t1 = t < t1 ? t : t1;
    // Nothing visible is left once entry lies past exit. For x from -50 to 150 pixels in a view
    // 101 wide, t0 is 0.25 and t1 is 0.75, which gives columns 0 and 100.
    if (t0 > t1) return;
  }
  // Copies keep the caller's vertices unchanged. Only screenX and screenY are clipped; the other
  // fields still describe the original ends.
  ScreenVertex a = *first, b = *second;
  a.screenX = int32_t(x0 + t0 * dx);
  a.screenY = int32_t(y0 + t0 * dy);
  b.screenX = int32_t(x0 + t1 * dx);
  b.screenY = int32_t(y0 + t1 * dy);
  rnd.line(&a, &b, colour);
}

int RndLoadTextures(int32_t* textureSet, const char* path) {
  // Without a plug-in the result is 1 and textureSet is not written.
  if (!library) return 1;
  return rnd.loadTextures(textureSet, path);
}

void RndUnloadTextures(int32_t textureSet) {
  if (library) rnd.unloadTextures(textureSet);
}

int32_t RndGetTextureHandle(int32_t textureSet, int slot, int variant) {
  // Without a plug-in the handle is 0, as are the colours from the three lookups below.
  return library ? rnd.getTextureHandle(textureSet, slot, variant) : 0;
}

void RndILockFrameBuffer() {
  if (library) rnd.iLockFrameBuffer();
}

void RndIUnlockFrameBuffer() {
  if (library) rnd.iUnlockFrameBuffer();
}

uint32_t RndGetPolyColRGB(uint8_t r, uint8_t g, uint8_t b) { return library ? rnd.getPolyColRGB(r, g, b) : 0; }
uint32_t RndGetBufColRGB(uint8_t r, uint8_t g, uint8_t b) { return library ? rnd.getBufColRGB(r, g, b) : 0; }
uint32_t RndGetIndexedCol(uint8_t index) { return library ? rnd.getIndexedCol(index) : 0; }

void RndSetPrimaryPalette(const uint32_t* palette) {
  if (library) rnd.setPrimaryPalette(palette);
}

void RndSetOverdraw(int on) {
  if (library) rnd.setOverdraw(on);
}
