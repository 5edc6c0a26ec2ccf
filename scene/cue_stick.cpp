// The cue stick: a hexagonal cone in five rings, split each frame at a crossed rail or pocket
// into piece lists, cut into depth slices between the balls, and drawn piece by piece.
#include "scene/cue_stick.h"

#include <cmath>
#include <string>

#include "core/vec_math.h"
#include "scene/view.h"
#include "rules/match_state.h"
#include "scene/bsp_draw.h"
#include "scene/clip.h"
#include "scene/display_list.h"
#include "scene/frame.h"
#include "scene/object_list.h"
#include "display/renderer.h"
#include "scene/table_geometry.h"
#include "scene/scene_services.h"
#include "scene/scene_local.h"
#include "host/host.h"
#include "core/table_kind.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "host/host_state.h"
#include "scene/scene_state.h"

namespace {

// Builds a six-sided tapering stick, sorts its polygons into nine piece lists by where they lie
// against a crossed rail or pocket, and draws those lists before or after the table according to
// the eye position. In a frame, ResetCuePieces refills list 0 from the model, the split routines
// move parts of it into lists 1 to 8, and drawing comes last, because the first draw projects the
// vertices and settles the hidden faces. List 0 can also be drawn in slices between depth-sorted
// cuts. Lists, vertices, cuts and eye flags are shared file state, so this order must hold.
constexpr int kRings = 5;
// Room for corners made by splitting, on top of the 30 model corners: 798 slots in all.
constexpr int kExtraVertices = 768;
constexpr int kMaxUses = 16;
constexpr int kPolygonPool = 512;
constexpr int kCutMax = 80;
// Neighbouring slices overlap by this distance at their common cut, so rounding leaves no gap
// between them.
constexpr double kSliceTolerance = 1e-7;
constexpr double kCrossingShift = 0.01;
constexpr double kSideSplitX = 24.956589;

// One hexagon of the cone at height z along the cue. c is the corner radius, a is c / 2 and b is c
// times the sine of 60 degrees: the first ring has c = 0.5, a = 0.25 and b = 0.433.
struct RingSize {
  double z, a, b, c;
};
const RingSize kRingSizes[kRings] = {{50.6640625, 0.25, 0.432998657, 0.5},
                                     {32.890625, 0.198654174, 0.344055175, 0.397308349},
                                     {1.0, 0.097335815, 0.168380737, 0.194442749},
                                     {0.125, 0.094131469, 0.163040161, 0.188278198},
                                     {0.0, 0.09375, 0.162368774, 0.1875}};

// A polygon corner: an index into worldVertices, with texture coordinates kept per polygon because
// neighbouring faces share a vertex but not its place in the texture.
struct Use {
  int vertex;
  float u, v;
};

struct CuePolygon {
  int face;
  int count;
  int material;
  Use uses[kMaxUses];
};

// Holds pointers into modelPolygons or polygonPool, not copies, so entries from the pool are good
// only until ResetLists starts the pool over.
struct PieceList {
  int count;
  CuePolygon* polygons[kPolygonPool];
};

}  // namespace

// Ring r fills vertices 6r to 6r + 5, going round the hexagon. BuildModelPolygons computes its
// indices from this numbering, so the order of the macro's corners must not change.
const double cueModelVertices[CUE_VERTEX_COUNT][3] = {
#define RING(r)                                                                                     \
  {-kRingSizes[r].a, -kRingSizes[r].b, kRingSizes[r].z}, {kRingSizes[r].a, -kRingSizes[r].b, kRingSizes[r].z}, \
      {kRingSizes[r].c, 0, kRingSizes[r].z}, {kRingSizes[r].a, kRingSizes[r].b, kRingSizes[r].z},             \
      {-kRingSizes[r].a, kRingSizes[r].b, kRingSizes[r].z}, {-kRingSizes[r].c, 0, kRingSizes[r].z}
    RING(0), RING(1), RING(2), RING(3), RING(4)
#undef RING
};

