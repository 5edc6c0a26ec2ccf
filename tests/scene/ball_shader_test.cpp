// The shaded ball renderer on a memory frame buffer: the lit colour of known pixels against a
// hand computation, the number texture read the right way round from either pole, a far ball's
// mip level, clipping at the view's edges, the two 16-bit packings and a damaged texture file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/motion.h"
#include "display/ddraw.h"
#include "scene/view.h"
#include "scene/ball_shader.h"
#include "scene/clip.h"
#include "display/pixel_ops.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "scene/scene_state.h"

namespace {

// The guard rows lie above and below the view inside the same allocation, so a row written outside
// the view changes a pixel the test can inspect.
constexpr int kWidth = 320, kHeight = 240, kGuardRows = 8;
// Masks, shifts and bit counts each come in the order red, green, blue. Red's mask 0xF800 shifted
// down by 11 leaves 31, which is 5 bits.
const PixelFormat k565 = {0xF800, 0x07E0, 0x001F, 11, 5, 0, 5, 6, 5};
const PixelFormat k555 = {0x7C00, 0x03E0, 0x001F, 10, 5, 0, 5, 5, 5};
const PixelFormat k565BlueHigh = {0x001F, 0x07E0, 0xF800, 0, 5, 11, 5, 6, 5};

// Default lighting: diffuse 0.2..1.0, light straight above the table centre.
const float kLighting[BALL_LIGHTING_WORDS] = {0, 0, 0.7f, 0.2f, 1.0f, 0.9f, 100.0f, 15.0f,
                                               80.0f, 0, -75.0f, 0, 0.9f, 0.9f, 0.8f};

// The renderer works from global state, so the fixture sets up the frame buffer, camera, lighting
// and balls anew before each test. A test then places a ball, draws it by slot and reads pixels
// back. The buffer belongs to the fixture and is the target of every draw.
class BallShaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    displayState.bitsPerPixel = 16;
    pixels.assign(size_t(kHeight + 2 * kGuardRows) * kWidth, kGuard);
    // The view starts 8 rows into the buffer, and the pitch is in bytes: 320 pixels of 2 bytes
    // make 640.
    SetFrameBufferAddress(&pixels[size_t(kGuardRows) * kWidth], kWidth * 2);
    frameState.viewCentreX = kWidth / 2;
    frameState.viewCentreY = kHeight / 2;
    frameState.focalLength = 1600.0;
    SetViewport(ViewportRect{0, 0, kWidth, kHeight});
    PatchBallPixelFormat(k565);
    SetBallLighting(kLighting);
    SetCueBallColor(0.9f, 0.9f, 0.9f);
    LookFrom(-40.0);
    for (TableBall& b : simState.balls) {
      b = TableBall{};
      // The orientation is a quaternion with its scalar part first, so 1 followed by zeros means
      // no turn.
      b.orient[0] = 1;
      b.phase = PHASE_OFF_TABLE;
    }
  }
  // Textures and ball colours outlive the fixture, so the textures are freed and the pool colours
  // put back for whatever runs next.
  void TearDown() override {
    FreeBallTextures();
    const float pool[24] = {0, 0, 0, 0.75f, 0.75f, 0, 0.15f, 0.15f, 0.9f, 0.9f, 0, 0,
                            0.7f, 0, 0.7f, 0.9f, 0.45f, 0, 0, 0.45f, 0.35f, 0.45f, 0.25f, 0};
    SetBallLightModel(0, pool, 8);
  }
  // The eye on the z axis at z looking at the origin, screen y pointing down the world's y.
  void LookFrom(double z) {
    // Right and forward change sign together, which keeps the camera frame's handedness, so the
    // view from the other side is a half turn and not a mirror image.
    const double s = z < 0 ? 1.0 : -1.0;
    const double eye[3] = {0, 0, z}, right[3] = {s, 0, 0}, up[3] = {0, 1, 0}, fwd[3] = {0, 0, s};
    for (int k = 0; k < 3; ++k) {
      frameState.cameraEye[k] = eye[k];
      frameState.cameraRight[k] = right[k];
      frameState.cameraUp[k] = up[k];
      frameState.cameraForward[k] = fwd[k];
    }
    // Comes after the camera fields are filled, so that the renderer's view is set from the new
    // frame.
    SetBallRendererView();
  }
  // Leaves the orientation alone, so a turn set by a test survives a later move.
  void Place(int slot, double x, double y, double z) {
    simState.balls[slot].phase = PHASE_REST;
    simState.balls[slot].pos[0] = x;
    simState.balls[slot].pos[1] = y;
    simState.balls[slot].pos[2] = z;
  }
  uint16_t At(int x, int y) const { return pixels[size_t(kGuardRows + y) * kWidth + x]; }
  // Counts pixels that differ from the guard colour, so it is meaningful only over a buffer filled
  // with that colour. A drawn pixel that happens to match it is not counted.
  int Written() const {
    int n = 0;
    for (uint16_t v : pixels) n += v != kGuard;
    return n;
  }
  // One index walks the first 8 rows forwards and the last 8 backwards, 2560 pixels at each end.
  bool GuardsIntact() const {
    for (int i = 0; i < kGuardRows * kWidth; ++i)
      if (pixels[i] != kGuard || pixels[pixels.size() - 1 - i] != kGuard) return false;
    return true;
  }
  static constexpr uint16_t kGuard = 0x0841;
  std::vector<uint16_t> pixels;
};

