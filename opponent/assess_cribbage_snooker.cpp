// Assessors of cribbage and snooker. Cribbage counts the pairs adding up to 15 that a shot
// completes and steers the next shot to the companion of a waiting ball; snooker follows the
// red-colour alternation and the colours stage, re-spots colours on the planning positions and
// has its own score.
#include <algorithm>

#include "core/table_kind.h"
#include "core/vec_math.h"
#include "opponent/assess.h"
#include "opponent/candidates.h"
#include "opponent/clusters.h"
#include "opponent/leave.h"
#include "opponent/leave_games.h"
#include "opponent/planning_table.h"
#include "opponent/pocketability.h"
#include "opponent/profiles.h"
#include "opponent/search.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "opponent/opponent_local.h"

namespace {

// Rates the position a simulated shot leaves in cribbage and in snooker. Both first take the balls
// the shot pocketed, derive what must be played next, put back balls that return to the table, and
// only then search for the next pot, since the search works on the planning positions. Cribbage
// multiplies its findings into the shared leave factor and ends with the common scoring step.
// Snooker derives the next stage from the flags before the shot and combines chance, leave and
// points in formulas of its own.
constexpr int kFifteen = 15;
constexpr int kCribbagesToWin = 5;
constexpr double kWinningPot = 0.1;
constexpr double kWinningPots = 0.025;
constexpr double kSpotStep = 1.0 / 65536.0;
constexpr int kSpotTries = 64;  // more balls than a table holds
constexpr double kColourWeight = 0.44999999999999996;

// The highest ball index in play, never above 22, which keeps loops and mask bits within range.
int LastBall() { return std::min(simState.ballCount, 23) - 1; }
bool OnTable(int ball) { return ball > 0 && ball <= LastBall() && !PlanningBallOffTable(ball); }

// The first other ball (in ball order) that overlaps a ball placed at the point, -1 none.
int FirstOverlap(const double point[2], int ball) {
  // Starts at index 0, unlike OnTable, and skips the ball being placed so that its old position
  // cannot block it.
  for (int i = 0; i <= LastBall(); ++i) {
    if (i == ball || PlanningBallOffTable(i)) continue;
    if (SpotClearance(point, i) != 0.0) return i;
  }
  return -1;
}

}  // namespace

// ---- cribbage -------------------------------------------------------------------------------

int CribbagePocketedPairs(uint32_t* pairs, uint32_t* onTable) {
  // On entry pairs holds the balls still waiting for a companion; the pocketed ones are added to
  // it. A shot that pockets nothing empties it. The return value counts all pocketed balls,
  // including the 15, which is never added to pairs.
  uint32_t pocketed = PocketedObjectBalls();
  if (pocketed == 0) {
    *pairs = 0;
  } else {
    for (int i = 0; i <= 14; ++i) {
      if (pocketed >> i & 1u) *pairs |= 1u << i;
    }
  }
  *onTable = 0;
  for (int i = 1; i <= LastBall(); ++i) {
    if (!PlanningBallOffTable(i)) *onTable |= 1u << i;
  }
  return CountBits(pocketed);
}

int CountNewCribbages(uint32_t* pairs, uint32_t onTable) {
  const uint32_t oneToFifteen = 0xFFFEu;
  // The 15 has no companion, so it counts alone, and only when this shot pocketed it and no ball
  // from 1 to 15 remains.
  int n = (PocketedObjectBalls() >> kFifteen & 1u) && (onTable & oneToFifteen) == 0 ? 1 : 0;
  // Seven pairs, 1 with 14 up to 7 with 8. If 4 was waiting and 11 drops, both bits are set, one
  // cribbage is counted and both bits are cleared, so what remains is the set of balls still
  // waiting.
  for (int i = 1; i <= 7; ++i) {
    uint32_t both = 1u << i | 1u << (kFifteen - i);
    if ((*pairs & both) == both) {
      ++n;
      *pairs &= ~both;
    }
  }
  return n;
}

