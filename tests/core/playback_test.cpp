#include <gtest/gtest.h>

#include "core/game_clock.h"
#include "core_fixture.h"
#include "core/core_state.h"

namespace {
uint32_t fakeMillis = 0;
uint32_t FakeTime() { return fakeMillis; }

class PlaybackTest : public ::testing::Test {
 protected:
  // The fake time source is installed before ClockReset so playback starts from 1000 ms. Sound and
  // rotation are switched on because the tests look at what a shown shot produces, and the aim of
  // -1 drives the cue ball along +z into the rack.
  void SetUp() override {
    SetupTable(TABLE_CHAMP_POOL, PRESET_PRO);
    clockTimeSource = FakeTime;
    fakeMillis = 1000;
    ClockReset();
    simState.finishShotF = 0;
    simState.silentSimulationF = 0;
    simState.skipRotationF = 0;
    simState.playbackMode = 0;
    RackBalls(16, 0.01);
    fakeCore.cue.aimDirection[2] = -1.0;
    fakeCore.cue.strokeSpeed = 300.0;
  }
  // The global state outlives the fixture, so later tests get silent simulation back.
  void TearDown() override {
    simState.finishShotF = 0;
    simState.silentSimulationF = 1;
  }
  void Tick(uint32_t ms) {
    fakeMillis += ms;
    ClockTick();
  }
  // As a member it is built before SetUp and destroyed after TearDown, so the fakes are in place
  // throughout both.
  FakeCoreScope fakes;
};

TEST_F(PlaybackTest, RewindTakesAtMostOneSecond) {
  struct Case { double shotSeconds; uint32_t wantMs; } cases[] = {{3.5, 1000}, {0.4, 400}};
  for (const Case& c : cases) {
    // A rewind sets this flag, so the second case would be refused without clearing it.
    simState.rewindUnavailableF = 0;
    simState.EventBufSize = 10;
    simState.playedF = 1;
    simState.lastShownSlot = 5;
    simState.stateTimes[5] = c.shotSeconds;
    // Slot and record index must describe the same step, hence slot 5 and five times BALL_SLOTS.
    simState.stateSlot = 5;
    simState.stateRecordIndex = 5 * BALL_SLOTS;
    ASSERT_EQ(StartPlayback(2), 0);
    const uint32_t start = fakeMillis;
    // The 5000 ms bound turns a rewind that never ends into a failed check instead of a hang.
    while (simState.playbackMode == 2 && fakeMillis - start < 5000) {
      Tick(1);
      AdvancePlayback();
    }
    EXPECT_EQ(fakeMillis - start, c.wantMs) << c.shotSeconds;
    EXPECT_EQ(simState.rewindUnavailableF, 1);
    EXPECT_EQ(StartPlayback(2), 1);  // a shot rewinds once
  }
}

TEST_F(PlaybackTest, RewindRefusedAfterTheRingWrapped) {
  simState.rewindUnavailableF = 0;
  simState.EventBufSize = 255;
  EXPECT_EQ(StartPlayback(2), 1);
  // A refused rewind still makes the rules skip, exactly once.
  EXPECT_EQ(fakeCore.rulesSkips, 1);
}

TEST_F(PlaybackTest, LiveShotPlaysToRestWithSoundsAtTheirPlayTimes) {
  simState.stateTimes[1] = 2000.0;  // left over from an earlier shot
  ASSERT_EQ(StartPlayback(1), 0);
  // The reference follows the live list, so sounds queued during later frames show up in it.
  const std::vector<FakeCore::Sound>& sounds = fakeCore.sounds;
  ASSERT_GE(sounds.size(), 1u);
  for (const FakeCore::Sound& s : sounds) EXPECT_EQ(s.delay, 1);  // strike sounds: now
  const size_t strikeSounds = sounds.size();
  int frames = 0;
  while (simState.playbackMode == 1 && frames < 2000) {
    // Time moves first, then the steps for it are computed, then shown. At 16 ms a frame the
    // 2000-frame bound allows 32 s of play.
    Tick(16);
    ComputeShotEvents();
    AdvancePlayback();
    ++frames;
  }
  EXPECT_EQ(simState.playbackMode, 0);
  EXPECT_EQ(simState.shotInProgressF, 0);
  EXPECT_GT(sounds.size(), strikeSounds);
  for (size_t i = strikeSounds; i < sounds.size(); ++i) {
    EXPECT_GE(sounds[i].delay, 1);
    // A delay worked out from the leftover 2000 s would be around 2000000 ms and fail this bound.
    EXPECT_LT(sounds[i].delay, 20000);
    EXPECT_LE(sounds[i].volume, 0);
  }
  for (int b = 0; b < 16; ++b) EXPECT_TRUE(simState.balls[b].phase == PHASE_REST || simState.balls[b].phase == PHASE_OFF_TABLE);
}

TEST_F(PlaybackTest, FinishingAShotShowsTheEndAtOnceWithoutSounds) {
  simState.finishShotF = 1;
  ASSERT_EQ(StartPlayback(1), 0);
  // One pass is enough: with finishShotF set, a single ComputeShotEvents call works out the whole
  // shot.
  Tick(16);
  ComputeShotEvents();
  EXPECT_EQ(simState.shotComputedF, 1);
  AdvancePlayback();
  EXPECT_EQ(simState.playbackMode, 0);
  EXPECT_TRUE(fakeCore.sounds.empty());
  for (int b = 0; b < 16; ++b) EXPECT_TRUE(simState.balls[b].phase == PHASE_REST || simState.balls[b].phase == PHASE_OFF_TABLE);
}

TEST_F(PlaybackTest, NothingNewIsShownWithinATenthOfTheNewestStep) {
  simState.stateSlot = 3;
  simState.stateRecordIndex = 3 * BALL_SLOTS;
  simState.stateTimes[3] = 1.0;
  // The gap to the newest step is 0.05, under a tenth, so nothing is drawn and 1 is returned. With
  // 0.85 the gap is 0.15, and the time asked for, 2.0, is cut to the newest step at 1.0.
  simState.lastShownTime = 0.95;
  EXPECT_EQ(ShowStateAtTime(2.0), 1);
  simState.lastShownTime = 0.85;
  EXPECT_EQ(ShowStateAtTime(2.0), 0);
  EXPECT_EQ(simState.lastShownTime, 1.0);
}

TEST(SoundCues, PocketDropsOfDifferentSpeedsKeepTheirOffsets) {
  FakeCoreScope fakes;
  const std::vector<FakeCore::Sound>& sounds = fakeCore.sounds;
  simState.silentSimulationF = 0;
  simState.finishShotF = 0;
  simState.nextStateSlot = 2;
  // Both drops belong to a step at 10 s, so their common base cancels out and the difference
  // leaves just the 200 ms offset.
  simState.stateTimes[2] = 10.0;
  ClockClearTicks();
  QueuePocketSound(10.0);   // slot 7, +200 ms
  QueuePocketSound(400.0);  // slot 12, +0 ms
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].slot, 7);
  EXPECT_EQ(sounds[1].slot, 12);
  EXPECT_EQ(sounds[0].delay - sounds[1].delay, 200);
  // The impact has to be limited before it becomes an integer volume or slot, as 1e300 fits
  // neither.
  QueueClickSound(1e300);  // any impact value stays in range
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[2].slot, 4);
  simState.silentSimulationF = 1;
  QueueRailSound(5.0);
  EXPECT_EQ(sounds.size(), 3u);
}
}  // namespace

