// Shapes, lettering, quantisation and BMP output of the bitmap generator.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Brings colour, alpha and gradient positions back into 0..1. Blend relies on it for coverage, and
// Pack relies on it so that no channel spills into its neighbour.
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Turns a distance in pixels, negative inside the shape, into an edge ramp one pixel wide: -0.5 or
// less gives 1, 0 gives 0.5, and 0.5 or more gives 0. Distances in other units must be converted
// to pixels first, as Text does.
float Coverage(float signedDistance) { return Clamp01(0.5f - signedDistance); }

// Capital letters, digits and a few marks on a 5 x 7 grid.
struct Glyph {
  char ch;
  // Top row first, indexed rows[y][x], where '#' is a lit cell. GlyphStrokes reads exactly 5
  // characters from each of the 7 rows, so a new glyph must fill the whole grid.
  const char* rows[7];
};
const Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".....", "..#.."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
};

// Tiny digits for the 19-pixel ball icons, 3 x 5, drawn pixel for pixel.
const char* kTinyDigits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"},
};

// Linear search by exact character. Lower-case letters and the space have no entry and give
// nullptr, which Text treats as a blank cell.
const Glyph* FindGlyph(char ch) {
  for (const Glyph& g : kGlyphs)
    if (g.ch == ch) return &g;
  return nullptr;
}

struct Segment {
  float x0, y0, x1, y1;
};

// Strokes of a glyph: every lit cell joins its lit right and lower neighbours, and a diagonal
// neighbour when neither cell of that corner is lit, so curves come out round.
std::vector<Segment> GlyphStrokes(const Glyph& g) {
  // The range check comes first, so neighbours off the grid count as unlit and the tests below can
  // ask for x - 1 or y + 1 without checks of their own.
  auto lit = [&](int x, int y) { return x >= 0 && x < 5 && y >= 0 && y < 7 && g.rows[y][x] == '#'; };
  std::vector<Segment> out;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 5; ++x) {
      if (!lit(x, y)) continue;
      // Records whether this cell started a stroke. Cells are visited top to bottom and left to
      // right, so strokes go only right or down and no pair is joined twice.
      bool joined = false;
      if (lit(x + 1, y)) out.push_back({float(x), float(y), float(x + 1), float(y)}), joined = true;
      if (lit(x, y + 1)) out.push_back({float(x), float(y), float(x), float(y + 1)}), joined = true;
      // In 'X', cell (0,1) joins (1,2) this way because (1,1) and (0,2) are both unlit. If either
      // were lit, the path would already run through it and the diagonal would fill in the corner.
      if (lit(x + 1, y + 1) && !lit(x + 1, y) && !lit(x, y + 1))
        out.push_back({float(x), float(y), float(x + 1), float(y + 1)}), joined = true;
      if (lit(x - 1, y + 1) && !lit(x - 1, y) && !lit(x, y + 1))
        out.push_back({float(x), float(y), float(x - 1), float(y + 1)}), joined = true;
      // A cell that started no stroke and has no lit neighbour to the left or above would vanish,
      // so it gets a segment of zero length. The dot of '!' at (2,6) is such a case, and
      // SegmentDistance turns it into a round point.
      if (!joined && !lit(x - 1, y) && !lit(x, y - 1) && !lit(x - 1, y - 1) && !lit(x + 1, y - 1))
        out.push_back({float(x), float(y), float(x), float(y)});
    }
  return out;
}

