// Scene files: the generated rooms load and classify; headers, palettes and damaged files; the
// ball texture path; pocket-jaw vertices following the pocket settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/table_kind.h"
#include "display/ddraw.h"
#include "game/game_loop.h"
#include "scene/clip.h"
#include "scene/frame.h"
#include "scene/scene_model.h"
#include "scene/scene_services.h"
#include "scene/table_geometry.h"
#include "tools/scenegen/scene_writer.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "scene/scene_state.h"

namespace {

// Runs scene files through LoadSceneFile and then inspects the shared sceneModel it fills; 0 means
// loaded and 1 means rejected. Input is either a generated room, a cut-down copy of one, or a
// small scene built in memory, damaged in one place and written out by LoadGen. Since the results
// and settings live in global state, the fixture sets depth, texture switch and table kind before
// each test. Room names are indexed by table kind, which starts at 1, so entry 0 is only a filler.
const char* const kRooms[5] = {"", "backroom", "snooker", "hawg_pen", "corner_room"};

std::string ScenePath(int kind) { return std::string(BZ_DATA_DIR) + "/scene/" + kRooms[kind] + "_16.scn"; }

std::string TempPath(const char* name) { return std::string(BZ_BIN_DIR) + "/" + name; }

class SceneFileTest : public ::testing::Test {
 protected:
  // Runs before each test, so the palette test's switch to 8 bits per pixel does not carry over
  // into the next one.
  void SetUp() override {
    displayState.bitsPerPixel = 16;
    frameState.noTextures = 1;
    tableState.tableKind = 1;
  }
};

// A file that cannot be opened gives an empty vector, not a failure, so callers have to check the
// size.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  // Held as int because EOF must stay distinct from the byte 0xFF.
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
  std::fclose(f);
  return bytes;
}

// Writes only the first count bytes, which is how truncated files are made; count must not exceed
// bytes.size(). A failed ASSERT leaves this helper only, and the calling test carries on.
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes, size_t count) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, count, f);
  std::fclose(f);
}

// Averages x and z over the leaf's whole vertex list, ignoring height. The list must not be empty,
// or the division yields not-a-number.
void Centre(const BspLeaf& leaf, double& x, double& z) {
  x = z = 0;
  for (int i = 0; i < leaf.vertexList->count; ++i) {
    x += leaf.vertexList->vertices[i][0];
    z += leaf.vertexList->vertices[i][2];
  }
  x /= leaf.vertexList->count;
  z /= leaf.vertexList->count;
}

// A tiny valid scene: one node, two leaves; tests break one thing at a time.
GenScene TinyScene() {
  GenScene s;
  s.tableKind = 1;
  const int a = s.AddLeaf(1);
  s.AddPolygon(a, {{1, 1, 1}, {-1, 1, 1}, {-1, 1, -1}}, Rgb(0, 120, 0), {0, -5, 0});
  const int b = s.AddLeaf(0);
  s.AddPolygon(b, {{1, 0, 1}, {-1, 0, 1}, {-1, 2, 1}, {1, 2, 1}}, Rgb(124, 124, 124), {0, 0, 0});
  // Negative children are leaf numbers, counted from 1, while the others are node indices counted
  // from 0. So -a and -b refer to s.leaves[0] and s.leaves[1].
  s.AddNode(3, 1, 1.0, -a, -b);
  return s;
}

// Returns the loader's result for the scene after writing it to the binary directory. Reusing a
// name overwrites the earlier file, so each load sees the scene just passed in.
int LoadGen(const GenScene& s, const char* name) {
  const std::string path = TempPath(name);
  EXPECT_TRUE(s.Write(path));
  // The loader wants the ball textures beside the scene.
  std::string dig = path.substr(0, path.rfind('.')) + ".dig";
  WriteAll(dig, std::vector<uint8_t>(245760, 128), 245760);
  return LoadSceneFile(path.c_str(), 1);
}

}  // namespace