// With all seven colours equal, a test need not care which entry of the block its ball uses.
void PlainColours(float r, float g, float b) {
  float block[21];
  for (int i = 0; i < 7; ++i) {
    block[3 * i] = r;
    block[3 * i + 1] = g;
    block[3 * i + 2] = b;
  }
  SetBallLightModel(2, block, 7);
}

// Writes one byte per texel, row by row, with the 128 x 128 textures one after another and
// numbered from 1: byte 16384 is ball 2 at u = 0, v = 0. A length other than the full file size
// makes a damaged file.
std::string WriteTextures(const char* name, int bytes, uint8_t (*texel)(int ball, int u, int v)) {
  const std::string path = testing::TempDir() + name;
  // Binary mode matters, since in text mode some platforms would expand a byte of value 10 and
  // change the length.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  for (int i = 0; i < bytes; ++i) {
    const int ball = i / (128 * 128) + 1, u = i % 128, v = (i / 128) % 128;
    std::fputc(texel(ball, u, v), f);
  }
  std::fclose(f);
  return path;
}

}  // namespace

TEST_F(BallShaderTest, PlainBallMatchesTheHandComputedDiffuseLight) {
  PlainColours(0.8f, 0.5f, 0.25f);
  Place(3, 0, 0, 0);
  DrawShadedBall(3);
  // On the view axis the ray frame is the camera's: n = (nx, ny, -sqrt(1 - nx^2 - ny^2)) and
  // the light straight up the world's -y, so I = 0.6 + 0.4 * (-ny).
  const double R = 1600.0 / std::sqrt(40.0 * 40.0 - 1.0) + 0.5, s = 0.99 / R;
  const struct {
    int dx, dy;
  } cases[] = {{0, 0}, {-12, 5}, {9, 14}, {0, 22}, {15, -6}, {-20, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    const int px = kWidth / 2 + c.dx, py = kHeight / 2 + c.dy;
    const double ny = (py - kHeight / 2 + 0.5) * s;
    // Diffuse light runs from 0.2 to 1.0, hence the middle 0.6 and half range 0.4. At dy = 22, ny
    // is about 0.55 and the intensity about 0.38, so red should be near 0.8 * 0.38 * 256 = 78.
    const double I = 0.6 + 0.4 * -ny;
    const uint16_t v = At(px, py);
    const double want[3] = {0.8 * I * 256, 0.5 * I * 512, 0.25 * I * 256};
    // Shifting by 3 leaves red and blue on a scale of 256 but the 6-bit green on one of 512. A
    // field step is then 8, which the tolerance of 9.5 just covers.
    const int got[3] = {(v >> 11) << 3, ((v >> 5) & 63) << 3, (v & 31) << 3};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 9.5) << "channel " << k;
  }
  // Lit from above: the upper half is brighter than the lower.
  EXPECT_GT(At(kWidth / 2, kHeight / 2 - 20) >> 11, At(kWidth / 2, kHeight / 2 + 20) >> 11);
  EXPECT_TRUE(GuardsIntact());
}

