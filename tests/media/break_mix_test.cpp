// The loudest moment of a hard break, mixed offline from the recordings the game ships and
// the starts its sound queue makes: it stays within full scale without any limiter, however
// coarsely the game loop's passes fall.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/game_clock.h"
#include "sound_test_fixture.h"
#include "tests/media/break_shot.h"
#include "core/core_state.h"
#include "media/media_state.h"

namespace {

constexpr int RATE = 22050;
constexpr double HARDEST_BREAK = 450.0;  // the stroke's top speed

int16_t Sample(const SoundSlot* s, uint32_t frame) {
  const uint8_t* p = s->samples + 2 * frame;
  return static_cast<int16_t>(p[0] | p[1] << 8);
}

// The mono mix of the starts at the output's volume, each beginning on the mixing period it falls in (sounds
// started within one period begin on the same sample) and cut off when its buffer starts
// again. Returns the peak against full scale.
double MixPeak(const std::vector<SoundStart>& starts, uint32_t periodMs) {
  int32_t output = 1;
  EXPECT_EQ(SndGetVolume(mediaState.primarySoundBuffer, &output), SND_OK);
  const uint32_t first = starts.empty() ? 0 : starts.front().ms;
  const long periodFrames = static_cast<long>(periodMs) * RATE / 1000;
  std::vector<double> mix;
  for (size_t i = 0; i < starts.size(); i++) {
    const SoundStart& s = starts[i];
    const SoundSlot* sound = mediaState.soundSlots[s.slot];
    const long at = static_cast<long>(s.ms - first) * RATE / 1000 / periodFrames * periodFrames;
    long frames = sound->sampleBytes / 2;
    for (size_t j = i + 1; j < starts.size(); j++)
      if (starts[j].buffer == s.buffer) {
        frames = std::min<long>(frames, static_cast<long>(starts[j].ms - s.ms) * RATE / 1000);
        break;
      }
    if (static_cast<long>(mix.size()) < at + frames) mix.resize(at + frames, 0.0);
    const double gain = SndVolumeToGain(s.volume) * SndVolumeToGain(output);
    for (long k = 0; k < frames; k++) mix[at + k] += gain * Sample(sound, static_cast<uint32_t>(k));
  }
  double peak = 0;
  for (double x : mix) peak = std::max(peak, std::fabs(x));
  return peak / 32768.0;
}

class BusyBreak : public SoundQueueFixture {
 protected:
  // Plays the hard break through the game loop's steps, one pass every `passMs` of the game
  // clock, and returns the starts its sounds made.
  static std::vector<SoundStart> PlayBreak(uint32_t passMs) {
    FakeGameClock clock;
    StartRecorder recorder;
    SetUpBreakShot(HARDEST_BREAK);
    ClockReset();
    EXPECT_EQ(StartPlayback(1), 0);
    for (int pass = 0; pass < 100000; pass++) {
      if (simState.playbackMode != 0) ComputeShotEvents();
      ClockTick();
      if (simState.playbackMode != 0) AdvancePlayback();
      if (simState.playbackMode == 0 && simState.activeVoiceCount == 0 && pendingSoundCount == 0) break;
      clock.Advance(passMs);
    }
    EXPECT_EQ(simState.playbackMode, 0) << "the break did not come to rest";
    return StartRecorder::starts;
  }
};

TEST_F(BusyBreak, LoudestMomentStaysWithinFullScale) {
  const uint32_t merged = mediaState.soundMergeWindowMs;
  const uint32_t periodMs = std::max<uint32_t>(SndGetMixPeriodMs(mediaState.directSound), 1);
  for (uint32_t passMs : {1u, 5u, 16u, 33u, 66u}) {
    SCOPED_TRACE(passMs);
    const std::vector<SoundStart> starts = PlayBreak(passMs);
    ASSERT_GE(starts.size(), 10u) << "a break makes many sounds";
    const double peak = MixPeak(starts, periodMs);
    EXPECT_LT(peak, 1.0);
    // The same break with every play a start of its own, for comparison.
    mediaState.soundMergeWindowMs = 0;
    const std::vector<SoundStart> every = PlayBreak(passMs);
    mediaState.soundMergeWindowMs = merged;
    std::printf("passes every %2u ms: %3zu starts peak %.2f, unmerged %3zu starts peak %.2f\n",
                passMs, starts.size(), peak, every.size(), MixPeak(every, periodMs));
  }
}

}  // namespace