// Projects the point on the segment's line and clamps the position t to 0..1, so beyond an end the
// distance is measured to that end point, which makes stroke ends round. A zero-length segment
// keeps t at 0 and acts as a single point. The result is in the units of the arguments: pixels for
// Line, glyph cells for Text.
float SegmentDistance(float px, float py, const Segment& s) {
  const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / len2 : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const float ex = px - (s.x0 + t * dx), ey = py - (s.y0 + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

// A xorshift step that updates the caller's state in place. A state of 0 would stay 0 for good, so
// the state must start non-zero.
uint32_t NextRandom(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

}  // namespace

// Linear blend without clamping: t = 0 gives a, t = 1 gives b, and a t outside 0..1 extrapolates,
// so callers keep t in range themselves.
Rgb Mix(const Rgb& a, const Rgb& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(const Rgb& c, float k) { return {c.r * k, c.g * k, c.b * k}; }
// Reads red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, ignoring higher bits.
// Pack is the reverse conversion.
Rgb FromHex(uint32_t rgb) {
  return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f};
}

// Starts black with alpha 0, so pixels that nothing is drawn on stay transparent and later map to
// palette index 0.
Canvas::Canvas(int w, int h) : width(w), height(h), colour(size_t(w) * h, Rgb{0, 0, 0}), alpha(size_t(w) * h, 0) {}

// Source-over compositing with colour stored unmultiplied by alpha. Pixels outside the canvas are
// ignored, which lets the shape loops run past its edges without clipping.
void Canvas::Blend(int x, int y, const Rgb& c, float coverage) {
  if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) return;
  coverage = Clamp01(coverage);
  const size_t i = size_t(y) * width + x;
  const float a = alpha[i];
  // Over an opaque pixel, coverage 0.5 gives 0.5 + 1 * 0.5 = 1 and an even mix of both colours.
  // Over an empty pixel it gives alpha 0.5 and the pure new colour, since the division by outA
  // takes the weight out again; without it, soft edges would darken towards black.
  const float outA = coverage + a * (1 - coverage);
  if (outA <= 0) return;
  const Rgb& d = colour[i];
  // d refers to the pixel being written, but the braces build the complete new value before it is
  // assigned, so all three channels read the old colour. Alpha is stored last because the formula
  // needs the old value.
  colour[i] = {(c.r * coverage + d.r * a * (1 - coverage)) / outA, (c.g * coverage + d.g * a * (1 - coverage)) / outA,
               (c.b * coverage + d.b * a * (1 - coverage)) / outA};
  alpha[i] = outA;
}

void FillVertical(Canvas& c, const Rgb& top, const Rgb& bottom) {
  for (int y = 0; y < c.height; ++y) {
    // Dividing by height - 1 makes the last row exactly the bottom colour: with 5 rows, t runs 0,
    // 0.25, 0.5, 0.75, 1. A single row takes the top colour instead of dividing by zero.
    const Rgb row = Mix(top, bottom, c.height > 1 ? float(y) / float(c.height - 1) : 0);
    for (int x = 0; x < c.width; ++x) c.Blend(x, y, row, 1);
  }
}

void FillRadial(Canvas& c, float cx, float cy, float radius, const Rgb& inner, const Rgb& outer) {
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      // Measures from the pixel centre, hence the + 0.5, as the other shapes do. The radius is a
      // divisor and must not be zero; beyond it the clamp keeps the outer colour.
      const float d = std::sqrt((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy)) / radius;
      c.Blend(x, y, Mix(inner, outer, Clamp01(d)), 1);
    }
}

// Shifts all three channels of a pixel by the same amount, which changes brightness rather than
// tint. Alpha stays as it is. The same seed and canvas size give the same pattern, because each
// pixel, even a transparent one, takes one random number.
void AddNoise(Canvas& c, float amount, uint32_t seed) {
  uint32_t s = seed ? seed : 1;
  for (size_t i = 0; i < c.colour.size(); ++i) {
    // amount is the full span, not the deviation to one side: 0.1 shifts a channel by -0.05 to
    // 0.05.
    const float n = (float(NextRandom(s) & 0xFFFF) / 65535.0f - 0.5f) * amount;
    c.colour[i] = {Clamp01(c.colour[i].r + n), Clamp01(c.colour[i].g + n), Clamp01(c.colour[i].b + n)};
  }
}

void Ellipse(Canvas& c, float cx, float cy, float rx, float ry, const Rgb& colour, float opacity) {
  const int x0 = int(std::floor(cx - rx - 1)), x1 = int(std::ceil(cx + rx + 1));
  const int y0 = int(std::floor(cy - ry - 1)), y1 = int(std::ceil(cy + ry + 1));
  const float r = std::min(rx, ry);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float nx = (x + 0.5f - cx) / rx, ny = (y + 0.5f - cy) / ry;
      // Scales the normalised distance by the smaller radius, which is exact for a circle and
      // approximate otherwise. With rx = 10 and ry = 5, a point 12 pixels from the centre along x
      // gives (1.2 - 1) * 5 = 1, though it lies 2 pixels outside, so edges are softer along the
      // longer axis.
      const float d = (std::sqrt(nx * nx + ny * ny) - 1) * r;
      c.Blend(x, y, colour, Coverage(d) * opacity);
    }
}

