// Scene file reader: header, palette, vertex and plane lists, BSP nodes and leaves with their
// polygons, read into the scene arena with every count, id and index checked.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/table_kind.h"
#include "core/table_mesh.h"
#include "display/ddraw.h"
#include "display/status.h"
#include "scene/frame.h"
#include "display/renderer.h"
#include "scene/scene_model.h"
#include "scene/scene_links.h"
#include "scene/scene_services.h"
#include "resources/dialog_table.h"
#include "scene/table_geometry.h"
#include "host/host.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "scene/scene_state.h"

namespace {

// Loads a scene file into the shared scene model. LoadSceneFile gets the textures first, reads the
// whole file into memory, checks the header and then runs the list readers in file order, each
// turning ids into pointers to what an earlier one stored. The lists, nodes and leaves live in one
// arena that ClearSceneModel rewinds, so a new load ends the life of the old scene's pointers.
// Classification and the jaw move finish the job. A failure while reading the body or classifying
// leaves an empty model and a nonzero result.
constexpr int kHeaderBytes = 50;
// The version text fills bytes 39 to 48, inside the 50 header bytes that ParseSceneHeader demands
// before it looks at them.
constexpr int kVersionOffset = 39;
constexpr int kVersionBytes = 10;
constexpr long kMaxFileBytes = 64L * 1024 * 1024;
constexpr int kPaletteEntries = 256;
constexpr int kPaletteFloor = 10;
constexpr int kPaletteZeroIndex = 111;

// Allocated once, when no arena is linked, and kept for later scenes.
uint8_t* ownArena = nullptr;
// Offset of the first free byte. Blocks are not freed singly; ClearSceneModel sets this back to 0.
size_t arenaUsed = 0;

uint8_t* ArenaBase() {
  if (uint8_t* given = sceneLinks.sceneArena ? sceneLinks.sceneArena() : nullptr) return given;
  if (!ownArena) ownArena = static_cast<uint8_t*>(std::calloc(SCENE_ARENA_SIZE, 1));
  return ownArena;
}

void* ArenaAlloc(size_t bytes) {
  uint8_t* base = ArenaBase();
  if (!base) return nullptr;
  size_t start = (arenaUsed + 7) & ~size_t(7);
  // Blocks start at multiples of 8 from the base, so with 13 bytes used the next starts at 16.
  // Testing bytes first keeps the subtraction from wrapping.
  if (bytes > size_t(SCENE_ARENA_SIZE) || start > size_t(SCENE_ARENA_SIZE) - bytes) return nullptr;
  arenaUsed = start + bytes;
  // The arena is reused from scene to scene, so old bytes must go: fields that the readers do not
  // set are expected to be zero or null.
  std::memset(base + start, 0, bytes);
  return base + start;
}

template <typename T>
T* ArenaArray(size_t count) {
  // Bounding the count first keeps the multiplication small. An empty array still takes one byte,
  // so callers can treat null as failure even for a count of 0.
  if (count > size_t(SCENE_ARENA_SIZE)) return nullptr;
  return static_cast<T*>(ArenaAlloc(count * sizeof(T) + (count == 0 ? 1 : 0)));
}

// Little-endian reader over the file's bytes; any read past the end marks it failed.
struct Reader {
  const uint8_t* data;
  size_t size, pos;
  bool failed;
  // Failure sticks: once set, each later read returns 0 without moving, so callers may read
  // several fields and test once. pos never passes size, which keeps the subtraction from
  // wrapping; LoadSceneFile starts at 50 only after the header check has proved that many bytes.
  bool Need(size_t n) {
    if (failed || size - pos < n) {
      failed = true;
      return false;
    }
    return true;
  }
  int U8() {
    if (!Need(1)) return 0;
    return data[pos++];
  }
  int I16() {
    if (!Need(2)) return 0;
    // Goes through int16_t to bring back the sign: bytes FE FF make 0xFFFE, which reads as -2.
    // Child references depend on this, since leaves are negative.
    int v = int16_t(uint16_t(data[pos] | (data[pos + 1] << 8)));
    pos += 2;
    return v;
  }
  int32_t I32() {
    if (!Need(4)) return 0;
    uint32_t v = uint32_t(data[pos]) | uint32_t(data[pos + 1]) << 8 | uint32_t(data[pos + 2]) << 16 |
                 uint32_t(data[pos + 3]) << 24;
    pos += 4;
    return int32_t(v);
  }
  double F64() {
    if (!Need(8)) return 0.0;
    uint64_t v = 0;
    // Starts at the last byte, so that byte 0 ends up lowest whatever the byte order of the
    // machine.
    for (int i = 7; i >= 0; --i) v = (v << 8) | data[pos + i];
    pos += 8;
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
  }
  void Skip(size_t n) {
    if (Need(n)) pos += n;
  }
};

struct Format {
  bool real;     // coordinates as doubles, else 16.16 fixed
  bool palette;  // colours as palette indices, else RGB
};

// Version 2 is fixed point with palette colours, 3 fixed point with RGB, 4 doubles with palette
// colours and 5 doubles with RGB.
Format formatOf(long version) { return Format{version >= 4, version % 2 == 0}; }

// A coordinate value; refuses non-finite reals.
bool Value(Reader& r, const Format& f, double& out) {
  if (f.real) {
    out = r.F64();
    if (!(out == out) || out > 1e12 || out < -1e12) r.failed = true;
  } else {
    // A raw value of 98304 reads as 1.5.
    out = r.I32() / 65536.0;
  }
  return !r.failed;
}

// Reads a setting from one ASCII digit; a character that is no digit, or a digit outside lo to hi,
// gives the fallback.
int DigitOr(uint8_t c, int lo, int hi, int fallback) {
  if (c < '0' || c > '9') return fallback;
  int v = c - '0';
  return v >= lo && v <= hi ? v : fallback;
}

bool ReadPalette(Reader& r) {
  int first = r.I16();
  int count = r.I16();
  if (r.failed) return false;
  frameState.paletteBase = 0;
  // Shifts the file's colours up so that none lands below entry 10. A file with first 0 and count
  // 20 gets a base of 10 and fills entries 10 to 29; one with first 12 is not shifted. ReadPolygon
  // adds the same base to its indices.
  if (count > 0 && first < kPaletteFloor) frameState.paletteBase = kPaletteFloor - first;
  if (count > 0) {
    int start = first + frameState.paletteBase;
    if (first < 0 || start + count > kPaletteEntries) return false;
    // Makes sure that all colours are present before the live palette is touched, so a short file
    // can't leave it half replaced.
    if (!r.Need(size_t(count) * 3)) return false;
    for (int i = 0; i < count; ++i)
      for (int ch = 0; ch < 3; ++ch) displayState.paletteRGB[start + i][ch] = uint8_t(r.U8());
  }
  BuildShadeRamps();
  StatusLoadBitmaps();
  return true;
}

bool ReadVertexLists(Reader& r, const Format& f) {
  int lists = r.I16();
  if (r.failed || lists <= 0) return false;
  for (int l = 0; l < lists; ++l) {
    int id = r.I16();
    int kind = r.U8();
    int count = r.I16();
    r.Skip(20);
    if (r.failed || id < 0 || id >= SCENE_LIST_SLOTS || count < 0) return false;
    auto* list = ArenaArray<SceneVertexList>(1);
    auto* verts = ArenaArray<double[3]>(size_t(count));
    auto* screen = ArenaArray<ScreenVertex>(size_t(count));
    if (!list || !verts || !screen) return false;
    list->kind = int16_t(kind);
    list->count = int16_t(count);
    list->vertices = verts;
    list->screen = screen;
    for (int v = 0; v < count; ++v)
      for (int k = 0; k < 3; ++k)
        if (!Value(r, f, verts[v][k])) return false;
    // Ids may leave gaps, whose slots stay null, and a repeated id replaces the earlier list.
    // Users of a slot must therefore test it.
    sceneModel.vertexLists[id] = list;
  }
  return true;
}

bool ReadPlaneLists(Reader& r, const Format& f) {
  int lists = r.I16();
  if (r.failed || lists <= 0) return false;
  for (int l = 0; l < lists; ++l) {
    int id = r.I16();
    int flags = r.U8();
    int count = r.U8();
    r.Skip(20);
    if (r.failed || id < 0 || id >= SCENE_LIST_SLOTS) return false;
    auto* list = ArenaArray<ScenePlaneList>(1);
    auto* normals = ArenaArray<double[3]>(size_t(count));
    auto* eye = ArenaArray<double>(size_t(count));
    if (!list || !normals || !eye) return false;
    list->flags = int16_t(flags);
    list->count = int16_t(count);
    list->normals = normals;
    list->eyeProducts = eye;
    for (int b = 0; b < 3; ++b) {
      // Flag bits 0 to 2 each ask for one more array with a value per plane; without the bit the
      // pointer stays null.
      if (flags & (1 << b)) {
        list->mirrored[b] = ArenaArray<double>(size_t(count));
        if (!list->mirrored[b]) return false;
      }
    }
    for (int p = 0; p < count; ++p)
      for (int k = 0; k < 3; ++k)
        if (!Value(r, f, normals[p][k])) return false;
    sceneModel.planeLists[id] = list;
  }
  return true;
}

struct PendingNode {
  int planeListId;
};

bool ReadNodes(Reader& r, const Format& f) {
  int count = r.I16();
  if (r.failed || count <= 0) return false;
  sceneModel.bspNodes = ArenaArray<BspNode>(size_t(count));
  if (!sceneModel.bspNodes) return false;
  sceneModel.bspNodeCount = count;
  for (int i = 0; i < count; ++i) {
    BspNode& n = sceneModel.bspNodes[i];
    n.kind = int16_t(r.U8());
    n.splitType = int16_t(r.U8());
    // Children can't be checked yet, because the leaves come later in the file. ReadLeaves does it
    // once both arrays are known.
    n.first = r.I16();
    n.second = r.I16();
    if (!Value(r, f, n.splitValue)) return false;
    int planeListId = r.I16();
    n.planeIndex = r.I16();
    for (double& b : n.box)
      if (!Value(r, f, b)) return false;
    if (r.failed || planeListId < 0 || n.splitType > 9) return false;
    if (planeListId >= SCENE_LIST_SLOTS) return false;
    n.planes = sceneModel.planeLists[planeListId];
    if (n.splitType >= 6) {
      // Plane splits need a defined list and a plane inside it.
      if (!n.planes || n.planeIndex < 0 || n.planeIndex >= n.planes->count) return false;
    }
    // If several nodes carry the same kind, the last one read is kept.
    if (n.kind == NODE_KIND_CUE_PIECES) sceneModel.cuePieceNode = &n;
    if (n.kind == NODE_KIND_TABLE) sceneModel.tableNode = &n;
  }
  return true;
}

bool ReadPolygon(Reader& r, const Format& f, BspLeaf& leaf, int index) {
  ScenePolygon& p = leaf.polygons[index];
  ScenePolygonDraw& d = leaf.draws[index];
  PolygonMaterial& m = leaf.materials[index];
  p.plane = uint8_t(r.I16() & 255);
  // The low byte is taken as signed, so valid counts run from 1 to 127; 200 becomes -56 and is
  // refused.
  int count = int8_t(uint8_t(r.I16() & 255));
  if (r.failed || count < 1) return false;
  if (!leaf.planeList || p.plane >= leaf.planeList->count) return false;
  p.count = count;
  if (!Value(r, f, p.planeOffset)) return false;
  // Only leaves of class 0 to 2 have vertex indices in the file. For the others nothing is read
  // here, and indices and corners stay null.
  const bool indexed = LeafClass(leaf) < 3;
  SceneCorner* corners = nullptr;
  if (indexed) {
    p.indices = ArenaArray<int16_t>(size_t(count));
    corners = ArenaArray<SceneCorner>(size_t(count));
    if (!p.indices || !corners) return false;
    for (int v = 0; v < count; ++v) {
      int k = r.I16();
      if (r.failed || !leaf.vertexList || k < 0 || k >= leaf.vertexList->count) return false;
      p.indices[v] = int16_t(k);
      corners[v].vertexIndex = k;
    }
  }
  int type = r.I32();
  if (r.failed || type < 0 || type > 2) return false;
  // File types 0, 1 and 2 become modes 0, 2 and 3.
  m.mode = type == 0 ? 0 : type + 1;
  if (type != 0) {
    int slot = r.U8();
    int variant = r.U8();
    // The coordinates are in the file even when there are no corners to hold them, so they are
    // always read; skipping them would put the reader out of step.
    for (int v = 0; v < count; ++v) {
      int32_t u = r.I32(), w = r.I32();
      if (corners) {
        corners[v].u = float(u / 65536.0);
        corners[v].v = float(w / 65536.0);
      }
    }
    m.textureHandle = sceneModel.sceneTextureSet ? RndGetTextureHandle(sceneModel.sceneTextureSet, slot, variant) : 0;
    // Without a texture the polygon goes out flat in its colour.
    if (m.textureHandle == 0) m.mode = 0;
  }
  uint32_t colour = uint32_t(r.I32());
  if (r.failed) return false;
  p.fileColour = colour;
  if (f.palette) {
    int idx = int(colour & 255);
    // Keeps the file's own index, which IsPocketMarker compares later; only the drawing colour is
    // shifted. With a base of 10, index 5 draws as 15, index 0 as 111, and index 250 would be 260
    // and fails the load.
    p.paletteIndex = uint8_t(idx);
    int value = idx == 0 ? kPaletteZeroIndex : idx + frameState.paletteBase;
    if (value > 255) return false;
    m.colour = uint32_t(value);
  } else {
    m.colour = RndGetPolyColRGB(uint8_t(colour & 255), uint8_t((colour >> 8) & 255), uint8_t((colour >> 16) & 255));
  }
  // The draw record points at the leaf's material instead of copying it, so SetClothPolygonColor
  // can recolour the cloth by writing the materials alone.
  d.count = count;
  d.corners = corners;
  d.material = &m;
  return true;
}

bool ReadLeaves(Reader& r, const Format& f) {
  int count = r.I16();
  if (r.failed || count <= 0) return false;
  // Leaves are numbered from 1 because a child reference is the negated number and 0 already means
  // node 0. Slot 0 stays unused.
  sceneModel.bspLeaves = ArenaArray<BspLeaf>(size_t(count) + 1);
  if (!sceneModel.bspLeaves) return false;
  sceneModel.bspLeafCount = count;
  std::vector<uint8_t> seen(size_t(count) + 1, 0);
  for (int i = 0; i < count; ++i) {
    int number = r.I16();
    int kind = r.U8();
    int flags = r.I16() & 255;
    int neighbour = r.I16();
    int vlId = r.I16();
    int plId = r.I16();
    int polys = r.U8();
    if (r.failed || number <= 0 || number > count || vlId < 0 || plId < 0 || polys <= 0) return false;
    if (vlId >= SCENE_LIST_SLOTS || plId >= SCENE_LIST_SLOTS) return false;
    BspLeaf& leaf = sceneModel.bspLeaves[number];
    leaf = BspLeaf{};
    // A number may be missing from the file. Its slot then stays zeroed and unmarked, and the
    // checks at the end refuse references to it.
    seen[size_t(number)] = 1;
    leaf.kind = kind;
    leaf.flags = uint8_t(flags);
    leaf.neighbour = int16_t(neighbour);
    leaf.vertexList = sceneModel.vertexLists[vlId];
    leaf.planeList = sceneModel.planeLists[plId];
    if (!leaf.planeList) return false;
    if (LeafClass(leaf) < 3 && !leaf.vertexList) return false;
    if (LeafClass(leaf) >= 3 && (neighbour <= 0 || neighbour > count)) return false;
    for (double& o : leaf.origin)
      if (!Value(r, f, o)) return false;
    leaf.polygonCount = int16_t(polys);
    leaf.polygons = ArenaArray<ScenePolygon>(size_t(polys));
    leaf.draws = ArenaArray<ScenePolygonDraw>(size_t(polys));
    leaf.materials = ArenaArray<PolygonMaterial>(size_t(polys));
    if (!leaf.polygons || !leaf.draws || !leaf.materials) return false;
    for (int p = 0; p < polys; ++p)
      if (!ReadPolygon(r, f, leaf, p)) return false;
    if (kind == LEAF_KIND_CLOTH) sceneModel.clothLeaf = &leaf;
    if (kind == LEAF_KIND_EXCLUDED) sceneModel.excludedLeaf = &leaf;
  }
  // Every reference into the leaves and nodes must land on something that was read.
  for (int i = 1; i <= count; ++i) {
    const BspLeaf& leaf = sceneModel.bspLeaves[i];
    if (!seen[size_t(i)]) continue;
    // A neighbour may be read after the leaf that names it, so this has to wait until the loop
    // above is done.
    if (LeafClass(leaf) >= 3 && !seen[size_t(leaf.neighbour)]) return false;
  }
  for (int i = 0; i < sceneModel.bspNodeCount; ++i) {
    for (int32_t c : {sceneModel.bspNodes[i].first, sceneModel.bspNodes[i].second}) {
      if (c >= 0 && c >= sceneModel.bspNodeCount) return false;
      if (c < 0 && (-c > count || !seen[size_t(-c)])) return false;
    }
  }
  return true;
}

bool ReadBody(Reader& r, const Format& f) {
  // The order is that of the file and of the dependencies: polygons need the palette base, nodes
  // need plane lists, and leaves need both kinds of list and the node count. The first failure
  // stops the chain.
  return ReadPalette(r) && ReadVertexLists(r, f) && ReadPlaneLists(r, f) && ReadNodes(r, f) && ReadLeaves(r, f);
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>& out) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(file) : -1;
  // The size is bounded before the buffer is made. An empty file counts as read here and is
  // refused later by ParseSceneHeader.
  ok = ok && size >= 0 && size <= kMaxFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize(size_t(size));
    ok = size == 0 || std::fread(out.data(), 1, size_t(size), file) == size_t(size);
  }
  std::fclose(file);
  return ok;
}

}  // namespace

