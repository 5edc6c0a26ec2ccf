// Events of balls in the air: landings, contacts with other balls and with the table mesh.
#include "core/airborne.h"

#include <cmath>
#include <initializer_list>

#include "core/physics_presets.h"
#include "core/quartic.h"
#include "core/table_kind.h"
#include "core/table_mesh.h"
#include "core/vec_inline.h"
#include "core/vec_math.h"
#include "core/core_state.h"
#include "core/core_local.h"

namespace {
// Finds the earliest event of the balls in flight by testing landing, ball contacts and table mesh
// in turn against one shared best time. PredictAirborneEvents starts that time at the caller's
// limit, and Record lowers it with each hit, so later tests search a shorter span. For each flying
// ball PredictLanding must run first, because the choice of mesh pieces and the skip of the mesh
// read the landing point and flag it leaves behind. PrepareAirborneGeometry has to fill the pocket
// radii beforehand. Lengths are in ball radii, y grows downwards, and a centre at y = 0 rests on
// the cloth.
constexpr double TOUCH_SQ = 4.0;
constexpr double TOUCH_SQ_SLACK = 4.0000001;
constexpr double VERTEX_TOUCH = 1e-6;
constexpr double PLANE_TOUCH = 1e-5;
constexpr double EDGE_TOUCH = 1e-5;
constexpr double VERTEX_MIN_TIME = 1e-9;
constexpr double CENTROID_THIRD = 0.3333333333334;

double ballAccel[BALL_SLOTS][3];
// Seconds-like offset from the given states, not a clock time; it is also the limit passed with
// every quartic loaded here.
double airBest = 0.0;
// Holds the ball index plus one, so that 0 can mean nothing was found.
int airBall = 0;
EventCode airCode = 0;
double landingPoint[2];
bool insideFlightF = false;
int candidatePieces[POOL_PIECE_CNT];
int candidateCount = 0;

void Record(double t, int ball, EventCode code) {
  airBest = t;
  airBall = ball + 1;
  airCode = code;
}

void Sub(const double* a, const double* b, double* out) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
  out[2] = a[2] - b[2];
}

void Velocity(const BallState& s, double* v) {
  v[0] = s.speed * s.dir[0];
  v[1] = s.speed * s.dir[1];
  v[2] = s.speed * s.dir[2];
}

void CentreAt(const BallState& s, double t, double* out) {
  out[0] = s.pos[0] + s.speed * s.dir[0] * t;
  out[1] = s.pos[1] + s.speed * s.dir[1] * t + tableState.halfGravity * t * t;
  out[2] = s.pos[2] + s.speed * s.dir[2] * t;
}

// Squared distance polynomial of a point moving from offset d with velocity v under
// acceleration a, minus r2.
QuarticCoefficients DistanceQuartic(const double* d, const double* v, const double* a, double r2) {
  // Expands |d + v t + a t^2 / 2|^2 - r2 by powers of t, so a root is a moment when the distance
  // equals the radius behind r2.
  QuarticCoefficients c;
  c.c0 = Dot3(d, d) - r2;
  c.c1 = 2 * Dot3(v, d);
  c.c2 = Dot3(a, d) + Dot3(v, v);
  c.c3 = Dot3(a, v);
  c.c4 = Dot3(a, a) / 4;
  return c;
}

void ComputeBallAccelerations(const BallState* states) {
  for (int b = 0; b < BALL_SLOTS; ++b) {
    const BallState& s = states[b];
    double* a = ballAccel[b];
    a[0] = a[1] = a[2] = 0.0;
    if (s.phase == PHASE_SLIDING) {
      // Velocity of the ball's lowest point over the cloth, travel plus spin; sliding friction
      // acts against this and not against the direction of travel.
      double u[3] = {s.speed * s.dir[0] - s.axis[2] * s.rate, 0.0, s.speed * s.dir[2] + s.axis[0] * s.rate};
      NormalizeXZInline(u);
      a[0] = -tableState.slideDecel * u[0];
      a[2] = -tableState.slideDecel * u[2];
    } else if (s.phase == PHASE_ROLLING) {
      a[0] = -tableState.rollingDecel * s.dir[0];
      a[2] = -tableState.rollingDecel * s.dir[2];
    } else if (s.phase == PHASE_AIRBORNE) {
      a[1] = tableState.gravity;
    }
  }
}

