// The lower status panel (play-state word, hint, replay rate, cue angle, shot clock, thinking
// animation) and the redraw cycle of both panels.
#include <algorithm>
#include <cstdio>

#include "display/display_links.h"
#include "display/display_local.h"
#include "display/gfx.h"
#include "display/status_bitmaps.h"
#include "display/status_local.h"
#include "host/host.h"
#include "opponent/opponent.h"
#include "rules/rules.h"
#include "display/display_state.h"
#include "host/host_state.h"
#include "opponent/opponent_state.h"

// Draws the lower panel into the back buffer and paces the redraw of both panels. StatusUpdate
// runs the drawing operations for dirty panels and sets a repeat count, which later calls use up
// as front-to-back copies or as further full redraws, depending on whether the front buffer can be
// read. During a pass the back buffer's DC is held once, and panelDCHeldF tells the text and shape
// helpers not to take or release it themselves. The StatusShow functions draw directly inside a
// pass; outside one they mark the panel dirty and leave the work to StatusUpdate.
int panelDCHeldF = 0;
// With front-buffer reads the count includes the draw just made, so copying stops at 1. Without
// them it counts the full redraws still owed and runs down to 0.
int panelRepeatCount = 0;

namespace {

constexpr double kDegreesPerRadian = 57.29577951;
constexpr int kShortClockSeconds = 5;
// The play-state value in which StatusAnimateThinking may run.
constexpr int kStateComputer = 13;
constexpr int kTripleBufferedRepeats = 2;
constexpr int kFlipChainRepeats = 2;  // redraws when the front buffer cannot be read

// Inside a pass the held DC is used and left alone; otherwise the DC is taken and given back
// around this one text. If it cannot be had, the text is dropped silently.
void DrawTextAligned(const char* text, int x, int y, COLORREF colour, int fontIndex, uint32_t align) {
  const int own = !panelDCHeldF;
  if (own && !GfxGetGDI(SURF_BACK)) return;
  GfxForeStringGDI(text, x, y, colour, fontIndex, align);
  if (own) GfxReleaseGDI();
}

void CopyPanelFrontToBack(const GfxRect& rect) { DDCopyFrontToBack(rect); }

// Brush and pen get the same colour so that border and interior form one block. Empty rectangles
// are skipped, which lets callers pass a zero-width clock fill.
void FillRect(const GfxRect& r, COLORREF colour) {
  if (r.width <= 0 || r.height <= 0) return;
  GfxSetBrush(colour);
  GfxSetRectPen(colour);
  GfxPlotRectangleGDI(r, 0);
}

int PlayStateWord() { return displayLinks.playStateWord ? displayLinks.playStateWord() : 0; }

// Values outside the tables fall back to entry 0, which for the hint and its suffix is an empty
// text. Two parts of at most 63 characters fit the 128-byte buffer with the terminator.
void DrawStateAndHint() {
  const int playState = PlayStateWord();
  const int state = playState >= 0 && playState < STATE_WORD_COUNT ? playState : 0;
  StatusDrawText(stateWords[state], statusPos.stateX, statusPos.lowerBaseline, STATUS_COLOUR_ACTIVE);
  const int action = displayLinks.mouseAction ? displayLinks.mouseAction() : 0;
  const int hint = action >= 0 && action < HINT_WORD_COUNT ? action : 0;
  const int modifier = matchState.mouseModifier == 1 || matchState.mouseModifier == 2 ? matchState.mouseModifier : 0;
  char text[2 * STATUS_TEXT_LEN];
  StatusFormat(text, sizeof text, "%s%s", hintWords[hint], hintSuffixes[modifier]);
  StatusDrawText(text, statusPos.hintX, statusPos.lowerBaseline, STATUS_COLOUR_ACTIVE);
}

void DrawReplayRate() {
  char text[16];
  StatusFormatReplayRate(displayLinks.replayRate ? displayLinks.replayRate() : 0, text, sizeof text);
  StatusDrawText(text, statusPos.replayX, statusPos.lowerBaseline, STATUS_COLOUR_ACTIVE);
}

void DrawCueAngle() {
  char text[16];
  FormatIntWidth(StatusCueAngleDegrees(matchState.cueElevation), text, 2);
  StatusDrawText(text, statusPos.cueAngleX, statusPos.lowerBaseline, STATUS_COLOUR_ACTIVE);
}

// Paints in layers: the whole bar, then the time left over its right-hand end, then the outline
// and the extension count. The order matters because later layers cover earlier ones.
void DrawShotClock() {
  const int limit = GetShotClockLimit();
  if (limit <= 0 || !IsShotClockRunning()) return;
  const GfxRect& bar = statusPos.clockBar;
  if (bar.width <= 0 || bar.height <= 0) return;
  const int own = !panelDCHeldF;
  if (own && !GfxGetGDI(SURF_BACK)) return;
  FillRect(bar, STATUS_CLOCK_BAR);
  const StatusClockFill fill = StatusShotClockFill(GetShotClockRemaining(), limit, bar);
  FillRect(fill.part, fill.colour);
  const double x0 = bar.x, y0 = bar.y, x1 = bar.x + bar.width - 1, y1 = bar.y + bar.height - 1;
  // The polyline leaves out its last point, so the outline closes one pixel past its start.
  const double outline[10] = {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0 - 1};
  GfxSetLinePen(STATUS_CLOCK_OUTLINE);
  GfxPlotLineGDI(outline, 5, 2);
  uint8_t extensions = 0;
  int16_t seconds = 0;
  GetShotClockExtensions(&extensions, &seconds);
  // The extension setting decides whether the text appears, but the number printed is what the
  // current player has left, so "0 Ext" is possible.
  if (extensions > 0) {
    char text[16];
    StatusFormat(text, sizeof text, "%d Ext", int(matchState.extensionsLeft[matchState.currentPlayer & 1]));
    GfxForeStringGDI(text, bar.x + bar.width / 2, bar.y + bar.height, STATUS_CLOCK_EXT_TEXT, statusFontIndex,
                     TA_BOTTOM | TA_CENTER);
  }
  if (own) GfxReleaseGDI();
}

}  // namespace

