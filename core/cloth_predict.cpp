// A ball's own next event on the cloth: phase changes, cushions, jaws and pockets.
#include "core/cloth_predict.h"

#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/physics_presets.h"
#include "core/table_kind.h"
#include "core/vec_inline.h"
#include "core/vec_math.h"
#include "core/core_state.h"
#include "core/core_local.h"

namespace {
EventCode testEventCode = 0;
EventCode bestEventCode = 0;
double slideVel[2];    // x, z
double slideAccel[2];  // x, z

constexpr double EDGE_SLACK = 1.0 / 32768.0;  // 2^-15
constexpr double ON_CUSHION_LINE = 1.0 / 256.0;
constexpr double ON_JAW_LINE = 1.0 / 64.0;
constexpr double START_STEP_DONE = 6e-8;
constexpr double INFLECTION_STEP_DONE = 4.8e-7;
constexpr double BISECT_DONE = 0.00025;
constexpr int START_PASSES = 51;
constexpr int INFLECTION_PASSES = 50;
constexpr int BISECT_PASSES = 200;

void RecordBallEvent(double t) {
  if (t < simState.nextEventTime) {
    simState.nextEventTime = t;
    bestEventCode = testEventCode;
  }
}

// A copy of the loaded quartic that the searches keep in registers: the stores of their
// iterates to contactTime would otherwise make every evaluation read the table again.
struct Quartic {
  double c[5];
};
Quartic LoadedQuartic() {
  return Quartic{{simState.contactQuartic[0], simState.contactQuartic[1], simState.contactQuartic[2], simState.contactQuartic[3], simState.contactQuartic[4]}};
}

double QF(const Quartic& q, double t) {
  const double* c = q.c;
  return (((c[0] * t + c[1]) * t + c[2]) * t + c[3]) * t + c[4];
}

double QdF(const Quartic& q, double t) {
  const double* c = q.c;
  return ((4 * c[0] * t + 3 * c[1]) * t + 2 * c[2]) * t + c[3];
}

// The distance of the best time a ball's own rolling tests have reported, while they run from
// PredictBallEventsOf; null otherwise. RollDistanceToTime never falls as the distance grows
// (each of its steps is monotone, rollingDecel being positive), so a target no nearer than that
// one cannot report an earlier time, and its time is not worked out.
double* rollBestDistance = nullptr;

void ReportRoll(double s, double V) {
  if (rollBestDistance && s >= *rollBestDistance) return;
  const double t = RollDistanceToTime(s, V);
  if (t == NO_CONTACT_TIME || !(t < simState.nextEventTime)) return;
  RecordBallEvent(t);
  if (rollBestDistance) *rollBestDistance = s;
}

// The jaw segment runs from q away from the table; only one coordinate is compared.
bool WithinJawExtent(const double* q, double Xx, double Xz) {
  const double W = tableState.tableGeometry.tableHalfWidth, L = tableState.tableGeometry.tableHalfLength;
  if (q[0] <= 1.0 - W) return Xx <= q[0];
  if (q[0] < W - 1.0) {
    if (q[2] <= 1.0 - L) return Xz <= q[2];
    if (q[2] >= L - 1.0) return Xz >= q[2];
    return false;
  }
  return Xx >= q[0];
}

bool LongCushionWindow(double z) {
  const double LC = tableState.tableGeometry.tableHalfLength - tableState.tableGeometry.cornerPocketOpening;
  const double S = tableState.tableGeometry.sidePocketOpening;
  if (z > LC + EDGE_SLACK || z < -LC - EDGE_SLACK) return false;
  if (-(S - EDGE_SLACK) < z && z < S - EDGE_SLACK) return false;
  return true;
}

bool EndCushionWindow(double x) {
  const double WC = tableState.tableGeometry.tableHalfWidth - tableState.tableGeometry.cornerPocketOpening;
  return !(x > WC + EDGE_SLACK || x < -WC - EDGE_SLACK);
}

double JawRadiusSq(int j) {
  if (tableState.tableKind != TABLE_SNOOKER) return 1.0;
  return j < 4 ? tableState.cushionLines.sideJawPointRadiusSq : tableState.cushionLines.cornerJawPointRadiusSq;
}

void PredictRollingPoints(const MotionSegment* seg, const double (*centres)[3], int count, EventCode firstCode,
                          bool jaws) {
  for (int k = 0; k < count; ++k) {
    testEventCode = firstCode + k;
    const double dx = centres[k][0] - seg->pos[0], dz = centres[k][2] - seg->pos[2];
    const double d = seg->dir[0] * dx + seg->dir[2] * dz;
    if (d < 0.0) continue;
    const double r2 = jaws ? JawRadiusSq(k) : tableState.cushionLines.pocketDropRadiusSq;
    const double e = r2 + d * d - (dx * dx + dz * dz);
    if (jaws ? e < 0.0 : e <= 0.0) continue;
    double s = d - std::sqrt(e);
    if (s < 0.0) s = 0.0;
    ReportRoll(s, seg->speed);
  }
}

// One cushion line for a sliding ball: u and alpha along the line's axis, p the position.
void SlidingLine(double lambda, double p, double u, double alpha, bool positiveSide, bool longCushion,
                 const MotionSegment* seg, EventCode code) {
  if (u == 0.0 && alpha == 0.0) return;
  double cand[2];
  int n = 0;
  const double g = 2 * (lambda - p);
  if (std::fabs(g) >= ON_CUSHION_LINE) {
    const double q = g * alpha + u * u;
    if (q < 0.0) return;
    const double s = std::sqrt(q);
    if (s - u != 0.0) {
      const double t1 = -g / (s - u);
      if (t1 >= 0.0) cand[n++] = t1;
    }
    if (s + u != 0.0) {
      const double t2 = g / (s + u);
      if (t2 >= 0.0) cand[n++] = t2;
    }
  } else {
    cand[n++] = 0.0;
    if (alpha != 0.0) {
      const double t = -2 * u / alpha;
      if (t >= 0.0) cand[n++] = t;
    }
  }
  testEventCode = code;
  for (int i = 0; i < n; ++i) {
    const double t = cand[i];
    if (!(t < simState.nextEventTime)) continue;  // would not be recorded
    const double along = u + alpha * t;
    if (positiveSide ? !(along > 0.0) : along > 0.0) continue;
    if (longCushion) {
      const double z = seg->pos[2] + slideVel[1] * t + slideAccel[1] * t * t / 2;
      if (!LongCushionWindow(z)) continue;
    } else {
      const double x = seg->pos[0] + slideVel[0] * t + slideAccel[0] * t * t / 2;
      if (!EndCushionWindow(x)) continue;
    }
    RecordBallEvent(t);
  }
}

void PredictSlidingCushions(const MotionSegment* seg) {
  const CushionLines& c = tableState.cushionLines;
  SlidingLine(c.cushionLineNegX, seg->pos[0], slideVel[0], slideAccel[0], false, true, seg, EVENT_CUSHION_NEG_X);
  SlidingLine(c.cushionLinePosX, seg->pos[0], slideVel[0], slideAccel[0], true, true, seg, EVENT_CUSHION_POS_X);
  SlidingLine(c.cushionLineNegZ, seg->pos[2], slideVel[1], slideAccel[1], false, false, seg, EVENT_CUSHION_NEG_Z);
  SlidingLine(c.cushionLinePosZ, seg->pos[2], slideVel[1], slideAccel[1], true, false, seg, EVENT_CUSHION_POS_Z);
}

// The values of the sliding jaw-segment test that need a square root or a division, for every
// jaw at once: the velocity and acceleration along the jaw's normal, twice the distance g to
// its line, w = an g + vn^2, and the candidate times -g / (sqrt(w) - vn), g / (sqrt(w) + vn)
// and, on the line, -2 vn / an. The jaws do not depend on one another, so their square roots
// and divisions run side by side, two jaws at a time; the test itself takes them in order.
struct JawCandidates {
  double vn[JAW_COUNT], an[JAW_COUNT], g[JAW_COUNT], w[JAW_COUNT], s[JAW_COUNT];
  double before[JAW_COUNT], after[JAW_COUNT], onLine[JAW_COUNT];
};

void ComputeJawCandidates(const MotionSegment* seg, JawCandidates* out) {
  const CushionLines& c = tableState.cushionLines;
  for (int j = 0; j < JAW_COUNT; ++j) {
    const double* n = c.jawNormals[j];
    const double* q = c.jawSegmentPoints[j];
    out->vn[j] = slideVel[0] * n[0] + slideVel[1] * n[2];
    out->an[j] = slideAccel[0] * n[0] + slideAccel[1] * n[2];
    out->g[j] = 2 * ((q[0] - seg->pos[0]) * n[0] + (q[2] - seg->pos[2]) * n[2]);
    out->w[j] = out->an[j] * out->g[j] + out->vn[j] * out->vn[j];
  }
#if defined(__SSE2__)
  static_assert(JAW_COUNT % 2 == 0, "jaws are taken in pairs");
  const __m128d zero = _mm_setzero_pd(), minusTwo = _mm_set1_pd(-2.0);
  for (int j = 0; j < JAW_COUNT; j += 2) {
    const __m128d vn = _mm_loadu_pd(&out->vn[j]), an = _mm_loadu_pd(&out->an[j]), g = _mm_loadu_pd(&out->g[j]);
    const __m128d w = _mm_loadu_pd(&out->w[j]);
    const __m128d s = _mm_sqrt_pd(w);  // used only where w is not below 0
    _mm_storeu_pd(&out->s[j], s);
    _mm_storeu_pd(&out->before[j], _mm_div_pd(_mm_sub_pd(zero, g), _mm_sub_pd(s, vn)));
    _mm_storeu_pd(&out->after[j], _mm_div_pd(g, _mm_add_pd(s, vn)));
    _mm_storeu_pd(&out->onLine[j], _mm_div_pd(_mm_mul_pd(minusTwo, vn), an));
  }
#else
  for (int j = 0; j < JAW_COUNT; ++j) {
    const double s = std::sqrt(out->w[j]);  // used only where w is not below 0
    out->s[j] = s;
    out->before[j] = -out->g[j] / (s - out->vn[j]);
    out->after[j] = out->g[j] / (s + out->vn[j]);
    out->onLine[j] = -2 * out->vn[j] / out->an[j];
  }
#endif
}

void PredictSlidingJawSegments(const MotionSegment* seg) {
  const CushionLines& c = tableState.cushionLines;
  JawCandidates jc;
  ComputeJawCandidates(seg, &jc);
  for (int j = 0; j < JAW_COUNT; ++j) {
    testEventCode = EVENT_JAW_SEGMENT_FIRST + j;
    const double* n = c.jawNormals[j];
    const double* q = c.jawSegmentPoints[j];
    const double vn = jc.vn[j], an = jc.an[j], g = jc.g[j];
    double cand[2];
    int count = 0;
    if (std::fabs(g) >= ON_JAW_LINE) {
      if (jc.w[j] < 0.0) continue;
      const double s = jc.s[j];
      if (s - vn != 0.0) {
        const double t = jc.before[j];
        if (t >= 0.0) cand[count++] = t;
      }
      if (s + vn != 0.0) {
        const double t = jc.after[j];
        if (t >= 0.0) cand[count++] = t;
      }
    } else {
      cand[count++] = 0.0;
      if (an != 0.0) {
        const double t = jc.onLine[j];
        if (t >= 0.0) cand[count++] = t;
      }
    }
    for (int i = 0; i < count; ++i) {
      const double t = cand[i];
      if (!(t < simState.nextEventTime)) continue;  // would not be recorded
      const double vx = slideVel[0] + slideAccel[0] * t, vz = slideVel[1] + slideAccel[1] * t;
      if (!(vx * n[0] + vz * n[2] < 0.0)) continue;
      const double Xx = seg->pos[0] + slideVel[0] * t + slideAccel[0] * t * t / 2;
      const double Xz = seg->pos[2] + slideVel[1] * t + slideAccel[1] * t * t / 2;
      const bool insideZ = Xz >= c.cushionLineNegZ && Xz <= c.cushionLinePosZ;
      const bool insideX = q[0] > 0.0 ? Xx <= c.cushionLinePosX : Xx >= c.cushionLineNegX;
      if (insideZ && insideX) continue;
      if (!WithinJawExtent(q, Xx, Xz)) continue;
      RecordBallEvent(t);
    }
  }
}

void LoadPointQuartic(const MotionSegment* seg, const double* Q, double r2) {
  const double dx = seg->pos[0] - Q[0], dz = seg->pos[2] - Q[2];
  const double vx = slideVel[0], vz = slideVel[1], ax = slideAccel[0], az = slideAccel[1];
  simState.contactQuartic[0] = (ax * ax + az * az) / 4;
  simState.contactQuartic[1] = vx * ax + vz * az;
  simState.contactQuartic[2] = (vx * vx + vz * vz) + (dx * ax + dz * az);
  simState.contactQuartic[3] = 2 * (dx * vx + dz * vz);
  simState.contactQuartic[4] = (dx * dx + dz * dz) - r2;
  simState.contactLimit = simState.nextEventTime;
}

// How far a motion of velocity v and acceleration a can carry a ball over the window
// [-1e-6, contactLimit + 1e-3], and the most its speed can be there; unbounded without a finite
// limit.
struct ContactReach {
  double reach, speed;
  bool bounded;
};

ContactReach ReachWithin(double vx, double vz, double ax, double az) {
  const double T = simState.contactLimit + 1e-3;
  if (!(T > 0.0 && T < 1e6)) return ContactReach{0.0, 0.0, false};
  const double V = std::fabs(vx) + std::fabs(vz);
  const double A = std::fabs(ax) + std::fabs(az);
  return ContactReach{V * T + A * T * T / 2, V + A * T, true};
}

// Whether a target whose distance is at least d0 and at most d1 stays out of reach with room
// for the rounding of the searches.
bool ClearBetween(const ContactReach& r, double d0, double d1, double r2) {
  const double nearest = d0 - r.reach;
  if (!(nearest > 0.0)) return false;
  const double farthest = d1 + r.reach;
  const double slope = 2 * farthest * r.speed;
  const double margin = 1e-8 + 1e-6 * slope + 1e-9 * (farthest * farthest + r2);
  return nearest * nearest - r2 > margin;
}

// The clearance test of ContactClearWithin with the reach worked out. The larger of |px| and
// |pz| bounds the distance from below and their sum from above, which settles most targets
// without the square root; a clearance found so implies the one with the distance itself.
bool ClearOf(const ContactReach& r, double px, double pz, double r2) {
  if (!r.bounded) return false;
  const double ax = std::fabs(px), az = std::fabs(pz);
  if (ClearBetween(r, ax > az ? ax : az, ax + az, r2)) return true;
  const double d0 = std::sqrt(px * px + pz * pz);
  return ClearBetween(r, d0, d0, r2);
}

void PredictSlidingPoints(const MotionSegment* seg, const double (*centres)[3], EventCode firstCode, bool jaws) {
  const int count = jaws ? JAW_COUNT : POCKET_COUNT;
  // The reach is worked out again only when a nearer event has lowered the limit.
  double reachLimit = -1.0;
  ContactReach reach{0.0, 0.0, false};
  for (int k = 0; k < count; ++k) {
    testEventCode = firstCode + k;
    const double r2 = jaws ? JawRadiusSq(k) : tableState.cushionLines.pocketDropRadiusSq;
    simState.contactLimit = simState.nextEventTime;
    if (simState.contactLimit != reachLimit) {
      reach = ReachWithin(slideVel[0], slideVel[1], slideAccel[0], slideAccel[1]);
      reachLimit = simState.contactLimit;
    }
    const double* Q = centres[k];
    if (ClearOf(reach, seg->pos[0] - Q[0], seg->pos[2] - Q[2], r2)) {
      continue;  // whatever the search gave would lie at or beyond the limit and not be kept
    }
    LoadPointQuartic(seg, centres[k], r2);
    simState.jawTouchF = jaws ? 1 : 0;
    const double t = FirstContactTime();
    simState.jawTouchF = 0;
    if (t != NO_CONTACT_TIME) RecordBallEvent(t);
  }
}

double AcceptContact(double t) { return (t < simState.contactLimit && t >= 0.0) ? t : NO_CONTACT_TIME; }

// Bisection between an outside time lo = 0 and an inside time hi.
double BisectContact(const Quartic& q, double hi) {
  double lo = 0.0;
  double m = hi / 2;
  if (m < START_STEP_DONE) return NO_CONTACT_TIME;
  for (int pass = 0; pass < BISECT_PASSES; ++pass) {
    const double f = QF(q, m);
    if (f > 0.0) {
      if (f < 2e-9) return AcceptContact(m);
      if (m >= simState.contactLimit) return NO_CONTACT_TIME;
      lo = m;
      const double m2 = (m + hi) / 2;
      if (m2 - m < BISECT_DONE) return AcceptContact(m2);
      m = m2;
    } else {
      hi = m;
      m = (m + lo) / 2;
      if (m < START_STEP_DONE) {
        if (f < 0.0) return NO_CONTACT_TIME;
        return simState.jawTouchF ? AcceptContact(m) : NO_CONTACT_TIME;
      }
    }
  }
  return NO_CONTACT_TIME;
}
}  // namespace

