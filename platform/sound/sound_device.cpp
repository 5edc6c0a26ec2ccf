// The sound device and its static buffers on OpenAL.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/sound/sound_local.h"

#include <AL/alext.h>

namespace {

// These bounds serve ValidFormat for a buffer's own rate and SndSetFrequency for its playing rate,
// so both accept the same range, ends included.
constexpr uint32_t MIN_FREQUENCY = 100;
constexpr uint32_t MAX_FREQUENCY = 200000;
// Cap on the sources NewSource hands out, static and stream buffers together. SndGetCaps reports
// the same number.
constexpr uint32_t MAX_SOURCES = 256;

// Any value but SND_OK makes SndCreateDevice return it before OpenAL is touched. It holds until
// SndForceCreateFailure sets SND_OK again.
int32_t forcedCreateResult = SND_OK;

using Guard = std::lock_guard<std::recursive_mutex>;

// The block alignment must agree with the other fields: 16-bit stereo needs 2 * 2 = 4. Later code
// divides by blockAlign and takes the channel and bit tests for granted, so a format has to pass
// here before it is stored.
bool ValidFormat(const SndFormat& f) {
  return f.formatTag == SND_FORMAT_PCM && (f.channels == 1 || f.channels == 2) &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec >= MIN_FREQUENCY &&
         f.samplesPerSec <= MAX_FREQUENCY && f.blockAlign == f.channels * (f.bitsPerSample / 8);
}

// A frequency of 0 passes no attributes and leaves the output rate to OpenAL. On success the new
// context is already current; on failure the current one is left as it was.
ALCcontext* CreateContext(ALCdevice* device, uint32_t frequency) {
  const ALCint attrs[] = {ALC_FREQUENCY, static_cast<ALCint>(frequency), 0};
  ALCcontext* context = alcCreateContext(device, frequency ? attrs : nullptr);
  if (context) {
    alcMakeContextCurrent(context);
    alDistanceModel(AL_NONE);  // effects are heard at their own level wherever they sit
  }
  return context;
}

// Returns 0 when the cap is reached or OpenAL has no source left. sourceCount must match the live
// sources, since SndSetFormat changes the output rate only when it is zero; DeleteSource takes the
// count down again.
ALuint NewSource(SndDevice* device) {
  if (device->sourceCount >= static_cast<int>(MAX_SOURCES)) return 0;
  // OpenAL keeps an error until it is read. Reading it here drops an older one, so the check after
  // alGenSources tells of that call alone.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  // Positions are taken relative to the listener, which SndSetPan relies on to place a sound left
  // or right.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  device->sourceCount++;
  return source;
}

// A source of 0 is accepted, so a primary buffer, which has none, can be released by the same
// path.
void DeleteSource(SndDevice* device, ALuint source) {
  if (!source) return;
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
  device->sourceCount--;
}

// Uploads a static buffer's memory to OpenAL. Sources using the old data are detached
// for the upload and go on where they were.
int32_t UploadShared(SndDevice* device, SndShared* shared) {
  struct User { ALuint source; ALint state; ALint offset; };
  std::vector<User> users;
  for (SndBuffer* b : device->buffers) {
    if (b->shared != shared || !b->source) continue;
    User u{b->source, 0, 0};
    // State and offset are read before the stop, which would lose both.
    alGetSourcei(b->source, AL_SOURCE_STATE, &u.state);
    alGetSourcei(b->source, AL_BYTE_OFFSET, &u.offset);
    alSourceStop(b->source);
    // OpenAL refuses new data for a buffer that is still attached to a source, so each user has to
    // let go of it first.
    alSourcei(b->source, AL_BUFFER, 0);
    users.push_back(u);
  }
  alGetError();
  alBufferData(shared->alBuffer, shared->alFormat, shared->memory.data(),
               static_cast<ALsizei>(shared->memory.size()),
               static_cast<ALsizei>(shared->format.samplesPerSec));
  const bool ok = alGetError() == AL_NO_ERROR;
  // The sources are attached again even when the upload failed, and only then is the failure
  // returned.
  for (const User& u : users) {
    alSourcei(u.source, AL_BUFFER, static_cast<ALint>(shared->alBuffer));
    if (u.state == AL_PLAYING || u.state == AL_PAUSED) {
      // The offset is set after the buffer is attached, because attaching starts the source from
      // the beginning of the data.
      alSourcei(u.source, AL_BYTE_OFFSET, u.offset);
      if (u.state == AL_PLAYING) alSourcePlay(u.source); else alSourcePause(u.source);
    }
  }
  return ok ? SND_OK : SNDERR_GENERIC;
}

// Drops one reference; the last one frees the OpenAL buffer and the memory. The sources using the
// buffer must be gone by then, as OpenAL does not delete a buffer that is attached.
void ReleaseShared(SndShared* shared) {
  if (!shared || --shared->refs > 0) return;
  if (shared->alBuffer) alDeleteBuffers(1, &shared->alBuffer);
  delete shared;
}

// Takes a reference on `shared` only when it succeeds. On null the caller still owns `shared` as
// before. The new buffer is in device->buffers on return, so UploadShared and SndReleaseDevice
// find it.
SndBuffer* NewSecondary(SndDevice* device, uint32_t flags, SndShared* shared) {
  SndBuffer* b = new SndBuffer;
  b->device = device;
  b->flags = flags;
  b->shared = shared;
  b->source = NewSource(device);
  if (!b->source) {
    delete b;
    return nullptr;
  }
  shared->refs++;
  device->buffers.push_back(b);
  return b;
}

bool IsPlaying(SndBuffer* b) {
  if (b->stream) return SndStreamPlaying(b);
  ALint state = 0;
  alGetSourcei(b->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

}  // namespace

// Expects a format that passed ValidFormat: whatever is not mono counts as stereo, and whatever is
// not 8-bit as 16-bit.
ALenum SndAlFormat(const SndFormat& f) {
  if (f.channels == 1) return f.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return f.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// Volume is in hundredths of a decibel. A volume of -600 is -6 dB and gives 10^(-0.3), about 0.5.
// The lowest setting is made true silence, which the formula would never quite reach.
float SndVolumeToGain(int32_t volume) {
  if (volume <= SND_VOLUME_MIN) return 0.0f;
  if (volume >= SND_VOLUME_MAX) return 1.0f;
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

void SndForceCreateFailure(int32_t result) { forcedCreateResult = result; }

// Looks for a playback device by file name: "pcmC0D0p" counts, the capture device "pcmC0D0c" does
// not. A folder that is missing or cannot be read gives false.
bool SndHardwarePresent(const char* deviceFolder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(deviceFolder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
  }
  return false;
}

int32_t SndCreateDevice(SndDevice** out) {
  if (!out) return SNDERR_INVALIDPARAM;
  *out = nullptr;
  if (forcedCreateResult != SND_OK) return forcedCreateResult;
  ALCdevice* alDevice = alcOpenDevice(nullptr);
  if (!alDevice) {
    // Devices that are listed but cannot be opened are held by someone else, provided the
    // machine has sound hardware at all: the sound library lists its default output even
    // where there is none. The full list names the outputs of the back ends; the short one
    // always holds the library's own name, even on a machine without any output.
    const ALCchar* names =
        alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT")
            ? alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER)
        : alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT")
            ? alcGetString(nullptr, ALC_DEVICE_SPECIFIER)
            : nullptr;
    return names && names[0] && SndHardwarePresent("/dev/snd") ? SNDERR_ALLOCATED
                                                               : SNDERR_NODRIVER;
  }
  SndDevice* device = new SndDevice;
  device->alDevice = alDevice;
  device->context = CreateContext(alDevice, 0);
  if (!device->context) {
    alcCloseDevice(alDevice);
    delete device;
    return SNDERR_GENERIC;
  }
  *out = device;
  return SND_OK;
}

// The order matters. The pump thread is joined first, without holding the device lock, so it can
// finish its work and no longer touches buffers. The buffers then go while the context is still
// current, and the context goes before its device is closed.
void SndReleaseDevice(SndDevice* device) {
  if (!device) return;
  device->pumpStop = true;
  if (device->pump.joinable()) device->pump.join();
  while (!device->buffers.empty()) SndReleaseBuffer(device->buffers.back());
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(device->context);
  alcCloseDevice(device->alDevice);
  delete device;
}

int32_t SndSetCooperativeLevel(SndDevice* device, void*, int32_t level) {
  if (!device) return SNDERR_INVALIDPARAM;
  if (level < SND_COOP_NORMAL || level > SND_COOP_EXCLUSIVE) return SNDERR_INVALIDPARAM;
  device->coopLevel = level;
  return SND_OK;
}

int32_t SndGetCaps(SndDevice* device, SndCaps* caps) {
  if (!device || !caps) return SNDERR_INVALIDPARAM;
  caps->flags = SND_CAPS_PRIMARY_MONO | SND_CAPS_PRIMARY_STEREO | SND_CAPS_PRIMARY_8BIT |
                SND_CAPS_PRIMARY_16BIT;
  caps->maxSecondaryBuffers = MAX_SOURCES;
  return SND_OK;
}

// Builds one of three kinds. A primary buffer has neither memory nor source and stands for the
// output; later calls know it by its null `shared`. A static buffer is uploaded whole to one
// OpenAL buffer. A stream keeps its memory as a ring and is handed to the SndStream functions and
// the pump.
int32_t SndCreateBuffer(SndDevice* device, const SndBufferDesc* desc, SndBuffer** out) {
  if (!out) return SNDERR_INVALIDPARAM;
  *out = nullptr;
  if (!device || !desc) return SNDERR_INVALIDPARAM;
  // The lock is recursive: SndReleaseBuffer, called below on failure, takes it again on this
  // thread.
  Guard guard(device->lock);
  if (desc->flags & SND_BUFFER_PRIMARY) {
    if (desc->bytes != 0 || desc->format) return SNDERR_INVALIDPARAM;
    SndBuffer* b = new SndBuffer;
    b->device = device;
    b->flags = desc->flags;
    device->buffers.push_back(b);
    *out = b;
    return SND_OK;
  }
  // The size must be whole frames: with a blockAlign of 4, 1000 bytes are accepted and 1002 are
  // not.
  if (!desc->format || !ValidFormat(*desc->format) || desc->bytes == 0 ||
      desc->bytes % desc->format->blockAlign != 0)
    return SNDERR_INVALIDPARAM;
  SndShared* shared = new SndShared;
  shared->format = *desc->format;
  shared->alFormat = SndAlFormat(*desc->format);
  try {
    // 8-bit samples are unsigned: their silence is 128.
    shared->memory.assign(desc->bytes, desc->format->bitsPerSample == 8 ? 128 : 0);
  } catch (const std::bad_alloc&) {
    delete shared;
    return SNDERR_OUTOFMEMORY;
  }
  const bool stream = (desc->flags & SND_BUFFER_STREAM) != 0;
  if (!stream) {
    alGetError();
    alGenBuffers(1, &shared->alBuffer);
    if (alGetError() != AL_NO_ERROR) {
      delete shared;
      return SNDERR_OUTOFMEMORY;
    }
  }
  SndBuffer* b = NewSecondary(device, desc->flags, shared);
  if (!b) {
    // NewSecondary failed before counting a reference. Setting it to 1 lets ReleaseShared reach
    // zero and free both the OpenAL buffer and the memory.
    shared->refs = 1;
    ReleaseShared(shared);
    return SNDERR_OUTOFMEMORY;
  }
  if (stream) {
    const int32_t r = SndStreamCreate(b);
    if (r != SND_OK) {
      SndReleaseBuffer(b);
      return r;
    }
    SndStartPump(device);
  } else if (UploadShared(device, shared) != SND_OK) {
    SndReleaseBuffer(b);
    return SNDERR_OUTOFMEMORY;
  } else {
    alSourcei(b->source, AL_BUFFER, static_cast<ALint>(shared->alBuffer));
  }
  *out = b;
  return SND_OK;
}

// The copy has its own source, volume, pan and frequency but shares the sample memory, so writing
// through either buffer changes what both play. Primary and stream buffers cannot be duplicated.
int32_t SndDuplicateBuffer(SndDevice* device, SndBuffer* source, SndBuffer** out) {
  if (!out) return SNDERR_INVALIDPARAM;
  *out = nullptr;
  if (!device || !source || source->device != device) return SNDERR_INVALIDPARAM;
  Guard guard(device->lock);
  if (!source->shared || source->stream) return SNDERR_INVALIDCALL;
  SndBuffer* b = NewSecondary(device, source->flags, source->shared);
  if (!b) return SNDERR_OUTOFMEMORY;
  alSourcei(b->source, AL_BUFFER, static_cast<ALint>(source->shared->alBuffer));
  b->volume = source->volume;
  b->pan = source->pan;
  b->frequency = source->frequency;
  alSourcef(b->source, AL_GAIN, SndVolumeToGain(b->volume));
  SndSetPan(b, b->pan);
  SndSetFrequency(b, b->frequency);
  *out = b;
  return SND_OK;
}

void SndReleaseBuffer(SndBuffer* b) {
  if (!b) return;
  // Kept apart from `b`, because the guard unlocks the device after `b` has been deleted.
  SndDevice* device = b->device;
  Guard guard(device->lock);
  auto& list = device->buffers;
  list.erase(std::remove(list.begin(), list.end(), b), list.end());
  if (b->stream) SndStreamRelease(b);
  // The source goes before the shared data, so that the OpenAL buffer is no longer attached when
  // ReleaseShared deletes it.
  DeleteSource(device, b->source);
  ReleaseShared(b->shared);
  delete b;
}

int32_t SndSetFormat(SndBuffer* b, const SndFormat* format) {
  if (!b || !format) return SNDERR_INVALIDPARAM;
  if (b->shared) return SNDERR_INVALIDCALL;  // only the primary buffer takes a format
  if (!ValidFormat(*format)) return SNDERR_INVALIDPARAM;
  SndDevice* device = b->device;
  Guard guard(device->lock);
  if (device->coopLevel < SND_COOP_PRIORITY) return SNDERR_INVALIDCALL;
  // The output rate can change only while no sound exists on the device.
  if (device->sourceCount == 0 &&
      format->samplesPerSec != device->primaryFormat.samplesPerSec) {
    // The old context is kept until the new one exists, so a failure leaves the device with a
    // working context.
    ALCcontext* context = CreateContext(device->alDevice, format->samplesPerSec);
    if (!context) {
      alcMakeContextCurrent(device->context);
      return SNDERR_GENERIC;
    }
    alcDestroyContext(device->context);
    device->context = context;
  }
  device->primaryFormat = *format;
  return SND_OK;
}

int32_t SndGetFormat(SndBuffer* b, SndFormat* format) {
  if (!b || !format) return SNDERR_INVALIDPARAM;
  *format = b->shared ? b->shared->format : b->device->primaryFormat;
  return SND_OK;
}

// Hands out a range of the sample memory, which wraps at the end. With 1000 bytes, offset 800 and
// 300 bytes wanted, part 1 is the 200 bytes from 800 and part 2 the 100 bytes from 0. A range that
// wraps is refused when the caller gave no room for part 2.
int32_t SndLock(SndBuffer* b, uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                void** part2, uint32_t* bytes2) {
  if (!b || !part1 || !bytes1) return SNDERR_INVALIDPARAM;
  *part1 = nullptr;
  *bytes1 = 0;
  if (part2) *part2 = nullptr;
  if (bytes2) *bytes2 = 0;
  if (!b->shared) return SNDERR_INVALIDCALL;
  Guard guard(b->device->lock);
  SndShared* s = b->shared;
  const uint32_t size = static_cast<uint32_t>(s->memory.size());
  if (s->lost) return SNDERR_BUFFERLOST;
  if (offset >= size || bytes == 0 || bytes > size) return SNDERR_INVALIDPARAM;
  const uint32_t first = std::min(bytes, size - offset);
  if (first < bytes && (!part2 || !bytes2)) return SNDERR_INVALIDPARAM;
  *part1 = s->memory.data() + offset;
  *bytes1 = first;
  if (first < bytes) {
    *part2 = s->memory.data();
    *bytes2 = bytes - first;
  }
  // A stream's ring is read by the refill thread: it waits until the owner unlocks.
  if (b->stream) b->device->lock.lock();
  // The guard drops only its own hold here. For a stream the extra hold remains, so each
  // successful lock needs one SndUnlock, from the same thread; until then other threads wait on
  // the whole device.
  return SND_OK;
}

int32_t SndUnlock(SndBuffer* b, void* part1, uint32_t, void*, uint32_t) {
  if (!b || !b->shared || !part1) return SNDERR_INVALIDPARAM;
  if (b->stream) {
    b->device->lock.unlock();  // the ring is read as it plays
    return SND_OK;
  }
  Guard guard(b->device->lock);
  // The whole memory is uploaded, whatever range was locked. Until this call, changes to a static
  // buffer are not heard.
  return UploadShared(b->device, b->shared);
}

int32_t SndPlay(SndBuffer* b, uint32_t flags) {
  if (!b) return SNDERR_INVALIDPARAM;
  // The primary buffer counts as always playing, so only a looping play makes sense for it and
  // nothing has to be started.
  if (!b->shared) return (flags & SND_PLAY_LOOPING) ? SND_OK : SNDERR_INVALIDPARAM;
  Guard guard(b->device->lock);
  if (b->shared->lost) return SNDERR_BUFFERLOST;
  const bool looping = (flags & SND_PLAY_LOOPING) != 0;
  if (b->stream) return SndStreamPlay(b, looping);
  alGetError();
  alSourcei(b->source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  b->looping = looping;
  ALint state = 0;
  alGetSourcei(b->source, AL_SOURCE_STATE, &state);
  // A sound that is already playing is not restarted; only its looping setting has changed.
  if (state == AL_PLAYING) return SND_OK;
  if (state == AL_PAUSED) {
    alSourcePlay(b->source);
  } else {
    // Rewinding first means a position set while the sound was stopped has to be applied
    // afterwards. It is used once: the next start from rest begins at 0.
    alSourceRewind(b->source);
    if (b->pendingPosition) alSourcei(b->source, AL_BYTE_OFFSET, static_cast<ALint>(b->pendingPosition));
    alSourcePlay(b->source);
    b->pendingPosition = 0;
  }
  return alGetError() == AL_NO_ERROR ? SND_OK : SNDERR_GENERIC;
}

int32_t SndStop(SndBuffer* b) {
  if (!b) return SNDERR_INVALIDPARAM;
  if (!b->shared) return SND_OK;
  Guard guard(b->device->lock);
  if (b->stream) return SndStreamStop(b);
  ALint state = 0;
  alGetSourcei(b->source, AL_SOURCE_STATE, &state);
  // Pausing instead of stopping keeps the place, so a later SndPlay goes on from there.
  if (state == AL_PLAYING) alSourcePause(b->source);
  return SND_OK;
}

int32_t SndGetStatus(SndBuffer* b, uint32_t* status) {
  if (!b || !status) return SNDERR_INVALIDPARAM;
  *status = 0;
  if (!b->shared) {
    *status = SND_STATUS_PLAYING | SND_STATUS_LOOPING;
    return SND_OK;
  }
  Guard guard(b->device->lock);
  if (b->shared->lost) *status |= SND_STATUS_BUFFERLOST;
  // Looping is reported only together with playing; a stopped sound shows neither flag.
  const bool looping = b->stream ? b->stream->looping : b->looping;
  if (IsPlaying(b)) *status |= SND_STATUS_PLAYING | (looping ? SND_STATUS_LOOPING : 0);
  return SND_OK;
}

int32_t SndSetCurrentPosition(SndBuffer* b, uint32_t position) {
  if (!b || !b->shared) return SNDERR_INVALIDPARAM;
  Guard guard(b->device->lock);
  const SndShared* s = b->shared;
  if (position >= s->memory.size()) return SNDERR_INVALIDPARAM;
  // Rounds down to a whole frame: with a blockAlign of 4, 1003 becomes 1000.
  position -= position % s->format.blockAlign;
  if (b->stream) return SndStreamSetPosition(b, position);
  ALint state = 0;
  alGetSourcei(b->source, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING || state == AL_PAUSED) {
    alSourcei(b->source, AL_BYTE_OFFSET, static_cast<ALint>(position));
  } else {
    // Held back for SndPlay, whose rewind would discard an offset set on the source now.
    b->pendingPosition = position;
  }
  return SND_OK;
}

int32_t SndGetCurrentPosition(SndBuffer* b, uint32_t* play, uint32_t* write) {
  if (!b || !b->shared) return SNDERR_INVALIDPARAM;
  Guard guard(b->device->lock);
  uint32_t p = 0, w = 0;
  if (b->stream) {
    SndStreamPump(b);
    p = SndStreamPlayPosition(b);
    w = b->stream->playing ? b->stream->uploadPos : p;
  } else {
    ALint state = 0;
    alGetSourcei(b->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) {
      ALint offset = 0;
      alGetSourcei(b->source, AL_BYTE_OFFSET, &offset);
      p = static_cast<uint32_t>(std::max(offset, 0));
    } else {
      p = b->pendingPosition;
    }
    // A static buffer is read by the mixer a little ahead of what is heard.
    const uint32_t ahead = b->shared->format.avgBytesPerSec / 100;
    const uint32_t size = static_cast<uint32_t>(b->shared->memory.size());
    // About 10 ms ahead, cut to whole frames and wrapped at the end. With avgBytesPerSec 44100 and
    // blockAlign 2, `ahead` is 441, cut to 440, so play position 1000 gives write position 1440. A
    // sound at rest reports the same value for both.
    w = state == AL_PLAYING ? (p + ahead - ahead % b->shared->format.blockAlign) % size : p;
  }
  if (play) *play = p;
  if (write) *write = w;
  return SND_OK;
}

int32_t SndSetVolume(SndBuffer* b, int32_t volume) {
  if (!b) return SNDERR_INVALIDPARAM;
  if (volume < SND_VOLUME_MIN || volume > SND_VOLUME_MAX) return SNDERR_INVALIDPARAM;
  Guard guard(b->device->lock);
  b->volume = volume;
  if (b->shared) {
    alSourcef(b->source, AL_GAIN, SndVolumeToGain(volume));
  } else {
    alListenerf(AL_GAIN, SndVolumeToGain(volume));  // the primary buffer is the output
  }
  return SND_OK;
}

int32_t SndGetVolume(SndBuffer* b, int32_t* volume) {
  if (!b || !volume) return SNDERR_INVALIDPARAM;
  *volume = b->volume;
  return SND_OK;
}

int32_t SndSetPan(SndBuffer* b, int32_t pan) {
  if (!b || !b->shared) return SNDERR_INVALIDPARAM;
  if (pan < SND_PAN_LEFT || pan > SND_PAN_RIGHT) return SNDERR_INVALIDPARAM;
  Guard guard(b->device->lock);
  b->pan = pan;
  // A mono source placed on a half circle in front of the listener.
  const double angle = pan / 10000.0 * 1.5707963267948966;
  // Pan 0 gives (0, 0, -1), straight ahead; 5000 gives about (0.71, 0, -0.71); 10000 gives (1, 0,
  // 0), fully right. The distance stays 1 throughout.
  alSource3f(b->source, AL_POSITION, static_cast<float>(std::sin(angle)), 0.0f,
             static_cast<float>(-std::cos(angle)));
  return SND_OK;
}

int32_t SndSetFrequency(SndBuffer* b, uint32_t frequency) {
  if (!b || !b->shared) return SNDERR_INVALIDPARAM;
  if (frequency != 0 && (frequency < MIN_FREQUENCY || frequency > MAX_FREQUENCY))
    return SNDERR_INVALIDPARAM;
  Guard guard(b->device->lock);
  b->frequency = frequency;
  const double own = b->shared->format.samplesPerSec;
  // Pitch is the ratio to the buffer's own rate: 44100 on a 22050 buffer gives 2.0. A frequency of
  // 0 means the own rate.
  alSourcef(b->source, AL_PITCH, frequency ? static_cast<float>(frequency / own) : 1.0f);
  return SND_OK;
}

int32_t SndRestore(SndBuffer* b) {
  if (!b || !b->shared) return SNDERR_INVALIDPARAM;
  Guard guard(b->device->lock);
  SndShared* s = b->shared;
  if (!s->lost) return SND_OK;
  // The memory of a lost buffer is gone: the owner fills it again.
  std::fill(s->memory.begin(), s->memory.end(), s->format.bitsPerSample == 8 ? 128 : 0);
  s->lost = false;
  // A stream is read from its memory as it plays, but a static buffer's sources hear the silence
  // only after an upload. The lost mark is shared, so one restore serves all duplicates.
  return b->stream ? SND_OK : UploadShared(b->device, s);
}

// Only sets the mark; a sound that is playing goes on. SndLock and SndPlay then refuse the buffer
// and its duplicates until SndRestore.
void SndMarkBufferLost(SndBuffer* b) {
  if (!b || !b->shared) return;
  Guard guard(b->device->lock);
  b->shared->lost = true;
}

uint32_t SndGetMixPeriodMs(SndDevice* device) {
  if (!device) return 0;
  Guard guard(device->lock);
  ALCint refresh = 0;
  alcGetIntegerv(device->alDevice, ALC_REFRESH, 1, &refresh);
  if (refresh <= 0) return 0;
  // Rounded up to whole milliseconds: 60 refreshes a second give 1059 / 60 = 17. Zero means the
  // rate is unknown.
  return static_cast<uint32_t>((1000 + refresh - 1) / refresh);
}

// Returns microseconds, from the nanoseconds OpenAL reports, or -1 where the device has no such
// clock.
int64_t SndGetDeviceClock(SndDevice* device) {
  if (!device || !alcIsExtensionPresent(device->alDevice, "ALC_SOFT_device_clock")) return -1;
  auto getInteger64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(
      alcGetProcAddress(device->alDevice, "alcGetInteger64vSOFT"));
  if (!getInteger64) return -1;
  ALCint64SOFT ns = 0;
  getInteger64(device->alDevice, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
  return ns / 1000;
}