StatusCycleOps statusCycleOps = {StatusDrawUpper, StatusDrawLower, CopyPanelFrontToBack};

// Passes do not nest by count: a second begin succeeds without taking the DC, and the first
// StatusEndPass gives it back. The flag is set after the DC is obtained, so a failed begin leaves
// no pass open.
int StatusBeginPass() {
  if (panelDCHeldF) return 1;
  if (!GfxGetGDI(SURF_BACK)) return 0;
  panelDCHeldF = 1;
  return 1;
}

void StatusEndPass() {
  if (!panelDCHeldF) return;
  panelDCHeldF = 0;
  GfxReleaseGDI();
}

// Must be paired with StatusReleaseGDI in the same pass state. Beginning or ending a pass between
// the two would leak the DC or release it twice.
int StatusGetGDI() { return panelDCHeldF ? 1 : GfxGetGDI(SURF_BACK); }
void StatusReleaseGDI() {
  if (!panelDCHeldF) GfxReleaseGDI();
}

void StatusDrawText(const char* text, int x, int y, COLORREF colour) {
  DrawTextAligned(text, x, y, colour, statusFontIndex, TA_BOTTOM);
}
void StatusDrawTextCentered(const char* text, int x, int y, COLORREF colour, int fontIndex) {
  DrawTextAligned(text, x, y, colour, fontIndex, TA_BOTTOM | TA_CENTER);
}
void StatusDrawTextRight(const char* text, int x, int y, COLORREF colour) {
  DrawTextAligned(text, x, y, colour, statusFontIndex, TA_BOTTOM | TA_RIGHT);
}

// The rate is a negative power of two, limited to -3..0, which also keeps the shift count valid.
// For example -2 gives 1 << 2, so "1/4"; -7 becomes -3 and gives "1/8".
void StatusFormatReplayRate(int rate, char* out, int size) {
  if (rate > 0) rate = 0;
  if (rate < -3) rate = -3;
  if (rate == 0)
    StatusFormat(out, size_t(size), "  1  ");
  else
    StatusFormat(out, size_t(size), "1/%d", 1 << -rate);
}

