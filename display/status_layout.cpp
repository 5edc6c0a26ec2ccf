// Status panel measurements, the split of the drawing area and the field positions.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "display/gfx.h"
#include "display/display_local.h"
#include "display/status_local.h"
#include "display/display_links.h"
#include "display/display_state.h"

// Works out how much room the status panel needs and where each of its fields goes.
// StatusMeasureLayout turns the widths of the longest texts into column widths, the row height and
// the minimum panel size. StatusSplitClientArea uses the row height to cut the upper and lower
// bands, and the chat area if shown, from the window, and leaves the rest in rect for the 3D view.
// When the size of that rest changes it calls StatusLayout, which derives the field positions and
// then the frame sheet's. Measuring therefore has to come before splitting, and the results are
// shared through the globals below.
GfxRect upperPanelRect = {}, lowerPanelRect = {};
int statusFontIndex = FONT_STATUS;
int statusLargeFontIndex = FONT_STATUS_MEDIUM;
int statusRowHeight = STATUS_MIN_ROW_HEIGHT, statusTextHeight = 0;
int nameColumnWidth = 0, scoreColumnWidth = 0, reasonColumnWidth = 0;
int stateFieldWidth = 0, cueAngleFieldWidth = 0, replayFieldWidth = 0, hintFieldWidth = 0, flagFieldWidth = 0;
StatusPositions statusPos = {};
FrameSheetLayout frameSheet = {};

namespace {

constexpr double kUpperRows = 3.25;      // upper panel: three rows and a quarter
constexpr double kUpperTextRows = 4.25;  // or four text lines and a quarter, whichever is taller
constexpr int kLowerPad = 4;
constexpr int kMinWidthPad = 11;
constexpr int kFrameSheetCells = 12;

void GfxExtent(const char* text, int fontIndex, int* width, int* height) {
  GdiSize size = {0, 0};
  GfxTextExtent(text, fontIndex, &size);
  *width = size.cx;
  *height = size.cy;
}

// Saturates where a plain cast could wrap: 40000 becomes 32767, not a negative coordinate.
int16_t Clamp16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

// No real size is -1, so the first split runs the layout.
int lastSplitWidth = -1, lastSplitHeight = -1;

}  // namespace

// Both measuring helpers go through this pointer, so replacing it changes the text sizes used by
// the whole layout.
StatusTextExtentFn statusTextExtent = GfxExtent;

int StatusTextWidth(const char* text, int fontIndex) {
  int w = 0, h = 0;
  statusTextExtent(text, fontIndex, &w, &h);
  return w;
}

int StatusTextHeightOf(const char* text, int fontIndex) {
  int w = 0, h = 0;
  statusTextExtent(text, fontIndex, &w, &h);
  return h;
}

// Returns the length the full text would have had, as vsnprintf does; a result of size or more
// means the text was cut.
int StatusFormat(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(out, size, format, args);
  va_end(args);
  return n;
}

// The buffer must hold at least 16 bytes, the size passed on here whatever the width. Value 7 with
// width 3 gives two spaces and the 7.
char* FormatIntWidth(int value, char* buffer, int width) {
  StatusFormat(buffer, 16, "%*d", width, value);
  return buffer;
}