// With 4 waiting the list gets 11. The 15 is a target only once 1 to 14 are all gone. A result of
// 0 means nothing is waiting and the choice is free; the list needs room for 14 entries.
int ListCribbageTargets(uint32_t pairs, int* list) {
  bool onlyFifteen = OnTable(kFifteen);
  for (int i = 1; i <= 14 && onlyFifteen; ++i) onlyFifteen = !OnTable(i);
  if (onlyFifteen) {
    list[0] = kFifteen;
    return 1;
  }
  int n = 0;
  for (int i = 1; i <= 14; ++i) {
    if (pairs >> i & 1u) list[n++] = kFifteen - i;
  }
  return n;
}

void FindCribbageNextPot(int mode, int count, const int* list, PotGeometry& a) {
  if (mode == 1) {
    BestDirectPotAmong(assessBallsOneToFifteen, 14, a);
  } else {
    BestDirectPotAmong(list, count, a);
  }
}

// The smallest cosine wins because it belongs to the widest window. NO_WINDOW comes back for an
// index out of range or when all six pockets are blocked.
double BestPocketWindowCosine(int ball) {
  if (ball <= 0 || ball >= 23) return NO_WINDOW;
  PocketMaskForBall(ball, planState.ballPocketWindows[ball]);
  double best = NO_WINDOW;
  for (int k = 0; k < 6; ++k) {
    if (planState.pocketBlockMask[ball] >> k & 1u) continue;
    best = std::min(best, Dot2(planState.ballPocketWindows[ball][k][0], planState.ballPocketWindows[ball][k][1]));
  }
  return best;
}

// Places the ball on the centre line at the spot, or touching the balls that occupy it. With half
// length 50 the spot is at 25; if the clearance to a ball there is 2, the next try is 27. Each new
// point is tested again, as it may overlap another ball.
void SpotBallOnFootLine(int ball) {
  if (ball <= 0 || ball >= 23) return;
  const double spotZ = tableState.tableGeometry.tableHalfLength / 2.0;
  const double top = tableState.tableGeometry.tableHalfLength - 1.0;
  double point[2] = {0.0, spotZ};
  bool down = false;
  for (int tries = 0; tries < kSpotTries; ++tries) {
    int other = FirstOverlap(point, ball);
    if (other < 0) break;
    double clearance = SpotClearance(point, other);
    if (!down && point[1] >= spotZ) {
      double z = opponentState.aiBallPositions[other][1] + clearance;
      if (z > top) {
        // No room towards the cushion: start again just below the spot and move down.
        down = true;
        point[1] = spotZ - kSpotStep;
        // Skips the assignment below, which would put the ball past the limit near the cushion.
        continue;
      }
      point[1] = z;
    } else {
      point[1] = opponentState.aiBallPositions[other][1] - clearance;
    }
  }
  opponentState.aiBallPositions[ball][0] = point[0];
  opponentState.aiBallPositions[ball][1] = point[1];
}

