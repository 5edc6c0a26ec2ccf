// Speed of the computer opponent's search: a whole search on the position a 9-ball break
// leaves, and the work of one game-loop pass (one candidate with its speed tries).
#include <benchmark/benchmark.h>

#include <cstring>

#include "tests/opponent/search/search_fixture.h"

namespace {

struct Position {
  TableBall table[BALL_SLOTS];
  MatchState state;
  uint32_t random;
};

Position AfterBreak(int type) {
  SetupComputerGame(type, 0x13579BDu);
  matchState.shotFlags = SHOT_BREAK;
  RunSearch();
  PlayStroke(plannedStroke);
  if (balls[0].phase == PHASE_OFF_TABLE) PutCueBallInKitchen();
  matchState.shotFlags = 0;
  Position p;
  std::memcpy(p.table, balls, sizeof p.table);
  p.state = matchState;
  p.random = randomState;
  return p;
}

void Restore(const Position& p) {
  std::memcpy(balls, p.table, sizeof p.table);
  matchState = p.state;
  randomState = p.random;
  coSearchState = CO_SEARCH_IDLE;
}

void BM_WholeSearch(benchmark::State& state) {
  const Position p = AfterBreak(static_cast<int>(state.range(0)));
  int64_t passes = 0;
  for (auto _ : state) {
    Restore(p);
    int n = 0;
    benchmark::DoNotOptimize(RunSearch(&n));
    passes += n;
  }
  state.counters["passes"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
  state.counters["pass_ms"] =
      benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
}
BENCHMARK(BM_WholeSearch)->Arg(GAME_NINE_BALL)->Arg(GAME_EIGHT_BALL)->Arg(GAME_STRAIGHT_POOL)->Arg(GAME_SNOOKER)
    ->Unit(benchmark::kMillisecond);

}  // namespace
