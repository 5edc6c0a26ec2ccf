// Convex polygons in 16.16 fixed point with the top-left rule (pixel centres at +0.5: a centre
// on a left or top edge is inside, on a right or bottom edge outside), spans and lines.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "plugins/rendsoft/rendsoft_local.h"

namespace {

constexpr int64_t kOne = 65536;
constexpr int64_t kHalf = 32768;
constexpr int kMaxAttributes = 3;
constexpr int kDither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// First pixel whose centre lies at or after v (16.16).
inline int64_t CeilCentre(int64_t v) {
  int64_t t = v - kHalf + (kOne - 1);
  return t >= 0 ? t / kOne : -((-t + kOne - 1) / kOne);
}

// Clipping puts the right and bottom sides of the view frustum at width - 0.5 and height - 0.5;
// a crossing there (within rounding) also takes the last column or row, so the view's edge
// pixels are covered. Nothing lies beyond the view, so no pixel is covered twice.
constexpr int64_t kEdgeSlack = 4;
inline int64_t EndColumn(int64_t x) {
  int64_t edge = int64_t(soft.width) * kOne - kHalf;
  return x >= edge - kEdgeSlack ? soft.width : std::min<int64_t>(CeilCentre(x), soft.width);
}
inline int64_t EndRow(int64_t y) {
  int64_t edge = int64_t(soft.height) * kOne - kHalf;
  return y >= edge - kEdgeSlack ? soft.height : std::min<int64_t>(CeilCentre(y), soft.height);
}

struct Crossing {
  int64_t x;
  double attr[kMaxAttributes];
};

// Crossings of the row centre yc with the polygon's edges; each edge is evaluated from its
// upper end, so an edge shared by two polygons gives both the same x.
template <typename AttrFn>
bool RowCrossings(ScreenVertex** v, int n, int64_t yc, int attrCount, AttrFn attrOf, Crossing* left,
                  Crossing* right) {
  bool any = false;
  for (int i = 0; i < n; ++i) {
    const ScreenVertex* a = v[i];
    const ScreenVertex* b = v[(i + 1) % n];
    if (a->screenY == b->screenY) continue;
    if (a->screenY > b->screenY) std::swap(a, b);
    int64_t y0 = a->screenY, y1 = b->screenY;
    if (yc < y0 || yc >= y1) continue;
    int64_t x0 = a->screenX, x1 = b->screenX;
    Crossing c;
    c.x = x0 + (yc - y0) * (x1 - x0) / (y1 - y0);
    if (attrCount > 0) {
      double t = double(yc - y0) / double(y1 - y0);
      double aa[kMaxAttributes] = {}, bb[kMaxAttributes] = {};
      attrOf(a, aa);
      attrOf(b, bb);
      for (int k = 0; k < attrCount; ++k) c.attr[k] = aa[k] + t * (bb[k] - aa[k]);
    }
    if (!any) {
      *left = *right = c;
      any = true;
    } else if (c.x < left->x) {
      *left = c;
    } else if (c.x > right->x) {
      *right = c;
    }
  }
  return any;
}

void NoAttributes(const ScreenVertex*, double*) {}

// Walks the covered pixels of the polygon row by row, calling plot(x, y, s) with s the
// position across the span (0 at the left crossing, 1 at the right).
template <typename AttrFn, typename RowFn>
void Rasterise(ScreenVertex** v, int n, int attrCount, AttrFn attrOf, RowFn row) {
  if (!v || n < 3 || !soft.view || soft.width <= 0 || soft.height <= 0) return;
  int64_t top = v[0]->screenY, bottom = v[0]->screenY;
  for (int i = 1; i < n; ++i) {
    top = std::min<int64_t>(top, v[i]->screenY);
    bottom = std::max<int64_t>(bottom, v[i]->screenY);
  }
  int64_t firstRow = std::max<int64_t>(CeilCentre(top), 0);
  int64_t endRow = EndRow(bottom);
  for (int64_t y = firstRow; y < endRow; ++y) {
    // The view's last row, taken by a polygon that ends on the bottom side, samples just above
    // that side.
    int64_t yc = std::min<int64_t>(y * kOne + kHalf, bottom - 1);
    Crossing l, r;
    if (!RowCrossings(v, n, yc, attrCount, attrOf, &l, &r)) continue;
    int64_t xs = std::max<int64_t>(CeilCentre(l.x), 0);
    int64_t xe = EndColumn(r.x);
    if (xs >= xe) continue;
    row(int(y), int(xs), int(xe), l, r);
  }
}

inline void Store(uint8_t* rowBase, int x, uint32_t pixel) {
  if (soft.bitsPerPixel == 8) {
    rowBase[x] = uint8_t(pixel);
  } else {
    uint16_t p = uint16_t(pixel);
    std::memcpy(rowBase + x * 2, &p, 2);
  }
}

// The pixel type of a row write: one byte in 8-bit modes, two otherwise.
template <typename Pixel>
inline void Put(uint8_t* rowBase, int x, uint32_t pixel) {
  Pixel p = Pixel(pixel);
  std::memcpy(rowBase + ptrdiff_t(x) * ptrdiff_t(sizeof(Pixel)), &p, sizeof(Pixel));
}

// int64_t(std::floor(v)) without a library call for the values the spans produce; values out
// of that range (and NaN) take std::floor itself, so the result is always the same.
inline int64_t FloorToInt(double v) {
  if (v > -4.0e18 && v < 4.0e18) {
    int64_t i = int64_t(v);
    return double(i) > v ? i - 1 : i;
  }
  return int64_t(std::floor(v));
}

// One row's interpolation across a span, held in locals so that the pixel writes (which may
// alias anything) do not force the terms to be reloaded per pixel. Each pixel's value is
// computed with the same operations in the same order as a per-pixel evaluation.
struct SpanTerms {
  double leftX, width;  // the crossings' x (16.16) and their distance; width 0 for one point
  double base[kMaxAttributes], delta[kMaxAttributes];
  SpanTerms(const Crossing& l, const Crossing& r, int attrCount)
      : leftX(double(l.x)), width(r.x == l.x ? 0.0 : double(r.x - l.x)) {
    for (int k = 0; k < attrCount; ++k) {
      base[k] = l.attr[k];
      delta[k] = r.attr[k] - l.attr[k];
    }
  }
  double Across(int x) const {
    if (width == 0.0) return 0.0;
    return (double(int64_t(x) * kOne + kHalf) - leftX) / width;
  }
};

inline uint8_t* RowBase(int y) { return soft.view + ptrdiff_t(y) * soft.pitch; }

void ColourTerms(const ScreenVertex* v, double* out) {
  const int32_t* c = static_cast<const int32_t*>(v->attributes);
  for (int k = 0; k < 3; ++k) out[k] = c ? double(c[k]) : 0.0;
}

void TextureTerms(const ScreenVertex* v, double* out) {
  const float* uv = static_cast<const float*>(v->attributes);
  double iz = v->invZ;
  out[0] = iz;
  out[1] = uv ? uv[0] * iz : 0.0;
  out[2] = uv ? uv[1] * iz : 0.0;
}

template <typename Pixel>
void FillFlatRows(ScreenVertex** v, int n, uint32_t colour) {
  Rasterise(v, n, 0, NoAttributes, [&](int y, int xs, int xe, const Crossing&, const Crossing&) {
    uint8_t* base = RowBase(y);
    for (int x = xs; x < xe; ++x) Put<Pixel>(base, x, colour);
  });
}

template <typename Pixel>
void FillGouraudRows(ScreenVertex** v, int n, bool dither) {
  const int widths[3] = {5, soft.greenWidth, 5};
  const int shifts[3] = {soft.greenWidth + 5, 5, 0};
  constexpr bool kIndexed = sizeof(Pixel) == 1;
  int64_t limits[3];
  for (int k = 0; k < 3; ++k) limits[k] = kIndexed ? 255 : (1 << widths[k]) - 1;
  Rasterise(v, n, 3, ColourTerms, [&](int y, int xs, int xe, const Crossing& l, const Crossing& r) {
    uint8_t* base = RowBase(y);
    const SpanTerms span(l, r, 3);
    const int* ditherRow = kDither[y & 3];
    for (int x = xs; x < xe; ++x) {
      double s = span.Across(x);
      int64_t d = dither ? int64_t(ditherRow[x & 3]) * (kOne / 16) : 0;
      uint32_t pixel = 0;
      for (int k = 0; k < (kIndexed ? 1 : 3); ++k) {
        int64_t term = FloorToInt(span.base[k] + s * span.delta[k]) + d;
        int64_t value = std::clamp<int64_t>(term >> 16, 0, limits[k]);
        pixel |= uint32_t(value) << (kIndexed ? 0 : shifts[k]);
      }
      Put<Pixel>(base, x, pixel);
    }
  });
}

// Two doubles, one per pixel of a pair: the divisions of a pair go through one instruction,
// each lane rounded exactly as a division of its own.
typedef double Pair __attribute__((vector_size(16)));

template <typename Pixel>
void FillTextureRows(ScreenVertex** v, int n, const SoftTexture& t, bool transparent) {
  const int64_t maskU = t.width - 1, maskV = t.height - 1;
  const size_t texWidth = size_t(t.width);
  const uint16_t* texels = t.pixels.data();
  const uint8_t* opaque = t.opaque.data();
  Rasterise(v, n, 3, TextureTerms, [&](int y, int xs, int xe, const Crossing& l, const Crossing& r) {
    uint8_t* base = RowBase(y);
    const SpanTerms span(l, r, 3);
    auto plot = [&](int x, double iz, double u, double w) {
      if (iz == 0.0) return;
      if (!std::isfinite(u) || !std::isfinite(w)) return;
      size_t texel = size_t(FloorToInt(w) & maskV) * texWidth + size_t(FloorToInt(u) & maskU);
      if (transparent && !opaque[texel]) return;
      Put<Pixel>(base, x, texels[texel]);
    };
    int x = xs;
    if (span.width != 0.0) {
      const Pair leftX = {span.leftX, span.leftX}, width = {span.width, span.width};
      const Pair b0 = {span.base[0], span.base[0]}, d0 = {span.delta[0], span.delta[0]};
      const Pair b1 = {span.base[1], span.base[1]}, d1 = {span.delta[1], span.delta[1]};
      const Pair b2 = {span.base[2], span.base[2]}, d2 = {span.delta[2], span.delta[2]};
      for (; x + 1 < xe; x += 2) {
        const Pair centres = {double(int64_t(x) * kOne + kHalf), double(int64_t(x + 1) * kOne + kHalf)};
        const Pair s = (centres - leftX) / width;
        const Pair iz = b0 + s * d0;
        const Pair u = (b1 + s * d1) / iz;
        const Pair w = (b2 + s * d2) / iz;
        plot(x, iz[0], u[0], w[0]);
        plot(x + 1, iz[1], u[1], w[1]);
      }
    }
    for (; x < xe; ++x) {
      double s = span.Across(x);
      double iz = span.base[0] + s * span.delta[0];
      if (iz == 0.0) continue;
      plot(x, iz, (span.base[1] + s * span.delta[1]) / iz, (span.base[2] + s * span.delta[2]) / iz);
    }
  });
}

}  // namespace

