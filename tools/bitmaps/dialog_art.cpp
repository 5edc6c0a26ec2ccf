// The dialogs' pictures, drawn on the generator's canvas.
#include "dialog_art.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const Rgb kPaperTop = FromHex(0xFBF7EA), kPaperBottom = FromHex(0xF1EAD2);
const Rgb kInk = FromHex(0x1C3A28);
const Rgb kBaize = FromHex(0x168A3A), kBaizeDark = FromHex(0x0C5A26);
const Rgb kGoldLight = FromHex(0xFFEBA8), kGold = FromHex(0xD4AF37), kGoldDark = FromHex(0x8A6A18);
const Rgb kWoodLight = FromHex(0x8A4A20), kWood = FromHex(0x4A220E), kWoodDark = FromHex(0x2A1208);
const Rgb kWhite = {1, 1, 1}, kBlack = {0, 0, 0};

// Pixel-exact filled rectangle [x0, x1) x [y0, y1).
void FillRect(Canvas& c, int x0, int y0, int x1, int y1, const Rgb& colour, float opacity = 1.0f) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) c.Blend(x, y, colour, opacity);
}

// --- the bracket cards ----------------------------------------------------------------------

// One column of entrants: nodes first .. 2 * first - 1, name rectangles `width` wide at x, the
// first at `top` and then every `pitch` pixels, 15 high; score rectangles 6 pixels to the right.
struct Column {
  int first, x, width, top, pitch;
};
struct Card {
  int players, width, height, trophyX, trophyY;
  Column columns[4];  // leaves first, the semi-finals last
  int columnCount;
};
constexpr int kScoreGap = 6;
const Card kCards[3] = {
    {4, 440, 400, 320, 130, {{4, 16, 145, 50, 96}, {2, 180, 80, 100, 192}}, 2},
    {8, 600, 400, 485, 130, {{8, 16, 145, 26, 48}, {4, 190, 125, 50, 96}, {2, 379, 124, 100, 192}}, 3},
    {16, 600, 400, 485, 130,
     {{16, 16, 99, 14, 24}, {8, 125, 95, 26, 48}, {4, 264, 95, 50, 96}, {2, 400, 103, 100, 192}}, 4},
};

struct Slots {
  int left[32], top[32], right[32], bottom[32];  // name rectangles by node
  int end[32];                                   // where the node's line ends
};

Slots Layout(const Card& k) {
  Slots s{};
  for (int i = 0; i < k.columnCount; ++i) {
    const Column& col = k.columns[i];
    const bool leaves = i == 0;
    for (int n = 0; n < col.first; ++n) {
      const int node = col.first + n, y = col.top + col.pitch * n;
      s.left[node] = col.x;
      s.top[node] = y;
      s.right[node] = col.x + col.width;
      s.bottom[node] = y + kPlateHeight;
      s.end[node] = leaves ? s.right[node] : s.right[node] + kScoreGap + kScorePlateWidth;
    }
  }
  return s;
}

}  // namespace

void ShadowedTitle(Canvas& c, const std::string& text, float cx, float y, float cell, const Rgb& top,
                   const Rgb& bottom) {
  TextCentered(c, text, cx + cell * 0.45f, y + cell * 0.6f, cell, 0.75f, kBlack, kBlack, 0.7f);
  TextCentered(c, text, cx, y, cell, 0.72f, Scale(bottom, 0.45f), Scale(bottom, 0.35f));
  TextCentered(c, text, cx, y, cell, 0.56f, top, bottom);
}

