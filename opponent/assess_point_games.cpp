// Assessors of straight pool and the call-shot point games: bank pool, fifteen ball, basic
// pocket billiards, bowlliards and honolulu.
#include <cmath>

#include "opponent/assess.h"
#include "opponent/candidates.h"
#include "opponent/clusters.h"
#include "opponent/leave.h"
#include "opponent/leave_games.h"
#include "opponent/pocketability.h"
#include "opponent/search.h"
#include "rules/match_state.h"
#include "platform/log/debug_log.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "opponent/opponent_local.h"

namespace {

constexpr double kWinningPot = 0.1;     // the shot wins with one ball
constexpr double kWinningPots = 0.025;  // ... with several
// Bank pool and honolulu hand this to FinishAssessment as the caution scale, where the other games
// here pass 1.0.
constexpr double kPointGameCaution = 0.01;

using NextPotFinder = void (*)(PotGeometry& a);
using PotTerms = void (*)(const PotGeometry& a);

// The standard next-shot leave: the best next pot, else the ball that can be hit, and for the
// top classes (or without a pot) the four harder kinds of shot. termsForKinds: a harder shot
// found without a pot also takes the pot terms (not for a safety).
void StandardNextShotLeave(NextPotFinder finder, PotTerms terms, bool topWithClassC, PotGeometry& a,
                           bool termsForKinds = false) {
  // The needed-ball count and the pocket masks are refreshed before the finder runs, so a finder
  // can rely on both.
  CountBallsNeeded();
  BuildPocketMasks();
  finder(a);
  AssessLeave(a, 0);
  // No pot was found, so any of balls 1 to 15 that can be hit will do. If none can, the leave is
  // the preset 1.0 and neither the terms nor the harder kinds are applied.
  if (a.windowCosine == NO_WINDOW) {
    FindNearestHittableBall(assessBallsOneToFifteen, 15, a);
    if (a.windowCosine == NO_WINDOW) {
      AssessPreset(1.0);
      return;
    }
    AssessNextShotKinds(a, a.firstBall, 0, 0, 0, 0, nullptr);
    if (termsForKinds && a.windowCosine != NO_WINDOW && !CandidateIsSafety()) terms(a);
    return;
  }
  // With a pot in hand the game's own terms are applied first; the harder kinds are added only
  // when the candidate is in a top class.
  terms(a);
  if (IsTopClass(topWithClassC)) AssessNextShotKinds(a, a.firstBall, 0, 0, 0, 0, nullptr);
}

// Zone factor of the next ball's zone flags after the shot; the basic-pocket variant first
// clears the beside-the-rack bit.
void ApplyZoneFactor(const PotGeometry& a, bool basicPocket) {
  // Without a next ball, or with a number past the end of the flag table, the leave factor stays
  // as it is.
  if (a.firstBall <= 0 || a.firstBall >= 23) return;
  int flags = planState.zoneFlagsAfter[a.firstBall];
  if (basicPocket) flags &= ~ZONE_BESIDE_RACK;
  double f;
  // The switch matches whole flag combinations, not single bits, so a new zone bit needs its own
  // cases or it ends in the default branch.
  switch (flags) {
    case 0x01:
    case 0x02:
    case 0x14:
    case 0x18:
      f = 1.1;
      break;
    case 0x04:
    case 0x08:
      f = 1.0;
      break;
    case 0x11:
    case 0x12:
    case 0x42:
    case 0x52:
    case 0x48:
    case 0x58:
      f = basicPocket ? 1.2 : 1.1;
      break;
    case 0x41:
    case 0x51:
      f = basicPocket ? 1.3 : 1.2;
      break;
    case 0x44:
    case 0x54:
      f = 1.2;
      break;
    case 0x21:
    case 0x24:
    case 0x28:
    case 0x31:
    case 0x34:
    case 0x38:
      // With one ball beside the rack, the factor is 1.0 if it is also the only ball to shoot at
      // and 0.4 if others remain. Two or more beside the rack give 0.8.
      if (planState.besideRackCountAfter == 1) {
        f = planState.nextShotBallCount == 1 ? 1.0 : 0.4;  // the only ball left is the break ball
      } else {
        f = 0.8;
      }
      break;
    default:
      // An unlisted combination is logged and leaves the factor unscaled.
      DebugLog(4, "Illegal ball class");
      return;
  }
  opponentState.leaveFactor *= f;
}

void StraightPoolPotTerms(const PotGeometry& a) {
  // The flags and the count must be refreshed here, since ApplyZoneFactor reads both from
  // planState.
  BallZoneFlags(planState.zoneFlagsAfter, &planState.besideRackCountAfter);
  // The bonus needs a change: no ball beside the rack at this level and at least one after the
  // shot.
  if (opponentState.levelBesideRackCount == 0 && planState.besideRackCountAfter > 0) opponentState.leaveFactor *= 1.5;
  ApplyZoneFactor(a, false);
}

void BasicPocketPotTerms(const PotGeometry& a) {
  BallZoneFlags(planState.zoneFlagsAfter, &planState.besideRackCountAfter);
  ApplyZoneFactor(a, true);
}

// The next ball's number is its weight: the 1 gives 1.075 and the 15 gives 2.125.
void FifteenBallPotTerms(const PotGeometry& a) { opponentState.leaveFactor *= a.firstBall * 0.075 + 1.0; }

void WinningLeave(int pocketed) { AssessPreset(pocketed < 2 ? kWinningPot : kWinningPots); }

bool IsPotType(int type) { return type >= CO_POT_DRAW && type <= CO_BILLIARD_DRAW; }

// Runs the fixed leaves or the game's evaluation, then the score.
template <typename Evaluate>
void Assess(Evaluate evaluate, double (*chanceScale)(), double cautionScale) {
  // The game's evaluation is skipped when a fixed leave applies, but the score is finished either
  // way. chanceScale is called after the evaluation, so it can use what that left in shared state.
  if (AssessFixedLeave() == LEAVE_EVALUATE) evaluate();
  FinishAssessment(chanceScale(), cautionScale);
}

double NoScale() { return 1.0; }

}  // namespace

