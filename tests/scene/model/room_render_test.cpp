// The generated rooms drawn through the real renderer: a racked table from several eyes, with
// the frame's depth order checked against a depth-buffered reference of the same polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/motion.h"
#include "core/table_kind.h"
#include "display/ddraw.h"
#include "display/gfx.h"
#include "game/camera.h"
#include "tests/scene/look_at.h"
#include "platform/ddraw/presenter.h"
#include "scene/ball_draw.h"
#include "scene/clip.h"
#include "scene/cue_stick.h"
#include "scene/display_list.h"
#include "scene/frame.h"
#include "scene/object_list.h"
#include "rules/match_state.h"
#include "scene/renderer.h"
#include "scene/scene_model.h"
#include "scene/scene_services.h"
#include "scene/table_geometry.h"
#include "shell/window_proc.h"

namespace {

const char* const kRooms[5] = {"", "backroom", "snooker", "hawg_pen", "corner_room"};

void Rack() {
  for (int i = 0; i < BALL_SLOTS; ++i) {
    balls[i] = TableBall{};
    balls[i].phase = i < 16 ? 1 : PHASE_OFF_TABLE;
    balls[i].orient[0] = 1;
    balls[i].changed = 1;
    balls[i].colour = uint8_t(BALL_RAMP_FIRST + 16 * (i % 9));
    balls[i].pattern = i > 8 ? 1 : 0;
  }
  balls[0].pos[2] = -tableGeometry.tableHalfLength / 2;
  int n = 1;
  for (int row = 0; row < 5; ++row)
    for (int k = 0; k <= row && n < 16; ++k, ++n) {
      balls[n].pos[0] = (k - row / 2.0) * 2.0;
      balls[n].pos[2] = tableGeometry.tableHalfLength / 2 + row * 1.7320508;
      const double a = 0.4 * n;
      balls[n].orient[0] = std::cos(a);
      balls[n].orient[2] = std::sin(a);
    }
}

class RoomRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDFaultsReset();
    DDDesktopSetSize(1024, 768);
    DDDesktopSetBitsPerPixel(16);
    PresenterSetClientSize(640, 480);
    fullScreen = 0;
    rendererFolder = BZ_BIN_DIR;
    fAppActive = 1;
    ASSERT_EQ(GfxInit(), 0);
    ASSERT_NE(SelectRenderer(0, 0, 16), nullptr);
    ASSERT_EQ(DDSetMode(640, 480, 16, 0), 0);
    viewWidth = viewHeight = 0;
    GfxRecalcLayout();
    list.assign(DISPLAY_LIST_BUFFER_BYTES, 0);
    displayListBuffer = list.data();
    noTextures = 0;
    cueVisibleF = 0;
    drawBackground = 1;
    Init3DModels();
    SetCueMaterials(16);
    SetBallDrawMode(0);
  }
  void TearDown() override {
    displayListBuffer = nullptr;
    GfxTerm();
    DrvClose();
  }
  void Load(int kind) {
    viewCentreX = viewWidth / 2;
    viewCentreY = viewHeight / 2;
    focalLength = viewWidth * 0.8;
    GfxRecalcLayout();
    const std::string path = std::string(BZ_DATA_DIR) + "/scene/" + kRooms[kind] + "_16.scn";
    ASSERT_EQ(LoadSceneFile(path.c_str(), 1), 0);
    Rack();
  }
  // BZ_SCENE_DUMP=folder writes each frame as a PPM picture for a look by eye.
  void Dump(const std::string& name) {
    const char* folder = std::getenv("BZ_SCENE_DUMP");
    if (!folder) return;
    int pitch = 0, w = 0, h = 0;
    uint8_t* m = DDSurfMemory(FrontBuffer, &pitch);
    DDSurfGetSize(FrontBuffer, &w, &h);
    std::FILE* f = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6 %d %d 255\n", w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint16_t v;
        std::memcpy(&v, m + y * pitch + x * 2, 2);
        uint8_t rgb[3] = {uint8_t((v >> 11) << 3), uint8_t(((v >> 5) & 63) << 2), uint8_t((v & 31) << 3)};
        std::fwrite(rgb, 1, 3, f);
      }
    std::fclose(f);
  }
  // The view's pixels as shown.
  std::vector<uint16_t> Shown() const {
    int pitch = 0;
    uint8_t* m = DDSurfMemory(FrontBuffer, &pitch);
    std::vector<uint16_t> out;
    for (int y = 0; y < viewRect.height; ++y)
      for (int x = 0; x < viewRect.width; ++x) {
        uint16_t v;
        std::memcpy(&v, m + (viewRect.y + y) * pitch + (viewRect.x + x) * 2, 2);
        out.push_back(v);
      }
    return out;
  }
  // A full redraw onto a cleared back buffer, as shown.
  std::vector<uint16_t> FreshFrame() {
    EXPECT_EQ(DDFillRect(GfxRect{0, 0, 768, 1024}, SURF_BACK, 0, 0), 1);
    sceneDirtyF = 1;
    DrawFrame();
    return Shown();
  }
  std::vector<uint8_t> list;
};

}  // namespace