namespace {

enum { MAT_BUTT, MAT_SHAFT, MAT_FERRULE, MAT_TIP, MAT_BUTT_CAP };
PolygonMaterial cueMaterials[5] = {{2, 21, 0}, {2, 41, 0}, {0, 239, 0}, {0, 127, 0}, {2, 21, 0}};
const uint8_t kMaterialIndex[5] = {31, 41, 239, 127, 31};
int32_t textureHandles[5];

CuePolygon modelPolygons[CUE_POLYGON_COUNT];
CuePolygon polygonPool[kPolygonPool];
int polygonsUsed = 0;
PieceList pieces[CUE_PIECE_LISTS];

double worldVertices[CUE_VERTEX_COUNT + kExtraVertices][3];
int worldVertexCount = 0;
ScreenVertex screenVertices[CUE_VERTEX_COUNT + kExtraVertices];
// Indexed by face: 0 to 5 are the sides, 6 the butt cap, 7 the tip cap. The values hold while
// facesCulled is set.
bool faceHidden[8];
bool facesCulled = false;

// The plane of the latest axis split, unless SplitCueAtPocket replaces it; EyeCode tests the eye
// against it when no pocket applies.
int cueSplitAxis = 0;
double cueSplitThreshold = 0;

// A plane with the signed value normal * (x, y, z) + offset, evaluated on a ScreenVertex's x, y
// and z. The depth is used just for sorting.
struct Cut {
  double depth, normal[3], offset;
};
Cut cuts[kCutMax];
int cutCount = 0;
// The cut that ends the next slice; equal to cutCount once the last slice is due.
int currentCut = 0;

// Side k owns polygons 4k to 4k + 3, one for each band from butt to tip, and the caps follow at 24
// and 25. Other routines index modelPolygons by this layout. Texture coordinates are zeroed here,
// so WriteTextureCoordinates has to run afterwards.
void BuildModelPolygons() {
  int n = 0;
  for (int k = 0; k < 6; ++k)
    for (int r = 0; r < 4; ++r) {
      CuePolygon& p = modelPolygons[n++];
      p.face = k;
      p.count = 4;
      p.material = r == 0 ? MAT_BUTT : r == 1 ? MAT_SHAFT : r == 2 ? MAT_FERRULE : MAT_TIP;
      // The last side wraps round to corner 0: k = 5, r = 0 gives the corners 0, 5, 11, 6.
      const int k1 = (k + 1) % 6;
      const int v[4] = {6 * r + k1, 6 * r + k, 6 * (r + 1) + k, 6 * (r + 1) + k1};
      for (int i = 0; i < 4; ++i) p.uses[i] = Use{v[i], 0, 0};
    }
  CuePolygon& butt = modelPolygons[n++];
  butt.face = 6;
  butt.count = 6;
  butt.material = MAT_BUTT_CAP;
  for (int i = 0; i < 6; ++i) butt.uses[i] = Use{i, 0, 0};
  CuePolygon& tip = modelPolygons[n++];
  tip.face = 7;
  tip.count = 6;
  tip.material = MAT_TIP;
  // Runs through the last ring backwards, 29 down to 24, so that this cap winds opposite to the
  // butt cap and its normal also points into the cue.
  for (int i = 0; i < 6; ++i) tip.uses[i] = Use{29 - i, 0, 0};
}

// Covers the butt band, the shaft band and the butt cap. Ferrule and tip keep zero coordinates, as
// SetCueMaterials draws them without a texture.
void WriteTextureCoordinates() {
  const float quad0[4][2] = {{0.05859375f, 1}, {0, 1}, {0, 0}, {0.05859375f, 0}};
  const float shaftU[4] = {1, 1, 0, 0};
  const float shaftV[3][4] = {{1.0f / 12, 1.0f / 24, 1.0f / 24, 1.0f / 12},
                              {1.0f / 8, 1.0f / 12, 1.0f / 12, 1.0f / 8},
                              {1.0f / 24, 0, 0, 1.0f / 24}};
  const float cap[6][2] = {{0.1328125f, 0.0078125f}, {0.24609375f, 0.0078125f}, {0.30078125f, 0.125f},
                           {0.24609375f, 0.23828125f}, {0.1328125f, 0.23828125f}, {0.07421875f, 0.125f}};
  for (int k = 0; k < 6; ++k) {
    CuePolygon& q0 = modelPolygons[4 * k];
    CuePolygon& q1 = modelPolygons[4 * k + 1];
    for (int i = 0; i < 4; ++i) {
      q0.uses[i].u = quad0[i][0];
      q0.uses[i].v = quad0[i][1];
      q1.uses[i].u = shaftU[i];
      // Three strips serve six sides, so sides k and k + 3 show the same part of the texture.
      q1.uses[i].v = shaftV[k % 3][i];
    }
  }
  for (int i = 0; i < 6; ++i) {
    modelPolygons[24].uses[i].u = cap[i][0];
    modelPolygons[24].uses[i].v = cap[i][1];
  }
}

// Puts the 26 model polygons back into list 0 and empties the others. Splitting never alters a
// model polygon, so no rebuild is needed.
void ResetLists() {
  polygonsUsed = 0;
  for (PieceList& l : pieces) l.count = 0;
  for (int i = 0; i < CUE_POLYGON_COUNT; ++i) pieces[0].polygons[pieces[0].count++] = &modelPolygons[i];
}

// Returns the new vertex's index, or -1 when the array is full; SplitBy then skips that corner.
int AddVertex(const double* p) {
  if (worldVertexCount >= CUE_VERTEX_COUNT + kExtraVertices) return -1;
  for (int k = 0; k < 3; ++k) worldVertices[worldVertexCount][k] = p[k];
  return worldVertexCount++;
}

CuePolygon* NewPolygon(const CuePolygon& like) {
  if (polygonsUsed >= kPolygonPool) return nullptr;
  CuePolygon* p = &polygonPool[polygonsUsed++];
  p->face = like.face;
  p->material = like.material;
  p->count = 0;
  return p;
}

// Quietly drops a null polygon, one with fewer than three corners, or one that finds the list
// full, so callers need no checks of their own.
void Push(PieceList& l, CuePolygon* p) {
  if (p && p->count >= 3 && l.count < kPolygonPool) l.polygons[l.count++] = p;
}

// Splits every polygon of source by value(vertex) against t: the low side stays or moves by
// keepLow, the rest goes to out.
template <typename Value>
void SplitBy(PieceList& source, PieceList& out, Value value, double t, bool keepLow) {
  // Survivors gather in a separate list because source is still being read; it replaces source at
  // the end, while out is appended to.
  PieceList kept{};
  for (int i = 0; i < source.count; ++i) {
    CuePolygon* p = source.polygons[i];
    bool anyHigh = false, anyLow = false;
    // A vertex exactly at t counts as high, here and in the crossing test below.
    for (int k = 0; k < p->count; ++k) (value(worldVertices[p->uses[k].vertex]) >= t ? anyHigh : anyLow) = true;
    PieceList& lowList = keepLow ? kept : out;
    PieceList& highList = keepLow ? out : kept;
    if (!anyHigh) {
      Push(lowList, p);
      continue;
    }
    if (!anyLow) {
      Push(highList, p);
      continue;
    }
    CuePolygon* high = NewPolygon(*p);
    CuePolygon* low = NewPolygon(*p);
    // With the pool exhausted, the polygon ends up in neither list.
    if (!high || !low) continue;
    for (int k = 0; k < p->count; ++k) {
      const Use& a = p->uses[(k + p->count - 1) % p->count];
      const Use& b = p->uses[k];
      const double c1 = value(worldVertices[a.vertex]), c0 = value(worldVertices[b.vertex]);
      if ((c1 >= t) != (c0 >= t)) {
        // Fraction of the way from a to b where the value reaches t: with c1 = 2, c0 = 6 and t = 3
        // it is 0.25. The two values lie on different sides of t, so the divisor is not zero.
        const double f = (t - c1) / (c0 - c1);
        double q[3];
        for (int j = 0; j < 3; ++j)
          q[j] = worldVertices[a.vertex][j] + f * (worldVertices[b.vertex][j] - worldVertices[a.vertex][j]);
        // Both halves use the same new vertex, so they meet without a crack. It is added before b
        // to keep the corners in winding order.
        const int v = AddVertex(q);
        if (v >= 0) {
          const Use u{v, float(a.u + f * (b.u - a.u)), float(a.v + f * (b.v - a.v))};
          if (high->count < kMaxUses) high->uses[high->count++] = u;
          if (low->count < kMaxUses) low->uses[low->count++] = u;
        }
      }
      CuePolygon* side = c0 >= t ? high : low;
      if (side->count < kMaxUses) side->uses[side->count++] = b;
    }
    Push(lowList, low);
    Push(highList, high);
  }
  source = kept;
}

// The part nearer zero stays in from and the part beyond t moves to to. For t = 30 values of 30
// and more move; for t = -30 those below -30 do, which is why keepLow follows the sign of t.
void AxisSplit(int from, int to, int axis, double t) {
  cueSplitAxis = axis;
  cueSplitThreshold = t;
  SplitBy(pieces[from], pieces[to], [axis](const double* v) { return v[axis]; }, t, t >= 0);
}

// Splits along a vertical plane given by a line on the table: n holds x and z components, and the
// part with n * (x, z) >= o moves to the second list.
void LineSplit(int from, int to, const double* n, double o) {
  SplitBy(pieces[from], pieces[to], [n](const double* v) { return n[0] * v[0] + n[1] * v[2]; }, o, true);
}

// Does nothing unless the crossing sector is one of 0 to 11, the range of the line tables.
void SectorLineSplit(int from, int to) {
  if (frameState.railCrossingSector < 0 || frameState.railCrossingSector >= 12) return;
  LineSplit(from, to, sceneModel.railSectorLineNormals[frameState.railCrossingSector], sceneModel.railSectorLineOffsets[frameState.railCrossingSector]);
}

// Turns a model normal by the cue's elevation about the x axis, then towards the aim direction.
// With no elevation the model's z axis (0, 0, 1) becomes (ax, 0, az). The whole vector goes to
// out; the return value is its component k.
double WorldNormal(int face, int k, double* out) {
  const double* n = sceneModel.cueFaceNormals[face];
  const double s = std::sin(matchState.cueElevation), c = std::cos(matchState.cueElevation);
  const double ax = matchState.aimDirection[0], az = matchState.aimDirection[2];
  const double u = n[2] * c + n[1] * s;
  out[1] = n[1] * c - n[2] * s;
  out[0] = n[0] * az + u * ax;
  out[2] = u * az - n[0] * ax;
  return out[k];
}

// Runs once between calls of ResetCuePieces. It projects the vertices present at that moment, so
// splits must be finished before the first piece is drawn: a vertex added later would have no
// screen position.
void CullCueFaces() {
  if (facesCulled) return;
  facesCulled = true;
  ProjectVertices(worldVertices, screenVertices, worldVertexCount);
  for (int f = 0; f < 8; ++f) {
    double n[3];
    WorldNormal(f, 0, n);
    const CuePolygon& p = modelPolygons[f < 6 ? 4 * f : (f == 6 ? 24 : 25)];
    const double* v = worldVertices[p.uses[0].vertex];
    const double d[3] = {frameState.cameraEye[0] - v[0], frameState.cameraEye[1] - v[1], frameState.cameraEye[2] - v[2]};
    // The normals point into the cue, so an eye on the side the normal points to sees the back of
    // the face. The four bands of a side share the answer found for the butt band.
    faceHidden[f] = d[0] * n[0] + d[1] * n[1] + d[2] * n[2] >= 0;
  }
}

// The vertices merely point at uv, so the caller's array has to outlive the submit call.
void SubmitCuePolygon(const CuePolygon& p, ScreenVertex* verts, float (*uv)[2], int count) {
  for (int i = 0; i < count; ++i) verts[i].attributes = uv[i];
  SubmitMaterialPolygon(verts, count, cueMaterials[p.material]);
}

void DrawPolygonWhole(const CuePolygon& p) {
  ScreenVertex verts[kMaxUses];
  float uv[kMaxUses][2];
  for (int i = 0; i < p.count; ++i) {
    verts[i] = screenVertices[p.uses[i].vertex];
    uv[i][0] = p.uses[i].u;
    uv[i][1] = p.uses[i].v;
  }
  SubmitCuePolygon(p, verts, uv, p.count);
}

struct ClipVertex {
  ScreenVertex v;
  float uv[2];
};

// Clips a convex polygon to one side of a cut and returns the new corner count, 0 if nothing
// remains. keepNear keeps values up to 0; otherwise values from -kSliceTolerance up are kept.
int ClipAgainst(const ClipVertex* in, int count, const Cut& cut, bool keepNear, ClipVertex* out) {
  int n = 0;
  auto value = [&](const ScreenVertex& v) { return cut.normal[0] * v.x + cut.normal[1] * v.y + cut.normal[2] * v.z + cut.offset; };
  auto keep = [&](double d) { return keepNear ? d <= 0 : d >= -kSliceTolerance; };
  for (int i = 0; i < count; ++i) {
    const ClipVertex& a = in[(i + count - 1) % count];
    const ClipVertex& b = in[i];
    const double da = value(a.v), db = value(b.v);
    if (keep(da) != keep(db) && n < 2 * kMaxUses) {
      const double edge = keepNear ? 0.0 : -kSliceTolerance;
      // With da = -2, db = 6 and the edge at 0, t is 0.25, a quarter of the way from a to b.
      const double t = (edge - da) / (db - da);
      ClipVertex& c = out[n++];
      c.v = ScreenVertex{};
      c.v.x = float(a.v.x + (b.v.x - a.v.x) * t);
      c.v.y = float(a.v.y + (b.v.y - a.v.y) * t);
      c.v.z = float(a.v.z + (b.v.z - a.v.z) * t);
      c.uv[0] = float(a.uv[0] + (b.uv[0] - a.uv[0]) * t);
      c.uv[1] = float(a.uv[1] + (b.uv[1] - a.uv[1]) * t);
      // The new corner was interpolated in x, y and z, so its screen position has to be computed
      // afresh.
      ProjectScreenVertex(c.v);
    }
    if (keep(db) && n < 2 * kMaxUses) out[n++] = b;
  }
  return n;
}

// SwapNearPlane is undone by the second swap in EndPiece, so the two must stay paired. The culling
// comes after the swap because it projects the vertices.
void BeginPiece() {
  RndSetOverdraw(0);
  SwapNearPlane();
  CullCueFaces();
}

void EndPiece() {
  SwapNearPlane();
  RndSetOverdraw(1);
}

}  // namespace

