// What the game finds again in a loaded scene: the table polygons the cue tests read, the pocket
// leaves, the jaw vertices that follow the pocket settings, the six rail-section leaves, the
// carom corner leaves, the simplified splits; and the cloth colour and lighting.
#include <cmath>
#include <vector>

#include "core/table_kind.h"
#include "display/ddraw.h"
#include "scene/cloth_spans.h"
#include "scene/frame.h"
#include "display/renderer.h"
#include "scene/scene_model.h"
#include "scene/scene_services.h"
#include "scene/table_geometry.h"
#include "scene/scene_local.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "scene/scene_state.h"

namespace {

// Sorts a freshly read scene into short lists for other code, and derives the cloth shades from
// the palette. ClassifyScene first proves that the nodes form a tree, then walks the leaves below
// the table node to collect polygons and jaw vertices, and those below the cue piece node to sort
// leaves by kind. The lists have fixed sizes: an append that finds its list full sets a shared
// flag, and the pass then returns 0. Carom pairing follows the walks because it needs the finished
// section list.
constexpr double kJawTolerance = 0.01;
constexpr double kOutwardLimit = 0.3;
constexpr double kVerticalLimit = 1e-8;
constexpr double kStartExtent = 10000.0;
constexpr int kCaromTable = 4;
constexpr int kSnookerTable = 2;

// Vertex lists already scanned for jaw vertices. Leaves can share a list, and a second scan would
// register the same coordinates twice.
const SceneVertexList* classifiedLists[SCENE_LIST_SLOTS];
int classifiedListCount = 0;
bool overflow = false;

bool Near(double a, double b) { return std::fabs(a - b) < kJawTolerance; }

// Visits every leaf below child, second child before first.
template <typename Fn>
void WalkLeaves(int32_t child, Fn&& fn) {
  // A child reference below zero is a leaf and the others are nodes. The recursion has no guard
  // against cycles of its own, so ClassifyScene runs MarkTree before it walks.
  if (BspLeaf* leaf = ChildLeaf(child)) {
    fn(*leaf);
    return;
  }
  BspNode* node = ChildNode(child);
  if (!node) return;
  WalkLeaves(node->second, fn);
  WalkLeaves(node->first, fn);
}

int32_t NodeRef(const BspNode* node) { return node ? int32_t(node - sceneModel.bspNodes) : INT32_MIN; }

// The tree below the root must be a tree: a node met twice (a cycle or a shared subtree) fails.
bool MarkTree(int32_t child, std::vector<uint8_t>& seen) {
  BspNode* node = ChildNode(child);
  if (!node) return true;
  // Only nodes are marked. A leaf reference has already returned true, so two nodes sharing a leaf
  // do not fail here.
  if (seen[size_t(child)]) return false;
  seen[size_t(child)] = 1;
  return MarkTree(node->first, seen) && MarkTree(node->second, seen);
}

// Packs pocket and index into the flags: the low three bits stay, the pocket takes bits 3 to 5 and
// the index bits 6 and 7. Older pocket bits are cleared, so the last marker polygon of a leaf
// decides. With a half length of 50, a vertex at x 20, z 30 and a normal of x -0.6, z -0.8 gives 2
// * 30 > 50, pocket 4, index 1, which adds 32 + 64 = 96.
void TagPocketLeaf(BspLeaf& leaf, const double* vertex, const double* normal) {
  const double hl = tableState.tableGeometry.tableHalfLength;
  const double x = vertex[0], z = vertex[2], nx = normal[0], nz = normal[2];
  int pocket, index;
  if (2 * z > hl) {
    if (x > 0) {
      pocket = 4;
      index = nx >= 0 ? 2 : (nz < 0 ? 1 : 0);
    } else {
      pocket = 3;
      index = nx <= 0 ? 2 : (nz < 0 ? 1 : 0);
    }
  } else if (-2 * z > hl) {
    if (x > 0) {
      pocket = 2;
      index = nx >= 0 ? 2 : (nz > 0 ? 1 : 0);
    } else {
      pocket = 1;
      index = nx <= 0 ? 2 : (nz > 0 ? 1 : 0);
    }
  } else if (x > 0) {
    pocket = 6;
    index = nx >= 0 ? 0 : 1;
  } else {
    pocket = 5;
    index = nx > 0 ? 1 : 0;
  }
  leaf.flags = uint8_t((leaf.flags & 7) | (pocket << 3) | (index << 6));
}

void AddJaw(int kind, double* coordinate) {
  if (sceneModel.jawVertexCount >= JAW_VERTEX_MAX) {
    overflow = true;
    return;
  }
  // Stores the coordinate's address, so a later pass can move the vertex in place. The entry is
  // valid only while the arena holds this scene.
  sceneModel.jawVertexList[sceneModel.jawVertexCount++] = JawVertex{kind, coordinate};
}

}  // namespace

