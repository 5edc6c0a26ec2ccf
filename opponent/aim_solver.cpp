// The aim solver: closed-form prediction of the cue ball's path, rotation of the path through
// the ghost-ball position, the planner's collision model and the throw correction.
#include "opponent/aim_solver.h"

#include <cmath>
#include <cstring>

#include "core/ball_collision.h"
#include "core/cue_strike.h"
#include "core/physics_presets.h"
#include "core/quartic.h"
#include "core/table_kind.h"
#include "core/table_response.h"
#include "core/vec_math.h"
#include "opponent/candidates.h"
#include "opponent/planning_table.h"
#include "opponent/pocketability.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "opponent/opponent_local.h"

namespace {

// Solves a stroke's aim by predicting once and rotating afterwards. StrikeReferenceStroke and
// PredictCueBallPath lay out the cue ball's phases in one fixed direction as solverPath;
// MatchPathToGhost finds the time at which that path is as far from the start as the ghost, and
// RotatePathOntoGhost turns it there. RefineAim then simulates the hit and shifts the ghost
// against the throw until the object ball leaves within tolerance. AimCandidateShot chooses the
// planner by shot type. Everything passes through planState, so the steps depend on being run in
// this order.
constexpr double NO_DURATION = 1.7976931348623157e308;
constexpr double GHOST_NEAR_TARGET = 2.5;   // beyond the pocket radius
constexpr double SLACK_X = 1e-6;
constexpr double SLACK_Z = 1e-7;
constexpr int MAX_THROW_PASSES = 5;         // corrections on passes 0..5
constexpr double FULL_SLIP = 5.0;           // slip speed from which friction is fully developed
constexpr double PARTIAL_SLIP_FACTOR = 0.2;
constexpr double SPIN_IMPULSE_FACTOR = 2.5;

bool Moving(MotionPhase p) { return p != PHASE_REST && p != PHASE_SPINNING; }

double Dist2(const double* a, const double* b) {
  const double dx = a[0] - b[0], dz = a[1] - b[1];
  return dx * dx + dz * dz;
}

double Dist2(double x, double z, const double* b) {
  const double dx = x - b[0], dz = z - b[1];
  return dx * dx + dz * dz;
}

// The horizontal (x, z) of a 3-vector.
void Flat(const double* v, double* out) {
  out[0] = v[0];
  out[1] = v[2];
}

// Time t >= 0 at which the point p + t v (horizontal) leaves the circle of radius r about c.
double ExitTime(const double* p, const double* v, const double* c, double r2) {
  const double dx = p[0] - c[0], dz = p[1] - c[1];
  const double a = v[0] * v[0] + v[1] * v[1];
  const double b = 2 * (dx * v[0] + dz * v[1]);
  const double k = dx * dx + dz * dz - r2;
  if (a == 0.0) return -1.0;
  const double disc = b * b - 4 * a * k;
  if (disc < 0) return -1.0;
  return (-b + std::sqrt(disc)) / (2 * a);
}

void SpinVector(const BallState& s, double* w) {
  w[0] = s.rate * s.axis[0];
  w[1] = s.rate * s.axis[1];
  w[2] = s.rate * s.axis[2];
}

void VelocityXZ(const BallState& s, double* v) {
  v[0] = s.speed * s.dir[0];
  v[1] = 0.0;
  v[2] = s.speed * s.dir[2];
}

// States store a speed and a unit direction separately. The vertical part is dropped, so the ball
// stays on the cloth.
void SetVelocity(BallState* s, const double* v) {
  double d[3] = {v[0], 0.0, v[2]};
  s->speed = Normalize3(d);
  std::memcpy(s->dir, d, sizeof d);
}

void SetSpin(BallState* s, const double* w) {
  double a[3] = {w[0], w[1], w[2]};
  s->rate = Normalize3(a);
  std::memcpy(s->axis, a, sizeof a);
}

}  // namespace

// ---- motion formulas ----

