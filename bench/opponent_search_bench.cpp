// Speed and quality of the computer opponent's search, for every game type the computer plays.
//
// BM_WholeSearch/<game>/<position>: one whole search (step 0 to the answer) on a fixed position:
// position 0 is the table the computer's own break leaves, position 1 a fixed mid-frame table
// (the first table of the quality set from its tenth stroke on without ball in hand).
//
// BM_Quality/<game>: one search on each of a fixed set of positions, its stroke played and
// judged by the rules. The positions come from racks played out by seeded random strokes (no
// search involved), so the set stays the same whatever the search does. Counters:
//   score  share of turns whose stroke pocketed a ball without a foul
//   foul   share of turns that fouled
//   leave  share of turns that passed the table without a foul and left the incoming player a
//          direct pot of a ball they may play (a pocket window wider than LEAVE_WINDOW)
//   ms     mean whole-search time
// and in the label a hash of every stroke and candidate chosen, equal between two builds exactly
// when the computer chose the same strokes.
// Run the quality set by hand: bench_opponent_search_bench --benchmark_filter=Quality
// (a few minutes for all sixteen games).
//
// Figures of the search before and after it was sped up: processor ms of one whole search, the
// best of two runs of each build side by side (RelWithDebInfo on a shared, busy machine: only
// the ratios are firm), and the quality set's shares with its choice hash, exact and the same
// on every machine. The speed-up left every choice as it was, so the quality figures and the
// hashes are those of both builds. The after column, measured again after the third round
// below (median of three repetitions), also carries the physics engine's own speed-ups of the
// same days; counted in instructions (valgrind), the search's share alone takes
// straight pool mid-frame from 3.35 to 1.85 billion, basic pocket after the break from 3.30 to
// 2.11 and cribbage mid-frame from 2.41 to 1.42.
//   game            after break       mid-frame        | score foul  leave choices
//   straight pool      466 -> 88.4      743 -> 148    | 0.94  0     0     393c227e
//   8-ball             219 -> 38.1      185 -> 30.4   | 0.89  0     0     8241c9b1
//   9-ball            26.6 -> 8.9      20.7 -> 9.2    | 0.76  0.01  0     92af8e53
//   rotation          17.5 -> 4.8      17.2 -> 4.8    | 0.3   0     0     7e74b42c
//   10-ball            6.2 -> 3.1      11.5 -> 4.3    | 0.9   0.03  0.01  afd6e981
//   6-ball            0.03 -> 0.01      2.6 -> 1.1    | 0.78  0.1   0     698b120b
//   3-ball            0.01 -> 0.01     0.01 -> 0.01   | 0.93  0     0     3e2ef700
//   bank pool          5.5 -> 3.2       4.5 -> 2.8    | 0.7   0     0.17  b9d57e7a
//   fifteen ball       195 -> 36.5     80.5 -> 23.1   | 1     0     0     1eb63cef
//   basic pocket       752 -> 227      73.2 -> 16.5   | 1     0     0     2c46b9ca
//   honolulu           231 -> 84.7     46.5 -> 12.9   | 1     0     0     d79ae53c
//   bowlliards         193 -> 64.1     53.6 -> 15.0   | 0.79  0     0     1c4b0aeb
//   cribbage           141 -> 45.1      458 -> 90.5   | 0.95  0.02  0.01  47ef763a
//   snooker            145 -> 32.2      194 -> 46.5   | 0.79  0     0     0631d31a
//   four-ball demo    0.07 -> 0.02     0.05 -> 0.01   | 0.12  0     0     2b427f95
//   shark skins       0.01 -> 0.01     0.01 -> 0.01   | 0.17  0.21  0     13333249
// (The computer has no shot list for the four-ball demo and shark skins: it plays its plain
// fallback hit there.)
// A second round again left every choice and every hash above as it was: the window tests pass
// over a ball clear outside a window without its tangents, the combination, carom and billiard
// geometries stop working out a pocket whose uncleared window is already no wider than the best,
// and the carom search keeps each contact point and its pocket window while the balls stand.
// Counted in instructions (valgrind, the search alone, the position run by itself): basic
// pocket after the break 1.72 -> 1.47 billion, straight pool mid-frame 1.67 -> 1.38, cribbage
// mid-frame 1.23 -> 1.03. Processor ms, best of three runs of each build side by side (the after
// build also carries physics changes of the same hour), for the positions nearest the line:
//   straight pool mid-frame 247 -> 186, basic pocket after the break 343 -> 267,
//   cribbage mid-frame 183 -> 134, snooker mid-frame 120 -> 81.6, after break 66.5 -> 48.9.
// A third round again left every choice and every hash above as it was: during a search each
// ball's pocket windows are kept with the positions they came from, and a build works out
// again only the windows of the balls that moved and those a moved ball may reach (from the
// table as it stands or from the last build, whichever fewer balls have left); the carom
// contact windows are kept the same way and no longer follow the cue ball, with each contact
// point's direction to its pocket and the turns of its window's half angle; and the window
// tests work out a rail's mirror line once per test. Processor ms, median of three
// repetitions, the build before the round and the round's search changes alone on it, side
// by side: basic pocket after the break 265 -> 241, straight pool mid-frame 188 -> 159,
// cribbage mid-frame 134 -> 97.2, snooker mid-frame 81.9 -> 51.5, after break 49.0 -> 35.2,
// 8-ball after break 52.7 -> 41.7; no position slower.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/shot_tally.h"
#include "game/game_services.h"
#include "game/turns.h"
#include "opponent/assess.h"
#include "opponent/pocketability.h"
#include "opponent/search.h"
#include "rules/match_control.h"
#include "rules/shot_eval.h"
#include "shell/service_links.h"
#include "tests/opponent/search/search_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"