// The jaw kind of a vertex at the base pocket sizes, 0 when it is no jaw vertex; axis gets the
// coordinate that moves (0 x, 2 z).
int JawKindOf(const double* v, int* axis) {
  // Vertices must still stand at their base positions, since a moved one may match no row.
  // LoadSceneFile therefore classifies before it calls MovePocketJawVertices.
  const TableDims& g = tableState.tableGeometry;
  const double hw = g.tableHalfWidth, hl = g.tableHalfLength, rw = g.railWidth;
  const double S = g.sideJawBackBase, C = g.cornerJawBackBase, P = g.sidePocketBase;
  const double O = g.sceneSideJawOffset, K = g.cornerPocketBase, J = g.sceneCornerJawOffset;
  const double x = v[0], z = v[2], ax = std::fabs(x), az = std::fabs(z);
  struct Test {
    bool hit;
    int kind, axis;
  };
  // The first row that hits wins, so a vertex at z = S is kind 9 even if a later row fits too. Odd
  // kinds lie on the plus side of the axis that moves, and the next even kind mirrors them: with
  // hl 50 and C 2, row 1 wants z = 48 and row 2 wants z = -48.
  const Test tests[] = {
      {Near(z, S), 9, 2},
      {Near(z, -S), 10, 2},
      {Near(z, hl - C), 1, 2},
      {Near(z, -(hl - C)), 2, 2},
      {Near(x, hw + rw + C) && Near(az, hl), 3, 0},
      {Near(x, -(hw + rw + C)) && Near(az, hl), 4, 0},
      {Near(ax, hw) && Near(z, hl + rw + C), 5, 2},
      {Near(ax, hw) && Near(z, -(hl + rw + C)), 6, 2},
      {Near(x, hw - C), 7, 0},
      {Near(x, -(hw - C)), 8, 0},
      {Near(ax, hw) && Near(z, P), 11, 2},
      {Near(ax, hw) && Near(z, -P), 12, 2},
      {Near(ax, hw + C) && Near(z, P - O), 13, 2},
      {Near(ax, hw + C) && Near(z, -(P - O)), 14, 2},
      {Near(ax, hw) && Near(z, hl - K), 15, 2},
      {Near(ax, hw) && Near(z, -(hl - K)), 16, 2},
      {Near(ax, hw + C) && Near(z, hl - K + J), 17, 2},
      {Near(ax, hw + C) && Near(z, -(hl - K + J)), 18, 2},
      {Near(x, hw - K + J) && Near(az, hl + C), 19, 0},
      {Near(x, hw - K) && Near(az, hl), 21, 0},
      {Near(x, -(hw - K + J)) && Near(az, hl + C), 20, 0},
      {Near(x, -(hw - K)) && Near(az, hl), 22, 0},
  };
  for (const Test& t : tests) {
    if (t.hit) {
      *axis = t.axis;
      return t.kind;
    }
  }
  return 0;
}

