// Pocket windows for every ball, obstruction of windows by other balls, the ghost-ball
// construction and the direct, combination, carom and billiard pot geometries.
#include "opponent/pocketability.h"

#include <cmath>
#include <cstring>

#include "core/table_kind.h"
#include "core/vec_math.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

constexpr int FIRST_OBJECT_BALL = 1;
constexpr int LAST_PLANNING_BALL = 22;
constexpr int SCRATCH_BALL = 22;  // carom and billiard contact point
constexpr int CUE_BALL = 0;
constexpr double TRAVEL_UNLIMITED = 4096.0;
constexpr double COMBINATION_MAX_COSINE = 0.999999999;
constexpr double CAROM_MAX_CUT_COSINE = 0.087155742;    // cut below 85 degrees
constexpr double CAROM_MAX_TURN_COSINE = 0.258819045;   // path to the point within 75 degrees
constexpr double CAROM_MIN_GLANCE_COSINE = 0.965925826; // glance of at least 15 degrees

// The vector helpers of the core, inlined here: the window tests call them in their innermost
// loops. Same operations in the same order, so the same results.
inline double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1]; }
inline double Root(double value) { return value > 0.0 ? std::sqrt(value) : 0.0; }
inline double Unit(double* v) {
  const double length = Root(v[0] * v[0] + v[1] * v[1]);
  if (length == 0.0) {
    v[0] = 0.0;
    v[1] = 0.0;
  } else {
    v[0] /= length;
    v[1] /= length;
  }
  return length;
}

// Shadow test results.
constexpr int SHADOW_NONE = 0;
constexpr int SHADOW_NARROWED = 1;
constexpr int SHADOW_CLOSED = 2;

double Cross(const double* u, const double* v) { return u[0] * v[1] - u[1] * v[0]; }

void Copy(const double* a, double* out) {
  out[0] = a[0];
  out[1] = a[1];
}

void Sub(const double* a, const double* b, double* out) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
}

double Length(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1]); }

// Length(v) < limit, with the root taken only when the squares lie too close to tell: the
// square root is exactly rounded and grows with its argument, so outside a band far wider than
// the rounding of the squares the answer is the one the root would give.
constexpr double LENGTH_BAND = 1e-12;
bool ShorterThan(const double* v, double limit) {
  const double s = v[0] * v[0] + v[1] * v[1];
  const double l2 = limit * limit;
  if (s < l2 * (1 - LENGTH_BAND)) return limit > 0;
  if (s > l2 * (1 + LENGTH_BAND)) return false;
  return std::sqrt(s) < limit;
}

void Bisector(const double* a, const double* b, double* out) {
  out[0] = a[0] + b[0];
  out[1] = a[1] + b[1];
  Unit(out);
}

// Turns v by the angle whose sine and cosine are sc.
void TurnBy(const double* v, const double* sc, double* out) {
  const double x = v[0], z = v[1];
  out[0] = x * sc[1] - z * sc[0];
  out[1] = x * sc[0] + z * sc[1];
}

void Turn(const double* v, double angle, double* out) {
  double sc[2];
  SinCos(angle, sc);
  TurnBy(v, sc, out);
}

double HalfAngle(const double* a, const double* b) {
  double c = Dot(a, b);
  if (c > 1.0) c = 1.0;
  if (c < -1.0) c = -1.0;
  return std::acos(c) / 2;
}

bool OnTable(int ball) { return opponentState.aiBallPositions[ball][0] != PLAN_OFF_TABLE; }

void Empty(int ball) {
  opponentState.aiBallPositions[ball][0] = PLAN_OFF_TABLE;
  opponentState.aiBallPositions[ball][1] = PLAN_OFF_TABLE;
}

// The ball's shadow r against the window (A, B): narrows the window in place.
// The two tangents share their root, and the first is only made when the second leaves the
// window open on its side.
// A ball further than two radii (and a small margin for rounding) outside either edge casts no
// shadow into the window: that is decided without the tangents. Narrowing only moves an edge
// inward, so the test stays true for every narrower window.
constexpr double SHADOW_MISS_SQUARED = (2.0 + 1e-6) * (2.0 + 1e-6);

int Shadow(const double* r, double* A, double* B) {
  const double outsideA = Cross(A, r);
  if (outsideA > 0 && outsideA * outsideA > SHADOW_MISS_SQUARED * Dot(A, A)) return SHADOW_NONE;
  const double outsideB = Cross(r, B);
  if (outsideB > 0 && outsideB * outsideB > SHADOW_MISS_SQUARED * Dot(B, B)) return SHADOW_NONE;
  const double m = Dot(r, r);
  const double t = Root((m > 4 ? m : 4) - 4);
  double TR[2] = {t * r[0] + 2 * r[1], t * r[1] - 2 * r[0]};
  Unit(TR);
  if (Cross(A, TR) >= 0) return SHADOW_NONE;
  double TL[2] = {t * r[0] - 2 * r[1], t * r[1] + 2 * r[0]};
  Unit(TL);
  if (Cross(TL, B) >= 0) return SHADOW_NONE;
  if (Cross(A, TL) >= 0) {
    if (Cross(B, TR) < 0) return SHADOW_CLOSED;
    Copy(TR, A);
    return SHADOW_NARROWED;
  }
  Copy(TL, B);
  return SHADOW_NARROWED;
}

// The mirror in a planning rail's contact line (rails 1..4): the coordinate across the line
// (axis 0 for x, 1 for z, -1 for no rail) becomes line - coordinate.
struct ContactMirror {
  int axis = -1;
  double line = 0.0;
};

