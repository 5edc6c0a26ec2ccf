// The closed-form motion and the ring step writer: a frozen copy of core/motion.cpp as it stood
// before the event loop was made cheaper. bench/core_bench.cpp runs it beside the live core,
// in a namespace of its own over the same shared records, and checks that both give the same
// events and the same final positions.
#include "core/motion.h"

#include <cmath>
#include <cstring>

#include "core/events.h"
#include "core/physics_presets.h"
#include "core/sim_flags.h"
#include "core/vec_math.h"
#include "bench/core_baseline/baseline.h"
#include "core/core_state.h"

namespace core_baseline {

namespace {
// Limit for both speed and spin rate in ClassifyMotion: at or below it a ball may stop or spin on
// the spot.
constexpr double SLOW_SPEED = 0.125;
constexpr double UPRIGHT_AXIS = 0.984375;
// Squared because it is compared with the squared slip, which saves a root.
constexpr double ROLL_SKID_SQ = 1e-7 * 1e-7;
constexpr double CLOTH_SNAP = -0.0001;
constexpr double FAST_SPIN_RATIO = 0.125;  // rate * this > speed: spin more than 8x the speed

// out = dq * q with dq the rotation by angle about the unit axis n.
void Rotate(const double* q, const double* n, double angle, double* out) {
  // Quaternions are stored scalar first. The axis must have unit length or the result loses its
  // own. The inputs are read before out is written, so out may be the same array as q.
  const double half = angle / 2;
  const double a = std::cos(half), s = std::sin(half);
  const double b = s * n[0], c = s * n[1], d = s * n[2];
  const double e = q[0], f = q[1], g = q[2], h = q[3];
  out[0] = a * e - b * f - c * g - d * h;
  out[1] = a * f + b * e + c * h - d * g;
  out[2] = a * g + c * e + d * f - b * h;
  out[3] = a * h + d * e + b * g - c * f;
}

void CopyQuat(const double* from, double* to) { std::memcpy(to, from, 4 * sizeof(double)); }

void TurnAboutVertical(const double* q, double axisY, double angle, double* out) {
  // The spin direction sits in the sign of the axis, so the angle can stay positive; a zero counts
  // as up.
  const double up[3] = {0.0, axisY >= 0.0 ? 1.0 : -1.0, 0.0};
  Rotate(q, up, angle, out);
}

// Writes the state of a segment t seconds after its start; out already holds the ball's
// previous state, and keeps the fields that a phase does not rewrite.
void EvaluateSegment(const MotionSegment* s, double t, BallState* out) {
  out->phase = s->phase;
  switch (s->phase) {
    case PHASE_REST:
      std::memcpy(out->pos, s->pos, sizeof out->pos);
      CopyQuat(s->orient, out->orient);
      out->speed = 0.0;
      out->rate = 0.0;
      break;
    case PHASE_OFF_TABLE:
      std::memcpy(out->pos, s->pos, sizeof out->pos);
      CopyQuat(s->orient, out->orient);
      break;
    case PHASE_ROLLING: {
      out->dir[0] = s->dir[0];
      out->dir[1] = 0.0;
      out->dir[2] = s->dir[2];
      std::memcpy(out->axis, s->axis, sizeof out->axis);
      const double V = s->speed, R = s->rate;
      // Guards the division by V below; a rolling segment without speed loses its spin too.
      if (V == 0.0) {
        out->speed = 0.0;
        out->rate = 0.0;
        std::memcpy(out->pos, s->pos, sizeof out->pos);
        CopyQuat(s->orient, out->orient);
        break;
      }
      double v = V - tableState.rollingDecel * t;
      // At the stop, rounding can push the time slightly past the end, and a negative speed would
      // reverse the ball.
      if (v < 0.0) v = 0.0;
      double r;
      // A ball spinning far faster than it rolls loses spin at its own rate. Otherwise spin and
      // speed shrink together: V = 2, R = 2 and v = 1 give r = 1, whereas R = 20 exceeds the ratio
      // and takes the first branch.
      if (R * FAST_SPIN_RATIO > V) {
        r = R - tableState.spinDecel * t;
      } else {
        r = R * v / V;
      }
      out->speed = v;
      out->rate = r;
      const double e = t * (V - tableState.halfRollingDecel * t);
      out->pos[0] = s->pos[0] + e * s->dir[0];
      out->pos[1] = 0.0;
      out->pos[2] = s->pos[2] + e * s->dir[2];
      // The rate falls linearly, so the mean of its start and end values times t is the angle
      // turned. When skipped, out keeps the previous orientation.
      if (!simState.skipRotationF) Rotate(s->orient, s->axis, t * (R + r) / 2, out->orient);
      break;
    }
    case PHASE_SLIDING: {
      const double V = s->speed, R = s->rate;
      const double* D = s->dir;
      const double* A = s->axis;
      const double* S = s->skid;
      out->pos[0] = s->pos[0] + t * (V * D[0] + t * tableState.halfSlideDecel * S[0]);
      out->pos[1] = 0.0;
      out->pos[2] = s->pos[2] + t * (V * D[2] + t * tableState.halfSlideDecel * S[2]);
      double vel[3] = {V * D[0] + tableState.slideDecel * t * S[0], 0.0, V * D[2] + tableState.slideDecel * t * S[2]};
      out->speed = NormalizeXZ(vel);
      std::memcpy(out->dir, vel, sizeof vel);
      // Cloth friction changes only the horizontal part of the spin, at right angles to the skid;
      // the vertical part stays constant during the slide.
      double spin[3] = {R * A[0] + tableState.slideSpinDecel * t * S[2], R * A[1], R * A[2] - tableState.slideSpinDecel * t * S[0]};
      out->rate = Normalize3(spin);
      std::memcpy(out->axis, spin, sizeof spin);
      if (!simState.skipRotationF) {
        // Half the change gives the mean spin over the interval, and the ball is turned once about
        // that mean axis. A zero mean has no axis, so the orientation is copied.
        const double k = tableState.slideSpinDecel * t / 2;
        double w[3] = {R * A[0] + k * S[2], R * A[1], R * A[2] - k * S[0]};
        const double len = Normalize3(w);
        if (len == 0.0) {
          CopyQuat(s->orient, out->orient);
        } else {
          Rotate(s->orient, w, t * len, out->orient);
        }
      }
      break;
    }
    case PHASE_SPINNING: {
      out->pos[0] = s->pos[0];
      out->pos[1] = 0.0;
      out->pos[2] = s->pos[2];
      out->dir[0] = 0.0;
      out->dir[1] = s->dir[1];
      out->dir[2] = 0.0;
      out->axis[0] = 0.0;
      out->axis[1] = s->axis[1];
      out->axis[2] = 0.0;
      out->speed = s->speed;
      double r = s->rate - tableState.spinDecel * t;
      if (r < 0.0) r = 0.0;
      out->rate = r;
      if (!simState.skipRotationF) TurnAboutVertical(s->orient, s->axis[1], t * (s->rate - tableState.spinDecel * t / 2), out->orient);
      break;
    }
    case PHASE_AIRBORNE: {
      const double V = s->speed;
      const double* D = s->dir;
      std::memcpy(out->axis, s->axis, sizeof out->axis);
      out->rate = s->rate;
      out->pos[0] = s->pos[0] + V * D[0] * t;
      out->pos[2] = s->pos[2] + V * D[2] * t;
      double y = s->pos[1] + t * (V * D[1] + t * tableState.halfGravity);
      // Airborne heights are negative. Anything above the snap value, including a ball computed
      // past the cloth, is put exactly on it.
      if (y > CLOTH_SNAP) y = 0.0;
      out->pos[1] = y;
      double vel[3] = {V * D[0], V * D[1] + tableState.gravity * t, V * D[2]};
      out->speed = Normalize3(vel);
      std::memcpy(out->dir, vel, sizeof vel);
      Rotate(s->orient, s->axis, t * s->rate, out->orient);
      break;
    }
    default:
      break;
  }
}
}  // namespace

// Does not touch startTime, skid or skidSpeed. A sliding segment needs UpdateSlipVector after
// this, as the slide is evaluated from skid.
void LoadMotionSegment(const BallState* state, MotionSegment* segment) {
  segment->phase = state->phase;
  std::memcpy(segment->pos, state->pos, sizeof segment->pos);
  std::memcpy(segment->dir, state->dir, sizeof segment->dir);
  segment->speed = state->speed;
  std::memcpy(segment->axis, state->axis, sizeof segment->axis);
  segment->rate = state->rate;
  CopyQuat(state->orient, segment->orient);
}

void UpdateSlipVector(MotionSegment* segment) {
  // Velocity of the ball's lowest point over the cloth, for a radius of 1. Speed 3 along x with
  // rate 1 about +z slips at 2, giving skid (-1, 0, 0) and skidSpeed 2; rate 3 would be a pure
  // roll.
  const double ux = segment->speed * segment->dir[0] - segment->rate * segment->axis[2];
  const double uz = segment->speed * segment->dir[2] + segment->rate * segment->axis[0];
  segment->skid[0] = -ux;
  segment->skid[1] = 0.0;
  segment->skid[2] = -uz;
  segment->skidSpeed = NormalizeXZ(segment->skid);
}

void StopBall(BallState* state) {
  state->speed = 0.0;
  state->rate = 0.0;
  state->phase = PHASE_REST;
}

void SpinInPlace(BallState* state) {
  // Read before the axis is overwritten. Only the vertical part of the spin survives: axis y -0.99
  // at rate 10 becomes axis y -1 at rate 9.9, so the rate is never negative.
  const double axisY = state->axis[1];
  state->speed = 0.0;
  state->axis[0] = 0.0;
  state->axis[2] = 0.0;
  state->rate = std::fabs(axisY * state->rate);
  state->axis[1] = axisY < 0.0 ? -1.0 : 1.0;
  state->phase = PHASE_SPINNING;
}

void ClassifyMotion(BallState* state) {
  // An exact test: a ball on the cloth must have a vertical direction of precisely 0, or it is
  // taken as airborne.
  if (state->dir[1] != 0.0) {
    state->phase = PHASE_AIRBORNE;
    return;
  }
  // The default when no later test applies. A slow ball with a fast, tilted spin therefore stays
  // sliding.
  state->phase = PHASE_SLIDING;
  if (state->speed > SLOW_SPEED) {
    const double ux = state->speed * state->dir[0] - state->rate * state->axis[2];
    const double uz = state->speed * state->dir[2] + state->rate * state->axis[0];
    if (ux * ux + uz * uz < ROLL_SKID_SQ) state->phase = PHASE_ROLLING;
    return;
  }
  if (state->rate <= SLOW_SPEED) {
    core_baseline::StopBall(state);
  } else if (std::fabs(state->axis[1]) > UPRIGHT_AXIS) {
    core_baseline::SpinInPlace(state);
  }
}

void AdvanceAllBalls() {
  // nextEventTime is relative to the clock here. The clock moves first because the segments below
  // are evaluated at the new time.
  simState.simClock = simState.simClock + simState.nextEventTime;
  simState.stateTimes[simState.nextStateSlot] = simState.simClock;
  BallState* current = &simState.stateQueue[simState.stateRecordIndex];
  BallState* next = &simState.stateQueue[simState.nextRecordIndex];
  // An event at the same instant moves nothing, so the step is an exact copy with no rounding
  // added.
  if (simState.nextEventTime == 0.0) {
    std::memcpy(next, current, BALL_SLOTS * sizeof(BallState));
    return;
  }
  for (int b = 0; b < BALL_SLOTS; ++b) {
    // Copied first because EvaluateSegment leaves some fields alone. Motion is then computed from
    // the segment's own start, not from the previous step, so rounding does not build up from step
    // to step.
    next[b] = current[b];
    const MotionSegment* s = &simState.motionSegments[b];
    EvaluateSegment(s, simState.simClock - s->startTime, &next[b]);
  }
}
}  // namespace core_baseline
