// Leave assessment: how good a position the simulated shot leaves for the next shot, how poor
// the opponent's chances are after a safety, and where the cue ball stands against the ball
// after the next one. Every term multiplies leaveFactor.
#include "opponent/leave.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/table_kind.h"
#include "core/vec_math.h"
#include "opponent/assess.h"
#include "opponent/candidates.h"
#include "opponent/planning_table.h"
#include "opponent/pocketability.h"
#include "opponent/profiles.h"
#include "opponent/search.h"
#include "opponent/simulate.h"
#include "rules/match_state.h"
#include "platform/log/debug_log.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "opponent/opponent_local.h"

namespace {

// Rates the table after a simulated shot by building one product in opponentState.leaveFactor.
// AssessLeave first calls AssessPosition, which sends safeties to AssessSafety, gives fixed small
// values when no pot or no hit is left, and otherwise sets a base value and multiplies in the
// penalties and bonuses. AssessFollowingBall then adjusts that product, so it has to run second.
// The inputs are the simulation results in planState, the planned stroke and the ball positions
// after the shot.
constexpr double kHalfPi = std::numbers::pi / 2.0;
constexpr double kCos80Degrees = 0.173648;
// Real windows have a cosine below 1, so values from 1 up serve as markers: this one means no pot,
// the others no direct hit.
constexpr double kNoPotWindow = 1000.0;
// Twice the value for no hit, so a leave with a ball to hit still ranks above one without.
constexpr double kNoPotLeave = 2e-05;
constexpr double kNoHitLeave = 1e-05;
constexpr double kRackPointOffset = 3.46875;  // beyond the foot spot, where the re-rack stands
constexpr int kCue = 0;

// Multiplies leaveFactor by m, raised to the lower bound first.
void Scale(double m, double atLeast) { opponentState.leaveFactor *= std::max(m, atLeast); }

// Without a candidate the result is -1, which must stay outside the type ranges, because
// CommonTerms relies on that before it reads currentCandidate.
int CandidateType() { return opponentState.currentCandidate ? opponentState.currentCandidate->type : -1; }

// This and the type ranges below depend on the order of the enumerators, so a value inserted
// between the bounds joins the group.
bool IsRotationFamily() { return simState.gameType >= GAME_NINE_BALL && simState.gameType <= GAME_THREE_BALL; }

bool IsComboOrBilliard(int type) {
  return (type >= CO_COMBO && type <= CO_COMBO_DRAW) || (type >= CO_BILLIARD && type <= CO_BILLIARD_DRAW);
}

// Without a profile the weights and grades are 1, and the terms apply at their plain strength.
double Weight(int which) { return opponentState.currentProfile ? opponentState.currentProfile->leaveWeights[which] : 1.0; }
double Grade(int which) { return opponentState.currentProfile ? opponentState.currentProfile->grades[which] : 1.0; }

// The unit direction of the cue ball's last path segment; (0, 0) for a path of fewer points.
void CueFinalDirection(double out[2]) {
  out[0] = out[1] = 0.0;
  // The count is capped at the stored points before it is used as an index.
  int n = std::min(planState.simPathCounts[kCue], SIM_PATH_POINTS);
  if (n < 2) return;
  out[0] = planState.simPaths[kCue][n - 1][0] - planState.simPaths[kCue][n - 2][0];
  out[1] = planState.simPaths[kCue][n - 1][1] - planState.simPaths[kCue][n - 2][1];
  Normalize2(out);
}

// The cluster term's weight per game; in the rotation family breaking up the next ball's own
// cluster counts double.
double ClusterK(int touched, int ball) {
  switch (simState.gameType) {
    case GAME_STRAIGHT_POOL:
      return 0.3;
    case GAME_EIGHT_BALL:
    case GAME_SNOOKER:
      return 0.2;
    case GAME_NINE_BALL:
    case GAME_ROTATION:
    case GAME_TEN_BALL:
    case GAME_SIX_BALL:
    case GAME_THREE_BALL:
      return touched == ball ? 0.4 : 0.2;
    case GAME_BANK_POOL:
    case GAME_FIFTEEN_BALL:
    case GAME_BASIC_POCKET:
    case GAME_HONOLULU:
    case GAME_CRIBBAGE:
      return 0.1;
    case GAME_BOWLLIARDS:
      return 0.4;
    default:
      return 0.0;
  }
}

// Side spin against the cushion the cue ball meets: english that works against the rail's
// direction costs position.
void EnglishAgainstRail() {
  // Without a cushion contact there is no penalty. Otherwise only opposite signs cost: a cosine of
  // -0.1 with positive side gives 0.9, and beyond 0.25 in size the factor stays at 0.75.
  if (planState.simBalls[kCue].cushionContacts == 0) return;
  double c = planState.simCueRailCosine;
  double s = opponentState.plannedStroke.tipX;
  if (c < 0.0 && s > 0.0) {
    opponentState.leaveFactor *= c < -0.25 ? 0.75 : 1.0 + c;
  } else if (c > 0.0 && s < 0.0) {
    opponentState.leaveFactor *= c > 0.25 ? 0.75 : 1.0 - c;
  }
}

void NextShotTerms(const PotGeometry& r) {
  const int b = r.firstBall;
  const SimBallRecord& cue = planState.simBalls[kCue];
  // An assignment, not a product: a wider pot window, measured against the corner window width,
  // gives a higher base for all later terms.
  opponentState.leaveFactor = (7.0 / planState.cornerWindowWidth) * WindowAngle(r.windowCosine);

  double d = BallDistance(b, kCue);
  if (d < 20.0) {
    // Punishes a cue ball very close to the next ball: d = 4 gives 0.25, d = 8 about 1, and
    // between 8 and 10 the term rises above 1.
    if (d < 10.0) opponentState.leaveFactor *= d * d / 64.0 + 0.0001;
    // A short path to a close position is a controlled one.
    if (cue.pathLength > 0.0) opponentState.leaveFactor *= std::min(6.0 * d / cue.pathLength, 1.0);
    // Positive cosines only, since -1 and -2 are markers rather than cuts.
    if (r.cutCosine > 0.0 && d < 8.0) opponentState.leaveFactor *= r.cutCosine;
  }

  // An index outside the ball table becomes 0, which switches the cluster term off.
  int touched = planState.simNextBall < SIM_BALLS ? planState.simNextBall : 0;
  if (touched != 0 && opponentState.clusterMarks[touched] != 0) {
    // Positive when the ball has a lower mark after the shot. In a rotation game a drop of 1 on
    // the next ball gives 1.4 before the weight.
    int diff = opponentState.clusterMarks[touched] - planState.clusterMarksAfter[touched];
    if (diff != 0) opponentState.leaveFactor *= (1.0 + diff * ClusterK(touched, b)) * Weight(LEAVE_CLUSTER);
  } else if (cue.impactSpeedSum > 10.0) {
    // With no cluster involved, hitting other balls hard is a cost, larger when the next ball is
    // struck: a speed sum of 60 gives 0.2 for it and 0.4 for another.
    Scale((touched == b ? 0.4 : 0.6) - cue.impactSpeedSum / 300.0, 0.1);
  }

  if (cue.ballContacts > 1) Scale(1.0 - (cue.ballContacts - 1) * 0.2, 0.4);

  double dir[2];
  CueFinalDirection(dir);
  // Rolling along the line of the next shot, in either direction, keeps up to the full value,
  // while crossing it at right angles halves the value. Under 24 units the bonus shrinks: a
  // perfect line at d = 12 gives 0.75 with weight 1.
  double a = std::fabs(Dot2(dir, r.bisector)) / 2.0;
  if (d < 24.0) a = a * d / 24.0;
  a = a * Weight(LEAVE_ROLL_LINE);
  opponentState.leaveFactor *= 0.5 + a;

  if (r.cutCosine > 0.0 && simState.gameType != GAME_BANK_POOL) {
    // A straight pot rates lowest here, at 0.7, and a cut raises the factor: with weight 1, a
    // cosine of 0.7 gives about 0.8.
    opponentState.leaveFactor *= (1.0 - r.cutCosine) * 0.3333 * Weight(LEAVE_CUT_ANGLE) + 0.7;
  }

  double nx[2], nz[2], dx, dz;
  NearestCushionNormals(kCue, nx, nz, &dx, &dz);
  double c = Dot2(r.bisector, nx);
  // The normals point into the table, so a positive product means the shot leads away from a
  // cushion close behind the cue ball. At 1 unit from it with c = 0.8 the factor is 0.4.
  if (dx < 6.0 && c > kCos80Degrees) opponentState.leaveFactor *= (dx / 10.0 + 0.4) * c;
  c = Dot2(r.bisector, nz);
  if (dz < 6.0 && c > kCos80Degrees) opponentState.leaveFactor *= (dz / 10.0 + 0.4) * c;

  if (b > 0 && b < SIM_BALLS) {
    // Disturbing the next ball costs as well: two cushion contacts give 0.5, a path of 50 units
    // 0.75.
    Scale(1.0 - planState.simBalls[b].cushionContacts * 0.25, 0.2);
    Scale(1.0 - planState.simBalls[b].pathLength / 200.0, 0.1);
  }
}

void CommonTerms(const PotGeometry& r) {
  const SimBallRecord& cue = planState.simBalls[kCue];
  if (cue.jawContacts > 0) opponentState.leaveFactor *= 0.3;
  Scale(1.0 - (cue.pathLength / 350.0) * Weight(LEAVE_TRAVEL), 0.1);
  Scale(1.0 - cue.cushionContacts * 0.05 * Weight(LEAVE_CUSHION), 0.1);
  int n = cue.cushionsNearPocket;
  // One contact near a pocket gives 0.8, two give 0.6 and more give 0.4.
  opponentState.leaveFactor *= n > 2 ? 0.4 : 1.0 - n * 0.2;
  if (opponentState.plannedStroke.speed > 150.0) {
    // Speed costs only above 150: 230 with grade 1 gives 0.9.
    Scale(1.0 - ((opponentState.plannedStroke.speed - 150.0) / 800.0) * Grade(GRADE_HIGH_VELOCITY), 0.1);
  }
  if (opponentState.currentCandidate) {
    const CandidateShot& k = *opponentState.currentCandidate;
    if (k.tipX != 0.0) {
      // The difference is the arc sine of the tip offset, so the cost climbs faster towards the
      // edge of the ball. An offset of 0.5 with grade 1 gives about 0.74 sideways and, with the
      // divisor 4 below, about 0.87 vertically.
      Scale(1.0 - ((kHalfPi - std::acos(std::fabs(k.tipX))) / 2.0) * Grade(GRADE_ENGLISH), 0.1);
    }
    if (k.tipY != 0.0) {
      double a = std::acos(std::fabs(k.tipY));
      // A positive tipY is draw and a negative one follow.
      double g = k.tipY > 0.0 ? Grade(GRADE_DRAW) : Grade(GRADE_FOLLOW);
      Scale(1.0 - ((kHalfPi - a) / 4.0) * g, 0.1);
    }
  }
  EnglishAgainstRail();
  // The next ball is the one this combination or billiard already struck, and the leave counts
  // half.
  if (IsComboOrBilliard(CandidateType()) && r.firstBall == opponentState.currentCandidate->objectBall) {
    opponentState.leaveFactor *= 0.5;
  }
  const double* p = opponentState.aiBallPositions[kCue];
  // True when the cue ball's centre is past the line where a ball touches the cushion.
  if (std::fabs(p[0]) > tableState.tableGeometry.tableHalfWidth - 1.0 ||
      std::fabs(p[1]) > tableState.tableGeometry.tableHalfLength - 1.0) {
    opponentState.leaveFactor *= 0.25;
  }
  // A cut cosine of -2 marks a record that relies on a second ball. The farther apart the two are,
  // the lower the factor: half the table's diagonal gives 0.5.
  if (r.cutCosine == -2.0) {
    double w = tableState.tableGeometry.tableHalfWidth;
    double l = tableState.tableGeometry.tableHalfLength;
    opponentState.leaveFactor *= 1.0 - (BallDistance(r.firstBall, r.secondBall) / std::sqrt(w * w + l * l)) * 0.5;
  }
}

}  // namespace

