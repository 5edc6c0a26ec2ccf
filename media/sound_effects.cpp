// The 22 sound-effect slots: device start-up, buffers made from the WAVE resources, and
// playing a slot through its next free buffer.
#include "media/sound_objects.h"

#include <cstring>

#include "core/game_clock.h"
#include "media/wave_file.h"
#include "platform/log/debug_log.h"
#include "media/media_state.h"

// Opens the sound device, builds a set of interchangeable buffers for each slot in this table, and
// plays a slot by number at a given volume. DSInitSounds must run first and DSTerm last; in
// between, DSPlaySound either joins a start made moments ago or takes a buffer from
// DSNextFreeBuffer. The device, the slots and the merge window are shared through mediaState. A
// row's index is its slot number, so the order must match the SOUND_ constants: the cushion, for
// example, is row 6.
const SoundSlotSpec soundSlotSpecs[SOUND_SLOT_COUNT] = {
    {121, 2},                                                // rack
    {112, 12}, {251, 12}, {252, 12}, {114, 12},              // clicks, soft to hard
    {117, 3},                                                // cue strike
    {124, 12},                                               // cushion
    {265, 2}, {264, 2}, {263, 2}, {262, 2}, {261, 2}, {260, 2},  // pockets, slow to fast
    {246, 2}, {284, 2}, {285, 2},                            // miscues
    {245, 2},                                                // cue ball into the slate
    {277, 4}, {279, 4}, {280, 4}, {281, 4}, {282, 4},        // landings, soft to hard
};

SoundStartObserver soundStartObserver = nullptr;

namespace {

constexpr uint32_t PRIMARY_RATE = 22050;
constexpr int MASTER_FULL = 100;
// One level is a quarter of a decibel: level 60 gives 60 x 25 - 2500 = -1000.
constexpr int MASTER_STEP = 25;
constexpr int MASTER_FLOOR = -2500;

int ClampVolume(int volume) {
  if (volume > SND_VOLUME_MAX) return SND_VOLUME_MAX;
  if (volume < SND_VOLUME_MIN) return SND_VOLUME_MIN;
  return volume;
}

}  // namespace

const char* DSErrorText(int32_t result) {
  switch (result) {
    case SND_OK: return "DS_OK";
    case SNDERR_ALLOCATED: return "DSERR_ALLOCATED";
    case SNDERR_INVALIDPARAM: return "DSERR_INVALIDPARAM";
    case SNDERR_INVALIDCALL: return "DSERR_INVALIDCALL";
    case SNDERR_NODRIVER: return "DSERR_NODRIVER";
    case SNDERR_OUTOFMEMORY: return "DSERR_OUTOFMEMORY";
    case SNDERR_BUFFERLOST: return "DSERR_BUFFERLOST";
    case SNDERR_GENERIC: return "DSERR_GENERIC";
    default: return "Unknown DS error code";
  }
}

// The primary buffer goes before the device that made it. Clearing both pointers lets DSEnable
// call this from any failed step, and lets it start afresh later.
void DSRelease() {
  if (mediaState.primarySoundBuffer) SndReleaseBuffer(mediaState.primarySoundBuffer);
  mediaState.primarySoundBuffer = nullptr;
  if (mediaState.directSound) SndReleaseDevice(mediaState.directSound);
  mediaState.directSound = nullptr;
}

