// The delayed sound-effect queue: events wait in a pending list until the next clock tick
// moves them into voices, whose delays the ticks count down to the moment they sound.
#include "media/sound_queue.h"
#include "media/media_local.h"

#include <cstdint>

#include "core/game_clock.h"
#include "media/sound_objects.h"
#include "core/core_state.h"
#include "media/media_state.h"

SoundEvent pendingSounds[PENDING_SOUND_ROWS];
int pendingSoundCount = 0;
SoundVoice soundVoices[SOUND_VOICE_COUNT];
int16_t freeVoiceHead = -1;
int16_t activeVoiceHead = -1;
int16_t activeVoiceTail = -1;
uint8_t flushSoundsF = 0;

namespace {

constexpr int VOICE_DROP_LIMIT = SOUND_VOICE_COUNT - 1;  // more active voices drop events
constexpr int MASTER_ON = 100;
constexpr int MASTER_OFF = 0;

bool lastRowFilled = false;  // the count has stopped and the last row holds an event

// The second back end's hooks: it has none here, so they do nothing.
void BackEndSetVolume(int) {}
void BackEndStopChannel(uint8_t) {}

bool ValidVoice(int v) { return v >= 0 && v < SOUND_VOICE_COUNT; }

void UnlinkActive(int v) {
  SoundVoice& voice = soundVoices[v];
  if (voice.prev >= 0) soundVoices[voice.prev].next = voice.next;
  else activeVoiceHead = voice.next;
  if (voice.next >= 0) soundVoices[voice.next].prev = voice.prev;
  else activeVoiceTail = voice.prev;
}

}  // namespace

void InitSoundQueue() {
  for (int v = 0; v < SOUND_VOICE_COUNT; v++) {
    SoundVoice& voice = soundVoices[v];
    voice = SoundVoice{};
    voice.channel = VOICE_NO_CHANNEL;
    voice.next = static_cast<int16_t>(v + 1 < SOUND_VOICE_COUNT ? v + 1 : -1);
    voice.prev = static_cast<int16_t>(v - 1);
  }
  freeVoiceHead = 0;
  activeVoiceHead = -1;
  activeVoiceTail = -1;
  simState.activeVoiceCount = 0;
  pendingSoundCount = 0;
  lastRowFilled = false;
  flushSoundsF = 0;
  ClockSetTickCallback(SoundQueueTick);
}

void QueueSoundEvent(int, const int8_t* backEndByte, int volume, int delay, int, int slot) {
  if (!mediaState.effectsOn) return;
  SoundEvent& e = pendingSounds[pendingSoundCount];
  e.slot = static_cast<int16_t>(slot);
  e.volume = static_cast<int16_t>(volume < SOUND_VOLUME_SILENT ? SOUND_VOLUME_SILENT
                                  : volume > 0 ? 0 : volume);
  e.delay = delay;
  e.backEndValue = backEndByte ? *backEndByte : 0;
  // Once the list is full, every further event takes the last row.
  if (pendingSoundCount < PENDING_SOUND_LAST_ROW) pendingSoundCount++;
  else lastRowFilled = true;
}

void ScheduleQueuedSounds() {
  // Without a sound device nothing could ever play: no voice is taken, so the count that
  // holds the physics back stays at 0.
  if (!mediaState.directSound) {
    pendingSoundCount = 0;
    lastRowFilled = false;
    return;
  }
  // The last row is scheduled too once the count has stopped at it.
  const int rows = pendingSoundCount + (lastRowFilled ? 1 : 0);
  for (int i = 0; i < rows; i++) {
    const SoundEvent& e = pendingSounds[i];
    if (simState.activeVoiceCount > VOICE_DROP_LIMIT || freeVoiceHead < 0) continue;
    const int v = freeVoiceHead;
    SoundVoice& voice = soundVoices[v];
    freeVoiceHead = voice.next;
    if (freeVoiceHead >= 0) soundVoices[freeVoiceHead].prev = -1;
    voice.prev = activeVoiceTail;
    voice.next = -1;
    if (activeVoiceTail >= 0) soundVoices[activeVoiceTail].next = static_cast<int16_t>(v);
    else activeVoiceHead = static_cast<int16_t>(v);
    activeVoiceTail = static_cast<int16_t>(v);
    simState.activeVoiceCount++;
    voice.state = VOICE_SCHEDULED;
    voice.channel = VOICE_NO_CHANNEL;
    voice.slot = e.slot;
    voice.volume = e.volume;
    voice.delay = e.delay;
    voice.backEndValue = e.backEndValue;
    BackEndSetVolume(e.volume);
  }
  pendingSoundCount = 0;
  lastRowFilled = false;
}

void StopVoiceChannel(int v) {
  if (!ValidVoice(v)) return;
  SoundVoice& voice = soundVoices[v];
  if (voice.channel == VOICE_NO_CHANNEL) return;
  BackEndStopChannel(voice.channel);
  voice.channel = VOICE_NO_CHANNEL;
}

void FreeVoice(int v) {
  if (!ValidVoice(v) || soundVoices[v].state != VOICE_SCHEDULED) return;
  StopVoiceChannel(v);
  UnlinkActive(v);
  SoundVoice& voice = soundVoices[v];
  voice.state = 0;
  voice.prev = -1;
  voice.next = freeVoiceHead;
  if (freeVoiceHead >= 0) soundVoices[freeVoiceHead].prev = static_cast<int16_t>(v);
  freeVoiceHead = static_cast<int16_t>(v);
  simState.activeVoiceCount--;
}

void PlayVoice(int v) {
  if (ValidVoice(v)) DSPlaySound(soundVoices[v].slot, soundVoices[v].volume);
}

void PlayAndFreeVoice(int v) {
  PlayVoice(v);
  FreeVoice(v);
}

void SoundQueueTick(int advanced, uint32_t delta) {
  ScheduleQueuedSounds();
  // Delays count in int32; a delta beyond that range is due at once anyway.
  const int32_t step = delta > INT32_MAX ? INT32_MAX : static_cast<int32_t>(delta);
  int v = activeVoiceHead;
  while (v >= 0) {
    const int next = soundVoices[v].next;
    if (flushSoundsF) {
      FreeVoice(v);
    } else {
      SoundVoice& voice = soundVoices[v];
      if (advanced == 1) voice.delay = voice.delay < INT32_MIN + step ? INT32_MIN : voice.delay - step;
      if (voice.delay <= 0) PlayAndFreeVoice(v);
    }
    v = next;
  }
  flushSoundsF = 0;
}

void FlushSoundQueue() { flushSoundsF = 1; }

void SetSoundEffectsOn(int on) { DSSetMasterVolume(on ? MASTER_ON : MASTER_OFF); }