void Disc(Canvas& c, float cx, float cy, float radius, const Rgb& colour, float opacity) {
  Ellipse(c, cx, cy, radius, radius, colour, opacity);
}

void Ring(Canvas& c, float cx, float cy, float radius, float thickness, const Rgb& colour) {
  const int x0 = int(cx - radius - thickness - 2), x1 = int(cx + radius + thickness + 2);
  const int y0 = int(cy - radius - thickness - 2), y1 = int(cy + radius + thickness + 2);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // The band is centred on the radius: radius 10 with thickness 2 covers distances from 9 to
      // 11. The bounding box leaves spare room for the soft edge.
      const float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius) - thickness / 2;
      c.Blend(x, y, colour, Coverage(d));
    }
}

void RoundRect(Canvas& c, float x0, float y0, float x1, float y1, float radius, const Rgb& top, const Rgb& bottom,
               float opacity) {
  const float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2, mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  for (int y = int(y0) - 1; y <= int(y1) + 1; ++y)
    for (int x = int(x0) - 1; x <= int(x1) + 1; ++x) {
      // Measures from the inner rectangle that remains after shrinking the box by the corner
      // radius on every side; negative values lie inside it on that axis.
      const float qx = std::fabs(x + 0.5f - mx) - (hx - radius), qy = std::fabs(y + 0.5f - my) - (hy - radius);
      const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
      // The root handles points beyond the inner rectangle and rounds the corners, the min term
      // handles points within it, and subtracting the radius moves the edge back out. For a box
      // from (0,0) to (20,10) with radius 2, pixel (9,5) has qx = -7.5 and qy = -2.5, so d = -2.5
      // - 2 = -4.5, its distance to the lower edge.
      const float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
      const float t = Clamp01((y + 0.5f - y0) / (y1 - y0));
      c.Blend(x, y, Mix(top, bottom, t), Coverage(d) * opacity);
    }
}

// Takes four corners in order around the outline, in either direction. The shape must be convex,
// because a point counts as inside only when it is on the inner side of all edges.
void Quad(Canvas& c, const float* xs, const float* ys, const Rgb& colour, float opacity) {
  float minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, xs[i]), maxX = std::max(maxX, xs[i]);
    minY = std::min(minY, ys[i]), maxY = std::max(maxY, ys[i]);
  }
  float area = 0;
  // The shoelace sum, twice the signed area. Its sign tells which way the corners run, and winding
  // then flips the edge distances so that inside is negative both ways. The square (0,0), (4,0),
  // (4,4), (0,4) sums to 32, so winding is 1.
  for (int i = 0; i < 4; ++i) area += xs[i] * ys[(i + 1) % 4] - xs[(i + 1) % 4] * ys[i];
  const float winding = area < 0 ? -1.0f : 1.0f;
  for (int y = int(minY) - 1; y <= int(maxY) + 1; ++y)
    for (int x = int(minX) - 1; x <= int(maxX) + 1; ++x) {
      float d = -1e9f;
      for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const float ex = xs[j] - xs[i], ey = ys[j] - ys[i];
        const float len = std::sqrt(ex * ex + ey * ey);
        // Two equal neighbouring corners form an edge with no direction; skipping it avoids a
        // division by zero and leaves a triangle.
        if (len <= 0) continue;
        const float side = winding * ((x + 0.5f - xs[i]) * ey - (y + 0.5f - ys[i]) * ex) / len;
        // The largest value belongs to the edge the point is furthest outside of, or nearest to
        // from within, and so decides the coverage.
        d = std::max(d, side);
      }
      c.Blend(x, y, colour, Coverage(d) * opacity);
    }
}