TEST_F(RoomRenderTest, EveryRoomDrawsFromTheUsualViews) {
  for (int kind = 1; kind <= 4; ++kind) {
    Load(kind);
    const double hl = tableGeometry.tableHalfLength;
    struct View {
      const char* name;
      double e[3], t[3];
    } views[] = {{"default", {0, -40, -hl - 60}, {0, 0, 0}},
                 {"overhead", {0.01, -110, -0.01}, {0, 0, 0}},
                 {"low_rail", {8, -4, -hl - 16}, {0, 0, hl / 3}},
                 {"corner", {-40, -25, hl + 30}, {0, 0, 0}},
                 {"rack", {3, -9, hl / 2 - 12}, {0, 0, hl / 2 + 3}}};
    for (const View& v : views) {
      SCOPED_TRACE(std::string(kRooms[kind]) + " " + v.name);
      LookAt(v.e[0], v.e[1], v.e[2], v.t[0], v.t[1], v.t[2]);
      DrawFrame();
      Dump(std::string(kRooms[kind]) + "_" + v.name);
    }
  }
}

namespace {

// The colour a depth-buffered renderer would show at a pixel: the nearest front-facing scene
// polygon along the pixel's ray, beyond the near plane; 0 when none.
uint16_t ReferencePixel(int px, int py) {
  const double dx = (px + 0.5 - viewCentreXf) / projScaleX, dy = (py + 0.5 - viewCentreYf) / projScaleY;
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = cameraRight[k] * dx + cameraUp[k] * dy + cameraForward[k];
  double best = 1e30;
  uint16_t colour = 0;
  for (int l = 1; l <= bspLeafCount; ++l) {
    const BspLeaf& leaf = bspLeaves[l];
    if (&leaf == excludedLeaf || !leaf.vertexList) continue;
    for (int i = 0; i < leaf.polygonCount; ++i) {
      const ScenePolygon& p = leaf.polygons[i];
      if (&leaf == clothLeaf && i > 0) continue;
      const double* n = leaf.planeList->normals[p.plane];
      const double eyeProduct = n[0] * cameraEye[0] + n[1] * cameraEye[1] + n[2] * cameraEye[2];
      if (!(eyeProduct > p.planeOffset)) continue;
      const double nd = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
      if (nd >= 0) continue;
      const double t = (p.planeOffset - eyeProduct) / nd;  // depth along forward (d.forward = 1)
      if (t < nearPlane || t >= best) continue;
      const double hit[3] = {cameraEye[0] + t * d[0], cameraEye[1] + t * d[1], cameraEye[2] + t * d[2]};
      bool inside = true;
      for (int k = 0; k < p.count && inside; ++k) {
        const double* a = leaf.vertexList->vertices[p.indices[k]];
        const double* b = leaf.vertexList->vertices[p.indices[(k + 1) % p.count]];
        const double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double h[3] = {hit[0] - a[0], hit[1] - a[1], hit[2] - a[2]};
        const double c[3] = {e[1] * h[2] - e[2] * h[1], e[2] * h[0] - e[0] * h[2], e[0] * h[1] - e[1] * h[0]};
        if (c[0] * n[0] + c[1] * n[1] + c[2] * n[2] < -1e-9) inside = false;
      }
      if (!inside) continue;
      best = t;
      colour = uint16_t(leaf.materials[i].colour);
    }
  }
  return colour;
}

}  // namespace

