// The snooker table's mesh templates with rounded jaws, and the queries that replace a
// contact with one of the jaws' flat parts by a contact with the true circle.
#include "core/snooker_mesh.h"

#include <cmath>
#include <cstring>

#include "core/events.h"
#include "core/mesh_templates.h"
#include "core/table_kind.h"
#include "core/table_mesh.h"
#include "core/vec_math.h"
#include "core/core_state.h"
#include "core/core_local.h"

namespace {
// Models the snooker jaws in two ways: as short flat pieces in the shared mesh templates, and as
// true circles that contact queries can go back to. A build computes the jaw arcs first, then lays
// the cushion and pocket templates around their points, so both views rest on the same records. A
// query decodes an event code into a pocket piece and element, finds the arc behind it, mirrors
// the ball into the template frame, works on the circle there and mirrors the answer back. The
// queries need a finished build for the current dimensions, with elements added in the order the
// index ranges assume.
constexpr int CORNER_ARC_POINTS = 8;
// Also the capacity of Arc::points, so it must stay the larger of the two counts. The arc builders
// divide by 7 and 13 and the range tables are worked out from both counts, so a change here has to
// reach those as well.
constexpr int SIDE_ARC_POINTS = 14;
constexpr double HALF_TURN = 3.141592654;
constexpr double TANGENT_HALF_ANGLE = 0.5235987756666667;

// One rounded jaw: its circle seen from above and the chain of points that stands in for it. The
// points run from the cushion nose at index 0 to the back of the jaw at index count - 1.
struct Arc {
  double centre[3];
  double radius;
  int count;
  double points[SIDE_ARC_POINTS][3];
};

// Corner arc A and B, side arc A and B, in the unmirrored template frame.
Arc cornerA, cornerB, sideA, sideB;
double snookerRailTop = 0.0;

// Both ends belong to the range, and elements are counted from 1.
struct ArcRange {
  int first, last;
};
// Slot 0 is jaw A and slot 1 jaw B. Faces, edges and vertices are numbered separately, so their
// ranges may overlap.
struct PocketRanges {
  ArcRange faces[2], topEdges[2], verticalEdges[2], vertices[2];
};
// Three top faces and five walls come before the arcs, so the 7 faces of arc A are 9 to 15 and
// those of arc B 16 to 22. Five rim edges put the top edges at 6 to 12 and 13 to 19; edge 20 is
// the outer diagonal, and 8 + 8 vertical edges fill 21 to 36. Adding or moving an element in
// BuildSnookerPocketTemplates shifts these numbers.
constexpr PocketRanges CORNER_RANGES = {{{9, 15}, {16, 22}}, {{6, 12}, {13, 19}}, {{21, 28}, {29, 36}}, {{1, 8}, {9, 16}}};
// The same count with 13 pieces per arc. No single edge follows the top edges here, so the
// vertical ones start at 32 directly after 31.
constexpr PocketRanges SIDE_RANGES = {{{9, 21}, {22, 34}}, {{6, 18}, {19, 31}}, {{32, 45}, {46, 59}}, {{1, 14}, {15, 28}}};

void P(double* out, double x, double y, double z) {
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

// Angle the arc turns through from a to b, taken from the chord as 2 asin(chord / 2r); height is
// ignored. The clamp keeps asin in its range when the chord exceeds the diameter, and the result
// is then a half turn.
double SweepAngle(const double* a, const double* b, double r) {
  const double dx = b[0] - a[0], dz = b[2] - a[2];
  double s = std::sqrt(dx * dx + dz * dz) / (2 * r);
  if (s > 1.0) s = 1.0;
  return 2 * std::asin(s);
}

void BuildSnookerCornerArcs() {
  const TableDims& g = tableState.tableGeometry;
  const double W = g.tableHalfWidth, L = g.tableHalfLength, C = g.cornerPocketOpening, cb = g.cornerJawBack;
  const double rw = g.railWidth, cr = g.cornerJawRadius, ht = g.railTopHeight;
  cornerA.radius = cornerB.radius = cr;
  cornerA.count = cornerB.count = CORNER_ARC_POINTS;
  P(cornerA.centre, W - C, -ht, L + cr);
  P(cornerB.centre, W + cr, -ht, L - C);
  P(cornerA.points[0], W - C, -ht, L);
  P(cornerA.points[7], W - cb, -ht, L + rw);
  P(cornerB.points[0], W, -ht, L - C);
  P(cornerB.points[7], W + rw, -ht, L - cb);
  const double TA = SweepAngle(cornerA.points[0], cornerA.points[7], cr);
  const double TB = SweepAngle(cornerB.points[0], cornerB.points[7], cr);
  for (int k = 1; k < CORNER_ARC_POINTS - 1; ++k) {
    P(cornerA.points[k], W - C + cr * std::sin(k * TA / 7), -ht, L + cr - cr * std::cos(k * TA / 7));
    P(cornerB.points[k], W + cr - cr * std::cos(k * TB / 7), -ht, L - C + cr * std::sin(k * TB / 7));
  }
}

// SelectTableKind makes the jaw radius equal to the rail width. The jaw runs 2 inches across and 2
// along, so chord / 2r is 0.7071 and the sweep a quarter turn.
void BuildSnookerSideArcs() {
  const TableDims& g = tableState.tableGeometry;
  const double W = g.tableHalfWidth, S = g.sidePocketOpening, sb = g.sideJawBack;
  const double rw = g.railWidth, sr = g.sideJawRadius, ht = g.railTopHeight;
  sideA.radius = sideB.radius = sr;
  sideA.count = sideB.count = SIDE_ARC_POINTS;
  P(sideA.centre, W + sr, -ht, S);
  P(sideB.centre, W + sr, -ht, -S);
  P(sideA.points[0], W, -ht, S);
  P(sideA.points[13], W + rw, -ht, sb);
  const double T = SweepAngle(sideA.points[0], sideA.points[13], sr);
  for (int k = 1; k < SIDE_ARC_POINTS - 1; ++k) {
    P(sideA.points[k], W + sr - sr * std::cos(k * T / 13), -ht, S - sr * std::sin(k * T / 13));
  }
  // Jaw B is jaw A reflected across z = 0, still numbered from nose to back.
  for (int k = 0; k < SIDE_ARC_POINTS; ++k) P(sideB.points[k], sideA.points[k][0], -ht, -sideA.points[k][2]);
}

// Turns each chord into a wall down to the cloth. A wall's normal follows from the order of its
// points, so the would-be normal is compared with the direction from the arc centre to the chord's
// middle, and the ends are swapped when the two disagree. That lets jaws A and B share this code
// although they turn opposite ways.
void AddArcFaces(MeshTemplate& t, const Arc& arc, double ht) {
  for (int k = 0; k + 1 < arc.count; ++k) {
    const double* p = arc.points[k];
    const double* q = arc.points[k + 1];
    const double mx = (p[0] + q[0]) / 2 - arc.centre[0], mz = (p[2] + q[2]) / 2 - arc.centre[2];
    // (q - p) x down points away from the centre when (q - p) turns clockwise seen from above.
    const double nx = -(q[2] - p[2]), nz = q[0] - p[0];
    if (nx * mx + nz * mz >= 0.0) {
      TemplateWallAdd(t, p[0], p[2], q[0], q[2], ht);
    } else {
      TemplateWallAdd(t, q[0], q[2], p[0], p[2], ht);
    }
  }
}

void AddArcTopEdges(MeshTemplate& t, const Arc& arc) {
  for (int k = 0; k + 1 < arc.count; ++k) TemplateEdgeAdd(t, arc.points[k], arc.points[k + 1]);
}

// Upright seams at the arc points. y grows downwards from the ball's centre, so 1.0 is the cloth,
// one ball radius below.
void AddArcVerticalEdges(MeshTemplate& t, const Arc& arc) {
  for (int k = 0; k < arc.count; ++k) {
    double bottom[3] = {arc.points[k][0], 1.0, arc.points[k][2]};
    TemplateEdgeAdd(t, arc.points[k], bottom);
  }
}

// The long cushion is half a side, from side pocket to corner, while the end cushion spans the
// full width; mirrored copies supply the rest. Normals are given here because
// ComputePocketFaceNormals handles the pocket templates alone. The outer rail edge has to be the
// first edge in each template, since ApplyMeshVariant rewrites edge 0.
void BuildSnookerCushionTemplates() {
  const TableDims& g = tableState.tableGeometry;
  const double W = g.tableHalfWidth, L = g.tableHalfLength, C = g.cornerPocketOpening, S = g.sidePocketOpening;
  const double cb = g.cornerJawBack, sb = g.sideJawBack, rw = g.railWidth, ro = g.railOuterWidth;
  const double co = g.cornerPocketBackOffset, sh = g.sidePocketShoulder, ht = g.railTopHeight;
  const double up[3] = {0.0, -1.0, 0.0};
  double pts[TEMPLATE_MAX_FACE_POINTS][3];
  double a[3], b[3];

  MeshTemplate& lc = tableState.meshTemplates[TEMPLATE_LONG_CUSHION];
  TemplateClear(lc);
  P(pts[0], W + ro, -ht, L - C);
  P(pts[1], W, -ht, L - C);
  P(pts[2], W, -ht, S);
  P(pts[3], W + ro, -ht, S);
  TemplateFaceAdd(lc, pts, 4, up);
  const double noseX[3] = {-1.0, 0.0, 0.0};
  P(pts[0], W, -ht, L - C);
  P(pts[1], W, 0.0, L - C);
  P(pts[2], W, 0.0, S);
  P(pts[3], W, -ht, S);
  TemplateFaceAdd(lc, pts, 4, noseX);
  P(pts[0], W + ro, -ht, L - C);
  P(pts[1], W + ro, -ht, L);
  P(pts[2], W + rw + cb, -ht, L);
  // Jaw B is walked from back to nose, so the outline carries on from the point just written and
  // closes on pts[0].
  for (int k = 0; k < CORNER_ARC_POINTS; ++k) std::memcpy(pts[3 + k], cornerB.points[CORNER_ARC_POINTS - 1 - k], sizeof pts[0]);
  TemplateFaceAdd(lc, pts, 3 + CORNER_ARC_POINTS, up);
  P(pts[0], W + sh, -ht, sb);
  P(pts[1], W + ro, -ht, sb);
  P(pts[2], W + ro, -ht, S);
  // Jaw A is walked from nose to back here. This outline has 3 + 14 = 17 points, which
  // TEMPLATE_MAX_FACE_POINTS must allow for.
  for (int k = 0; k < SIDE_ARC_POINTS; ++k) std::memcpy(pts[3 + k], sideA.points[k], sizeof pts[0]);
  TemplateFaceAdd(lc, pts, 3 + SIDE_ARC_POINTS, up);
  P(a, W + ro, -ht, L + co);
  P(b, W + ro, -ht, 0.0);
  TemplateEdgeAdd(lc, a, b);
  P(a, W, -ht, L - C);
  P(b, W, -ht, S);
  TemplateEdgeAdd(lc, a, b);

  MeshTemplate& ec = tableState.meshTemplates[TEMPLATE_END_CUSHION];
  TemplateClear(ec);
  P(pts[0], W - C, -ht, L + ro);
  P(pts[1], -(W - C), -ht, L + ro);
  P(pts[2], -(W - C), -ht, L);
  P(pts[3], W - C, -ht, L);
  TemplateFaceAdd(ec, pts, 4, up);
  const double noseZ[3] = {0.0, 0.0, -1.0};
  P(pts[0], W - C, -ht, L);
  P(pts[1], -(W - C), -ht, L);
  P(pts[2], -(W - C), 0.0, L);
  P(pts[3], W - C, 0.0, L);
  TemplateFaceAdd(ec, pts, 4, noseZ);
  P(pts[0], W, -ht, L + rw + cb);
  P(pts[1], W, -ht, L + ro);
  P(pts[2], W - C, -ht, L + ro);
  for (int k = 0; k < CORNER_ARC_POINTS; ++k) std::memcpy(pts[3 + k], cornerA.points[k], sizeof pts[0]);
  TemplateFaceAdd(ec, pts, 3 + CORNER_ARC_POINTS, up);
  P(pts[0], -(W - C), -ht, L + ro);
  P(pts[1], -W, -ht, L + ro);
  P(pts[2], -W, -ht, L + rw + cb);
  for (int k = 0; k < CORNER_ARC_POINTS; ++k) {
    // The left jaw is the right one with x negated. A reflection turns the outline round, so the
    // points are taken in reverse.
    const double* q = cornerA.points[CORNER_ARC_POINTS - 1 - k];
    P(pts[3 + k], -q[0], q[1], q[2]);
  }
  TemplateFaceAdd(ec, pts, 3 + CORNER_ARC_POINTS, up);
  P(a, W + co, -ht, L + ro);
  P(b, -(W + co), -ht, L + ro);
  TemplateEdgeAdd(ec, a, b);
  P(a, W - C, -ht, L);
  P(b, -(W - C), -ht, L);
  TemplateEdgeAdd(ec, a, b);
}

// The order of the calls fixes the element numbers that CORNER_RANGES and SIDE_RANGES look up.
// Normals go in as zero and are derived later from the first three points of each face, so the
// winding of each point list decides which way the face looks.
void BuildSnookerPocketTemplates() {
  const TableDims& g = tableState.tableGeometry;
  const double W = g.tableHalfWidth, L = g.tableHalfLength;
  const double cb = g.cornerJawBack, sb = g.sideJawBack, rw = g.railWidth, ro = g.railOuterWidth;
  const double co = g.cornerPocketBackOffset, sh = g.sidePocketShoulder, sd = g.sidePocketDepth;
  const double sw = g.sidePocketBackHalfWidth, ht = g.railTopHeight;
  const double none[3] = {0.0, 0.0, 0.0};
  double pts[5][3];
  double a[3], b[3];

  MeshTemplate& cp = tableState.meshTemplates[TEMPLATE_CORNER_POCKET];
  TemplateClear(cp);
  P(pts[0], W, -ht, L + rw + cb);
  P(pts[1], W + co, -ht, L + rw + cb);
  P(pts[2], W + co, -ht, L + ro);
  P(pts[3], W, -ht, L + ro);
  TemplateFaceAdd(cp, pts, 4, none);
  P(pts[0], W + co, -ht, L + ro);
  P(pts[1], W + co, -ht, L + rw + cb);
  P(pts[2], W + rw + cb, -ht, L + co);
  P(pts[3], W + ro, -ht, L + co);
  TemplateFaceAdd(cp, pts, 4, none);
  P(pts[0], W + rw + cb, -ht, L + co);
  P(pts[1], W + rw + cb, -ht, L);
  P(pts[2], W + ro, -ht, L);
  P(pts[3], W + ro, -ht, L + co);
  TemplateFaceAdd(cp, pts, 4, none);
  TemplateWallAdd(cp, W, L + rw + cb, W - cb, L + rw, ht);
  TemplateWallAdd(cp, W + co, L + rw + cb, W, L + rw + cb, ht);
  TemplateWallAdd(cp, W + rw + cb, L + co, W + co, L + rw + cb, ht);
  TemplateWallAdd(cp, W + rw + cb, L, W + rw + cb, L + co, ht);
  TemplateWallAdd(cp, W + rw, L - cb, W + rw + cb, L, ht);
  AddArcFaces(cp, cornerA, ht);
  AddArcFaces(cp, cornerB, ht);
  const double rim[6][2] = {{W - cb, L + rw}, {W, L + rw + cb}, {W + co, L + rw + cb},
                            {W + rw + cb, L + co}, {W + rw + cb, L}, {W + rw, L - cb}};
  for (int i = 0; i < 5; ++i) {
    P(a, rim[i][0], -ht, rim[i][1]);
    P(b, rim[i + 1][0], -ht, rim[i + 1][1]);
    TemplateEdgeAdd(cp, a, b);
  }
  AddArcTopEdges(cp, cornerA);
  AddArcTopEdges(cp, cornerB);
  // Comes after the top edges and before the vertical ones, taking edge number 20.
  P(a, W + co, -ht, L + ro);
  P(b, W + ro, -ht, L + co);
  TemplateEdgeAdd(cp, a, b);
  AddArcVerticalEdges(cp, cornerA);
  AddArcVerticalEdges(cp, cornerB);
  for (int k = 0; k < CORNER_ARC_POINTS; ++k) TemplateVertexAdd(cp, cornerA.points[k]);
  for (int k = 0; k < CORNER_ARC_POINTS; ++k) TemplateVertexAdd(cp, cornerB.points[k]);

  MeshTemplate& sp = tableState.meshTemplates[TEMPLATE_SIDE_POCKET];
  TemplateClear(sp);
  P(pts[0], W + sh, -ht, sb);
  P(pts[1], W + sd, -ht, sw);
  P(pts[2], W + ro, -ht, sw);
  P(pts[3], W + ro, -ht, sb);
  TemplateFaceAdd(sp, pts, 4, none);
  P(pts[0], W + sd, -ht, sw);
  P(pts[1], W + sd, -ht, -sw);
  P(pts[2], W + ro, -ht, -sw);
  P(pts[3], W + ro, -ht, sw);
  TemplateFaceAdd(sp, pts, 4, none);
  P(pts[0], W + sd, -ht, -sw);
  P(pts[1], W + sh, -ht, -sb);
  P(pts[2], W + ro, -ht, -sb);
  P(pts[3], W + ro, -ht, -sw);
  TemplateFaceAdd(sp, pts, 4, none);
  TemplateWallAdd(sp, W + sh, sb, W + rw, sb, ht);
  TemplateWallAdd(sp, W + sd, sw, W + sh, sb, ht);
  TemplateWallAdd(sp, W + sd, -sw, W + sd, sw, ht);
  TemplateWallAdd(sp, W + sh, -sb, W + sd, -sw, ht);
  TemplateWallAdd(sp, W + rw, -sb, W + sh, -sb, ht);
  AddArcFaces(sp, sideA, ht);
  AddArcFaces(sp, sideB, ht);
  const double srim[6][2] = {{W + rw, sb}, {W + sh, sb}, {W + sd, sw}, {W + sd, -sw}, {W + sh, -sb}, {W + rw, -sb}};
  for (int i = 0; i < 5; ++i) {
    P(a, srim[i][0], -ht, srim[i][1]);
    P(b, srim[i + 1][0], -ht, srim[i + 1][1]);
    TemplateEdgeAdd(sp, a, b);
  }
  AddArcTopEdges(sp, sideA);
  AddArcTopEdges(sp, sideB);
  AddArcVerticalEdges(sp, sideA);
  AddArcVerticalEdges(sp, sideB);
  for (int k = 0; k < SIDE_ARC_POINTS; ++k) TemplateVertexAdd(sp, sideA.points[k]);
  for (int k = 0; k < SIDE_ARC_POINTS; ++k) TemplateVertexAdd(sp, sideB.points[k]);
}

bool InRange(int index, const ArcRange& r) { return index >= r.first && index <= r.last; }

// The arc of a pocket piece whose element range (by kind) holds the code's index.
const Arc* ArcOfCode(int32_t code, int kindWanted, int rangeKind, int* mirror) {
  if (EventMeshKind(code) != kindWanted) return nullptr;
  const int piece = EventMeshPiece(code);
  const int index = EventMeshElement(code);
  // Pieces count from 1: 7 to 10 are corner pockets, 11 and 12 side pockets. The count test keeps
  // such a number from indexing past the four pieces of the carom table.
  if (piece < 7 || piece > 12 || !tableState.tablePieces || piece - 1 >= tableState.tablePieceCount) return nullptr;
  const bool corner = piece <= 10;
  const PocketRanges& ranges = corner ? CORNER_RANGES : SIDE_RANGES;
  const ArcRange* pair = rangeKind == 0   ? ranges.faces
                         : rangeKind == 1 ? ranges.topEdges
                         : rangeKind == 2 ? ranges.verticalEdges
                                          : ranges.vertices;
  *mirror = tableState.tablePieces[piece - 1].mirror;
  // The mirror is already written at this point even if neither range matches, so callers must go
  // by the returned pointer.
  if (InRange(index, pair[0])) return corner ? &cornerA : &sideA;
  if (InRange(index, pair[1])) return corner ? &cornerB : &sideB;
  return nullptr;
}

// The arcs exist once, in the template frame, so the ball is mirrored into it first. Mirroring is
// its own inverse, and the same call brings the result back. Height is dropped, which leaves a
// horizontal unit normal from the arc centre towards the ball.
void ArcNormalAtBall(const BallState* state, const Arc& arc, int mirror, double* normal) {
  double p[3] = {state->pos[0], state->pos[1], state->pos[2]};
  MirrorPoint(mirror, p);
  double q[3];
  RoundJawPoint(p, arc.centre, arc.radius, q);
  double n[3] = {q[0], 0.0, q[2]};
  Normalize3(n);
  MirrorPoint(mirror, n);
  std::memcpy(normal, n, sizeof n);
}
}  // namespace

// The arcs come first because both template builders copy their points. The snooker dimensions
// must already be in tableGeometry.
void BuildSnookerMeshTemplates() {
  snookerRailTop = tableState.tableGeometry.railTopHeight;
  BuildSnookerCornerArcs();
  BuildSnookerSideArcs();
  BuildSnookerCushionTemplates();
  BuildSnookerPocketTemplates();
}

// x and z come back relative to the arc centre, y as the plain rail-top level. The height takes
// part in the normalising, so the horizontal length ends slightly below r: 3 away from the centre
// with ht = 0.3636, it is r * 3 / 3.022, about 0.993 r. ArcNormalAtBall therefore normalises
// again.
void RoundJawPoint(const double* p, const double* c, double r, double* out) {
  const double ht = tableState.tableGeometry.railTopHeight;
  double d[3] = {p[0] - c[0], -ht, p[2] - c[2]};
  Normalize3(d);
  out[0] = r * d[0];
  out[1] = -ht;
  out[2] = r * d[2];
}

// Answers for the upright seams between jaw pieces. On false the normal is left untouched.
bool RoundJawEdgeNormal(const BallState* state, double* normal, int32_t code) {
  int mirror = 0;
  const Arc* arc = ArcOfCode(code, MESH_KIND_EDGE, 2, &mirror);
  if (!arc) return false;
  ArcNormalAtBall(state, *arc, mirror, normal);
  return true;
}

// When the code has no arc behind it, the normal passed in stays as it was.
void RoundJawFaceNormal(const BallState* state, const double*, double* normal, int32_t code) {
  int mirror = 0;
  const Arc* arc = ArcOfCode(code, MESH_KIND_FACE, 0, &mirror);
  if (arc) ArcNormalAtBall(state, *arc, mirror, normal);
}

// Replaces the edge in place by a segment tangent to the true circle. A top edge is touched at the
// angle of the ball; for a vertex, edge holds the vertex's point on entry and the tangent is taken
// there. The array needs room for six doubles in both cases, and stays unchanged if no arc is
// found.
void RoundJawTangentEdge(const BallState* state, double* edge, int32_t code) {
  int mirror = 0;
  const bool vertex = EventMeshKind(code) == MESH_KIND_VERTEX;
  const Arc* arc = vertex ? ArcOfCode(code, MESH_KIND_VERTEX, 3, &mirror) : ArcOfCode(code, MESH_KIND_EDGE, 1, &mirror);
  if (!arc) return;
  double p[3];
  if (vertex) {
    std::memcpy(p, edge, sizeof p);
  } else {
    std::memcpy(p, state->pos, sizeof p);
  }
  MirrorPoint(mirror, p);
  const double r = arc->radius;
  double q[3];
  RoundJawPoint(p, arc->centre, r, q);
  double s = q[2] / r;
  if (s > 1.0) s = 1.0;
  if (s < -1.0) s = -1.0;
  double phi = std::asin(s);
  // asin covers the half with x >= 0. For negative x, -(phi + pi) keeps the sine and flips the
  // cosine: 30 degrees becomes -210, with sine 0.5 and cosine -0.866.
  if (q[0] < 0.0) phi = -(phi + HALF_TURN);
  // With a half angle of 30 degrees this is about 0.577 r to each side of the touching point, or
  // 1.12 for a side jaw of radius 1.94.
  const double h = (r / std::cos(TANGENT_HALF_ANGLE)) / 2;
  const double cx = arc->centre[0], cz = arc->centre[2], ht = tableState.tableGeometry.railTopHeight;
  double a[3] = {cx + (r * std::cos(phi) - h * std::sin(phi)), -ht, cz + (r * std::sin(phi) + h * std::cos(phi))};
  double b[3] = {cx + (r * std::cos(phi) + h * std::sin(phi)), -ht, cz + (r * std::sin(phi) - h * std::cos(phi))};
  MirrorPoint(mirror, a);
  MirrorPoint(mirror, b);
  std::memcpy(edge, a, sizeof a);
  std::memcpy(edge + 3, b, sizeof b);
}
