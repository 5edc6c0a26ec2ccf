#pragma once
// A small DirectSound-like layer on OpenAL: one output device, a primary buffer that only
// carries the output format, static secondary buffers (duplicates share one buffer's
// samples) and streaming buffers that play a ring of memory with a moving play cursor.
#include <cstdint>

struct SndDevice;
struct SndBuffer;

// Result codes, the values DirectSound callers know.
constexpr int32_t SND_OK = 0;
constexpr int32_t SNDERR_GENERIC = static_cast<int32_t>(0x80004005u);
constexpr int32_t SNDERR_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
constexpr int32_t SNDERR_INVALIDPARAM = static_cast<int32_t>(0x80070057u);
constexpr int32_t SNDERR_ALLOCATED = static_cast<int32_t>(0x8878000Au);
constexpr int32_t SNDERR_INVALIDCALL = static_cast<int32_t>(0x88780032u);
constexpr int32_t SNDERR_NODRIVER = static_cast<int32_t>(0x88780078u);
constexpr int32_t SNDERR_BUFFERLOST = static_cast<int32_t>(0x88780096u);

// Buffer description flags.
constexpr uint32_t SND_BUFFER_PRIMARY = 0x1;
constexpr uint32_t SND_BUFFER_STATIC = 0x2;
constexpr uint32_t SND_BUFFER_CTRL_FREQUENCY = 0x20;
constexpr uint32_t SND_BUFFER_CTRL_PAN = 0x40;
constexpr uint32_t SND_BUFFER_CTRL_VOLUME = 0x80;
constexpr uint32_t SND_BUFFER_STREAM = 0x10000;  // a ring played with a moving cursor

// Play flags and status bits.
constexpr uint32_t SND_PLAY_LOOPING = 0x1;
constexpr uint32_t SND_STATUS_PLAYING = 0x1;
constexpr uint32_t SND_STATUS_BUFFERLOST = 0x2;
constexpr uint32_t SND_STATUS_LOOPING = 0x4;

// Capability flags of the device.
constexpr uint32_t SND_CAPS_PRIMARY_MONO = 0x1;
constexpr uint32_t SND_CAPS_PRIMARY_STEREO = 0x2;
constexpr uint32_t SND_CAPS_PRIMARY_8BIT = 0x4;
constexpr uint32_t SND_CAPS_PRIMARY_16BIT = 0x8;

constexpr int32_t SND_COOP_NORMAL = 1;
constexpr int32_t SND_COOP_PRIORITY = 2;
constexpr int32_t SND_COOP_EXCLUSIVE = 3;

constexpr int32_t SND_VOLUME_MAX = 0;
constexpr int32_t SND_VOLUME_MIN = -10000;
constexpr int32_t SND_PAN_LEFT = -10000;
constexpr int32_t SND_PAN_RIGHT = 10000;

constexpr uint16_t SND_FORMAT_PCM = 1;

struct SndFormat {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
};

struct SndBufferDesc {
  uint32_t flags;
  uint32_t bytes;          // 0 for the primary buffer
  const SndFormat* format; // null for the primary buffer
};

struct SndCaps {
  uint32_t flags;
  uint32_t maxSecondaryBuffers;
};

// Opens the default output device. Without one the result says why: SNDERR_ALLOCATED
// when the machine has sound hardware and listed outputs but none could be opened,
// SNDERR_NODRIVER when there is nothing to play on.
int32_t SndCreateDevice(SndDevice** device);
// Whether a device folder (the kernel's "/dev/snd") holds a playback device node.
bool SndHardwarePresent(const char* deviceFolder);
void SndReleaseDevice(SndDevice* device);
int32_t SndSetCooperativeLevel(SndDevice* device, void* window, int32_t level);
int32_t SndGetCaps(SndDevice* device, SndCaps* caps);
int32_t SndCreateBuffer(SndDevice* device, const SndBufferDesc* desc, SndBuffer** buffer);
// A second buffer that plays the same samples as `source`, with its own cursor and volume.
int32_t SndDuplicateBuffer(SndDevice* device, SndBuffer* source, SndBuffer** duplicate);
void SndReleaseBuffer(SndBuffer* buffer);

// The primary buffer's format sets the output rate of the device.
int32_t SndSetFormat(SndBuffer* buffer, const SndFormat* format);
int32_t SndGetFormat(SndBuffer* buffer, SndFormat* format);

// Lock hands out at most two parts (the second when the range wraps past the end);
// Unlock makes what was written audible. A streaming buffer stays locked against its refill
// until Unlock, which the same thread must call.
int32_t SndLock(SndBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1,
                uint32_t* bytes1, void** part2, uint32_t* bytes2);
int32_t SndUnlock(SndBuffer* buffer, void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);

int32_t SndPlay(SndBuffer* buffer, uint32_t flags);
// Stops where it is; a later play goes on from there.
int32_t SndStop(SndBuffer* buffer);
int32_t SndGetStatus(SndBuffer* buffer, uint32_t* status);
int32_t SndSetCurrentPosition(SndBuffer* buffer, uint32_t position);
// play: the byte being heard; write: the first byte that may still be written.
int32_t SndGetCurrentPosition(SndBuffer* buffer, uint32_t* play, uint32_t* write);
// Hundredths of a decibel, SND_VOLUME_MIN (silence) to 0.
int32_t SndSetVolume(SndBuffer* buffer, int32_t volume);
int32_t SndGetVolume(SndBuffer* buffer, int32_t* volume);
int32_t SndSetPan(SndBuffer* buffer, int32_t pan);
// Samples per second; 0 returns to the buffer's own rate.
int32_t SndSetFrequency(SndBuffer* buffer, uint32_t frequency);
int32_t SndRestore(SndBuffer* buffer);

// The linear gain of a volume in hundredths of a decibel: 10^(volume/2000), 0 at -10000.
float SndVolumeToGain(int32_t volume);

// Milliseconds of one mixing period of the output (rounded up): sounds started within one
// period begin on the same output sample. 0 when the device cannot tell.
uint32_t SndGetMixPeriodMs(SndDevice* device);

// Microseconds of sound the device has put out since it opened (its own clock, which runs
// with the output rather than the wall clock); -1 when the device cannot tell.
int64_t SndGetDeviceClock(SndDevice* device);

// Test hooks: make the next SndCreateDevice fail with `result` (SND_OK clears it), and
// mark a buffer's memory lost as another application would.
void SndForceCreateFailure(int32_t result);
void SndMarkBufferLost(SndBuffer* buffer);
