// The movie library's reader and player: the file header, the chunk and opcode walk with
// every length checked against what was read, the frame timer, palettes and the two frame
// surfaces. The sound stream is in movie_sound.cpp.
#include "media/movie_player.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "media/movie_codecs.h"
#include "media/movie_local.h"
#include "platform/ddraw/ddraw_device.h"

// Plays a movie by running its opcodes one after another out of a single chunk buffer. MveOpen
// checks the header and loads the first chunk, then each MvePlayStep runs opcodes until one frame
// has been shown, the end is reached or an error stops the movie. Opcodes at the end of a chunk
// pull in the next one through the read callback. Decoders write into one of two surfaces and read
// the other as the previous frame. Everything lives in the global mve, which the sound stream also
// uses, so there is one movie at a time and calls must not overlap.
const char mveSignature[MVE_SIGNATURE_BYTES] = {'Q', 'u', 'i', 'l', 'l', 'm', 'e', 'r', 'e', ' ',
                                                'M', 'V', 'E', ' ', 'F', 'i', 'l', 'e', 0x1A, 0x00};

namespace {

// The steady clock is used because setting the system time must not move the frame deadlines.
uint32_t SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void ShortPause() { std::this_thread::sleep_for(std::chrono::microseconds(500)); }

constexpr size_t kChunkSlack = 100;
constexpr int kMaxBlocksAcross = 128;  // 1024 pixels
constexpr int kMaxBlocksDown = 128;
constexpr int kMaxInterleave = 4;
constexpr int64_t kMaxPeriodMicros = 10 * 1000 * 1000;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Bytes are combined one by one, low byte first, because opcode data may lie at any alignment.
// Each is widened to unsigned before its shift, as a top byte of 0x80 or more shifted by 24 would
// overflow a signed int.
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// With these defaults in place the first ReadChunk fails with MVE_ERR_READ, so a caller must set
// its memory callbacks before MveOpen.
void* DefaultAlloc(size_t) { return nullptr; }
void DefaultFree(void*) {}

}  // namespace

uint32_t (*mveClock)() = SteadyMilliseconds;
void (*mveIdle)() = ShortPause;

MveLibrary mve = [] {
  MveLibrary m{};
  m.alloc = DefaultAlloc;
  m.free = DefaultFree;
  m.screenWidth = 640;
  m.screenHeight = 480;
  return m;
}();

// ---- frame timer

int64_t MveNowMicros() { return static_cast<int64_t>(mveClock()) * 1000; }
int64_t MveTimerRelative() { return MveNowMicros() + mve.timerOffset; }

// Sets the offset so that MveTimerRelative gives -ahead now and reaches 0 at the deadline. With
// the clock at 5,000,000 and ahead 50,000 the offset is -5,050,000.
void MveRestartTimer(int64_t ahead) { mve.timerOffset = -(MveNowMicros() + ahead); }

void MveWaitFrame() {
  if (!mve.timerRunning) return;
  while (MveTimerRelative() < 0) mveIdle();
  // The next deadline is counted from the last one, not from now, so small delays do not add up.
  // After a late frame the following waits return at once until the schedule is caught up.
  mve.timerOffset -= mve.periodMicros;
}

// The period in microseconds is rate times subdivision plus half a subdivision: 1000 and 50 give
// 50,025. The product is taken in 64 bits because a 32-bit rate times a 16-bit subdivision can
// exceed 32 bits. Returns 0 for a period of zero or above ten seconds.
int MveCreateTimer(uint32_t rate, uint16_t subdivision) {
  int64_t period = static_cast<int64_t>(rate) * subdivision + subdivision / 2;
  if (period <= 0 || period > kMaxPeriodMicros) return 0;
  // A repeated opcode with the same period leaves the running schedule alone; restarting it would
  // shift the next deadline.
  if (mve.timerRunning && mve.periodMicros == period) return 1;
  // The frame already on screen gets the rest of its old period before the new one takes over.
  MveWaitFrame();
  mve.periodMicros = period;
  mve.timerRunning = 1;
  MveRestartTimer(period);
  return 1;
}

// ---- set-up calls

