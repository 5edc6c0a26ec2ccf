// Speed of the simulation core: a 16-ball break to rest, a 22-ball break on the snooker table and
// random strokes, simulated silently and without orientations as the computer opponent runs its
// trial shots. Each case runs the live event loop and a frozen copy of the loop as it stood
// before it was made cheaper (bench/core_baseline/), side by side in one process: the Time column
// is the live loop's, the counters give both times per shot and their ratio. Before timing, every
// case checks that both loops give the same events and the same final states to the last bit,
// and stops the program when they do not.
//
// Figures (speedup of the live loop over the frozen one, best of three runs, each ratio from one
// run on a shared machine; the loop before and after the latest round run side by side, with the
// live loop's time per shot):
//
//                          before            after
//   16-ball break          2.02x  231 us     2.11x  219 us
//   22-ball snooker break  2.26x  251 us     2.35x  240 us
//   random strokes         1.95x   43 us     2.02x   41 us
//
// (Rounds before that: 1.64x, 1.82x, 1.59x, then 1.67x, 1.88x, 1.63x, then 1.65x, 1.84x,
// 1.61x to 2.02x, 2.24x, 1.95x.) The latest round keeps beside the pair time table a lower bound of each row's
// contact times, lowered by every entry set and reset when the row is cleared or the table
// rebuilt, and the selection passes over a row whose bound comes later than the best event so
// far; it offers the balls' own changes and table contacts in one pass, each family kept on
// its own, and sorts a step's phases into ball sets by one byte comparison per phase over all
// balls. Measured no faster and left out: working the row bound out again exactly on each scan
// of a row, the pocket and jaw-point clearances of a sliding ball two at a time without
// branches, the terms of a row's quartics that depend on the motion alone worked out once per
// row, and the square roots and divisions of a sliding ball's velocity and spin side by side.
// The round before gathered a step's pair entries over all rows and settled them two pairs at a
// time without branches, worked out the sliding jaw-segment candidates likewise, cleared a
// ball's pair row and column without testing each entry, let the sliding cushion and jaw tests
// pass over candidates no earlier than the best event so far, and skipped the roll time of
// rolling targets no nearer than the best one; measured no faster then: the same gathering one
// row at a time or with branches, two-lane coefficients, rolling pocket and jaw-point tests and
// rolling still-ball lanes without the early test, and branch-free passes in the selection (the
// balls' own events, and a pre-pick of a row's pair entries).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench/core_baseline/baseline.h"
#include "core/core.h"
#include "tests/core/core_fixture.h"
#include "core/core_state.h"

