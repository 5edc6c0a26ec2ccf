// The cue clearance tests: the cue's contact with balls and the listed table polygons, and the
// least elevation a stroke needs to clear them.
#include "game/cue_clearance.h"

#include <cmath>

#include "core/core.h"
#include "game/game_services.h"
#include "opponent/opponent.h"
#include "rules/rules.h"
#include "scene/scene_model.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "opponent/opponent_state.h"
#include "scene/scene_state.h"

namespace {

// Tests whether the cue touches a ball or table polygon, and works out how far a stroke must be
// raised to clear them. For contact, PlaceCueStick must first fill gameState.placedCue, which the
// ball and polygon tests then read; CueStickCollides runs them in that order. For lift,
// LiftCueToClear has SetupCueLift fill the shared lift record, asks for the angle each obstacle
// needs and keeps the largest. ListedPolygon supplies world-space polygons to both. Lengths are in
// ball radii, and y grows downward, so a higher point has the smaller y.
constexpr double CONE_SQ_A = 30.3984375 * 30.3984375;
// Square of the cosine of the cone's half-angle.
const double coneCosSq = CONE_SQ_A / (CONE_SQ_A + CUE_TIP_RADIUS * CUE_TIP_RADIUS);
// At this distance from the apex the cone of coneCosSq has the radius CUE_TIP_RADIUS, so this
// number and the one in CONE_SQ_A must change together.
constexpr double APEX_TO_TIP = 30.3984375;
constexpr double APEX_TO_BUTT = 81.0625;
constexpr double HALF_WIDTH = 0.5;
constexpr double RADIUS_GROWTH = CUE_BUTT_RADIUS - CUE_TIP_RADIUS;
constexpr int KIND_SKIPPED = 7;
// A listed polygon has at most 127 vertices; each plane clip adds at most a third.
constexpr int POLY_MAX = 1024;

// Vertices in order around the outline, with the last joined to the first. One takes about 24 KB;
// the working copies below are static, so a function that holds one must not be entered twice at
// once.
struct Poly {
  double v[POLY_MAX][3];
  int count;
};

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void Cross(const double* a, const double* b, double* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}
void Sub(const double* a, const double* b, double* out) {
  for (int k = 0; k < 3; ++k) out[k] = a[k] - b[k];
}

// World vertices and normal of a listed polygon; false for a skipped or unusable entry.
// useInstanceCount: the vertex count of an instance comes from its own table (the lift).
bool ListedPolygon(const CuePolygonEntry& entry, bool useInstanceCount, Poly* out, double n[3]) {
  const BspLeaf* leaf = entry.leaf;
  if (!leaf || !leaf->planeList || !leaf->polygons || entry.polygon < 0 || entry.polygon >= leaf->polygonCount)
    return false;
  const int kind = LeafClass(*leaf);
  if (kind == KIND_SKIPPED) return false;
  const BspLeaf* source = leaf;
  // Kinds above 2 are instances: the vertices come from the neighbour leaf, while origin, plane
  // and kind stay with the leaf itself.
  if (kind > 2) {
    if (!sceneModel.bspLeaves || leaf->neighbour <= 0 || leaf->neighbour > sceneModel.bspLeafCount) return false;
    source = &sceneModel.bspLeaves[leaf->neighbour];
    if (!source->polygons || entry.polygon >= source->polygonCount) return false;
  }
  const ScenePolygon& own = leaf->polygons[entry.polygon];
  const ScenePolygon& shape = source->polygons[entry.polygon];
  const SceneVertexList* list = source->vertexList;
  if (!list || !shape.indices || own.plane >= leaf->planeList->count) return false;
  int count = shape.count;
  if (kind > 2 && useInstanceCount && own.count < count) count = own.count;
  if (count < 1 || count > POLY_MAX) return false;
  const double* plane = leaf->planeList->normals[own.plane];
  const double sx = (kind == 4 || kind == 6) ? -1.0 : 1.0;
  const double sz = (kind == 5 || kind == 6) ? -1.0 : 1.0;
  // Kinds 4 and 5 mirror one axis, which turns the winding round, so the vertices are read
  // backwards to restore it. Kind 6 mirrors both axes, which is a half turn and keeps the winding.
  const bool reversed = kind == 4 || kind == 5;
  for (int i = 0; i < count; ++i) {
    const int k = shape.indices[reversed ? count - 1 - i : i];
    if (k < 0 || k >= list->count) return false;
    const double* p = list->vertices[k];
    out->v[i][0] = sx * p[0] + leaf->origin[0];
    out->v[i][1] = p[1] + leaf->origin[1];
    out->v[i][2] = sz * p[2] + leaf->origin[2];
  }
  // Set only on success; after a false return the vertices may be partly overwritten and the count
  // is stale.
  out->count = count;
  n[0] = sx * plane[0];
  n[1] = plane[1];
  n[2] = sz * plane[2];
  return true;
}

// Keeps the part of the polygon where n . p >= d.
void ClipByPlane(const Poly& in, const double n[3], double d, Poly* out) {
  // Clearing the count first means that in and out must be different buffers. Starting from the
  // last vertex makes the closing edge the first one handled.
  out->count = 0;
  if (in.count == 0) return;
  const double* p0 = in.v[in.count - 1];
  double s0 = Dot(n, p0);
  // One pass can add two vertices, a crossing and an end point, so the loop stops while two places
  // are still free.
  for (int i = 0; i < in.count && out->count < POLY_MAX - 1; ++i) {
    const double* p1 = in.v[i];
    const double s1 = Dot(n, p1);
    const bool in0 = s0 >= d, in1 = s1 >= d;
    if (in0 != in1) {
      // The ends lie on different sides, so s1 - s0 cannot be zero. With d = 0, s0 = -1 and s1 =
      // 3, t is 0.25, a quarter of the way from p0.
      const double t = (d - s0) / (s1 - s0);
      for (int k = 0; k < 3; ++k) out->v[out->count][k] = p0[k] + (p1[k] - p0[k]) * t;
      ++out->count;
    }
    if (in1) {
      for (int k = 0; k < 3; ++k) out->v[out->count][k] = p1[k];
      ++out->count;
    }
    p0 = p1;
    s0 = s1;
  }
}

// ---- contact test ----

bool RangesOverlap(double lo, double hi, const double box[2]) { return hi >= box[0] && lo <= box[1]; }

// Squared distance from p to the segment s-e (to s when the segment has no length).
double SegmentDistanceSq(const double* p, const double* s, const double* e) {
  double edge[3], rel[3];
  Sub(e, s, edge);
  Sub(p, s, rel);
  // t is the position along the segment times len2, so the ends are checked without dividing. For
  // an edge (4,0,0) and rel (2,3,0), t = 8 and len2 = 16: the foot is halfway and the squared
  // distance is 9.
  const double t = Dot(edge, rel), len2 = Dot(edge, edge);
  double d[3];
  if (t <= 0.0 || len2 <= 0.0) {
    Sub(p, s, d);
  } else if (t >= len2) {
    Sub(p, e, d);
  } else {
    for (int k = 0; k < 3; ++k) d[k] = p[k] - (s[k] + edge[k] * (t / len2));
  }
  return Dot(d, d);
}

bool SegmentTouchesBall(const double* s, const double* e, const double* centre) {
  return SegmentDistanceSq(centre, s, e) <= 1.0;
}

// A quick rejection along the cue's three directions. False proves that there is no contact; true
// only means that the exact test must follow.
bool CueBoxOverlaps(const Poly& poly) {
  const PlacedCue& c = gameState.placedCue;
  const double* rows[3] = {c.side, c.cross, c.axis};
  for (int r = 0; r < 3; ++r) {
    double lo = Dot(rows[r], poly.v[0]), hi = lo;
    for (int i = 1; i < poly.count; ++i) {
      const double s = Dot(rows[r], poly.v[i]);
      if (s < lo) lo = s;
      if (s > hi) hi = s;
    }
    if (!RangesOverlap(lo, hi, c.box[r])) return false;
  }
  return true;
}

void ClipToCueLength(const Poly& in, Poly* out) {
  static Poly mid;
  const double* a = gameState.placedCue.axis;
  const double start = Dot(a, gameState.placedCue.tip);
  ClipByPlane(in, a, start, &mid);
  // Negating both normal and distance turns "at least" into "at most", so this second clip drops
  // what lies beyond the butt.
  const double back[3] = {-a[0], -a[1], -a[2]};
  ClipByPlane(mid, back, -(start + CUE_LENGTH), out);
}

// Which side of edge i (from v[i] to v[i+1]) the point lies, against the polygon's turn there.
double EdgeSide(const Poly& p, int i, const double* d) {
  const int n = p.count;
  const double* s = p.v[i];
  const double* e = p.v[(i + 1) % n];
  const double* f = p.v[(i + 2) % n];
  double edge[3], next[3], rel[3], turn[3], at[3];
  Sub(e, s, edge);
  Sub(f, e, next);
  Sub(d, s, rel);
  Cross(edge, next, turn);
  Cross(edge, rel, at);
  return Dot(at, turn);
}

// The edge to test against the cone, or -1 when the axis point lies inside the polygon.
int FindAxisEdge(const Poly& p, const double* d) {
  const int n = p.count;
  bool inside = true;
  for (int j = 0; j < n; ++j) {
    if (EdgeSide(p, (n - 2 + j) % n, d) < 0.0) {
      inside = false;
      break;
    }
  }
  if (inside) return -1;
  // Among the edges that have the point outside, the first whose span contains the point's foot
  // wins at once. Failing that, the edge whose end vertex is nearest is taken.
  int nearest = -2;
  double best = 0.0;
  for (int j = 0; j < n; ++j) {
    const int i = (n - 2 + j) % n;
    if (EdgeSide(p, i, d) >= 0.0) continue;
    const double* s = p.v[i];
    const double* e = p.v[(i + 1) % n];
    double edge[3], ds[3], de[3];
    Sub(e, s, edge);
    Sub(d, s, ds);
    Sub(d, e, de);
    if (Dot(edge, ds) >= 0.0 && Dot(edge, de) <= 0.0) return i;
    const double dist = Dot(de, de);
    if (nearest == -2 || dist < best) {
      nearest = i;
      best = dist;
    }
  }
  return nearest < 0 ? -2 : nearest;
}

struct ApexFrame {
  double origin[3], x[3], y[3], z[3];
};

// z is the polygon's normal and x the cue's axis flattened into its plane, so all vertices of the
// polygon share one z and the axis becomes (h, 0, g).
void SetApexFrame(const double n[3], double g, ApexFrame* f) {
  const double* a = gameState.placedCue.axis;
  for (int k = 0; k < 3; ++k) {
    f->origin[k] = gameState.placedCue.tip[k] + CUE_APEX_OFFSET * a[k];
    f->x[k] = a[k] - g * n[k];
    f->z[k] = n[k];
  }
  Normalize3(f->x);
  Cross(f->z, f->x, f->y);
}

void ToApexFrame(const ApexFrame& f, const double* p, double* out) {
  double rel[3];
  Sub(p, f.origin, rel);
  out[0] = Dot(f.x, rel);
  out[1] = Dot(f.y, rel);
  out[2] = Dot(f.z, rel);
}

struct EdgeQuadratic {
  double L, M, D;
};

// The cone (axis (h, 0, g) in the apex frame) against the line P + t e.
EdgeQuadratic ConeEdgeQuadratic(const double* P, const double* e, double h, double g) {
  const double C = coneCosSq;
  const double pa = h * P[0] + g * P[2];
  EdgeQuadratic q;
  q.L = C * (P[0] * e[0] + P[1] * e[1]) - h * e[0] * pa;
  q.M = C * (e[0] * e[0] + e[1] * e[1]) - h * h * e[0] * e[0];
  q.D = q.L * q.L - q.M * (C * Dot(P, P) - pa * pa);
  return q;
}

// Tests 0 <= q / M <= 1 without dividing. For q = -2 and M = -4 the root is 0.5, and -4 <= -2 <= 0
// accepts it.
bool RootInUnit(double q, double M) { return M >= 0.0 ? (0.0 <= q && q <= M) : (M <= q && q <= 0.0); }

void CueHitHook(const double*, const double*) {}

// ---- lift ----

struct LiftGeometry {
  double a[3];   // horizontal aim, from the ball back toward the cue
  double s[3];   // side direction (a.z, 0, -a.x)
  double c[3];   // contact point on the cue ball
  double tipY, k, extra;
  double planes[4][4];  // n, d
};
// Refilled by SetupCueLift for each stroke; the lift functions below read it and give stale
// answers if it has not run first.
LiftGeometry lift;

void SetupCueLift(double aimX, double aimZ, double tipX, double tipY, double extraLength) {
  LiftGeometry& L = lift;
  L.a[0] = aimX;
  L.a[1] = 0.0;
  L.a[2] = aimZ;
  L.s[0] = aimZ;
  L.s[1] = 0.0;
  L.s[2] = -aimX;
  // k is how far the contact point lies from the ball's centre toward the cue: tipX = 0.6 and tipY
  // = 0 give 0.8. An offset beyond the ball's edge gives 0 instead of the root of a negative
  // number.
  const double depth = 1.0 - tipX * tipX - tipY * tipY;
  L.k = depth > 0.0 ? std::sqrt(depth) : 0.0;
  L.tipY = tipY;
  L.extra = extraLength;
  const double* b = simState.balls[0].pos;
  L.c[0] = b[0] + L.k * L.a[0] + tipX * L.s[0];
  L.c[1] = b[1] + tipY;
  L.c[2] = b[2] + L.k * L.a[2] + tipX * L.s[2];
  const double ac = Dot(L.a, L.c), sc = Dot(L.s, L.c);
  // Walls of an upright slab around the level cue: from the contact point to the cue's length plus
  // the extra, and half a unit to each side. Height is not limited. The distances hold only for an
  // aim of unit length.
  const double planes[4][4] = {{L.a[0], 0.0, L.a[2], ac},
                               {-L.a[0], 0.0, -L.a[2], -ac - CUE_LENGTH - L.extra},
                               {L.s[0], 0.0, L.s[2], sc - HALF_WIDTH},
                               {-L.s[0], 0.0, -L.s[2], -sc - HALF_WIDTH}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) L.planes[i][k] = planes[i][k];
}

double LiftOverBall(const double* b) {
  const LiftGeometry& L = lift;
  double rel[3];
  Sub(b, L.c, rel);
  const double p = Dot(L.a, rel);
  if (p < 0.0) return 0.0;
  double end[3];
  for (int k = 0; k < 3; ++k) end[k] = L.c[k] + (CUE_LENGTH + L.extra) * L.a[k];
  const double d2 = SegmentDistanceSq(b, L.c, end);
  const double r = p > CUE_LENGTH ? CUE_BUTT_RADIUS : CUE_TIP_RADIUS + RADIUS_GROWTH * p / CUE_LENGTH;
  // For balls at equal height, d2 holds tipY squared as well as the sideways miss, so adding it
  // back leaves the sideways part. If r plus clearance is 1.5, the miss 0.9 and tipY 0.3, K = 2.25
  // - 0.90 + 0.09 = 1.44.
  const double K = (r + CUE_BALL_CLEARANCE) * (r + CUE_BALL_CLEARANCE) - d2 + L.tipY * L.tipY;
  if (K <= 0.0) return 0.0;
  // The root is the height the axis needs above the other ball's centre; a positive tipY puts the
  // tip lower and adds to the climb. Continuing the example, 1.2 + 0.3 = 1.5, and with P = 3 the
  // lift is asin 0.5, or 30 degrees.
  const double N = std::sqrt(K) + L.tipY;
  const double P = p + L.k;
  if (!(N > 0.0)) return 0.0;
  // Too close for any angle to satisfy the sine; returning here also keeps the argument of asin
  // below 1.
  if (N >= P) return CUE_BALL_LIFT_LIMIT;
  return std::asin(N / P);
}

double LiftOverAllBalls(int predicted) {
  double need = 0.0;
  for (int i = 1; i < BALL_SLOTS; ++i) {
    double b[3];
    if (predicted) {
      if (opponentState.aiBallPositions[i][0] == OFF_TABLE_MARK) continue;
      b[0] = opponentState.aiBallPositions[i][0];
      // Predicted positions hold only x and z, so the ball is put at height 0.
      b[1] = 0.0;
      b[2] = opponentState.aiBallPositions[i][1];
    } else {
      if (simState.balls[i].phase == PHASE_OFF_TABLE) continue;
      for (int k = 0; k < 3; ++k) b[k] = simState.balls[i].pos[k];
    }
    const double l = LiftOverBall(b);
    if (l > need) need = l;
  }
  return need;
}

// The steepest rise needed over the polygon's vertices within the cue's reach: false when none.
bool SteepestRise(const Poly& p, double* f, double* e) {
  const LiftGeometry& L = lift;
  bool found = false;
  for (int i = 0; i < p.count; ++i) {
    double rel[3];
    Sub(p.v[i], L.c, rel);
    // Distance is counted from the cue ball's centre, hence the added k. Requiring it to be
    // positive protects the division below.
    const double ei = Dot(L.a, rel) + L.k;
    if (!(ei <= L.k + CUE_LENGTH + L.extra) || !(ei > 0.0)) continue;
    const double fi = -rel[1] / ei;
    if (!found || fi > *f) {
      *f = fi;
      *e = ei;
      found = true;
    }
  }
  return found;
}

// Works in two passes because the cue's radius depends on where the obstacle is. The wide slab
// finds the steepest vertex, the cue's radius there narrows the slab, and the search is repeated
// on what is left. Clipping comes first so that points where an edge enters the slab count as
// vertices too.
double LiftOverPolygon(const Poly& poly) {
  static Poly a, b;
  const LiftGeometry& L = lift;
  ClipByPlane(poly, L.planes[0], L.planes[0][3], &a);
  ClipByPlane(a, L.planes[1], L.planes[1][3], &b);
  ClipByPlane(b, L.planes[2], L.planes[2][3], &a);
  ClipByPlane(a, L.planes[3], L.planes[3][3], &b);
  if (b.count == 0) return 0.0;
  double f = 0.0, e = 0.0;
  if (!SteepestRise(b, &f, &e)) return 0.0;
  const double m = CUE_TIP_RADIUS + RADIUS_GROWTH * (e - L.k) / CUE_LENGTH;
  const double sc = Dot(L.s, L.c);
  const double negS[3] = {-L.s[0], 0.0, -L.s[2]};
  ClipByPlane(b, L.s, sc - m, &a);
  ClipByPlane(a, negS, -(sc + m), &b);
  if (b.count == 0) return 0.0;
  if (!SteepestRise(b, &f, &e)) return 0.0;
  const double rho = CUE_TIP_RADIUS + RADIUS_GROWTH * (e - L.k) / CUE_LENGTH + CUE_POLYGON_CLEARANCE;
  if (f > 1.0) f = 1.0;
  if (f < -1.0) f = -1.0;
  // The first angle brings the axis to the vertex, the second adds room for the cue's thickness
  // and clearance. The sum can be negative for a low polygon; the caller's maximum then ignores
  // it.
  return std::asin(f) + std::atan2(rho, e);
}

}  // namespace