void Glow(Canvas& c, float cx, float cy, float rx, float ry, const Rgb& colour, float opacity) {
  for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
    for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
      const float nx = (x + 0.5f - cx) / rx, ny = (y + 0.5f - cy) / ry;
      const float d2 = nx * nx + ny * ny;
      if (d2 >= 1) continue;
      // Falls smoothly from full opacity at the centre to 0 at the rim, with no visible border:
      // halfway out, d2 is 0.25 and the factor is 0.75 * 0.75 = 0.5625.
      c.Blend(x, y, colour, opacity * (1 - d2) * (1 - d2));
    }
}

// Covers every point within halfWidth of the segment, so the ends are round and reach halfWidth
// past the end points; equal end points draw a dot.
void Line(Canvas& c, float x0, float y0, float x1, float y1, float halfWidth, const Rgb& colour, float opacity) {
  const Segment s = {x0, y0, x1, y1};
  for (int y = int(std::min(y0, y1) - halfWidth) - 1; y <= int(std::max(y0, y1) + halfWidth) + 1; ++y)
    for (int x = int(std::min(x0, x1) - halfWidth) - 1; x <= int(std::max(x0, x1) + halfWidth) + 1; ++x)
      c.Blend(x, y, colour, Coverage(SegmentDistance(x + 0.5f, y + 0.5f, s) - halfWidth) * opacity);
}

// Shades each pixel as a point on a ball facing the viewer, then prints the number on top. A
// number of 0 or less leaves out both the white disc and the digits, and a radius under 12
// switches to the tiny pixel digits.
void Sphere(Canvas& c, float cx, float cy, float radius, const Rgb& base, int stripe, int number) {
  const Rgb white = {0.96f, 0.95f, 0.9f};
  // Light from the upper left, slightly in front.
  const float lx = -0.45f, ly = -0.6f, lz = 0.66f;
  const bool tiny = radius < 12;
  const float discR = radius * (tiny ? 0.5f : 0.42f);
  for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y)
    for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x) {
      const float px = x + 0.5f - cx, py = y + 0.5f - cy;
      const float dist = std::sqrt(px * px + py * py);
      const float cov = Coverage(dist - radius);
      if (cov <= 0) continue;
      const float nx = px / radius, ny = py / radius;
      // Depth of the surface on a unit ball. Soft-edge pixels lie slightly outside the radius,
      // where the root would get a negative value without the max.
      const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
      Rgb surface = base;
      // Whitens the caps above and below half the radius, leaving a horizontal band of the base
      // colour. The number disc comes after it and so covers the band.
      if (stripe && std::fabs(ny) > 0.5f) surface = white;
      if (number > 0 && std::sqrt(px * px + py * py) < discR) surface = white;
      const float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
      // Only the z part of the reflected light, 2(N.L)N - L, is needed because the viewer looks
      // along z. Where diffuse is 0 it becomes -0.66, which the max below turns into no highlight.
      const float rz = 2 * diffuse * nz - lz;  // reflection towards the viewer
      const float specular = std::pow(std::max(0.0f, rz), 24.0f);
      // The constant 0.22 keeps the shaded side visible. The sum can exceed 1 on the lit side, so
      // the channels are clamped before blending.
      Rgb lit = Scale(surface, 0.22f + 0.85f * diffuse);
      lit = Mix(lit, Rgb{1, 1, 1}, Clamp01(specular * 0.9f));
      // A thin dark rim keeps the ball apart from any background.
      const float rim = Clamp01((dist - (radius - 1.2f)) / 1.2f);
      // Over the outer 1.2 pixels the surface moves up to 60 percent towards a dark version of the
      // base colour, also where a white cap meets the edge.
      lit = Mix(lit, Scale(base, 0.15f), rim * 0.6f);
      c.Blend(x, y, Rgb{Clamp01(lit.r), Clamp01(lit.g), Clamp01(lit.b)}, cov);
    }
  if (number <= 0) return;
  const Rgb ink = {0.08f, 0.08f, 0.1f};
  // Only positive numbers get here, so the string holds digits alone and can index kTinyDigits
  // without a check for a minus sign.
  const std::string digits = std::to_string(number);
  if (tiny) {
    // Each digit takes 3 pixels plus a gap of 1, less the last gap: two digits are 7 wide. The
    // origin is rounded to whole pixels so that the digits stay sharp.
    const int w = int(digits.size()) * 4 - 1;
    const int ox = int(std::lround(cx - w / 2.0f)), oy = int(std::lround(cy - 2.5f));
    for (size_t d = 0; d < digits.size(); ++d)
      for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 3; ++k)
          if (kTinyDigits[digits[d] - '0'][r][k] == '#') c.Blend(ox + int(d) * 4 + k, oy + r, ink, 1);
  } else {
    // Seven rows of this size fill 1.4 of the disc's 2 radii in height. Starting 3.5 cells above
    // the centre centres them vertically.
    const float cell = discR / 5.0f;
    TextCentered(c, digits, cx, cy - 3.5f * cell, cell, 0.55f, ink, ink);
  }
}

