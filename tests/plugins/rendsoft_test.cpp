// The software renderer plug-in, loaded as the program loads it: choice of library, polygon
// coverage, shading, textures and lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "display/ddraw.h"
#include "game/camera.h"
#include "scene/clip.h"
#include "display/renderer.h"
#include "display/display_state.h"
#include "scene/scene_state.h"

namespace fs = std::filesystem;

namespace {

// Each row is 144 bytes: 64 pixels of two bytes make 128, and the last 16 bytes lie outside the
// view so that a span running too far right leaves a trace.
constexpr int kW = 64, kH = 48, kPitch = kW * 2 + 16;

// Loads the software renderer afresh for each test and points it at a small buffer in memory, so a
// test can draw and then read single pixels back.
class RendSoftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DrvClose();
    displayState.softwareOnly = 0;
    displayState.secondaryDeviceF = 0;
    displayState.rendererFolder = BZ_BIN_DIR;
    displayState.bitsPerPixel = 16;
    ASSERT_NE(LoadRendererDll("rendsoft.dll", 0, 16), nullptr);
    ASSERT_EQ(DrvSetMode(640, 480, 16, 6), 1);
    // Comes after the load and the mode call, since it hands the buffer to the renderer that has
    // just been loaded.
    Clear();
  }
  void TearDown() override { DrvClose(); }
  // Zero means "not drawn" in these tests, so drawing colours must be non-zero wherever coverage
  // is judged. The view starts one row into the buffer, which has kH + 2 rows.
  void Clear() {
    buffer.assign(size_t(kPitch) * (kH + 2), 0);
    // One guard row above and below the view.
    RndBufferSetup(buffer.data() + kPitch, kPitch, ViewportRect{0, 0, kW, kH});
    displayState.viewportWidth = kW;
    displayState.viewportHeight = kH;
  }
  // Coordinates are relative to the view and are not range-checked. The copy through memcpy reads
  // a 16-bit pixel from a byte buffer without alignment or aliasing trouble.
  uint16_t At(int x, int y) const {
    uint16_t v;
    std::memcpy(&v, buffer.data() + kPitch + y * kPitch + x * 2, 2);
    return v;
  }
  // Looks at the whole row above, the whole row below and the 16 spare bytes of each view row. A
  // write left of the view is caught too: x = -1 in row 0 lands at byte 142 of the upper guard
  // row.
  bool GuardsClean() const {
    for (int x = 0; x < kPitch; ++x)
      if (buffer[size_t(x)] || buffer[size_t(kPitch) * (kH + 1) + size_t(x)]) return false;
    for (int y = 0; y < kH; ++y)
      for (int x = kW * 2; x < kPitch; ++x)
        if (buffer[size_t(kPitch) * (y + 1) + size_t(x)]) return false;
    return true;
  }
  // Positions are 16.16 fixed point, so 10.3 becomes 675020 after truncation, and the whole part
  // must stay below 32768 to fit. Equal invZ on all vertices keeps perspective out of the expected
  // values. The attributes stay null until a test sets them.
  static ScreenVertex V(double x, double y) {
    ScreenVertex v = {};
    v.screenX = int32_t(x * 65536.0);
    v.screenY = int32_t(y * 65536.0);
    v.invZ = 1.0f;
    return v;
  }
  std::vector<uint8_t> buffer;
};