TEST_F(SceneFileTest, GeneratedRoomsLoadAndClassify) {
  for (int kind = 1; kind <= 4; ++kind) {
    SCOPED_TRACE(kRooms[kind]);
    // ASSERT, not EXPECT, because everything below follows pointers that exist only after a
    // successful load.
    ASSERT_EQ(LoadSceneFile(ScenePath(kind).c_str(), 1), 0);
    EXPECT_EQ(tableState.tableKind, kind);
    ASSERT_NE(sceneModel.clothLeaf, nullptr);
    ASSERT_NE(sceneModel.tableNode, nullptr);
    ASSERT_NE(sceneModel.cuePieceNode, nullptr);
    const ScenePolygon& surface = sceneModel.clothLeaf->polygons[0];
    for (int i = 0; i < surface.count; ++i) EXPECT_EQ(sceneModel.clothLeaf->vertexList->vertices[surface.indices[i]][1], 1.0);
    ASSERT_EQ(sceneModel.drawSectionLeafCount, 6);
    // Each section leaf lies on its rail: the section layout's reference side.
    for (int s = 0; s < 6; ++s) {
      double x, z;
      Centre(*sceneModel.drawSections[s].leaf, x, z);
      const double* ref = sceneModel.sectionReferencePoints[s];
      // A zero x reference marks a section in the middle of an end rail, so its centre must be
      // near x = 0. Otherwise both signs count: a product above 0 means the centre lies on the
      // same side as the reference point.
      if (ref[0] == 0) {
        EXPECT_LT(std::fabs(x), 1.0) << s;
        EXPECT_GT(z * ref[1], 0) << s;
      } else {
        EXPECT_GT(x * ref[0], 0) << s;
        EXPECT_GT(z * ref[1], 0) << s;
      }
    }
    // The carom table has no pockets, so it is checked for its four corner leaves and skips the
    // pocket and jaw checks.
    if (kind == TABLE_BILLIARDS) {
      ASSERT_EQ(sceneModel.caromCornerCount, 4);
      for (int c = 0; c < 4; ++c) EXPECT_NE(sceneModel.caromCornerLeaves[c].section, nullptr);
      continue;
    }
    EXPECT_EQ(sceneModel.caromCornerCount, 0);
    // One leaf per pocket, each tagged once, with its clip index.
    std::map<int, int> pockets;
    // Leaves are numbered from 1, so the loop includes bspLeafCount itself. LeafPocket gives 0 for
    // a leaf that is no pocket.
    for (int l = 1; l <= sceneModel.bspLeafCount; ++l)
      if (LeafPocket(sceneModel.bspLeaves[l])) {
        ++pockets[LeafPocket(sceneModel.bspLeaves[l])];
        EXPECT_EQ(LeafClipIndex(sceneModel.bspLeaves[l]), 1);
      }
    EXPECT_EQ(pockets.size(), 6u);
    for (auto& [pocket, count] : pockets) EXPECT_EQ(count, 1) << pocket;
    // Every jaw kind is registered, and no coordinate twice.
    std::set<int> kinds;
    // Holds addresses, not values: two entries may share a value, but an address registered twice
    // would be written twice by a jaw move.
    std::set<double*> coords;
    for (int i = 0; i < sceneModel.jawVertexCount; ++i) {
      kinds.insert(sceneModel.jawVertexList[i].kind);
      EXPECT_TRUE(coords.insert(sceneModel.jawVertexList[i].coordinate).second);
    }
    // 22 distinct integers with a smallest of 1 and a largest of 22 can only be the full run from
    // 1 to 22.
    EXPECT_EQ(kinds.size(), 22u);
    EXPECT_EQ(*kinds.begin(), 1);
    EXPECT_EQ(*kinds.rbegin(), 22);
    EXPECT_GT(sceneModel.cuePolygonCount, 0);
  }
}

