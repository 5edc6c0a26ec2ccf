// Shaded cloth spans: per row the squared distance of the cloth point under each pixel from the
// table centre is a quadratic in x, stepped with two additions per pixel and turned into a
// ramp entry plus an ordered dither.
#include "scene/cloth_spans.h"

#include <cstring>

#include "display/ddraw.h"
#include "game/camera.h"
#include "scene/clip.h"
#include "scene/pixel_ops.h"

uint32_t clothRamp[CLOTH_RAMP_ENTRIES];
uint32_t clothDither[4][4];
float clothShadeScale = 262144.0f;
int clothHighestIndex = 0;

namespace {

constexpr float kLargeTableScale = 98304.0f;
constexpr float kPoolTableScale = 262144.0f;
constexpr int kIndexShift = 23;
const uint8_t kDitherValues[4][4] = {{0, 4, 1, 5}, {6, 2, 7, 3}, {1, 5, 0, 4}, {7, 3, 6, 2}};

bool format555 = false;

template <bool k555>
inline uint16_t Pack(uint32_t word) {
  if (k555) return uint16_t((word & 0x7C00) | ((word >> 14) & 0x3E0) | (word >> 27));
  return uint16_t((word & 0xF800) | ((word >> 13) & 0x7E0) | (word >> 27));
}

// One row's pixel words: the ramp, the row's dither entries and the highest index reached are
// held locally, so the pixel stores do not force them to be read back from memory per pixel.
struct RowShader {
  const uint32_t* ramp;
  const uint32_t* dither;
  int highest;
  uint32_t Word(int64_t q, int x) {
    int64_t index = (q >> kIndexShift) + 1;
    if (index < 1) index = 1;
    if (index > highest) highest = int(index);
    if (index >= CLOTH_RAMP_ENTRIES) index = CLOTH_RAMP_ENTRIES - 1;
    return ramp[index] + dither[x & 3];
  }
};

template <bool k555>
void ShadeRow(uint16_t* row, int x, int x1, int64_t q, int64_t dq, int64_t ddq, RowShader& shader) {
  // A first pixel off a 4-byte boundary goes alone, then pairs with one store, then the last.
  if ((reinterpret_cast<uintptr_t>(row + x) & 3) != 0) {
    row[x] = Pack<k555>(shader.Word(q, x));
    q += dq;
    dq += ddq;
    ++x;
  }
  for (; x + 1 <= x1; x += 2) {
    uint32_t a = Pack<k555>(shader.Word(q, x));
    q += dq;
    dq += ddq;
    uint32_t b = Pack<k555>(shader.Word(q, x + 1));
    q += dq;
    dq += ddq;
    uint32_t pair = a | (b << 16);
    std::memcpy(row + x, &pair, 4);
  }
  if (x == x1) row[x] = Pack<k555>(shader.Word(q, x));
}

}  // namespace

void BuildClothRamp(const PixelFormat& format, uint8_t red, uint8_t green, uint8_t blue, int step) {
  if (step > CLOTH_STEP_LIMIT) step = CLOTH_STEP_DEFAULT;
  format555 = format.redWidth + format.greenWidth + format.blueWidth == 15;
  const bool swap = format.blueShift > format.redShift;
  const uint8_t c0 = swap ? blue : red, c2 = swap ? red : blue;
  for (int i = 0; i < CLOTH_RAMP_ENTRIES; ++i) {
    const int64_t f = 65536 - int64_t(i) * step;
    auto ch = [&](int c) {
      int64_t v = (c * f + 32768) / 65536;
      return uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    };
    uint32_t word = ch(c0) << 8 | ch(green) << 16 | ch(c2) << 24;
    if (format555) word = (word & 0xFFFF0000u) | ((word & 0xFFFFu) >> 1);
    clothRamp[i] = word;
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      uint32_t v = kDitherValues[r][c];
      uint32_t word = v << 8 | v << 16 | v << 24;
      if (format555) word = (word & 0xFFFF0000u) | ((word & 0xFFFFu) >> 1);
      clothDither[r][c] = word;
    }
}

float SetClothShadeScale(int large) {
  clothShadeScale = large ? kLargeTableScale : kPoolTableScale;
  return clothShadeScale;
}

void ShadeClothSpans(const int32_t* spans, int32_t firstRow, int32_t lastRow) {
  if (!spans || !scanLines) return;
  const double E[3] = {cameraEye[0], cameraEye[1] - 1.0, cameraEye[2]};
  const double e2 = E[0] * E[0] + E[1] * E[1] + E[2] * E[2];
  const double eRight = E[0] * cameraRight[0] + E[1] * cameraRight[1] + E[2] * cameraRight[2];
  const double scale = clothShadeScale;
  for (int32_t y = firstRow; y <= lastRow; ++y, spans += 2) {
    int x0 = spans[0], x1 = spans[1];
    if (x1 < x0 || y < 0 || y >= scanLineCount) continue;
    if (x0 < 0) x0 = 0;
    if (x1 >= viewportWidth) x1 = viewportWidth - 1;
    if (x1 < x0) continue;
    const double Y = y - viewCentreY + 0.5;
    const double X0 = x0 - viewCentreX + 0.5;
    double ray[3];
    for (int k = 0; k < 3; ++k) ray[k] = cameraRight[k] * X0 + cameraUp[k] * Y + cameraForward[k] * focalLength;
    if (ray[1] == 0.0) continue;
    const double A = (1.0 - cameraEye[1]) / ray[1];
    const double r2 = ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2];
    const double rE = ray[0] * E[0] + ray[1] * E[1] + ray[2] * E[2];
    int64_t q = int64_t(scale * (A * A * r2 + 2 * A * rE + e2));
    int64_t dq = int64_t(scale * (2 * A * eRight + A * A * (2 * X0 + 1)));
    const int64_t ddq = int64_t(scale * 2 * A * A);
    uint16_t* row = reinterpret_cast<uint16_t*>(scanLines[y]);
    RowShader shader{clothRamp, clothDither[y & 3], clothHighestIndex};
    if (format555)
      ShadeRow<true>(row, x0, x1, q, dq, ddq, shader);
    else
      ShadeRow<false>(row, x0, x1, q, dq, ddq, shader);
    clothHighestIndex = shader.highest;
  }
}
