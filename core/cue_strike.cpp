// The cue strike: tip contact, normal and tangential impulses, slate reaction, miscues.
#include "core/cue_strike.h"

#include <cmath>
#include <cstring>

#include "core/table_kind.h"
#include "core/vec_math.h"
#include "core/core_state.h"

namespace {
// Turns a cue stroke into the ball's velocity, spin and phase. A stroke from the cue frame or a
// planned record becomes one input form; the contact is prepared, then friction at tip and slate
// is resolved, then a normal or miscued result is written to the ball. These steps must run in
// that order, because they pass impulses and slide flags through one shared record, which the
// getters at the end read afterwards. Positive y points down into the slate, so upward motion is
// negative.
constexpr double TIP_K = 0.3889;
constexpr double TIP_M = 0.09375;
constexpr double SLOW_SPEED = 0.125;
constexpr double UPRIGHT_AXIS = 0.984375;
constexpr double JUMP_SPEED = 5.0;
constexpr double SPIN_LEVER = 2.5;
constexpr double MISCUE_NORMAL_SHARE = 0.2;
constexpr double MISCUE_TANGENT_SHARE = 0.06;

StrikeResult& R = simState.lastStrike;

// The two branches meet at S = 5, where the logarithm is zero; S = 50 gives about 0.315.
double SlateFrictionFactor(double S) { return S < 5.0 ? 0.2 : 0.2 + 0.05 * std::log(0.2 * S); }

// Returns 0 when the cue would not press on the ball.
int PrepareStroke(const StrokeInput& in) {
  double sc[2];
  SinCos(in.elevation, sc);
  R.sinE = sc[0];
  R.cosE = sc[1];
  R.x = in.tipOffsetX;
  R.y = in.tipOffsetY;
  R.r = EffectiveTipOffset(&R.x, &R.y);
  const double d = SafeSqrt(1.0 - R.r * R.r);
  const double ax = in.aimX, az = in.aimZ;
  const double q = R.cosE * d + R.y * R.sinE;
  // With a unit horizontal aim this is a unit vector, so the dot product below splits the stroke
  // into normal and tangential parts.
  R.n[0] = -(q * ax + R.x * az);
  R.n[1] = -(R.y * R.cosE - d * R.sinE);
  R.n[2] = -(q * az - R.x * ax);
  const double speed = in.speed < STRIKE_MAX_SPEED ? in.speed : STRIKE_MAX_SPEED;
  R.V = speed * (1.0 - 0.2 * R.r);
  R.u[0] = -R.cosE * ax;
  R.u[1] = R.sinE;
  R.u[2] = -R.cosE * az;
  R.J = Dot3(R.n, R.u) * R.V;
  R.tipSlidF = R.slateSlidF = R.strikeLiftedF = 0;
  return R.J < 0.0 ? 0 : 1;
}

void ResolveStrikeFriction() {
  // What remains of the stroke after its normal part is the tangential impulse; the tip can pass
  // on no more than the friction limit. The square root below relies on PrepareStroke having
  // refused a negative J.
  for (int i = 0; i < 3; ++i) R.t[i] = R.V * R.u[i] - R.J * R.n[i];
  R.T = Normalize3(R.t);
  double f = (0.8 + 0.2 * R.sinE) * (0.9 + 0.42 * std::sqrt(R.J / 500.0));
  if (f > 1.0) f = 1.0;
  const double limit = R.J * f;
  R.tipSlidF = 0;
  if (R.T > limit) {
    R.T = limit;
    R.tipSlidF = 1;
  }
  R.w[0] = -(R.J * R.n[0] + R.T * R.t[0]);
  R.w[1] = 0.0;
  R.w[2] = -(R.J * R.n[2] + R.T * R.t[2]);
  R.W = Normalize3(R.w);
  R.S = R.J * R.n[1] + R.T * R.t[1];
  // A negative S means the ball is driven up off the slate, so the slate gives no friction.
  if (R.S < 0.0) {
    R.strikeLiftedF = 1;
    R.W = 0.0;
    R.slateSlidF = 0;
    return;
  }
  R.strikeLiftedF = 0;
  const double cap = R.S * SlateFrictionFactor(R.S);
  R.slateSlidF = 0;
  if (R.W > cap) {
    R.W = cap;
    R.slateSlidF = 1;
  }
}

// Needs speed, rate and both unit vectors already stored. Rolling requires exact equality of
// travel and spin; a slow ball with real spin about a tilted axis stays sliding.
void ClassifyStrike(BallState* s) {
  s->phase = PHASE_SLIDING;
  if (s->speed > SLOW_SPEED) {
    if (s->speed * s->dir[0] == s->rate * s->axis[2] && -s->speed * s->dir[2] == s->rate * s->axis[0]) {
      s->phase = PHASE_ROLLING;
    }
    return;
  }
  if (s->rate <= SLOW_SPEED) {
    s->speed = 0.0;
    s->rate = 0.0;
    s->phase = PHASE_REST;
  } else if (std::fabs(s->axis[1]) > UPRIGHT_AXIS) {
    SpinInPlace(s);
  }
}

// Normalises vel in place, but expects spin to be a unit vector already and leaves the rate to the
// caller.
void StoreStrike(BallState* s, double* vel, double* spin) {
  s->speed = Normalize3(vel);
  std::memcpy(s->dir, vel, 3 * sizeof(double));
  std::memcpy(s->axis, spin, 3 * sizeof(double));
}

void NormalStrike(BallState* s) {
  double nt[3];
  Cross3(R.n, R.t, nt);
  double spin[3] = {SPIN_LEVER * (R.W * R.w[2] - R.T * nt[0]), SPIN_LEVER * (R.W * 0.0 - R.T * nt[1]),
                    SPIN_LEVER * (R.W * -R.w[0] - R.T * nt[2])};
  const double b = R.S >= 0.0 ? R.S * SlateFrictionFactor(R.S) : 0.0;
  // Slate friction reduces upright spin towards zero without reversing it: -3 with b = 1 becomes
  // -2, while 0.5 becomes 0.
  if (std::fabs(spin[1]) > b) {
    spin[1] = spin[1] > 0.0 ? spin[1] - b : spin[1] + b;
  } else {
    spin[1] = 0.0;
  }
  double rate = Normalize3(spin);
  if (R.y < 0.0) {
    // The product of sine and cosine is at most 0.5, so k stays above 0.5 and the spin is
    // weakened, never reversed.
    const double k = 1.0 - R.sinE * R.cosE * 0.625 * std::atan(50.0 * std::fabs(R.y));
    rate = rate * (k * k);
  }
  const double K = tableState.tableKind == TABLE_BILLIARDS ? 5.0 : 3.0;
  rate = rate * (1.0 + K * (1.0 - std::sqrt(R.r)) * (R.sinE * R.sinE));
  s->rate = rate;
  double vel[3];
  vel[0] = R.J * R.n[0] + R.T * R.t[0] + 0.5 * R.W * R.w[0];
  vel[2] = R.J * R.n[2] + R.T * R.t[2] + 0.5 * R.W * R.w[2];
  vel[1] = R.S * (1.0 - std::fabs(R.n[1] - 0.2)) * 0.45 * (R.cosE * R.cosE * R.cosE) * (1.0 + R.r);
  const double g = Dot3(R.u, R.n);
  const double push = SafeSqrt(1.0 - g * g) * 0.1 * R.J * R.cosE;
  for (int i = 0; i < 3; ++i) vel[i] = vel[i] + push * R.n[i];
  // Until here vel[1] holds the rebound as a positive size; a jump flips it to point up, and
  // anything weaker stays on the cloth.
  if (vel[1] > JUMP_SPEED) {
    vel[1] = -vel[1];
    StoreStrike(s, vel, spin);
    s->phase = PHASE_AIRBORNE;
  } else {
    vel[1] = 0.0;
    StoreStrike(s, vel, spin);
    ClassifyStrike(s);
  }
}

void MiscueStrike(BallState* s) {
  const double J = MISCUE_NORMAL_SHARE * R.J, T = MISCUE_TANGENT_SHARE * R.T;
  double vel[3];
  for (int i = 0; i < 3; ++i) vel[i] = J * R.n[i] + T * R.t[i];
  vel[1] = vel[1] * 3.0;
  // A miscue may only hop upwards; a downward part is dropped, so the ball stays on the cloth.
  if (vel[1] > 0.0) vel[1] = 0.0;
  double nt[3];
  Cross3(R.n, R.t, nt);
  double spin[3] = {-SPIN_LEVER * T * nt[0], -SPIN_LEVER * T * nt[1], -SPIN_LEVER * T * nt[2]};
  s->rate = Normalize3(spin);
  StoreStrike(s, vel, spin);
  if (s->dir[1] < 0.0) {
    s->phase = PHASE_AIRBORNE;
  } else {
    ClassifyStrike(s);
  }
}

bool Miscued() { return R.tipSlidF && R.slateSlidF; }

StrokeInput FromCueFrame(const CueFrame& m) {
  return StrokeInput{m.aimDirection[0], m.aimDirection[2], m.tipOffsetX, m.tipOffsetY, m.cueElevation, m.strokeSpeed};
}

StrokeInput FromRecord(const PlannedStroke& p) {
  return StrokeInput{p.aimX, p.aimZ, -p.tipX, p.tipY, p.elevation, p.speed};
}
}  // namespace

