// Clipping against the near plane and the view sides, culling, and what reaches the renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/ddraw.h"
#include "scene/view.h"
#include "scene/clip.h"
#include "scene/display_list.h"
#include "display/display_state.h"
#include "scene/scene_state.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

// A recorded polygon as it went to the renderer.
struct Submitted {
  int kind;
  // Screen x and y in 16.16 fixed point, so one pixel is 65536.
  std::vector<std::pair<int32_t, int32_t>> points;
};

// Polygons are recorded into a display list held in memory instead of being drawn. Tests build
// projected vertices, pass them to a clip function and read the list back to see what survived.
class ClipTest : public ::testing::Test {
 public:
  void SetUp() override {
    displayState.bitsPerPixel = 16;
    frameState.viewCentreX = kWidth / 2;
    frameState.viewCentreY = kHeight / 2;
    frameState.focalLength = 256.0;
    // The near distance is kept both as a double and as a float, and the two have to agree.
    frameState.nearPlane = 2.0;
    frameState.nearPlaneFloat = 2.0f;
    SetFrameBufferAddress(nullptr, 0);
    SetViewport(ViewportRect{0, 0, kWidth, kHeight});
    words.assign(4096, 0);
    // The end and the start of the buffer are set before recording begins, so that no record can
    // go anywhere else.
    SetDisplayListLimit(words.data() + words.size());
    SetDisplayListWritePos(words.data());
    StartDisplayListRecording();
  }
  void TearDown() override {
    // Recording stops before the limit is cleared, and the buffer lives only as long as the
    // fixture.
    StopDisplayListRecording();
    SetDisplayListLimit(nullptr);
  }
  static ScreenVertex At(float x, float y, float z) {
    ScreenVertex v = {};
    v.x = x;
    v.y = y;
    v.z = z;
    // Works out the screen position and the outcode from x, y and z, so these must be filled in
    // first.
    ProjectScreenVertex(v);
    return v;
  }
  // Everything recorded since SetUp.
  std::vector<Submitted> Drawn() {
    // Closes the list with the end marker that the loop below looks for.
    EndDisplayList();
    std::vector<Submitted> out;
    const uint32_t* p = words.data();
    while (int32_t(*p) != DL_END) {
      Submitted s;
      s.kind = int32_t(*p);
      // Record kinds differ in header length and in where the corner count sits. Flat and shaded
      // corners take 2 words, x and y; the other two kinds take 5, the extra three being
      // attributes.
      int n = 0, stride = 2;
      if (s.kind == DL_FLAT) {
        n = int(p[1]);
        p += 3;
      } else if (s.kind == DL_SHADED) {
        n = int(p[3]);
        p += 5;
      } else if (s.kind == DL_GOURAUD_DITHER) {
        n = int(p[1]);
        p += 2;
        stride = 5;
      } else if (s.kind == DL_TEXTURE) {
        n = int(p[1]);
        p += 3;
        stride = 5;
      } else {
        ADD_FAILURE() << "unexpected record " << s.kind;
        // Leaves the loop, because the length of an unknown record, and so the start of the next,
        // cannot be told.
        break;
      }
      for (int i = 0; i < n; ++i, p += stride) s.points.push_back({int32_t(p[0]), int32_t(p[1])});
      out.push_back(s);
    }
    return out;
  }
  void Flat(std::vector<ScreenVertex>& vs) {
    std::vector<ScreenVertex*> ptrs;
    for (auto& v : vs) ptrs.push_back(&v);
    ClipPolyFlat(ptrs.data(), int(ptrs.size()), 7);
  }
  static void ExpectInsideView(const Submitted& s) {
    for (auto [x, y] : s.points) {
      EXPECT_GE(x, 0);
      EXPECT_LE(x, kWidth << 16);
      EXPECT_GE(y, 0);
      EXPECT_LE(y, kHeight << 16);
    }
  }
  std::vector<uint32_t> words;
};

// Wound so that it faces the viewer: counter-clockwise on screen (y down) for the corners as
// listed, so the helper takes them in reverse.
std::vector<ScreenVertex> Triangle(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                                   float z2) {
  // The third corner listed ends up at index 1 and the second at index 2, which matters when
  // attributes are assigned by index.
  return {ClipTest::At(x0, y0, z0), ClipTest::At(x2, y2, z2), ClipTest::At(x1, y1, z1)};
}

TEST_F(ClipTest, PolygonBehindTheNearPlaneDrawsNothing) {
  auto t = Triangle(-1, -1, 1, 1, -1, 1, 0, 1, 1.5f);
  Flat(t);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(ClipTest, PolygonCrossingTheNearPlaneGainsVerticesOnIt) {
  // Two corners in front, one behind: a quadrilateral with two new corners at z = near.
  auto t = Triangle(-2, 0.5f, 10, 2, 0.5f, 10, 0, 0.5f, 1);
  Flat(t);
  auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].points.size(), 4u);
  ExpectInsideView(drawn[0]);
  // Where the edge from (2, 1, 10) to (0, 1, 1) meets z = 2, projected.
  float t0 = (10.0f - 2.0f) / (10.0f - 1.0f);
  float x = 2.0f + t0 * (0.0f - 2.0f);
  float expectedX = (x / 2.0f * frameState.projScaleX + frameState.viewCentreXf) * 65536.0f;
  float expectedY = (0.5f / 2.0f * frameState.projScaleY + frameState.viewCentreYf) * 65536.0f;
  bool found = false;
  for (auto [sx, sy] : drawn[0].points)
    if (std::abs(sx - expectedX) < 64 && std::abs(sy - expectedY) < 64) found = true;
  EXPECT_TRUE(found);
}