namespace {
TEST_F(PlaybackTest, EndlessShotIsClosedAtTheEventCap) {
  // A cap of 5 events closes the shot early, and the balls must still end at rest or off the
  // table.
  simState.liveShotEventCap = 5;
  ASSERT_EQ(StartPlayback(1), 0);
  for (int frame = 0; frame < 50 && simState.playbackMode == 1; ++frame) {
    Tick(16);
    ComputeShotEvents();
    AdvancePlayback();
  }
  simState.liveShotEventCap = LIVE_SHOT_EVENT_CAP;
  EXPECT_EQ(simState.shotComputedF, 1);
  EXPECT_EQ(simState.liveShotEvents, 5);
  EXPECT_EQ(simState.playbackMode, 0);
  for (int b = 0; b < 16; ++b) EXPECT_TRUE(simState.balls[b].phase == PHASE_REST || simState.balls[b].phase == PHASE_OFF_TABLE);
}

TEST_F(PlaybackTest, FinalStateBeforeAClosingStepInSlotZero) {
  // With the closing step in slot 0, the last real state is one slot back, which wraps to the end
  // of the ring.
  for (int s = 0; s < STATE_QUEUE_CNT; ++s) simState.stateTimes[s] = 1.0;
  simState.stateTimes[0] = NO_EVENT_TIME;
  BallState* last = &simState.stateQueue[LAST_STEP_RECORD];
  for (int b = 0; b < BALL_SLOTS; ++b) {
    last[b] = RestingBall(OFF_TABLE_MARK, 0);
    last[b].phase = PHASE_OFF_TABLE;
  }
  last[0] = RestingBall(7.0, -3.0);
  ShowFinalState();
  EXPECT_EQ(simState.balls[0].pos[0], 7.0);
  EXPECT_EQ(simState.balls[0].pos[2], -3.0);
  EXPECT_EQ(simState.shotInProgressF, 0);
}
}  // namespace

