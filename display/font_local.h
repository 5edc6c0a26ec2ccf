#pragma once
// The status font triple and the trial of a new status font, shared by the font table and
// the font dialogs.
#include "display/font.h"

struct GdiLogFont;

constexpr int FONT_TRIPLE = 3;
constexpr int FONT_DEFAULT_POINTS = 8;
constexpr int FONT_DEFAULT_CHARSET = 1;
constexpr int FONT_WEIGHT_NORMAL = 400;
constexpr int CHAT_FONT_MIN_POINTS = 4;
constexpr int CHAT_FONT_MAX_POINTS = 64;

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

// Tries a status font: keeps it and returns 1 when the panel then needs at most maxWidth,
// else puts the old triple back and returns 0. Callers keep the game thread away meanwhile.
int TryStatusFont(const LogFont& chosen, int maxWidth);

