// Draws the game's bitmaps into the data tree: the status panel's background tiles, banners,
// ball icons and thinking frames (data/bitmaps/<resource id>.bmp), the window icon, the dialogs'
// pictures and the three splash screens of the introduction (data/BZPARLORD/).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas.h"
#include "dialog_art.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kIconSize = 19;
constexpr int kSplashWidth = 640, kSplashHeight = 480;
constexpr int kSplashColours = 236;     // what fits an 8-bit display beside the static colours
// The 8-bit display palette: the banners' colours merged at entry 10 (10..25), the room's own
// colours (26..65), the panel tile placed just below entry 90 (66..89), then the ball ramps.
constexpr int kBanner8Entries = 16;
// Banner palette positions left unused: they land on entries 17, 18 and 22, the cloth shades
// that the game rewrites after the banners were fitted.
constexpr int kBanner8Unused[3] = {7, 8, 12};
constexpr int kTile8Colours = 24;
const Rgb kKey = {1.0f, 0.0f, 1.0f};    // the transparent colour, palette entry 0

std::string outDir;
int failures = 0;

// Inserts an unused palette entry (the key colour, which no opaque pixel has) at each of the
// positions, in ascending order, moving the pixels of the later entries up.
void LeaveUnused(Indexed& image, const int (&positions)[3]) {
  for (int at : positions) {
    if (at > int(image.palette.size())) image.palette.resize(size_t(at), image.palette[0]);
    image.palette.insert(image.palette.begin() + at, image.palette[0]);
    for (uint8_t& p : image.pixels)
      if (p >= at) ++p;
  }
}

void Save(const std::string& relative, const Indexed& image) {
  const std::string path = outDir + "/" + relative;
  if (!WriteBmp8(path, image)) {
    std::fprintf(stderr, "bitmap_gen: cannot write %s\n", path.c_str());
    ++failures;
  }
}

std::string Resource(int id) { return "bitmaps/" + std::to_string(id) + ".bmp"; }

// Dark mahogany, periodic in both directions so the tiles join without a seam.
Canvas WoodTile(int size) {
  Canvas c(size, size);
  const Rgb dark = FromHex(0x1E0D05), light = FromHex(0x4A2412), streak = FromHex(0x5C3018);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = float(x) / size, v = float(y) / size;
      const float warp = 0.018f * std::sin(2 * kPi * (u + 2 * v)) + 0.010f * std::sin(2 * kPi * (3 * u - v));
      const float w = v + warp;
      const float grain = 0.5f + 0.5f * std::sin(2 * kPi * 5 * w);
      const float fibres = 0.34f * std::sin(2 * kPi * 17 * w) + 0.22f * std::sin(2 * kPi * (29 * w + u)) +
                           0.14f * std::sin(2 * kPi * (43 * w - 2 * u));
      Rgb col = Mix(dark, light, 0.55f * grain + 0.25f * (0.5f + 0.5f * fibres));
      const float streakLine = std::pow(0.5f + 0.5f * std::sin(2 * kPi * (2 * w + 0.5f * u)), 16.0f);
      col = Mix(col, streak, 0.45f * streakLine);
      c.Blend(x, y, col, 1);
    }
  return c;
}

struct BannerStyle {
  const char* word;
  uint32_t top, bottom;
};

// A lacquered plate with the banner's word in raised cream letters.
Canvas Banner(const BannerStyle& s) {
  const float cell = 2.5f;
  const float textW = TextWidth(s.word, cell);
  const int width = int(std::ceil(textW + 30));
  const int height = 30;
  Canvas c(width, height);
  const Rgb top = FromHex(s.top), bottom = FromHex(s.bottom);
  RoundRect(c, 0.5f, 0.5f, width - 0.5f, height - 0.5f, 9, Scale(bottom, 0.45f), Scale(bottom, 0.35f));
  RoundRect(c, 2, 2, width - 2, height - 2, 7.5f, top, bottom);
  RoundRect(c, 4, 3, width - 4, height / 2.0f, 6, Rgb{1, 1, 1}, top, 0.28f);
  const float tx = (width - textW) / 2, ty = (height - 7 * cell) / 2;
  Text(c, s.word, tx + 1, ty + 1.5f, cell, 0.62f, Scale(bottom, 0.25f), Scale(bottom, 0.2f), 0.85f);
  Text(c, s.word, tx, ty, cell, 0.55f, FromHex(0xFFFDF0), FromHex(0xF0DDB0));
  return c;
}