namespace {
// Time passes just by being read, so a loop that checks its time budget ends without a real clock.
uint32_t SteppingTime() { return ++fakeMillis; }

TEST_F(PlaybackTest, PassSizeAdaptsToTheFrameBudget) {
  simState.loopLimit = 1;
  ASSERT_EQ(StartPlayback(1), 0);
  // Switched after StartPlayback, so starting the shot does not use up the frame's budget.
  clockTimeSource = SteppingTime;  // every reading of the real-time clock takes 1 ms
  simState.frameStartTick = static_cast<int>(ClockReadTime());
  const int before = simState.liveShotEvents;
  ComputeShotEvents();
  // The first frame has 33 ms: one pass per millisecond, and many extra passes grow the pass.
  EXPECT_GE(simState.liveShotEvents - before, 30);
  EXPECT_LE(simState.liveShotEvents - before, 34);
  EXPECT_EQ(simState.loopLimit, 2);
  clockTimeSource = FakeTime;
  // The pass size lives on in simState, so it is set for the tests that follow.
  simState.loopLimit = 5;
}
}  // namespace

namespace {
// A rewind raises the game's flags through the table, and the carom games colour the cue ball
// of the player whose shot is rewound.
TEST_F(PlaybackTest, RewindAsksTheGameAndTheRulesThroughTheTable) {
  struct Case { int16_t type; int player; std::vector<int> wantColours; } cases[] = {
      {GAME_THREE_CUSHION, 1, {1}}, {GAME_ONE_CUSHION, 0, {0}}, {GAME_NINE_BALL, 1, {}}};
  for (const Case& c : cases) {
    // A fresh value drops the counts and colours of the previous case, so each case checks its own
    // calls.
    fakeCore = FakeCore{};
    simState.gameType = c.type;
    fakeCore.backupPlayer = c.player;
    simState.rewindUnavailableF = 0;
    simState.EventBufSize = 10;
    simState.playedF = 0;
    simState.stateSlot = 0;
    simState.stateRecordIndex = 0;
    simState.stateTimes[0] = 0.0;
    ASSERT_EQ(StartPlayback(2), 0);
    EXPECT_EQ(fakeCore.rulesSkips, 1);
    EXPECT_EQ(fakeCore.caromColours, c.wantColours) << c.type;
    // Two seconds exceed the longest rewind, so the next AdvancePlayback finishes it.
    Tick(2000);
    AdvancePlayback();
    EXPECT_EQ(simState.playbackMode, 0);
    EXPECT_EQ(fakeCore.inputIgnores, 1);
    EXPECT_EQ(fakeCore.redraws, 1);
  }
  simState.gameType = GAME_NINE_BALL;
}

TEST_F(PlaybackTest, ScratchedCueBallGoesToTheKitchenOnceTheShotEnds) {
  simState.shotInProgressF = 1;
  simState.balls[0].phase = PHASE_OFF_TABLE;
  // While the shot runs, PlaybackDone returns 0 and leaves the cue ball alone, even though it is
  // already off the table.
  EXPECT_EQ(PlaybackDone(), 0);
  EXPECT_EQ(fakeCore.kitchenPuts, 0);
  simState.shotInProgressF = 0;
  simState.cueBallScratchedF = 0;
  EXPECT_EQ(PlaybackDone(), 1);
  EXPECT_EQ(simState.cueBallScratchedF, 1);
  EXPECT_EQ(fakeCore.kitchenPuts, 1);
  simState.balls[0].phase = PHASE_REST;
  simState.cueBallScratchedF = 0;
  EXPECT_EQ(PlaybackDone(), 1);
  // The count stays at 1 because a cue ball still on the table is not moved.
  EXPECT_EQ(fakeCore.kitchenPuts, 1);
}

// The planned stroke is played as it stands and written back as the match state's cue, with
// the cue frame along the aim; the preview plays the hit force and stores it as the speed.
TEST_F(PlaybackTest, RecordedAndPreviewStrokesWriteTheCueThroughTheTable) {
  PlannedStroke stroke{};
  stroke.speed = 120.0;
  stroke.elevation = 0.1;
  stroke.tipX = 0.2;
  stroke.tipY = -0.3;
  stroke.aimX = 0.6;
  stroke.aimZ = -0.8;
  StartShotFromRecord(stroke);
  ASSERT_EQ(fakeCore.writtenCues.size(), 1u);
  const CueFrame& w = fakeCore.writtenCues[0];
  // The cue points against the ball's travel, so the aim changes sign, and side tip offset flips
  // with it while the vertical offset does not.
  EXPECT_EQ(w.tipOffsetX, -0.2);
  EXPECT_EQ(w.tipOffsetY, -0.3);
  EXPECT_EQ(w.cueElevation, 0.1);
  EXPECT_EQ(w.strokeSpeed, 120.0);
  EXPECT_EQ(w.aimDirection[0], -0.6);
  EXPECT_EQ(w.aimDirection[2], 0.8);
  EXPECT_EQ(w.cueBack[0], -0.6);
  // The side vector (0.8, 0.6) is at right angles to the aim (-0.6, 0.8): the products -0.48 and
  // 0.48 cancel. Up is -1 because y points down.
  EXPECT_EQ(w.cueSide[0], 0.8);
  EXPECT_EQ(w.cueSide[2], 0.6);
  EXPECT_EQ(w.cueUp[1], -1.0);
  // Side spin and elevation turn the ball a little off the aim.
  EXPECT_NEAR(simState.stateQueue[0].dir[0], 0.6, 0.02);
  EXPECT_NEAR(simState.stateQueue[0].dir[2], -0.8, 0.02);
  EXPECT_GT(simState.stateQueue[0].speed, 0.0);

  fakeCore.hitForce = 45.0;
  StartPreviewShot();
  // The preview takes its speed from the hit force, 45, in place of the 120 stored by the recorded
  // stroke, and writes it back once.
  EXPECT_EQ(fakeCore.strokeSpeeds, std::vector<double>{45.0});
  EXPECT_NEAR(simState.stateQueue[0].dir[0], 0.6, 0.02);  // aimed from the cue written above
  EXPECT_GT(simState.stateQueue[0].speed, 0.0);
}

// With nothing installed the core still plays a shot: a zero stroke, silence, no flags.
TEST(CoreAlone, ShotsAndRewindsRunWithAnEmptyTable) {
  SetupTable(TABLE_CHAMP_POOL);
  NoCoreServicesScope none;
  RackBalls(16, 0.01);
  simState.silentSimulationF = 0;
  simState.finishShotF = 1;
  ASSERT_EQ(StartPlayback(1), 0);
  ComputeShotEvents();
  AdvancePlayback();
  EXPECT_EQ(simState.playbackMode, 0);
  // Here no ball may be off the table, since a zero stroke leaves the rack undisturbed.
  for (int b = 0; b < 16; ++b) EXPECT_EQ(simState.balls[b].phase, PHASE_REST);
  simState.rewindUnavailableF = 0;
  simState.gameType = GAME_THREE_CUSHION;
  EXPECT_EQ(StartPlayback(2), 0);
  simState.gameType = GAME_NINE_BALL;
  EXPECT_EQ(BallTravelLimit(0.0, 1.0), 0.0);  // no ball held
  // This test has no fixture to tidy up after it, so it resets the shared flags itself.
  simState.finishShotF = 0;
  simState.silentSimulationF = 1;
  simState.playbackMode = 0;
  simState.shotInProgressF = 0;
}
}  // namespace