// The negative cut cosine keeps the cut terms from applying to this record.
void PresetPotRecord(PotGeometry& r, double windowCosine) {
  std::memset(&r, 0, sizeof r);
  r.cutCosine = -1.0;
  r.windowCosine = windowCosine;
}

// Both normals point to the inside, and a coordinate of 0 counts as positive. Distances run from
// the ball's centre, so a touching ball is at 1, not 0.
void NearestCushionNormals(int ball, double n1[2], double n2[2], double* dx, double* dz) {
  const double x = opponentState.aiBallPositions[ball][0];
  const double z = opponentState.aiBallPositions[ball][1];
  *dx = tableState.tableGeometry.tableHalfWidth - std::fabs(x);
  n1[0] = x >= 0.0 ? -1.0 : 1.0;
  n1[1] = 0.0;
  *dz = tableState.tableGeometry.tableHalfLength - std::fabs(z);
  n2[0] = 0.0;
  n2[1] = z >= 0.0 ? -1.0 : 1.0;
}

void AssessPosition(const PotGeometry& r, int stage) {
  if (IsSafetyType(CandidateType())) {
    AssessSafety(r.windowCosine, r.firstBall, stage);
    return;
  }
  // The markers must be caught before the window cosine is used as an angle.
  if (r.windowCosine >= 1.0) {
    opponentState.leaveFactor = r.windowCosine == kNoPotWindow ? kNoPotLeave : kNoHitLeave;
    return;
  }
  if (r.firstBall == 0) {
    // With no ball named, the caller's cosine is itself the rating, as preset records use it.
    opponentState.leaveFactor = r.windowCosine;
    if (opponentState.plannedStroke.speed < 100.0) opponentState.leaveFactor *= 0.5;
  } else {
    NextShotTerms(r);
  }
  CommonTerms(r);
}

