#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/dialog/dialog.h"
#include "shell/dialog_helpers.h"
#include "shell/window_thread.h"

TEST(CommandLine, FileIsWhatFollowsLeadingBlanks) {
  struct Case {
    const char* line;
    const char* file;
  };
  const Case cases[] = {
      {"", ""},
      {"   \t ", ""},
      {"  \nignored", ""},
      {"\r", ""},
      {"game.bzg", "game.bzg"},
      {" \t\"/home/a b/trick.bzp\"", "\"/home/a b/trick.bzp\""},  // quotes go later
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLineFile(c.line), c.file) << c.line;
}

TEST(CommandLine, LongLinesAreKeptWhole) {
  std::string longPath(5000, 'x');
  EXPECT_EQ(CommandLineFile(longPath), longPath);
}

TEST(StartUp, DeviceResultsChooseTheErrorDialog) {
  struct Case {
    int result, dialog;
  };
  const Case cases[] = {{-1, 214}, {-2, 368}, {-3, 392}, {0, 0}, {-4, 0}};
  for (const Case& c : cases) EXPECT_EQ(StartupErrorDialogId(c.result), c.dialog) << c.result;
}

TEST(DialogHelpers, ParseDlgNumber) {
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {{"  42abc", 42}, {"-5", 0}, {"", 0}, {"007", 7}, {"99999999999", 2147483647}};
  for (const Case& c : cases) {
    std::snprintf(dialogText, sizeof(dialogText), "%s", c.text);
    EXPECT_EQ(ParseDlgNumber(), c.value) << c.text;
  }
}

TEST(DialogHelpers, CentredDialogStaysOnTheScreen) {
  WinRect screen{0, 0, 1024, 768};
  WinRect dialog{0, 0, 200, 100};
  struct Case {
    WinRect over;
    int dx, dy;
    WinRect expected;
  };
  const Case cases[] = {
      {{0, 0, 640, 480}, 0, 0, {220, 190, 420, 290}},
      {{0, 0, 640, 480}, 10, -5, {230, 185, 430, 285}},
      {{-300, -300, -100, -200}, 0, 0, {0, 0, 200, 100}},         // negative corner becomes 0
      {{900, 700, 1100, 800}, 0, 0, {824, 668, 1024, 768}},       // pulled back inside
  };
  for (const Case& c : cases) {
    WinRect r = CenteredDialogRect(dialog, c.over, screen, c.dx, c.dy);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST(DialogHelpers, SizedDialogScalesAllButTheFixedParts) {
  WinRect screen{0, 0, 1024, 768};
  // 0.5 of a 640 wide window: 320 wide; scale 320 / (220 - 20); height 10 + 90 * 1.6 = 154.
  WinRect r = SizedDialogRect({0, 0, 220, 100}, 0.5, 20, 10, {0, 0, 640, 480}, screen);
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_EQ(r.bottom - r.top, 154);
  EXPECT_EQ(r.left, 160);
}
