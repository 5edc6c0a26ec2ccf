// A simulated break on the championship table, its collision sounds queued by the physics
// and played by the game clock running on the output device's own clock, rendered through
// OpenAL's wave writer: every sound that stands clear of the others must start within a few
// milliseconds of its event.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/core.h"
#include "core/game_clock.h"
#include "media/media.h"
#include "media/media_local.h"
#include "media/sound_objects.h"
#include "media/wave_file.h"
#include "rules/rules.h"
#include "tests/media/break_shot.h"
#include "wave_output_fixture.h"
#include "core/core_state.h"
#include "media/media_state.h"

namespace {

constexpr int RATE = 22050;
// A sound starts at the next mixing period after its play call (64 frames, 2.9 ms); the
// clock steps by whole milliseconds and the loop polls it. The marker that lines the file
// up with the device clock has the same period's uncertainty, hence the early margin.
constexpr double EARLY_MS = 4.0;
constexpr double LATE_MS = 6.0;
// How far the writer may trail or lead the clock: its start-up, loaded machines.
constexpr double MAX_FILE_OFFSET_MS = 100.0;
constexpr int MARKER_SLOT = 4;
constexpr double BREAK_SPEED = 450.0;

uint32_t DeviceMillis() {
  const int64_t us = SndGetDeviceClock(mediaState.directSound);
  return us < 0 ? 0 : static_cast<uint32_t>(us / 1000);
}

void WaitDeviceMillis(uint32_t ms) {
  const uint32_t until = DeviceMillis() + ms;
  while (DeviceMillis() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::vector<int16_t> ReadRendered(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t block[65536];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + n);
    std::fclose(f);
  }
  SndFormat format{};
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  std::vector<int16_t> out;
  if (!DSParseWave(bytes.data(), bytes.size(), &format, &data, &size)) return out;
  EXPECT_EQ(format.channels, 1);
  EXPECT_EQ(format.samplesPerSec, static_cast<uint32_t>(RATE));
  EXPECT_EQ(format.bitsPerSample, 16);
  for (uint32_t i = 0; i + 1 < size; i += 2)
    out.push_back(static_cast<int16_t>(data[i] | data[i + 1] << 8));
  return out;
}

long ToSample(double ms) { return static_cast<long>(std::floor(ms * RATE / 1000.0)); }

// The first sample in [from, to) that reaches `level`, or -1.
long FirstAbove(const std::vector<int16_t>& s, long from, long to, double level) {
  for (long i = std::max(from, 0L); i < to && i < static_cast<long>(s.size()); i++)
    if (std::abs(s[i]) >= level) return i;
  return -1;
}

double LoudestIn(const std::vector<int16_t>& s, long from, long to) {
  double m = 0;
  for (long i = std::max(from, 0L); i < to && i < static_cast<long>(s.size()); i++)
    m = std::max(m, std::fabs(static_cast<double>(s[i])));
  return m;
}

double RecordingPeak(int slot) {
  const SoundSlot* s = mediaState.soundSlots[slot];
  double m = 0;
  for (uint32_t i = 0; s && i + 1 < s->sampleBytes; i += 2)
    m = std::max(m, std::fabs(static_cast<double>(static_cast<int16_t>(s->samples[i] | s->samples[i + 1] << 8))));
  return m;
}

struct Queued {
  int slot;
  int volume;
  uint32_t dueTicks;
};

TEST(BreakRender, SoundsStartWithTheirEvents) {
  SetWaveResourceFolder(std::string(BZ_DATA_DIR) + "/sounds");
  ASSERT_EQ(DSInitSounds(), 1) << "OpenAL's wave writer did not open";
  ASSERT_GE(SndGetDeviceClock(mediaState.directSound), 0);
  mediaState.effectsOn = 1;
  InitSoundQueue();
  uint32_t (*savedSource)() = clockTimeSource;
  clockTimeSource = DeviceMillis;
  SetUpBreakShot(BREAK_SPEED);

  // A marker played straight away lines the file up with the device clock: the writer may
  // have started a period or so after the clock.
  WaitDeviceMillis(100);
  const double markerMs = SndGetDeviceClock(mediaState.directSound) / 1000.0;
  ASSERT_EQ(DSPlaySound(MARKER_SLOT, 0), 1);
  WaitDeviceMillis(200);

  // The shot, frame by frame as the game loop runs it. What the physics queues in a frame
  // is noted with its moment on the play clock before the clock's tick takes it.
  ClockReset();
  ASSERT_EQ(StartPlayback(1), 0);
  const uint32_t playStartMs = simState.gameClock.clockLast;  // play clock 0 on the device clock
  std::vector<Queued> queued;
  std::vector<uint32_t> tickTicks;  // the play clock after each tick
  const uint32_t giveUp = DeviceMillis() + 20000;
  uint32_t quietSince = 0;
  while (DeviceMillis() < giveUp) {
    if (simState.playbackMode != 0) ComputeShotEvents();
    const int rows = std::min(pendingSoundCount + 1, PENDING_SOUND_ROWS);
    for (int i = 0; i < rows && i < pendingSoundCount; i++)
      queued.push_back({pendingSounds[i].slot, pendingSounds[i].volume,
                        ClockTicks() + static_cast<uint32_t>(pendingSounds[i].delay)});
    ClockTick();
    tickTicks.push_back(ClockTicks());
    if (simState.playbackMode != 0) AdvancePlayback();
    if (simState.playbackMode == 0 && simState.activeVoiceCount == 0 && pendingSoundCount == 0) {
      if (!quietSince) quietSince = DeviceMillis();
      if (DeviceMillis() - quietSince > 800) break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  EXPECT_EQ(simState.playbackMode, 0) << "the break did not come to rest";
  clockTimeSource = savedSource;
  mediaState.effectsOn = 0;
  int32_t outputVolume = 0;
  SndGetVolume(mediaState.primarySoundBuffer, &outputVolume);
  const double outputGain = SndVolumeToGain(outputVolume);
  std::vector<double> peaks(SOUND_SLOT_COUNT);
  for (int slot = 0; slot < SOUND_SLOT_COUNT; slot++) peaks[slot] = RecordingPeak(slot);
  DSTerm();  // closes the device, which completes the file
  SetWaveResourceFolder("");
  ASSERT_GE(queued.size(), 10u) << "a break makes many sounds";
  EXPECT_EQ(queued.front().slot, SOUND_CUE_STRIKE);

  const std::vector<int16_t> rendered = ReadRendered(RenderedWavePath());
  ASSERT_GT(rendered.size(), static_cast<size_t>(RATE));
  const long marker = FirstAbove(rendered, 0, ToSample(markerMs + 50), 1200);
  ASSERT_GE(marker, 0) << "marker not heard";
  const double fileOffsetMs = marker * 1000.0 / RATE - markerMs;
  EXPECT_LE(std::abs(fileOffsetMs), MAX_FILE_OFFSET_MS);
  std::printf("%zu sounds queued; the file runs %+.1f ms against the device clock\n",
              queued.size(), fileOffsetMs);

  // Each sound loud enough to time and clear of what sounds just before it must rise at
  // its moment (a third of its own expected peak): the moment of the tick that played it,
  // which is the first tick at or past its due time. A loaded machine may run that tick
  // late; the lateness is the loop's, and is shown.
  int timed = 0;
  uint32_t lastTimed = UINT32_MAX;
  for (const Queued& q : queued) {
    if (q.dueTicks == lastTimed) continue;  // sounding together: one onset
    const double expectedPeak = peaks[q.slot] * SndVolumeToGain(q.volume) * outputGain;
    if (expectedPeak < 3000) continue;
    const double level = expectedPeak / 3;
    uint32_t playTicks = q.dueTicks;
    for (uint32_t t : tickTicks)
      if (t >= q.dueTicks) {
        playTicks = t;
        break;
      }
    const double dueMs = playStartMs + playTicks + fileOffsetMs;
    if (LoudestIn(rendered, ToSample(dueMs - 40), ToSample(dueMs - EARLY_MS)) >= level / 2) continue;
    const long onset = FirstAbove(rendered, ToSample(dueMs - EARLY_MS), ToSample(dueMs + 40), level);
    ASSERT_GE(onset, 0) << "slot " << q.slot << " not heard near " << dueMs << " ms";
    const double errorMs = onset * 1000.0 / RATE - dueMs;
    EXPECT_LE(errorMs, LATE_MS) << "slot " << q.slot << " due at play time " << q.dueTicks;
    std::printf("slot %2d volume %5d at %5u ms: played %u ms on, heard %+5.1f ms after\n", q.slot,
                q.volume, q.dueTicks, playTicks - q.dueTicks, errorMs);
    timed++;
    lastTimed = q.dueTicks;
  }
  EXPECT_GE(timed, 4) << "too few sounds stood clear to be timed";
  std::remove(RenderedWavePath().c_str());
}

}  // namespace