EventCode PredictedEventCode() { return bestEventCode; }

double RollDistanceToTime(double s, double V) {
  if (s < 0.0 || V <= 0.0) return NO_CONTACT_TIME;
  if (s == 0.0) return 0.0;
  const double q = V * V - 2 * tableState.rollingDecel * s;
  if (q < 0.0) return NO_CONTACT_TIME;
  const double u = V - SafeSqrtInline(q);
  if (u < 0.0) return NO_CONTACT_TIME;
  return u / tableState.rollingDecel;
}

void PredictRollingPockets(const MotionSegment* seg) {
  PredictRollingPoints(seg, tableState.cushionLines.predictPocketCentres, POCKET_COUNT, EVENT_POCKET_FIRST, false);
}

void PredictRollingJawPoints(const MotionSegment* seg) {
  PredictRollingPoints(seg, tableState.cushionLines.jawPoints, JAW_COUNT, EVENT_JAW_POINT_FIRST, true);
}

void PredictRollingJawSegments(const MotionSegment* seg) {
  const double* P = seg->pos;
  const double* D = seg->dir;
  for (int j = 0; j < JAW_COUNT; ++j) {
    testEventCode = EVENT_JAW_SEGMENT_FIRST + j;
    const double* n = tableState.cushionLines.jawNormals[j];
    const double* q = tableState.cushionLines.jawSegmentPoints[j];
    const double f = -(D[0] * n[0] + D[2] * n[2]);
    if (f <= 0.0) continue;
    const double c = n[0] * (P[0] - q[0]) + n[2] * (P[2] - q[2]);
    if (c < 0.0) continue;
    const double r = c / f;
    if (!WithinJawExtent(q, P[0] + r * D[0], P[2] + r * D[2])) continue;
    ReportRoll(r, seg->speed);
  }
}

