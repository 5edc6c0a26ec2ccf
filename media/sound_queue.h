#pragma once
// Delayed sound-effect queue: collisions are queued ahead of the picture and played by
// the game clock's tick when their moment arrives.
#include <cstdint>

#include "core/core_services.h"  // activeVoiceCount, kept by the core

constexpr int PENDING_SOUND_ROWS = 255;
constexpr int PENDING_SOUND_LAST_ROW = 254;
constexpr int SOUND_VOICE_COUNT = 256;
constexpr int SOUND_VOICE_BUSY_LIMIT = 250;  // the physics waits while more are active
constexpr uint8_t VOICE_SCHEDULED = 8;
constexpr uint8_t VOICE_NO_CHANNEL = 255;

struct SoundEvent {
  int16_t slot;
  int16_t volume;       // hundredths of a decibel, 0 loudest
  int32_t delay;        // clock ticks
  int32_t backEndValue; // carried along, not used
};

struct SoundVoice {
  uint8_t state;
  uint8_t channel;
  int16_t volume;
  int16_t slot;
  int32_t delay;
  int32_t backEndValue;
  int16_t next;
  int16_t prev;
};

extern SoundEvent pendingSounds[PENDING_SOUND_ROWS];
extern int pendingSoundCount;
extern SoundVoice soundVoices[SOUND_VOICE_COUNT];
extern int16_t freeVoiceHead;
extern int16_t activeVoiceHead;
extern int16_t activeVoiceTail;
extern uint8_t flushSoundsF;
extern uint8_t effectsOn;         // the sound-effects preference

// Queues slot at volume after delay play-clock ticks, when effects are on. a and b are
// not used; backEndByte points at a byte stored with the event (null reads as 0).
void QueueSoundEvent(int a, const int8_t* backEndByte, int volume, int delay, int b, int slot);
// Builds the voice pool and installs SoundQueueTick as the game clock's tick callback.
void InitSoundQueue();
// The next tick frees every scheduled voice without playing it.
void FlushSoundQueue();
// Master volume 100 when on, 0 when off.
void SetSoundEffectsOn(int on);
// The clock's tick callback: advanced is 1 when the clock reached a new maximum, delta
// the ticks elapsed.
void SoundQueueTick(int advanced, uint32_t delta);
void ScheduleQueuedSounds();
void FreeVoice(int voice);
void PlayVoice(int voice);
void StopVoiceChannel(int voice);
void PlayAndFreeVoice(int voice);
