// Assessors of 8-ball and the rotation games (9-ball, rotation, 10-ball, 6-ball, 3-ball), with
// the 8-ball target mask and lists of the next-shot search.
#include <algorithm>

#include "core/table_kind.h"
#include "opponent/assess.h"
#include "opponent/candidates.h"
#include "opponent/clusters.h"
#include "opponent/leave.h"
#include "opponent/leave_games.h"
#include "opponent/pocketability.h"
#include "opponent/search.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"
#include "opponent/opponent_local.h"

namespace {

// Bit n stands for ball n, so 0xFEFE covers balls 1 to 7 and 9 to 15 and leaves out the cue ball
// at bit 0 and the 8.
constexpr uint32_t kOpenTable = 0xFEFE;
constexpr uint32_t kLowGroup = 0x00FE;
constexpr uint32_t kHighGroup = 0xFE00;
constexpr uint32_t kEightOnly = 0x0100;
constexpr int kEight = 8;
constexpr double kWinningPot = 0.1;
constexpr double kWinningPots = 0.025;
constexpr double kGameBallLeave = 0.0002;
constexpr double kPushOutOpen = 2e-05;
constexpr double kPushOutHidden = 1e-05;

// Loops over the balls stop at 22 whatever ballCount says; a count of 16, cue ball included, gives
// 15.
int LastBall() { return std::min(simState.ballCount, 23) - 1; }

// While no group is owned, the balls this shot pockets settle the groups for planning: if player 0
// drops only the 3, owner becomes 1 and the mask 0x00FE. Balls from both groups leave owner at 0
// and the mask open. The result is kept in planState, where ListEightBallTargets reads it.
void ComputeEightBallMask() {
  int owner = matchState.lowGroupOwner;
  const int shooter = matchState.currentPlayer & 1;
  if (owner == 0) {
    uint32_t pocketed = PocketedObjectBalls();
    if ((pocketed & kLowGroup) == 0) {
      owner = (shooter ^ 1) + 1;
    } else if ((pocketed & kHighGroup) == 0) {
      owner = shooter + 1;
    }
  }
  uint32_t mask = owner == 0 ? kOpenTable : (owner == shooter + 1 ? kLowGroup : kHighGroup);
  // Swapping the two bytes turns 0x00FE into 0xFE00 and back, which gives the other side's group;
  // the open mask 0xFEFE comes out unchanged.
  if (opponentState.assessOutcome != 0) mask = (mask >> 8 & 0xFFu) | (mask << 8 & 0xFF00u);  // the turn passes
  planState.eightBallTargetMask = mask;
}

// Not playable from hand behind the head string.
bool MarkedForHand(int ball) {
  return (matchState.shotFlags & SHOT_BEHIND_HEAD_STRING) &&
         opponentState.aiBallPositions[ball][1] <= -tableState.tableGeometry.tableHalfLength / 2.0 && rulesState.eightBallRules != RULES_PUB;
}

bool IsComboOrBilliard(int type) {
  return (type >= CO_COMBO && type <= CO_COMBO_DRAW) || (type >= CO_BILLIARD && type <= CO_BILLIARD_DRAW);
}

void WinningLeave(int pocketed) { AssessPreset(pocketed < 2 ? kWinningPot : kWinningPots); }

// The leave of the rotation games: position for the lowest ball on the table.
void LowestBallLeave(int gameBall) {
  PotGeometry a{};
  // Starting from NO_WINDOW lets the test further down tell a pot that was found from an untouched
  // record.
  PresetPotRecord(a, NO_WINDOW);
  FindLowestBallShot(&a);
  MarkClusters(a.firstBall, planState.clusterMarksAfter);
  if (CuePathClosed(a.firstBall)) {
    AssessPreset(1.0);
    return;
  }
  AssessLeave(a, 0);
  // A ball that can be reached but not potted gets this fixed value in place of whatever
  // AssessLeave arrived at.
  if (a.windowCosine == NO_WINDOW) opponentState.leaveFactor = 2e-05;
  AssessNextShotKinds(a, a.firstBall, gameBall, 0, 0, 0, nullptr);
}

int rotationPocketedSum = 0;

}  // namespace

// Refreshes eightBallTargetMask as a side effect, then lists its balls that are still up. The mask
// has no bit above 15, so the list gets at most 14 entries even when the loop runs to 22.
int ListEightBallGroup(int* list) {
  if (opponentState.ballsNeededShooter == 1) {
    planState.eightBallTargetMask = kEightOnly;
    list[0] = kEight;
    return 1;
  }
  ComputeEightBallMask();
  int n = 0;
  for (int ball = 1; ball <= LastBall(); ++ball) {
    if (!PlanningBallOffTable(ball) && (planState.eightBallTargetMask >> ball & 1u)) list[n++] = ball;
  }
  return n;
}

void FindEightBallNextPot(PotGeometry& a) {
  a.windowCosine = NO_WINDOW;
  a.firstBall = 0;
  if (opponentState.ballsNeededShooter == 1) {
    planState.eightBallTargetMask = kEightOnly;  // the side is on the 8
    return;
  }
  ComputeEightBallMask();
  // windowCosine is still NO_WINDOW on this exit and on the one for the 8, so AssessEightBall
  // takes its no-pot branch and looks for the nearest hittable ball.
  if (opponentState.ballsNeededShooter == 2) return;
  int list[16];
  int n = 0;
  for (int ball = 1; ball <= LastBall() && n < 16; ++ball) {
    if (planState.eightBallTargetMask >> ball & 1u) list[n++] = ball;
  }
  BestDirectPotAmong(list, n, a);
}

