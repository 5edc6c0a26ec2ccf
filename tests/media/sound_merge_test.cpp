// Plays of one sound that come within a few milliseconds of each other start it once, at
// the loudest volume asked; other sounds and later repeats start on their own.
#include <vector>

#include "core/game_clock.h"
#include "sound_test_fixture.h"
#include "core/core_state.h"
#include "media/media_state.h"

namespace {

class SoundMerge : public SoundQueueFixture {
 protected:
  FakeGameClock clock;
  StartRecorder recorder;
};

struct Play {
  int slot;
  int volume;
  int atMs;  // after the first play; negative counts back from the end of the window
};
struct Expected {
  int slot;
  int volume;
  int atMs;
};

TEST_F(SoundMerge, PlaysInsideTheWindowStartOnceAtTheLoudest) {
  ASSERT_GE(mediaState.soundMergeWindowMs, SOUND_MERGE_MIN_MS);
  EXPECT_GE(mediaState.soundMergeWindowMs, SndGetMixPeriodMs(mediaState.directSound));  // one mixing period at least
  const int w = static_cast<int>(mediaState.soundMergeWindowMs);
  const struct {
    const char* name;
    std::vector<Play> plays;
    std::vector<Expected> starts;
  } cases[] = {
      {"three together, the loudest in the middle",
       {{1, -800, 0}, {1, -300, 0}, {1, -500, 0}}, {{1, -300, 0}}},
      {"spread over the window", {{4, -900, 0}, {4, -200, 3}, {4, -700, w - 1}}, {{4, -200, 0}}},
      {"a quieter one never lowers it", {{6, -200, 0}, {6, -1500, 1}}, {{6, -200, 0}}},
      {"a repeat after the window starts again",
       {{2, -400, 0}, {2, -900, w}}, {{2, -400, 0}, {2, -900, w}}},
      {"the window runs from the start, not from the last join",
       {{3, -600, 0}, {3, -600, w - 1}, {3, -100, w}}, {{3, -600, 0}, {3, -100, w}}},
      {"different sounds stay apart",
       {{1, -500, 0}, {2, -500, 0}, {5, -100, 0}, {1, 0, 1}}, {{1, 0, 0}, {2, -500, 0}, {5, -100, 0}}},
      {"volumes out of range are held at the loudest and at silence",
       {{17, -20000, 0}, {18, 900, 0}, {18, -100, 2}}, {{17, SND_VOLUME_MIN, 0}, {18, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clock.Advance(10 * mediaState.soundMergeWindowMs);  // clear of the previous case
    const uint32_t t0 = FakeGameClock::now;
    StartRecorder::starts.clear();
    int elapsed = 0;
    for (const Play& p : c.plays) {
      clock.Advance(static_cast<uint32_t>(p.atMs - elapsed));
      elapsed = p.atMs;
      EXPECT_EQ(DSPlaySound(p.slot, p.volume), 1);
    }
    const std::vector<SoundStart>& got = StartRecorder::starts;
    ASSERT_EQ(got.size(), c.starts.size());
    for (size_t i = 0; i < got.size(); i++) {
      EXPECT_EQ(got[i].slot, c.starts[i].slot) << i;
      EXPECT_EQ(got[i].volume, c.starts[i].volume) << i;
      EXPECT_EQ(got[i].ms, t0 + static_cast<uint32_t>(c.starts[i].atMs)) << i;
      // The buffer itself sounds at the recorded volume.
      int32_t v = 1;
      SndGetVolume(const_cast<SndBuffer*>(got[i].buffer), &v);
      EXPECT_EQ(v, got[i].volume) << i;
      for (size_t j = 0; j < i; j++) EXPECT_NE(got[i].buffer, got[j].buffer) << i << " " << j;
    }
  }
}

// The queue plays everything due on one pass of the game loop at the same moment: the clicks
// of one kind due together start once, at the loudest of them.
TEST_F(SoundMerge, VoicesDueOnOnePassStartOncePerSound) {
  const int8_t extra = 0;
  const int later = 5 + static_cast<int>(mediaState.soundMergeWindowMs);
  const struct { int slot; int volume; int delay; } events[] = {
      {4, -900, 3}, {4, -150, 5}, {4, -600, 5}, {3, -700, 4}, {4, -300, 4}, {4, -50, later},
  };
  for (const auto& e : events) QueueSoundEvent(0, &extra, e.volume, e.delay, 0, e.slot);
  SoundQueueTick(1, 5);  // one slow pass: the first five are due together
  ASSERT_EQ(StartRecorder::starts.size(), 2u);
  EXPECT_EQ(StartRecorder::starts[0].slot, 4);
  EXPECT_EQ(StartRecorder::starts[0].volume, -150);
  EXPECT_EQ(StartRecorder::starts[1].slot, 3);
  EXPECT_EQ(StartRecorder::starts[1].volume, -700);
  EXPECT_EQ(simState.activeVoiceCount, 1);
  clock.Advance(mediaState.soundMergeWindowMs);
  SoundQueueTick(1, mediaState.soundMergeWindowMs);  // the last one, after the window: a start of its own
  ASSERT_EQ(StartRecorder::starts.size(), 3u);
  EXPECT_EQ(StartRecorder::starts[2].slot, 4);
  EXPECT_EQ(StartRecorder::starts[2].volume, -50);
  EXPECT_EQ(StartRecorder::starts[2].ms, StartRecorder::starts[0].ms + mediaState.soundMergeWindowMs);
  EXPECT_NE(StartRecorder::starts[2].buffer, StartRecorder::starts[0].buffer);
}

}  // namespace
