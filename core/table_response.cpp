// Responses of a ball to the table: cushions, jaws, pockets, the slate and the mesh.
#include "core/table_response.h"

#include <cmath>
#include <cstring>

#include "core/physics_presets.h"
#include "core/playback.h"
#include "core/snooker_mesh.h"
#include "core/table_kind.h"
#include "core/table_mesh.h"
#include "core/vec_math.h"
#include "core/core_state.h"
#include "core/core_local.h"

namespace {
// ClassifyAfterContact applies this one limit to both the linear speed and the spin rate.
constexpr double SLOW_SPEED = 0.125;
// Smallest vertical part of the unit spin axis that counts as upright, so the axis may lean about
// 10 degrees.
constexpr double UPRIGHT_AXIS = 0.984375;
// A solid ball of radius 1 and unit mass has inertia 2/5, so a tangential impulse J changes its
// spin by 2.5 J.
constexpr double SPIN_LEVER = 2.5;
// Share of the skid speed that a friction impulse needs to end the skid. With a skid of 7 the
// impulse is 2: the velocity gives up 2 and the spin 2.5 * 2 = 5, which leaves no skid. A larger
// impulse would reverse the sliding, hence the caps built on this value.
constexpr double TWO_SEVENTHS = 2.0 / 7.0;
constexpr double CUSHION_MIN_LEAVE = 0.1;
constexpr double NOSE_MIN_LEAVE = 5.0;
constexpr double EDGE_MIN_LEAVE = 5.0;
constexpr double MESH_MIN_LEAVE = 0.1;
constexpr double NOSE_LOW = 0.125;
constexpr double FACE_RESTITUTION = 0.9;
constexpr double FACE_FRICTION = 0.1;
constexpr double SETTLE_RESTITUTION = 0.7;
constexpr double EDGE_RESTITUTION = 0.3;
constexpr double FACE_BOUNCE_SPEED = 3.0;
constexpr double VERTEX_MIN_SPEED = 10.0;
constexpr double VERTEX_MIN_IMPULSE = 10.0;
// Below this the skid has no usable direction. MeshFaceResponse also uses it as the tolerance for
// a level face.
constexpr double NO_SKID = 1e-7;

void Scale(const double* v, double k, double* out) {
  out[0] = v[0] * k;
  out[1] = v[1] * k;
  out[2] = v[2] * k;
}

// Axes of a contact. They must be orthonormal, because FromFrame undoes ToFrame only then.
struct Frame {
  double e1[3], e2[3], e3[3];
};

// `out` must not be `v`: out[0] is written while v is still needed for the other two products.
void ToFrame(const Frame& f, const double* v, double* out) {
  out[0] = Dot3(f.e1, v);
  out[1] = Dot3(f.e2, v);
  out[2] = Dot3(f.e3, v);
}

void FromFrame(const Frame& f, const double* c, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = c[0] * f.e1[i] + c[1] * f.e2[i] + c[2] * f.e3[i];
}

// Splits velocity and spin into length and unit direction, the form BallState keeps. Both
// arguments are normalised in place, so callers pass scratch arrays and must not read them as
// velocities afterwards.
void StoreMotion(BallState* s, double* v, double* w) {
  s->speed = Normalize3(v);
  std::memcpy(s->dir, v, 3 * sizeof(double));
  s->rate = Normalize3(w);
  std::memcpy(s->axis, w, 3 * sizeof(double));
}

// The shared part of the cushion model in its contact frame.
struct CushionTerms {
  // T2 and T3 are the skid direction along e2 and e3, with friction g and h. l is the spin loss, m
  // the restitution, o the normal impulse, q and op the impulses that friction acts on, and k the
  // throw.
  double T2, T3, g, h, l, m, o, q, op, k;
};

// Expects components in a frame whose e1 points from the ball into the cushion, so vc[0] is the
// approach speed. Computes only the terms; CushionRebound and CushionNoseResponse each build their
// own leaving velocity from them.
CushionTerms CushionModel(const double* vc, const double* wc) {
  CushionTerms c;
  // Velocity of the contact point, one radius along e1: v + w x e1, without its normal part.
  double T[3] = {0.0, vc[1] + wc[2], vc[2] - wc[1]};
  const double s = Normalize3(T);
  c.T2 = T[1];
  c.T3 = T[2];
  const double f = railCurve(std::fabs(vc[0]));
  c.g = CushionFriction(f);
  c.h = CushionSideFriction(f, vc, wc);
  c.l = CushionSpinLoss(f);
  c.m = CushionRestitution(f);
  c.o = (1.0 + c.m) * vc[0];
  // Friction g * q may not exceed 2/7 of the skid speed, so the impulse is cut at that value
  // divided by g.
  const double across = TWO_SEVENTHS * s / c.g;
  c.q = c.o < across ? c.o : across;
  const double u = TWO_SEVENTHS * s / c.h;
  // The cap for the side direction is soft. At c.o = u, atan(-2) cancels 1.1071 and the factor is
  // 1, so there is no jump; with c.o 10 above u it is about 1.017, and it levels off near 1.04.
  c.op = c.o > u ? u * (1.0 + 0.04 * (std::atan((c.o - u - 10.0) / 5.0) + 1.1071) / 2.6607) : c.o;
  c.k = CushionThrow(vc, wc);
  return c;
}

// Applies the torque of the friction impulses to the spin. Spin about the normal has no lever arm
// here, so it only shrinks by the share l; a loss above 1 gives zero instead of reversed spin.
void CushionSpin(const CushionTerms& c, const double* wc, double* out) {
  out[0] = c.l > 1.0 ? 0.0 : (1.0 - c.l) * wc[0];
  out[1] = wc[1] + SPIN_LEVER * c.h * c.op * c.T3;
  out[2] = wc[2] - SPIN_LEVER * c.g * c.q * c.T2;
}

bool OffTable(const BallState* s) { return s->phase == PHASE_OFF_TABLE; }

void Finish(BallState* s, MotionSegment* seg) {
  ReloadSegment(s, seg);
}

// Returns the normal impulse for the rail sound, or -1 for a ball already off the table, which
// WalkEvents takes as no sound.
double JawSegmentHit(int jaw, BallState* s, MotionSegment* seg) {
  if (OffTable(s)) return -1.0;
  // The snooker jaw normals are not stored of unit length; the rebound needs a unit normal.
  double n[3] = {tableState.cushionLines.jawNormals[jaw][0], 0.0, tableState.cushionLines.jawNormals[jaw][2]};
  NormalizeXZ(n);
  const double o = CushionRebound(s, n);
  ClassifyAfterContact(s);
  Finish(s, seg);
  return o;
}

double JawPointHit(int jaw, BallState* s, MotionSegment* seg) {
  if (OffTable(s)) return -1.0;
  // A jaw point has no face of its own, so the normal runs from the point to the ball's centre,
  // flattened to the horizontal as CushionRebound requires.
  double n[3] = {s->pos[0] - tableState.cushionLines.jawPoints[jaw][0], 0.0, s->pos[2] - tableState.cushionLines.jawPoints[jaw][2]};
  NormalizeXZ(n);
  const double o = CushionRebound(s, n);
  ClassifyAfterContact(s);
  Finish(s, seg);
  return o;
}

// Runs the handler for each queued event whose code lies in first..last, both ends included. Balls
// are changed in the record at nextRecordIndex, and a ball's segment is restarted at the current
// clock before its handler runs.
template <typename Handler>
void WalkEvents(EventCode first, EventCode last, Handler handler) {
  BallState* next = &simState.stateQueue[simState.nextRecordIndex];
  for (int p = 0; p < simState.eventCount / 2; ++p) {
    const EventCode c = simState.eventPairs[p].code;
    const int b = simState.eventPairs[p].ball;
    if (c < first || c > last || b < 0 || b >= BALL_SLOTS) continue;
    simState.motionSegments[b].startTime = simState.simClock;
    const double impact = handler(c, &next[b], &simState.motionSegments[b]);
    if (impact >= 0.0) QueueRailSound(impact);
  }
}

// Unit vector from p to the nearest point of the line through a with unit direction d.
void TowardLine(const double* p, const double* a, const double* d, double* out) {
  double ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
  // Needs d of unit length; otherwise the foot of the perpendicular lands at the wrong distance
  // along the line.
  const double along = Dot3(ap, d);
  for (int i = 0; i < 3; ++i) out[i] = (a[i] + along * d[i]) - p[i];
  Normalize3(out);
}
}  // namespace