// Each failure after the device is created goes through DSRelease, so a return of 0 leaves no
// half-open device behind. A repeated call while the device is open changes nothing and returns 1.
int DSEnable(void* window) {
  if (mediaState.directSound) {
    DebugLog(2, "DSEnable, already enabled");
    return 1;
  }
  // Keeps the result of the creation alone: when a later step fails, this still reads SND_OK
  // although DSEnable returns 0.
  mediaState.soundCreateResult = SndCreateDevice(&mediaState.directSound);
  if (mediaState.soundCreateResult != SND_OK) {
    DebugLog(2, "DirectSoundCreate FAILED, %s", DSErrorText(mediaState.soundCreateResult));
    mediaState.directSound = nullptr;
    return 0;
  }
  if (SndSetCooperativeLevel(mediaState.directSound, window, SND_COOP_EXCLUSIVE) != SND_OK) {
    DebugLog(2, "SetCooperativeLevel FAILED");
    DSRelease();
    return 0;
  }
  const SndBufferDesc desc{SND_BUFFER_PRIMARY, 0, nullptr};
  if (SndCreateBuffer(mediaState.directSound, &desc, &mediaState.primarySoundBuffer) != SND_OK) {
    DebugLog(2, "CreateSoundBuffer For Primary Buffer FAILED");
    DSRelease();
    return 0;
  }
  SndCaps caps{};
  if (SndGetCaps(mediaState.directSound, &caps) != SND_OK) {
    DebugLog(2, "Unable to get capabilities of sound system");
    DSRelease();
    return 0;
  }
  // Takes the best layout the device reports. Stereo at 16 bits gives a blockAlign of 2 x 2 = 4
  // and 22050 x 4 = 88200 bytes a second; mono at 8 bits gives 1 and 22050.
  SndFormat f{};
  f.formatTag = SND_FORMAT_PCM;
  f.channels = (caps.flags & SND_CAPS_PRIMARY_STEREO) ? 2 : 1;
  f.bitsPerSample = (caps.flags & SND_CAPS_PRIMARY_16BIT) ? 16 : 8;
  f.samplesPerSec = PRIMARY_RATE;
  f.blockAlign = static_cast<uint16_t>(f.channels * (f.bitsPerSample / 8));
  f.avgBytesPerSec = f.blockAlign * PRIMARY_RATE;
  if (SndSetFormat(mediaState.primarySoundBuffer, &f) != SND_OK) {
    DebugLog(2, "SetFormat For Primary Buffer FAILED");
    DSRelease();
    return 0;
  }
  SndSetVolume(mediaState.primarySoundBuffer, SOUND_MIX_HEADROOM);
  // Looping keeps the output running between effects. A failure here or in the volume call above
  // is not reported.
  SndPlay(mediaState.primarySoundBuffer, SND_PLAY_LOOPING);
  return 1;
}

// A lock may hand the range back in two pieces, so the second copy continues at samples + bytes1.
// The byte count must not exceed the buffer's size.
int DSFillBuffer(SndBuffer* buffer, const uint8_t* samples, uint32_t bytes) {
  void *part1 = nullptr, *part2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  if (SndLock(buffer, 0, bytes, &part1, &bytes1, &part2, &bytes2) != SND_OK) return 0;
  std::memcpy(part1, samples, bytes1);
  if (part2) std::memcpy(part2, samples + bytes1, bytes2);
  return SndUnlock(buffer, part1, bytes1, part2, bytes2) == SND_OK;
}

// The caller owns the returned buffer. With a blockAlign of 4, a recording of 1003 bytes is cut to
// 1000.
SndBuffer* DSCreateWaveBuffer(SndDevice* device, int waveId) {
  SndFormat format{};
  const uint8_t* samples = nullptr;
  uint32_t bytes = 0;
  if (!FindWaveResource(waveId, &format, &samples, &bytes)) return nullptr;
  // A trailing part of a sample frame cannot be played.
  if (format.blockAlign) bytes -= bytes % format.blockAlign;
  const SndBufferDesc desc{SND_BUFFER_STATIC | SND_BUFFER_CTRL_VOLUME | SND_BUFFER_CTRL_PAN |
                               SND_BUFFER_CTRL_FREQUENCY, bytes, &format};
  SndBuffer* buffer = nullptr;
  if (SndCreateBuffer(device, &desc, &buffer) != SND_OK) return nullptr;
  if (!DSFillBuffer(buffer, samples, bytes)) {
    SndReleaseBuffer(buffer);
    return nullptr;
  }
  return buffer;
}

// Copes with a partly built sound, since the buffer array starts out zeroed. The samples are left
// alone because they belong to the loaded resource.
void DSFreeSound(SoundSlot* sound) {
  if (!sound) return;
  for (int i = 0; i < sound->bufferCount; i++)
    if (sound->buffers[i]) SndReleaseBuffer(sound->buffers[i]);
  delete[] sound->buffers;
  delete sound;
}

