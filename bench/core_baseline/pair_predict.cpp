// The ball-pair contact times: a frozen copy of core/pair_predict.cpp as it stood before the
// event loop was made cheaper. bench/core_bench.cpp runs it beside the live core, in a
// namespace of its own over the same shared records, and checks that both give the same
// events and the same final positions.
#include <cmath>

#include "core/cloth_predict.h"
#include "core/physics_presets.h"
#include "core/vec_math.h"
#include "bench/core_baseline/baseline.h"
#include "core/core_state.h"

namespace core_baseline {

PairKinematics pairKinematics[BALL_SLOTS];

namespace {
constexpr double CONTACT_DISTANCE_SQ = 4.0;  // centres two radii apart

bool Moving(MotionPhase p) { return p == PHASE_ROLLING || p == PHASE_SLIDING; }

double StoreContact(double t) { return t == NO_CONTACT_TIME ? NO_CONTACT_TIME : simState.simClock + t; }

// The loaded quartic F (degree 0), its derivative F' (1) and F'' (2) at t.
double Contact(int degree, double t) {
  const double* c = contactQuartic;
  switch (degree) {
    case 0: return (((c[0] * t + c[1]) * t + c[2]) * t + c[3]) * t + c[4];
    case 1: return ((4 * c[0] * t + 3 * c[1]) * t + 2 * c[2]) * t + c[3];
    default: return (12 * c[0] * t + 6 * c[1]) * t + 2 * c[2];
  }
}

// Bisects [lo, hi] of a function monotone there, with (f(lo) > 0) != (f(hi) > 0), down to
// neighbouring doubles; returns the end on the side where f > 0 is positiveEnd.
double Bisect(int degree, double lo, double hi, bool positiveEnd) {
  const bool loPositive = Contact(degree, lo) > 0.0;
  for (int pass = 0; pass < 200; ++pass) {
    const double m = lo + (hi - lo) / 2;
    if (m <= lo || m >= hi) break;
    if ((Contact(degree, m) > 0.0) == loPositive) {
      lo = m;
    } else {
      hi = m;
    }
  }
  return loPositive == positiveEnd ? lo : hi;
}

// The first t in (from, to] at which F' changes to the sign wanted (positive or not), with
// F' monotone between the roots of F''; `to` when it never does.
double FirstSlopeChange(double from, double to, bool wantPositive, bool* found) {
  double cut[4];
  int n = 0;
  const double a = 12 * contactQuartic[0], b = 6 * contactQuartic[1], c = 2 * contactQuartic[2];
  if (a != 0.0) {
    const double disc = b * b - 4 * a * c;
    if (disc >= 0.0) {
      const double r = std::sqrt(disc);
      const double t1 = (-b - r) / (2 * a), t2 = (-b + r) / (2 * a);
      cut[n++] = t1 < t2 ? t1 : t2;
      cut[n++] = t1 < t2 ? t2 : t1;
    }
  } else if (b != 0.0) {
    cut[n++] = -c / b;
  }
  cut[n++] = to;
  double lo = from;
  *found = (Contact(1, from) > 0.0) == wantPositive;
  if (*found) return from;
  for (int k = 0; k < n; ++k) {
    const double hi = cut[k];
    if (!(hi > lo) || hi > to) continue;
    if ((Contact(1, hi) > 0.0) == wantPositive) {
      *found = true;
      return Bisect(1, lo, hi, wantPositive);
    }
    lo = hi;
  }
  return to;
}

// A pair that already overlaps without approaching, left so by the tolerance of the contact
// search or by a cushion putting a ball back inside the cushion lines. The searches start
// from outside the contact distance and would never find it again, and the balls would pass
// through each other. The pair meets when it stops separating while still overlapping; when
// it comes clear first, when it closes back to the contact distance. The time is relative,
// below contactLimit, or 1000.0.
double OverlapContactTime() {
  const double limit = contactLimit;
  if (!(limit > 0.0)) return NO_CONTACT_TIME;
  bool found = false;
  const double turn = FirstSlopeChange(0.0, limit, false, &found);
  if (!found) return NO_CONTACT_TIME;
  if (!(Contact(0, turn) > 0.0)) return turn < limit ? turn : NO_CONTACT_TIME;
  const double low = FirstSlopeChange(turn, limit, true, &found);
  if (Contact(0, low) > 0.0) return NO_CONTACT_TIME;
  const double t = Bisect(0, turn, low, true);
  return t < limit ? t : NO_CONTACT_TIME;
}

// The contact search of a loaded pair quartic, and the overlapping pair's own.
double PairContactTime() {
  if (contactQuartic[4] < 0.0 && contactQuartic[3] >= 0.0) return OverlapContactTime();
  return core_baseline::FirstContactTime();
}

void LoadPairQuartic(double px, double pz, double vx, double vz, double ax, double az) {
  contactQuartic[0] = (ax * ax + az * az) / 4;
  contactQuartic[1] = vx * ax + vz * az;
  contactQuartic[2] = (vx * vx + vz * vz) + (px * ax + pz * az);
  contactQuartic[3] = 2 * (px * vx + pz * vz);
  contactQuartic[4] = (px * px + pz * pz) - CONTACT_DISTANCE_SQ;
}

double MovingPair(const BallState* step, int i, int j) {
  const double ti = simState.ballPredictions[i].time, tj = simState.ballPredictions[j].time;
  contactLimit = (ti < tj ? ti : tj) - simState.simClock;
  const PairKinematics& a = pairKinematics[i];
  const PairKinematics& b = pairKinematics[j];
  LoadPairQuartic(step[i].pos[0] - step[j].pos[0], step[i].pos[2] - step[j].pos[2], a.vx - b.vx, a.vz - b.vz,
                  a.ax - b.ax, a.az - b.az);
  // Two rolling balls that separate at first can still close in later as they slow down
  // along different lines; the search from the start alone would miss that contact and let
  // them pass through each other, so every moving pair takes the full search.
  return StoreContact(PairContactTime());
}

void FillRow(const BallState* state, int i, bool rolling) {
  const BallState* step = &simState.stateQueue[simState.stateRecordIndex];
  double* row = simState.pairTimeRows[i];
  for (int j = 0; j < BALL_SLOTS; ++j) {
    if (j == i) continue;
    const MotionPhase pj = step[j].phase;
    if (pj == PHASE_OFF_TABLE || pj == PHASE_AIRBORNE) continue;
    if (row[j] != NO_EVENT_TIME) continue;
    if (pj == PHASE_REST || pj == PHASE_SPINNING) {
      if (rolling) {
        const double dx = step[j].pos[0] - state->pos[0], dz = step[j].pos[2] - state->pos[2];
        const double d = dx * state->dir[0] + dz * state->dir[2];
        const double e = d * d + CONTACT_DISTANCE_SQ - (dx * dx + dz * dz);
        if (d < 0.0 || e <= 0.0) {
          row[j] = NO_CONTACT_TIME;
          continue;
        }
        const double s = d - std::sqrt(e);
        if (s <= 0.0) {
          row[j] = simState.simClock;
          continue;
        }
        row[j] = StoreContact(core_baseline::RollDistanceToTime(s, state->speed));
      } else {
        contactLimit = simState.ballPredictions[i].time - simState.simClock;
        const PairKinematics& k = pairKinematics[i];
        LoadPairQuartic(state->pos[0] - step[j].pos[0], state->pos[2] - step[j].pos[2], k.vx, k.vz, k.ax, k.az);
        row[j] = StoreContact(PairContactTime());
      }
    } else if (Moving(pj) && i < j) {
      row[j] = MovingPair(step, i, j);
    }
  }
}
}  // namespace

void ComputePairKinematics() {
  const BallState* step = &simState.stateQueue[simState.stateRecordIndex];
  for (int b = 0; b < BALL_SLOTS; ++b) {
    const BallState& s = step[b];
    PairKinematics& k = pairKinematics[b];
    if (s.phase == PHASE_ROLLING) {
      k.vx = s.speed * s.dir[0];
      k.vz = s.speed * s.dir[2];
      k.ax = -tableState.rollingDecel * s.dir[0];
      k.az = -tableState.rollingDecel * s.dir[2];
    } else if (s.phase == PHASE_SLIDING) {
      k.vx = s.speed * s.dir[0];
      k.vz = s.speed * s.dir[2];
      double u[3] = {k.vx - s.axis[2] * s.rate, 0.0, k.vz + s.axis[0] * s.rate};
      NormalizeXZ(u);
      k.ax = -tableState.slideDecel * u[0];
      k.az = -tableState.slideDecel * u[2];
    }
  }
}

void PredictRollingPairs(const BallState* state, int ball) { FillRow(state, ball, true); }
void PredictSlidingPairs(const BallState* state, int ball) { FillRow(state, ball, false); }

void PredictPairEvents() {
  core_baseline::ComputePairKinematics();
  const BallState* step = &simState.stateQueue[simState.stateRecordIndex];
  for (int i = 0; i < BALL_SLOTS; ++i) {
    predictBall = i;
    if (step[i].phase == PHASE_ROLLING) {
      core_baseline::PredictRollingPairs(&step[i], i);
    } else if (step[i].phase == PHASE_SLIDING) {
      core_baseline::PredictSlidingPairs(&step[i], i);
    }
  }
}
}  // namespace core_baseline