// Chooses the phase after a horizontal contact. A ball slow in both speed and spin stops; a slow
// ball still spinning about a nearly vertical axis spins in place; everything else slides, even a
// slow ball with a tilted spin axis.
void ClassifyAfterContact(BallState* s) {
  s->phase = PHASE_SLIDING;
  if (s->speed <= SLOW_SPEED) {
    if (s->rate <= SLOW_SPEED) {
      StopBall(s);
    } else if (std::fabs(s->axis[1]) > UPRIGHT_AXIS) {
      SpinInPlace(s);
    }
  }
}

// N must be horizontal as well as unit, since the second axis is fixed to the vertical. Velocity
// and spin go into the contact frame, are changed there and are turned back.
double CushionRebound(BallState* s, const double* N, int, int) {
  double v[3], w[3];
  Scale(s->dir, s->speed, v);
  Scale(s->axis, s->rate, w);
  Frame f = {{-N[0], -N[1], -N[2]}, {0.0, 1.0, 0.0}, {0, 0, 0}};
  Cross3(f.e1, f.e2, f.e3);
  double vc[3], wc[3];
  ToFrame(f, v, vc);
  ToFrame(f, w, wc);
  const CushionTerms c = CushionModel(vc, wc);
  // Negative means away from the cushion. A weak rebound has the minimum added to it: -0.05
  // becomes -0.15.
  double vn = -c.m * vc[0];
  if (std::fabs(vn) < CUSHION_MIN_LEAVE) vn = vn - CUSHION_MIN_LEAVE;
  double vy = vc[1] - c.g * c.q * c.T2;
  double vs = vc[2] - c.h * c.op * c.T3;
  // Half of the throw goes sideways and half into the normal speed, where a negative throw slows
  // the rebound.
  vs = vs + c.k / 2;
  vn = vn - c.k / 2;
  // A throw against the rebound could leave the ball heading into the cushion, to meet it
  // again at once, gaining speed with every repeat: it always leaves at the minimum speed.
  if (vn > -CUSHION_MIN_LEAVE) vn = -CUSHION_MIN_LEAVE;
  double nv[3] = {vn, vy, vs}, nw[3];
  CushionSpin(c, wc, nw);
  double vel[3], spin[3];
  FromFrame(f, nv, vel);
  FromFrame(f, nw, spin);
  // This rebound is for balls on the slate, so the vertical velocity that friction produced is
  // dropped.
  vel[1] = 0.0;
  StoreMotion(s, vel, spin);
  return c.o;
}