namespace {

// 0 while no next shot has been looked for, 1 when no companion is waiting, 2 when the next shot
// has set targets. AssessCribbage reads it after the leave.
int cribbageMode = 0;

void CribbageLeave() {
  CountBallsNeeded();
  // The marks are needed near the end, where a clustered companion lowers the leave.
  MarkClusters(0, planState.clusterMarksAfter);
  uint32_t pairs = matchState.ruleBallMask;
  uint32_t onTable = 0;
  int k = CribbagePocketedPairs(&pairs, &onTable);
  int c = CountNewCribbages(&pairs, onTable);
  // The fifth cribbage wins, so there is no next shot to judge. Returning here also leaves the
  // mode at 0, which avoids the doubling.
  if (ShooterScore() + c >= kCribbagesToWin) {
    AssessPreset(k < 2 ? kWinningPot : kWinningPots);
    return;
  }
  // At four all the 15 goes back on the table. This must come before the pocket masks and the
  // target list, which have to see it there.
  if (ShooterScore() + c == kCribbagesToWin - 1 && OpponentScore() == kCribbagesToWin - 1) {
    SpotBallOnFootLine(kFifteen);
  }
  BuildPocketMasks();
  int list[16];
  int count = ListCribbageTargets(pairs, list);
  cribbageMode = count == 0 ? 1 : 2;
  PotGeometry a{};
  // Preset to no window so that a search without a result can be recognised below.
  PresetPotRecord(a, NO_WINDOW);
  FindCribbageNextPot(cribbageMode, count, list, a);
  AssessLeave(a, 0);
  // Without a direct pot the nearest ball that can be hit stands in; if there is none either, a
  // preset leave is used.
  if (a.windowCosine == NO_WINDOW) {
    FindNearestHittableBall(list, count, a);
    if (a.windowCosine == NO_WINDOW) {
      AssessPreset(1.0);
    } else {
      AssessNextShotKinds(a, a.firstBall, 0, 0, cribbageMode, count, list);
    }
  } else if (IsTopClass(true)) {
    AssessNextShotKinds(a, a.firstBall, 0, 0, cribbageMode, count, list);
  }
  // With nothing waiting, the next ball's companion should be pottable too.
  int b = a.firstBall;
  if (cribbageMode == 1 && b > 0 && b < kFifteen && !CandidateIsSafety()) {
    int companion = kFifteen - b;
    double w = BestPocketWindowCosine(companion);
    // An open window of cosine 0.9 multiplies the leave by about 4.5, at most 10; a companion
    // without a pocket cuts it to a hundredth.
    double t = w == NO_WINDOW ? 0.01 : WindowAngle(w) * 10.0;
    // A mark of 1 keeps 60 percent of the factor, a mark of 2 keeps 20.
    if (planState.clusterMarksAfter[companion] != 0) t = t * (1.0 - planState.clusterMarksAfter[companion] * 0.4);
    opponentState.leaveFactor *= t;
  }
}

}  // namespace

void AssessCribbage() {
  // Reset for each candidate, because a 2 left from the previous one would double a fixed leave.
  cribbageMode = 0;
  if (AssessFixedLeave() == LEAVE_EVALUATE) CribbageLeave();
  if (cribbageMode == 2) opponentState.leaveFactor *= 2.0;
  FinishAssessment(1.0, 1.0);
}

// ---- snooker --------------------------------------------------------------------------------

int NextSnookerStage(int flags, int n) {
  // With a red on, any pot brings a colour on and a miss changes nothing. After a colour, one
  // remaining red (7 and up) brings the reds back; with none left only the colours flag is
  // returned and the other flags are dropped.
  if (!(flags & STAGE_COLOUR_ON)) return n != 0 ? flags | STAGE_COLOUR_ON : flags;
  for (int red = 7; red <= LastBall(); ++red) {
    if (!PlanningBallOffTable(red)) return flags & ~STAGE_COLOUR_ON;
  }
  return STAGE_COLOURS;
}

void FindSnookerNextPot(PotGeometry& a, int stage) {
  // Tested first because a pot in the colours stage can set the colour-on bit as well, and the
  // order of the colours must still win.
  if (stage & STAGE_COLOURS) {
    FindLowestBallShot(&a);
    return;
  }
  static const int kColours[6] = {1, 2, 3, 4, 5, 6};
  if (stage & STAGE_COLOUR_ON) {
    BestDirectPotAmong(kColours, 6, a);
  } else {
    BestDirectPotAmong(assessSnookerReds, 15, a);
  }
}