// Scales the offsets in place and returns their new length. The branches join at about 0.3348,
// where both give about 0.2411.
double EffectiveTipOffset(double* x, double* y) {
  const double r = SafeSqrt(*x * *x + *y * *y);
  if (r >= (1.0 + TIP_K) * TIP_M / TIP_K) {
    const double scale = (r - TIP_M) / r;
    *x = *x * scale;
    *y = *y * scale;
    return r - TIP_M;
  }
  *x = *x / (1.0 + TIP_K);
  *y = *y / (1.0 + TIP_K);
  return r / (1.0 + TIP_K);
}

// Returns 0 for a lifted ball too, although the state has then been written.
int StrikeFromInput(const StrokeInput& in, BallState* state) {
  if (!PrepareStroke(in)) return 0;
  ResolveStrikeFriction();
  if (Miscued()) {
    MiscueStrike(state);
  } else {
    NormalStrike(state);
  }
  return R.strikeLiftedF ? 0 : 1;
}

// A miscue is refused before the state is touched; a lifted ball still counts as success.
int StrikeFromInputNoMiscue(const StrokeInput& in, BallState* state) {
  if (!PrepareStroke(in)) return 0;
  ResolveStrikeFriction();
  if (Miscued()) return 0;
  NormalStrike(state);
  return 1;
}

int StrikeCueBall(const CueFrame& cue, BallState* state) { return StrikeFromInput(FromCueFrame(cue), state); }

int StrikeCueBallFromRecord(const PlannedStroke& stroke, BallState* state) {
  return StrikeFromInputNoMiscue(FromRecord(stroke), state);
}

int GetStrokeContact(double* out) {
  *out = R.n[1];
  return Miscued() ? 1 : 0;
}

// The speed after the cap and the off-centre loss: an effective offset of 0.25 takes away 5
// percent.
double GetStrokeSpeed() { return R.V; }

double GetStrokeImpact() { return Miscued() ? 0.0 : R.S; }
