// Writes the movie files of the Videos menu into <data>/bzparlord/: for each file of the movie
// table a short clip of a top-down table, its title, a cue ball sent into an object ball that
// runs to a pocket, and a sound track of the strike and the drop; and for each movie with a
// table position its position file, with the two balls where the clip starts them, into
// <data>/trick/.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/host_state.h"
#include "media/media_state.h"
#include "media/movie_player.h"
#include "media/movies.h"
#include "tools/movies/mve_encoder.h"
#include "tools/movies/trick_positions.h"

// The movie table's paths and log are not used here.
HostState hostState;
MediaState mediaState;
void DebugLog(int, const char*, ...) {}

namespace {

constexpr int kWidthBlocks = 40, kHeightBlocks = 25;  // 320 x 200
constexpr int kW = kWidthBlocks * 8, kH = kHeightBlocks * 8;
constexpr int kFrames = 36;
constexpr uint32_t kFramePeriodMicros = 100000;  // 10 frames a second
constexpr int kRate = 22050;
constexpr int kSamplesPerFrame = kRate / 10;

// The movie's colours sit in palette entries the game may set in 8-bit display modes too.
constexpr uint8_t kFirstColour = 16;
enum Colour : uint8_t {
  BLACK = kFirstColour, CLOTH, RAIL, WHITE, YELLOW, RED, BLUE, POCKET, TEXT, CLOTH_DARK
};
const uint8_t kPalette[][3] = {{0, 0, 0},   {6, 36, 14}, {30, 16, 6},  {63, 63, 60}, {63, 54, 4},
                               {54, 8, 6},  {8, 14, 50}, {2, 2, 2},    {60, 60, 50}, {4, 28, 10}};

// 5 x 7 capitals, digits and a little punctuation, one row of 5 bits per byte.
struct Glyph {
  char c;
  uint8_t rows[7];
};
const Glyph kFont[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
    {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
    {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {',', {0, 0, 0, 0, 12, 4, 8}},       {'.', {0, 0, 0, 0, 0, 12, 12}},      {'-', {0, 0, 0, 31, 0, 0, 0}},
    {'\'', {4, 4, 8, 0, 0, 0, 0}},       {'_', {0, 0, 0, 0, 0, 0, 31}},
};

struct Canvas {
  uint8_t px[kW * kH];
  void Fill(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = std::max(0, y0); y < std::min(kH, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(kW, x1); ++x) px[y * kW + x] = c;
  }
  void Disc(double cx, double cy, double r, uint8_t c) {
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
      for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x)
        if (x >= 0 && y >= 0 && x < kW && y < kH && (x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r)
          px[y * kW + x] = c;
  }
  void Text(const std::string& s, int y, uint8_t c) {
    int width = static_cast<int>(s.size()) * 6;
    int x = std::max(2, (kW - width) / 2);
    for (char ch : s) {
      char u = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      for (const Glyph& g : kFont)
        if (g.c == u)
          for (int r = 0; r < 7; ++r)
            for (int b = 0; b < 5; ++b)
              if (g.rows[r] >> (4 - b) & 1 && x + b < kW) px[(y + r) * kW + x + b] = c;
      x += 6;
      if (x > kW - 6) break;
    }
  }
};

// The table area and its six pockets.
constexpr int kLeft = 30, kTop = 40, kRight = 290, kBottom = 180, kRail = 10;
const double kPockets[6][2] = {{kLeft, kTop}, {160, kTop - 2}, {kRight, kTop},
                               {kLeft, kBottom}, {160, kBottom + 2}, {kRight, kBottom}};

void DrawTable(Canvas& c, const std::string& title) {
  c.Fill(0, 0, kW, kH, BLACK);
  c.Text(title, 12, TEXT);
  c.Fill(kLeft - kRail, kTop - kRail, kRight + kRail, kBottom + kRail, RAIL);
  c.Fill(kLeft, kTop, kRight, kBottom, CLOTH);
  c.Fill(kLeft + 64, kTop, kLeft + 65, kBottom, CLOTH_DARK);  // head string
  for (const auto& p : kPockets) c.Disc(p[0], p[1], 7, POCKET);
}

// The shot of a movie: the cue ball rolls into the object ball, which runs into a near pocket
// to the right of the cue ball (clear of a controller window over the middle of the picture).
struct Shot {
  double cueX, cueY, objX, objY;  // picture pixels
  int pocket;
};

Shot ShotOf(int variant) {
  return Shot{kLeft + 40.0, 160.0 + (variant * 29) % 16 - 8, 115.0 + (variant * 37) % 30,
              150.0 + (variant * 53) % 16 - 8, 4 + variant % 2};
}

// The object ball's colour in the picture and its number on the table.
const uint8_t kBallColours[3] = {YELLOW, RED, BLUE};
const int kBallNumbers[3] = {1, 3, 2};

// Picture pixels to table coordinates in ball radii: the picture's long side is the table's
// length (z, the head on the left), its short side the width (x).
constexpr double kHalfLength = 50.0 / 1.125 - 1.0, kHalfWidth = 25.0 / 1.125 - 1.0;
TrickBall ToTable(int number, double px, double py) {
  double z = (px - (kLeft + kRight) / 2.0) / ((kRight - kLeft) / 2.0) * kHalfLength;
  double x = (py - (kTop + kBottom) / 2.0) / ((kBottom - kTop) / 2.0) * kHalfWidth;
  return TrickBall{number, x, z};
}

std::string TitleOf(const MovieTableRow& row) {
  if (!row.positionFile) return "BAIZEWORKS PARLOR";
  std::string t = row.positionFile;
  t = t.substr(0, t.size() - 4);
  for (char& ch : t)
    if (ch == '_') ch = ' ';
  return t;
}

// A click: a decaying burst of a few hundred samples.
void AddClick(std::vector<int16_t>& s, size_t at, double level, double pitch) {
  for (size_t i = 0; i < 1500 && at + i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double v = level * std::exp(-t * 60.0) * std::sin(2 * M_PI * pitch * t);
    s[at + i] = static_cast<int16_t>(std::max(-32000.0, std::min(32000.0, s[at + i] + v)));
  }
}

std::vector<uint8_t> MakeMovie(const MovieTableRow& row, int variant) {
  MveWriter w;
  std::vector<uint8_t> b;
  Put32(b, kFramePeriodMicros);
  Put16(b, 1);
  w.Op(MVE_OP_CREATE_TIMER, 0, b);
  b.clear();
  Put16(b, 0);
  Put16(b, MVE_AUDIO_16BIT | MVE_AUDIO_COMPRESSED);
  Put16(b, kRate);
  Put32(b, kSamplesPerFrame * 2 * 4);
  w.Op(MVE_OP_INIT_AUDIO, 1, b);
  b.clear();
  Put16(b, kWidthBlocks);
  Put16(b, kHeightBlocks);
  Put16(b, 1);
  w.Op(MVE_OP_INIT_VIDEO, 1, b);
  b.clear();
  Put16(b, kFirstColour);
  Put16(b, sizeof kPalette / 3);
  for (const auto& p : kPalette) b.insert(b.end(), p, p + 3);
  w.Op(MVE_OP_SET_PALETTE, 0, b);
  w.EndChunk();

  const Shot shot = ShotOf(variant);
  const double* pocket = kPockets[shot.pocket];
  const double objX = shot.objX, objY = shot.objY, cueX = shot.cueX, cueY = shot.cueY;
  double dx = pocket[0] - objX, dy = pocket[1] - objY, len = std::sqrt(dx * dx + dy * dy);
  double ux = dx / len, uy = dy / len;
  double ghostX = objX - ux * 10, ghostY = objY - uy * 10;  // where the cue ball meets it
  const int hitFrame = 12, dropFrame = 12 + static_cast<int>(len / 12) + 1;

  std::vector<int16_t> sound(static_cast<size_t>(kSamplesPerFrame) * kFrames, 0);
  AddClick(sound, kSamplesPerFrame * 4, 9000, 900);
  AddClick(sound, kSamplesPerFrame * hitFrame, 12000, 1400);
  if (dropFrame < kFrames) AddClick(sound, static_cast<size_t>(kSamplesPerFrame) * dropFrame, 9000, 300);

  std::vector<uint8_t> shown(kW * kH, 0), older(kW * kH, 0), map, data;
  Canvas c;
  for (int f = 0; f < kFrames; ++f) {
    DrawTable(c, TitleOf(row));
    double cx = cueX, cy = cueY, ox = objX, oy = objY;
    if (f >= 4) {
      double t = std::min(1.0, (f - 4) / double(hitFrame - 4));
      cx = cueX + (ghostX - cueX) * t;
      cy = cueY + (ghostY - cueY) * t;
    }
    if (f > hitFrame) {
      double run = std::min(len, (f - hitFrame) * 12.0);
      ox = objX + ux * run;
      oy = objY + uy * run;
    }
    if (f < dropFrame) c.Disc(ox, oy, 5, kBallColours[variant % 3]);
    c.Disc(cx, cy, 5, WHITE);

    std::vector<int16_t> part(sound.begin() + f * kSamplesPerFrame, sound.begin() + (f + 1) * kSamplesPerFrame);
    std::vector<uint8_t> dpcm = EncodeDpcmMono(part);
    b.clear();
    Put16(b, f);
    Put16(b, 1);  // audio track 0
    Put16(b, kSamplesPerFrame * 2);
    b.insert(b.end(), dpcm.begin(), dpcm.end());
    w.Op(MVE_OP_AUDIO_FRAME, 0, b);
    w.Op(MVE_OP_START_AUDIO, 0, {});

    EncodeFrame8(c.px, shown.data(), older.data(), kWidthBlocks, kHeightBlocks, &map, &data);
    w.Op(MVE_OP_SET_DECODING_MAP, 0, map);
    b.clear();
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, kWidthBlocks);
    Put16(b, kHeightBlocks);
    Put16(b, 1);  // swap the buffers first
    b.insert(b.end(), data.begin(), data.end());
    w.Op(MVE_OP_VIDEO_FRAME, 3, b);
    std::swap(shown, older);  // what the decoder now shows is `older`, updated in place
    // The first frame hands the palette over: its entries are set once the frame is shown.
    b.clear();
    Put16(b, f == 0 ? kFirstColour : 0);
    Put16(b, f == 0 ? sizeof kPalette / 3 : 0);
    Put16(b, 0);
    w.Op(MVE_OP_SHOW_FRAME, 1, b);
    w.EndChunk(f == kFrames - 1);
  }
  return w.file;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bz_movie_gen <movie folder> <position folder>\n");
    return 2;
  }
  std::set<std::string> movies, positions;
  for (int i = 0; i < MovieTableSize(); ++i) {
    const MovieTableRow& row = MovieTableEntry(i);
    if (movies.insert(row.movieFile).second &&
        !WriteFile(std::string(argv[1]) + "/" + row.movieFile, MakeMovie(row, i)))
      return 1;
    if (!row.positionFile || !positions.insert(row.positionFile).second) continue;
    const Shot shot = ShotOf(i);
    std::vector<TrickBall> balls = {ToTable(0, shot.cueX, shot.cueY),
                                    ToTable(kBallNumbers[i % 3], shot.objX, shot.objY)};
    if (!WriteFile(std::string(argv[2]) + "/" + row.positionFile, BuildPositionFile(TitleOf(row), balls)))
      return 1;
  }
  return 0;
}
