// The bowlliards frame sheet: frame numbers, the grid of the frames on view and each side's
// marks and running totals.
#include <algorithm>
#include <cstdio>

#include "display/gfx.h"
#include "display/display_local.h"
#include "display/status_local.h"
#include "rules/rules.h"

namespace {

// Draws the bowlliards score sheet from matchState: a frame number for each side, then one grid
// per side with its marks and running totals. The shooter's current frame picks the range of
// frames on view, and both sides show that same range. Grid and marks each step through the cells
// on their own, so DrawGrid and DrawSideFrames must agree on where a frame starts. Cell sizes and
// positions come from frameSheet and statusPos, which the panel layout has to fill first.
constexpr int kCellsPerFrame = 3;
constexpr int kSheetCells = 12;
constexpr int kLastRegularFrame = 8;  // frames 0..8 have two innings, the tenth three
constexpr int kTenthFrame = 9;
constexpr uint8_t kBonusFrames = 0x10;
constexpr uint8_t kNotPlayed = 255;
constexpr uint8_t kMarkStrike = 1, kMarkSpare = 2, kMarkSecondStrike = 4, kMarkThirdStrike = 8;
constexpr int kFramesShown = 4;

struct Pen {
  int x, top, cw, ch;
  // Vertical positions count half rows, so 4 is the bottom of a sheet two rows high. The callers
  // pass 0, 2 and 4, for which cy * ch / 2 is exact even when ch is odd.
  void Segment(int cx0, int cy0, int cx1, int cy1) const {
    // Cell coordinates in thirds of rows: y in half rows (0 top, 2 middle, 4 bottom).
    const double pts[4] = {double(x + cx0 * cw), double(top + cy0 * ch / 2), double(x + cx1 * cw),
                           double(top + cy1 * ch / 2)};
    GfxPlotLineGDI(pts, 2, 2);
  }
  void Box(int cx0, int cy0, int cx1, int cy1) const {
    Segment(cx0, cy0, cx1 + 0, cy0);
    Segment(cx1, cy0, cx1, cy1);
    Segment(cx1, cy1, cx0, cy1);
    Segment(cx0, cy1, cx0, cy0);
  }
};

void DrawGrid(const Pen& pen, int n, bool bonus) {
  // Extra frames are on view only when n has reached 10; until then a match with extra frames uses
  // the ordinary four-frame grid.
  if (n > kTenthFrame && bonus) {
    // Two three-inning frames at cells 0..2 and 6..8, each with its upper half in three boxes.
    for (int f = 0; f < 2; ++f) {
      const int c0 = f * 2 * kCellsPerFrame;
      pen.Box(c0, 0, c0 + kCellsPerFrame, 4);
      pen.Segment(c0, 2, c0 + kCellsPerFrame, 2);
      for (int k = 1; k < kCellsPerFrame; ++k) pen.Segment(c0 + k, 0, c0 + k, 2);
    }
    return;
  }
  pen.Box(0, 0, kSheetCells, 4);
  for (int f = 1; f < kFramesShown; ++f) pen.Segment(f * kCellsPerFrame, 0, f * kCellsPerFrame, 4);
  for (int f = 0; f < kFramesShown; ++f) {
    const int c0 = f * kCellsPerFrame;
    // With n at 9 the view is frames 6 to 9, so the tenth frame, with its three innings, is the
    // last of the four.
    const bool tenth = n == kTenthFrame && f == kFramesShown - 1;
    if (tenth) {
      pen.Segment(c0, 2, c0 + kCellsPerFrame, 2);
      for (int k = 1; k < kCellsPerFrame; ++k) pen.Segment(c0 + k, 0, c0 + k, 2);
    } else {
      // A box round the upper half of the frame's third cell.
      pen.Segment(c0 + 2, 0, c0 + 2, 2);
      pen.Segment(c0 + 2, 2, c0 + 3, 2);
    }
  }
}

void Mark(const char* text, int x, int y, COLORREF colour) {
  GfxForeStringGDI(text, x, y, colour, statusFontIndex, TA_BOTTOM | TA_RIGHT);
}

void Count(int value, int x, int y, COLORREF colour) {
  char text[8];
  StatusFormat(text, sizeof text, "%d", value);
  Mark(text, x, y, colour);
}

void DrawSideFrames(int side, int first, int last, bool bonus, COLORREF colour) {
  const int cw = frameSheet.cellWidth, ch = frameSheet.cellHeight;
  const int top = frameSheet.top[side];
  const int upperBase = top + ch, lowerBase = top + 2 * ch;
  // ballsOwed is used here as the side's zero-based current frame; the cap keeps it inside
  // bowlliardsFrames.
  const int current = std::min<int>(matchState.ballsOwed[side], BOWLLIARDS_FRAMES - 1);
  // In the extra-frame view the frames stand six cells apart, matching the grid's boxes at cells 0
  // and 6.
  const int step = (bonus && last > kTenthFrame ? 2 : 1) * kCellsPerFrame;
  int total = 0;
  int x = frameSheet.x;
  // Starts at frame 0 even when the view starts later, because the running total needs the scores
  // of the frames to the left of the view.
  for (int k = 0; k <= current; ++k) {
    if (k == kTenthFrame + 1) total = 0;  // the extra frames keep their own total
    const BowlliardsFrame& f = matchState.bowlliardsFrames[side][k];
    // A finished frame still waiting for bonus balls adds nothing and shows no total yet.
    const bool complete = k < current && f.bonusOwed == 0;
    if (complete) total += f.score;
    if (k < first || k > last) continue;
    const int end = x - 1;  // marks end one pixel before a cell's right edge
    if (complete) {
      char text[12];
      StatusFormat(text, sizeof text, "%d", total);
      GfxForeStringGDI(text, x + kCellsPerFrame * cw / 2, lowerBase, colour, statusFontIndex, TA_BOTTOM | TA_CENTER);
    }
    const bool strike = f.marks & kMarkStrike, spare = f.marks & kMarkSpare;
    if (k <= kLastRegularFrame) {
      // In a regular frame the first inning goes in the middle cell and the second in the boxed
      // third cell. A 7 and a spare read "7" and "/"; a strike leaves the middle cell empty and
      // puts "X" in the box.
      if (!strike && f.rolls[0] != kNotPlayed) Count(f.rolls[0], end + 2 * cw, upperBase, colour);
      if (strike)
        Mark("X", end + 3 * cw, upperBase, colour);
      else if (spare)
        Mark("/", end + 3 * cw, upperBase, colour);
      else if (f.rolls[1] != kNotPlayed)
        Count(f.rolls[1], end + 3 * cw, upperBase, colour);
    } else {
      if (f.rolls[0] != kNotPlayed) {
        if (strike) Mark("X", end + cw, upperBase, colour);
        else Count(f.rolls[0], end + cw, upperBase, colour);
      }
      if (f.rolls[1] != kNotPlayed) {
        if (f.marks & kMarkSecondStrike) Mark("X", end + 2 * cw, upperBase, colour);
        else if (spare && !strike) Mark("/", end + 2 * cw, upperBase, colour);
        else Count(f.rolls[1], end + 2 * cw, upperBase, colour);
      }
      if (f.rolls[2] != kNotPlayed) {
        if (f.marks & kMarkThirdStrike) Mark("X", end + 3 * cw, upperBase, colour);
        else if (spare && strike) Mark("/", end + 3 * cw, upperBase, colour);
        else Count(f.rolls[2], end + 3 * cw, upperBase, colour);
      }
    }
    x += step * cw;
  }
}

}  // namespace