void PredictRollingCushions(const MotionSegment* seg) {
  const double* P = seg->pos;
  const double* D = seg->dir;
  const CushionLines& cl = tableState.cushionLines;
  if (D[0] < 0.0) {
    testEventCode = EVENT_CUSHION_NEG_X;
    const double c = P[0] - cl.cushionLineNegX;
    if (c >= 0.0) {
      const double r = -c / D[0];
      if (LongCushionWindow(P[2] + r * D[2])) ReportRoll(r, seg->speed);
    }
  } else if (D[0] > 0.0) {
    testEventCode = EVENT_CUSHION_POS_X;
    const double c = cl.cushionLinePosX - P[0];
    if (c >= 0.0) {
      const double r = c / D[0];
      if (LongCushionWindow(P[2] + r * D[2])) ReportRoll(r, seg->speed);
    }
  }
  if (D[2] < 0.0) {
    testEventCode = EVENT_CUSHION_NEG_Z;
    const double c = P[2] - cl.cushionLineNegZ;
    if (c >= 0.0) {
      const double r = -c / D[2];
      if (EndCushionWindow(P[0] + r * D[0])) ReportRoll(r, seg->speed);
    }
  } else if (D[2] > 0.0) {
    testEventCode = EVENT_CUSHION_POS_Z;
    const double c = cl.cushionLinePosZ - P[2];
    if (c >= 0.0) {
      const double r = c / D[2];
      if (EndCushionWindow(P[0] + r * D[0])) ReportRoll(r, seg->speed);
    }
  }
}

