// Aim planners for safeties, combinations, caroms, banks and cushion kicks, built on the shared
// steps of the aim solver, and the mirror points where a straight path meets a cushion.
#include <cmath>
#include <cstring>

#include "core/ball_collision.h"
#include "core/physics_presets.h"
#include "core/table_kind.h"
#include "core/table_response.h"
#include "core/vec_math.h"
#include "opponent/aim_solver.h"
#include "opponent/candidates.h"
#include "opponent/planning_table.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "opponent/opponent_local.h"

namespace {

// Finds the aim for shots that need more than a straight pot. Each planner checks its candidate,
// fills the shared planState with the object ball, target and tolerances, and has
// StrikeReferenceStroke and PredictCueBallPath lay out the cue ball's path in one fixed direction.
// MatchPathToGhost or RefineAim then turns that path onto the wanted contact point. Shots over a
// cushion start from a mirror point and repeat, shifting bankPoint by the measured miss until the
// rebound runs where it should. Lengths are in ball radii, so touching centres are 2 apart, and
// the final aim is written to the stroke.
constexpr double SLACK_X = 1e-6;
constexpr double SLACK_Z = 1e-7;
constexpr double SAFETY_CONTACT_SQ = 3.99999;  // just under two radii, squared
constexpr double AIM_TOLERANCE_SPAN = 0.01;
constexpr double COMBO_TRAVEL_FACTOR = 1.2;
constexpr double THROW_EXTRA_DISTANCE = 6.0;
constexpr double FULL_SLIP = 5.0;
constexpr double PARTIAL_SLIP_FACTOR = 0.2;
constexpr double MAX_CORRECTION = 50.0;
constexpr double BANK_DONE = 0.5;
constexpr double KICK_DONE = 0.02;
constexpr double KICK_STEP_LIMIT = 0.5;
constexpr int BANK_PASSES = 7;
constexpr int KICK_PASSES = 8;
constexpr int FOLLOW_PHASES = 4;
constexpr double NO_CROSSING = 100.0;

double W() { return tableState.tableGeometry.tableHalfWidth; }
double L() { return tableState.tableGeometry.tableHalfLength; }

// A ball's centre can come no nearer to a cushion than one radius, hence the - 1. The slack keeps
// a centre lying exactly on that line from being rejected by rounding.
bool InsideContactLines(double x, double z) {
  return std::fabs(x) <= W() - 1 + SLACK_X && std::fabs(z) <= L() - 1 + SLACK_Z;
}

bool IsEndCushion(int b) { return b == 4 || b == 5; }
bool ValidCushion(int b) { return b == 0 || b == 1 || b == 4 || b == 5; }

double Cross(const double* u, const double* v) { return u[0] * v[1] - u[1] * v[0]; }

// The cushion's direction: rail = (-N.z, N.x).
void RailDir(double* rail) {
  // RailCrossing measures its offsets along this direction and the planners shift bankPoint along
  // it, so both must use the same sign.
  rail[0] = -planState.bankNormal[2];
  rail[1] = planState.bankNormal[0];
}

// Index and normal are set together because TimeToRail picks its coordinate by the index while
// RailCrossing and the rebound work with the normal.
void LoadCushion(int b) {
  planState.bankRail = b;
  std::memcpy(planState.bankNormal, tableState.cushionNormals[b], sizeof planState.bankNormal);
}

void ClearSolverPath() {
  std::memset(planState.solverPath, 0, sizeof planState.solverPath);
  planState.solverPathCount = 0;
}

void SetObject(int ball) {
  planState.solverObject[0] = opponentState.aiBallPositions[ball][0];
  planState.solverObject[1] = opponentState.aiBallPositions[ball][1];
}

double AngleBetween(const double* a, const double* b) {
  // Rounding can push the dot product of two unit vectors just past 1, where acos has no value.
  return std::acos(std::fmax(-1.0, std::fmin(1.0, Dot2(a, b))));
}

// Throw of a ball driven at `speed` across a cut of cosine b: (cos, sin) of the turn of the line
// of centres that undoes it.
void ThrowTurn(double speed, double b, double* e, double* k) {
  // c is the sine of the cut and s the sideways slip speed. With b = 0.8 and speed 10, c = 0.6 and
  // s = 7.5, which is full slip, so X = 0.6 mu; at speed 1 the slip is 0.75 and X = 0.6 * 0.2 *
  // 0.75 mu = 0.09 mu. A straight hit (b = 1) gives X = 0 and no turn. Callers must rule out b <=
  // 0 first, since b divides here.
  const double c = std::sqrt(1 - b * b);
  const double s = (c / b) * speed;
  const double mu = BallBallFriction(std::fabs(speed));
  const double X = s >= FULL_SLIP ? c * mu : c * PARTIAL_SLIP_FACTOR * s * mu;
  *e = 1 / std::sqrt(X * X + 1);
  *k = X * *e;
}

bool AcrossBeyondContactLines(const BallState& s) { return !InsideContactLines(s.pos[0], s.pos[2]); }

// Follows a ball from `state` to the bank point's line and rebounds it there. Returns 0 when the
// ball stops first or the crossing time is not found.
int FollowToRail(BallState* state) {
  for (int phase = 0; phase < FOLLOW_PHASES; ++phase) {
    MotionSegment seg;
    LoadMotionSegment(state, &seg);
    if (seg.phase == PHASE_SLIDING) UpdateSlipVector(&seg);
    // The phase is first run to its end on a copy, so that state still holds the phase's start if
    // the cushion turns out to lie within it.
    BallState end = *state;
    if (!AdvanceState(&end, &seg, PhaseDuration(&seg))) return 0;
    if (AcrossBeyondContactLines(end)) {
      const double t = TimeToRail(&seg);
      if (t < 0) return 0;
      if (!AdvanceState(state, &seg, t)) return 0;
      CushionRebound(state, planState.bankNormal, 0, 0);
      ClassifyMotion(state);
      return 1;
    }
    *state = end;
    // A slide that has run its full duration ends in rolling, so the phase is set directly instead
    // of being worked out from speeds that may miss exact rolling by a rounding error.
    if (seg.phase == PHASE_SLIDING) {
      state->phase = PHASE_ROLLING;
    } else {
      ClassifyMotion(state);
    }
    // A ball at rest or spinning on the spot travels no farther, so it cannot reach the cushion.
    if (state->phase == PHASE_REST || state->phase == PHASE_SPINNING) return 0;
  }
  return 1;
}

// The cue ball's path over the cushion: passes until it runs through the ghost at `kickGhost`.
int KickPasses(PlannedStroke* stroke, int acceptLast) {
  double rail[2];
  RailDir(rail);
  const bool endRail = IsEndCushion(planState.bankRail);
  for (int pass = 0; pass < KICK_PASSES; ++pass) {
    // The bank point takes the ghost's place, so the path is turned to bring the cue ball to the
    // cushion there, and solverContactState is its motion on arrival.
    planState.solverGhost[0] = planState.bankPoint[0];
    planState.solverGhost[1] = planState.bankPoint[1];
    if (!MatchPathToGhost()) return 0;
    CushionRebound(&planState.solverContactState, planState.bankNormal, 0, 0);
    ClassifyMotion(&planState.solverContactState);
    // A cue ball still in flight at that distance is given up, as the rebound worked out here is
    // that of a ball on the cloth.
    if (planState.solverAirborneF) return 0;
    // The offset at which the rebounded path passes kickGhost, with its sign turned, is the
    // correction along the cushion. A path with no crossing reports 100, which exceeds
    // MAX_CORRECTION and ends the search.
    planState.bankCorrection = -RailCrossing(&planState.solverContactState, planState.kickGhost);
    if (std::fabs(planState.bankCorrection) > MAX_CORRECTION) return 0;
    const int a = endRail ? 1 : 0;  // the coordinate across the cushion
    // Moving the bank point moves the crossing by a larger amount, so only a share of the miss is
    // applied. With the start 3 from the cushion, the ghost 10 from it and a miss of 0.4, the
    // ratio is 0.3 and the point moves 0.12. The cap of 0.5 damps shots where the start is the
    // farther of the two.
    double ratio = std::fabs((planState.bankPoint[a] - planState.solverStart[a]) / (planState.bankPoint[a] - planState.kickGhost[a]));
    if (ratio > KICK_STEP_LIMIT) ratio = KICK_STEP_LIMIT;
    if (std::fabs(planState.bankCorrection) < KICK_DONE) {
      stroke->aimX = planState.solverAim[0];
      stroke->aimZ = planState.solverAim[1];
      return 1;
    }
    planState.bankPoint[0] += planState.bankCorrection * ratio * rail[0];
    planState.bankPoint[1] += planState.bankCorrection * ratio * rail[1];
  }
  // The passes ran out. A caller content with a near hit gets the aim of the last pass; that aim
  // was matched before the final shift of bankPoint.
  if (!acceptLast) return 0;
  stroke->aimX = planState.solverAim[0];
  stroke->aimZ = planState.solverAim[1];
  return 1;
}

// Steps shared by the two kick planners once the bank point and the ghost are set.
int AimOffCushion(PlannedStroke* stroke, int ball, int acceptLast) {
  // This must come first, because it sets solverStart, from which the direction to the bank point
  // is taken.
  if (!StrikeReferenceStroke(stroke)) return 0;
  double toward[2] = {planState.bankPoint[0] - planState.solverStart[0], planState.bankPoint[1] - planState.solverStart[1]};
  Normalize2(toward);
  planState.solverObject[0] = planState.bankPoint[0] + 2 * toward[0];
  planState.solverObject[1] = planState.bankPoint[1] + 2 * toward[1];
  if (!PredictCueBallPath()) return 0;
  SetObject(ball);
  return KickPasses(stroke, acceptLast);
}

}  // namespace

