// The screen font table: the status triple, the chat font and the default face, made from
// the user's settings, reset for the screen width, and replaced when a new font is accepted.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/font_local.h"
#include "display/display_local.h"
#include "display/gfx.h"
#include "display/status_local.h"
#include "display/display_links.h"
#include "resources/strings.h"
#include "platform/log/debug_log.h"
#include "display/display_state.h"

// Entries stay null until a font is made, so code that deletes or selects one tests for null
// first.
GdiFont* screenFonts[SCREEN_FONT_COUNT] = {};
// Holds the replaced status triple while a new font is on trial, until RestoreStatusFonts puts it
// back or ApplyStatusFont deletes it.
GdiFont* savedStatusFonts[FONT_TRIPLE] = {};

namespace {

constexpr int kMediumStep = 2;  // FONT_STATUS_MEDIUM is 2 pixels taller
constexpr int kLargeStep = 4;   // and FONT_STATUS_LARGE 4 more
constexpr int kStringFace = 75, kStringWeight = 77, kStringCharset = 78;
constexpr int kStringSmall = 79, kStringMedium = 80, kStringLarge = 81;

// Face names are cut to the destination, which is always terminated.
void CopyFace(char* dst, size_t size, const char* src) {
  // A zero size leaves no room even for the terminator, so nothing is written; a null source gives
  // an empty name.
  if (size == 0) return;
  size_t i = 0;
  for (; src && src[i] && i + 1 < size; ++i) dst[i] = src[i];
  dst[i] = 0;
}

}  // namespace

// Works in 64 bits so that the product cannot overflow, adds half the divisor to the magnitude and
// puts the sign back last. For 10 * 96 / 72 that is (960 + 36) / 72 = 13. A zero divisor gives -1.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long p = (long long)a * b;
  const bool negative = (p < 0) != (c < 0);
  const long long q = (std::llabs(p) + std::llabs((long long)c) / 2) / std::llabs((long long)c);
  return int(negative ? -q : q);
}

int FontHeightFromPoints(int points) { return -MulDiv(points, FONT_DPI, 72); }
// A height of -13 comes back as 10 points: 936 / 96 = 9.75, rounded up.
int FontPointsFromHeight(int height) { return -MulDiv(height, 72, FONT_DPI); }

void BuildLogFont(const FontPrefs& prefs, LogFont& out) {
  out = LogFont{};
  out.height = FontHeightFromPoints(prefs.points);
  out.weight = prefs.weight;
  out.italic = prefs.italic;
  out.charSet = prefs.charSet;
  CopyFace(out.faceName, sizeof out.faceName, prefs.faceName);
}

void StorePrefs(const LogFont& font, FontPrefs& out) {
  // A height of either sign is made negative first, so the stored point size comes out positive.
  out.points = FontPointsFromHeight(font.height < 0 ? font.height : -font.height);
  out.weight = font.weight;
  out.charSet = font.charSet;
  out.italic = font.italic;
  CopyFace(out.faceName, sizeof out.faceName, font.faceName);
}

GdiLogFont ToGdiLogFont(const LogFont& font) {
  GdiLogFont g;
  g.height = font.height;
  g.width = 0;
  g.weight = font.weight;
  g.italic = uint8_t(font.italic ? 1 : 0);
  g.charSet = uint8_t(font.charSet);
  CopyFace(g.faceName, sizeof g.faceName, font.faceName);
  return g;
}

// Heights are negative, so subtracting makes a font taller: -13 becomes -15 for the medium font
// and -19 for the large one. Old handles are overwritten without being deleted, so the caller must
// delete or save the triple first.
void CreateStatusFonts(const LogFont& logFont) {
  LogFont f = logFont;
  screenFonts[FONT_STATUS] = GdiCreateFontIndirect(ToGdiLogFont(f));
  f.height -= kMediumStep;
  screenFonts[FONT_STATUS_MEDIUM] = GdiCreateFontIndirect(ToGdiLogFont(f));
  f.height -= kLargeStep;
  screenFonts[FONT_STATUS_LARGE] = GdiCreateFontIndirect(ToGdiLogFont(f));
}

void DeleteStatusFonts(GdiFont** triple) {
  for (int i = 0; i < FONT_TRIPLE; ++i) {
    if (triple[i]) GdiDeleteFont(triple[i]);
    triple[i] = nullptr;
  }
}

// Moves the triple rather than copying it, and leaves the status slots null, so that each font has
// one owner and is deleted once. A triple still saved from an earlier trial is deleted first.
void SaveStatusFonts() {
  DeleteStatusFonts(savedStatusFonts);
  for (int i = 0; i < FONT_TRIPLE; ++i) {
    savedStatusFonts[i] = screenFonts[i];
    screenFonts[i] = nullptr;
  }
}

void RestoreStatusFonts() {
  for (int i = 0; i < FONT_TRIPLE; ++i) {
    if (screenFonts[i]) GdiDeleteFont(screenFonts[i]);
    screenFonts[i] = savedStatusFonts[i];
    savedStatusFonts[i] = nullptr;
  }
}

