// Streaming buffers: a ring of memory played through a short queue of OpenAL buffers,
// refilled from the ring as the play cursor moves on, so that the owner may keep writing
// behind the cursor while it plays.
#include <algorithm>
#include <chrono>

#include "platform/sound/sound_local.h"

namespace {

// Well under the 10 ms a full chunk usually lasts, so a chunk that has played out is replaced
// while later ones are still queued.
constexpr int PUMP_INTERVAL_MS = 4;
constexpr uint32_t CHUNKS_PER_SECOND = 100;  // 10 ms chunks keep the write cursor close

using Guard = std::lock_guard<std::recursive_mutex>;

// Fills the queue to SND_STREAM_AHEAD chunks from uploadPos on. alBufferData copies the bytes, so
// a write to a part of the ring that is already queued is not heard until the cursor comes round
// again.
void QueueChunks(SndBuffer* b) {
  SndStream* st = b->stream;
  const SndShared* s = b->shared;
  const uint32_t size = static_cast<uint32_t>(s->memory.size());
  while (st->freeCount > 0 && st->queuedCount < SND_STREAM_AHEAD && !st->endQueued) {
    // A chunk never wraps: in a 4000-byte ring with 1764-byte chunks they start at 0, 1764 and
    // 3528, and the last has only 472 bytes.
    const uint32_t bytes = std::min(st->chunkBytes, size - st->uploadPos);
    const ALuint buffer = st->freeBuffers[--st->freeCount];
    alBufferData(buffer, s->alFormat, s->memory.data() + st->uploadPos, static_cast<ALsizei>(bytes),
                 static_cast<ALsizei>(s->format.samplesPerSec));
    alSourceQueueBuffers(b->source, 1, &buffer);
    st->queuedOffset[st->queuedCount] = st->uploadPos;
    st->queuedBytes[st->queuedCount] = bytes;
    st->queuedCount++;
    st->uploadPos += bytes;
    if (st->uploadPos >= size) {
      st->uploadPos = 0;
      if (!st->looping) st->endQueued = true;
    }
  }
}

void UnqueueProcessed(SndBuffer* b) {
  SndStream* st = b->stream;
  ALint processed = 0;
  alGetSourcei(b->source, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0 && st->queuedCount > 0) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(b->source, 1, &buffer);
    st->freeBuffers[st->freeCount++] = buffer;
    // OpenAL gives buffers back oldest first, so both arrays move down to keep index 0 the oldest
    // chunk, which SndStreamPlayPosition counts from.
    std::copy(st->queuedOffset + 1, st->queuedOffset + st->queuedCount, st->queuedOffset);
    std::copy(st->queuedBytes + 1, st->queuedBytes + st->queuedCount, st->queuedBytes);
    st->queuedCount--;
  }
}

void ClearQueue(SndBuffer* b) {
  SndStream* st = b->stream;
  // OpenAL refuses to change AL_BUFFER on a source that is playing, so the stop comes first.
  alSourceStop(b->source);
  alSourcei(b->source, AL_BUFFER, 0);  // unqueues everything
  st->freeCount = 0;
  for (ALuint buffer : st->alBuffers) st->freeBuffers[st->freeCount++] = buffer;
  st->queuedCount = 0;
}

}  // namespace

int32_t SndStreamCreate(SndBuffer* b) {
  const SndFormat& f = b->shared->format;
  const uint32_t size = static_cast<uint32_t>(b->shared->memory.size());
  // With at least two frames, half the ring still holds a whole one.
  if (size < 2u * f.blockAlign) return SNDERR_INVALIDPARAM;
  SndStream* st = new SndStream;
  alGetError();
  alGenBuffers(SND_STREAM_BUFFERS, st->alBuffers);
  if (alGetError() != AL_NO_ERROR) {
    delete st;
    return SNDERR_OUTOFMEMORY;
  }
  for (ALuint buffer : st->alBuffers) st->freeBuffers[st->freeCount++] = buffer;
  // 44100 Hz 16-bit stereo gives 176400 / 100 = 1764 bytes. At 11025 Hz the 441 bytes are cut to
  // 440, as a chunk must hold whole frames.
  uint32_t chunk = f.avgBytesPerSec / CHUNKS_PER_SECOND;
  chunk = std::min(chunk, size / 2);
  chunk -= chunk % f.blockAlign;
  st->chunkBytes = std::max<uint32_t>(chunk, f.blockAlign);
  b->stream = st;
  return SND_OK;
}

