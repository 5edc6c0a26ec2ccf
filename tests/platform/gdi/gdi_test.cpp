// Device contexts over surfaces: the pixel rules the drawing code relies on.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ddraw/ddraw_device.h"
#include "platform/gdi/gdi.h"

namespace {

// Each test calls Make to get a surface and a device context on it, draws, and reads pixels back
// with At. Release must come before the pens, brushes and fonts used with the context are deleted,
// and before TearDown releases the device object.
class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDFaultsReset();
    DDDesktopSetBitsPerPixel(16);
    ASSERT_EQ(DDCreateObject(&dd), DD_OK);
  }
  void TearDown() override { DDObjectRelease(dd); }

  void Make(int bits) {
    // Only 8 changes the display mode. Any other value leaves the surface in the desktop's format,
    // which SetUp made 16 bits.
    if (bits == 8) {
      ASSERT_EQ(DDObjSetCooperativeLevel(dd, nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
      ASSERT_EQ(DDObjSetDisplayMode(dd, 640, 480, 8, 0), DD_OK);
    }
    DDSurfaceDesc d;
    d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.caps = DDSCAPS_OFFSCREENPLAIN;
    d.width = kSize;
    d.height = kSize;
    ASSERT_EQ(DDObjCreateSurface(dd, d, &surface), DD_OK);
    ASSERT_EQ(GdiGetSurfaceDC(surface, &dc), DD_OK);
  }
  void Release() {
    if (dc) GdiReleaseSurfaceDC(surface, dc);
    // Cleared so that a second call does nothing.
    dc = nullptr;
  }
  // Reads the raw pixel value from surface memory: a palette index at 8 bits, otherwise a 16-bit
  // value. The pitch is in bytes, so with a pitch of 128 the pixel (3, 2) starts at byte 2 * 128 +
  // 3 * 2 = 262. Coordinates are not checked and must lie within kSize.
  uint32_t At(int x, int y) {
    int pitch = 0;
    uint8_t* m = DDSurfMemory(surface, &pitch);
    DDPixelFormat f;
    DDSurfGetPixelFormat(surface, &f);
    if (f.bitCount == 8) return m[y * pitch + x];
    uint16_t v;
    std::memcpy(&v, m + y * pitch + x * 2, 2);
    return v;
  }
  static constexpr int kSize = 64;
  DDObject* dd = nullptr;
  DDSurface* surface = nullptr;
  GdiDC* dc = nullptr;
};

TEST_F(GdiTest, RectangleLeavesItsRightAndBottomEdgeOut) {
  Make(16);
  GdiPen* pen = GdiCreatePen(1, GdiRGB(255, 0, 0));
  GdiBrush* brush = GdiCreateSolidBrush(GdiRGB(0, 0, 255));
  GdiSelectPen(dc, pen);
  GdiSelectBrush(dc, brush);
  // Covers columns 10 to 19 and rows 10 to 14. The zeros expected just outside rely on a new
  // surface starting out black.
  GdiRectangle(dc, 10, 10, 20, 15);
  EXPECT_EQ(At(10, 10), 0xF800u);  // border: red in 565
  EXPECT_EQ(At(19, 14), 0xF800u);  // last border pixel is right - 1, bottom - 1
  EXPECT_EQ(At(20, 12), 0u);
  EXPECT_EQ(At(15, 15), 0u);
  EXPECT_EQ(At(15, 12), 0x001Fu);  // interior: blue
  Release();
  GdiDeletePen(pen);
  GdiDeleteBrush(brush);
}

TEST_F(GdiTest, PolylineLeavesOnlyItsLastPointOut) {
  Make(16);
  GdiSelectPen(dc, GdiStockPen(1));
  // The corner (9, 5) ends the first segment and starts the second, so it is drawn; only (9, 9),
  // where no further segment starts, stays black.
  GdiPoint pts[] = {{5, 5}, {9, 5}, {9, 9}};
  GdiPolyline(dc, pts, 3);
  for (int x = 5; x <= 9; ++x) EXPECT_EQ(At(x, 5), 0xFFFFu) << x;
  EXPECT_EQ(At(9, 8), 0xFFFFu);
  EXPECT_EQ(At(9, 9), 0u);
  Release();
}

TEST_F(GdiTest, ColourRefIsRedInTheLowByte) {
  Make(16);
  // Blue sits in bits 16 to 23. Read with red on top instead, this value would give 0xF800.
  GdiBrush* brush = GdiCreateSolidBrush(0x00FF0000);  // blue
  GdiFillRect(dc, GdiRect{0, 0, 2, 2}, brush);
  EXPECT_EQ(At(1, 1), 0x001Fu);
  Release();
  GdiDeleteBrush(brush);
}

TEST_F(GdiTest, TextAlignsToTheTopBaselineOrBottomOfItsCell) {
  Make(16);
  GdiLogFont lf;
  lf.height = -16;
  std::strcpy(lf.faceName, "Arial");
  GdiFont* font = GdiCreateFontIndirect(lf);
  GdiSelectFont(dc, font);
  // Without a background, every nonzero pixel found below belongs to a glyph.
  GdiSetBkMode(dc, GDI_TRANSPARENT);
  GdiSetTextColor(dc, GdiRGB(255, 255, 255));
  int ascent = 0, descent = 0, average = 0;
  GdiGetFontMetrics(font, &ascent, &descent, &average);
  // The rows come from the font's own metrics, so they hold for whatever font stands in for the
  // requested one. With an ascent of 13 and a descent of 3, the ranges are 32 to 47 for top, 16 to
  // 31 for bottom and 19 to 31 for baseline. "HW" has no descenders, so nothing may reach row 32
  // in the baseline case.
  struct Case {
    uint32_t align;
    int minRow, maxRow;  // glyph rows must fall in [minRow, maxRow)
  } cases[] = {{TA_TOP, 32, 32 + ascent + descent},
               {TA_BOTTOM, 32 - ascent - descent, 32},
               {TA_BASELINE, 32 - ascent, 32}};
  for (const Case& c : cases) {
    // Wipes the previous case's glyphs, which would otherwise be counted again.
    GdiFillRect(dc, GdiRect{0, 0, kSize, kSize}, GdiStockBrush(0));
    GdiSetTextAlign(dc, c.align);
    GdiTextOut(dc, 4, 32, "HW", 2);
    // Rows grow downwards, so the lowest glyph row is the largest y. The start value of -1
    // survives if nothing was drawn, and the ASSERT catches that.
    int lowest = -1, highest = kSize;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (At(x, y)) {
          lowest = std::max(lowest, y);
          highest = std::min(highest, y);
        }
    ASSERT_GE(lowest, 0) << c.align;
    EXPECT_GE(highest, c.minRow) << c.align;
    EXPECT_LT(lowest, c.maxRow) << c.align;
  }
  Release();
  GdiDeleteFont(font);
}

TEST_F(GdiTest, OpaqueTextFillsItsCellWithTheBackground) {
  Make(16);
  GdiSetBkMode(dc, GDI_OPAQUE);
  GdiSetBkColor(dc, GdiRGB(0, 255, 0));
  GdiSetTextAlign(dc, TA_LEFT | TA_TOP);
  GdiSize size;
  GdiGetTextExtent(dc, "ab", 2, &size);
  GdiTextOut(dc, 0, 0, "ab", 2);
  // The last pixel inside the measured cell has the background colour, and the one just past its
  // width is untouched.
  EXPECT_EQ(At(size.cx - 1, size.cy - 1), 0x07E0u);
  EXPECT_EQ(At(size.cx, 0), 0u);
  Release();
}

TEST_F(GdiTest, PaletteRelativeColourTakesTheNearestPaletteEntry) {
  Make(8);
  DDPaletteEntry entries[256] = {};
  entries[3] = DDPaletteEntry{250, 10, 10, 0};     // a system entry
  entries[120] = DDPaletteEntry{200, 30, 30, 1};   // one of the program's
  entries[121] = DDPaletteEntry{10, 200, 10, 1};
  DDPalette* palette = nullptr;
  ASSERT_EQ(DDObjCreatePalette(dd, DDPCAPS_8BIT, entries, &palette), DD_OK);
  ASSERT_EQ(DDSurfSetPalette(surface, palette), DD_OK);
  // By squared distance, entry 120 is at 25 + 25 + 25 = 75 from this colour and entry 3 at 2025 +
  // 225 + 225 = 2475. The relative brush takes 120; the plain one gets 3 although it is farther.
  GdiBrush* relative = GdiCreateSolidBrush(GdiPaletteRGB(205, 25, 25));
  GdiBrush* plain = GdiCreateSolidBrush(GdiRGB(205, 25, 25));
  GdiFillRect(dc, GdiRect{0, 0, 1, 1}, relative);
  GdiFillRect(dc, GdiRect{1, 0, 2, 1}, plain);
  EXPECT_EQ(At(0, 0), 120u);
  EXPECT_EQ(At(1, 0), 3u);  // plain colours map to the reserved system entries
  Release();
  GdiDeleteBrush(relative);
  GdiDeleteBrush(plain);
}

TEST_F(GdiTest, SaveAndRestoreBringBackTheState) {
  Make(16);
  GdiSetTextColor(dc, 1);
  int level = GdiSaveDC(dc);
  GdiSetTextColor(dc, 2);
  ASSERT_TRUE(GdiRestoreDC(dc, level));
  // Setting a colour returns the one it replaces, which is how the restored value is read.
  EXPECT_EQ(GdiSetTextColor(dc, 3), 1u);
  Release();
}

}  // namespace