TEST_F(SceneFileTest, JawMovesAreAbsoluteAndFollowThePocketSize) {
  ASSERT_EQ(LoadSceneFile(ScenePath(1).c_str(), 1), 0);
  // Copies the values, since MovePocketJawVertices writes through the coordinate pointers.
  std::vector<double> loaded;
  for (int i = 0; i < sceneModel.jawVertexCount; ++i) loaded.push_back(*sceneModel.jawVertexList[i].coordinate);
  // Called twice on purpose: a move relative to the current position would add up, while an
  // absolute one lands on the same place again.
  MovePocketJawVertices();
  MovePocketJawVertices();
  for (int i = 0; i < sceneModel.jawVertexCount; ++i) EXPECT_NEAR(*sceneModel.jawVertexList[i].coordinate, loaded[size_t(i)], 0.01);
  TableDims& g = tableState.tableGeometry;
  g.cornerPocketOpening = g.cornerPocketBase + 0.5;
  g.sidePocketOpening = g.sidePocketBase + 0.25;
  MovePocketJawVertices();
  bool cornerMoved = false;
  for (int i = 0; i < sceneModel.jawVertexCount; ++i) {
    const int kind = sceneModel.jawVertexList[i].kind;
    // With the opening 0.5 above its base, this coordinate must equal the half length less the new
    // opening, that is 0.5 less than at the base size.
    if (kind == 15) {
      EXPECT_DOUBLE_EQ(*sceneModel.jawVertexList[i].coordinate, g.tableHalfLength - g.cornerPocketOpening);
      cornerMoved = true;
    }
    if (kind == 12) {
      EXPECT_DOUBLE_EQ(*sceneModel.jawVertexList[i].coordinate, -g.sidePocketOpening);
    }
    // Kind 1 depends on neither opening, so it must stay where it was loaded.
    if (kind == 1) {
      EXPECT_NEAR(*sceneModel.jawVertexList[i].coordinate, loaded[size_t(i)], 1e-12);
    }
  }
  // Without this the test would pass even if no vertex of kind 15 existed and the check above
  // never ran.
  EXPECT_TRUE(cornerMoved);
  // Puts the shared geometry back and shows that the jaws return with it.
  g.cornerPocketOpening = g.cornerPocketBase;
  g.sidePocketOpening = g.sidePocketBase;
  MovePocketJawVertices();
  for (int i = 0; i < sceneModel.jawVertexCount; ++i) EXPECT_NEAR(*sceneModel.jawVertexList[i].coordinate, loaded[size_t(i)], 0.01);
}

TEST_F(SceneFileTest, SnookerAndCaromJawsStayPut) {
  for (int kind : {2, 4}) {
    ASSERT_EQ(LoadSceneFile(ScenePath(kind).c_str(), 1), 0);
    std::vector<double> loaded;
    for (int i = 0; i < sceneModel.jawVertexCount; ++i) loaded.push_back(*sceneModel.jawVertexList[i].coordinate);
    tableState.tableGeometry.cornerPocketOpening += 1.0;
    // Cleared first, so that the 1 expected below can only come from the call, which asks for a
    // redraw even when no vertex moves.
    gameState.redrawF = 0;
    MovePocketJawVertices();
    EXPECT_EQ(gameState.redrawF, 1);
    for (int i = 0; i < sceneModel.jawVertexCount; ++i) EXPECT_EQ(*sceneModel.jawVertexList[i].coordinate, loaded[size_t(i)]);
  }
}

TEST_F(SceneFileTest, HeaderDefaultsAndVersionAgainstDepth) {
  // The three head characters give lighting, mesh and table kind in that order; unusable ones fall
  // back to 2, 1 and 1, as "935" shows by keeping 9 and replacing 3 and 5. Result 2 reports a
  // version that does not fit the depth, such as V:4 at 16 bits or V:3 at 8, and still fills the
  // fields. Result 1 rejects the header.
  struct Case {
    const char* head;
    const char* version;
    int depth;
    int result, lighting, mesh, kind;
  } cases[] = {
      {"000", "V:5", 16, 0, 2, 1, 1}, {"x2x", "V:5", 16, 0, 2, 2, 1}, {"935", "V:5", 16, 0, 9, 1, 1},
      {"114", "V:3", 15, 0, 1, 1, 4}, {"222", "V:4", 16, 2, 2, 2, 2}, {"222", "V:3", 8, 2, 2, 2, 2},
      {"222", "V:2", 8, 0, 2, 2, 2},  {"222", "V:1", 16, 0, 2, 2, 2}, {"222", "V:6", 8, 0, 2, 2, 2},
      {"222", "V?5", 16, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.head) + " " + c.version);
    uint8_t bytes[50] = {};
    for (int i = 0; i < 3; ++i) bytes[i] = uint8_t(c.head[i]);
    // The version text starts at byte 39, and the limit of 10 keeps the write inside the 50-byte
    // header.
    std::snprintf(reinterpret_cast<char*>(bytes + 39), 10, "%s", c.version);
    SceneHeader h{};
    EXPECT_EQ(ParseSceneHeader(bytes, 50, c.depth, h), c.result);
    if (c.result == 1) continue;
    EXPECT_EQ(h.lightingSet, c.lighting);
    EXPECT_EQ(h.meshVariant, c.mesh);
    EXPECT_EQ(h.tableKind, c.kind);
  }
  uint8_t shortHeader[49] = {};
  SceneHeader h{};
  EXPECT_EQ(ParseSceneHeader(shortHeader, 49, 16, h), 1);
}