// Each character advances 6 cells, 5 for the glyph and 1 for the gap, and the last gap is dropped:
// 3 characters span 17 cells. Characters without a glyph count too, matching how Text advances.
float TextWidth(const std::string& text, float cell) {
  if (text.empty()) return 0;
  return (float(text.size()) * 6 - 1) * cell;
}

// Draws glyphs as strokes of constant thickness instead of square cells, so they scale smoothly. x
// and y are the top left of the first glyph's box, cell is the size of a grid cell in pixels, and
// weight is half the stroke width in cells.
void Text(Canvas& c, const std::string& text, float x, float y, float cell, float weight, const Rgb& top,
          const Rgb& bottom, float opacity) {
  const float halfWidth = weight * cell;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph* g = FindGlyph(text[i]);
    // Draws nothing, but the position comes from i, so the following characters still leave room
    // for this one.
    if (g == nullptr) continue;
    const std::vector<Segment> strokes = GlyphStrokes(*g);
    // Cell centres sit half a cell in from the glyph's box.
    const float gx = x + float(i) * 6 * cell + cell * 0.5f, gy = y + cell * 0.5f;
    for (int py = int(gy - cell - halfWidth) - 1; py <= int(gy + 7 * cell + halfWidth) + 1; ++py)
      for (int px = int(gx - cell - halfWidth) - 1; px <= int(gx + 5 * cell + halfWidth) + 1; ++px) {
        // Converts the pixel centre to grid coordinates, where whole numbers are the cell centres
        // that the strokes run between.
        const float u = (px + 0.5f - gx) / cell, v = (py + 0.5f - gy) / cell;
        float d = 1e9f;
        // Takes the nearest stroke and blends once per pixel. Blending each stroke by itself would
        // darken the joints when opacity is below 1.
        for (const Segment& s : strokes) d = std::min(d, SegmentDistance(u, v, s));
        // The distance is in cells, so it is scaled back to pixels before the half width is taken
        // off and the one-pixel edge applied.
        const float cov = Coverage(d * cell - halfWidth);
        if (cov <= 0) continue;
        // The gradient spans the 7-cell box from y, not the stroke outline, so glyphs of every
        // shape share the same shading.
        const float t = Clamp01((py + 0.5f - y) / (7 * cell));
        c.Blend(px, py, Mix(top, bottom, t), cov * opacity);
      }
  }
}

void TextCentered(Canvas& c, const std::string& text, float cx, float y, float cell, float weight, const Rgb& top,
                  const Rgb& bottom, float opacity) {
  Text(c, text, cx - TextWidth(text, cell) / 2, y, cell, weight, top, bottom, opacity);
}

