// Speed of the snookered tests on a full snooker rack: from the cue ball, from the whole D with
// ball in hand (the search over candidate viewpoints), and the free-ball test, as the rules run
// them after a shot and the computer opponent runs them inside its search.
#include <benchmark/benchmark.h>

#include "core/core.h"
#include "rules/rules.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

void SetupSnookerTable() {
  tableState.tableKind = TABLE_SNOOKER;
  tableState.geometryTableKind = -1;
  SelectTableKind(TABLE_SNOOKER);
  SetTableSizeFactors();
  simState.gameType = GAME_SNOOKER;
  simState.ballCount = 22;
  BuildRackLayouts();
}

// Colours on their spots, the reds in their triangle, the cue ball at (x, z).
void PlaceRack(double cueX, double cueZ) {
  const RackLayout& spots = rulesState.rackLayouts[GAME_SNOOKER];
  for (int b = 0; b < BALL_SLOTS; ++b) {
    simState.balls[b] = TableBall{};
    simState.balls[b].orient[0] = 1.0;
    simState.balls[b].phase = b < 22 ? PHASE_REST : PHASE_OFF_TABLE;
    simState.balls[b].pos[0] = b < 22 ? spots.pos[b][0] : 100.0;
    simState.balls[b].pos[2] = b < 22 ? spots.pos[b][1] : 100.0;
  }
  simState.balls[0].pos[0] = cueX;
  simState.balls[0].pos[2] = cueZ;
}

void BM_SnookeredFromCueBall(benchmark::State& state) {
  SetupSnookerTable();
  PlaceRack(0.0, 30.0);
  matchState.shotFlags = 0;
  for (auto _ : state) benchmark::DoNotOptimize(IsSnookered());
}
BENCHMARK(BM_SnookeredFromCueBall);

// Colours stage with the yellow on, hidden behind the brown and green from much of the D.
void BM_SnookeredFromTheD(benchmark::State& state) {
  SetupSnookerTable();
  PlaceRack(0.0, 0.0);
  for (int b = 7; b < 22; ++b) simState.balls[b].phase = PHASE_OFF_TABLE;
  simState.balls[1].pos[0] = 0.0;
  simState.balls[1].pos[2] = 20.0;
  simState.balls[2].pos[0] = 0.0;
  simState.balls[2].pos[2] = 0.0;
  simState.balls[3].pos[0] = 3.0;
  simState.balls[3].pos[2] = -10.0;
  simState.balls[4].pos[0] = -3.0;
  simState.balls[4].pos[2] = -10.0;
  matchState.shotFlags = SHOT_COLOURS_STAGE | SHOT_KITCHEN_IN_HAND;
  double spot[2];
  for (auto _ : state) benchmark::DoNotOptimize(FindCueSpotInD(spot));
}
BENCHMARK(BM_SnookeredFromTheD);

void BM_FreeBallSnookering(benchmark::State& state) {
  SetupSnookerTable();
  PlaceRack(0.0, 30.0);
  matchState.shotFlags = 0;
  for (auto _ : state) benchmark::DoNotOptimize(IsFreeBallSnookering(5));
}
BENCHMARK(BM_FreeBallSnookering);

}  // namespace