Canvas BracketCard(int players) {
  const Card* found = &kCards[0];
  for (const Card& k : kCards)
    if (k.players == players) found = &k;
  const Card& k = *found;
  const Slots s = Layout(k);
  Canvas c(k.width, k.height);
  FillVertical(c, kPaperTop, kPaperBottom);
  AddNoise(c, 0.008f, 17 + uint32_t(players));

  // A baize border with a gold hairline inside it.
  FillRect(c, 0, 0, k.width, 4, kBaizeDark);
  FillRect(c, 0, k.height - 4, k.width, k.height, kBaizeDark);
  FillRect(c, 0, 0, 4, k.height, kBaizeDark);
  FillRect(c, k.width - 4, 0, k.width, k.height, kBaizeDark);
  FillRect(c, 6, 6, k.width - 6, 7, kGold);
  FillRect(c, 6, k.height - 7, k.width - 6, k.height - 6, kGold);
  FillRect(c, 6, 6, 7, k.height - 6, kGold);
  FillRect(c, k.width - 7, 6, k.width - 6, k.height - 6, kGold);

  // The champion's corner: a lamp-lit spot for the trophy and a plaque for the name under it.
  const float tx = float(k.trophyX), ty = float(k.trophyY);
  Glow(c, tx + 40, ty + 56, 72, 74, kGoldLight, 0.55f);
  RoundRect(c, tx + 9, ty + 103, tx + 104, ty + 158, 5, kGoldDark, kGoldDark);
  RoundRect(c, tx + 11, ty + 105, tx + 102, ty + 156, 4, FromHex(0xFFF8DC), FromHex(0xF2E2B0));
  ShadowedTitle(c, "TOURNAMENT", tx + 40, 40, 2, kGoldLight, kGoldDark);

  // Faint slots where the names and scores go.
  const Rgb slot = Mix(kPaperTop, kBaize, 0.08f);
  for (int node = 2; node < 2 * players; ++node) {
    FillRect(c, s.left[node], s.top[node], s.right[node], s.bottom[node], slot);
    if (node < players)
      FillRect(c, s.right[node] + kScoreGap, s.top[node], s.end[node], s.bottom[node], slot);
  }

  // Every entrant's line sits right under its name and runs on under its score; each match's
  // two lines meet at a post, and the winner's line leaves the post.
  constexpr int kLine = 2;
  for (int node = 2; node < 2 * players; ++node)
    FillRect(c, s.left[node], s.bottom[node], s.end[node], s.bottom[node] + kLine, kInk);
  for (int m = 1; m < players; ++m) {
    const int a = 2 * m, b = a + 1;
    const int post = m == 1 ? k.width - 9 : std::max(s.end[a], s.end[b]) + 3;
    FillRect(c, s.end[a], s.bottom[a], post, s.bottom[a] + kLine, kInk);
    FillRect(c, s.end[b], s.bottom[b], post, s.bottom[b] + kLine, kInk);
    FillRect(c, post, s.bottom[a], post + kLine, s.bottom[b] + kLine, kInk);
    if (m > 1 && s.left[m] > post + kLine)
      FillRect(c, post + kLine, s.bottom[m], s.left[m], s.bottom[m] + kLine, kInk);
  }
  return c;
}

Canvas Trophy() {
  Canvas c(kTrophyWidth, kTrophyHeight);
  // Handles behind the bowl.
  Ring(c, 14, 26, 10, 2.6f, kGoldDark);
  Ring(c, 66, 26, 10, 2.6f, kGoldDark);
  Ring(c, 14, 26, 10, 1.6f, kGold);
  Ring(c, 66, 26, 10, 1.6f, kGold);
  // The bowl: a tapering body rounded off below.
  const float xs[4] = {12, 68, 60, 20}, ys[4] = {10, 10, 42, 42};
  Quad(c, xs, ys, kGold);
  Ellipse(c, 40, 42, 20.5f, 16, kGold);
  Glow(c, 54, 34, 14, 26, kGoldDark, 0.55f);
  Glow(c, 27, 26, 7, 16, kWhite, 0.6f);
  Ellipse(c, 40, 10, 28, 4.5f, kGoldDark);
  Ellipse(c, 40, 10, 26, 3.2f, kGoldLight);
  // Stem, knob and foot.
  const float sx[4] = {35, 45, 43, 37}, sy[4] = {56, 56, 72, 72};
  Quad(c, sx, sy, kGold);
  Ellipse(c, 40, 64, 7, 3.2f, kGoldLight);
  RoundRect(c, 26, 71, 54, 78, 2, kGoldLight, kGoldDark);
  // A wooden plinth with a small gold plate.
  RoundRect(c, 16, 78, 64, 98, 2.5f, kWoodLight, kWoodDark);
  RoundRect(c, 26, 83, 54, 93, 1.5f, kGoldLight, kGold);
  Line(c, 30, 88, 50, 88, 0.5f, kGoldDark, 0.8f);
  return c;
}

Canvas NamePlate(int width) {
  Canvas c(width, kPlateHeight);
  RoundRect(c, 0, 0, float(width), kPlateHeight, 3, kGoldDark, kGoldDark);
  RoundRect(c, 1, 1, width - 1.0f, kPlateHeight - 1.0f, 2.5f, FromHex(0xFFF3C4), FromHex(0xE6CC80));
  RoundRect(c, 2, 1.5f, width - 2.0f, 6, 2, kWhite, kWhite, 0.35f);
  return c;
}