namespace {

// A group of colours that ends up as one palette entry. The two vectors run in parallel: counts[i]
// is the number of pixels with colours[i].
struct Box {
  std::vector<uint32_t> colours;  // packed 8-bit RGB, one per distinct colour
  std::vector<uint32_t> counts;
};

// k = 0 is red, 1 green and 2 blue, matching the layout made by Pack.
int Channel(uint32_t c, int k) { return int((c >> (16 - 8 * k)) & 255); }

// Weights each colour by its pixel count, so frequent colours pull the palette entry towards them.
// Sums are in 0..255 and scaled back to 0..1 at the end.
Rgb BoxAverage(const Box& b) {
  double s[3] = {0, 0, 0}, n = 0;
  for (size_t i = 0; i < b.colours.size(); ++i) {
    for (int k = 0; k < 3; ++k) s[k] += double(Channel(b.colours[i], k)) * b.counts[i];
    n += b.counts[i];
  }
  if (n == 0) return {0, 0, 0};
  return {float(s[0] / n / 255.0), float(s[1] / n / 255.0), float(s[2] / n / 255.0)};
}

uint32_t Pack(const Rgb& c) {
  auto q = [](float v) { return uint32_t(std::lround(Clamp01(v) * 255.0f)); };
  return (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
}

// Starts with all colours in one box and splits until maxColours boxes exist or none can be split,
// so images with few colours give a shorter palette. An empty histogram gives an empty result.
std::vector<Rgb> MedianCut(const std::map<uint32_t, uint32_t>& histogram, int maxColours) {
  std::vector<Box> boxes(1);
  for (const auto& [colour, count] : histogram) {
    boxes[0].colours.push_back(colour);
    boxes[0].counts.push_back(count);
  }
  if (boxes[0].colours.empty()) return {};
  while (int(boxes.size()) < maxColours) {
    // Split the box with the widest spread weighted by its population.
    int best = -1, bestAxis = 0;
    double bestScore = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].colours.size() < 2) continue;
      double total = 0;
      for (uint32_t n : boxes[i].counts) total += n;
      for (int k = 0; k < 3; ++k) {
        int lo = 255, hi = 0;
        for (uint32_t c : boxes[i].colours) lo = std::min(lo, Channel(c, k)), hi = std::max(hi, Channel(c, k));
        // The square root damps the population: a spread of 100 over 400 pixels scores 2000 and
        // beats a spread of 200 over 64 pixels, which scores 1600.
        const double score = double(hi - lo) * std::sqrt(total);
        if (score > bestScore) bestScore = score, best = int(i), bestAxis = k;
      }
    }
    // No box holds two different colours any more, so each colour already has its own entry.
    if (best < 0) break;
    Box& b = boxes[size_t(best)];
    std::vector<size_t> order(b.colours.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices instead of the colours themselves, which keeps colours and counts paired.
    std::sort(order.begin(), order.end(),
              [&](size_t l, size_t r) { return Channel(b.colours[l], bestAxis) < Channel(b.colours[r], bestAxis); });
    double total = 0, half = 0;
    for (uint32_t n : b.counts) total += n;
    size_t cut = 0;
    while (cut < order.size() - 1 && half + b.counts[order[cut]] <= total / 2) half += b.counts[order[cut++]];
    // The walk stops before passing half the pixels and before the last colour, so the upper part
    // is never empty. This line does the same for the lower part: counts 5, 1, 1, 1 have half = 4,
    // the first already exceeds it, and cut goes from 0 to 1.
    if (cut == 0) cut = 1;
    Box lo, hi;
    for (size_t i = 0; i < order.size(); ++i) {
      Box& dst = i < cut ? lo : hi;
      dst.colours.push_back(b.colours[order[i]]);
      dst.counts.push_back(b.counts[order[i]]);
    }
    // Must come before the push_back, which may reallocate boxes and leave the reference b
    // dangling.
    b = std::move(lo);
    boxes.push_back(std::move(hi));
  }
  std::vector<Rgb> out;
  for (const Box& b : boxes) out.push_back(BoxAverage(b));
  return out;
}

// Searches from index 1 because 0 is reserved for the key colour, so an opaque pixel never turns
// transparent. The palette needs at least two entries, which Quantize ensures. The channel weights
// favour green, to which the eye is most sensitive, and ties keep the lower index.
int Nearest(const std::vector<Rgb>& palette, const Rgb& c) {
  int best = 1;
  float bestD = 1e9f;
  for (size_t i = 1; i < palette.size(); ++i) {
    const float dr = palette[i].r - c.r, dg = palette[i].g - c.g, db = palette[i].b - c.b;
    const float d = 0.30f * dr * dr + 0.59f * dg * dg + 0.11f * db * db;
    if (d < bestD) bestD = d, best = int(i);
  }
  return best;
}