double CushionHit(EventCode code, BallState* s, MotionSegment* seg) {
  if (OffTable(s)) return -1.0;
  const double o = CushionRebound(s, tableState.cushionNormals[code - EVENT_CUSHION_NEG_X]);
  const double W = tableState.tableGeometry.tableHalfWidth, L = tableState.tableGeometry.tableHalfLength;
  // Keeps the centre at least one radius inside each cushion line: with a half width of 30, x
  // stays within -29..29. The segment is reloaded only after this and the classification.
  if (s->pos[0] < 1.0 - W) s->pos[0] = 1.0 - W;
  if (s->pos[0] > W - 1.0) s->pos[0] = W - 1.0;
  if (s->pos[2] < 1.0 - L) s->pos[2] = 1.0 - L;
  if (s->pos[2] > L - 1.0) s->pos[2] = L - 1.0;
  ClassifyAfterContact(s);
  Finish(s, seg);
  return o;
}

void PocketEvents() {
  BallState* next = &simState.stateQueue[simState.nextRecordIndex];
  for (int p = 0; p < simState.eventCount / 2; ++p) {
    const EventCode c = simState.eventPairs[p].code;
    const int b = simState.eventPairs[p].ball;
    if (c < EVENT_POCKET_FIRST || c >= EVENT_POCKET_FIRST + POCKET_COUNT || b < 0 || b >= BALL_SLOTS) continue;
    BallState* s = &next[b];
    MotionSegment* seg = &simState.motionSegments[b];
    seg->startTime = simState.simClock;
    // A ball already off the table is skipped, so a second pocket event makes no second sound.
    // Once the phase is set below, the cushion and jaw handlers ignore the ball too.
    if (OffTable(s)) continue;
    s->phase = PHASE_OFF_TABLE;
    seg->phase = PHASE_OFF_TABLE;
    seg->speed = s->speed;
    QueuePocketSound(s->speed);
  }
}

void CushionEvents() { WalkEvents(EVENT_CUSHION_NEG_X, EVENT_CUSHION_POS_Z, CushionHit); }

void JawSegmentEvents() {
  WalkEvents(EVENT_JAW_SEGMENT_FIRST, EVENT_JAW_SEGMENT_FIRST + JAW_COUNT - 1,
             [](EventCode c, BallState* s, MotionSegment* seg) { return JawSegmentHit(c - EVENT_JAW_SEGMENT_FIRST, s, seg); });
}