void PlaceCueStick() {
  PlacedCue& c = gameState.placedCue;
  const double e = matchState.cueElevation;
  double h[3] = {matchState.aimDirection[0], 0.0, matchState.aimDirection[2]};
  NormalizeXZ(h);
  const double ce = std::cos(e), se = std::sin(e);
  c.axis[0] = h[0] * ce;
  // The axis runs from tip to butt, and raising the butt means a smaller y, hence the minus sign.
  c.axis[1] = -se;
  c.axis[2] = h[2] * ce;
  Normalize3(c.axis);
  const double up[3] = {0.0, 1.0, 0.0};
  // Removes the part of the vertical that lies along the axis. The result is not normalized: cross
  // and side have length cos(e), so the fixed margins in the boxes cover more room as the cue
  // rises, twice as much at 60 degrees.
  for (int k = 0; k < 3; ++k) c.cross[k] = up[k] - c.axis[1] * c.axis[k];
  Cross(c.cross, c.axis, c.side);
  for (int k = 0; k < 3; ++k)
    c.tip[k] = simState.balls[0].pos[k] + c.axis[k] * matchState.cueDistance + c.cross[k] * matchState.tipOffsetY +
               c.side[k] * matchState.tipOffsetX;
  const double st = Dot(c.side, c.tip), wt = Dot(c.cross, c.tip), at = Dot(c.axis, c.tip);
  c.box[0][0] = st - HALF_WIDTH;
  c.box[0][1] = st + HALF_WIDTH;
  c.box[1][0] = wt - HALF_WIDTH;
  c.box[1][1] = wt + HALF_WIDTH;
  double butt[3];
  for (int k = 0; k < 3; ++k) butt[k] = c.tip[k] + CUE_LENGTH * c.axis[k];
  c.box[2][0] = at;
  c.box[2][1] = Dot(c.axis, butt);
}

