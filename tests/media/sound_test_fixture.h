#pragma once
// Shared set-up of the sound tests: the generated recordings on OpenAL's silent output.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media/media.h"
#include "media/sound_objects.h"
#include "media/wave_file.h"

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