// Takes each face's normal from its first three corners. Side 0 lies at negative y and gets a
// normal with positive y, into the cue, as CullCueFaces expects.
void InitCueModel() {
  BuildModelPolygons();
  for (int f = 0; f < 8; ++f) {
    const CuePolygon& p = modelPolygons[f < 6 ? 4 * f : (f == 6 ? 24 : 25)];
    const double* P = cueModelVertices[p.uses[0].vertex];
    const double* Q = cueModelVertices[p.uses[1].vertex];
    const double* R = cueModelVertices[p.uses[2].vertex];
    const double a[3] = {P[0] - Q[0], P[1] - Q[1], P[2] - Q[2]};
    const double b[3] = {R[0] - Q[0], R[1] - Q[1], R[2] - Q[2]};
    double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k) sceneModel.cueFaceNormals[f][k] = len > 0 ? n[k] / len : 0;
  }
  const std::string path = hostState.installDir + "/data/scene/" + (displayState.hardware3DF ? "cued3d.raw" : "cuestick.raw");
  sceneModel.cueTextureSet = 0;
  // Handles are cleared first, so a missing file or failed load leaves them at 0 and
  // SetCueMaterials falls back to flat colours.
  for (int32_t& h : textureHandles) h = 0;
  if (!FileExists(path)) return;
  int32_t set = 0;
  if (RndLoadTextures(&set, path.c_str()) != 0) return;
  sceneModel.cueTextureSet = set;
  textureHandles[MAT_BUTT] = RndGetTextureHandle(set, 1, 0);
  textureHandles[MAT_SHAFT] = RndGetTextureHandle(set, 0, 0);
  textureHandles[MAT_BUTT_CAP] = RndGetTextureHandle(set, 1, 1);
}

