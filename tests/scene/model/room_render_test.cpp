// The generated rooms drawn through the real renderer: a racked table from several eyes, with
// the frame's depth order checked against a depth-buffered reference of the same polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
#include "scene/view.h"
#include "tests/scene/look_at.h"
#include "tests/scene/racked_table.h"
#include "platform/ddraw/presenter.h"
#include "scene/ball_draw.h"
#include "scene/clip.h"
#include "scene/cloth_spans.h"
#include "scene/cue_stick.h"
#include "scene/display_list.h"
#include "scene/frame.h"
#include "scene/object_list.h"
#include "rules/match_state.h"
#include "display/renderer.h"
#include "scene/scene_model.h"
#include "scene/scene_services.h"
#include "scene/table_geometry.h"
#include "scene/scene_local.h"
#include "shell/window_proc.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "host/host_state.h"
#include "scene/scene_state.h"

namespace {

const char* const kRooms[5] = {"", "backroom", "snooker", "hawg_pen", "corner_room"};

// Each leaf's bounding box (min x, y, z, max x, y, z), for a quick miss test of a ray.
std::vector<std::array<double, 6>> leafBoxes;

void BuildLeafBoxes() {
  leafBoxes.assign(size_t(sceneModel.bspLeafCount) + 1, {1e30, 1e30, 1e30, -1e30, -1e30, -1e30});
  for (int l = 1; l <= sceneModel.bspLeafCount; ++l) {
    const SceneVertexList* v = sceneModel.bspLeaves[l].vertexList;
    for (int i = 0; v && i < v->count; ++i)
      for (int k = 0; k < 3; ++k) {
        leafBoxes[size_t(l)][k] = std::min(leafBoxes[size_t(l)][k], v->vertices[i][k]);
        leafBoxes[size_t(l)][k + 3] = std::max(leafBoxes[size_t(l)][k + 3], v->vertices[i][k]);
      }
  }
}

class RoomRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDFaultsReset();
    DDDesktopSetSize(1024, 768);
    DDDesktopSetBitsPerPixel(16);
    PresenterSetClientSize(640, 480);
    displayState.fullScreen = 0;
    displayState.rendererFolder = BZ_BIN_DIR;
    hostState.fAppActive = 1;
    ASSERT_EQ(GfxInit(), 0);
    ASSERT_NE(SelectRenderer(0, 0, 16), nullptr);
    ASSERT_EQ(DDSetMode(640, 480, 16, 0), 0);
    displayState.viewWidth = displayState.viewHeight = 0;
    GfxRecalcLayout();
    list.assign(DISPLAY_LIST_BUFFER_BYTES, 0);
    frameState.displayListBuffer = list.data();
    frameState.noTextures = 0;
    frameState.cueVisibleF = 0;
    frameState.drawBackground = 1;
    Init3DModels();
    SetCueMaterials(16);
    SetBallDrawMode(0);
  }
  void TearDown() override {
    frameState.displayListBuffer = nullptr;
    GfxTerm();
    DrvClose();
  }
  void Load(int kind) {
    frameState.viewCentreX = displayState.viewWidth / 2;
    frameState.viewCentreY = displayState.viewHeight / 2;
    frameState.focalLength = displayState.viewWidth * 0.8;
    GfxRecalcLayout();
    const std::string path = std::string(BZ_DATA_DIR) + "/scene/" + kRooms[kind] + "_16.scn";
    ASSERT_EQ(LoadSceneFile(path.c_str(), 1), 0);
    BuildLeafBoxes();
    RackForDrawing();
  }
  // BZ_SCENE_DUMP=folder writes each frame as a PPM picture for a look by eye.
  void Dump(const std::string& name) {
    const char* folder = std::getenv("BZ_SCENE_DUMP");
    if (!folder) return;
    int pitch = 0, w = 0, h = 0;
    uint8_t* m = DDSurfMemory(displayState.FrontBuffer, &pitch);
    DDSurfGetSize(displayState.FrontBuffer, &w, &h);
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
    uint8_t* m = DDSurfMemory(displayState.FrontBuffer, &pitch);
    std::vector<uint16_t> out;
    for (int y = 0; y < displayState.viewRect.height; ++y)
      for (int x = 0; x < displayState.viewRect.width; ++x) {
        uint16_t v;
        std::memcpy(&v, m + (displayState.viewRect.y + y) * pitch + (displayState.viewRect.x + x) * 2, 2);
        out.push_back(v);
      }
    return out;
  }
  // A full redraw onto a cleared back buffer, as shown.
  std::vector<uint16_t> FreshFrame() {
    EXPECT_EQ(DDFillRect(GfxRect{0, 0, 768, 1024}, SURF_BACK, 0, 0), 1);
    frameState.sceneDirtyF = 1;
    DrawFrame();
    return Shown();
  }
  std::vector<uint8_t> list;
};

}  // namespace