void SoftFillFlat(ScreenVertex** v, int n, uint32_t colour) {
  if (soft.bitsPerPixel == 8)
    FillFlatRows<uint8_t>(v, n, colour);
  else
    FillFlatRows<uint16_t>(v, n, colour);
}

void SoftFillGouraud(ScreenVertex** v, int n, bool dither) {
  if (soft.bitsPerPixel == 8)
    FillGouraudRows<uint8_t>(v, n, dither);
  else
    FillGouraudRows<uint16_t>(v, n, dither);
}

void SoftFillTexture(ScreenVertex** v, int n, const SoftTexture& t, bool transparent) {
  if (soft.bitsPerPixel == 8)
    FillTextureRows<uint8_t>(v, n, t, transparent);
  else
    FillTextureRows<uint16_t>(v, n, t, transparent);
}

bool SoftPolygonSpans(ScreenVertex** v, int n, int* firstRow, int* lastRow, std::vector<int32_t>& spans) {
  if (!v || n < 3 || soft.height <= 0 || soft.width <= 0) return false;
  int64_t top = v[0]->screenY, bottom = v[0]->screenY;
  for (int i = 1; i < n; ++i) {
    top = std::min<int64_t>(top, v[i]->screenY);
    bottom = std::max<int64_t>(bottom, v[i]->screenY);
  }
  int64_t first = std::max<int64_t>(CeilCentre(top), 0);
  int64_t end = EndRow(bottom);
  if (first >= end) return false;
  spans.resize(size_t(end - first) * 2);
  for (int64_t y = first; y < end; ++y) {
    size_t at = size_t(y - first) * 2;
    spans[at] = 0;
    spans[at + 1] = -1;
    Crossing l, r;
    if (!RowCrossings(v, n, std::min<int64_t>(y * kOne + kHalf, bottom - 1), 0, NoAttributes, &l, &r)) continue;
    int64_t xs = std::max<int64_t>(CeilCentre(l.x), 0);
    int64_t xe = EndColumn(r.x);
    if (xs >= xe) continue;
    spans[at] = int32_t(xs);
    spans[at + 1] = int32_t(xe - 1);
  }
  *firstRow = int(first);
  *lastRow = int(end - 1);
  return true;
}

