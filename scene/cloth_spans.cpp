// Shaded cloth spans: per row the squared distance of the cloth point under each pixel from the
// table centre is a quadratic in x, stepped with two additions per pixel and turned into a
// ramp entry plus an ordered dither.
#include "scene/cloth_spans.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/ddraw.h"
#include "scene/view.h"
#include "scene/clip.h"
#include "display/pixel_ops.h"
#include "display/display_state.h"
#include "scene/scene_state.h"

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

// The pixels of recent span calls with everything they depend on: the spans, the camera and
// projection, the scale, the ramp, the dither and the format. A frame that replays the scene
// unchanged shades the same cloth again, and copies it from here instead.
constexpr int kCachedCalls = 4;
struct ClothInputs {
  double view[16];
  uint32_t ramp[CLOTH_RAMP_ENTRIES];
  uint32_t dither[16];
  int32_t firstRow, lastRow, width, rows, format555;
};
struct ClothCall {
  ClothInputs inputs;
  std::vector<int32_t> spans;
  std::vector<uint16_t> pixels;  // the written pixels, row after row
  int highest = 0;               // highest ramp index met by the call
  uint64_t lastUse = 0;
  bool valid = false;
};
ClothCall clothCalls[kCachedCalls];
uint64_t clothCallClock = 0;

ClothInputs InputsNow(int32_t firstRow, int32_t lastRow) {
  ClothInputs in;
  std::memset(&in, 0, sizeof in);
  for (int k = 0; k < 3; ++k) {
    in.view[k] = frameState.cameraEye[k];
    in.view[3 + k] = frameState.cameraRight[k];
    in.view[6 + k] = frameState.cameraUp[k];
    in.view[9 + k] = frameState.cameraForward[k];
  }
  in.view[12] = frameState.focalLength;
  in.view[13] = frameState.viewCentreX;
  in.view[14] = frameState.viewCentreY;
  in.view[15] = sceneModel.clothShadeScale;
  std::memcpy(in.ramp, sceneModel.clothRamp, sizeof in.ramp);
  std::memcpy(in.dither, sceneModel.clothDither, sizeof in.dither);
  in.firstRow = firstRow;
  in.lastRow = lastRow;
  in.width = displayState.viewportWidth;
  in.rows = displayState.scanLineCount;
  in.format555 = format555 ? 1 : 0;
  return in;
}

// The visible part of a row's span, or false when nothing of it is drawn.
bool RowSpan(const int32_t* span, int32_t y, int* x0, int* x1) {
  *x0 = span[0];
  *x1 = span[1];
  if (*x1 < *x0 || y < 0 || y >= displayState.scanLineCount) return false;
  if (*x0 < 0) *x0 = 0;
  if (*x1 >= displayState.viewportWidth) *x1 = displayState.viewportWidth - 1;
  return *x1 >= *x0;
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
    sceneModel.clothRamp[i] = word;
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      uint32_t v = kDitherValues[r][c];
      uint32_t word = v << 8 | v << 16 | v << 24;
      if (format555) word = (word & 0xFFFF0000u) | ((word & 0xFFFFu) >> 1);
      sceneModel.clothDither[r][c] = word;
    }
}

float SetClothShadeScale(int large) {
  sceneModel.clothShadeScale = large ? kLargeTableScale : kPoolTableScale;
  return sceneModel.clothShadeScale;
}

void ShadeClothSpans(const int32_t* spans, int32_t firstRow, int32_t lastRow) {
  if (!spans || !displayState.scanLines) return;
  const size_t spanWords = lastRow >= firstRow ? size_t(lastRow - firstRow + 1) * 2 : 0;
  const ClothInputs inputs = InputsNow(firstRow, lastRow);
  ++clothCallClock;
  for (ClothCall& call : clothCalls) {
    if (!call.valid || std::memcmp(&call.inputs, &inputs, sizeof inputs) != 0 || call.spans.size() != spanWords ||
        (spanWords && std::memcmp(call.spans.data(), spans, spanWords * sizeof(int32_t)) != 0))
      continue;
    call.lastUse = clothCallClock;
    const uint16_t* from = call.pixels.data();
    for (int32_t y = firstRow; y <= lastRow; ++y, spans += 2) {
      int x0 = 0, x1 = 0;
      if (!RowSpan(spans, y, &x0, &x1)) continue;
      const size_t count = size_t(x1 - x0 + 1);
      std::memcpy(displayState.scanLines[y] + size_t(x0) * 2, from, count * 2);
      from += count;
    }
    sceneModel.clothHighestIndex = std::max(sceneModel.clothHighestIndex, call.highest);
    return;
  }
  ClothCall* keep = &clothCalls[0];
  for (ClothCall& call : clothCalls)
    if (!call.valid || call.lastUse < keep->lastUse) keep = &call;
  keep->valid = false;
  std::memcpy(&keep->inputs, &inputs, sizeof inputs);
  keep->spans.assign(spans, spans + spanWords);
  keep->pixels.clear();
  keep->lastUse = clothCallClock;
  bool repeatable = true;
  const double E[3] = {frameState.cameraEye[0], frameState.cameraEye[1] - 1.0, frameState.cameraEye[2]};
  const double e2 = E[0] * E[0] + E[1] * E[1] + E[2] * E[2];
  const double eRight = E[0] * frameState.cameraRight[0] + E[1] * frameState.cameraRight[1] + E[2] * frameState.cameraRight[2];
  const double scale = sceneModel.clothShadeScale;
  int highest = 0;
  for (int32_t y = firstRow; y <= lastRow; ++y, spans += 2) {
    int x0 = 0, x1 = 0;
    if (!RowSpan(spans, y, &x0, &x1)) continue;
    uint16_t* row = reinterpret_cast<uint16_t*>(displayState.scanLines[y]);
    const double Y = y - frameState.viewCentreY + 0.5;
    const double X0 = x0 - frameState.viewCentreX + 0.5;
    double ray[3];
    for (int k = 0; k < 3; ++k) ray[k] = frameState.cameraRight[k] * X0 + frameState.cameraUp[k] * Y + frameState.cameraForward[k] * frameState.focalLength;
    if (ray[1] != 0.0) {
      const double A = (1.0 - frameState.cameraEye[1]) / ray[1];
      const double r2 = ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2];
      const double rE = ray[0] * E[0] + ray[1] * E[1] + ray[2] * E[2];
      int64_t q = int64_t(scale * (A * A * r2 + 2 * A * rE + e2));
      int64_t dq = int64_t(scale * (2 * A * eRight + A * A * (2 * X0 + 1)));
      const int64_t ddq = int64_t(scale * 2 * A * A);
      RowShader shader{sceneModel.clothRamp, sceneModel.clothDither[y & 3], highest};
      if (format555)
        ShadeRow<true>(row, x0, x1, q, dq, ddq, shader);
      else
        ShadeRow<false>(row, x0, x1, q, dq, ddq, shader);
      highest = shader.highest;
    } else {
      repeatable = false;  // the row is left as it was, which a copy cannot repeat
    }
    keep->pixels.insert(keep->pixels.end(), row + x0, row + x1 + 1);
  }
  sceneModel.clothHighestIndex = std::max(sceneModel.clothHighestIndex, highest);
  keep->highest = highest;
  keep->valid = repeatable;
}
