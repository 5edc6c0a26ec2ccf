// The display device layer: surface chains and their fallbacks, palette, colour table, mode
// list, lost surfaces, present and the desktop copy.
#include "display_test_env.h"
#include "display/display_state.h"

namespace {

// A row is 640 * 2 = 1280 bytes padded to 1312, so one surface takes 629,760 bytes. The budgets
// below are multiples of this.
constexpr long long kModeBytes640 = 1312LL * 480;  // one padded 640x480x16 surface

struct ChainCase {
  // Becomes part of the generated test name, where googletest accepts only letters, digits and
  // underscores.
  const char* name;
  int full;
  // Bytes of video memory the fake device offers: -1 sets no limit and 0 leaves none.
  long long videoBudget;
  // With 0, a triple chain is ruled out even when memory is plentiful.
  uint8_t canBlitFront;
  int failPrimary;
  // Compared only when the mode set succeeds, so the failing cases leave it 0.
  int expectedMode;
  int expectedError;
};

class ChainTest : public DisplayTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainTest, BuildsTheBestChainTheDeviceAllows) {
  const ChainCase& c = GetParam();
  displayState.fullScreen = c.full;
  ASSERT_EQ(GfxInit(), 0);
  // This and the faults are set after GfxInit has succeeded, so they act on the chain that
  // DDSetMode builds and not on start-up.
  displayState.DDCanBlitFromFrontBufferF = c.canBlitFront;
  ddFaults.videoMemoryBytes = c.videoBudget;
  ddFaults.failPrimary = c.failPrimary;
  EXPECT_EQ(DDSetMode(640, 480, 16, 0), c.expectedError);
  if (c.expectedError == 0) {
    EXPECT_EQ(displayState.surfaceMode, c.expectedMode);
    ASSERT_NE(displayState.FrontBuffer, nullptr);
    ASSERT_NE(BackBuffer, nullptr);
    EXPECT_EQ(displayState.bitsPerPixel, 16);
  } else {
    // The steps after a failed build skip the objects that are missing.
    EXPECT_EQ(displayState.FrontBuffer, nullptr);
  }
}

// Full screen steps down from triple to double to system memory as the budget shrinks. Two
// surfaces' worth, 1,259,520 bytes, cannot hold a third, so that case must end as a double chain.
// Windowed mode has its own plain fallback, and a failing primary surface leaves nothing to fall
// back to in either mode.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, ChainTest,
    ::testing::Values(ChainCase{"triple", 1, -1, 1, 0, SURFACE_MODE_TRIPLE, 0},
                      ChainCase{"double", 1, 2 * kModeBytes640, 1, 0, SURFACE_MODE_DOUBLE, 0},
                      ChainCase{"separate3DDeviceNeverTriple", 1, -1, 0, 0, SURFACE_MODE_DOUBLE, 0},
                      ChainCase{"systemMemory", 1, 0, 1, 0, SURFACE_MODE_DOUBLE_SYSTEM, 0},
                      ChainCase{"nothing", 1, -1, 1, 1, 0, 1},
                      ChainCase{"window", 0, -1, 1, 0, SURFACE_MODE_WINDOW, 0},
                      ChainCase{"windowPlain", 0, 0, 1, 0, SURFACE_MODE_WINDOW_PLAIN, 0},
                      ChainCase{"windowNothing", 0, -1, 1, 1, 0, 1}),
    [](const ::testing::TestParamInfo<ChainCase>& p) { return std::string(p.param.name); });

TEST_F(DisplayTest, ModeSetReplacesTheOldChainAndTermReleasesEverything) {
  ASSERT_EQ(Start(1), 0);
  ASSERT_EQ(DDSetMode(800, 600, 16, 0), 0);
  EXPECT_EQ(displayState.modeWidth, 800);
  EXPECT_EQ(DDObjSurfaceCount(dd), 3);  // one triple chain, the old one gone
  GfxTerm();
  EXPECT_EQ(dd, nullptr);
  EXPECT_EQ(displayState.FrontBuffer, nullptr);
  EXPECT_EQ(BackBuffer, nullptr);
}

