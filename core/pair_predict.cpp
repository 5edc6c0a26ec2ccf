// Contact times of ball pairs on the cloth, cached in the pair time table.
#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/cloth_predict.h"
#include "core/pair_table.h"
#include "core/physics_presets.h"
#include "core/vec_inline.h"
#include "core/vec_math.h"
#include "core/core_state.h"
#include "core/core_local.h"

namespace {
constexpr double CONTACT_DISTANCE_SQ = 4.0;  // centres two radii apart

double StoreContact(double t) { return t == NO_CONTACT_TIME ? NO_CONTACT_TIME : simState.simClock + t; }

// The loaded quartic F (degree 0), its derivative F' (1) and F'' (2) at t.
double Contact(int degree, double t) {
  const double* c = simState.contactQuartic;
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
  const double a = 12 * simState.contactQuartic[0], b = 6 * simState.contactQuartic[1], c = 2 * simState.contactQuartic[2];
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
  const double limit = simState.contactLimit;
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
  if (simState.contactQuartic[4] < 0.0 && simState.contactQuartic[3] >= 0.0) return OverlapContactTime();
  return FirstContactTime();
}

// The pair entries of one pass, gathered over every row that it fills so that the square
// roots and divisions of different pairs, independent of one another, run side by side instead
// of one pair's after the other's. A quartic lane holds the quartic of the squared distance of
// a pair minus the contact distance squared, for relative position p, velocity v and
// acceleration a, and its search limit; a rolling lane the closed form of a rolling ball
// against a still one, from the distance d along the path to the still ball's foot point and
// e = d^2 + 4 - |p|^2.
constexpr int PAIR_LANES = BALL_SLOTS * BALL_SLOTS;
struct PairSearches {
  int quartics = 0;
  int rolls = 0;
  uint8_t quarticRow[PAIR_LANES], quarticColumn[PAIR_LANES];
  // One spare quartic lane, so that the lanes can be taken in pairs.
  double a[PAIR_LANES + 1], b[PAIR_LANES + 1], c[PAIR_LANES + 1], d[PAIR_LANES + 1], e[PAIR_LANES + 1],
      limit[PAIR_LANES + 1];
  bool settled[PAIR_LANES + 1];
  uint8_t rollRow[PAIR_LANES], rollColumn[PAIR_LANES];
  double rollAlong[PAIR_LANES + 1], rollGap[PAIR_LANES + 1], rollSpeed[PAIR_LANES + 1], rollEntry[PAIR_LANES + 1];

