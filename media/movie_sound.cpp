// The movie's sound: one streaming buffer filled frame by frame, started and kept in step
// with the pictures by the start-audio opcode, which also paces and drops frames.
#include <algorithm>
#include <cstring>

#include "media/movie_local.h"
#include "platform/sound/sound_device.h"

namespace {

constexpr uint32_t kMaxSoundBuffer = 4u << 20;
constexpr int64_t kStallMicros = 1000 * 1000;  // a cursor that stands this long is not moving

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// x lies in the ring interval from a (included) to b (excluded).
bool Between(uint32_t x, uint32_t a, uint32_t b) { return a <= b ? (x >= a && x < b) : (x >= a || x < b); }

uint32_t Wrap(int64_t v, uint32_t size) {
  int64_t m = v % static_cast<int64_t>(size);
  return static_cast<uint32_t>(m < 0 ? m + size : m);
}

// One audio frame decoded whole before it is copied into the ring (a frame holds at most
// 65535 bytes).
uint8_t decoded[65536];

}  // namespace

const MveSoundOps mveSoundLayerOps{SndCreateBuffer, SndReleaseBuffer,      SndLock,
                                   SndUnlock,       SndPlay,               SndStop,
                                   SndGetStatus,    SndSetCurrentPosition, SndGetCurrentPosition,
                                   SndSetVolume,    SndSetPan};
MveSoundOps mveSoundOps = mveSoundLayerOps;

void MveSetVolume(int volume) {
  mve.volume = volume;
  if (mve.soundBuffer) mveSoundOps.setVolume(mve.soundBuffer, volume);
}

void MveStopSound() {
  if (mve.soundBuffer) mveSoundOps.stop(mve.soundBuffer);
}

void MveReleaseSound() {
  if (!mve.soundBuffer) return;
  mveSoundOps.stop(mve.soundBuffer);
  mveSoundOps.releaseBuffer(mve.soundBuffer);
  mve.soundBuffer = nullptr;
  mve.soundBytes = 0;
}

int MveInitAudio(const uint8_t* body, uint16_t length, uint8_t version) {
  if (length < (version >= 1 ? 10 : 8)) return MVE_ERR_DAMAGED;
  if (!mve.sound) return MVE_OK;
  MveWaitFrame();
  MveReleaseSound();
  uint16_t flags = Get16(body + 2);
  uint32_t rate = Get16(body + 4);
  uint32_t minimum = version >= 1 ? Get32(body + 6) : Get16(body + 6);
  mve.stereo = flags & MVE_AUDIO_STEREO ? 1 : 0;
  mve.bits16 = flags & MVE_AUDIO_16BIT ? 1 : 0;
  mve.compressed = version >= 1 && (flags & MVE_AUDIO_COMPRESSED) ? 1 : 0;
  if (mve.compressed && !mve.bits16) return MVE_ERR_SOUND;
  uint32_t size = (minimum + minimum / 2) & ~3u;
  if (rate == 0 || size == 0 || size > kMaxSoundBuffer) return MVE_ERR_SOUND;
  SndFormat format{};
  format.formatTag = SND_FORMAT_PCM;
  format.channels = static_cast<uint16_t>(mve.stereo ? 2 : 1);
  format.samplesPerSec = rate;
  format.bitsPerSample = static_cast<uint16_t>(mve.bits16 ? 16 : 8);
  format.blockAlign = static_cast<uint16_t>(format.channels * format.bitsPerSample / 8);
  format.avgBytesPerSec = rate * format.blockAlign;
  SndBufferDesc desc{SND_BUFFER_CTRL_FREQUENCY | SND_BUFFER_CTRL_PAN | SND_BUFFER_CTRL_VOLUME | SND_BUFFER_STREAM,
                     size, &format};
  if (mveSoundOps.createBuffer(mve.sound, &desc, &mve.soundBuffer) != SND_OK) {
    mve.soundBuffer = nullptr;
    return MVE_ERR_SOUND;
  }
  mveSoundOps.setVolume(mve.soundBuffer, mve.volume);
  mveSoundOps.setPan(mve.soundBuffer, 0);
  mve.writePosition = 0;
  mve.soundBytes = size;
  mve.ringRead = mve.ringWrite = 0;
  return MVE_OK;
}

