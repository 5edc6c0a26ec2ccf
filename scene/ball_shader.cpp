// The shaded ball renderer. Each ball is drawn pixel by pixel: the sphere's normal under the
// pixel (from the row table, no square root), turned into the ball's own axes, picks the
// surface colour by the ball's look; a diffuse term and a highlight light it, the rim blends
// with what is already in the frame buffer, and an ordered dither packs it into 555 or 565.
// The per-ball and per-format values sit in a parameter record and the pixel loop is a
// template over the look and the format, so nothing is decided per pixel that is known per ball.
#include "scene/ball_shader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/motion.h"
#include "display/ddraw.h"
#include "scene/view.h"
#include "scene/clip.h"
#include "display/pixel_ops.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "scene/scene_state.h"

namespace {

// Word positions in sceneModel.ballLighting. The light position and the highlight colour take
// three words each, starting at their index: 9 to 11 and 12 to 14.
constexpr int kSpotLevel = 2;
constexpr int kDiffuseLow = 3;
constexpr int kDiffuseHigh = 4;
constexpr int kWhiteLevel = 5;
constexpr int kTextureScale = 6;
constexpr int kNearestDepth = 7;
constexpr int kHighlightWidth = 8;
constexpr int kLightPosition = 9;
constexpr int kHighlightColour = 12;
// RGB triples that each light model takes, indexed by the model. AssignRecordColours reads exactly
// this many from the colour block.
constexpr int kModelColours[3] = {8, 3, 7};
// Depth, as |nz|, at which the rim becomes fully transparent; opacity grows from here up to
// BallParams::e.
constexpr float kRimStart = 0.13f;
constexpr float kTranslucentAlpha = 0.392f;
constexpr float kTranslucentGrey = 0.7f;
// Keeps the scaled normal just inside the unit circle: at the disc's edge it is 0.99 long, so |nz|
// is still about 0.141, a little above kRimStart.
constexpr float kRadiusShrink = 0.99f;
// kRingBlend is 1 / kRingHalfEdge and kStripeBlend is 1 / kStripeEdge, so a blend runs from 0 to 1
// across its edge. Change each pair together.
constexpr float kRingBlend = 1.333f;
constexpr float kStripeBlend = 0.625f;
constexpr float kRingHalfEdge = 0.75f;
constexpr float kStripeEdge = 1.6f;
constexpr int kTableSteps = 1024;

// Diffuse centre and amplitude, from lighting words 3 and 4.
float diffuseCentre = 0.6f, diffuseAmplitude = 0.4f;

// The view, copied once per frame.
float viewRight[3], viewUp[3], viewForward[3];
int viewRowStep = 0, shadeViewWidth = 0, shadeViewHeight = 0;

// Pixel packing of the display mode.
bool format565 = true;
// True when blue sits in the top bits of the pixel and red in the bottom bits.
bool blueHigh = false;

enum Look { LOOK_CUE, LOOK_PLAIN_BALL, LOOK_SOLID_BALL, LOOK_STRIPED_BALL, LOOK_TRANSLUCENT };

// Everything the pixel loop needs of one ball.
struct BallParams {
  // The ray frame is the camera's right, up and forward turned so that forward runs from the eye
  // through the ball's centre. In it the visible half of the sphere always has negative z.
  float M[3][3];  // ray-frame normal -> ball axes
  float light[3], highlight[3];  // ray frame
  float colour[3];
  float highlightColour[3];
  float cue[3];
  // spotDelta is how far the blue channel moves between the cue ball's colour and its spot.
  float spotLevel, spotDelta, white;
  // Centre and radius are in pixels; s converts a pixel offset to normal units, and e is the |nz|
  // below which a pixel is blended with the background.
  float cx, cy, R, s, e, rimFactor;
  // c is the cosine at the highlight's edge; highlightFactor stretches the range from c to 1 onto
  // 0 to 1.
  float c, highlightFactor;
  // Region edges in pixels, compared with |z| * R: spot (T1, T2), stripe (S), ring (A to B),
  // number disc (from B).
  float T1, T2, S, A, B, ringGrey;
  // Points into the shared texture block, not owned; null gives a plain white number disc.
  const uint8_t* texture;
  float texScale, texCentre;
  int texSize;
};

// Spreads the colour block over the ball records. The records hold copies, so this has to run
// again after any change to the model, the colour block or the white level, as the setters below
// do.
void AssignRecordColours() {
  auto set = [](int ball, int colour) {
    for (int k = 0; k < 3; ++k) sceneModel.ballRecords[ball].colour[k] = sceneModel.ballColourBlock[3 * colour + k];
  };
  switch (sceneModel.ballLightModel) {
    // Three colours: the first for ball 8, the second for 1 to 7, the third for 9 to 15.
    case 1:
      set(8, 0);
      for (int b = 1; b <= 7; ++b) set(b, 1);
      for (int b = 9; b <= 15; ++b) set(b, 2);
      break;
    // Balls 1 to 6 have a colour each; every later record shares the seventh.
    case 2:
      for (int b = 1; b <= 6; ++b) set(b, b - 1);
      for (int b = 7; b < BALL_RECORD_COUNT; ++b) set(b, 6);
      break;
    // Balls eight apart share a colour, so 3 and 11 both take colour 3, and ball 8 takes colour 0.
    default:
      for (int k = 0; k < 8; ++k) {
        set(k, k);
        set(k + 8, k);
      }
      break;
  }
  // Runs after the switch because the default case has also written record 0.
  for (float& v : sceneModel.ballRecords[0].colour) v = sceneModel.ballLighting[kWhiteLevel];
}

bool tablesBuilt = false;

// The row table maps t to sqrt(1 - t*t), with the clamp covering entries past t = 1. The gamma
// table maps a squared intensity back to a byte: 0.25 gives sqrt(0.25) * 255 = 127.5, stored as
// 128.
void BuildTables() {
  tablesBuilt = true;
  for (int i = 0; i < BALL_ROW_TABLE_SIZE; ++i) {
    const float t = float(i) / float(kTableSteps);
    sceneModel.ballRowTable[i] = std::sqrt(std::fmax(0.0f, 1.0f - t * t));
  }
  for (int i = 0; i < BALL_GAMMA_TABLE_SIZE; ++i)
    sceneModel.ballGammaTable[i] = uint8_t(std::lrint(std::sqrt(double(i) / kTableSteps) * 255.0));
}

// Expects v >= 0. Values above 1, which rounding at the disc's edge can produce, are held at entry
// 1024, where the row table is 0.
inline int TableIndex(float v) {
  const int i = int(v * float(kTableSteps));
  return i > kTableSteps ? kTableSteps : i;
}

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float Length(const float* a) { return std::sqrt(Dot(a, a)); }

// Rotation matrix for column vectors from a quaternion with its scalar part first. It must have
// unit length, or the result is no longer a pure rotation.
void QuaternionMatrix(float w, float x, float y, float z, float m[3][3]) {
  m[0][0] = 1 - 2 * (y * y + z * z);
  m[0][1] = 2 * (x * y - w * z);
  m[0][2] = 2 * (x * z + w * y);
  m[1][0] = 2 * (x * y + w * z);
  m[1][1] = 1 - 2 * (x * x + z * z);
  m[1][2] = 2 * (y * z - w * x);
  m[2][0] = 2 * (x * z - w * y);
  m[2][1] = 2 * (y * z + w * x);
  m[2][2] = 1 - 2 * (x * x + y * y);
}

// Texture value (0..1) at (u, v) texels, bilinear between the four texels around it.
inline float SampleTexture(const BallParams& p, float u, float v) {
  const int size = p.texSize;
  // A 1x1 level has no neighbours to blend.
  if (size == 1) return float(p.texture[0]) / 256.0f;
  const float hi = float(size - 1);
  if (u < 0) u = 0;
  if (v < 0) v = 0;
  if (u > hi) u = hi;
  if (v > hi) v = hi;
  int iu = int(u), iv = int(v);
  // Stops one texel short so that t[1] and t[size] stay inside the texture. With size 8 and u = 7,
  // iu is 6 and fu is 1, which yields exactly the last texel.
  if (iu > size - 2) iu = size - 2;
  if (iv > size - 2) iv = size - 2;
  const float fu = u - float(iu), fv = v - float(iv);
  const uint8_t* t = p.texture + iv * size + iu;
  const float top = float(t[0]) + (float(t[1]) - float(t[0])) * fu;
  const float bottom = float(t[size]) + (float(t[size + 1]) - float(t[size])) * fu;
  return (top + (bottom - top) * fv) / 256.0f;
}

// The number disc and the ring around it, shared by solid and striped balls from A on.
inline void RingAndDisc(const BallParams& p, float d, float x, float y, float z, float I, float* out) {
  const float A = p.A, B = p.B, g = p.ringGrey, W = p.white;
  float grey;
  if (d < A + kRingHalfEdge) {
    grey = W + (g - W) * (d - A) * kRingBlend;  // only reached by striped balls (white to ring)
  } else if (d < B - kRingHalfEdge) {
    grey = g;
  } else if (d < B) {
    // Fades the ring back to white over the last 0.75 pixel: at d = B - 0.75 the factor is 1 (ring
    // grey), at d = B it is 0 (white).
    grey = W + (g - W) * (B - d) * kRingBlend;
  } else {
    float t = W;
    if (p.texture) {
      // Seen from outside, the two poles are mirror images in x, so x is negated on one side to
      // make the number read the same way round on both. texCentre puts the pole in the middle of
      // the texture.
      const float u = (z >= 0 ? -x : x) * p.texScale + p.texCentre;
      const float v = y * p.texScale + p.texCentre;
      t = SampleTexture(p, u, v);
    }
    grey = t;
  }
  out[0] = out[1] = out[2] = grey * I;
}

template <Look look>
inline void SurfaceColour(const BallParams& p, float x, float y, float z, float I, float* out) {
  // Distance from the ball's equator plane in screen pixels, so the blended edges keep the same
  // pixel width at any ball size.
  const float d = std::fabs(z) * p.R;
  switch (look) {
    case LOOK_CUE:
      // The spot exists only at the negative z pole.
      if (z >= 0 || d < p.T1) {
        for (int k = 0; k < 3; ++k) out[k] = p.cue[k] * I;
      } else if (d < p.T2) {
        // T2 - T1 is 0.333 pixel, so the factor 3 takes u from 0 to about 1 across the edge.
        const float u = 3.0f * (d - p.T1);
        out[0] = p.cue[0] * (1 - u) * I;
        out[1] = p.cue[1] * (1 - u) * I;
        out[2] = (p.cue[2] - u * p.spotDelta) * I;
      } else {
        out[0] = out[1] = 0;
        out[2] = p.spotLevel * I;
      }
      break;
    case LOOK_PLAIN_BALL:
      for (int k = 0; k < 3; ++k) out[k] = p.colour[k] * I;
      break;
    case LOOK_SOLID_BALL:
      if (d < p.A) {
        for (int k = 0; k < 3; ++k) out[k] = p.colour[k] * I;
      } else if (d < p.A + kRingHalfEdge) {
        // Blends from the ball's colour straight to the ring. RingAndDisc takes over at the same
        // distance, so its white-to-ring branch is skipped for solid balls.
        for (int k = 0; k < 3; ++k) out[k] = (p.colour[k] + (p.ringGrey - p.colour[k]) * (d - p.A) * kRingBlend) * I;
      } else {
        RingAndDisc(p, d, x, y, z, I, out);
      }
      break;
    case LOOK_STRIPED_BALL:
      // From the equator outwards: coloured band, a 1.6 pixel edge, white up to A, then the ring
      // and the number.
      if (d < p.S) {
        for (int k = 0; k < 3; ++k) out[k] = p.colour[k] * I;
      } else if (d < p.S + kStripeEdge) {
        for (int k = 0; k < 3; ++k) out[k] = (p.colour[k] + (p.white - p.colour[k]) * (d - p.S) * kStripeBlend) * I;
      } else if (d < p.A) {
        out[0] = out[1] = out[2] = p.white * I;
      } else {
        RingAndDisc(p, d, x, y, z, I, out);
      }
      break;
    case LOOK_TRANSLUCENT:
      out[0] = out[1] = out[2] = I * I * kTranslucentGrey;
      break;
  }
}

// Scales by top + 1 and truncates, so 1.0 gives 256 for an 8-bit channel and needs the clamp to
// 255. Negative light becomes 0.
inline int Channel(float v, int top) {
  int c = int(v * float(top + 1));
  return c < 0 ? 0 : (c > top ? top : c);
}

// The clamp keeps a bright channel from carrying into the neighbouring field: 250 + 7 gives 255,
// not 257.
inline int Dithered(int c, int d, int top) {
  c += d;
  return c > top ? top : c;
}

// Draws one ball, clipped to the viewport. The format is a template argument, so the packing
// branches are settled at compile time.
template <Look look, bool is565>
void ShadeBall(const BallParams& p) {
  // In 565, green is computed with 9 bits, so that dropping three bits leaves its 6-bit field and
  // the 0 to 7 dither suits it as it does the 5-bit fields.
  const int gTop = is565 ? 511 : 255;
  // Half-open range of rows whose centres (row + 0.5) lie in the disc. With cy = 10 and R = 3.2 it
  // is 7 to 13, so rows 7 to 12 are drawn.
  int row0 = int(p.cy - p.R + 0.5f), row1 = int(p.cy + p.R + 0.5f);
  if (row0 >= shadeViewHeight || row1 <= 0) return;
  if (row0 < 0) row0 = 0;
  if (row1 > shadeViewHeight) row1 = shadeViewHeight;
  if (row1 > displayState.scanLineCount) row1 = displayState.scanLineCount;
  const float cosLimit = p.c;
  for (int row = row0; row < row1; ++row) {
    const float rowOffset = float(row) - p.cy + 0.5f;
    // Half width of the disc on this row, R * sqrt(1 - (offset / R)^2), taken from the table.
    const float w = p.R * sceneModel.ballRowTable[TableIndex(std::fabs(rowOffset / p.R))];
    int x0 = int(p.cx - w + 0.5f), x1 = int(p.cx + w + 0.5f);
    if (x0 >= shadeViewWidth || x1 <= 0) continue;
    if (x0 < 0) x0 = 0;
    if (x1 > shadeViewWidth) x1 = shadeViewWidth;
    if (x0 >= x1) continue;
    uint16_t* line = reinterpret_cast<uint16_t*>(displayState.scanLines[row]);
    const float ny = rowOffset * p.s;
    // q is the length left for x and z once ny is fixed. In the pixel loop nz = -q * sqrt(1 - (nx
    // / q)^2), which equals -sqrt(1 - nx^2 - ny^2), so one table serves both steps.
    const float q = sceneModel.ballRowTable[TableIndex(std::fabs(ny))];
    const float invQ = q > 0 ? 1.0f / q : 0.0f;
    // Starting value of a 4x2 ordered dither. Even rows repeat 0, 4, 1, 5 and odd rows 6, 2, 7, 3,
    // counted from x = 0, so the pattern is fixed to the screen and not to the ball.
    int d = ((x0 ^ row) & 1) * 4 + (row & 1) * 2 + (((x0 ^ row) & 2) >> 1);
    // Flips d to the next column's value: bit 2 changes at every pixel and bit 0 only when leaving
    // an odd column, hence k alternates between 4 and 5.
    int k = (x0 & 1) + 4;
    for (int px = x0; px < x1; ++px) {
      const float nx = (float(px) - p.cx + 0.5f) * p.s;
      const float nz = -q * sceneModel.ballRowTable[TableIndex(std::fabs(nx * invQ))];
      const float x = p.M[0][0] * nx + p.M[0][1] * ny + p.M[0][2] * nz;
      const float y = p.M[1][0] * nx + p.M[1][1] * ny + p.M[1][2] * nz;
      const float z = p.M[2][0] * nx + p.M[2][1] * ny + p.M[2][2] * nz;
      // Ranges from the low diffuse level, facing away from the light, to the high one, facing it.
      // There is no cut-off at the terminator.
      const float I = diffuseCentre + diffuseAmplitude * (nx * p.light[0] + ny * p.light[1] + nz * p.light[2]);
      float colour[3];
      SurfaceColour<look>(p, x, y, z, I, colour);
      const float toHighlight = nx * p.highlight[0] + ny * p.highlight[1] + nz * p.highlight[2];
      if (toHighlight >= cosLimit) {
        float h = (toHighlight - cosLimit) * p.highlightFactor;
        // Squaring gives the highlight a soft edge; at its centre h is 1 and the surface colour is
        // fully replaced.
        h = h * h;
        for (int c = 0; c < 3; ++c) colour[c] += (p.highlightColour[c] - colour[c]) * h;
      }
      const float depth = std::fabs(nz);
      int r8, g8, b8;
      const bool rim = depth < p.e;
      if (rim || look == LOOK_TRANSLUCENT) {
        float a = look == LOOK_TRANSLUCENT ? kTranslucentAlpha : 1.0f;
        if (rim) {
          // Opacity rises from 0 at kRimStart to 1 at e, which smooths the outline against the
          // background.
          float t = (depth - kRimStart) * p.rimFactor;
          t = t < 0 ? 0 : (t > 1 ? 1 : t);
          a *= t;
        }
        const uint16_t bg = line[px];
        int hiBg, midBg, loBg;
        if (is565) {
          hiBg = (bg >> 11) << 3;
          midBg = ((bg >> 5) & 63) << 2;
          loBg = (bg & 31) << 3;
        } else {
          hiBg = ((bg >> 10) & 31) << 3;
          midBg = ((bg >> 5) & 31) << 3;
          loBg = (bg & 31) << 3;
        }
        const int redBg = blueHigh ? loBg : hiBg, blueBg = blueHigh ? hiBg : loBg;
        const int bgs[3] = {redBg, midBg, blueBg};
        int out[3];
        for (int c = 0; c < 3; ++c) {
          // Mixing is done on squared values, an approximation of linear light; the gamma table
          // takes the root afterwards.
          const float b = float(bgs[c]) / 256.0f;
          const float b2 = b * b;
          // A negative value has to go before squaring, which would turn it into light.
          float v = colour[c] < 0 ? 0 : colour[c];
          float o2 = b2 + (v * v - b2) * a;
          if (o2 < 0) o2 = 0;
          out[c] = sceneModel.ballGammaTable[int(o2 * float(kTableSteps)) & (BALL_GAMMA_TABLE_SIZE - 1)];
        }
        r8 = out[0];
        // The table gives 8 bits, so green is doubled to the 9-bit range that gTop and the packing
        // expect.
        g8 = is565 ? out[1] * 2 : out[1];
        b8 = out[2];
      } else {
        r8 = Channel(colour[0], 255);
        g8 = Channel(colour[1], gTop);
        b8 = Channel(colour[2], 255);
      }
      const int hiC = blueHigh ? b8 : r8, loC = blueHigh ? r8 : b8;
      uint32_t pixel;
      if (is565)
        pixel = (uint32_t(Dithered(hiC, d, 255) & 0xF8) << 8) | (uint32_t(Dithered(g8, d, gTop) & 0x1F8) << 2) |
                (uint32_t(Dithered(loC, d, 255)) >> 3);
      else
        pixel = (uint32_t(Dithered(hiC, d, 255) & 0xF8) << 7) | (uint32_t(Dithered(g8, d, gTop) & 0xF8) << 2) |
                (uint32_t(Dithered(loC, d, 255)) >> 3);
      line[px] = uint16_t(pixel);
      d ^= k;
      k ^= 1;
    }
  }
}

template <Look look>
void ShadeBallInFormat(const BallParams& p) {
  if (format565)
    ShadeBall<look, true>(p);
  else
    ShadeBall<look, false>(p);
}

// The cue ball keeps its look under every light model. In model 1 only ball 8 carries a number
// disc.
Look LookOf(int slot) {
  if (slot == 0) return LOOK_CUE;
  switch (sceneModel.ballLightModel) {
    case 2:
      return LOOK_PLAIN_BALL;
    case 1:
      return slot == 8 ? LOOK_SOLID_BALL : LOOK_PLAIN_BALL;
    default:
      if (slot <= 8) return LOOK_SOLID_BALL;
      if (slot <= 15) return LOOK_STRIPED_BALL;
      return LOOK_TRANSLUCENT;
  }
}

}  // namespace