namespace {

// The world direction of a pixel's ray, scaled so that its component along the view axis is 1.
void PixelRay(int px, int py, double* d) {
  const double dx = (px + 0.5 - frameState.viewCentreXf) / frameState.projScaleX, dy = (py + 0.5 - frameState.viewCentreYf) / frameState.projScaleY;
  for (int k = 0; k < 3; ++k) d[k] = frameState.cameraRight[k] * dx + frameState.cameraUp[k] * dy + frameState.cameraForward[k];
}

bool RayMissesBox(const double* d, const std::array<double, 6>& box) {
  double t0 = 0, t1 = 1e30;
  for (int k = 0; k < 3; ++k) {
    const double lo = box[size_t(k)] - 1e-6, hi = box[size_t(k) + 3] + 1e-6;
    if (d[k] == 0) {
      if (frameState.cameraEye[k] < lo || frameState.cameraEye[k] > hi) return true;
      continue;
    }
    double a = (lo - frameState.cameraEye[k]) / d[k], b = (hi - frameState.cameraEye[k]) / d[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  return t0 > t1;
}

// What a depth-buffered renderer would show at a pixel: the nearest front-facing scene polygon
// along the pixel's ray, beyond the near plane. Returns its depth (1e30 when none) and colour.
double ReferenceHit(int px, int py, uint16_t* shown) {
  double d[3];
  PixelRay(px, py, d);
  double best = 1e30;
  uint16_t colour = 0;
  for (int l = 1; l <= sceneModel.bspLeafCount; ++l) {
    const BspLeaf& leaf = sceneModel.bspLeaves[l];
    if (&leaf == sceneModel.excludedLeaf || !leaf.vertexList) continue;
    if (size_t(l) < leafBoxes.size() && RayMissesBox(d, leafBoxes[size_t(l)])) continue;
    for (int i = 0; i < leaf.polygonCount; ++i) {
      const ScenePolygon& p = leaf.polygons[i];
      if (&leaf == sceneModel.clothLeaf && i > 0) continue;
      const double* n = leaf.planeList->normals[p.plane];
      const double eyeProduct = n[0] * frameState.cameraEye[0] + n[1] * frameState.cameraEye[1] + n[2] * frameState.cameraEye[2];
      if (!(eyeProduct > p.planeOffset)) continue;
      const double nd = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
      if (nd >= 0) continue;
      const double t = (p.planeOffset - eyeProduct) / nd;  // depth along forward (d.forward = 1)
      if (t < frameState.nearPlane || t >= best) continue;
      const double hit[3] = {frameState.cameraEye[0] + t * d[0], frameState.cameraEye[1] + t * d[1], frameState.cameraEye[2] + t * d[2]};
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
  *shown = colour;
  return best;
}

// The colour of the nearest scene polygon at a pixel; 0 when none.
uint16_t ReferencePixel(int px, int py) {
  uint16_t colour = 0;
  ReferenceHit(px, py, &colour);
  return colour;
}

// Depth at which a pixel's ray meets a sphere about c; 1e30 when it misses.
double SphereHit(int px, int py, const double* c, double radius) {
  double d[3];
  PixelRay(px, py, d);
  const double o[3] = {frameState.cameraEye[0] - c[0], frameState.cameraEye[1] - c[1], frameState.cameraEye[2] - c[2]};
  const double a = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  const double b = o[0] * d[0] + o[1] * d[1] + o[2] * d[2];
  const double q = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - radius * radius;
  const double disc = b * b - a * q;
  if (disc < 0) return 1e30;
  const double t = (-b - std::sqrt(disc)) / a;
  return t > 0 ? t : 1e30;
}

}  // namespace

namespace {

// Whether a 565 pixel is one of the shaded cloth's colours: a ramp entry give or take the
// dither's step in each channel.
bool IsClothPixel(uint16_t v) {
  const int r = (v >> 11) << 3, g = ((v >> 5) & 63) << 2, b = (v & 31) << 3;
  for (uint32_t w : sceneModel.clothRamp) {
    const int rr = int((w >> 8) & 255), gg = int((w >> 16) & 255), bb = int((w >> 24) & 255);
    if (std::abs(r - rr) <= 10 && std::abs(g - gg) <= 6 && std::abs(b - bb) <= 10) return true;
  }
  return false;
}

// Where a world point lands on the view and its depth along the view axis; false when it is
// behind the eye or not a few pixels inside the view.
bool ProjectPoint(const double* p, int at[2], double* depth) {
  for (int j = 0; j < 3; ++j) frameState.transformPoint[j] = p[j] - frameState.cameraEye[j];
  double cam[3];
  TransformToCamera(cam);
  if (cam[2] <= frameState.nearPlane) return false;
  ProjectToScreen(cam, at);
  *depth = cam[2];
  return at[0] >= 3 && at[1] >= 3 && at[0] < displayState.viewRect.width - 3 && at[1] < displayState.viewRect.height - 3;
}

// The nearest on-table ball whose sphere (a little enlarged) a pixel's ray meets; -1 when none.
int BallAtPixel(int px, int py, double* depth) {
  int best = -1;
  *depth = 1e30;
  for (int i = 0; i < BALL_SLOTS; ++i) {
    if (simState.balls[i].phase == PHASE_OFF_TABLE) continue;
    const double t = SphereHit(px, py, simState.balls[i].pos, 1.25);
    if (t < *depth) *depth = t, best = i;
  }
  return best;
}

}  // namespace

// Every room from the usual eyes: the cloth, the balls and the rails show where the view's
// projection puts them, and the picture is a full one, not a blank or a flat fill.
TEST_F(RoomRenderTest, EveryRoomDrawsFromTheUsualViews) {
  for (int kind = 1; kind <= 4; ++kind) {
    Load(kind);
    const double hl = tableState.tableGeometry.tableHalfLength, hw = tableState.tableGeometry.tableHalfWidth;
    const double rw = tableState.tableGeometry.railWidth;
    // The balls and rails in view are checked from every eye; each kind shows from some of them.
    struct View {
      const char* name;
      double e[3], t[3];
      double clothShare;  // the least share of the picture the cloth covers from this eye
    } views[] = {{"default", {0, -40, -hl - 60}, {0, 0, 0}, 0.15},
                 {"overhead", {0.01, -110, -0.01}, {0, 0, 0}, 0.15},
                 {"low_rail", {8, -4, -hl - 16}, {0, 0, hl / 3}, 0.05},
                 {"corner", {-40, -25, hl + 30}, {0, 0, 0}, 0.15},
                 {"rack", {3, -9, hl / 2 - 12}, {0, 0, hl / 2 + 3}, 0.05}};
    // The rails' flat wooden tops half way across, along each rail and by the corners.
    const double top = (rw + tableState.tableGeometry.railOuterWidth / tableState.tableGeometry.ballRadiusInches) / 2;
    std::vector<std::array<double, 3>> railPoints;
    for (double f : {-0.9, -0.5, 0.5, 0.9}) {
      railPoints.push_back({f * hw, RAIL_TOP_Y, hl + top});
      railPoints.push_back({f * hw, RAIL_TOP_Y, -hl - top});
      railPoints.push_back({hw + top, RAIL_TOP_Y, f * hl});
      railPoints.push_back({-hw - top, RAIL_TOP_Y, f * hl});
    }
    int ballsChecked = 0, railChecked = 0;
    for (const View& v : views) {
      SCOPED_TRACE(std::string(kRooms[kind]) + " " + v.name);
      RackForDrawing();
      LookAt(v.e[0], v.e[1], v.e[2], v.t[0], v.t[1], v.t[2]);
      const std::vector<uint16_t> shown = FreshFrame();
      Dump(std::string(kRooms[kind]) + "_" + v.name);
      auto pixel = [&](const int at[2]) { return shown[size_t(at[1]) * displayState.viewRect.width + size_t(at[0])]; };

      // A full picture: many colours, the cloth's share of it, little left cleared.
      std::vector<uint16_t> colours;
      long cloth = 0, cleared = 0;
      for (uint16_t p : shown) {
        cloth += IsClothPixel(p);
        cleared += p == 0;
        if (colours.size() < 64 && std::find(colours.begin(), colours.end(), p) == colours.end()) colours.push_back(p);
      }
      const double total = double(shown.size());
      EXPECT_GE(colours.size(), 5u);
      EXPECT_GT(cloth / total, v.clothShare) << cloth << " of " << total;
      EXPECT_LT(cleared / total, 0.05) << cleared << " of " << total;

      // Points of the cloth that nothing hides show the cloth's colour.
      int clothChecked = 0;
      // Off the long centre line, where the spots lie.
      for (int ix = -9; ix <= 8; ++ix)
        for (int iz = -19; iz <= 19; ++iz) {
          const double fx = (ix + 0.5) * 0.1, fz = iz * 0.05;
          const double p[3] = {fx * hw, CLOTH_Y, fz * hl};
          int at[2];
          double depth;
          if (!ProjectPoint(p, at, &depth)) continue;
          double ballDepth;
          if (BallAtPixel(at[0], at[1], &ballDepth) != -1 && ballDepth < depth + 2) continue;
          uint16_t colour;
          if (ReferenceHit(at[0], at[1], &colour) < depth - 0.05) continue;  // behind a rail
          ++clothChecked;
          EXPECT_TRUE(IsClothPixel(pixel(at))) << "cloth at " << fx << " " << fz << " shows " << pixel(at);
        }
      EXPECT_GE(clothChecked, 1);

      // Ball centres in view and in front of the table show a ball: not cloth, not cleared, and
      // gone when the balls are taken off.
      std::vector<std::array<int, 2>> ballPixels;
      for (int i = 0; i < 16; ++i) {
        int at[2];
        double depth;
        if (!ProjectPoint(simState.balls[i].pos, at, &depth)) continue;
        double nearest;
        if (BallAtPixel(at[0], at[1], &nearest) != i) continue;
        // The disc's middle, clear of the other balls' outlines in front of it.
        uint16_t colour;
        if (ReferenceHit(at[0], at[1], &colour) < depth) continue;
        if (frameState.focalLength / depth < 3) continue;  // too small to hold a steady centre pixel
        EXPECT_FALSE(IsClothPixel(pixel(at))) << "ball " << i << " at " << at[0] << " " << at[1];
        ballPixels.push_back({at[0], at[1]});
      }
      ballsChecked += int(ballPixels.size());

      // Rail tops that nothing hides are drawn, and not in the cloth's colours.
      for (const auto& point : railPoints) {
        const double* p = point.data();
        int at[2];
        double depth;
        if (!ProjectPoint(p, at, &depth)) continue;
        double ballDepth;
        if (BallAtPixel(at[0], at[1], &ballDepth) != -1 && ballDepth < depth) continue;
        uint16_t colour;
        if (ReferenceHit(at[0], at[1], &colour) < depth - 0.05) continue;
        ++railChecked;
        EXPECT_NE(pixel(at), 0) << "rail at " << p[0] << " " << p[2];
        EXPECT_FALSE(IsClothPixel(pixel(at))) << "rail at " << p[0] << " " << p[2];
      }

      for (TableBall& b : simState.balls) b.phase = PHASE_OFF_TABLE;
      const std::vector<uint16_t> bare = FreshFrame();
      for (const auto& at : ballPixels) {
        const size_t i = size_t(at[1]) * displayState.viewRect.width + size_t(at[0]);
        EXPECT_NE(bare[i], shown[i]) << "the ball at " << at[0] << " " << at[1] << " stays without balls";
      }
    }
    EXPECT_GE(ballsChecked, 8) << kRooms[kind];
    EXPECT_GE(railChecked, 2) << kRooms[kind];
  }
}

TEST_F(RoomRenderTest, PainterOrderMatchesADepthBufferedReference) {
  frameState.shadedTable = 0;
  frameState.noTextures = 1;
  for (int kind : {1, 2, 3, 4}) {
    Load(kind);
    for (TableBall& b : simState.balls) b.phase = PHASE_OFF_TABLE;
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
          uint8_t* m = DDSurfMemory(displayState.FrontBuffer, &pitch);
          long differ = 0, total = 0;
          const char* dumpFolder = std::getenv("BZ_SCENE_DUMP");
          std::FILE* dump = nullptr;
          if (dumpFolder && kind == 1) {
            dump = std::fopen((std::string(dumpFolder) + "/diff_" + std::to_string(views) + ".ppm").c_str(), "wb");
            if (dump) std::fprintf(dump, "P6 %d %d 255\n", (displayState.viewRect.width + 1) / 2 * 2, (displayState.viewRect.height + 1) / 2);
          }
          for (int py = 0; py < displayState.viewRect.height; py += 2)
            for (int px = 0; px < displayState.viewRect.width; px += 2) {
              uint16_t shown;
              std::memcpy(&shown, m + (displayState.viewRect.y + py) * pitch + (displayState.viewRect.x + px) * 2, 2);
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
  frameState.shadedTable = 1;
}

TEST_F(RoomRenderTest, CueCutBetweenBallsCoversTheWholeCueOnce) {
  Load(1);
  frameState.ballShadowsF = 0;  // the balls' shadows fall beside them on the cloth; this compares the cue
  for (TableBall& b : simState.balls) b.phase = PHASE_OFF_TABLE;
  simState.balls[0].phase = 1;
  simState.balls[0].pos[0] = 0;
  simState.balls[0].pos[2] = 0;
  matchState.aimDirection[0] = 0;
  matchState.aimDirection[1] = 0;
  matchState.aimDirection[2] = 1;
  matchState.cueDistance = 1.5;
  matchState.cueElevation = 0.15;
  matchState.tipOffsetX = matchState.tipOffsetY = 0;
  frameState.cueVisibleF = 1;
  GfxRecalcLayout();
  frameState.focalLength = displayState.viewWidth * 0.6;
  LookAt(-30, -25, 20, 0, 0, 15);
  auto frame = [&]() { return FreshFrame(); };
  const std::vector<uint16_t> whole = frame();
  // Balls at depths along the cue but beside it on screen cut the cue into pieces.
  const double hx = frameState.cueButtCentre[0] - frameState.cueTipCentre[0], hz = frameState.cueButtCentre[2] - frameState.cueTipCentre[2];
  const double len = std::hypot(hx, hz);
  for (int i = 0; i < 4; ++i) {
    const double f = 0.2 + 0.2 * i;
    simState.balls[1 + i].phase = 1;
    simState.balls[1 + i].pos[0] = frameState.cueTipCentre[0] + f * hx - hz / len * 6.0;
    simState.balls[1 + i].pos[2] = frameState.cueTipCentre[2] + f * hz + hx / len * 6.0;
  }
  const std::vector<uint16_t> cut = frame();
  Dump("cue_cut");
  EXPECT_GT(frameState.cueCutCount, 2);
  int differ = 0, cuePixels = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    const int x = int(i) % displayState.viewRect.width, y = int(i) / displayState.viewRect.width;
    bool nearBall = false;
    for (int b = 1; b <= 4; ++b)
      for (int k = 0; k < OBJECT_LIST_MAX && frameState.objectList[k]; ++k)
        if (frameState.objectList[k]->index == b) {
          const double dx = x - frameState.objectList[k]->screenX / 256.0, dy = y - frameState.objectList[k]->screenY / 256.0;
          const double r = frameState.objectList[k]->radius / 256.0 + 3;
          nearBall |= dx * dx + dy * dy < r * r;
        }
    if (nearBall) continue;
    differ += whole[i] != cut[i];
    cuePixels += whole[i] != 0;
  }
  EXPECT_LT(differ, 12) << "of " << cuePixels;
  frameState.cueVisibleF = 0;
  frameState.ballShadowsF = 1;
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
  for (TableBall& b : simState.balls) b.phase = PHASE_OFF_TABLE;
  simState.balls[0].phase = 1;
  simState.balls[0].pos[0] = 3;
  simState.balls[0].pos[2] = -5;
  matchState.aimDirection[0] = 0.28;
  matchState.aimDirection[1] = 0;
  matchState.aimDirection[2] = std::sqrt(1 - 0.28 * 0.28);
  matchState.cueDistance = 1.5;
  matchState.cueElevation = 0.2;
  matchState.tipOffsetX = matchState.tipOffsetY = 0;
  frameState.cueVisibleF = 1;
  GfxRecalcLayout();
  frameState.focalLength = displayState.viewWidth * 0.6;
  std::vector<uint32_t> recording(65536);
  int cutFrames = 0;
  struct View {
    double e[3], t[3];
  } views[] = {{{-30, -25, 20}, {0, 0, -15}}, {{25, -12, -40}, {0, 0, -20}}, {{3, -60, -30}, {0, 0, -20}}};
  for (const View& v : views) {
    for (int balls_beside = 0; balls_beside <= 6; balls_beside += 3) {
      SCOPED_TRACE("eye " + std::to_string(v.e[0]) + " " + std::to_string(v.e[2]) + ", " +
                   std::to_string(balls_beside) + " balls");
      for (int i = 1; i <= 6; ++i) simState.balls[i].phase = PHASE_OFF_TABLE;
      LookAt(v.e[0], v.e[1], v.e[2], v.t[0], v.t[1], v.t[2]);
      DrawFrame();  // poses the cue for this view
      const double hx = frameState.cueButtCentre[0] - frameState.cueTipCentre[0], hz = frameState.cueButtCentre[2] - frameState.cueTipCentre[2];
      const double len = std::hypot(hx, hz);
      for (int i = 0; i < balls_beside; ++i) {
        const double f = 0.08 + 0.12 * i;
        simState.balls[1 + i].phase = 1;
        simState.balls[1 + i].pos[0] = frameState.cueTipCentre[0] + f * hx - hz / len * (i % 2 ? 4.0 : -5.0);
        simState.balls[1 + i].pos[2] = frameState.cueTipCentre[2] + f * hz + hx / len * (i % 2 ? 4.0 : -5.0);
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
      for (int k = 0; k < CUE_SLICE_COUNT + frameState.objectCount; ++k) {
        const int kind = frameState.objectList[k]->kind;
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
  frameState.cueVisibleF = 0;
}

TEST_F(RoomRenderTest, ReplayOfARackedTableShowsTheFullRedraw) {
  Load(1);
  frameState.cueVisibleF = 1;
  matchState.aimDirection[2] = 1;
  matchState.cueDistance = 1.5;
  matchState.cueElevation = 0.1;
  GfxRecalcLayout();
  frameState.focalLength = displayState.viewWidth * 0.8;
  LookAt(0, -30, -tableState.tableGeometry.tableHalfLength - 40, 0, 0, 0);
  auto shown = [&]() { return Shown(); };
  DrawFrame();
  ASSERT_EQ(frameState.sceneDirtyF, 0);
  const std::vector<uint16_t> full = shown();
  for (TableBall& b : simState.balls) b.changed = 0;
  DrawFrame();
  DrawFrame();
  EXPECT_EQ(frameState.sceneDirtyF, 0);
  const std::vector<uint16_t> replay = shown();
  int differ = 0;
  for (size_t i = 0; i < full.size(); ++i) differ += full[i] != replay[i];
  EXPECT_EQ(differ, 0);
  frameState.cueVisibleF = 0;
}

// From the game's starting eye (behind the -z end, outside the room box, so every frame clears
// the view first) the room must fill the picture around the table, in the full redraw and in
// the replay frame after it: floor, walls and their fittings, not the cleared black. With the
// Background preference off the same band is left cleared: only the table is drawn.
TEST_F(RoomRenderTest, RoomFillsThePictureAroundTheTableFromTheStartingEye) {
  // Samples the picture's top band and its two side strips, which lie beyond the table here.
  auto band = [&](long* black, long* total, std::vector<uint16_t>* seen) {
    int pitch = 0;
    uint8_t* m = DDSurfMemory(displayState.FrontBuffer, &pitch);
    *black = *total = 0;
    seen->clear();
    for (int py = 0; py < displayState.viewRect.height; py += 3)
      for (int px = 0; px < displayState.viewRect.width; px += 3) {
        if (py >= displayState.viewRect.height / 5 && px >= displayState.viewRect.width / 10 && px < displayState.viewRect.width * 9 / 10) continue;
        uint16_t v;
        std::memcpy(&v, m + (displayState.viewRect.y + py) * pitch + (displayState.viewRect.x + px) * 2, 2);
        *black += v == 0;
        ++*total;
        if (std::find(seen->begin(), seen->end(), v) == seen->end() && seen->size() < 64) seen->push_back(v);
      }
  };
  for (int kind = 1; kind <= 4; ++kind) {
    Load(kind);
    const double hl = tableState.tableGeometry.tableHalfLength;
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
      frameState.drawBackground = 0;
      frameState.sceneDirtyF = 1;
      ASSERT_EQ(DDFillRect(GfxRect{0, 0, 768, 1024}, SURF_BACK, 0x1234, 0), 1);
      DrawFrame();
      band(&black, &total, &seen);
      // What is left there is the table's own far end and rails.
      EXPECT_GT(double(black) / double(total), 0.6) << black << " of " << total;
      frameState.drawBackground = 1;
    }
  }
}

// From just above the rail tops a ball resting against the near cushion shows only above the
// near rail: the rail's wood, drawn with its section after the balls behind it, hides the rest.
TEST_F(RoomRenderTest, BallBehindTheNearRailIsHiddenByTheRail) {
  for (int kind : {1, 2, 3, 4}) {
    SCOPED_TRACE(kRooms[kind]);
    Load(kind);
    const double hl = tableState.tableGeometry.tableHalfLength, rw = tableState.tableGeometry.railWidth;
    for (TableBall& b : simState.balls) b.phase = PHASE_OFF_TABLE;
    auto frame = [&]() { return FreshFrame(); };
    for (double eyeY : {-1.0, -1.6, -3.0}) {
      SCOPED_TRACE(eyeY);
      LookAt(0.5, eyeY, -hl - 12, 0, 0.5, -hl + 8);
      for (TableBall& b : simState.balls) b.phase = PHASE_OFF_TABLE;
      const std::vector<uint16_t> empty = frame();
      simState.balls[3].phase = 1;
      simState.balls[3].pos[0] = 0.5;
      simState.balls[3].pos[1] = 0;
      simState.balls[3].pos[2] = -hl + 1.05;
      const std::vector<uint16_t> withBall = frame();
      // The row where the near rail's wood begins, under the ball.
      frameState.transformPoint[0] = 0.5 - frameState.cameraEye[0];
      frameState.transformPoint[1] = RAIL_TOP_Y - frameState.cameraEye[1];
      frameState.transformPoint[2] = -hl - rw - frameState.cameraEye[2];
      double cam[3];
      TransformToCamera(cam);
      int edge[2];
      ProjectToScreen(cam, edge);
      const int firstRow = edge[1] + 2;
      int changedAbove = 0, changedBelow = 0;
      for (int y = 0; y < displayState.viewRect.height; ++y)
        for (int x = 0; x < displayState.viewRect.width; ++x) {
          const size_t i = size_t(y) * displayState.viewRect.width + x;
          if (empty[i] == withBall[i]) continue;
          (y >= firstRow ? changedBelow : changedAbove)++;
        }
      EXPECT_GT(changedAbove, 50) << "the ball's top shows over the rail";
      EXPECT_EQ(changedBelow, 0) << "the ball shows through the near rail (from row " << firstRow << ")";
    }
  }
}

// A ball in a pocket mouth or inside the pocket, seen from eyes all round the pocket (low ones
// just above and below the rail tops included), shows where a depth-buffered picture of the
// table and the ball shows it: the wood round the pocket's notch and the rail's jaws hide its
// lower part from behind the pocket, and nothing of the table covers the part that is in view.
TEST_F(RoomRenderTest, BallInAPocketOrdersLikeADepthBuffer) {
  // The ThreadSanitizer tree, many times slower and here only for the threads, draws every
  // fourth eye direction; the other trees draw them all.
#if defined(__SANITIZE_THREAD__)
  constexpr int kAngleStep = 4;
#else
  constexpr int kAngleStep = 1;
#endif
  frameState.shadedTable = 0;
  frameState.noTextures = 1;
  frameState.ballShadowsF = 0;
  for (int kind : {1, 2, 3}) {
    Load(kind);
    const double hw = tableState.tableGeometry.tableHalfWidth, hl = tableState.tableGeometry.tableHalfLength;
    // Eyes below the rail tops stay over the cloth or clear of the table's wood.
    const double clearX = sceneModel.tableOutlinePoints[0][0] + 5.0, clearZ = sceneModel.tableOutlinePoints[0][2] + 5.0;
    int checked = 0, failures = 0;
    std::vector<std::string> failed;
    for (int pocket = 0; pocket < POCKET_COUNT; ++pocket) {
      const double* c = tableState.cushionLines.predictPocketCentres[pocket];
      const bool side = pocket >= POCKET_SIDE_NEG_X;
      const double sx = c[0] < 0 ? -1 : 1, sz = side ? 0 : (c[2] < 0 ? -1 : 1);
      // In the mouth between the jaws, and inside the pocket beyond the cushion lines.
      const double mouth = side ? 0.3 : tableState.tableGeometry.cornerPocketOpening / 2;
      for (double depth : {-mouth, 0.5}) {
        const double ball[3] = {sx * (hw + depth), 0, sz * (hl + depth)};
        for (double dist : {8.0, 17.0})
          for (int a = 0; a < 16; a += kAngleStep)
            for (double y : {-0.15, -0.8, -2.0, -6.0}) {
              const double ang = a * 3.14159265358979 / 8;
              const double ex = ball[0] + dist * std::cos(ang), ez = ball[2] + dist * std::sin(ang);
              const bool overCloth = std::fabs(ex) < hw - 1 && std::fabs(ez) < hl - 1;
              const bool clear = std::fabs(ex) > clearX || std::fabs(ez) > clearZ;
              if (y > RAIL_TOP_Y - 0.3 && !overCloth && !clear) continue;
              const std::string at = std::string(kRooms[kind]) + " pocket " + std::to_string(pocket) + " depth " +
                                     std::to_string(depth) + " eye " + std::to_string(ex) + " " + std::to_string(y) +
                                     " " + std::to_string(ez);
              LookAt(ex, y, ez, ball[0], ball[1], ball[2]);
              for (TableBall& b : simState.balls) b.phase = PHASE_OFF_TABLE;
              const std::vector<uint16_t> without = FreshFrame();
              simState.balls[3].phase = 1;
              for (int k = 0; k < 3; ++k) simState.balls[3].pos[k] = ball[k];
              const std::vector<uint16_t> with = FreshFrame();
              // The ball's box on the screen.
              frameState.transformPoint[0] = ball[0] - frameState.cameraEye[0];
              frameState.transformPoint[1] = ball[1] - frameState.cameraEye[1];
              frameState.transformPoint[2] = ball[2] - frameState.cameraEye[2];
              double cam[3];
              TransformToCamera(cam);
              int centre[2];
              ProjectToScreen(cam, centre);
              const int r = int(frameState.focalLength / cam[2] * 1.3) + 3;
              int wrongShown = 0, wrongHidden = 0, inBall = 0;
              for (int py = std::max(0, centre[1] - r); py < std::min(int(displayState.viewRect.height), centre[1] + r); py += 4)
                for (int px = std::max(0, centre[0] - r); px < std::min(int(displayState.viewRect.width), centre[0] + r); px += 4) {
                  // Well inside the ball's outline only, clear of the disc's soft edge.
                  if (SphereHit(px, py, ball, 0.8) >= 1e30) continue;
                  ++inBall;
                  const double tb = SphereHit(px, py, ball, 1.0);
                  uint16_t colour;
                  const double ts = ReferenceHit(px, py, &colour);
                  const size_t i = size_t(py) * displayState.viewRect.width + px;
                  const bool shown = with[i] != without[i];
                  wrongShown += shown && ts < tb - 0.05;
                  wrongHidden += !shown && tb < ts - 0.05;
                }
              ASSERT_GT(inBall, 20) << at;
              // A sample or two may differ where an occluder's edge crosses the ball.
              if (wrongShown > 2 || wrongHidden > 2) {
                if (failed.size() < 8)
                  failed.push_back(at + ": of " + std::to_string(inBall) + " samples " + std::to_string(wrongShown) +
                                   " show the ball through what lies in front of it, " +
                                   std::to_string(wrongHidden) + " cover it where it is in view");
                ++failures;
              }
              ++checked;
            }
      }
    }
    EXPECT_GT(checked, 200 / kAngleStep) << kRooms[kind];
    std::string first;
    for (const std::string& f : failed) first += "\n  " + f;
    EXPECT_EQ(failures, 0) << "eyes of " << checked << ", among them:" << first;
  }
  frameState.shadedTable = 1;
  frameState.ballShadowsF = 1;
}
// A cue laid back over a rail from a ball by the cushion shows over the rail's flat wood, also
// round a corner pocket's notch: the wood lies below it.
namespace {

// Where a table point lands on the screen; false when it is not at least a pixel inside.
bool ProjectInside(const double* p, int at[2]) {
  for (int j = 0; j < 3; ++j) frameState.transformPoint[j] = p[j] - frameState.cameraEye[j];
  double cam[3];
  TransformToCamera(cam);
  ProjectToScreen(cam, at);
  return at[0] >= 1 && at[1] >= 1 && at[0] < displayState.viewRect.width - 1 && at[1] < displayState.viewRect.height - 1;
}

// Pixels of the 3x3 block round `at` that differ between two pictures.
int ChangedAround(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, const int at[2]) {
  int changed = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const size_t i = size_t(at[1] + dy) * displayState.viewRect.width + size_t(at[0] + dx);
      changed += a[i] != b[i];
    }
  return changed;
}

}  // namespace

TEST_F(RoomRenderTest, CueOverTheRailShowsOverTheRailTop) {
  Load(1);
  const double hw = tableState.tableGeometry.tableHalfWidth, hl = tableState.tableGeometry.tableHalfLength;
  const double rw = tableState.tableGeometry.railWidth;
  for (TableBall& b : simState.balls) b.phase = PHASE_OFF_TABLE;
  simState.balls[0].phase = 1;
  matchState.cueDistance = 1.5;
  matchState.cueElevation = 0.15;
  matchState.tipOffsetX = matchState.tipOffsetY = 0;
  struct Case {
    const char* name;
    double ball[2], aim[2], eye[3], target[3];
    double along;  // how far beyond the cushion line the checked point of the cue lies
  } cases[] = {{"end rail", {0, hl - 2.5}, {0, 1}, {0, -10, hl - 25}, {0, 0, hl + 8}, rw + 1.75},
               {"corner notch", {hw - 1.2, hl - 1.2}, {0.70710678, 0.70710678}, {hw - 15, -8, hl - 15},
                {hw + 4, 0, hl + 4}, 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    simState.balls[0].pos[0] = c.ball[0];
    simState.balls[0].pos[2] = c.ball[1];
    matchState.aimDirection[0] = c.aim[0];
    matchState.aimDirection[1] = 0;
    matchState.aimDirection[2] = c.aim[1];
    LookAt(c.eye[0], c.eye[1], c.eye[2], c.target[0], c.target[1], c.target[2]);
    frameState.cueVisibleF = 0;
    const std::vector<uint16_t> bare = FreshFrame();
    frameState.cueVisibleF = 1;
    const std::vector<uint16_t> cue = FreshFrame();
    // The point of the cue's axis over the wood.
    const double* tip = frameState.cueTipCentre;
    const double* butt = frameState.cueButtCentre;
    const double sideCoordinate = c.aim[1] > 0.9 ? hl + c.along : hw + c.along;
    const int k = c.aim[1] > 0.9 ? 2 : 0;
    const double f = (sideCoordinate - tip[k]) / (butt[k] - tip[k]);
    ASSERT_GT(f, 0);
    ASSERT_LT(f, 1);
    double p[3];
    for (int j = 0; j < 3; ++j) p[j] = tip[j] + f * (butt[j] - tip[j]);
    ASSERT_LT(p[1], RAIL_TOP_Y) << "the cue rises above the rail top there";
    int at[2];
    ASSERT_TRUE(ProjectInside(p, at));
    EXPECT_EQ(ChangedAround(cue, bare, at), 9) << "the cue is hidden by the wood at " << at[0] << " " << at[1];
  }
  frameState.cueVisibleF = 0;
}

// A ball flying over the end rail of the championship table casts its shadow onto the cushion's
// sloping top, seen from above the rail tops and from below them (the eye over the cloth), in
// the full redraw and in the replayed frames after it.
TEST_F(RoomRenderTest, RailShadowShowsFromEyesBelowTheRailTopsToo) {
  Load(1);
  const double hl = tableState.tableGeometry.tableHalfLength;
  for (TableBall& b : simState.balls) b.phase = PHASE_OFF_TABLE;
  simState.balls[3].phase = 1;
  simState.balls[3].pos[0] = 0;
  simState.balls[3].pos[1] = -2.5;
  simState.balls[3].pos[2] = hl + 0.8;
  // The shadow's centre lifted onto the +z cushion's top.
  const double* plane = sceneModel.cushionTopPlanes[4];
  const double shadow[3] = {0, (plane[2] - plane[0] * simState.balls[3].pos[2]) / plane[1], simState.balls[3].pos[2]};
  for (double eyeY : {-3.0, -0.2}) {
    SCOPED_TRACE(eyeY);
    LookAt(2, eyeY, hl - 14, 0, 0, hl + 1);
    frameState.ballShadowsF = 0;
    const std::vector<uint16_t> bare = FreshFrame();
    frameState.ballShadowsF = 1;
    const std::vector<uint16_t> full = FreshFrame();
    Dump(std::string("rail_shadow_") + (eyeY < -1 ? "high" : "low"));
    for (TableBall& b : simState.balls) b.changed = 0;
    DrawFrame();
    ASSERT_EQ(frameState.sceneDirtyF, 0);
    const std::vector<uint16_t> replay = Shown();
    int at[2];
    ASSERT_TRUE(ProjectInside(shadow, at));
    EXPECT_EQ(ChangedAround(full, bare, at), 9) << "no rail shadow at " << at[0] << " " << at[1];
    EXPECT_EQ(ChangedAround(replay, bare, at), 9) << "no rail shadow in the replay at " << at[0] << " " << at[1];
  }
}
