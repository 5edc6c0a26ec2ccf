// The sound queue's share of a frame: counting down a nearly full pool, and a break's
// burst of collisions played at once through the buffer pools (OpenAL's silent output).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "media/media.h"
#include "media/media_local.h"
#include "media/wave_file.h"
#include "media/media_state.h"

namespace {

const int nullOutput = setenv("ALSOFT_DRIVERS", "null", 0);
const int8_t noExtra = 0;

struct Sounds {
  Sounds() {
    SetWaveResourceFolder(std::string(BZ_DATA_DIR) + "/sounds");
    DSInitSounds();
    mediaState.effectsOn = 1;
  }
  ~Sounds() { DSTerm(); }
};

void Prepare() {
  static Sounds sounds;
  InitSoundQueue();
}

void BM_TickWithBusyPool(benchmark::State& state) {
  Prepare();
  for (int i = 0; i < SOUND_VOICE_BUSY_LIMIT; i++)
    QueueSoundEvent(0, &noExtra, -500, 1 << 30, 0, 1 + i % 4);
  SoundQueueTick(0, 0);
  for (auto _ : state) SoundQueueTick(1, 1);
  FlushSoundQueue();
  SoundQueueTick(0, 0);
}
BENCHMARK(BM_TickWithBusyPool);

void BM_BreakBurst(benchmark::State& state) {
  Prepare();
  const int burst = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < burst; i++) QueueSoundEvent(0, &noExtra, -300 * (i % 4), 0, 0, 1 + i % 4);
    SoundQueueTick(1, 1);
  }
  state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(BM_BreakBurst)->Arg(16)->Arg(48);

}  // namespace