int MveQueueAudio(uint8_t type, const uint8_t* body, uint16_t length) {
  if (length < 6) return MVE_ERR_DAMAGED;
  uint16_t mask = Get16(body + 2);
  uint32_t bytes = Get16(body + 4);
  if (!(mask & mve.trackMask)) return MVE_OK;
  const uint8_t* data = body + 6;
  uint32_t available = length - 6u;
  mve.lastAudioLength = bytes;
  if (!mve.soundBuffer) return MVE_OK;
  if ((mve.ringWrite + 1) % MVE_SOUND_RING == mve.ringRead) return MVE_OK;  // the ring is full: dropped
  if (bytes == 0 || bytes >= mve.soundBytes) return MVE_OK;
  int channels = mve.stereo ? 2 : 1;
  if (type == MVE_OP_AUDIO_SILENCE) {
    std::memset(decoded, mve.bits16 ? 0 : 0x80, bytes);
  } else if (!mve.compressed) {
    if (available < bytes) return MVE_ERR_DAMAGED;
    std::memcpy(decoded, data, bytes);
  } else {
    // Predictors (one int16 per channel, the first samples), then one byte per sample.
    uint32_t frameBytes = 2u * channels;
    if (bytes % frameBytes != 0) return MVE_ERR_DAMAGED;
    uint32_t samples = bytes / 2 - channels;
    if (available < 2u * channels + samples) return MVE_ERR_DAMAGED;
    int16_t* out = reinterpret_cast<int16_t*>(decoded);
    int16_t predictors[2] = {static_cast<int16_t>(Get16(data)), static_cast<int16_t>(channels == 2 ? Get16(data + 2) : 0)};
    for (int c = 0; c < channels; ++c) out[c] = predictors[c];
    const uint8_t* codes = data + 2 * channels;
    if (channels == 1)
      MveDpcmMono(out + 1, codes, static_cast<int>(samples), predictors[0]);
    else
      MveDpcmStereo(out + 2, codes, static_cast<int>(samples / 2), predictors);
  }
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t b1 = 0, b2 = 0;
  if (mveSoundOps.lock(mve.soundBuffer, mve.writePosition, bytes, &p1, &b1, &p2, &b2) != SND_OK) return MVE_OK;
  if (p1) std::memcpy(p1, decoded, b1);
  if (p2) std::memcpy(p2, decoded + b1, std::min(b2, bytes - b1));
  mveSoundOps.unlock(mve.soundBuffer, p1, b1, p2, b2);
  mve.ring[mve.ringWrite] = mve.writePosition;
  mve.ringWrite = (mve.ringWrite + 1) % MVE_SOUND_RING;
  mve.writePosition = (mve.writePosition + bytes) % mve.soundBytes;
  return MVE_OK;
}

void MveSyncAudio() {
  // One wait per frame: a damaged movie repeating this opcode between two frames would
  // otherwise hold the game thread for a period each time.
  if (mve.timerRunning && !mve.pacedF) {
    mve.pacedF = 1;
    const int64_t quarter = mve.periodMicros / 4;
    int64_t rel = MveTimerRelative();
    while (rel < quarter) {
      mveIdle();
      rel = MveTimerRelative();
    }
    mve.timerOffset -= mve.periodMicros;
    int64_t lateness = rel - quarter;
    if (lateness > mve.periodMicros / 2 && !mve.prevDropped) mve.dropNext = 1;
    mve.prevDropped = 0;
  }
  if (!mve.soundBuffer) return;
  const uint32_t size = mve.soundBytes;
  uint32_t s = mve.ring[mve.ringRead];
  uint32_t last = mve.lastAudioLength;
  uint32_t status = 0, play = 0, write = 0;
  mveSoundOps.getStatus(mve.soundBuffer, &status);
  mveSoundOps.getPosition(mve.soundBuffer, &play, &write);
  if (status & SND_STATUS_PLAYING) {
    bool waited = false;
    uint32_t lastPlay = play;
    int64_t since = MveNowMicros();
    while ((status & SND_STATUS_PLAYING) && Between(Wrap(int64_t(s) - last, size), play, mve.writePosition)) {
      waited = true;
      mveIdle();
      mveSoundOps.getStatus(mve.soundBuffer, &status);
      mveSoundOps.getPosition(mve.soundBuffer, &play, &write);
      if (play != lastPlay) {
        lastPlay = play;
        since = MveNowMicros();
      } else if (MveNowMicros() - since > kStallMicros) {
        break;
      }
    }
    if (waited && mve.timerRunning) MveRestartTimer(mve.periodMicros + mve.periodMicros / 4);
  }
  if (!(status & SND_STATUS_PLAYING)) {
    if (mve.ringRead != mve.ringWrite && Between(s, play, mve.writePosition)) {
      mveSoundOps.setPosition(mve.soundBuffer, s);
      mveSoundOps.play(mve.soundBuffer, SND_PLAY_LOOPING);
      if (mve.timerRunning) MveRestartTimer(mve.periodMicros);
    }
  } else {
    uint32_t freeSpace = Wrap(int64_t(play) - mve.writePosition, size);
    uint32_t margin = std::min<uint32_t>(size / 2, freeSpace > 0 ? freeSpace - 1 : 0);
    // The frame's sound ends at s + L, which is the write position itself when the frame's
    // sound was the last one queued: its last byte is what must lie in the written part. (A
    // stop here restarts the sound a quarter period late at the next frame's start, skipping
    // what was left of this one.)
    const uint32_t lastByte = Wrap(int64_t(s) + (last > 0 ? last - 1 : 0), size);
    if (!Between(lastByte, Wrap(int64_t(play) - margin, size), mve.writePosition)) mveSoundOps.stop(mve.soundBuffer);
  }
  if (mve.ringRead != mve.ringWrite) mve.ringRead = (mve.ringRead + 1) % MVE_SOUND_RING;
}
