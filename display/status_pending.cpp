// Services of the status panel, fonts and images that are declared but not built yet.
// Each does nothing or reports failure; they leave as the real ones land.
#include "display/bmp_image.h"
#include "display/font.h"
#include "display/status.h"



GdiFont* screenFonts[SCREEN_FONT_COUNT] = {};
FontPrefs statusFontPrefs = {};
FontPrefs chatFontPrefs = {};
LogFont statusLogFont = {};
LogFont chatLogFont = {};
int FontHeightFromPoints(int) { return 0; }
int FontPointsFromHeight(int) { return 0; }
void CreateScreenFonts() {}
void DeleteScreenFonts() {}
void ForceFont(int) {}
void ChooseStatusFont(int, int) {}
void ChooseChatFont() {}
void ApplyStatusFont(int, const LogFont&) {}
void ApplyChatFont(const LogFont&) {}

void DrawImageCentered(const BmpImage&) {}
