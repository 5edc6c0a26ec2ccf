/*
 * Exercises the sound device layer against whatever output the machine offers: opening and failing
 * to open, formats, buffers, cursors, loss and restore, and the clock. Most buffer tests use a
 * fixture that opens a device and sets its cooperative level before any buffer is made, and
 * releases the device afterwards. Sound runs on its own time, so tests that wait for progress poll
 * the device up to a limit instead of sleeping a fixed time. Tests that need another choice of
 * back ends change the environment and do their opening in a child process, which reports through
 * its exit code.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/sound/sound_device.h"

namespace {

// The last four numbers depend on each other: two bytes per block and rate * 2 bytes per second.
// At the default rate that is 44100 bytes per second, the figure behind the buffer lengths used
// below.
SndFormat Mono16(uint32_t rate = 22050) {
  return SndFormat{SND_FORMAT_PCM, 1, rate, rate * 2, 2, 16};
}

// Chooses the sound library's back ends for the processes a death test starts, and puts the
// previous choice back afterwards.
class ScopedSoundDrivers {
 public:
  explicit ScopedSoundDrivers(const char* drivers) {
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once setenv changes the variable.
    const char* saved = std::getenv("ALSOFT_DRIVERS");
    // Kept apart from the text so that a variable that was set but empty is put back as empty,
    // while one that was absent is removed again.
    hadSaved = saved != nullptr;
    if (saved) kept = saved;
    setenv("ALSOFT_DRIVERS", drivers, 1);
    // In this style googletest starts the test program anew for the child, which inherits the
    // changed variable. A plain fork would carry over any library state the parent had already
    // built up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  ~ScopedSoundDrivers() {
    if (hadSaved) setenv("ALSOFT_DRIVERS", kept.c_str(), 1);
    else unsetenv("ALSOFT_DRIVERS");
  }

 private:
  bool hadSaved = false;
  std::string kept;
};

class SoundDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SndCreateDevice(&device), SND_OK);
    ASSERT_EQ(SndSetCooperativeLevel(device, nullptr, SND_COOP_EXCLUSIVE), SND_OK);
  }
  void TearDown() override { SndReleaseDevice(device); }

  SndBuffer* Static(uint32_t bytes) {
    // The description holds a pointer to this local format, so the pointer is good only during the
    // create call.
    const SndFormat f = Mono16();
    const SndBufferDesc desc{SND_BUFFER_STATIC | SND_BUFFER_CTRL_VOLUME, bytes, &f};
    SndBuffer* b = nullptr;
    EXPECT_EQ(SndCreateBuffer(device, &desc, &b), SND_OK);
    return b;
  }

  // Polls until `done` holds; the limit is generous so a loaded machine still passes.
  template <typename F>
  static bool WaitFor(F done) {
    // 400 rounds of 5 ms give at least two seconds of waiting. The check after the loop covers a
    // condition that comes true during the last sleep.
    for (int i = 0; i < 400; i++) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  SndDevice* device = nullptr;
};

TEST(SoundGain, HundredthsOfDecibelsToLinear) {
  // The gain is 10^(volume / 2000), so -600 gives 10^-0.3 = 0.501187. At -10000 the formula would
  // give 0.00001, ten times the tolerance, so that case passes only if the bottom of the range is
  // real silence.
  const struct { int32_t volume; float gain; } cases[] = {
      {0, 1.0f}, {-2000, 0.1f}, {-6000, 0.001f}, {-600, 0.501187f}, {-10000, 0.0f}, {-20000, 0.0f}};
  for (const auto& c : cases) EXPECT_NEAR(SndVolumeToGain(c.volume), c.gain, 1e-6f) << c.volume;
}

TEST(SoundDeviceOpen, ForcedFailureIsReportedAndCleared) {
  // Starts as a non-null value, so the null check below proves that a failed open overwrites the
  // caller's pointer.
  SndDevice* d = reinterpret_cast<SndDevice*>(1);
  SndForceCreateFailure(SNDERR_ALLOCATED);
  EXPECT_EQ(SndCreateDevice(&d), SNDERR_ALLOCATED);
  EXPECT_EQ(d, nullptr);
  // The forced result lives outside any device, so it has to be taken back before the next open
  // can succeed.
  SndForceCreateFailure(SND_OK);
  ASSERT_EQ(SndCreateDevice(&d), SND_OK);
  SndReleaseDevice(d);
}

// A machine without any sound output is not told that another application holds it. The
// check runs in a fresh process, where the library starts without a single output.
TEST(SoundDeviceOpenDeathTest, NoOutputAtAllIsNoDriver) {
  // Must be in place before the child starts, since the child takes its environment from this
  // process.
  const ScopedSoundDrivers drivers("no-such-output");
  EXPECT_EXIT(
      {
        SndDevice* device = nullptr;
        const int32_t r = SndCreateDevice(&device);
        std::_Exit(r == SNDERR_NODRIVER && !device ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Only a playback node of the kernel's sound devices counts as sound hardware.
TEST(SoundHardware, OnlyAPlaybackNodeCounts) {
  // The process id in the name keeps test programs running at the same time out of each other's
  // directories.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("bz_snd_" + std::to_string(getpid()));
  struct Case {
    std::vector<std::string> files;
    bool present;
  };
  const Case cases[] = {
      {{}, false},
      {{"controlC0", "timer", "seq"}, false},
      {{"controlC0", "pcmC0D0c"}, false},
      {{"controlC0", "pcmC0D0c", "pcmC0D3p"}, true},
  };
  // Nothing has been created under the root yet, so this covers a directory that does not exist,
  // as opposed to the empty one in the first case.
  EXPECT_FALSE(SndHardwarePresent((root / "missing").c_str()));
  int n = 0;
  for (const Case& c : cases) {
    const std::filesystem::path dir = root / std::to_string(n++);
    std::filesystem::create_directories(dir);
    // These are ordinary files holding one zero byte, so the answer has to come from the names.
    // The ending decides: pcmC0D0c is a capture node and pcmC0D3p a playback node.
    for (const std::string& f : c.files) std::ofstream(dir / f).put('\0');
    EXPECT_EQ(SndHardwarePresent(dir.c_str()), c.present) << dir;
  }
  std::filesystem::remove_all(root);
}

// With only the back end that always lists a default output, a machine without sound
// hardware is not told that another application holds the device.
TEST(SoundDeviceOpenDeathTest, ListedOutputWithoutHardwareIsNoDriver) {
  // With real hardware another program may in fact hold the device, and then the result refused
  // below would be correct.
  if (SndHardwarePresent("/dev/snd")) GTEST_SKIP() << "this machine has sound hardware";
  const ScopedSoundDrivers drivers("alsa");
  EXPECT_EXIT(
      {
        SndDevice* device = nullptr;
        const int32_t r = SndCreateDevice(&device);
        std::_Exit(r == SNDERR_ALLOCATED ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SoundDeviceTest, PrimaryTakesTheOutputFormat) {
  // A primary buffer is described with no size and no format; the same zero size is refused for a
  // static buffer in the next test.
  const SndBufferDesc desc{SND_BUFFER_PRIMARY, 0, nullptr};
  SndBuffer* primary = nullptr;
  ASSERT_EQ(SndCreateBuffer(device, &desc, &primary), SND_OK);
  // The numbers must agree: 2 channels of 16 bits make 4 bytes per block, and 22050 * 4 = 88200
  // bytes per second.
  const SndFormat stereo{SND_FORMAT_PCM, 2, 22050, 88200, 4, 16};
  EXPECT_EQ(SndSetFormat(primary, &stereo), SND_OK);
  SndFormat got{};
  ASSERT_EQ(SndGetFormat(primary, &got), SND_OK);
  EXPECT_EQ(got.samplesPerSec, 22050u);
  EXPECT_EQ(got.channels, 2);
  EXPECT_EQ(SndPlay(primary, SND_PLAY_LOOPING), SND_OK);
  const SndFormat bad{SND_FORMAT_PCM, 2, 22050, 88200, 3, 16};  // wrong block alignment
  EXPECT_EQ(SndSetFormat(primary, &bad), SNDERR_INVALIDPARAM);
}

TEST_F(SoundDeviceTest, RefusesBadDescriptionsAndVolumes) {
  const SndFormat f = Mono16();
  const SndFormat eight{SND_FORMAT_PCM, 3, 22050, 66150, 3, 8};
  // In order: no bytes at all, 101 bytes that would split a 2-byte sample, no format, and three
  // channels, where 100 bytes is also no whole number of 3-byte blocks.
  const struct { uint32_t bytes; const SndFormat* format; } cases[] = {
      {0, &f}, {101, &f}, {100, nullptr}, {100, &eight}};
  for (const auto& c : cases) {
    const SndBufferDesc desc{SND_BUFFER_STATIC, c.bytes, c.format};
    SndBuffer* b = reinterpret_cast<SndBuffer*>(1);
    EXPECT_EQ(SndCreateBuffer(device, &desc, &b), SNDERR_INVALIDPARAM) << c.bytes;
    EXPECT_EQ(b, nullptr);
  }
  SndBuffer* b = Static(100);
  // The accepted range ends at 0 above and -10000 below, so one step beyond either end is refused
  // and the lower end itself is taken.
  EXPECT_EQ(SndSetVolume(b, 1), SNDERR_INVALIDPARAM);
  EXPECT_EQ(SndSetVolume(b, -10001), SNDERR_INVALIDPARAM);
  EXPECT_EQ(SndSetVolume(b, -10000), SND_OK);
  int32_t v = 0;
  SndGetVolume(b, &v);
  EXPECT_EQ(v, -10000);
}

TEST_F(SoundDeviceTest, DuplicatesShareTheSamples) {
  SndBuffer* original = Static(4410);
  SndBuffer* copy = nullptr;
  ASSERT_EQ(SndDuplicateBuffer(device, original, &copy), SND_OK);
  void *p1 = nullptr, *p2 = nullptr, *q1 = nullptr, *q2 = nullptr;
  uint32_t n1 = 0, n2 = 0, m1 = 0, m2 = 0;
  ASSERT_EQ(SndLock(original, 0, 4410, &p1, &n1, &p2, &n2), SND_OK);
  // Both buffers are locked at once over the same range; equal addresses show that the copy has no
  // sample memory of its own.
  ASSERT_EQ(SndLock(copy, 0, 4410, &q1, &m1, &q2, &m2), SND_OK);
  EXPECT_EQ(p1, q1);
  EXPECT_EQ(n1, 4410u);
  EXPECT_EQ(p2, nullptr);
  std::memset(p1, 0x40, n1);
  EXPECT_EQ(SndUnlock(original, p1, n1, p2, n2), SND_OK);
  // The copy outlives its original and still plays.
  SndReleaseBuffer(original);
  // 4410 bytes last a tenth of a second, so the status is read right away, while the pass is still
  // running.
  EXPECT_EQ(SndPlay(copy, 0), SND_OK);
  uint32_t status = 0;
  SndGetStatus(copy, &status);
  EXPECT_TRUE(status & SND_STATUS_PLAYING);
}

TEST_F(SoundDeviceTest, LockWrapsIntoASecondPart) {
  SndBuffer* b = Static(1000);
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // 800 + 400 runs 200 bytes past the end of 1000. The first part is bytes 800 to 999, and the
  // second is bytes 0 to 199, which is why the two pointers lie 800 apart.
  ASSERT_EQ(SndLock(b, 800, 400, &p1, &n1, &p2, &n2), SND_OK);
  EXPECT_EQ(n1, 200u);
  EXPECT_EQ(n2, 200u);
  EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 800);
  // An offset equal to the size is already outside; it does not wrap round to 0.
  EXPECT_EQ(SndLock(b, 1000, 2, &p1, &n1, &p2, &n2), SNDERR_INVALIDPARAM);
}

TEST_F(SoundDeviceTest, StopKeepsThePositionAndPlayGoesOn) {
  SndBuffer* b = Static(22050 * 2 * 4);  // four seconds
  ASSERT_EQ(SndPlay(b, 0), SND_OK);
  uint32_t play = 0;
  ASSERT_TRUE(WaitFor([&] { SndGetCurrentPosition(b, &play, nullptr); return play > 0; }));
  ASSERT_EQ(SndStop(b), SND_OK);
  // Starts at 1 so that a call that wrote nothing would fail the check for 0.
  uint32_t status = 1;
  SndGetStatus(b, &status);
  EXPECT_EQ(status, 0u);
  uint32_t stopped = 0, again = 0;
  SndGetCurrentPosition(b, &stopped, nullptr);
  // A cursor still running would move about 1300 bytes in 30 ms, enough to tell the two readings
  // apart.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  SndGetCurrentPosition(b, &again, nullptr);
  EXPECT_EQ(stopped, again);
  EXPECT_GT(stopped, 0u);
  ASSERT_EQ(SndSetCurrentPosition(b, 0), SND_OK);
  SndGetCurrentPosition(b, &again, nullptr);
  EXPECT_EQ(again, 0u);
  EXPECT_EQ(SndPlay(b, 0), SND_OK);
  SndGetStatus(b, &status);
  EXPECT_TRUE(status & SND_STATUS_PLAYING);
}

TEST_F(SoundDeviceTest, AOnePassPlayEnds) {
  SndBuffer* b = Static(220);  // five milliseconds
  ASSERT_EQ(SndPlay(b, 0), SND_OK);
  EXPECT_TRUE(WaitFor([&] {
    uint32_t s = 0;
    SndGetStatus(b, &s);
    return (s & SND_STATUS_PLAYING) == 0;
  }));
  uint32_t play = 1;
  SndGetCurrentPosition(b, &play, nullptr);
  // After a finished pass the cursor is back at the start, not at byte 220.
  EXPECT_EQ(play, 0u);
}

TEST_F(SoundDeviceTest, LostMemoryIsRestoredEmpty) {
  SndBuffer* b = Static(100);
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  ASSERT_EQ(SndLock(b, 0, 100, &p1, &n1, &p2, &n2), SND_OK);
  std::memset(p1, 7, n1);
  SndUnlock(b, p1, n1, p2, n2);
  SndMarkBufferLost(b);
  uint32_t status = 0;
  SndGetStatus(b, &status);
  EXPECT_TRUE(status & SND_STATUS_BUFFERLOST);
  EXPECT_EQ(SndPlay(b, 0), SNDERR_BUFFERLOST);
  EXPECT_EQ(SndLock(b, 0, 100, &p1, &n1, &p2, &n2), SNDERR_BUFFERLOST);
  // Until this call both playing and locking are refused. It brings the memory back but not the
  // samples: the 7s written earlier read as 0 and must be filled in again by the caller.
  ASSERT_EQ(SndRestore(b), SND_OK);
  ASSERT_EQ(SndLock(b, 0, 100, &p1, &n1, &p2, &n2), SND_OK);
  EXPECT_EQ(static_cast<uint8_t*>(p1)[50], 0);
  EXPECT_EQ(SndPlay(b, 0), SND_OK);
}

TEST_F(SoundDeviceTest, StreamCursorMovesThroughTheRingAndWraps) {
  const SndFormat f = Mono16();
  const uint32_t ring = 22050 * 2 / 10;  // a tenth of a second
  const SndBufferDesc desc{SND_BUFFER_STREAM | SND_BUFFER_CTRL_VOLUME, ring, &f};
  SndBuffer* s = nullptr;
  ASSERT_EQ(SndCreateBuffer(device, &desc, &s), SND_OK);
  SndBuffer* dup = nullptr;
  EXPECT_EQ(SndDuplicateBuffer(device, s, &dup), SNDERR_INVALIDCALL);
  ASSERT_EQ(SndPlay(s, SND_PLAY_LOOPING), SND_OK);
  uint32_t play = 0, write = 0, highest = 0;
  bool wrapped = false;
  ASSERT_TRUE(WaitFor([&] {
    SndGetCurrentPosition(s, &play, &write);
    EXPECT_LT(play, ring);
    EXPECT_LT(write, ring);
    // A reading lower than the highest so far can only come from passing the end of the ring. A
    // pass takes 100 ms, so many fit into the two seconds of polling.
    if (play < highest) wrapped = true;
    highest = std::max(highest, play);
    return wrapped;
  }));
  uint32_t status = 0;
  SndGetStatus(s, &status);
  EXPECT_EQ(status, SND_STATUS_PLAYING | SND_STATUS_LOOPING);
  // Writing behind the cursor while it plays, across the end of the ring.
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // The lock starts at 4310 of 4410 bytes, so 100 bytes lie before the end and 100 at the start.
  ASSERT_EQ(SndLock(s, ring - 100, 200, &p1, &n1, &p2, &n2), SND_OK);
  EXPECT_EQ(n1 + n2, 200u);
  std::memset(p1, 1, n1);
  std::memset(p2, 1, n2);
  ASSERT_EQ(SndUnlock(s, p1, n1, p2, n2), SND_OK);
  ASSERT_EQ(SndStop(s), SND_OK);
  SndGetStatus(s, &status);
  EXPECT_EQ(status, 0u);
}

TEST_F(SoundDeviceTest, OnePassStreamStopsAtTheEnd) {
  const SndFormat f = Mono16();
  // 2200 bytes play for about 50 ms. Without the looping flag the status must then drop to 0 with
  // no call to stop.
  const SndBufferDesc desc{SND_BUFFER_STREAM, 2200, &f};
  SndBuffer* s = nullptr;
  ASSERT_EQ(SndCreateBuffer(device, &desc, &s), SND_OK);
  ASSERT_EQ(SndPlay(s, 0), SND_OK);
  EXPECT_TRUE(WaitFor([&] {
    uint32_t st = 0;
    SndGetStatus(s, &st);
    return st == 0;
  }));
}

}  // namespace

namespace {

TEST(SoundDeviceClock, RunsWithTheOutput) {
  SndDevice* d = nullptr;
  ASSERT_EQ(SndCreateDevice(&d), SND_OK);
  const int64_t start = SndGetDeviceClock(d);
  ASSERT_GE(start, 0);
  int64_t now = start;
  // No buffer exists here, so the clock has to advance with the open output alone. The loop ends
  // at the first change, or after about two seconds.
  for (int i = 0; i < 400 && now <= start; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    now = SndGetDeviceClock(d);
  }
  EXPECT_GT(now, start);
  SndReleaseDevice(d);
  EXPECT_EQ(SndGetDeviceClock(nullptr), -1);
}

}  // namespace