// Copies the handles that InitCueModel loaded, so it has to run after it.
void SetCueMaterials(int) {
  if (modelPolygons[0].count == 0) BuildModelPolygons();
  for (int m = 0; m < 5; ++m) {
    cueMaterials[m].colour = RndGetIndexedCol(kMaterialIndex[m]);
    cueMaterials[m].textureHandle = textureHandles[m];
    // Without its texture a textured part is drawn flat in its colour.
    cueMaterials[m].mode = (m == MAT_FERRULE || m == MAT_TIP || textureHandles[m] == 0) ? 0 : 2;
  }
  WriteTextureCoordinates();
}

// Starts a frame's cue: takes the 30 transformed vertices, discards those added by earlier splits,
// and forces a new projection and culling. Call it before any split.
void ResetCuePieces() {
  if (modelPolygons[0].count == 0) BuildModelPolygons();
  worldVertexCount = CUE_VERTEX_COUNT;
  for (int i = 0; i < CUE_VERTEX_COUNT; ++i)
    for (int k = 0; k < 3; ++k) worldVertices[i][k] = frameState.cueWorldModel[i][k];
  ResetLists();
  facesCulled = false;
}

// Leaves list 0 short of inner, list 1 between inner and outer, and list 2 beyond outer. With 30
// and 35, a part at 50 goes to list 2. For a rail on the negative side both limits are negative.
// List 7 then takes the part of list 1 past the sector line.
void SplitCueAtRail(int axis, double inner, double outer) {
  AxisSplit(0, 1, axis, inner);
  if (pieces[1].count) AxisSplit(1, 2, axis, outer);
  if (pieces[1].count) SectorLineSplit(1, 7);
}