TEST_F(ClipTest, TriangleOverACornerIsCutToTheView) {
  // Reaches past the left and top sides around the top-left corner.
  auto t = Triangle(-30, -30, 20, 40, -30, 20, -30, 40, 20);
  Flat(t);
  auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_GE(drawn[0].points.size(), 4u);
  // Cutting a convex polygon with one straight side adds at most one corner, so three corners and
  // four sides give no more than 7.
  EXPECT_LE(drawn[0].points.size(), 7u);
  ExpectInsideView(drawn[0]);
}

TEST_F(ClipTest, VertexExactlyOnASideCountsAsInside) {
  float z = 10.0f;
  float onLeft = -z * frameState.viewSlopeLeft;
  ScreenVertex v = At(onLeft, 0, z);
  EXPECT_EQ(v.outcode & OUT_LEFT, 0u);
  ScreenVertex onNear = At(0, 0, 2.0f);
  EXPECT_EQ(onNear.outcode, 0u);
}

TEST_F(ClipTest, RightSideOfTheFrustumLandsHalfAPixelInside) {
  float z = 50.0f;
  ScreenVertex v = At(z * frameState.viewSlopeRight, 0, z);
  ASSERT_EQ(v.outcode, 0u);
  // The right limit is drawn in by half a pixel, so a vertex on it lands at 319.5, still inside
  // the last column.
  EXPECT_NEAR(v.screenX / 65536.0, kWidth - 0.5, 0.01);
}

TEST_F(ClipTest, ReversedPolygonsAreDroppedExceptShadedOnesAndFlatOnesAreDrawn) {
  auto front = Triangle(-1, -1, 10, 1, -1, 10, 0, 1, 10);
  auto back = Triangle(-1, -1, 10, 0, 1, 10, 1, -1, 10);
  auto line = Triangle(-1, 0, 10, 0, 0, 10, 1, 0, 10);  // zero area
  std::vector<ScreenVertex*> fp, bp, lp;
  for (auto& v : front) fp.push_back(&v);
  for (auto& v : back) bp.push_back(&v);
  for (auto& v : line) lp.push_back(&v);
  int32_t colours[3][3] = {};
  for (int i = 0; i < 3; ++i) back[i].attributes = colours[i];
  float uvs[3][2] = {};
  ClipPolyFlat(bp.data(), 3, 1);
  ClipPolyGouraudDither(bp.data(), 3);
  // The same pointer serves both kinds of attributes, so it must be moved from colours to texture
  // coordinates before the texture call.
  for (int i = 0; i < 3; ++i) back[i].attributes = uvs[i];
  ClipPolyTexture(bp.data(), 3, 1);
  ClipPolyShaded(bp.data(), 3, 1, nullptr);
  ClipPolyFlat(fp.data(), 3, 1);
  ClipPolyFlat(lp.data(), 3, 1);
  auto drawn = Drawn();
  // Of the four reversed polygons only the shaded one leaves a record, and the line of zero area
  // passes as a flat one.
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].kind, DL_SHADED);
  EXPECT_EQ(drawn[1].kind, DL_FLAT);
  EXPECT_EQ(drawn[2].kind, DL_FLAT);
}

TEST_F(ClipTest, ClippedAttributesAreInterpolatedAlongTheEdge) {
  auto t = Triangle(-2, 0.5f, 10, 2, 0.5f, 10, 0, 0.5f, 1);
  int32_t colours[3][3] = {{0, 0, 0}, {900 << 16, 0, 0}, {0, 0, 0}};  // t[1] is the corner behind
  for (int i = 0; i < 3; ++i) t[i].attributes = colours[i];
  std::vector<ScreenVertex*> p;
  for (auto& v : t) p.push_back(&v);
  ClipPolyGouraudDither(p.data(), 3);
  // Reads the raw words, since Drawn keeps only positions. A corner's first colour term is its
  // third word, after a header of two.
  EndDisplayList();
  ASSERT_EQ(int32_t(words[0]), DL_GOURAUD_DITHER);
  ASSERT_EQ(words[1], 4u);
  // New corners lie 8/9 of the way to the far vertex: 800 in the first term.
  int found = 0;
  for (int i = 0; i < 4; ++i) {
    int32_t first = int32_t(words[2 + i * 5 + 2]);
    if (std::abs(first - (800 << 16)) < 256) ++found;
  }
  // Both new corners carry 800, as each lies 8/9 of the way from 0 to 900; the two original
  // corners keep 0.
  EXPECT_EQ(found, 2);
}

TEST_F(ClipTest, OversizedPolygonsAreRefusedNotOverrun) {
  std::vector<ScreenVertex> many;
  for (int i = 0; i < 70; ++i) {
    // At depth 20 a radius of 40 projects to about 512 pixels, well past every side of the view.
    // The polygon is dropped whole, not cut down to the corners that fit.
    float a = 6.2831853f * float(i) / 70.0f;
    many.push_back(At(40.0f * std::cos(a), 40.0f * std::sin(a), 20.0f));
  }
  Flat(many);  // crosses every side; more corners than the clipper holds
  EXPECT_TRUE(Drawn().empty());
}

}  // namespace
