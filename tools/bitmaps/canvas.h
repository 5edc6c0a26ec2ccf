#pragma once
// A small floating-point RGBA canvas with the anti-aliased shapes the panel art is made of,
// a stroke lettering face built from a 5 x 7 grid, and 8-bit palette output.
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
  float r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, float t);
Rgb Scale(const Rgb& c, float k);
Rgb FromHex(uint32_t rgb);

struct Canvas {
  int width = 0, height = 0;
  std::vector<Rgb> colour;
  std::vector<float> alpha;

  Canvas(int w, int h);
  void Blend(int x, int y, const Rgb& c, float coverage);
  Rgb At(int x, int y) const { return colour[size_t(y) * width + x]; }
  float AlphaAt(int x, int y) const { return alpha[size_t(y) * width + x]; }
};

// Shapes. Coverage comes from signed distances, so edges are smooth at any size.
void FillVertical(Canvas& c, const Rgb& top, const Rgb& bottom);
void FillRadial(Canvas& c, float cx, float cy, float radius, const Rgb& inner, const Rgb& outer);
void AddNoise(Canvas& c, float amount, uint32_t seed);
void Disc(Canvas& c, float cx, float cy, float radius, const Rgb& colour, float opacity = 1.0f);
void Ellipse(Canvas& c, float cx, float cy, float rx, float ry, const Rgb& colour, float opacity = 1.0f);
void Ring(Canvas& c, float cx, float cy, float radius, float thickness, const Rgb& colour);
// A rounded rectangle filled with a vertical gradient.
void RoundRect(Canvas& c, float x0, float y0, float x1, float y1, float radius, const Rgb& top, const Rgb& bottom,
               float opacity = 1.0f);
// A soft light: full at the centre, fading to nothing at the ellipse's edge.
void Glow(Canvas& c, float cx, float cy, float rx, float ry, const Rgb& colour, float opacity);
// A convex quadrilateral, corners in either winding.
void Quad(Canvas& c, const float* xs, const float* ys, const Rgb& colour, float opacity = 1.0f);
void Line(Canvas& c, float x0, float y0, float x1, float y1, float halfWidth, const Rgb& colour, float opacity = 1.0f);

// A shaded sphere; stripe 1 paints a white band, number > 0 a number disc (tiny digits when
// the radius is small, lettering otherwise).
void Sphere(Canvas& c, float cx, float cy, float radius, const Rgb& base, int stripe, int number);

// Stroke lettering: cell is the grid step in pixels, weight the stroke half-width in cells.
float TextWidth(const std::string& text, float cell);
void Text(Canvas& c, const std::string& text, float x, float y, float cell, float weight, const Rgb& top,
          const Rgb& bottom, float opacity = 1.0f);
void TextCentered(Canvas& c, const std::string& text, float cx, float y, float cell, float weight, const Rgb& top,
                  const Rgb& bottom, float opacity = 1.0f);

// 8-bit output. Pixels whose alpha is below one half take index 0 (the key colour, keyColour);
// the others are fitted to at most maxColours - 1 colours by median cut.
struct Indexed {
  int width = 0, height = 0;
  std::vector<Rgb> palette;      // entry 0 is the key colour
  std::vector<uint8_t> pixels;   // top row first
};
Indexed Quantize(const std::vector<const Canvas*>& images, int maxColours, const Rgb& keyColour, bool dither,
                 std::vector<Indexed>* each);
Indexed QuantizeOne(const Canvas& image, int maxColours, const Rgb& keyColour, bool dither);
bool WriteBmp8(const std::string& path, const Indexed& image);
// A true-colour PNG with alpha (stored, uncompressed deflate), for the desktop's icon themes.
bool WritePngRgba(const std::string& path, const Canvas& image);
