#pragma once
// The loaded room scene: vertex and plane lists, the BSP tree with its leaves and polygons, the
// parts the game finds again after loading (cloth, rail sections, pockets, jaw vertices), and
// the loader's services.
#include <cstdint>

#include "scene/ball_shader.h"
#include "scene/clip.h"
#include "display/render_plugin.h"

constexpr int SCENE_ARENA_SIZE = 1048576;
constexpr int SCENE_LIST_SLOTS = 256;
constexpr int DRAW_SECTION_COUNT = 6;
constexpr int CAROM_CORNER_MAX = 4;
constexpr int JAW_KIND_COUNT = 22;
constexpr int JAW_VERTEX_MAX = 4096;
constexpr int CUE_POLYGON_LIST_MAX = 8192;

constexpr int LEAF_KIND_CLOTH = 1;
// A section's wood (its flat rail top), listed under the cue-piece node after the sections in
// section order and drawn right after its section.
constexpr int LEAF_KIND_SECTION_WOOD = 4;
// A piece of the flat rail top round a pocket notch, listed under the cue-piece node after the
// sections' wood. Balls in and near the pocket pass in front of it or behind it, so the section
// pass draws it at its own place among them.
constexpr int LEAF_KIND_NOTCH_WOOD = 5;
constexpr int NOTCH_WOOD_MAX = 16;
// The table's outer faces (the aprons), listed under the cue-piece node after the notch wood.
// Everything on the table lies behind an apron that faces the eye, so the section pass draws
// them after all its entries and sections.
constexpr int LEAF_KIND_APRON = 6;
constexpr int APRON_MAX = 8;
constexpr int LEAF_KIND_EXCLUDED = 128;
constexpr int NODE_KIND_CUE_PIECES = 1;
constexpr int NODE_KIND_TABLE_TOP = 2;
constexpr int NODE_KIND_TABLE = 3;

struct SceneVertexList {
  int16_t kind;
  int16_t count;
  double (*vertices)[3];
  ScreenVertex* screen;
};

struct ScenePlaneList {
  int16_t flags;
  int16_t count;
  double (*normals)[3];
  double* eyeProducts;
  double* mirrored[3];  // flag bits 1, 2 and 4; null when the bit is clear
};

// A child reference: 0 or more a node index, -k leaf k.
struct BspNode {
  int16_t kind;
  int16_t splitType;
  int32_t first;   // the side where the split coordinate is greater
  int32_t second;
  ScenePlaneList* planes;
  int32_t planeIndex;
  double splitValue;
  double box[6];
};

struct ScenePolygon {
  uint32_t fileColour;  // the colour word as stored in the file
  uint8_t paletteIndex;
  uint8_t plane;
  int32_t count;
  double planeOffset;
  int16_t* indices;  // leaf class below 3 only
};

struct BspLeaf {
  int32_t kind;
  uint8_t flags;  // bits 0-2 class, 3-5 pocket number, 6-7 clip-value index
  int16_t polygonCount;
  int16_t neighbour;
  SceneVertexList* vertexList;
  ScenePlaneList* planeList;
  double origin[3];
  ScenePolygon* polygons;
  ScenePolygonDraw* draws;
  PolygonMaterial* materials;
};

inline int LeafClass(const BspLeaf& leaf) { return leaf.flags & 7; }
inline int LeafPocket(const BspLeaf& leaf) { return (leaf.flags >> 3) & 7; }
inline int LeafClipIndex(const BspLeaf& leaf) { return (leaf.flags >> 6) & 3; }

struct DrawSection {
  double distanceSq;
  double railCoordinate;
  double line1[3];
  double line2[3];
  double cueOrderPlane[3];
  int32_t axis;
  BspLeaf* leaf;
  int16_t flags;
  int16_t splitCount;
  BspLeaf* wood;  // the section's flat rail top, null when the scene has none
};

struct JawVertex {
  int32_t kind;
  double* coordinate;
};

struct CuePolygonEntry {
  BspLeaf* leaf;
  int32_t polygon;
};

struct CaromCorner {
  BspLeaf* leaf;
  BspLeaf* section;  // paired section leaf, null when none
};

// Header fields: defaults applied. Returns 0, 1 (unreadable) or 2 (wrong depth).
struct SceneHeader {
  int lightingSet, meshVariant, tableKind;
  long version;
};
int ParseSceneHeader(const uint8_t* bytes, int size, int depth, SceneHeader& out);
// Ball texture path of a scene path: the file name's extension becomes ".dig".
void BallTexturePath(const char* scenePath, char* out, int size);

int LoadBallTextures(const char* scenePath);
void SetupClothLighting();
// Child reference to a node or leaf pointer (null for an invalid reference).
BspNode* ChildNode(int32_t child);
BspLeaf* ChildLeaf(int32_t child);
// Walk helpers for tests and the drawing.
void ClearSceneModel();

// Classification after loading: 1 done, 0 the model breaks a limit (the load fails).
int ClassifyScene();
// The file colour of RGB-version polygons (red, green, blue), kept for the pocket marker test.
constexpr uint32_t POCKET_MARKER_RGB = 124u | (124u << 8) | (124u << 16);
constexpr int POCKET_MARKER_INDEX = 29;
