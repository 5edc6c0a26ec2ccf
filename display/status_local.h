#pragma once
// The status panel's own records: measurements, positions, text tables and colours, shared
// by the layout, the lower panel, the upper panel and the bitmap code.
#include <cstdint>

#include "core/game_type.h"
#include "display/ddraw.h"
#include "display/font_local.h"
#include "display/status.h"

constexpr int STATUS_TEXT_LEN = 64;       // every panel text buffer and side name
constexpr int EIGHT_BALL_RULE_COUNT = 4;  // BCA, Bar, Pub, APA

// Game names by game type and the 8-ball rule names, loaded by StatusLoadTexts.
extern char gameTypeNames[GAME_TYPE_COUNT][STATUS_TEXT_LEN];
extern char eightBallRuleNames[EIGHT_BALL_RULE_COUNT][STATUS_TEXT_LEN];

// Field updates of the flag words and refresh of one band.
void StatusInvalidateLower();
void StatusShowPushOutActive();
void StatusShowCalledSafety();
void StatusShowFreeShot();
// Hooks at turn start and timer restart: they do nothing.
void StatusRedrawHook();
void StatusTimerHook();
// which: 1 upper, 2 lower, 3 both.
void StatusBlitToFront(int which);
// Layout. StatusSplitClientArea takes the panels and the chat rows off rect (the 3D view).
void StatusSplitClientArea(GfxRect& rect, const GfxRect& origin);
void StatusLayout();

// Panel colours: palette-relative COLORREF values.
constexpr COLORREF STATUS_COLOUR_ACTIVE = 0x02FFFFFF;   // side to shoot, fields, flag words
constexpr COLORREF STATUS_COLOUR_OTHER = 0x02808080;    // the other side
constexpr COLORREF STATUS_COLOUR_LABEL = 0x02E0E0E0;    // labels, game title
constexpr COLORREF STATUS_FRAME_LIGHT_8BIT = 0x02010A34;
constexpr COLORREF STATUS_FRAME_LIGHT_RGB = 0x02335282;
constexpr COLORREF STATUS_FRAME_DARK = 0x02010A34;
constexpr COLORREF STATUS_CLOCK_BAR = 0x02209600;
constexpr COLORREF STATUS_CLOCK_LEFT = 0x0200B4B4;      // more than 5 s left
constexpr COLORREF STATUS_CLOCK_SHORT = 0x024040C8;     // 5 s or less
constexpr COLORREF STATUS_CLOCK_OUTLINE = 0x0228C800;
constexpr COLORREF STATUS_CLOCK_EXT_TEXT = 0x02000000;
constexpr COLORREF STATUS_BANNER_YELLOW = 0x0232F6F7;   // foul, illegal shot, game over
constexpr COLORREF STATUS_BANNER_PURPLE = 0x02CC07CC;   // match over, match quit, push out
constexpr COLORREF STATUS_BANNER_GREEN = 0x0269E82C;    // push out passed

constexpr int STATUS_ICON_SIZE = 19;
constexpr int STATUS_MIN_ROW_HEIGHT = 19;
constexpr int STATUS_LAYOUT_WIDTH_LIMIT = 640;  // the medium font is kept only below this
constexpr int STATUS_MIN_PANEL_HEIGHT = 190;
constexpr int STATUS_NAME_X = 25;

constexpr int OUTCOME_TEXT_COUNT = 9;
constexpr int OUTCOME_REASON_COUNT = 38;  // 0 unused, 1..37
constexpr int STATE_WORD_COUNT = 15;
constexpr int HINT_WORD_COUNT = 12;
constexpr int CONNECTION_WORD_COUNT = 8;

using StatusText = char[STATUS_TEXT_LEN];

extern StatusText outcomeTexts[OUTCOME_TEXT_COUNT];
extern StatusText outcomeReasonTexts[OUTCOME_REASON_COUNT];
extern StatusText stateWords[STATE_WORD_COUNT];
extern StatusText hintWords[HINT_WORD_COUNT];
extern StatusText hintSuffixes[3];  // by mouseModifier: 0 none, 1 "/Fine Tune", 2 "/Amplify"
extern StatusText connectionWords[CONNECTION_WORD_COUNT];

// Labels and single words of the panel.
struct StatusLabels {
  StatusText points, balls, game, games, fouls, run, breakWord, frame, total, replayRate, cueAngle;
  StatusText playerTwo, remoteSide, computerSide, drawDeclared;
  StatusText pushOutActive, calledSafety, freeShot;
};
extern StatusLabels statusLabels;

// Text measuring goes through this hook so that the layout can be driven without a display.
using StatusTextExtentFn = void (*)(const char* text, int fontIndex, int* width, int* height);
extern StatusTextExtentFn statusTextExtent;

