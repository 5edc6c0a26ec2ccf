// The same racked table drawn at 8 bits per pixel through the palette and at 16 bits: the two
// pictures agree within what the palette and the 565 format can hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/motion.h"
#include "core/table_kind.h"
#include "display/ddraw.h"
#include "display/status_bitmaps.h"
#include "display/gfx.h"
#include "scene/view.h"
#include "platform/ddraw/presenter.h"
#include "scene/ball_draw.h"
#include "scene/clip.h"
#include "scene/cue_stick.h"
#include "scene/display_list.h"
#include "scene/frame.h"
#include "display/renderer.h"
#include "scene/scene_model.h"
#include "scene/scene_services.h"
#include "scene/table_geometry.h"
#include "shell/window_proc.h"
#include "tests/scene/look_at.h"
#include "tests/scene/racked_table.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "host/host_state.h"
#include "scene/scene_state.h"

namespace {

struct Rgb {
  int r, g, b;
};

class DepthRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDFaultsReset();
    DDDesktopSetSize(1024, 768);
    DDDesktopSetBitsPerPixel(16);
    PresenterSetClientSize(640, 480);
    displayState.rendererFolder = BZ_BIN_DIR;
    hostState.fAppActive = 1;
    list.assign(DISPLAY_LIST_BUFFER_BYTES, 0);
    frameState.displayListBuffer = list.data();
    frameState.cueVisibleF = 0;
    frameState.drawBackground = 1;
    Init3DModels();
  }
  void TearDown() override {
    frameState.displayListBuffer = nullptr;
    GfxTerm();
    DrvClose();
    displayState.fullScreen = 0;
    frameState.shadedTable = 1;
    frameState.noTextures = 0;
  }

  // A full-screen mode of that depth with the backroom loaded and racked, seen from behind the
  // head string; the frame as shown, in 8-bit colour channels.
  std::vector<Rgb> Draw(int bits) {
    displayState.fullScreen = 1;
    EXPECT_EQ(GfxInit(), 0);
    EXPECT_NE(SelectRenderer(0, 0, bits), nullptr);
    EXPECT_EQ(DDSetMode(640, 480, bits, 0), 0);
    EXPECT_EQ(displayState.bitsPerPixel, bits);
    DDCreatePalette(displayState.paletteRGB);
    displayState.viewWidth = displayState.viewHeight = 0;
    GfxRecalcLayout();
    frameState.viewCentreX = displayState.viewWidth / 2;
    frameState.viewCentreY = displayState.viewHeight / 2;
    frameState.focalLength = displayState.viewWidth * 0.8;
    GfxRecalcLayout();
    SetCueMaterials(bits);
    SetBallDrawMode(0);
    // The room in palette colours at 8 bits, in RGB colours otherwise.
    const std::string path = std::string(BZ_DATA_DIR) + "/scene/backroom" + (bits == 8 ? "_8" : "_16") + ".scn";
    EXPECT_EQ(LoadSceneFile(path.c_str(), 1), 0);
    RackForDrawing();
    LookAt(0, -40, -tableState.tableGeometry.tableHalfLength - 60, 0, 0, 0);
    EXPECT_EQ(DDFillRect(GfxRect{0, 0, 480, 640}, SURF_BACK, 0, 0), 1);
    frameState.sceneDirtyF = 1;
    DrawFrame();
    std::vector<Rgb> out = Shown(bits);
    GfxTerm();
    DrvClose();
    return out;
  }

  std::vector<Rgb> Shown(int bits) const {
    DDPaletteEntry entries[256] = {};
    if (bits == 8) DDPaletteGetEntries(DDSurfGetPalette(displayState.FrontBuffer), 0, 256, entries);
    int pitch = 0;
    const uint8_t* m = DDSurfMemory(displayState.FrontBuffer, &pitch);
    std::vector<Rgb> out;
    for (int y = 0; y < displayState.viewRect.height; ++y)
      for (int x = 0; x < displayState.viewRect.width; ++x) {
        const uint8_t* p = m + size_t(displayState.viewRect.y + y) * pitch;
        if (bits == 8) {
          const DDPaletteEntry& e = entries[p[displayState.viewRect.x + x]];
          out.push_back({e.red, e.green, e.blue});
        } else {
          uint16_t v;
          std::memcpy(&v, p + (displayState.viewRect.x + x) * 2, 2);
          out.push_back({(v >> 11) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3});
        }
      }
    return out;
  }

  // BZ_SCENE_DUMP=folder writes the picture as a PPM file for a look by eye.
  void Dump(const std::vector<Rgb>& picture, const char* name) const {
    const char* folder = std::getenv("BZ_SCENE_DUMP");
    if (!folder) return;
    std::FILE* f = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6 %d %d 255\n", int(displayState.viewRect.width), int(displayState.viewRect.height));
    for (const Rgb& c : picture) {
      const uint8_t rgb[3] = {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)};
      std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
  }

  std::vector<uint8_t> list;
};

}  // namespace