TEST_F(DisplayTest, PaletteWritesOnlyTheProgramsEntries) {
  ASSERT_EQ(Start(1, 640, 480, 8), 0);
  ASSERT_EQ(displayState.bitsPerPixel, 8);
  // The 77 differs from the 200 written later, so an entry that the second call missed would show
  // up.
  for (auto& e : displayState.paletteRGB) e[0] = e[1] = e[2] = 77;
  ASSERT_EQ(DDCreatePalette(displayState.paletteRGB), 1);
  uint8_t rgb[256][3];
  for (auto& e : rgb) e[0] = e[1] = e[2] = 200;
  ASSERT_EQ(DDSetPaletteEntries(0, 256, rgb), 1);
  DDPaletteEntry entries[256];
  DDPaletteGetEntries(ddPalette, 0, 256, entries);
  for (int i = 0; i < 256; ++i) {
    // The program owns entries 10 to 245. Those at both ends belong to the system and must keep
    // their saved colours.
    bool own = i >= 10 && i <= 245;
    if (own)
      EXPECT_EQ(entries[i].red, 200) << i;
    else
      EXPECT_EQ(entries[i].red, savedSystemPalette[i].red) << i;
  }
  EXPECT_EQ(displayState.colorTable[37], 37u);  // 8-bit: the table is the identity
}

// A range that reaches below entry 10 or above 245 writes only its part inside 10..245; a
// range wholly outside writes nothing. Each write also shows at once in the presenter's view of
// the palette, without a new frame.
TEST_F(DisplayTest, PaletteRangesAreClippedToTheProgramsEntries) {
  ASSERT_EQ(Start(1, 640, 480, 8), 0);
  struct Range {
    int first, count;
    int lowWritten, highWritten;  // -1: nothing written
  } ranges[] = {{0, 256, 10, 245}, {5, 10, 10, 14}, {240, 16, 240, 245}, {100, 1, 100, 100},
                {0, 10, -1, -1},   {246, 10, -1, -1}, {0, 0, -1, -1},   {9, 2, 10, 10}};
  for (const Range& r : ranges) {
    SCOPED_TRACE(std::to_string(r.first) + " + " + std::to_string(r.count));
    uint8_t before[256][3];
    for (auto& e : before) e[0] = e[1] = e[2] = 11;
    // A fresh palette for each range removes what the previous range wrote, and its 11 marks own
    // entries that were not touched.
    ASSERT_EQ(DDCreatePalette(before), 1);
    uint8_t rgb[256][3];
    for (int i = 0; i < 256; ++i) rgb[i][0] = rgb[i][1] = rgb[i][2] = uint8_t(i);
    ASSERT_EQ(DDSetPaletteEntries(r.first, r.count, rgb), 1);
    DDPaletteEntry entries[256];
    DDPaletteGetEntries(ddPalette, 0, 256, entries);
    for (int i = 0; i < 256; ++i) {
      const bool written = r.lowWritten >= 0 && i >= r.lowWritten && i <= r.highWritten;
      // There are three outcomes. For a start of 5 and a count of 10 the range is 5 to 14: entries
      // 10 to 14 take their index, 15 to 245 stay 11, and 0 to 9 keep the system colour along with
      // 246 to 255.
      const int expected = written ? i : (i >= 10 && i <= 245) ? 11 : savedSystemPalette[i].red;
      EXPECT_EQ(entries[i].red, expected) << i;
    }
  }
}

TEST_F(DisplayTest, ColourTableFollowsThePixelFormat) {
  struct Case {
    int bits;
    uint32_t white, small;
  } cases[] = {{16, 0xFFFF, (1u << 11) | (1u << 5) | 1u}, {15, 0x7FFF, (1u << 10) | 1u}};
  for (const Case& c : cases) {
    ASSERT_EQ(Start(1, 640, 480, c.bits), 0);
    EXPECT_EQ(displayState.bitsPerPixel, c.bits);
    uint8_t rgb[256][3] = {};
    rgb[1][0] = rgb[1][1] = rgb[1][2] = 255;
    // Chosen to sit on the lowest bit of each 5-6-5 field: 8 >> 3 = 1 for red and blue, 4 >> 2 = 1
    // for green. In 5-5-5, green has one bit less and 4 >> 3 = 0, so it vanishes from the expected
    // value.
    rgb[2][0] = 8;
    rgb[2][1] = 4;
    rgb[2][2] = 8;
    DDSetColorTable(rgb);
    EXPECT_EQ(displayState.colorTable[1], c.white) << c.bits;
    EXPECT_EQ(displayState.colorTable[2], c.small) << c.bits;
    GfxTerm();
  }
}

