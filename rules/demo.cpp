// The demo, in which two computer opponents play each other, and the kibitz shot, in which the
// best-rated computer opponent plans the player's shot.
#include <cmath>
#include <cstdlib>

#include "core/core.h"
#include "rules/match_control.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "rules/rules_services.h"
#include "rules/rules_local.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

// Runs a game between two computer opponents, and plans a stroke for the player with the
// best-rated one. RunDemo stops other searches, saves the game, then seats a pair and racks a
// randomly chosen game; AbortDemo ends it. RunKibitzShot is a state machine: the caller starts it
// once, then calls it again until it returns 1. Both borrow rulesState.currentOpponent, and the
// kibitz shot puts the old value back when its search ends. Opponent indices are 1-based here but
// 0-based in the services.
uint8_t kibitzRunningF = 0;

namespace {

constexpr int DEMO_MIN_RATING = 1800;
constexpr int DEMO_MAX_RATING_GAP = 599;
// Only the first 499 draws for the second seat enforce the rating gap; later draws accept any gap.
constexpr int DEMO_GAP_ATTEMPTS = 499;
// The roster may hold fewer than two opponents rated high enough: the draws stop here and the
// two best-rated opponents play instead.
constexpr int DEMO_DRAW_LIMIT = 2000;
constexpr int DEMO_TYPE_DRAW_LIMIT = 1000;
constexpr int DEMO_STRAIGHT_POOL_GOAL = 16;
constexpr int PLAY_WORD_COMPUTER = 13;

int16_t kibitzSavedOpponent = 1;
// Step 4 is the idle state: a call without start then returns 1 at once.
int kibitzStep = 4;

int DrawOpponent(int n) {
  int index = static_cast<int>(std::floor(RandomFraction() * n + 1));
  // Guards against a random fraction of 1, which would give n + 1. With n = 5, a fraction of 0.5
  // gives 3.
  return index > n ? n : index;
}

void Seat(int first, int second) {
  rulesServices.seatComputerPlayers(first - 1, second - 1);
}

int Rating(int seat) { return rulesServices.seatRating(seat, simState.gameType); }

void AbortSearch() {
  if (!rulesServices.searchRunning()) return;
  rulesServices.planComputerShot(2);
  rulesServices.endSearch();
}

// The two best-rated opponents (the first of equals wins), seated; 1-based indices.
void SeatBestRatedPair(int n, int* first, int* second) {
  // Index 0 means none found yet. Ratings 1900, 2000, 1950 give 2 as best and 3 as next. A roster
  // of one leaves next at 0, and that opponent is seated on both sides.
  int best = 0, next = 0, bestRating = -1, nextRating = -1;
  for (int i = 1; i <= n; ++i) {
    const int r = rulesServices.opponentRating(i - 1, simState.gameType);
    if (r > bestRating) {
      next = best;
      nextRating = bestRating;
      best = i;
      bestRating = r;
    } else if (r > nextRating) {
      next = i;
      nextRating = r;
    }
  }
  *first = best;
  *second = next > 0 ? next : best;
  Seat(*first, *second);
}

}  // namespace

void PickDemoOpponents() {
  for (int p = 0; p < 2; ++p) {
    matchState.score(p) = 0;
    matchState.gamesWon(p) = 0;
    matchState.consecutiveFouls(p) = 0;
  }
  matchState.shotOutcome = OUTCOME_NONE;
  const int n = rulesServices.opponentCount();
  if (n < 1) return;
  int first = 1;
  // Only a placeholder while the first seat is drawn, since both seats must be filled before a
  // rating is read; its own rating is not tested yet.
  int second = DrawOpponent(n);
  bool found = false;
  for (int attempt = 0; attempt < DEMO_DRAW_LIMIT && !found; ++attempt) {
    first = DrawOpponent(n);
    Seat(first, second);
    found = Rating(0) >= DEMO_MIN_RATING;
  }
  if (found) {
    found = false;
    for (int attempt = 0; attempt < DEMO_DRAW_LIMIT && !found; ++attempt) {
      second = DrawOpponent(n);
      Seat(first, second);
      // Making the two equal forces the test below to fail and another draw to follow. Ratings
      // 2500 and 1850 differ by 650, so that pair is refused in the early attempts.
      if (attempt < DEMO_GAP_ATTEMPTS && std::abs(Rating(0) - Rating(1)) > DEMO_MAX_RATING_GAP) {
        second = first;
      }
      found = second != first && Rating(1) >= DEMO_MIN_RATING;
    }
  }
  // Covers a failure of either draw, and replaces both opponents even if the first one was good
  // enough.
  if (!found) SeatBestRatedPair(n, &first, &second);
  rulesState.currentOpponent = static_cast<int16_t>(first);
  rulesState.demoOpponent2 = static_cast<int16_t>(second);
  rulesServices.statusShowScores();
}