void MveSetMemoryCallbacks(MveAllocFn alloc, MveFreeFn free) {
  // The chunk buffer is freed with whichever free callback is set at that time, so the pair must
  // not be changed while a chunk is held, that is, between MveOpen and MveClose.
  mve.alloc = alloc ? alloc : DefaultAlloc;
  mve.free = free ? free : DefaultFree;
}
void MveSetReadCallback(MveReadFn read) { mve.read = read; }
void MveSetSoundDevice(SndDevice* device) { mve.sound = device; }
void MveSetShowFrameCallback(MveShowFrameFn callback) { mve.showFrame = callback; }
void MveSetPaletteCallback(MvePaletteFn callback) { mve.setPalette = callback; }
void MveSetDrawDevice(DDObject* device) { mve.draw = device; }

// Only the size and the true colour permission are kept; the unnamed parameters are ignored. Once
// this has been called, the video mode opcode no longer compares mode numbers.
void MveSetScreenGeometry(int width, int height, int, void*, int, int, MveBankSwitchFn, int,
                          int allowTrueColour) {
  mve.screenWidth = width;
  mve.screenHeight = height;
  mve.allowTrueColour = allowTrueColour;
  mve.geometrySet = 1;
}

// ---- video

namespace {

void ReleaseSurfaces() {
  for (DDSurface*& s : mve.surfaces) {
    if (s) DDSurfRelease(s);
    s = nullptr;
  }
}

// Later versions append fields: version 0 has width and height in blocks (4 bytes), version 1 adds
// the interleave (6), version 2 the true colour word (8). Missing fields mean interleave 1 and
// 8-bit pixels. The old surfaces are released before the new sizes are checked, so a failure here
// leaves none, except MVE_ERR_FIT, which comes after they are made.
int InitVideo(const uint8_t* body, uint16_t length, uint8_t version) {
  size_t need = 4 + (version >= 1 ? 2 : 0) + (version >= 2 ? 2 : 0);
  if (length < need) return MVE_ERR_DAMAGED;
  int w = Get16(body), h = Get16(body + 2);
  int il = version >= 1 ? Get16(body + 4) : 1;
  int tc = version >= 2 ? (Get16(body + 6) != 0) : 0;
  ReleaseSurfaces();
  if (w < 1 || h < 1 || il < 1 || w > kMaxBlocksAcross || h > kMaxBlocksDown || il > kMaxInterleave)
    return MVE_ERR_SURFACES;
  mve.widthBlocks = w;
  mve.heightBlocks = h;
  mve.interleave = il;
  mve.trueColour = tc;
  // 40 blocks across are 320 pixels: 320 bytes a row in 8-bit colour, 640 in true colour.
  mve.rowBytes = w * 8 * (tc ? 2 : 1);
  mve.frameHeight = h * 8 * il;
  for (DDSurface*& s : mve.surfaces) {
    DDSurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    // The surface holds rowBytes bytes per row whatever the device's pixel size.
    desc.width = mve.rowBytes;
    desc.height = mve.frameHeight;
    if (!mve.draw || DDObjCreateSurface(mve.draw, desc, &s) != DD_OK) {
      ReleaseSurfaces();
      return MVE_ERR_SURFACES;
    }
    DDSurfaceDesc locked;
    if (DDSurfLock(s, &locked, DDLOCK_WAIT) != DD_OK) {
      ReleaseSurfaces();
      return MVE_ERR_SURFACES;
    }
    // Both surfaces start black because the first frames may copy blocks from a previous frame
    // that was not decoded yet. The pitch can exceed rowBytes, so it gives the size to clear.
    std::memset(locked.surface, 0, static_cast<size_t>(locked.pitch) * mve.frameHeight);
    DDSurfUnlock(s);
  }
  mve.current = 0;
  // The width is rounded down to 16 bytes for the test, so an 8-bit movie 648 pixels wide counts
  // as 640 and is accepted on a 640 screen. A negative open position asks for centring and counts
  // as 0.
  int fitWidth = (mve.rowBytes & ~15) / (tc ? 2 : 1);
  if (fitWidth + std::max(mve.openX, 0) > mve.screenWidth ||
      mve.frameHeight + std::max(mve.openY, 0) > mve.screenHeight || (tc && !mve.allowTrueColour))
    return MVE_ERR_FIT;
  return MVE_OK;
}

// The body starts with 14 bytes of fields, the flags at offset 12, and the coded picture follows.
// Only MVE_OP_VIDEO_FRAME reads the block area at offsets 4 to 11. A frame whose map was not set
// earlier in the same chunk keeps ok at 0 and is reported as damaged.
int VideoFrame(uint8_t type, const uint8_t* body, uint16_t length, uint8_t version) {
  if (length < 14) return MVE_ERR_DAMAGED;
  if (type == MVE_OP_VIDEO_FRAME && version < 3) return MVE_ERR_VERSION;
  if (!mve.surfaces[0] || !mve.surfaces[1]) return MVE_ERR_DAMAGED;
  uint16_t flags = Get16(body + 12);
  // The swap must come before the locks and the decoding: the frame decoded last becomes the
  // previous one and the older surface is overwritten. Without the flag the new data is decoded
  // over the current surface.
  if (flags & 1) mve.current ^= 1;
  DDSurfaceDesc cur, prev;
  if (DDSurfLock(mve.surfaces[mve.current], &cur, DDLOCK_WAIT) != DD_OK) return MVE_ERR_LOCK;
  if (DDSurfLock(mve.surfaces[mve.current ^ 1], &prev, DDLOCK_WAIT) != DD_OK) {
    DDSurfUnlock(mve.surfaces[mve.current]);
    return MVE_ERR_LOCK;
  }
  MveFrames frames{static_cast<uint8_t*>(cur.surface), static_cast<uint8_t*>(prev.surface),
                   std::min(cur.pitch, prev.pitch), mve.widthBlocks, mve.heightBlocks, mve.interleave,
                   mve.trueColour};
  const uint8_t* data = body + 14;
  size_t dataBytes = length - 14u;
  int ok = 0;
  if (type == MVE_OP_VIDEO_FRAME) {
    int x = Get16(body + 4), y = Get16(body + 6), w = Get16(body + 8), h = Get16(body + 10);
    if (mve.decodingMap)
      ok = mve.trueColour
               ? MveDecodeFrame16(frames, mve.decodingMap, mve.decodingMapBytes, data, dataBytes, x, y, w, h,
                                  &mve.changed)
               : MveDecodeFrame8(frames, mve.decodingMap, mve.decodingMapBytes, data, dataBytes, x, y, w, h,
                                 &mve.changed);
  } else if (type == MVE_OP_SKIP_FRAME) {
    if (mve.skipMap) ok = MveDecodeSkipFrame(frames, mve.skipMap, mve.skipMapBytes, data, dataBytes, &mve.changed);
  } else {
    ok = MveDecodeMapFrame(frames, data, dataBytes, &mve.changed);
  }
  // Both surfaces are unlocked even when decoding failed, and before ShowFrame hands the current
  // one to the callback.
  DDSurfUnlock(mve.surfaces[mve.current ^ 1]);
  DDSurfUnlock(mve.surfaces[mve.current]);
  return ok ? MVE_OK : MVE_ERR_DAMAGED;
}

void ShowCurrentFrame() {
  if (!mve.showFrame || !mve.surfaces[mve.current]) return;
  int x = mve.openX, y = mve.openY;
  int widthPixels = mve.rowBytes / (mve.trueColour ? 2 : 1);
  if (x < 0) x = std::max(0, (mve.screenWidth - widthPixels) / 2);
  if (y < 0) y = std::max(0, (mve.screenHeight - mve.frameHeight) / 2);
  // The screen x is passed in bytes, rounded down to a multiple of 4: x 10 gives 8 in 8-bit colour
  // and 20 in true colour.
  int sx = (x * (mve.trueColour ? 2 : 1)) & ~3;
  mve.showFrame(mve.surfaces[mve.current], mve.rowBytes, mve.frameHeight, mve.changed.x, mve.changed.y,
                mve.changed.width, mve.changed.height, sx, y);
}

int ShowFrame(const uint8_t* body, uint16_t length, uint8_t version) {
  if (length < 4 || (version >= 1 && length < 6)) return MVE_ERR_DAMAGED;
  int first = Get16(body), count = Get16(body + 2);
  if (first + count > 256) return MVE_ERR_DAMAGED;
  // Flags other than 0 ask for a direct copy to a screen the library has not been given: the
  // frame goes through the callback like any other.
  ++mve.frames;
  if (!mve.trueColour && mve.setPalette) {
    // When palette entries change with the picture, they are blacked out first and get their real
    // colours after the frame is shown, so the new picture does not appear in the old colours.
    if (count == 0 || mve.skipMap) {
      mve.setPalette(mve.palette, first, count);
    } else {
      static const uint8_t kBlack[256 * 3] = {};
      mve.setPalette(kBlack, first, count);
    }
  }
  if (!mve.skipMap) {
    // A frame that brings palette entries is shown even when a drop was asked for, since its new
    // colours belong to its picture.
    if (mve.dropNext && count == 0) {
      mve.prevDropped = 1;
      ++mve.dropped;
    } else {
      ShowCurrentFrame();
    }
    mve.dropNext = 0;
  }
  if (count > 0 && !mve.trueColour && mve.setPalette) mve.setPalette(mve.palette, first, count);
  return MVE_OK;
}

// ---- palettes

int SetPaletteRange(const uint8_t* body, uint16_t length) {
  if (length < 4) return MVE_ERR_DAMAGED;
  int first = Get16(body), count = Get16(body + 2);
  // 3 * count cannot pass 768 here because the range was checked first. The & 63 below keeps
  // components within 6 bits whatever the file holds.
  if (first + count > 256 || length < 4 + 3 * count) return MVE_ERR_DAMAGED;
  for (int i = 0; i < 3 * count; ++i) mve.palette[3 * first + i] = body[4 + i] & 63;
  return MVE_OK;
}

// Each of the 32 groups covers 8 entries and starts with a mask byte, low bit first, followed by 3
// bytes for each set bit. Mask 0x05 in group 1 sets entries 8 and 10 and takes 7 bytes in all;
// entries with a clear bit keep their colour. On damaged data the entries already read stay
// changed.
int SetCompressedPalette(const uint8_t* body, uint16_t length) {
  size_t pos = 0;
  for (int group = 0; group < 32; ++group) {
    if (pos >= length) return MVE_ERR_DAMAGED;
    uint8_t mask = body[pos++];
    for (int bit = 0; bit < 8; ++bit) {
      if (!(mask >> bit & 1)) continue;
      if (length - pos < 3) return MVE_ERR_DAMAGED;
      int entry = group * 8 + bit;
      for (int c = 0; c < 3; ++c) mve.palette[3 * entry + c] = body[pos + c] & 63;
      pos += 3;
    }
  }
  return MVE_OK;
}

}  // namespace

