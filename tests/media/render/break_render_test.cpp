// A break's worth of collision sounds queued ahead of time, the way the physics queues
// them, played by the game clock running on the output device's own clock and rendered to
// a wave file: each sound must start within a few milliseconds of its event.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "game/game_clock.h"
#include "media/media.h"
#include "media/sound_objects.h"
#include "media/wave_file.h"
#include "wave_output_fixture.h"

namespace {

constexpr int RATE = 22050;
// A sound starts at the next mixing period after its play call (64 frames, 2.9 ms); the
// clock steps by whole milliseconds and the loop polls it. The marker that lines the file
// up with the device clock has the same period's uncertainty, hence the early margin.
constexpr double EARLY_MS = 4.0;
constexpr double LATE_MS = 6.0;
// How far the writer may trail or lead the clock: its start-up, loaded machines.
constexpr double MAX_FILE_OFFSET_MS = 100.0;

uint32_t DeviceMillis() {
  const int64_t us = SndGetDeviceClock(directSound);
  return us < 0 ? 0 : static_cast<uint32_t>(us / 1000);
}

struct Event {
  int slot;
  int volume;
  int eventMs;     // when the collision happens on the play clock
  int offsetMs;    // what the caller adds (the pocket drops')
  const char* what;
};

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

// The first sample from `from` on that reaches `level`, or -1.
long FirstAbove(const std::vector<int16_t>& s, long from, long to, int level) {
  for (long i = std::max(from, 0L); i < to && i < static_cast<long>(s.size()); i++)
    if (std::abs(s[i]) >= level) return i;
  return -1;
}

TEST(BreakRender, SoundsStartWithTheirEvents) {
  SetWaveResourceFolder(std::string(BZ_DATA_DIR) + "/sounds");
  ASSERT_EQ(DSInitSounds(), 1) << "OpenAL's wave writer did not open";
  ASSERT_GE(SndGetDeviceClock(directSound), 0);
  effectsOn = 1;
  InitSoundQueue();
  uint32_t (*savedSource)() = clockTimeSource;
  clockTimeSource = DeviceMillis;

  // The cue strike, the break's spread of clicks, cushions, a landing and a pocket drop,
  // far enough apart that each sound's start stands clear of the one before.
  const Event events[] = {
      {SOUND_CUE_STRIKE, 0, 200, 0, "cue strike"},
      {4, 0, 420, 0, "hard click"},
      {3, -300, 600, 0, "click"},
      {SOUND_CUSHION, 0, 790, 0, "cushion"},
      {2, -600, 960, 0, "softer click"},
      {19, 0, 1140, 0, "landing"},
      {SOUND_CUSHION, -300, 1320, 0, "cushion"},
      {10, 0, 1420, 200 - 40 * (10 - SOUND_POCKET_FIRST), "pocket drop"},
  };
  const int8_t extra = 0;
  // A marker played straight away lines the file up with the device clock: the writer may
  // have started a period or so after the clock.
  const uint32_t settle = DeviceMillis() + 100;
  while (DeviceMillis() < settle) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double markerMs = SndGetDeviceClock(directSound) / 1000.0;
  ASSERT_EQ(DSPlaySound(4, 0), 1);
  const uint32_t quiet = DeviceMillis() + 150;
  while (DeviceMillis() < quiet) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Then the play clock starts and the shot's sounds are queued ahead, as the physics does.
  ClockReset();
  const uint32_t startMs = ClockNow();
  for (const Event& e : events) QueueSoundEvent(0, &extra, e.volume, e.eventMs + e.offsetMs, 0, e.slot);
  const uint32_t endMs = startMs + 2600;
  while (ClockNow() < endMs) {
    ClockTick();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  EXPECT_EQ(activeVoiceCount, 0);
  clockTimeSource = savedSource;
  effectsOn = 0;
  DSTerm();  // closes the device, which completes the file
  SetWaveResourceFolder("");

  const std::vector<int16_t> rendered = ReadRendered(RenderedWavePath());
  ASSERT_GT(rendered.size(), static_cast<size_t>(RATE));
  const long marker = FirstAbove(rendered, 0, static_cast<long>((markerMs + 50) * RATE / 1000), 1200);
  ASSERT_GE(marker, 0) << "marker not heard";
  const double fileOffsetMs = marker * 1000.0 / RATE - markerMs;
  EXPECT_LE(std::abs(fileOffsetMs), MAX_FILE_OFFSET_MS);
  std::printf("file runs %+.1f ms against the device clock\n", fileOffsetMs);
  // Quiet between the marker's tail and the first sound.
  EXPECT_EQ(FirstAbove(rendered, static_cast<long>((startMs + fileOffsetMs + 10) * RATE / 1000),
                       static_cast<long>((startMs + fileOffsetMs + 150) * RATE / 1000), 300), -1);
  for (const Event& e : events) {
    const double expectedMs = startMs + e.eventMs + e.offsetMs + fileOffsetMs;
    const long from = static_cast<long>((expectedMs - 40) * RATE / 1000);
    const long to = static_cast<long>((expectedMs + 40) * RATE / 1000);
    const long onset = FirstAbove(rendered, from, to, 1200);
    ASSERT_GE(onset, 0) << e.what << " not heard near " << expectedMs << " ms";
    const double errorMs = onset * 1000.0 / RATE - expectedMs;
    EXPECT_GE(errorMs, -EARLY_MS) << e.what;
    EXPECT_LE(errorMs, LATE_MS) << e.what;
    std::printf("%-12s due %6.0f ms, heard %+5.1f ms\n", e.what, expectedMs, errorMs);
  }
  std::remove(RenderedWavePath().c_str());
}

}  // namespace