void SoftSpan(int x0, int x1, int y, uint32_t colour) {
  if (!soft.view || y < 0 || y >= soft.height) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, soft.width - 1);
  uint8_t* base = RowBase(y);
  for (int x = x0; x <= x1; ++x) Store(base, x, colour);
}

void SoftLine(const ScreenVertex* a, const ScreenVertex* b, uint32_t colour) {
  if (!a || !b || !soft.view || soft.width <= 0 || soft.height <= 0) return;
  // The two pixel values of the colour word alternate along the line.
  const int shift = soft.bitsPerPixel == 8 ? 8 : 16;
  const uint32_t mask = soft.bitsPerPixel == 8 ? 0xFFu : 0xFFFFu;
  const uint32_t colours[2] = {colour & mask, (colour >> shift) & mask};
  double x0 = std::floor(a->screenX / 65536.0), y0 = std::floor(a->screenY / 65536.0);
  double x1 = std::floor(b->screenX / 65536.0), y1 = std::floor(b->screenY / 65536.0);
  // Clip to the view (Liang-Barsky), so an end left outside by the caller's clipping is safe.
  double t0 = 0.0, t1 = 1.0, dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0, double(soft.width - 1) - x0, y0, double(soft.height - 1) - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return;
  }
  int ix0 = int(std::lround(x0 + t0 * dx)), iy0 = int(std::lround(y0 + t0 * dy));
  int ix1 = int(std::lround(x0 + t1 * dx)), iy1 = int(std::lround(y0 + t1 * dy));
  int sx = ix0 < ix1 ? 1 : -1, sy = iy0 < iy1 ? 1 : -1;
  int ex = std::abs(ix1 - ix0), ey = -std::abs(iy1 - iy0);
  int err = ex + ey, step = 0;
  for (;;) {
    if (ix0 >= 0 && iy0 >= 0 && ix0 < soft.width && iy0 < soft.height)
      Store(RowBase(iy0), ix0, colours[step & 1]);
    if (ix0 == ix1 && iy0 == iy1) break;
    int e2 = 2 * err;
    if (e2 >= ey) {
      err += ey;
      ix0 += sx;
    }
    if (e2 <= ex) {
      err += ex;
      iy0 += sy;
    }
    ++step;
  }
}