int AdvanceState(BallState* state, const MotionSegment* seg, double t) {
  const double v = seg->speed;
  const double* d = seg->dir;
  state->phase = seg->phase;
  std::memcpy(state->orient, seg->orient, sizeof state->orient);
  switch (seg->phase) {
    case PHASE_ROLLING: {
      double speed = v - tableState.rollingDecel * t;
      // Rounding at the very end of a roll can leave a tiny negative speed, which would mean
      // rolling backwards.
      if (speed < 0) speed = 0.0;
      double rate;
      // A spin far above what the roll accounts for fades at its own rate; otherwise it shrinks in
      // step with the speed, so a rate of 10 at speed 5 becomes 5 at speed 2.5.
      if (seg->rate / 8 > v) {
        rate = seg->rate - tableState.spinDecel * t;
      } else {
        rate = v > 0 ? seg->rate * speed / v : 0.0;
      }
      const double s = t * (v - tableState.halfRollingDecel * t);
      state->pos[0] = seg->pos[0] + s * d[0];
      state->pos[1] = 0.0;
      state->pos[2] = seg->pos[2] + s * d[2];
      std::memcpy(state->dir, d, sizeof state->dir);
      std::memcpy(state->axis, seg->axis, sizeof state->axis);
      state->speed = speed;
      state->rate = rate;
      return 1;
    }
    case PHASE_SLIDING: {
      const double* s = seg->skid;
      // The friction acts along the fixed skid direction, not along the travel, which is what
      // bends the path of a ball with side-on spin.
      state->pos[0] = seg->pos[0] + v * t * d[0] + tableState.halfSlideDecel * t * t * s[0];
      state->pos[1] = 0.0;
      state->pos[2] = seg->pos[2] + v * t * d[2] + tableState.halfSlideDecel * t * t * s[2];
      double vel[3] = {v * d[0] + tableState.slideDecel * t * s[0], 0.0, v * d[2] + tableState.slideDecel * t * s[2]};
      state->speed = Normalize3(vel);
      std::memcpy(state->dir, vel, sizeof vel);
      const double R = seg->rate;
      // Friction at the cloth changes only the horizontal spin; the part about the vertical axis
      // passes through the slide unchanged.
      double spin[3] = {R * seg->axis[0] + tableState.slideSpinDecel * t * s[2], R * seg->axis[1],
                        R * seg->axis[2] - tableState.slideSpinDecel * t * s[0]};
      state->rate = Normalize3(spin);
      std::memcpy(state->axis, spin, sizeof spin);
      return 1;
    }
    case PHASE_AIRBORNE: {
      state->pos[0] = seg->pos[0] + v * t * d[0];
      // Gravity is added, so the constants carry a negative sign; horizontally the ball keeps its
      // speed in flight.
      state->pos[1] = seg->pos[1] + v * t * d[1] + tableState.halfGravity * t * t;
      state->pos[2] = seg->pos[2] + v * t * d[2];
      double vel[3] = {v * d[0], v * d[1] + tableState.gravity * t, v * d[2]};
      state->speed = Normalize3(vel);
      std::memcpy(state->dir, vel, sizeof vel);
      std::memcpy(state->axis, seg->axis, sizeof state->axis);
      state->rate = seg->rate;
      return 1;
    }
    default:
      return 0;
  }
}

double PhaseDuration(const MotionSegment* seg) {
  switch (seg->phase) {
    case PHASE_ROLLING:
      // At this time AdvanceState's rolling speed reaches zero.
      return seg->speed / tableState.rollingDecel;
    case PHASE_SLIDING:
      return seg->skidSpeed / tableState.slideFriction;
    case PHASE_AIRBORNE:
      // The time to return to the height of take-off, from vy t + halfGravity t^2 = 0. An upward
      // speed of 4 with halfGravity at -2 gives 2.
      return -(seg->dir[1] * seg->speed) / tableState.halfGravity;
    default:
      // The largest double: a resting or spinning ball never leaves its phase in this model.
      return NO_DURATION;
  }
}

// ---- path prediction ----

