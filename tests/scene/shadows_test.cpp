// Ball shadows: size and shade by height, the side a ball's shadow reaches, the pieces a
// cushion cuts a shadow into (which together are the whole fan, each on its proper side of the
// cushion, rail and pocket-mouth lines), and what reaches the renderer for the cloth and the
// rail, counted from the display-list recording.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/motion.h"
#include "core/table_kind.h"
#include "display/ddraw.h"
#include "scene/view.h"
#include "tests/scene/look_at.h"
#include "scene/clip.h"
#include "scene/display_list.h"
#include "scene/frame.h"
#include "scene/scene_model.h"
#include "scene/shadows.h"
#include "scene/table_geometry.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "scene/scene_state.h"

namespace {

// Each step builds on the kind set first: the size factors, then the table's own data, then the
// drawing geometry. After it returns a test may read tableState.tableGeometry and the rail sector
// lines in sceneModel, but numbers read before the call belong to the previous table.
void SelectTable(int kind) {
  tableState.tableKind = kind;
  SetTableSizeFactors();
  SelectTableKind(kind);
  InitTableDrawGeometry();
}

// Shoelace sum over the part's corners in the x-z plane; height is ignored. The index wraps at
// p.count to close the outline, fabs drops the winding, and an empty part gives 0. For corners
// (0,0), (1,0), (0,1) the terms are 0, 1 and 0, so the area is 0.5.
double PartArea(const ShadowPart& p) {
  double a = 0;
  for (int i = 0; i < p.count; ++i) {
    const double* u = frameState.shadowVertices[p.vertex[i]];
    const double* v = frameState.shadowVertices[p.vertex[(i + 1) % p.count]];
    a += u[0] * v[2] - v[0] * u[2];
  }
  return std::fabs(a) / 2;
}

class ShadowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // At 5-6-5 the channels keep their top 5, 6 and 5 bits, which is why the colour checks below
    // shift red and blue by 3 and green by 2.
    displayState.bitsPerPixel = 16;
    displayState.displayPixelFormat = PixelFormat{0xF800, 0x07E0, 0x001F, 11, 5, 0, 5, 6, 5};
    frameState.shadedTable = 0;
    sceneModel.lightingSet = 2;
    SelectTable(TABLE_CHAMP_POOL);
    // Every ball starts off the table, so the one a test places is the only one in play.
    for (TableBall& b : simState.balls) {
      b = TableBall{};
      b.orient[0] = 1;
      b.phase = PHASE_OFF_TABLE;
    }
    frameState.viewCentreX = 320;
    frameState.viewCentreY = 240;
    frameState.focalLength = 500;
    SetViewport(ViewportRect{0, 0, 640, 480});
    // Negative y is up: the eye stands 110 above the table. The 0.01 offsets in x and z keep the
    // line of sight from being exactly vertical.
    LookAt(0.01, -110, -0.01, 0, 0, 0);
    list.assign(16384, 0);
    // The steps of 10, 12 and 14 survive the cut to 5 or 6 bits, so each shade stays distinct in
    // each channel and a wrong level shows up in the compare. The largest value, 14 * 15 + 9 =
    // 219, still fits a byte.
    for (int j = 0; j < 16; ++j) {
      displayState.paletteRGB[SHADOW_FIRST_SHADE + j][0] = uint8_t(10 * j + 5);
      displayState.paletteRGB[SHADOW_FIRST_SHADE + j][1] = uint8_t(12 * j + 7);
      displayState.paletteRGB[SHADOW_FIRST_SHADE + j][2] = uint8_t(14 * j + 9);
      displayState.colorTable[SHADOW_FIRST_SHADE + j] = uint32_t(0x100 + j);
    }
  }
  // The limit points into `list`, which dies with the fixture, so it is cleared here.
  void TearDown() override {
    frameState.shadedTable = 1;
    StopDisplayListRecording();
    SetDisplayListLimit(nullptr);
  }
  // Changes only the ball's phase and position. The shadow arrays stay as they were until
  // BuildBallShadows runs.
  void Place(int slot, double x, double y, double z) {
    simState.balls[slot].phase = PHASE_REST;
    simState.balls[slot].pos[0] = x;
    simState.balls[slot].pos[1] = y;
    simState.balls[slot].pos[2] = z;
  }
  // Records what a drawing step submits and counts its polygons.
  template <typename Draw>
  int Submitted(Draw draw) {
    // Each call records from the start of `list` again, so list[0] afterwards is the first word of
    // the latest drawing step.
    SetDisplayListWritePos(list.data());
    SetDisplayListLimit(list.data() + list.size());
    StartDisplayListRecording();
    draw();
    EndDisplayList();
    StopDisplayListRecording();
    int polygons = 0;
    // Walks the records up to the 0xFFFFFFFF end word. A shaded polygon takes 2 + 5n words and a
    // flat one 3 + 2n, so a triangle is 17 or 9 words. A wrong stride would land the walk in the
    // middle of a record, where the kind check would most likely fail.
    for (size_t i = 0; i < list.size() && list[i] != 0xFFFFFFFFu;) {
      const int32_t kind = int32_t(list[i]);
      const int n = int(list[i + 1]);
      EXPECT_TRUE(kind == DL_GOURAUD_DITHER || kind == DL_FLAT) << kind;
      i += kind == DL_GOURAUD_DITHER ? 2 + 5 * n : 3 + 2 * n;
      ++polygons;
    }
    return polygons;
  }
  std::vector<uint32_t> list;
};

}  // namespace

