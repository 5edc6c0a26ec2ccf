// BSP scene drawing: the walk from the eye in painter's order, the table top, the occlusion of
// the room by the table's silhouette, and the rail-section pass interleaved with the object list.
#include "scene/bsp_draw.h"

#include <algorithm>
#include <cmath>

#include "core/motion.h"
#include "core/table_kind.h"
#include "display/ddraw.h"
#include "scene/view.h"
#include "rules/match_state.h"
#include "scene/ball_draw.h"
#include "scene/cloth_spans.h"
#include "scene/clip.h"
#include "scene/cue_stick.h"
#include "scene/display_list.h"
#include "scene/frame.h"
#include "scene/object_list.h"
#include "display/renderer.h"
#include "scene/scene_model.h"
#include "scene/scene_services.h"
#include "scene/shadows.h"
#include "scene/table_geometry.h"
#include "scene/scene_local.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"

namespace {

// Table kinds that change the section numbering, cushion shades and corner handling further down.
constexpr int kSnookerTable = 2;
constexpr int kCaromTable = 4;
constexpr int kNearStackMax = 8;
constexpr int kWorkMax = CLIP_MAX_VERTICES;
constexpr int kCalledPocketIndex = 234;
// Length in camera space by which a drawn piece reaches past an occlusion plane. It works as a
// plain distance because OcclusionPlane scales its normals to length 1.
constexpr double kSplitOverlap = 0.5;
constexpr double kClothSplitTolerance = 0.01;
// Occlusion plane k owns outcode bit 32 << k, so plane 3 has 256. The view-plane flags share the
// same word, which is why SubmitWork masks the outcodes before handing them on.
constexpr uint32_t kFirstOcclusionBit = 32;

using LeafRoutine = void (*)(BspLeaf&);
// How VisitNode draws a leaf at this point of the walk. DrawSceneWalk picks the routine, and the
// walk itself switches it to DrawLeafPlain once the table's silhouette no longer matters. The
// change stays in force for the nodes that follow.
LeafRoutine leafRoutine = nullptr;

// Near distances put aside by PushNearPlane. Pushes and pops must pair up and nest no deeper than
// kNearStackMax for the old values to come back.
double nearStack[kNearStackMax];
int nearDepth = 0;

// The near plane is held both as double and as float; changing it here keeps the two in step.
void SetNear(double d) {
  frameState.nearPlane = d;
  frameState.nearPlaneFloat = float(d);
}

double Dot3v(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The eye is subtracted in double precision and only the small result is narrowed to float, so
// points far from the origin keep their accuracy.
void ToCamera(const double* v, float* out) {
  const double d[3] = {v[0] - frameState.cameraEye[0], v[1] - frameState.cameraEye[1], v[2] - frameState.cameraEye[2]};
  out[0] = float(Dot3v(d, frameState.cameraRight));
  out[1] = float(Dot3v(d, frameState.cameraUp));
  out[2] = float(Dot3v(d, frameState.cameraForward));
}

// The planes pass through the eye, so a camera-space point needs no offset term in the test. A
// point exactly on a plane counts as hidden.
uint32_t OcclusionBits(const ScreenVertex& v) {
  uint32_t bits = 0;
  for (int k = 0; k < frameState.occlusionPlaneCount; ++k) {
    const double* n = frameState.occlusionPlanes[k];
    if (v.x * n[0] + v.y * n[1] + v.z * n[2] <= 0) bits |= kFirstOcclusionBit << k;
  }
  return bits;
}

// Mask of the planes in use: with 4 planes (16 - 1) * 32 = 480, with 6 planes 2016, with none 0.
uint32_t AllOcclusionBits() { return ((1u << frameState.occlusionPlaneCount) - 1) * kFirstOcclusionBit; }

// Compares the eye's stored product with the polygon's plane offset. UpdateEyeProducts must have
// run since the eye last moved, and the leaf must have a plane list. An eye lying in the plane
// does not see the polygon.
bool FrontFacing(const BspLeaf& leaf, const ScenePolygon& p) {
  return leaf.planeList->eyeProducts[p.plane] > p.planeOffset;
}

bool Vertical(const BspLeaf& leaf, const ScenePolygon& p) { return leaf.planeList->normals[p.plane][1] == 0.0; }

// Fills the screen array that the leaf's draws index into. Empty lists and those with kind bit 8
// are left as they are.
void ProjectLeafVertices(BspLeaf& leaf) {
  SceneVertexList* l = leaf.vertexList;
  if (!l || l->count == 0 || (l->kind & 8)) return;
  ProjectVertices(l->vertices, l->screen, l->count);
}

// Leaves of kind 7 are left out above 8 bits per pixel as long as textures are on.
bool SkipTexturedKind(const BspLeaf& leaf) { return leaf.kind == 7 && displayState.bitsPerPixel > 8 && frameState.noTextures == 0; }

// The piece is drawn outside the recording, and a call that draws it is recorded in its place.
// Both halves are needed for the live frame and the recorded list to hold the piece at the same
// spot in the order.
void DrawPocketPieceNow(int piece) {
  SuspendDisplayListRecording();
  DrawCuePiece(piece);
  ResumeDisplayListRecording();
  RecordDeferredCall(DrawCuePiece, piece);
}

void DrawLeafPolygons(BspLeaf& leaf) {
  if (!leaf.planeList) return;
  ScreenVertex* screen = leaf.vertexList ? leaf.vertexList->screen : nullptr;
  const int pocket = LeafPocket(leaf);
  // The cue lies over this leaf's pocket, so the cue piece has to be slotted in between the
  // pocket's walls instead of being drawn before or after the whole leaf.
  if (frameState.cueOverPocketF && pocket != 0 && pocket == frameState.cueOverPocket) {
    const int piece = LeafClipIndex(leaf);
    // Number of front-facing upright walls to draw before the cue piece. With c = 2 the first wall
    // lowers it to 1, and the second is drawn and then followed by the piece. Afterwards c is -1,
    // marking the piece as done. The polygons are taken last to first here, unlike in the plain
    // loop below.
    int c = frameState.pocketClipValues[piece < 3 ? piece : 0];
    for (int i = leaf.polygonCount - 1; i >= 0; --i) {
      const ScenePolygon& p = leaf.polygons[i];
      if (FrontFacing(leaf, p)) {
        SubmitScenePolygon(leaf.draws[i], screen, 0);
        if (Vertical(leaf, p)) {
          const int was = c;
          --c;
          if (was == 1) {
            DrawPocketPieceNow(piece);
            c = -1;
          }
        }
      } else if (Vertical(leaf, p) && c != -1) {
        // An upright wall facing away from the eye also brings on the piece if it is still
        // pending.
        DrawPocketPieceNow(piece);
        c = -1;
      }
    }
    return;
  }
  for (int i = 0; i < leaf.polygonCount; ++i)
    if (FrontFacing(leaf, leaf.polygons[i])) SubmitScenePolygon(leaf.draws[i], screen, 0);
}

// Work polygons of the occlusion split.
struct WorkVertex {
  ScreenVertex v;
  float uv[2];
};
// Fixed store for the vertices of one polygon and the cuts made in it. DrawLeafOccluded rewinds it
// for each polygon, so pointers into it must not be kept beyond that.
WorkVertex workPool[6 * 2 * kWorkMax + 2 * kWorkMax];
int workUsed = 0;

// Returns null when the pool is used up; the splitter then leaves that cut vertex out.
WorkVertex* NewWork() { return workUsed < int(sizeof workPool / sizeof workPool[0]) ? &workPool[workUsed++] : nullptr; }

// A cut vertex gets occlusion bits only for the planes still to be applied, because the current
// and earlier ones are already settled for it.
void ProjectClipVertexOccluded(ScreenVertex& v, uint32_t remainingBits) {
  ProjectScreenVertex(v);
  v.outcode |= OcclusionBits(v) & remainingBits;
}

// Interpolates position and texture coordinates in camera space and projects afterwards.
// Interpolating projected values instead would bend the texture, since projection is not linear in
// depth.
WorkVertex* Between(const WorkVertex& a, const WorkVertex& b, double t, uint32_t remainingBits) {
  WorkVertex* w = NewWork();
  if (!w) return nullptr;
  w->v = ScreenVertex{};
  w->v.x = float(a.v.x + (b.v.x - a.v.x) * t);
  w->v.y = float(a.v.y + (b.v.y - a.v.y) * t);
  w->v.z = float(a.v.z + (b.v.z - a.v.z) * t);
  w->uv[0] = float(a.uv[0] + (b.uv[0] - a.uv[0]) * t);
  w->uv[1] = float(a.uv[1] + (b.uv[1] - a.uv[1]) * t);
  w->v.attributes = w->uv;
  ProjectClipVertexOccluded(w->v, remainingBits);
  return w;
}

// Works on copies: the same pool vertices may also belong to the hidden remainder, which goes on
// to further planes with its occlusion bits intact. The copies' attributes are pointed at the
// local uv array. Fewer than three corners draw nothing.
void SubmitWork(WorkVertex** poly, int count, const PolygonMaterial& m) {
  if (count < 3) return;
  ScreenVertex verts[kWorkMax];
  float uvs[kWorkMax][2];
  for (int i = 0; i < count; ++i) {
    verts[i] = poly[i]->v;
    // The clipper knows only the view planes.
    verts[i].outcode &= OUT_NEAR | OUT_LEFT | OUT_RIGHT | OUT_TOP | OUT_BOTTOM;
    uvs[i][0] = poly[i]->uv[0];
    uvs[i][1] = poly[i]->uv[1];
    verts[i].attributes = uvs[i];
  }
  SubmitMaterialPolygon(verts, count, m);
}

// Splits at occlusion plane k: the visible side is drawn at once (overlapping the hidden side by
// half a ball radius), the hidden side goes on to the next plane.
int SplitPolygonAtPlane(WorkVertex** in, int count, int k, WorkVertex** rest, const PolygonMaterial& m) {
  const double* n = frameState.occlusionPlanes[k];
  // Bits of the planes after k. For k = 0 with 6 planes this is 2016 without bit 32, that is 1984.
  const uint32_t later = AllOcclusionBits() & ~((kFirstOcclusionBit << (k + 1)) - 1);
  WorkVertex* out[kWorkMax];
  int outCount = 0, restCount = 0;
  for (int i = 0; i < count; ++i) {
    // Each edge runs from the previous corner a to the current corner b; the modulo closes the
    // polygon, pairing corner 0 with the last one.
    WorkVertex* a = in[(i + count - 1) % count];
    WorkVertex* b = in[i];
    const double da = a->v.x * n[0] + a->v.y * n[1] + a->v.z * n[2];
    const double db = b->v.x * n[0] + b->v.y * n[1] + b->v.z * n[2];
    const bool aVisible = da > 0, bVisible = db > 0;
    if (aVisible != bVisible) {
      // Where the edge meets the plane, as a fraction from a to b. With da = 3 and db = -1 it is 3
      // / 4 = 0.75.
      const double exact = da / (da - db);
      // The same crossing moved kSplitOverlap into the hidden side, measured from the visible end.
      // For da = 3 and db = -1 it is 3.5 / 4 = 0.875. With the ends exchanged it is again 0.875
      // from b, and the flip below makes it 0.125 from a. The clamp keeps the cut on the edge when
      // the hidden end lies less than the overlap behind the plane.
      const double shifted = aVisible ? (da + kSplitOverlap) / (da - db) : (db + kSplitOverlap) / (db - da);
      double t = shifted < 0 ? 0 : (shifted > 1 ? 1 : shifted);
      if (!aVisible) t = 1.0 - t;
      // The hidden part is cut at the exact crossing and the shown part at the shifted one. The
      // overlap therefore lies only in the drawn piece, and the table, drawn later, covers it.
      WorkVertex* hidden = Between(*a, *b, exact, later);
      WorkVertex* shown = Between(*a, *b, t, later);
      if (hidden && restCount < kWorkMax) rest[restCount++] = hidden;
      if (shown && outCount < kWorkMax) out[outCount++] = shown;
    }
    if (bVisible) {
      if (outCount < kWorkMax) out[outCount++] = b;
    } else if (restCount < kWorkMax) {
      rest[restCount++] = b;
    }
  }
  SubmitWork(out, outCount, m);
  return restCount;
}

// Draws what the table's silhouette leaves visible. A point is hidden only if it is on the hidden
// side of all the planes, so each plane in turn draws its visible part and passes on the rest.
// What remains after the last plane lies inside the silhouette and is dropped.
void DrawLeafOccluded(BspLeaf& leaf) {
  if (&leaf == sceneModel.excludedLeaf || !leaf.planeList) return;
  SceneVertexList* l = leaf.vertexList;
  if (!l || l->count == 0) return;
  ProjectVerticesOccluded(l->vertices, l->screen, l->count);
  for (int i = 0; i < leaf.polygonCount; ++i) {
    const ScenePolygon& p = leaf.polygons[i];
    const ScenePolygonDraw& d = leaf.draws[i];
    // The corner limit must be checked before the arrays below are filled, as they hold kWorkMax
    // entries.
    if (!FrontFacing(leaf, p) || !d.corners || d.count < 3 || d.count > kWorkMax) continue;
    workUsed = 0;
    WorkVertex* a[kWorkMax];
    WorkVertex* b[kWorkMax];
    uint32_t orBits = 0, andBits = ~0u;
    for (int k = 0; k < d.count; ++k) {
      WorkVertex* w = NewWork();
      w->v = l->screen[d.corners[k].vertexIndex];
      w->uv[0] = d.corners[k].u;
      w->uv[1] = d.corners[k].v;
      w->v.attributes = w->uv;
      a[k] = w;
      orBits |= w->v.outcode;
      andBits &= w->v.outcode;
    }
    // Wholly on the visible side of a plane: no split needed there.
    if ((orBits & AllOcclusionBits()) == 0) {
      // No corner lies on the hidden side of any plane, so the polygon goes out whole.
      SubmitWork(a, d.count, *d.material);
      continue;
    }
    (void)andBits;
    int count = d.count;
    WorkVertex** in = a;
    WorkVertex** rest = b;
    // The two pointer arrays change roles after each plane, the hidden remainder becoming the next
    // input. The loop ends early when fewer than three corners are left, meaning nothing more is
    // to be shown.
    for (int k = 0; k < frameState.occlusionPlaneCount && count >= 3; ++k) {
      count = SplitPolygonAtPlane(in, count, k, rest, *d.material);
      WorkVertex** t = in;
      in = rest;
      rest = t;
    }
  }
}

// Plane through the eye and the outline edge p-q: the cross product of the two eye-relative
// vectors, turned into camera space and scaled to length 1. If the eye is in line with the edge
// the product is zero and the plane stays zero; OcclusionBits then counts all points as hidden by
// it, so it adds no visible part.
void OcclusionPlane(const double* p, const double* q, double* out) {
  const double a[3] = {p[0] - frameState.cameraEye[0], p[1] - frameState.cameraEye[1], p[2] - frameState.cameraEye[2]};
  const double b[3] = {q[0] - frameState.cameraEye[0], q[1] - frameState.cameraEye[1], q[2] - frameState.cameraEye[2]};
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  double cam[3] = {Dot3v(c, frameState.cameraRight), Dot3v(c, frameState.cameraUp), Dot3v(c, frameState.cameraForward)};
  const double len = std::sqrt(Dot3v(cam, cam));
  for (int k = 0; k < 3; ++k) out[k] = len > 0 ? cam[k] / len : 0.0;
}

// Draws just the cloth leaf's first polygon, with no facing test of its own; DrawTableTop has
// already checked that the eye is above the cloth.
void DrawClothLeaf(BspLeaf& leaf) {
  if (&leaf == sceneModel.excludedLeaf || &leaf != sceneModel.clothLeaf || leaf.polygonCount < 1) return;
  ProjectLeafVertices(leaf);
  ScreenVertex* screen = leaf.vertexList ? leaf.vertexList->screen : nullptr;
  if (displayState.bitsPerPixel > 8 && frameState.shadedTable) {
    // The shaded submission runs with the frame buffer unlocked. The lock must be taken again
    // afterwards because the drawing that follows expects it as before.
    RndIUnlockFrameBuffer();
    SubmitShadedScenePolygon(leaf.draws[0], screen, ShadeClothSpans);
    RndILockFrameBuffer();
  } else {
    SubmitScenePolygon(leaf.draws[0], screen, 0);
  }
}

// The called pocket's part of the table, by the signs of a point.
int PocketPart(double x, double z) {
  // Points with z exactly 0 stand for the two middle parts: x = -10, z = 0 gives 4, and x = 10, z
  // = 0 gives 5. An x of 0 counts as the positive side.
  if (x < 0) return z < 0 ? 0 : (z > 0 ? 2 : 4);
  return z < 0 ? 1 : (z > 0 ? 3 : 5);
}

void DrawTableTopRestLeaf(BspLeaf& leaf) {
  if (&leaf == sceneModel.clothLeaf) return;
  if (rulesState.calledPocket != -1 && leaf.polygonCount > 0 && leaf.polygons[0].indices && leaf.vertexList) {
    // The first corner of the first polygon decides which pocket the leaf belongs to.
    const double* v = leaf.vertexList->vertices[leaf.polygons[0].indices[0]];
    if (PocketPart(v[0], v[2]) == rulesState.calledPocket) {
      // The highlight colour is lent to the material for this one draw and then put back, since
      // the material outlives the call.
      PolygonMaterial& m = leaf.materials[0];
      const uint32_t kept = m.colour;
      m.colour = displayState.colorTable[kCalledPocketIndex];
      DrawLeafPlain(leaf);
      m.colour = kept;
      return;
    }
  }
  DrawLeafPlain(leaf);
}

// Hands the leaves below a node to fn, second child before first, regardless of where the eye is.
// The depth limit stops the recursion should the child links form a loop.
template <typename Fn>
void WalkTop(int32_t child, Fn&& fn, int depth) {
  if (depth > sceneModel.bspNodeCount + 1) return;
  if (BspLeaf* leaf = ChildLeaf(child)) {
    fn(*leaf);
    return;
  }
  BspNode* node = ChildNode(child);
  if (!node) return;
  WalkTop(node->second, fn, depth + 1);
  WalkTop(node->first, fn, depth + 1);
}

void DrawTableTop(BspNode& node) {
  leafRoutine = DrawLeafPlain;
  // Y grows downwards, so a smaller value is higher. From at or below the cloth none of the top is
  // drawn.
  if (!(frameState.cameraEye[1] < CLOTH_Y)) return;
  const int32_t self = int32_t(&node - sceneModel.bspNodes);
  // Two walks over the same subtree: the cloth alone, then the markings on it, then the other
  // leaves. A single walk could paint cloth over markings or markings over the surrounding parts.
  WalkTop(self, [](BspLeaf& l) { DrawClothLeaf(l); }, 0);
  DrawTableMarkings();
  WalkTop(self, [](BspLeaf& l) { DrawTableTopRestLeaf(l); }, 0);
}

// Tells which side of the node's split the eye is on. Types 0 to 5 split across x, y or z, type 6
// along a listed plane, and 7 to 9 along a mirrored copy of one, looked up in the products from
// UpdateEyeProducts. A missing mirror table counts as not beyond.
bool EyeBeyond(const BspNode& n) {
  const double* e = frameState.cameraEye;
  switch (n.splitType) {
    case 0:
    case 3:
      return e[0] > n.splitValue;
    case 1:
    case 4:
      return e[1] > n.splitValue;
    case 2:
    case 5:
      return e[2] > n.splitValue;
    case 6:
      return n.planes->eyeProducts[n.planeIndex] > n.splitValue;
    default: {
      double* m = n.planes->mirrored[n.splitType - 7];
      return m && m[n.planeIndex] > n.splitValue;
    }
  }
}

int walkDepth = 0;

// Painter's order: the child on the far side of the split from the eye is visited first. With the
// eye beyond the split value that is the second child, otherwise the first. The depth counter
// stops looping links and is lowered again on each way out.
void VisitSplitNode(BspNode& n) {
  if (++walkDepth > sceneModel.bspNodeCount + 1) {
    --walkDepth;
    return;
  }
  const bool beyond = EyeBeyond(n);
  VisitNode(beyond ? n.second : n.first);
  // This horizontal split at cloth height parts the far side, which the table may hide, from the
  // eye's side. From here on leaves are drawn whole. The tolerance allows for rounding in the
  // stored split value.
  if ((n.splitType == 1 || n.splitType == 4) && std::fabs(n.splitValue - sceneModel.clothReferenceHeight) < kClothSplitTolerance)
    leafRoutine = DrawLeafPlain;
  VisitNode(beyond ? n.first : n.second);
  --walkDepth;
}

// Moves the near plane out to the table's bounding sphere round the origin: with R = 50 and the
// eye at distance 80 it becomes 30. The current value is kept if the eye is inside or within 2 of
// the sphere, or if the view points away from the origin.
double ComputeNearDistance() {
  const double R = tableState.tableGeometry.tableBoundRadius;
  const double d = std::sqrt(Dot3v(frameState.cameraEye, frameState.cameraEye));
  if (d <= R + 2 || Dot3v(frameState.cameraEye, frameState.cameraForward) / d > 0) return frameState.nearPlane;
  return d - R;
}

}  // namespace

void ProjectVertices(double (*vertices)[3], ScreenVertex* out, int count) {
  for (int i = 0; i < count; ++i) {
    float c[3];
    ToCamera(vertices[i], c);
    ScreenVertex& v = out[i];
    v.x = c[0];
    v.y = c[1];
    v.z = c[2];
    ProjectScreenVertex(v);
  }
}

// As ProjectVertices, with the occlusion bits added; BuildOcclusionPlanes must have set the planes
// for the current eye.
void ProjectVerticesOccluded(double (*vertices)[3], ScreenVertex* out, int count) {
  for (int i = 0; i < count; ++i) {
    float c[3];
    ToCamera(vertices[i], c);
    ScreenVertex& v = out[i];
    v.x = c[0];
    v.y = c[1];
    v.z = c[2];
    ProjectScreenVertex(v);
    v.outcode |= OcclusionBits(v);
  }
}

void DrawLeafPlain(BspLeaf& leaf) {
  if (&leaf == sceneModel.excludedLeaf || SkipTexturedKind(leaf)) return;
  ProjectLeafVertices(leaf);
  DrawLeafPolygons(leaf);
}

// Saves the current distance before setting the new one. PopNearPlane undoes it and returns the
// distance that was in force until then.
void PushNearPlane(double distance) {
  if (nearDepth < kNearStackMax) nearStack[nearDepth++] = frameState.nearPlane;
  SetNear(distance);
}

double PopNearPlane() {
  const double old = frameState.nearPlane;
  if (nearDepth > 0) SetNear(nearStack[--nearDepth]);
  return old;
}

// Exchanges the current distance with the saved one, so a second call restores the first state.
// With nothing saved it does nothing.
void SwapNearPlane() {
  if (nearDepth == 0) return;
  const double top = nearStack[nearDepth - 1];
  nearStack[nearDepth - 1] = frameState.nearPlane;
  SetNear(top);
}

// Stores eye-dot-normal for each listed plane, which makes the facing tests a single comparison.
// The mirrored tables hold the products for the normal with x, z or both negated: table 0 turns
// the sign of x, table 1 of z, table 2 of both. Planes mirrored across the table can thus share
// one stored normal.
void UpdateEyeProducts() {
  const double* e = frameState.cameraEye;
  for (ScenePlaneList* l : sceneModel.planeLists) {
    if (!l) continue;
    for (int i = 0; i < l->count; ++i) {
      const double* n = l->normals[i];
      l->eyeProducts[i] = e[0] * n[0] + e[1] * n[1] + e[2] * n[2];
      if (l->mirrored[0]) l->mirrored[0][i] = e[1] * n[1] + e[2] * n[2] - e[0] * n[0];
      if (l->mirrored[1]) l->mirrored[1][i] = e[0] * n[0] + e[1] * n[1] - e[2] * n[2];
      if (l->mirrored[2]) l->mirrored[2][i] = e[1] * n[1] - e[2] * n[2] - e[0] * n[0];
    }
  }
}

// Sets flag 1 on the sections whose rail line the eye has passed outwards, and clears the other
// flags. An eye past both a long side and an end flags three sections. Snooker numbers sections 0
// and 1 the other way round.
void UpdateSectionVisibility() {
  const double hw = tableState.tableGeometry.tableHalfWidth, hl = tableState.tableGeometry.tableHalfLength;
  const double ex = frameState.cameraEye[0], ez = frameState.cameraEye[2];
  const bool snooker = tableState.tableKind == kSnookerTable;
  for (int s = 0; s < DRAW_SECTION_COUNT; ++s) {
    DrawSection& d = sceneModel.drawSections[s];
    d.flags = 0;
    const double dx = sceneModel.sectionReferencePoints[s][0] - ex, dz = sceneModel.sectionReferencePoints[s][1] - ez;
    d.distanceSq = dx * dx + dz * dz;
  }
  if (ez < -hl) sceneModel.drawSections[snooker ? 1 : 0].flags |= 1;
  if (ez >= hl) sceneModel.drawSections[4].flags |= 1;
  if (ex < -hw) {
    sceneModel.drawSections[snooker ? 0 : 1].flags |= 1;
    sceneModel.drawSections[3].flags |= 1;
  }
  if (ex >= hw) {
    sceneModel.drawSections[2].flags |= 1;
    sceneModel.drawSections[5].flags |= 1;
  }
}

// Picks the outline points that bound the table as seen from the eye and builds a plane for each
// edge between them. It relies on the eye being above the rail tops, as DrawSceneWalk ensures.
void BuildOcclusionPlanes() {
  const double X = tableState.tableGeometry.tableHalfWidth + tableState.tableGeometry.railWidth;
  const double Z = tableState.tableGeometry.tableHalfLength + tableState.tableGeometry.railWidth;
  const double ex = frameState.cameraEye[0], ez = frameState.cameraEye[2];
  // Index into the outlines: 8 or 4 for x beyond either side, plus 2 or 1 for z beyond either end.
  // An eye past +X and -Z gives 9, a six-point outline; directly above the table it is 0, with
  // four. Rows 3 and 7 only fill the gaps, as opposite sides cannot both be passed.
  const int region = (ex > X ? 8 : (ex < -X ? 4 : 0)) + (ez > Z ? 2 : (ez < -Z ? 1 : 0));
  static const int8_t kOutlines[11][6] = {
      {0, 1, 2, 3, -1, -1}, {0, 1, 2, 6, 7, 3}, {0, 4, 5, 1, 2, 3}, {0, 1, 2, 3, -1, -1}, {0, 1, 5, 6, 2, 3},
      {0, 1, 5, 6, 7, 3},   {0, 4, 5, 6, 2, 3}, {0, 1, 2, 3, -1, -1}, {0, 1, 2, 3, 7, 4}, {0, 1, 2, 6, 7, 4},
      {1, 2, 3, 7, 4, 5}};
  const int8_t* o = kOutlines[region];
  const int count = o[4] < 0 ? 4 : 6;
  frameState.occlusionPlaneCount = uint8_t(count);
  for (int k = 0; k < count; ++k) OcclusionPlane(sceneModel.tableOutlinePoints[o[k]], sceneModel.tableOutlinePoints[o[(k + 1) % count]], frameState.occlusionPlanes[k]);
  // The planes face the side that stays visible: away from the table's inside.
  double inside[3] = {0, (RAIL_TOP_Y + sceneModel.tableOutlinePoints[4][1]) / 2, 0};
  float c[3];
  ToCamera(inside, c);
  for (int k = 0; k < count; ++k) {
    double* n = frameState.occlusionPlanes[k];
    // The point inside the table must land on the hidden side, so a plane that has it on its
    // positive side is turned round.
    if (c[0] * n[0] + c[1] * n[1] + c[2] * n[2] > 0)
      for (int j = 0; j < 3; ++j) n[j] = -n[j];
  }
}

// A table-top node is handled as a unit, and a table node draws only the cue and is not descended
// into; other nodes are split by the eye's position.
void VisitNode(int32_t child) {
  if (BspLeaf* leaf = ChildLeaf(child)) {
    if (leafRoutine) leafRoutine(*leaf);
    return;
  }
  BspNode* n = ChildNode(child);
  if (!n) return;
  switch (n->kind) {
    case NODE_KIND_CUE_PIECES:
      frameState.cuePiecesDrawnF = 1;
      DrawCueAtCueNode();
      break;
    case NODE_KIND_TABLE_TOP:
      DrawTableTop(*n);
      break;
    case NODE_KIND_TABLE:
      // The silhouette clip is for what the table hides: the table's own leaves are drawn whole.
      leafRoutine = DrawLeafPlain;
      EndDisplayList();
      DrawCueAtBallNode();
      EndDisplayList();
      break;
    default:
      VisitSplitNode(*n);
      break;
  }
}

void DrawTableSubtree() {
  // Calls VisitSplitNode directly, because VisitNode on a node of kind NODE_KIND_TABLE would stop
  // at the cue instead of descending.
  if (sceneModel.tableNode) VisitSplitNode(*sceneModel.tableNode);
}

void DrawSceneWalk() {
  if (!sceneModel.bspNodes) return;
  // At or below rail-top height no silhouette is applied. The plane count is zeroed as well, so no
  // planes from an earlier frame remain in use.
  if (frameState.cameraEye[1] >= RAIL_TOP_Y) {
    leafRoutine = DrawLeafPlain;
    frameState.occlusionPlaneCount = 0;
  } else {
    BuildOcclusionPlanes();
    leafRoutine = DrawLeafOccluded;
  }
  // Both results depend only on the eye and the table, so they are kept until the eye moves. They
  // must be ready before the walk, whose split and facing tests read them.
  if (frameState.eyeMovedF) {
    UpdateSectionVisibility();
    UpdateEyeProducts();
  }
  PushNearPlane(ComputeNearDistance());
  walkDepth = 0;
  if (frameState.drawBackground)
    VisitNode(0);
  else if (sceneModel.tableNode)
    VisitNode(int32_t(sceneModel.tableNode - sceneModel.bspNodes));
  PopNearPlane();
  frameState.eyeMovedF = 0;
}

// ---- The rail-section pass.

namespace {

bool OverRail(const ObjectRecord& o) { return (o.kind & OBJ_OVER_RAIL) != 0; }

// A ball stands at its centre and a cue slice at its slice point; an entry with neither is put at
// the origin.
void EntryPoint(const ObjectRecord& o, double* p) {
  const double* src = o.ball ? o.ball->pos : o.slicePoint;
  p[0] = src ? src[0] : 0;
  p[1] = src ? src[1] : 0;
  p[2] = src ? src[2] : 0;
}

// Settles the order of a ball at a snooker pocket jaw. It returns 1 and fills result only if the
// ball reaches the cushion line next to a jaw of this section; 0 leaves the decision to the
// general test.
int SnookerJawTest(const ObjectRecord& o, int section, int* result) {
  if (!o.ball) return 0;
  const TableDims& g = tableState.tableGeometry;
  const double hw = g.tableHalfWidth, hl = g.tableHalfLength;
  const double x = o.ball->pos[0], z = o.ball->pos[2];
  int region = 0;
  // Balls have radius 1, so a ball touches the cushion line once its centre is within 1 of it. The
  // region number is also the index into the jaw table.
  if (x > hw - 1) {
    if (z >= hl / 2)
      region = 9;
    else if (z >= -g.sidePocketOpening && z < 0)
      region = 11;
    else if (z >= 0)
      region = 10;
    else
      region = 8;
  } else if (x < -(hw - 1)) {
    region = z >= hl / 2 ? 5 : (z >= 0 ? 6 : (z >= -g.sidePocketOpening ? 7 : 4));
  } else if (z > hl - 1) {
    region = x < 0 ? 2 : 3;
  } else if (z < -(hl - 1)) {
    region = x < 0 ? 12 : 13;
  }
  if (!region) return 0;
  const double K = g.cornerPocketOpening, cr = g.cornerJawRadius, sr = g.sideJawRadius, sb = g.sideJawBack;
  const struct {
    int section;
    double x, z;
  } jaws[14] = {{-1, 0, 0},          {-1, 0, 0},         {4, K - hw, hl + cr},  {4, hw - K, hl + cr},
                {0, -hw - cr, K - hl}, {3, -hw - cr, hl - K}, {3, -hw - sr, sb + sr}, {0, -hw - sr, -sb - sr},
                {2, hw + cr, K - hl}, {5, hw + cr, hl - K}, {5, hw + sr, sb + sr}, {2, hw + sr, -sb - sr},
                {1, K - hw, -hl - cr}, {1, hw - K, -hl - cr}};
  if (jaws[region].section != section) return 0;
  double ux = jaws[region].x - x, uz = jaws[region].z - z;
  const double len = std::hypot(ux, uz);
  // With the ball's centre on the jaw's centre there is no direction to test along.
  if (len == 0) return 0;
  ux /= len;
  uz /= len;
  // The point of the ball's surface nearest the jaw centre. The plane through it, square to the
  // line between the centres, parts ball and jaw: if the eye is on the jaw's side, the ball is
  // behind the section.
  const double qx = x + ux, qz = z + uz;
  *result = ((frameState.cameraEye[0] - qx) * ux + (frameState.cameraEye[2] - qz) * uz) >= 0 ? 1 : 0;
  return 1;
}

// A line is stored as a, b, c, and a point satisfies it when a * x + b * z >= c.
bool Satisfies(const double* line, double x, double z) { return line[0] * x + line[1] * z >= line[2]; }

}  // namespace

// Returns 1 when the section should cover the entry, 0 when the entry should cover the section.
int ObjectBehindSection(const ObjectRecord& o, int s) {
  if (tableState.tableKind == kSnookerTable) {
    int r = 0;
    if (SnookerJawTest(o, s, &r)) return r;
  }
  const DrawSection& d = sceneModel.drawSections[s];
  double p[3];
  EntryPoint(o, p);
  const double v = d.railCoordinate, c = p[d.axis];
  // Whether the entry is on the table's side of the rail. With v = 30 a coordinate of 29 is
  // inside, with v = -30 one of -29 is. An inside entry is hidden exactly when the eye is beyond
  // the rail.
  const bool inside = (v >= 0 && v >= c) || (v < 0 && v <= c);
  const bool beyond = d.flags & 1;
  if (inside) return beyond ? 1 : 0;
  // Past the rail line, the entry is tested against the section's two bounding lines. The first
  // one it satisfies decides: an eye on the same side sees the entry in front, an eye on the other
  // side has the section in between.
  const double* line = Satisfies(d.line1, p[0], p[2]) ? d.line1 : (Satisfies(d.line2, p[0], p[2]) ? d.line2 : nullptr);
  if (!line) return beyond ? 1 : 0;
  return Satisfies(line, frameState.cameraEye[0], frameState.cameraEye[2]) ? 0 : 1;
}

namespace {

// Stable insertion sort of the section order: sections without the beyond flag first,
// then the larger key first.
template <typename Key>
void SortSectionOrder(Key key) {
  for (int i = 1; i < 6; ++i) {
    // Only a strictly earlier section moves ahead, so equal ones keep their places. OrderSections
    // depends on this: sections with equal split counts stay sorted by the distances from
    // SortSections.
    const int s = sceneModel.sectionOrder[i];
    int j = i - 1;
    auto before = [&](int a, int b) {
      const int ba = sceneModel.drawSections[a].flags & 1, bb = sceneModel.drawSections[b].flags & 1;
      if (ba != bb) return ba < bb;
      return key(sceneModel.drawSections[a]) > key(sceneModel.drawSections[b]);
    };
    while (j >= 0 && before(s, sceneModel.sectionOrder[j])) {
      sceneModel.sectionOrder[j + 1] = sceneModel.sectionOrder[j];
      --j;
    }
    sceneModel.sectionOrder[j + 1] = s;
  }
}

void SortSections() {
  // Two cue sectors share one section, so sector 7 marks section 3. Flag 2 makes DrawSectionNow
  // draw the cue along with the cushion.
  if (frameState.railCrossingSector >= 0 && frameState.railCrossingSector < 12) sceneModel.drawSections[frameState.railCrossingSector / 2].flags |= 2;
  SortSectionOrder([](const DrawSection& d) { return d.distanceSq; });
}

int ListLength() { return CUE_SLICE_COUNT + frameState.objectCount; }

// Sets splitCount to the number of non-zero-kind entries still to be drawn when the section's turn
// comes; T is their total.
void CountObjectsBeforeSections(int T) {
  const int n = ListLength();
  for (int s = 0; s < 6; ++s) {
    DrawSection& d = sceneModel.drawSections[s];
    int t = T;
    if (d.flags & 1) {
      // Eye beyond this rail: count from the far end the entries the section covers. With T = 10
      // and the first 7 behind it, splitCount is 3. The scan stops at the first entry in front,
      // since the list itself is not reordered. Over-rail entries pass untested because DrawEntry
      // leaves them out.
      for (int i = 0; i < n; ++i) {
        const ObjectRecord& o = *frameState.objectList[i];
        if ((o.kind & 15) == 0) continue;
        if (OverRail(o) || ObjectBehindSection(o, s))
          --t;
        else
          break;
      }
      d.splitCount = int16_t(t);
    } else {
      // Eye on the table's side: count from the near end the entries in front of the section. With
      // the last 4 of 10 in front, splitCount is 4.
      for (int i = n - 1; i >= 0; --i) {
        const ObjectRecord& o = *frameState.objectList[i];
        if ((o.kind & 15) == 0) continue;
        if (OverRail(o) || !ObjectBehindSection(o, s))
          --t;
        else
          break;
      }
      d.splitCount = int16_t(T - t);
    }
  }
}

void OrderSections() {
  SortSectionOrder([](const DrawSection& d) { return d.splitCount; });
}

void DrawSectionLeaf(BspLeaf& leaf) {
  if (&leaf == sceneModel.excludedLeaf || SkipTexturedKind(leaf) || !leaf.planeList) return;
  ProjectLeafVertices(leaf);
  ScreenVertex* screen = leaf.vertexList ? leaf.vertexList->screen : nullptr;
  for (int i = 0; i < leaf.polygonCount; ++i) {
    const ScenePolygon& p = leaf.polygons[i];
    if (!FrontFacing(leaf, p)) continue;
    // The cushion's colour is chosen by the slope of each face and written into its material on
    // each draw. Y points down, so a negative normal y faces up and takes shade 1, a positive one
    // shade 2, an upright face shade 3. On snooker tables up to 0.05 still counts as upright, so
    // 0.04 gives 3. On the others, faces set at an angle to both axes take 3 whatever their slope.
    if (displayState.bitsPerPixel > 8) {
      const double* n = leaf.planeList->normals[p.plane];
      int shade;
      if (tableState.tableKind == kSnookerTable)
        shade = (n[1] > -0.05 && n[1] < 0.05) ? 3 : (n[1] < 0 ? 1 : 2);
      else if (n[0] == 0 || n[2] == 0)
        shade = n[1] < 0 ? 1 : (n[1] > 0 ? 2 : 3);
      else
        shade = 3;
      const uint8_t* c = sceneModel.sectionClothShades[shade];
      leaf.materials[i].colour = RndGetPolyColRGB(c[0], c[1], c[2]);
    }
    SubmitScenePolygon(leaf.draws[i], screen, 0);
  }
}

double EyeDistanceSq(const BspLeaf& leaf) {
  const double dx = leaf.origin[0] - frameState.cameraEye[0], dy = leaf.origin[1] - frameState.cameraEye[1], dz = leaf.origin[2] - frameState.cameraEye[2];
  return dx * dx + dy * dy + dz * dz;
}

void DrawRailSection(BspLeaf* leaf) {
  if (!leaf) return;
  // On carom tables a section may have a corner leaf. The two are drawn farther first, by the
  // distance of their origins from the eye, so that the nearer one covers the other.
  if (tableState.tableKind == kCaromTable) {
    for (int c = 0; c < sceneModel.caromCornerCount; ++c) {
      if (sceneModel.caromCornerLeaves[c].section != leaf) continue;
      BspLeaf* corner = sceneModel.caromCornerLeaves[c].leaf;
      if (EyeDistanceSq(*corner) > EyeDistanceSq(*leaf)) {
        DrawSectionLeaf(*corner);
        DrawSectionLeaf(*leaf);
      } else {
        DrawSectionLeaf(*leaf);
        DrawSectionLeaf(*corner);
      }
      return;
    }
  }
  DrawSectionLeaf(*leaf);
}

// ---- The flat rail tops (each section's and the pieces round the pocket notches), ordered
// against the list entries by what they hide.

struct RailTopPiece {
  BspLeaf* leaf;
  int8_t section;      // the section it belongs to (drawn after it), -1 for notch wood
  int16_t splitCount;  // list entries drawn after the piece
  uint8_t drawn;
};
// Filled anew by CountObjectsBeforeRailTops for each pass: the notch pieces first, then the
// sections' own tops.
RailTopPiece railTopPieces[NOTCH_WOOD_MAX + DRAW_SECTION_COUNT];
int railTopPieceCount = 0;
uint8_t sectionDrawn[DRAW_SECTION_COUNT];
// Set by DrawSectionPass before each section, so that DrawSectionWithWood can tell whether the
// section's rail top is due along with it.
int passRemaining = 0;  // list entries of non-zero kind still to draw in the running pass

// Whether the horizontal segment a -> b passes over one of the leaf's (convex) polygons, seen
// from above: the part of the segment inside every edge's half-plane is not empty.
bool SegmentOverLeafTop(const BspLeaf& leaf, const double* a, const double* b) {
  const SceneVertexList* l = leaf.vertexList;
  if (!l) return false;
  for (int i = 0; i < leaf.polygonCount; ++i) {
    const ScenePolygon& p = leaf.polygons[i];
    if (!p.indices || p.count < 3) continue;
    bool valid = true;
    // The signed area tells which way the corners run; turn then makes the inside positive for
    // either direction. Polygons with a bad index or no area seen from above are passed over.
    double area = 0;
    for (int k = 0; k < p.count && valid; ++k) {
      const int ia = p.indices[k], ib = p.indices[(k + 1) % p.count];
      valid = ia >= 0 && ib >= 0 && ia < l->count && ib < l->count;
      if (valid) area += l->vertices[ia][0] * l->vertices[ib][2] - l->vertices[ib][0] * l->vertices[ia][2];
    }
    if (!valid || area == 0) continue;
    const double turn = area > 0 ? 1.0 : -1.0;
    // The part of the segment still inside, as fractions from a to b; each edge can only shorten
    // it.
    double t0 = 0, t1 = 1;
    for (int k = 0; k < p.count && t0 <= t1; ++k) {
      const double* u = l->vertices[p.indices[k]];
      const double* w = l->vertices[p.indices[(k + 1) % p.count]];
      // Inside when turn * cross(w - u, x - u) >= 0, linear along the segment.
      const double ex = w[0] - u[0], ez = w[2] - u[2];
      const double at0 = turn * (ex * (a[1] - u[2]) - ez * (a[0] - u[0]));
      const double at1 = turn * (ex * (b[1] - u[2]) - ez * (b[0] - u[0]));
      // Wholly outside one edge, so the range is made empty.
      if (at0 < 0 && at1 < 0) {
        t1 = -1;
      } else if (at0 < 0) {
        // The segment enters here, raising the start: at0 = -1 and at1 = 3 give 0.25. In the
        // opposite case it leaves and the end is lowered: 3 and -1 give 0.75.
        t0 = std::max(t0, at0 / (at0 - at1));
      } else if (at1 < 0) {
        t1 = std::min(t1, at0 / (at0 - at1));
      }
    }
    // A single shared point counts as passing over, which also makes the test work when a and b
    // coincide.
    if (t0 <= t1) return true;
  }
  return false;
}

// An entry lies behind a piece of rail top when the piece hides part of it from the eye:
// the sight lines to its points below the rail-top plane pass down through that plane over
// the piece. A ball is taken as seven vertical chords (its centre line and lines across the
// view), a cue slice as its point. From at or below the rail tops the piece faces away and
// nothing is behind it.
bool ObjectBehindNotchWood(const ObjectRecord& o, const BspLeaf& leaf) {
  const double* e = frameState.cameraEye;
  if (!(e[1] < RAIL_TOP_Y)) return false;
  double p[3];
  EntryPoint(o, p);
  constexpr int kChords = 7;
  const int chords = o.ball ? kChords : 1;
  // Horizontal direction of sight; the chords are offset at right angles to it. With the eye
  // straight above the entry it stays zero and the chords fall together on the centre line.
  double ux = p[0] - e[0], uz = p[2] - e[2];
  const double len = std::hypot(ux, uz);
  if (len > 0) {
    ux /= len;
    uz /= len;
  }
  const double offsets[kChords] = {0.0, 0.3, -0.3, 0.6, -0.6, 0.9, -0.9};
  for (int i = 0; i < chords; ++i) {
    const double qx = p[0] - uz * offsets[i], qz = p[2] + ux * offsets[i];
    // Half the height of a radius 1 ball at this offset: 0.8 at 0.6. Y points down, so adding it
    // gives the lowest point. The highest is held at the rail-top plane, as the part above cannot
    // be hidden by the wood.
    const double half = o.ball ? std::sqrt(1.0 - offsets[i] * offsets[i]) : 0.0;
    const double low = p[1] + half, high = std::max(p[1] - half, RAIL_TOP_Y);
    if (!(low > RAIL_TOP_Y)) continue;  // wholly above the rail tops: no wood is in front
    // Where the sight lines to the chord's lowest and highest points below the plane meet it.
    const double fLow = (RAIL_TOP_Y - e[1]) / (low - e[1]), fHigh = (RAIL_TOP_Y - e[1]) / (high - e[1]);
    // The fraction of the sight line that lies above the plane: a point 12 below the eye with the
    // plane 10 below gives 10 / 12. The divisors are positive, because the eye is above the plane
    // and both points are at or below it.
    const double a[2] = {e[0] + fLow * (qx - e[0]), e[2] + fLow * (qz - e[2])};
    const double b[2] = {e[0] + fHigh * (qx - e[0]), e[2] + fHigh * (qz - e[2])};
    if (SegmentOverLeafTop(leaf, a, b)) return true;
  }
  return false;
}

// Each piece's split count, found like a section's whose eye is on the table's side: the
// entries from the near end of the list that the piece does not hide are drawn after it.
void CountObjectsBeforeRailTops(int T) {
  const int n = ListLength();
  railTopPieceCount = 0;
  auto add = [&](BspLeaf* leaf, int section) {
    int t = T;
    for (int i = n - 1; i >= 0; --i) {
      const ObjectRecord& o = *frameState.objectList[i];
      if ((o.kind & 15) == 0) continue;
      if (OverRail(o) || !ObjectBehindNotchWood(o, *leaf))
        --t;
      else
        break;
    }
    railTopPieces[railTopPieceCount++] = RailTopPiece{leaf, int8_t(section), int16_t(T - t), 0};
  };
  // Notch pieces belong to no section and get -1, which frees them from waiting for a cushion. The
  // split counts use the same T as the sections, so both kinds compare against one remaining
  // count.
  for (int k = 0; k < sceneModel.notchWoodCount && k < NOTCH_WOOD_MAX; ++k) add(sceneModel.notchWoodLeaves[k], -1);
  for (int s = 0; s < DRAW_SECTION_COUNT; ++s) {
    sectionDrawn[s] = 0;
    if (sceneModel.drawSections[s].wood) add(sceneModel.drawSections[s].wood, s);
  }
}

// Draws the pieces that are due once `remaining` list entries are left to draw, each no earlier
// than its section; with `only` at 0 or more, that section's piece alone. The caller suspends
// display-list recording: the pass is drawn live.
void DrawRailTopsDue(int remaining, int only) {
  for (int k = 0; k < railTopPieceCount; ++k) {
    RailTopPiece& piece = railTopPieces[k];
    // A piece is due once no more entries remain than belong in front of it. With remaining at 0
    // that holds for all that are left.
    if (piece.drawn || piece.splitCount < remaining) continue;
    if (only >= 0 && piece.section != only) continue;
    if (piece.section >= 0 && !sectionDrawn[piece.section]) continue;
    piece.drawn = 1;
    DrawLeafPlain(*piece.leaf);
    // The wood just painted may have covered the part of the cue above the rails, so that part is
    // drawn again on top.
    RedrawCueAboveRailTops();
  }
}

// From eyes at or below the rail tops the balls flying over the rails are drawn before the
// table, so their shadows on a cushion's top go right after that cushion, on it.
void DrawRailShadowsOnSection(int s) {
  if (!frameState.ballShadowsF || !(frameState.cameraEye[1] >= RAIL_TOP_Y)) return;
  int seen = 0;
  for (int i = 0; i < OBJECT_LIST_MAX && seen < frameState.objectCount; ++i) {
    const ObjectRecord* e = frameState.objectList[i];
    // Only kinds whose low two bits are 1 or 3 are counted, and the scan ends once objectCount of
    // them have been seen.
    if (!e || (e->kind & 3) == 0 || (e->kind & 3) == 2) continue;
    ++seen;
    if (!(e->kind & OBJ_OVER_RAIL) || !e->ball) continue;
    // The side number is one higher than the section index.
    if (ShadowEdgeSide(e->ball->pos[0], e->ball->pos[2]) - 1 == s) DrawRailShadow(e->index);
  }
}

// A section's cushion, then its wood over it when that is due: the rail top hides what lies
// behind the rail.
void DrawSectionWithWood(const DrawSection&, int s) {
  DrawRailSection(sceneModel.drawSections[s].leaf);
  DrawRailShadowsOnSection(s);
  // Must be set before the call below, which holds back a section's wood until its cushion is
  // drawn.
  sectionDrawn[s] = 1;
  DrawRailTopsDue(passRemaining, s);
}

void DrawSectionNow(int s) {
  DrawSection& d = sceneModel.drawSections[s];
  SuspendDisplayListRecording();
  if (frameState.cueVisibleF && (d.flags & 2)) {
    const double* e = frameState.cameraEye;
    // The eye's side of the cue order plane, taken across the rail and in height, decides whether
    // the cue goes over the cushion or under it.
    const bool after = e[d.axis] * d.cueOrderPlane[0] + e[1] * d.cueOrderPlane[1] >= d.cueOrderPlane[2];
    if (!after) DrawCueOverRail();
    DrawSectionWithWood(d, s);
    if (after) DrawCueOverRail();
  } else {
    DrawSectionWithWood(d, s);
  }
  ResumeDisplayListRecording();
}

void DrawEntry(ObjectRecord& o) {
  // Over-rail entries are left out here, yet they still count in the pass's remaining total.
  if (!OverRail(o)) DrawBallObject(o);
}

// The aprons last: one facing the eye has the whole table behind it (the cushions, the rail
// tops and every ball and cue slice of the list); one facing away is not drawn.
void DrawAprons() {
  if (sceneModel.apronCount == 0) return;
  SuspendDisplayListRecording();
  for (int k = 0; k < sceneModel.apronCount && k < APRON_MAX; ++k) DrawLeafPlain(*sceneModel.apronLeaves[k]);
  // An apron may have painted over the cue above the rails, so the cue is redrawn once all of them
  // are done.
  RedrawCueAboveRailTops();
  ResumeDisplayListRecording();
}

}  // namespace

void DrawSectionPass() {
  // The order of these calls matters: distances sort the sections first, the counts are then taken
  // from the list, and the stable second sort uses distance only to break ties.
  SortSections();
  const int T = frameState.objectCount + frameState.cueCutCount;
  CountObjectsBeforeSections(T);
  OrderSections();
  CountObjectsBeforeRailTops(T);
  const int n = ListLength();
  int a = T, next = 0, section = 0;
  // Merges the sections into the list by their split counts. With T = 3 and one section at 2, one
  // entry is drawn, then the section, then the other two entries.
  while (a > 0 && next < n) {
    passRemaining = a;
    // Sections come before the next entry as soon as no more than their split count remains;
    // several can go at one place, since the loop starts over after each.
    if (section < 6 && sceneModel.drawSections[sceneModel.sectionOrder[section]].splitCount >= a) {
      DrawSectionNow(sceneModel.sectionOrder[section++]);
      continue;
    }
    // The rail tops lie on their plane, which no cushion hides from above: they go after the
    // sections due at the same place.
    SuspendDisplayListRecording();
    DrawRailTopsDue(a, -1);
    ResumeDisplayListRecording();
    ObjectRecord& o = *frameState.objectList[next++];
    DrawEntry(o);
    // Entries of kind zero hold a place in the list but are not part of T, so they do not lower
    // the count.
    if ((o.kind & 15) != 0) --a;
  }
  while (next < n) {
    ObjectRecord& o = *frameState.objectList[next];
    if ((o.kind & 15) != 0) break;
    ++next;
  }
  // With nothing left to draw, each remaining section finds its own rail top due and draws it
  // along with the cushion.
  passRemaining = 0;
  while (section < 6) DrawSectionNow(sceneModel.sectionOrder[section++]);
  SuspendDisplayListRecording();
  DrawRailTopsDue(0, -1);
  ResumeDisplayListRecording();
  while (next < n) DrawEntry(*frameState.objectList[next++]);
  DrawAprons();
}

void DrawTableSectionPass() { DrawSectionPass(); }