void JawPointEvents() {
  WalkEvents(EVENT_JAW_POINT_FIRST, EVENT_JAW_POINT_FIRST + JAW_COUNT - 1,
             [](EventCode c, BallState* s, MotionSegment* seg) { return JawPointHit(c - EVENT_JAW_POINT_FIRST, s, seg); });
}

// Positive y points down, so vy is positive on arrival and the rebound is negative. Spin about the
// vertical is left alone.
double BounceOnSlate(BallState* s) {
  double v[3], w[3];
  Scale(s->dir, s->speed, v);
  Scale(s->axis, s->rate, w);
  const double vy = v[1];
  // Horizontal velocity of the lowest point of the ball, where the spin adds to or offsets the
  // travel.
  const double c = v[0] - w[2], d = v[2] + w[0];
  const double e = SafeSqrt(c * c + d * d);
  if (e >= NO_SKID) {
    const double f = SlateFriction(vy);
    const double r = SlateRestitution(vy);
    double ny = -r * vy;
    double h = (r + 1.0) * vy * f;
    if (h > TWO_SEVENTHS * e) h = TWO_SEVENTHS * e;
    // Ends a series of ever smaller bounces: arriving at 1.8 with restitution 0.5 gives 0.9, which
    // becomes 0, and ClassifyMotion then sees no vertical speed.
    if (std::fabs(ny) < 1.0) ny = 0.0;
    v[1] = ny;
    v[0] = v[0] - (c / e) * h;
    v[2] = v[2] - (d / e) * h;
    w[0] = w[0] - SPIN_LEVER * (d / e) * h;
    w[2] = w[2] + SPIN_LEVER * (c / e) * h;
  } else {
    double ny = -SlateRestitution(vy) * vy;
    if (std::fabs(ny) < 1.0) ny = 0.0;
    v[1] = ny;
  }
  StoreMotion(s, v, w);
  ClassifyMotion(s);
  return vy;
}

// `edge` is six doubles, the two ends of the nose line. The ball always leaves airborne, and the
// result is the approach speed, not the impulse CushionRebound returns.
double CushionNoseResponse(BallState* s, const double* edge) {
  double v[3], w[3];
  Scale(s->dir, s->speed, v);
  Scale(s->axis, s->rate, w);
  const double H = std::fabs(s->pos[1]);
  const double* a = edge;
  const double* b = edge + 3;
  Frame f;
  // Well off the slate, the normal runs from the centre to the nearest point of the nose line, so
  // the ball can be thrown up or down. Near the slate the nose is treated as an upright wall.
  if (H >= NOSE_LOW) {
    double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    Normalize3(d);
    TowardLine(s->pos, a, d, f.e1);
    std::memcpy(f.e3, d, sizeof d);
    Cross3(f.e3, f.e1, f.e2);
  } else {
    f.e1[0] = f.e1[1] = f.e1[2] = 0.0;
    // An edge that runs along z is a wall facing x, and otherwise one facing z; the sign points e1
    // from the ball to the edge.
    if (a[2] != b[2]) {
      f.e1[0] = a[0] >= s->pos[0] ? 1.0 : -1.0;
    } else {
      f.e1[2] = a[2] >= s->pos[2] ? 1.0 : -1.0;
    }
    f.e2[0] = 0.0;
    f.e2[1] = 1.0;
    f.e2[2] = 0.0;
    Cross3(f.e1, f.e2, f.e3);
  }
  double vc[3], wc[3];
  ToFrame(f, v, vc);
  ToFrame(f, w, wc);
  const CushionTerms c = CushionModel(vc, wc);
  const double impact = std::fabs(vc[0]);
  double vn = -c.m * vc[0];
  if (std::fabs(vn) < NOSE_MIN_LEAVE) vn = vn - NOSE_MIN_LEAVE;
  double vy;
  if (H >= NOSE_LOW) {
    vy = vc[1] - c.g * c.q * c.T2;
  } else {
    double rising = vc[1];
    // Upward speed is negative here. It is scaled by 0.875 at H = 0 and by 1 at H = 0.125, while
    // friction grows from zero to full, so the result meets the branch above without a jump.
    if (rising < 0.0) rising = rising * (1.0 - (NOSE_LOW - H));
    vy = rising - H * c.T2 * c.g * c.q / NOSE_LOW;
  }
  const double vs = vc[2] - c.h * c.op * c.T3 + c.k;
  double nv[3] = {vn, vy, vs}, nw[3];
  CushionSpin(c, wc, nw);
  double vel[3], spin[3];
  FromFrame(f, nv, vel);
  FromFrame(f, nw, spin);
  StoreMotion(s, vel, spin);
  s->phase = PHASE_AIRBORNE;
  return impact;
}