void ClearSceneModel() {
  // Rewinding the arena makes every pointer into it stale, so the pointers below are nulled and
  // the counts zeroed in the same call. The lighting set and version are not touched, which lets
  // LoadSceneFile set them beforehand.
  arenaUsed = 0;
  for (auto& v : sceneModel.vertexLists) v = nullptr;
  for (auto& p : sceneModel.planeLists) p = nullptr;
  sceneModel.bspNodes = nullptr;
  sceneModel.bspNodeCount = 0;
  sceneModel.bspLeaves = nullptr;
  sceneModel.bspLeafCount = 0;
  sceneModel.clothLeaf = sceneModel.excludedLeaf = nullptr;
  sceneModel.cuePieceNode = sceneModel.tableNode = nullptr;
  for (DrawSection& s : sceneModel.drawSections) s.leaf = s.wood = nullptr;
  sceneModel.drawSectionLeafCount = 0;
  sceneModel.caromCornerCount = 0;
  sceneModel.notchWoodCount = 0;
  sceneModel.apronCount = 0;
  sceneModel.jawVertexCount = 0;
  sceneModel.cuePolygonCount = 0;
}

BspNode* ChildNode(int32_t child) {
  return child >= 0 && child < sceneModel.bspNodeCount && sceneModel.bspNodes ? &sceneModel.bspNodes[child] : nullptr;
}