int StatusMeasureLayout() {
  const int font = statusFontIndex;
  const StatusLabels& L = statusLabels;
  char sample[3 * STATUS_TEXT_LEN];

  // Name column: a long name with its rating, or the widest game title.
  int nameWidth = StatusTextWidth("012345678901234567890 (0000)", font);
  for (int g = 0; g < GAME_TYPE_COUNT; ++g) {
    // Eight-ball titles carry a rule name as well, so every rule variant is measured.
    if (g == GAME_EIGHT_BALL) {
      for (int r = 0; r < EIGHT_BALL_RULE_COUNT; ++r) {
        StatusFormat(sample, sizeof sample, "%s - %s  (000 %s)  ", gameTypeNames[GAME_EIGHT_BALL],
                     eightBallRuleNames[r], L.points);
        nameWidth = std::max(nameWidth, StatusTextWidth(sample, font));
      }
      continue;
    }
    StatusFormat(sample, sizeof sample, "%s  (000 %s)  ", gameTypeNames[g], L.points);
    nameWidth = std::max(nameWidth, StatusTextWidth(sample, font));
  }
  nameColumnWidth = nameWidth;
  int w = nameColumnWidth + STATUS_NAME_X;

  // The extra pixel separates lines of text; statusRowHeight may be larger, as it never drops
  // below its fixed minimum.
  statusTextHeight = StatusTextHeightOf(L.points, font) + 1;
  statusRowHeight = std::max(statusTextHeight, STATUS_MIN_ROW_HEIGHT);

  int scw = 0;
  for (const char* label : {L.points, L.game, L.games, L.fouls, L.run, L.breakWord})
    scw = std::max(scw, StatusTextWidth(label, font));
  scoreColumnWidth = scw + StatusTextWidth(" ", font);
  // The cell width, a digit plus 3, must match the one in StatusLayoutFrameSheet. The area takes
  // the wider of four score columns and the sheet: with an 8 that is 7 wide and columns of 50,
  // that is max(200, 12 * 10 + 50) = 200.
  const int sheetWidth = kFrameSheetCells * (StatusTextWidth("8", font) + 3) + scoreColumnWidth;
  w += std::max(4 * scoreColumnWidth, sheetWidth);

  // Reason column: the medium font when the panel still fits 640 pixels with it.
  int r = 0;
  for (int i = 1; i < OUTCOME_REASON_COUNT; ++i) r = std::max(r, StatusTextWidth(outcomeReasonTexts[i], FONT_STATUS_MEDIUM));
  r += StatusTextWidth(" ", FONT_STATUS_MEDIUM);
  if (w + r <= STATUS_LAYOUT_WIDTH_LIMIT) {
    statusLargeFontIndex = FONT_STATUS_MEDIUM;
    reasonColumnWidth = r;
  } else {
    int small = 0;
    for (int i = 1; i < OUTCOME_REASON_COUNT; ++i) small = std::max(small, StatusTextWidth(outcomeReasonTexts[i], font));
    small += StatusTextWidth(" ", font);
    reasonColumnWidth = small;
    // The status font is chosen only if it really is narrower. Otherwise the medium font stays,
    // and the column, at least as wide as r, still holds it. With w = 500, r = 150 and a limit of
    // 640, a small width of 120 switches the font.
    statusLargeFontIndex = small < r ? FONT_STATUS : FONT_STATUS_MEDIUM;
  }
  w += reasonColumnWidth;

  // Lower panel fields: they place the fields, not the minimum width.
  int state = 0;
  for (const StatusText& word : stateWords) state = std::max(state, StatusTextWidth(word, font));
  stateFieldWidth = state + StatusTextWidth("    ", font);
  cueAngleFieldWidth = StatusTextWidth(" 55", font);
  StatusFormat(sample, sizeof sample, "1/4   %s 55", L.cueAngle);
  replayFieldWidth = StatusTextWidth(sample, font) + 16;
  int hint = 0;
  for (const StatusText& word : hintWords) hint = std::max(hint, StatusTextWidth(word, font));
  hintFieldWidth = hint + std::max(StatusTextWidth(hintSuffixes[1], font), StatusTextWidth(hintSuffixes[2], font));
  flagFieldWidth = std::max(StatusTextWidth(L.pushOutActive, font), StatusTextWidth(L.calledSafety, font));

  statusPanel.statusPanelMinWidth = w + kMinWidthPad;
  statusPanel.statusPanelMinHeight = std::max(statusPanel.statusPanelMinWidth / 2, STATUS_MIN_PANEL_HEIGHT);
  return statusPanel.statusPanelMinWidth;
}

void StatusSplitClientArea(GfxRect& rect, const GfxRect& origin) {
  (void)origin;  // the panels are placed in back-buffer coordinates
  const int R = statusRowHeight, T = statusTextHeight;
  // With R and T both 20 this is max(65, 85) = 85, and the lower band is 24 high.
  const int upperHeight = std::max(int(R * kUpperRows), int(T * kUpperTextRows));
  const int lowerHeight = R + kLowerPad;
  // These initialisers run x, y, height, width, with height before width. The lower band is placed
  // from rect.height, so this must come before rect is shrunk: for a height of 480 it starts at
  // 456, leaving the view 371 pixels from y = 85.
  upperPanelRect = {0, 0, Clamp16(upperHeight), rect.width};
  lowerPanelRect = {0, Clamp16(rect.height - lowerHeight), Clamp16(lowerHeight), rect.width};

  rect.y = Clamp16(rect.y + upperHeight);
  rect.height = Clamp16(rect.height - (upperHeight + lowerHeight));

  const ChatPanelShape chat = displayLinks.chatPanelShape ? displayLinks.chatPanelShape() : ChatPanelShape{};
  if (chat.visible && chat.lineHeight > 0) {
    // Two lines' worth of height is kept back for the view. With 371 pixels and 16-pixel lines the
    // limit is 23 - 2 = 21 rows; in a very low window it is 0, which overrides the minimum of one
    // row.
    const int maxRows = std::max(rect.height / chat.lineHeight - 2, 0);
    if (displayLinks.setChatMaxRows) displayLinks.setChatMaxRows(maxRows);
    const int rows = std::min(std::max(chat.rows, 1), maxRows);
    const int chatHeight = chat.lineHeight * rows + 2;
    rect.height = Clamp16(rect.height - chatHeight);
    if (displayLinks.setChatPanelRect)
      displayLinks.setChatPanelRect({rect.x, Clamp16(lowerPanelRect.y - chatHeight), Clamp16(chatHeight), rect.width});
  }
  // Taken before the input line is cut off, so opening or closing that line doesn't set off a new
  // layout.
  const int splitWidth = rect.width, splitHeight = rect.height;
  if (chat.visible && chat.inputShown && chat.lineHeight > 0) {
    const int inputHeight = chat.lineHeight + 1;
    const int newHeight = std::max(rect.height - inputHeight, 1);
    // The input strip ends where the chat panel begins. Continuing the example with four chat
    // rows, the view is 305 high and ends at 390; a 17-pixel strip then takes 373 to 390.
    const int bottom = rect.y + rect.height;
    rect.height = Clamp16(newHeight);
    const int top = std::max(bottom - inputHeight, int(rect.y));
    if (displayLinks.setChatInputRect)
      displayLinks.setChatInputRect({rect.x, Clamp16(top), Clamp16(bottom - top), rect.width});
  }
  if (splitWidth != lastSplitWidth || splitHeight != lastSplitHeight) {
    lastSplitWidth = splitWidth;
    lastSplitHeight = splitHeight;
    StatusLayout();
  }
}