void AssessSafety(double w, int ball, int stage) {
  const SimBallRecord& cue = planState.simBalls[kCue];
  bool leavesKick = false;
  if (w < 1.0) {
    double g = (4.0 / planState.cornerWindowWidth) * WindowAngle(w);
    // The opponent has a pot: a wider window leaves less, so g = 0.04 gives 0.06. The fixed value
    // for large g keeps the factor positive.
    opponentState.leaveFactor = g <= 0.0999 ? 0.1 - g : 0.0001;
  } else if (w == kNoPotWindow) {
    opponentState.leaveFactor = 0.1;
  } else {
    opponentState.leaveFactor = 0.2;  // the opponent cannot hit a ball directly
    leavesKick = true;
  }
  if (cue.impactSpeedSum > 10.0) Scale(0.8 - cue.impactSpeedSum / 80.0, 0.1);

  double moved = 0.0;
  for (int i = 1; i < simState.ballCount && i < SIM_BALLS; ++i) {
    // The ball struck first is expected to move. The paths of the others add up, and 40 units in
    // total give 0.6.
    if (i != planState.simFirstBall) moved += planState.simBalls[i].pathLength;
  }
  Scale(1.0 - moved / 100.0, 0.1);

  if (IsRotationFamily() && cue.impactSpeedSum > 10.0 && opponentState.currentCandidate) {
    int object = opponentState.currentCandidate->objectBall;
    if (object > 0 && object < SIM_BALLS) Scale(1.0 - planState.simBalls[object].impactSpeedSum / 80.0, 0.1);
  }
  if (cue.jawContacts > 0) opponentState.leaveFactor *= 0.3;
  Scale(1.0 - (cue.pathLength / 600.0) * Weight(LEAVE_TRAVEL), 0.1);
  int n = cue.cushionsNearPocket;
  // One contact gives 0.6, and two or more give 0.2.
  opponentState.leaveFactor *= n < 3 ? 1.0 - n * 0.4 : 0.2;
  EnglishAgainstRail();
  if (planState.simCueBackToFirstF) opponentState.leaveFactor *= 0.1;

  if (leavesKick) {
    double toBlocker[2] = {0.0, 0.0};
    // With no recorded blocker the direction stays zero and the factor below is about 0.67.
    // Rolling straight at or away from the blocker gives about 1.
    if (planState.blockerCount > 0) BallDirection(kCue, planState.blockers[0], toBlocker);
    double dir[2];
    CueFinalDirection(dir);
    opponentState.leaveFactor *= std::fabs(Dot2(dir, toBlocker)) / 3.0 + 0.666666;
    // Applies on top of the travel term above, so a long roll costs a safety that hides the ball
    // twice.
    if (cue.pathLength > 2.0) Scale(1.0 - (cue.pathLength / 300.0) * Weight(LEAVE_TRAVEL), 0.1);
    if (IsRotationFamily() || (simState.gameType == GAME_SNOOKER && (stage & STAGE_COLOURS))) {
      AssessHiddenLowestBall(ball);
    }
  }
  // Distance helps the safety: 75 units give 0.75 and 150 give 1.
  if (ball > 0) opponentState.leaveFactor *= BallDistance(ball, kCue) / 300.0 + 0.5;

  if (simState.gameType == GAME_SNOOKER && !(matchState.shotFlags & SHOT_COLOURS_STAGE)) {
    double nearest = 300.0;
    // Reds start at ball 7. A nearest red at 60 units gives 0.75 when no ball can be hit directly
    // and about 0.93 otherwise.
    for (int red = 7; red < simState.ballCount && red < SIM_BALLS; ++red) {
      if (!PlanningBallOffTable(red)) nearest = std::min(nearest, BallDistance(kCue, red));
    }
    opponentState.leaveFactor *= leavesKick ? nearest / 240.0 + 0.5 : nearest / 140.0 + 0.5;
  }
}

