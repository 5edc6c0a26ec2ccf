// The opponent's flat table model: pocket centres, mouth windows and the per-pocket test that
// turns a ball position into the two edge directions of a pocket's mouth.
#include "opponent/planning_table.h"

#include <cmath>

#include "core/motion.h"
#include "core/physics_presets.h"
#include "core/table_kind.h"
#include "core/vec_math.h"
#include "opponent/candidates.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

// Models the table in flat x and z, in units of one ball radius, and works out which directions
// take a ball into a pocket. BuildShotPlanningGeometry turns the table dimensions into pocket
// centres and four window points per pocket, and LoadPlanningPositions copies the simulated balls.
// Both must have run before PocketWindowFromBall, which picks a reachability test and an
// adjustment by pocket index. Pockets 0 to 3 are the corners, 4 and 5 the sides at negative and
// positive x.
constexpr double SNOOKER_CORNER_JAW = 3.498992919;
constexpr double SNOOKER_SIDE_JAW = 2.4375;
constexpr double POOL_CORNER_JAW = 0.34375;
constexpr double POOL_SIDE_JAW = 0.72265625;
constexpr double SNOOKER_JAW_TRIM_INCHES = 0.1;
constexpr double SIDE_POCKET_OPEN_ZONE = 8.0;  // |z| below this is always open to a side pocket

void Set(double* p, double x, double z) {
  p[0] = x;
  p[1] = z;
}

void Sub(const double* a, const double* b, double* out) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
}

double HalfWidth() { return tableState.tableGeometry.tableHalfWidth; }
double HalfLength() { return tableState.tableGeometry.tableHalfLength; }

// ---- reachability, one test per pocket ----

bool Unreachable0(const double* p) {
  // Pocket 0 lies at negative x and z. A ball near the opposite long cushion is ruled out, and one
  // past the contact line on the pocket's own side passes only in the quarter of the length
  // nearest the pocket. The next three tests mirror this one in x, in z and in both.
  const double W = HalfWidth(), L = HalfLength();
  if (p[0] >= W - 2) return true;
  if (p[0] >= -W + 1) return false;
  return p[1] > -L / 2;
}
bool Unreachable1(const double* p) {
  const double W = HalfWidth(), L = HalfLength();
  if (p[0] <= -W + 2) return true;
  if (p[0] <= W - 1) return false;
  return p[1] > -L / 2;
}
bool Unreachable2(const double* p) {
  const double W = HalfWidth(), L = HalfLength();
  if (p[0] >= W - 2) return true;
  if (p[0] >= -W + 1) return false;
  return p[1] < L / 2;
}
bool Unreachable3(const double* p) {
  const double W = HalfWidth(), L = HalfLength();
  if (p[0] <= -W + 2) return true;
  if (p[0] <= W - 1) return false;
  return p[1] < L / 2;
}
bool Unreachable4(const double* p) {
  const double W = HalfWidth();
  if (p[0] >= W - 2) return true;
  // Half-open: z = -8 is inside, z = 8 is not.
  if (-SIDE_POCKET_OPEN_ZONE <= p[1] && p[1] < SIDE_POCKET_OPEN_ZONE) return false;
  if (p[0] < -W + 1) return true;
  // Outside the open zone the ball must be at least |z| / 2 from the pocket's cushion. With W = 20
  // and x = -14 that distance is 6, so z = 10 passes (5) and z = 14 is closed (7).
  return std::fabs(p[1]) / 2 > W + p[0];
}
bool Unreachable5(const double* p) {
  const double W = HalfWidth();
  if (p[0] <= -W + 2) return true;
  if (-SIDE_POCKET_OPEN_ZONE <= p[1] && p[1] < SIDE_POCKET_OPEN_ZONE) return false;
  if (p[0] >= W - 1) return true;
  return std::fabs(p[1]) / 2 > W - p[0];
}

// ---- window adjustment, one function per pocket ----

