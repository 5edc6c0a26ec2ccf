// The presenter shows the front surface converted from each pixel format.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

#include "platform/ddraw/ddraw_device.h"
#include "platform/ddraw/presenter.h"

namespace {

struct FormatCase {
  int bits;           // 0: the desktop window
  uint32_t fill;      // pixel value of pure red in that format
};

class PresenterTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PresenterTest, FrontSurfaceIsShownInItsOwnColours) {
  const FormatCase& c = GetParam();
  DDFaultsReset();
  DDDesktopSetSize(640, 480);
  DDObject* dd = nullptr;
  ASSERT_EQ(DDCreateObject(&dd), DD_OK);
  if (c.bits) {
    ASSERT_EQ(DDObjSetCooperativeLevel(dd, nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(DDObjSetDisplayMode(dd, 640, 480, c.bits, 0), DD_OK);
  } else {
    ASSERT_EQ(DDObjSetCooperativeLevel(dd, nullptr, DDSCL_NORMAL), DD_OK);
  }
  DDSurfaceDesc d;
  d.flags = DDSD_CAPS;
  d.caps = DDSCAPS_PRIMARYSURFACE;
  DDSurface* front = nullptr;
  ASSERT_EQ(DDObjCreateSurface(dd, d, &front), DD_OK);
  if (c.bits == 8) {
    DDPaletteEntry entries[256] = {};
    entries[c.fill] = DDPaletteEntry{255, 0, 0, 1};
    DDPalette* palette = nullptr;
    ASSERT_EQ(DDObjCreatePalette(dd, DDPCAPS_8BIT, entries, &palette), DD_OK);
    ASSERT_EQ(DDSurfSetPalette(front, palette), DD_OK);
  }
  DDBltFx fx;
  fx.fillColor = c.fill;
  ASSERT_EQ(DDSurfBlt(front, nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  QImage shown(320, 240, QImage::Format_RGB32);
  shown.fill(Qt::black);
  {
    QPainter painter(&shown);
    PresenterPaint(painter, QRect(0, 0, 320, 240));
  }
  EXPECT_EQ(qRed(shown.pixel(100, 100)), 255) << c.bits;
  EXPECT_EQ(qGreen(shown.pixel(100, 100)), 0) << c.bits;
  DDObjectRelease(dd);
}

// A full-screen mode fills the view: each shown pixel takes the mode's pixel under its centre,
// also where the view and the mode differ in shape.
TEST(PresenterScaleTest, FullScreenModeIsScaledToTheView) {
  DDFaultsReset();
  DDDesktopSetSize(640, 480);
  DDObject* dd = nullptr;
  ASSERT_EQ(DDCreateObject(&dd), DD_OK);
  ASSERT_EQ(DDObjSetCooperativeLevel(dd, nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(DDObjSetDisplayMode(dd, 640, 480, 16, 0), DD_OK);
  DDSurfaceDesc d;
  d.flags = DDSD_CAPS;
  d.caps = DDSCAPS_PRIMARYSURFACE;
  DDSurface* front = nullptr;
  ASSERT_EQ(DDObjCreateSurface(dd, d, &front), DD_OK);
  PresenterNotifyMode(1, 640, 480);
  // Red left of column 320 and above row 240, blue right of it, green below.
  const struct {
    DDRect rect;
    uint32_t colour;
  } fills[] = {{{0, 0, 320, 240}, 0xF800}, {{320, 0, 640, 240}, 0x001F}, {{0, 240, 640, 480}, 0x07E0}};
  for (const auto& f : fills) {
    DDBltFx fx;
    fx.fillColor = f.colour;
    ASSERT_EQ(DDSurfBlt(front, &f.rect, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  }
  QImage shown(1280, 240, QImage::Format_RGB32);
  shown.fill(Qt::black);
  {
    QPainter painter(&shown);
    PresenterPaint(painter, QRect(0, 0, 1280, 240));
  }
  const struct {
    int x, y;
    QRgb colour;
  } cases[] = {{0, 0, qRgb(255, 0, 0)},     {639, 119, qRgb(255, 0, 0)}, {640, 0, qRgb(0, 0, 255)},
               {1279, 119, qRgb(0, 0, 255)}, {0, 120, qRgb(0, 255, 0)},  {1279, 239, qRgb(0, 255, 0)}};
  for (const auto& c : cases) EXPECT_EQ(shown.pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
  PresenterNotifyMode(0, 640, 480);
  DDObjectRelease(dd);
}

// An 8-bit mode is shown through the palette as it is at the paint: the program's entries
// 10..245 as set, the reserved ones always in the system's colours, whatever the palette holds.
TEST(PresenterPaletteTest, EightBitModeShowsTheProgramsEntriesAndTheSystemColours) {
  DDFaultsReset();
  DDDesktopSetSize(640, 480);
  DDObject* dd = nullptr;
  ASSERT_EQ(DDCreateObject(&dd), DD_OK);
  ASSERT_EQ(DDObjSetCooperativeLevel(dd, nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(DDObjSetDisplayMode(dd, 640, 480, 8, 0), DD_OK);
  DDSurfaceDesc d;
  d.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  d.backBufferCount = 1;
  DDSurface* front = nullptr;
  ASSERT_EQ(DDObjCreateSurface(dd, d, &front), DD_OK);
  DDSurface* back = nullptr;
  ASSERT_EQ(DDSurfGetAttachedSurface(front, DDSCAPS_BACKBUFFER, &back), DD_OK);
  PresenterNotifyMode(1, 640, 480);
  DDPaletteEntry entries[256];
  for (DDPaletteEntry& e : entries) e = DDPaletteEntry{10, 200, 30, 1};  // even over the reserved ones
  DDPalette* palette = nullptr;
  ASSERT_EQ(DDObjCreatePalette(dd, DDPCAPS_8BIT, entries, &palette), DD_OK);
  ASSERT_EQ(DDSurfSetPalette(front, palette), DD_OK);
  DDPaletteEntry system[256];
  DDSystemPaletteEntries(system);
  // Four columns of 160 pixels: indices 9, 10, 245, 246, drawn in the back buffer and flipped.
  const uint32_t indices[4] = {9, 10, 245, 246};
  for (int k = 0; k < 4; ++k) {
    DDRect r{160 * k, 0, 160 * (k + 1), 480};
    DDBltFx fx;
    fx.fillColor = indices[k];
    ASSERT_EQ(DDSurfBlt(back, &r, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  }
  ASSERT_EQ(DDSurfFlip(front, 0), DD_OK);
  auto paint = [] {
    QImage shown(640, 480, QImage::Format_RGB32);
    shown.fill(Qt::black);
    QPainter painter(&shown);
    PresenterPaint(painter, QRect(0, 0, 640, 480));
    return shown;
  };
  auto systemColour = [&](int i) { return qRgb(system[i].red, system[i].green, system[i].blue); };
  QImage shown = paint();
  EXPECT_EQ(shown.pixel(80, 100), systemColour(9));
  EXPECT_EQ(shown.pixel(240, 100), qRgb(10, 200, 30));
  EXPECT_EQ(shown.pixel(400, 100), qRgb(10, 200, 30));
  EXPECT_EQ(shown.pixel(560, 100), systemColour(246));
  // A palette change shows on the next paint, without drawing the frame again.
  const DDPaletteEntry blue{0, 0, 250, 1}, red{250, 0, 0, 1};
  ASSERT_EQ(DDPaletteSetEntries(palette, 10, 1, &blue), DD_OK);
  ASSERT_EQ(DDPaletteSetEntries(palette, 9, 1, &red), DD_OK);
  shown = paint();
  EXPECT_EQ(shown.pixel(240, 100), qRgb(0, 0, 250));
  EXPECT_EQ(shown.pixel(80, 100), systemColour(9));
  PresenterNotifyMode(0, 640, 480);
  DDObjectRelease(dd);
}

INSTANTIATE_TEST_SUITE_P(Formats, PresenterTest,
                         ::testing::Values(FormatCase{0, 0xF800}, FormatCase{16, 0xF800}, FormatCase{15, 0x7C00},
                                           FormatCase{8, 77}));

}  // namespace

// In a window only what a blit changed on the primary is converted and asked to be painted; a
// change left outside the painted region is shown by the next paint.
TEST(PresenterChangesTest, ABlitToTheFrontRepaintsOnlyWhatChanged) {
  DDFaultsReset();
  DDDesktopSetSize(640, 480);
  DDObject* dd = nullptr;
  ASSERT_EQ(DDCreateObject(&dd), DD_OK);
  ASSERT_EQ(DDObjSetCooperativeLevel(dd, nullptr, DDSCL_NORMAL), DD_OK);
  DDSurfaceDesc d;
  d.flags = DDSD_CAPS;
  d.caps = DDSCAPS_PRIMARYSURFACE;
  DDSurface* front = nullptr;
  ASSERT_EQ(DDObjCreateSurface(dd, d, &front), DD_OK);
  d.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.caps = DDSCAPS_OFFSCREENPLAIN;
  d.width = 640;
  d.height = 480;
  DDSurface* back = nullptr;
  ASSERT_EQ(DDObjCreateSurface(dd, d, &back), DD_OK);
  const QRect view(0, 0, 320, 240);
  auto fill = [&](DDSurface* s, DDRect r, uint32_t colour) {
    DDBltFx fx;
    fx.fillColor = colour;
    ASSERT_EQ(DDSurfBlt(s, &r, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  };
  QImage shown(320, 240, QImage::Format_RGB32);
  auto paint = [&](const QRegion& exposed) {
    QPainter painter(&shown);
    PresenterPaint(painter, view, exposed);
  };
  fill(back, DDRect{0, 0, 640, 480}, 0x001F);  // blue
  ASSERT_EQ(DDSurfBlt(front, nullptr, back, nullptr, 0, nullptr), DD_OK);
  EXPECT_EQ(PresenterPendingRegion(view), QRegion(view));
  shown.fill(Qt::black);
  paint(QRegion(view));
  EXPECT_EQ(shown.pixel(300, 200), qRgb(0, 0, 255));

  // A red square drawn on the back buffer and copied over the whole front.
  fill(back, DDRect{100, 50, 110, 60}, 0xF800);
  ASSERT_EQ(DDSurfBlt(front, nullptr, back, nullptr, 0, nullptr), DD_OK);
  const QRegion pending = PresenterPendingRegion(view);
  EXPECT_TRUE(pending.contains(QRect(100, 50, 10, 10)));
  EXPECT_FALSE(pending.intersects(QRect(0, 100, 320, 140)));
  EXPECT_LT(pending.boundingRect().width(), 20);
  // The paint covers only the square's top half: its bottom half stays due.
  paint(QRegion(QRect(100, 50, 10, 5)));
  EXPECT_EQ(shown.pixel(105, 52), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(105, 57), qRgb(0, 0, 255));
  EXPECT_TRUE(PresenterPendingRegion(view).contains(QRect(100, 55, 10, 5)));
  paint(PresenterPendingRegion(view));
  EXPECT_EQ(shown.pixel(105, 57), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(300, 200), qRgb(0, 0, 255));

  // A copy that changes nothing still asks for a paint, of almost nothing.
  ASSERT_EQ(DDSurfBlt(front, nullptr, back, nullptr, 0, nullptr), DD_OK);
  EXPECT_FALSE(PresenterPendingRegion(view).isEmpty());
  EXPECT_LE(PresenterPendingRegion(view).boundingRect().width(), 1);
  DDObjectRelease(dd);
}