// Adds only the shortfall along `away`: a ball closing at 2 gets 2.1 and leaves at 0.1. Sideways
// motion and spin stay as they were, and a ball that has settled on the mesh is not moved.
void KeepLeavingMesh(BallState* s, const double* away) {
  if (s->phase != PHASE_AIRBORNE) return;
  double v[3], w[3];
  Scale(s->dir, s->speed, v);
  const double d = Dot3(v, away);
  if (d >= MESH_MIN_LEAVE) return;
  for (int i = 0; i < 3; ++i) v[i] += (MESH_MIN_LEAVE - d) * away[i];
  Scale(s->axis, s->rate, w);
  StoreMotion(s, v, w);
}

double MeshFaceResponse(BallState* s, const double* normal, EventCode code) {
  // A copy, so that the snooker rounding can replace the normal without touching the mesh.
  double N[3] = {normal[0], normal[1], normal[2]};
  if (tableState.tableKind == TABLE_SNOOKER) RoundJawFaceNormal(s, normal, N, code);
  double v[3], w[3];
  Scale(s->dir, s->speed, v);
  Scale(s->axis, s->rate, w);
  const double d = Dot3(v, N);
  double wN[3];
  Cross3(w, N, wN);
  double t[3];
  // Skid at the contact point, which lies at -N from the centre: v - w x N, less the normal part.
  for (int i = 0; i < 3; ++i) t[i] = v[i] - d * N[i] - wN[i];
  const double e = Normalize3(t);
  // Without skid there is no direction for the first frame axis, so this case is handled apart and
  // without friction.
  if (e < NO_SKID) {
    v[1] = -SETTLE_RESTITUTION * v[1];
    if (std::fabs(v[1]) >= 0.1) {
      StoreMotion(s, v, w);
      ClassifyMotion(s);
    } else {
      s->speed = 0.0;
      s->rate = 0.0;
      s->phase = PHASE_OFF_TABLE;
    }
    return std::fabs(d);
  }
  Frame f;
  std::memcpy(f.e1, t, sizeof t);
  // The second axis points into the face, which makes vc[1] the approach speed.
  Scale(N, -1.0, f.e2);
  Cross3(f.e1, f.e2, f.e3);
  double vc[3], wc[3];
  ToFrame(f, v, vc);
  ToFrame(f, w, wc);
  double g = (FACE_RESTITUTION + 1.0) * FACE_FRICTION * vc[1];
  if (g > TWO_SEVENTHS * e) g = TWO_SEVENTHS * e;
  const double va = vc[0] - g;
  double vn = FACE_RESTITUTION * vc[1];
  MotionPhase phase = PHASE_AIRBORNE;
  // A rebound above 3 is kept. A weaker one is raised to 3 on a sloping face, or on a level one
  // while the ball still moves along it, so the ball can rest only on a level face. For example,
  // arriving at 3 gives 2.7, which becomes 3.
  if (vn > FACE_BOUNCE_SPEED) {
    vn = -vn;
  } else if (f.e2[0] * f.e2[0] + f.e2[2] * f.e2[2] >= NO_SKID) {
    vn = -FACE_BOUNCE_SPEED;
  } else if (va * va + vc[2] * vc[2] >= 0.1) {
    vn = -FACE_BOUNCE_SPEED;
  } else {
    vn = 0.0;
    phase = PHASE_OFF_TABLE;  // settled on a level face of the mesh, out of play
  }
  double nv[3] = {va, vn, vc[2]};
  double nw[3] = {wc[0], wc[1], wc[2] + SPIN_LEVER * g};
  double vel[3], spin[3];
  FromFrame(f, nv, vel);
  FromFrame(f, nw, spin);
  StoreMotion(s, vel, spin);
  s->phase = phase;
  return std::fabs(d);
}