SoundSlot* DSCreateSound(SndDevice* device, int waveId, int n) {
  if (!device) return nullptr;
  SndFormat format{};
  const uint8_t* samples = nullptr;
  uint32_t bytes = 0;
  if (!FindWaveResource(waveId, &format, &samples, &bytes)) return nullptr;
  if (n < 1) n = 1;
  SoundSlot* sound = new (std::nothrow) SoundSlot{};
  if (!sound) return nullptr;
  sound->buffers = new (std::nothrow) SndBuffer*[n]();
  if (!sound->buffers) {
    delete sound;
    return nullptr;
  }
  sound->waveId = waveId;
  sound->samples = samples;
  // This is the untrimmed length; DSRefillBuffer has to trim it again before filling.
  sound->sampleBytes = bytes;
  sound->bufferCount = n;
  sound->buffers[0] = DSCreateWaveBuffer(device, waveId);
  if (!sound->buffers[0]) {
    DSFreeSound(sound);
    return nullptr;
  }
  for (int i = 1; i < n; i++) {
    // A duplicate shares the first buffer's sample memory. When duplication fails, the recording
    // is loaded into a buffer of its own instead.
    if (SndDuplicateBuffer(device, sound->buffers[0], &sound->buffers[i]) == SND_OK) continue;
    sound->buffers[i] = DSCreateWaveBuffer(device, waveId);
    if (!sound->buffers[i]) {
      DSFreeSound(sound);
      return nullptr;
    }
  }
  return sound;
}

// Restoring a lost buffer brings back its memory but not its contents, so the samples are copied
// in again.
int DSRefillBuffer(SoundSlot* sound, SndBuffer* buffer) {
  if (SndRestore(buffer) != SND_OK) return 0;
  uint32_t bytes = sound->sampleBytes;
  SndFormat format{};
  if (SndGetFormat(buffer, &format) == SND_OK && format.blockAlign)
    bytes -= bytes % format.blockAlign;
  return DSFillBuffer(buffer, sound->samples, bytes);
}

// Buffers are started in ring order and hold the same recording, so the one after current is the
// oldest. Looking one step ahead is therefore enough: if that one is still busy, so are the
// others.
SndBuffer* DSNextFreeBuffer(SoundSlot* sound) {
  SndBuffer* buffer = sound->buffers[sound->current];
  uint32_t status = 0;
  if (SndGetStatus(buffer, &status) != SND_OK) status = 0;  // counts as idle
  if (status & SND_STATUS_PLAYING) {
    if (sound->bufferCount == 1) return nullptr;  // the sound is skipped
    sound->current = (sound->current + 1) % sound->bufferCount;
    buffer = sound->buffers[sound->current];
    if (SndGetStatus(buffer, &status) != SND_OK) status = 0;
    if (status & SND_STATUS_PLAYING) {
      // Every buffer busy: the oldest one starts again.
      SndStop(buffer);
      // Stopping keeps the play position, so without this the sound would resume midway.
      SndSetCurrentPosition(buffer, 0);
    }
  }
  // Tested last, so it covers whichever buffer was chosen above.
  if (status & SND_STATUS_BUFFERLOST) {
    if (!DSRefillBuffer(sound, buffer)) return nullptr;
  }
  return buffer;
}

// Plays at the volume the buffer already has and records no start, so DSPlaySound cannot join it.
int DSPlaySoundObject(SoundSlot* sound, uint32_t flags) {
  if (!sound) return 0;
  if ((flags & SND_PLAY_LOOPING) && sound->bufferCount > 1) return 0;
  SndBuffer* buffer = DSNextFreeBuffer(sound);
  if (!buffer) return 0;
  return SndPlay(buffer, flags) == SND_OK;
}

// Carries on after a failure so that the remaining buffers still get the volume.
int DSSetSoundVolume(SoundSlot* sound, int volume) {
  if (!sound) return 0;
  volume = ClampVolume(volume);
  int ok = 1;
  for (int i = 0; i < sound->bufferCount; i++)
    if (SndSetVolume(sound->buffers[i], volume) != SND_OK) ok = 0;
  return ok;
}