TEST_F(RoomRenderTest, PainterOrderMatchesADepthBufferedReference) {
  shadedTable = 0;
  noTextures = 1;
  for (int kind : {1, 2, 3, 4}) {
    Load(kind);
    for (TableBall& b : balls) b.phase = PHASE_OFF_TABLE;
    int views = 0;
    for (double x : {-34.0, -6.0, 0.0, 28.0})
      for (double y : {-30.0, -8.0, -1.5, -0.2})
        for (double z : {-50.0, -10.0, 45.0}) {
          if (x * x + y * y + z * z > 62.0 * 62.0) continue;
          SCOPED_TRACE(std::string(kRooms[kind]) + " eye " + std::to_string(x) + " " + std::to_string(y) + " " +
                       std::to_string(z));
          LookAt(x, y, z, 0, 0.5, 0);
          ASSERT_EQ(DDFillRect(GfxRect{0, 0, 768, 1024}, SURF_BACK, 0, 0), 1);
          DrawFrame();
          int pitch = 0;
          uint8_t* m = DDSurfMemory(FrontBuffer, &pitch);
          long differ = 0, total = 0;
          const char* dumpFolder = std::getenv("BZ_SCENE_DUMP");
          std::FILE* dump = nullptr;
          if (dumpFolder && kind == 1) {
            dump = std::fopen((std::string(dumpFolder) + "/diff_" + std::to_string(views) + ".ppm").c_str(), "wb");
            if (dump) std::fprintf(dump, "P6 %d %d 255\n", (viewRect.width + 1) / 2 * 2, (viewRect.height + 1) / 2);
          }
          for (int py = 0; py < viewRect.height; py += 2)
            for (int px = 0; px < viewRect.width; px += 2) {
              uint16_t shown;
              std::memcpy(&shown, m + (viewRect.y + py) * pitch + (viewRect.x + px) * 2, 2);
              const uint16_t want = ReferencePixel(px, py);
              differ += shown != want;
              ++total;
              if (dump) {
                for (uint16_t v : {shown, want}) {
                  uint8_t rgb[3] = {uint8_t((v >> 11) << 3), uint8_t(((v >> 5) & 63) << 2), uint8_t((v & 31) << 3)};
                  std::fwrite(rgb, 1, 3, dump);
                }
              }
            }
          if (dump) std::fclose(dump);
          EXPECT_LT(double(differ) / double(total), 0.04) << differ << " of " << total;
          ++views;
        }
    EXPECT_GT(views, 8);
  }
  shadedTable = 1;
}

TEST_F(RoomRenderTest, CueCutBetweenBallsCoversTheWholeCueOnce) {
  Load(1);
  ballShadowsF = 0;  // the balls' shadows fall beside them on the cloth; this compares the cue
  for (TableBall& b : balls) b.phase = PHASE_OFF_TABLE;
  balls[0].phase = 1;
  balls[0].pos[0] = 0;
  balls[0].pos[2] = 0;
  matchState.aimDirection[0] = 0;
  matchState.aimDirection[1] = 0;
  matchState.aimDirection[2] = 1;
  matchState.cueDistance = 1.5;
  matchState.cueElevation = 0.15;
  matchState.tipOffsetX = matchState.tipOffsetY = 0;
  cueVisibleF = 1;
  GfxRecalcLayout();
  focalLength = viewWidth * 0.6;
  LookAt(-30, -25, 20, 0, 0, 15);
  auto frame = [&]() { return FreshFrame(); };
  const std::vector<uint16_t> whole = frame();
  // Balls at depths along the cue but beside it on screen cut the cue into pieces.
  const double hx = cueButtCentre[0] - cueTipCentre[0], hz = cueButtCentre[2] - cueTipCentre[2];
  const double len = std::hypot(hx, hz);
  for (int i = 0; i < 4; ++i) {
    const double f = 0.2 + 0.2 * i;
    balls[1 + i].phase = 1;
    balls[1 + i].pos[0] = cueTipCentre[0] + f * hx - hz / len * 6.0;
    balls[1 + i].pos[2] = cueTipCentre[2] + f * hz + hx / len * 6.0;
  }
  const std::vector<uint16_t> cut = frame();
  Dump("cue_cut");
  EXPECT_GT(cueCutCount, 2);
  int differ = 0, cuePixels = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    const int x = int(i) % viewRect.width, y = int(i) / viewRect.width;
    bool nearBall = false;
    for (int b = 1; b <= 4; ++b)
      for (int k = 0; k < OBJECT_LIST_MAX && objectList[k]; ++k)
        if (objectList[k]->index == b) {
          const double dx = x - objectList[k]->screenX / 256.0, dy = y - objectList[k]->screenY / 256.0;
          const double r = objectList[k]->radius / 256.0 + 3;
          nearBall |= dx * dx + dy * dy < r * r;
        }
    if (nearBall) continue;
    differ += whole[i] != cut[i];
    cuePixels += whole[i] != 0;
  }
  EXPECT_LT(differ, 12) << "of " << cuePixels;
  cueVisibleF = 0;
  ballShadowsF = 1;
}