TEST_F(SceneFileTest, BallTexturePathReplacesOnlyTheFileExtension) {
  char out[256];
  BallTexturePath("/opt/game.v2/data/scene/backroom_16.scn", out, sizeof out);
  EXPECT_STREQ(out, "/opt/game.v2/data/scene/backroom_16.dig");
  // The last dot here belongs to a directory, so the extension must be appended and the path left
  // whole.
  BallTexturePath("/opt/game.v2/scene/room", out, sizeof out);
  EXPECT_STREQ(out, "/opt/game.v2/scene/room.dig");
  BallTexturePath("room.a.scn", out, sizeof out);
  EXPECT_STREQ(out, "room.a.dig");
}

TEST_F(SceneFileTest, TruncatedFilesFailWithoutCrashing) {
  const std::vector<uint8_t> bytes = ReadAll(ScenePath(1));
  ASSERT_GT(bytes.size(), 100u);
  const std::string path = TempPath("truncated_16.scn");
  // The ball textures are present, so a failure can only come from the shortened scene.
  WriteAll(TempPath("truncated_16.dig"), std::vector<uint8_t>(245760, 0), 245760);
  // The lengths sit on both sides of the 50-byte header, then inside the body, and end one byte
  // short of the whole file.
  for (size_t n : {size_t(0), size_t(49), size_t(50), size_t(53), size_t(60), size_t(200), bytes.size() / 3,
                   bytes.size() / 2, bytes.size() - 5, bytes.size() - 1}) {
    SCOPED_TRACE(n);
    WriteAll(path, bytes, n);
    EXPECT_EQ(LoadSceneFile(path.c_str(), 1), 1);
    // Once the header is complete, a failed load must not leave a cloth leaf behind for later code
    // to use.
    if (n > 50) {
      EXPECT_EQ(sceneModel.clothLeaf, nullptr);
    }
  }
  // The uncut file loads from the same path, which ties the failures above to the missing bytes.
  WriteAll(path, bytes, bytes.size());
  EXPECT_EQ(LoadSceneFile(path.c_str(), 1), 0);
}

TEST_F(SceneFileTest, OutOfRangeReferencesFail) {
  // The undamaged scene has to load, or the failures below would prove nothing.
  EXPECT_EQ(LoadGen(TinyScene(), "tiny_16.scn"), 0);
  struct Breaker {
    const char* what;
    void (*apply)(GenScene&);
  } breakers[] = {
      {"vertex index beyond its list", [](GenScene& s) { s.leaves[0].polygons[0].indices[1] = 7; }},
      {"plane index beyond its list", [](GenScene& s) { s.leaves[1].polygons[0].plane = 3; }},
      {"child leaf beyond the leaves", [](GenScene& s) { s.nodes[0].second = -3; }},
      {"child node beyond the nodes", [](GenScene& s) { s.nodes[0].first = 4; }},
      {"a node its own child", [](GenScene& s) { s.nodes[0].first = 0; }},
      {"split type above 9", [](GenScene& s) { s.nodes[0].splitType = 10; }},
      {"leaf number 0", [](GenScene& s) { s.leaves[1].number = 0; }},
      {"leaf number above the count", [](GenScene& s) { s.leaves[1].number = 3; }},
      {"a leaf listed twice leaves one missing", [](GenScene& s) { s.leaves[1].number = 1; }},
      {"palette past entry 255", [](GenScene& s) {
         // 57 entries from 200 on reach index 256, one past the last valid entry.
         s.paletteFirst = 200;
         s.palette.assign(3 * 57, 1);
       }},
  };
  for (const Breaker& b : breakers) {
    SCOPED_TRACE(b.what);
    // Starts from a fresh scene each time, so that damage from one case does not hide the next.
    GenScene s = TinyScene();
    b.apply(s);
    EXPECT_EQ(LoadGen(s, "tiny_16.scn"), 1);
  }
}