ContactMirror MirrorOf(int rail) {
  const double W = tableState.tableGeometry.tableHalfWidth, L = tableState.tableGeometry.tableHalfLength;
  switch (rail) {
    case PLAN_RAIL_NEG_X: return {0, 2 * (1 - W)};
    case PLAN_RAIL_POS_X: return {0, 2 * (W - 1)};
    case PLAN_RAIL_NEG_Z: return {1, 2 * (1 - L)};
    case PLAN_RAIL_POS_Z: return {1, 2 * (L - 1)};
    default: return {};
  }
}

void Mirror(const ContactMirror& m, const double* p, double* out) {
  Copy(p, out);
  if (m.axis >= 0) out[m.axis] = m.line - p[m.axis];
}

// Mirror image of a point in a planning rail's contact line (rails 1..4).
void MirrorInContactLine(int rail, const double* p, double* out) { Mirror(MirrorOf(rail), p, out); }

int MirroredClear(int rail, int ball, int target, double* A, double* B) {
  const double mid[2] = {(A[0] + B[0]) / 2, (A[1] + B[1]) / 2};
  double reachV[2];
  Sub(opponentState.aiBallPositions[target], opponentState.aiBallPositions[ball], reachV);
  const double reach = Length(reachV);
  const ContactMirror mirror = MirrorOf(rail);
  for (int i = FIRST_OBJECT_BALL; i <= LAST_PLANNING_BALL; ++i) {
    if (i == ball || i == target || !OnTable(i)) continue;
    double m[2], r[2];
    Mirror(mirror, opponentState.aiBallPositions[i], m);
    Sub(m, opponentState.aiBallPositions[ball], r);
    if (Dot(mid, r) < 0 || !ShorterThan(r, reach + 2)) continue;  // the cheap test first
    if (Shadow(r, A, B) == SHADOW_CLOSED) return 1;
  }
  return 0;
}

int MirroredClear1(int ball, int target, double* A, double* B) {
  return MirroredClear(PLAN_RAIL_NEG_X, ball, target, A, B);
}
int MirroredClear2(int ball, int target, double* A, double* B) {
  return MirroredClear(PLAN_RAIL_POS_X, ball, target, A, B);
}
int MirroredClear3(int ball, int target, double* A, double* B) {
  return MirroredClear(PLAN_RAIL_NEG_Z, ball, target, A, B);
}
int MirroredClear4(int ball, int target, double* A, double* B) {
  return MirroredClear(PLAN_RAIL_POS_Z, ball, target, A, B);
}

// Keeps one ghost position inside the contact lines, two radii from the object ball.
void ClampOne(const double* o, double* g) {
  const double W = tableState.tableGeometry.tableHalfWidth, L = tableState.tableGeometry.tableHalfLength;
  if (g[0] < 1 - W || g[0] > W - 1) {
    g[0] = g[0] < 1 - W ? 1 - W : W - 1;
    const double dz = Root(4 - (o[0] - g[0]) * (o[0] - g[0]));
    g[1] = g[1] >= o[1] ? o[1] + dz : o[1] - dz;
  }
  if (g[1] < 1 - L || g[1] > L - 1) {
    g[1] = g[1] < 1 - L ? 1 - L : L - 1;
    const double dx = Root(4 - (o[1] - g[1]) * (o[1] - g[1]));
    g[0] = g[0] >= o[0] ? o[0] + dx : o[0] - dx;
  }
}

// Every ball other than `ball` that is ahead of either edge, as seen from `from`, through the
// shadow test; 1 when one closes the window.
// The ball that closes the window goes to *closer when given; a closed window is left as it
// was before that ball.
int ClearFrom(int ball, const double* from, double* A, double* B, int rail, int* closer = nullptr) {
  const ContactMirror mirror = MirrorOf(rail);  // worked out once for all the balls
  for (int b = FIRST_OBJECT_BALL; b <= LAST_PLANNING_BALL; ++b) {
    if (b == ball || !OnTable(b)) continue;
    double p[2], r[2];
    Mirror(mirror, opponentState.aiBallPositions[b], p);
    Sub(p, from, r);
    if (Dot(A, r) < 0 && Dot(B, r) < 0) continue;
    if (Shadow(r, A, B) == SHADOW_CLOSED) {
      if (closer) *closer = b;
      return 1;
    }
  }
  return 0;
}

void TakeCueWindow(PotGeometry* plan, double c, int pocket, const double* e1, const double* e2) {
  plan->windowCosine = c;
  plan->pocket = pocket;
  Copy(e1, plan->cueFirstEdge);
  Copy(e2, plan->cueSecondEdge);
  Bisector(e1, e2, plan->bisector);
}

// The tangent point from `from` on the ball at g, on the side facing away from `side`.
void GlancePoint(const double* from, const double* g, const double* side, double* out) {
  double gv[2], e[2];
  Sub(g, from, gv);
  Copy(gv, e);
  Unit(e);
  const double perp[2] = {e[1], -e[0]};
  double T[2];
  if (Dot(perp, side) > 0) {
    FirstTangent(gv, T);
  } else {
    SecondTangent(gv, T);
  }
  const double t = Root(Dot(gv, gv) - 4);
  out[0] = from[0] + t * T[0];
  out[1] = from[1] + t * T[1];
}

}  // namespace

const MirroredClearPathFn MirroredClearPath[4] = {MirroredClear1, MirroredClear2, MirroredClear3,
                                                  MirroredClear4};

void FirstTangent(const double* r, double* out) {
  const double m = Dot(r, r);
  const double t = Root((m > 4 ? m : 4) - 4);
  out[0] = t * r[0] - 2 * r[1];
  out[1] = t * r[1] + 2 * r[0];
  Unit(out);
}

void SecondTangent(const double* r, double* out) {
  const double m = Dot(r, r);
  const double t = Root((m > 4 ? m : 4) - 4);
  out[0] = t * r[0] + 2 * r[1];
  out[1] = t * r[1] - 2 * r[0];
  Unit(out);
}