int StrikeReferenceStroke(PlannedStroke* stroke) {
  // The stroke itself holds the reference aim from here on. A planner overwrites it when it
  // succeeds; after a failure the reference aim is what remains.
  stroke->aimX = 0.0;
  stroke->aimZ = -1.0;
  planState.solverAim[0] = 0.0;
  planState.solverAim[1] = 1.0;
  planState.solverStart[0] = stroke->cueX;
  planState.solverStart[1] = stroke->cueZ;
  planState.solverState = BallState{};
  planState.solverState.phase = PHASE_REST;
  planState.solverState.pos[0] = stroke->cueX;
  planState.solverState.pos[2] = stroke->cueZ;
  planState.solverState.dir[2] = 1.0;
  planState.solverState.axis[0] = 1.0;
  planState.solverState.orient[0] = 1.0;
  if (!StrikeCueBallFromRecord(*stroke, &planState.solverState)) return 0;
  LoadMotionSegment(&planState.solverState, &planState.solverPath[0]);
  // The sliding formulas read skid and skidSpeed, so the slip has to be worked out before the
  // segment is used.
  if (planState.solverPath[0].phase == PHASE_SLIDING) UpdateSlipVector(&planState.solverPath[0]);
  planState.solverPath[0].startTime = 0.0;
  planState.solverPathCount = 1;
  return 1;
}

int PredictCueBallPath() {
  // Squared distance from the start to the object ball; a path that gets this far can be turned to
  // hit it wherever it lies.
  const double R2 = Dist2(planState.solverStart, planState.solverObject);
  planState.solverAirborneF = 0;
  int n = 1;
  for (; n < SOLVER_PATH_SEGMENTS; ++n) {
    const MotionSegment& seg = planState.solverPath[n - 1];
    if (!Moving(seg.phase)) {
      planState.solverPathCount = n;
      return 1;
    }
    const double duration = PhaseDuration(&seg);
    // The next phase begins exactly where this one ends, so each segment is built from the state
    // at the full duration of the one before.
    if (!AdvanceState(&planState.solverState, &seg, duration)) return 0;
    if (seg.phase == PHASE_AIRBORNE) {
      BounceOnSlate(&planState.solverState);
    } else if (seg.phase == PHASE_SLIDING) {
      // The slide has used up its slip, so rolling follows by definition and needs no test on
      // rounded speeds.
      planState.solverState.phase = PHASE_ROLLING;
    } else {
      ClassifyMotion(&planState.solverState);
    }
    MotionSegment& next = planState.solverPath[n];
    LoadMotionSegment(&planState.solverState, &next);
    next.startTime = seg.startTime + duration;
    if (next.phase == PHASE_SLIDING) UpdateSlipVector(&next);
    const double start[2] = {next.pos[0], next.pos[2]};
    // The segment that starts beyond the object ball is stored too: MatchPathToGhost uses its
    // start to tell whether the phase before it already went far enough.
    if (Dist2(start, planState.solverStart) >= R2) {
      if (planState.solverShotType != CO_MASSE_POT) {
        // The distance was passed in the air, so the contact has to be sought within this flight.
        if (seg.phase == PHASE_AIRBORNE) planState.solverAirborneF = 1;
        planState.solverPathCount = n + 1;
        return 1;
      }
    } else if (!Moving(next.phase)) {
      // The ball stops short of the object ball, so no direction would bring a hit. For
      // CO_MASSE_POT the distance does not decide, and the path is kept to its end.
      if (planState.solverShotType != CO_MASSE_POT) return 0;
      planState.solverPathCount = n + 1;
      return 1;
    }
  }
  // The array is full; the phases found so far are left for MatchPathToGhost to judge.
  planState.solverPathCount = n;
  return 1;
}

int PlaceGhost() {
  planState.solverGhost[0] = planState.solverObject[0] - 2 * planState.solverObjectDir[0];
  planState.solverGhost[1] = planState.solverObject[1] - 2 * planState.solverObjectDir[1];
  // Close to a pocket there is no cushion to hold the ball off, so a ghost beyond the contact
  // lines is allowed within 2.5 of the pocket's rim.
  if (std::sqrt(Dist2(planState.solverGhost, planState.solverTarget)) - tableState.tableGeometry.pocketRadius < GHOST_NEAR_TARGET) return 1;
  return std::fabs(planState.solverGhost[0]) <= tableState.tableGeometry.tableHalfWidth - 1 + SLACK_X &&
         std::fabs(planState.solverGhost[1]) <= tableState.tableGeometry.tableHalfLength - 1 + SLACK_Z;
}