TEST_F(SceneFileTest, TooManySectionLeavesFail) {
  GenScene s;
  const int cloth = s.AddLeaf(1);
  s.AddPolygon(cloth, {{1, 1, 1}, {-1, 1, 1}, {-1, 1, -1}}, Rgb(0, 120, 0), {0, -5, 0});
  std::vector<int> leaves;
  // Seven section leaves, one more than the six that each generated room has.
  for (int i = 0; i < 7; ++i) {
    leaves.push_back(s.AddLeaf(0));
    s.AddPolygon(leaves.back(), {{1, 0, 1}, {-1, 0, 1}, {-1, 0, -1}}, Rgb(9, 9, 9), {0, -5, 0});
  }
  // The first child is a placeholder, replaced below once the index of the cue node is known.
  s.AddNode(3, 1, 1.0, 1, -cloth);
  int next = -leaves[6];
  // Builds the chain from the bottom up: each new node takes the previous one as its first child
  // and one more leaf as its second.
  for (int i = 5; i >= 1; --i) next = s.AddNode(0, 1, -1e5, next, -leaves[size_t(i)]);
  const int cue = s.AddNode(1, 1, -1e5, next, -leaves[0]);
  s.nodes[0].first = cue;
  EXPECT_EQ(LoadGen(s, "sections_16.scn"), 1);
}

TEST_F(SceneFileTest, PaletteVersionsAndTheZeroIndex) {
  GenScene s = TinyScene();
  s.version = 4;
  s.paletteFirst = 3;
  for (int i = 0; i < 40; ++i) s.palette.insert(s.palette.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i)});
  s.leaves[0].polygons[0].rgb = 0;   // index 0 becomes 111
  s.leaves[1].polygons[0].rgb = 29;  // the version-4 pocket marker
  displayState.bitsPerPixel = 8;
  ASSERT_EQ(LoadGen(s, "palette_8.scn"), 0);
  EXPECT_EQ(frameState.paletteBase, 7);
  EXPECT_EQ(sceneModel.bspLeaves[1].materials[0].colour, 111u);
  // The base is added to ordinary indices, so 29 becomes 36, while index 0 turns into 111 with no
  // base added.
  EXPECT_EQ(sceneModel.bspLeaves[2].materials[0].colour, 29u + 7u);
  EXPECT_NE(LeafPocket(sceneModel.bspLeaves[2]), 0);
}

TEST_F(SceneFileTest, TexturedPolygonsGoOutFlatWithoutATextureSet) {
  GenScene s = TinyScene();
  const std::vector<float> uv = {0, 0, 8, 0, 8, 8, 0, 8};
  // Goes into leaf 2 behind its existing polygon, hence index 1 in the checks below. The eight
  // floats are one pair for each of the four vertices.
  s.AddPolygon(2, {{2, 0, 2}, {-2, 0, 2}, {-2, 0, -2}, {2, 0, -2}}, Rgb(5, 5, 5), {0, -5, 0}, &uv, 1, 0);
  ASSERT_EQ(LoadGen(s, "textured_16.scn"), 0);
  EXPECT_EQ(sceneModel.sceneTextureSet, 0);
  EXPECT_EQ(sceneModel.bspLeaves[2].materials[1].mode, 0);
  EXPECT_EQ(sceneModel.bspLeaves[2].polygons[1].count, 4);
}
