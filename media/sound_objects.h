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
};

struct SoundSlotSpec {
  int waveId;
  int buffers;
};
extern const SoundSlotSpec soundSlotSpecs[SOUND_SLOT_COUNT];

extern SndDevice* directSound;
extern SndBuffer* primarySoundBuffer;
extern SoundSlot* soundSlots[SOUND_SLOT_COUNT];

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