TEST_F(RendSoftTest, PolygonsSharingAnEdgeCoverEveryPixelOnce) {
  struct Quad {
    // The first quad has ordinary fractions, the second puts its edges exactly on pixel centres,
    // and the third reaches past the left and bottom of the view.
    double x0, y0, x1, y1;
  } quads[] = {{10.3, 10.7, 50.2, 40.9}, {0.5, 0.5, 20.5, 20.5}, {-5.0, 3.25, 30.75, 60.0}};
  for (const Quad& q : quads) {
    // Split along a diagonal into two triangles drawn in two colours.
    ScreenVertex a = V(q.x0, q.y0), b = V(q.x1, q.y0), c = V(q.x1, q.y1), d = V(q.x0, q.y1);
    ScreenVertex* first[] = {&a, &b, &c};
    ScreenVertex* second[] = {&a, &c, &d};
    Clear();
    RndPolyFlat(first, 3, 1);
    // The first triangle is kept in a copy and the second drawn on a cleared buffer. In one shared
    // buffer the second colour would overwrite the first and hide an overlap.
    std::vector<uint8_t> one = buffer;
    Clear();
    RndPolyFlat(second, 3, 2);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        double cx = x + 0.5, cy = y + 0.5;
        // A pixel belongs to the quad if its centre does, with left and top edges included and
        // right and bottom excluded. For edges at 0.5 and 20.5, pixel 0 is in and pixel 20 is out.
        bool inside = cx >= q.x0 && cx < q.x1 && cy >= q.y0 && cy < q.y1;
        uint16_t p1;
        std::memcpy(&p1, one.data() + kPitch + y * kPitch + x * 2, 2);
        // A count of 0 inside the quad is a gap along the diagonal, and 2 is a pixel drawn by both
        // triangles.
        int count = (p1 == 1) + (At(x, y) == 2);
        ASSERT_EQ(count, inside ? 1 : 0) << x << "," << y << " of quad " << q.x0;
      }
    EXPECT_TRUE(GuardsClean());
  }
}

TEST_F(RendSoftTest, ShadedPolygonHandsItsSpansToTheRoutine) {
  // Static, because a lambda passed as a plain function pointer cannot capture locals.
  static std::vector<int32_t> seen;
  static int first = -1, last = -1;
  ScreenVertex a = V(2, 2), b = V(12, 2), c = V(12, 6), d = V(2, 6);
  ScreenVertex* quad[] = {&a, &b, &c, &d};
  RndPolyShaded(quad, 4, 0, [](const int32_t* spans, int32_t f, int32_t l) {
    first = f;
    last = l;
    // Two values per row, left and right, with the first row at index 0 and not at index f. They
    // are copied so that they can be checked after the call.
    seen.assign(spans, spans + 2 * (l - f + 1));
  });
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 5);
  // Rows 2 to 5 have their centres between y = 2 and y = 6, which makes four rows and eight
  // values. The right value is inclusive: 11 for an edge at 12.
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[0], 2);
  EXPECT_EQ(seen[1], 11);
  EXPECT_EQ(At(5, 3), 0);  // the routine draws, the renderer does not
}

TEST_F(RendSoftTest, GouraudInterpolatesTheColourTerms) {
  // The colour terms are 16.16 as well, running from 0 to 31 in red across the full width.
  int32_t left[3] = {0, 0, 0}, right[3] = {31 << 16, 0, 0};
  ScreenVertex a = V(0, 0), b = V(kW, 0), c = V(kW, 4), d = V(0, 4);
  a.attributes = d.attributes = left;
  b.attributes = c.attributes = right;
  ScreenVertex* quad[] = {&a, &b, &c, &d};
  RndPolyGouraud(quad, 4);
  EXPECT_EQ(At(0, 1) >> 11, 0);
  // The last pixel is sampled at its centre, 63.5 / 64 * 31 = 30.76, and the fraction is dropped,
  // so full red is not reached. The shift by 11 isolates the five red bits.
  EXPECT_EQ(At(kW - 1, 1) >> 11, 30);
  EXPECT_NEAR(At(kW / 2, 1) >> 11, 15, 1);
}