// The start, the strike and the cloth do not depend on direction, so turning the whole path about
// the start gives the path for another aim. This holds only if the contact position is as far from
// the start as the ghost, which MatchPathToGhost ensures.
void RotatePathOntoGhost() {
  const double V1[2] = {planState.solverContactState.pos[0] - planState.solverStart[0], planState.solverContactState.pos[2] - planState.solverStart[1]};
  const double V2[2] = {planState.solverGhost[0] - planState.solverStart[0], planState.solverGhost[1] - planState.solverStart[1]};
  double c = Dot2(V1, V2) / (std::sqrt(Dot2(V1, V1)) * std::sqrt(Dot2(V2, V2)));
  // Rounding can put the cosine just outside -1 to 1 when the two directions coincide, and the
  // square root below would then give NaN.
  if (c > 1.0) c = 1.0;
  if (c < -1.0) c = -1.0;
  double s = std::sqrt(1 - c * c);
  // The cosine alone cannot tell left from right. Turning V1 = (0, 1) onto V2 = (1, 0) gives c = 0
  // and a positive cross product, so s = 1, and a direction (0, 1) becomes (1, 0).
  if (V2[0] * V1[1] - V2[1] * V1[0] < 0) s = -s;
  planState.solverAim[0] = s;
  planState.solverAim[1] = c;
  BallState& k = planState.solverContactState;
  const double dx = k.dir[0], dz = k.dir[2];
  k.dir[0] = dx * c + dz * s;
  k.dir[2] = dz * c - dx * s;
  // The turn is about the vertical axis, so axis[1] and the amounts of speed and spin stay as they
  // are.
  const double ax = k.axis[0], az = k.axis[2];
  k.axis[0] = ax * c + az * s;
  k.axis[2] = az * c - ax * s;
  // The rotated position would equal the ghost but for rounding; storing the ghost itself keeps
  // the centres 2 apart for the collision.
  k.pos[0] = planState.solverGhost[0];
  k.pos[2] = planState.solverGhost[1];
}

int MatchPathToGhost() {
  // Finds when the path is as far from the start as the ghost, then turns it there. It can be
  // repeated with a new ghost because it reads solverPath without changing it.
  const double r2 = Dist2(planState.solverStart, planState.solverGhost);
  const int count = planState.solverPathCount < SOLVER_PATH_SEGMENTS ? planState.solverPathCount : SOLVER_PATH_SEGMENTS;
  int k = 0;
  while (k < count && planState.solverPath[k].phase == PHASE_AIRBORNE) ++k;
  double t = -1.0;
  const MotionSegment* seg = nullptr;
  if (planState.solverAirborneF) {
    // The flight that carried the ball past the object ball's distance: the phase before the
    // one the prediction stopped at.
    const int last = count - 2;
    if (last < 0 || planState.solverPath[last].phase != PHASE_AIRBORNE) return 0;
    seg = &planState.solverPath[last];
    const double p[2] = {seg->pos[0], seg->pos[2]};
    const double v[2] = {seg->speed * seg->dir[0], seg->speed * seg->dir[2]};
    // In flight the horizontal speed is constant, so the crossing is that of a straight line with
    // a circle.
    t = ExitTime(p, v, planState.solverStart, r2);
  } else {
    if (k >= count) return 0;
    seg = &planState.solverPath[k];
    if (seg->phase == PHASE_SLIDING) {
      // The start of the next segment shows whether the slide carries past the ghost's distance.
      // With no next segment the slide itself has to be searched.
      const bool endsFarther =
          k + 1 >= count || Dist2(planState.solverPath[k + 1].pos[0], planState.solverPath[k + 1].pos[2], planState.solverStart) > r2;
      if (endsFarther) {
        const double D[2] = {seg->pos[0] - planState.solverStart[0], seg->pos[2] - planState.solverStart[1]};
        double d[2], s[2];
        Flat(seg->dir, d);
        Flat(seg->skid, s);
        const double v = seg->speed;
        // Squares |D + v t d + h t^2 s| = r, where h is halfSlideDecel and D the offset from the
        // start. The skid s has length 1, so the t^4 term is just h^2, and slideDecel stands for
        // the doubled h of the mixed terms.
        QuarticCoefficients q;
        q.c4 = tableState.halfSlideDecel * tableState.halfSlideDecel;
        q.c3 = tableState.slideDecel * v * Dot2(d, s);
        q.c2 = v * v + tableState.slideDecel * Dot2(D, s);
        q.c1 = 2 * v * Dot2(D, d);
        q.c0 = Dot2(D, D) - r2;
        SetQuartic(q, PhaseDuration(seg));
        t = QuarticRootFromFirstInflection();
        // The first search may find no root; the second starts from the limit given to SetQuartic,
        // the end of the slide.
        if (t < 0) t = QuarticRootFromLimit();
      } else {
        // The slide ends too soon, so the contact falls in the phase after it, which is handled
        // below if it is a roll.
        seg = &planState.solverPath[k + 1];
      }
    }
    if (seg->phase == PHASE_ROLLING) {
      const double D[2] = {seg->pos[0] - planState.solverStart[0], seg->pos[2] - planState.solverStart[1]};
      double d[2];
      Flat(seg->dir, d);
      const double b = Dot2(D, d);
      // Distance to roll along d until the ball is r from the start, which is not simply the
      // difference of radii once a slide has bent the path.
      const double dist = -b + SafeSqrt(b * b - (Dot2(D, D) - r2));
      const double v = seg->speed;
      // Inverts dist = v t - decel t^2 / 2, taking the earlier root. With v = 6, decel = 2 and
      // dist = 5 it gives (6 - 4) / 2 = 1.
      t = (v - SafeSqrt(v * v - 2 * tableState.rollingDecel * dist)) / tableState.rollingDecel;
    } else if (seg->phase != PHASE_SLIDING) {
      return 0;
    }
  }
  // Written as a negation so that NaN is turned away along with the -1 of a failed search.
  if (!(t > 0)) return 0;
  if (!AdvanceState(&planState.solverContactState, seg, t)) return 0;
  RotatePathOntoGhost();
  return 1;
}