namespace {

void RegisterJawVertices(SceneVertexList* list) {
  if (!list) return;
  for (int i = 0; i < classifiedListCount; ++i)
    if (classifiedLists[i] == list) return;
  if (classifiedListCount < SCENE_LIST_SLOTS) classifiedLists[classifiedListCount++] = list;
  for (int i = 0; i < list->count; ++i) {
    int axis = 0;
    int kind = JawKindOf(list->vertices[i], &axis);
    if (kind) AddJaw(kind, &list->vertices[i][axis]);
  }
}

bool IsPocketMarker(const ScenePolygon& p) {
  // Even scene versions store palette indices and odd ones RGB, the same rule formatOf applies
  // when reading. The index compared is the one from the file, before paletteBase is added.
  if (sceneModel.sceneVersion % 2 == 0) return p.paletteIndex == POCKET_MARKER_INDEX;
  return (p.fileColour & 0xFFFFFF) == POCKET_MARKER_RGB;
}

// Collects the polygons of one leaf that reach below CLOTH_Y and do not face outward. Leaves of
// class 3 and up have no corner indices of their own, so polygons and vertices come from the
// neighbour, while the leaf's own origin places them.
void ClassifyLeaf(BspLeaf& leaf) {
  if (&leaf == sceneModel.excludedLeaf) return;
  BspLeaf* source = &leaf;
  int count = leaf.polygonCount;
  if (LeafClass(leaf) > 2) {
    source = &sceneModel.bspLeaves[leaf.neighbour];
    if (source->polygonCount < count) count = source->polygonCount;
  }
  const SceneVertexList* list = source->vertexList;
  if (!list || !source->polygons) return;
  for (int i = 0; i < count; ++i) {
    const ScenePolygon& p = source->polygons[i];
    if (!p.indices) continue;
    const double* found = nullptr;
    for (int k = 0; k < p.count; ++k) {
      const double* v = list->vertices[p.indices[k]];
      if (v[1] + leaf.origin[1] < CLOTH_Y) {
        found = v;
        break;
      }
    }
    if (!found) continue;
    double v[3] = {found[0] + leaf.origin[0], found[1] + leaf.origin[1], found[2] + leaf.origin[2]};
    double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0) {
      for (double& c : v) c /= len;
    }
    const double* n = source->planeList->normals[p.plane];
    // v is now the unit direction from the scene origin to the vertex, so for a unit normal this
    // is a cosine. Direction (0.6, 0, 0.8) against an equal normal gives 1 and is dropped; the
    // opposite normal gives -1 and is kept.
    if (v[0] * n[0] + v[1] * n[1] + v[2] * n[2] >= kOutwardLimit) continue;
    // A normal without a y part means an upright polygon; sloped ones never tag a pocket.
    if (std::fabs(n[1]) <= kVerticalLimit && IsPocketMarker(p)) TagPocketLeaf(leaf, list->vertices[p.indices[0]], n);
    if (LeafClass(leaf) < 3) RegisterJawVertices(leaf.vertexList);
    if (sceneModel.cuePolygonCount >= CUE_POLYGON_LIST_MAX) {
      overflow = true;
      return;
    }
    // Keeps the visited leaf rather than source, so that a reader of the list still finds the
    // right origin.
    sceneModel.cuePolygonList[sceneModel.cuePolygonCount++] = CuePolygonEntry{&leaf, i};
  }
}

void Centre(const BspLeaf& leaf, double* out) {
  out[0] = out[1] = 0.0;
  const SceneVertexList* l = leaf.vertexList;
  if (!l || l->count == 0) return;
  for (int i = 0; i < l->count; ++i) {
    out[0] += l->vertices[i][0];
    out[1] += l->vertices[i][2];
  }
  out[0] /= l->count;
  out[1] /= l->count;
}

// Gives a corner leaf that lies outside the table on both axes the first section leaf beyond the
// same x side and in the same z half. With hw 25 and hl 50, a corner centred at (27, 53) takes a
// section at (27, 20) but not one at (0, 52). Other corners keep a null section.
void PairCaromCornerLeaves() {
  const double hw = tableState.tableGeometry.tableHalfWidth, hl = tableState.tableGeometry.tableHalfLength;
  for (int c = 0; c < sceneModel.caromCornerCount; ++c) {
    double cc[2];
    Centre(*sceneModel.caromCornerLeaves[c].leaf, cc);
    sceneModel.caromCornerLeaves[c].section = nullptr;
    const bool beyondX = cc[0] >= hw || cc[0] <= -hw, beyondZ = cc[1] >= hl || cc[1] <= -hl;
    if (!beyondX || !beyondZ) continue;
    const bool plusX = cc[0] > 0, plusZ = cc[1] > 0;
    for (int s = 0; s < sceneModel.drawSectionLeafCount; ++s) {
      double sc[2];
      Centre(*sceneModel.drawSections[s].leaf, sc);
      const bool sameX = plusX ? sc[0] >= hw : sc[0] <= -hw;
      const bool sameZ = plusZ ? sc[1] > 0 : !(sc[1] > 0);
      if (sameX && sameZ) {
        sceneModel.caromCornerLeaves[c].section = sceneModel.drawSections[s].leaf;
        break;
      }
    }
  }
}