int DSStopSound(SoundSlot* sound) {
  if (!sound) return 0;
  for (int i = 0; i < sound->bufferCount; i++) {
    SndStop(sound->buffers[i]);
    SndSetCurrentPosition(sound->buffers[i], 0);
  }
  return 1;
}

int DSInitSounds() {
  if (!DSEnable(nullptr)) return 0;
  // Sounds started within one mixing period begin on the same output sample.
  const uint32_t period = SndGetMixPeriodMs(mediaState.directSound);
  mediaState.soundMergeWindowMs = period > SOUND_MERGE_MIN_MS ? period : SOUND_MERGE_MIN_MS;
  for (int slot = 0; slot < SOUND_SLOT_COUNT; slot++) {
    // A second call fills just the empty slots. A slot that cannot be built stays null, and
    // DSPlaySound returns 0 for it.
    if (mediaState.soundSlots[slot]) continue;
    mediaState.soundSlots[slot] =
        DSCreateSound(mediaState.directSound, soundSlotSpecs[slot].waveId, soundSlotSpecs[slot].buffers);
  }
  DSSetMasterVolume(MASTER_FULL);
  return 1;
}

// Slots go first: their buffers came from the device and their samples point into the wave
// resources.
void DSTerm() {
  for (SoundSlot*& sound : mediaState.soundSlots) {
    DSFreeSound(sound);
    sound = nullptr;
  }
  DSRelease();
  FreeWaveResources();
}

void DSSetMasterVolume(int level) {
  const int volume = level == 0 ? 0 : level * MASTER_STEP + MASTER_FLOOR;
  for (SoundSlot* sound : mediaState.soundSlots) DSSetSoundVolume(sound, volume);
}

namespace {

// A start less than the merge window after the slot's latest one joins it: copies of one
// recording started together would add up in phase. The joined start sounds at the
// loudest volume asked of it. Every recording outlasts the window, so the latest start's
// buffer is still sounding.
bool JoinLatestStart(int slot, SoundSlot* sound, int volume, uint32_t now) {
  // Unsigned subtraction survives the clock wrapping round: from 0xFFFFFFFA to 4 is 10 ms. startMs
  // does not move on a join, so with a 10 ms window and a start at 100, a request at 106 joins and
  // one at 112 starts anew.
  if (!sound->startBuffer || now - sound->startMs >= mediaState.soundMergeWindowMs) return false;
  if (volume > sound->startVolume) {
    if (SndSetVolume(sound->startBuffer, volume) != SND_OK) DebugLog(2, "DSP Set Sound Failed");
    sound->startVolume = volume;
  }
  if (soundStartObserver)
    soundStartObserver(slot, sound->startBuffer, sound->startVolume, sound->startMs);
  return true;
}

}  // namespace

int DSPlaySound(int slot, int volume) {
  if (!mediaState.directSound) return 0;
  if (slot < 0 || slot >= SOUND_SLOT_COUNT || !mediaState.soundSlots[slot]) {
    DebugLog(2, "DSP sound NULL");
    return 0;
  }
  SoundSlot* sound = mediaState.soundSlots[slot];
  // Clamped before the merge test, so that startVolume is compared with a value in the same range.
  volume = ClampVolume(volume);
  const uint32_t now = ClockReadTime();
  if (JoinLatestStart(slot, sound, volume, now)) return 1;
  // Only the buffer about to play takes the new volume, so that the earlier plays of the
  // same effect still sounding keep their own loudness.
  SndBuffer* buffer = DSNextFreeBuffer(sound);
  if (!buffer) {
    DebugLog(2, "DSP Play Failed");
    return 0;
  }
  // A failed volume change is logged, and the play goes ahead at the buffer's former volume.
  if (SndSetVolume(buffer, volume) != SND_OK) DebugLog(2, "DSP Set Sound Failed");
  if (SndPlay(buffer, 0) != SND_OK) {
    DebugLog(2, "DSP Play Failed");
    return 0;
  }
  // Recorded after the play has succeeded; otherwise later requests could join a start that never
  // sounded.
  sound->startBuffer = buffer;
  sound->startMs = now;
  sound->startVolume = volume;
  if (soundStartObserver) soundStartObserver(slot, buffer, volume, now);
  return 1;
}