// Byte offset of a mip level in the texture block. All textures of one level lie together, largest
// level first, so level 1 starts after BALL_TEXTURE_COUNT full-size textures.
int BallMipOffset(int level) {
  int offset = 0;
  for (int l = 0; l < level && l < BALL_MIP_LEVELS; ++l) {
    const int size = BALL_TEXTURE_SIZE >> l;
    offset += BALL_TEXTURE_COUNT * size * size;
  }
  return offset;
}

// Returns 1 when textures were loaded, otherwise 0. The old set is dropped first, so a failure or
// a null path leaves the balls with blank number discs, while the tables and colours are ready
// either way.
int ReadBallTextures(const char* path) {
  BuildTables();
  FreeBallTextures();
  AssignRecordColours();
  if (!path) return 0;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return 0;
  // Sized for the whole mip chain; the file fills only its first level.
  uint8_t* block = static_cast<uint8_t*>(std::malloc(BALL_TEXTURE_BLOCK_BYTES));
  if (!block) {
    std::fclose(file);
    return 0;
  }
  // The file is exactly the 15 level-0 textures: a short or a longer file is damaged.
  const size_t got = std::fread(block, 1, BALL_TEXTURE_FILE_BYTES, file);
  const bool extra = std::fgetc(file) != EOF;
  std::fclose(file);
  if (got != size_t(BALL_TEXTURE_FILE_BYTES) || extra) {
    std::free(block);
    return 0;
  }
  // Each level is made from the one before it, so they have to be built in this order.
  for (int level = 0; level + 1 < BALL_MIP_LEVELS; ++level) {
    const int size = BALL_TEXTURE_SIZE >> level, half = size / 2;
    const uint8_t* from = block + BallMipOffset(level);
    uint8_t* to = block + BallMipOffset(level + 1);
    for (int t = 0; t < BALL_TEXTURE_COUNT; ++t) {
      const uint8_t* src = from + t * size * size;
      uint8_t* dst = to + t * half * half;
      for (int v = 0; v < half; ++v)
        for (int u = 0; u < half; ++u) {
          const uint8_t* s = src + 2 * v * size + 2 * u;
          // Average of a 2x2 block, rounded down: 10, 11, 11, 11 sum to 43 and give 10.
          dst[v * half + u] = uint8_t((s[0] + s[1] + s[size] + s[size + 1]) >> 2);
        }
    }
  }
  // The scene model owns the block from here until FreeBallTextures.
  sceneModel.ballTextureBlock = block;
  for (int b = 1; b <= BALL_TEXTURE_COUNT; ++b)
    for (int level = 0; level < BALL_MIP_LEVELS; ++level) {
      const int size = BALL_TEXTURE_SIZE >> level;
      // Ball b uses texture b - 1. Record 0 gets none, and its pointers stay null.
      sceneModel.ballRecords[b].texture[level] = block + BallMipOffset(level) + (b - 1) * size * size;
    }
  return 1;
}

