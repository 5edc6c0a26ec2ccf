// The long soak: many seeds of whole matches in every game type, the random player's and the
// computer's, each checked after every shot as the soak tests do. Prints every fault it meets
// (game type, seed, stroke and what was wrong) and counts strokes, games and faults per type.
// BZ_SOAK_SEEDS sets the seeds per type and mode (default 20).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "tests/soak/soak_driver.h"

namespace {

int SeedCount() {
  const char* s = std::getenv("BZ_SOAK_SEEDS");
  const int n = s ? std::atoi(s) : 20;
  return n > 0 ? n : 20;
}

void BM_Soak(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  // Mode 0 the random player on both sides, 1 the computer on both, 2 the random player
  // against the computer.
  const bool computer = state.range(1) == 1;
  const bool mixed = state.range(1) == 2;
  int64_t strokes = 0, games = 0, faults = 0, undecided = 0, matches = 0, longestTurn = 0, busiestShot = 0;
  double longestShot = 0.0;
  for (auto _ : state) {
    for (int i = 0; i < SeedCount(); ++i) {
      soak::SoakConfig cfg;
      cfg.type = type;
      cfg.seed = 0xC0FFEEu + 7919u * static_cast<uint32_t>(i);
      cfg.computer = computer;
      cfg.mixed = mixed;
      cfg.gamesPerMatch = computer ? 2 : 3;
      cfg.pointsGoal = type == GAME_STRAIGHT_POOL ? (computer ? 60 : 15) : type == GAME_THREE_CUSHION ? 2 : type == GAME_ONE_CUSHION ? 4 : 0;
      cfg.shotCap = computer || mixed ? 800 : 8000;
      cfg.rules = type == GAME_EIGHT_BALL ? i % 4 : RULES_BCA;
      cfg.shotClock = i % 2 ? 20 : 0;
      cfg.extensions = i % 3;
      const soak::SoakResult r = soak::PlaySoakMatch(cfg);
      ++matches;
      if (r.maxTurnPasses > longestTurn) longestTurn = r.maxTurnPasses;
      if (r.maxShotEvents > busiestShot) busiestShot = r.maxShotEvents;
      if (r.maxShotSeconds > longestShot) longestShot = r.maxShotSeconds;
      strokes += r.strokes;
      games += r.games;
      if (!r.fault.empty()) {
        ++faults;
        std::printf("FAULT %s seed %u rules %d: %s\n", computer ? "computer" : mixed ? "mixed" : "random", cfg.seed, cfg.rules,
                    r.fault.c_str());
      } else if (!r.matchOver) {
        ++undecided;
        std::printf("UNDECIDED %s %s seed %u after %d strokes\n", soak::TypeName(type),
                    computer ? "computer" : mixed ? "mixed" : "random", cfg.seed, r.strokes);
      }
    }
  }
  state.counters["matches"] = static_cast<double>(matches);
  state.counters["strokes"] = static_cast<double>(strokes);
  state.counters["games"] = static_cast<double>(games);
  state.counters["faults"] = static_cast<double>(faults);
  state.counters["undecided"] = static_cast<double>(undecided);
  state.counters["longest_turn_passes"] = static_cast<double>(longestTurn);
  state.counters["busiest_shot_events"] = static_cast<double>(busiestShot);
  state.counters["longest_shot_s"] = longestShot;
  state.SetLabel(soak::TypeName(type));
}

void SoakArgs(benchmark::internal::Benchmark* b) {
  for (int type = GAME_STRAIGHT_POOL; type <= GAME_ONE_CUSHION; ++type) {
    b->Args({type, 0});
    if (soak::ComputerPlaysType(type)) {
      b->Args({type, 1});
      b->Args({type, 2});
    }
  }
}

BENCHMARK(BM_Soak)->Apply(SoakArgs)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