// ---- collision and throw ----

void SolverCollision(BallState* cue, BallState* object) {
  double v[3], w[3];
  VelocityXZ(*cue, v);
  SpinVector(*cue, w);
  double n[3] = {object->pos[0] - cue->pos[0], 0.0, object->pos[2] - cue->pos[2]};
  Normalize3(n);
  const double vn = Dot3(n, v);
  double nw[3];
  Cross3(n, w, nw);
  double u[3] = {nw[0] - (v[0] - vn * n[0]), nw[1] - (v[1] - vn * n[1]), nw[2] - (v[2] - vn * n[2])};
  const double slip = Normalize3(u);
  const double mu = BallBallFriction(std::fabs(vn));
  // Friction grows with slip up to 5 and is constant beyond it. At a slip of 2.5 half of it acts,
  // and at exactly 5 the two formulas agree.
  const double f = slip >= FULL_SLIP ? mu * std::fabs(vn) : PARTIAL_SLIP_FACTOR * slip * mu * std::fabs(vn);
  const double fu[3] = {f * u[0], f * u[1], f * u[2]};
  const double cueVel[3] = {v[0] - vn * n[0] + fu[0], 0.0, v[2] - vn * n[2] + fu[2]};
  const double objVel[3] = {vn * n[0] - fu[0], 0.0, vn * n[2] - fu[2]};
  double torque[3];
  Cross3(n, fu, torque);
  const double cueSpin[3] = {w[0] + SPIN_IMPULSE_FACTOR * torque[0], w[1] + SPIN_IMPULSE_FACTOR * torque[1],
                             w[2] + SPIN_IMPULSE_FACTOR * torque[2]};
  // The force on the object ball is opposite and acts on the opposite side, so both balls receive
  // the same change of spin.
  const double objSpin[3] = {SPIN_IMPULSE_FACTOR * torque[0], SPIN_IMPULSE_FACTOR * torque[1],
                             SPIN_IMPULSE_FACTOR * torque[2]};
  SetVelocity(cue, cueVel);
  SetSpin(cue, cueSpin);
  SetVelocity(object, objVel);
  SetSpin(object, objSpin);
}