Canvas ScorePlate() {
  Canvas c(kScorePlateWidth, kPlateHeight);
  RoundRect(c, 0, 0, kScorePlateWidth, kPlateHeight, 3, kBaizeDark, kBaizeDark);
  RoundRect(c, 1.5f, 1.5f, kScorePlateWidth - 1.5f, kPlateHeight - 1.5f, 2, FromHex(0xFBF8EE), FromHex(0xE8E2CC));
  return c;
}

namespace {

// A table seen from the foot end in the box (x0, y0)-(x1, y1), with a rack at the far end and
// the cue ball near.
void TableScene(Canvas& c, float x0, float y0, float x1, float y1) {
  const float w = x1 - x0, h = y1 - y0;
  auto px = [&](float u) { return x0 + u * w; };
  auto py = [&](float v) { return y0 + v * h; };
  const float railX[4] = {px(0.18f), px(0.82f), px(1.0f), px(0.0f)}, railY[4] = {py(0), py(0), py(1), py(1)};
  const float cushX[4] = {px(0.22f), px(0.78f), px(0.95f), px(0.05f)}, cushY[4] = {py(0.05f), py(0.05f), py(0.94f), py(0.94f)};
  const float clothX[4] = {px(0.235f), px(0.765f), px(0.93f), px(0.07f)}, clothY[4] = {py(0.08f), py(0.08f), py(0.91f), py(0.91f)};
  Quad(c, railX, railY, kWood);
  const float topX[4] = {px(0.18f), px(0.82f), px(0.815f), px(0.185f)}, topY[4] = {py(0), py(0), py(0.025f), py(0.025f)};
  Quad(c, topX, topY, kWoodLight);
  Quad(c, cushX, cushY, kBaizeDark);
  Quad(c, clothX, clothY, kBaize);
  Glow(c, px(0.5f), py(0.55f), w * 0.38f, h * 0.45f, FromHex(0x34C05C), 0.45f);
  const float pockets[6][3] = {{0.23f, 0.07f, 0.018f}, {0.77f, 0.07f, 0.018f}, {0.075f, 0.92f, 0.03f},
                               {0.925f, 0.92f, 0.03f}, {0.155f, 0.5f, 0.024f}, {0.845f, 0.5f, 0.024f}};
  for (const auto& p : pockets) Ellipse(c, px(p[0]), py(p[1]), w * p[2], w * p[2] * 0.6f, FromHex(0x050302));
  const uint32_t colours[10] = {0xF2C214, 0x1E48C8, 0xD02020, 0x6A2C9A, 0x161616,
                                0xF07414, 0x16884A, 0x8A2414, 0xF2C214, 0xD02020};
  const float r = w * 0.024f;
  int n = 0;
  for (int row = 3; row >= 0; --row)
    for (int k = 0; k <= row; ++k) {
      const float y = py(0.24f) + (3 - row) * r * 1.45f;
      const float x = px(0.5f) + (k - row / 2.0f) * r * 2.05f;
      Ellipse(c, x + 1, y + r * 0.55f, r, r * 0.4f, FromHex(0x052A10), 0.5f);
      Sphere(c, x, y, r, FromHex(colours[n]), n >= 8 ? 1 : 0, 0);
      ++n;
    }
  const float cx = px(0.47f), cy = py(0.74f), cr = r * 1.35f;
  Ellipse(c, cx + 1.5f, cy + cr * 0.6f, cr, cr * 0.4f, FromHex(0x052A10), 0.5f);
  Sphere(c, cx, cy, cr, FromHex(0xF4F2EA), 0, 0);
  // The cue, resting in from the lower right.
  Line(c, cx + cr * 1.2f, cy + cr * 0.9f, x1 + 20, y1 + 10, 2.6f, kWoodDark);
  Line(c, cx + cr * 1.1f, cy + cr * 0.8f, x1 + 20, y1 + 9, 1.9f, FromHex(0xC89058));
}

}  // namespace