TEST_F(DisplayTest, ModeListStopsAtItsCapacity) {
  DDDesktopSetSize(2560, 1920);
  DisplayMode modes[3];
  // The capacity of 2 is below the array size of 3, and the return value is the number stored, not
  // the number available.
  EXPECT_EQ(DDEnumDisplayModes(modes, 2), 2);
  EXPECT_EQ(displayModeCount, 2);
  EXPECT_EQ(modes[1].width, 800);
  // Ten sizes at each of three depths.
  DisplayMode all[40];
  EXPECT_EQ(DDEnumDisplayModes(all, 40), 30);
  // Index 29 is the last mode, the largest size at the last depth listed.
  EXPECT_EQ(all[29].bitsPerPixel, 8);
  EXPECT_EQ(all[29].width, 2560);
}

TEST_F(DisplayTest, LostSurfacesAreRestoredForLocksAndBlits) {
  ASSERT_EQ(Start(0), 0);
  DDTestLoseSurfaces(dd);
  ASSERT_EQ(DDGetSurface(SURF_BACK), 1);
  EXPECT_EQ(lockedSurface, BackBuffer);
  DDReleaseSurface();
  // Cleared by hand so that a later check cannot pass on a pointer left from this lock.
  lockedSurface = nullptr;
  DDTestLoseSurface(displayState.FrontBuffer);
  EXPECT_EQ(DDCopyBackToFront(nullptr), 1);
  DDTestLoseSurface(displayState.FrontBuffer);
  // With restoring made to fail, the copy gives up and returns 0. Locking the back buffer then
  // fails too, although only the front surface was lost this time.
  ddFaults.failRestore = 1;
  EXPECT_EQ(DDCopyBackToFront(nullptr), 0);
  EXPECT_EQ(DDGetSurface(SURF_BACK), 0);
}

TEST_F(DisplayTest, LockThatMeetsALostSurfaceRestoresItAndTriesOnce) {
  ASSERT_EQ(Start(0), 0);
  ddFaults.loseOnNextLock = 1;
  ASSERT_EQ(DDGetSurface(SURF_BACK), 1);
  EXPECT_EQ(lockedSurface, BackBuffer);
  DDReleaseSurface();
  // Must be null before the failing lock, so that the last check proves the failure stored no
  // surface.
  lockedSurface = nullptr;
  ddFaults.loseOnNextLock = 1;
  ddFaults.failRestore = 1;
  EXPECT_EQ(DDGetSurface(SURF_BACK), 0);
  EXPECT_EQ(lockedSurface, nullptr);
}

TEST_F(DisplayTest, ShowFrameFlipsOnlyAFrameDrawnIntoTheBackBuffer) {
  ASSERT_EQ(Start(1), 0);
  // The rectangle is x, y, height, width, so this covers the whole 640x480 back buffer. Filling it
  // does not make the frame ready: DDShowFrame goes by the surface last locked, so the front lock
  // that follows keeps these pixels from being shown.
  ASSERT_EQ(DDFillRect(GfxRect{0, 0, 480, 640}, SURF_BACK, 0x1234, 0), 1);
  // Drawn into the front: nothing to show.
  ASSERT_EQ(DDGetSurface(SURF_FRONT), 1);
  DDReleaseSurface();
  EXPECT_EQ(DDShowFrame(0), 1);
  EXPECT_NE(PixelAt(displayState.FrontBuffer, 3, 3), 0x1234u);
  // Drawn into the back: flipped, retrying while the device is still drawing.
  ASSERT_EQ(DDGetSurface(SURF_BACK), 1);
  DDReleaseSurface();
  // The device answers that it is still drawing three times, and DDShowFrame has to keep trying
  // until the flip goes through.
  ddFaults.flipStillDrawing = 3;
  EXPECT_EQ(DDShowFrame(0), 1);
  EXPECT_EQ(PixelAt(displayState.FrontBuffer, 3, 3), 0x1234u);
  // A lost front drops the frame.
  ddFaults.loseOnNextFlip = 1;
  EXPECT_EQ(DDShowFrame(0), 0);
  lockedSurface = nullptr;
}