// Finds R on the cushion's contact line so that the lines to F and E meet it at equal angles. The
// position along the cushion is an average weighted by the opposite distances: with the line at z
// = 10, F = (0, 4) and E = (9, 7), the distances are 6 and 3, so R.x = (3 * 0 + 6 * 9) / 9 = 6,
// and both legs have slope 1. The result is 0 when R falls in a pocket opening or the distances
// sum to zero.
int BankPointFor2(const double* F, const double* E, double* R, int b) {
  const TableDims& g = tableState.tableGeometry;
  if (IsEndCushion(b)) {
    R[1] = b == 4 ? 1 - L() : L() - 1;
    const double den = 2 * R[1] - E[1] - F[1];
    if (den == 0.0) return 0;
    R[0] = ((R[1] - E[1]) * F[0] + (R[1] - F[1]) * E[0]) / den;
    return std::fabs(R[0]) <= W() - g.cornerPocketOpening;
  }
  if (b < 0 || b > 3) return 0;
  R[0] = b == 0 ? 1 - W() : W() - 1;
  const double den = 2 * R[0] - E[0] - F[0];
  if (den == 0.0) return 0;
  R[1] = ((R[0] - E[0]) * F[1] + (R[0] - F[0]) * E[1]) / den;
  // Long cushions have the side pocket at their middle, z = 0, so a point too close to it is no
  // use, just like one near the corners.
  if (std::fabs(R[1]) < g.sidePocketOpening) return 0;
  return std::fabs(R[1]) <= L() - g.cornerPocketOpening;
}

