// Ball discs, the flat-mode ball looks, the decal meshes and the shaded cloth spans, drawn into
// a small 16-bit buffer of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/motion.h"
#include "display/ddraw.h"
#include "scene/view.h"
#include "rules/match_state.h"
#include "scene/ball_draw.h"
#include "scene/clip.h"
#include "scene/cloth_spans.h"
#include "display/pixel_ops.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"

namespace {

constexpr int kSize = 64;

class PixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pixels.assign(kSize * kSize, 0);
    InstallPixelOps(2, 0xF800, 0x7E0, 0x1F);
    BuildScanLineTable(kSize * 2, kSize, reinterpret_cast<uint8_t*>(pixels.data()));
    displayState.viewportWidth = displayState.viewportHeight = kSize;
    for (int i = 0; i < 256; ++i) displayState.colorTable[i] = uint32_t(0x100 + i);
  }
  uint16_t At(int x, int y) const { return pixels[size_t(y * kSize + x)]; }
  std::vector<uint16_t> pixels;
};

PixelFormat Format565() {
  PixelFormat f{};
  f.redMask = 0xF800;
  f.greenMask = 0x7E0;
  f.blueMask = 0x1F;
  f.redShift = 11;
  f.greenShift = 5;
  f.redWidth = 5;
  f.greenWidth = 6;
  f.blueWidth = 5;
  return f;
}

}  // namespace

TEST_F(PixelTest, DiscsOfOnePixelOrLessHaveNoInterior) {
  const int base = 96;
  DrawBallDisc(256, 32 * 256, 32 * 256, base);
  // The centre is a band shade: nothing is left to a span.
  EXPECT_NE(At(32, 32), 0);
  EXPECT_NE(At(32, 32), 0x100 + base + 15);
  std::fill(pixels.begin(), pixels.end(), 0);
  DrawBallDisc(10 * 256, 32 * 256, 32 * 256, base);
  // A bigger disc leaves its interior to the span (no renderer here: untouched) and rings it
  // with band shades of its ramp.
  EXPECT_EQ(At(32, 32), 0);
  EXPECT_EQ(At(32, 30), 0);
  int band = 0;
  for (uint16_t p : pixels) {
    if (p == 0) continue;
    ++band;
    EXPECT_GE(p, 0x100 + base);
    EXPECT_LE(p, 0x100 + base + 15);
  }
  EXPECT_GT(band, 40);
  EXPECT_EQ(At(32, 32 - 12), 0);  // well outside
}

TEST_F(PixelTest, DiscsAboveOrBelowTheViewDrawOnlyTheirVisibleHalf) {
  DrawBallDisc(8 * 256, 32 * 256, -3 * 256, 96);
  for (int y = 8; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) EXPECT_EQ(At(x, y), 0);
  int lit = 0;
  for (int x = 0; x < kSize; ++x) lit += At(x, 0) != 0;
  EXPECT_GT(lit, 0);
  std::fill(pixels.begin(), pixels.end(), 0);
  DrawBallDisc(8 * 256, 32 * 256, (kSize + 100) * 256, 96);
  for (uint16_t p : pixels) EXPECT_EQ(p, 0);
}

TEST(BallLookTest, FlatModeLooksByGameAndBall) {
  struct Case {
    int game, rules, slot, pattern;
    BallLookKind look;
    int base;
  } cases[] = {
      {GAME_NINE_BALL, RULES_BCA, 9, 1, LOOK_STRIPED, 224},   // striped ball in 9-ball
      {GAME_EIGHT_BALL, RULES_PUB, 9, 1, LOOK_PLAIN, 160},    // pub rules: the striped group is plain
      {GAME_SNOOKER, RULES_BCA, 9, 1, LOOK_PLAIN, 160},       // snooker, pattern 1
      {GAME_EIGHT_BALL, RULES_PUB, 3, 0, LOOK_PLAIN, 192},    // pub rules: the solids are plain too
      {GAME_EIGHT_BALL, RULES_PUB, 8, 0, LOOK_SOLID, 208},    // ... but the 8 keeps its number
      {GAME_SNOOKER, RULES_BCA, 5, 0, LOOK_PLAIN, 208},       // snooker colours
      {GAME_SNOOKER, RULES_BCA, 0, 0, LOOK_SOLID, 208},       // the cue ball keeps its mark
      {GAME_NINE_BALL, RULES_BCA, 4, 0, LOOK_SOLID, 208},
      {GAME_NINE_BALL, RULES_BCA, 18, 0, LOOK_PLAIN, 208},    // no meshes above 15: a plain disc
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    simState.gameType = int16_t(c.game);
    rulesState.eightBallRules = c.rules;
    TableBall b{};
    b.pattern = uint8_t(c.pattern);
    b.colour = 208;
    const BallLook look = FlatBallLook(c.slot, b);
    EXPECT_EQ(look.look, c.look);
    EXPECT_EQ(look.base, c.base);
  }
  simState.gameType = GAME_PRACTICE;
  rulesState.eightBallRules = 0;
}

TEST(BallLookTest, NumberMeshesHaveTheirVertexAndFaceCounts) {
  BuildBallMeshes();
  const int vertices[15] = {4, 16, 26, 10, 20, 24, 7, 28, 24, 20, 8, 20, 30, 14, 24};
  const int faces[15] = {1, 7, 11, 3, 9, 12, 2, 15, 12, 9, 2, 8, 12, 4, 10};
  for (int b = 1; b <= 15; ++b) {
    EXPECT_EQ(NumberGlyphVertexCount(b), vertices[b - 1]) << b;
    EXPECT_EQ(NumberGlyphFaceCount(b), faces[b - 1]) << b;
  }
}