  void AddQuartic(int i, int j, double px, double pz, double vx, double vz, double ax, double az,
                  double searchLimit) {
    const int k = quartics++;
    quarticRow[k] = static_cast<uint8_t>(i);
    quarticColumn[k] = static_cast<uint8_t>(j);
    a[k] = (ax * ax + az * az) / 4;
    b[k] = vx * ax + vz * az;
    c[k] = (vx * vx + vz * vz) + (px * ax + pz * az);
    d[k] = 2 * (px * vx + pz * vz);
    e[k] = (px * px + pz * pz) - CONTACT_DISTANCE_SQ;
    limit[k] = searchLimit;
  }
  void AddRoll(int i, int j, double along, double gap, double speed) {
    const int k = rolls++;
    rollRow[k] = static_cast<uint8_t>(i);
    rollColumn[k] = static_cast<uint8_t>(j);
    rollAlong[k] = along;
    rollGap[k] = gap;
    rollSpeed[k] = speed;
  }
};
PairSearches pairSearches;  // game thread only, as the pair table

// Marks the quartic lanes whose search is sure to find no contact, worked out as
// PairContactTime works it: when the pair does not close at the start (and does not overlap),
// or when it closes but the first step from the start already reaches the limit, the search
// from the later inflection point decides; that one gives up when F has no such point, or when
// the point lies at or beyond the limit with F above the tolerance there (its first Newton
// step, never negative, moves on past the limit). Every other lane is left to the full search.
void SettleQuarticLanes(PairSearches& r) {
  const int n = r.quartics;
#if defined(__SSE2__)
  // Two lanes at a time, without a branch on either: a spare lane past the end repeats the
  // last one. The vector operations round as their scalar forms do.
  if (n & 1) {
    r.a[n] = r.a[n - 1];
    r.b[n] = r.b[n - 1];
    r.c[n] = r.c[n - 1];
    r.d[n] = r.d[n - 1];
    r.e[n] = r.e[n - 1];
    r.limit[n] = r.limit[n - 1];
  }
  const __m128d zero = _mm_setzero_pd(), four = _mm_set1_pd(4.0), twoThirds = _mm_set1_pd(2.0 / 3.0);
  const __m128d tolerance = _mm_set1_pd(1e-9);
  for (int k = 0; k < n; k += 2) {
    const __m128d A = _mm_loadu_pd(&r.a[k]), B = _mm_loadu_pd(&r.b[k]), C = _mm_loadu_pd(&r.c[k]);
    const __m128d D = _mm_loadu_pd(&r.d[k]), E = _mm_loadu_pd(&r.e[k]), L = _mm_loadu_pd(&r.limit[k]);
    const __m128d A4 = _mm_mul_pd(four, A);
    const __m128d w = _mm_sub_pd(_mm_mul_pd(B, B), _mm_mul_pd(_mm_mul_pd(A4, twoThirds), C));
    const __m128d root = _mm_sqrt_pd(w);  // not a number where w < 0, a lane settled anyway
    const __m128d t = _mm_div_pd(_mm_sub_pd(root, B), A4);
    __m128d f = _mm_add_pd(_mm_mul_pd(A, t), B);
    f = _mm_add_pd(_mm_mul_pd(f, t), C);
    f = _mm_add_pd(_mm_mul_pd(f, t), D);
    f = _mm_add_pd(_mm_mul_pd(f, t), E);
    // The search from the start hands over to the one from the inflection point at once when
    // the pair does not close (and does not overlap), or when its first step reaches the limit.
    const __m128d opening = _mm_andnot_pd(_mm_cmplt_pd(E, zero), _mm_cmpge_pd(D, zero));
    const __m128d firstStep = _mm_div_pd(_mm_and_pd(E, _mm_cmpgt_pd(E, zero)), _mm_sub_pd(zero, D));
    const __m128d closingPastLimit = _mm_and_pd(_mm_cmplt_pd(D, zero), _mm_cmpge_pd(firstStep, L));
    const __m128d fromInflection = _mm_or_pd(opening, closingPastLimit);
    const __m128d noInflection = _mm_or_pd(_mm_cmpeq_pd(A4, zero), _mm_cmplt_pd(w, zero));
    const __m128d passesLimit = _mm_and_pd(_mm_cmpge_pd(t, L), _mm_cmpgt_pd(f, tolerance));
    const int settled = _mm_movemask_pd(_mm_and_pd(fromInflection, _mm_or_pd(noInflection, passesLimit)));
    r.settled[k] = (settled & 1) != 0;
    r.settled[k + 1] = (settled & 2) != 0;
  }
#else
  for (int k = 0; k < n; ++k) {
    const double A4 = 4 * r.a[k], B = r.b[k], C = r.c[k], D = r.d[k], E = r.e[k];
    const double w = B * B - A4 * (2.0 / 3.0) * C;
    const double t = (std::sqrt(w) - B) / A4;
    const double f = (((r.a[k] * t + B) * t + C) * t + D) * t + E;
    const bool opening = D >= 0.0 && !(E < 0.0);
    const bool closingPastLimit = D < 0.0 && (E > 0.0 ? E : 0.0) / -D >= r.limit[k];
    const bool fromInflection = opening || closingPastLimit;
    const bool noInflection = A4 == 0.0 || w < 0.0;
    const bool passesLimit = t >= r.limit[k] && f > 1e-9;
    r.settled[k] = fromInflection & (noInflection | passesLimit);
  }
#endif
}

// The entries of the rolling lanes: the path meets the still ball after the distance
// s = d - sqrt(e); touching already (s <= 0) is a contact now, else the time to roll s
// (RollDistanceToTime) unless the ball stops first.
void RunRollLanes(PairSearches& r) {
  const int n = r.rolls;
  const double decel = tableState.rollingDecel;
#if defined(__SSE2__)
  // Two lanes at a time, as the quartic lanes, into the spare entries of rollEntry.
  if (n & 1) {
    r.rollAlong[n] = r.rollAlong[n - 1];
    r.rollGap[n] = r.rollGap[n - 1];
    r.rollSpeed[n] = r.rollSpeed[n - 1];
  }
  const __m128d zero = _mm_setzero_pd(), twoDecel = _mm_set1_pd(2 * decel), decels = _mm_set1_pd(decel);
  const __m128d noContact = _mm_set1_pd(NO_CONTACT_TIME), clock = _mm_set1_pd(simState.simClock);
  for (int k = 0; k < n; k += 2) {
    const __m128d s = _mm_sub_pd(_mm_loadu_pd(&r.rollAlong[k]), _mm_sqrt_pd(_mm_loadu_pd(&r.rollGap[k])));
    const __m128d V = _mm_loadu_pd(&r.rollSpeed[k]);
    const __m128d q = _mm_sub_pd(_mm_mul_pd(V, V), _mm_mul_pd(twoDecel, s));
    const __m128d u = _mm_sub_pd(V, _mm_sqrt_pd(_mm_and_pd(q, _mm_cmpgt_pd(q, zero))));
    const __m128d t = _mm_div_pd(u, decels);
    // Reached: V not at most 0, q not below 0 and u not below 0.
    const __m128d missed = _mm_or_pd(_mm_cmple_pd(V, zero), _mm_or_pd(_mm_cmplt_pd(q, zero), _mm_cmplt_pd(u, zero)));
    const __m128d noTime = _mm_or_pd(missed, _mm_cmpeq_pd(t, noContact));
    __m128d entry = _mm_or_pd(_mm_and_pd(noTime, noContact), _mm_andnot_pd(noTime, _mm_add_pd(clock, t)));
    const __m128d touching = _mm_cmple_pd(s, zero);
    entry = _mm_or_pd(_mm_and_pd(touching, clock), _mm_andnot_pd(touching, entry));
    _mm_storeu_pd(&r.rollEntry[k], entry);
  }
#else
  for (int k = 0; k < n; ++k) {
    const double s = r.rollAlong[k] - std::sqrt(r.rollGap[k]);
    const double V = r.rollSpeed[k];
    const double q = V * V - 2 * decel * s;
    const double u = V - std::sqrt(q > 0.0 ? q : 0.0);
    const double t = u / decel;
    const bool reached = !(V <= 0.0) && !(q < 0.0) && !(u < 0.0);
    double entry = reached ? (t == NO_CONTACT_TIME ? NO_CONTACT_TIME : simState.simClock + t) : NO_CONTACT_TIME;
    if (s <= 0.0) entry = simState.simClock;
    r.rollEntry[k] = entry;
  }
#endif
  for (int k = 0; k < n; ++k) SetPairEntry(r.rollRow[k], r.rollColumn[k], r.rollEntry[k]);
  r.rolls = 0;
}

// Every lane's entry is first set to no contact, and the lanes left to the full search are
// listed on the way, without a branch on each lane; the full searches then overwrite theirs.
void RunQuarticLanes(PairSearches& r) {
  SettleQuarticLanes(r);
  int searched[PAIR_LANES];
  int n = 0;
  for (int k = 0; k < r.quartics; ++k) {
    SetPairEntry(r.quarticRow[k], r.quarticColumn[k], NO_CONTACT_TIME);
    searched[n] = k;
    n += r.settled[k] ? 0 : 1;
  }
  for (int m = 0; m < n; ++m) {
    const int k = searched[m];
    simState.contactQuartic[0] = r.a[k];
    simState.contactQuartic[1] = r.b[k];
    simState.contactQuartic[2] = r.c[k];
    simState.contactQuartic[3] = r.d[k];
    simState.contactQuartic[4] = r.e[k];
    simState.contactLimit = r.limit[k];
    SetPairEntry(r.quarticRow[k], r.quarticColumn[k], StoreContact(PairContactTime()));
  }
  r.quartics = 0;
}

// Sets the entries gathered since the last call, and moves the table's stamp on when any row
// was filled.
void RunPairSearches(bool filled) {
  RunRollLanes(pairSearches);
  RunQuarticLanes(pairSearches);
  if (filled) RestampPairTable();
}

// Gathers the entries of row i that wait: against every still ball, and against every moving
// ball of a higher index; false when none waits. A rolling ball's entries against still balls
// are closed forms; every other entry takes the contact search of its pair quartic, limited by
// the ball's own next event, or the earlier of the two balls' for a moving pair.
//
// Two rolling balls that separate at first can still close in later as they slow down along
// different lines; the search from the start alone would miss that contact and let them pass
// through each other, so every moving pair takes the full search.
bool GatherRow(const BallState* state, int i, bool rolling, const StepPhases& masks) {
  const BallState* step = &simState.stateQueue[simState.stateRecordIndex];
  BallMask waiting = simState.pairPendingColumns[i] & (masks.still | (masks.moving & BallsAbove(i))) & ~(BallMask{1} << i);
  if (waiting == 0) return false;
  PairSearches& searches = pairSearches;
  const double ownLimit = simState.ballPredictions[i].time - simState.simClock;
  const PairKinematics& k = simState.pairKinematics[i];
  for (; waiting != 0; waiting &= waiting - 1) {
    const int j = std::countr_zero(waiting);
    if ((masks.still >> j) & 1) {
      if (rolling) {
        const double dx = step[j].pos[0] - state->pos[0], dz = step[j].pos[2] - state->pos[2];
        const double d = dx * state->dir[0] + dz * state->dir[2];
        const double e = d * d + CONTACT_DISTANCE_SQ - (dx * dx + dz * dz);
        if (d < 0.0 || e <= 0.0) {
          SetPairEntry(i, j, NO_CONTACT_TIME);
          continue;
        }
        searches.AddRoll(i, j, d, e, state->speed);
      } else {
        searches.AddQuartic(i, j, state->pos[0] - step[j].pos[0], state->pos[2] - step[j].pos[2], k.vx, k.vz, k.ax,
                            k.az, ownLimit);
      }
    } else {
      const double tj = simState.ballPredictions[j].time;
      const double limit = (simState.ballPredictions[i].time < tj ? simState.ballPredictions[i].time : tj) - simState.simClock;
      const PairKinematics& o = simState.pairKinematics[j];
      searches.AddQuartic(i, j, step[i].pos[0] - step[j].pos[0], step[i].pos[2] - step[j].pos[2], k.vx - o.vx,
                          k.vz - o.vz, k.ax - o.ax, k.az - o.az, limit);
    }
  }
  return true;
}

void FillRow(const BallState* state, int i, bool rolling, const StepPhases& masks) {
  RunPairSearches(GatherRow(state, i, rolling, masks));
}

}  // namespace

