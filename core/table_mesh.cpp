// The table's collision mesh: piece templates of the pool and carom tables, the piece sets
// and their mirrored copies in one fixed block.
#include "core/table_mesh.h"

#include <cmath>
#include <cstring>

#include "core/mesh_templates.h"
#include "core/snooker_mesh.h"
#include "core/table_kind.h"
#include "core/vec_math.h"
#include "core/core_state.h"
#include "core/core_local.h"

namespace {
// The snooker mesh, the largest, takes 43,392 bytes of it with this build's record sizes.
constexpr int POOL_BYTES = GEOMETRY_POOL_BYTES;
// Holds the edges, faces and vertices of the current pieces. There is room for one mesh at a time:
// SizeTablePieces starts again at the front, so pointers kept from an earlier build then lead to
// overwritten data.
alignas(16) unsigned char geometryPool[POOL_BYTES];
bool poolReady = false;
// Bytes handed out so far; Carve keeps it a multiple of 16.
int poolUsed = 0;

struct PieceSetEntry {
  int mirror, templateIndex;
};
// Mirror 1 negates x, 2 negates z and 4 both. The order fixes the piece numbers: four half-length
// side cushions, two end cushions, four corner pockets, two side pockets. Event codes count from
// 1, so pieces 7 to 12 are pockets 0 to 5; {4, 2} is the corner at negative x and negative z,
// pocket 0. Reordering breaks IsPocketPieceCode and the snooker arc lookup.
constexpr PieceSetEntry POOL_SET[POOL_PIECE_CNT] = {{4, 0}, {2, 0}, {1, 0}, {0, 0}, {2, 1}, {0, 1},
                                                   {4, 2}, {2, 2}, {1, 2}, {0, 2}, {1, 3}, {0, 3}};
// The carom long cushion template runs the full length, so two copies are enough, and no pocket
// template is used.
constexpr PieceSetEntry CAROM_SET[CAROM_PIECE_CNT] = {{1, 0}, {0, 0}, {2, 1}, {0, 1}};
TablePiece poolPieces[POOL_PIECE_CNT];
TablePiece caromPieces[CAROM_PIECE_CNT];

// Hands out the next block, rounded up to 16 bytes, so 40 bytes take 48. When the block does not
// fit it returns null and leaves poolUsed as it was. Blocks are not freed one by one.
void* Carve(int bytes) {
  const int aligned = (bytes + 15) & ~15;
  if (poolUsed + aligned > POOL_BYTES) return nullptr;
  void* p = geometryPool + poolUsed;
  poolUsed += aligned;
  return p;
}

void P(double* out, double x, double y, double z) {
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

// CurrentDims fills this by position and each member is a double, so a change of order here would
// compile and mix up the sizes.
struct Dims {
  double W, L, C, S, cb, sb, rw, ro, co, sh, sd, sw, hn, ht;
};

// A copy of the dimensions at this moment; later changes to tableGeometry need a new build.
Dims CurrentDims() {
  const TableDims& g = tableState.tableGeometry;
  return Dims{g.tableHalfWidth, g.tableHalfLength, g.cornerPocketOpening, g.sidePocketOpening, g.cornerJawBack,
              g.sideJawBack, g.railWidth, g.railOuterWidth, g.cornerPocketBackOffset, g.sidePocketShoulder,
              g.sidePocketDepth, g.sidePocketBackHalfWidth, g.cushionNoseHeight, g.railTopHeight};
}

void Face4(MeshTemplate& t, const double* a, const double* b, const double* c, const double* d, const double* n) {
  double pts[4][3];
  std::memcpy(pts[0], a, sizeof pts[0]);
  std::memcpy(pts[1], b, sizeof pts[1]);
  std::memcpy(pts[2], c, sizeof pts[2]);
  std::memcpy(pts[3], d, sizeof pts[3]);
  TemplateFaceAdd(t, pts, 4, n);
}

// The long cushion covers the stretch from a side pocket to a corner at positive x and z, the end
// cushion the full width at positive z. Mind the names: the locals sb and cb are the sine and
// cosine of the slope, while d.sb and d.cb are the jaw backs.
void BuildPoolCushionTemplates(const Dims& d) {
  // The face rises from the nose to the rail top across the rail width. On pool that is 0.222 over
  // 1.668, or 7.6 degrees, so the normal is about (-0.132, -0.991, 0), mostly upwards since y
  // points down.
  const double beta = std::atan2(d.ht - d.hn, d.rw);
  const double sb = std::sin(beta), cb = std::cos(beta);
  const double up[3] = {0.0, -1.0, 0.0};
  double a[3], b[3], c[3], e[3];
  MeshTemplate& lc = tableState.meshTemplates[TEMPLATE_LONG_CUSHION];
  TemplateClear(lc);
  const double slopeX[3] = {-sb, -cb, 0.0};
  P(a, d.W + d.rw, -d.ht, d.L - d.cb);
  P(b, d.W, -d.hn, d.L - d.C);
  P(c, d.W, -d.hn, d.S);
  P(e, d.W + d.rw, -d.ht, d.sb);
  Face4(lc, a, b, c, e, slopeX);
  double top[5][3];
  P(top[0], d.W + d.rw + d.cb, -d.ht, d.L);
  P(top[1], d.W + d.rw, -d.ht, d.L - d.cb);
  P(top[2], d.W + d.rw, -d.ht, d.sb);
  P(top[3], d.W + d.ro, -d.ht, d.sb);
  P(top[4], d.W + d.ro, -d.ht, d.L);
  TemplateFaceAdd(lc, top, 5, up);
  // The outer rail edge goes in first because ApplyMeshVariant rewrites edge 0.
  P(a, d.W + d.ro, -d.ht, d.L + d.co);
  P(b, d.W + d.ro, -d.ht, 0.0);
  TemplateEdgeAdd(lc, a, b);
  P(a, d.W + d.rw, -d.ht, d.L - d.cb);
  P(b, d.W + d.rw, -d.ht, d.sb);
  TemplateEdgeAdd(lc, a, b);
  P(a, d.W, -d.hn, d.L - d.C);
  P(b, d.W, -d.hn, d.S);
  TemplateEdgeAdd(lc, a, b);

  MeshTemplate& ec = tableState.meshTemplates[TEMPLATE_END_CUSHION];
  TemplateClear(ec);
  const double slopeZ[3] = {0.0, -cb, -sb};
  P(a, d.W - d.C, -d.hn, d.L);
  P(b, d.W - d.cb, -d.ht, d.L + d.rw);
  P(c, -(d.W - d.cb), -d.ht, d.L + d.rw);
  P(e, -(d.W - d.C), -d.hn, d.L);
  Face4(ec, a, b, c, e, slopeZ);
  double top6[6][3];
  P(top6[0], d.W - d.cb, -d.ht, d.L + d.rw);
  P(top6[1], d.W, -d.ht, d.L + d.rw + d.cb);
  P(top6[2], d.W, -d.ht, d.L + d.ro);
  P(top6[3], -d.W, -d.ht, d.L + d.ro);
  P(top6[4], -d.W, -d.ht, d.L + d.rw + d.cb);
  P(top6[5], -(d.W - d.cb), -d.ht, d.L + d.rw);
  TemplateFaceAdd(ec, top6, 6, up);
  // Again edge 0, for the same reason; here both ends may be moved.
  P(a, d.W + d.co, -d.ht, d.L + d.ro);
  P(b, -(d.W + d.co), -d.ht, d.L + d.ro);
  TemplateEdgeAdd(ec, a, b);
  P(a, d.W - d.cb, -d.ht, d.L + d.rw);
  P(b, -(d.W - d.cb), -d.ht, d.L + d.rw);
  TemplateEdgeAdd(ec, a, b);
  P(a, d.W - d.C, -d.hn, d.L);
  P(b, -(d.W - d.C), -d.hn, d.L);
  TemplateEdgeAdd(ec, a, b);
}

// Normals are passed as zero and filled in by ComputePocketFaceNormals from the first three
// points. The points must therefore keep their winding: top faces have to come out facing up and
// walls facing the pocket.
void BuildPoolPocketTemplates(const Dims& d) {
  const double none[3] = {0.0, 0.0, 0.0};
  const double ht = d.ht;
  double a[3], b[3], c[3], e[3];
  MeshTemplate& cp = tableState.meshTemplates[TEMPLATE_CORNER_POCKET];
  TemplateClear(cp);
  P(a, d.W, -ht, d.L + d.rw + d.cb);
  P(b, d.W + d.co, -ht, d.L + d.rw + d.cb);
  P(c, d.W + d.co, -ht, d.L + d.ro);
  P(e, d.W, -ht, d.L + d.ro);
  Face4(cp, a, b, c, e, none);
  double f2[5][3];
  P(f2[0], d.W + d.co, -ht, d.L + d.ro);
  P(f2[1], d.W + d.co, -ht, d.L + d.rw + d.cb);
  P(f2[2], d.W + d.rw + d.cb, -ht, d.L + d.co);
  P(f2[3], d.W + d.ro, -ht, d.L + d.co);
  P(f2[4], d.W + d.ro, -ht, d.L + d.ro);
  TemplateFaceAdd(cp, f2, 5, none);
  P(a, d.W + d.rw + d.cb, -ht, d.L + d.co);
  P(b, d.W + d.rw + d.cb, -ht, d.L);
  P(c, d.W + d.ro, -ht, d.L);
  P(e, d.W + d.ro, -ht, d.L + d.co);
  Face4(cp, a, b, c, e, none);
  TemplateWallAdd(cp, d.W, d.L + d.rw + d.cb, d.W - d.cb, d.L + d.rw, ht);
  TemplateWallAdd(cp, d.W + d.co, d.L + d.rw + d.cb, d.W, d.L + d.rw + d.cb, ht);
  TemplateWallAdd(cp, d.W + d.rw + d.cb, d.L + d.co, d.W + d.co, d.L + d.rw + d.cb, ht);
  TemplateWallAdd(cp, d.W + d.rw + d.cb, d.L, d.W + d.rw + d.cb, d.L + d.co, ht);
  TemplateWallAdd(cp, d.W + d.rw, d.L - d.cb, d.W + d.rw + d.cb, d.L, ht);
  // The straight jaw of the end cushion. Its upper edge drops from the rail top to the nose, yet
  // the normal stays horizontal because the step from b to c is vertical: about (0.614, 0,
  // -0.789), the direction of jawNormals[11].
  P(a, d.W - d.cb, -ht, d.L + d.rw);
  P(b, d.W - d.C, -d.hn, d.L);
  P(c, d.W - d.C, 1.0, d.L);
  P(e, d.W - d.cb, 1.0, d.L + d.rw);
  Face4(cp, a, b, c, e, none);
  P(a, d.W, -d.hn, d.L - d.C);
  P(b, d.W + d.rw, -ht, d.L - d.cb);
  P(c, d.W + d.rw, 1.0, d.L - d.cb);
  P(e, d.W, 1.0, d.L - d.C);
  Face4(cp, a, b, c, e, none);
  // The six rim points follow the pocket back from jaw to jaw, so five edges join them and the
  // loop stops one short.
  const double rim[6][2] = {{d.W - d.cb, d.L + d.rw}, {d.W, d.L + d.rw + d.cb},     {d.W + d.co, d.L + d.rw + d.cb},
                            {d.W + d.rw + d.cb, d.L + d.co}, {d.W + d.rw + d.cb, d.L}, {d.W + d.rw, d.L - d.cb}};
  for (int i = 0; i < 5; ++i) {
    P(a, rim[i][0], -ht, rim[i][1]);
    P(b, rim[i + 1][0], -ht, rim[i + 1][1]);
    TemplateEdgeAdd(cp, a, b);
  }
  P(a, d.W - d.C, -d.hn, d.L);
  P(b, d.W - d.cb, -ht, d.L + d.rw);
  TemplateEdgeAdd(cp, a, b);
  P(a, d.W + d.rw, -ht, d.L - d.cb);
  P(b, d.W, -d.hn, d.L - d.C);
  TemplateEdgeAdd(cp, a, b);
  P(a, d.W + d.co, -ht, d.L + d.ro);
  P(b, d.W + d.ro, -ht, d.L + d.co);
  TemplateEdgeAdd(cp, a, b);
  // The upper corners of the two jaws, where neither a face nor an edge describes the contact.
  P(a, d.W - d.C, -d.hn, d.L);
  TemplateVertexAdd(cp, a);
  P(a, d.W - d.cb, -ht, d.L + d.rw);
  TemplateVertexAdd(cp, a);
  P(a, d.W + d.rw, -ht, d.L - d.cb);
  TemplateVertexAdd(cp, a);
  P(a, d.W, -d.hn, d.L - d.C);
  TemplateVertexAdd(cp, a);

  MeshTemplate& sp = tableState.meshTemplates[TEMPLATE_SIDE_POCKET];
  TemplateClear(sp);
  P(a, d.W + d.sh, -ht, d.sb);
  P(b, d.W + d.sd, -ht, d.sw);
  P(c, d.W + d.ro, -ht, d.sw);
  P(e, d.W + d.ro, -ht, d.sb);
  Face4(sp, a, b, c, e, none);
  P(a, d.W + d.sd, -ht, d.sw);
  P(b, d.W + d.sd, -ht, -d.sw);
  P(c, d.W + d.ro, -ht, -d.sw);
  P(e, d.W + d.ro, -ht, d.sw);
  Face4(sp, a, b, c, e, none);
  P(a, d.W + d.sd, -ht, -d.sw);
  P(b, d.W + d.sh, -ht, -d.sb);
  P(c, d.W + d.ro, -ht, -d.sb);
  P(e, d.W + d.ro, -ht, -d.sw);
  Face4(sp, a, b, c, e, none);
  TemplateWallAdd(sp, d.W + d.sh, d.sb, d.W + d.rw, d.sb, ht);
  TemplateWallAdd(sp, d.W + d.sd, d.sw, d.W + d.sh, d.sb, ht);
  TemplateWallAdd(sp, d.W + d.sd, -d.sw, d.W + d.sd, d.sw, ht);
  TemplateWallAdd(sp, d.W + d.sh, -d.sb, d.W + d.sd, -d.sw, ht);
  TemplateWallAdd(sp, d.W + d.rw, -d.sb, d.W + d.sh, -d.sb, ht);
  // The jaw at positive z, with its nose end second. The jaw at negative z starts from the nose
  // instead, so that both normals turn towards the opening.
  P(a, d.W + d.rw, -ht, d.sb);
  P(b, d.W, -d.hn, d.S);
  P(c, d.W, 1.0, d.S);
  P(e, d.W + d.rw, 1.0, d.sb);
  Face4(sp, a, b, c, e, none);
  P(a, d.W, -d.hn, -d.S);
  P(b, d.W + d.rw, -ht, -d.sb);
  P(c, d.W + d.rw, 1.0, -d.sb);
  P(e, d.W, 1.0, -d.S);
  Face4(sp, a, b, c, e, none);
  const double srim[6][2] = {{d.W + d.rw, d.sb}, {d.W + d.sh, d.sb},  {d.W + d.sd, d.sw},
                             {d.W + d.sd, -d.sw}, {d.W + d.sh, -d.sb}, {d.W + d.rw, -d.sb}};
  for (int i = 0; i < 5; ++i) {
    P(a, srim[i][0], -ht, srim[i][1]);
    P(b, srim[i + 1][0], -ht, srim[i + 1][1]);
    TemplateEdgeAdd(sp, a, b);
  }
  P(a, d.W, -d.hn, d.S);
  P(b, d.W + d.rw, -ht, d.sb);
  TemplateEdgeAdd(sp, a, b);
  P(a, d.W + d.rw, -ht, -d.sb);
  P(b, d.W, -d.hn, -d.S);
  TemplateEdgeAdd(sp, a, b);
  P(a, d.W, -d.hn, d.S);
  TemplateVertexAdd(sp, a);
  P(a, d.W + d.rw, -ht, d.sb);
  TemplateVertexAdd(sp, a);
  P(a, d.W + d.rw, -ht, -d.sb);
  TemplateVertexAdd(sp, a);
  P(a, d.W, -d.hn, -d.S);
  TemplateVertexAdd(sp, a);
}

// Without pockets the long cushion is built over the full length and meets the end cushion in a
// mitre: the nose ends at (W, L) and the rail top at (W + rw, L + rw). The normals are final here,
// as BuildCollisionMesh skips the pocket normal step for this table.
void BuildCaromCushionTemplates(const Dims& d) {
  const double beta = std::atan2(d.ht - d.hn, d.rw);
  const double sb = std::sin(beta), cb = std::cos(beta);
  const double up[3] = {0.0, -1.0, 0.0};
  const double slopeX[3] = {-sb, -cb, 0.0};
  const double slopeZ[3] = {0.0, -cb, -sb};
  double a[3], b[3], c[3], e[3];
  MeshTemplate& lc = tableState.meshTemplates[TEMPLATE_LONG_CUSHION];
  TemplateClear(lc);
  P(a, d.W + d.rw, -d.ht, d.L + d.rw);
  P(b, d.W, -d.hn, d.L);
  P(c, d.W, -d.hn, -d.L);
  P(e, d.W + d.rw, -d.ht, -(d.L + d.rw));
  Face4(lc, a, b, c, e, slopeX);
  P(a, d.W + d.ro, -d.ht, d.L + d.ro);
  P(b, d.W + d.rw, -d.ht, d.L + d.rw);
  P(c, d.W + d.rw, -d.ht, -(d.L + d.rw));
  P(e, d.W + d.ro, -d.ht, -(d.L + d.ro));
  Face4(lc, a, b, c, e, up);
  P(a, d.W + d.ro, -d.ht, d.L + d.rw);
  P(b, d.W + d.ro, -d.ht, -(d.L + d.rw));
  TemplateEdgeAdd(lc, a, b);
  P(a, d.W + d.rw, -d.ht, d.L + d.cb);
  P(b, d.W + d.rw, -d.ht, -(d.L + d.rw));
  TemplateEdgeAdd(lc, a, b);
  P(a, d.W, -d.hn, d.L);
  P(b, d.W, -d.hn, -d.L);
  TemplateEdgeAdd(lc, a, b);

  MeshTemplate& ec = tableState.meshTemplates[TEMPLATE_END_CUSHION];
  TemplateClear(ec);
  P(a, d.W, -d.hn, d.L);
  P(b, d.W + d.rw, -d.ht, d.L + d.rw);
  P(c, -(d.W + d.rw), -d.ht, d.L + d.rw);
  P(e, -d.W, -d.hn, d.L);
  Face4(ec, a, b, c, e, slopeZ);
  P(a, d.W + d.ro, -d.ht, d.L + d.ro);
  P(b, -(d.W + d.ro), -d.ht, d.L + d.ro);
  P(c, -(d.W + d.rw), -d.ht, d.L + d.rw);
  P(e, d.W + d.rw, -d.ht, d.L + d.rw);
  Face4(ec, a, b, c, e, up);
  P(a, d.W + d.ro, -d.ht, d.L + d.ro);
  P(b, -(d.W + d.ro), -d.ht, d.L + d.ro);
  TemplateEdgeAdd(ec, a, b);
  P(a, d.W + d.rw, -d.ht, d.L + d.rw);
  P(b, -(d.W + d.rw), -d.ht, d.L + d.rw);
  TemplateEdgeAdd(ec, a, b);
  P(a, d.W, -d.hn, d.L);
  P(b, -d.W, -d.hn, d.L);
  TemplateEdgeAdd(ec, a, b);
}

// Variant 2 moves the ends of the outer rail edges from the pocket back offset to the outer rail
// width; on pool that is from 1.41 to 5 ball radii beyond the cushion line. It relies on the
// cushion builders adding that edge first, and must run before the pieces are copied.
void ApplyMeshVariant(int variant) {
  if (variant != 2) return;
  const TableDims& g = tableState.tableGeometry;
  tableState.meshTemplates[TEMPLATE_LONG_CUSHION].edges[0][0][2] = g.tableHalfLength + g.railOuterWidth;
  tableState.meshTemplates[TEMPLATE_END_CUSHION].edges[0][0][0] = g.tableHalfWidth + g.railOuterWidth;
  tableState.meshTemplates[TEMPLATE_END_CUSHION].edges[0][1][0] = -(g.tableHalfWidth + g.railOuterWidth);
}

// The cross product of the first two sides gives the normal, so the first three points of a face
// must not lie on one line, and reversing them would turn the face round. It works on templates,
// before mirroring, which passes the result on to the copies.
void ComputePocketFaceNormals() {
  for (int k = TEMPLATE_CORNER_POCKET; k <= TEMPLATE_SIDE_POCKET; ++k) {
    MeshTemplate& t = tableState.meshTemplates[k];
    for (int f = 0; f < t.faceCount; ++f) {
      TemplateFace& face = t.faces[f];
      const double* a = face.points[0];
      const double* b = face.points[1];
      const double* c = face.points[2];
      const double ba[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double cb[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
      Cross3(ba, cb, face.normal);
      Normalize3(face.normal);
    }
  }
}

void MirrorInto(int mirror, const double* in, double* out) {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
  MirrorPoint(mirror, out);
}

// Lays out storage for a whole set using the counts in the templates, which must be complete by
// now. The coordinates are written later by InstantiateTablePieces. Returns 0 as soon as a block
// does not fit, leaving the set half prepared and unfit for use.
int SizeTablePieces(TablePiece* set, const PieceSetEntry* entries, int count) {
  // Starting from zero gives the previous mesh's memory away.
  poolUsed = 0;
  std::memset(geometryPool, 0, sizeof geometryPool);
  for (int i = 0; i < count; ++i) {
    TablePiece& p = set[i];
    const MeshTemplate& t = tableState.meshTemplates[entries[i].templateIndex];
    p.mirror = entries[i].mirror;
    p.templateIndex = entries[i].templateIndex;
    p.pieceNumber = i;
    p.faceCount = t.faceCount;
    p.edgeCount = t.edgeCount;
    p.vertexCount = t.vertexCount;
    p.edges = static_cast<PieceEdge*>(Carve(t.edgeCount * static_cast<int>(sizeof(PieceEdge))));
    p.faces = static_cast<PieceFace*>(Carve(t.faceCount * static_cast<int>(sizeof(PieceFace))));
    if (!p.edges || !p.faces) return 0;
    for (int f = 0; f < t.faceCount; ++f) {
      p.faces[f].vertexCount = t.faces[f].count;
      p.faces[f].vertices = static_cast<double(*)[3]>(Carve(t.faces[f].count * 3 * static_cast<int>(sizeof(double))));
      if (!p.faces[f].vertices) return 0;
    }
    // The extra 8 bytes give cushions, which have no vertices, a block of their own instead of a
    // shared address.
    p.vertices = static_cast<double(*)[3]>(Carve(t.vertexCount * 3 * static_cast<int>(sizeof(double)) + 8));
    if (!p.vertices) return 0;
  }
  return 1;
}

// Writes the mirrored coordinates into the blocks from SizeTablePieces. Elements keep their
// template order in each copy, so an element number means the same part in a mirrored pocket as in
// the original.
void InstantiateTablePieces(TablePiece* set, int count) {
  for (int i = 0; i < count; ++i) {
    TablePiece& p = set[i];
    const MeshTemplate& t = tableState.meshTemplates[p.templateIndex];
    // One reflection reverses the winding of a face, so its points are copied backwards to match
    // the mirrored normal. Mirror 4 reflects twice, which is a half turn and keeps the winding.
    const bool reverse = p.mirror == 1 || p.mirror == 2;
    for (int v = 0; v < t.vertexCount; ++v) MirrorInto(p.mirror, t.vertices[v], p.vertices[v]);
    for (int e = 0; e < t.edgeCount; ++e) {
      MirrorInto(p.mirror, t.edges[e][0], p.edges[e].ends[0]);
      MirrorInto(p.mirror, t.edges[e][1], p.edges[e].ends[1]);
    }
    for (int f = 0; f < t.faceCount; ++f) {
      const TemplateFace& tf = t.faces[f];
      PieceFace& pf = p.faces[f];
      MirrorInto(p.mirror, tf.normal, pf.normal);
      for (int k = 0; k < tf.count; ++k) {
        const int from = reverse ? tf.count - 1 - k : k;
        MirrorInto(p.mirror, tf.points[from], pf.vertices[k]);
      }
    }
  }
}
}  // namespace

void TemplateClear(MeshTemplate& t) { t.faceCount = t.edgeCount = t.vertexCount = 0; }

// A face that does not fit is dropped without a sign to the caller, and later faces then get lower
// numbers than the index ranges expect. The limits must cover the largest template.
void TemplateFaceAdd(MeshTemplate& t, const double (*points)[3], int count, const double* normal) {
  if (t.faceCount >= TEMPLATE_MAX_FACES || count > TEMPLATE_MAX_FACE_POINTS) return;
  TemplateFace& f = t.faces[t.faceCount++];
  f.count = count;
  std::memcpy(f.normal, normal, sizeof f.normal);
  std::memcpy(f.points, points, count * sizeof f.points[0]);
}

void TemplateEdgeAdd(MeshTemplate& t, const double* a, const double* b) {
  if (t.edgeCount >= TEMPLATE_MAX_EDGES) return;
  std::memcpy(t.edges[t.edgeCount][0], a, 3 * sizeof(double));
  std::memcpy(t.edges[t.edgeCount][1], b, 3 * sizeof(double));
  ++t.edgeCount;
}

void TemplateVertexAdd(MeshTemplate& t, const double* p) {
  if (t.vertexCount >= TEMPLATE_MAX_VERTICES) return;
  std::memcpy(t.vertices[t.vertexCount++], p, 3 * sizeof(double));
}

// Upright wall from the rail top to the cloth at y = 1. Seen from above its normal is (-(qz - pz),
// qx - px), so p = (0, 0) and q = (1, 0) give a wall facing positive z. Swapping p and q turns it
// round.
void TemplateWallAdd(MeshTemplate& t, double px, double pz, double qx, double qz, double ht) {
  const double none[3] = {0.0, 0.0, 0.0};
  double pts[4][3];
  P(pts[0], px, -ht, pz);
  P(pts[1], qx, -ht, qz);
  P(pts[2], qx, 1.0, qz);
  P(pts[3], px, 1.0, pz);
  TemplateFaceAdd(t, pts, 4, none);
}

// Changes signs in place, so applying it twice restores the point. A value other than 1, 2 or 4
// leaves it alone.
void MirrorPoint(int mirror, double* p) {
  if (mirror == 1 || mirror == 4) p[0] = -p[0];
  if (mirror == 2 || mirror == 4) p[2] = -p[2];
}

// The memory is static, so this clears it and opens it for building; it cannot fail.
int AllocTableGeometry() {
  std::memset(geometryPool, 0, sizeof geometryPool);
  poolReady = true;
  return 1;
}

// Withdraws the pieces, and BuildCollisionMesh returns 0 until AllocTableGeometry has run again.
void FreeTableGeometry() {
  poolReady = false;
  tableState.tablePieces = nullptr;
}

// Builds the templates, reserves storage, then fills in the mirrored pieces. Sizes come from
// tableGeometry, so SelectTableKind must have run for the same k. Returns 0 if the pool is not
// ready or too small.
int BuildCollisionMesh(int k, int variant) {
  if (!poolReady) return 0;
  const Dims d = CurrentDims();
  if (k == TABLE_SNOOKER) {
    BuildSnookerMeshTemplates();
  } else if (k == TABLE_BILLIARDS) {
    BuildCaromCushionTemplates(d);
  } else {
    BuildPoolCushionTemplates(d);
    BuildPoolPocketTemplates(d);
  }
  TablePiece* set = k == TABLE_BILLIARDS ? caromPieces : poolPieces;
  const int count = k == TABLE_BILLIARDS ? CAROM_PIECE_CNT : POOL_PIECE_CNT;
  // Withdrawn before the pool is reused, since the old pieces point into it. If sizing fails, it
  // stays null.
  tableState.tablePieces = nullptr;
  if (!SizeTablePieces(set, k == TABLE_BILLIARDS ? CAROM_SET : POOL_SET, count)) return 0;
  if (k != TABLE_BILLIARDS) {
    // Both steps change templates, so they have to come before the copies are made.
    ApplyMeshVariant(variant);
    ComputePocketFaceNormals();
  }
  InstantiateTablePieces(set, count);
  // Published once the coordinates are in place.
  tableState.tablePieces = set;
  tableState.tablePieceCount = count;
  return 1;
}

TablePiece* GetTablePieces() { return tableState.tablePieces; }

int IsPocketPieceCode(const BallState*, const double*, int32_t code) {
  // The top four bits hold the piece number. The unsigned cast makes the shift bring in zeros: a
  // code of 0xB0000000 is negative as int32_t, yet gives 11, a side pocket.
  const int piece = static_cast<int>((static_cast<uint32_t>(code) >> 28) & 0xFu);
  return piece >= 7 && piece <= 12 ? 1 : 0;
}