int CueHitsBall(const double centre[3]) {
  const PlacedCue& c = gameState.placedCue;
  const double* rows[3] = {c.side, c.cross, c.axis};
  for (int r = 0; r < 3; ++r) {
    const double s = Dot(rows[r], centre);
    if (!RangesOverlap(s - 1.0, s + 1.0, c.box[r])) return 0;
  }
  // Perpendicular from the cue's axis line to the centre.
  double rel[3], u[3];
  Sub(centre, c.tip, rel);
  const double along = Dot(c.axis, rel);
  for (int k = 0; k < 3; ++k) u[k] = rel[k] - along * c.axis[k];
  if (Normalize3(u) == 0.0) {
    // The centre lies on the axis: any direction across the cue will do.
    for (int k = 0; k < 3; ++k) u[k] = c.side[k];
    // With a vertical cue the side vector shrinks to nothing, so a fixed direction stands in.
    if (Normalize3(u) == 0.0) u[0] = 1.0, u[1] = u[2] = 0.0;
  }
  // Outline of the tapered cue in the plane through its axis and the ball's centre. This reduces
  // the contact test to the distance from the centre to four segments.
  double q[4][3];
  for (int k = 0; k < 3; ++k) {
    q[0][k] = c.tip[k] - CUE_TIP_RADIUS * u[k];
    q[1][k] = c.tip[k] - CUE_BUTT_RADIUS * u[k] + CUE_LENGTH * c.axis[k];
    q[2][k] = c.tip[k] + CUE_BUTT_RADIUS * u[k] + CUE_LENGTH * c.axis[k];
    q[3][k] = c.tip[k] + CUE_TIP_RADIUS * u[k];
  }
  for (int i = 0; i < 4; ++i)
    if (SegmentTouchesBall(q[i], q[(i + 1) % 4], centre)) return 1;
  return 0;
}

