#pragma once
// Emulated DirectDraw-like display device: surfaces are memory buffers with a padded pitch,
// flip chains rotate their buffers, blits fill, copy, stretch and honour a source colour key.
// Game thread only, except the presenter (presenter.h), which reads the primary surface under
// ddPresentMutex.
#include <cstdint>
#include <mutex>

// Result codes (0 success). DDResultName gives a short text for each.
constexpr int DD_OK = 0;
constexpr int DDERR_GENERIC = 0x7601;
constexpr int DDERR_INVALIDPARAMS = 0x7602;
constexpr int DDERR_OUTOFMEMORY = 0x7603;
constexpr int DDERR_OUTOFVIDEOMEMORY = 0x7604;
constexpr int DDERR_SURFACELOST = 0x7605;
constexpr int DDERR_WASSTILLDRAWING = 0x7606;
constexpr int DDERR_NOTLOCKED = 0x7607;
constexpr int DDERR_SURFACEBUSY = 0x7608;
constexpr int DDERR_NOTFOUND = 0x7609;
constexpr int DDERR_UNSUPPORTED = 0x760A;
constexpr int DDERR_NOEXCLUSIVEMODE = 0x760B;
constexpr int DDERR_INVALIDMODE = 0x760C;
constexpr int DDERR_DCALREADYCREATED = 0x760D;
constexpr int DDERR_NODC = 0x760E;
constexpr int DDERR_INVALIDRECT = 0x760F;
constexpr int DDERR_NOPALETTE = 0x7610;
constexpr int DDERR_NOTFLIPPABLE = 0x7611;
constexpr int DDERR_PRIMARYSURFACEALREADYEXISTS = 0x7612;
constexpr int DDERR_NOCLIPPERATTACHED = 0x7613;
constexpr int DDERR_CANTCREATEDC = 0x7614;
const char* DDResultName(int result);

// Surface capabilities.
constexpr uint32_t DDSCAPS_BACKBUFFER = 0x0004;
constexpr uint32_t DDSCAPS_COMPLEX = 0x0008;
constexpr uint32_t DDSCAPS_FLIP = 0x0010;
constexpr uint32_t DDSCAPS_FRONTBUFFER = 0x0020;
constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x0040;
constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x0200;
constexpr uint32_t DDSCAPS_3DDEVICE = 0x2000;
constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x0800;

// Surface description fields present.
constexpr uint32_t DDSD_CAPS = 0x1;
constexpr uint32_t DDSD_HEIGHT = 0x2;
constexpr uint32_t DDSD_WIDTH = 0x4;
constexpr uint32_t DDSD_BACKBUFFERCOUNT = 0x20;

// Pixel format flags.
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_PALETTEINDEXED8 = 0x20;

// Cooperative levels.
constexpr uint32_t DDSCL_FULLSCREEN = 0x1;
constexpr uint32_t DDSCL_ALLOWREBOOT = 0x2;
constexpr uint32_t DDSCL_NORMAL = 0x8;
constexpr uint32_t DDSCL_EXCLUSIVE = 0x10;

// Lock flags (accepted; the emulation never waits).
constexpr uint32_t DDLOCK_WAIT = 0x1;
constexpr uint32_t DDLOCK_READONLY = 0x10;
constexpr uint32_t DDLOCK_NOSYSLOCK = 0x800;

// Blit flags.
constexpr uint32_t DDBLT_ASYNC = 0x200;
constexpr uint32_t DDBLT_COLORFILL = 0x400;
constexpr uint32_t DDBLT_KEYSRC = 0x8000;
constexpr uint32_t DDBLT_WAIT = 0x1000000;

constexpr uint32_t DDCKEY_SRCBLT = 0x8;
constexpr uint32_t DDPCAPS_8BIT = 0x4;
constexpr uint32_t DDGBS_ISBLTDONE = 0x2;
constexpr uint32_t DDEDM_REFRESHRATES = 0x1;
constexpr int DDENUMRET_CANCEL = 0;
constexpr int DDENUMRET_OK = 1;

struct DDPixelFormat {
  uint32_t flags = 0;       // DDPF_RGB or DDPF_PALETTEINDEXED8
  int bitCount = 0;         // 8 or 16
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
};

struct DDSurfaceDesc {
  uint32_t flags = 0;       // DDSD_*
  int width = 0, height = 0;
  int pitch = 0;            // bytes per row, set by a lock
  int backBufferCount = 0;
  uint32_t caps = 0;        // DDSCAPS_*
  void* surface = nullptr;  // first pixel, set by a lock
  DDPixelFormat pixelFormat;
};

struct DDRect {
  int left, top, right, bottom;
};

struct DDColorKey {
  uint32_t low, high;
};

struct DDBltFx {
  uint32_t fillColor = 0;
};

struct DDPaletteEntry {
  uint8_t red, green, blue, flags;
};

struct DDObject;
struct DDSurface;
struct DDPalette;
struct DDClipper;

// One display mode as enumerated.
struct DDModeDesc {
  int width, height, bitsPerPixel, refreshRate;
};