void AssessSnooker() {
  int fixed = AssessFixedLeave();
  if (fixed == LEAVE_ENDED) return;

  // Points and count of what the shot pocketed, and the stage it leaves, for every branch.
  CountBallsNeeded();
  const uint32_t pocketed = PocketedObjectBalls();
  int points = 0;
  int n = 0;
  for (int b = 1; b <= LastBall(); ++b) {
    if (!(pocketed >> b & 1u)) continue;
    // Balls 1 to 6 are worth 2 to 7 points, a red 1, so ball 5 and a red together give 7.
    points += b <= 6 ? b + 1 : 1;
    ++n;
  }
  const uint8_t flags = matchState.shotFlags;
  // Colours return only while reds alternate with them. It must happen before the search below, so
  // that the next pot is sought with them back in place.
  if (flags & STAGE_COLOUR_ON) {
    for (int b = 1; b <= LastBall(); ++b) {
      if (pocketed >> b & 1u) RespotPlanningColour(b);
    }
  }
  int stage = NextSnookerStage(flags, n);
  PotGeometry a{};
  PresetPotRecord(a, NO_WINDOW);

  if (fixed == LEAVE_EVALUATE) {
    if (opponentState.ballsNeededShooter == 1 && n > 0) {
      AssessPreset(kWinningPot);  // the last ball
    } else if (!(stage & STAGE_COLOURS)) {
      MarkClusters(0, planState.clusterMarksAfter);
      BuildPocketMasks();
      FindSnookerNextPot(a, stage);
      AssessLeave(a, stage);
      if (a.windowCosine == NO_WINDOW) {
        FindNearestHittableBall(assessSnookerReds, 15, a);
        if (a.windowCosine == NO_WINDOW) {
          AssessPreset(1.0, 0);
        } else {
          AssessNextShotKinds(a, a.firstBall, 0, stage, 0, 0, nullptr);
        }
      } else if (stage & STAGE_COLOUR_ON) {
        // Ball 1 multiplies the leave by 1.45 and ball 6 by 3.7.
        opponentState.leaveFactor *= a.firstBall * kColourWeight + 1.0;  // higher colours count more
      }
    } else {
      // The next ball is fixed by order here, so it is found first: the cluster marking and the
      // path test both need its number.
      FindSnookerNextPot(a, stage);
      MarkClusters(a.firstBall, planState.clusterMarksAfter);
      if (CuePathClosed(a.firstBall)) {
        AssessPreset(1.0, stage);
      } else {
        AssessLeave(a, stage);
        if (a.windowCosine == NO_WINDOW) AssessNextShotKinds(a, a.firstBall, 0, stage, 0, 0, nullptr);
      }
    }
  }

  const CandidateShot* c = opponentState.currentCandidate;
  // Must run before the next line and the formulas, which read the window cosine it stores.
  opponentState.makeChance = EstimateMakeChance(c);
  opponentState.assessSecondary = opponentState.lastWindowCosine;
  if (flags & (STAGE_COLOUR_ON | STAGE_COLOURS)) {
    // The first term ignores the leave, so an easy colour keeps value even with a poor position.
    // Seven points give a factor of 1.98.
    opponentState.assessScore = (points * 0.14 + 1.0) * (1.0 / planState.cornerWindowWidth) * WindowAngle(opponentState.lastWindowCosine) * 40.0 +
                  opponentState.makeChance * opponentState.leaveFactor * 100.0;
  } else if (stage & STAGE_COLOUR_ON) {
    // A red was just potted and the score favours a valuable next colour: ball 6 gives 1.28, ball
    // 1 gives 1.08.
    opponentState.assessScore = ((a.firstBall + 1) * 0.04 + 1.0) * opponentState.makeChance * opponentState.leaveFactor * 100.0;
  } else {
    // Reached only when a red was on and nothing was pocketed.
    opponentState.assessScore = opponentState.makeChance * opponentState.leaveFactor * 350.0;
  }
  if (IsSafetyType(c->type)) {
    // A safety after a free ball scores nothing if it snookers behind that ball while more than
    // two balls remain for the next shot.
    if ((flags & SHOT_FREE_BALL) && matchState.freeBall > 0 && planState.nextShotBallCount > 2 &&
        IsFreeBallSnookering(matchState.freeBall)) {
      opponentState.assessScore = 0.0;
    }
    opponentState.assessScore *= opponentState.currentProfile ? opponentState.currentProfile->caution : 1.0;
  }
}