void StatusDrawFrameSheet() {
  const bool bonus = matchState.shotFlags & kBonusFrames;
  // The mask keeps the index at 0 or 1 for the two-sided arrays.
  const int shooter = matchState.currentPlayer & 1;
  // Frame numbers.
  for (int side = 0; side < 2; ++side) {
    char text[8];
    const int number = std::min<int>(matchState.ballsOwed[side] + 1, bonus ? 11 : 10);
    StatusFormat(text, sizeof text, "%d", number);
    GfxForeStringGDI(text, statusPos.column[0], statusPos.nameBaseline[side],
                     side == shooter ? STATUS_COLOUR_ACTIVE : STATUS_COLOUR_OTHER, statusFontIndex,
                     TA_BOTTOM | TA_CENTER);
  }
  // At least 3, so the view always has four frames: current frame 1 shows 0 to 3, frame 5 shows 2
  // to 5. When n reaches 10 only two are shown, 9 and 10.
  int n = std::max<int>(matchState.ballsOwed[shooter], 3);
  n = std::min(n, bonus ? kTenthFrame + 1 : kTenthFrame);
  const int shown = n > kTenthFrame ? 2 : kFramesShown;
  const int first = n - shown + 1;
  // The pen is set before the loop, as the grid's line calls pass no colour of their own.
  GfxSetLinePen(STATUS_COLOUR_ACTIVE);
  for (int side = 0; side < 2; ++side) {
    const Pen pen = {frameSheet.x, frameSheet.top[side], frameSheet.cellWidth, frameSheet.cellHeight};
    DrawGrid(pen, n, bonus);
    DrawSideFrames(side, first, n, bonus, side == shooter ? STATUS_COLOUR_ACTIVE : STATUS_COLOUR_OTHER);
  }
}