void FindAnyNextPot(PotGeometry& a) { FindBestNextPot(a); }

// Ball i counts i points. Numbers above 15 are not counted even if the table holds more balls.
int SumBallNumbersOnTable() {
  int sum = 0;
  for (int i = 1; i <= 15 && i < simState.ballCount && i < 23; ++i) {
    if (!PlanningBallOffTable(i)) sum += i;
  }
  return sum;
}

void AssessStraightPool() {
  Assess(
      [] {
        MarkClusters(0, planState.clusterMarksAfter);
        int pocketed = CountBits(PocketedObjectBalls());
        int total = ShooterScore() + pocketed;
        PotGeometry a{};
        PresetPotRecord(a, NO_WINDOW);
        // total already includes the balls of this shot, so reaching the goal exactly counts as a
        // win.
        if (total < matchState.scoreboard[SCORE_POINTS_GOAL]) {
          StandardNextShotLeave(FindBestNextPot, StraightPoolPotTerms, false, a);
        } else {
          WinningLeave(pocketed);
        }
      },
      [] {
        int object = opponentState.currentCandidate->objectBall;
        // levelZoneFlags holds the zones at this level, unlike zoneFlagsAfter. An object ball
        // beside the rack cuts the chance scale to 0.2.
        bool besideRack = object > 0 && object < 23 && (opponentState.levelZoneFlags[object] & ZONE_BESIDE_RACK);
        return besideRack ? 0.2 : 1.0;
      },
      1.0);
}