namespace {
struct EventLoop {
  const char* name;
  void (*copyTable)(double);
  void (*reset)();
  void (*find)();
  void (*process)();
  int (*close)();
};
const EventLoop liveLoop = {"live", CopyTableToQueue, ResetEventPredictions, FindNextEvent, ProcessEvents,
                            AppendFinalState};
const EventLoop baselineLoop = {"baseline", core_baseline::CopyTableToQueue, core_baseline::ResetEventPredictions,
                                core_baseline::FindNextEvent, core_baseline::ProcessEvents,
                                core_baseline::AppendFinalState};

constexpr int EVENT_LIMIT = 2000;  // as the computer opponent's trial shots

// What a shot did, for the comparison of the two loops: every event's time and list, the clock
// and the closing step.
struct ShotRecord {
  std::vector<double> times;
  std::vector<EventPair> pairs;
  std::vector<int> counts;
  double clock = 0.0;
  BallState last[BALL_SLOTS];
};

TableBall rackedTable[BALL_SLOTS];

int SimulateShot(const EventLoop& loop, const StrokeInput& in, ShotRecord* record = nullptr) {
  std::memcpy(simState.balls, rackedTable, sizeof simState.balls);
  loop.copyTable(in.speed);
  simState.stateQueue[0].dir[0] = -in.aimX;
  simState.stateQueue[0].dir[2] = -in.aimZ;
  StrikeFromInput(in, &simState.stateQueue[0]);
  loop.reset();
  int events = 0;
  for (; events < EVENT_LIMIT; ++events) {
    loop.find();
    if (simState.eventCount == 0) break;
    if (record) {
      record->times.push_back(simState.nextEventTime);
      record->counts.push_back(simState.eventCount);
      for (int p = 0; p < simState.eventCount / 2; ++p) record->pairs.push_back(simState.eventPairs[p]);
    }
    loop.process();
  }
  loop.close();
  if (record) {
    record->clock = simState.simClock;
    std::memcpy(record->last, &simState.stateQueue[simState.stateRecordIndex], sizeof record->last);
  }
  return events;
}

bool SameBits(const double* a, const double* b, int n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

bool SameState(const BallState& a, const BallState& b) {
  return a.phase == b.phase && SameBits(a.pos, b.pos, 3) && SameBits(a.dir, b.dir, 3) &&
         SameBits(&a.speed, &b.speed, 1) && SameBits(a.axis, b.axis, 3) && SameBits(&a.rate, &b.rate, 1) &&
         SameBits(a.orient, b.orient, 4);
}

bool SameShot(const ShotRecord& a, const ShotRecord& b) {
  if (a.times.size() != b.times.size() || a.counts != b.counts || a.pairs.size() != b.pairs.size()) return false;
  if (!a.times.empty() && !SameBits(a.times.data(), b.times.data(), static_cast<int>(a.times.size()))) return false;
  for (size_t k = 0; k < a.pairs.size(); ++k) {
    if (a.pairs[k].ball != b.pairs[k].ball || a.pairs[k].code != b.pairs[k].code) return false;
  }
  if (!SameBits(&a.clock, &b.clock, 1)) return false;
  for (int s = 0; s < BALL_SLOTS; ++s) {
    if (!SameState(a.last[s], b.last[s])) return false;
  }
  return true;
}

// Stops the program when the two loops disagree on a stroke.
void RequireSameShot(const char* what, int index, const StrokeInput& in) {
  ShotRecord live, frozen;
  SimulateShot(baselineLoop, in, &frozen);
  SimulateShot(liveLoop, in, &live);
  if (SameShot(live, frozen)) return;
  std::fprintf(stderr, "%s, stroke %d: the live core gives %zu events, the baseline %zu, or other states\n", what,
               index, live.times.size(), frozen.times.size());
  std::abort();
}

void SetupPoolTable() {
  SetupTable(TABLE_CHAMP_POOL, PRESET_PRO);
  simState.skipRotationF = 1;
}

// An 8-ball triangle with its apex on the foot spot, the cue ball on the head string.
void RackEightBall() {
  const double L = tableState.tableGeometry.tableHalfLength;
  for (int b = 0; b < BALL_SLOTS; ++b) {
    std::memset(&rackedTable[b], 0, sizeof rackedTable[b]);
    rackedTable[b].pos[0] = OFF_TABLE_MARK;
    rackedTable[b].phase = PHASE_OFF_TABLE;
    rackedTable[b].orient[0] = 1.0;
  }
  rackedTable[0].pos[0] = 0.0;
  rackedTable[0].pos[2] = -L / 2;
  rackedTable[0].phase = PHASE_REST;
  int slot = 1;
  const double spacing = 2.001;
  for (int row = 0; row < 5; ++row) {
    for (int k = 0; k <= row; ++k, ++slot) {
      rackedTable[slot].pos[0] = (k - row / 2.0) * spacing;
      rackedTable[slot].pos[2] = L / 2 + row * spacing * std::sqrt(3.0) / 2;
      rackedTable[slot].phase = PHASE_REST;
    }
  }
}

// Twenty-one object balls in a six-row triangle on the snooker table, the cue ball behind them.
void RackSnooker() {
  SetupTable(TABLE_SNOOKER, PRESET_DEFAULT);
  simState.skipRotationF = 1;
  RackBalls(22);
  std::memcpy(rackedTable, simState.balls, sizeof rackedTable);
}

StrokeInput RandomStroke(std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double angle = unit(rng) * 6.283185307179586;
  const double r = std::sqrt(unit(rng)) * 0.8, phi = unit(rng) * 6.283185307179586;
  return StrokeInput{std::sin(angle), std::cos(angle), r * std::cos(phi), r * std::sin(phi),
                     unit(rng) < 0.2 ? unit(rng) * 0.8 : 0.0, 20.0 + unit(rng) * 400.0};
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Times one stroke on both loops, in alternating order; the benchmark's own time is the live one.
void TimeBoth(benchmark::State& state, const StrokeInput& in, double* liveSeconds, double* baselineSeconds,
              int64_t* events) {
  const bool liveFirst = (state.iterations() & 1) == 0;
  for (int k = 0; k < 2; ++k) {
    const bool live = (k == 0) == liveFirst;
    const auto start = std::chrono::steady_clock::now();
    const int n = SimulateShot(live ? liveLoop : baselineLoop, in);
    const double s = Seconds(start);
    if (live) {
      *liveSeconds += s;
      *events += n;
      state.SetIterationTime(s);
    } else {
      *baselineSeconds += s;
    }
  }
}

void Report(benchmark::State& state, double liveSeconds, double baselineSeconds, int64_t events) {
  const double shots = static_cast<double>(state.iterations());
  state.counters["live_us"] = liveSeconds * 1e6 / shots;
  state.counters["baseline_us"] = baselineSeconds * 1e6 / shots;
  state.counters["speedup"] = liveSeconds > 0.0 ? baselineSeconds / liveSeconds : 0.0;
  state.counters["events_per_shot"] = static_cast<double>(events) / shots;
  state.counters["live_us_per_event"] = events > 0 ? liveSeconds * 1e6 / static_cast<double>(events) : 0.0;
}

void RunBreak(benchmark::State& state, const char* what, const StrokeInput& in) {
  RequireSameShot(what, 0, in);
  double live = 0.0, baseline = 0.0;
  int64_t events = 0;
  for (auto _ : state) TimeBoth(state, in, &live, &baseline, &events);
  Report(state, live, baseline, events);
}

void BM_BreakToRest(benchmark::State& state) {
  SetupPoolTable();
  RackEightBall();
  RunBreak(state, "16-ball break", StrokeInput{0.0, -1.0, 0.0, 0.0, 0.0, 450.0});
}
BENCHMARK(BM_BreakToRest)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SnookerBreakToRest(benchmark::State& state) {
  RackSnooker();
  RunBreak(state, "22-ball break", StrokeInput{0.0, -1.0, 0.1, 0.0, 0.0, 350.0});
}
BENCHMARK(BM_SnookerBreakToRest)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

constexpr int CHECKED_STROKES = 500;

void BM_RandomStrokes(benchmark::State& state) {
  SetupPoolTable();
  RackEightBall();
  std::mt19937 check(7);
  for (int i = 0; i < CHECKED_STROKES; ++i) RequireSameShot("random strokes", i, RandomStroke(check));
  std::mt19937 rng(2024);
  double live = 0.0, baseline = 0.0;
  int64_t events = 0;
  for (auto _ : state) TimeBoth(state, RandomStroke(rng), &live, &baseline, &events);
  Report(state, live, baseline, events);
}
BENCHMARK(BM_RandomStrokes)->UseManualTime()->Unit(benchmark::kMicrosecond);
}  // namespace