int CueHitsAnyBall() {
  for (int i = 1; i < BALL_SLOTS; ++i) {
    if (simState.balls[i].phase == PHASE_OFF_TABLE) continue;
    if (CueHitsBall(simState.balls[i].pos)) return 1;
  }
  return 0;
}

int CueHitsPolygon(const double (*vertices)[3], int count, const double n[3]) {
  static Poly poly, clipped;
  if (count < 1 || count > POLY_MAX) return 0;
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k) poly.v[i][k] = vertices[i][k];
  poly.count = count;
  if (!CueBoxOverlaps(poly)) return 0;
  const PlacedCue& c = gameState.placedCue;
  const double g = Dot(c.axis, n);
  const double h2 = 1.0 - g * g;
  const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
  const double l = Dot(n, poly.v[0]) - Dot(n, c.tip);
  const double lp = g >= 0.0 ? l : -l;
  // Rejects a plane that the cue does not reach. Measured along the normal, the cue extends from
  // the tip's rim to the butt's rim; lp has its sign turned so that the butt lies on the positive
  // side.
  if (!(-CUE_TIP_RADIUS * h <= lp && lp <= CUE_BUTT_RADIUS * h + CUE_LENGTH * std::fabs(g))) return 0;
  ApexFrame frame;
  if (std::fabs(g) >= CUE_PARALLEL_LIMIT) {
    ClipToCueLength(poly, &clipped);
    if (clipped.count == 0) return 0;
    double d[3];
    // The point where the axis pierces the polygon's plane. Dividing by g is left to this branch,
    // where its size is at least CUE_PARALLEL_LIMIT.
    for (int k = 0; k < 3; ++k) d[k] = c.tip[k] + (l / g) * c.axis[k];
    const int edge = clipped.count >= 3 ? FindAxisEdge(clipped, d) : (clipped.count == 2 ? 0 : -2);
    if (edge == -1) {
      CueHitHook(c.tip, c.axis);
      return 1;
    }
    if (edge < 0) return 0;
    SetApexFrame(n, g, &frame);
    double P[3], S[3], e[3];
    ToApexFrame(frame, clipped.v[(edge + 1) % clipped.count], P);
    ToApexFrame(frame, clipped.v[edge], S);
    Sub(S, P, e);
    // Both ends lie in the polygon's plane, so this only removes rounding, and ConeEdgeQuadratic
    // relies on it.
    e[2] = 0.0;
    const EdgeQuadratic q = ConeEdgeQuadratic(P, e, h, g);
    if (q.D < 0.0) return 0;
    const double r = std::sqrt(q.D);
    if (RootInUnit(r - q.L, q.M) || RootInUnit(-r - q.L, q.M)) {
      CueHitHook(c.tip, c.axis);
      return 1;
    }
    return 0;
  }
  // Nearly parallel to the plane: the axis is treated as lying along x, and each edge is tried
  // against the cone.
  SetApexFrame(n, g, &frame);
  for (int i = 0; i < count; ++i) {
    double P[3], S[3], e[3];
    ToApexFrame(frame, poly.v[i], P);
    ToApexFrame(frame, poly.v[(i + count - 1) % count], S);
    Sub(S, P, e);
    e[2] = 0.0;
    const EdgeQuadratic q = ConeEdgeQuadratic(P, e, 1.0, 0.0);
    if (q.D < 0.0 || q.M == 0.0) continue;
    const double r = std::sqrt(q.D);
    for (const double num : {r - q.L, -r - q.L}) {
      const double t = num / q.M;
      if (t < 0.0 || t > 1.0) continue;
      const double x = P[0] + t * e[0];
      // The polygon was not clipped here and the cone runs on past both ends of the cue, so a
      // crossing counts only between tip and butt.
      if (x >= APEX_TO_TIP && x <= APEX_TO_BUTT) {
        CueHitHook(c.tip, c.axis);
        return 1;
      }
    }
  }
  return 0;
}

