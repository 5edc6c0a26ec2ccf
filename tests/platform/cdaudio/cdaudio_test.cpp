// The CD audio device over a folder of generated tracks, played through OpenAL's null output.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/cdaudio/cdaudio.h"

namespace {

namespace fs = std::filesystem;

// Runs the CD device against a temporary folder where each numbered sound file stands for a disc
// track. Tests write their tracks first, then open the device, play a range and poll until the
// notify callback has recorded an outcome in two shared atomics. The fixture resets those counters
// before each test, and on the way out closes the device before deleting the folder. Positions are
// packed with the lowest unit in the highest byte, so most expected values are built by shifting.
void WriteTrack(const fs::path& path, double seconds, int rate = 8000) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  std::vector<short> s(static_cast<size_t>(std::lround(seconds * rate)));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<short>(3000 * std::sin(i * 0.2));
  sf_writef_short(f, s.data(), static_cast<sf_count_t>(s.size()));
  sf_close(f);
}

// Atomic because the callback may run on a different thread from the test that polls them.
std::atomic<int> notices{0};
std::atomic<int> lastNotice{0};
void OnNotice(int, int flags) {
  // The flags are stored before the count goes up, so a test that sees the new count also sees the
  // flags belonging to it.
  lastNotice = flags;
  ++notices;
}

// Waits (generously: the null output plays in real time) for a condition.
template <typename F>
bool WaitFor(F done, int seconds = 20) {
  // A steady clock keeps the deadline right even if the system time is changed during the wait.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class CdAudioDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folders; the
    // removal below clears leftovers from an earlier run with the same id.
    dir = fs::temp_directory_path() / ("bz_cd_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    CdaSetMusicFolder(dir.string());
    CdaSetNotifyCallback(OnNotice);
    notices = 0;
    lastNotice = 0;
  }
  void TearDown() override {
    // An id of 0 means the test never opened a device.
    if (id) CdaClose(id);
    fs::remove_all(dir);
  }
  void Open() { ASSERT_EQ(CdaOpen(&id), CDA_OK); }
  fs::path dir;
  int id = 0;
};

TEST_F(CdAudioDevice, NoFilesIsNoDisc) {
  Open();
  // Starts at 1 so that the 0 expected below must have been written by the call.
  int present = 1, count = 0, mode = 0;
  EXPECT_EQ(CdaMediaPresent(id, &present), CDA_OK);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(CdaTrackCount(id, &count), CDA_ERR_NO_MEDIA);
  EXPECT_EQ(CdaMode(id, &mode), CDA_OK);
  EXPECT_EQ(mode, CDA_MODE_NOT_READY);
  CdaSetTimeFormat(id, CDA_FORMAT_TMSF);
  EXPECT_EQ(CdaPlay(id, 2, 3, 1), CDA_ERR_NO_MEDIA);
  EXPECT_EQ(CdaPlay(99, 2, 3, 1), CDA_ERR_INVALID_DEVICE);
}

TEST_F(CdAudioDevice, TracksAreFilesAndGapsAreDataTracks) {
  // There are 75 frames to a second, so 30 frames add 0.4 seconds.
  WriteTrack(dir / "track02.wav", 2.0 + 30.0 / 75);  // 0:02:30
  WriteTrack(dir / "TRACK04.WAV", 0.5);
  std::ofstream(dir / "track03.wav") << "not a sound file";
  std::ofstream(dir / "notes.txt") << "x";
  Open();
  int count = 0, audio = -1;
  uint32_t msf = 0;
  ASSERT_EQ(CdaTrackCount(id, &count), CDA_OK);
  // The highest numbered file sets the count. Track 1 has no file and track 3 cannot be read as
  // sound, yet both keep their numbers as data tracks, and the upper-case name still counts.
  EXPECT_EQ(count, 4);
  struct Row { int track, audio; };
  for (Row r : {Row{1, 0}, Row{2, 1}, Row{3, 0}, Row{4, 1}}) {
    ASSERT_EQ(CdaTrackIsAudio(id, r.track, &audio), CDA_OK);
    EXPECT_EQ(audio, r.audio) << r.track;
  }
  EXPECT_EQ(CdaTrackIsAudio(id, 5, &audio), CDA_ERR_BAD_TRACK);
  ASSERT_EQ(CdaTrackLength(id, 2, &msf), CDA_OK);
  // Minutes are in the low byte, then seconds, then frames: 0:02:30 packs to 0x1E0200.
  EXPECT_EQ(msf, 0u | 2u << 8 | 30u << 16);
  CdaSetTimeFormat(id, CDA_FORMAT_TMSF);
  EXPECT_EQ(CdaPlay(id, 1, 2, 0), CDA_ERR_BAD_TRACK) << "a data track";
  EXPECT_EQ(CdaPlay(id, 4, 2, 0), CDA_ERR_BAD_RANGE) << "backwards";
  EXPECT_EQ(CdaSetTimeFormat(id, 77), CDA_ERR_TIME_FORMAT);
}