int ClearPathWindow(int ball, int target, double* A, double* B) {
  const double mid[2] = {(A[0] + B[0]) / 2, (A[1] + B[1]) / 2};
  double reachV[2];
  Sub(opponentState.aiBallPositions[target], opponentState.aiBallPositions[ball], reachV);
  const double reach = Length(reachV);
  if (planState.collectBlockersF) planState.blockerCount = 0;
  int closed = 0;
  for (int i = FIRST_OBJECT_BALL; i <= LAST_PLANNING_BALL; ++i) {
    if (i == ball || i == target || !OnTable(i)) continue;
    double r[2];
    Sub(opponentState.aiBallPositions[i], opponentState.aiBallPositions[ball], r);
    if (Dot(mid, r) < 0 || !ShorterThan(r, reach + 2)) continue;  // the cheap test first
    const int result = Shadow(r, A, B);
    if (result == SHADOW_NONE) continue;
    if (!planState.collectBlockersF) {
      if (result == SHADOW_CLOSED) return 1;
      continue;
    }
    if (planState.blockerCount < BLOCKER_CAPACITY) planState.blockers[planState.blockerCount++] = static_cast<uint8_t>(i);
    if (result == SHADOW_CLOSED) closed = 1;
  }
  return closed;
}

void ClampGhost(int object, double* ghost1, double* ghost2) {
  ClampOne(opponentState.aiBallPositions[object], ghost1);
  ClampOne(opponentState.aiBallPositions[object], ghost2);
}

int GhostWindow(int striker, int object, const double window[2][2], double* edge1, double* edge2,
                double* objectDir) {
  const double* O = opponentState.aiBallPositions[object];
  const double* S = opponentState.aiBallPositions[striker];
  double G1[2] = {O[0] - 2 * window[0][0], O[1] - 2 * window[0][1]};
  double G2[2] = {O[0] - 2 * window[1][0], O[1] - 2 * window[1][1]};
  ClampGhost(object, G1, G2);
  Sub(G1, S, edge1);
  Unit(edge1);
  Sub(G2, S, edge2);
  Unit(edge2);

  double h1[2], h2[2], os[2];
  Sub(O, G1, h1);
  Sub(O, G2, h2);
  Sub(O, S, os);
  const double c1 = Dot(h1, edge1), c2 = Dot(h2, edge2);
  if (c1 >= 0 && c2 >= 0) {
    // both edges reach the ball
  } else if (c1 >= 0) {
    SecondTangent(os, edge2);
  } else if (c2 > 0) {
    FirstTangent(os, edge1);
  } else {
    return 1;
  }
  objectDir[0] = h1[0] + h2[0];
  objectDir[1] = h1[1] + h2[1];
  Unit(objectDir);
  return 0;
}

int OffsetGhostWindow(int striker, int object, const double offsets[2][2], double* edge1, double* edge2) {
  const double* O = opponentState.aiBallPositions[object];
  const double* S = opponentState.aiBallPositions[striker];
  double G1[2] = {O[0] + offsets[0][0], O[1] + offsets[0][1]};
  double G2[2] = {O[0] + offsets[1][0], O[1] + offsets[1][1]};
  ClampGhost(object, G1, G2);
  Sub(G1, S, edge1);
  Unit(edge1);
  Sub(G2, S, edge2);
  Unit(edge2);
  return 0;
}

int TangentWindow(int ball, int target, double* firstEdge, double* secondEdge) {
  double r[2];
  Sub(opponentState.aiBallPositions[target], opponentState.aiBallPositions[ball], r);
  FirstTangent(r, firstEdge);
  SecondTangent(r, secondEdge);
  return ClearPathWindow(ball, target, firstEdge, secondEdge);
}

int OffsetTangentWindow(int ball, int target, double offset, double radius, double window[2][2]) {
  double r[2], T[2];
  Sub(opponentState.aiBallPositions[target], opponentState.aiBallPositions[ball], r);
  if (offset > 0) {
    SecondTangent(r, T);
  } else {
    FirstTangent(r, T);
  }
  const double t = Root(Dot(r, r) - 4);
  double n[2] = {t * T[0] - r[0], t * T[1] - r[1]};
  Unit(n);
  const double a = std::fabs(offset);
  const double Q[2] = {r[0] + a * n[0], r[1] + a * n[1]};
  const double D = Root(Dot(Q, Q) - radius * radius);
  double first[2] = {Q[0] * D - radius * Q[1], Q[1] * D + radius * Q[0]};
  double second[2] = {Q[0] * D + radius * Q[1], Q[1] * D - radius * Q[0]};
  Unit(first);
  Unit(second);
  const int blocked = ClearPathWindow(ball, target, first, second);
  Copy(second, window[0]);
  Copy(first, window[1]);
  return blocked;
}

double TravelToCushion(int ball, const double* dir) {
  const double W = tableState.tableGeometry.tableHalfWidth, L = tableState.tableGeometry.tableHalfLength;
  const double* p = opponentState.aiBallPositions[ball];
  const double ax = p[0] + 2 * dir[0], az = p[1] + 2 * dir[1];
  if (!(std::fabs(ax) <= W - 1 && std::fabs(az) <= L - 1)) return 0.0;
  double dx = TRAVEL_UNLIMITED;
  if (dir[0] > 0) {
    dx = (W - 1 - p[0]) / dir[0];
  } else if (dir[0] < 0) {
    dx = (p[0] + W - 1) / -dir[0];
  }
  if (dx < 0) dx = 0.0;
  double dz = dx;
  if (dir[1] > 0) {
    dz = (L - 1 - p[1]) / dir[1];
  } else if (dir[1] < 0) {
    dz = (p[1] + L - 1) / -dir[1];
  }
  if (dz < 0) dz = 0.0;
  return dz < dx ? dz : dx;
}