namespace {

// The game types Game Setup lets the computer play: all but one pocket, cowboy and the two
// cushion games.
constexpr int kComputerGames[] = {GAME_STRAIGHT_POOL, GAME_EIGHT_BALL,   GAME_NINE_BALL,    GAME_ROTATION,
                                  GAME_TEN_BALL,      GAME_SIX_BALL,     GAME_THREE_BALL,   GAME_BANK_POOL,
                                  GAME_FIFTEEN_BALL,  GAME_BASIC_POCKET, GAME_HONOLULU,     GAME_BOWLLIARDS,
                                  GAME_CRIBBAGE,      GAME_SNOOKER,      GAME_FOUR_BALL_DEMO, GAME_SHARK_SKINS};

constexpr int QUALITY_POSITIONS = 100;
constexpr int MID_FRAME_FROM = 10;       // strokes played before the mid-frame table
constexpr int STROKE_CAP = 4000;         // random strokes per game before giving up on the set
constexpr int BREAK_RUN_LIMIT = 3;       // breaks in a row before the table is taken as broken
constexpr double LEAVE_WINDOW = 0.9995;  // window cosine of an open pot (about 1.8 degrees)
constexpr uint32_t SEED = 0x13579BDu;

struct Position {
  TableBall table[BALL_SLOTS];
  MatchState state;
  MatchState backup;
  uint32_t random;
};

Position Snapshot() {
  Position p;
  std::memcpy(p.table, simState.balls, sizeof p.table);
  p.state = matchState;
  p.backup = rulesState.matchStateBackup;
  p.random = simState.randomState;
  return p;
}

void Restore(const Position& p) {
  std::memcpy(simState.balls, p.table, sizeof p.table);
  matchState = p.state;
  rulesState.matchStateBackup = p.backup;
  simState.randomState = p.random;
  opponentState.coSearchState = CO_SEARCH_IDLE;
}

// Plays the stroke and lets the rules judge it; returns the balls the stroke pocketed.
uint32_t PlayAndJudge(const PlannedStroke& stroke) {
  ChosenShotBytes(rulesState.chosenShot);
  BackupMatchState();
  matchState.shotOutcome = OUTCOME_NONE;
  ResetShotTally();
  uint32_t before = 0;
  for (int b = 1; b < simState.ballCount; ++b)
    if (simState.balls[b].phase != PHASE_OFF_TABLE) before |= 1u << b;
  PlayJudgedStroke(stroke);
  uint32_t dropped = 0;
  for (int b = 1; b < simState.ballCount; ++b)
    if ((before & (1u << b)) && simState.shotTally.pocketOfBall[b] != 255) dropped |= 1u << b;
  EvaluateShot();
  return dropped;
}

bool IsFoul(int outcome) {
  return outcome == OUTCOME_FOUL || outcome == OUTCOME_SCRATCH || outcome == OUTCOME_ILLEGAL_SHOT;
}

// A seeded generator of its own, so the position set does not move with the game's.
struct Lcg {
  uint32_t s;
  double Next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<double>(s >> 8) / 16777216.0;
  }
};