// Swaps the new triple in and measures the panel with it. On success the old triple stays alive in
// savedStatusFonts until ApplyStatusFont deletes it, so an accepted trial must be followed by that
// call.
int TryStatusFont(const LogFont& chosen, int maxWidth) {
  SaveStatusFonts();
  CreateStatusFonts(chosen);
  if (StatusMeasureLayout() <= maxWidth) return 1;
  DeleteStatusFonts(screenFonts);
  RestoreStatusFonts();
  // The trial changed the panel's measurements, so they are taken again with the old fonts.
  StatusMeasureLayout();
  return 0;
}

void CreateScreenFonts() {
  BuildLogFont(displayState.statusFontPrefs, displayState.statusLogFont);
  DeleteStatusFonts(screenFonts);
  CreateStatusFonts(displayState.statusLogFont);
  BuildLogFont(displayState.chatFontPrefs, displayState.chatLogFont);
  if (screenFonts[FONT_CHAT]) GdiDeleteFont(screenFonts[FONT_CHAT]);
  screenFonts[FONT_CHAT] = GdiCreateFontIndirect(ToGdiLogFont(displayState.chatLogFont));
  // Runs once the new chat font is in its slot, so that the measurement can use it.
  if (displayLinks.chatMeasureLineHeight) displayLinks.chatMeasureLineHeight();
  LogFont def = {};
  def.height = FontHeightFromPoints(FONT_DEFAULT_POINTS);
  def.weight = FONT_WEIGHT_NORMAL;
  def.charSet = FONT_DEFAULT_CHARSET;
  CopyFace(def.faceName, sizeof def.faceName, "MS Sans Serif");
  if (screenFonts[FONT_DEFAULT]) GdiDeleteFont(screenFonts[FONT_DEFAULT]);
  screenFonts[FONT_DEFAULT] = GdiCreateFontIndirect(ToGdiLogFont(def));
}

void DeleteScreenFonts() {
  for (GdiFont*& f : screenFonts) {
    if (f) GdiDeleteFont(f);
    f = nullptr;
  }
  DeleteStatusFonts(savedStatusFonts);
}

void ForceFont(int screenWidthNow) {
  DeleteStatusFonts(screenFonts);
  CopyFace(displayState.statusFontPrefs.faceName, sizeof displayState.statusFontPrefs.faceName, LoadStringText(kStringFace));
  displayState.statusFontPrefs.weight = std::atoi(LoadStringText(kStringWeight));
  displayState.statusFontPrefs.charSet = std::atoi(LoadStringText(kStringCharset));
  displayState.statusFontPrefs.italic = 0;
  // Only a width of exactly 800 gets the medium size; 1024 and up get the large one, and other
  // widths, such as 640 or 900, the small one.
  const int sizeId = screenWidthNow >= 1024 ? kStringLarge : (screenWidthNow == 800 ? kStringMedium : kStringSmall);
  displayState.statusFontPrefs.points = std::atoi(LoadStringText(sizeId));
  DebugLog(2, "ForceFont - forcing to %s %d", displayState.statusFontPrefs.faceName, displayState.statusFontPrefs.points);
  BuildLogFont(displayState.statusFontPrefs, displayState.statusLogFont);
  CreateStatusFonts(displayState.statusLogFont);
  // The panel's measurements follow the new font at once, whichever caller forced it.
  StatusMeasureLayout();
}

void ApplyStatusFont(int widenWindow, const LogFont& chosen) {
  // The trial triple is in use now; the one it replaced goes.
  DeleteStatusFonts(savedStatusFonts);
  displayState.statusLogFont = chosen;
  if (widenWindow) {
    // The window itself was widened on the window thread before the hand-over.
    GfxRecalcLayout();
    StatusLayout();
    StatusInvalidate();
    if (displayLinks.chatLayout) displayLinks.chatLayout();
  } else {
    StatusLayout();
  }
  // Settings hold whole points, so a height between two sizes is rounded: -14 pixels is 10.5
  // points and is stored as 11.
  StorePrefs(chosen, displayState.statusFontPrefs);
}

void ApplyChatFont(const LogFont& chosen) {
  LogFont f = chosen;
  // The limits are applied in points and the height is then rebuilt from them, so a height of 0
  // becomes 4 points, or -5 pixels.
  const int points = std::clamp(FontPointsFromHeight(f.height < 0 ? f.height : -f.height), CHAT_FONT_MIN_POINTS,
                                CHAT_FONT_MAX_POINTS);
  f.height = FontHeightFromPoints(points);
  if (screenFonts[FONT_CHAT]) GdiDeleteFont(screenFonts[FONT_CHAT]);
  screenFonts[FONT_CHAT] = GdiCreateFontIndirect(ToGdiLogFont(f));
  displayState.chatLogFont = f;
  if (displayLinks.chatMeasureLineHeight) displayLinks.chatMeasureLineHeight();
  GfxRecalcLayout();
  if (displayLinks.chatLayout) displayLinks.chatLayout();
  StorePrefs(f, displayState.chatFontPrefs);
}
