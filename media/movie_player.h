#pragma once
// The movie library: reads a movie file chunk by chunk through its caller's read callback,
// runs the opcodes of each chunk, paces the frames, streams the sound and hands each shown
// frame and palette change to its caller. One movie at a time, on the game thread.
#include <cstddef>
#include <cstdint>

struct DDObject;
struct DDSurface;
struct SndDevice;
struct SndBuffer;
struct SndBufferDesc;

// The file header.
constexpr int MVE_SIGNATURE_BYTES = 20;
extern const char mveSignature[MVE_SIGNATURE_BYTES];  // "Quillmere MVE File" 0x1A 0x00
constexpr uint16_t MVE_HEADER_SIZE = 26;
constexpr uint16_t MVE_VERSION = 0x0100;
constexpr uint16_t MVE_CHECK = 0x1133;
constexpr int MVE_CHUNK_HEADER_BYTES = 4;
constexpr int MVE_OPCODE_HEADER_BYTES = 4;

struct MveFileHeader {
  char signature[MVE_SIGNATURE_BYTES];
  uint16_t headerSize;
  uint16_t version;
  uint16_t check;
};

// Opcode types.
enum MveOpcode : uint8_t {
  MVE_OP_END_OF_STREAM = 0,
  MVE_OP_END_OF_CHUNK = 1,
  MVE_OP_CREATE_TIMER = 2,
  MVE_OP_INIT_AUDIO = 3,
  MVE_OP_START_AUDIO = 4,
  MVE_OP_INIT_VIDEO = 5,
  MVE_OP_MAP_FRAME = 6,
  MVE_OP_SHOW_FRAME = 7,
  MVE_OP_AUDIO_FRAME = 8,
  MVE_OP_AUDIO_SILENCE = 9,
  MVE_OP_VIDEO_MODE = 10,
  MVE_OP_CREATE_GRADIENT = 11,
  MVE_OP_SET_PALETTE = 12,
  MVE_OP_SET_PALETTE_COMPRESSED = 13,
  MVE_OP_SET_SKIP_MAP = 14,
  MVE_OP_SET_DECODING_MAP = 15,
  MVE_OP_SKIP_FRAME = 16,
  MVE_OP_VIDEO_FRAME = 17,
};

// Audio flags of the init-audio opcode.
constexpr uint16_t MVE_AUDIO_STEREO = 1;
constexpr uint16_t MVE_AUDIO_16BIT = 2;
constexpr uint16_t MVE_AUDIO_COMPRESSED = 4;

// Results of MveOpen and MvePlayStep.
constexpr int MVE_OK = 0;
constexpr int MVE_END = -1;
constexpr int MVE_ERR_READ = -2;
constexpr int MVE_ERR_TIMER = -3;
constexpr int MVE_ERR_SOUND = -4;
constexpr int MVE_ERR_SURFACES = -5;
constexpr int MVE_ERR_FIT = -6;
constexpr int MVE_ERR_VIDEO_MODE = -7;
constexpr int MVE_ERR_VERSION = -8;
constexpr int MVE_ERR_DAMAGED = -9;  // an opcode or its data does not hold together
constexpr int MVE_ERR_NOT_PLAYING = -10;
constexpr int MVE_ERR_NO_DRAW_DEVICE = -11;
constexpr int MVE_ERR_LOCK = -12;

using MveAllocFn = void* (*)(size_t size);
using MveFreeFn = void (*)(void* block);
// Non-zero when all `size` bytes were read.
using MveReadFn = int (*)(void* file, void* buffer, uint32_t size);
// Frame surface, row length in bytes, frame height, changed x, y, width, height (pixels,
// horizontally bytes in true colour), screen x and y.
using MveShowFrameFn = void (*)(DDSurface* surface, int rowBytes, int frameHeight, int x, int y,
                                int width, int height, int screenX, int screenY);
// 256 x 3 bytes of 6-bit components, first entry, count.
using MvePaletteFn = void (*)(const uint8_t* rgb, int first, int count);
using MveBankSwitchFn = void (*)(int bank);

void MveSetMemoryCallbacks(MveAllocFn alloc, MveFreeFn free);
void MveSetReadCallback(MveReadFn read);
void MveSetSoundDevice(SndDevice* device);
void MveSetVolume(int volume);
void MveSetScreenGeometry(int width, int height, int pitch, void* base, int windowSize,
                          int granularity, MveBankSwitchFn bankSwitch, int windowBase,
                          int allowTrueColour);
void MveSetShowFrameCallback(MveShowFrameFn callback);
void MveSetPaletteCallback(MvePaletteFn callback);
void MveSetDrawDevice(DDObject* device);

int MveOpen(void* file, int x, int y, int audioTrack);
int MvePlayStep();
void MveHold();
void MveStop();
void MveClose();

// The millisecond clock the frame timer runs on, and what a busy wait does between its reads;
// tests put a fake clock here.
extern uint32_t (*mveClock)();
extern void (*mveIdle)();

// The sound-buffer operations the movie's sound stream uses: the sound layer's own; tests put a
// fake output here that plays on the fake clock.
struct MveSoundOps {
  int32_t (*createBuffer)(SndDevice* device, const SndBufferDesc* desc, SndBuffer** buffer);
  void (*releaseBuffer)(SndBuffer* buffer);
  int32_t (*lock)(SndBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                  void** part2, uint32_t* bytes2);
  int32_t (*unlock)(SndBuffer* buffer, void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);
  int32_t (*play)(SndBuffer* buffer, uint32_t flags);
  int32_t (*stop)(SndBuffer* buffer);
  int32_t (*getStatus)(SndBuffer* buffer, uint32_t* status);
  int32_t (*setPosition)(SndBuffer* buffer, uint32_t position);
  int32_t (*getPosition)(SndBuffer* buffer, uint32_t* play, uint32_t* write);
  int32_t (*setVolume)(SndBuffer* buffer, int32_t volume);
  int32_t (*setPan)(SndBuffer* buffer, int32_t pan);
};
// The sound layer unless a test installs its own; set before a movie plays.
extern MveSoundOps mveSoundOps;
extern const MveSoundOps mveSoundLayerOps;

// What the library shows of itself (tests and the front end's log lines).
struct MveStats {
  int frames;
  int droppedFrames;
  int periodMicros;     // frame period, 0 before a timer was made
  int widthBlocks, heightBlocks, interleave, trueColour;
  int playing, held;
  int soundBytes;       // size of the streaming buffer, 0 without sound
};
MveStats MveGetStats();
// The current frame palette (256 x 3 bytes, 6-bit components).
const uint8_t* MveFramePalette();