// The same search for (x, y, z) points: only x and z take part, and the result lies at height 0.
int BankPointFor(const double* from, const double* to, double* point, int rail) {
  const double f[2] = {from[0], from[2]}, e[2] = {to[0], to[2]};
  double r[2];
  const int usable = BankPointFor2(f, e, r, rail);
  point[0] = r[0];
  point[1] = 0.0;
  point[2] = r[1];
  return usable;
}

double SmallerPositiveRoot(double a, double b, double c) {
  // Without a quadratic term the equation is linear. This root may be negative, so callers have to
  // check the sign.
  if (a == 0.0) return b != 0.0 ? -c / b : -1.0;
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return -1.0;
  const double q = std::sqrt(disc);
  double r1 = (-b - q) / (2 * a), r2 = (-b + q) / (2 * a);
  // A negative a reverses the order of the roots. For a = -1, b = 5, c = -6 they come out as 3 and
  // 2, and the swap makes 2 the first candidate.
  if (r1 > r2) {
    const double t = r1;
    r1 = r2;
    r2 = t;
  }
  return r1 > 0 ? r1 : r2;
}

double TimeToRail(const MotionSegment* seg) {
  // Positions in a segment are (x, y, z) but bankPoint is an (x, z) pair, so the same coordinate
  // needs two indices.
  const int i = IsEndCushion(planState.bankRail) ? 2 : 0;  // z for the end rails, x for the long ones
  const int j = IsEndCushion(planState.bankRail) ? 1 : 0;
  // The equation is pos + b t + a t^2 = bankPoint in the coordinate across the cushion, with the
  // same acceleration terms as AdvanceState: along the skid while sliding, against the travel
  // while rolling.
  const double a = seg->phase == PHASE_SLIDING ? tableState.halfSlideDecel * seg->skid[i] : -tableState.halfRollingDecel * seg->dir[i];
  const double b = seg->dir[i] * seg->speed;
  const double c = seg->pos[i] - planState.bankPoint[j];
  return SmallerPositiveRoot(a, b, c);
}

