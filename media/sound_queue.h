#pragma once
// Delayed sound-effect queue: collisions are queued ahead of the picture and played by
// the game clock's tick when their moment arrives.
#include <cstdint>

#include "core/core_services.h"  // activeVoiceCount, kept by the core

// Queues slot at volume after delay play-clock ticks, when effects are on. a and b are
// not used; backEndByte points at a byte stored with the event (null reads as 0).
void QueueSoundEvent(int a, const int8_t* backEndByte, int volume, int delay, int b, int slot);
// Builds the voice pool and installs SoundQueueTick as the game clock's tick callback.
void InitSoundQueue();
// The next tick frees every scheduled voice without playing it.
void FlushSoundQueue();
// Master volume 100 when on, 0 when off.
void SetSoundEffectsOn(int on);
