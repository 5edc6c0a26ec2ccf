// Loading the panel's banners, ball icons, thinking frames and background tile into bitmap
// slots, with their colours fitted to the 8-bit palette when the display needs it.
#include "display/status_bitmaps.h"
#include "display/display_local.h"

#include <cmath>
#include <cstring>

#include "display/gfx.h"
#include "display/status_local.h"
#include "display/display_state.h"

// Pictures for the status panel are held at two levels: pixel data in statusPanel, and the bitmap
// slots made from it. A full load releases the old slots, frees the old images, reads the set for
// the current colour depth, fits it and makes new slots. A mode switch that keeps the pixel format
// only makes the slots again from the kept images. In 8-bit modes the ball and thinking icons are
// instead drawn by code as palette indices, once per run, so BuildBuiltinIcons has to run before
// LoadSlots. Slots are released before the pixels behind them are freed.
const uint8_t* builtinBallIcons[STATUS_BALL_ICON_COUNT] = {};
const uint8_t* builtinSpinIcons[STATUS_SPIN_COUNT_8BIT] = {};

namespace {

struct BitmapName {
  int id;
  const char* label;
};

// Indexed by StatusBanner, so the rows must stay in that order, and kBannersRgb must match it row
// for row. The resource ids themselves follow no order: in the RGB table the turn-passed banner is
// row 6 with id 312.
const BitmapName kBanners8[STATUS_BANNER_COUNT] = {
    {215, "foul16a.bmp"}, {216, "game16a.bmp"},  {217, "match16a.bmp"}, {218, "mcal16a.bmp"},
    {221, "pshut16a.bmp"}, {298, "ppass16a.bmp"}, {288, "tpas16.bmp"},   {359, "illegal_shot_8.bmp"}};
const BitmapName kBannersRgb[STATUS_BANNER_COUNT] = {
    {311, "foul2.bmp"},  {317, "g_over.bmp"}, {313, "m_over.bmp"}, {314, "miscll.bmp"},
    {315, "push_o.bmp"}, {316, "push_p.bmp"}, {312, "turn_p.bmp"}, {360, "illegal_shot_16.bmp"}};
// The row is the ball icon index: 0 to 14 for the numbered balls, 15 and 16 for the red and yellow
// pair, then from 17 the snooker colours in the order given at ICON_SNOOKER_RED. Sorting by id
// would swap colours, since the ids of the last seven are not ascending.
const BitmapName kBallIcons[STATUS_BALL_ICON_COUNT] = {
    {328, "ball1.bmp"},      {329, "ball2.bmp"},     {330, "ball3.bmp"},      {331, "ball4.bmp"},
    {332, "ball5.bmp"},      {333, "ball6.bmp"},     {334, "ball7.bmp"},      {335, "ball8.bmp"},
    {336, "ball9.bmp"},      {337, "ball10.bmp"},    {338, "ball11.bmp"},     {339, "ball12.bmp"},
    {340, "ball13.bmp"},     {341, "ball14.bmp"},    {342, "ball15.bmp"},     {372, "ballred.bmp"},
    {373, "ballyellow.bmp"}, {387, "redball.bmp"},   {382, "yellowball.bmp"}, {385, "greenball.bmp"},
    {384, "brownball.bmp"},  {383, "blueball.bmp"},  {386, "pinkball.bmp"},   {388, "blackball.bmp"}};
// Rows are in frame order, not id order: id 350 is the fourth frame.
const BitmapName kSpins[STATUS_SPIN_COUNT] = {{343, "spin1.bmp"}, {344, "spin2.bmp"}, {345, "spin3.bmp"},
                                              {350, "spin4.bmp"}, {346, "spin5.bmp"}, {347, "spin6.bmp"},
                                              {348, "spin7.bmp"}, {349, "spin8.bmp"}};
constexpr int kBackground8 = 205, kBackgroundRgb = 318;

// The display format the kept images were converted for.
struct LoadedForm {
  int bits;
  uint32_t red, green, blue;
};
// Zero bits match no real display mode; StatusLoadBitmaps stores the true format here once its
// slots are made.
LoadedForm loadedForm = {0, 0, 0, 0};

LoadedForm CurrentForm() {
  return {displayState.bitsPerPixel, displayState.displayPixelFormat.redMask, displayState.displayPixelFormat.greenMask, displayState.displayPixelFormat.blueMask};
}
// Two 8-bit modes count as equal whatever their masks, because their pixels are palette indices.
// Otherwise the masks decide: 16-bit modes with red masks 0xF800 and 0x7C00 differ, and the
// converted palette words of one would show wrong colours in the other.
bool SameForm(const LoadedForm& a, const LoadedForm& b) {
  return a.bits == b.bits && (a.bits == 8 || (a.red == b.red && a.green == b.green && a.blue == b.blue));
}

// Frees the previous image first, so a descriptor can be reused without leaking its pixels. With
// fromFile at 0, Read goes by the resource id and leaves the label alone, which is why the
// background can pass a null label.
void Describe(StatusBitmap& b, const BitmapName& name) {
  FreeImage(b.image);
  b.fromFile = 0;
  b.resourceId = name.id;
  b.label = name.label;
  b.image.slotId = -1;
}

void Read(StatusBitmap& b) {
  if (b.fromFile)
    ReadImageFile(b.label, b.image);
  else
    ReadImageResource(b.resourceId, b.image);
  // The slot id is set back to -1 because reading fills only the pixels; a slot is made later,
  // after any palette fitting.
  b.image.slotId = -1;
}

// A slot for pixels, or -1.
int LoadSlot(const uint8_t* pixels, int width, int height, uint32_t key, const uint32_t* lookup) {
  return GfxLoadBitmap(pixels, width, height, DDSCAPS_SYSTEMMEMORY, key, lookup);
}

void LoadImageSlot(BmpImage& image, uint32_t key, const uint32_t* lookup) {
  image.slotId = LoadSlot(image.pixels, image.width, image.height, key, lookup);
}

// Palette entry 0 of an image is its transparent colour.
uint32_t ImageKey(const BmpImage& image) {
  // The key has to be in the same form as the pixels handed over: a palette index in 8-bit modes,
  // a converted colour word otherwise.
  return displayState.bitsPerPixel == 8 ? ImagePaletteBytes(image)[0] : image.palette[0];
}
// In 8-bit modes the fitted pixels are display palette indices; otherwise the image's own
// palette words are the pixel values.
const uint32_t* ImageLookup(const BmpImage& image) { return displayState.bitsPerPixel == 8 ? displayState.colorTable : image.palette; }

// Fills the ball and thinking slots for the current depth. Their ids live in ballIconSlots and
// spinIconSlots, not in the images' own slotId. Both the full load and the quick reload call it,
// after the old slots were released.
void LoadSlots() {
  const bool paletted = displayState.bitsPerPixel == 8;
  for (int i = 0; i < STATUS_BALL_ICON_COUNT; ++i) {
    if (paletted) {
      statusPanel.ballIconSlots[i] = LoadSlot(builtinBallIcons[i], STATUS_ICON_SIZE, STATUS_ICON_SIZE, STATUS_ICON_KEY, displayState.colorTable);
    } else {
      BmpImage& img = statusPanel.ballIconBitmaps[i].image;
      statusPanel.ballIconSlots[i] = LoadSlot(img.pixels, img.width, img.height, img.palette[0], img.palette);
    }
  }
  statusPanel.spinFrameCount = paletted ? STATUS_SPIN_COUNT_8BIT : STATUS_SPIN_COUNT;
  for (int i = 0; i < STATUS_SPIN_COUNT; ++i) {
    // In 8-bit modes only the first four slots are filled, so entries 4 to 7 must read -1 instead
    // of an id from an earlier mode.
    statusPanel.spinIconSlots[i] = -1;
    if (paletted && i < STATUS_SPIN_COUNT_8BIT) {
      statusPanel.spinIconSlots[i] = LoadSlot(builtinSpinIcons[i], STATUS_ICON_SIZE, STATUS_ICON_SIZE, STATUS_ICON_KEY, displayState.colorTable);
    } else if (!paletted) {
      BmpImage& img = statusPanel.spinBitmaps[i].image;
      statusPanel.spinIconSlots[i] = LoadSlot(img.pixels, img.width, img.height, img.palette[0], img.palette);
    }
  }
  // A switch from eight frames to four can leave the animation at, say, frame 6, whose slot is now
  // -1; it restarts at 0.
  if (statusPanel.spinFrameIndex >= statusPanel.spinFrameCount) statusPanel.spinFrameIndex = 0;
}

}  // namespace