void PredictLanding(const BallState& s, int i) {
  const double vy = s.dir[1] * s.speed;
  double t;
  if (s.pos[1] != 0.0) {
    // Later root of y + vy t + g t^2 / 2 = 0, with y negative above the cloth. For y = -5, vy = 0
    // and g = 10 it gives sqrt(100) / 10 = 1.
    t = (SafeSqrtInline(vy * vy - 2 * tableState.gravity * s.pos[1]) - vy) / tableState.gravity;
  } else {
    // Starting on the cloth, one root is the start itself, so the other one is taken; a ball
    // already moving down lands at once.
    t = vy <= 0.0 ? -vy / tableState.halfGravity : AIR_AT_ONCE;
  }
  landingPoint[0] = s.pos[0] + s.speed * s.dir[0] * t;
  landingPoint[1] = s.pos[2] + s.speed * s.dir[2] * t;
  const double W = tableState.tableGeometry.tableHalfWidth, L = tableState.tableGeometry.tableHalfLength;
  const double ro = tableState.tableGeometry.railOuterWidth;
  // Written as negated inside tests, so a landing exactly on the outer border counts as off the
  // table.
  const bool off = !(landingPoint[0] > -(W + ro) && landingPoint[0] < W + ro) ||
                   !(landingPoint[1] > -(L + ro) && landingPoint[1] < L + ro);
  if (off) {
    insideFlightF = false;
    if (t < airBest) Record(t, i, EVENT_OFF_TABLE);
    return;
  }
  auto inside = [&](double x, double z) { return x >= -(W - 1) && x <= W - 1 && z >= -(L - 1) && z <= L - 1; };
  // Start and landing both lie at least a ball radius inside the cushions, and a straight path
  // between them stays there too, so the mesh tests can be left out.
  insideFlightF = inside(landingPoint[0], landingPoint[1]) && inside(s.pos[0], s.pos[2]);
  if (t > airBest) return;
  EventCode code = EVENT_LANDING;
  if (!insideFlightF && tableState.tableKind != TABLE_BILLIARDS) {
    for (int k = 0; k < POCKET_COUNT; ++k) {
      const double dx = landingPoint[0] - tableState.cushionLines.predictPocketCentres[k][0];
      const double dz = landingPoint[1] - tableState.cushionLines.predictPocketCentres[k][2];
      // The pocket number is stored plus one, which keeps pocket 0 distinct from an empty code.
      // The first pocket that matches wins.
      if (dx * dx + dz * dz < simState.airPocketRadiusSq) {
        code = (k + 1) << EVENT_POCKET_SHIFT;
        break;
      }
    }
  }
  Record(t, i, code);
}

void PredictAirborneBallContact(const BallState* states, int i, int j) {
  const BallState& a = states[i];
  const BallState& b = states[j];
  double dp[3], va[3], vb[3], dv[3];
  Sub(a.pos, b.pos, dp);
  Velocity(a, va);
  Velocity(b, vb);
  if (b.phase != PHASE_AIRBORNE) vb[1] = 0.0;
  Sub(va, vb, dv);
  const double gap = Dot3(dp, dp);
  double t;
  if (b.phase == PHASE_AIRBORNE) {
    const double bb = Dot3(dv, dp);
    // Gravity acts alike on two flying balls and cancels, leaving a quadratic. With dp = (4,0,0)
    // and dv = (-1,0,0), bb = -4, c = 1 and disc = 16 - 12 = 4, so t = 2, when the centres are 2
    // apart.
    if (bb > 0.0) return;
    if (gap - TOUCH_SQ >= 0.0) {
      const double c = Dot3(dv, dv);
      const double disc = bb * bb - (gap - TOUCH_SQ) * c;
      if (c == 0.0 || disc < 0.0) return;
      t = -(bb + std::sqrt(disc)) / c;
      if (t >= airBest) return;
    } else {
      t = AIR_AT_ONCE;
    }
  } else {
    // Relative acceleration against a ball on the cloth: gravity pulls only the flying ball, while
    // the other's friction enters with its sign turned. This needs ballAccel filled for the
    // current states.
    const double acc[3] = {-ballAccel[j][0], tableState.gravity, -ballAccel[j][2]};
    if (gap >= TOUCH_SQ_SLACK) {
      SetQuartic(DistanceQuartic(dp, dv, acc, TOUCH_SQ), airBest);
      t = EarliestQuarticRoot();
      if (!(t > 0.0 && t <= airBest)) return;
    } else {
      // Balls already touching count only while they close in; otherwise a ball leaving the
      // contact would report it again.
      if (Dot3(dv, dp) >= 0.0) return;
      t = AIR_AT_ONCE;
    }
  }
  if (t < airBest) Record(t, i, (j + 1) << EVENT_BALL_SHIFT);
}

bool InBox(double x, double z, double x0, double x1, double z0, double z1) {
  return x >= x0 && x <= x1 && z >= z0 && z <= z1;
}