double TravelToObstacle(int ball, const double* dir) {
  double d = TravelToCushion(ball, dir);
  const double* p = opponentState.aiBallPositions[ball];
  for (int i = FIRST_OBJECT_BALL; i <= LAST_PLANNING_BALL && d >= 2; ++i) {
    if (i == ball || !OnTable(i)) continue;
    double r[2];
    Sub(opponentState.aiBallPositions[i], p, r);
    const double c = Dot(r, dir);
    if (c < 0 || !(c - 2 < d)) continue;
    const double off[2] = {c * dir[0] - r[0], c * dir[1] - r[1]};
    if (Dot(off, off) < 4) d = c - 2;
  }
  return d;
}

void PocketVector(int ball, int pocket, double* v) { Sub(opponentState.pocketCentres[pocket], opponentState.aiBallPositions[ball], v); }

void BallDirection(int from, int to, double* u) {
  Sub(opponentState.aiBallPositions[to], opponentState.aiBallPositions[from], u);
  Unit(u);
}

void ContactPointAlong(int mover, int target, const double* direction, double* point) {
  const double* M = opponentState.aiBallPositions[mover];
  double D[2];
  Sub(opponentState.aiBallPositions[target], M, D);
  const double p = Dot(D, direction);
  const double s = p - Root(4 - (Dot(D, D) - p * p));
  point[0] = M[0] + s * direction[0];
  point[1] = M[1] + s * direction[1];
}

void StruckBallDirection(int mover, int target, const double window[2][2], double* u) {
  double dir[2];
  Bisector(window[0], window[1], dir);
  double P[2];
  ContactPointAlong(mover, target, dir, P);
  Sub(opponentState.aiBallPositions[target], P, u);
  Unit(u);
}

int PocketWindowClear(int ball, int rail, double* edgeA, double* edgeB) {
  const double* from = opponentState.aiBallPositions[ball];
  if (ClearFrom(ball, from, edgeA, edgeB, PLAN_RAIL_NONE)) return 1;
  if (rail != PLAN_RAIL_NONE && ClearFrom(ball, from, edgeA, edgeB, rail)) return 1;
  return 0;
}