// Only forgets the ids; it releases nothing, so callers run GfxReleaseBitmaps first. Clearing the
// loaded flag also makes StatusReloadBitmaps do nothing until the next full load.
void StatusMarkBitmapsUnloaded() {
  statusPanel.statusBitmapsLoadedF = 0;
  statusPanel.panelBackground.image.slotId = -1;
  for (StatusBitmap& b : statusPanel.bannerBitmaps) b.image.slotId = -1;
  for (int& s : statusPanel.ballIconSlots) s = -1;
  for (int& s : statusPanel.spinIconSlots) s = -1;
}

void StatusFreeBitmaps() {
  FreeImage(statusPanel.panelBackground.image);
  for (StatusBitmap& b : statusPanel.bannerBitmaps) FreeImage(b.image);
  for (StatusBitmap& b : statusPanel.ballIconBitmaps) FreeImage(b.image);
  for (StatusBitmap& b : statusPanel.spinBitmaps) FreeImage(b.image);
}

void StatusLoadBitmaps() {
  BuildBuiltinIcons();
  // No slot may keep pointing at pixels that are about to be freed.
  GfxReleaseBitmaps();
  StatusFreeBitmaps();
  StatusMarkBitmapsUnloaded();

  // Descriptors for the current depth, then every picture is read.
  const bool paletted = displayState.bitsPerPixel == 8;
  Describe(statusPanel.panelBackground, BitmapName{paletted ? kBackground8 : kBackgroundRgb, nullptr});
  for (int i = 0; i < STATUS_BANNER_COUNT; ++i) Describe(statusPanel.bannerBitmaps[i], paletted ? kBanners8[i] : kBannersRgb[i]);
  for (int i = 0; i < STATUS_BALL_ICON_COUNT; ++i) Describe(statusPanel.ballIconBitmaps[i], kBallIcons[i]);
  for (int i = 0; i < STATUS_SPIN_COUNT; ++i) Describe(statusPanel.spinBitmaps[i], kSpins[i]);
  Read(statusPanel.panelBackground);
  for (StatusBitmap& b : statusPanel.bannerBitmaps) Read(b);
  for (StatusBitmap& b : statusPanel.ballIconBitmaps) Read(b);
  for (StatusBitmap& b : statusPanel.spinBitmaps) Read(b);

  LoadSlots();

  BmpImage& bg = statusPanel.panelBackground.image;
  // The palette is moved before the slot is made, since the slot is built from the image as it
  // stands at that moment.
  if (paletted) PlaceImagePaletteAt90(bg);
  LoadImageSlot(bg, 0, ImageLookup(bg));

  if (paletted) {
    // The merge takes the first banner's palette only, and comes before the loop that remaps all
    // the banners, the first one included.
    MergeImagePalette(statusPanel.bannerBitmaps[0].image);
    for (StatusBitmap& b : statusPanel.bannerBitmaps) RemapImageToPalette(b.image);
  }
  // Key and lookup are taken after the remap, so that they describe the fitted image.
  for (StatusBitmap& b : statusPanel.bannerBitmaps) LoadImageSlot(b.image, ImageKey(b.image), ImageLookup(b.image));

  // Recorded together with the loaded flag: the next mode switch compares against this format to
  // choose between the quick reload and a full one.
  loadedForm = CurrentForm();
  statusPanel.statusBitmapsLoadedF = 1;
  StatusSetColors();
}

