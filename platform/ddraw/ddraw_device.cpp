// The emulated display device: surfaces in memory, flip chains that rotate their buffers,
// blits, palettes, clippers and the synthetic mode list.
#include "platform/ddraw/ddraw_device.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ddraw/frame_pacing.h"
#include "platform/ddraw/presenter.h"

// Keeps 2D surfaces as plain byte buffers and lets a program draw into them through locks, device
// contexts, blits and flips. An object owns its surfaces, palettes and clippers, and the newest
// object is the current one, whose primary surface is what the presenter shows. A call that alters
// the primary marks the changed area under ddPresentMutex, lets go of the mutex and then notifies
// the presenter. Surfaces become lost on a mode change or an injected fault; locking, blitting and
// flipping then fail until a restore clears the flag. The mutex is not recursive, so helpers that
// take it themselves, such as Touch, must be called with it free.
std::mutex ddPresentMutex;
DDFaults ddFaults;

struct DDPalette {
  DDObject* owner;
  DDPaletteEntry entries[256];
};

struct DDClipper {
  DDObject* owner;
  void* window;
};

// Surfaces of a flip chain form a singly linked list through next that ends in null, not a ring. A
// flip moves only the memory between them; caps, palette, key and flags stay with the surface they
// were set on.
struct DDSurface {
  DDObject* owner = nullptr;
  int width = 0, height = 0, pitch = 0, bytesPerPixel = 2;
  // Fixed at creation from the depth in force then; a later mode change does not convert it.
  DDPixelFormat format;
  uint32_t caps = 0;
  std::vector<uint8_t> memory;
  // A lock and a device context exclude each other, so locked and dc are not both set. primary is
  // set only on the front surface of a chain, which is how drawing code knows that it must report
  // changes.
  bool lost = false, locked = false, dc = false, primary = false;
  bool hasKey = false;
  uint32_t key = 0;
  DDPalette* palette = nullptr;
  DDClipper* clipper = nullptr;
  DDSurface* next = nullptr;  // flip chain: primary -> back buffer(s)
  DDSurface* head = nullptr;  // the primary of the chain, for attached back buffers
  // Bytes charged to the owner's videoUsed, or 0 for a surface in system memory; ForgetSurface
  // hands back exactly this amount.
  long long videoBytes = 0;
};

struct DDObject {
  uint32_t coop = 0;
  void* window = nullptr;
  int modeWidth = 0, modeHeight = 0, modeBits = 16, refresh = 0;
  bool modeSet = false;
  // Sum of videoBytes over the live surfaces, compared with the test budget in VideoFits.
  long long videoUsed = 0;
  std::vector<DDSurface*> surfaces;
  std::vector<DDPalette*> palettes;
  std::vector<DDClipper*> clippers;
  // Read by the presenter through DDCurrentPrimary, so it is set and cleared under ddPresentMutex.
  DDSurface* primary = nullptr;
};