TEST_F(DisplayTest, FillPutsAsideAndRetakesALock) {
  ASSERT_EQ(Start(0), 0);
  ASSERT_EQ(DDGetSurface(SURF_BACK), 1);
  // The fill has to work although the caller holds the surface: it lets go of the lock, fills, and
  // locks again. The caller still owns the lock afterwards and must release it.
  EXPECT_EQ(DDFillRect(GfxRect{2, 2, 4, 4}, SURF_BACK, 0x00FF, 0), 1);
  EXPECT_TRUE(DDSurfIsLocked(BackBuffer));
  DDReleaseSurface();
  lockedSurface = nullptr;
  EXPECT_EQ(PixelAt(BackBuffer, 3, 3), 0x00FFu);
  // The rectangle covers 2 to 5 in both directions, so 6 is the first pixel outside it.
  EXPECT_EQ(PixelAt(BackBuffer, 6, 6), 0u);
}

TEST_F(DisplayTest, BlitToDesktopClampsTheRectangleToTheBackBuffer) {
  ASSERT_EQ(Start(0), 0);
  ASSERT_EQ(DDFillRect(GfxRect{0, 0, 768, 1024}, SURF_BACK, 0xF800, 0), 1);
  // Far larger than the back buffer: copied up to its edge, never beyond.
  DDBlitToGDI(GfxRect{10, 20, 30000, 30000}, 0, 0);
  EXPECT_EQ(PixelAt(displayState.FrontBuffer, 10, 20), 0xF800u);
  // The last pixel of the 1024x768 back buffer must arrive, while the one just above and left of
  // the rectangle stays black.
  EXPECT_EQ(PixelAt(displayState.FrontBuffer, 1023, 767), 0xF800u);
  EXPECT_EQ(PixelAt(displayState.FrontBuffer, 9, 19), 0u);
}

TEST_F(DisplayTest, BlitToDesktopConvertsFromThePalettisedDepth) {
  ASSERT_EQ(Start(1, 640, 480, 8), 0);
  for (auto& e : displayState.paletteRGB) e[0] = e[1] = e[2] = 0;
  displayState.paletteRGB[150][0] = 250;  // one bright red entry among black ones
  ASSERT_EQ(DDCreatePalette(displayState.paletteRGB), 1);
  ASSERT_EQ(DDFillRect(GfxRect{0, 0, 8, 8}, SURF_BACK, 150, 0), 1);
  // The pixels come from the back buffer's top left corner, and the rectangle and the two offsets
  // only place them. Pixel (3, 3) therefore lands at (100 + 4 + 3, 50 + 2 + 3) = (107, 55).
  DDBlitToGDI(GfxRect{100, 50, 8, 8}, 4, 2);
  // The colour has to find its way back to an index, and as the only red entry 150 is the only
  // match. With the same colour in two entries the result would be ambiguous.
  EXPECT_EQ(PixelAt(displayState.FrontBuffer, 104 + 3, 52 + 3), 150u);
}

TEST_F(DisplayTest, BitmapSurfaceLocksOneAtATime) {
  ASSERT_EQ(Start(0), 0);
  DDSurface* a = nullptr;
  DDSurface* b = nullptr;
  ASSERT_EQ(DDCreateBitmapSurface(16, 16, &a, DDSCAPS_SYSTEMMEMORY), 1);
  ASSERT_EQ(DDCreateBitmapSurface(16, 16, &b, DDSCAPS_VIDEOMEMORY), 1);
  ASSERT_EQ(DDGetBitmapSurface(a), 1);
  // A refused second lock must leave the first in place, so the release that follows still applies
  // to a. Releasing again with nothing locked returns 0.
  EXPECT_EQ(DDGetBitmapSurface(b), 0);
  EXPECT_EQ(lockedBitmapSurface, a);
  EXPECT_EQ(DDReleaseBitmapSurface(), 1);
  EXPECT_EQ(DDReleaseBitmapSurface(), 0);
}

TEST_F(DisplayTest, DeviceContextAndLockExcludeEachOther) {
  ASSERT_EQ(Start(0), 0);
  GdiDC* dc = nullptr;
  ASSERT_EQ(DDGetGDISurface(SURF_BACK, &dc), 1);
  EXPECT_EQ(allocDC, 1);
  // While a device context is out, the surface cannot be locked, and further down a held lock
  // refuses a device context. Each must be released before the other is asked for.
  EXPECT_EQ(DDGetSameSurface(SURF_BACK), 0);
  EXPECT_EQ(DDReleaseGDISurface(dc), 1);
  EXPECT_EQ(allocDC, 0);
  ASSERT_EQ(DDGetSameSurface(SURF_BACK), 1);
  EXPECT_EQ(DDGetGDISurface(SURF_BACK, &dc), 0);
  DDReleaseSurface();
  lockedSurface = nullptr;
}

}  // namespace