namespace {

// Sum of the screen areas (pixels) of the polygons recorded in a display list.
double RecordedArea(const uint32_t* p, const uint32_t* end, int* polygons) {
  double total = 0;
  *polygons = 0;
  auto area = [](const uint32_t* xy, int n, int stride) {
    double a = 0;
    for (int i = 0; i < n; ++i) {
      const double x0 = int32_t(xy[i * stride]) / 65536.0, y0 = int32_t(xy[i * stride + 1]) / 65536.0;
      const int j = (i + 1) % n;
      const double x1 = int32_t(xy[j * stride]) / 65536.0, y1 = int32_t(xy[j * stride + 1]) / 65536.0;
      a += x0 * y1 - x1 * y0;
    }
    return std::fabs(a) / 2;
  };
  while (p < end && *p != 0xFFFFFFFFu) {
    const int32_t kind = int32_t(p[0]);
    if (kind == DL_FLAT) {
      const int n = int(p[1]);
      total += area(p + 3, n, 2);
      p += 3 + 2 * n;
    } else if (kind == DL_TEXTURE || kind == DL_TEXTURE_TRANS) {
      const int n = int(p[1]);
      total += area(p + 3, n, 5);
      p += 3 + 5 * n;
    } else if (kind == DL_GOURAUD || kind == DL_GOURAUD_DITHER) {
      const int n = int(p[1]);
      total += area(p + 2, n, 5);
      p += 2 + 5 * n;
    } else {
      ADD_FAILURE() << "unexpected record " << kind;
      break;
    }
    ++*polygons;
  }
  return total;
}

}  // namespace

