// Next-shot search for the leave assessment: the best direct pot from the position a simulated
// shot leaves, the ball the cue ball can hit most fully, and the best combination, bank, carom
// or billiard, compared by window cosine (lower is wider; 1000.0 none).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/vec_math.h"
#include "opponent/assess.h"
#include "opponent/candidates.h"
#include "opponent/clusters.h"
#include "opponent/leave.h"
#include "opponent/planning_table.h"
#include "opponent/pocketability.h"
#include "opponent/profiles.h"
#include "opponent/search.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "opponent/opponent_local.h"

namespace {

// AssessNextShotKinds drives the search: it runs the four shot kinds through RunFinder and folds
// each result into opponentState.leaveFactor. The finders loop over ball pairs or single balls and
// hand them to the Take helpers, which replace the record r when the geometry call returns a lower
// cosine than r holds. So r carries the running choice, and its windowCosine must be reset before
// a finder's loop starts. FindBestNextPot and FindNearestHittableBall stand apart from that loop
// and also leave a ball count or a blocker list in planState.
constexpr int kCue = 0;
constexpr int kFirstRed = 7;
constexpr int kLastRed = 21;
constexpr int kKindCount = 4;
constexpr double kComboMarker = -2.0;

const int kBallsOneToFifteen[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const int kReds[15] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// ballCount includes the cue ball, and the cap matches the 23-entry position arrays: 16 balls give
// 15, 30 would give 22.
int LastBall() { return std::min(simState.ballCount, 23) - 1; }

// The range tests come first because PlanningBallOffTable indexes the position array with the
// number; negative entries and the cue ball stop here.
bool OnTable(int ball) { return ball > 0 && ball <= LastBall() && !PlanningBallOffTable(ball); }

// A listed entry usable as a ball: marked entries (negative) and numbers outside the table are
// skipped.
bool Listed(int entry) { return OnTable(entry); }

// With no current profile every option counts as forbidden, so a finder that asks leaves r at
// NO_WINDOW.
bool Allows(uint32_t bit) { return opponentState.currentProfile && (opponentState.currentProfile->classWord & bit) != 0; }

// Resets these two fields only. The rest of r may be left from an earlier search, so test
// windowCosine before reading them.
void Start(PotGeometry& r) {
  r.windowCosine = NO_WINDOW;
  r.firstBall = 0;
}

// In 8-ball, bit b of the mask admits ball b; in other games every ball passes.
bool InEightBallTargets(int ball) {
  return simState.gameType != GAME_EIGHT_BALL || (planState.eightBallTargetMask >> ball & 1u) != 0;
}

// Rounding can push a dot product just past 1, where acos would return NaN; the clamp prevents
// that.
double Acos(double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }

// Shrinks a window's angle by how far the path bends on the way.
double Bend(double windowCosine, double u) { return std::cos(Acos(windowCosine) * u); }

void TakeCombination(PotGeometry& r, int a, int b) {
  PotGeometry plan{};
  if (CombinationGeometry(a, b, &plan, r.windowCosine) >= r.windowCosine) return;
  r = plan;
  double toA[2], ab[2], toPocket[2];
  BallDirection(kCue, a, toA);
  BallDirection(a, b, ab);
  // Keeps the index inside the six pocket centres whatever the record holds.
  int k = std::clamp(static_cast<int>(r.pocket), 0, 5);
  toPocket[0] = opponentState.pocketCentres[k][0] - opponentState.aiBallPositions[a][0];
  toPocket[1] = opponentState.pocketCentres[k][1] - opponentState.aiBallPositions[a][1];
  Normalize2(toPocket);
  double u = std::fabs(Dot2(toA, ab)) * Dot2(ab, toPocket);
  // A straight path has u = 1 and keeps its window. With u = 0.5, a cosine of 0.5 (60 degrees)
  // becomes 30 degrees, cosine 0.866, which ranks as narrower.
  r.windowCosine = Bend(r.windowCosine, u);
}

void TakeCarom(PotGeometry& r, int a, int c) {
  PotGeometry plan{};
  if (CaromGeometry(a, c, &plan, r.windowCosine) >= r.windowCosine) return;
  r = plan;
  double toA[2], ac[2];
  BallDirection(kCue, a, toA);
  BallDirection(a, c, ac);
  r.windowCosine = Bend(r.windowCosine, std::fabs(Dot2(toA, ac)));
}

// The cue ball glances off `glancing` into `potted`.
void TakeBilliard(PotGeometry& r, int glancing, int potted) {
  PotGeometry plan{};
  // The strict comparison keeps the earlier choice on a tie.
  if (BilliardGeometry(glancing, potted, &plan, r.windowCosine) < r.windowCosine) r = plan;
}

void TakeBank(PotGeometry& r, int ball) {
  PotGeometry best{}, second{};
  if (BankGeometry(ball, &best, &second) < r.windowCosine) r = best;
}

// The next ball above `ball` on the table, 0 when none.
int FollowingBall(int ball) {
  // With 3, 5 and 9 left, ball 3 gives 5 and ball 9 gives 0.
  for (int i = ball + 1; i <= LastBall(); ++i) {
    if (OnTable(i)) return i;
  }
  return 0;
}

void BankOfBall(int ball, PotGeometry& r) {
  Start(r);
  if (OnTable(ball)) TakeBank(r, ball);
}

// Runs the game's finder of one kind (0 combination, 1 bank, 2 carom, 3 billiard).
void RunFinder(int kind, PotGeometry& r, int ball, int stage, int mode, int count, const int* list) {
  static int eightBallList[16];
  switch (simState.gameType) {
    case GAME_STRAIGHT_POOL:
    case GAME_BANK_POOL:
    case GAME_FIFTEEN_BALL:
    case GAME_BASIC_POCKET:
    case GAME_HONOLULU:
    case GAME_BOWLLIARDS:
    case GAME_EIGHT_BALL:
    case GAME_SNOOKER: {
      const int* over = kBallsOneToFifteen;
      int n = 15;
      if (simState.gameType == GAME_EIGHT_BALL) {
        // The list and its length must change together, since the 8-ball list is usually not 15
        // long.
        n = ListEightBallTargets(eightBallList);
        over = eightBallList;
      } else if (simState.gameType == GAME_SNOOKER) {
        // With a colour on, the choice is tied to the one ball. Combinations and billiards return
        // with r untouched, which the caller reads as nothing found.
        if (stage & (STAGE_COLOUR_ON | STAGE_COLOURS)) {
          if (kind == 1) BankOfBall(ball, r);
          if (kind == 2) CaromFromBall(ball, r);
          return;
        }
        over = kReds;
      }
      if (kind == 0) ComboOverList(over, n, r);
      if (kind == 1) BankOverList(over, n, r);
      if (kind == 2) CaromOverList(over, n, r);
      if (kind == 3) BilliardOverList(over, n, r);
      return;
    }
    case GAME_NINE_BALL:
    case GAME_ROTATION:
    case GAME_TEN_BALL:
    case GAME_SIX_BALL:
    case GAME_THREE_BALL:
      // In these games the given ball is the one the cue ball must meet first, so the finders vary
      // only the other ball.
      if (kind == 0) ComboFromBall(ball, r);
      if (kind == 1) BankOfBall(ball, r);
      if (kind == 2) CaromFromBall(ball, r);
      if (kind == 3) BilliardFromBall(ball, r);
      return;
    case GAME_CRIBBAGE:
      if (kind == 0) CribbageCombo(mode, count, list, r);
      if (kind == 1) CribbageBank(mode, count, list, r);
      if (kind == 2) CribbageCarom(mode, count, list, r);
      if (kind == 3) CribbageBilliard(mode, count, list, r);
      return;
    default:
      return;
  }
}

}  // namespace

void FindBestNextPot(PotGeometry& r) {
  Start(r);
  r.followingBall = 0;
  planState.nextShotBallCount = 0;
  for (int ball = 1; ball <= LastBall(); ++ball) {
    if (!OnTable(ball)) continue;
    PotGeometry best{}, second{};
    if (RankDirectPots(ball, &best, &second) == 0 && best.windowCosine < r.windowCosine) {
      r = best;
      // Copying best overwrites the whole record, so the field has to be cleared again.
      r.followingBall = 0;
    }
    // Counts each ball on the table, whether or not it has an open pot.
    ++planState.nextShotBallCount;
  }
}

// r.firstBall is written only when an open window is found, so check windowCosine before using it.
void FindNearestHittableBall(const int* list, int count, PotGeometry& r) {
  r.windowCosine = NO_WINDOW;
  planState.collectBlockersF = 1;
  uint8_t hiding[BLOCKER_CAPACITY];
  int hidingCount = 0;
  for (int i = 0; i < count; ++i) {
    int ball = list[i];
    if (!Listed(ball)) continue;
    double first[2], second[2];
    // The dot product of the two tangent directions is the cosine of the angle between them: 60
    // degrees gives 0.5 and beats 10 degrees at 0.985.
    if (TangentWindow(kCue, ball, first, second) == 0) {
      double w = Dot2(first, second);
      if (w < r.windowCosine) {
        r.firstBall = ball;
        r.windowCosine = w;
      }
    } else {
      for (int j = 0; j < planState.blockerCount && j < BLOCKER_CAPACITY; ++j) {
        uint8_t blocker = planState.blockers[j];
        // Each blocker is kept once: 3, 5 for one hidden ball and 5, 8 for the next give 3, 5, 8.
        if (hidingCount < BLOCKER_CAPACITY &&
            std::find(hiding, hiding + hidingCount, blocker) == hiding + hidingCount) {
          hiding[hidingCount++] = blocker;
        }
      }
    }
  }
  planState.collectBlockersF = 0;
  // Publishes the union over all hidden balls in place of the last test's list; only the first
  // blockerCount entries count.
  std::memcpy(planState.blockers, hiding, static_cast<size_t>(hidingCount));
  planState.blockerCount = hidingCount;
}

void ComboOverList(const int* list, int count, PotGeometry& r) {
  Start(r);
  if (!Allows(OPT_COMBO)) return;
  // Snooker starts at the first red, so a colour is never taken as the first ball struck.
  for (int a = simState.gameType == GAME_SNOOKER ? kFirstRed : 1; a <= LastBall(); ++a) {
    if (!OnTable(a) || !InEightBallTargets(a)) continue;
    for (int i = 0; i < count; ++i) {
      int b = list[i];
      if (b != a && Listed(b)) TakeCombination(r, a, b);
    }
  }
}

void ComboFromBall(int ball, PotGeometry& r) {
  Start(r);
  if (!Allows(OPT_COMBO)) return;
  if (OnTable(ball)) {
    for (int c = 1; c <= LastBall(); ++c) {
      if (c != ball && OnTable(c)) TakeCombination(r, ball, c);
    }
  }
  // Set after the loop, because an accepted plan replaces the whole record.
  r.followingBall = FollowingBall(ball);
}

void BankOverList(const int* list, int count, PotGeometry& r) {
  Start(r);
  if (!Allows(OPT_BANK)) return;
  for (int i = 0; i < count; ++i) {
    if (Listed(list[i])) TakeBank(r, list[i]);
  }
}

void CaromOverList(const int* list, int count, PotGeometry& r) {
  Start(r);
  if (!Allows(OPT_CAROM)) return;
  for (int i = 0; i < count; ++i) {
    int a = list[i];
    if (!Listed(a)) continue;
    // The first ball must be listed, but the ball it goes on to meet may be any other on the
    // table.
    for (int c = 1; c <= LastBall(); ++c) {
      if (c != a && OnTable(c)) TakeCarom(r, a, c);
    }
  }
}

void CaromFromBall(int ball, PotGeometry& r) {
  Start(r);
  if (!Allows(OPT_CAROM)) return;
  if (OnTable(ball)) {
    for (int c = 1; c <= LastBall(); ++c) {
      if (c != ball && OnTable(c)) TakeCarom(r, ball, c);
    }
  }
  r.followingBall = FollowingBall(ball);
}

void BilliardOverList(const int* list, int count, PotGeometry& r) {
  Start(r);
  if (!Allows(OPT_BILLIARD)) return;
  for (int i = 0; i < count; ++i) {
    int potted = list[i];
    if (!Listed(potted)) continue;
    for (int g = simState.gameType == GAME_SNOOKER ? kFirstRed : 1; g <= LastBall(); ++g) {
      if (g != potted && OnTable(g) && InEightBallTargets(g)) TakeBilliard(r, g, potted);
    }
  }
}

void BilliardFromBall(int ball, PotGeometry& r) {
  Start(r);
  if (!Allows(OPT_BILLIARD)) return;
  if (OnTable(ball)) {
    for (int c = 1; c <= LastBall(); ++c) {
      // The fixed ball is the one glanced off; the potted ball varies.
      if (c != ball && OnTable(c)) TakeBilliard(r, ball, c);
    }
  }
  r.followingBall = FollowingBall(ball);
}

void CribbageCombo(int mode, int count, const int* list, PotGeometry& r) {
  Start(r);
  if (!Allows(OPT_COMBO)) return;
  for (int a = 1; a <= LastBall(); ++a) {
    if (!OnTable(a)) continue;
    // Mode 1 takes the ball numbers directly and never reads list or count.
    if (mode == 1) {
      for (int b = 1; b <= 14; ++b) {
        if (b != a && OnTable(b)) TakeCombination(r, a, b);
      }
    } else {
      for (int i = 0; i < count; ++i) {
        if (list[i] != a && Listed(list[i])) TakeCombination(r, a, list[i]);
      }
    }
  }
}

void CribbageBank(int mode, int count, const int* list, PotGeometry& r) {
  if (mode == 1) {
    // BankOverList does the reset and the profile test, so neither is repeated here.
    BankOverList(kBallsOneToFifteen, 14, r);
  } else {
    BankOverList(list, count, r);
  }
}

void CribbageCarom(int mode, int count, const int* list, PotGeometry& r) {
  Start(r);
  if (!Allows(OPT_CAROM)) return;
  int n = mode == 1 ? 13 : count;
  for (int i = 0; i < n; ++i) {
    int a = mode == 1 ? kBallsOneToFifteen[i] : list[i];
    if (!Listed(a)) continue;
    for (int c = 1; c <= LastBall(); ++c) {
      if (c != a && OnTable(c)) TakeCarom(r, a, c);
    }
  }
}

void CribbageBilliard(int mode, int count, const int* list, PotGeometry& r) {
  Start(r);
  if (!Allows(OPT_BILLIARD)) return;
  int n = mode == 1 ? LastBall() : count;
  for (int i = 0; i < n; ++i) {
    int potted = mode == 1 ? i + 1 : list[i];
    if (!Listed(potted)) continue;
    for (int g = 1; g <= LastBall(); ++g) {
      if (g != potted && OnTable(g)) TakeBilliard(r, g, potted);
    }
  }
}

// Reads the marks as they stand, so they must be refreshed for the position being judged
// beforehand.
int SumClusterMarks() {
  int sum = 0;
  for (int i = 0; i <= LastBall(); ++i) sum += planState.clusterMarksAfter[i];
  return sum;
}

void ScaleForGameBallShot(int potted, int gameBall) {
  if (!opponentState.currentCandidate || IsSafetyType(opponentState.currentCandidate->type)) return;
  // A gameBall of 1 would divide by zero below.
  if (potted != gameBall || gameBall <= 1) return;
  int n = std::min(SumClusterMarks(), 4);
  // With marks summing to 2, three balls needed and game ball 9, the factor is 2/4 + 2/8 + 1 =
  // 1.75. The cap on n limits the cluster term to 1.
  opponentState.leaveFactor *= n / 4.0 + (opponentState.ballsNeededShooter - 1) / static_cast<double>(gameBall - 1) + 1.0;
}

void AssessNextShotKinds(PotGeometry& r, int ball, int gameBall, int stage, int mode, int count,
                         const int* list) {
  BuildPocketMasks();
  const bool safety = opponentState.currentCandidate && IsSafetyType(opponentState.currentCandidate->type);
  for (int kind = 0; kind < kKindCount; ++kind) {
    // The value on entry competes too. It is set aside and zeroed so that this kind's score can be
    // told apart from the running one.
    double prev = opponentState.leaveFactor;
    opponentState.leaveFactor = 0.0;
    // Needed although most finders reset r themselves, because RunFinder can return without
    // calling one.
    r.windowCosine = NO_WINDOW;
    RunFinder(kind, r, ball, stage, mode, count, list);
    bool found = r.windowCosine != NO_WINDOW;
    if (found) {
      // -2 lies outside the range of a cosine, so it cannot be mistaken for a real cut; it must be
      // set before AssessLeave receives the record.
      if (kind == 0) r.cutCosine = kComboMarker;
      AssessLeave(r, 0);
      if ((kind == 0 || kind == 3) && ball != 0) ScaleForGameBallShot(r.secondBall, gameBall);
    }
    if (safety) {
      // After a safety the opponent's best chance decides.
      if (!(found && opponentState.leaveFactor < prev)) opponentState.leaveFactor = prev;
    } else {
      // A shot that is not a safety keeps the higher value: 0.8 against 0.3 stays 0.8.
      opponentState.leaveFactor = std::max(prev, opponentState.leaveFactor);
    }
  }
  // Nothing scored, so the position is judged from a preset record without a window. This
  // overwrites r.
  if (!safety && opponentState.leaveFactor == 0.0) {
    PresetPotRecord(r, NO_WINDOW);
    AssessPosition(r, 0);
  }
}
