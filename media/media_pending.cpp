// Movies are not built yet: no session ever starts.
#include "media/movies.h"

int movieShowingF = 0;

int PlayMovies(int) { return 0; }
void MovieControl(int) {}
int MovieFrame(int) { return 0; }
void MovieNotifyActivation(int) {}
void MovieRequestStop() {}
void StopMovies() {}

// Sound is not built yet: no device, nothing queued.
#include "media/sound_effects.h"
#include "media/sound_queue.h"

int32_t soundCreateResult = 0;
int DSInitSounds() { return 0; }
void DSTerm() {}
int DSPlaySound(int, int) { return 0; }
void DSSetMasterVolume(int) {}

SoundEvent pendingSounds[PENDING_SOUND_ROWS];
int pendingSoundCount = 0;
SoundVoice soundVoices[SOUND_VOICE_COUNT];
int16_t freeVoiceHead = -1;
int16_t activeVoiceHead = -1;
int16_t activeVoiceTail = -1;
int16_t activeVoiceCount = 0;
uint8_t flushSoundsF = 0;
uint8_t effectsOn = 0;
void QueueSoundEvent(int, const int8_t*, int, int, int, int) {}
void InitSoundQueue() {}
void FlushSoundQueue() {}
void SetSoundEffectsOn(int) {}
void SoundQueueTick(int, uint32_t) {}
void ScheduleQueuedSounds() {}
void FreeVoice(int) {}
void PlayVoice(int) {}
void StopVoiceChannel(int) {}
void PlayAndFreeVoice(int) {}
