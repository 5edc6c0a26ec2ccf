// Speed of the simulation core: a 16-ball break to rest and random strokes, simulated
// silently and without orientations as the computer opponent runs its trial shots.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>

#include "core/core.h"
#include "tests/core/core_fixture.h"

namespace {
void SetupPoolTable() {
  SetupTable(TABLE_CHAMP_POOL, PRESET_PRO);
  skipRotationF = 1;
}

// An 8-ball triangle with its apex on the foot spot, the cue ball on the head string.
void RackEightBall() {
  const double L = tableGeometry.tableHalfLength;
  for (int b = 0; b < BALL_SLOTS; ++b) {
    std::memset(&balls[b], 0, sizeof balls[b]);
    balls[b].pos[0] = OFF_TABLE_MARK;
    balls[b].phase = PHASE_OFF_TABLE;
    balls[b].orient[0] = 1.0;
  }
  balls[0].pos[0] = 0.0;
  balls[0].pos[2] = -L / 2;
  balls[0].phase = PHASE_REST;
  int slot = 1;
  const double spacing = 2.001;
  for (int row = 0; row < 5; ++row) {
    for (int k = 0; k <= row; ++k, ++slot) {
      balls[slot].pos[0] = (k - row / 2.0) * spacing;
      balls[slot].pos[2] = L / 2 + row * spacing * std::sqrt(3.0) / 2;
      balls[slot].phase = PHASE_REST;
    }
  }
}

int SimulateShot(const StrokeInput& in) {
  CopyTableToQueue(in.speed);
  stateQueue[0].dir[0] = -in.aimX;
  stateQueue[0].dir[2] = -in.aimZ;
  StrikeFromInput(in, &stateQueue[0]);
  ResetEventPredictions();
  int events = 0;
  for (; events < 2000; ++events) {
    FindNextEvent();
    if (eventCount == 0) break;
    ProcessEvents();
  }
  AppendFinalState();
  return events;
}

void BM_BreakToRest(benchmark::State& state) {
  SetupPoolTable();
  const StrokeInput breakShot{0.0, -1.0, 0.0, 0.0, 0.0, 450.0};
  int64_t events = 0;
  for (auto _ : state) {
    RackEightBall();
    events += SimulateShot(breakShot);
  }
  state.counters["events_per_second"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
  state.counters["events_per_shot"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BreakToRest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RandomStrokes(benchmark::State& state) {
  SetupPoolTable();
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int64_t events = 0;
  for (auto _ : state) {
    RackEightBall();
    const double angle = unit(rng) * 6.283185307179586;
    const double r = std::sqrt(unit(rng)) * 0.8, phi = unit(rng) * 6.283185307179586;
    const StrokeInput in{std::sin(angle), std::cos(angle), r * std::cos(phi), r * std::sin(phi),
                         unit(rng) < 0.2 ? unit(rng) * 0.8 : 0.0, 20.0 + unit(rng) * 400.0};
    events += SimulateShot(in);
  }
  state.counters["events_per_second"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
  state.counters["events_per_shot"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RandomStrokes)->Unit(benchmark::kMicrosecond);
}  // namespace