// A stroke at a random ball on the table, a random part of the ball, at a random speed.
PlannedStroke RandomStroke(Lcg& rng) {
  int onTable[BALL_SLOTS];
  int n = 0;
  for (int b = 1; b < simState.ballCount; ++b)
    if (simState.balls[b].phase != PHASE_OFF_TABLE) onTable[n++] = b;
  PlannedStroke s{};
  s.cueX = simState.balls[0].pos[0];
  s.cueZ = simState.balls[0].pos[2];
  double aim[2] = {0.0, 1.0};
  if (n > 0) {
    const int b = onTable[static_cast<int>(rng.Next() * n) % n];
    double d[2] = {simState.balls[b].pos[0] - s.cueX, simState.balls[b].pos[2] - s.cueZ};
    const double len = std::hypot(d[0], d[1]);
    if (len > 0.0) {
      const double off = (rng.Next() * 2.0 - 1.0) * 1.6;
      const double perp[2] = {-d[1] / len, d[0] / len};
      d[0] += perp[0] * off;
      d[1] += perp[1] * off;
      const double l2 = std::hypot(d[0], d[1]);
      aim[0] = d[0] / l2;
      aim[1] = d[1] / l2;
    }
  }
  s.aimX = aim[0];
  s.aimZ = aim[1];
  s.speed = 40.0 + rng.Next() * 260.0;
  LiftCueToClear(&s, 20.0, 1);
  return s;
}

// Racks the game with the computer about to break.
void RackForComputer(int type) {
  InstallServiceLinks();  // the outside services the game fills at start-up
  SetupComputerGame(type, SEED);
  StartNewGame();
  RackBalls(simState.gameType, 0);
  matchState.currentPlayer = 1;
  rulesState.matchStateBackup = matchState;
}

// The computer's own break, played and judged.
void PlayComputerBreak() {
  opponentState.coSearchState = CO_SEARCH_IDLE;
  if (RunSearch() == PLAN_STROKE_READY) PlayAndJudge(opponentState.plannedStroke);
}

Position AfterBreak(int type) {
  RackForComputer(type);
  matchState.shotFlags = SHOT_BREAK;
  RunSearch();
  PlayStroke(opponentState.plannedStroke);
  if (simState.balls[0].phase == PHASE_OFF_TABLE) PutCueBallInKitchen();
  matchState.shotFlags = 0;
  return Snapshot();
}

// The quality set: the table before each stroke of racks played out by random strokes (the
// breaks are the computer's own), leaving out the breaks themselves.
struct PositionSet {
  std::vector<Position> positions;
  int midFrame = 0;
};

PositionSet MakePositionSet(int type) {
  PositionSet set;
  RackForComputer(type);
  Lcg rng{SEED ^ static_cast<uint32_t>(type * 0x9E3779B1u)};
  int sinceRack = 0, breaks = 0;
  for (int stroke = 0; stroke < STROKE_CAP && static_cast<int>(set.positions.size()) < QUALITY_POSITIONS; ++stroke) {
    if (matchState.shotFlags & SHOT_BREAK) {
      PlayComputerBreak();
      sinceRack = 0;
      // A game whose rules keep the break pending (the demo games) goes on from that table.
      if (++breaks >= BREAK_RUN_LIMIT) matchState.shotFlags &= static_cast<uint8_t>(~SHOT_BREAK);
    } else {
      breaks = 0;
      if (set.midFrame == 0 && sinceRack >= MID_FRAME_FROM && !(matchState.shotFlags & SHOT_BALL_IN_HAND))
        set.midFrame = static_cast<int>(set.positions.size());
      set.positions.push_back(Snapshot());
      PlayAndJudge(RandomStroke(rng));
      ++sinceRack;
    }
    if (matchState.shotOutcome == OUTCOME_GAME_OVER) RackForComputer(type);
  }
  return set;
}

const PositionSet& SetFor(int type) {
  static PositionSet sets[GAME_TYPE_COUNT];
  static bool made[GAME_TYPE_COUNT] = {};
  if (!made[type]) {
    sets[type] = MakePositionSet(type);
    made[type] = true;
  }
  return sets[type];
}

// The balls the side now at the table may play, on the planning positions.
uint32_t LegalTargets() {
  const uint32_t onTable = PlanningOnTableMask();
  switch (simState.gameType) {
    case GAME_NINE_BALL:
    case GAME_ROTATION:
    case GAME_TEN_BALL:
    case GAME_SIX_BALL:
    case GAME_THREE_BALL: {
      const int low = LowestPlanningBall();
      return low > 0 ? 1u << low : 0u;
    }
    case GAME_EIGHT_BALL: {
      const uint32_t group = EightBallGroupMask() & onTable;
      return group ? group : onTable & (1u << 8);
    }
    case GAME_SNOOKER: {
      uint32_t reds = 0, colours = 0;
      for (int b = 1; b < simState.ballCount; ++b)
        if (onTable & (1u << b)) (b >= 7 ? reds : colours) |= 1u << b;
      if (matchState.shotFlags & SHOT_COLOURS_STAGE) return colours & (0u - colours);  // lowest colour
      if (matchState.shotFlags & SHOT_DESIGNATE_COLOUR) return colours;
      return reds;
    }
    default: return onTable & ~1u;
  }
}