// At a corner pocket the part past inner is sorted by x, z and height: list 1 lies within both
// outer edges, 3 and 2 beyond X, 4 and 8 beyond X and Z, 5 and 6 beyond Z. The second of each pair
// is the part split off at RAIL_TOP_Y.
void SplitCueAtPocket(int axis, double inner) {
  AxisSplit(0, 1, axis, inner);
  if (!pieces[1].count) return;
  const double rw = tableState.tableGeometry.railWidth;
  const int p = frameState.cueOverPocket;
  // Odd pockets lie on the negative x side, even ones on the positive; of the corners, 1 and 2
  // have negative z.
  const double X = (p == 1 || p == 3 || p == 5 ? -1 : 1) * (tableState.tableGeometry.tableHalfWidth + rw);
  if (p >= 1 && p <= 4) {
    const double Z = (p <= 2 ? -1 : 1) * (tableState.tableGeometry.tableHalfLength + rw);
    AxisSplit(1, 3, 0, X);
    if (pieces[3].count) {
      AxisSplit(3, 4, 2, Z);
      if (pieces[3].count) AxisSplit(3, 2, 1, RAIL_TOP_Y);
      if (pieces[4].count) AxisSplit(4, 8, 1, RAIL_TOP_Y);
    }
    if (pieces[1].count) {
      AxisSplit(1, 5, 2, Z);
      if (pieces[5].count) AxisSplit(5, 6, 1, RAIL_TOP_Y);
    }
    // The nested splits left their own axis and threshold behind, so the plane of the rail's outer
    // edge is put back: inner = 30 and a rail width of 5 give 35.
    cueSplitAxis = axis;
    cueSplitThreshold = inner >= 0 ? inner + rw : inner - rw;
  } else {
    // At a side pocket, list 4 takes what lies past this x, still on the pocket's own side.
    const double L = p == 5 ? -kSideSplitX : kSideSplitX;
    AxisSplit(1, 3, 0, X);
    if (pieces[3].count) AxisSplit(3, 2, 1, RAIL_TOP_Y);
    if (pieces[3].count) AxisSplit(3, 4, 0, L);
    cueSplitAxis = 0;
    cueSplitThreshold = X;
  }
  if (pieces[1].count) SectorLineSplit(1, 7);
}