void ShiftX(double* a, double* b, double t) {
  a[0] += t;
  b[0] += t;
}
void ShiftZ(double* a, double* b, double t) {
  a[1] += t;
  b[1] += t;
}

// The snooker corners: both edges go to P2 and P3 when the ball is beyond a contact line of
// the corner or in its jaws.
void SnookerCorner(const double* p, const PocketWindow& w, double* edgeA, double* edgeB, bool beyond,
                   bool inJaws) {
  if (beyond || inJaws) {
    Sub(w.p[2], p, edgeB);
    Sub(w.p[3], p, edgeA);
  }
}

// Both edges arrive as unnormalised vectors from the ball. On pool tables a ball past a contact
// line is first treated as lying on it, then at most one case replaces edges. In all four corners
// P0 and P1 follow the same turning sense, so which edge belongs to which cushion changes from
// corner to corner.
void Adjust0(const double* p, const PocketWindow& w, double* edgeA, double* edgeB, int* rail) {
  const double W = HalfWidth(), L = HalfLength();
  // Positive values tell how far the ball's centre is past the contact line, one radius from the
  // cushion.
  const double tx = -W + 1 - p[0], tz = -L + 1 - p[1];
  if (tableState.tableKind == TABLE_SNOOKER) {
    SnookerCorner(p, w, edgeA, edgeB, tx > 0 || tz > 0, edgeB[1] > 0 && edgeA[0] > 0);
    return;
  }
  // With x = -W + 0.9, tx is 0.1, and taking it off gives the edges seen from -W + 1.
  if (tx > 0) ShiftX(edgeA, edgeB, -tx);
  if (tz > 0) ShiftZ(edgeA, edgeB, -tz);
  // Edge B is steeper than 45 degrees, as for (-1, -20), so the ball runs along the long cushion.
  // P2 is P1 mirrored in that cushion's contact line, which widens the window to paths that touch
  // the cushion on the way in, and the rail is reported.
  if (edgeB[0] > edgeB[1]) {
    Sub(w.p[2], p, edgeB);
    *rail = PLAN_RAIL_NEG_X;
  } else if (edgeA[0] < edgeA[1]) {
    Sub(w.p[3], p, edgeA);
    *rail = PLAN_RAIL_NEG_Z;
  } else if (edgeB[1] > 0 && edgeA[0] > 0) {
    Sub(w.p[2], p, edgeB);
    Sub(w.p[3], p, edgeA);
  }
}

// Adjust0 mirrored in x: here edge B belongs to the short cushion and edge A to the long one.
void Adjust1(const double* p, const PocketWindow& w, double* edgeA, double* edgeB, int* rail) {
  const double W = HalfWidth(), L = HalfLength();
  const double tx = p[0] - (W - 1), tz = -L + 1 - p[1];
  if (tableState.tableKind == TABLE_SNOOKER) {
    SnookerCorner(p, w, edgeA, edgeB, tx > 0 || tz > 0, edgeB[0] < 0 && edgeA[1] > 0);
    return;
  }
  // Added instead of subtracted, because past this cushion the edges come out too small in x.
  if (tx > 0) ShiftX(edgeA, edgeB, tx);
  if (tz > 0) ShiftZ(edgeA, edgeB, -tz);
  if (edgeB[0] > -edgeB[1]) {
    Sub(w.p[2], p, edgeB);
    *rail = PLAN_RAIL_NEG_Z;
  } else if (-edgeA[1] > edgeA[0]) {
    Sub(w.p[3], p, edgeA);
    *rail = PLAN_RAIL_POS_X;
  } else if (edgeB[0] < 0 && edgeA[1] > 0) {
    Sub(w.p[2], p, edgeB);
    Sub(w.p[3], p, edgeA);
  }
}