// Converts radians and rounds angles from zero up to the nearest degree: 0.5 is 28.65 degrees,
// plus 0.5 is 29.15, cut to 29.
int StatusCueAngleDegrees(double elevation) { return int(elevation * kDegreesPerRadian + 0.5); }

// With 10 of 40 seconds left and a bar at x 100, 80 wide, the width is 0.25 * 80 = 20 and the part
// starts at 160. The clamp keeps the part inside the bar when the remaining time is negative or
// above the limit.
StatusClockFill StatusShotClockFill(int remaining, int limit, const GfxRect& bar) {
  StatusClockFill fill;
  fill.colour = remaining > kShortClockSeconds ? STATUS_CLOCK_LEFT : STATUS_CLOCK_SHORT;
  int width = limit > 0 ? int(double(remaining) / double(limit) * bar.width) : 0;
  width = std::clamp(width, 0, int(std::max<int16_t>(bar.width, 0)));
  // GfxRect lists height before width, so the order of these initialisers matters.
  fill.part = {int16_t(bar.x + bar.width - width), bar.y, bar.height, int16_t(width)};
  return fill;
}

void StatusDrawPanelBackground(const GfxRect& panel) {
  const BmpImage& bg = statusPanel.panelBackground.image;
  // The size tests also protect the loops, which would not end with a zero step. Tiles at the
  // right and bottom are cut: a 640-wide panel with 256-wide tiles gets 256, 256 and 128.
  if (bg.slotId != -1 && bg.width > 0 && bg.height > 0) {
    for (int y = 0; y < panel.height; y += bg.height)
      for (int x = 0; x < panel.width; x += bg.width)
        GfxBlitBitmapPart(bg.slotId, panel.x + x, panel.y + y, std::min(bg.width, panel.width - x),
                          std::min(bg.height, panel.height - y), 1);
  }
  // The DC is taken after the tiles because DirectDraw keeps a surface locked while its DC is out.
  if (!StatusGetGDI()) return;
  const int x = panel.x, y = panel.y, w = panel.width, h = panel.height;
  FillRect(GfxRect{panel.x, panel.y, 2, panel.width}, statusFrameLight);
  FillRect(GfxRect{panel.x, panel.y, panel.height, 2}, statusFrameLight);
  GfxSetLinePen(STATUS_FRAME_DARK);
  // Two dark lines each along the bottom and right. The inner ones start one pixel in, which
  // bevels the corners against the light edges, and the ends lie one past the last pixel because
  // the end point is not drawn.
  const double lines[4][4] = {{double(x + 1), double(y + h - 2), double(x + w), double(y + h - 2)},
                              {double(x), double(y + h - 1), double(x + w), double(y + h - 1)},
                              {double(x + w - 2), double(y + 1), double(x + w - 2), double(y + h)},
                              {double(x + w - 1), double(y), double(x + w - 1), double(y + h)}};
  for (const auto& line : lines) GfxPlotLineGDI(line, 2, 2);
  StatusReleaseGDI();
}

void StatusShowGameState() {
  if (!hostState.fAppActive || !panelDCHeldF) {
    lowerPanelDirtyF = 1;
    return;
  }
  DrawStateAndHint();
  StatusAnimateThinking();
}

void StatusShowShotClock() {
  if (!hostState.fAppActive || !panelDCHeldF) {
    lowerPanelDirtyF = 1;
    return;
  }
  DrawShotClock();
}

void StatusShowReplayRate() {
  if (!hostState.fAppActive || !panelDCHeldF) {
    lowerPanelDirtyF = 1;
    return;
  }
  DrawReplayRate();
}

void StatusShowCueAngle() {
  if (!hostState.fAppActive || !panelDCHeldF) {
    lowerPanelDirtyF = 1;
    return;
  }
  DrawCueAngle();
}

