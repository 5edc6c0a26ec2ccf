// The emulated display device: flip chains, blits, locks against device contexts, lost
// surfaces and video memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ddraw/ddraw_device.h"
#include "platform/ddraw/frame_pacing.h"

namespace {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDFaultsReset();
    DDDesktopSetSize(1024, 768);
    DDDesktopSetBitsPerPixel(16);
    ASSERT_EQ(DDCreateObject(&dd), DD_OK);
  }
  void TearDown() override {
    DDObjectRelease(dd);
    DDFaultsReset();
  }
  void FullScreen(int w, int h, int bits) {
    ASSERT_EQ(DDObjSetCooperativeLevel(dd, nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(DDObjSetDisplayMode(dd, w, h, bits, 0), DD_OK);
  }
  DDSurface* Chain(int backs) {
    DDSurfaceDesc d;
    d.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    d.backBufferCount = backs;
    DDSurface* s = nullptr;
    EXPECT_EQ(DDObjCreateSurface(dd, d, &s), DD_OK);
    return s;
  }
  DDSurface* Plain(int w, int h) {
    DDSurfaceDesc d;
    d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    d.width = w;
    d.height = h;
    DDSurface* s = nullptr;
    EXPECT_EQ(DDObjCreateSurface(dd, d, &s), DD_OK);
    return s;
  }
  static uint16_t Pixel(DDSurface* s, int x, int y) {
    DDSurfaceDesc d;
    EXPECT_EQ(DDSurfLock(s, &d, DDLOCK_WAIT), DD_OK);
    uint16_t v;
    std::memcpy(&v, static_cast<uint8_t*>(d.surface) + y * d.pitch + x * 2, 2);
    DDSurfUnlock(s);
    return v;
  }
  static void Fill(DDSurface* s, uint32_t colour, const DDRect* r = nullptr) {
    DDBltFx fx;
    fx.fillColor = colour;
    ASSERT_EQ(DDSurfBlt(s, r, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  }
  DDObject* dd = nullptr;
};

TEST_F(DeviceTest, TripleChainRotatesBuffersOnFlip) {
  FullScreen(640, 480, 16);
  DDSurface* front = Chain(2);
  DDSurface* back = nullptr;
  ASSERT_EQ(DDSurfGetAttachedSurface(front, DDSCAPS_BACKBUFFER, &back), DD_OK);
  Fill(front, 1);
  Fill(back, 2);
  // Frames drawn into the back buffer show in the order drawn, three buffers round.
  ASSERT_EQ(DDSurfFlip(front, 0), DD_OK);
  EXPECT_EQ(Pixel(front, 5, 5), 2);
  Fill(back, 3);
  ASSERT_EQ(DDSurfFlip(front, 0), DD_OK);
  EXPECT_EQ(Pixel(front, 5, 5), 3);
  ASSERT_EQ(DDSurfFlip(front, 0), DD_OK);
  EXPECT_EQ(Pixel(front, 5, 5), 1);
}

TEST_F(DeviceTest, PitchIsPaddedBeyondTheRow) {
  DDSurface* s = Plain(33, 4);
  DDSurfaceDesc d;
  ASSERT_EQ(DDSurfLock(s, &d, 0), DD_OK);
  EXPECT_GT(d.pitch, 33 * 2);
  DDSurfUnlock(s);
}

TEST_F(DeviceTest, StretchAndColourKeyBlits) {
  DDSurface* src = Plain(2, 1);
  DDSurface* dst = Plain(8, 2);
  Fill(dst, 9);
  DDRect left{0, 0, 1, 1}, right{1, 0, 2, 1};
  Fill(src, 5, &left);
  Fill(src, 7, &right);
  ASSERT_EQ(DDSurfSetColorKey(src, DDCKEY_SRCBLT, DDColorKey{7, 7}), DD_OK);
  DDRect wide{0, 0, 8, 2};
  ASSERT_EQ(DDSurfBlt(dst, &wide, src, nullptr, DDBLT_KEYSRC, nullptr), DD_OK);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(dst, x, 1), x < 4 ? 5 : 9) << x;
  ASSERT_EQ(DDSurfBlt(dst, &wide, src, nullptr, 0, nullptr), DD_OK);
  EXPECT_EQ(Pixel(dst, 7, 0), 7);
}

TEST_F(DeviceTest, ColourFillCoversExactlyTheClippedRectangle) {
  struct Case {
    DDRect rect;
    int x0, y0, x1, y1;  // the pixels expected filled, end exclusive
  } cases[] = {
      {{1, 1, 4, 3}, 1, 1, 4, 3},    // inside
      {{-2, -1, 2, 6}, 0, 0, 2, 5},  // over the top-left corner and the bottom
      {{3, 2, 9, 3}, 3, 2, 5, 3},    // one row, past the right side
      {{6, 0, 8, 5}, 0, 0, 0, 0},    // wholly to the right
      {{0, 7, 5, 9}, 0, 0, 0, 0},    // wholly below
  };
  for (const Case& c : cases) {
    DDSurface* s = Plain(5, 5);
    Fill(s, 0x1234);
    Fill(s, 0xBEEF, &c.rect);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        EXPECT_EQ(Pixel(s, x, y), inside ? 0xBEEF : 0x1234)
            << c.rect.left << "," << c.rect.top << " at " << x << "," << y;
      }
    DDSurfRelease(s);
  }
}

TEST_F(DeviceTest, BlitClipsTheDestinationAndRejectsABadSource) {
  DDSurface* src = Plain(4, 4);
  DDSurface* dst = Plain(4, 4);
  Fill(src, 3);
  DDRect off{2, 2, 6, 6};
  EXPECT_EQ(DDSurfBlt(dst, &off, src, nullptr, 0, nullptr), DD_OK);
  EXPECT_EQ(Pixel(dst, 3, 3), 3);
  EXPECT_EQ(Pixel(dst, 1, 1), 0);
  DDRect outside{0, 0, 5, 4};
  EXPECT_EQ(DDSurfBlt(dst, nullptr, src, &outside, 0, nullptr), DDERR_INVALIDRECT);
}

TEST_F(DeviceTest, LockAndDeviceContextExcludeEachOther) {
  DDSurface* s = Plain(8, 8);
  DDSurfaceDesc d;
  ASSERT_EQ(DDSurfBeginDC(s, &d), DD_OK);
  EXPECT_EQ(DDSurfLock(s, &d, 0), DDERR_SURFACEBUSY);
  ASSERT_EQ(DDSurfEndDC(s), DD_OK);
  ASSERT_EQ(DDSurfLock(s, &d, 0), DD_OK);
  EXPECT_EQ(DDSurfBeginDC(s, &d), DDERR_SURFACEBUSY);
  EXPECT_EQ(DDSurfLock(s, &d, 0), DDERR_SURFACEBUSY);
  EXPECT_EQ(DDSurfUnlock(s), DD_OK);
  EXPECT_EQ(DDSurfUnlock(s), DDERR_NOTLOCKED);
}

TEST_F(DeviceTest, LostSurfacesRefuseWorkUntilRestored) {
  DDSurface* s = Plain(4, 4);
  DDTestLoseSurface(s);
  DDSurfaceDesc d;
  EXPECT_EQ(DDSurfIsLost(s), DDERR_SURFACELOST);
  EXPECT_EQ(DDSurfLock(s, &d, 0), DDERR_SURFACELOST);
  DDBltFx fx;
  EXPECT_EQ(DDSurfBlt(s, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACELOST);
  ASSERT_EQ(DDSurfRestore(s), DD_OK);
  EXPECT_EQ(DDSurfLock(s, &d, 0), DD_OK);
  DDSurfUnlock(s);
}

TEST_F(DeviceTest, VideoMemoryBudgetRefusesChainsThatDoNotFit) {
  FullScreen(640, 480, 16);
  DDSurfaceDesc d;
  d.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
  d.backBufferCount = 2;
  ddFaults.videoMemoryBytes = 2LL * 700 * 2 * 480;
  DDSurface* s = nullptr;
  EXPECT_EQ(DDObjCreateSurface(dd, d, &s), DDERR_OUTOFVIDEOMEMORY);
  d.backBufferCount = 1;
  EXPECT_EQ(DDObjCreateSurface(dd, d, &s), DD_OK);
  EXPECT_EQ(DDObjSurfaceCount(dd), 2);
  DDSurfRelease(s);
  EXPECT_EQ(DDObjSurfaceCount(dd), 0);
}

// Every 4:3 size up to the desktop at each depth the device shows, high colour first; each
// listed mode can be set and gives surfaces of its depth.
TEST_F(DeviceTest, ModeListOffersEverySizeAtSixteenFifteenAndEightBits) {
  std::vector<DDModeDesc> modes;
  auto collect = [](const DDModeDesc& m, void* ctx) {
    static_cast<std::vector<DDModeDesc>*>(ctx)->push_back(m);
    return DDENUMRET_OK;
  };
  DDObjEnumDisplayModes(dd, 0, collect, &modes);
  ASSERT_EQ(modes.size(), 9u);  // 640x480, 800x600, 1024x768 at 16, 15 and 8 bits
  const int depths[3] = {16, 15, 8}, widths[3] = {640, 800, 1024};
  for (size_t i = 0; i < modes.size(); ++i) {
    const DDModeDesc& m = modes[i];
    EXPECT_EQ(m.bitsPerPixel, depths[i / 3]) << i;
    EXPECT_EQ(m.width, widths[i % 3]) << i;
    EXPECT_EQ(m.width * 3, m.height * 4) << i;
  }
  ASSERT_EQ(DDObjSetCooperativeLevel(dd, nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  for (const DDModeDesc& m : modes) {
    ASSERT_EQ(DDObjSetDisplayMode(dd, m.width, m.height, m.bitsPerPixel, 0), DD_OK);
    DDSurface* front = Chain(1);
    DDPixelFormat f;
    DDSurfGetPixelFormat(front, &f);
    EXPECT_EQ(f.bitCount, m.bitsPerPixel == 8 ? 8 : 16);
    EXPECT_EQ(f.greenMask, m.bitsPerPixel == 8 ? 0u : m.bitsPerPixel == 15 ? 0x03E0u : 0x07E0u);
    DDSurfRelease(front);
  }
  // A desktop smaller than every size still offers 640x480 at each depth; a cancel stops at once.
  DDDesktopSetSize(600, 400);
  modes.clear();
  DDObjEnumDisplayModes(dd, 0, collect, &modes);
  ASSERT_EQ(modes.size(), 3u);
  for (const DDModeDesc& m : modes) EXPECT_EQ(m.width, 640);
  int seen = 0;
  DDObjEnumDisplayModes(
      dd, 0, [](const DDModeDesc&, void* ctx) { return ++*static_cast<int*>(ctx) == 2 ? DDENUMRET_CANCEL : DDENUMRET_OK; },
      &seen);
  EXPECT_EQ(seen, 2);
}

TEST(SystemPalette, HoldsTheTwentyReservedColoursAtBothEnds) {
  DDPaletteEntry entries[256];
  for (DDPaletteEntry& e : entries) e = DDPaletteEntry{1, 2, 3, 4};
  DDSystemPaletteEntries(entries);
  EXPECT_EQ(entries[0].red + entries[0].green + entries[0].blue, 0);  // black first
  EXPECT_EQ(entries[255].red & entries[255].green & entries[255].blue, 255);  // white last
  EXPECT_EQ(entries[249].red, 255);  // the bright primaries in the top ten
  for (int i = DD_SYSTEM_COLOURS_LOW; i < DD_SYSTEM_COLOURS_HIGH; ++i)
    EXPECT_EQ(entries[i].red | entries[i].green | entries[i].blue | entries[i].flags, 0) << i;
}

TEST_F(DeviceTest, FlipReportsStillDrawingAndLoss) {
  FullScreen(640, 480, 16);
  DDSurface* front = Chain(1);
  ddFaults.flipStillDrawing = 1;
  EXPECT_EQ(DDSurfFlip(front, 0), DDERR_WASSTILLDRAWING);
  EXPECT_EQ(DDSurfFlip(front, 0), DD_OK);
  ddFaults.loseOnNextFlip = 1;
  EXPECT_EQ(DDSurfFlip(front, 0), DDERR_SURFACELOST);
}

// Each flip shows its frame at a refresh of the mode's rate, never two in one refresh however
// soon after the last one it comes: a flip returns at once unless the last one still waits for
// its refresh, and the next frame is due at that refresh.
TEST_F(DeviceTest, AFlipWaitsForTheNextRefreshOfItsMode) {
  for (int refresh : {0, 60, 75, 100}) {
    ASSERT_EQ(DDObjSetCooperativeLevel(dd, nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(DDObjSetDisplayMode(dd, 640, 480, 16, refresh), DD_OK);
    DDSurface* front = Chain(1);
    ASSERT_NE(front, nullptr);
    const int64_t period = DDRefreshPeriod(refresh);
    DDUseVirtualPaceClock(3 * period + period / 3);  // a third of the way into a refresh
    DDResetFrameDue();
    std::vector<int64_t> shown, returned;
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(DDSurfFlip(front, 0), DD_OK);
      shown.push_back(DDFrameDue());
      returned.push_back(DDPaceNow());
      if (i == 2) DDPaceSleepUntil(DDPaceNow() + period - 1);  // a slow frame: drawn just before a refresh
    }
    EXPECT_EQ(shown, (std::vector<int64_t>{4 * period, 5 * period, 6 * period, 7 * period})) << refresh;
    EXPECT_EQ(returned, (std::vector<int64_t>{3 * period + period / 3, 4 * period, 5 * period, 6 * period})) << refresh;
    DDSurfRelease(front);
  }
  DDUseVirtualPaceClock();
}

TEST_F(DeviceTest, AFlipRefusedTakesNoRefresh) {
  FullScreen(640, 480, 16);
  DDSurface* front = Chain(1);
  DDUseVirtualPaceClock(100);
  ddFaults.flipStillDrawing = 1;
  EXPECT_EQ(DDSurfFlip(front, 0), DDERR_WASSTILLDRAWING);
  EXPECT_EQ(DDPaceNow(), 100);
  ddFaults.loseOnNextFlip = 1;
  EXPECT_EQ(DDSurfFlip(front, 0), DDERR_SURFACELOST);
  EXPECT_EQ(DDPaceNow(), 100);
  DDSurfRestore(front);
  DDResetFrameDue();
  EXPECT_EQ(DDSurfFlip(front, 0), DD_OK);
  EXPECT_EQ(DDPaceNow(), 100);
  EXPECT_EQ(DDFrameDue(), DDRefreshPeriod(60)) << "a mode without a rate flips at 60 Hz";
  DDUseVirtualPaceClock();
}

// In a window a frame is a blit to the primary: it shows at the next refresh of the screen,
// and the next frame is due then.
TEST_F(DeviceTest, AChangeOfThePrimaryMakesTheNextFrameDueAtTheNextScreenRefresh) {
  ASSERT_EQ(DDObjSetCooperativeLevel(dd, nullptr, DDSCL_NORMAL), DD_OK);
  DDSurfaceDesc d;
  d.flags = DDSD_CAPS;
  d.caps = DDSCAPS_PRIMARYSURFACE;
  DDSurface* front = nullptr;
  ASSERT_EQ(DDObjCreateSurface(dd, d, &front), DD_OK);
  DDResetFrameDue();
  EXPECT_LE(DDFrameDue(), DDPaceNow()) << "a new display takes a frame at once";
  DDSetScreenRefreshRate(50);
  DDUseVirtualPaceClock(45000);
  DDBltFx fx;
  fx.fillColor = 0x1234;
  ASSERT_EQ(DDSurfBlt(front, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  EXPECT_EQ(DDFrameDue(), 60000);
  DDPaceSleepUntil(59999);
  ASSERT_EQ(DDSurfBlt(front, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  EXPECT_EQ(DDFrameDue(), 60000) << "a second change in the same refresh shows with the first";
  DDPaceSleepUntil(60000);
  ASSERT_EQ(DDSurfBlt(front, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  EXPECT_EQ(DDFrameDue(), 80000);
  // Off-screen surfaces are not shown: drawing them makes no frame due.
  d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.caps = DDSCAPS_OFFSCREENPLAIN;
  d.width = d.height = 8;
  DDSurface* plain = nullptr;
  ASSERT_EQ(DDObjCreateSurface(dd, d, &plain), DD_OK);
  DDPaceSleepUntil(95000);
  ASSERT_EQ(DDSurfBlt(plain, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  EXPECT_EQ(DDFrameDue(), 80000);
  DDSetScreenRefreshRate(60);
  DDUseVirtualPaceClock();
}

}  // namespace