namespace {

// While a search runs the table does not change, so the masks and windows stay right for as
// long as the planning positions they were built from stand: a rebuild from the same
// positions is skipped.
bool keepMasksF = false;
bool masksCurrentF = false;
double masksBuiltFor[23][2];

bool PositionsUnmoved() { return std::memcmp(masksBuiltFor, opponentState.aiBallPositions, sizeof masksBuiltFor) == 0; }

// While a search runs, each ball's windows are also kept with the positions they were built
// from, and a build after some balls moved works out again only the windows a moved ball may
// reach. A moved ball is passed over for a kept window when, in its old place and in its new
// one (and in their mirror images for a window along a rail), it lies more than two radii
// outside one edge, or behind both edges, both for the window before any ball narrowed it and
// for the narrowed one. Narrowing only turns an edge inward, from its first direction towards
// its last, so such a ball lies outside or behind every window the obstruction test can hand
// it and leaves the result as it is: the build gives what a build from scratch gives. A closed
// pocket keeps the ball that closed it and the window just before that ball: a moved ball
// the test never reached before the closing one does not matter. A moved ball's own pockets,
// and a pocket whose closing ball moved, are worked out again in full.
constexpr double KEPT_MISS = 2.0 + 1e-4;   // wider than the shadow test's own margin
constexpr double KEPT_BEHIND = -1e-6;      // clear of rounding for positions of the table's size
constexpr double KEPT_MAX_FAN = -1e-6;     // a kept window must be narrower than a half turn

enum KeptFate : uint8_t { KEPT_UNREACHABLE, KEPT_CLOSED, KEPT_OPEN };
struct KeptWindow {
  KeptFate fate;
  int rail;
  int closer, closedMirrored;   // the ball that closed it, and whether as its mirror image
  double startA[2], startB[2];  // before any ball narrowed it
  double endA[2], endB[2];      // as narrowed (a closed one: just before the closing ball)
};
// Two kept sets: the first build of the search (the table as it stands) and the latest build.
// A simulated outcome differs from the standing table by the balls its stroke moved, and from
// the outcome before it by the balls either stroke moved: a build starts from whichever set
// fewer balls have left.
struct KeptSet {
  bool live;
  double builtFor[23][2];
  KeptWindow windows[23][POCKET_COUNT];
};
KeptSet keptSets[2];
constexpr int KEPT_FIRST = 0;
constexpr int KEPT_LATEST = 1;

void WorkOutWindow(int ball, int k, KeptWindow& w) {
  w.fate = KEPT_UNREACHABLE;
  double edgeA[2], edgeB[2];
  if (PocketWindowFromBall(ball, k, edgeA, edgeB, &w.rail) != 0) return;
  Copy(edgeA, w.startA);
  Copy(edgeB, w.startB);
  // PocketWindowClear, keeping the closing ball.
  const double* from = opponentState.aiBallPositions[ball];
  w.fate = KEPT_CLOSED;
  w.closedMirrored = 0;
  if (ClearFrom(ball, from, edgeA, edgeB, PLAN_RAIL_NONE, &w.closer) == 0) {
    w.closedMirrored = 1;
    if (w.rail == PLAN_RAIL_NONE || ClearFrom(ball, from, edgeA, edgeB, w.rail, &w.closer) == 0) w.fate = KEPT_OPEN;
  }
  Copy(edgeA, w.endA);
  Copy(edgeB, w.endB);
}

// Does a ball at r (from the window's ball) stay out of every window between the first and
// the narrowed one?
bool OutsideEveryNarrowing(const KeptWindow& w, const double* r) {
  if (Cross(w.startA, r) > KEPT_MISS && Cross(w.endA, r) > KEPT_MISS) return true;
  if (Cross(r, w.startB) > KEPT_MISS && Cross(r, w.endB) > KEPT_MISS) return true;
  return Dot(w.startA, r) < KEPT_BEHIND && Dot(w.endA, r) < KEPT_BEHIND && Dot(w.startB, r) < KEPT_BEHIND &&
         Dot(w.endB, r) < KEPT_BEHIND;
}

// Ball j at `at`, as the test reaches it before the window closed (all of it for an open one).
bool PassesOver(const KeptWindow& w, int j, const double* from, const double* at) {
  if (at[0] == PLAN_OFF_TABLE) return true;
  const bool closed = w.fate == KEPT_CLOSED;
  double r[2];
  if (!closed || w.closedMirrored || j < w.closer) {
    Sub(at, from, r);
    if (!OutsideEveryNarrowing(w, r)) return false;
  }
  if (w.rail == PLAN_RAIL_NONE || (closed && !(w.closedMirrored && j < w.closer))) return true;
  double m[2];
  MirrorInContactLine(w.rail, at, m);
  Sub(m, from, r);
  return OutsideEveryNarrowing(w, r);
}

bool KeptWindowStands(int ball, const KeptWindow& w, const double (*builtFor)[2], const int* moved,
                      int movedCount) {
  if (w.fate == KEPT_UNREACHABLE) return true;
  if (Cross(w.startA, w.startB) >= KEPT_MAX_FAN) return false;
  const double* from = opponentState.aiBallPositions[ball];
  for (int n = 0; n < movedCount; ++n) {
    const int j = moved[n];
    if (w.fate == KEPT_CLOSED && j == w.closer) return false;
    if (!PassesOver(w, j, from, builtFor[j]) || !PassesOver(w, j, from, opponentState.aiBallPositions[j])) return false;
  }
  return true;
}

bool Moved(const KeptSet& set, int b) {
  return set.builtFor[b][0] != opponentState.aiBallPositions[b][0] || set.builtFor[b][1] != opponentState.aiBallPositions[b][1];
}

// The balls that stand elsewhere than when the set was built; all of them for a set not built.
int MovedSince(const KeptSet& set, int* moved) {
  int n = 0;
  for (int b = FIRST_OBJECT_BALL; b <= LAST_PLANNING_BALL; ++b)
    if (!set.live || Moved(set, b)) moved[n++] = b;
  return n;
}

// Brings the latest kept set up to the present positions.
void RefreshKeptWindows() {
  KeptSet& latest = keptSets[KEPT_LATEST];
  int moved[23], movedFirst[23];
  int movedCount = MovedSince(latest, moved);
  if (movedCount == 0) return;
  const KeptSet& first = keptSets[KEPT_FIRST];
  if (first.live) {
    const int fromFirst = MovedSince(first, movedFirst);
    if (fromFirst < movedCount) {
      latest = first;
      movedCount = fromFirst;
      std::memcpy(moved, movedFirst, sizeof(int) * fromFirst);
    }
  }
  for (int b = FIRST_OBJECT_BALL; b <= LAST_PLANNING_BALL; ++b) {
    const bool own = !latest.live || Moved(latest, b);
    for (int k = 0; k < POCKET_COUNT; ++k) {
      KeptWindow& w = latest.windows[b][k];
      if (own || !KeptWindowStands(b, w, latest.builtFor, moved, movedCount)) WorkOutWindow(b, k, w);
    }
  }
  std::memcpy(latest.builtFor, opponentState.aiBallPositions, sizeof latest.builtFor);
  latest.live = true;
  if (!first.live) keptSets[KEPT_FIRST] = latest;
}

// The masks and the open windows from the kept windows, as PocketMaskForBall writes them.
void MasksFromKeptWindows() {
  for (int b = FIRST_OBJECT_BALL; b <= LAST_PLANNING_BALL; ++b) {
    planState.pocketBlockMask[b] = 63;
    if (!OnTable(b)) continue;
    for (int k = 0; k < POCKET_COUNT; ++k) {
      const KeptWindow& w = keptSets[KEPT_LATEST].windows[b][k];
      if (w.fate != KEPT_OPEN) continue;
      planState.pocketBlockMask[b] = static_cast<uint8_t>(planState.pocketBlockMask[b] & ~(1u << k));
      Copy(w.endB, planState.ballPocketWindows[b][k][0]);
      Copy(w.endA, planState.ballPocketWindows[b][k][1]);
    }
  }
}

// A carom's contact point on the glanced ball for a pocket, and that point's pocket window with
// its clearance, come back for every first ball of the carom search: they are kept during a
// search, like the masks. The point depends only on the glanced ball's place and is the one
// GlancePoint gives, by the same operations; it is kept while that ball stands. The window is
// kept with the positions it was last found right for, and after other balls moved it stands
// when each moved ball passes over it as for the masks' kept windows.
constexpr int CAROM_SIDES = 2;  // a ball is glanced on either side
constexpr uint32_t CAROM_SNAPSHOTS = 64;  // positions remembered for the kept windows
struct CaromSide {
  bool pointKnown, windowKnown;
  uint32_t windowStamp;  // the snapshot the window is known right for
  double point[2];
  double toPocket[2];    // unit direction from the point to the pocket
  KeptWindow window;
  double turns[2][2];    // sine and cosine of minus and plus half the window's angle
};
struct CaromGlance {
  uint32_t epoch;   // made in this run of kept glances
  double at[2];     // the glanced ball's place
  double toBall[2], perp[2];
  CaromSide side[CAROM_SIDES];
};
CaromGlance caromGlances[23][POCKET_COUNT];
uint32_t caromEpoch = 0;
uint32_t caromStamp = 0;
bool caromGlancesLiveF = false;
double caromSnapshots[CAROM_SNAPSHOTS][23][2];

// Every ball but the cue ball (never an obstacle) and the scratch slot.
bool SameObjectBalls(const double (*a)[2], const double (*b)[2]) {
  return std::memcmp(a + FIRST_OBJECT_BALL, b + FIRST_OBJECT_BALL,
                     sizeof(a[0]) * (SCRATCH_BALL - FIRST_OBJECT_BALL)) == 0;
}

void RefreshCaromGlances() {
  if (caromGlancesLiveF && SameObjectBalls(caromSnapshots[caromStamp % CAROM_SNAPSHOTS], opponentState.aiBallPositions)) return;
  if (!caromGlancesLiveF && ++caromEpoch == 0) {
    std::memset(caromGlances, 0, sizeof caromGlances);
    caromEpoch = 1;
  }
  caromGlancesLiveF = true;
  ++caromStamp;
  std::memcpy(caromSnapshots[caromStamp % CAROM_SNAPSHOTS], opponentState.aiBallPositions, sizeof caromSnapshots[0]);
}

// The contact point on ball g, from pocket k, on the side facing away from `side`; the side's
// slot in *slot (-1 outside a search).
void CaromGlancePoint(int g, int k, const double* side, double* out, int* slot) {
  *slot = -1;
  if (!keepMasksF) {
    GlancePoint(opponentState.pocketCentres[k], opponentState.aiBallPositions[g], side, out);
    return;
  }
  CaromGlance& c = caromGlances[g][k];
  if (c.epoch != caromEpoch || c.at[0] != opponentState.aiBallPositions[g][0] || c.at[1] != opponentState.aiBallPositions[g][1]) {
    c.epoch = caromEpoch;
    Copy(opponentState.aiBallPositions[g], c.at);
    Sub(opponentState.aiBallPositions[g], opponentState.pocketCentres[k], c.toBall);
    double e[2];
    Copy(c.toBall, e);
    Unit(e);
    c.perp[0] = e[1];
    c.perp[1] = -e[0];
    for (CaromSide& s : c.side) s.pointKnown = s.windowKnown = false;
  }
  const bool first = Dot(c.perp, side) > 0;
  CaromSide& s = c.side[first ? 0 : 1];
  if (!s.pointKnown) {
    double T[2];
    if (first) {
      FirstTangent(c.toBall, T);
    } else {
      SecondTangent(c.toBall, T);
    }
    const double t = Root(Dot(c.toBall, c.toBall) - 4);
    s.point[0] = opponentState.pocketCentres[k][0] + t * T[0];
    s.point[1] = opponentState.pocketCentres[k][1] + t * T[1];
    Sub(opponentState.pocketCentres[k], s.point, s.toPocket);
    Unit(s.toPocket);
    s.pointKnown = true;
  }
  Copy(s.point, out);
  *slot = first ? 0 : 1;
}

// Does a window kept since snapshot `stamp` stand for the present positions?
bool CaromWindowStands(const KeptWindow& w, uint32_t stamp) {
  if (caromStamp - stamp >= CAROM_SNAPSHOTS) return false;
  const double(*then)[2] = caromSnapshots[stamp % CAROM_SNAPSHOTS];
  int moved[SCRATCH_BALL];
  int movedCount = 0;
  for (int b = FIRST_OBJECT_BALL; b < SCRATCH_BALL; ++b)
    if (then[b][0] != opponentState.aiBallPositions[b][0] || then[b][1] != opponentState.aiBallPositions[b][1]) moved[movedCount++] = b;
  return KeptWindowStands(SCRATCH_BALL, w, then, moved, movedCount);
}

// The contact point's window to pocket k (the point in the scratch slot); 1 when none is clear.
int CaromPocketWindow(int g, int k, int slot, double* edgeA, double* edgeB) {
  int rail = PLAN_RAIL_NONE;
  if (slot < 0)
    return PocketWindowFromBall(SCRATCH_BALL, k, edgeA, edgeB, &rail) != 0 ||
           PocketWindowClear(SCRATCH_BALL, rail, edgeA, edgeB) != 0;
  CaromSide& s = caromGlances[g][k].side[slot];
  if (!s.windowKnown || (s.windowStamp != caromStamp && !CaromWindowStands(s.window, s.windowStamp))) {
    WorkOutWindow(SCRATCH_BALL, k, s.window);
    if (s.window.fate == KEPT_OPEN) {
      const double J = HalfAngle(s.window.endA, s.window.endB);
      SinCos(-J, s.turns[0]);
      SinCos(J, s.turns[1]);
    }
  }
  s.windowKnown = true;
  s.windowStamp = caromStamp;
  Copy(s.window.endA, edgeA);
  Copy(s.window.endB, edgeB);
  return s.window.fate != KEPT_OPEN;
}

}  // namespace