Canvas AboutPicture() {
  Canvas c(360, 200);
  FillRadial(c, 180, 60, 280, FromHex(0x3A2010), FromHex(0x080302));
  Glow(c, 180, 150, 200, 70, FromHex(0xFFE2A0), 0.14f);
  ShadowedTitle(c, "BAIZEWORKS", 180, 12, 3.2f, FromHex(0xFFF0B4), FromHex(0xB07818));
  ShadowedTitle(c, "PARLOR", 180, 44, 2.4f, FromHex(0xFFF0B4), FromHex(0xB07818));
  Line(c, 90, 68, 270, 68, 0.6f, FromHex(0xD8A848), 0.8f);
  TableScene(c, 20, 80, 340, 194);
  AddNoise(c, 0.01f, 23);
  return c;
}

Canvas LogonBanner() {
  Canvas c(320, 56);
  RoundRect(c, 0, 0, 320, 56, 8, kWoodLight, kWoodDark);
  RoundRect(c, 4, 4, 316, 52, 6, kBaize, kBaizeDark);
  Glow(c, 160, 22, 150, 26, FromHex(0x34C05C), 0.35f);
  ShadowedTitle(c, "BAIZEWORKS PARLOR", 160, 20, 2.0f, FromHex(0xFFF0B4), FromHex(0xB07818));
  Sphere(c, 26, 28, 13, FromHex(0x161616), 0, 8);
  Sphere(c, 294, 28, 13, FromHex(0xF4F2EA), 0, 0);
  AddNoise(c, 0.01f, 29);
  return c;
}

Canvas LogonEmblem() {
  Canvas c(96, 96);
  Disc(c, 48, 48, 47, kWoodDark);
  Ring(c, 48, 48, 43, 4, kWoodLight);
  Disc(c, 48, 48, 40, kBaizeDark);
  Glow(c, 48, 42, 38, 38, kBaize, 0.9f);
  const uint32_t colours[6] = {0xF2C214, 0x1E48C8, 0xD02020, 0x161616, 0xF07414, 0x16884A};
  int n = 0;
  for (int row = 0; row < 3; ++row)
    for (int k = 0; k <= row; ++k) {
      const float x = 48 + (k - row / 2.0f) * 13.2f, y = 24 + row * 11.5f;
      Sphere(c, x, y, 6.4f, FromHex(colours[n]), 0, 0);
      ++n;
    }
  Sphere(c, 48, 70, 7, FromHex(0xF4F2EA), 0, 0);
  return c;
}

// --- the statistics pages' game pictures ----------------------------------------------------

namespace {

// Pool ball colours by number (1..15; 9..15 striped), as on the panel's ball icons.
const uint32_t kPoolColours[8] = {0xF2C214, 0x1E48C8, 0xD02020, 0x6A2C9A, 0xF07414, 0x16884A, 0x8A2414, 0x161616};

struct GameArt {
  const char* label;
  int pocketed;     // 0: a carom table without pockets
  int rackRows;     // rows of the triangle (0: none), or -1 for the 9-ball diamond
  int centreBall;   // the number in the middle of the rack (0: in order)
  int snooker;      // reds with the colours on their spots
  int caromBalls;   // white, yellow and red on a carom table
  int cueBall;
};

const GameArt kGameArt[kGamePictureLast + 1] = {
    {"", 1, 0, 0, 0, 0, 1},
    {"STRAIGHT", 1, 5, 0, 0, 0, 1},     // straight pool
    {"8-BALL", 1, 5, 8, 0, 0, 1},
    {"9-BALL", 1, -1, 9, 0, 0, 1},
    {"ROTATION", 1, 5, 0, 0, 0, 1},
    {"10-BALL", 1, 4, 10, 0, 0, 1},
    {"6-BALL", 1, 3, 6, 0, 0, 1},
    {"3-BALL", 1, 2, 0, 0, 0, 1},
    {"1 POCKET", 1, 5, 0, 0, 0, 1},
    {"BANK", 1, -1, 0, 0, 0, 1},
    {"15-BALL", 1, 5, 15, 0, 0, 1},
    {"BASIC", 1, 5, 0, 0, 0, 1},
    {"COWBOY", 1, 2, 0, 0, 0, 1},
    {"HONOLULU", 1, 5, 0, 0, 0, 1},
    {"BOWLLIARDS", 1, 4, 0, 0, 0, 1},
    {"CRIBBAGE", 1, 5, 15, 0, 0, 1},
    {"SNOOKER", 1, 5, 0, 1, 0, 1},
    {"3 CUSHION", 0, 0, 0, 0, 1, 0},
    {"1 CUSHION", 0, 0, 0, 0, 1, 0},
};

void PoolBall(Canvas& c, float x, float y, float r, int number) {
  const int n = (number - 1) % 15 + 1;
  Sphere(c, x, y, r, FromHex(kPoolColours[(n - 1) % 8]), n > 8 ? 1 : 0, 0);
}

}  // namespace

