// Frame composition: a full redraw and the replay of its recording give the same picture; a
// recording that overflows keeps the scene dirty; a frame whose lock fails draws nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/ddraw.h"
#include "display/gfx.h"
#include "platform/ddraw/presenter.h"
#include "scene/view.h"
#include "scene/clip.h"
#include "scene/display_list.h"
#include "scene/frame.h"
#include "display/pixel_ops.h"
#include "display/renderer.h"
#include "host/host.h"
#include "scene/scene_links.h"
#include "scene/scene_local.h"
#include "display/display_state.h"
#include "host/host_state.h"
#include "scene/scene_state.h"

namespace {

int sceneWalks = 0;
int extraPolygons = 0;
int liveDraws = 0;

// Cloth-like span routine: the system writes these pixels itself.
void StripeSpans(const int32_t* spans, int32_t first, int32_t last) {
  for (int y = first; y <= last; ++y) {
    int x0 = spans[2 * (y - first)], x1 = spans[2 * (y - first) + 1];
    for (int x = x0; x <= x1; ++x) displayState.pixelOps.plotPixel(PixelPoint{x, y}, uint32_t(((x ^ y) & 8) ? 0x4208 : 0x2104));
  }
}

ScreenVertex Corner(float x, float y, float z) {
  ScreenVertex v = {};
  v.x = x;
  v.y = y;
  v.z = z;
  ProjectScreenVertex(v);
  return v;
}

// The moving part: drawn live in every frame, recorded only as a deferred call.
void DrawLivePart(int32_t) {
  ++liveDraws;
  ScreenVertex q[4] = {Corner(-8, -8, 300), Corner(-8, 8, 300), Corner(8, 8, 300), Corner(8, -8, 300)};
  SuspendDisplayListRecording();
  SubmitFlatPolygon(q, 4, 200);
  ResumeDisplayListRecording();
}

}  // namespace