// Maps a canvas to palette indices, with Floyd-Steinberg error diffusion if dither is set. Pixels
// with alpha under 0.5 keep index 0 and pass on no error.
Indexed MapImage(const Canvas& img, const std::vector<Rgb>& palette, bool dither) {
  Indexed out;
  out.width = img.width;
  out.height = img.height;
  out.palette = palette;
  out.pixels.assign(size_t(img.width) * img.height, 0);
  // Two rows of carried error, swapped by the parity of y. A spare column on each side, with pixel
  // x stored at x + 1, lets the diffusion write left and right without edge checks.
  std::vector<Rgb> err(size_t(img.width + 2) * 2, Rgb{0, 0, 0});
  std::map<uint32_t, int> cache;
  for (int y = 0; y < img.height; ++y) {
    Rgb* cur = &err[size_t(y & 1) * (img.width + 2)];
    Rgb* next = &err[size_t((y + 1) & 1) * (img.width + 2)];
    // This row still holds the errors of an earlier line and must be cleared before new ones are
    // added.
    for (int x = 0; x < img.width + 2; ++x) next[x] = {0, 0, 0};
    for (int x = 0; x < img.width; ++x) {
      if (img.AlphaAt(x, y) < 0.5f) continue;
      Rgb want = img.At(x, y);
      if (dither) want = {Clamp01(want.r + cur[x + 1].r), Clamp01(want.g + cur[x + 1].g), Clamp01(want.b + cur[x + 1].b)};
      // The cache works on 8-bit colours, so values that round to the same key share the index
      // found for the first of them, sparing a palette search per pixel.
      const uint32_t key = Pack(want);
      auto it = cache.find(key);
      const int idx = it != cache.end() ? it->second : (cache[key] = Nearest(palette, want));
      // Indices are stored in one byte, so the palette must not exceed 256 entries.
      out.pixels[size_t(y) * img.width + x] = uint8_t(idx);
      if (dither) {
        const Rgb e = {want.r - palette[size_t(idx)].r, want.g - palette[size_t(idx)].g, want.b - palette[size_t(idx)].b};
        auto add = [](Rgb& d, const Rgb& s, float k) { d.r += s.r * k, d.g += s.g * k, d.b += s.b * k; };
        // The shares 7, 3, 5 and 1 add up to 16, so the whole error is handed to pixels not yet
        // visited: the right neighbour, then the three below.
        add(cur[x + 2], e, 7 / 16.0f);
        add(next[x], e, 3 / 16.0f);
        add(next[x + 1], e, 5 / 16.0f);
        add(next[x + 2], e, 1 / 16.0f);
      }
    }
  }
  return out;
}

}  // namespace

// Builds one palette from all images together, so they can share it, and maps each one with it.
// The results are appended to each, if given, in input order; the return value is the first
// image's result.
Indexed Quantize(const std::vector<const Canvas*>& images, int maxColours, const Rgb& keyColour, bool dither,
                 std::vector<Indexed>* each) {
  std::map<uint32_t, uint32_t> histogram;
  for (const Canvas* img : images)
    for (size_t i = 0; i < img->colour.size(); ++i)
      if (img->alpha[i] >= 0.5f) ++histogram[Pack(img->colour[i])];
  std::vector<Rgb> palette = {keyColour};
  // One of the maxColours slots is taken by the key colour at index 0, so 256 leaves 255 for the
  // image.
  for (const Rgb& c : MedianCut(histogram, maxColours - 1)) palette.push_back(c);
  // With no opaque pixels at all the palette would hold only the key colour; the extra black keeps
  // index 1 valid.
  if (palette.size() < 2) palette.push_back({0, 0, 0});
  Indexed first;
  for (size_t i = 0; i < images.size(); ++i) {
    Indexed one = MapImage(*images[i], palette, dither);
    if (each) each->push_back(one);
    if (i == 0) first = one;
  }
  return first;
}

Indexed QuantizeOne(const Canvas& image, int maxColours, const Rgb& keyColour, bool dither) {
  return Quantize({&image}, maxColours, keyColour, dither, nullptr);
}