// Has the side at the table a direct pot of a ball it may play?
bool PotLeft() {
  LoadPlanningPositions();
  BuildPocketMasks();
  const uint32_t targets = LegalTargets();
  for (int b = 1; b < simState.ballCount; ++b) {
    if (!(targets & (1u << b))) continue;
    PotGeometry best{}, second{};
    RankDirectPots(b, &best, &second);
    if (best.windowCosine < LEAVE_WINDOW) return true;
  }
  return false;
}

uint32_t Fnv(uint32_t h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

int GameArg(const benchmark::State& state) { return kComputerGames[state.range(0)]; }

void SetLabel(benchmark::State& state, int type, const char* extra) {
  static const char* const names[GAME_TYPE_COUNT] = {
      "practice",  "straight pool", "8-ball", "9-ball",     "rotation",  "10-ball",  "6-ball",
      "3-ball",    "one pocket",    "bank pool", "fifteen ball", "basic pocket", "cowboy", "honolulu",
      "bowlliards", "cribbage",     "snooker", "3 cushion", "1 cushion", "four-ball demo", "shark skins"};
  state.SetLabel(std::string(names[type]) + extra);
}

void BM_WholeSearch(benchmark::State& state) {
  const int type = GameArg(state);
  const bool mid = state.range(1) != 0;
  if (mid && SetFor(type).positions.empty()) {
    state.SkipWithError("no mid-frame table");
    return;
  }
  const Position p = mid ? SetFor(type).positions[SetFor(type).midFrame] : AfterBreak(type);
  int64_t passes = 0;
  for (auto _ : state) {
    Restore(p);
    int n = 0;
    benchmark::DoNotOptimize(RunSearch(&n));
    passes += n;
  }
  state.counters["passes"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
  SetLabel(state, type, mid ? ", mid-frame" : ", after break");
}

void BM_Quality(benchmark::State& state) {
  const int type = GameArg(state);
  const PositionSet& set = SetFor(type);
  if (set.positions.empty()) {
    state.SkipWithError("no positions");
    return;
  }
  int scored = 0, fouled = 0, left = 0;
  double millis = 0.0;
  uint32_t choice = 2166136261u;
  for (auto _ : state) {
    scored = fouled = left = 0;
    millis = 0.0;
    choice = 2166136261u;
    for (const Position& p : set.positions) {
      Restore(p);
      const int shooter = matchState.currentPlayer;
      const auto t0 = std::chrono::steady_clock::now();
      const int r = RunSearch();
      millis += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      choice = Fnv(choice, &r, sizeof r);
      if (r != PLAN_STROKE_READY) continue;
      const PlannedStroke stroke = opponentState.plannedStroke;
      choice = Fnv(choice, &stroke, sizeof stroke);
      choice = Fnv(choice, &opponentState.chosenCandidate, sizeof opponentState.chosenCandidate);
      const uint32_t dropped = PlayAndJudge(stroke);
      const bool foul = IsFoul(matchState.shotOutcome);
      fouled += foul;
      scored += !foul && dropped != 0;
      if (!foul && matchState.shotOutcome != OUTCOME_GAME_OVER && matchState.currentPlayer != shooter) left += PotLeft();
    }
  }
  const double n = static_cast<double>(set.positions.size());
  state.counters["positions"] = n;
  state.counters["score"] = scored / n;
  state.counters["foul"] = fouled / n;
  state.counters["leave"] = left / n;
  state.counters["ms"] = millis / n;
  char hash[32];
  std::snprintf(hash, sizeof hash, ", choices %08x", choice);
  SetLabel(state, type, hash);
}

void AllGames(benchmark::internal::Benchmark* b, bool positions) {
  for (int g = 0; g < static_cast<int>(std::size(kComputerGames)); ++g) {
    if (positions) {
      b->Args({g, 0});
      b->Args({g, 1});
    } else {
      b->Args({g});
    }
  }
}

BENCHMARK(BM_WholeSearch)->Apply([](benchmark::internal::Benchmark* b) { AllGames(b, true); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quality)->Apply([](benchmark::internal::Benchmark* b) { AllGames(b, false); })
    ->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
