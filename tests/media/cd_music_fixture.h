#pragma once
// CD music tests over a private music folder: the folder is emptied before and after each test
// and the music's state is put back between tests.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "media/cd_audio.h"
#include "platform/cdaudio/cdaudio.h"
#include "media/media_state.h"

// Writes a mono 8 kHz WAVE track of a soft tone, `seconds` long.
inline void WriteMusicTrack(const std::filesystem::path& path, double seconds) {
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  std::vector<short> s(static_cast<size_t>(seconds * 8000));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<short>(2000 * std::sin(i * 0.1));
  sf_writef_short(f, s.data(), static_cast<sf_count_t>(s.size()));
  sf_close(f);
}

class MusicFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    dir = std::filesystem::temp_directory_path() / ("bz_" + std::string(suite) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Reset();
    CDSetMusicFolder(dir.string());
  }
  void TearDown() override {
    Reset();
    std::filesystem::remove_all(dir);
  }
  static void Reset() {
    CDAbort();
    if (mediaState.cdDeviceId != -1) CdaClose(mediaState.cdDeviceId);
    mediaState.cdDeviceId = -1;
    mediaState.cdTrack = 1;
    mediaState.cdPlayState = CD_STATE_NONE;
    mediaState.cdPauseReasons = 0;
    mediaState.cdSavedPosition = 0;
  }
  std::filesystem::path dir;
};