bool WriteBmp8(const std::string& path, const Indexed& image) {
  const int colours = int(image.palette.size());
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives a stride of 8.
  const int stride = (image.width + 3) & ~3;
  // File header, info header and 4 bytes per palette entry: 256 colours put the pixels at 54 +
  // 1024 = 1078.
  const uint32_t offset = 14 + 40 + 4 * uint32_t(colours);
  const uint32_t size = offset + uint32_t(stride) * uint32_t(image.height);
  std::vector<uint8_t> out;
  // Writes the low byte first, as BMP requires, whatever the byte order of the machine.
  auto put16 = [&](uint32_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  put16(0x4D42);
  put32(size);
  put32(0);
  put32(offset);
  put32(40);
  put32(uint32_t(image.width));
  // A positive height tells readers that rows are stored bottom-up, which the pixel loop below has
  // to match.
  put32(uint32_t(image.height));
  put16(1);
  put16(8);
  put32(0);
  put32(uint32_t(stride) * uint32_t(image.height));
  put32(2835);
  put32(2835);
  put32(uint32_t(colours));
  put32(uint32_t(colours));
  for (const Rgb& c : image.palette) {
    const uint32_t p = Pack(c);
    // Palette entries are stored as blue, green, red and a zero byte, so the packed value goes out
    // from its low end.
    out.push_back(uint8_t(p)), out.push_back(uint8_t(p >> 8)), out.push_back(uint8_t(p >> 16)), out.push_back(0);
  }
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) out.push_back(image.pixels[size_t(y) * image.width + x]);
    for (int x = image.width; x < stride; ++x) out.push_back(0);
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // too, since buffered data may fail only when it is flushed.
  return std::fclose(f) == 0 && ok;
}

namespace {

// Bitwise CRC-32 as PNG uses it. The inversions at both ends cancel between calls, so passing an
// earlier result as crc continues it over more data.
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// PNG fields and the zlib checksum are stored high byte first, unlike the BMP fields.
void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// The length counts the data alone, while the checksum covers type and data, so start is taken
// after the length has been written. type must have at least 4 characters.
void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBe32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBe32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

// Writes the canvas with its full alpha, without a palette. PNG also stores colour unmultiplied by
// alpha, so channels are only clamped and rounded.
bool WritePngRgba(const std::string& path, const Canvas& image) {
  // Rows of RGBA, each after filter byte 0.
  std::vector<uint8_t> raw;
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < image.width; ++x) {
      const Rgb c = image.At(x, y);
      const float a = std::clamp(image.AlphaAt(x, y), 0.0f, 1.0f);
      for (float v : {c.r, c.g, c.b}) raw.push_back(uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
      raw.push_back(uint8_t(std::lround(a * 255)));
    }
  }
  // zlib stream of stored deflate blocks.
  std::vector<uint8_t> z = {0x78, 0x01};
  // A stored block holds its length in 16 bits, which caps it at 65535 bytes. 70000 bytes become
  // blocks of 65535 and 4465.
  constexpr size_t kBlock = 65535;
  for (size_t at = 0; at < raw.size() || at == 0; at += kBlock) {
    const size_t n = std::min(kBlock, raw.size() - at);
    // The lowest bit marks the last block, and the zero bits above it select the stored type, so
    // the data follows uncompressed.
    z.push_back(at + n >= raw.size() ? 1 : 0);
    z.push_back(uint8_t(n)), z.push_back(uint8_t(n >> 8));
    // The length is repeated with its bits inverted, which decoders compare with the first copy.
    z.push_back(uint8_t(~n)), z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    if (raw.empty()) break;
  }
  uint32_t a = 1, b = 0;
  // Adler-32 over the uncompressed rows, not over the blocks. Reducing after every byte keeps both
  // sums below 65521, so b fits the upper 16 bits of the result.
  for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
  PutBe32(z, (b << 16) | a);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBe32(header, uint32_t(image.width));
  PutBe32(header, uint32_t(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
  PngChunk(out, "IHDR", header);
  PngChunk(out, "IDAT", z);
  PngChunk(out, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}
