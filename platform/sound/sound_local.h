#pragma once
// Records shared by the device and the streaming buffers of the sound layer.
#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound/sound_device.h"

// The samples of a static buffer and its duplicates, or the ring of a streaming buffer.
struct SndShared {
  std::vector<uint8_t> memory;
  SndFormat format{};
  ALenum alFormat = 0;
  ALuint alBuffer = 0;  // static buffers only
  int refs = 0;
  bool lost = false;
};

constexpr int SND_STREAM_BUFFERS = 4;  // OpenAL buffers cycling through a stream's queue
constexpr int SND_STREAM_AHEAD = 3;    // chunks queued ahead of the play cursor

struct SndStream {
  ALuint alBuffers[SND_STREAM_BUFFERS] = {};
  ALuint freeBuffers[SND_STREAM_BUFFERS] = {};
  int freeCount = 0;
  uint32_t queuedOffset[SND_STREAM_BUFFERS] = {};  // ring offset of each queued chunk, oldest first
  uint32_t queuedBytes[SND_STREAM_BUFFERS] = {};
  int queuedCount = 0;
  uint32_t chunkBytes = 0;
  uint32_t uploadPos = 0;   // ring offset of the next chunk to queue
  uint32_t stoppedPos = 0;  // where a stopped stream goes on
  bool playing = false;
  bool looping = false;
  bool endQueued = false;   // a single pass has queued its last chunk
};

struct SndBuffer {
  SndDevice* device = nullptr;
  uint32_t flags = 0;
  SndShared* shared = nullptr;  // null for the primary buffer
  ALuint source = 0;
  int32_t volume = 0;
  int32_t pan = 0;
  uint32_t frequency = 0;
  uint32_t pendingPosition = 0;  // start of the next play of a stopped static buffer
  bool looping = false;
  SndStream* stream = nullptr;
};

struct SndDevice {
  ALCdevice* alDevice = nullptr;
  ALCcontext* context = nullptr;
  std::recursive_mutex lock;
  std::vector<SndBuffer*> buffers;
  int32_t coopLevel = 0;
  SndFormat primaryFormat{};
  std::thread pump;
  std::atomic<bool> pumpStop{false};
  int sourceCount = 0;
};

ALenum SndAlFormat(const SndFormat& format);
int32_t SndStreamCreate(SndBuffer* buffer);
void SndStreamRelease(SndBuffer* buffer);
int32_t SndStreamPlay(SndBuffer* buffer, bool looping);
int32_t SndStreamStop(SndBuffer* buffer);
uint32_t SndStreamPlayPosition(SndBuffer* buffer);
int32_t SndStreamSetPosition(SndBuffer* buffer, uint32_t position);
bool SndStreamPlaying(SndBuffer* buffer);
void SndStreamPump(SndBuffer* buffer);
void SndStartPump(SndDevice* device);