// The slices between the cuts that balls make tile the cue's table-side piece: their polygons'
// screen areas add up to the unsliced piece's, so no part is drawn twice and none is left out.
TEST_F(RoomRenderTest, CueSlicesCoverTheUnslicedCueExactlyOnce) {
  Load(1);
  for (TableBall& b : balls) b.phase = PHASE_OFF_TABLE;
  balls[0].phase = 1;
  balls[0].pos[0] = 3;
  balls[0].pos[2] = -5;
  matchState.aimDirection[0] = 0.28;
  matchState.aimDirection[1] = 0;
  matchState.aimDirection[2] = std::sqrt(1 - 0.28 * 0.28);
  matchState.cueDistance = 1.5;
  matchState.cueElevation = 0.2;
  matchState.tipOffsetX = matchState.tipOffsetY = 0;
  cueVisibleF = 1;
  GfxRecalcLayout();
  focalLength = viewWidth * 0.6;
  std::vector<uint32_t> recording(65536);
  int cutFrames = 0;
  struct View {
    double e[3], t[3];
  } views[] = {{{-30, -25, 20}, {0, 0, -15}}, {{25, -12, -40}, {0, 0, -20}}, {{3, -60, -30}, {0, 0, -20}}};
  for (const View& v : views) {
    for (int balls_beside = 0; balls_beside <= 6; balls_beside += 3) {
      SCOPED_TRACE("eye " + std::to_string(v.e[0]) + " " + std::to_string(v.e[2]) + ", " +
                   std::to_string(balls_beside) + " balls");
      for (int i = 1; i <= 6; ++i) balls[i].phase = PHASE_OFF_TABLE;
      LookAt(v.e[0], v.e[1], v.e[2], v.t[0], v.t[1], v.t[2]);
      DrawFrame();  // poses the cue for this view
      const double hx = cueButtCentre[0] - cueTipCentre[0], hz = cueButtCentre[2] - cueTipCentre[2];
      const double len = std::hypot(hx, hz);
      for (int i = 0; i < balls_beside; ++i) {
        const double f = 0.08 + 0.12 * i;
        balls[1 + i].phase = 1;
        balls[1 + i].pos[0] = cueTipCentre[0] + f * hx - hz / len * (i % 2 ? 4.0 : -5.0);
        balls[1 + i].pos[2] = cueTipCentre[2] + f * hz + hx / len * (i % 2 ? 4.0 : -5.0);
      }
      ASSERT_EQ(GfxGetSurface(SURF_BACK, 1), 1);
      RndILockFrameBuffer();
      // The whole table-side piece: one slice with no cuts.
      UpdateCueFrameGeometry();
      BuildObjectList();
      SortObjectList();
      ResetCueCuts();
      SetDisplayListLimit(recording.data() + recording.size());
      SetDisplayListWritePos(recording.data());
      StartDisplayListRecording();
      DrawCueSlice();
      EndDisplayList();
      int wholePolygons = 0;
      const double whole = RecordedArea(recording.data(), recording.data() + recording.size(), &wholePolygons);
      // The same piece cut between the balls, drawn slice by slice as the walk draws them.
      BuildObjectList();
      SortObjectList();
      SetDisplayListWritePos(recording.data());
      int slices = 0;
      for (int k = 0; k < CUE_SLICE_COUNT + objectCount; ++k) {
        const int kind = objectList[k]->kind;
        if ((kind & 3) != 2 || ((kind & 4) && !(kind & 8))) continue;
        DrawCueSlice();
        ++slices;
      }
      EndDisplayList();
      StopDisplayListRecording();
      SetDisplayListLimit(nullptr);
      RndIUnlockFrameBuffer();
      GfxReleaseSurfaceNoShow();
      int slicePolygons = 0;
      const double sliced = RecordedArea(recording.data(), recording.data() + recording.size(), &slicePolygons);
      ASSERT_GT(wholePolygons, 0);
      ASSERT_GT(whole, 100.0);
      if (slices > 1) ++cutFrames;
      EXPECT_GE(slicePolygons, wholePolygons);
      EXPECT_NEAR(sliced, whole, whole * 1e-3 + 2.0) << slices << " slices";
    }
  }
  EXPECT_GE(cutFrames, 4);
  cueVisibleF = 0;
}

TEST_F(RoomRenderTest, ReplayOfARackedTableShowsTheFullRedraw) {
  Load(1);
  cueVisibleF = 1;
  matchState.aimDirection[2] = 1;
  matchState.cueDistance = 1.5;
  matchState.cueElevation = 0.1;
  GfxRecalcLayout();
  focalLength = viewWidth * 0.8;
  LookAt(0, -30, -tableGeometry.tableHalfLength - 40, 0, 0, 0);
  auto shown = [&]() { return Shown(); };
  DrawFrame();
  ASSERT_EQ(sceneDirtyF, 0);
  const std::vector<uint16_t> full = shown();
  for (TableBall& b : balls) b.changed = 0;
  DrawFrame();
  DrawFrame();
  EXPECT_EQ(sceneDirtyF, 0);
  const std::vector<uint16_t> replay = shown();
  int differ = 0;
  for (size_t i = 0; i < full.size(); ++i) differ += full[i] != replay[i];
  EXPECT_EQ(differ, 0);
  cueVisibleF = 0;
}