namespace {
// The entries of the balls of a set that roll or slide; the others keep theirs.
void ComputePairKinematicsOf(BallMask ballSet) {
  const BallState* step = &simState.stateQueue[simState.stateRecordIndex];
  for (; ballSet != 0; ballSet &= ballSet - 1) {
    const int b = std::countr_zero(ballSet);
    const BallState& s = step[b];
    PairKinematics& k = simState.pairKinematics[b];
    if (s.phase == PHASE_ROLLING) {
      k.vx = s.speed * s.dir[0];
      k.vz = s.speed * s.dir[2];
      k.ax = -tableState.rollingDecel * s.dir[0];
      k.az = -tableState.rollingDecel * s.dir[2];
    } else if (s.phase == PHASE_SLIDING) {
      k.vx = s.speed * s.dir[0];
      k.vz = s.speed * s.dir[2];
      double u[3] = {k.vx - s.axis[2] * s.rate, 0.0, k.vz + s.axis[0] * s.rate};
      NormalizeXZInline(u);
      k.ax = -tableState.slideDecel * u[0];
      k.az = -tableState.slideDecel * u[2];
    }
  }
}
}  // namespace

void ComputePairKinematics() { ComputePairKinematicsOf((BallMask{1} << BALL_SLOTS) - 1); }

void PredictRollingPairs(const BallState* state, int ball) {
  CheckPairTable();
  FillRow(state, ball, true, PhasesOfStep(&simState.stateQueue[simState.stateRecordIndex]));
}
void PredictSlidingPairs(const BallState* state, int ball) {
  CheckPairTable();
  FillRow(state, ball, false, PhasesOfStep(&simState.stateQueue[simState.stateRecordIndex]));
}

void PredictPairEvents() { PredictPairEventsOf(PhasesOfStep(&simState.stateQueue[simState.stateRecordIndex])); }

void PredictPairEventsOf(const StepPhases& masks) {
  ComputePairKinematicsOf(masks.moving);
  const BallState* step = &simState.stateQueue[simState.stateRecordIndex];
  CheckPairTable();
  bool filled = false;
  for (BallMask rows = masks.moving; rows != 0; rows &= rows - 1) {
    const int i = std::countr_zero(rows);
    simState.predictBall = i;
    filled |= GatherRow(&step[i], i, step[i].phase == PHASE_ROLLING, masks);
  }
  RunPairSearches(filled);
  simState.predictBall = BALL_SLOTS - 1;  // as a pass over every ball leaves it
}