extern GfxRect upperPanelRect, lowerPanelRect;
extern uint8_t upperPanelDirtyF, lowerPanelDirtyF;
extern int panelDCHeldF;
extern int panelRepeatCount;
extern int statusFontIndex, statusLargeFontIndex;
extern int statusRowHeight, statusTextHeight;
extern int nameColumnWidth, scoreColumnWidth, reasonColumnWidth;
// Widths of the lower panel's fields.
extern int stateFieldWidth, cueAngleFieldWidth, replayFieldWidth, hintFieldWidth, flagFieldWidth;

// Positions computed by StatusLayout (back-buffer coordinates; baselines are text bottoms).
struct StatusPositions {
  int iconX, iconY[2];
  int nameX, nameBaseline[2], row1Baseline;
  int titleX;
  int column[4];  // score column centres c1..c4
  int flagX, flagBaseline, freeShotX;
  int lowerBaseline, stateX, hintX;
  int thinkX, thinkY;
  int replayX, replayLabelX, cueAngleX, cueAngleLabelX;
  GfxRect clockBar;  // width 0 when the panel has no room for it
};
extern StatusPositions statusPos;

// The bowlliards frame sheet's cells.
struct FrameSheetLayout {
  int cellWidth, cellHeight;
  int x;
  int top[2];
};
extern FrameSheetLayout frameSheet;

// Panel colours that depend on the display depth.
extern COLORREF statusFrameLight;

// Measuring helpers in the given font.
int StatusTextWidth(const char* text, int fontIndex);
int StatusTextHeightOf(const char* text, int fontIndex);

void StatusLayoutFrameSheet();
void StatusMarkBitmapsUnloaded();

// Formats "%*d" into buffer (at least 16 bytes) and returns it.
char* FormatIntWidth(int value, char* buffer, int width);

// ---- drawing inside a panel pass --------------------------------------------------------------

// Begin and end a pass: the back buffer's DC is held in between (panelDCHeldF).
int StatusBeginPass();
void StatusEndPass();
// Take and give back the DC unless a pass holds it.
int StatusGetGDI();
void StatusReleaseGDI();
void StatusDrawText(const char* text, int x, int y, COLORREF colour);
void StatusDrawTextCentered(const char* text, int x, int y, COLORREF colour, int fontIndex);
void StatusDrawTextRight(const char* text, int x, int y, COLORREF colour);
// Tiles the background over a panel and draws its frame.
void StatusDrawPanelBackground(const GfxRect& panel);

void StatusDrawUpper();
void StatusDrawLower();

// Field texts and shapes, apart from the drawing.
void StatusFormatReplayRate(int rate, char* out, int size);
int StatusCueAngleDegrees(double elevation);
struct StatusClockFill {
  GfxRect part;  // the right-hand part of the bar that shows the time left
  COLORREF colour;
};
StatusClockFill StatusShotClockFill(int remaining, int limit, const GfxRect& bar);

// What StatusUpdate does to a panel, replaceable for driving the cycle without a display.
struct StatusCycleOps {
  void (*drawUpper)();
  void (*drawLower)();
  void (*copyFrontToBack)(const GfxRect& rect);
};
extern StatusCycleOps statusCycleOps;

// ---- upper panel decisions, apart from the drawing ----------------------------------------------

// The labels of the score columns c1..c4 for a game type (nullptr: no label); returns the
// number of columns with values.
int StatusColumnLabels(int gameType, const char* labels[4]);

// A side's name with its rating ("%s  (%d)"), cut with ".." until it fits maxWidth.
void StatusFormatSideName(const char* name, int hasRating, int rating, int maxWidth, char* out, int size);

struct StatusBannerChoice {
  int banner;  // StatusBanner, BANNER_NONE for none
  char text[3 * STATUS_TEXT_LEN];
  COLORREF colour;
};
StatusBannerChoice StatusChooseBanner();

// Icon indices (ballIconBitmaps order) of the two sides' 8-ball groups, -1 for none.
void StatusGroupIcons(int icons[2]);
// Icons of the ball on, left to right; returns their count.
int StatusBallOnIcons(int* icons, int capacity);

// Where a banner goes and its size (scaled to fit the panel when needed).
struct StatusBannerPlace {
  int x, y, width, height;
  int scaled;
  int textX, textY;  // centre and bottom of the text
};
StatusBannerPlace StatusPlaceBanner(int bitmapWidth, int bitmapHeight, int textWidth, int textHeight);

// snprintf that cuts the text to the buffer; the panel formats into fixed 64-character fields.
int StatusFormat(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