// From the game's starting eye (behind the -z end, outside the room box, so every frame clears
// the view first) the room must fill the picture around the table, in the full redraw and in
// the replay frame after it: floor, walls and their fittings, not the cleared black. With the
// Background preference off the same band is left cleared: only the table is drawn.
TEST_F(RoomRenderTest, RoomFillsThePictureAroundTheTableFromTheStartingEye) {
  // Samples the picture's top band and its two side strips, which lie beyond the table here.
  auto band = [&](long* black, long* total, std::vector<uint16_t>* seen) {
    int pitch = 0;
    uint8_t* m = DDSurfMemory(FrontBuffer, &pitch);
    *black = *total = 0;
    seen->clear();
    for (int py = 0; py < viewRect.height; py += 3)
      for (int px = 0; px < viewRect.width; px += 3) {
        if (py >= viewRect.height / 5 && px >= viewRect.width / 10 && px < viewRect.width * 9 / 10) continue;
        uint16_t v;
        std::memcpy(&v, m + (viewRect.y + py) * pitch + (viewRect.x + px) * 2, 2);
        *black += v == 0;
        ++*total;
        if (std::find(seen->begin(), seen->end(), v) == seen->end() && seen->size() < 64) seen->push_back(v);
      }
  };
  for (int kind = 1; kind <= 4; ++kind) {
    Load(kind);
    const double hl = tableGeometry.tableHalfLength;
    for (double y : {-50.0, -20.0}) {
      SCOPED_TRACE(std::string(kRooms[kind]) + " eye y " + std::to_string(y));
      LookAt(0, y, -144.0 - 0.75 * hl, 0, 0, 0);
      ASSERT_EQ(EyeOutsideRoom(), 1);
      long black = 0, total = 0;
      std::vector<uint16_t> seen;
      for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(DDFillRect(GfxRect{0, 0, 768, 1024}, SURF_BACK, 0, 0), 1);
        DrawFrame();
        band(&black, &total, &seen);
        EXPECT_LT(double(black) / double(total), 0.02) << "frame " << frame << ": " << black << " of " << total;
        EXPECT_GT(seen.size(), 8u) << "frame " << frame;
      }
      Dump(std::string("start_") + kRooms[kind] + (y < -30 ? "_high" : "_low"));
      drawBackground = 0;
      sceneDirtyF = 1;
      ASSERT_EQ(DDFillRect(GfxRect{0, 0, 768, 1024}, SURF_BACK, 0x1234, 0), 1);
      DrawFrame();
      band(&black, &total, &seen);
      // What is left there is the table's own far end and rails.
      EXPECT_GT(double(black) / double(total), 0.6) << black << " of " << total;
      drawBackground = 1;
    }
  }
}

// From just above the rail tops a ball resting against the near cushion shows only above the
// near rail: the rail's wood, drawn with its section after the balls behind it, hides the rest.
TEST_F(RoomRenderTest, BallBehindTheNearRailIsHiddenByTheRail) {
  for (int kind : {1, 2, 3, 4}) {
    SCOPED_TRACE(kRooms[kind]);
    Load(kind);
    const double hl = tableGeometry.tableHalfLength, rw = tableGeometry.railWidth;
    for (TableBall& b : balls) b.phase = PHASE_OFF_TABLE;
    auto frame = [&]() { return FreshFrame(); };
    for (double eyeY : {-1.0, -1.6, -3.0}) {
      SCOPED_TRACE(eyeY);
      LookAt(0.5, eyeY, -hl - 12, 0, 0.5, -hl + 8);
      for (TableBall& b : balls) b.phase = PHASE_OFF_TABLE;
      const std::vector<uint16_t> empty = frame();
      balls[3].phase = 1;
      balls[3].pos[0] = 0.5;
      balls[3].pos[1] = 0;
      balls[3].pos[2] = -hl + 1.05;
      const std::vector<uint16_t> withBall = frame();
      // The row where the near rail's wood begins, under the ball.
      transformPoint[0] = 0.5 - cameraEye[0];
      transformPoint[1] = RAIL_TOP_Y - cameraEye[1];
      transformPoint[2] = -hl - rw - cameraEye[2];
      double cam[3];
      TransformToCamera(cam);
      int edge[2];
      ProjectToScreen(cam, edge);
      const int firstRow = edge[1] + 2;
      int changedAbove = 0, changedBelow = 0;
      for (int y = 0; y < viewRect.height; ++y)
        for (int x = 0; x < viewRect.width; ++x) {
          const size_t i = size_t(y) * viewRect.width + x;
          if (empty[i] == withBall[i]) continue;
          (y >= firstRow ? changedBelow : changedAbove)++;
        }
      EXPECT_GT(changedAbove, 50) << "the ball's top shows over the rail";
      EXPECT_EQ(changedBelow, 0) << "the ball shows through the near rail (from row " << firstRow << ")";
    }
  }
}