// Reference -3 is leaf 3. Node references and numbers past the count give null, as ChildNode does
// for leaves, so callers can try one after the other.
BspLeaf* ChildLeaf(int32_t child) {
  return child < 0 && -child <= sceneModel.bspLeafCount && sceneModel.bspLeaves ? &sceneModel.bspLeaves[-child] : nullptr;
}

// Returns 0 when the header is usable, 1 when it is too short or has no version, and 2 when the
// version does not suit the colour depth.
int ParseSceneHeader(const uint8_t* bytes, int size, int depth, SceneHeader& out) {
  if (size < kHeaderBytes) return 1;
  out.lightingSet = DigitOr(bytes[0], 1, 10, 2);
  out.meshVariant = DigitOr(bytes[1], 1, 2, 1);
  out.tableKind = DigitOr(bytes[2], 1, 4, 1);
  char text[kVersionBytes + 1];
  // Copied out because the bytes in the file carry no terminator and sscanf needs one.
  std::memcpy(text, bytes + kVersionOffset, kVersionBytes);
  text[kVersionBytes] = '\0';
  long version = 0;
  if (std::sscanf(text, "V:%ld", &version) != 1) return 1;
  out.version = version;
  if ((version == 2 || version == 4) && depth > 8) return 2;
  if ((version == 3 || version == 5) && depth < 15) return 2;
  return 0;
}