const BannerStyle kBanners[8] = {
    {"FOUL", 0xE04030, 0x8A1010},        {"GAME OVER", 0x3C8CE0, 0x10386E},
    {"MATCH OVER", 0xB050D0, 0x4E1468}, {"MISCALL", 0xF09A30, 0x94480A},
    {"PUSH OUT", 0x40A0C8, 0x104C6C},   {"PUSH OUT PASSED", 0x50C060, 0x16602A},
    {"TURN PASSED", 0x30B0A0, 0x0C5850}, {"ILLEGAL SHOT", 0xE86830, 0x8C2A0C},
};
const int kBanner8Ids[8] = {215, 216, 217, 218, 221, 298, 288, 359};
const int kBannerRgbIds[8] = {311, 317, 313, 314, 315, 316, 312, 360};

struct BallStyle {
  int id;
  uint32_t colour;
  int stripe;
  int number;
};

const BallStyle kBalls[24] = {
    {328, 0xF2C214, 0, 1},  {329, 0x1E48C8, 0, 2},  {330, 0xD02020, 0, 3},  {331, 0x6A2C9A, 0, 4},
    {332, 0xF07414, 0, 5},  {333, 0x16884A, 0, 6},  {334, 0x8A2414, 0, 7},  {335, 0x161616, 0, 8},
    {336, 0xF2C214, 1, 9},  {337, 0x1E48C8, 1, 10}, {338, 0xD02020, 1, 11}, {339, 0x6A2C9A, 1, 12},
    {340, 0xF07414, 1, 13}, {341, 0x16884A, 1, 14}, {342, 0x8A2414, 1, 15},
    {372, 0xC81C1C, 0, 0},  {373, 0xF2CC1E, 0, 0},  // pub reds and yellows
    {387, 0xB80E0E, 0, 0},  {382, 0xF0D020, 0, 0},  {385, 0x1C7A2A, 0, 0},  {384, 0x6C3C12, 0, 0},
    {383, 0x1E46C8, 0, 0},  {386, 0xF0A0B8, 0, 0},  {388, 0x121212, 0, 0},  // snooker colours
};

Canvas BallIcon(const BallStyle& b) {
  Canvas c(kIconSize, kIconSize);
  Sphere(c, kIconSize / 2.0f, kIconSize / 2.0f, kIconSize / 2.0f - 0.3f, FromHex(b.colour), b.stripe, b.number);
  return c;
}

// The thinking animation: a ring of beads with a bright head running round.
const int kSpinIds[8] = {343, 344, 345, 350, 346, 347, 348, 349};

Canvas SpinFrame(int frame) {
  Canvas c(kIconSize, kIconSize);
  const float centre = kIconSize / 2.0f;
  for (int k = 0; k < 8; ++k) {
    const int age = (frame - k + 8) % 8;  // 0: the head
    const float angle = 2 * kPi * k / 8 - kPi / 2;
    const float x = centre + 6.3f * std::cos(angle), y = centre + 6.3f * std::sin(angle);
    const float glow = 1.0f - age / 8.0f;
    const Rgb colour = Mix(FromHex(0x3A2A18), FromHex(0xFFD860), glow * glow);
    Disc(c, x, y, age == 0 ? 2.4f : 1.9f, Scale(colour, 0.35f));
    Disc(c, x, y, age == 0 ? 1.9f : 1.4f, colour);
  }
  return c;
}

// The window icon at 32 pixels; the desktop's icon is the same picture drawn larger.
constexpr int kDesktopIconSize = 128;