void KeepPocketMasksWhileUnmoved(bool on) {
  keepMasksF = on;
  masksCurrentF = false;
  caromGlancesLiveF = false;
  keptSets[KEPT_FIRST].live = keptSets[KEPT_LATEST].live = false;
}

void ForgetPocketMasks() {
  masksCurrentF = false;
  caromGlancesLiveF = false;
}

void PocketMaskForBall(int ball, double windows[6][2][2]) {
  // A ball's mask rebuilt from other positions leaves the set mixed.
  if (masksCurrentF && !PositionsUnmoved()) masksCurrentF = false;
  planState.pocketBlockMask[ball] = 63;
  if (!OnTable(ball)) return;
  for (int k = 0; k < POCKET_COUNT; ++k) {
    double edgeA[2], edgeB[2];
    int rail = PLAN_RAIL_NONE;
    if (PocketWindowFromBall(ball, k, edgeA, edgeB, &rail) != 0) continue;
    if (PocketWindowClear(ball, rail, edgeA, edgeB) != 0) continue;
    planState.pocketBlockMask[ball] = static_cast<uint8_t>(planState.pocketBlockMask[ball] & ~(1u << k));
    Copy(edgeB, windows[k][0]);
    Copy(edgeA, windows[k][1]);
  }
}

void BuildPocketMasks() {
  if (masksCurrentF && PositionsUnmoved()) return;
  if (!keepMasksF) {
    for (int b = FIRST_OBJECT_BALL; b <= LAST_PLANNING_BALL; ++b) PocketMaskForBall(b, planState.ballPocketWindows[b]);
    return;
  }
  RefreshKeptWindows();
  MasksFromKeptWindows();
  std::memcpy(masksBuiltFor, opponentState.aiBallPositions, sizeof masksBuiltFor);
  masksCurrentF = true;
}