// Each triple holds start entry, rows and entries per row, and fills rows times entries palette
// places. The first triple ramps red down the rows, the second green; blue ramps along each row up
// to 39. With 4 rows the levels are 0, 21, 42 and 63; with 5 entries the middle blue is 31 * 5 / 8
// = 19. The caller must supply 6 bytes.
void MveMakeGradient(const uint8_t* six) {
  for (int triple = 0; triple < 2; ++triple) {
    int start = six[3 * triple], rows = six[3 * triple + 1], entries = six[3 * triple + 2];
    if (entries <= 0) continue;
    for (int i = 0; i < rows; ++i) {
      // A single row or entry takes the start of the ramp.
      int level = rows > 1 ? i * 63 / (rows - 1) : 0;
      for (int j = 0; j < entries; ++j) {
        int entry = start + j;
        // Start, rows and entries come from the file and can run past the palette; what lies
        // beyond entry 255 is left out.
        if (entry > 255) break;
        int blue = (entries > 1 ? 63 * j / (entries - 1) : 0) * 5 / 8;
        mve.palette[3 * entry] = static_cast<uint8_t>(triple == 0 ? level : 0);
        mve.palette[3 * entry + 1] = static_cast<uint8_t>(triple == 0 ? 0 : level);
        mve.palette[3 * entry + 2] = static_cast<uint8_t>(blue);
      }
      start += entries;
    }
  }
}

