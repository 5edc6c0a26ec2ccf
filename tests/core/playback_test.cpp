#include <gtest/gtest.h>

#include "core_fixture.h"
#include "game/game.h"
#include "media/media.h"
#include "rules/rules.h"

namespace {
uint32_t fakeMillis = 0;
uint32_t FakeTime() { return fakeMillis; }

class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupTable(TABLE_CHAMP_POOL, PRESET_PRO);
    clockTimeSource = FakeTime;
    fakeMillis = 1000;
    ClockReset();
    effectsOn = 1;
    pendingSoundCount = 0;
    finishShotF = 0;
    silentSimulationF = 0;
    skipRotationF = 0;
    playbackMode = 0;
    RackBalls(16, 0.01);
    matchState.aimDirection[0] = 0.0;
    matchState.aimDirection[1] = 0.0;
    matchState.aimDirection[2] = -1.0;
    matchState.tipOffsetX = 0.0;
    matchState.tipOffsetY = 0.0;
    matchState.cueElevation = 0.0;
    matchState.strokeSpeed = 300.0;
  }
  void TearDown() override {
    finishShotF = 0;
    silentSimulationF = 1;
    effectsOn = 0;
  }
  void Tick(uint32_t ms) {
    fakeMillis += ms;
    ClockTick();
  }
};

TEST_F(PlaybackTest, RewindTakesAtMostOneSecond) {
  struct Case { double shotSeconds; uint32_t wantMs; } cases[] = {{3.5, 1000}, {0.4, 400}};
  for (const Case& c : cases) {
    rewindUnavailableF = 0;
    EventBufSize = 10;
    playedF = 1;
    lastShownSlot = 5;
    stateTimes[5] = c.shotSeconds;
    stateSlot = 5;
    stateRecordIndex = 5 * BALL_SLOTS;
    ASSERT_EQ(StartPlayback(2), 0);
    const uint32_t start = fakeMillis;
    while (playbackMode == 2 && fakeMillis - start < 5000) {
      Tick(1);
      AdvancePlayback();
    }
    EXPECT_EQ(fakeMillis - start, c.wantMs) << c.shotSeconds;
    EXPECT_EQ(rewindUnavailableF, 1);
    EXPECT_EQ(StartPlayback(2), 1);  // a shot rewinds once
  }
}

TEST_F(PlaybackTest, RewindRefusedAfterTheRingWrapped) {
  rewindUnavailableF = 0;
  EventBufSize = 255;
  skipRulesF = 0;
  EXPECT_EQ(StartPlayback(2), 1);
  EXPECT_EQ(skipRulesF, 1);
}

TEST_F(PlaybackTest, LiveShotPlaysToRestWithSoundsAtTheirPlayTimes) {
  stateTimes[1] = 2000.0;  // left over from an earlier shot
  ASSERT_EQ(StartPlayback(1), 0);
  ASSERT_GE(pendingSoundCount, 1);
  for (int i = 0; i < pendingSoundCount; ++i) EXPECT_EQ(pendingSounds[i].delay, 1);  // strike sounds: now
  const int strikeSounds = pendingSoundCount;
  int frames = 0;
  while (playbackMode == 1 && frames < 2000) {
    Tick(16);
    ComputeShotEvents();
    AdvancePlayback();
    ++frames;
  }
  EXPECT_EQ(playbackMode, 0);
  EXPECT_EQ(shotInProgressF, 0);
  EXPECT_GT(pendingSoundCount, strikeSounds);
  for (int i = strikeSounds; i < pendingSoundCount; ++i) {
    EXPECT_GE(pendingSounds[i].delay, 1);
    EXPECT_LT(pendingSounds[i].delay, 20000);
    EXPECT_LE(pendingSounds[i].volume, 0);
  }
  for (int b = 0; b < 16; ++b) EXPECT_TRUE(balls[b].phase == PHASE_REST || balls[b].phase == PHASE_OFF_TABLE);
}

TEST_F(PlaybackTest, FinishingAShotShowsTheEndAtOnceWithoutSounds) {
  finishShotF = 1;
  ASSERT_EQ(StartPlayback(1), 0);
  Tick(16);
  ComputeShotEvents();
  EXPECT_EQ(shotComputedF, 1);
  AdvancePlayback();
  EXPECT_EQ(playbackMode, 0);
  EXPECT_EQ(pendingSoundCount, 0);
  for (int b = 0; b < 16; ++b) EXPECT_TRUE(balls[b].phase == PHASE_REST || balls[b].phase == PHASE_OFF_TABLE);
}