void StartDemoGame() {
  int type = GAME_NINE_BALL;
  for (int attempt = 0; attempt < DEMO_TYPE_DRAW_LIMIT; ++attempt) {
    const int t = static_cast<int>(std::floor(RandomFraction() * static_cast<double>(GAME_TYPE_COUNT)));
    // Types outside the range, one-pocket and cowboy are drawn again; if the draws run out,
    // nine-ball stays.
    if (t >= GAME_STRAIGHT_POOL && t <= GAME_SNOOKER && t != GAME_ONE_POCKET && t != GAME_COWBOY) {
      type = t;
      break;
    }
  }
  simState.gameType = static_cast<int16_t>(type);
  if (type == GAME_STRAIGHT_POOL) matchState.pointsGoal() = DEMO_STRAIGHT_POOL_GOAL;
  int kind = TABLE_SNOOKER;
  // Snooker needs its own table; other games get one of the two pool tables, about half the time
  // each.
  if (type != GAME_SNOOKER) kind = RandomFraction() > 0.5 ? TABLE_CHAMP_POOL : TABLE_BAR_POOL;
  if (kind != tableState.tableKind) rulesServices.loadTableKind(kind);
  rulesServices.showDemoTable();
  StartNewGame();
  rulesServices.setRemoteState(RULES_REMOTE_DEMO);
  RackBalls(simState.gameType, 0);
}

void RunDemo() {
  kibitzRunningF = 0;
  // A search still running would go on with players and settings that are about to change.
  AbortSearch();
  rulesServices.setPathPreview(0);
  // The snapshot must come before the match length, play mode and opponent are overwritten below.
  rulesServices.saveGameSnapshot();
  rulesServices.leaveTournament();
  matchState.gamesPerMatch() = 1;
  rulesState.playMode = PLAY_COMPUTER;
  rulesState.demoModeF = 1;
  rulesState.demoAbortedF = 0;
  rulesState.currentOpponent = 1;
  PickDemoOpponents();
  StartDemoGame();
}

int AbortDemo() {
  if (!rulesState.demoModeF) return 0;
  AbortSearch();
  // Both flags change before the shot is finished, so code run by that step finds the demo already
  // over.
  rulesState.demoAbortedF = 1;
  rulesState.demoModeF = 0;
  if (rulesServices.shotInProgress()) rulesServices.finishShotNow();
  rulesServices.postAbortDemo();
  return 1;
}

int PickKibitzOpponent() {
  const int n = rulesServices.opponentCount();
  int best = 0, bestRating = -1;
  for (int i = 1; i <= n; ++i) {
    const int r = rulesServices.opponentRating(i - 1, simState.gameType);
    if (r > bestRating) {
      best = i;
      bestRating = r;
    }
  }
  // 0 means an empty roster; RunKibitzShot then keeps the current opponent.
  return best;
}

int RunKibitzShot(int start) {
  if (start) {
    kibitzRunningF = 1;
    kibitzSavedOpponent = rulesState.currentOpponent;
    const int pick = PickKibitzOpponent();
    if (pick > 0) rulesState.currentOpponent = static_cast<int16_t>(pick);
    rulesServices.setPlayStateWord(PLAY_WORD_COMPUTER);
    rulesServices.showGameState();
    const int r = rulesServices.planComputerShot(0);
    kibitzStep = 0;
    // A search that decides at once (pass or resign) plans no stroke to show.
    if (r == RULES_PLAN_PASS_TURN || r == RULES_PLAN_RESIGN) kibitzStep = 5;
    // The search goes on in later calls. Step 5 instead falls into the switch and finishes within
    // this same call.
    if (kibitzStep == 0) return 0;
  }
  switch (kibitzStep) {
    case 0: {
      const int r = rulesServices.planComputerShot(1);
      if (r == RULES_PLAN_SEARCHING) return 0;
      // Any result other than a ready stroke ends the shot without touching the player's cue.
      kibitzStep = r == RULES_PLAN_STROKE_READY ? 1 : 5;
      return 0;
    }
    case 1: {
      rulesState.currentOpponent = kibitzSavedOpponent;
      const PlannedStroke ps = rulesServices.plannedStroke();
      matchState.tipOffsetX = -ps.tipX;
      matchState.tipOffsetY = ps.tipY;
      matchState.cueElevation = ps.elevation;
      rulesServices.showCueAngle();
      rulesServices.setPathPreview(0);
      // The cue points back along the aim, with the side vector at right angles: aim (0.6, 0.8)
      // gives back (-0.6, 0, -0.8) and side (-0.8, 0, 0.6).
      matchState.cueBack[0] = -ps.aimX;
      matchState.cueBack[1] = 0.0;
      matchState.cueBack[2] = -ps.aimZ;
      matchState.cueSide[0] = -ps.aimZ;
      matchState.cueSide[1] = 0.0;
      matchState.cueSide[2] = ps.aimX;
      matchState.cueUp[0] = 0.0;
      matchState.cueUp[1] = -1.0;
      matchState.cueUp[2] = 0.0;
      rulesServices.applyKibitzCamera();
      if (matchState.shotFlags & SHOT_BALL_IN_HAND) {
        // Argument 1 begins the slide; step 2 then calls with 0 until the result is nonzero.
        rulesServices.slideCueBallToSpot(1);
        kibitzStep = 2;
      } else {
        kibitzStep = 3;
      }
      return 0;
    }
    case 2:
      if (rulesServices.slideCueBallToSpot(0)) kibitzStep = 3;
      return 0;
    case 3:
      // The force is set only now, after any slide of the cue ball has finished.
      rulesServices.setHitForce(rulesServices.plannedStroke().speed);
      kibitzRunningF = 0;
      rulesServices.setPathPreview(1);
      rulesServices.startKibitzFlight();
      kibitzStep = 4;
      return 1;
    case 5:
      // No stroke was planned: the player keeps his own cue.
      rulesState.currentOpponent = kibitzSavedOpponent;
      kibitzRunningF = 0;
      kibitzStep = 4;
      return 1;
    default:
      return 1;
  }
}