int CheckObjectDirection() {
  // The hit is run on a copy, because CorrectGhostForThrow still needs the cue ball's motion
  // before contact.
  BallState cue = planState.solverContactState;
  // solverState changes its role here from the cue ball of the prediction to the struck object
  // ball. ObjectReachesTarget and AimBank read it afterwards; its phase is still PHASE_REST, so a
  // caller that follows the ball has to classify it.
  planState.solverState = BallState{};
  planState.solverState.phase = PHASE_REST;
  planState.solverState.pos[0] = planState.solverObject[0];
  planState.solverState.pos[2] = planState.solverObject[1];
  planState.solverState.dir[2] = 1.0;
  planState.solverState.axis[0] = 1.0;
  planState.solverState.orient[0] = 1.0;
  SolverCollision(&cue, &planState.solverState);
  const double dir[2] = {planState.solverState.dir[0], planState.solverState.dir[2]};
  // Both sides are cosines, so a larger value means a smaller angle and a higher tolerance is the
  // stricter one.
  return Dot2(dir, planState.solverObjectDir) >= planState.solverTolerance;
}

int CorrectGhostForThrow(int pass) {
  const BallState& k = planState.solverContactState;
  double V[3], Wv[3];
  VelocityXZ(k, V);
  SpinVector(k, Wv);
  double N[3] = {planState.solverObject[0] - k.pos[0], 0.0, planState.solverObject[1] - k.pos[2]};
  Normalize3(N);
  const double B = Dot3(N, V);
  double wn[3];
  Cross3(Wv, N, wn);
  // The slip at the contact, with its sign chosen so that T points the way the object ball is
  // pushed sideways.
  double T[3] = {V[0] - B * N[0] + wn[0], V[1] - B * N[1] + wn[1], V[2] - B * N[2] + wn[2]};
  const double slip = Normalize3(T);
  double X = BallBallFriction(std::fabs(B));
  if (slip < FULL_SLIP) X = X * (PARTIAL_SLIP_FACTOR * slip);
  // Friction over normal speed is the tangent of the throw angle. Only the horizontal share of T
  // turns the ball; the vertical share comes from follow or draw.
  X = X * std::sqrt(T[0] * T[0] + T[2] * T[2]);
  const double c = 1 / std::sqrt(X * X + 1);
  const double s = X * c;
  // The direction of throw is fixed on the first pass; later passes adjust only its amount.
  if (pass == 0) {
    planState.solverThrowDir[0] = T[0];
    planState.solverThrowDir[1] = T[2];
    Normalize2(planState.solverThrowDir);
  }
  // Turns the line of centres away from the throw, so the push brings the ball back to
  // solverObjectDir. The ghost has moved, so MatchPathToGhost must run again before the next
  // check.
  planState.solverGhost[0] = planState.solverObject[0] - 2 * (planState.solverObjectDir[0] * c - planState.solverThrowDir[0] * s);
  planState.solverGhost[1] = planState.solverObject[1] - 2 * (planState.solverObjectDir[1] * c - planState.solverThrowDir[1] * s);
  return std::fabs(planState.solverGhost[0]) <= tableState.tableGeometry.tableHalfWidth - 1 + SLACK_X &&
         std::fabs(planState.solverGhost[1]) <= tableState.tableGeometry.tableHalfLength - 1 + SLACK_Z;
}

double SlidingTravel(const BallState* s) {
  double slip[2] = {s->dir[0] * s->speed - s->axis[2] * s->rate, s->dir[2] * s->speed + s->axis[0] * s->rate};
  const double c = Normalize2(slip);
  // The slide lasts as long as PhaseDuration says for a sliding segment: slip speed over
  // slideFriction.
  const double ts = c / tableState.slideFriction;
  const double dir[2] = {s->dir[0], s->dir[2]};
  double sliding, endSpeed;
  // Slip along the travel brakes the ball. Slip against it means more forward spin than the roll
  // needs, which drives the ball on and lengthens the slide.
  if (Dot2(slip, dir) > 0) {
    sliding = ts * (s->speed - tableState.halfSlideDecel * ts);
    endSpeed = c - tableState.slideDecel * ts;
  } else {
    sliding = ts * (s->speed + tableState.halfSlideDecel * ts);
    endSpeed = c + tableState.slideDecel * ts;
  }
  return sliding + endSpeed * endSpeed / (2 * tableState.rollingDecel);
}

