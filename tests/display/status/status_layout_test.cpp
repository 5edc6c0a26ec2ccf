/*
 * Checks the numbers the panel layout derives from a text size and a window size. The fixture's
 * tests first install fixed metrics with UseFakeMetrics and then call Split, because dividing the
 * window relies on the measured row height. Results are read from shared rectangles and positions
 * such as upperPanelRect and statusPos. The last test calls the lower panel's formatting and
 * shot-clock functions directly, with no layout at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/status_local.h"
#include "display/display_local.h"
#include "remote/remote.h"
#include "status_fake.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "remote/session_state.h"

namespace {

class StatusLayoutTest : public ::testing::Test {
 protected:
  // The chat flags are global and one test sets them; left on, they would take rows off the view
  // in the others.
  void SetUp() override {
    gameState.chatVisibleF = 0;
    gameState.chatInputF = 0;
  }
  // GfxRect holds x, y, height, width, so the height comes first. StatusSplitClientArea shrinks
  // rect in place, and what is returned is the view left between the panels.
  GfxRect Split(int width, int height) {
    GfxRect rect = {0, 0, int16_t(height), int16_t(width)};
    StatusSplitClientArea(rect, GfxRect{0, 0, 0, 0});
    return rect;
  }
};

TEST_F(StatusLayoutTest, RowHeightIsAtLeastTheIconHeight) {
  struct Case {
    int textHeight, row, upper, lower;
  };
  // Row = max(text + 1, 19); upper = max(row x 3.25, text x 4.25); lower = row + 4.
  const Case cases[] = {{12, 19, 61, 23}, {20, 21, 89, 25}, {17, 19, 76, 23}};
  // With text 17 the row stays 19, but (17 + 1) x 4.25 = 76.5 beats 19 x 3.25 = 61.75, hence 76.
  // With text 20 the row is 21 and 21 x 4.25 gives 89.
  for (const Case& c : cases) {
    UseFakeMetrics(5, c.textHeight);
    EXPECT_EQ(statusRowHeight, c.row) << c.textHeight;
    const GfxRect view = Split(640, 480);
    EXPECT_EQ(upperPanelRect.height, c.upper) << c.textHeight;
    EXPECT_EQ(lowerPanelRect.height, c.lower) << c.textHeight;
    EXPECT_EQ(lowerPanelRect.y, 480 - c.lower);
    EXPECT_EQ(view.y, c.upper);
    EXPECT_EQ(view.height, 480 - c.upper - c.lower);
  }
}

TEST_F(StatusLayoutTest, MediumFontIsDroppedWhenThePanelWouldPass640) {
  // Characters of 5 pixels: 355 + 192 (reasons in the 6-pixel medium font) fits 640.
  UseFakeMetrics(5, 12);
  EXPECT_EQ(statusLargeFontIndex, FONT_STATUS_MEDIUM);
  EXPECT_EQ(reasonColumnWidth, 32 * 6);
  // 190 + 25 + 140 + 192 + 11 = 558, so the minimum height checked next is 279.
  EXPECT_EQ(statusPanel.statusPanelMinWidth, 38 * 5 + 25 + 28 * 5 + 32 * 6 + 11);
  EXPECT_EQ(statusPanel.statusPanelMinHeight, statusPanel.statusPanelMinWidth / 2);
  // Characters of 6 pixels: 421 + 224 would pass 640; the reasons go to the status font.
  UseFakeMetrics(6, 12);
  EXPECT_EQ(statusLargeFontIndex, FONT_STATUS);
  EXPECT_EQ(reasonColumnWidth, 32 * 6);
  // 228 + 25 + 168 + 192 + 11 = 624, which fits again.
  EXPECT_EQ(statusPanel.statusPanelMinWidth, 38 * 6 + 25 + 28 * 6 + 32 * 6 + 11);
  // A tiny font keeps the minimum height at 190.
  UseFakeMetrics(2, 8);
  // The width here is 76 + 25 + 56 + 96 + 11 = 264, and half of that, 132, is below the floor.
  EXPECT_EQ(statusPanel.statusPanelMinHeight, 190);
}

TEST_F(StatusLayoutTest, ShotClockBarSitsBetweenHintAndReplayRate) {
  UseFakeMetrics(5, 12);
  Split(640, 480);
  // State 100, hint 125, replay field 106 wide: W = 320 - 227 = 93, half = 93 - 19.
  EXPECT_EQ(statusPos.clockBar.x, 320 - 74);
  EXPECT_EQ(statusPos.clockBar.width, 148);
  EXPECT_EQ(statusPos.clockBar.y, lowerPanelRect.y + 3);
  EXPECT_EQ(statusPos.clockBar.height, 17);
  // A panel too narrow for the bar gives it no width, never a negative one.
  Split(400, 480);
  // Half of 400 less the same 227 and 19 would be -46.
  EXPECT_EQ(statusPos.clockBar.width, 0);
}

TEST_F(StatusLayoutTest, ChatRowsComeOffTheViewAboveTheLowerPanel) {
  UseFakeMetrics(5, 12);
  gameState.chatVisibleF = 1;
  remoteSession.chatLineHeight = 14;
  remoteSession.chatWindowHeight = 3;
  GfxRect view = Split(640, 480);
  EXPECT_EQ(remoteSession.chatPanelRect.height, 3 * 14 + 2);
  EXPECT_EQ(remoteSession.chatPanelRect.y + remoteSession.chatPanelRect.height, lowerPanelRect.y);
  EXPECT_EQ(view.y + view.height, remoteSession.chatPanelRect.y);
  gameState.chatInputF = 1;
  view = Split(640, 480);
  EXPECT_EQ(remoteSession.chatInputRect.height, 15);
  EXPECT_EQ(remoteSession.chatInputRect.y + remoteSession.chatInputRect.height, remoteSession.chatPanelRect.y);
  EXPECT_EQ(view.y + view.height, remoteSession.chatInputRect.y);
  // A window too short for any chat row keeps a view of at least one pixel.
  view = Split(640, 100);
  EXPECT_EQ(remoteSession.chatWindowMaxHeight, 0);
  EXPECT_GE(view.height, 1);
}

TEST(StatusLowerFields, ReplayRateCueAngleAndShotClock) {
  char text[16];
  const struct {
    int rate;
    const char* text;
  } rates[] = {{0, "  1  "}, {-1, "1/2"}, {-2, "1/4"}, {-3, "1/8"}};
  // A rate of -n means 1/2^n of full speed. Rate 0 is full speed, padded with blanks to five
  // characters.
  for (const auto& r : rates) {
    StatusFormatReplayRate(r.rate, text, sizeof text);
    EXPECT_STREQ(text, r.text);
  }
  EXPECT_EQ(StatusCueAngleDegrees(std::atan(1.0)), 45);
  EXPECT_EQ(StatusCueAngleDegrees(0.0), 0);

  const GfxRect bar = {100, 10, 17, 148};
  const struct {
    int remaining, width;
    COLORREF colour;
  } clocks[] = {{15, 74, STATUS_CLOCK_LEFT}, {5, 24, STATUS_CLOCK_SHORT}, {6, 29, STATUS_CLOCK_LEFT},
                {45, 148, STATUS_CLOCK_LEFT}, {-3, 0, STATUS_CLOCK_SHORT}};
  // The limit is 30 and the bar 148 wide: 5 x 148 / 30 = 24.67 is cut to 24. More time than the
  // limit fills the bar and negative time empties it. The colour changes between 6 and 5 left, and
  // the fill stays against the bar's right end, at 248.
  for (const auto& c : clocks) {
    const StatusClockFill fill = StatusShotClockFill(c.remaining, 30, bar);
    EXPECT_EQ(fill.part.width, c.width) << c.remaining;
    EXPECT_EQ(fill.part.x + fill.part.width, bar.x + bar.width) << c.remaining;
    EXPECT_EQ(fill.colour, c.colour) << c.remaining;
  }
}

}  // namespace