TEST_F(CdAudioDevice, APlayRunsToItsEndAndNotifies) {
  WriteTrack(dir / "track02.wav", 0.4);
  Open();
  ASSERT_EQ(CdaSetTimeFormat(id, CDA_FORMAT_TMSF), CDA_OK);
  uint32_t msf = 0;
  ASSERT_EQ(CdaTrackLength(id, 2, &msf), CDA_OK);
  // Shifting the length up one byte makes room for the track number. For 0.4 seconds, or 30
  // frames, the end becomes 0x1E000002: track 2 at 0:00:30.
  ASSERT_EQ(CdaPlay(id, 2, 2 | msf << 8, 1), CDA_OK);
  int mode = 0;
  CdaMode(id, &mode);
  EXPECT_EQ(mode, CDA_MODE_PLAYING);
  uint32_t pos = 0;
  ASSERT_EQ(CdaPosition(id, &pos), CDA_OK);
  EXPECT_EQ(pos & 0xFF, 2u);
  ASSERT_TRUE(WaitFor([] { return notices > 0; }));
  EXPECT_EQ(lastNotice, CDA_NOTIFY_SUCCESSFUL);
  CdaMode(id, &mode);
  EXPECT_EQ(mode, CDA_MODE_STOPPED);
}

// A track that went away after the disc was read plays nothing: its play fails rather than
// reporting a finished track, which would move the music on at once, round and round.
TEST_F(CdAudioDevice, APlayOfAnUnreadableTrackFails) {
  WriteTrack(dir / "track02.wav", 0.4);
  Open();
  ASSERT_EQ(CdaSetTimeFormat(id, CDA_FORMAT_TMSF), CDA_OK);
  uint32_t msf = 0;
  ASSERT_EQ(CdaTrackLength(id, 2, &msf), CDA_OK);
  fs::remove(dir / "track02.wav");
  // The play call itself still succeeds; the missing file is reported later, through the notice.
  ASSERT_EQ(CdaPlay(id, 2, 2 | msf << 8, 1), CDA_OK);
  ASSERT_TRUE(WaitFor([] { return notices > 0; }));
  EXPECT_EQ(lastNotice, CDA_NOTIFY_FAILURE);
  int mode = 0;
  CdaMode(id, &mode);
  EXPECT_EQ(mode, CDA_MODE_STOPPED);
}

TEST_F(CdAudioDevice, StopAbortsAndANewPlaySupersedes) {
  // Long enough that neither play can reach its end and send a success notice during the test.
  WriteTrack(dir / "track02.wav", 30.0);
  Open();
  ASSERT_EQ(CdaSetTimeFormat(id, CDA_FORMAT_TMSF), CDA_OK);
  ASSERT_EQ(CdaPlay(id, 2, 2 | 20 << 16, 1), CDA_OK);
  // Seconds sit in bits 16 to 23 here, so this plays from 0:05 to 0:20 of track 2. Replacing the
  // first play sends its notice, while the new play's own notice stays pending until the stop.
  ASSERT_EQ(CdaPlay(id, 2 | 5 << 16, 2 | 20 << 16, 1), CDA_OK);
  ASSERT_TRUE(WaitFor([] { return notices == 1; }));
  EXPECT_EQ(lastNotice, CDA_NOTIFY_SUPERSEDED);
  uint32_t pos = 0;
  ASSERT_EQ(CdaPosition(id, &pos), CDA_OK);
  // At least 5 rather than exactly 5, since playback moves on while the test waits.
  EXPECT_GE((pos >> 16) & 0xFF, 5u) << "plays from second 5";
  ASSERT_EQ(CdaStop(id), CDA_OK);
  ASSERT_TRUE(WaitFor([] { return notices == 2; }));
  EXPECT_EQ(lastNotice, CDA_NOTIFY_ABORTED);
  int mode = 0;
  CdaMode(id, &mode);
  EXPECT_EQ(mode, CDA_MODE_STOPPED);
  ASSERT_EQ(CdaOpenDoor(id), CDA_OK);
  CdaMode(id, &mode);
  EXPECT_EQ(mode, CDA_MODE_OPEN);
  int present = 1;
  CdaMediaPresent(id, &present);
  // An open door hides the disc although the track file is still in the folder.
  EXPECT_EQ(present, 0);
}

}  // namespace