bool PieceBoxHit(const BallState& s, int k) {
  const double W = tableState.tableGeometry.tableHalfWidth, L = tableState.tableGeometry.tableHalfLength;
  const double m = 4 * L + tableState.tableGeometry.railOuterWidth;
  double x0, x1, z0, z1;
  if (tableState.tableKind == TABLE_BILLIARDS) {
    switch (k) {
      case 0: x0 = -W - m; x1 = -W + 1; z0 = -L - m; z1 = L + m; break;
      case 1: x0 = W - 1; x1 = W + m; z0 = -L - m; z1 = L + m; break;
      case 2: x0 = -W - m; x1 = W + m; z0 = -L - m; z1 = -L + 1; break;
      default: x0 = -W - m; x1 = W + m; z0 = L - 1; z1 = L + m; break;
    }
  } else {
    switch (k) {
      case 0: x0 = -W - m; x1 = -W + 1; z0 = -L - m; z1 = 0; break;
      case 1: x0 = W - 1; x1 = W + m; z0 = -L - m; z1 = 0; break;
      case 2: x0 = -W - m; x1 = -W + 1; z0 = 0; z1 = L + m; break;
      case 3: x0 = W - 1; x1 = W + m; z0 = 0; z1 = L + m; break;
      case 4: x0 = -W - m; x1 = W + m; z0 = -L - m; z1 = -L + 1; break;
      default: x0 = -W - m; x1 = W + m; z0 = L - 1; z1 = L + m; break;
    }
  }
  // A start or landing inside the strip settles it. Failing that, the line through both points is
  // cut with the strip's two x borders; the cuts are not limited to the flown stretch, so a piece
  // beyond the landing may be selected as well.
  if (InBox(landingPoint[0], landingPoint[1], x0, x1, z0, z1) || InBox(s.pos[0], s.pos[2], x0, x1, z0, z1)) return true;
  const double dx = landingPoint[0] - s.pos[0];
  if (dx == 0.0) return false;
  const double slope = (landingPoint[1] - s.pos[2]) / dx;
  for (double X : {x1, x0}) {
    const double z = s.pos[2] + (X - s.pos[0]) * slope;
    if (z > z0 && z < z1) return true;
  }
  return false;
}

bool PocketSphereHit(const BallState& s, int k) {
  const double* c = tableState.cushionLines.predictPocketCentres[k];
  const double lx = landingPoint[0] - c[0], lz = landingPoint[1] - c[2];
  if (lx * lx + lz * lz < simState.pocketBoundRadiusSq) return true;
  double d[3] = {s.pos[0] - c[0], s.pos[1], s.pos[2] - c[2]};
  if (Dot3(d, d) < simState.pocketBoundRadiusSq) return true;
  double v[3];
  Velocity(s, v);
  const double a[3] = {0.0, tableState.gravity, 0.0};
  // Neither end lies within the pocket's bounding sphere, but the arc between them may still dip
  // into it before the best time.
  SetQuartic(DistanceQuartic(d, v, a, simState.pocketBoundRadiusSq), airBest);
  const double t = EarliestQuarticRoot();
  return t >= 0.0 && t <= airBest;
}

void SelectCandidatePieces(const BallState& s) {
  candidateCount = 0;
  if (tableState.tableKind == TABLE_BILLIARDS) {
    for (int k = 0; k < CAROM_PIECE_CNT; ++k) {
      if (PieceBoxHit(s, k)) candidatePieces[candidateCount++] = k;
    }
    return;
  }
  for (int k = 0; k < 6; ++k) {
    if (PieceBoxHit(s, k)) candidatePieces[candidateCount++] = k;
    // Pocket pieces follow the six rail pieces, so pocket k is piece k + 6.
    if (PocketSphereHit(s, k)) candidatePieces[candidateCount++] = k + 6;
  }
}

// Component of x perpendicular to the unit direction e.
void Perp(const double* x, const double* e, double* out) {
  const double k = Dot3(x, e);
  for (int i = 0; i < 3; ++i) out[i] = x[i] - k * e[i];
}