Canvas WindowIcon(int size = 32) {
  const float k = size / 32.0f;
  Canvas c(size, size);
  RoundRect(c, 0, 0, float(size), float(size), 6 * k, FromHex(0x2E9A4C), FromHex(0x0E5224));
  Sphere(c, 13 * k, 17 * k, 10.5f * k, FromHex(0x161616), 0, 8);
  Sphere(c, 24 * k, 10 * k, 6.2f * k, FromHex(0xF2F0E6), 0, 0);
  return c;
}

void Vignette(Canvas& c, float strength) {
  const float cx = c.width / 2.0f, cy = c.height / 2.0f, r = std::hypot(cx, cy);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
      c.Blend(x, y, Rgb{0, 0, 0}, strength * d * d);
    }
}

Canvas PublisherSplash() {
  Canvas c(kSplashWidth, kSplashHeight);
  FillRadial(c, 320, 220, 420, FromHex(0x241608), FromHex(0x020100));
  const Rgb gold = FromHex(0xF6D27A), deep = FromHex(0x9A6618);
  Disc(c, 320, 215, 132, FromHex(0x120A04));
  Ring(c, 320, 215, 124, 9, deep);
  Ring(c, 320, 215, 124, 5, gold);
  Ring(c, 320, 215, 106, 2, Scale(gold, 0.7f));
  ShadowedTitle(c, "QM", 320, 215 - 3.5f * 11, 11, gold, deep);
  Line(c, 210, 370, 430, 370, 1.0f, Scale(gold, 0.8f));
  Disc(c, 320, 370, 3, gold);
  AddNoise(c, 0.015f, 7);
  return c;
}

Canvas StudioSplash() {
  Canvas c(kSplashWidth, kSplashHeight);
  FillVertical(c, FromHex(0x0C1C2E), FromHex(0x020509));
  // A faint floor grid running to the horizon.
  for (int i = -12; i <= 12; ++i) Line(c, 320, 250, 320 + i * 70.0f, 480, 0.6f, FromHex(0x2A5A80), 0.35f);
  for (int k = 0; k < 7; ++k) {
    const float y = 250 + 230 * std::pow(float(k + 1) / 7, 2.0f);
    Line(c, 0, y, 640, y, 0.6f, FromHex(0x2A5A80), 0.3f);
  }
  Glow(c, 320, 250, 340, 60, FromHex(0x3C80B0), 0.35f);
  Glow(c, 320, 172, 150, 150, FromHex(0x2A6090), 0.35f);
  // The vane: three swept blades round a hub, inside a ring.
  const Rgb silver = FromHex(0xF2F6FA), steel = FromHex(0x7A8CA0);
  Ring(c, 320, 172, 80, 4, steel);
  Ring(c, 320, 172, 80, 1.5f, silver);
  for (int k = 0; k < 3; ++k) {
    const float a = 2 * kPi * k / 3 - kPi / 2;
    auto at = [&](float r, float da, float* x, float* y) {
      *x = 320 + r * std::cos(a + da);
      *y = 172 + r * std::sin(a + da);
    };
    float xs[4], ys[4];
    at(10, -0.35f, &xs[0], &ys[0]);
    at(66, -0.05f, &xs[1], &ys[1]);
    at(70, 0.22f, &xs[2], &ys[2]);
    at(12, 0.55f, &xs[3], &ys[3]);
    Quad(c, xs, ys, Scale(steel, 0.55f));
    for (int i = 0; i < 4; ++i) xs[i] -= 1.5f, ys[i] -= 1.5f;
    Quad(c, xs, ys, Mix(steel, silver, 0.35f + 0.2f * k));
  }
  Disc(c, 320, 172, 11, Scale(steel, 0.5f));
  Disc(c, 319, 171, 9, silver);
  ShadowedTitle(c, "NORVANE", 320, 290, 8, silver, steel);
  Line(c, 180, 370, 460, 370, 0.8f, FromHex(0x5AA0D0), 0.8f);
  AddNoise(c, 0.012f, 11);
  return c;
}