// Swaps the extension: "scenes/pool.dat" becomes "scenes/pool.dig". The dot is sought only after
// the last slash, so "a.b/table" becomes "a.b/table.dig". If ".dig" and its terminator do not fit,
// the result is empty, which LoadBallTextures treats as a missing file.
void BallTexturePath(const char* scenePath, char* out, int size) {
  if (size <= 0) return;
  std::snprintf(out, size_t(size), "%s", scenePath);
  char* slash = std::strrchr(out, '/');
  char* name = slash ? slash + 1 : out;
  char* dot = std::strrchr(name, '.');
  size_t keep = dot ? size_t(dot - out) : std::strlen(out);
  if (keep + 5 > size_t(size)) {
    out[0] = '\0';
    return;
  }
  std::memcpy(out + keep, ".dig", 5);
}

namespace {

constexpr int DIALOG_MISSING_FILE = 313;

// Dialog 313 names the file under its message.
void ShowMissingFile(const char* path) {
  const DialogTemplate* t = FindDialogTemplate(DIALOG_MISSING_FILE);
  ShowAckDialogText(DIALOG_MISSING_FILE, std::string(t ? t->text : "") + "\n" + path);
}

}  // namespace

int LoadBallTextures(const char* scenePath) {
  char path[1024];
  BallTexturePath(scenePath, path, sizeof path);
  FILE* file = path[0] ? std::fopen(path, "rb") : nullptr;
  if (!file) {
    ShowMissingFile(path);
    return 1;
  }
  std::fclose(file);
  // Reached only once the new file is known to open, so a missing file leaves the old ball
  // textures in place.
  FreeBallTextures();
  // A damaged texture file is as good as a missing one.
  if (!ReadBallTextures(path)) {
    ShowMissingFile(path);
    return 1;
  }
  return 0;
}