void AssessHiddenLowestBall(int ball) {
  // The given ball is kept when no object ball is left on the table.
  int lowest = ball;
  for (int i = 1; i < simState.ballCount && i < SIM_BALLS; ++i) {
    if (!PlanningBallOffTable(i)) {
      lowest = i;
      break;
    }
  }
  if (lowest <= 0 || lowest >= SIM_BALLS) return;
  // Done while the blockers still stand, before they are taken away below.
  PocketMaskForBall(lowest, planState.ballPocketWindows[lowest]);

  // Would the lowest ball be an easy pot if the balls hiding it were gone?
  double saved[23][2];
  // The blockers are removed from the shared position table only for the ranking, so no return may
  // be added before the copy back at the end.
  std::memcpy(saved, opponentState.aiBallPositions, sizeof saved);
  for (int i = 0; i < planState.blockerCount && i < BLOCKER_CAPACITY; ++i) {
    if (planState.blockers[i] < SIM_BALLS) opponentState.aiBallPositions[planState.blockers[i]][0] = PLAN_OFF_TABLE;
  }
  PotGeometry best{}, second{};
  if (RankDirectPots(lowest, &best, &second) == 0 && best.windowCosine < kNoPotWindow) {
    // A window angle of 0.02 gives 0.5. Every blocker after the second weakens the effect: three
    // of them halve g.
    double g = 25.0 * WindowAngle(best.windowCosine);
    if (planState.blockerCount > 1) g = g / (planState.blockerCount - 1);
    opponentState.leaveFactor *= 1.0 - g;  // may go below 0: the safety is then never kept
  }
  opponentState.leaveFactor *= BallDistance(lowest, kCue) / 800.0 + 0.85;
  if (planState.simBalls[lowest].jawContacts > 0) opponentState.leaveFactor *= 0.3;
  Scale(1.0 - planState.simBalls[lowest].pathLength / 600.0, 0.1);
  Scale(1.0 - planState.simBalls[lowest].cushionContacts * 0.05, 0.1);
  std::memcpy(opponentState.aiBallPositions, saved, sizeof saved);
}