// Slides point along axis until it lies just past the sector line. Leaves out untouched unless the
// cue has parts on both sides of that line, or when the axis runs parallel to it.
void MoveCrossingToRailEdge(double* out, const double* point, const double* axis) {
  if (!pieces[1].count || !pieces[7].count || frameState.railCrossingSector < 0 || frameState.railCrossingSector >= 12) return;
  const double* n = sceneModel.railSectorLineNormals[frameState.railCrossingSector];
  const double denom = n[0] * axis[0] + n[1] * axis[2];
  if (denom == 0) return;
  // For n = (1, 0), offset 10, point x = 4 and axis x = 2, g is (10.01 - 4) / 2 = 3.005, which
  // lands at x = 10.01.
  const double g = (sceneModel.railSectorLineOffsets[frameState.railCrossingSector] + kCrossingShift - (n[0] * point[0] + n[1] * point[2])) / denom;
  for (int k = 0; k < 3; ++k) out[k] = point[k] + g * axis[k];
}

void ResetCueCuts() {
  cutCount = 0;
  currentCut = 0;
}

// Keeps the cuts sorted by falling depth: adding 30 to 40, 25 gives 40, 30, 25. Equal depths stay
// in order of arrival, and cuts beyond 80 are ignored. Add them before the first slice, since
// currentCut is an index into this order.
void AddCueCut(double depth, const double* normal, double offset) {
  if (cutCount >= kCutMax) return;
  int at = cutCount;
  while (at > 0 && cuts[at - 1].depth < depth) --at;
  for (int i = cutCount; i > at; --i) cuts[i] = cuts[i - 1];
  cuts[at] = Cut{depth, {normal[0], normal[1], normal[2]}, offset};
  ++cutCount;
}