// Clears the pointers into the block along with the block itself. Calling it with nothing loaded
// does no harm.
void FreeBallTextures() {
  for (BallRecord& r : sceneModel.ballRecords)
    for (const uint8_t*& t : r.texture) t = nullptr;
  std::free(sceneModel.ballTextureBlock);
  sceneModel.ballTextureBlock = nullptr;
}

// Any kind other than 1 or 2 selects model 0. Surplus colours are ignored, missing ones keep their
// previous values, and a null rgb changes only the model.
void SetBallLightModel(int kind, const float* rgb, int count) {
  sceneModel.ballLightModel = kind == 1 || kind == 2 ? kind : 0;
  const int wanted = kModelColours[sceneModel.ballLightModel];
  if (count > wanted) count = wanted;
  if (rgb && count > 0) std::memcpy(sceneModel.ballColourBlock, rgb, size_t(count) * 3 * sizeof(float));
  AssignRecordColours();
}

// Read directly when the ball is drawn, so the records need no update.
void SetCueBallColor(float red, float green, float blue) {
  sceneModel.cueBallColour[0] = red;
  sceneModel.cueBallColour[1] = green;
  sceneModel.cueBallColour[2] = blue;
}

void SetBallLighting(const float* words) {
  if (!words) return;
  for (int i = 0; i < BALL_LIGHTING_WORDS; ++i) sceneModel.ballLighting[i] = words[i];
  // Turns the low and high levels into centre and amplitude: 0.2 and 1.0 give 0.6 and 0.4, the
  // starting values.
  diffuseCentre = (sceneModel.ballLighting[kDiffuseLow] + sceneModel.ballLighting[kDiffuseHigh]) / 2;
  diffuseAmplitude = (sceneModel.ballLighting[kDiffuseHigh] - sceneModel.ballLighting[kDiffuseLow]) / 2;
  // The white level may have changed, and record 0 holds a copy of it.
  AssignRecordColours();
}