Canvas GamePicture(int gameType) {
  const int type = std::clamp(gameType, kGamePictureFirst, kGamePictureLast);
  const GameArt& art = kGameArt[type];
  Canvas c(kGamePictureWidth, kGamePictureHeight);
  const Rgb cloth = art.pocketed ? kBaize : FromHex(0x1A5CA8);
  const Rgb clothDark = art.pocketed ? kBaizeDark : FromHex(0x0E3A72);
  RoundRect(c, 0, 0, 96, 64, 6, kWoodLight, kWoodDark);
  RoundRect(c, 5, 5, 91, 45, 3, cloth, clothDark);
  Glow(c, 48, 22, 40, 18, art.pocketed ? FromHex(0x34C05C) : FromHex(0x4A8EE0), 0.3f);
  if (art.pocketed) {
    const float px[6] = {6, 48, 90, 6, 48, 90}, py[6] = {6, 4.5f, 6, 44, 45.5f, 44};
    for (int i = 0; i < 6; ++i) Disc(c, px[i], py[i], 3.6f, kBlack);
  } else {
    for (int i = 1; i < 8; ++i) Disc(c, 5 + i * 10.75f, 2.5f, 0.9f, kWhite, 0.8f);  // the diamonds
  }

  // The rack stands on the foot spot (right), its apex towards the head; the cue ball on the left.
  const float r = 3.0f, apexX = 57, footY = 25;
  const float dx = r * 1.75f, dy = r * 1.02f;
  // Balls in rack order, apex first; the game ball takes the middle of the rack.
  const int diamond[5] = {1, 2, 3, 2, 1};
  const int columns = art.rackRows == -1 ? 5 : art.rackRows;
  int numbers[15];
  int count = 0;
  for (int col = 0; col < columns; ++col) count += art.rackRows == -1 ? diamond[col] : col + 1;
  for (int i = 0; i < count; ++i) numbers[i] = i + 1;
  if (art.centreBall && count > 4) std::swap(numbers[4], numbers[art.centreBall - 1]);
  int n = 0;
  for (int col = 0; col < columns; ++col) {
    const int inColumn = art.rackRows == -1 ? diamond[col] : col + 1;
    for (int k = 0; k < inColumn; ++k, ++n) {
      const float x = apexX + col * dx, y = footY + (k - (inColumn - 1) / 2.0f) * 2 * dy;
      if (art.snooker)
        Sphere(c, x, y, r, FromHex(0xB80E0E), 0, 0);
      else
        PoolBall(c, x, y, r, numbers[n]);
    }
  }
  if (art.snooker) {
    // Black beyond the reds, pink at their apex, blue in the middle, the baulk colours on the left.
    Sphere(c, 85, footY, r, FromHex(0x121212), 0, 0);
    Sphere(c, apexX - 2 * r - 0.5f, footY, r, FromHex(0xF0A0B8), 0, 0);
    Sphere(c, 40, footY, r, FromHex(0x1E46C8), 0, 0);
    Line(c, 24, 5, 24, 45, 0.4f, kWhite, 0.6f);
    Sphere(c, 24, footY - 7, r, FromHex(0x1C7A2A), 0, 0);
    Sphere(c, 24, footY, r, FromHex(0x6C3C12), 0, 0);
    Sphere(c, 24, footY + 7, r, FromHex(0xF0D020), 0, 0);
  }
  if (art.caromBalls) {
    Sphere(c, 26, footY + 6, r, FromHex(0xF4F2EA), 0, 0);
    Sphere(c, 26, footY - 6, r, FromHex(0xF2CC1E), 0, 0);
    Sphere(c, 70, footY, r, FromHex(0xC81C1C), 0, 0);
  }
  if (art.cueBall) Sphere(c, art.snooker ? 20 : 26, art.snooker ? footY + 3 : footY, r, FromHex(0xF4F2EA), 0, 0);

  RoundRect(c, 4, 49, 92, 61, 2, FromHex(0x2A1208), FromHex(0x1A0A04));
  TextCentered(c, art.label, 48, 51, 1.15f, 0.3f, FromHex(0xFFF0B4), FromHex(0xD8A848));
  return c;
}