// Lowers split types 3 to 5 to 0 to 2 where 1.5 times the node's box reaches the extent handed
// down on all three axes. Below a cube of size 100 that kept its type, a cube of 80 gives 120 and
// is lowered, passing 100 on unchanged; one of 60 gives 90, keeps its type and hands down 60.
void SimplifySplits(int32_t child, double ex, double ey, double ez) {
  BspNode* node = ChildNode(child);
  if (!node) return;
  if (node->splitType >= 3 && node->splitType <= 5) {
    const double bx = std::fabs(node->box[3] - node->box[0]) * 1.5;
    const double by = std::fabs(node->box[4] - node->box[1]) * 1.5;
    const double bz = std::fabs(node->box[5] - node->box[2]) * 1.5;
    if (bx >= ex && by >= ey && bz >= ez) {
      node->splitType = int16_t(node->splitType - 3);
    } else {
      ex = bx / 1.5;
      ey = by / 1.5;
      ez = bz / 1.5;
    }
  }
  SimplifySplits(node->first, ex, ey, ez);
  SimplifySplits(node->second, ex, ey, ez);
}

}  // namespace

int ClassifyScene() {
  overflow = false;
  classifiedListCount = 0;
  sceneModel.jawVertexCount = 0;
  sceneModel.cuePolygonCount = 0;
  sceneModel.caromCornerCount = 0;
  sceneModel.notchWoodCount = 0;
  sceneModel.apronCount = 0;
  sceneModel.drawSectionLeafCount = 0;
  int sectionWoodCount = 0;
  for (DrawSection& s : sceneModel.drawSections) s.leaf = s.wood = nullptr;
  std::vector<uint8_t> seen(size_t(sceneModel.bspNodeCount), 0);
  if (!MarkTree(0, seen)) return 0;
  // MarkTree started at node 0. A table node it did not reach has not been checked for cycles, and
  // the walk below might never end.
  if (sceneModel.tableNode && !seen[size_t(NodeRef(sceneModel.tableNode))]) return 0;
  if (sceneModel.cuePieceNode && !seen[size_t(NodeRef(sceneModel.cuePieceNode))]) return 0;

  if (sceneModel.tableNode) WalkLeaves(NodeRef(sceneModel.tableNode), [](BspLeaf& leaf) { ClassifyLeaf(leaf); });
  if (sceneModel.cuePieceNode) {
    WalkLeaves(NodeRef(sceneModel.cuePieceNode), [&sectionWoodCount](BspLeaf& leaf) {
      if (&leaf == sceneModel.excludedLeaf) return;
      if (leaf.kind == LEAF_KIND_SECTION_WOOD) {
        if (sectionWoodCount >= DRAW_SECTION_COUNT) {
          overflow = true;
          return;
        }
        // Wood and section leaves fill the same slots through separate counters, so slot i pairs
        // the i-th of each in visiting order.
        sceneModel.drawSections[sectionWoodCount++].wood = &leaf;
        return;
      }
      if (leaf.kind == LEAF_KIND_NOTCH_WOOD) {
        if (sceneModel.notchWoodCount >= NOTCH_WOOD_MAX) {
          overflow = true;
          return;
        }
        sceneModel.notchWoodLeaves[sceneModel.notchWoodCount++] = &leaf;
        return;
      }
      if (leaf.kind == LEAF_KIND_APRON) {
        if (sceneModel.apronCount >= APRON_MAX) {
          overflow = true;
          return;
        }
        sceneModel.apronLeaves[sceneModel.apronCount++] = &leaf;
        return;
      }
      // Comes after the tests on kind, so only leaves of the remaining kinds are judged by their
      // polygon count.
      if (tableState.tableKind == kCaromTable && leaf.polygonCount != 2) {
        if (sceneModel.caromCornerCount >= CAROM_CORNER_MAX) {
          overflow = true;
          return;
        }
        sceneModel.caromCornerLeaves[sceneModel.caromCornerCount++] = CaromCorner{&leaf, nullptr};
        return;
      }
      if (sceneModel.drawSectionLeafCount >= DRAW_SECTION_COUNT) {
        overflow = true;
        return;
      }
      sceneModel.drawSections[sceneModel.drawSectionLeafCount++].leaf = &leaf;
    });
  }
  if (overflow) return 0;
  if (tableState.tableKind == kCaromTable) PairCaromCornerLeaves();
  if (sceneModel.tableNode) SimplifySplits(NodeRef(sceneModel.tableNode), kStartExtent, kStartExtent, kStartExtent);
  return 1;
}