Canvas TitleSplash() {
  Canvas c(kSplashWidth, kSplashHeight);
  FillRadial(c, 320, 170, 460, FromHex(0x3A2010), FromHex(0x070302));
  // Lamp light over the table.
  Glow(c, 320, 320, 380, 190, FromHex(0xFFE2A0), 0.16f);
  // Table: outer rail, cushion and cloth as trapezoids in perspective.
  const float railX[4] = {150, 490, 612, 28}, railY[4] = {206, 206, 468, 468};
  const float cushX[4] = {176, 464, 578, 62}, cushY[4] = {218, 218, 452, 452};
  const float clothX[4] = {186, 454, 564, 76}, clothY[4] = {224, 224, 444, 444};
  Quad(c, railX, railY, FromHex(0x4A220E));
  const float railTopX[4] = {150, 490, 484, 156}, railTopY[4] = {206, 206, 212, 212};
  Quad(c, railTopX, railTopY, FromHex(0x8A4A20));
  Quad(c, cushX, cushY, FromHex(0x0C5A26));
  Quad(c, clothX, clothY, FromHex(0x168A3A));
  // Cloth shading: brighter under the lamp.
  Glow(c, 320, 330, 260, 120, FromHex(0x34C05C), 0.45f);
  // Diamonds on the rails and the pockets.
  for (int i = 1; i < 8; ++i) {
    const float t = i / 8.0f;
    Disc(c, 150 + (28 - 150) * t + 8, 206 + 262 * t, 1.6f, FromHex(0xF0E6C8));
    Disc(c, 480 + (612 - 490) * t - 8, 206 + 262 * t, 1.6f, FromHex(0xF0E6C8));
  }
  const float pockets[6][3] = {{182, 220, 9}, {458, 220, 9}, {70, 448, 15}, {570, 448, 15}, {128, 330, 12}, {512, 330, 12}};
  for (const auto& p : pockets) Ellipse(c, p[0], p[1], p[2], p[2] * 0.62f, FromHex(0x050302));
  // A racked triangle at the far end and the cue ball near the head.
  const uint32_t rackColours[15] = {0xF2C214, 0x1E48C8, 0xD02020, 0x6A2C9A, 0xF07414, 0x16884A, 0x8A2414, 0x161616,
                                    0xF2C214, 0x1E48C8, 0xD02020, 0x6A2C9A, 0xF07414, 0x16884A, 0x8A2414};
  const int rackOrder[15] = {0, 9, 3, 10, 7, 2, 4, 13, 11, 5, 12, 6, 1, 14, 8};
  int n = 0;
  for (int row = 4; row >= 0; --row) {
    for (int k = 0; k <= row; ++k) {
      const float y = 262 + (4 - row) * 9.0f;  // the apex points at the head
      const float scale = 0.78f + (y - 224) / 220 * 0.45f;
      const float x = 320 + (k - row / 2.0f) * 15.5f * scale;
      const int ball = rackOrder[14 - n];
      Ellipse(c, x + 2, y + 4 * scale, 7.6f * scale, 3 * scale, FromHex(0x052A10), 0.5f);
      Sphere(c, x, y, 7.6f * scale, FromHex(rackColours[ball]), ball >= 8 ? 1 : 0, 0);
      ++n;
    }
  }
  Ellipse(c, 322, 408, 12, 4.5f, FromHex(0x052A10), 0.5f);
  Sphere(c, 320, 400, 11, FromHex(0xF4F2EA), 0, 0);
  // The cue, coming in from the lower right.
  Line(c, 338, 418, 640, 520, 4.2f, FromHex(0x2A1408));
  Line(c, 336, 417, 640, 519, 3.2f, FromHex(0xC89058));
  Line(c, 336, 417, 392, 436, 3.2f, FromHex(0xF2EAD8));
  Line(c, 333, 416, 337, 417.5f, 3.0f, FromHex(0x3A6AC0));
  // Title.
  ShadowedTitle(c, "BAIZEWORKS", 320, 34, 7, FromHex(0xFFF0B4), FromHex(0xB07818));
  ShadowedTitle(c, "PARLOR", 320, 112, 5, FromHex(0xFFF0B4), FromHex(0xB07818));
  Line(c, 150, 165, 490, 165, 1.0f, FromHex(0xD8A848), 0.8f);
  Vignette(c, 0.55f);
  AddNoise(c, 0.012f, 3);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bitmap_gen DATA_DIR [DESKTOP_ICON.png]\n");
    return 2;
  }
  outDir = argv[1];
  if (argc > 2 && !WritePngRgba(argv[2], WindowIcon(kDesktopIconSize))) {
    std::fprintf(stderr, "bitmap_gen: cannot write %s\n", argv[2]);
    ++failures;
  }
  std::filesystem::create_directories(outDir + "/bitmaps");
  std::filesystem::create_directories(outDir + "/BZPARLORD");

  // Panel background: few colours for the 8-bit display, a full palette otherwise.
  const Canvas tile = WoodTile(64);
  Save(Resource(205), QuantizeOne(tile, kTile8Colours, kKey, false));
  Save(Resource(318), QuantizeOne(tile, 256, kKey, false));

  std::vector<Canvas> banners;
  for (const BannerStyle& s : kBanners) banners.push_back(Banner(s));
  std::vector<const Canvas*> all;
  for (const Canvas& b : banners) all.push_back(&b);
  std::vector<Indexed> shared;
  Quantize(all, kBanner8Entries - 3, kKey, false, &shared);
  for (Indexed& banner : shared) LeaveUnused(banner, kBanner8Unused);
  for (int i = 0; i < 8; ++i) {
    Save(Resource(kBanner8Ids[i]), shared[size_t(i)]);
    Save(Resource(kBannerRgbIds[i]), QuantizeOne(banners[size_t(i)], 256, kKey, false));
  }

  for (const BallStyle& b : kBalls) Save(Resource(b.id), QuantizeOne(BallIcon(b), 256, kKey, false));
  for (int i = 0; i < 8; ++i) Save(Resource(kSpinIds[i]), QuantizeOne(SpinFrame(i), 256, kKey, false));
  Save(Resource(106), QuantizeOne(WindowIcon(), 256, kKey, false));

  Save("BZPARLORD/QMLogo8.bmp", QuantizeOne(PublisherSplash(), kSplashColours, Rgb{0, 0, 0}, true));
  Save("BZPARLORD/nrv640.bmp", QuantizeOne(StudioSplash(), kSplashColours, Rgb{0, 0, 0}, true));
  Save("BZPARLORD/bzti640.bmp", QuantizeOne(TitleSplash(), kSplashColours, Rgb{0, 0, 0}, true));

  // The dialogs' pictures: About, the logon's banner and emblem, the draw sheet's art.
  Save(Resource(200), QuantizeOne(AboutPicture(), 256, kKey, true));
  Save(Resource(185), QuantizeOne(LogonBanner(), 256, kKey, false));
  Save(Resource(186), QuantizeOne(LogonEmblem(), 256, kKey, false));
  Save(Resource(351), QuantizeOne(BracketCard(4), 256, kKey, false));
  Save(Resource(352), QuantizeOne(BracketCard(8), 256, kKey, false));
  Save(Resource(353), QuantizeOne(BracketCard(16), 256, kKey, false));
  Save(Resource(319), QuantizeOne(Trophy(), 256, kKey, false));
  Save(Resource(354), QuantizeOne(NamePlate(kNamePlate4Width), 256, kKey, false));
  Save(Resource(355), QuantizeOne(NamePlate(kNamePlate8Width), 256, kKey, false));
  Save(Resource(356), QuantizeOne(NamePlate(kNamePlate16Width), 256, kKey, false));
  Save(Resource(357), QuantizeOne(ScorePlate(), 256, kKey, false));
  for (int type = kGamePictureFirst; type <= kGamePictureLast; ++type)
    Save(Resource(kGamePictureBase + type), QuantizeOne(GamePicture(type), 256, kKey, false));
  return failures ? 1 : 0;
}
