// Procedural textures: wooden planks, wallpaper, panelling, pictures; the ball number discs;
// the cue's shaft and butt.
#include "tools/scenegen/textures.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Fixes the size of the ball file: 15 tiles of 128 x 128 single bytes, 245760 in all, with no
// header, so any reader must agree on these values.
constexpr int kBallTextures = 15;
constexpr int kBallSize = 128;
// A 128-texel tile therefore reaches 0.64 radii from its centre to an edge, and the disc of radius
// 0.42 covers 42 texels.
constexpr double kTexelsPerRadius = 100.0;
constexpr double kDiscRadius = 0.42;

struct Texture {
  int w, h;
  std::vector<uint8_t> rgba;
  // Colours are clamped to 0..255, so callers may overshoot when brightening, but alpha is simply
  // cut to its low byte. x and y are not checked and must lie inside the texture.
  void Set(int x, int y, int r, int g, int b, int a = 255) {
    uint8_t* p = &rgba[size_t(4 * (y * w + x))];
    p[0] = uint8_t(r < 0 ? 0 : r > 255 ? 255 : r);
    p[1] = uint8_t(g < 0 ? 0 : g > 255 ? 255 : g);
    p[2] = uint8_t(b < 0 ? 0 : b > 255 ? 255 : b);
    p[3] = uint8_t(a);
  }
};

// Every byte starts at 255, so an untouched texel is opaque white.
Texture Make(int w, int h) { return Texture{w, h, std::vector<uint8_t>(size_t(4 * w * h), 255)}; }

// Repeatable noise in 0..1.
double Hash(int x, int y, int seed) {
  // Unsigned arithmetic is needed here: it wraps on overflow by definition, which keeps the result
  // repeatable.
  uint32_t v = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  v = (v ^ (v >> 13)) * 1274126177u;
  return double((v ^ (v >> 16)) & 0xFFFF) / 65535.0;
}

Texture Planks(int seed, int r0, int g0, int b0) {
  Texture t = Make(128, 128);
  for (int y = 0; y < 128; ++y) {
    const int plank = y / 16;
    for (int x = 0; x < 128; ++x) {
      // Each plank is 16 rows high and its end joint shifts by 37 texels, so neighbouring joints
      // don't line up: plank 0 has its joint at x = 0, plank 1 at x = 91.
      const int joint = (x + plank * 37) % 128;
      // The hash shifts the grain's phase per plank, while the inner sine bends the streaks from
      // row to row.
      double grain = 0.85 + 0.15 * std::sin((x + Hash(plank, 0, seed) * 100) * 0.21 + std::sin(y * 0.4) * 2.0);
      // One hash per plank gives the whole board a single shade between 0.9 and 1.1.
      grain *= 0.9 + 0.2 * Hash(plank, 1, seed);
      if (y % 16 == 0 || joint == 0) grain *= 0.45;
      grain *= 0.94 + 0.06 * Hash(x, y, seed);
      t.Set(x, y, int(r0 * grain), int(g0 * grain), int(b0 * grain));
    }
  }
  return t;
}

Texture Wallpaper(int r0, int g0, int b0) {
  Texture t = Make(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // The motif repeats every 32 texels, giving a 2 x 2 grid with offsets measured from each
      // cell's centre.
      const double dx = (x % 32) - 16, dy = (y % 32) - 16;
      const double d = std::sqrt(dx * dx + dy * dy);
      double k = 1.0;
      if (x % 32 == 0) k = 0.8;
      // Lightens a ring between radii 7.8 and 10.2 and a bar one texel wide and 11 high, where dy
      // runs from -5 to 5.
      if (std::fabs(d - 9.0) < 1.2 || (std::fabs(dx) < 1 && std::fabs(dy) < 6)) k = 1.18;
      t.Set(x, y, int(r0 * k), int(g0 * k), int(b0 * k));
    }
  return t;
}

Texture Panel(int r0, int g0, int b0) {
  Texture t = Make(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      double k = 0.9 + 0.1 * std::sin(y * 0.5 + std::sin(x * 0.15) * 3.0);
      const int ex = x % 64, ey = y % 64;
      // These factors multiply where they meet: a texel with ex = 6 and ey = 57 gets 1.25 * 0.6 =
      // 0.75 of the grain shade.
      if (ex < 4 || ey < 4 || ex > 59 || ey > 59) k *= 0.7;
      if (ex == 6 || ey == 6) k *= 1.25;
      if (ex == 57 || ey == 57) k *= 0.6;
      t.Set(x, y, int(r0 * k), int(g0 * k), int(b0 * k));
    }
  return t;
}