void StatusAnimateThinking() {
  if (PlayStateWord() != kStateComputer || (opponentState.coPositionsLeft == 0 && opponentState.coCandidatesLeft == 0)) return;
  if (statusPanel.spinFrameCount <= 0) return;
  // While a pass holds the DC the icon is not blitted, but the frame below still moves on.
  if (!panelDCHeldF) {
    const int slot = statusPanel.spinIconSlots[statusPanel.spinFrameIndex % statusPanel.spinFrameCount];
    if (slot != -1) {
      GfxBlitBitmapTransparency(slot, statusPos.thinkX, statusPos.thinkY, 1);
      GfxBlitBitmapTransparency(slot, statusPos.thinkX, statusPos.thinkY, 0);
    }
  }
  statusPanel.spinFrameIndex = (statusPanel.spinFrameIndex + 1) % statusPanel.spinFrameCount;
}

// The background goes first because it covers the old fields. The pass is closed before the panel
// is copied to the front. While inactive, the early return leaves the dirty flag set for later.
void StatusDrawLower() {
  if (!hostState.fAppActive) return;
  StatusDrawPanelBackground(lowerPanelRect);
  if (StatusBeginPass()) {
    StatusDrawTextRight(statusLabels.cueAngle, statusPos.cueAngleLabelX, statusPos.lowerBaseline, STATUS_COLOUR_LABEL);
    StatusDrawTextRight(statusLabels.replayRate, statusPos.replayLabelX, statusPos.lowerBaseline, STATUS_COLOUR_LABEL);
    DrawReplayRate();
    DrawCueAngle();
    DrawStateAndHint();
    StatusAnimateThinking();
    DrawShotClock();
    StatusEndPass();
  }
  if (displayState.DDCanBlitFromFrontBufferF) StatusBlitToFront(2);
  lowerPanelDirtyF = 0;
}

void StatusUpdate() {
  if (!hostState.fAppActive) return;
  const bool dirty = upperPanelDirtyF || lowerPanelDirtyF;
  if (dirty) {
    if (upperPanelDirtyF) statusCycleOps.drawUpper();
    if (lowerPanelDirtyF) statusCycleOps.drawLower();
    // Cleared here too, so replacement operations in statusCycleOps need not do it.
    upperPanelDirtyF = lowerPanelDirtyF = 0;
    if (displayState.DDCanBlitFromFrontBufferF)
      panelRepeatCount = displayState.surfaceMode == SURFACE_MODE_TRIPLE ? kTripleBufferedRepeats : 1;
    else
      panelRepeatCount = kFlipChainRepeats;
    return;
  }
  // Without front-buffer reads every buffer of the chain gets its own redraw.
  if (!displayState.DDCanBlitFromFrontBufferF && panelRepeatCount > 0) {
    // Reached when nothing is dirty. One change thus costs three draws over three calls: the first
    // one and two repeats. A new change in between restarts the count.
    statusCycleOps.drawUpper();
    statusCycleOps.drawLower();
    upperPanelDirtyF = lowerPanelDirtyF = 0;
    --panelRepeatCount;
  }
}

// Brings the back buffer up to date from the front. In triple-buffer mode the count starts at 2,
// so one copy is made; otherwise it starts at 1 and none is.
void StatusCopyToBackBuffer() {
  if (!displayState.DDCanBlitFromFrontBufferF || panelRepeatCount <= 1) return;
  statusCycleOps.copyFrontToBack(upperPanelRect);
  statusCycleOps.copyFrontToBack(lowerPanelRect);
  --panelRepeatCount;
}

void StatusBlitToFront(int which) {
  // The clipper is taken off for full-screen copies outside menu mode and must be put back before
  // returning.
  const bool detach = displayState.fullScreen && !hostState.menuModeF;
  if (detach) DDAttachClipper(0);
  if (which & 1) DDCopyBackToFront(&upperPanelRect);
  if (which & 2) DDCopyBackToFront(&lowerPanelRect);
  if (detach) DDAttachClipper(1);
}