// ---- chunks and opcodes

namespace {

// Reads the body of the next chunk (its header is in mve.nextHeader) and the header after it.
int ReadChunk() {
  size_t length = Get16(mve.nextHeader);
  size_t need = length + MVE_CHUNK_HEADER_BYTES;
  if (need + kChunkSlack > mve.chunkCapacity) {
    // The old contents are not copied, as the chunk was used up by the time the next is read. The
    // old buffer is freed only once the new one exists, so a failed allocation leaves mve.chunk
    // valid.
    void* grown = mve.alloc(need + kChunkSlack);
    if (!grown) return MVE_ERR_READ;
    if (mve.chunk) mve.free(mve.chunk);
    mve.chunk = static_cast<uint8_t*>(grown);
    mve.chunkCapacity = need + kChunkSlack;
  }
  if (!mve.read || !mve.read(mve.file, mve.chunk, static_cast<uint32_t>(need))) return MVE_ERR_READ;
  std::memcpy(mve.nextHeader, mve.chunk + length, MVE_CHUNK_HEADER_BYTES);
  mve.chunkLength = length;
  mve.position = 0;
  // Both maps point into the chunk buffer that was just overwritten, so they are dropped here and
  // last only for the chunk that set them.
  mve.skipMap = nullptr;
  mve.skipMapBytes = 0;
  mve.decodingMap = nullptr;
  mve.decodingMapBytes = 0;
  return MVE_OK;
}

// Runs opcodes until a frame was shown (MVE_OK), the end (MVE_END) or an error.
int RunOpcodes() {
  for (;;) {
    // The position never passes chunkLength, so the unsigned subtraction cannot wrap. The header
    // is checked before it is read, then the body length against what remains after it.
    if (mve.chunkLength - mve.position < MVE_OPCODE_HEADER_BYTES) return MVE_ERR_DAMAGED;
    const uint8_t* op = mve.chunk + mve.position;
    uint16_t length = Get16(op);
    uint8_t type = op[2], version = op[3];
    if (mve.chunkLength - mve.position - MVE_OPCODE_HEADER_BYTES < length) return MVE_ERR_DAMAGED;
    const uint8_t* body = op + MVE_OPCODE_HEADER_BYTES;
    size_t next = mve.position + MVE_OPCODE_HEADER_BYTES + length;
    int r = MVE_OK;
    switch (type) {
      case MVE_OP_END_OF_STREAM:
        // The movie rests on its last frame (it stays on this opcode); its looping sound
        // buffer must not go on repeating the last of the sound.
        MveStopSound();
        return MVE_END;
      case MVE_OP_END_OF_CHUNK:
        r = ReadChunk();
        if (r != MVE_OK) return r;
        // ReadChunk has set the position to 0 in the new chunk; going on to the end of the loop
        // would overwrite it with next, which belongs to the old chunk.
        continue;
      case MVE_OP_CREATE_TIMER:
        if (length < 6) return MVE_ERR_DAMAGED;
        if (!MveCreateTimer(Get32(body), Get16(body + 4))) return MVE_ERR_TIMER;
        break;
      case MVE_OP_INIT_AUDIO: r = MveInitAudio(body, length, version); break;
      case MVE_OP_START_AUDIO: MveSyncAudio(); break;
      case MVE_OP_INIT_VIDEO: r = InitVideo(body, length, version); break;
      case MVE_OP_MAP_FRAME:
      case MVE_OP_SKIP_FRAME:
      case MVE_OP_VIDEO_FRAME: r = VideoFrame(type, body, length, version); break;
      case MVE_OP_SHOW_FRAME:
        r = ShowFrame(body, length, version);
        mve.pacedF = 0;
        if (r == MVE_OK) {
          // The position moves on before returning, so the next MvePlayStep starts with the opcode
          // after this one.
          mve.position = next;
          return MVE_OK;
        }
        break;
      case MVE_OP_AUDIO_FRAME:
      case MVE_OP_AUDIO_SILENCE: r = MveQueueAudio(type, body, length); break;
      case MVE_OP_VIDEO_MODE:
        if (length < 6) return MVE_ERR_DAMAGED;
        // Without a geometry from the caller, the first mode number is remembered and a different
        // one later in the movie is an error. MveOpen resets the memory to -1.
        if (!mve.geometrySet) {
          int mode = Get16(body + 4);
          if (mve.lastVideoMode >= 0 && mode != mve.lastVideoMode) return MVE_ERR_VIDEO_MODE;
          mve.lastVideoMode = mode;
        }
        break;
      case MVE_OP_CREATE_GRADIENT:
        if (length < 6) return MVE_ERR_DAMAGED;
        MveMakeGradient(body);
        break;
      case MVE_OP_SET_PALETTE: r = SetPaletteRange(body, length); break;
      case MVE_OP_SET_PALETTE_COMPRESSED: r = SetCompressedPalette(body, length); break;
      case MVE_OP_SET_SKIP_MAP:
        // The map is not copied: the pointer stays good until ReadChunk replaces the chunk, and
        // the frame opcode using it must come later in the same chunk.
        mve.skipMap = body;
        mve.skipMapBytes = length;
        break;
      case MVE_OP_SET_DECODING_MAP:
        mve.decodingMap = body;
        mve.decodingMapBytes = length;
        break;
      default: break;  // later opcode types are skipped
    }
    if (r != MVE_OK) return r;
    mve.position = next;
  }
}

}  // namespace