bool PointInFace(const PieceFace& f, const double* X) {
  const int n = f.vertexCount;
  if (n < 3) return false;
  double G[3];
  // The mean of the first three corners serves as an inner point; the method looks for the edge
  // that the ray from it through X crosses and then asks on which side of that edge X lies.
  for (int i = 0; i < 3; ++i) G[i] = (f.vertices[0][i] + f.vertices[1][i] + f.vertices[2][i]) * CENTROID_THIRD;
  double w[3];
  Sub(X, G, w);
  const double* p = f.vertices[n - 1];
  const double* q = f.vertices[0];
  for (int k = 0; k < n; ++k) {
    const double* ep = f.vertices[k];
    const double* eq = f.vertices[(k + 1) % n];
    double qx[3], px[3], c1[3], c2[3];
    Sub(eq, X, qx);
    Sub(ep, X, px);
    Cross3(qx, w, c1);
    Cross3(px, w, c2);
    p = ep;
    q = eq;
    // Opposite cross products mean that the edge's ends lie on different sides of the line through
    // G and X.
    if (Dot3(c1, c2) <= 0.0) {
      double e[3];
      Sub(eq, ep, e);
      Normalize3(e);
      double pg[3], qg[3], wp[3], pp[3], qp[3];
      Sub(ep, G, pg);
      Sub(eq, G, qg);
      Perp(w, e, wp);
      Perp(pg, e, pp);
      Perp(qg, e, qp);
      // That line also crosses an edge behind G; comparing the parts perpendicular to the edge
      // keeps the one ahead. If none qualifies, as when X equals G, the last edge is used.
      if (Dot3(wp, pp) > 0.0 && Dot3(wp, qp) > 0.0) break;
    }
  }
  double pX[3], qX[3], c[3];
  Sub(p, X, pX);
  Sub(q, X, qX);
  Cross3(pX, qX, c);
  // Relies on the corners running around the face in the sense of its normal; a point on the edge
  // counts as inside.
  return Dot3(c, f.normal) >= 0.0;
}

void PredictPieceContacts(const BallState& s, int ballIndex, const TablePiece& piece) {
  const int n = piece.pieceNumber + 1;
  double v[3];
  Velocity(s, v);
  const double a[3] = {0.0, tableState.gravity, 0.0};
  for (int k = 0; k < piece.vertexCount; ++k) {
    double dp[3];
    Sub(s.pos, piece.vertices[k], dp);
    const QuarticCoefficients c = DistanceQuartic(dp, v, a, 1.0);
    double t;
    // A ball clear of the vertex, or not closing in on it, is searched for a later contact; one
    // that touches and approaches hits at once. The minimum time below drops the root of a contact
    // being left.
    if (c.c0 >= VERTEX_TOUCH || c.c1 >= 0.0) {
      SetQuartic(c, airBest);
      t = EarliestQuarticRoot();
      if (!(t > VERTEX_MIN_TIME && t <= airBest)) continue;
    } else {
      t = AIR_AT_ONCE;
    }
    if (t <= airBest) Record(t, ballIndex, MakeMeshCode(n, k + 1, MESH_KIND_VERTEX));
  }
  for (int k = 0; k < piece.faceCount; ++k) {
    const PieceFace& f = piece.faces[k];
    if (f.vertexCount < 3) continue;
    const double* N = f.normal;
    const double aN = tableState.gravity * N[1];
    const double vN = s.speed * Dot3(s.dir, N);
    double PA[3];
    Sub(s.pos, f.vertices[0], PA);
    // Distance from the ball's surface to the plane, as the radius is 1; aN and vN are
    // acceleration and speed along the normal, positive away from the face.
    const double d = Dot3(PA, N) - 1.0;
    double t;
    if (aN != 0.0 && std::fabs(d) > PLANE_TOUCH) {
      if (aN > 0.0 && vN > 0.0) continue;
      const double q = vN * vN - 2 * aN * d;
      if (q < 0.0) continue;
      // A ball with its surface behind the plane is followed only if it moves out and is pulled
      // back, in which case the root below is its return.
      if (!(d > 0.0 || (vN > 0.0 && aN < 0.0))) continue;
      // With aN = -10, vN = 0 and d = 5, q is 100 and t = -(0 + 10) / -10 = 1.
      t = -(vN + std::sqrt(q)) / aN;
    } else if (aN != 0.0) {
      const double touch[3] = {s.pos[0] - N[0], s.pos[1] - N[1], s.pos[2] - N[2]};
      if (PointInFace(f, touch)) {
        if (vN < 0.0) {
          t = AIR_AT_ONCE;
        } else {
          if (aN > 0.0) continue;
          // Time for a ball leaving the plane to fall back on it: vN = 2 and aN = -10 give 0.4.
          t = -2 * vN / aN;
        }
      } else {
        if (vN < 0.0 || aN > 0.0) continue;
        t = -2 * vN / aN;
      }
    } else if (std::fabs(d) > PLANE_TOUCH) {
      if (vN == 0.0) continue;
      t = -d / vN;
    } else {
      if (vN > 0.0) continue;
      t = AIR_AT_ONCE;
    }
    if (!(t >= 0.0 && t <= airBest)) continue;
    double centre[3];
    CentreAt(s, t, centre);
    const double touch[3] = {centre[0] - N[0], centre[1] - N[1], centre[2] - N[2]};
    // The plane is endless, so the contact point at time t must lie within the face itself.
    if (!PointInFace(f, touch)) continue;
    Record(t, ballIndex, MakeMeshCode(n, k + 1, MESH_KIND_FACE));
  }
  for (int k = 0; k < piece.edgeCount; ++k) {
    const double* E1 = piece.edges[k].ends[0];
    const double* E2 = piece.edges[k].ends[1];
    double u[3];
    Sub(E2, E1, u);
    const double len = Normalize3(u);
    if (len == 0.0) continue;
    double D[3];
    Sub(s.pos, E1, D);
    const double b = Dot3(a, u), c = Dot3(v, u), d = Dot3(D, u);
    QuarticCoefficients q;
    // Same polynomial as DistanceQuartic, but with the parts along the edge removed, so it
    // measures the distance to the edge's line. The speed squared in c2 relies on dir being of
    // unit length.
    q.c4 = tableState.halfGravity * tableState.halfGravity * (1.0 - u[1] * u[1]);
    q.c3 = Dot3(a, v) - b * c;
    q.c2 = Dot3(a, D) + s.speed * s.speed - b * d - c * c;
    q.c1 = 2 * (Dot3(v, D) - c * d);
    q.c0 = Dot3(D, D) - d * d - 1.0;
    double t;
    if (q.c0 >= EDGE_TOUCH) {
      SetQuartic(q, airBest);
      t = EarliestQuarticRoot();
    } else if (d > 0.0 && d < len && Dot3(v, D) - c * d < 0.0) {
      t = AIR_AT_ONCE;
      if (t <= airBest) Record(t, ballIndex, MakeMeshCode(n, k + 1, MESH_KIND_EDGE));
      continue;
    } else {
      SetQuartic(q, airBest);
      t = QuarticRootFromSecondInflection();
    }
    if (!(t > 0.0 && t <= airBest)) continue;
    double centre[3], rel[3];
    CentreAt(s, t, centre);
    Sub(centre, E1, rel);
    const double along = Dot3(rel, u);
    // Contacts past either end of the edge are dropped, since the line runs on beyond them.
    if (along < 0.0 || along > len) continue;
    Record(t, ballIndex, MakeMeshCode(n, k + 1, MESH_KIND_EDGE));
  }
}
}  // namespace