void AssessBasicPocketBilliards() {
  Assess(
      [] {
        CountBallsNeeded();
        MarkClusters(0, planState.clusterMarksAfter);
        int pocketed = CountBits(PocketedObjectBalls());
        // Bowlliards wins when no ball is needed any more. The other game needs a pocketed ball on
        // top of at least 7 points.
        bool wins = simState.gameType == GAME_BOWLLIARDS ? opponentState.ballsNeededShooter == 0
                                                : pocketed > 0 && ShooterScore() > 6;
        PotGeometry a{};
        PresetPotRecord(a, NO_WINDOW);
        if (wins) {
          AssessPreset(kWinningPot);
        } else {
          StandardNextShotLeave(FindBestNextPot, BasicPocketPotTerms, false, a);
        }
      },
      NoScale, 1.0);
}

namespace {
// Kept outside the function because the scale lambda is passed as a plain function pointer and so
// cannot capture a local. For a pot, a sum of 8 gives a scale of 1.5.
int fifteenPocketedSum = 0;
}  // namespace

void AssessFifteenBall() {
  uint32_t pocketed = PocketedObjectBalls();
  // Computed before Assess so that the scale is right even when a fixed leave skips the
  // evaluation.
  fifteenPocketedSum = SumBallNumbers(pocketed);
  Assess(
      [] {
        CountBallsNeeded();
        MarkClusters(0, planState.clusterMarksAfter);
        uint32_t mask = PocketedObjectBalls();
        int s = SumBallNumbers(mask);
        int n = CountBits(mask);
        int left = SumBallNumbersOnTable();
        int own = ShooterScore() + s;
        PotGeometry a{};
        PresetPotRecord(a, NO_WINDOW);
        // The game is decided once the opponent cannot catch up with all that is left: 40 against
        // 20 wins with 19 points on the table but not with 20. On an empty table a tie is enough.
        if (own > OpponentScore() + left || (left == 0 && own >= OpponentScore())) {
          WinningLeave(n);
          return;
        }
        // The last argument lets a harder shot take the ball-number weight as well when there is
        // no direct pot.
        StandardNextShotLeave(FindAnyNextPot, FifteenBallPotTerms, true, a, true);
      },
      [] { return IsPotType(CandidateTypeOrNone()) ? fifteenPocketedSum / 16.0 + 1.0 : 1.0; }, 1.0);
}

void AssessBankPool() {
  Assess(
      [] {
        CountBallsNeeded();
        MarkClusters(0, planState.clusterMarksAfter);
        PotGeometry a{};
        PresetPotRecord(a, NO_WINDOW);
        if (PocketedObjectBalls() == 0 || ShooterScore() < 7) {
          // Only banks count as the next pot here, so the standard leave with its direct pots is
          // not used.
          BankOverList(assessBallsOneToFifteen, 15, a);
          AssessLeave(a, 0);
          if (a.windowCosine == NO_WINDOW) {
            FindNearestHittableBall(assessBallsOneToFifteen, 15, a);
            // A ball that can merely be hit selects a preset; the harder kinds of shot are not
            // tried.
            AssessPreset(a.windowCosine == NO_WINDOW ? 1.0 : NO_WINDOW);
          }
        } else {
          AssessPreset(kWinningPot);  // the eighth ball
        }
      },
      NoScale, kPointGameCaution);
}

void AssessHonolulu() {
  Assess(
      [] {
        CountBallsNeeded();
        MarkClusters(0, planState.clusterMarksAfter);
        PotGeometry a{};
        PresetPotRecord(a, NO_WINDOW);
        if (PocketedObjectBalls() == 0 || ShooterScore() < 7) {
          // There is no search for a direct pot: once a ball can be hit, the leave rests on the
          // four harder kinds of shot.
          FindNearestHittableBall(assessBallsOneToFifteen, 15, a);
          if (a.windowCosine == NO_WINDOW) {
            AssessPreset(1.0);
          } else {
            AssessNextShotKinds(a, 0, 0, 0, 0, 0, nullptr);
          }
        } else {
          AssessPreset(kWinningPot);
        }
      },
      NoScale, kPointGameCaution);
}