namespace {

constexpr int kPitchAlign = 32;
// Added after the rounding, so the pitch is always larger than the visible row; code that steps by
// width times pixel size instead of the pitch lands in the wrong place.
constexpr int kPitchPad = 32;
// Fills the memory of a lost surface, so that a program that restores without redrawing shows
// visible garbage instead of its old picture.
constexpr uint8_t kLostFill = 0xCD;
// Widths only: the height is always three quarters of the width, such as 1400 x 1050.
const int kModeWidths[] = {640, 800, 1024, 1152, 1280, 1400, 1600, 1920, 2048, 2560};
// 16 is 565, 15 is 555, 8 is palettised.
const int kModeDepths[] = {16, 15, 8};

// The desktop's reserved colours of an 8-bit display: 10 at the bottom of the palette, 10 at the
// top; what the program sets there is never shown.
const uint8_t kSystemColours[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

int desktopWidth = 1024, desktopHeight = 768, desktopBits = 16;
// The last object created. Releasing it leaves no current object, even if an older one is still
// alive.
DDObject* currentObject = nullptr;

// A depth of 15 still takes 16 bits of storage per pixel; only the masks tell it from 16. Any
// depth other than 8 and 15 gets the 565 layout.
DDPixelFormat FormatForBits(int bits) {
  DDPixelFormat f;
  if (bits == 8) {
    f.flags = DDPF_PALETTEINDEXED8;
    f.bitCount = 8;
  } else if (bits == 15) {
    f.flags = DDPF_RGB;
    f.bitCount = 16;
    f.redMask = 0x7C00;
    f.greenMask = 0x03E0;
    f.blueMask = 0x001F;
  } else {
    f.flags = DDPF_RGB;
    f.bitCount = 16;
    f.redMask = 0xF800;
    f.greenMask = 0x07E0;
    f.blueMask = 0x001F;
  }
  return f;
}

// Depth for new surfaces. The mode's depth counts only while the object is full screen and a mode
// has been set; otherwise the desktop's is used, with anything but 8 and 15 taken as 16, so a
// desktop of 32 bits yields 16-bit surfaces.
int ObjectBits(DDObject* o) {
  if ((o->coop & DDSCL_FULLSCREEN) && o->modeSet) return o->modeBits;
  return desktopBits == 8 || desktopBits == 15 ? desktopBits : 16;
}

// A negative budget means no limit. Otherwise a request that fills the budget exactly still fits.
bool VideoFits(DDObject* o, long long bytes) {
  return ddFaults.videoMemoryBytes < 0 || o->videoUsed + bytes <= ddFaults.videoMemoryBytes;
}

DDSurface* NewSurface(DDObject* o, int width, int height, uint32_t caps) {
  auto* s = new DDSurface;
  s->owner = o;
  s->width = width;
  s->height = height;
  s->format = FormatForBits(ObjectBits(o));
  s->bytesPerPixel = s->format.bitCount / 8;
  // Rounds the row up to 32 bytes, then adds the pad. At 16 bits a width of 640 gives 1280 + 32 =
  // 1312, and a width of 1400 gives 2800, rounded to 2816, + 32 = 2848. DDObjCreateSurface repeats
  // this formula to charge video memory before the surface exists, so the two must change
  // together.
  s->pitch = ((width * s->bytesPerPixel + kPitchAlign - 1) / kPitchAlign) * kPitchAlign + kPitchPad;
  s->memory.assign(size_t(s->pitch) * size_t(height), 0);
  s->caps = caps;
  o->surfaces.push_back(s);
  return s;
}

// Frees this one surface and does not follow next; DDSurfRelease walks the chain, and
// DDObjectRelease calls this for each surface in the list.
void ForgetSurface(DDSurface* s) {
  DDObject* o = s->owner;
  o->videoUsed -= s->videoBytes;
  o->surfaces.erase(std::remove(o->surfaces.begin(), o->surfaces.end(), s), o->surfaces.end());
  if (o->primary == s) {
    // The primary is unpublished under the lock before the delete, so the presenter cannot pick up
    // a pointer to freed memory.
    std::lock_guard<std::mutex> guard(ddPresentMutex);
    o->primary = nullptr;
  }
  delete s;
}

void Scramble(DDSurface* s) { std::fill(s->memory.begin(), s->memory.end(), kLostFill); }

bool Busy(DDSurface* s) { return s->locked; }

// What changes on the primary shows at the next screen refresh.
void NotifyPrimaryChanged() {
  // Takes no lock itself; callers let go of ddPresentMutex first.
  DDNotePrimaryChanged(DDPaceNow());
  PresenterNotifyChanged();
}

// The primary changed in ways not known piece by piece.
void Touch(DDSurface* s) {
  // Back buffers and off-screen surfaces are ignored, since nothing of them is on show until a
  // flip or a blit brings it to the primary.
  if (!s || !s->primary) return;
  {
    std::lock_guard<std::mutex> guard(ddPresentMutex);
    PresenterMarkAllChangedLocked();
  }
  NotifyPrimaryChanged();
}

bool IsPrimaryMemory(DDSurface* s) { return s->primary; }

}  // namespace

const char* DDResultName(int result) {
  switch (result) {
    case DD_OK: return "no error";
    case DDERR_GENERIC: return "generic failure";
    case DDERR_INVALIDPARAMS: return "invalid parameters";
    case DDERR_OUTOFMEMORY: return "out of memory";
    case DDERR_OUTOFVIDEOMEMORY: return "out of video memory";
    case DDERR_SURFACELOST: return "surface lost";
    case DDERR_WASSTILLDRAWING: return "still drawing";
    case DDERR_NOTLOCKED: return "surface not locked";
    case DDERR_SURFACEBUSY: return "surface busy";
    case DDERR_NOTFOUND: return "not found";
    case DDERR_UNSUPPORTED: return "unsupported";
    case DDERR_NOEXCLUSIVEMODE: return "exclusive mode required";
    case DDERR_INVALIDMODE: return "invalid display mode";
    case DDERR_DCALREADYCREATED: return "device context already taken";
    case DDERR_NODC: return "no device context";
    case DDERR_INVALIDRECT: return "invalid rectangle";
    case DDERR_NOPALETTE: return "no palette";
    case DDERR_NOTFLIPPABLE: return "surface cannot flip";
    case DDERR_PRIMARYSURFACEALREADYEXISTS: return "primary surface already exists";
    case DDERR_NOCLIPPERATTACHED: return "no clipper attached";
    case DDERR_CANTCREATEDC: return "cannot create device context";
  }
  // An unknown code gives a null pointer, not an empty text, so callers must check before
  // printing.
  return nullptr;
}

// The fail switches stay on until this reset or until a test clears them, while the two lose
// faults and flipStillDrawing use themselves up as they fire.
void DDFaultsReset() { ddFaults = DDFaults(); }

void DDDesktopSetSize(int width, int height) {
  // Sizes of zero or less are ignored and the previous size stays in force.
  if (width > 0 && height > 0) {
    desktopWidth = width;
    desktopHeight = height;
  }
}
void DDDesktopGetSize(int* width, int* height) {
  *width = desktopWidth;
  *height = desktopHeight;
}
int DDDesktopBitsPerPixel() { return desktopBits; }
void DDDesktopSetBitsPerPixel(int bits) { desktopBits = bits; }

// With a current object the depth is limited to 8, 15 or 16 by ObjectBits; without one the
// desktop's raw value is returned.
int DDCurrentDisplayBits() { return currentObject ? ObjectBits(currentObject) : desktopBits; }

DDSurface* DDCurrentPrimary() { return currentObject ? currentObject->primary : nullptr; }

int DDCreateObject(DDObject** out) {
  *out = nullptr;
  if (ddFaults.failCreateObject) return DDERR_GENERIC;
  *out = new DDObject;
  // Published whole, under the lock the presenter reads it with on the window thread.
  std::lock_guard<std::mutex> guard(ddPresentMutex);
  // A second object replaces the first as the one on show; the first stays valid but is no longer
  // presented.
  currentObject = *out;
  return DD_OK;
}

// Everything the object owns dies with it, so surface, palette and clipper handles still held by
// the program become invalid here.
void DDObjectRelease(DDObject* o) {
  if (!o) return;
  while (!o->surfaces.empty()) ForgetSurface(o->surfaces.back());
  for (DDPalette* p : o->palettes) delete p;
  for (DDClipper* c : o->clippers) delete c;
  // Worked out before the delete, because the notification that the desktop mode is back comes
  // after the object is gone.
  bool wasFull = (o->coop & DDSCL_FULLSCREEN) && o->modeSet;
  if (currentObject == o) {
    std::lock_guard<std::mutex> guard(ddPresentMutex);
    currentObject = nullptr;
  }
  delete o;
  if (wasFull) PresenterNotifyMode(0, desktopWidth, desktopHeight);
}

int DDObjSetCooperativeLevel(DDObject* o, void* window, uint32_t flags) {
  if (!o) return DDERR_INVALIDPARAMS;
  if (ddFaults.failCooperativeLevel) return DDERR_GENERIC;
  // Exclusive access counts only together with full screen; either flag alone is refused unless
  // DDSCL_NORMAL is given too.
  bool exclusive = (flags & DDSCL_EXCLUSIVE) && (flags & DDSCL_FULLSCREEN);
  if (!exclusive && !(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
  bool wasFull = (o->coop & DDSCL_FULLSCREEN) && o->modeSet;
  o->coop = flags;
  o->window = window;
  if (!exclusive) {
    // Going back to normal forgets the mode, so later surfaces take the desktop's size and depth.
    // Existing surfaces are neither resized nor marked lost. Choosing exclusive again keeps a mode
    // that was already set.
    o->modeSet = false;
    if (wasFull) PresenterNotifyMode(0, desktopWidth, desktopHeight);
  }
  return DD_OK;
}

int DDObjEnumDisplayModes(DDObject* o, uint32_t, int (*callback)(const DDModeDesc&, void*), void* ctx) {
  if (!callback) return DDERR_INVALIDPARAMS;
  // Every size is offered at each depth the device can show, the high-colour modes first.
  for (int bits : kModeDepths) {
    // Tracks whether this depth offered a size, for the fallback after the inner loop.
    bool any = false;
    for (int w : kModeWidths) {
      int h = w * 3 / 4;
      // Both sides must fit the desktop. On 1920 x 1080 the width 1920 is skipped because it needs
      // a height of 1440, and the largest mode offered is 1400 x 1050.
      if (w > desktopWidth || h > desktopHeight) continue;
      any = true;
      if (callback(DDModeDesc{w, h, bits, 0}, ctx) == DDENUMRET_CANCEL) return DD_OK;
    }
    // A desktop smaller than 640 x 480 would otherwise offer nothing; this one mode is reported at
    // each depth instead, and DDObjSetDisplayMode accepts it for the same reason.
    if (!any && callback(DDModeDesc{640, 480, bits, 0}, ctx) == DDENUMRET_CANCEL) return DD_OK;
  }
  return DD_OK;
}

int DDObjSetDisplayMode(DDObject* o, int width, int height, int bits, int refresh) {
  if (!o) return DDERR_INVALIDPARAMS;
  if (!((o->coop & DDSCL_EXCLUSIVE) && (o->coop & DDSCL_FULLSCREEN))) return DDERR_NOEXCLUSIVEMODE;
  if (ddFaults.failSetDisplayMode) return DDERR_GENERIC;
  // Accepts the sizes that the enumeration offers, so a program can set any mode it was told
  // about. The refresh rate is only checked for being negative; it is kept to time the flips.
  bool listed = false;
  for (int w : kModeWidths)
    if (w == width && w * 3 / 4 == height && (w <= desktopWidth && height <= desktopHeight)) listed = true;
  if (width == 640 && height == 480) listed = true;
  if (!listed || (bits != 8 && bits != 15 && bits != 16) || refresh < 0) return DDERR_INVALIDMODE;
  o->modeWidth = width;
  o->modeHeight = height;
  o->modeBits = bits;
  o->refresh = refresh;
  o->modeSet = true;
  // Every existing surface is lost, as its size and format belong to the old mode. A restore
  // clears only the flag, so a program that wants surfaces matching the new mode has to release
  // and create them again.
  for (DDSurface* s : o->surfaces) {
    s->lost = true;
    Scramble(s);
  }
  PresenterNotifyMode(1, width, height);
  return DD_OK;
}

void DDObjGetMode(DDObject* o, int* width, int* height, int* bits) {
  if (o && (o->coop & DDSCL_FULLSCREEN) && o->modeSet) {
    *width = o->modeWidth;
    *height = o->modeHeight;
  } else {
    *width = desktopWidth;
    *height = desktopHeight;
  }
  *bits = o ? ObjectBits(o) : desktopBits;
}

// Needs both the full-screen level and a mode set since; the level alone still counts as the
// desktop.
int DDObjIsFullScreen(DDObject* o) { return o && (o->coop & DDSCL_FULLSCREEN) && o->modeSet ? 1 : 0; }

int DDObjSurfaceCount(DDObject* o) { return o ? int(o->surfaces.size()) : 0; }

int DDObjCreateSurface(DDObject* o, const DDSurfaceDesc& desc, DDSurface** out) {
  *out = nullptr;
  if (!o || !(desc.flags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  uint32_t caps = desc.caps;
  // The primary branch ignores any width and height in the description and takes the mode's or the
  // desktop's size.
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    if (o->primary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    if (ddFaults.failPrimary) return DDERR_GENERIC;
    bool full = DDObjIsFullScreen(o);
    int width = full ? o->modeWidth : desktopWidth;
    int height = full ? o->modeHeight : desktopHeight;
    // A count without DDSD_BACKBUFFERCOUNT is ignored, so a stale number in the description
    // creates no chain.
    int backs = (desc.flags & DDSD_BACKBUFFERCOUNT) ? desc.backBufferCount : 0;
    if (backs > 0 && (!(caps & DDSCAPS_FLIP) || !(o->coop & DDSCL_EXCLUSIVE))) return DDERR_NOEXCLUSIVEMODE;
    if (backs < 0 || backs > 3) return DDERR_INVALIDPARAMS;
    // A full-screen chain lives in video memory (when asked, or when it fits).
    int bytesPer = FormatForBits(ObjectBits(o)).bitCount / 8;
    // Bytes of a single buffer with the same rounding as NewSurface; the cast widens the product
    // before it is multiplied by the height.
    long long one = (long long)(((width * bytesPer + kPitchAlign - 1) / kPitchAlign) * kPitchAlign + kPitchPad) * height;
    // The whole chain is charged or none of it. At 640 x 480 and 16 bits one buffer takes 1312 *
    // 480 = 629760 bytes, so a front with two back buffers needs 1889280. A primary in desktop
    // mode needs nothing.
    long long need = full ? one * (backs + 1) : 0;
    bool video = full && ((caps & DDSCAPS_VIDEOMEMORY) || VideoFits(o, need));
    // Only an explicit request for video memory can fail here; without it a chain that does not
    // fit is placed in system memory. The test comes before the first NewSurface, so a refusal
    // leaves nothing to undo.
    if (full && (caps & DDSCAPS_VIDEOMEMORY) && !VideoFits(o, need)) return DDERR_OUTOFVIDEOMEMORY;
    DDSurface* front = NewSurface(o, width, height, caps | DDSCAPS_FRONTBUFFER);
    front->primary = true;
    if (video) {
      front->videoBytes = one;
      o->videoUsed += one;
    }
    DDSurface* prev = front;
    for (int i = 0; i < backs; ++i) {
      // Only the first back buffer carries DDSCAPS_BACKBUFFER; the ones behind it are reached
      // through next.
      DDSurface* b = NewSurface(o, width, height, (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER)) |
                                                      (i == 0 ? DDSCAPS_BACKBUFFER : 0));
      // Marks the surface as attached: DDSurfRelease then leaves it alone and DDSurfGetPalette
      // falls back to the front's palette.
      b->head = front;
      if (video) {
        b->videoBytes = one;
        o->videoUsed += one;
      }
      prev->next = b;
      prev = b;
    }
    {
      // Published only once the chain is linked, so the presenter never meets a half-built one.
      std::lock_guard<std::mutex> guard(ddPresentMutex);
      o->primary = front;
      PresenterMarkAllChangedLocked();
    }
    PresenterNotifyChanged();
    *out = front;
    return DD_OK;
  }
  if (!(desc.flags & DDSD_WIDTH) || !(desc.flags & DDSD_HEIGHT) || desc.width <= 0 || desc.height <= 0 ||
      desc.width > 8192 || desc.height > 8192)
    return DDERR_INVALIDPARAMS;
  int bytesPer = FormatForBits(ObjectBits(o)).bitCount / 8;
  long long bytes =
      (long long)(((desc.width * bytesPer + kPitchAlign - 1) / kPitchAlign) * kPitchAlign + kPitchPad) * desc.height;
  bool wantVideo = (caps & DDSCAPS_VIDEOMEMORY) != 0;
  bool wantSystem = (caps & DDSCAPS_SYSTEMMEMORY) != 0;
  if (wantVideo && !VideoFits(o, bytes)) return DDERR_OUTOFVIDEOMEMORY;
  // Without a stated preference video memory is used while it lasts, then system memory. The
  // choice affects only the accounting; the pixels are in ordinary memory either way.
  bool video = wantVideo || (!wantSystem && VideoFits(o, bytes));
  DDSurface* s = NewSurface(o, desc.width, desc.height, caps);
  if (video) {
    s->videoBytes = bytes;
    o->videoUsed += bytes;
  }
  *out = s;
  return DD_OK;
}

void DDSurfRelease(DDSurface* s) {
  if (!s) return;
  if (s->head) {  // an attached back buffer goes with its primary
    return;
  }
  // The next pointer is read before each delete, since the surface holding it is gone afterwards.
  DDSurface* n = s->next;
  ForgetSurface(s);
  while (n) {
    DDSurface* after = n->next;
    ForgetSurface(n);
    n = after;
  }
}

// Hands out a direct pointer to the pixels. It belongs to the buffer and not to the surface,
// because a flip moves buffers between surfaces, so a program must lock again after each flip
// rather than keep the pointer.
int DDSurfLock(DDSurface* s, DDSurfaceDesc* desc, uint32_t) {
  if (!s || !desc) return DDERR_INVALIDPARAMS;
  if (ddFaults.loseOnNextLock) {
    // Cleared before it takes effect, so exactly one lock sees the loss; the surface itself stays
    // lost until it is restored.
    ddFaults.loseOnNextLock = 0;
    s->lost = true;
    Scramble(s);
  }
  if (s->lost) return DDERR_SURFACELOST;
  if (s->locked || s->dc) return DDERR_SURFACEBUSY;
  s->locked = true;
  desc->flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc->width = s->width;
  desc->height = s->height;
  desc->pitch = s->pitch;
  desc->caps = s->caps;
  desc->surface = s->memory.data();
  desc->pixelFormat = s->format;
  return DD_OK;
}

int DDSurfUnlock(DDSurface* s) {
  if (!s) return DDERR_INVALIDPARAMS;
  if (!s->locked) return DDERR_NOTLOCKED;
  s->locked = false;
  // What was written through the pointer is unknown, so on the primary the whole picture counts as
  // changed.
  Touch(s);
  return DD_OK;
}

int DDSurfIsLost(DDSurface* s) { return s && s->lost ? DDERR_SURFACELOST : DD_OK; }

// Clears the flag on this surface and on those behind it, so restoring the front brings back the
// whole chain, while restoring a back buffer does not reach the front. The contents are not
// recovered and must be drawn again.
int DDSurfRestore(DDSurface* s) {
  if (!s) return DDERR_INVALIDPARAMS;
  if (ddFaults.failRestore) return DDERR_GENERIC;
  s->lost = false;
  for (DDSurface* n = s->next; n; n = n->next) n->lost = false;
  Touch(s);
  return DD_OK;
}

int DDSurfGetAttachedSurface(DDSurface* s, uint32_t caps, DDSurface** out) {
  *out = nullptr;
  if (!s) return DDERR_INVALIDPARAMS;
  if (s->lost) return DDERR_SURFACELOST;
  // Only the first back buffer can be fetched from the front; calling this on that back buffer
  // returns the second, if there is one.
  if (!(caps & DDSCAPS_BACKBUFFER) || !s->next) return DDERR_NOTFOUND;
  *out = s->next;
  return DD_OK;
}

// Shows the next back buffer by moving pixel memory one place along the chain. Surface pointers
// keep their roles: the program goes on drawing to the same back buffer, which now holds other
// memory.
int DDSurfFlip(DDSurface* front, uint32_t) {
  if (!front) return DDERR_INVALIDPARAMS;
  if (!front->next) return DDERR_NOTFLIPPABLE;
  if (ddFaults.loseOnNextFlip) {
    ddFaults.loseOnNextFlip = 0;
    for (DDSurface* s = front; s; s = s->next) {
      s->lost = true;
      Scramble(s);
    }
  }
  // The whole chain is checked before anything moves, because one lost, locked or device-context
  // surface blocks the flip. Moving a locked buffer would leave its pointer aimed at another
  // surface's pixels.
  for (DDSurface* s = front; s; s = s->next) {
    if (s->lost) return DDERR_SURFACELOST;
    if (s->locked || s->dc) return DDERR_SURFACEBUSY;
  }
  if (ddFaults.flipStillDrawing > 0) {
    --ddFaults.flipStillDrawing;
    return DDERR_WASSTILLDRAWING;
  }
  // The new front buffer shows at the next refresh of the mode, as at a vertical blank; a flip
  // while the last one still waits for its refresh waits for that refresh first.
  int64_t now = DDPaceNow();
  // The waiting is done before ddPresentMutex is taken, so the presenter is not held up while this
  // thread sleeps.
  if (now < DDLastFlipShown()) {
    DDPaceSleepUntil(DDLastFlipShown());
    now = DDLastFlipShown();
  }
  const int64_t shownAt = DDNextRefresh(now, DDRefreshPeriod(front->owner->refresh));
  {
    std::lock_guard<std::mutex> guard(ddPresentMutex);
    // With buffers A, B, C on front, first and second back, the order afterwards is B, C, A: the
    // old front goes to the end. Moving the vectors copies no pixels, and pitch and format still
    // fit because the chain was created with one size and depth.
    std::vector<uint8_t> shown = std::move(front->memory);
    DDSurface* s = front;
    while (s->next) {
      s->memory = std::move(s->next->memory);
      s = s->next;
    }
    s->memory = std::move(shown);
    PresenterMarkAllChangedLocked();
  }
  DDNoteFlipShown(shownAt);
  PresenterNotifyChanged();
  return DD_OK;
}

namespace {

inline uint32_t ReadPixel(const uint8_t* p, int bytes) {
  if (bytes == 1) return *p;
  uint16_t v;
  // Copied bytewise because the buffer is only a byte array; reading it through a 16-bit pointer
  // would break aliasing rules.
  std::memcpy(&v, p, 2);
  return v;
}
inline void WritePixel(uint8_t* p, int bytes, uint32_t v) {
  if (bytes == 1) {
    *p = uint8_t(v);
  } else {
    uint16_t w = uint16_t(v);
    std::memcpy(p, &w, 2);
  }
}

}  // namespace

// Fills, copies, stretches or copies with a source colour key. The destination rectangle may reach
// past the surface and is clipped, while the source rectangle must lie inside its surface or the
// call is refused. There is no colour conversion, only a check that both pixels have the same byte
// size.
int DDSurfBlt(DDSurface* dest, const DDRect* destRect, DDSurface* src, const DDRect* srcRect, uint32_t flags,
              const DDBltFx* fx) {
  if (!dest) return DDERR_INVALIDPARAMS;
  if (dest->lost || (src && src->lost)) return DDERR_SURFACELOST;
  if (Busy(dest) || (src && Busy(src))) return DDERR_SURFACEBUSY;
  DDRect d = destRect ? *destRect : DDRect{0, 0, dest->width, dest->height};
  if (d.right <= d.left || d.bottom <= d.top) return DDERR_INVALIDRECT;
  const int bytes = dest->bytesPerPixel;
  // Locked only for the primary. From here on, owning the lock doubles as the test for whether
  // changes must be marked, and early returns release it by themselves.
  std::unique_lock<std::mutex> guard(ddPresentMutex, std::defer_lock);
  if (IsPrimaryMemory(dest)) guard.lock();
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    int x0 = std::max(d.left, 0), y0 = std::max(d.top, 0);
    int x1 = std::min(d.right, dest->width), y1 = std::min(d.bottom, dest->height);
    if (x0 < x1 && y0 < y1) {
      // One row is filled pixel by pixel, the others are copies of it.
      uint8_t* first = dest->memory.data() + size_t(y0) * dest->pitch + size_t(x0) * bytes;
      const size_t rowBytes = size_t(x1 - x0) * bytes;
      if (bytes == 1)
        std::memset(first, int(fx->fillColor & 0xFF), rowBytes);
      else
        for (int x = x0; x < x1; ++x) WritePixel(first + size_t(x - x0) * bytes, bytes, fx->fillColor);
      for (int y = y0 + 1; y < y1; ++y) std::memcpy(first + size_t(y - y0) * dest->pitch, first, rowBytes);
      if (guard.owns_lock()) PresenterMarkChangedLocked(x0, y0, x1, y1);
    }
    if (guard.owns_lock()) {
      // Let go before notifying, so that the presenter can take the mutex as soon as it is told.
      guard.unlock();
      NotifyPrimaryChanged();
    }
    return DD_OK;
  }
  if (!src) return DDERR_INVALIDPARAMS;
  if (src->bytesPerPixel != bytes) return DDERR_UNSUPPORTED;
  DDRect s = srcRect ? *srcRect : DDRect{0, 0, src->width, src->height};
  if (s.left < 0 || s.top < 0 || s.right > src->width || s.bottom > src->height || s.right <= s.left ||
      s.bottom <= s.top)
    return DDERR_INVALIDRECT;
  const int dw = d.right - d.left, dh = d.bottom - d.top;
  const int sw = s.right - s.left, sh = s.bottom - s.top;
  // Asking for a key on a source that has none gives a plain copy, not an error.
  const bool keyed = (flags & DDBLT_KEYSRC) && src->hasKey;
  // Copy through a scratch image when reading and writing the same memory.
  std::vector<uint8_t> scratch;
  const uint8_t* srcMem = src->memory.data();
  // Two different surfaces never share memory, so comparing the pointers is enough to find an
  // overlap.
  if (src == dest) {
    scratch = src->memory;
    srcMem = scratch.data();
  }
  int x0 = std::max(d.left, 0), y0 = std::max(d.top, 0);
  int x1 = std::min(d.right, dest->width), y1 = std::min(d.bottom, dest->height);
  for (int y = y0; y < y1; ++y) {
    // Picks the nearest source row by integer division: 2 source rows stretched over 4 give rows
    // 0, 0, 1, 1. The offset counts from the unclipped top, so clipping does not shift the
    // picture. The wide product keeps large rectangles from overflowing.
    int sy = s.top + int((long long)(y - d.top) * sh / dh);
    const uint8_t* srow = srcMem + size_t(sy) * src->pitch;
    uint8_t* drow = dest->memory.data() + size_t(y) * dest->pitch;
    // Equal widths need no horizontal scaling, so a row is copied as one block, even when the
    // height is stretched.
    if (!keyed && dw == sw) {
      // Skips the source columns that were clipped off: with a destination left of -10 the copy
      // starts 10 pixels into the source rectangle.
      const uint8_t* from = srow + (s.left + (x0 - d.left)) * bytes;
      uint8_t* to = drow + x0 * bytes;
      const size_t rowBytes = size_t(x1 - x0) * bytes;
      if (!guard.owns_lock()) {
        std::memcpy(to, from, rowBytes);
        continue;
      }
      // On the primary only the part of the row that differs is written and noted, so that
      // the presenter converts only what changed.
      if (std::memcmp(from, to, rowBytes) == 0) continue;
      // Range of differing bytes, narrowed from both ends in steps of 8 and then bytewise. The
      // bytewise loops have no bounds check; they stop because the comparison above has shown that
      // at least one byte differs.
      size_t a = 0, b = rowBytes;
      while (a + 8 <= b && std::memcmp(from + a, to + a, 8) == 0) a += 8;
      while (b >= a + 8 && std::memcmp(from + b - 8, to + b - 8, 8) == 0) b -= 8;
      while (from[a] == to[a]) ++a;
      while (from[b - 1] == to[b - 1]) --b;
      std::memcpy(to + a, from + a, b - a);
      // Byte offsets become pixels, rounded down at the start and up at the end. At 2 bytes per
      // pixel, a single changed byte at offset 5 gives a = 5 and b = 6, so pixel 2 is marked up to
      // the exclusive end 3.
      PresenterMarkChangedLocked(x0 + int(a) / bytes, y, x0 + int(b + bytes - 1) / bytes, y + 1);
      continue;
    }
    for (int x = x0; x < x1; ++x) {
      int sx = s.left + int((long long)(x - d.left) * sw / dw);
      uint32_t v = ReadPixel(srow + sx * bytes, bytes);
      if (keyed && v == src->key) continue;
      WritePixel(drow + x * bytes, bytes, v);
    }
    // Scaled and keyed rows are not compared with the old picture; the full clipped span is
    // marked, even if the key skipped its pixels.
    if (guard.owns_lock()) PresenterMarkChangedLocked(x0, y, x1, y + 1);
  }
  if (guard.owns_lock()) {
    guard.unlock();
    NotifyPrimaryChanged();
  }
  return DD_OK;
}

int DDSurfGetBltStatus(DDSurface* s, uint32_t) { return s ? DD_OK : DDERR_INVALIDPARAMS; }

int DDSurfSetColorKey(DDSurface* s, uint32_t flags, const DDColorKey& key) {
  if (!s || !(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (s->lost) return DDERR_SURFACELOST;
  s->hasKey = true;
  // Only the low value is kept, so a key is a single colour and not a range.
  s->key = key.low;
  return DD_OK;
}

int DDSurfSetPalette(DDSurface* s, DDPalette* p) {
  if (!s) return DDERR_INVALIDPARAMS;
  if (s->lost) return DDERR_SURFACELOST;
  // Only an 8-bit surface can take a palette, but a null one is accepted at any depth and detaches
  // the current palette.
  if (p && s->format.bitCount != 8) return DDERR_UNSUPPORTED;
  {
    std::lock_guard<std::mutex> guard(ddPresentMutex);
    s->palette = p;
  }
  Touch(s);
  return DD_OK;
}

// A back buffer without a palette of its own uses that of its front, so setting it once on the
// primary serves the chain.
DDPalette* DDSurfGetPalette(DDSurface* s) {
  if (!s) return nullptr;
  if (s->palette) return s->palette;
  if (s->head) return s->head->palette;
  return nullptr;
}

int DDSurfSetClipper(DDSurface* s, DDClipper* c) {
  if (!s) return DDERR_INVALIDPARAMS;
  s->clipper = c;
  return DD_OK;
}

int DDSurfGetPixelFormat(DDSurface* s, DDPixelFormat* f) {
  if (!s || !f) return DDERR_INVALIDPARAMS;
  *f = s->format;
  return DD_OK;
}

void DDSurfGetSize(DDSurface* s, int* width, int* height) {
  *width = s ? s->width : 0;
  *height = s ? s->height : 0;
}

uint8_t* DDSurfMemory(DDSurface* s, int* pitch) {
  *pitch = s->pitch;
  return s->memory.data();
}

void DDSurfMarkChanged(DDSurface* s) { Touch(s); }

// Unlike a lock, a second request here gets its own error code. The description is optional, and
// its flags and caps are left as they were.
int DDSurfBeginDC(DDSurface* s, DDSurfaceDesc* desc) {
  if (!s) return DDERR_INVALIDPARAMS;
  if (s->lost) return DDERR_SURFACELOST;
  if (s->dc) return DDERR_DCALREADYCREATED;
  if (s->locked) return DDERR_SURFACEBUSY;
  s->dc = true;
  if (desc) {
    desc->width = s->width;
    desc->height = s->height;
    desc->pitch = s->pitch;
    desc->surface = s->memory.data();
    desc->pixelFormat = s->format;
  }
  return DD_OK;
}

int DDSurfEndDC(DDSurface* s) {
  if (!s) return DDERR_INVALIDPARAMS;
  if (!s->dc) return DDERR_NODC;
  s->dc = false;
  // As with an unlock, the drawing done meanwhile is unknown, so the primary is marked as a whole.
  Touch(s);
  return DD_OK;
}

int DDSurfIsLocked(DDSurface* s) { return s && s->locked; }
int DDSurfHasDC(DDSurface* s) { return s && s->dc; }

void DDTestLoseSurface(DDSurface* s) {
  if (!s) return;
  s->lost = true;
  Scramble(s);
}

void DDTestLoseSurfaces(DDObject* o) {
  if (!o) return;
  for (DDSurface* s : o->surfaces) DDTestLoseSurface(s);
}

int DDObjCreatePalette(DDObject* o, uint32_t caps, const DDPaletteEntry entries[256], DDPalette** out) {
  *out = nullptr;
  if (!o || !(caps & DDPCAPS_8BIT) || !entries) return DDERR_INVALIDPARAMS;
  auto* p = new DDPalette;
  p->owner = o;
  // The entries are copied, so the caller's array may go away and later edits to it have no
  // effect.
  std::memcpy(p->entries, entries, sizeof p->entries);
  o->palettes.push_back(p);
  *out = p;
  return DD_OK;
}

int DDPaletteSetEntries(DDPalette* p, int first, int count, const DDPaletteEntry* entries) {
  // The range must end within the 256 entries: first 250 with count 6 reaches the last one, and
  // count 7 is refused as a whole. A count of zero is allowed.
  if (!p || !entries || first < 0 || count < 0 || first + count > 256) return DDERR_INVALIDPARAMS;
  {
    // The presenter reads the entries of the shown palette under this lock.
    std::lock_guard<std::mutex> guard(ddPresentMutex);
    std::memcpy(p->entries + first, entries, size_t(count) * sizeof(DDPaletteEntry));
  }
  // A palette change alters the look of every pixel without touching the surface memory, so the
  // whole primary is marked, but only if this palette is the one it uses.
  if (p->owner->primary && DDSurfGetPalette(p->owner->primary) == p) {
    {
      std::lock_guard<std::mutex> guard(ddPresentMutex);
      PresenterMarkAllChangedLocked();
    }
    PresenterNotifyChanged();
  }
  return DD_OK;
}

int DDPaletteGetEntries(DDPalette* p, int first, int count, DDPaletteEntry* entries) {
  if (!p || !entries || first < 0 || count < 0 || first + count > 256) return DDERR_INVALIDPARAMS;
  std::memcpy(entries, p->entries + first, size_t(count) * sizeof(DDPaletteEntry));
  return DD_OK;
}

void DDPaletteRelease(DDPalette* p) {
  if (!p) return;
  DDObject* o = p->owner;
  // Held while the palette is detached from the surfaces and deleted, since the presenter may be
  // reading the shown palette's entries.
  std::lock_guard<std::mutex> guard(ddPresentMutex);
  for (DDSurface* s : o->surfaces)
    if (s->palette == p) s->palette = nullptr;
  o->palettes.erase(std::remove(o->palettes.begin(), o->palettes.end(), p), o->palettes.end());
  delete p;
}

void DDSystemPaletteEntries(DDPaletteEntry entries[256]) {
  for (int i = 0; i < 256; ++i) entries[i] = DDPaletteEntry{0, 0, 0, 0};
  // Each pass writes one colour at each end: i = 0 fills entries 0 and 246, i = 9 fills entries 9
  // and 255. The high colours come from the second half of the table.
  for (int i = 0; i < DD_SYSTEM_COLOURS_LOW; ++i) {
    const uint8_t* low = kSystemColours[i];
    const uint8_t* high = kSystemColours[DD_SYSTEM_COLOURS_LOW + i];
    entries[i] = DDPaletteEntry{low[0], low[1], low[2], 0};
    entries[DD_SYSTEM_COLOURS_HIGH + i] = DDPaletteEntry{high[0], high[1], high[2], 0};
  }
}

int DDObjCreateClipper(DDObject* o, DDClipper** out) {
  *out = nullptr;
  if (!o) return DDERR_INVALIDPARAMS;
  if (ddFaults.failClipper) return DDERR_GENERIC;
  auto* c = new DDClipper{o, nullptr};
  o->clippers.push_back(c);
  *out = c;
  return DD_OK;
}

int DDClipperSetWindow(DDClipper* c, void* window) {
  if (!c) return DDERR_INVALIDPARAMS;
  c->window = window;
  return DD_OK;
}

void DDClipperRelease(DDClipper* c) {
  if (!c) return;
  DDObject* o = c->owner;
  // Surfaces hold plain pointers, so each reference is cleared before the delete.
  for (DDSurface* s : o->surfaces)
    if (s->clipper == c) s->clipper = nullptr;
  o->clippers.erase(std::remove(o->clippers.begin(), o->clippers.end(), c), o->clippers.end());
  delete c;
}

// Moves no buffers; it only asks for the current primary to be shown again in full.
int DDObjFlipToGDISurface(DDObject* o) {
  if (!o) return DDERR_INVALIDPARAMS;
  {
    std::lock_guard<std::mutex> guard(ddPresentMutex);
    PresenterMarkAllChangedLocked();
  }
  PresenterNotifyChanged();
  return DD_OK;
}