void StatusReloadBitmaps() {
  if (!statusPanel.statusBitmapsLoadedF) return;
  // Palettes were converted for the display format of the last load: a new format needs the
  // pictures read and fitted again.
  if (!SameForm(loadedForm, CurrentForm())) {
    StatusLoadBitmaps();
    return;
  }
  // Same format: the kept images are already fitted, so the slots are rebuilt without placing,
  // merging or remapping palettes a second time.
  GfxReleaseBitmaps();
  LoadSlots();
  BmpImage& bg = statusPanel.panelBackground.image;
  // The old id is stale after the release and serves only as a sign that this picture had a slot.
  // One left at -1 is skipped until the next full load.
  if (bg.slotId != -1) LoadImageSlot(bg, 0, ImageLookup(bg));
  for (StatusBitmap& b : statusPanel.bannerBitmaps)
    if (b.image.slotId != -1) LoadImageSlot(b.image, ImageKey(b.image), ImageLookup(b.image));
  StatusSetColors();
}

void StatusTerm() {
  GfxReleaseBitmaps();
  StatusFreeBitmaps();
  StatusMarkBitmapsUnloaded();
}

// ---- built-in 8-bit icons --------------------------------------------------------------------

namespace {

constexpr int kRampFirst = 96;  // ramp i holds entries 96 + 16 i .. + 15, step 15 the full colour
constexpr int kRampSteps = 16;
constexpr int kRampBlack = 0, kRampBlue = 1, kRampGreen = 2, kRampOrange = 3, kRampRed = 4, kRampPurple = 5,
              kRampYellow = 6, kRampBrown = 7, kRampWhite = 8;
constexpr int kPictureCount = 16;  // balls 1..15 and the snooker pink

uint8_t iconPixels[kPictureCount][STATUS_ICON_BYTES];
uint8_t spinPixels[STATUS_SPIN_COUNT_8BIT][STATUS_ICON_BYTES];
bool builtinReady = false;

// Clamps the step so that shading can't run into the neighbouring ramp. Ramp 4, step 15 gives 96 +
// 64 + 15 = 175. The nine ramps cover entries 96 to 239, so no shade can equal the transparent key
// 0x20.
uint8_t RampEntry(int ramp, int step) {
  if (step < 0) step = 0;
  if (step >= kRampSteps) step = kRampSteps - 1;
  return uint8_t(kRampFirst + ramp * kRampSteps + step);
}

const char* const kTinyDigits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"}};

// A shaded ball: the ramps blend from the cloth colour (step 0) to the ball colour (step 15).
void DrawBall(uint8_t* out, int ramp, bool stripe, int number) {
  std::memset(out, STATUS_ICON_KEY, STATUS_ICON_BYTES);
  // With 19 pixels a side and samples at pixel centres, 9.5 is the exact middle; the radius of 9.2
  // keeps the disc just inside the edge. Pixels outside it keep the key set by the memset.
  const double c = 9.5, radius = 9.2;
  for (int y = 0; y < STATUS_ICON_SIZE; ++y)
    for (int x = 0; x < STATUS_ICON_SIZE; ++x) {
      const double nx = (x + 0.5 - c) / radius, ny = (y + 0.5 - c) / radius;
      const double d2 = nx * nx + ny * ny;
      if (d2 > 1.0) continue;
      const double nz = std::sqrt(1.0 - d2);
      // The factors form a light direction of about unit length, from the upper left and towards
      // the viewer. Diffuse is its dot product with the surface normal, cut off at 0 on the far
      // side.
      const double diffuse = std::fmax(0.0, -0.45 * nx - 0.6 * ny + 0.66 * nz);
      // This is the z part of the reflected light, raised to a high power so that only a small
      // spot passes the 0.45 test below.
      const double specular = std::pow(std::fmax(0.0, 2 * diffuse * nz - 0.66), 20.0);
      int surfaceRamp = ramp;
      // A striped ball is white above and below its middle band. A numbered ball also has a white
      // disc of half the radius for the digits to stand on.
      if ((stripe && std::fabs(ny) > 0.5) || (number > 0 && d2 < 0.25)) surfaceRamp = kRampWhite;
      // Steps run from 8 in full shadow (5 + int(3.5)) to 15 once diffuse reaches 0.875.
      int step = 5 + int(10.0 * std::fmin(1.0, 0.3 + 0.8 * diffuse) + 0.5);
      if (surfaceRamp == kRampBlack) step = 15;  // the black ramp darkens towards 15
      uint8_t index = RampEntry(surfaceRamp, step);
      if (specular > 0.45) index = RampEntry(kRampWhite, 15);
      out[y * STATUS_ICON_SIZE + x] = index;
    }
  if (number <= 0) return;
  const int tens = number / 10, ones = number % 10;
  const int digits = tens ? 2 : 1;
  const int w = digits * 4 - 1;
  // Each digit is 3 pixels wide with a gap of 1. For ball 12 the width is 7, so the digits start
  // at x = 6 and x = 10, on rows 7 to 11.
  const int ox = (STATUS_ICON_SIZE - w) / 2, oy = 7;
  for (int d = 0; d < digits; ++d) {
    const int digit = digits == 2 && d == 0 ? tens : ones;
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < 3; ++k)
        if (kTinyDigits[digit][r][k] == '#') out[(oy + r) * STATUS_ICON_SIZE + ox + d * 4 + k] = RampEntry(kRampBlack, 15);
  }
}