// Takes an int32_t so that it can be recorded as a deferred routine. A list number out of range
// draws nothing.
void DrawCuePiece(int32_t list) {
  if (list < 0 || list >= CUE_PIECE_LISTS) return;
  BeginPiece();
  const PieceList& l = pieces[list];
  for (int i = 0; i < l.count; ++i)
    if (!faceHidden[l.polygons[i]->face]) DrawPolygonWhole(*l.polygons[i]);
  EndPiece();
}

// Draws the part of list 0 between the previous cut and the current one, then moves on. Two cuts
// make three slices: beyond the first, between them, and past the second. Further calls repeat the
// last slice.
void DrawCueSlice() {
  BeginPiece();
  const Cut* previous = currentCut > 0 ? &cuts[currentCut - 1] : nullptr;
  const Cut* current = currentCut < cutCount ? &cuts[currentCut] : nullptr;
  const PieceList& l = pieces[0];
  for (int i = 0; i < l.count; ++i) {
    const CuePolygon& p = *l.polygons[i];
    if (faceHidden[p.face]) continue;
    ClipVertex a[2 * kMaxUses], b[2 * kMaxUses];
    int n = p.count;
    for (int k = 0; k < n; ++k) {
      a[k].v = screenVertices[p.uses[k].vertex];
      a[k].uv[0] = p.uses[k].u;
      a[k].uv[1] = p.uses[k].v;
    }
    ClipVertex* in = a;
    ClipVertex* out = b;
    if (previous) {
      n = ClipAgainst(in, n, *previous, true, out);
      std::swap(in, out);
    }
    if (current && n >= 3) {
      n = ClipAgainst(in, n, *current, false, out);
      std::swap(in, out);
    }
    // Fewer than three corners means the polygon lies outside this slice; more than 16 would not
    // fit the arrays below.
    if (n < 3 || n > kMaxUses) continue;
    ScreenVertex verts[kMaxUses];
    float uv[kMaxUses][2];
    for (int k = 0; k < n; ++k) {
      verts[k] = in[k].v;
      uv[k][0] = in[k].uv[0];
      uv[k][1] = in[k].uv[1];
    }
    SubmitCuePolygon(p, verts, uv, n);
  }
  if (currentCut < cutCount) ++currentCut;
  EndPiece();
}

void DrawCueCrossing() { DrawCuePiece(7); }
void DrawCueOverRail() { DrawCuePiece(1); }
// Section 0 is list 3 and section 5 is list 8.
void DrawCuePocketPiece(int section) { DrawCuePiece(section + 3); }

int CuePieceCount(int list) { return list >= 0 && list < CUE_PIECE_LISTS ? pieces[list].count : 0; }

