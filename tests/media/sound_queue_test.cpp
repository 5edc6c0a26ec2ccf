#include <vector>

#include "core/core.h"
#include "core/game_clock.h"
#include "sound_test_fixture.h"
#include "core/core_state.h"
#include "media/media_state.h"

namespace {

const int8_t noExtra = 0;

class SoundQueue : public SoundQueueFixture {
 protected:
  static void Queue(int slot, int delay, int volume = -500) {
    QueueSoundEvent(0, &noExtra, volume, delay, 0, slot);
  }
};

// The active list from its head, checking the back links on the way.
std::vector<int> ActiveVoices() {
  std::vector<int> out;
  int prev = -1;
  for (int v = activeVoiceHead; v >= 0 && out.size() <= SOUND_VOICE_COUNT; v = soundVoices[v].next) {
    EXPECT_EQ(soundVoices[v].prev, prev);
    out.push_back(v);
    prev = v;
  }
  EXPECT_EQ(activeVoiceTail, prev);
  EXPECT_EQ(static_cast<int>(out.size()), simState.activeVoiceCount);
  return out;
}

int FreeVoices() {
  int n = 0, prev = -1;
  std::vector<bool> seen(SOUND_VOICE_COUNT, false);
  for (int v = freeVoiceHead; v >= 0; v = soundVoices[v].next) {
    EXPECT_FALSE(seen[v]) << v;
    if (seen[v]) break;
    seen[v] = true;
    EXPECT_EQ(soundVoices[v].prev, prev);
    prev = v;
    n++;
  }
  return n;
}

TEST_F(SoundQueue, InitBuildsThePoolInOrder) {
  std::vector<int> order;
  for (int v = freeVoiceHead; v >= 0; v = soundVoices[v].next) order.push_back(v);
  ASSERT_EQ(order.size(), 256u);
  for (int i = 0; i < 256; i++) EXPECT_EQ(order[i], i);
  EXPECT_EQ(soundVoices[255].next, -1);
  EXPECT_EQ(activeVoiceHead, -1);
  EXPECT_EQ(simState.activeVoiceCount, 0);
  EXPECT_EQ(simState.gameClock.clockTickCallback, &SoundQueueTick);
}

TEST_F(SoundQueue, EffectsOffQueuesNothing) {
  mediaState.effectsOn = 0;
  Queue(1, 1);
  EXPECT_EQ(pendingSoundCount, 0);
  SoundQueueTick(1, 5);
  EXPECT_EQ(simState.activeVoiceCount, 0);
  EXPECT_FALSE(SlotPlaying(1));
}

TEST_F(SoundQueue, OverflowKeepsTheFirstRowsAndTheLastInTheFinalRow) {
  for (int i = 0; i < 300; i++) Queue(i % SOUND_SLOT_COUNT, 1000 + i, -i);
  EXPECT_EQ(pendingSoundCount, 254);
  for (int i = 0; i < 254; i++) ASSERT_EQ(pendingSounds[i].delay, 1000 + i) << i;
  EXPECT_EQ(pendingSounds[254].delay, 1299);
  EXPECT_EQ(pendingSounds[254].slot, 299 % SOUND_SLOT_COUNT);
  EXPECT_EQ(pendingSounds[254].volume, -299);
  SoundQueueTick(0, 0);
  const std::vector<int> active = ActiveVoices();
  ASSERT_EQ(active.size(), 255u);
  EXPECT_EQ(soundVoices[active[253]].delay, 1253);
  EXPECT_EQ(soundVoices[active.back()].delay, 1299);
  EXPECT_EQ(pendingSoundCount, 0);
}

TEST_F(SoundQueue, VoicesCountDownAndPlayWhenDue) {
  const int slots[] = {1, 2, 3, 4};
  const int delays[] = {3, 1, 2, 1};
  for (int i = 0; i < 4; i++) Queue(slots[i], delays[i]);
  SoundQueueTick(1, 1);
  // The two due at once played from the middle and the end of the list.
  EXPECT_FALSE(SlotPlaying(1));
  EXPECT_TRUE(SlotPlaying(2));
  EXPECT_FALSE(SlotPlaying(3));
  EXPECT_TRUE(SlotPlaying(4));
  std::vector<int> active = ActiveVoices();
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(soundVoices[active[0]].slot, 1);
  EXPECT_EQ(soundVoices[active[1]].slot, 3);
  // A pass on which the clock did not reach a new maximum leaves the delays alone.
  SoundQueueTick(0, 7);
  EXPECT_EQ(ActiveVoices().size(), 2u);
  SoundQueueTick(1, 1);
  EXPECT_TRUE(SlotPlaying(3));
  active = ActiveVoices();
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(soundVoices[active[0]].delay, 1);
  EXPECT_EQ(FreeVoices(), 255);
}

TEST_F(SoundQueue, DueEventsPlayWhileTheClockStands) {
  Queue(6, 0);
  Queue(7, -5);
  SoundQueueTick(0, 0);
  EXPECT_TRUE(SlotPlaying(6));
  EXPECT_TRUE(SlotPlaying(7));
  EXPECT_EQ(simState.activeVoiceCount, 0);
}

TEST_F(SoundQueue, FlushFreesEveryVoiceWithoutPlaying) {
  for (int i = 0; i < 5; i++) Queue(1 + i % 4, 100);
  SoundQueueTick(1, 1);
  EXPECT_EQ(simState.activeVoiceCount, 5);
  FlushSoundQueue();
  for (int i = 0; i < 3; i++) Queue(6, 0);  // queued in the same pass: freed as well
  SoundQueueTick(1, 1000);
  EXPECT_EQ(simState.activeVoiceCount, 0);
  EXPECT_EQ(activeVoiceHead, -1);
  EXPECT_EQ(FreeVoices(), 256);
  EXPECT_EQ(flushSoundsF, 0);
  for (int slot = 0; slot < SOUND_SLOT_COUNT; slot++) EXPECT_FALSE(SlotPlaying(slot)) << slot;
}

TEST_F(SoundQueue, AFullPoolDropsFurtherEvents) {
  for (int round = 0; round < 3; round++) {
    for (int i = 0; i < 200; i++) Queue(1, 10000);
    SoundQueueTick(0, 0);
  }
  EXPECT_EQ(simState.activeVoiceCount, SOUND_VOICE_COUNT);
  EXPECT_EQ(freeVoiceHead, -1);
  EXPECT_EQ(ActiveVoices().size(), 256u);
  FlushSoundQueue();
  SoundQueueTick(0, 0);
  EXPECT_EQ(FreeVoices(), 256);
}

// The replay rate slows the play clock by a shift; the queue then waits that much longer.
class SoundQueueOnTheClock : public SoundQueue {
 protected:
  void SetUp() override {
    SoundQueue::SetUp();
    fakeNow = 5000;
    savedSource = clockTimeSource;
    clockTimeSource = [] { return fakeNow; };
    ClockReset();
  }
  void TearDown() override {
    clockTimeSource = savedSource;
    ClockSetShift(0);
    SoundQueue::TearDown();
  }
  // Milliseconds of real time until a sound queued with `delay` plays.
  static int MillisecondsUntilPlayed(int delay) {
    ClockClearTicks();
    Queue(6, delay);
    ClockTick();
    for (int ms = 1; ms < 100000; ms++) {
      fakeNow++;
      ClockTick();
      if (simState.activeVoiceCount == 0) return ms;
    }
    return -1;
  }
  static inline uint32_t fakeNow = 0;
  uint32_t (*savedSource)() = nullptr;
};

TEST_F(SoundQueueOnTheClock, SlowerReplayStretchesTheDelays) {
  const struct { int replayRate; int ms; } cases[] = {
      {0, 10}, {-1, 20}, {-2, 40}, {-3, 80},
      {-9, 80},  // a rate out of range never shifts further than the slowest replay
      {4, 10},   // nor to the left
  };
  for (const auto& c : cases) {
    ClockSetShift(-c.replayRate);
    EXPECT_EQ(MillisecondsUntilPlayed(10), c.ms) << "replay rate " << c.replayRate;
  }
}

}  // namespace

namespace {

// The physics queues a pocket drop later the slower the ball falls: 200 ms at the slowest
// band down to nothing at the fastest.
TEST_F(SoundQueue, PocketDropsAreHeldBackByTheirSpeedBand) {
  simState.finishShotF = 0;
  simState.silentSimulationF = 0;
  ClockClearTicks();
  simState.stateTimes[simState.nextStateSlot] = 0.5;
  const struct { double speed; int slot; int delay; } cases[] = {
      {10, 7, 700}, {50, 8, 660}, {100, 9, 620}, {150, 10, 580}, {200, 11, 540}, {250, 12, 500}};
  for (const auto& c : cases) {
    pendingSoundCount = 0;
    QueuePocketSound(c.speed);
    ASSERT_EQ(pendingSoundCount, 1) << c.speed;
    EXPECT_EQ(pendingSounds[0].slot, c.slot) << c.speed;
    EXPECT_EQ(pendingSounds[0].delay, c.delay) << c.speed;
    EXPECT_EQ(pendingSounds[0].volume, 0);
  }
  pendingSoundCount = 0;
}

}  // namespace
