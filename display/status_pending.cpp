// Services of the status panel, fonts and images that are declared but not built yet.
// Each does nothing or reports failure; they leave as the real ones land.
#include "display/bmp_image.h"
#include "display/font.h"
#include "display/status.h"

int statusPanelMinWidth = 0;
int statusPanelMinHeight = 0;
char primaryPlayerName[STATUS_TEXT_LEN] = {};
char secondaryPlayerName[STATUS_TEXT_LEN] = {};
char gameTypeNames[GAME_TYPE_NAME_COUNT][STATUS_TEXT_LEN] = {};
char eightBallRuleNames[EIGHT_BALL_RULE_COUNT][STATUS_TEXT_LEN] = {};

void StatusInvalidate() {}
void StatusInvalidateUpper() {}
void StatusInvalidateLower() {}
void StatusShowScores() {}
void StatusShowGameState() {}
void StatusShowShotClock() {}
void StatusShowReplayRate() {}
void StatusShowCueAngle() {}
void StatusShowPushOutActive() {}
void StatusShowCalledSafety() {}
void StatusShowFreeShot() {}
void StatusAnimateThinking() {}
void StatusRedrawHook() {}
void StatusTimerHook() {}
void StatusTurnHook() {}
void StatusUpdate() {}
void StatusCopyToBackBuffer() {}
void StatusBlitToFront(int) {}
void StatusSplitClientArea(GfxRect&, const GfxRect&) {}
int StatusMeasureLayout() { return 0; }
void StatusLayout() {}
void StatusLoadTexts() {}
void StatusSetColors() {}
void StatusSetPlayerNames() {}
void StatusLoadBitmaps() {}
void StatusReloadBitmaps() {}
void StatusTerm() {}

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