TEST_F(BallShaderTest, RimBlendsWithTheBackgroundAndTheHighlightWhitens) {
  // Red is only 0.1 here, about 3 of 31 in full diffuse light, so a red above 20 further down can
  // come only from the highlight.
  PlainColours(0.1f, 0.1f, 0.8f);
  Place(2, 0, 0, 0);
  const double R = 1600.0 / std::sqrt(40.0 * 40.0 - 1.0) + 0.5;
  // This column, 160 + 40 = 200, is where the outline ends. The ball covers it only in part, so
  // the background must show through.
  const int edge = kWidth / 2 + int(R);
  std::fill(pixels.begin(), pixels.end(), uint16_t(0));
  DrawShadedBall(2);
  const uint16_t onBlack = At(edge, kHeight / 2), middleOnBlack = At(kWidth / 2, kHeight / 2);
  std::fill(pixels.begin(), pixels.end(), uint16_t(0xFFFF));
  DrawShadedBall(2);
  const uint16_t onWhite = At(edge, kHeight / 2);
  EXPECT_GT(onWhite >> 11, (onBlack >> 11) + 8);
  EXPECT_EQ(At(kWidth / 2, kHeight / 2), middleOnBlack) << "the interior does not depend on the background";
  // The highlight lies between the eye and the light: up the ball's face toward the light.
  int brightestRow = 0, brightest = -1;
  for (int y = kHeight / 2 - int(R); y < kHeight / 2; ++y) {
    const int red = At(kWidth / 2, y) >> 11;
    if (red > brightest) {
      brightest = red;
      brightestRow = y;
    }
  }
  EXPECT_GT(brightest, 20);
  EXPECT_LT(brightestRow, kHeight / 2 - int(R * 0.4));
}

TEST_F(BallShaderTest, NumberTextureReadsTheSameFromEitherPoleAndTurnsWithTheBall) {
  // Left half of every texture dark, right half bright.
  const std::string path =
      WriteTextures("halves.dig", BALL_TEXTURE_FILE_BYTES, [](int, int u, int) { return uint8_t(u < 64 ? 16 : 240); });
  ASSERT_EQ(ReadBallTextures(path.c_str()), 1);
  const float pool[24] = {0, 0, 0, 0.75f, 0.75f, 0, 0.15f, 0.15f, 0.9f, 0.9f, 0, 0,
                          0.7f, 0, 0.7f, 0.9f, 0.45f, 0, 0, 0.45f, 0.35f, 0.45f, 0.25f, 0};
  SetBallLightModel(0, pool, 8);
  Place(1, 0, 0, 0);
  // Reads green, the channel with the most bits, and treats it as grey. Offsets of 6 pixels either
  // side of the middle stay on the number disc.
  auto greyAt = [&](int dx) { return (At(kWidth / 2 + dx, kHeight / 2 + 2) >> 5) & 63; };
  for (double eyeZ : {-40.0, 40.0}) {
    SCOPED_TRACE(eyeZ);
    LookFrom(eyeZ);
    DrawShadedBall(1);
    // The viewer's right of the number disc is the texture's right at both poles.
    EXPECT_GT(greyAt(6), greyAt(-6) + 20);
  }
  // A quarter turn about x puts the pole at the top: the middle shows the ball's yellow.
  LookFrom(-40.0);
  // A quaternion holds half the angle, so a turn of 90 degrees uses the cosine and sine of 45.
  simState.balls[1].orient[0] = std::cos(M_PI / 4);
  simState.balls[1].orient[1] = std::sin(M_PI / 4);
  DrawShadedBall(1);
  const uint16_t mid = At(kWidth / 2, kHeight / 2 - 6);
  EXPECT_GE(mid >> 11, 12);
  EXPECT_GE((mid >> 5) & 63, 24);
  // Yellow has no blue, so a higher value would mean that the white disc or the highlight is still
  // at this pixel.
  EXPECT_LE(mid & 31, 1);
}

TEST_F(BallShaderTest, MipLevelsAverageTheLevelAbove) {
  const std::string path = WriteTextures("ramp.dig", BALL_TEXTURE_FILE_BYTES,
                                         [](int ball, int u, int v) { return uint8_t((u + 3 * v + ball) & 255); });
  ASSERT_EQ(ReadBallTextures(path.c_str()), 1);
  for (int level = 1; level < BALL_MIP_LEVELS; ++level) {
    const int size = BALL_TEXTURE_SIZE >> level;
    for (int ball : {1, 9, 15}) {
      const uint8_t* above = sceneModel.ballRecords[ball].texture[level - 1];
      const uint8_t* here = sceneModel.ballRecords[ball].texture[level];
      // Each level keeps the textures of all balls together, so a ball's place is the level's
      // offset plus (ball - 1) whole textures of that level's size.
      ASSERT_EQ(here, sceneModel.ballTextureBlock + BallMipOffset(level) + (ball - 1) * size * size);
      // Samples about four texels a side. The lower limit of 1 matters at size 2, where size / 4
      // is 0 and the loop would never advance.
      for (int v = 0; v < size; v += std::max(1, size / 4))
        for (int u = 0; u < size; u += std::max(1, size / 4)) {
          // The level above is twice as wide, so its row length is 2 * size. For ball 1 the first
          // four texels are 1, 2, 4 and 5, which average to 12 >> 2 = 3.
          const uint8_t* s = above + 2 * v * (2 * size) + 2 * u;
          EXPECT_EQ(here[v * size + u], (s[0] + s[1] + s[2 * size] + s[2 * size + 1]) >> 2);
        }
    }
  }
  // The seven levels from 128 down to 2 hold 21844 texels per ball, and 15 balls make 327660.
  EXPECT_EQ(BallMipOffset(7), 327660);
  // Only balls 1 to 15 have number textures, so the records on either side of that range stay
  // null.
  EXPECT_EQ(sceneModel.ballRecords[0].texture[0], nullptr);
  EXPECT_EQ(sceneModel.ballRecords[16].texture[0], nullptr);
}

