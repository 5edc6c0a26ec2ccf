// The graphics layer: one hold at a time, GDI drawing rules, bitmap slots and the layout.
#include <vector>

#include "display_test_env.h"
#include "game/camera.h"
#include "display/display_state.h"
#include "scene/scene_state.h"

namespace {

// Exercises the graphics layer and checks the result in pixels, read back with PixelAt, or in its
// global state. SetUp leaves a 640 x 480, 16-bit window with its layout worked out, so undrawn
// back buffer pixels read 0. GDI drawing needs a held context: GfxGetGDI, draw, GfxReleaseGDI, and
// then the pixels are read. Expected colours are 565 values, such as 0xF800 for red and 0x001F for
// blue.
class GfxTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_EQ(Start(0), 0);
    GfxRecalcLayout();
  }
};

// gfxFlags records the current hold. While it is set, a request of the other kind fails, and so
// does a second request for a context: holds do not nest.
TEST_F(GfxTest, FrameLockAndDeviceContextExcludeEachOther) {
  ASSERT_EQ(GfxGetGDI(SURF_BACK), 1);
  EXPECT_EQ(gfxFlags, GFX_DC_BACK);
  EXPECT_EQ(GfxGetSurface(SURF_BACK, 1), 0);
  EXPECT_EQ(GfxGetGDI(SURF_BACK), 0);
  EXPECT_EQ(GfxReleaseGDI(), 1);
  ASSERT_EQ(GfxGetSurface(SURF_BACK, 1), 1);
  EXPECT_EQ(gfxFlags, GFX_LOCK_BACK);
  EXPECT_EQ(GfxGetGDI(SURF_BACK), 0);
  EXPECT_EQ(GfxReleaseSurfaceNoShow(), 1);
  EXPECT_EQ(GfxReleaseSurfaceNoShow(), 0);
  EXPECT_EQ(lockedSurface, nullptr);
}

// Point i lies at x = 10 + i, so 65 points reach x = 74. The count is cut to 64, which ends the
// line at x = 73, and a GDI line leaves out its end pixel, so x = 72 is the last one drawn.
TEST_F(GfxTest, LineOfSixtyFivePointsDrawsSixtyFour) {
  std::vector<double> points;
  for (int i = 0; i < 65; ++i) {
    points.push_back(10.0 + i);
    points.push_back(5.7);  // truncated to row 5
  }
  ASSERT_EQ(GfxGetGDI(SURF_BACK), 1);
  GfxPlotLineGDI(points.data(), 65, 1);
  GfxReleaseGDI();
  EXPECT_EQ(PixelAt(BackBuffer, 10, 5), 0xFFFFu);
  EXPECT_EQ(PixelAt(BackBuffer, 72, 5), 0xFFFFu);  // up to the 64th point, which is left out
  EXPECT_EQ(PixelAt(BackBuffer, 73, 5), 0u);
  EXPECT_EQ(PixelAt(BackBuffer, 74, 5), 0u);
}

TEST_F(GfxTest, DrawingWithoutAHeldContextDrawsNothing) {
  GfxSetBrush(GdiRGB(255, 255, 255));
  GfxPlotRectangleGDI(GfxRect{0, 0, 10, 10}, 0);
  GfxStringGDI("x", 0, 0, GdiRGB(255, 255, 255), GdiRGB(255, 255, 255), 0, TA_TOP);
  EXPECT_EQ(PixelAt(BackBuffer, 5, 5), 0u);
}

// Brush and pen are chosen before a context is held and still apply. From 4,4 with height 6 and
// width 8 the rectangle covers x 4 to 11 and y 4 to 9: the pen draws the red edge, the brush the
// blue inside.
TEST_F(GfxTest, RectangleUsesTheCachedBrushAndPen) {
  GfxSetBrush(GdiRGB(0, 0, 255));
  GfxSetRectPen(GdiRGB(255, 0, 0));
  ASSERT_EQ(GfxGetGDI(SURF_BACK), 1);
  GfxPlotRectangleGDI(GfxRect{4, 4, 6, 8}, 0);  // x, y, height, width
  GfxReleaseGDI();
  EXPECT_EQ(PixelAt(BackBuffer, 4, 4), 0xF800u);
  EXPECT_EQ(PixelAt(BackBuffer, 11, 9), 0xF800u);
  EXPECT_EQ(PixelAt(BackBuffer, 12, 9), 0u);
  EXPECT_EQ(PixelAt(BackBuffer, 6, 6), 0x001Fu);
}