Texture Picture(int variant) {
  Texture t = Make(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int r, g, b;
      switch (variant) {
        case 0: {  // hills under an evening sky
          // The skyline wanders between rows 29 and 47, and the ground below it darkens by one
          // green step per row.
          const double hill = 38 + 6 * std::sin(x * 0.12) + 3 * std::sin(x * 0.31 + 1);
          if (y < hill) {
            r = 200 - y * 2;
            g = 120 + y;
            b = 90 + y * 2;
          } else {
            r = 40;
            g = 90 - (y - int(hill));
            b = 40;
          }
          break;
        }
        case 1: {  // a ship at sea
          const bool sea = y > 40;
          r = sea ? 20 : 120;
          g = sea ? 60 + int(10 * std::sin(x * 0.7 + y)) : 160;
          b = sea ? 110 : 210;
          // The sail widens downwards: row 29 takes x from 30 to 34, and from row 34 it fills x
          // from 25 to 39.
          if (y > 28 && y <= 40 && x > 24 && x < 40 && (y > 36 || std::abs(x - 32) < (y - 26))) r = g = b = 235;
          // Must follow the sail, because the hull paints over it on rows 37 to 40. The commas put
          // all three assignments under the one condition.
          if (y > 36 && y <= 41 && x > 20 && x < 44) r = 80, g = 40, b = 20;
          break;
        }
        case 2: {  // a still life of balls on the cloth
          r = 20;
          g = 90;
          b = 40;
          const int cx[3] = {22, 38, 31}, cy[3] = {36, 38, 26};
          const int col[3][3] = {{230, 200, 40}, {200, 30, 30}, {240, 240, 240}};
          for (int k = 0; k < 3; ++k) {
            const int dx = x - cx[k], dy = y - cy[k];
            if (dx * dx + dy * dy < 49) {
              // Brightness peaks at offset (-3, -3) and falls by 0.004 per squared texel from
              // there. At (4, 4) the squared distance is 98, so lit is 0.608 and a red of 230
              // becomes 139.
              const double lit = 1.0 - 0.04 * ((dx + 3) * (dx + 3) + (dy + 3) * (dy + 3)) / 10.0;
              r = int(col[k][0] * lit);
              g = int(col[k][1] * lit);
              b = int(col[k][2] * lit);
            }
          }
          break;
        }
        // Takes variant 3 and any other value without a case. Later steps overwrite earlier ones,
        // so the bars cover any star beneath them.
        default: {  // night through a window: stars and a moon, and the window bars
          r = 10;
          g = 16;
          b = 44;
          if (Hash(x, y, 9) > 0.985) r = g = b = 220;
          const int dx = x - 44, dy = y - 16;
          if (dx * dx + dy * dy < 30) r = g = 230, b = 200;
          if (x == 31 || x == 32 || y == 31 || y == 32) r = g = b = 220;
          break;
        }
      }
      t.Set(x, y, r, g, b);
    }
  return t;
}

// Layout is the four tag bytes, the value 1 and the slot count, then for each slot its texture
// count, and for each texture its width, height and RGBA rows. The cue file, for instance, comes
// to 9240 bytes.
bool WriteTextureFile(const std::string& path, const std::vector<std::vector<Texture>>& slots) {
  std::vector<uint8_t> out = {'B', 'Z', 'T', 'X'};
  // Stores the low byte first whatever the host's byte order. Only 16 bits survive, so counts and
  // sizes must stay below 65536.
  auto u16 = [&](int v) {
    out.push_back(uint8_t(v & 255));
    out.push_back(uint8_t((v >> 8) & 255));
  };
  u16(1);
  u16(int(slots.size()));
  for (const auto& slot : slots) {
    u16(int(slot.size()));
    for (const Texture& t : slot) {
      u16(t.w);
      u16(t.h);
      out.insert(out.end(), t.rgba.begin(), t.rgba.end());
    }
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose comes first so that the file is closed even after a short write, and because buffered
  // data may fail only at that point. A failure can leave a partial file behind.
  return std::fclose(f) == 0 && ok;
}

// 5 x 7 digit glyphs, one row per byte, bit 4 the left column.
const uint8_t kDigits[10][7] = {{14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},   {14, 17, 1, 2, 4, 8, 31},
                                {31, 2, 4, 2, 1, 17, 14},    {2, 6, 10, 18, 31, 2, 2},  {31, 16, 30, 1, 1, 17, 14},
                                {6, 8, 16, 30, 17, 17, 14},  {31, 1, 2, 4, 8, 8, 8},    {14, 17, 17, 14, 17, 17, 14},
                                {14, 17, 17, 15, 1, 2, 12}};

}  // namespace