int MveOpen(void* file, int x, int y, int audioTrack) {
  if (!mve.draw) return MVE_ERR_NO_DRAW_DEVICE;
  if (mve.playing) MveStop();
  mve.file = file;
  mve.openX = x;
  mve.openY = y;
  // Masking keeps the shift within 32 bits, so track 33 selects the same bit as track 1.
  mve.trackMask = 1u << (audioTrack & 31);
  mve.lastVideoMode = -1;
  mve.chunkLength = 0;
  mve.position = 0;
  // The first chunk's header is read together with the file header, because ReadChunk expects it
  // in nextHeader already.
  uint8_t header[MVE_HEADER_SIZE + MVE_CHUNK_HEADER_BYTES];
  if (!mve.read || !mve.read(file, header, sizeof header) ||
      std::memcmp(header, mveSignature, MVE_SIGNATURE_BYTES) != 0 || Get16(header + 20) != MVE_HEADER_SIZE ||
      Get16(header + 22) != MVE_VERSION || Get16(header + 24) != MVE_CHECK) {
    MveStop();
    return MVE_ERR_VERSION;
  }
  std::memcpy(mve.nextHeader, header + MVE_HEADER_SIZE, MVE_CHUNK_HEADER_BYTES);
  if (ReadChunk() != MVE_OK) {
    MveStop();
    return MVE_ERR_READ;
  }
  mve.playing = 1;
  mve.held = 0;
  mve.frames = 0;
  mve.dropped = 0;
  mve.dropNext = 0;
  mve.prevDropped = 0;
  return MVE_OK;
}