void SndStreamRelease(SndBuffer* b) {
  ClearQueue(b);
  alDeleteBuffers(SND_STREAM_BUFFERS, b->stream->alBuffers);
  delete b->stream;
  b->stream = nullptr;
}

bool SndStreamPlaying(SndBuffer* b) {
  SndStreamPump(b);
  return b->stream->playing;
}

uint32_t SndStreamPlayPosition(SndBuffer* b) {
  SndStream* st = b->stream;
  if (!st->playing || st->queuedCount == 0) return st->stoppedPos;
  ALint offset = 0;
  alGetSourcei(b->source, AL_BYTE_OFFSET, &offset);
  // The offset counts from the oldest queued chunk; walk it into the ring.
  uint32_t rest = static_cast<uint32_t>(std::max(offset, 0));
  // With chunks of 472 bytes at 3528 and 1764 bytes at 0 queued, an offset of 500 passes the first
  // and leaves 28, so the cursor is at 28.
  for (int i = 0; i < st->queuedCount; i++) {
    if (rest < st->queuedBytes[i]) return st->queuedOffset[i] + rest;
    rest -= st->queuedBytes[i];
  }
  return st->uploadPos;
}

void SndStreamPump(SndBuffer* b) {
  SndStream* st = b->stream;
  if (!st->playing) return;
  // Unqueueing first frees the buffers that QueueChunks needs. Only after the refill does an empty
  // queue mean the end of the sound and not a late pump.
  UnqueueProcessed(b);
  QueueChunks(b);
  ALint state = 0;
  alGetSourcei(b->source, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return;
  if (st->queuedCount > 0) {
    alSourcePlay(b->source);  // ran dry before a refill: go on
  } else {
    st->playing = false;  // a single pass has played its last chunk
    st->stoppedPos = 0;
    st->endQueued = false;
  }
}

int32_t SndStreamPlay(SndBuffer* b, bool looping) {
  SndStream* st = b->stream;
  st->looping = looping;
  if (st->playing) {
    // The single pass may have queued its last chunk already; uploadPos is then back at 0, and
    // clearing the flag lets the next pump go on from there.
    if (looping) st->endQueued = false;
    return SND_OK;
  }
  ClearQueue(b);
  st->uploadPos = st->stoppedPos;
  st->endQueued = false;
  st->playing = true;
  alGetError();
  QueueChunks(b);
  alSourcePlay(b->source);
  return alGetError() == AL_NO_ERROR ? SND_OK : SNDERR_GENERIC;
}

int32_t SndStreamStop(SndBuffer* b) {
  SndStream* st = b->stream;
  if (!st->playing) return SND_OK;
  UnqueueProcessed(b);
  // Read before the queue is cleared and while playing is still set; otherwise the old stoppedPos
  // would come back.
  st->stoppedPos = SndStreamPlayPosition(b);
  ClearQueue(b);
  st->playing = false;
  return SND_OK;
}

int32_t SndStreamSetPosition(SndBuffer* b, uint32_t position) {
  SndStream* st = b->stream;
  if (!st->playing) {
    st->stoppedPos = position;
    return SND_OK;
  }
  ClearQueue(b);
  // SndStreamPlay returns early for a playing stream, so the flag is cleared to make it restart at
  // the new position.
  st->playing = false;
  st->stoppedPos = position;
  return SndStreamPlay(b, st->looping);
}

void SndStartPump(SndDevice* device) {
  if (device->pump.joinable()) return;
  device->pump = std::thread([device] {
    while (!device->pumpStop) {
      {
        // Held for one round over the buffers and released before the sleep, so that other threads
        // can take the device lock in between.
        Guard guard(device->lock);
        for (SndBuffer* b : device->buffers)
          if (b->stream) SndStreamPump(b);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(PUMP_INTERVAL_MS));
    }
  });
}
