/*
 * Drives the sound slots through real playback: set-up, volumes, refusals, refilling a lost buffer
 * and the choice of buffer when a slot is busy. The resource folder has to be set before
 * DSInitSounds, which fills the slots from it, and each test ends in DSTerm so that the next one
 * starts from a closed device. Tests that depend on timing use long recordings or a fake game
 * clock instead of the machine's speed.
 */
#include <chrono>
#include <cstring>
#include <thread>

#include "sound_test_fixture.h"
#include "core/core_state.h"
#include "media/media_state.h"

namespace {

using SoundEffects = SoundFixture;

TEST_F(SoundEffects, EverySlotHasItsBuffers) {
  for (int slot = 0; slot < SOUND_SLOT_COUNT; slot++) {
    ASSERT_NE(mediaState.soundSlots[slot], nullptr) << slot;
    EXPECT_EQ(mediaState.soundSlots[slot]->bufferCount, soundSlotSpecs[slot].buffers) << slot;
    EXPECT_EQ(mediaState.soundSlots[slot]->waveId, soundSlotSpecs[slot].waveId) << slot;
  }
  // These literal counts pin the table itself; the loop above would still pass if soundSlotSpecs
  // and the slots changed together.
  EXPECT_EQ(mediaState.soundSlots[1]->bufferCount, 12);
  EXPECT_EQ(mediaState.soundSlots[5]->bufferCount, 3);
}

TEST_F(SoundEffects, MasterVolumeSetsEveryBuffer) {
  // The nonzero levels lie on 25 * level - 2500, so 50 gives -1250. Level 0 is off that line and
  // gives 0, the same as level 100.
  const struct { int level; int32_t volume; } cases[] = {{1, -2475}, {50, -1250}, {100, 0}, {0, 0}};
  for (const auto& c : cases) {
    DSSetMasterVolume(c.level);
    for (const SoundSlot* s : mediaState.soundSlots)
      for (int i = 0; i < s->bufferCount; i++) {
        // No case expects 1, so a call that leaves v unwritten fails instead of passing as volume
        // 0.
        int32_t v = 1;
        SndGetVolume(s->buffers[i], &v);
        ASSERT_EQ(v, c.volume) << "level " << c.level;
      }
  }
}

TEST_F(SoundEffects, AnotherPlayLeavesTheSoundingOneItsVolume) {
  FakeGameClock clock;
  ASSERT_EQ(DSPlaySound(1, -600), 1);
  // Without this step the second play would fall inside the merge window and join the first start,
  // leaving the second buffer unused.
  clock.Advance(mediaState.soundMergeWindowMs);
  ASSERT_EQ(DSPlaySound(1, -3000), 1);
  int32_t first = 0, second = 0;
  SndGetVolume(mediaState.soundSlots[1]->buffers[0], &first);
  SndGetVolume(mediaState.soundSlots[1]->buffers[1], &second);
  EXPECT_EQ(first, -600);
  EXPECT_EQ(second, -3000);
  EXPECT_EQ(DSPlaySound(SOUND_SLOT_COUNT, 0), 0);
  EXPECT_EQ(DSPlaySound(-1, 0), 0);
}

TEST_F(SoundEffects, LoopingIsRefusedForSeveralBuffers) {
  EXPECT_EQ(DSPlaySoundObject(mediaState.soundSlots[1], SND_PLAY_LOOPING), 0);
}

TEST_F(SoundEffects, LostBufferIsFilledAgainFromItsRecording) {
  SoundSlot* s = mediaState.soundSlots[6];
  SndMarkBufferLost(s->buffers[0]);
  ASSERT_EQ(DSPlaySound(6, 0), 1);
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  ASSERT_EQ(SndLock(s->buffers[0], 0, s->sampleBytes, &p1, &n1, &p2, &n2), SND_OK);
  // Matching bytes show that the play refilled the lost buffer from the slot's own copy of the
  // recording.
  EXPECT_EQ(std::memcmp(p1, s->samples, n1), 0);
}

TEST(SoundEffectsAlone, NoDeviceMeansSilenceAndNoVoices) {
  SndForceCreateFailure(SNDERR_ALLOCATED);
  EXPECT_EQ(DSInitSounds(), 0);
  // The forced failure is lifted straight after the one call it is meant for, or later tests could
  // not open a device.
  SndForceCreateFailure(SND_OK);
  EXPECT_EQ(mediaState.soundCreateResult, DSERR_ALLOCATED);
  EXPECT_EQ(DSPlaySound(1, 0), 0);
  mediaState.effectsOn = 1;
  InitSoundQueue();
  const int8_t extra = 0;
  // Effects are on, so the queue is not refusing by its switch. A delay of 500 outlasts the tick
  // of 1, so a voice count of zero means the events were dropped, not played.
  for (int i = 0; i < 300; i++) QueueSoundEvent(0, &extra, -100, 500, 0, 1);
  SoundQueueTick(1, 1);
  EXPECT_EQ(simState.activeVoiceCount, 0);
  EXPECT_EQ(pendingSoundCount, 0);
  mediaState.effectsOn = 0;
  DSTerm();
}

TEST(SoundEffectsAlone, MissingRecordingLeavesItsSlotEmpty) {
  TempFolder dir;
  // Slot 1 plays recording 112; slot 6 finds no file in this folder and stays null, yet
  // initialisation still succeeds.
  WriteRecording(dir.path + "/112.wav", 0.1);
  SetWaveResourceFolder(dir.path);
  ASSERT_EQ(DSInitSounds(), 1);
  EXPECT_NE(mediaState.soundSlots[1], nullptr);
  EXPECT_EQ(mediaState.soundSlots[6], nullptr);
  EXPECT_EQ(DSPlaySound(6, 0), 0);
  EXPECT_EQ(DSPlaySound(1, 0), 1);
  DSTerm();
  SetWaveResourceFolder("");
}

// Long recordings keep every buffer busy however slowly the test runs.
class LongRecordings : public testing::Test {
 protected:
  void SetUp() override {
    WriteRecording(dir.path + "/112.wav", 20.0);
    SetWaveResourceFolder(dir.path);
    ASSERT_EQ(DSInitSounds(), 1);
  }
  void TearDown() override {
    DSTerm();
    SetWaveResourceFolder("");
  }
  TempFolder dir;
};

uint32_t PlayPosition(SndBuffer* b) {
  uint32_t play = 0;
  SndGetCurrentPosition(b, &play, nullptr);
  return play;
}

// Slot 1 has 12 buffers, so the first twelve clicks take buffers 0 to 11 and the next finds none
// free and wraps to 0.
TEST_F(LongRecordings, ThirteenthClickRestartsTheOldest) {
  SoundSlot* s = mediaState.soundSlots[1];
  ASSERT_NE(s, nullptr);
  FakeGameClock clock;  // each click far enough after the last to start on its own
  for (int i = 0; i < 12; i++) {
    ASSERT_EQ(DSPlaySound(1, 0), 1);
    clock.Advance(mediaState.soundMergeWindowMs);
  }
  EXPECT_EQ(s->current, 11);
  // Let the oldest get well under way, then the thirteenth takes it over from the start.
  for (int i = 0; i < 2000 && PlayPosition(s->buffers[0]) < 22050; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // The wait above gives up after about four seconds at the least, so a stalled device fails the
  // next check instead of hanging the test.
  const uint32_t before = PlayPosition(s->buffers[0]);
  ASSERT_GE(before, 22050u);
  ASSERT_EQ(DSPlaySound(1, 0), 1);
  EXPECT_EQ(s->current, 0);
  EXPECT_LT(PlayPosition(s->buffers[0]), before);
  // Taking over buffer 0 must restart it and leave the other eleven sounding.
  for (int i = 0; i < 12; i++) {
    uint32_t status = 0;
    SndGetStatus(s->buffers[i], &status);
    EXPECT_TRUE(status & SND_STATUS_PLAYING) << i;
  }
}

TEST_F(LongRecordings, BusySingleBufferIsSkipped) {
  SoundSlot* single = DSCreateSound(mediaState.directSound, 112, 1);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->bufferCount, 1);
  EXPECT_EQ(DSPlaySoundObject(single, 0), 1);
  // With one buffer there is no older sound to take over, so a play during the first is refused
  // and not restarted.
  EXPECT_EQ(DSPlaySoundObject(single, 0), 0);
  EXPECT_EQ(DSNextFreeBuffer(single), nullptr);
  // This slot was created outside mediaState.soundSlots, so the test frees it itself while the
  // device is still open.
  DSFreeSound(single);
  EXPECT_EQ(DSCreateSound(mediaState.directSound, 999, 2), nullptr);
}

}  // namespace
