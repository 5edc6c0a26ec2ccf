// Helpers shared by the per-game assessors.
#include "opponent/leave_games.h"

#include <algorithm>

#include "opponent/assess.h"
#include "opponent/candidates.h"
#include "opponent/leave.h"
#include "opponent/planning_table.h"
#include "opponent/profiles.h"
#include "opponent/search.h"
#include "opponent/simulate.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "opponent/opponent_local.h"

// Supplies the per-game assessors with ball lists, pocketed-ball masks, scores and candidate
// checks, and with searches over the planning table. Results of the searches also reach the leave
// assessment through planState, as the count of playable balls and the blockers.
const int assessBallsOneToFifteen[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const int assessSnookerReds[15] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// Bit 0, the cue ball, is cleared: with 16 balls the mask keeps bits 1 to 15.
uint32_t PocketedObjectBalls() {
  int n = std::min(simState.ballCount, 23);
  uint32_t all = n >= 32 ? ~0u : (1u << n) - 1u;
  return planState.simPocketedMask & all & ~1u;
}

int CountBits(uint32_t mask) {
  int n = 0;
  for (; mask; mask &= mask - 1) ++n;
  return n;
}

// Each set bit adds its index, so bits 1 and 3 give 4.
int SumBallNumbers(uint32_t mask) {
  int sum = 0;
  for (int i = 1; i < 32; ++i) {
    if (mask >> i & 1u) sum += i;
  }
  return sum;
}

int ShooterScore() { return matchState.scoreboard[matchState.currentPlayer & 1]; }
int OpponentScore() { return matchState.scoreboard[(matchState.currentPlayer & 1) ^ 1]; }

bool IsTopClass(bool withClassC) {
  if (!opponentState.currentProfile) return false;
  uint32_t w = opponentState.currentProfile->classWord;
  return w == CLASS_CHAMPION || w == CLASS_A || w == CLASS_B || (withClassC && w == CLASS_C);
}

int CandidateTypeOrNone() { return opponentState.currentCandidate ? opponentState.currentCandidate->type : -1; }
bool CandidateIsSafety() { return IsSafetyType(CandidateTypeOrNone()); }

void AssessPreset(double windowCosine, int stage) {
  PotGeometry p{};
  PresetPotRecord(p, windowCosine);
  AssessPosition(p, stage);
}

void BestDirectPotAmong(const int* list, int count, PotGeometry& a) {
  // Stays in place when no ball has a pot, so the caller can tell.
  a.windowCosine = NO_WINDOW;
  a.firstBall = 0;
  a.followingBall = 0;
  planState.nextShotBallCount = 0;
  int last = std::min(simState.ballCount, 23) - 1;
  for (int i = 0; i < count; ++i) {
    int ball = list[i];
    if (ball <= 0 || ball > last || PlanningBallOffTable(ball)) continue;
    PotGeometry best{}, second{};
    if (RankDirectPots(ball, &best, &second) == 0 && best.windowCosine < a.windowCosine) {
      a = best;
      a.followingBall = 0;
    }
    // Counts balls without a pot too. AssessFollowingBall reads it in straight pool.
    ++planState.nextShotBallCount;
  }
}

int CuePathClosed(int ball) {
  if (ball <= 0 || ball >= 23) return 1;
  // Blockers are collected only for safeties, and the flag is cleared right after so that later
  // window tests do not collect.
  if (CandidateIsSafety()) planState.collectBlockersF = 1;
  double first[2], second[2];
  int closed = TangentWindow(0, ball, first, second);
  planState.collectBlockersF = 0;
  return closed;
}