// Uses the mask as it stands, so ComputeEightBallMask or one of its callers must have set it
// first. A ball that MarkedForHand picks out is listed with a minus sign. With no ball of the mask
// left the 8 is listed alone, so the count is at least 1.
int ListEightBallTargets(int* list) {
  int n = 0;
  for (int ball = 1; ball <= LastBall(); ++ball) {
    if (PlanningBallOffTable(ball) || !(planState.eightBallTargetMask >> ball & 1u)) continue;
    list[n++] = MarkedForHand(ball) ? -ball : ball;
  }
  if (n == 0) list[n++] = MarkedForHand(kEight) ? -kEight : kEight;
  return n;
}

void AssessEightBall() {
  if (AssessFixedLeave() == LEAVE_EVALUATE) {
    MarkClusters(0, planState.clusterMarksAfter);
    if (!(PocketedObjectBalls() >> kEight & 1u)) {
      // ballsNeededShooter has to be current before FindEightBallNextPot and ListEightBallGroup
      // branch on it.
      CountBallsNeeded();
      BuildPocketMasks();
      PotGeometry a{};
      PresetPotRecord(a, NO_WINDOW);
      FindEightBallNextPot(a);
      AssessLeave(a, 0);
      if (a.windowCosine == NO_WINDOW) {
        int list[16];
        int n = ListEightBallGroup(list);
        FindNearestHittableBall(list, n, a);
        if (a.windowCosine == NO_WINDOW) {
          AssessPreset(1.0);
        } else {
          AssessNextShotKinds(a, a.firstBall, 0, 0, 0, 0, nullptr);
        }
      } else if (IsTopClass(true)) {
        AssessNextShotKinds(a, a.firstBall, 0, 0, 0, 0, nullptr);
      }
    } else {
      AssessPreset(kWinningPot);
    }
  }
  FinishAssessment(1.0, 1.0);
}

void AssessRotationGame(int gameBall) {
  if (AssessFixedLeave() == LEAVE_EVALUATE) {
    const int type = CandidateTypeOrNone();
    if (type == CO_PUSH_OUT) {
      PotGeometry a{};
      PresetPotRecord(a, NO_WINDOW);
      FindLowestBallShot(&a);
      MarkClusters(a.firstBall, planState.clusterMarksAfter);
      // The flag is up only around the TangentWindow call. With no first ball that call is skipped
      // and the leave counts as hidden.
      planState.collectBlockersF = 1;
      double first[2], second[2];
      bool closed = a.firstBall <= 0 || TangentWindow(0, a.firstBall, first, second) != 0;
      planState.collectBlockersF = 0;
      opponentState.leaveFactor = closed ? kPushOutHidden : kPushOutOpen;
    } else {
      CountBallsNeeded();
      const bool gameBallDown = gameBall > 0 && (PocketedObjectBalls() >> gameBall & 1u);
      // The type is tested first, so secondBall is read only for a combination or billiard.
      const bool viaSecond = IsComboOrBilliard(type) && opponentState.currentCandidate->secondBall == gameBall;
      if (!gameBallDown) {
        LowestBallLeave(gameBall);
      } else if (opponentState.ballsNeededShooter == 0) {
        if (opponentState.currentCandidate->objectBall == gameBall) {
          AssessPreset(kWinningPot);
        } else if (viaSecond) {
          AssessPreset(0.05);
        } else {
          opponentState.leaveFactor = kGameBallLeave;
        }
      } else if (viaSecond) {
        // Three balls still needed give 0.065.
        AssessPreset(opponentState.ballsNeededShooter * 0.005 + 0.05);
      } else {
        // The cast keeps the division from truncating: with game ball 9 and three balls needed the
        // factor is 0.0002 * 1.333, not 0.0002.
        opponentState.leaveFactor = kGameBallLeave * (1.0 + opponentState.ballsNeededShooter / static_cast<double>(gameBall));
      }
    }
  }
  FinishAssessment(1.0, 1.0);
}

void AssessRotation() {
  uint32_t pocketed = PocketedObjectBalls();
  // Set ahead of the fixed-leave test because the scale at the end reads it on both paths.
  rotationPocketedSum = SumBallNumbers(pocketed);
  if (AssessFixedLeave() == LEAVE_EVALUATE) {
    CountBallsNeeded();
    // The fifteen balls add up to 120, so 61 is a majority. Once the opponent holds 60, no more
    // than 60 is left to reach.
    int target = OpponentScore() == 60 ? 60 : 61;
    if (ShooterScore() + rotationPocketedSum < target) {
      LowestBallLeave(0);
    } else {
      WinningLeave(CountBits(pocketed));
    }
  }
  int type = CandidateTypeOrNone();
  bool pot = type >= CO_POT_DRAW && type <= CO_BILLIARD_DRAW;
  // For a pot the scale grows with the numbers pocketed: a sum of 4 gives 1.0 and a sum of 12
  // gives 1.5.
  FinishAssessment(pot ? rotationPocketedSum / 16.0 + 0.75 : 1.0, 1.0);
}

void AssessThreeBall() {
  if (AssessFixedLeave() == LEAVE_EVALUATE) {
    CountBallsNeeded();
    if (opponentState.ballsNeededShooter == 0) {
      WinningLeave(CountBits(PocketedObjectBalls()));
    } else {
      LowestBallLeave(0);
    }
  }
  FinishAssessment(1.0, 1.0);
}