// With flat balls, flat cloth and no textures both depths draw the same polygons in the same
// palette colours: a pixel differs by the 565 rounding of its colour, except on the cushions'
// noses, which only the deeper modes light, and at shadow edges, which the 8-bit mode draws in
// one flat shade.
TEST_F(DepthRenderTest, EightBitFrameMatchesTheSixteenBitFrameOfTheSameScene) {
  frameState.shadedTable = 0;
  frameState.noTextures = 1;
  const std::vector<Rgb> deep = Draw(16);
  Dump(deep, "depth16");
  const std::vector<Rgb> paletted = Draw(8);
  Dump(paletted, "depth8");
  ASSERT_EQ(deep.size(), paletted.size());
  ASSERT_FALSE(deep.empty());
  size_t close = 0, lit = 0;
  double sum = 0;
  for (size_t i = 0; i < deep.size(); ++i) {
    const Rgb& a = deep[i];
    const Rgb& b = paletted[i];
    const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    close += d <= 8;  // 565 drops the low three bits of red and blue, two of green
    sum += d;
    lit += b.r + b.g + b.b > 0;
  }
  EXPECT_GT(lit, deep.size() / 2);  // the table fills the view
  EXPECT_GT(double(close) / double(deep.size()), 0.95) << close << " of " << deep.size();
  EXPECT_LT(sum / double(deep.size()), 3.0);
}

// The parts of the 8-bit palette stay apart once a room is loaded: the banners were fitted into
// 10..25 away from the cloth shades, the panel tile sits in 66..89, and every polygon of the room
// uses the cloth shades or the room's own entries 26..65. A room scene of the other colour form
// is refused.
TEST_F(DepthRenderTest, EightBitPaletteKeepsBannersTileAndRoomApart) {
  displayState.fullScreen = 1;
  ASSERT_EQ(GfxInit(), 0);
  ASSERT_NE(SelectRenderer(0, 0, 8), nullptr);
  ASSERT_EQ(DDSetMode(640, 480, 8, 0), 0);
  const std::string folder = std::string(BZ_DATA_DIR) + "/scene/";
  for (const char* room : {"backroom", "snooker", "hawg_pen", "corner_room"}) {
    SCOPED_TRACE(room);
    EXPECT_EQ(LoadSceneFile((folder + room + "_16.scn").c_str(), 1), 2);
    ASSERT_EQ(LoadSceneFile((folder + room + "_8.scn").c_str(), 1), 0);
    ASSERT_GT(sceneModel.bspLeafCount, 0);
    for (int l = 1; l <= sceneModel.bspLeafCount; ++l)
      for (int i = 0; i < sceneModel.bspLeaves[l].polygonCount; ++i) {
        const uint32_t c = sceneModel.bspLeaves[l].materials[i].colour;
        EXPECT_TRUE(c == 18 || c == 22 || c == 27 || (c >= 26 && c <= 65)) << "leaf " << l << ": " << c;
      }
    for (const StatusBitmap& b : statusPanel.bannerBitmaps) {
      ASSERT_NE(b.image.pixels, nullptr);
      const uint8_t key = ImagePaletteBytes(b.image)[0];
      for (int p = 0; p < b.image.width * b.image.height; ++p) {
        const int v = b.image.pixels[p];
        if (v == key) continue;
        EXPECT_TRUE(v >= 11 && v <= 25 && v != 17 && v != 18 && v != 22) << v;
      }
    }
    const BmpImage& tile = statusPanel.panelBackground.image;
    ASSERT_NE(tile.pixels, nullptr);
    for (int p = 0; p < tile.width * tile.height; ++p) EXPECT_TRUE(tile.pixels[p] >= 66 && tile.pixels[p] <= 89);
  }
  // The other way round at 16 bits (refused before its header is read: it has no textures).
  GfxTerm();
  DrvClose();
  ASSERT_EQ(GfxInit(), 0);
  ASSERT_NE(SelectRenderer(0, 0, 16), nullptr);
  ASSERT_EQ(DDSetMode(640, 480, 16, 0), 0);
  EXPECT_NE(LoadSceneFile((folder + "backroom_8.scn").c_str(), 1), 0);
}
