#pragma once
// Shared set-up of the sound tests: the generated recordings on OpenAL's silent output.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media/media.h"
#include "media/sound_objects.h"
#include "media/sound_queue.h"
#include "media/media_local.h"
#include "media/wave_file.h"
#include "media/media_state.h"

class SoundFixture : public testing::Test {
 protected:
  void SetUp() override {
    SetWaveResourceFolder(std::string(BZ_DATA_DIR) + "/sounds");
    ASSERT_EQ(DSInitSounds(), 1);
  }
  void TearDown() override {
    DSTerm();
    SetWaveResourceFolder("");
  }
};

// The game clock on a fake time source for as long as it lives, starting at 1000 ms.
struct FakeGameClock {
  FakeGameClock();
  ~FakeGameClock();
  static void Advance(uint32_t ms) { now += ms; }
  static inline uint32_t now = 0;
  uint32_t (*saved)() = nullptr;
};

// One start of a sound buffer: what sounds, how loud and from when (game clock ms).
struct SoundStart {
  int slot;
  const SndBuffer* buffer;
  int volume;
  uint32_t ms;
};
// Records every start of a sound buffer for as long as it lives; a play merged into an
// earlier start updates that start's record.
struct StartRecorder {
  StartRecorder();
  ~StartRecorder();
  static inline std::vector<SoundStart> starts;
};

// The same with the sound-effects switch on and the delayed queue built.
class SoundQueueFixture : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    mediaState.effectsOn = 1;
    InitSoundQueue();
  }
  void TearDown() override {
    mediaState.effectsOn = 0;
    SoundFixture::TearDown();
  }
};

// True when some buffer of the slot is playing.
bool SlotPlaying(int slot);
// A folder of its own for one test, removed by the destructor.
struct TempFolder {
  std::string path;
  TempFolder();
  ~TempFolder();
};
// Writes a 16-bit mono 22,050 Hz recording of `seconds` of a quiet tone.
void WriteRecording(const std::string& path, double seconds);