TEST_F(ShadowsTest, SizeAndShadeFollowTheBallsHeight) {
  // The expected radius is 75 / (75 + y) for a ball of radius 1: y = -15 gives 75 / 60 = 1.25. At
  // -30 and above the radius is 0, though the level still falls from 2 to 0, and a ball at 2.5
  // keeps the full level 15.
  struct Case {
    double y, radius;
    int level;
  } cases[] = {{0.0, 1.0, 15}, {-15.0, 75.0 / 60.0, 9}, {-29.0, 75.0 / 46.0, 3}, {-30.0, 0.0, 2},
               {-45.0, 0.0, 0}, {2.5, 75.0 / 77.5, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    Place(4, 3.0, c.y, -7.0);
    BuildBallShadows();
    EXPECT_EQ(frameState.shadowVertexCount, SHADOW_FIXED_VERTICES);
    EXPECT_EQ(frameState.shadowLevels[4], c.level);
    // A ball's slot holds the centre first and the rim points 1 to SHADOW_RIM_POINTS after it. The
    // centre lies straight below the ball at every height.
    const double* centre = frameState.shadowVertices[4 * SHADOW_SLOT_VERTICES];
    EXPECT_DOUBLE_EQ(centre[0], 3.0);
    EXPECT_DOUBLE_EQ(centre[2], -7.0);
    for (int j = 1; j <= SHADOW_RIM_POINTS; ++j) {
      const double* v = frameState.shadowVertices[4 * SHADOW_SLOT_VERTICES + j];
      EXPECT_NEAR(std::hypot(v[0] - 3.0, v[2] + 7.0), c.radius, 1e-9);
    }
    // Centre in the level's shade, rim in the lightest; colour terms in the channel widths.
    const int32_t* inner = frameState.shadowColours[4 * SHADOW_SLOT_VERTICES];
    const int32_t* rim = frameState.shadowColours[4 * SHADOW_SLOT_VERTICES + 1];
    // Channel value cut to its width, then moved up 16 bits. At level 15 green is 12 * 15 + 7 =
    // 187, and 187 >> 2 = 46, so 46 << 16 is expected.
    EXPECT_EQ(inner[1], int32_t((displayState.paletteRGB[SHADOW_FIRST_SHADE + c.level][1] >> 2) << 16));
    EXPECT_EQ(rim[0], int32_t((displayState.paletteRGB[SHADOW_FIRST_SHADE][0] >> 3) << 16));
  }
  // With the shaded cloth the lighting set's least level holds at the rim and the centre.
  frameState.shadedTable = 1;
  sceneModel.lightingSet = 3;
  Place(4, 3.0, -25.0, -7.0);
  BuildBallShadows();
  EXPECT_EQ(frameState.shadowLevels[4], 9);
  // Blue of shade 9 is 14 * 9 + 9 = 135, and 135 >> 3 = 16. Had the rim kept shade 0 it would be 9
  // >> 3 = 1.
  EXPECT_EQ(frameState.shadowColours[4 * SHADOW_SLOT_VERTICES + 1][2],
            int32_t((displayState.paletteRGB[SHADOW_FIRST_SHADE + 9][2] >> 3) << 16));
  sceneModel.lightingSet = 7;  // an unlisted set takes set 2's
  BuildBallShadows();
  EXPECT_EQ(frameState.shadowLevels[4], 6);
}

// The codes are -1 for clear of every edge, 0 for past the rail, 1 and 5 for the head and foot
// cushions, 3 and 6 for the +x side, 2 and 4 for the -x side. Head is negative z. The reach is one
// ball radius: 1.01 inside the cushion line is clear, and 1.1 past the rail's outer edge is
// beyond.
TEST_F(ShadowsTest, EdgeSideOfABallPosition) {
  const double hw = tableState.tableGeometry.tableHalfWidth, hl = tableState.tableGeometry.tableHalfLength, rw = tableState.tableGeometry.railWidth;
  struct Case {
    const char* name;
    double x, z;
    int side;
  } cases[] = {{"middle", 0, 0, -1},
               {"just clear of the side cushion", hw - 1.01, -5, -1},
               {"touching the +x cushion, head half", hw - 0.5, -5, 3},
               {"touching the +x cushion, foot half", hw - 0.5, 5, 6},
               {"touching the -x cushion, head half", -hw + 0.5, -5, 2},
               {"touching the -x cushion, foot half", -hw + 0.5, 5, 4},
               {"head cushion", 3, -hl + 0.2, 1},
               {"foot cushion", -3, hl - 0.2, 5},
               {"over the rail", hw + rw * 0.5, 10, 6},
               {"just over the rail's outer edge", hw + rw + 0.9, -10, 3},
               {"beyond the rail", hw + rw + 1.1, -10, 0},
               {"beyond the foot rail", 0, hl + rw + 2, 0}};
  for (const Case& c : cases) EXPECT_EQ(ShadowEdgeSide(c.x, c.z), c.side) << c.name;
}

TEST_F(ShadowsTest, MiddleBallDrawsTwentyWholeTrianglesAndNoRailShadow) {
  Place(7, 2.0, 0.0, 3.0);
  BuildBallShadows();
  EXPECT_EQ(Submitted([] { DrawBallShadow(7); }), SHADOW_RIM_POINTS);
  // Cut points are appended after the fixed vertices, so a count that has not grown shows that
  // whole triangles were drawn.
  EXPECT_EQ(frameState.shadowVertexCount, SHADOW_FIXED_VERTICES);  // nothing was cut
  EXPECT_EQ(Submitted([] { DrawRailShadow(7); }), 0);
  // Off the table or beyond the rail: nothing.
  simState.balls[7].phase = PHASE_OFF_TABLE;
  // The shadows are not rebuilt after the phase change, so this holds only if DrawBallShadow
  // checks the phase itself.
  EXPECT_EQ(Submitted([] { DrawBallShadow(7); }), 0);
  Place(7, tableState.tableGeometry.tableHalfWidth + tableState.tableGeometry.railWidth + 2, 0.0, 3.0);
  BuildBallShadows();
  EXPECT_EQ(Submitted([] { DrawBallShadow(7); }), 0);
  // At 8 bits the triangles go out flat.
  displayState.bitsPerPixel = 8;
  Place(7, 2.0, 0.0, 3.0);
  BuildBallShadows();
  EXPECT_EQ(Submitted([] { DrawBallShadow(7); }), SHADOW_RIM_POINTS);
  EXPECT_EQ(int32_t(list[0]), DL_FLAT);
  // In a flat record the third word is the colour. A ball at y = 0 has level 15, so the word is
  // 0x100 + 15 = 0x10F.
  EXPECT_EQ(list[2], displayState.colorTable[SHADOW_FIRST_SHADE + 15]);
}

TEST_F(ShadowsTest, CushionCutsAShadowIntoPiecesThatTogetherMakeTheWholeFan) {
  for (int kind : {TABLE_CHAMP_POOL, TABLE_SNOOKER, TABLE_BAR_POOL, TABLE_BILLIARDS}) {
    SelectTable(kind);
    const double hw = tableState.tableGeometry.tableHalfWidth, hl = tableState.tableGeometry.tableHalfLength;
    const double rw = tableState.tableGeometry.railWidth;
    // Along each cushion from pocket to pocket, at two distances from the cushion line.
    std::vector<std::pair<double, double>> spots;
    // t runs from -1 to 1 in steps of 1/8 and stops half a unit short of the corners: 2 insets *
    // 17 steps * 4 cushions = 136 spots a table, dense enough to meet the pocket jaws.
    for (double inset : {0.3, 0.0})
      for (int i = 0; i <= 16; ++i) {
        const double t = -1.0 + i / 8.0;
        spots.push_back({hw - inset, t * (hl - 0.5)});
        spots.push_back({-hw + inset, t * (hl - 0.5)});
        spots.push_back({t * (hw - 0.5), hl - inset});
        spots.push_back({t * (hw - 0.5), -hl + inset});
      }
    int mouthParts = 0, railParts = 0;
    for (const auto& [x, z] : spots) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " at " + std::to_string(x) + ", " + std::to_string(z));
      Place(2, x, 0.0, z);
      BuildBallShadows();
      const int side = ShadowEdgeSide(x, z);
      // Must hold before going on: the sector numbers are 2 * side - 2 and 2 * side - 1, which
      // would be negative for side 0 or -1.
      ASSERT_GE(side, 1);
      // Folds the four cushions into one case. `axis` measures outward from the table's middle, so
      // the head cushion at z = -hl also lies at +hl and "past the line" is the same test for
      // every side.
      const bool alongZ = side == 1 || side == 5;
      const double sign = (side == 3 || side == 5 || side == 6) ? 1.0 : -1.0;
      const double line = alongZ ? hl : hw;
      auto axis = [&](const double* v) { return sign * (alongZ ? v[2] : v[0]); };
      // Signed measure against one of the two pocket-mouth lines that flank this side; above zero
      // means on the mouth's side of it.
      auto beyond = [&](int sector, const double* v) {
        return sceneModel.railSectorLineNormals[sector][0] * v[0] + sceneModel.railSectorLineNormals[sector][1] * v[2] -
               sceneModel.railSectorLineOffsets[sector];
      };
      double fan = 0, pieces = 0;
      for (int r = 0; r < SHADOW_RIM_POINTS; ++r) {
        // Triangle r joins the centre to rim points r and r + 1. Rim points count from 1, so
        // triangle 0 takes point 20 as its first and closes the ring.
        ShadowPart whole{3, {2 * SHADOW_SLOT_VERTICES, 2 * SHADOW_SLOT_VERTICES + (r == 0 ? 20 : r),
                             2 * SHADOW_SLOT_VERTICES + r + 1}};
        fan += PartArea(whole);
        ShadowPart drawn[3];
        const int n = ClipShadowTriangle(2, r, side, drawn);
        ASSERT_LE(n, 3);
        for (int p = 0; p < n; ++p) {
          ASSERT_GE(drawn[p].count, 3);
          pieces += PartArea(drawn[p]);
          // Each drawn piece is on the cloth: inside the cushion line, or in a pocket mouth.
          double inMouth = 1e30, outward = -1e30;
          // Keeps the worst corner of the piece: the furthest past the cushion line, and the least
          // far into a mouth, taking for each corner the better of the two lines.
          for (int i = 0; i < drawn[p].count; ++i) {
            const double* v = frameState.shadowVertices[drawn[p].vertex[i]];
            outward = std::max(outward, axis(v) - line);
            inMouth = std::min(inMouth, std::max(beyond(2 * side - 2, v), beyond(2 * side - 1, v)));
          }
          // The tolerance is for corners made by the cut, which lie on the line itself and may
          // round to either side.
          if (outward > 1e-9) {
            EXPECT_GE(inMouth, -1e-9);
            ++mouthParts;
          }
        }
        // ClipShadowTriangle returns the cloth pieces and leaves the rail piece in
        // railShadowParts, so this entry is valid only after the call for the same r.
        const ShadowPart& middle = frameState.railShadowParts[2][r];
        if (middle.count) {
          ++railParts;
          pieces += PartArea(middle);
          for (int i = 0; i < middle.count; ++i) {
            const double* v = frameState.shadowVertices[middle.vertex[i]];
            EXPECT_GE(axis(v) - line, -1e-9);
            EXPECT_LE(axis(v) - line - rw, 1e-9);
            // Written as "not greater" because any comparison with a not-a-number is false;
            // EXPECT_LE would fail there.
            EXPECT_FALSE(beyond(2 * side - 2, v) > 1e-9);  // not-a-number lines on the carom table
            EXPECT_FALSE(beyond(2 * side - 1, v) > 1e-9);
          }
        }
      }
      // A lost piece makes the sum too small and an overlap makes it too large.
      EXPECT_NEAR(pieces, fan, 1e-9);
    }
    // Guards against a pass in which the rail checks above never ran.
    EXPECT_GT(railParts, 0);
    // The carom table has no pocket mouths; the pocket tables have them at every jaw.
    if (kind == TABLE_BILLIARDS)
      EXPECT_EQ(mouthParts, 0);
    else
      EXPECT_GT(mouthParts, 0);
  }
}