// Measures where the path crosses the line through Q parallel to the cushion, as a signed distance
// from Q along RailDir. It works on a copy, so the caller's state is left as it was.
double RailCrossing(const BallState* state, const double* Q) {
  double rail[2];
  RailDir(rail);
  BallState s = *state;
  if (s.phase == PHASE_SLIDING) {
    MotionSegment seg;
    LoadMotionSegment(&s, &seg);
    UpdateSlipVector(&seg);
    BallState end;
    if (!AdvanceState(&end, &seg, PhaseDuration(&seg))) return NO_CROSSING;
    // A slide that ends on the table is followed by a straight roll, so the crossing is taken from
    // the slide's end point and direction. If it ends beyond the contact lines, the crossing is
    // sought on the curve itself.
    if (InsideContactLines(end.pos[0], end.pos[2])) {
      s = end;
    } else {
      const double N[2] = {planState.bankNormal[0], planState.bankNormal[2]};
      const double skid[2] = {seg.skid[0], seg.skid[2]};
      const double dir[2] = {seg.dir[0], seg.dir[2]};
      const double c = Dot2(N, skid) * tableState.halfSlideDecel;
      const double e = Dot2(N, dir) * seg.speed;
      const double D[2] = {seg.pos[0] - Q[0], seg.pos[2] - Q[1]};
      double t;
      if (c == 0.0) {
        if (e == 0.0) return NO_CROSSING;
        t = -Dot2(N, D) / e;
      } else {
        // Across the cushion the distance from Q is c t^2 + e t + N.D; the time at which it is
        // zero gives the point on the curve whose offset along the cushion is wanted.
        const double disc = e * e - 4 * c * Dot2(N, D);
        if (disc < 0) return NO_CROSSING;
        t = (std::sqrt(disc) - e) / (2 * c);
      }
      const double disp[2] = {t * (seg.speed * dir[0]) + t * t * tableState.halfSlideDecel * skid[0] + D[0],
                              t * (seg.speed * dir[1]) + t * t * tableState.halfSlideDecel * skid[1] + D[1]};
      return Dot2(rail, disp);
    }
  }
  const double v[2] = {s.dir[0], s.dir[2]};
  const double pq[2] = {s.pos[0] - Q[0], s.pos[2] - Q[1]};
  const double den = Cross(v, rail);
  if (den == 0.0) return NO_CROSSING;
  // Solves p + s v = Q + r rail for r. With p = (0, 0), v = (0.6, 0.8), Q = (3, 1) and rail = (0,
  // 1), it gives 1.8 / 0.6 = 3: the path passes x = 3 at z = 4, three beyond Q.
  return Cross(v, pq) / den;
}