void Adjust2(const double* p, const PocketWindow& w, double* edgeA, double* edgeB, int* rail) {
  const double W = HalfWidth(), L = HalfLength();
  const double tx = -W + 1 - p[0], tz = p[1] - (L - 1);
  if (tableState.tableKind == TABLE_SNOOKER) {
    SnookerCorner(p, w, edgeA, edgeB, tx > 0 || tz > 0, edgeB[0] > 0 && edgeA[1] < 0);
    return;
  }
  if (tx > 0) ShiftX(edgeA, edgeB, -tx);
  if (tz > 0) ShiftZ(edgeA, edgeB, tz);
  if (-edgeB[0] > edgeB[1]) {
    Sub(w.p[2], p, edgeB);
    *rail = PLAN_RAIL_POS_Z;
  } else if (-edgeA[0] < edgeA[1]) {
    Sub(w.p[3], p, edgeA);
    *rail = PLAN_RAIL_NEG_X;
  } else if (edgeB[0] > 0 && edgeA[1] < 0) {
    Sub(w.p[2], p, edgeB);
    Sub(w.p[3], p, edgeA);
  }
}

void Adjust3(const double* p, const PocketWindow& w, double* edgeA, double* edgeB, int* rail) {
  const double W = HalfWidth(), L = HalfLength();
  const double tx = p[0] - (W - 1), tz = p[1] - (L - 1);
  if (tableState.tableKind == TABLE_SNOOKER) {
    SnookerCorner(p, w, edgeA, edgeB, tx > 0 || tz > 0, edgeB[1] < 0 && edgeA[0] < 0);
    return;
  }
  if (tx > 0) ShiftX(edgeA, edgeB, tx);
  if (tz > 0) ShiftZ(edgeA, edgeB, tz);
  if (edgeB[0] < edgeB[1]) {
    Sub(w.p[2], p, edgeB);
    *rail = PLAN_RAIL_POS_X;
  } else if (edgeA[0] > edgeA[1]) {
    Sub(w.p[3], p, edgeA);
    *rail = PLAN_RAIL_POS_Z;
  } else if (edgeB[1] < 0 && edgeA[0] < 0) {
    Sub(w.p[2], p, edgeB);
    Sub(w.p[3], p, edgeA);
  }
}

// Leaves the rail unset, so the caller's PLAN_RAIL_NONE stands.
void Adjust4(const double* p, const PocketWindow& w, double* edgeA, double* edgeB, int*) {
  if (tableState.tableKind == TABLE_SNOOKER) {
    // On the snooker table the edge on the far side of the mouth moves inward by half a radius,
    // from s - 0.5 to s - 1. This precedes the shift below, so the replaced edge is shifted too.
    if (p[1] > 0) {
      Sub(w.p[3], p, edgeA);
    } else {
      Sub(w.p[2], p, edgeB);
    }
  }
  const double t = -HalfWidth() + 1 - p[0];
  if (t > 0) ShiftX(edgeA, edgeB, -t);
}

void Adjust5(const double* p, const PocketWindow& w, double* edgeA, double* edgeB, int*) {
  if (tableState.tableKind == TABLE_SNOOKER) {
    if (p[1] > 0) {
      Sub(w.p[2], p, edgeB);
    } else {
      Sub(w.p[3], p, edgeA);
    }
  }
  const double t = p[0] - (HalfWidth() - 1);
  if (t > 0) ShiftX(edgeA, edgeB, t);
}

void SetWindow(int pocket, double x0, double z0, double x1, double z1, double x2, double z2, double x3,
               double z3) {
  PocketWindow& w = planState.pocketWindows[pocket];
  Set(w.p[0], x0, z0);
  Set(w.p[1], x1, z1);
  Set(w.p[2], x2, z2);
  Set(w.p[3], x3, z3);
}

}  // namespace

const PocketUnreachableFn PocketUnreachable[6] = {Unreachable0, Unreachable1, Unreachable2,
                                                  Unreachable3, Unreachable4, Unreachable5};