int DirectPotWindow(int ball, const double window[2][2], const double* cueToBall, double* cutCosine,
                    double* edge1, double* edge2, double* objectDir) {
  const double mid[2] = {(window[0][0] + window[1][0]) / 2, (window[0][1] + window[1][1]) / 2};
  *cutCosine = Dot(mid, cueToBall);
  if (*cutCosine < 0) return 1;
  if (GhostWindow(CUE_BALL, ball, window, edge1, edge2, objectDir) != 0) return 1;
  return ClearPathWindow(CUE_BALL, ball, edge1, edge2);
}

int RankDirectPots(int ball, PotGeometry* best, PotGeometry* second) {
  best->windowCosine = NO_WINDOW;
  second->windowCosine = NO_WINDOW;
  double cueToBall[2];
  BallDirection(CUE_BALL, ball, cueToBall);
  for (int k = 0; k < POCKET_COUNT; ++k) {
    if (planState.pocketBlockMask[ball] & (1u << k)) continue;
    double cut, e1[2], e2[2], dir[2];
    if (DirectPotWindow(ball, planState.ballPocketWindows[ball][k], cueToBall, &cut, e1, e2, dir) != 0) continue;
    const double c = Dot(e1, e2);
    PotGeometry* into = nullptr;
    if (c < best->windowCosine) {
      if (best->windowCosine != NO_WINDOW) *second = *best;
      into = best;
    } else if (c < second->windowCosine) {
      into = second;
    } else {
      continue;
    }
    TakeCueWindow(into, c, k, e1, e2);
    Copy(dir, into->objectDir);
    into->cutCosine = cut;
    into->firstBall = ball;
  }
  return best->windowCosine == NO_WINDOW ? 1 : 0;
}

namespace {

// The cue ball's window only narrows when its path is cleared, and a narrower window has a higher
// cosine: a pocket whose uncleared window is already no better than `bound` cannot be taken, and
// its clearance is not worked out (unless the blockers are being collected). The margin covers
// rounding.
constexpr double WINDOW_ROUNDING = 1e-9;

bool CannotBeat(const double* e1, const double* e2, const PotGeometry* plan, double worseFrom) {
  if (planState.collectBlockersF) return false;
  const double bound = plan->windowCosine < worseFrom ? plan->windowCosine : worseFrom;
  return Dot(e1, e2) > bound + WINDOW_ROUNDING;
}

}  // namespace

double CombinationGeometry(int a, int b, PotGeometry* plan, double worseFrom) {
  plan->windowCosine = NO_WINDOW;
  double cueToA[2], aToB[2];
  BallDirection(CUE_BALL, a, cueToA);
  BallDirection(a, b, aToB);
  if (Dot(cueToA, aToB) < 0) return NO_WINDOW;
  for (int k = 0; k < POCKET_COUNT; ++k) {
    if (planState.pocketBlockMask[b] & (1u << k)) continue;
    double bp[2];
    PocketVector(b, k, bp);
    if (Dot(aToB, bp) < 0) continue;
    double aw[2][2], bDir[2];
    if (GhostWindow(a, b, planState.ballPocketWindows[b][k], aw[0], aw[1], bDir) != 0) continue;
    if (ClearPathWindow(a, b, aw[0], aw[1]) != 0) continue;
    const double reversed[2][2] = {{aw[1][0], aw[1][1]}, {aw[0][0], aw[0][1]}};
    double e1[2], e2[2], aDir[2];
    if (GhostWindow(CUE_BALL, a, reversed, e1, e2, aDir) != 0) continue;
    if (CannotBeat(e1, e2, plan, worseFrom)) continue;
    if (ClearPathWindow(CUE_BALL, a, e1, e2) != 0) continue;
    const double c = Dot(e1, e2);
    if (c < plan->windowCosine && c < COMBINATION_MAX_COSINE) {
      TakeCueWindow(plan, c, k, e1, e2);
      plan->cutCosine = Dot(cueToA, aToB);
      // The potted ball's direction into the pocket: the combination aim throws it along this.
      Copy(bDir, plan->objectDir);
      plan->secondCosine = Dot(aToB, aDir);
      plan->firstBall = a;
      plan->secondBall = b;
    }
  }
  return plan->windowCosine;
}