void PredictBallEvents() { PredictBallEventsOf(PhasesOfStep(&simState.stateQueue[simState.stateRecordIndex])); }

void PredictBallEventsOf(const StepPhases& phases) {
  // Balls at rest, off the table or in the air have no event of their own on the cloth.
  const BallMask none = phases.rest | phases.offTable | phases.airborne;
  for (BallMask m = none; m != 0; m &= m - 1) {
    BallPrediction& entry = simState.ballPredictions[std::countr_zero(m)];
    entry.time = NO_EVENT_TIME;
    entry.valid = 1;
  }
  for (BallMask m = ((BallMask{1} << BALL_SLOTS) - 1) & ~none; m != 0; m &= m - 1) {
    const int b = std::countr_zero(m);
    BallPrediction& entry = simState.ballPredictions[b];
    if (entry.valid) continue;
    simState.predictBall = b;
    const MotionSegment* seg = &simState.motionSegments[b];
    simState.nextEventTime = NO_EVENT_TIME;
    bestEventCode = b;
    switch (seg->phase) {
      case PHASE_SPINNING:
        testEventCode = b;
        RecordBallEvent(seg->rate / tableState.spinDecel);
        break;
      case PHASE_ROLLING: {
        double bestDistance = HUGE_VAL;
        if (tableState.rollingDecel > 0.0) rollBestDistance = &bestDistance;
        if (tableState.tableKind != TABLE_BILLIARDS) {
          PredictRollingPockets(seg);
          PredictRollingJawSegments(seg);
        }
        PredictRollingCushions(seg);
        if (tableState.tableKind != TABLE_BILLIARDS) PredictRollingJawPoints(seg);
        rollBestDistance = nullptr;
        testEventCode = b;
        RecordBallEvent(seg->speed / tableState.rollingDecel);
        break;
      }
      case PHASE_SLIDING:
        slideVel[0] = seg->speed * seg->dir[0];
        slideVel[1] = seg->speed * seg->dir[2];
        slideAccel[0] = tableState.slideDecel * seg->skid[0];
        slideAccel[1] = tableState.slideDecel * seg->skid[2];
        testEventCode = b;
        RecordBallEvent(seg->skidSpeed / tableState.slideFriction);
        PredictSlidingCushions(seg);
        if (tableState.tableKind != TABLE_BILLIARDS) {
          PredictSlidingJawSegments(seg);
          PredictSlidingPoints(seg, tableState.cushionLines.jawPoints, EVENT_JAW_POINT_FIRST, true);
          PredictSlidingPoints(seg, tableState.cushionLines.predictPocketCentres, EVENT_POCKET_FIRST, false);
        }
        break;
      default:
        break;
    }
    entry.time = simState.nextEventTime != NO_EVENT_TIME ? simState.nextEventTime + seg->startTime : NO_EVENT_TIME;
    entry.code = bestEventCode;
    entry.valid = 1;
  }
}