void SetClothPolygonColor(int paletteIndex) {
  if (!sceneModel.clothLeaf || paletteIndex < 0 || paletteIndex > 255) return;
  const uint8_t* c = displayState.paletteRGB[paletteIndex];
  const uint32_t value = RndGetPolyColRGB(c[0], c[1], c[2]);
  for (int i = 0; i < sceneModel.clothLeaf->polygonCount; ++i) sceneModel.clothLeaf->materials[i].colour = value;
}

namespace {
const float kLightA[16] = {0.9f, 0.9f, 0.7f, 0.3f, 1.0f, 0.9f, 100.0f, 15.0f,
                           50.0f, 0.0f, -75.0f, 0.0f, 0.9f, 0.9f, 0.8f, 0.0f};
}

void SetupClothLighting() {
  const int entry22 = frameState.paletteBase + 22;
  // paletteBase is the shift ReadPalette gave the file's entries. If the shifted entry is out of
  // range, the plain entry 22 serves.
  const uint8_t* e22 = entry22 >= 0 && entry22 < 256 ? displayState.paletteRGB[entry22] : displayState.paletteRGB[22];
  int falloff = 437;
  double height = 0.0;
  float model[16];
  for (int i = 0; i < 16; ++i) model[i] = kLightA[i];
  // Derives four shades of each channel. From a value of 200, set 1 makes 200, 200, 150 and 175,
  // and the default makes 200, 200, 100 and 150.
  for (int ch = 0; ch < 3; ++ch) {
    const int c22 = e22[ch];
    const int c17 = c22;
    int c18, c27;
    switch (sceneModel.lightingSet) {
      case 1:
        c18 = int(0.75 * c22);
        c27 = (c17 + c18) >> 1;
        break;
      case 2:
        c18 = int(0.6 * c22);
        c27 = (c17 + c18) >> 1;
        break;
      case 3:
        c18 = int(0.5 * c22);
        c27 = int(c17 + 0.4 * c18);
        break;
      default:
        c18 = c22 >> 1;
        c27 = (c17 + c18) >> 1;
        break;
    }
    sceneModel.sectionClothShades[0][ch] = uint8_t(c22);
    sceneModel.sectionClothShades[1][ch] = uint8_t(c17);
    sceneModel.sectionClothShades[2][ch] = uint8_t(c18 & 255);
    sceneModel.sectionClothShades[3][ch] = uint8_t(c27 & 255);
  }
  switch (sceneModel.lightingSet) {
    case 1:
      falloff = 200;
      break;
    case 3:
      falloff = 650;
      height = 10.0;
      model[3] = 0.1f;
      model[4] = 0.8f;
      model[8] = 100.0f;
      model[10] = -55.0f;
      break;
    default:
      model[3] = 0.2f;
      model[8] = 70.0f;
      break;
  }
  sceneModel.clothReferenceHeight = height;
  for (int i = 0; i < 16; ++i) sceneModel.sceneBallLighting[i] = model[i];
  SetBallLighting(sceneModel.sceneBallLighting);
  SetClothShadeScale(tableState.tableKind == kSnookerTable || tableState.tableKind == kCaromTable ? 1 : 0);
  BuildClothRamp(displayState.displayPixelFormat, e22[0], e22[1], e22[2], falloff);
}

void RebuildClothLighting() { SetupClothLighting(); }