double CaromGeometry(int a, int g, PotGeometry* plan, double worseFrom) {
  plan->windowCosine = NO_WINDOW;
  double cueToA[2], aToG[2];
  BallDirection(CUE_BALL, a, cueToA);
  BallDirection(a, g, aToG);
  const double cut = Dot(cueToA, aToG);
  if (cut < CAROM_MAX_CUT_COSINE) return NO_WINDOW;
  if (keepMasksF) RefreshCaromGlances();
  for (int k = 0; k < POCKET_COUNT; ++k) {
    double P[2];
    int slot;
    CaromGlancePoint(g, k, aToG, P, &slot);
    Copy(P, opponentState.aiBallPositions[SCRATCH_BALL]);
    double aToP[2];
    BallDirection(a, SCRATCH_BALL, aToP);
    if (Dot(cueToA, aToP) < CAROM_MAX_TURN_COSINE) break;

    // The glance test is cheap and the pocket window's clearance is not: it goes first (both
    // only reject). K, the unit direction from a to the point, is aToP.
    const double* K = aToP;
    const CaromSide* kept = slot < 0 ? nullptr : &caromGlances[g][k].side[slot];
    double toPocket[2];
    if (kept) {
      Copy(kept->toPocket, toPocket);
    } else {
      Sub(opponentState.pocketCentres[k], P, toPocket);
      Unit(toPocket);
    }
    const double glance = Dot(K, toPocket);
    double edgeA[2], edgeB[2];
    if (!(glance > 0 && glance < CAROM_MIN_GLANCE_COSINE) || CaromPocketWindow(g, k, slot, edgeA, edgeB) != 0) {
      Empty(SCRATCH_BALL);
      continue;
    }
    double offsets[2][2];
    if (kept) {
      TurnBy(K, kept->turns[0], offsets[0]);
      TurnBy(K, kept->turns[1], offsets[1]);
    } else {
      const double J = HalfAngle(edgeA, edgeB);
      Turn(K, -J, offsets[0]);
      Turn(K, J, offsets[1]);
    }
    double aw[2][2];
    if (OffsetGhostWindow(a, SCRATCH_BALL, offsets, aw[0], aw[1]) != 0 ||
        ClearPathWindow(a, SCRATCH_BALL, aw[0], aw[1]) != 0) {
      Empty(SCRATCH_BALL);
      continue;
    }
    Empty(SCRATCH_BALL);
    const double reversed[2][2] = {{aw[1][0], aw[1][1]}, {aw[0][0], aw[0][1]}};
    double e1[2], e2[2], aDir[2];
    if (GhostWindow(CUE_BALL, a, reversed, e1, e2, aDir) != 0) continue;
    if (CannotBeat(e1, e2, plan, worseFrom)) continue;
    if (ClearPathWindow(CUE_BALL, a, e1, e2) != 0) continue;
    const double c = Dot(e1, e2);
    if (c < plan->windowCosine) {
      TakeCueWindow(plan, c, k, e1, e2);
      Copy(aDir, plan->objectDir);
      Copy(P, plan->contactPoint);
      Copy(aw[0], plan->auxWindow[0]);
      Copy(aw[1], plan->auxWindow[1]);
      plan->cutCosine = cut;
      plan->firstBall = a;
      plan->secondBall = g;
      plan->rail = -1;
      plan->secondCosine = -1.0;
    }
  }
  Empty(SCRATCH_BALL);
  return plan->windowCosine;
}

double BilliardGeometry(int g, int b, PotGeometry* plan, double worseFrom) {
  plan->windowCosine = NO_WINDOW;
  double cueToG[2], gToB[2];
  BallDirection(CUE_BALL, g, cueToG);
  BallDirection(g, b, gToB);
  if (Dot(cueToG, gToB) < 0) return NO_WINDOW;
  for (int k = 0; k < POCKET_COUNT; ++k) {
    if (planState.pocketBlockMask[b] & (1u << k)) continue;
    const double* B = opponentState.aiBallPositions[b];
    double p[2];
    Sub(opponentState.pocketCentres[k], B, p);
    Unit(p);
    const double G[2] = {B[0] - 2 * p[0], B[1] - 2 * p[1]};
    double P[2];
    GlancePoint(G, opponentState.aiBallPositions[g], cueToG, P);
    Copy(P, opponentState.aiBallPositions[SCRATCH_BALL]);

    double w[2][2], dir[2];
    if (GhostWindow(SCRATCH_BALL, b, planState.ballPocketWindows[b][k], w[0], w[1], dir) != 0 ||
        ClearPathWindow(SCRATCH_BALL, b, w[0], w[1]) != 0) {
      Empty(SCRATCH_BALL);
      continue;
    }
    const double reversed[2][2] = {{w[1][0], w[1][1]}, {w[0][0], w[0][1]}};
    double r1[2], r2[2];
    if (GhostWindow(SCRATCH_BALL, b, reversed, r1, r2, dir) != 0) {
      Empty(SCRATCH_BALL);
      continue;
    }
    const double J = HalfAngle(r1, r2);
    double cueToP[2];
    BallDirection(CUE_BALL, SCRATCH_BALL, cueToP);
    double offsets[2][2];
    Turn(cueToP, -J, offsets[0]);
    Turn(cueToP, J, offsets[1]);
    double e1[2], e2[2];
    if (OffsetGhostWindow(CUE_BALL, SCRATCH_BALL, offsets, e1, e2) != 0 || CannotBeat(e1, e2, plan, worseFrom) ||
        ClearPathWindow(CUE_BALL, SCRATCH_BALL, e1, e2) != 0) {
      Empty(SCRATCH_BALL);
      continue;
    }
    Empty(SCRATCH_BALL);
    const double c = Dot(e1, e2);
    if (c < plan->windowCosine) {
      TakeCueWindow(plan, c, k, e1, e2);
      double required[2];
      Sub(opponentState.pocketCentres[k], P, required);
      Unit(required);
      Copy(required, plan->objectDir);
      Copy(P, plan->contactPoint);
      Copy(offsets[0], plan->auxWindow[0]);
      Copy(offsets[1], plan->auxWindow[1]);
      plan->cutCosine = Dot(gToB, required);
      plan->firstBall = g;
      plan->secondBall = b;
      plan->rail = -1;
      plan->secondCosine = -1.0;
    }
  }
  Empty(SCRATCH_BALL);
  return plan->windowCosine;
}

int KickPotWindow(int ball, const double window[2][2], double window2[2][2], const double* cueToBall,
                  double* cutCosine, int rail) {
  double e1[2], e2[2], dir[2];
  if (DirectPotWindow(ball, window, cueToBall, cutCosine, e1, e2, dir) != 0) return 1;
  if (rail < PLAN_RAIL_NEG_X || rail > PLAN_RAIL_POS_Z) return 1;
  if (MirroredClearPath[rail - 1](CUE_BALL, ball, e1, e2) != 0) return 1;
  Copy(e2, window2[0]);
  Copy(e1, window2[1]);
  return 0;
}
