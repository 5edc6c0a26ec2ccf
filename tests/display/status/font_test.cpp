/*
 * Checks the status fonts from the point-size arithmetic up to the live font table. The tests make
 * fonts through ForceFont and TryStatusFont, then read the results back from screenFonts,
 * savedStatusFonts, displayState and statusPanel. These are globals that outlive a test, so the
 * tests that make fonts end with DeleteScreenFonts, and the one that swaps statusTextExtent puts
 * the old function back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/font_local.h"
#include "display/display_local.h"
#include "display/gfx.h"
#include "display/status_local.h"
#include "display/display_state.h"

namespace {

// Text measured with the real font handles' average width and height, so a bigger status font
// gives a wider panel.
void FontBackedExtent(const char* text, int fontIndex, int* width, int* height) {
  int ascent = 0, descent = 0, average = 0;
  GdiGetFontMetrics(screenFonts[fontIndex], &ascent, &descent, &average);
  *width = int(std::strlen(text)) * average;
  *height = ascent + descent;
}

TEST(ScreenFonts, PointsAndPixelHeightsAt96Dpi) {
  const struct {
    int points, height;
  } cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {64, -85}};
  // A height is minus points x 96 / 72, rounded: 10 points are 13.33, so -13. The way back is 13 x
  // 72 / 96 = 9.75, which rounds to 10, so the pairs in the table survive the round trip.
  for (const auto& c : cases) {
    EXPECT_EQ(FontHeightFromPoints(c.points), c.height) << c.points;
    EXPECT_EQ(FontPointsFromHeight(c.height), c.points) << c.points;
  }
  EXPECT_EQ(MulDiv(-13, 72, 96), -10);  // -9.75 rounds away from zero
  EXPECT_EQ(MulDiv(5, 1, 2), 3);
  // A zero divisor gives -1 instead of a division fault.
  EXPECT_EQ(MulDiv(5, 1, 0), -1);
}

TEST(ScreenFonts, ForceFontSizesByScreenWidth) {
  const struct {
    int width, points;
  } cases[] = {{640, 8}, {800, 9}, {1000, 8}, {1024, 10}, {1600, 10}};
  for (const auto& c : cases) {
    // Courier and italic are planted again in each pass. Without that, the Arial and upright
    // values left by the pass before would satisfy the checks even if ForceFont had stopped
    // writing them.
    std::strcpy(displayState.statusFontPrefs.faceName, "Courier");
    displayState.statusFontPrefs.italic = 1;
    ForceFont(c.width);
    EXPECT_EQ(displayState.statusFontPrefs.points, c.points) << c.width;
    EXPECT_STREQ(displayState.statusFontPrefs.faceName, "Arial");
    EXPECT_EQ(displayState.statusFontPrefs.weight, 700);
    EXPECT_EQ(displayState.statusFontPrefs.charSet, 0);
    EXPECT_EQ(displayState.statusFontPrefs.italic, 0);
    EXPECT_EQ(displayState.statusLogFont.height, FontHeightFromPoints(c.points));
    ASSERT_NE(screenFonts[FONT_STATUS], nullptr);
  }
  // The triple grows by 2 and 6 pixels.
  int a[3], d[3], w;
  for (int i = 0; i < 3; ++i) GdiGetFontMetrics(screenFonts[i], &a[i], &d[i], &w);
  EXPECT_LT(a[0] + d[0], a[1] + d[1]);
  EXPECT_LT(a[1] + d[1], a[2] + d[2]);
  DeleteScreenFonts();
}

TEST(ScreenFonts, TooLargeStatusFontIsRefusedAndTheOldOneKept) {
  const StatusTextExtentFn savedExtent = statusTextExtent;
  statusTextExtent = FontBackedExtent;
  ForceFont(640);
  StatusLoadTexts();
  GdiFont* const before = screenFonts[FONT_STATUS];
  const int widthBefore = statusPanel.statusPanelMinWidth;

  LogFont huge = displayState.statusLogFont;
  // At 60 pixels the panel is expected to outgrow a 640-pixel screen. The refusal must leave the
  // font handle, the panel width and the empty saved slot as they were.
  huge.height = -60;
  EXPECT_EQ(TryStatusFont(huge, 640), 0);
  EXPECT_EQ(screenFonts[FONT_STATUS], before);
  EXPECT_EQ(statusPanel.statusPanelMinWidth, widthBefore);
  EXPECT_EQ(savedStatusFonts[0], nullptr);

  LogFont small = displayState.statusLogFont;
  small.height = -9;
  std::strcpy(small.faceName, "Arial");
  ASSERT_EQ(TryStatusFont(small, 640), 1);
  EXPECT_NE(screenFonts[FONT_STATUS], before);
  EXPECT_EQ(savedStatusFonts[0], before);  // kept until the game thread takes the new one
  EXPECT_LT(statusPanel.statusPanelMinWidth, widthBefore);

  // The game thread's hand-over drops the old triple and stores the setting.
  ApplyStatusFont(0, small);
  EXPECT_EQ(savedStatusFonts[0], nullptr);
  // 9 x 72 / 96 = 6.75, which rounds to 7.
  EXPECT_EQ(displayState.statusFontPrefs.points, 7);  // 9 pixels at 96 dpi
  EXPECT_STREQ(displayState.statusFontPrefs.faceName, "Arial");
  DeleteScreenFonts();
  statusTextExtent = savedExtent;
}

TEST(ScreenFonts, FaceNamesAreBounded) {
  FontPrefs prefs = {};
  // The last byte stays zero from the initialiser, so this is the longest name faceName can hold
  // with its terminator.
  std::memset(prefs.faceName, 'F', sizeof prefs.faceName - 1);
  prefs.points = 10;
  // lf starts uninitialised, so the length check below also depends on BuildLogFont writing the
  // terminator.
  LogFont lf;
  BuildLogFont(prefs, lf);
  EXPECT_EQ(std::strlen(lf.faceName), sizeof lf.faceName - 1);
  const GdiLogFont g = ToGdiLogFont(lf);
  EXPECT_EQ(std::strlen(g.faceName), sizeof g.faceName - 1);
}

}  // namespace