int AimSafety(CandidateShot* c, PlannedStroke* stroke) {
  if (c->objectBall < 1 || c->objectBall >= BALL_SLOTS) return 0;
  SetObject(c->objectBall);
  if (!StrikeReferenceStroke(stroke) || !PredictCueBallPath()) return 0;
  const double V[2] = {planState.solverObject[0] - planState.solverStart[0], planState.solverObject[1] - planState.solverStart[1]};
  double A[2] = {c->aim[0], c->aim[1]};
  const double p = Dot2(V, A);
  // p is how far along the aim line the object ball lies, and q is negative when the line passes
  // it without contact. Going back by sqrt(q) gives the first touching position: a ball 10
  // straight ahead has p = 10, q = 3.99999 and a ghost about 8 from the start.
  const double q = p * p - (Dot2(V, V) - SAFETY_CONTACT_SQ);
  if (q < 0) return 0;
  planState.solverGhost[0] = planState.solverStart[0] + (p - std::sqrt(q)) * A[0];
  planState.solverGhost[1] = planState.solverStart[1] + (p - std::sqrt(q)) * A[1];
  if (!InsideContactLines(planState.solverGhost[0], planState.solverGhost[1])) return 0;
  // Only the place of contact counts for a safety, so the aim is taken as matched, without
  // RefineAim's checks of the object ball's direction and travel.
  if (!MatchPathToGhost()) return 0;
  stroke->aimX = planState.solverAim[0];
  stroke->aimZ = planState.solverAim[1];
  return 1;
}

int AimCombination(CandidateShot* c, PlannedStroke* stroke) {
  if (c->pocket < 0 || c->pocket >= POCKET_COUNT || c->objectBall < 1 || c->secondBall < 1) return 0;
  ClearSolverPath();
  const double* Tp = opponentState.pocketCentres[c->pocket];
  const double* O = opponentState.aiBallPositions[c->objectBall];
  const double* P2 = opponentState.aiBallPositions[c->secondBall];
  const double* D2 = c->objectDir;
  const double d2 = std::hypot(Tp[0] - P2[0], Tp[1] - P2[1]);
  // The first ball has to arrive two units behind the second on its line to the pocket, so U is
  // the line it travels before throw is considered.
  double U[2] = {P2[0] - 2 * D2[0] - O[0], P2[1] - 2 * D2[1] - O[1]};
  Normalize2(U);
  const double b = c->secondCutCosine;
  // ThrowTurn divides by b, and written this way the test turns away NaN as well.
  if (!(b > 0 && b <= 1)) return 0;
  double e, k;
  ThrowTurn(SpeedForDistance(d2 + THROW_EXTRA_DISTANCE), b, &e, &k);
  // The turn must oppose the throw. With U = (0.6, 0.8) and D2 = (0, 1) the cross product is 0.6,
  // so k becomes negative and the target moves to +x; the line of centres then leans to -x,
  // against the push.
  if (U[0] * D2[1] - U[1] * D2[0] > 0) k = -k;
  planState.solverTarget[0] = P2[0] - 2 * (D2[0] * e + D2[1] * k);
  planState.solverTarget[1] = P2[1] - 2 * (D2[1] * e - D2[0] * k);
  if (!InsideContactLines(planState.solverTarget[0], planState.solverTarget[1])) return 0;
  SetObject(c->objectBall);
  planState.solverObjectDir[0] = planState.solverTarget[0] - O[0];
  planState.solverObjectDir[1] = planState.solverTarget[1] - O[1];
  const double r = Normalize2(planState.solverObjectDir);
  if (r == 0.0) return 0;
  // Allows the first ball to miss its target by about 0.01 sideways. At r = 10 the sine is 0.001
  // and the required cosine 0.9999995.
  planState.solverTolerance = std::sqrt(1 - (AIM_TOLERANCE_SPAN / r) * (AIM_TOLERANCE_SPAN / r));
  // The first ball needs travel to spare so that it still drives the second: for r = 10 it must be
  // able to run more than 12.
  planState.solverTargetDistance = COMBO_TRAVEL_FACTOR * r;
  if (!StrikeReferenceStroke(stroke) || !PredictCueBallPath()) return 0;
  return RefineAim(stroke);
}