// A stand-in room seen through a long lens: a floor of flat and shaded tiles, a Gouraud wall
// and a textured panel, all wound to face the eye (counter-clockwise on screen).
void DrawScene() {
  ++sceneWalks;
  ScreenVertex backdrop[4] = {Corner(-1000, -1000, 2000), Corner(-1000, 1000, 2000), Corner(1000, 1000, 2000),
                              Corner(1000, -1000, 2000)};
  SubmitFlatPolygon(backdrop, 4, 60);
  int32_t shades[4][3] = {{0, 0, 0}, {0, 20 << 16, 31 << 16}, {31 << 16, 63 << 16, 31 << 16}, {31 << 16, 10 << 16, 0}};
  for (int i = -6; i < 6; ++i)
    for (int k = 0; k < 12; ++k) {
      float x = float(i) * 16.0f, z = 160.0f + float(k) * 40.0f;
      ScreenVertex tile[4] = {Corner(x, 10, z), Corner(x + 16, 10, z), Corner(x + 16, 10, z + 40),
                              Corner(x, 10, z + 40)};
      if ((i + k) & 1) {
        SubmitFlatPolygon(tile, 4, 20 + 8 * (k % 8));
      } else {
        ScreenVertex* p[4] = {&tile[0], &tile[1], &tile[2], &tile[3]};
        RndIUnlockFrameBuffer();
        ClipPolyShaded(p, 4, 0, StripeSpans);
        RndILockFrameBuffer();
      }
    }
  ScreenVertex wall[4] = {Corner(-400, 10, 640), Corner(400, 10, 640), Corner(400, -300, 640),
                          Corner(-400, -300, 640)};
  for (int i = 0; i < 4; ++i) wall[i].attributes = shades[i];
  SubmitGouraudDitherPolygon(wall, 4);
  PolygonMaterial panel{2, 0x7BEF, 0};
  ScreenVertex side[4] = {Corner(-60, -40, 400), Corner(-60, 10, 400), Corner(-60, 10, 160),
                          Corner(-60, -40, 160)};
  float uv[4][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
  for (int i = 0; i < 4; ++i) side[i].attributes = uv[i];
  SubmitMaterialPolygon(side, 4, panel);
  for (int n = 0; n < extraPolygons; ++n) {
    ScreenVertex t[3] = {Corner(0, 0, 500), Corner(1, 1, 500), Corner(1, 0, 500)};
    SubmitFlatPolygon(t, 3, 5);
  }
  RecordDeferredCall(DrawLivePart, 0);
  DrawLivePart(0);
}

namespace {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDFaultsReset();
    DDDesktopSetSize(1024, 768);
    DDDesktopSetBitsPerPixel(16);
    PresenterSetClientSize(640, 480);
    displayState.fullScreen = 0;
    displayState.rendererFolder = BZ_BIN_DIR;
    hostState.fAppActive = 1;
    frameState.cameraEye[0] = 0;
    frameState.cameraEye[1] = -40;
    frameState.cameraEye[2] = -100;
    ASSERT_EQ(GfxInit(), 0);
    ASSERT_NE(SelectRenderer(0, 0, 16), nullptr);
    ASSERT_EQ(DDSetMode(640, 480, 16, 0), 0);
    displayState.viewWidth = displayState.viewHeight = 0;
    GfxRecalcLayout();
    for (int i = 0; i < 256; ++i) displayState.paletteRGB[i][0] = displayState.paletteRGB[i][1] = displayState.paletteRGB[i][2] = uint8_t(i);
    DDSetColorTable(displayState.paletteRGB);
    list.assign(DISPLAY_LIST_BUFFER_BYTES, 0);
    frameState.displayListBuffer = list.data();
    sceneWalks = liveDraws = extraPolygons = 0;
  }
  void TearDown() override {
    frameState.displayListBuffer = nullptr;
    GfxTerm();
    DrvClose();
  }
  std::vector<uint8_t> Back() {
    int pitch = 0;
    uint8_t* m = DDSurfMemory(BackBuffer, &pitch);
    return std::vector<uint8_t>(m, m + size_t(pitch) * 768);
  }
  // BZ_FRAME_DUMP=path writes the front surface as a PPM picture for a look by eye.
  void Dump() {
    const char* path = std::getenv("BZ_FRAME_DUMP");
    if (!path) return;
    int pitch = 0, w = 0, h = 0;
    uint8_t* m = DDSurfMemory(displayState.FrontBuffer, &pitch);
    DDSurfGetSize(displayState.FrontBuffer, &w, &h);
    std::FILE* f = std::fopen(path, "wb");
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
  std::vector<uint8_t> list;
};

TEST_F(FrameTest, ReplayDrawsTheSamePictureAsTheFullRedraw) {
  // The same background under both frames: the stand-in room does not cover the whole view.
  ASSERT_EQ(DDFillRect(GfxRect{0, 0, 768, 1024}, SURF_BACK, 0x5555, 0), 1);
  frameState.sceneDirtyF = 1;
  DrawFrame();
  EXPECT_EQ(frameState.sceneDirtyF, 0);
  std::vector<uint8_t> full = Back();
  // Something was drawn.
  size_t lit = 0;
  for (uint8_t b : full) lit += b != 0x55;
  EXPECT_GT(lit, full.size() / 20);
  ASSERT_EQ(DDFillRect(GfxRect{0, 0, 768, 1024}, SURF_BACK, 0x5555, 0), 1);
  DrawFrame();
  EXPECT_EQ(sceneWalks, 1);  // replayed, not walked again
  EXPECT_EQ(liveDraws, 2);   // the moving part is drawn live each frame
  EXPECT_TRUE(full == Back());
  Dump();
}

// The 3D view as shown on the front surface.
std::vector<uint16_t> ShownView() {
  std::vector<uint16_t> out;
  int pitch = 0;
  uint8_t* m = DDSurfMemory(displayState.FrontBuffer, &pitch);
  for (int y = displayState.viewRect.y; y < displayState.viewRect.y + displayState.viewRect.height; ++y)
    for (int x = displayState.viewRect.x; x < displayState.viewRect.x + displayState.viewRect.width; ++x) {
      uint16_t v;
      std::memcpy(&v, m + y * pitch + x * 2, 2);
      out.push_back(v);
    }
  return out;
}

TEST_F(FrameTest, SwitchingToFullScreenAndBackShowsTheSameFrame) {
  frameState.sceneDirtyF = 1;
  DrawFrame();
  std::vector<uint16_t> inWindow = ShownView();
  ASSERT_EQ(GfxFullScreenMode(640, 480, 16, 0), 1);
  EXPECT_EQ(frameState.sceneDirtyF, 1);
  DrawFrame();
  EXPECT_TRUE(ShownView() == inWindow);
  ASSERT_EQ(GfxWindowMode(), 1);
  DrawFrame();
  EXPECT_TRUE(ShownView() == inWindow);
  Dump();
}

TEST_F(FrameTest, OverflowingRecordingKeepsTheSceneDirty) {
  extraPolygons = 30000;  // more than the display-list buffer holds
  frameState.sceneDirtyF = 1;
  DrawFrame();
  EXPECT_EQ(frameState.sceneDirtyF, 1);
  EXPECT_EQ(frameState.displayListOverflowF, 1);
  DrawFrame();
  EXPECT_EQ(sceneWalks, 2);
  extraPolygons = 0;
  DrawFrame();
  EXPECT_EQ(frameState.sceneDirtyF, 0);
}

TEST_F(FrameTest, FrameWhoseLockFailsDrawsNothingAndStaysDirty) {
  ASSERT_EQ(GfxGetGDI(SURF_BACK), 1);
  frameState.sceneDirtyF = 1;
  DrawFrame();
  EXPECT_EQ(sceneWalks, 0);
  EXPECT_EQ(frameState.sceneDirtyF, 1);
  GfxReleaseGDI();
}

TEST_F(FrameTest, InactiveApplicationDrawsNothing) {
  hostState.fAppActive = 0;
  DrawFrame();
  EXPECT_EQ(sceneWalks, 0);
  hostState.fAppActive = 1;
}

int previewCalls = 0;
int chatCalls = 0;

// The frame reaches the shot path preview and the chat copy only through the scene's links:
// the preview under an eye below the table top, the chat copy after every frame, shown or not;
// with no links installed it draws the same picture without them.
TEST_F(FrameTest, FrameCallsItsLinksAndDrawsWithoutThem) {
  const SceneLinks saved = sceneLinks;
  sceneLinks.drawShotPathPreview = [] { ++previewCalls; };
  sceneLinks.chatCopyAfterFlip = [] { ++chatCalls; };
  previewCalls = chatCalls = 0;
  ASSERT_EQ(DDFillRect(GfxRect{0, 0, 768, 1024}, SURF_BACK, 0x5555, 0), 1);
  frameState.sceneDirtyF = 1;
  DrawFrame();
  EXPECT_EQ(previewCalls, 1);
  EXPECT_EQ(chatCalls, 1);
  std::vector<uint8_t> linked = Back();
  DrawFrameNoSwap();
  EXPECT_EQ(previewCalls, 2);
  EXPECT_EQ(chatCalls, 2);
  frameState.cameraEye[1] = 0.5;  // above the table top: no preview
  frameState.sceneDirtyF = 1;
  DrawFrameNoSwap();
  EXPECT_EQ(previewCalls, 2);
  EXPECT_EQ(chatCalls, 3);

  sceneLinks = SceneLinks{};
  frameState.cameraEye[1] = -40;
  ASSERT_EQ(DDFillRect(GfxRect{0, 0, 768, 1024}, SURF_BACK, 0x5555, 0), 1);
  frameState.sceneDirtyF = 1;
  DrawFrame();
  EXPECT_TRUE(Back() == linked);
  sceneLinks = saved;
}

TEST_F(FrameTest, EyeOutsideTheRoomBoxCountsBoundariesAsInside) {
  struct Case {
    double x, y, z;
    int outside;
  } cases[] = {{0, -40, -100, 0}, {130, -117, 130, 0}, {130.5, 0, 0, 1}, {0, -117.5, 0, 1}, {0, 0, -131, 1}};
  for (const Case& c : cases) {
    frameState.cameraEye[0] = c.x;
    frameState.cameraEye[1] = c.y;
    frameState.cameraEye[2] = c.z;
    EXPECT_EQ(EyeOutsideRoom(), c.outside) << c.x << "," << c.y << "," << c.z;
  }
}

TEST(ShadeRamps, ARampOfTheClothColourIsFlat) {
  frameState.paletteBase = 0;
  for (auto& e : displayState.paletteRGB) e[0] = e[1] = e[2] = 0;
  displayState.paletteRGB[22][0] = 0;  // the cloth matches ramp 0's ball colour, black
  BuildShadeRamps();
  for (int k = 0; k < 16; ++k) EXPECT_EQ(displayState.paletteRGB[96 + k][0], 0) << k;
  // Ramp 8 (white ball) climbs to the ball colour at its last step.
  EXPECT_EQ(displayState.paletteRGB[96 + 16 * 8 + 15][0], 240);
  EXPECT_LT(displayState.paletteRGB[96 + 16 * 8][0], 240 / 2);
}

}  // namespace