TEST_F(RendSoftTest, TexturesLoadDrawAndHonourTransparency) {
  fs::path dir = fs::temp_directory_path() / "rendsoft_test";
  fs::create_directories(dir);
  fs::path scene = dir / "room_16.scn";
  std::FILE* f = std::fopen((dir / "room_16.tex").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const uint8_t header[] = {'B', 'Z', 'T', 'X', 1, 0, 1, 0, 1, 0, 2, 0, 2, 0};
  std::fwrite(header, 1, sizeof header, f);
  // Four bytes per texel, in the order red, green, blue, white. Only the white one has 0 in its
  // fourth byte, which is what the transparent drawing tests.
  const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
  std::fwrite(texels, 1, sizeof texels, f);
  std::fclose(f);
  int32_t set = 0;
  // The path given ends in .scn, though only the .tex file beside it was written: the loader has
  // to derive the texture file's name from the scene's. Zero means success.
  ASSERT_EQ(RndLoadTextures(&set, scene.c_str()), 0);
  int32_t handle = RndGetTextureHandle(set, 0, 0);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(RndGetTextureHandle(set, 1, 0), 0);
  // Coordinates count texels, not fractions of the texture. Two texels over eight pixels give four
  // pixels each: x = 1 samples at 0.375 and x = 5 at 1.375.
  float uv[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  ScreenVertex a = V(0, 0), b = V(8, 0), c = V(8, 8), d = V(0, 8);
  ScreenVertex* quad[] = {&a, &b, &c, &d};
  for (int i = 0; i < 4; ++i) quad[i]->attributes = uv[i];
  RndPolyTextureTrans(quad, 4, handle);
  EXPECT_EQ(At(1, 1), 0xF800);  // red texel
  EXPECT_EQ(At(5, 1), 0x07E0);  // green
  EXPECT_EQ(At(1, 5), 0x001F);  // blue
  EXPECT_EQ(At(5, 5), 0);       // transparent white texel left out
  // Drawn over the previous result without a clear, as the plain routine must fill the pixel the
  // transparent one skipped.
  RndPolyTexture(quad, 4, handle);
  EXPECT_EQ(At(5, 5), 0xFFFF);
  Clear();
  RndPolyTexture(quad, 4, 0);  // no texture: flat
  EXPECT_NE(At(3, 3), 0);
  EXPECT_EQ(At(3, 3), At(6, 6));
  // A damaged file is refused.
  f = std::fopen((dir / "bad.raw").c_str(), "wb");
  // Only 10 of the header's 14 bytes are written, so it ends before its last fields.
  std::fwrite(header, 1, 10, f);
  std::fclose(f);
  int32_t bad = 0;
  EXPECT_EQ(RndLoadTextures(&bad, (dir / "bad.raw").c_str()), 1);
  fs::remove_all(dir);
}

TEST_F(RendSoftTest, LinesAreClippedToTheViewWhateverTheirEnds) {
  ScreenVertex a = V(-1000, 10), b = V(1000, 10);
  // The colour argument packs two 16-bit colours. With equal halves the line is solid, whichever
  // half a pixel takes.
  RndLine(&a, &b, 0x001F | (0x001F << 16));
  EXPECT_EQ(At(0, 10), 0x001F);
  EXPECT_EQ(At(kW - 1, 10), 0x001F);
  // Each end still fits in 16.16, but their distance of 60000 does not fit in a signed 32-bit
  // value of that format.
  ScreenVertex c = V(5, -30000), d = V(5, 30000);
  RndLine(&c, &d, 0xF800 | (0x07E0 << 16));
  EXPECT_NE(At(5, 0), 0);
  EXPECT_NE(At(5, kH - 1), 0);
  EXPECT_NE(At(5, 20), At(5, 21));  // the two colours alternate
  EXPECT_TRUE(GuardsClean());
}

TEST_F(RendSoftTest, OverlayLinesStayInsideTheViewWhateverTheirEnds) {
  frameState.viewCentreX = kW / 2;
  frameState.viewCentreY = kH / 2;
  frameState.focalLength = 100.0;
  // The overlay drawing has its own frame buffer address and viewport, set apart from
  // RndBufferSetup, so both are pointed at the test buffer here.
  SetFrameBufferAddress(buffer.data() + kPitch, kPitch);
  SetViewport(ViewportRect{0, 0, kW, kH});
  displayState.colorTable[1] = 0xFFFF;
  struct Case {
    // The lines cross the view from outside on both ends, except the last, which starts above the
    // top right corner and leaves by the right edge near row 6, so that only a few pixels are
    // inside.
    ClipLine line;
  } cases[] = {{{-50, -30, kW + 40, kH + 60}}, {{-200, 5, kW + 300, 40}}, {{10, -500, 30, kH + 900}},
               {{kW - 1, -3, kW + 5, kH + 5}}};
  for (const Case& c : cases) {
    Clear();
    SetViewport(ViewportRect{0, 0, kW, kH});
    DrawClippedLine(c.line, 0x0101);
    int lit = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) lit += At(x, y) != 0;
    // Without this check a routine that drew nothing would pass the guard test.
    EXPECT_GT(lit, 0) << c.line.x0 << "," << c.line.y0;
    EXPECT_TRUE(GuardsClean()) << c.line.x0 << "," << c.line.y0;
  }
}

// Gives each test an empty renderer folder of its own, named by process id so that parallel runs
// do not share it, and fills it with just the libraries the test needs.
class RendererChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DrvClose();
    dir = fs::temp_directory_path() / ("renderers_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    displayState.rendererFolder = dir.string();
    displayState.softwareOnly = 0;
    displayState.secondaryDeviceF = 0;
    // These flags are global and outlive a test, so they are cleared both before and after.
    displayState.hardware3DF = displayState.hardwareRendererActiveF = displayState.hardwareRendererFoundF = displayState.compatibleHardwareFoundF = 0;
  }
  void TearDown() override {
    DrvClose();
    fs::remove_all(dir);
    displayState.hardware3DF = displayState.hardwareRendererActiveF = displayState.hardwareRendererFoundF = displayState.compatibleHardwareFoundF = 0;
  }
  // Installs the software library under whatever name is asked. The code is the same in each copy,
  // so differences in the outcome come from the file name.
  void Install(const char* as) {
    fs::copy_file(fs::path(BZ_BIN_DIR) / "librendsoft.so", dir / as, fs::copy_options::overwrite_existing);
  }
  fs::path dir;
};

