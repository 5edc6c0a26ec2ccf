#pragma once
// The sound objects behind the 22 effect slots: one recording, played through one or more
// buffers so that the same effect can sound several times at once.
#include <cstdint>

#include "media/sound_effects.h"
#include "platform/sound/sound_device.h"

struct SoundSlot {
  int waveId;
  const uint8_t* samples;  // inside the loaded resource
  uint32_t sampleBytes;
  int bufferCount;         // at least 1
  int current;             // the buffer played last
  SndBuffer** buffers;
  // The latest start, which later starts inside the merge window join.
  SndBuffer* startBuffer;  // null before the first start
  uint32_t startMs;        // game clock time of that start
  int startVolume;         // the loudest volume asked of it
};

struct SoundSlotSpec {
  int waveId;
  int buffers;
};
extern const SoundSlotSpec soundSlotSpecs[SOUND_SLOT_COUNT];

// Plays of one slot less than soundMergeWindowMs after its latest start join that start.
// The window is one mixing period of the output (sounds started within a period begin on the
// same sample and add up in phase), and never shorter than SOUND_MERGE_MIN_MS.
constexpr uint32_t SOUND_MERGE_MIN_MS = 10;

// The output's own volume (hundredths of a dB), set on the primary buffer: the loudest
// moment of a hard break (a click of every kind starting together at the loudest volumes
// the impacts ask, over the tails of earlier ones) then stays within full scale, and every
// sound keeps its level against the others.
constexpr int SOUND_MIX_HEADROOM = -300;

// Called for every play that sounds, with the buffer that sounds it, its volume and the game
// clock time that buffer started; a start merged into an earlier one reports that one again
// (same buffer and time, the loudest volume). Null when nobody listens; tests record with it.
using SoundStartObserver = void (*)(int slot, const SndBuffer* buffer, int volume, uint32_t startMs);
// Test hooks: set by tests before use, never written by the game.
extern SoundStartObserver soundStartObserver;

int DSEnable(void* window);
void DSRelease();
SoundSlot* DSCreateSound(SndDevice* device, int waveId, int n);
SndBuffer* DSCreateWaveBuffer(SndDevice* device, int waveId);
SndBuffer* DSNextFreeBuffer(SoundSlot* sound);
int DSPlaySoundObject(SoundSlot* sound, uint32_t flags);
int DSSetSoundVolume(SoundSlot* sound, int volume);
void DSFreeSound(SoundSlot* sound);
int DSFillBuffer(SndBuffer* buffer, const uint8_t* samples, uint32_t bytes);
int DSRefillBuffer(SoundSlot* sound, SndBuffer* buffer);
int DSStopSound(SoundSlot* sound);
// The text of a sound result code, for log lines.
const char* DSErrorText(int32_t result);