TEST_F(PlaybackTest, NothingNewIsShownWithinATenthOfTheNewestStep) {
  stateSlot = 3;
  stateRecordIndex = 3 * BALL_SLOTS;
  stateTimes[3] = 1.0;
  lastShownTime = 0.95;
  EXPECT_EQ(ShowStateAtTime(2.0), 1);
  lastShownTime = 0.85;
  EXPECT_EQ(ShowStateAtTime(2.0), 0);
  EXPECT_EQ(lastShownTime, 1.0);
}

TEST(SoundCues, PocketDropsOfDifferentSpeedsKeepTheirOffsets) {
  effectsOn = 1;
  silentSimulationF = 0;
  finishShotF = 0;
  pendingSoundCount = 0;
  nextStateSlot = 2;
  stateTimes[2] = 10.0;
  ClockClearTicks();
  QueuePocketSound(10.0);   // slot 7, +200 ms
  QueuePocketSound(400.0);  // slot 12, +0 ms
  ASSERT_EQ(pendingSoundCount, 2);
  EXPECT_EQ(pendingSounds[0].slot, 7);
  EXPECT_EQ(pendingSounds[1].slot, 12);
  EXPECT_EQ(pendingSounds[0].delay - pendingSounds[1].delay, 200);
  QueueClickSound(1e300);  // any impact value stays in range
  EXPECT_EQ(pendingSounds[2].slot, 4);
  silentSimulationF = 1;
  QueueRailSound(5.0);
  EXPECT_EQ(pendingSoundCount, 3);
  effectsOn = 0;
}
}  // namespace

namespace {
TEST_F(PlaybackTest, EndlessShotIsClosedAtTheEventCap) {
  liveShotEventCap = 5;
  ASSERT_EQ(StartPlayback(1), 0);
  for (int frame = 0; frame < 50 && playbackMode == 1; ++frame) {
    Tick(16);
    ComputeShotEvents();
    AdvancePlayback();
  }
  liveShotEventCap = LIVE_SHOT_EVENT_CAP;
  EXPECT_EQ(shotComputedF, 1);
  EXPECT_EQ(liveShotEvents, 5);
  EXPECT_EQ(playbackMode, 0);
  for (int b = 0; b < 16; ++b) EXPECT_TRUE(balls[b].phase == PHASE_REST || balls[b].phase == PHASE_OFF_TABLE);
}

TEST_F(PlaybackTest, FinalStateBeforeAClosingStepInSlotZero) {
  for (int s = 0; s < STATE_QUEUE_CNT; ++s) stateTimes[s] = 1.0;
  stateTimes[0] = NO_EVENT_TIME;
  BallState* last = &stateQueue[LAST_STEP_RECORD];
  for (int b = 0; b < BALL_SLOTS; ++b) {
    last[b] = RestingBall(OFF_TABLE_MARK, 0);
    last[b].phase = PHASE_OFF_TABLE;
  }
  last[0] = RestingBall(7.0, -3.0);
  ShowFinalState();
  EXPECT_EQ(balls[0].pos[0], 7.0);
  EXPECT_EQ(balls[0].pos[2], -3.0);
  EXPECT_EQ(shotInProgressF, 0);
}
}  // namespace

namespace {
uint32_t SteppingTime() { return ++fakeMillis; }

TEST_F(PlaybackTest, PassSizeAdaptsToTheFrameBudget) {
  loopLimit = 1;
  ASSERT_EQ(StartPlayback(1), 0);
  clockTimeSource = SteppingTime;  // every reading of the real-time clock takes 1 ms
  frameStartTick = static_cast<int>(ClockReadTime());
  const int before = liveShotEvents;
  ComputeShotEvents();
  // The first frame has 33 ms: one pass per millisecond, and many extra passes grow the pass.
  EXPECT_GE(liveShotEvents - before, 30);
  EXPECT_LE(liveShotEvents - before, 34);
  EXPECT_EQ(loopLimit, 2);
  clockTimeSource = FakeTime;
  loopLimit = 5;
}
}  // namespace