// The object.
int DDCreateObject(DDObject** out);
void DDObjectRelease(DDObject* dd);
int DDObjSetCooperativeLevel(DDObject* dd, void* window, uint32_t flags);
// Calls back for every mode until the callback returns DDENUMRET_CANCEL.
int DDObjEnumDisplayModes(DDObject* dd, uint32_t flags, int (*callback)(const DDModeDesc& mode, void* ctx),
                          void* ctx);
int DDObjSetDisplayMode(DDObject* dd, int width, int height, int bitsPerPixel, int refreshRate);
int DDObjCreateSurface(DDObject* dd, const DDSurfaceDesc& desc, DDSurface** out);
int DDObjCreatePalette(DDObject* dd, uint32_t caps, const DDPaletteEntry entries[256], DDPalette** out);
int DDObjCreateClipper(DDObject* dd, DDClipper** out);
int DDObjFlipToGDISurface(DDObject* dd);
// Current display mode of the object (the desktop in normal cooperative level).
void DDObjGetMode(DDObject* dd, int* width, int* height, int* bitsPerPixel);
int DDObjIsFullScreen(DDObject* dd);

// Surfaces. Releasing a primary releases its attached back buffers.
void DDSurfRelease(DDSurface* s);
int DDSurfLock(DDSurface* s, DDSurfaceDesc* desc, uint32_t flags);
int DDSurfUnlock(DDSurface* s);
int DDSurfIsLost(DDSurface* s);
int DDSurfRestore(DDSurface* s);
int DDSurfGetAttachedSurface(DDSurface* s, uint32_t caps, DDSurface** out);
int DDSurfFlip(DDSurface* front, uint32_t flags);
int DDSurfBlt(DDSurface* dest, const DDRect* destRect, DDSurface* src, const DDRect* srcRect, uint32_t flags,
              const DDBltFx* fx);
int DDSurfGetBltStatus(DDSurface* s, uint32_t flags);
int DDSurfSetColorKey(DDSurface* s, uint32_t flags, const DDColorKey& key);
int DDSurfSetPalette(DDSurface* s, DDPalette* palette);
DDPalette* DDSurfGetPalette(DDSurface* s);
int DDSurfSetClipper(DDSurface* s, DDClipper* clipper);
int DDSurfGetPixelFormat(DDSurface* s, DDPixelFormat* format);
void DDSurfGetSize(DDSurface* s, int* width, int* height);
// Raw access for the presenter and the DC layer: memory, pitch and format of the surface.
uint8_t* DDSurfMemory(DDSurface* s, int* pitch);
void DDSurfMarkChanged(DDSurface* s);
// Device-context bookkeeping for platform/gdi: a DC and a lock exclude each other.
int DDSurfBeginDC(DDSurface* s, DDSurfaceDesc* desc);
int DDSurfEndDC(DDSurface* s);
int DDSurfIsLocked(DDSurface* s);
int DDSurfHasDC(DDSurface* s);

int DDPaletteSetEntries(DDPalette* p, int first, int count, const DDPaletteEntry* entries);
int DDPaletteGetEntries(DDPalette* p, int first, int count, DDPaletteEntry* entries);
void DDPaletteRelease(DDPalette* p);
// The fixed system palette that stands in for the desktop's on an 8-bit display: entries 0..9
// and 246..255 hold the reserved colours (the rest are black). The presenter always shows these
// entries from it, whatever the program's palette holds there.
constexpr int DD_SYSTEM_COLOURS_LOW = 10;    // entries 0..9
constexpr int DD_SYSTEM_COLOURS_HIGH = 246;  // entries 246..255
void DDSystemPaletteEntries(DDPaletteEntry entries[256]);

int DDClipperSetWindow(DDClipper* c, void* window);
void DDClipperRelease(DDClipper* c);

// The emulated desktop: 16 bits per pixel; its size follows the screen.
void DDDesktopSetSize(int width, int height);
void DDDesktopGetSize(int* width, int* height);
int DDDesktopBitsPerPixel();
// Depth of what the screen shows now: the full-screen mode's, else the desktop's.
int DDCurrentDisplayBits();
// The primary surface on show (nullptr when none); the presenter and the desktop DC use it.
DDSurface* DDCurrentPrimary();
void DDDesktopSetBitsPerPixel(int bits);  // tests: pretend another desktop depth

// Fault injection for tests. A negative budget means unlimited video memory.
struct DDFaults {
  long long videoMemoryBytes = -1;
  int failCreateObject = 0;
  int failCooperativeLevel = 0;
  int failPrimary = 0;          // primary surfaces cannot be created
  int failClipper = 0;
  int failSetDisplayMode = 0;
  int flipStillDrawing = 0;     // the next N flips report DDERR_WASSTILLDRAWING
  int loseOnNextFlip = 0;       // the next flip finds the front surface lost
  int failRestore = 0;          // restores fail
  int loseOnNextLock = 0;       // the next lock finds its surface lost
};
extern DDFaults ddFaults;  // set by tests; the device counts each fault down as it fires
void DDFaultsReset();
// Marks every surface of the object lost (contents undefined until restored).
void DDTestLoseSurfaces(DDObject* dd);
void DDTestLoseSurface(DDSurface* s);
// Number of live surfaces of the object (tests check releases).
int DDObjSurfaceCount(DDObject* dd);

// Guards the primary surface's memory against the presenter on the window thread.
extern std::mutex ddPresentMutex;