void StatusLayout() {
  const GfxRect& U = upperPanelRect;
  const GfxRect& L = lowerPanelRect;
  const int R = statusRowHeight;
  const int font = statusFontIndex;
  StatusPositions& p = statusPos;

  p.iconX = U.x + 3;
  for (int k = 0; k < 2; ++k) {
    const int row = k + 2;
    // Centres the icon in its row, the baseline being the row's bottom edge. With R = 21 the first
    // name row spans 21 to 42 and the 19-pixel icon starts at 42 - 19 - 1 = 22.
    p.iconY[k] = U.y + row * R - STATUS_ICON_SIZE - (R - STATUS_ICON_SIZE) / 2;
    p.nameBaseline[k] = U.y + row * R;
  }
  p.nameX = STATUS_NAME_X;
  p.row1Baseline = U.y + R;
  p.titleX = U.x + 30;
  // The column values are centres, hence the half width here; the others follow one full column
  // apart.
  p.column[0] = STATUS_NAME_X + nameColumnWidth + U.x + scoreColumnWidth / 2;
  for (int c = 1; c < 4; ++c) p.column[c] = p.column[c - 1] + scoreColumnWidth;
  p.flagX = U.x + U.width - 20 - flagFieldWidth;
  p.flagBaseline = U.y + 2 * R;
  p.freeShotX = p.column[2];

  p.lowerBaseline = L.y + R;
  p.stateX = L.x + 6;
  p.hintX = L.x + 6 + stateFieldWidth;
  p.thinkX = L.x + 25 + StatusTextWidth(stateWords[13], font);
  p.thinkY = L.y + (L.height - STATUS_ICON_SIZE) / 2;
  p.replayX = L.x + L.width - replayFieldWidth;
  p.replayLabelX = p.replayX - 4;
  p.cueAngleX = L.x + L.width - 6 - cueAngleFieldWidth;
  p.cueAngleLabelX = p.cueAngleX - 4;

  // The shot-clock bar sits centred between the hint and the replay rate; a panel too narrow
  // for it gets a bar of no width rather than a negative one.
  const int cx = L.x + L.width / 2;
  // Takes the narrower of the gaps left and right of the centre, so the bar can be symmetric
  // without touching either field. With cx = 400, gaps of 150 and 249 and R = 20, half is 130 and
  // the bar runs from 270 to 530.
  const int W = std::min(cx - (L.x + stateFieldWidth + hintFieldWidth + 2), (p.replayX - 1) - cx);
  const int half = std::max(W - R, 0);
  p.clockBar = {Clamp16(cx - half), Clamp16(L.y + 3), Clamp16(std::max(R - 2, 0)), Clamp16(2 * half)};

  // Must come last, as the sheet starts at column[1], set above.
  StatusLayoutFrameSheet();
}

void StatusLayoutFrameSheet() {
  const int font = statusFontIndex;
  frameSheet.cellWidth = StatusTextWidth("8", font) + 3;
  frameSheet.cellHeight = StatusTextHeightOf("8", font) + 1;
  frameSheet.x = statusPos.column[1];
  const int ch = frameSheet.cellHeight;
  // Rests the two sheets, each two cells high, on the panel's bottom edge, with one pixel for the
  // closing line. Height 85 and ch = 15 give tops at 24 and 54. If the panel is too low they start
  // at its top edge.
  frameSheet.top[0] = upperPanelRect.y + std::max(upperPanelRect.height - (4 * ch + 1), 0);
  frameSheet.top[1] = frameSheet.top[0] + 2 * ch;
}