int LoadSceneFile(const char* path, uint8_t reloadTextures) {
  // The old set is unloaded only if the same renderer setting that loaded it is still active;
  // otherwise its handle is just dropped.
  if (sceneModel.sceneTextureSet && sceneModel.sceneTextureRenderer == displayState.hardware3DF && reloadTextures) RndUnloadTextures(sceneModel.sceneTextureSet);
  sceneModel.sceneTextureSet = 0;
  sceneModel.sceneTextureRenderer = displayState.hardware3DF;
  const bool textures = frameState.noTextures == 0 && displayState.bitsPerPixel > 8;
  if (textures) {
    int result = RndLoadTextures(&sceneModel.sceneTextureSet, path);
    // Result 2 is not fatal: after the dialog the scene loads with no texture set, and ReadPolygon
    // makes its textured polygons flat. Other nonzero results end the load.
    if (result == 2) {
      sceneModel.sceneTextureSet = 0;
      AskAckDialog(370);
    } else if (result != 0) {
      sceneModel.sceneTextureSet = 0;
      return 1;
    }
  }
  frameState.texturesOnF = textures ? 1 : 0;
  if (displayState.bitsPerPixel > 8 && LoadBallTextures(path)) return 1;

  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return 1;
  SceneHeader header{};
  int h = ParseSceneHeader(bytes.data(), int(bytes.size()), displayState.bitsPerPixel, header);
  // Up to here the nodes and leaves of the previous scene are still in place; they go only when
  // ClearSceneModel runs below.
  if (h) return h;
  sceneModel.lightingSet = header.lightingSet;
  tableState.meshVariant = header.meshVariant;
  tableState.tableKind = header.tableKind;
  sceneModel.sceneVersion = header.version;
  SelectTableKind(tableState.tableKind);

  ClearSceneModel();
  Reader r{bytes.data(), bytes.size(), size_t(kHeaderBytes), false};
  if (!ReadBody(r, formatOf(sceneModel.sceneVersion))) {
    ClearSceneModel();
    return 1;
  }
  ApplyClothColor();
  if (displayState.bitsPerPixel > 8) SetupClothLighting();
  // Must come before MovePocketJawVertices, which needs the jaw list, and while the vertices still
  // have their positions from the file.
  if (!ClassifyScene()) {
    ClearSceneModel();
    return 1;
  }
  MovePocketJawVertices();
  frameState.sceneDirtyF = 1;
  if (sceneLinks.requestRedraw) sceneLinks.requestRedraw();
  frameState.eyeMovedF = 1;
  return 0;
}