int AimCarom(CandidateShot* c, PlannedStroke* stroke) {
  if (c->objectBall < 1 || c->objectBall >= BALL_SLOTS) return 0;
  ClearSolverPath();
  planState.solverTarget[0] = c->contactPoint[0];
  planState.solverTarget[1] = c->contactPoint[1];
  SetObject(c->objectBall);
  planState.solverObjectDir[0] = planState.solverTarget[0] - planState.solverObject[0];
  planState.solverObjectDir[1] = planState.solverTarget[1] - planState.solverObject[1];
  planState.solverTargetDistance = Normalize2(planState.solverObjectDir);
  // The object ball may stray by a tenth of the angle to that edge direction, so 10 degrees of
  // room allow 1 degree.
  planState.solverTolerance = std::cos(0.1 * AngleBetween(planState.solverObjectDir, c->secondEdgeB));
  if (!StrikeReferenceStroke(stroke) || !PredictCueBallPath()) return 0;
  return RefineAim(stroke);
}

int AimBank(CandidateShot* c, PlannedStroke* stroke) {
  if (c->pocket < 0 || c->pocket >= POCKET_COUNT || c->objectBall < 1 || !ValidCushion(c->firstRail)) return 0;
  ClearSolverPath();
  SetObject(c->objectBall);
  planState.bankPocket = c->pocket;
  const double* Tp = opponentState.pocketCentres[planState.bankPocket];
  planState.bankPoint[0] = c->railPoint[0];
  planState.bankPoint[1] = c->railPoint[1];
  LoadCushion(c->firstRail);
  double rail[2];
  RailDir(rail);
  const bool endRail = IsEndCushion(planState.bankRail);
  const int across = endRail ? 1 : 0;
  // One prediction serves all passes: it depends on the start and the object ball, which stay put,
  // and RefineAim does not alter solverPath.
  if (!StrikeReferenceStroke(stroke) || !PredictCueBallPath()) return 0;
  const double* A = planState.solverPocketMouths[planState.bankPocket][0];
  const double* B = planState.solverPocketMouths[planState.bankPocket][1];
  for (int pass = 0; pass < BANK_PASSES; ++pass) {
    planState.solverTarget[0] = planState.bankPoint[0];
    planState.solverTarget[1] = planState.bankPoint[1];
    planState.solverObjectDir[0] = planState.bankPoint[0] - planState.solverObject[0];
    planState.solverObjectDir[1] = planState.bankPoint[1] - planState.solverObject[1];
    const double toRail = Normalize2(planState.solverObjectDir);
    // The object ball must have travel for twice the way to the cushion, so it does not die there.
    planState.solverTargetDistance = 2 * toRail;
    const double reach = std::hypot(planState.solverObject[0] - planState.solverStart[0], planState.solverObject[1] - planState.solverStart[1]);
    if (reach == 0.0) return 0;
    planState.solverTolerance = std::sqrt(1 - (AIM_TOLERANCE_SPAN / reach) * (AIM_TOLERANCE_SPAN / reach));
    // With solverAirborneF set, RefineAim skips the collision and solverState would not hold the
    // object ball's motion, so the pass cannot go on.
    if (!RefineAim(stroke) || planState.solverAirborneF) return 0;
    // The collision leaves the object ball's motion, not its phase.
    BallState object = planState.solverState;
    ClassifyMotion(&object);
    if (!FollowToRail(&object)) return 0;
    double a[2] = {A[0] - planState.bankPoint[0], A[1] - planState.bankPoint[1]};
    double b[2] = {B[0] - planState.bankPoint[0], B[1] - planState.bankPoint[1]};
    Normalize2(a);
    Normalize2(b);
    // The sum of the two unit vectors halves the angle between the pocket's mouth points as seen
    // from the bank point; that is the line the rebound should follow.
    double m[2] = {a[0] + b[0], a[1] + b[1]};
    Normalize2(m);
    const double rt[2] = {planState.bankPoint[0] - Tp[0], planState.bankPoint[1] - Tp[1]};
    const double den = Cross(m, rail);
    if (den == 0.0) return 0;
    // Same formula as at the end of RailCrossing, so want and got are offsets from the pocket
    // centre on the same line and can be subtracted.
    const double want = Cross(m, rt) / den;
    const double got = RailCrossing(&object, Tp);
    planState.bankCorrection = want - got;
    if (std::fabs(planState.bankCorrection) > MAX_CORRECTION) return 0;
    // Scales the miss back to the cushion by the distances on either side: an object ball 10 away
    // and a pocket 40 away give 0.25, so a miss of 2 moves the point by 0.5.
    const double ratio = std::fabs((planState.bankPoint[across] - planState.solverObject[across]) / (planState.bankPoint[across] - Tp[across]));
    planState.bankPoint[0] += planState.bankCorrection * ratio * rail[0];
    planState.bankPoint[1] += planState.bankCorrection * ratio * rail[1];
    // The stroke already holds the aim RefineAim wrote in this pass; the shift just made matters
    // only if another pass follows.
    if (std::fabs(planState.bankCorrection) < BANK_DONE) return 1;
  }
  return 0;
}