void AssessFollowingBall(const PotGeometry& r) {
  const bool straightPool = simState.gameType == GAME_STRAIGHT_POOL;
  // Straight pool qualifies only with a single ball left for the next shot, when the position for
  // the new rack matters.
  bool applies = IsRotationFamily() || (straightPool && planState.nextShotBallCount == 1) ||
                 (simState.gameType == GAME_SNOOKER && (matchState.shotFlags & SHOT_COLOURS_STAGE));
  int type = CandidateType();
  applies = applies && ((type >= CO_POT_DRAW && type <= CO_COMBO_DRAW) ||
                        (type >= CO_BANK && type <= CO_BILLIARD_DRAW));
  applies = applies && r.firstBall > 0 && r.firstBall < SIM_BALLS && r.windowCosine != kNoPotWindow;
  applies = applies && (straightPool || (r.followingBall > 0 && r.followingBall < SIM_BALLS));
  if (!applies) return;

  const double* cue = opponentState.aiBallPositions[kCue];
  const double* b = opponentState.aiBallPositions[r.firstBall];
  const double* dir = r.objectDir;
  double rackPoint[2] = {0.0, tableState.tableGeometry.tableHalfLength / 2.0 + kRackPointOffset};
  const double* next = straightPool ? rackPoint : opponentState.aiBallPositions[r.followingBall];
  // Signed distances of the cue ball and the ball after next from the object ball's line of
  // travel. The sign tells the side.
  double sa = (cue[0] - b[0]) * dir[1] - (cue[1] - b[1]) * dir[0];
  double sb = (next[0] - b[0]) * dir[1] - (next[1] - b[1]) * dir[0];
  double t;
  // On a cut the cue ball crosses to the other side of that line, so a following ball on the cue
  // ball's own side rates lower.
  if ((sa < 0.0) == (sb < 0.0)) {
    t = std::fabs(sa) < 8.0 ? 0.9 : 0.925;
  } else {
    // With opposite signs the sum is the difference of the two distances: 5 and -9 give 4 and keep
    // 1.0, while 5 and -20 give 15 and 0.95.
    t = std::fabs(sa + sb) > 8.0 ? 0.95 : 1.0;
  }
  if (straightPool) {
    // Doubles the spread and lifts it slightly: 0.9 becomes 0.85, and 1.0 becomes 1.05, a small
    // bonus.
    t = 1.0 - 2.0 * (1.0 - t) + 0.05;
    DebugLog(4, "AssessFollowingBall t = %lf", t);
  }
  opponentState.leaveFactor *= t;
}

void AssessLeave(const PotGeometry& r, int stage) {
  AssessPosition(r, stage);
  AssessFollowingBall(r);
}