// Call after the camera is set and before the frame's balls are drawn. DrawShadedBall combines
// these copied axes with the eye and focal length read live from frameState, so both must belong
// to the same camera.
void SetBallRendererView() {
  if (!tablesBuilt) BuildTables();
  for (int k = 0; k < 3; ++k) {
    viewRight[k] = float(frameState.cameraRight[k]);
    viewUp[k] = float(frameState.cameraUp[k]);
    viewForward[k] = float(frameState.cameraForward[k]);
  }
  viewRowStep = frameState.framePitch;
  shadeViewWidth = displayState.viewportWidth;
  shadeViewHeight = displayState.viewportHeight;
}

void PatchBallPixelFormat(const PixelFormat& format) {
  // Only a total of 15 bits counts as 555; 5 + 6 + 5 = 16 selects 565.
  format565 = format.redWidth + format.greenWidth + format.blueWidth != 15;
  blueHigh = format.blueShift > format.redShift;
}

// Sets up one ball's parameters in order: ray frame, screen disc, mip level, lighting, then region
// edges, which depend on the radius. An unusable slot, surface or position returns without
// drawing.
void DrawShadedBall(int slot) {
  if (slot < 0 || slot >= BALL_RECORD_COUNT || !displayState.scanLines) return;
  if (displayState.bitsPerPixel != 15 && displayState.bitsPerPixel != 16) return;
  const TableBall& ball = simState.balls[slot];
  if (ball.phase == PHASE_OFF_TABLE) return;
  const Look look = LookOf(slot);
  const BallRecord& record = sceneModel.ballRecords[slot];

  float centre[3], eye[3], D[3];
  for (int k = 0; k < 3; ++k) {
    centre[k] = float(ball.pos[k]);
    eye[k] = float(frameState.cameraEye[k]);
    D[k] = centre[k] - eye[k];
  }
  const float depth = Dot(D, viewForward);
  // Rejects balls behind or too close to the camera before depth is used as a divisor.
  if (depth < sceneModel.ballLighting[kNearestDepth]) return;
  const float dist2 = Dot(D, D);
  // The ball has radius 1 in world units, so the eye must be outside it for the root of dist2 - 1
  // below. Written negated so that NaN is rejected too.
  if (!(dist2 > 1.0f)) return;
  const float dist = std::sqrt(dist2);

  BallParams p{};
  // The ball's rotation (local -> world) and the turn of the view axis onto the ray.
  float Rb[3][3];
  QuaternionMatrix(float(ball.orient[0]), float(ball.orient[1]), float(ball.orient[2]), float(ball.orient[3]), Rb);
  float V[3], H[3];
  for (int k = 0; k < 3; ++k) V[k] = D[k] / dist;
  // H lies halfway between the view axis f and the ray V. The quaternion (f.H, f x H) turns by
  // twice the angle from f to H, which carries f exactly onto V without trigonometry.
  for (int k = 0; k < 3; ++k) H[k] = V[k] + viewForward[k];
  const float hl = Length(H);
  for (int k = 0; k < 3; ++k) H[k] /= hl;
  const float* f = viewForward;
  const float qx = f[1] * H[2] - f[2] * H[1], qy = f[2] * H[0] - f[0] * H[2], qz = f[0] * H[1] - f[1] * H[0];
  float Q[3][3];
  QuaternionMatrix(Dot(f, H), qx, qy, qz, Q);
  // T = Q * [right up forward]: ray-frame vector -> world.
  float T[3][3];
  const float* axes[3] = {viewRight, viewUp, viewForward};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) T[i][j] = Q[i][0] * axes[j][0] + Q[i][1] * axes[j][1] + Q[i][2] * axes[j][2];
  // M = Rb^T * T.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) p.M[i][j] = Rb[0][i] * T[0][j] + Rb[1][i] * T[1][j] + Rb[2][i] * T[2][j];

  // Screen disc.
  const float focal = float(frameState.focalLength);
  // Projected radius of the unit sphere's outline plus half a pixel for the soft rim. With focal
  // 500 and dist2 = 26 it is 500 / 5 + 0.5 = 100.5.
  p.R = focal / std::sqrt(dist2 - 1.0f) + 0.5f;
  p.s = kRadiusShrink / p.R;
  const float cam[3] = {Dot(D, viewRight), Dot(D, viewUp), depth};
  p.cx = cam[0] * focal / cam[2] + float(frameState.viewCentreX);
  p.cy = cam[1] * focal / cam[2] + float(frameState.viewCentreY);
  // t is the normal's offset one pixel inside the edge and e the depth there, so the rim is about
  // one pixel wide. For R = 10, t is 0.891 and e about 0.454. Since |t| stays below 0.99, e stays
  // above kRimStart and the divisor positive.
  const float t = (p.R - 1.0f) * (1.0f / p.R) * kRadiusShrink;
  p.e = std::sqrt(std::fmax(0.0f, 1.0f - t * t));
  p.rimFactor = 1.0f / (p.e - kRimStart);

  // Mip level by screen radius.
  int level = 0;
  float threshold = 32.0f;
  // One level down for each halving below 32 pixels: R = 20 uses level 1, R = 10 level 2.
  while (p.R < threshold && level < BALL_MIP_LEVELS - 1) {
    ++level;
    threshold *= 0.5f;
  }
  const float levelScale = std::ldexp(1.0f, -level);
  p.texScale = sceneModel.ballLighting[kTextureScale] * levelScale;
  // The texture centre shrinks with the level: 64 at level 0, 16 at level 2.
  p.texCentre = 64.0f * levelScale;
  p.texSize = BALL_TEXTURE_SIZE >> level;
  p.texture = record.texture[level];

  // Light and highlight directions in the ray frame.
  float E[3], L[3];
  for (int k = 0; k < 3; ++k) {
    E[k] = eye[k] - centre[k];
    L[k] = sceneModel.ballLighting[kLightPosition + k] - centre[k];
  }
  const float le = Length(L), ee = Length(E);
  // Picks a point on the line from eye to light, weighted by their distances from the ball's
  // surface. With le = 10 and ee = 4, fr is 1 - 9/12 = 0.25, a quarter of the way from eye to
  // light. Its direction from the centre is the highlight's middle.
  const float fr = 1.0f - (le - 1.0f) / (le + ee - 2.0f);
  float P[3];
  for (int k = 0; k < 3; ++k) P[k] = E[k] + fr * (L[k] - E[k]);
  const float g = 1.0f / Length(P);
  for (float& v : P) v *= g;
  const float K = (le - ee) * g + ee;
  const float wg = sceneModel.ballLighting[kHighlightWidth] * g;
  // Cosine of an angle whose tangent is wg / K, so a larger width word lowers c and widens the
  // highlight. The width must not be zero, or c is 1 and the next line divides by zero.
  p.c = K / std::sqrt(K * K + wg * wg);
  p.highlightFactor = 1.0f / (1.0f - p.c);
  for (int j = 0; j < 3; ++j) {
    // Multiplying by the transpose of T takes a world direction into the ray frame, where the
    // pixel loop has its normals.
    p.highlight[j] = T[0][j] * P[0] + T[1][j] * P[1] + T[2][j] * P[2];
    p.light[j] = (T[0][j] * L[0] + T[1][j] * L[1] + T[2][j] * L[2]) / le;
  }

  // Region edges in pixels of distance from the ball's equator plane.
  const float R = p.R;
  p.T1 = 0.985f * R - 0.333f;
  p.T2 = 0.985f * R;
  p.S = 0.392f * R;
  // Large balls get a black ring that scales with the radius. Smaller ones get a ring 1.6 pixels
  // wide that turns lighter as they shrink: R = 10 gives A = 7.15, B = 8.75 and a grey of about
  // 0.222. The two sets nearly meet at R = 28, so there is no visible jump.
  if (R > 28.0f) {
    p.A = 0.76625f * R;
    p.B = 0.82375f * R;
    p.ringGrey = 0.0f;
  } else {
    p.A = 0.795f * R - 0.8f;
    p.B = 0.795f * R + 0.8f;
    p.ringGrey = 0.333f - 0.0111111f * R;
  }
  for (int k = 0; k < 3; ++k) {
    p.colour[k] = record.colour[k];
    p.highlightColour[k] = sceneModel.ballLighting[kHighlightColour + k];
    p.cue[k] = sceneModel.cueBallColour[k];
  }
  p.spotLevel = sceneModel.ballLighting[kSpotLevel];
  p.spotDelta = std::fabs(sceneModel.cueBallColour[2] - p.spotLevel);
  p.white = sceneModel.ballLighting[kWhiteLevel];

  // Turns the run-time look into a template argument, once per ball.
  switch (look) {
    case LOOK_CUE:
      ShadeBallInFormat<LOOK_CUE>(p);
      break;
    case LOOK_PLAIN_BALL:
      ShadeBallInFormat<LOOK_PLAIN_BALL>(p);
      break;
    case LOOK_SOLID_BALL:
      ShadeBallInFormat<LOOK_SOLID_BALL>(p);
      break;
    case LOOK_STRIPED_BALL:
      ShadeBallInFormat<LOOK_STRIPED_BALL>(p);
      break;
    case LOOK_TRANSLUCENT:
      ShadeBallInFormat<LOOK_TRANSLUCENT>(p);
      break;
  }
}