TEST_F(PixelTest, ClothRampStepsAndTheCentrePixel) {
  const PixelFormat f = Format565();
  BuildClothRamp(f, 0, 200, 40, 729);
  const uint32_t at437 = sceneModel.clothRamp[10];
  BuildClothRamp(f, 0, 200, 40, 437);
  EXPECT_EQ(sceneModel.clothRamp[10], at437);
  BuildClothRamp(f, 0, 200, 40, 728);
  EXPECT_NE(sceneModel.clothRamp[10], at437);
  EXPECT_EQ((sceneModel.clothRamp[0] >> 16) & 255, 200u);

  BuildClothRamp(f, 0, 200, 40, 437);
  SetClothShadeScale(0);
  // Looking straight down on the table centre.
  frameState.cameraEye[0] = 0;
  frameState.cameraEye[1] = -60;
  frameState.cameraEye[2] = 0;
  const double fwd[3] = {0, 1, 0}, right[3] = {1, 0, 0}, up[3] = {0, 0, 1};
  std::memcpy(frameState.cameraForward, fwd, sizeof fwd);
  std::memcpy(frameState.cameraRight, right, sizeof right);
  std::memcpy(frameState.cameraUp, up, sizeof up);
  frameState.viewCentreX = frameState.viewCentreY = 32;
  frameState.focalLength = 400;
  // A span of one pixel at an odd column, one ending at an odd column, a skipped row.
  const int32_t spans[6] = {31, 31, 32, 37, 10, 9};
  ShadeClothSpans(spans, 31, 33);
  const uint32_t word = sceneModel.clothRamp[1] + sceneModel.clothDither[31 & 3][31 & 3];
  const uint16_t expected = uint16_t((word & 0xF800) | ((word >> 13) & 0x7E0) | (word >> 27));
  EXPECT_EQ(At(31, 31), expected);
  EXPECT_EQ(At(30, 31), 0);
  EXPECT_EQ(At(32, 31), 0);
  for (int x = 32; x <= 37; ++x) EXPECT_NE(At(x, 32), 0) << x;
  EXPECT_EQ(At(31, 32), 0);
  EXPECT_EQ(At(38, 32), 0);
  for (int x = 0; x < kSize; ++x) EXPECT_EQ(At(x, 33), 0);
  // Farther out the cloth is darker, and the ramp index is held inside the ramp.
  const int32_t wide[2] = {0, kSize - 1};
  frameState.focalLength = 30;
  sceneModel.clothHighestIndex = 0;
  ShadeClothSpans(wide, 20, 20);
  EXPECT_GT(sceneModel.clothHighestIndex, CLOTH_RAMP_ENTRIES);
  for (int x = 0; x < kSize; ++x) EXPECT_NE(At(x, 20), 0);
  EXPECT_LT((At(0, 20) >> 5) & 63, (At(32, 20) >> 5) & 63);
}

// A call repeated with the same spans and view writes the same pixels and ramp high mark as the
// first; a change of view, ramp or spans in between is shaded afresh.
TEST_F(PixelTest, RepeatedClothCallsMatchFreshShading) {
  const PixelFormat f = Format565();
  BuildClothRamp(f, 0, 200, 40, 437);
  SetClothShadeScale(0);
  frameState.cameraEye[0] = 3;
  frameState.cameraEye[1] = -40;
  frameState.cameraEye[2] = -5;
  const double fwd[3] = {0, 1, 0}, right[3] = {1, 0, 0}, up[3] = {0, 0, 1};
  std::memcpy(frameState.cameraForward, fwd, sizeof fwd);
  std::memcpy(frameState.cameraRight, right, sizeof right);
  std::memcpy(frameState.cameraUp, up, sizeof up);
  frameState.viewCentreX = frameState.viewCentreY = 32;
  std::vector<int32_t> spans;
  for (int y = 4; y < 60; ++y) {
    spans.push_back(y / 3);
    spans.push_back(kSize - 1 - y / 5);
  }
  auto shade = [&](double focal) {
    frameState.focalLength = focal;
    std::fill(pixels.begin(), pixels.end(), uint16_t(0x1234));
    sceneModel.clothHighestIndex = 0;
    ShadeClothSpans(spans.data(), 4, 59);
    return std::make_pair(pixels, sceneModel.clothHighestIndex);
  };
  const auto first = shade(60);
  const auto near = shade(20);
  EXPECT_NE(first.first, near.first);
  EXPECT_NE(first.second, near.second);
  EXPECT_EQ(shade(60), first);
  EXPECT_EQ(shade(20), near);
  // Another ramp or other spans under the same view.
  BuildClothRamp(f, 200, 0, 40, 437);
  const auto red = shade(60);
  EXPECT_NE(red.first, first.first);
  BuildClothRamp(f, 0, 200, 40, 437);
  EXPECT_EQ(shade(60), first);
  spans[10] += 5;
  const auto shifted = shade(60);
  EXPECT_EQ(shifted.first[size_t(9 * kSize + spans[10] - 1)], 0x1234);
  EXPECT_NE(shifted.first, first.first);
}