bool WriteSceneTextures(const std::string& path, const std::string& room) {
  // The plank pattern depends only on the length of the room name, so names of equal length share
  // grain and differ at most in colour.
  const int seed = int(room.size());
  // The TEX_ constants index this vector directly and must stay below 4.
  std::vector<std::vector<Texture>> slots(4);
  if (room == "snooker") {
    slots[TEX_FLOOR].push_back(Planks(seed, 150, 100, 60));
    slots[TEX_WALLPAPER].push_back(Wallpaper(70, 96, 70));
  } else if (room == "hawg_pen") {
    slots[TEX_FLOOR].push_back(Planks(seed, 120, 104, 86));
    slots[TEX_WALLPAPER].push_back(Panel(150, 110, 70));
  } else if (room == "corner_room") {
    slots[TEX_FLOOR].push_back(Planks(seed, 170, 120, 70));
    slots[TEX_WALLPAPER].push_back(Wallpaper(170, 150, 120));
  } else {
    slots[TEX_FLOOR].push_back(Planks(seed, 160, 104, 56));
    slots[TEX_WALLPAPER].push_back(Wallpaper(130, 104, 70));
  }
  slots[TEX_PANEL].push_back(Panel(110, 66, 36));
  for (int v = 0; v < 4; ++v) slots[TEX_PICTURE].push_back(Picture(v));
  return WriteTextureFile(path, slots);
}

bool WriteBallTextures(const std::string& path) {
  std::vector<uint8_t> texels(size_t(kBallTextures) * kBallSize * kBallSize);
  // One glyph pixel is about 1.57 texels, so the seven rows span 11 texels.
  const double scale = 0.11 * kTexelsPerRadius / 7.0;  // digit height 0.11 radii per... row
  for (int k = 0; k < kBallTextures; ++k) {
    const int number = k + 1;
    const int digits = number >= 10 ? 2 : 1;
    // Each digit takes six columns, five drawn and one blank. The last blank is left out of the
    // width so that the number sits centred.
    const double gw = 6.0 * scale, width = digits * gw - scale;
    uint8_t* tex = &texels[size_t(k) * kBallSize * kBallSize];
    for (int v = 0; v < kBallSize; ++v)
      for (int u = 0; u < kBallSize; ++u) {
        const double du = u - 64.0, dv = v - 64.0;
        const double r = std::sqrt(du * du + dv * dv) / kTexelsPerRadius;
        int value = r < kDiscRadius ? 250 : 230;
        // Glyph cell coordinates, centred on the pole.
        const double gx = du + width / 2, gy = dv + 3.5 * scale;
        // Negative offsets must be rejected before the casts below, which truncate towards zero
        // and would fold them into column or row 0.
        if (gx >= 0 && gy >= 0 && gx < digits * gw && gy < 7 * scale) {
          const int which = int(gx / gw), col = int((gx - which * gw) / scale), row = int(gy / scale);
          const int digit = digits == 2 ? (which == 0 ? number / 10 : number % 10) : number;
          // The column test also keeps the shift from going negative in the blank column. For ball
          // 1 at the tile centre, col is 2 and row is 3, and 4 >> 2 leaves bit 0 set, so the texel
          // is dark.
          if (col < 5 && row < 7 && (kDigits[digit][row] >> (4 - col)) & 1) value = 18;
        }
        tex[v * kBallSize + u] = uint8_t(value);
      }
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(texels.data(), 1, texels.size(), f) == texels.size();
  return std::fclose(f) == 0 && ok;
}

bool WriteCueTexture(const std::string& path) {
  std::vector<std::vector<Texture>> slots(2);
  Texture shaft = Make(16, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 16; ++x) {
      const double k = 0.92 + 0.08 * std::sin(y * 0.9 + x * 0.2);
      shaft.Set(x, y, int(232 * k), int(206 * k), int(160 * k));
    }
  Texture butt = Make(16, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 16; ++x) {
      // Integer division makes a wedge that narrows with x: 15 rows at x = 0, one row at x = 14
      // and none at x = 15.
      const bool point = std::abs((y % 32) - 16) < (16 - x) / 2;
      const bool ring = y % 32 == 0;
      if (ring)
        butt.Set(x, y, 220, 200, 120);
      else if (point)
        butt.Set(x, y, 200, 170, 120);
      else
        butt.Set(x, y, 70, 30, 16);
    }
  Texture cap = Make(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int dx = x - 8, dy = y - 8, d = dx * dx + dy * dy;
      // Squared distances of 41 to 55 draw a thin ring about 7 texels from the centre.
      if (d > 40 && d < 56)
        cap.Set(x, y, 200, 180, 100);
      else
        cap.Set(x, y, 24, 20, 18);
    }
  slots[0].push_back(shaft);
  // Slot 1 holds the butt at index 0 and the cap at index 1; the order of these pushes sets the
  // order in the file.
  slots[1].push_back(butt);
  slots[1].push_back(cap);
  return WriteTextureFile(path, slots);
}