int ObjectReachesTarget() {
  const BallState& s = planState.solverState;
  // In true rolling the spin matches the speed exactly and there is no slip to work off. The ball
  // then stops after speed^2 / (2 decel), so 6 with a decel of 2 gives 9.
  const bool rolling = s.axis[0] * s.rate == -(s.dir[2] * s.speed) && s.axis[2] * s.rate == s.dir[0] * s.speed;
  const double travel = rolling ? s.speed * s.speed / (2 * tableState.rollingDecel) : SlidingTravel(&s);
  return travel > planState.solverTargetDistance;
}

int RefineAim(PlannedStroke* stroke) {
  if (!PlaceGhost() || !MatchPathToGhost()) return 0;
  // For a contact in flight the collision and throw steps are skipped, and the aim is the plain
  // rotation onto the ghost.
  if (!planState.solverAirborneF) {
    for (int pass = 0;; ++pass) {
      // Travel is judged only once the direction is right; a ball that would stop short ends the
      // attempt, since a better aim cannot add speed.
      if (CheckObjectDirection()) {
        if (!ObjectReachesTarget()) return 0;
        break;
      }
      // After six corrections the seventh failed check ends the loop, and the aim reached by then
      // is used.
      if (pass > MAX_THROW_PASSES) break;
      if (!CorrectGhostForThrow(pass) || !MatchPathToGhost()) return 0;
    }
  }
  stroke->aimX = planState.solverAim[0];
  stroke->aimZ = planState.solverAim[1];
  return 1;
}

// ---- pot aiming and the dispatch ----

int SetUpPotSolve(const CandidateShot* c) {
  std::memset(planState.solverPath, 0, sizeof planState.solverPath);
  planState.solverPathCount = 0;
  if (c->pocket < 0 || c->pocket >= POCKET_COUNT || c->objectBall < 1 || c->objectBall >= BALL_SLOTS) return 0;
  planState.solverTarget[0] = opponentState.pocketCentres[c->pocket][0];
  planState.solverTarget[1] = opponentState.pocketCentres[c->pocket][1];
  planState.solverObject[0] = opponentState.aiBallPositions[c->objectBall][0];
  planState.solverObject[1] = opponentState.aiBallPositions[c->objectBall][1];
  planState.solverObjectDir[0] = c->objectDir[0];
  planState.solverObjectDir[1] = c->objectDir[1];
  const double edge = Dot2(planState.solverObjectDir, planState.ballPocketWindows[c->objectBall][c->pocket][1]);
  const double angle = std::acos(std::fmax(-1.0, std::fmin(1.0, edge)));
  // Allows a tenth of the angle between the shot line and the window's edge, so 5 degrees of room
  // leave 0.5 degrees of error.
  planState.solverTolerance = std::cos(0.1 * angle);
  planState.solverTargetDistance = std::sqrt(Dist2(planState.solverTarget, planState.solverObject));
  return 1;
}

// Reports success and leaves the stroke's aim as the caller set it.
int NoAim(CandidateShot*, PlannedStroke*) { return 1; }

int AimPot(CandidateShot* c, PlannedStroke* stroke) {
  if (!SetUpPotSolve(c)) return 0;
  if (!StrikeReferenceStroke(stroke)) return 0;
  if (!PredictCueBallPath()) return 0;
  return RefineAim(stroke);
}

// Indexed by the candidate's type, so the order is tied to the shot type numbers: types 8 to 10
// are combinations, 14 to 16 banks and 17 to 19 caroms. A new type needs an entry here and the
// bound in AimCandidateShot raised.
const AimPlannerFn aimPlannerTable[27] = {
    NoAim,          NoAim,        AimSafety,      AimKickHit,     AimSafety,      AimPot,     AimPot,
    AimPot,         AimCombination, AimCombination, AimCombination, NoAim,        AimPot,     AimPot,
    AimBank,        AimBank,      AimBank,        AimCarom,       AimCarom,       AimCarom,   NoAim,
    NoAim,          NoAim,        AimKickPot,     AimKickHit,     NoAim,          NoAim,
};

int AimCandidateShot(CandidateShot* candidate, PlannedStroke* stroke) {
  // Set before the planner runs because PredictCueBallPath reads it to decide whether to follow
  // the path to its end.
  planState.solverShotType = candidate->type;
  if (candidate->type < 0 || candidate->type >= 27) return 0;
  return aimPlannerTable[candidate->type](candidate, stroke);
}