// Thinking frames: eight beads on a ring, the bright head one bead further each frame
// (two beads per frame: four frames make the round).
void DrawSpin(uint8_t* out, int frame) {
  std::memset(out, STATUS_ICON_KEY, STATUS_ICON_BYTES);
  for (int k = 0; k < 8; ++k) {
    // Counts how many beads k lies behind the head; adding 8 keeps the remainder from going
    // negative. In frame 1 the head is bead 2, bead 1 has age 1 and bead 3 has age 7.
    const int age = (2 * frame - k + 8) % 8;
    // Bead 0 sits at the top; y grows downwards, so the beads go round clockwise.
    const double angle = 2 * 3.14159265358979 * k / 8 - 3.14159265358979 / 2;
    const double bx = 9.5 + 6.3 * std::cos(angle), by = 9.5 + 6.3 * std::sin(angle);
    const double r = age == 0 ? 2.2 : 1.7;
    // The head and the bead behind it are yellow at steps 15 and 13; the rest fade in brown from
    // step 10 at age 2 to step 5 at age 7.
    const uint8_t index = age < 2 ? RampEntry(kRampYellow, 15 - age * 2) : RampEntry(kRampBrown, 12 - age);
    for (int y = 0; y < STATUS_ICON_SIZE; ++y)
      for (int x = 0; x < STATUS_ICON_SIZE; ++x) {
        const double dx = x + 0.5 - bx, dy = y + 0.5 - by;
        if (dx * dx + dy * dy <= r * r) out[y * STATUS_ICON_SIZE + x] = index;
      }
  }
}

}  // namespace