const AdjustPocketWindowFn AdjustPocketWindow[6] = {Adjust0, Adjust1, Adjust2, Adjust3, Adjust4, Adjust5};

// Needs the table dimensions and the table kind to be set, and has to run again when either
// changes.
void BuildShotPlanningGeometry() {
  const TableDims& g = tableState.tableGeometry;
  const double W = g.tableHalfWidth, L = g.tableHalfLength;
  const double d = g.cornerPocketCentreOffset, e = g.sidePocketCentreOffset;
  Set(opponentState.pocketCentres[0], -W - d, -L - d);
  Set(opponentState.pocketCentres[1], W + d, -L - d);
  Set(opponentState.pocketCentres[2], -W - d, L + d);
  Set(opponentState.pocketCentres[3], W + d, L + d);
  Set(opponentState.pocketCentres[4], -W - e, 0.0);
  Set(opponentState.pocketCentres[5], W + e, 0.0);

  // Each cushion segment's direction from the pocket centres at its ends.
  static const int railEnds[6][2] = {{2, 0}, {1, 3}, {2, 0}, {1, 3}, {0, 1}, {3, 2}};
  // Each direction is the first centre minus the second, so segments 0 and 2 point to positive z,
  // 1 and 3 to negative z, 4 to negative x and 5 to positive x.
  for (int i = 0; i < 6; ++i) {
    Sub(opponentState.pocketCentres[railEnds[i][0]], opponentState.pocketCentres[railEnds[i][1]], planState.railDirections[i]);
    Normalize2(planState.railDirections[i]);
  }

  const bool snooker = tableState.tableKind == TABLE_SNOOKER;
  planState.cornerJawConstant = snooker ? SNOOKER_CORNER_JAW : POOL_CORNER_JAW;
  planState.sideJawConstant = snooker ? SNOOKER_SIDE_JAW : POOL_SIDE_JAW;
  // The carom table has no pockets (its bases are 0): its mouths stay closed at 0.
  planState.cornerMouthOffset = g.cornerPocketBase > 0.0
                          ? g.cornerPocketOpening - g.cornerPocketOpening * planState.cornerJawConstant / g.cornerPocketBase
                          : 0.0;
  // The opening is reduced by the share jaw / base; the test on the base also prevents a division
  // by zero.
  planState.sideMouthHalfWidth = g.sidePocketBase > 0.0
                           ? g.sidePocketOpening - g.sidePocketOpening * planState.sideJawConstant / g.sidePocketBase
                           : 0.0;
  planState.jawTrim = snooker ? SNOOKER_JAW_TRIM_INCHES * g.ballRadiusInches : 0.0;

  const double c = planState.cornerMouthOffset, s = planState.sideMouthHalfWidth, b = planState.jawTrim;
  if (!snooker) {
    // P0 and P1 are the mouth's edges for the ball's centre, and P2 and P3 their images in the
    // contact lines. With c = 1.5, P1 at x = -W + 1.5 is mirrored about -W + 1 to P2 at -W + 0.5.
    SetWindow(0, -W + 1, -L + c, -W + c, -L + 1, -W + 2 - c, -L + 1, -W + 1, -L + 2 - c);
    SetWindow(1, W - c, -L + 1, W - 1, -L + c, W - 1, -L + 2 - c, W - 2 + c, -L + 1);
    SetWindow(2, -W + c, L - 1, -W + 1, L - c, -W + 1, L - 2 + c, -W + 2 - c, L - 1);
    SetWindow(3, W - 1, L - c, W - c, L - 1, W - 2 + c, L - 1, W - 1, L - 2 + c);
    // P2 and P3 of the side pockets are read only on the snooker table.
    SetWindow(4, -W + 0.5, s - 0.5, -W + 0.5, -s + 0.5, 0.0, 0.0, 0.0, 0.0);
    SetWindow(5, W - 0.5, -s + 0.5, W - 0.5, s - 0.5, 0.0, 0.0, 0.0, 0.0);
  } else {
    SetWindow(0, -W + 1 - b, -L + c, -W + c, -L + 1 - b, -W - 1, -L + 1, -W + 1, -L - 1);
    SetWindow(1, W - c, -L + 1 - b, W - 1 + b, -L + c, W - 1, -L - 1, W + 1, -L + 1);
    SetWindow(2, -W + c, L - 1 + b, -W + 1 - b, L - c, -W + 1, L + 1, -W - 1, L - 1);
    SetWindow(3, W - 1 + b, L - c, W - c, L - 1 + b, W + 1, L - 1, W - 1, L + 1);
    SetWindow(4, -W, s - 0.5, -W, -s + 0.5, -W, s - 1, -W, -s + 1);
    SetWindow(5, W, -s + 0.5, W, s - 0.5, W, -s + 1, W, s - 1);
  }

  double span[2];
  // The four corners are mirror images, so measuring pocket 0 is enough.
  Sub(planState.pocketWindows[0].p[0], planState.pocketWindows[0].p[1], span);
  planState.cornerWindowWidth = std::sqrt(span[0] * span[0] + span[1] * span[1]);
  if (snooker) planState.cornerWindowWidth *= 0.25;
}