TEST_F(BallShaderTest, DamagedTextureFileIsRefusedAndBallsStillDraw) {
  // The lengths one byte below and above the right one show that only the exact size is accepted.
  for (int bytes : {0, 1000, BALL_TEXTURE_FILE_BYTES - 1, BALL_TEXTURE_FILE_BYTES + 1}) {
    SCOPED_TRACE(bytes);
    const std::string path = WriteTextures("damaged.dig", bytes, [](int, int, int) { return uint8_t(99); });
    EXPECT_EQ(ReadBallTextures(path.c_str()), 0);
    EXPECT_EQ(sceneModel.ballTextureBlock, nullptr);
    for (const BallRecord& r : sceneModel.ballRecords) EXPECT_EQ(r.texture[0], nullptr);
  }
  EXPECT_EQ(ReadBallTextures((testing::TempDir() + "no_such_file.dig").c_str()), 0);
  Place(5, 0, 0, 0);
  DrawShadedBall(5);
  EXPECT_GT(Written(), 1000);
}

TEST_F(BallShaderTest, FarBallUsesASmallMipWithoutTheNumberDisc) {
  // An all-black texture makes any use of the number disc visible as a black pixel.
  const std::string path =
      WriteTextures("dark.dig", BALL_TEXTURE_FILE_BYTES, [](int, int, int) { return uint8_t(0); });
  ASSERT_EQ(ReadBallTextures(path.c_str()), 1);
  // Screen radius just above half a pixel: 1600 / sqrt(D^2 - 1) + 0.5 = 0.6.
  Place(4, 5.0, 5.0, 15960.0);
  // The eye is 16000 away, so an offset of 5 units moves the centre by half a pixel and puts it in
  // the middle of one, which the tiny disc is then sure to cover.
  DrawShadedBall(4);
  const int n = Written();
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 4);
  // The one pixel shows the ball's colour, not the black number disc.
  for (int y = kHeight / 2 - 1; y <= kHeight / 2 + 1; ++y)
    for (int x = kWidth / 2 - 1; x <= kWidth / 2 + 1; ++x)
      if (At(x, y) != kGuard) {
        EXPECT_NE(At(x, y) & 0xFFE0, 0);
      }
}