bool ContactClearWithin(double px, double pz, double vx, double vz, double ax, double az, double r2) {
  return ClearOf(ReachWithin(vx, vz, ax, az), px, pz, r2);
}

double FirstContactTime() {
  simState.contactTime = 0.0;
  const double r = ContactSearchFromStart();
  if (r == NO_CONTACT_TIME || r == BEYOND_LIMIT_TIME) return ContactSearchFromInflection();
  return r;
}

double ContactSearchFromStart() {
  const Quartic q = LoadedQuartic();
  const double D = q.c[3], E = q.c[4];
  if (D >= 0.0) return NO_CONTACT_TIME;
  double step = (E > 0.0 ? E : 0.0) / -D;
  double t = step;
  simState.contactTime = t;
  if (t >= simState.contactLimit) return BEYOND_LIMIT_TIME;
  if (step < START_STEP_DONE) return t;
  for (int pass = 0; pass < START_PASSES; ++pass) {
    const double f = QF(q, t);
    if (f <= 1e-9) return f >= -1.5e-8 ? t : NO_CONTACT_TIME;
    const double d = QdF(q, t);
    if (d >= 0.0) return NO_CONTACT_TIME;
    step = f / -d;
    t = t + step;
    simState.contactTime = t;
    if (t >= simState.contactLimit) return BEYOND_LIMIT_TIME;
    if (step < START_STEP_DONE) return t;
  }
  return NO_CONTACT_TIME;
}

double ContactSearchFromInflection() {
  const Quartic q = LoadedQuartic();
  const double A4 = 4 * q.c[0], B = q.c[1], C = q.c[2];
  if (A4 == 0.0) return NO_CONTACT_TIME;
  const double w = B * B - A4 * (2.0 / 3.0) * C;
  if (w < 0.0) return NO_CONTACT_TIME;
  double t = (std::sqrt(w) - B) / A4;
  for (int pass = 0; pass < INFLECTION_PASSES; ++pass) {
    simState.contactTime = t;
    const double f = QF(q, t);
    if (f >= 0.0) {
      const double d = QdF(q, t);
      if (d >= 0.0) return NO_CONTACT_TIME;
      if (f <= 1e-9) return t < 0.0 ? NO_CONTACT_TIME : t;
      const double step = f / -d;
      t = t + step;
      if (t >= simState.contactLimit) return NO_CONTACT_TIME;
      if (step < INFLECTION_STEP_DONE) return AcceptContact(t);
      continue;
    }
    if (t < 0.0) return NO_CONTACT_TIME;
    if (t == 0.0) return AcceptContact(0.0);
    return BisectContact(q, t);
  }
  return NO_CONTACT_TIME;
}
