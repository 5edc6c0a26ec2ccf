#pragma once
// The sound queue's voice pool and pending rows, which only the sound queue, the sound
// effects and their tests and benchmarks reach.
#include <cstdint>

#include "media/sound_queue.h"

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

// The clock's tick callback: advanced is 1 when the clock reached a new maximum, delta
// the ticks elapsed.
void SoundQueueTick(int advanced, uint32_t delta);
void ScheduleQueuedSounds();
void FreeVoice(int voice);
void PlayVoice(int voice);
void StopVoiceChannel(int voice);
void PlayAndFreeVoice(int voice);