// Separate from the planning windows: these points lie on the cushion lines themselves and use the
// raw openings without the jaw constants.
void BuildSolverPocketMouths() {
  const TableDims& g = tableState.tableGeometry;
  const double W = g.tableHalfWidth, L = g.tableHalfLength;
  const double co = g.cornerPocketOpening, so = g.sidePocketOpening;
  const double mouths[6][2][2] = {
      {{-W + co - 1, -L}, {-W, -L + co - 1}}, {{W, -L + co - 1}, {W - co + 1, -L}},
      {{-W + co - 1, L}, {-W, L - co + 1}},   {{W, L - co + 1}, {W - co + 1, L}},
      {{-W, so - 1}, {-W, -so + 1}},          {{W, -so + 1}, {W, so - 1}},
  };
  for (int k = 0; k < 6; ++k)
    for (int i = 0; i < 2; ++i) Set(planState.solverPocketMouths[k][i], mouths[k][i][0], mouths[k][i][1]);
}

// The table build names the solver's mouth rebuild this way.
void BuildSolverCushionLines() { BuildSolverPocketMouths(); }

double CornerWindowWidth() { return planState.cornerWindowWidth; }

// Covers all slots, also those beyond the balls in play. The height in pos[1] is dropped, so index
// 1 of a planning position is z.
void LoadPlanningPositions() {
  for (int b = 0; b < BALL_SLOTS; ++b) {
    // Either sign, the phase or the position mark, is enough to take the ball off the planning
    // table.
    if (simState.balls[b].phase == PHASE_OFF_TABLE || simState.balls[b].pos[0] == OFF_TABLE_MARK) {
      Set(opponentState.aiBallPositions[b], PLAN_OFF_TABLE, PLAN_OFF_TABLE);
    } else {
      Set(opponentState.aiBallPositions[b], simState.balls[b].pos[0], simState.balls[b].pos[2]);
    }
  }
}

// Measured to the pocket centre, which lies outside the cushion line. An off-table ball gives a
// meaningless distance from its marker, so callers check first.
double BallPocketDistance(int ball, int pocket) {
  double v[2];
  Sub(opponentState.pocketCentres[pocket], opponentState.aiBallPositions[ball], v);
  return std::sqrt(v[0] * v[0] + v[1] * v[1]);
}

double BallDistance(int a, int b) {
  double v[2];
  Sub(opponentState.aiBallPositions[b], opponentState.aiBallPositions[a], v);
  return std::sqrt(v[0] * v[0] + v[1] * v[1]);
}