TEST_F(BallShaderTest, OnlyTheVisibleRowsAndColumnsAreWritten) {
  PlainColours(0.5f, 0.5f, 0.5f);
  const double R = 1600.0 / std::sqrt(40.0 * 40.0 - 1.0) + 0.5;
  // At the ball's depth of 40 a pixel spans 0.025 units, so the top edge of the view lies at y =
  // -120 * 0.025 = -3.
  const double perPixel = 40.0 / 1600.0;
  struct Case {
    const char* name;
    double x, y;
    double share;  // of the disc inside the view
  } cases[] = {{"top edge", 0, -(kHeight / 2) * perPixel, 0.5},
               {"left edge", -(kWidth / 2) * perPixel, 0, 0.5},
               {"bottom right corner", (kWidth / 2) * perPixel, (kHeight / 2) * perPixel, 0.25},
               {"wholly above", 0, -(kHeight / 2 + R + 3) * perPixel, 0},
               {"wholly below", 0, (kHeight / 2 + R + 3) * perPixel, 0},
               {"wholly right", (kWidth / 2 + R + 3) * perPixel, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's pixels have to go first, or they would be counted again.
    std::fill(pixels.begin(), pixels.end(), kGuard);
    Place(6, c.x, c.y, 0);
    DrawShadedBall(6);
    EXPECT_TRUE(GuardsIntact());
    const double area = M_PI * R * R * c.share;
    // A ball seen off the axis projects to a slightly stretched outline, so the circle's area is
    // met only to within a tenth.
    EXPECT_GE(Written(), int(area * 0.9));
    EXPECT_LE(Written(), int(area * 1.1 + 1));
  }
  // Nearer than the nearest depth: nothing.
  std::fill(pixels.begin(), pixels.end(), kGuard);
  Place(6, 0, 0, -40.0 + 14.0);
  DrawShadedBall(6);
  EXPECT_EQ(Written(), 0);
}

TEST_F(BallShaderTest, PixelFormatSwitchRepacksTheNextBall) {
  PlainColours(0.95f, 0.0f, 0.0f);
  Place(1, 0, 0, 0);
  // A point up and to the left of the middle is well lit yet clear of the highlight, which would
  // add green and blue to a pure red.
  const int cx = kWidth / 2 - 20, cy = kHeight / 2 - 15;
  DrawShadedBall(1);
  const uint16_t p565 = At(cx, cy);
  PatchBallPixelFormat(k555);
  DrawShadedBall(1);
  const uint16_t p555 = At(cx, cy);
  PatchBallPixelFormat(k565BlueHigh);
  DrawShadedBall(1);
  const uint16_t swapped = At(cx, cy);
  PatchBallPixelFormat(k565);
  EXPECT_GE(p565 >> 11, 18);
  EXPECT_EQ(p565 & 0x07FF, 0);
  // The 555 layout leaves the top bit unused, and it has to stay clear.
  EXPECT_EQ(p555 & 0x8000, 0);
  EXPECT_GE((p555 >> 10) & 31, 18);
  EXPECT_EQ(p555 & 0x03FF, 0);
  EXPECT_GE(swapped & 31, 18);
  EXPECT_EQ(swapped & 0xFFE0, 0);
}

TEST_F(BallShaderTest, LightModelsAssignTheRecordColours) {
  const float uk[9] = {0.1f, 0.1f, 0.1f, 0.9f, 0.7f, 0.05f, 0.9f, 0.0f, 0.08f};
  // Three colours serve the whole set: the first goes to ball 8, the second is read back from ball
  // 3 and the third from ball 12.
  SetBallLightModel(1, uk, 3);
  EXPECT_FLOAT_EQ(sceneModel.ballRecords[8].colour[0], 0.1f);
  EXPECT_FLOAT_EQ(sceneModel.ballRecords[3].colour[1], 0.7f);
  EXPECT_FLOAT_EQ(sceneModel.ballRecords[12].colour[2], 0.08f);
  EXPECT_FLOAT_EQ(sceneModel.ballRecords[0].colour[1], 0.9f);  // grey at the white level
  // Fewer colours than the model has: the rest of the block is kept, nothing is read past.
  const float two[6] = {0.75f, 0.75f, 0.0f, 0.7f, 0.0f, 0.0f};
  SetBallLightModel(2, two, 2);
  EXPECT_FLOAT_EQ(sceneModel.ballRecords[1].colour[1], 0.75f);
  EXPECT_FLOAT_EQ(sceneModel.ballRecords[2].colour[0], 0.7f);
  // Reds 7 to 21 share one colour, so the last must match the first even when the block given
  // stops before it.
  EXPECT_FLOAT_EQ(sceneModel.ballRecords[21].colour[0], sceneModel.ballRecords[7].colour[0]);
  // A new white level reaches the cue ball's record.
  float lighting[BALL_LIGHTING_WORDS];
  std::memcpy(lighting, kLighting, sizeof lighting);
  // Word 5 of the lighting block is the white level, 0.9 by default, as the cue ball's grey above
  // shows.
  lighting[5] = 0.5f;
  SetBallLighting(lighting);
  EXPECT_FLOAT_EQ(sceneModel.ballRecords[0].colour[0], 0.5f);
  SetBallLighting(kLighting);
}

TEST_F(BallShaderTest, TablesFollowTheirFormulas) {
  ReadBallTextures(nullptr);
  EXPECT_FLOAT_EQ(sceneModel.ballRowTable[0], 1.0f);
  EXPECT_FLOAT_EQ(sceneModel.ballRowTable[1024], 0.0f);
  // Entry i holds sqrt(1 - (i / 1024)^2), the half width of a unit circle at that height: at 512
  // this is sqrt(0.75).
  EXPECT_NEAR(sceneModel.ballRowTable[512], std::sqrt(0.75), 1e-6);
  EXPECT_EQ(sceneModel.ballGammaTable[0], 0);
  EXPECT_EQ(sceneModel.ballGammaTable[256], 128);  // sqrt(1/4) * 255 = 127.5, to nearest even
  EXPECT_EQ(sceneModel.ballGammaTable[1023], 255);
}
