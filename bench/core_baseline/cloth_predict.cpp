// The single-ball cloth predictions: a frozen copy of core/cloth_predict.cpp as it stood
// before the event loop was made cheaper. bench/core_bench.cpp runs it beside the live core,
// in a namespace of its own over the same shared records, and checks that both give the same
// events and the same final positions.
#include "core/cloth_predict.h"

#include <cmath>

#include "core/physics_presets.h"
#include "core/table_kind.h"
#include "core/vec_math.h"
#include "bench/core_baseline/baseline.h"
#include "core/core_state.h"

namespace core_baseline {

// Ball index the predictors are working on. PredictBallEvents sets it per recomputed ball, and
// PredictPairEvents overwrites it with its row index.
int predictBall = 0;
// Highest degree first: squared distance between the centres minus squared contact distance, as a
// function of time. Positive means apart, zero touching, negative overlapping. It must be loaded
// together with contactLimit before FirstContactTime runs, and the pair predictions share it.
double contactQuartic[5];
// Exclusive upper bound for a contact, in time relative to the start of the search.
double contactLimit = 0.0;
double contactTime = 0.0;
// Raised only around the jaw point searches. It lets BisectContact accept an exact touch at
// practically zero time, which a pocket search rejects.
int jawTouchF = 0;

namespace {
// Code of the candidate under test. It has to be set before RecordBallEvent, which copies it to
// bestEventCode when the candidate wins.
EventCode testEventCode = 0;
EventCode bestEventCode = 0;
// Velocity and constant acceleration of the sliding ball. PredictBallEvents fills both before the
// sliding predictors, which take the path as p + v*t + a*t*t/2.
double slideVel[2];    // x, z
double slideAccel[2];  // x, z

// Widens the cushion windows at the corner ends and narrows the side pocket gap, so a path right
// at an edge still meets the cushion.
constexpr double EDGE_SLACK = 1.0 / 32768.0;  // 2^-15
// Compared with twice the distance to the line, so a ball within 1/512 of a cushion line counts as
// on it; for jaw lines that is 1/128.
constexpr double ON_CUSHION_LINE = 1.0 / 256.0;
constexpr double ON_JAW_LINE = 1.0 / 64.0;
constexpr double START_STEP_DONE = 6e-8;
constexpr double INFLECTION_STEP_DONE = 4.8e-7;
constexpr double BISECT_DONE = 0.00025;
constexpr int START_PASSES = 51;
constexpr int INFLECTION_PASSES = 50;
constexpr int BISECT_PASSES = 200;

// nextEventTime serves here as the running minimum, relative to the segment start. The comparison
// is strict, so on a tie the candidate recorded first keeps its code and the order of the
// predictors matters.
void RecordBallEvent(double t) {
  if (t < simState.nextEventTime) {
    simState.nextEventTime = t;
    bestEventCode = testEventCode;
  }
}

double QF(double t) {
  const double* c = contactQuartic;
  return (((c[0] * t + c[1]) * t + c[2]) * t + c[3]) * t + c[4];
}

double QdF(double t) {
  const double* c = contactQuartic;
  return ((4 * c[0] * t + 3 * c[1]) * t + 2 * c[2]) * t + c[3];
}

void ReportRoll(double s, double V) {
  const double t = core_baseline::RollDistanceToTime(s, V);
  if (t != NO_CONTACT_TIME) RecordBallEvent(t);
}

// The jaw segment runs from q away from the table; only one coordinate is compared.
bool WithinJawExtent(const double* q, double Xx, double Xz) {
  // The position of q picks the coordinate: near a long side x is compared, otherwise z near an
  // end. With a half width of 10, q[0] = -9.5 lies in the negative strip and accepts Xx <= -9.5. A
  // q in neither strip rejects the hit.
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
  // Two spans of z are cushion, between the side opening and each corner opening. With half length
  // 50, corner opening 3 and side opening 2, |z| from 2 to 47 is accepted, give or take
  // EDGE_SLACK.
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

// The index order of the jaw points matters on a snooker table: 0 to 3 use the side radius, the
// rest the corner radius. Other tables use a radius of 1.
double JawRadiusSq(int j) {
  if (tableState.tableKind != TABLE_SNOOKER) return 1.0;
  return j < 4 ? tableState.cushionLines.sideJawPointRadiusSq : tableState.cushionLines.cornerJawPointRadiusSq;
}

void PredictRollingPoints(const MotionSegment* seg, const double (*centres)[3], int count, EventCode firstCode,
                          bool jaws) {
  for (int k = 0; k < count; ++k) {
    testEventCode = firstCode + k;
    const double dx = centres[k][0] - seg->pos[0], dz = centres[k][2] - seg->pos[2];
    // d is the distance along the path to the closest approach, and e the squared radius minus the
    // squared miss distance. A point 10 ahead and 0.6 aside with radius 1 gives e = 0.64, so the
    // touch comes at 10 - 0.8 = 9.2. This needs a unit direction.
    const double d = seg->dir[0] * dx + seg->dir[2] * dz;
    if (d < 0.0) continue;
    const double r2 = jaws ? JawRadiusSq(k) : tableState.cushionLines.pocketDropRadiusSq;
    const double e = r2 + d * d - (dx * dx + dz * dz);
    // An exact graze (e = 0) counts as a touch of a jaw point but not as a drop into a pocket.
    if (jaws ? e < 0.0 : e <= 0.0) continue;
    double s = d - std::sqrt(e);
    // A negative distance means the ball is already inside the circle and still approaching, so
    // the event is due at once.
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
  // Solves p + u*t + alpha*t*t/2 = lambda, with g twice the distance left. A negative q below
  // means the ball turns back before it reaches the line.
  const double g = 2 * (lambda - p);
  if (std::fabs(g) >= ON_CUSHION_LINE) {
    const double q = g * alpha + u * u;
    if (q < 0.0) return;
    const double s = std::sqrt(q);
    // Both roots are written without dividing by alpha, so a path with no acceleration across the
    // line works too. For g = 4, u = 2, alpha = 0, s is 2: the first root is skipped and the
    // second gives 4 / 4 = 1.
    if (s - u != 0.0) {
      const double t1 = -g / (s - u);
      if (t1 >= 0.0) cand[n++] = t1;
    }
    if (s + u != 0.0) {
      const double t2 = g / (s + u);
      if (t2 >= 0.0) cand[n++] = t2;
    }
  } else {
    // Treated as exactly on the line: it is there now and again when the curve returns. For u = 3
    // and alpha = -2 the return is at t = 3.
    cand[n++] = 0.0;
    if (alpha != 0.0) {
      const double t = -2 * u / alpha;
      if (t >= 0.0) cand[n++] = t;
    }
  }
  testEventCode = code;
  for (int i = 0; i < n; ++i) {
    const double t = cand[i];
    const double along = u + alpha * t;
    // Only a crossing directed out of the table is a hit; without this a ball leaving the cushion
    // would strike it again at time 0.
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

// A curved path can reverse, so all four lines are tried, where the rolling version picks lines by
// the sign of the direction.
void PredictSlidingCushions(const MotionSegment* seg) {
  const CushionLines& c = tableState.cushionLines;
  SlidingLine(c.cushionLineNegX, seg->pos[0], slideVel[0], slideAccel[0], false, true, seg, EVENT_CUSHION_NEG_X);
  SlidingLine(c.cushionLinePosX, seg->pos[0], slideVel[0], slideAccel[0], true, true, seg, EVENT_CUSHION_POS_X);
  SlidingLine(c.cushionLineNegZ, seg->pos[2], slideVel[1], slideAccel[1], false, false, seg, EVENT_CUSHION_NEG_Z);
  SlidingLine(c.cushionLinePosZ, seg->pos[2], slideVel[1], slideAccel[1], true, false, seg, EVENT_CUSHION_POS_Z);
}

void PredictSlidingJawSegments(const MotionSegment* seg) {
  const CushionLines& c = tableState.cushionLines;
  for (int j = 0; j < JAW_COUNT; ++j) {
    testEventCode = EVENT_JAW_SEGMENT_FIRST + j;
    const double* n = c.jawNormals[j];
    const double* q = c.jawSegmentPoints[j];
    const double vn = slideVel[0] * n[0] + slideVel[1] * n[2];
    const double an = slideAccel[0] * n[0] + slideAccel[1] * n[2];
    // Same root forms as in SlidingLine, taken along the jaw normal: vn and an are the velocity
    // and acceleration on it, and g is twice the signed distance from the ball to the jaw line.
    const double g = 2 * ((q[0] - seg->pos[0]) * n[0] + (q[2] - seg->pos[2]) * n[2]);
    double cand[2];
    int count = 0;
    if (std::fabs(g) >= ON_JAW_LINE) {
      const double w = an * g + vn * vn;
      if (w < 0.0) continue;
      const double s = std::sqrt(w);
      if (s - vn != 0.0) {
        const double t = -g / (s - vn);
        if (t >= 0.0) cand[count++] = t;
      }
      if (s + vn != 0.0) {
        const double t = g / (s + vn);
        if (t >= 0.0) cand[count++] = t;
      }
    } else {
      cand[count++] = 0.0;
      if (an != 0.0) {
        const double t = -2 * vn / an;
        if (t >= 0.0) cand[count++] = t;
      }
    }
    for (int i = 0; i < count; ++i) {
      const double t = cand[i];
      const double vx = slideVel[0] + slideAccel[0] * t, vz = slideVel[1] + slideAccel[1] * t;
      // The ball must be moving against the normal, into the jaw, at the time of the crossing.
      if (!(vx * n[0] + vz * n[2] < 0.0)) continue;
      const double Xx = seg->pos[0] + slideVel[0] * t + slideAccel[0] * t * t / 2;
      const double Xz = seg->pos[2] + slideVel[1] * t + slideAccel[1] * t * t / 2;
      // The jaw line also extends across the table. A crossing still within the cushion lines is
      // on that extension and not on the jaw.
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
  // Expansion of |d + v*t + a*t*t/2| squared minus r2. For d = -5, v = 2, no acceleration and r2 =
  // 1 it is 4*t*t - 20*t + 24, whose first root t = 2 leaves the ball 1 from the point.
  contactQuartic[0] = (ax * ax + az * az) / 4;
  contactQuartic[1] = vx * ax + vz * az;
  contactQuartic[2] = (vx * vx + vz * vz) + (dx * ax + dz * az);
  contactQuartic[3] = 2 * (dx * vx + dz * vz);
  contactQuartic[4] = (dx * dx + dz * dz) - r2;
  // Only a contact earlier than the best event so far is of use, so each recorded event shortens
  // the searches after it.
  contactLimit = simState.nextEventTime;
}

void PredictSlidingPoints(const MotionSegment* seg, const double (*centres)[3], EventCode firstCode, bool jaws) {
  const int count = jaws ? JAW_COUNT : POCKET_COUNT;
  for (int k = 0; k < count; ++k) {
    testEventCode = firstCode + k;
    LoadPointQuartic(seg, centres[k], jaws ? JawRadiusSq(k) : tableState.cushionLines.pocketDropRadiusSq);
    jawTouchF = jaws ? 1 : 0;
    const double t = core_baseline::FirstContactTime();
    jawTouchF = 0;
    if (t != NO_CONTACT_TIME) RecordBallEvent(t);
  }
}

double AcceptContact(double t) { return (t < contactLimit && t >= 0.0) ? t : NO_CONTACT_TIME; }

// Bisection between an outside time lo = 0 and an inside time hi.
double BisectContact(double hi) {
  double lo = 0.0;
  double m = hi / 2;
  // The contact is taken to lie between now and hi. An interval this short leaves nothing to
  // separate from time 0.
  if (m < START_STEP_DONE) return NO_CONTACT_TIME;
  for (int pass = 0; pass < BISECT_PASSES; ++pass) {
    const double f = QF(m);
    if (f > 0.0) {
      if (f < 2e-9) return AcceptContact(m);
      // Still outside at or past the limit, so the contact comes too late to matter.
      if (m >= contactLimit) return NO_CONTACT_TIME;
      lo = m;
      const double m2 = (m + hi) / 2;
      // The step is half of what remains of the interval, so the returned time is within
      // BISECT_DONE of its upper end.
      if (m2 - m < BISECT_DONE) return AcceptContact(m2);
      m = m2;
    } else {
      hi = m;
      m = (m + lo) / 2;
      // The inside end has closed in on time 0, so no approach from outside was found. An exact
      // zero is accepted only for a jaw point.
      if (m < START_STEP_DONE) {
        if (f < 0.0) return NO_CONTACT_TIME;
        return jawTouchF ? AcceptContact(m) : NO_CONTACT_TIME;
      }
    }
  }
  return NO_CONTACT_TIME;
}
}  // namespace

EventCode PredictedEventCode() { return bestEventCode; }

double RollDistanceToTime(double s, double V) {
  // Takes the earlier root of s = V*t - decel*t*t/2. With V = 10, decel = 2 and s = 9, q is 64 and
  // t = (10 - 8) / 2 = 1. A negative q means the ball stops short. A ball without speed gets no
  // contact, even at distance 0.
  if (s < 0.0 || V <= 0.0) return NO_CONTACT_TIME;
  if (s == 0.0) return 0.0;
  const double q = V * V - 2 * tableState.rollingDecel * s;
  if (q < 0.0) return NO_CONTACT_TIME;
  const double u = V - SafeSqrt(q);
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
    // f is the closing rate along the normal per unit of path and c the distance to the line, so c
    // = 3 and f = 0.6 meet after a path of 5. A ball moving away or already behind the line is
    // skipped.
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
  // The sign of each direction component leaves at most one line per axis, and a component of zero
  // rules out the division. A ball already beyond the line gets no event from it.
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

// Recomputes only entries whose valid flag is clear. It uses simState.nextEventTime as scratch, so
// the value held there before the call is lost.
void PredictBallEvents() {
  for (int b = 0; b < BALL_SLOTS; ++b) {
    const BallState& st = simState.stateQueue[simState.stateRecordIndex + b];
    BallPrediction& entry = simState.ballPredictions[b];
    if (st.phase == PHASE_REST || st.phase == PHASE_OFF_TABLE || st.phase == PHASE_AIRBORNE) {
      entry.time = NO_EVENT_TIME;
      entry.valid = 1;
      continue;
    }
    if (entry.valid) continue;
    predictBall = b;
    const MotionSegment* seg = &simState.motionSegments[b];
    simState.nextEventTime = NO_EVENT_TIME;
    // A plain ball index as code stands for the end of the ball's own phase; the other codes name
    // what it hits.
    bestEventCode = b;
    switch (seg->phase) {
      case PHASE_SPINNING:
        testEventCode = b;
        RecordBallEvent(seg->rate / tableState.spinDecel);
        break;
      case PHASE_ROLLING:
        if (tableState.tableKind != TABLE_BILLIARDS) {
          core_baseline::PredictRollingPockets(seg);
          core_baseline::PredictRollingJawSegments(seg);
        }
        core_baseline::PredictRollingCushions(seg);
        if (tableState.tableKind != TABLE_BILLIARDS) core_baseline::PredictRollingJawPoints(seg);
        // The predictors above have overwritten the test code, so it is set back. Recording the
        // stop last lets a contact at the same time win.
        testEventCode = b;
        RecordBallEvent(seg->speed / tableState.rollingDecel);
        break;
      case PHASE_SLIDING:
        slideVel[0] = seg->speed * seg->dir[0];
        slideVel[1] = seg->speed * seg->dir[2];
        slideAccel[0] = tableState.slideDecel * seg->skid[0];
        slideAccel[1] = tableState.slideDecel * seg->skid[2];
        testEventCode = b;
        // Slip runs out at this time. Recorded first, it bounds the point searches through
        // contactLimit and wins ties.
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
    // Segment-relative time becomes clock time here; the sentinel must pass through unshifted to
    // stay recognisable.
    entry.time = simState.nextEventTime != NO_EVENT_TIME ? simState.nextEventTime + seg->startTime : NO_EVENT_TIME;
    entry.code = bestEventCode;
    entry.valid = 1;
  }
}

double FirstContactTime() {
  contactTime = 0.0;
  const double r = core_baseline::ContactSearchFromStart();
  // A failed first search is not final: a curved path can miss on its first approach and close in
  // again later.
  if (r == NO_CONTACT_TIME || r == BEYOND_LIMIT_TIME) return core_baseline::ContactSearchFromInflection();
  return r;
}

double ContactSearchFromStart() {
  const double D = contactQuartic[3], E = contactQuartic[4];
  // Newton steps from time 0, which need an approaching start. An overlap clamps the first step to
  // 0 and reports contact at once. For 4*t*t - 20*t + 24 the first steps reach 1.2 and then about
  // 1.75, closing on 2 from outside.
  if (D >= 0.0) return NO_CONTACT_TIME;
  double step = (E > 0.0 ? E : 0.0) / -D;
  double t = step;
  contactTime = t;
  if (t >= contactLimit) return BEYOND_LIMIT_TIME;
  if (step < START_STEP_DONE) return t;
  for (int pass = 0; pass < START_PASSES; ++pass) {
    const double f = QF(t);
    // A value slightly below zero is rounding at the touch; anything deeper is an overshoot and is
    // left to the second search.
    if (f <= 1e-9) return f >= -1.5e-8 ? t : NO_CONTACT_TIME;
    const double d = QdF(t);
    if (d >= 0.0) return NO_CONTACT_TIME;
    step = f / -d;
    t = t + step;
    contactTime = t;
    if (t >= contactLimit) return BEYOND_LIMIT_TIME;
    if (step < START_STEP_DONE) return t;
  }
  return NO_CONTACT_TIME;
}

double ContactSearchFromInflection() {
  const double A4 = 4 * contactQuartic[0], B = contactQuartic[1], C = contactQuartic[2];
  if (A4 == 0.0) return NO_CONTACT_TIME;
  // Starts at the later root of the second derivative. Past it the curve is convex, so Newton
  // steps from outside approach the crossing without passing it. With no relative acceleration
  // there is no such point.
  const double w = B * B - A4 * (2.0 / 3.0) * C;
  if (w < 0.0) return NO_CONTACT_TIME;
  double t = (std::sqrt(w) - B) / A4;
  for (int pass = 0; pass < INFLECTION_PASSES; ++pass) {
    contactTime = t;
    const double f = QF(t);
    if (f >= 0.0) {
      const double d = QdF(t);
      if (d >= 0.0) return NO_CONTACT_TIME;
      if (f <= 1e-9) return t < 0.0 ? NO_CONTACT_TIME : t;
      const double step = f / -d;
      t = t + step;
      if (t >= contactLimit) return NO_CONTACT_TIME;
      if (step < INFLECTION_STEP_DONE) return AcceptContact(t);
      continue;
    }
    if (t < 0.0) return NO_CONTACT_TIME;
    if (t == 0.0) return AcceptContact(0.0);
    // Already inside at the inflection, so the crossing is sought between time 0 and t.
    return BisectContact(t);
  }
  return NO_CONTACT_TIME;
}
}  // namespace core_baseline
