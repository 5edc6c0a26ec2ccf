#pragma once
// The status font triple and the settings' conversions, used inside the display only.
#include "display/font.h"

struct GdiLogFont;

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