TEST_F(ShadowsTest, RailShadowOnlyOnTheChampionshipTableSeenFromAbove) {
  for (int kind : {TABLE_CHAMP_POOL, TABLE_SNOOKER, TABLE_BAR_POOL, TABLE_BILLIARDS}) {
    SCOPED_TRACE(kind);
    SelectTable(kind);
    // At y = -3 the radius is 75 / 72 = 1.04, so a ball 0.6 past the cushion line throws a shadow
    // that lies on the rail and reaches about 0.44 back over the cloth.
    const double x = tableState.tableGeometry.tableHalfWidth + 0.6;
    Place(9, x, -3.0, -10.0);
    BuildBallShadows();
    LookAt(x + 30, -40, -10.01, x, 0, -10);
    // Runs for its effect, not its count: cutting the fan for the cloth is what leaves the rail
    // pieces for DrawRailShadow.
    Submitted([] { DrawBallShadow(9); });
    const int rail = Submitted([] { DrawRailShadow(9); });
    if (kind == TABLE_CHAMP_POOL)
      EXPECT_GT(rail, 0);
    else
      EXPECT_EQ(rail, 0);
  }
  // From low outside the rail, below the cushion top's plane, the rail shadow is not drawn.
  SelectTable(TABLE_CHAMP_POOL);
  const double x = tableState.tableGeometry.tableHalfWidth + 0.6;
  Place(9, x, -3.0, -10.0);
  BuildBallShadows();
  // Ball and shadow match the championship case above; only the eye has moved, down to y = 0, so
  // the zero comes from the view alone.
  LookAt(x + 40, 0.0, -10.01, x, 0, -10);
  Submitted([] { DrawBallShadow(9); });
  EXPECT_EQ(Submitted([] { DrawRailShadow(9); }), 0);
}