TEST_F(GfxTest, BitmapSlotsFillUpAndAFullTableChangesNothing) {
  std::vector<uint8_t> pixels(4 * 4, 1);
  int ids[BITMAP_SLOT_COUNT];
  for (int i = 0; i < BITMAP_SLOT_COUNT; ++i) {
    ids[i] = GfxLoadBitmap(pixels.data(), 4, 4, DDSCAPS_SYSTEMMEMORY, 0, displayState.colorTable);
    ASSERT_EQ(ids[i], i);
  }
  BitmapSlot before[BITMAP_SLOT_COUNT];
  // The whole table is compared byte by byte, so a failed load may not touch even one field of a
  // slot.
  std::memcpy(before, bitMaps, sizeof before);
  EXPECT_EQ(GfxLoadBitmap(pixels.data(), 4, 4, DDSCAPS_SYSTEMMEMORY, 0, displayState.colorTable), -1);
  EXPECT_EQ(std::memcmp(before, bitMaps, sizeof before), 0);
}

TEST_F(GfxTest, LostBitmapIsRedrawnFromItsPixels) {
  uint8_t pixels[2 * 2] = {1, 2, 3, 4};
  uint32_t lookup[256] = {};
  lookup[3] = 0x0F0F;
  int id = GfxLoadBitmap(pixels, 2, 2, DDSCAPS_SYSTEMMEMORY, 0, lookup);
  DDTestLoseSurface(bitMaps[id].surface);
  ASSERT_EQ(GfxRestoreSurfaces(), 1);
  // Pixel 0,1 holds the value 3, which the lookup turns into 0x0F0F; the blit to 100,50 then puts
  // it at 100,51.
  EXPECT_EQ(PixelAt(bitMaps[id].surface, 0, 1), 0x0F0Fu);
  ASSERT_EQ(GfxBlitBitmapPart(id, 100, 50, 2, 2, 1), 1);
  EXPECT_EQ(PixelAt(BackBuffer, 100, 51), 0x0F0Fu);
}

TEST_F(GfxTest, ProjectionCentreStartsAtHalfAndThreeQuartersAndFollowsResizes) {
  // A fresh layout (no previous view).
  displayState.viewWidth = displayState.viewHeight = 0;
  GfxRecalcLayout();
  EXPECT_EQ(frameState.viewCentreX, displayState.viewWidth / 2);
  EXPECT_EQ(frameState.viewCentreY, int(displayState.viewHeight * 0.75));
  EXPECT_DOUBLE_EQ(frameState.focalLength, displayState.viewWidth / 320.0 * 768.0);
  int x = frameState.viewCentreX, y = frameState.viewCentreY, w = displayState.viewWidth, h = displayState.viewHeight;
  PresenterSetClientSize(800, 600);
  GfxRecalcLayout();
  // The shift rounds down for a negative change: a view 3 pixels narrower moves the centre by -2,
  // where a division by 2 would give -1.
  EXPECT_EQ(frameState.viewCentreX, x + ((displayState.viewWidth - w) >> 1));
  EXPECT_EQ(frameState.viewCentreY, y + ((displayState.viewHeight - h) >> 1));
  // Shrinking to almost nothing keeps the centre a pixel inside the view.
  PresenterSetClientSize(8, 8);
  GfxRecalcLayout();
  EXPECT_GE(frameState.viewCentreX, 1);
  // The outer max keeps the upper bound at 1 when the view is 0 or 1 pixel wide.
  EXPECT_LE(frameState.viewCentreX, std::max(displayState.viewWidth - 1, 1));
}

TEST_F(GfxTest, WindowRectangleOffTheDesktopIsReplacedOnReturningToAWindow) {
  // The windowed device from SetUp is closed first, because the switch under test has to start
  // from full screen.
  GfxTerm();
  ASSERT_EQ(Start(1), 0);
  displayState.windowRect = WindowRect{2000, 100, 2640, 580};
  ASSERT_EQ(GfxWindowMode(), 1);
  EXPECT_EQ(displayState.windowRect.left, defaultWindowRect.left);
  EXPECT_EQ(displayState.windowRect.right, defaultWindowRect.right);
  EXPECT_EQ(displayState.fullScreen, 0);
  EXPECT_EQ(displayState.surfaceMode, SURFACE_MODE_WINDOW);
}

TEST_F(GfxTest, DesktopDepthDecidesHighColour) {
  EXPECT_EQ(GfxDesktopIsHighColor(), 1);
  for (int bits : {8, 24, 32}) {
    DDDesktopSetBitsPerPixel(bits);
    EXPECT_EQ(GfxDesktopIsHighColor(), 0) << bits;
  }
  DDDesktopSetBitsPerPixel(16);
}

}  // namespace