void BuildBuiltinIcons() {
  // The pictures hold ramp indices, not colours, so they don't depend on the mode and are drawn
  // once.
  if (builtinReady) return;
  const int ballRamp[8] = {kRampYellow, kRampBlue, kRampRed, kRampPurple, kRampOrange, kRampGreen, kRampBrown, kRampBlack};
  // Colours repeat after eight balls and stripes begin at 9: ball 9 gets ramp entry 8 % 8 = 0,
  // yellow like ball 1, with the stripe.
  for (int n = 1; n <= 15; ++n) DrawBall(iconPixels[n - 1], ballRamp[(n - 1) % 8], n > 8, n);
  DrawBall(iconPixels[15], kRampPurple, false, 0);  // the snooker set's ramp 5 is pink
  for (int i = 0; i < 15; ++i) builtinBallIcons[i] = iconPixels[i];
  builtinBallIcons[ICON_PUB_RED] = iconPixels[2];
  builtinBallIcons[ICON_PUB_YELLOW] = iconPixels[0];
  const int snooker[7] = {2, 0, 5, 6, 1, 15, 7};  // red, yellow, green, brown, blue, pink, black
  // Entries are picture indices, one less than the ball number: 2 is ball 3, drawn red. Apart from
  // pink at 15, these icons share the numbered balls' pictures, digits included.
  for (int i = 0; i < 7; ++i) builtinBallIcons[ICON_SNOOKER_RED + i] = iconPixels[snooker[i]];
  for (int f = 0; f < STATUS_SPIN_COUNT_8BIT; ++f) {
    DrawSpin(spinPixels[f], f);
    builtinSpinIcons[f] = spinPixels[f];
  }
  builtinReady = true;
}