int AimKickPot(CandidateShot* c, PlannedStroke* stroke) {
  if (c->pocket < 0 || c->pocket >= POCKET_COUNT || c->objectBall < 1 || !ValidCushion(c->firstRail)) return 0;
  ClearSolverPath();
  LoadCushion(c->firstRail);
  planState.bankPocket = c->pocket;
  const double* O = opponentState.aiBallPositions[c->objectBall];
  // The cue position is read from the stroke because solverStart is not set until AimOffCushion.
  const double C0[2] = {stroke->cueX, stroke->cueZ};
  const double* D = c->objectDir;
  const double d = BallPocketDistance(c->objectBall, c->pocket);
  double G[2] = {O[0] - 2 * D[0], O[1] - 2 * D[1]};
  // The mirror point is found for the ghost before throw is allowed for. KickPasses later moves it
  // to suit the corrected kickGhost.
  if (!BankPointFor2(C0, G, planState.bankPoint, planState.bankRail)) return 0;
  double H[2] = {G[0] - planState.bankPoint[0], G[1] - planState.bankPoint[1]};
  Normalize2(H);
  const double g = Dot2(D, H);
  if (!(g > 0 && g <= 1)) return 0;
  double v, k;
  ThrowTurn(SpeedForDistance(d + THROW_EXTRA_DISTANCE), g, &v, &k);
  if (H[0] * D[1] - H[1] * D[0] > 0) k = -k;
  planState.kickGhost[0] = O[0] - 2 * (D[0] * v + D[1] * k);
  planState.kickGhost[1] = O[1] - 2 * (D[1] * v - D[0] * k);
  if (!InsideContactLines(planState.kickGhost[0], planState.kickGhost[1])) return 0;
  // A pot needs the precise contact, so an aim that has not settled is refused.
  return AimOffCushion(stroke, c->objectBall, 0);
}

int AimKickHit(CandidateShot* c, PlannedStroke* stroke) {
  if (c->objectBall < 1 || c->objectBall >= BALL_SLOTS || !ValidCushion(c->firstRail)) return 0;
  ClearSolverPath();
  LoadCushion(c->firstRail);
  const double* O = opponentState.aiBallPositions[c->objectBall];
  const double C0[2] = {stroke->cueX, stroke->cueZ};
  // The mirror point is taken for the object ball's centre, and the ghost is then set back along
  // the same line, which asks for a full hit.
  if (!BankPointFor2(C0, O, planState.bankPoint, planState.bankRail)) return 0;
  double u[2] = {O[0] - planState.bankPoint[0], O[1] - planState.bankPoint[1]};
  Normalize2(u);
  planState.kickGhost[0] = O[0] - 2 * u[0];
  planState.kickGhost[1] = O[1] - 2 * u[1];
  // Touching the ball is enough here, so the last pass is accepted even if it has not settled.
  return AimOffCushion(stroke, c->objectBall, 1);
}