// Measured from the ball's centre, so a ball touching the cushion gives 1. With W = 20 and L = 40,
// a ball at (-18, 30) has gaps 2 and 10 and reports the negative x rail. A tie goes to the x rail.
double NearestRailDistance(int ball, int* rail) {
  const double* p = opponentState.aiBallPositions[ball];
  const double dx = HalfWidth() - std::fabs(p[0]);
  const double dz = HalfLength() - std::fabs(p[1]);
  if (dx <= dz) {
    *rail = p[0] < 0 ? PLAN_RAIL_NEG_X : PLAN_RAIL_POS_X;
    return dx;
  }
  *rail = p[1] < 0 ? PLAN_RAIL_NEG_Z : PLAN_RAIL_POS_Z;
  return dz;
}

// Grows with the square root of the distance, so four times the distance doubles the speed. A
// negative d gives NaN.
double SpeedForDistance(double d) {
  const double r = tableState.rollingDecel, f = tableState.slideFriction;
  return 1.25 * std::sqrt(98 * d * r * f / (84 * r + 25 * f));
}

// Solves for the point where the centres are 2 apart, taking the nearer of the two solutions; the
// aim must have unit length. With the ball 10 ahead and 1.2 to the side, p is 10 and the root is
// sqrt(104 - 101.44) = 1.6, so the cue ball travels 8.4.
double CueTravelToContact(const PlannedStroke& stroke, const CandidateShot& candidate) {
  const double* o = opponentState.aiBallPositions[candidate.objectBall];
  const double D[2] = {o[0] - candidate.cuePos[0], o[1] - candidate.cuePos[1]};
  const double aim[2] = {stroke.aimX, stroke.aimZ};
  const double p = Dot2(D, aim);
  return p - SafeSqrt(p * p + 4 - Dot2(D, D));
}

// A 60 degree cut has cosine 0.5 and doubles x. The cosine must not be zero.
double ScaleByCutQuality(const CandidateShot& candidate, double x) { return x / candidate.cutCosine; }

// Constant deceleration worked backwards: to finish at 3 after a distance of 2 at deceleration 4,
// the start is sqrt(9 + 16) = 5.
void SlideStartSpeed(double distance, double endSpeed, double* scaled, double* startSpeed, double factor) {
  *scaled = factor * endSpeed;
  *startSpeed = std::sqrt(endSpeed * endSpeed + 2 * distance * tableState.slideDecel);
}

// The tip offsets come first because the cue speed depends on them. With v = 10, a = 5 and u = 8,
// both are 0.2 and the speed is 10 * (1 + 2.5 * 0.08) = 12. v must not be zero.
void CueSpeedForSpin(double a, double v, double u, double* cueSpeed, double* tipX, double* tipY) {
  *tipX = 0.4 * a / v;
  *tipY = (v - u) / v;
  *cueSpeed = v * (1 + 2.5 * (*tipX * *tipX + *tipY * *tipY));
}

// Returns 0 with two unit edge directions, or 1 when the ball is off the table or the pocket is
// closed to it. On 1 the edges are not written, but the rail has already been reset.
int PocketWindowFromBall(int ball, int pocket, double* edgeA, double* edgeB, int* rail) {
  const double* p = opponentState.aiBallPositions[ball];
  *rail = PLAN_RAIL_NONE;
  if (p[0] == PLAN_OFF_TABLE) return 1;
  const double W = HalfWidth(), L = HalfLength();
  // The reachability test is skipped for a ball on or past a contact line; such a ball goes
  // straight to the adjustment.
  if (std::fabs(p[0]) < W - 1 && std::fabs(p[1]) < L - 1 && PocketUnreachable[pocket](p)) return 1;
  const PocketWindow& w = planState.pocketWindows[pocket];
  Sub(w.p[0], p, edgeB);
  Sub(w.p[1], p, edgeA);
  // Has to precede the normalisation, since the shifts are distances and would distort unit
  // vectors.
  AdjustPocketWindow[pocket](p, w, edgeA, edgeB, rail);
  Normalize2(edgeA);
  Normalize2(edgeB);
  return 0;
}