namespace {

bool flagA = false, flagB = false;
// The lists above the rail tops that the cue node drew ahead of the section pass (bit per list).
uint32_t aboveBeforePass = 0;

// Draws the list now with recording suspended, then records one deferred call in its place. A
// replay therefore draws the lists as they are split at that time, not the polygons of the
// recorded frame.
void Around(int list) {
  SuspendDisplayListRecording();
  DrawCuePiece(list);
  ResumeDisplayListRecording();
  RecordDeferredCall(DrawCuePiece, list);
}

void Lists(std::initializer_list<int> lists) {
  for (int l : lists) Around(l);
}

// Packs the eye's position into three bits: 4 for beyond the edge in x, 2 for beyond it in z, 1
// for above the rail tops. A rail or side pocket has a single edge, so both flags agree. With X =
// 30 and Z = 55 at pocket 1, an eye at x = -40, z = -60 above the rails gives 7.
int EyeCode() {
  const double X = tableState.tableGeometry.tableHalfWidth + tableState.tableGeometry.railWidth;
  const double Z = tableState.tableGeometry.tableHalfLength + tableState.tableGeometry.railWidth;
  const double* e = frameState.cameraEye;
  switch (frameState.cueOverPocketF ? frameState.cueOverPocket : 0) {
    case 1:
      flagB = e[0] < -X;
      flagA = e[2] < -Z;
      break;
    case 2:
      flagB = e[0] > X;
      flagA = e[2] < -Z;
      break;
    case 3:
      flagB = e[0] < -X;
      flagA = e[2] > Z;
      break;
    case 4:
      flagB = e[0] > X;
      flagA = e[2] > Z;
      break;
    case 5:
      flagA = flagB = e[0] < -X;
      break;
    case 6:
      flagA = flagB = e[0] > X;
      break;
    default: {
      const double c = e[cueSplitAxis];
      flagA = flagB = cueSplitThreshold >= 0 ? c > cueSplitThreshold : c < cueSplitThreshold;
      break;
    }
  }
  return 4 * flagB + 2 * flagA + (e[1] > RAIL_TOP_Y ? 1 : 0);
}

// Puts the write position back after the pass, so whatever the pass recorded is overwritten by the
// next record.
void RunSectionPassKeepList() {
  uint32_t* kept = GetDisplayListWritePos();
  DrawSectionPass();
  SetDisplayListWritePos(kept);
}

}  // namespace

// Draws some of lists 2, 6 and 8 around the table and leaves the rest to DrawCueAtCueNode. The two
// switches complement each other: for every code each of the three lists is drawn once. Code 3,
// for instance, draws 2 and 8 here and 6 there.
void DrawCueAtBallNode() {
  if (!frameState.cueVisibleF) {
    if (frameState.cameraEye[1] >= RAIL_TOP_Y) {
      DrawVisibleBalls();
      DrawTableSubtree();
    } else {
      DrawTableSubtree();
      DrawVisibleBalls();
    }
    return;
  }
  switch (EyeCode()) {
    case 1:
      Lists({2, 6, 8});
      DrawTableSubtree();
      break;
    case 2:
      DrawTableSubtree();
      Lists({6, 8});
      break;
    case 3:
      Lists({2, 8});
      DrawTableSubtree();
      break;
    case 4:
      DrawTableSubtree();
      Lists({2, 8});
      break;
    case 5:
      Lists({6, 8});
      DrawTableSubtree();
      break;
    case 6:
      DrawTableSubtree();
      Lists({2, 6, 8});
      break;
    default:
      DrawTableSubtree();
      break;
  }
}

void DrawCueAtCueNode() {
  // Closes the list recorded so far; the cue calls that follow belong to the next one.
  EndDisplayList();
  aboveBeforePass = 0;
  if (!frameState.cueVisibleF) {
    RunSectionPassKeepList();
    return;
  }
  // Reuses the flags EyeCode stored, so DrawCueAtBallNode must have run earlier in the frame.
  const int code = 4 * flagB + 2 * flagA + (frameState.cameraEye[1] > RAIL_TOP_Y ? 1 : 0);
  switch (code) {
    case 0:
      Lists({2, 6, 8});
      // Set before the section pass, because RedrawCueAboveRailTops reads it while the rails are
      // drawn.
      aboveBeforePass = (1u << 2) | (1u << 6) | (1u << 8);
      RunSectionPassKeepList();
      break;
    case 2:
      Around(2);
      aboveBeforePass = 1u << 2;
      RunSectionPassKeepList();
      break;
    case 3:
      RunSectionPassKeepList();
      Around(6);
      break;
    case 4:
      Around(6);
      aboveBeforePass = 1u << 6;
      RunSectionPassKeepList();
      break;
    case 5:
      RunSectionPassKeepList();
      Around(2);
      break;
    case 7:
      RunSectionPassKeepList();
      Lists({2, 6, 8});
      break;
    default:
      RunSectionPassKeepList();
      break;
  }
}

void RedrawCueAboveRailTops() {
  if (!frameState.cueVisibleF || !aboveBeforePass || !(frameState.cameraEye[1] < RAIL_TOP_Y)) return;
  for (int list = 0; list < CUE_PIECE_LISTS; ++list)
    if ((aboveBeforePass & (1u << list)) && pieces[list].count > 0) DrawCuePiece(list);
}