void PrepareAirborneGeometry() {
  const TableDims& g = tableState.tableGeometry;
  simState.airPocketRadiusSq = g.pocketRadius * g.pocketRadius;
  const double a = g.cornerPocketCentreOffset + g.cornerPocketOpening, b = g.cornerPocketCentreOffset;
  // Diagonal reach of a corner pocket plus one ball radius. An offset of 3 and an opening of 1
  // give sqrt(16 + 9) + 1 = 6.
  simState.pocketBoundRadius = std::sqrt(a * a + b * b) + 1.0;
  simState.pocketBoundRadiusSq = simState.pocketBoundRadius * simState.pocketBoundRadius;
}

// The outputs are written only when an event is found; with AIR_NO_EVENT they keep their old
// contents.
double PredictAirborneEvents(const BallState* states, double limit, int* outBall, EventCode* outCode) {
  airBest = limit;
  airBall = 0;
  airCode = 0;
  bool any = false;
  for (int i = 0; i < BALL_SLOTS; ++i) any = any || states[i].phase == PHASE_AIRBORNE;
  if (!any) return AIR_NO_EVENT;
  ComputeBallAccelerations(states);
  const TablePiece* pieces = GetTablePieces();
  for (int i = 0; i < BALL_SLOTS; ++i) {
    const BallState& s = states[i];
    if (s.phase != PHASE_AIRBORNE) continue;
    PredictLanding(s, i);
    for (int j = 0; j < BALL_SLOTS; ++j) {
      if (j == i || states[j].phase == PHASE_OFF_TABLE) continue;
      // A pair of flying balls is tested once, from the lower index.
      if (states[j].phase == PHASE_AIRBORNE && j < i) continue;
      PredictAirborneBallContact(states, i, j);
    }
    if (insideFlightF || !pieces) continue;
    SelectCandidatePieces(s);
    for (int c = 0; c < candidateCount; ++c) {
      if (candidatePieces[c] < tableState.tablePieceCount) PredictPieceContacts(s, i, pieces[candidatePieces[c]]);
    }
  }
  if (airBall == 0) return AIR_NO_EVENT;
  *outBall = airBall - 1;
  *outCode = airCode;
  return airBest;
}