double MeshEdgeResponse(BallState* s, const double* edgeIn, EventCode code) {
  double edge[6];
  // Works on a copy because the snooker rounding may move the edge.
  std::memcpy(edge, edgeIn, sizeof edge);
  if (tableState.tableKind == TABLE_SNOOKER) RoundJawTangentEdge(s, edge, code);
  double v[3], w[3];
  Scale(s->dir, s->speed, v);
  Scale(s->axis, s->rate, w);
  Frame f;
  f.e1[0] = edge[3] - edge[0];
  f.e1[1] = edge[4] - edge[1];
  f.e1[2] = edge[5] - edge[2];
  Normalize3(f.e1);
  // The second axis points from the centre to the edge, so a positive vn is an approach.
  TowardLine(s->pos, edge, f.e1, f.e2);
  Cross3(f.e1, f.e2, f.e3);
  double vc[3], wc[3];
  ToFrame(f, v, vc);
  ToFrame(f, w, wc);
  const double va = vc[0], vn = vc[1], vs = vc[2];
  const double wa = wc[0], ws = wc[2];
  // Contact point velocity v + w x e2; its part along the normal is left out.
  double T[3] = {va - ws, 0.0, vs + wa};
  const double sk = Normalize3(T);
  const CushionCoefficients& k = tableState.cushionCoefficients;
  // One impulse, capped through the friction across the edge, drives the friction in both
  // directions.
  double u = (1.0 + EDGE_RESTITUTION) * vn;
  const double cap = TWO_SEVENTHS * sk / k.edgeFrictionAcross;
  if (u > cap) u = cap;
  // A slow edge hit leaves at a floor speed added to the restitution, as at the cushion nose.
  double nvn = -EDGE_RESTITUTION * vn;
  // Arriving at 10 gives -3 and leaves at 8; arriving at 20 gives -6, which stands.
  if (std::fabs(nvn) < EDGE_MIN_LEAVE) nvn = nvn - EDGE_MIN_LEAVE;
  double nv[3] = {va - k.edgeFrictionAlong * u * T[0], nvn, vs - k.edgeFrictionAcross * u * T[2]};
  double nw[3] = {wa - SPIN_LEVER * k.edgeFrictionAcross * u * T[2], wc[1], ws + SPIN_LEVER * k.edgeFrictionAlong * u * T[0]};
  double vel[3], spin[3];
  FromFrame(f, nv, vel);
  FromFrame(f, nw, spin);
  StoreMotion(s, vel, spin);
  s->phase = PHASE_AIRBORNE;
  return std::fabs(vn);
}

double MeshVertexResponse(BallState* s, const double* P, EventCode code) {
  if (tableState.tableKind == TABLE_SNOOKER && IsPocketPieceCode(s, P, code)) {
    // A point has no direction, so both ends are P and the edge response gets its tangent from the
    // snooker rounding.
    double edge[6] = {P[0], P[1], P[2], P[0], P[1], P[2]};
    return MeshEdgeResponse(s, edge, code);
  }
  // Raises the speed before the impulse is worked out; the direction is kept.
  if (s->speed < VERTEX_MIN_SPEED) s->speed = VERTEX_MIN_SPEED;
  double v[3], w[3];
  Scale(s->dir, s->speed, v);
  Scale(s->axis, s->rate, w);
  // Used as the unit normal without normalising, which relies on the centre being one radius from
  // the vertex at contact.
  double r[3] = {s->pos[0] - P[0], s->pos[1] - P[1], s->pos[2] - P[2]};
  const double d = Dot3(v, r);
  // Skid of the contact point (at -r from the centre) and the friction's torque, signed as
  // in the face and edge responses so that sliding turns the spin toward rolling.
  double wr[3];
  Cross3(w, r, wr);
  double t[3];
  for (int i = 0; i < 3; ++i) t[i] = v[i] - d * r[i] - wr[i];
  Normalize3(t);
  const CushionCoefficients& k = tableState.cushionCoefficients;
  double J = (1.0 + k.vertexRestitution) * d;
  // d is negative on approach, and so is J. With d = -4 and a J of -6 the floor makes it -10, and
  // the ball leaves at -4 + 10 = 6.
  if (std::fabs(J) < VERTEX_MIN_IMPULSE) J = -VERTEX_MIN_IMPULSE;
  for (int i = 0; i < 3; ++i) v[i] = v[i] - J * r[i];
  double rt[3];
  Cross3(r, t, rt);
  for (int i = 0; i < 3; ++i) w[i] = w[i] + std::fabs(J) * SPIN_LEVER * k.vertexFriction * rt[i];
  StoreMotion(s, v, w);
  s->phase = PHASE_AIRBORNE;
  return std::fabs(d);
}