TEST_F(RendererChoiceTest, NoLibraryMeansNoRenderer) {
  EXPECT_EQ(SelectRenderer(0, 0, 16), nullptr);
  EXPECT_FALSE(RendererLoaded());
}

TEST_F(RendererChoiceTest, SoftwareLibraryIsChosenWhenAloneAndNotOnASeparateDevice) {
  Install("librendsoft.so");
  ASSERT_NE(SelectRenderer(0, 0, 16), nullptr);
  EXPECT_TRUE(RendererLoaded());
  EXPECT_EQ(displayState.hardware3DF, 0);
  EXPECT_EQ(displayState.hardwareRendererFoundF, 0);
  DrvClose();
  // The library is still in the folder. The separate device alone makes the selection come back
  // empty.
  displayState.secondaryDeviceF = 1;
  DDDesktopSetBitsPerPixel(16);
  EXPECT_EQ(SelectRenderer(0, 0, 16), nullptr);
}

TEST_F(RendererChoiceTest, HardwareLibraryComesFirstUnlessSoftwareIsAsked) {
  Install("librendspec.so");
  Install("librendsoft.so");
  ASSERT_NE(SelectRenderer(0, 0, 16), nullptr);
  EXPECT_EQ(displayState.hardware3DF, 1);
  EXPECT_EQ(displayState.hardwareRendererActiveF, 1);
  DrvClose();
  // Clears the two flags the first selection raised, so the zero checked below belongs to the
  // second one.
  displayState.hardware3DF = displayState.hardwareRendererActiveF = 0;
  displayState.softwareOnly = 1;
  ASSERT_NE(SelectRenderer(0, 0, 16), nullptr);
  EXPECT_EQ(displayState.hardware3DF, 0);
  EXPECT_EQ(displayState.hardwareRendererFoundF, 1);  // seen, kept as found
  EXPECT_EQ(displayState.compatibleHardwareFoundF, 1);
}

TEST_F(RendererChoiceTest, IncompatibleDirect3DLibraryIsOnlyNoted) {
  // The software library reports no hardware device in its info, so as "rendd3d" it is seen but
  // not used.
  Install("librendd3d.so");
  Install("librendsoft.so");
  ASSERT_NE(SelectRenderer(0, 0, 16), nullptr);
  EXPECT_EQ(displayState.hardware3DF, 0);
  // Found but not compatible: the device report counts under this name, whereas the same library
  // named "rendspec" is taken as hardware in the test above.
  EXPECT_EQ(displayState.hardwareRendererFoundF, 1);
  EXPECT_EQ(displayState.compatibleHardwareFoundF, 0);
}

TEST_F(RendererChoiceTest, AFileThatIsNotALibraryIsRefused) {
  // The name is the right one, so the file is found and the refusal has to come from the attempt
  // to load it.
  std::FILE* f = std::fopen((dir / "librendsoft.so").c_str(), "wb");
  std::fputs("not a library", f);
  std::fclose(f);
  EXPECT_EQ(SelectRenderer(0, 0, 16), nullptr);
  EXPECT_FALSE(RendererLoaded());
}

}  // namespace
