/*
 * Supplies the sound tests with a controllable clock, a log of buffer starts, temporary folders
 * and generated recordings. The clock and the recorder each install a captureless function in a
 * global hook and keep their data in static members, so one of each can be in use at a time, and
 * their destructors must run to release the hooks.
 */
#include "sound_test_fixture.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/game_clock.h"
#include "media/media_state.h"

FakeGameClock::FakeGameClock() : saved(clockTimeSource) {
  now = 1000;
  clockTimeSource = [] { return now; };
}

FakeGameClock::~FakeGameClock() { clockTimeSource = saved; }

StartRecorder::StartRecorder() {
  starts.clear();
  soundStartObserver = [](int slot, const SndBuffer* buffer, int volume, uint32_t ms) {
    // A merged play reports the buffer and start time of the sound it joined. Plays at -800 and
    // then -300 in one window thus leave one record at -300, while the same buffer started at a
    // later time gets a new record.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it)
      if (it->buffer == buffer && it->ms == ms) {
        it->volume = volume;
        return;
      }
    starts.push_back({slot, buffer, volume, ms});
  };
}

StartRecorder::~StartRecorder() { soundStartObserver = nullptr; }

bool SlotPlaying(int slot) {
  const SoundSlot* s = mediaState.soundSlots[slot];
  if (!s) return false;
  for (int i = 0; i < s->bufferCount; i++) {
    uint32_t status = 0;
    SndGetStatus(s->buffers[i], &status);
    if (status & SND_STATUS_PLAYING) return true;
  }
  return false;
}

TempFolder::TempFolder() {
  // The process id separates test programs running side by side, and the serial separates folders
  // within one program.
  static std::atomic<int> serial{0};
  path = (std::filesystem::temp_directory_path() /
          ("bz_sound_" + std::to_string(::getpid()) + "_" + std::to_string(serial++)))
             .string();
  std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() { std::filesystem::remove_all(path); }

void WriteRecording(const std::string& path, double seconds) {
  const uint32_t frames = static_cast<uint32_t>(seconds * 22050);
  std::vector<uint8_t> b;
  // Appends the low n bytes of v, lowest first, as the wave format requires: 22050 in four bytes
  // becomes 22 56 00 00 in hex.
  auto put = [&b](uint32_t v, int n) {
    for (int i = 0; i < n; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The size counts what follows these four bytes: 36 of header plus the samples. Twenty seconds
  // make 441000 frames, so 882036.
  put(36 + frames * 2, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(22050, 4);
  put(44100, 4);
  put(2, 2);
  put(16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(frames * 2, 4);
  for (uint32_t i = 0; i < frames; i++)
    put(static_cast<uint16_t>(static_cast<int16_t>(1000 * std::sin(i * 0.1))), 2);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}