int MvePlayStep() {
  if (!mve.playing) return MVE_ERR_NOT_PLAYING;
  mve.held = 0;
  int r = RunOpcodes();
  // Only errors lie below MVE_END. At the end the movie stays open, so further steps return
  // MVE_END again and the caller can hold the last frame until it calls MveStop or MveClose.
  if (r < MVE_END) MveStop();
  return r;
}

// Meant to be called repeatedly while paused: the sound stops on the first call, and each call
// waits for one frame deadline, which paces the caller's loop. The next MvePlayStep ends the hold.
void MveHold() {
  if (!mve.playing) return;
  if (!mve.held) MveStopSound();
  mve.held = 1;
  MveWaitFrame();
}

void MveStop() {
  if (!mve.playing) return;
  // Lets the last frame have its full time; this must run before timerRunning is cleared, or the
  // wait would return at once.
  MveWaitFrame();
  mve.timerRunning = 0;
  mve.periodMicros = 0;
  MveReleaseSound();
  mve.playing = 0;
}

void MveClose() {
  MveStop();
  // MveStop returns early when nothing is playing, so the sound is released here as well; after a
  // playing movie MveReleaseSound therefore runs twice.
  MveReleaseSound();
  if (mve.chunk) mve.free(mve.chunk);
  mve.chunk = nullptr;
  // Capacity 0 makes the next ReadChunk allocate a new buffer instead of writing through the null
  // pointer.
  mve.chunkCapacity = 0;
  mve.chunkLength = 0;
  mve.skipMap = nullptr;
  mve.decodingMap = nullptr;
  ReleaseSurfaces();
}

// The frame counts outlast MveStop and MveClose and start again at the next successful MveOpen.
// The period fits an int because MveCreateTimer caps it at ten million.
MveStats MveGetStats() {
  MveStats s{};
  s.frames = mve.frames;
  s.droppedFrames = mve.dropped;
  s.periodMicros = static_cast<int>(mve.periodMicros);
  s.widthBlocks = mve.widthBlocks;
  s.heightBlocks = mve.heightBlocks;
  s.interleave = mve.interleave;
  s.trueColour = mve.trueColour;
  s.playing = mve.playing;
  s.held = mve.held;
  s.soundBytes = static_cast<int>(mve.soundBytes);
  return s;
}

// Points at the library's live palette, so its contents change as later opcodes run; a caller that
// needs a fixed set must copy it.
const uint8_t* MveFramePalette() { return mve.palette; }