int CueStickCollides() {
  static Poly poly;
  PlaceCueStick();
  if (CueHitsAnyBall()) return 1;
  for (int i = 0; i < sceneModel.cuePolygonCount && i < CUE_POLYGON_LIST_MAX; ++i) {
    double n[3];
    if (!ListedPolygon(sceneModel.cuePolygonList[i], false, &poly, n)) continue;
    if (CueHitsPolygon(poly.v, poly.count, n)) return 1;
  }
  return 0;
}

void LiftCueToClear(PlannedStroke* stroke, double extraLength, int predicted) {
  static Poly poly;
  if (!stroke) return;
  // The lift needs the aim from the ball back toward the cue. With predicted set, the stroke's aim
  // is taken as pointing the other way and is negated.
  const double aimX = predicted ? -stroke->aimX : stroke->aimX;
  const double aimZ = predicted ? -stroke->aimZ : stroke->aimZ;
  SetupCueLift(aimX, aimZ, stroke->tipX, stroke->tipY, extraLength);
  double need = LiftOverAllBalls(predicted);
  for (int i = 0; i < sceneModel.cuePolygonCount && i < CUE_POLYGON_LIST_MAX; ++i) {
    double n[3];
    if (!ListedPolygon(sceneModel.cuePolygonList[i], true, &poly, n)) continue;
    const double l = LiftOverPolygon(poly);
    if (l > need) need = l;
  }
  // Elevation is only ever raised to the need: 0.1 becomes 0.3 for a need of 0.3, while 0.5 stays.
  // The limit comes last and wins, so a capped stroke may still fall short of the need.
  if (need > stroke->elevation) stroke->elevation = need;
  if (stroke->elevation > CUE_ELEVATION_LIMIT) stroke->elevation = CUE_ELEVATION_LIMIT;
}
