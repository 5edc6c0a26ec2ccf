#pragma once
// The status font triple and the settings' conversions, used inside the display only.
#include "display/font.h"

struct GdiLogFont;

// The screen fonts: the status triple, the chat font (FONT_CHAT) and the default face.
constexpr int FONT_STATUS = 0;         // the status font
constexpr int FONT_STATUS_MEDIUM = 1;  // the status font 2 pixels taller
constexpr int FONT_STATUS_LARGE = 2;   // the status font 6 pixels taller
constexpr int FONT_DEFAULT = 4;        // "MS Sans Serif", 8 points
constexpr int SCREEN_FONT_COUNT = 5;
static_assert(FONT_CHAT < SCREEN_FONT_COUNT);

// The font handles, indexed by FONT_STATUS ... FONT_DEFAULT.
extern GdiFont* screenFonts[SCREEN_FONT_COUNT];

constexpr int FONT_TRIPLE = 3;
constexpr int FONT_DEFAULT_POINTS = 8;
constexpr int FONT_DEFAULT_CHARSET = 1;

extern GdiFont* savedStatusFonts[FONT_TRIPLE];

// Windows' MulDiv: a * b / c rounded to the nearest, halves away from zero.
int MulDiv(int a, int b, int c);

void BuildLogFont(const FontPrefs& prefs, LogFont& out);
void StorePrefs(const LogFont& font, FontPrefs& out);
GdiLogFont ToGdiLogFont(const LogFont& font);

void CreateStatusFonts(const LogFont& logFont);
void DeleteStatusFonts(GdiFont** triple);
void SaveStatusFonts();
void RestoreStatusFonts();

