/*
 * Tests what the upper panel decides to show and when both panels are redrawn. StatusUpperTest
 * fixes the text metrics and a 640 x 480 split; its tests then write the global match, rules and
 * ball state and ask one function for a banner, name, icon or label. StatusCycleTest puts counters
 * in place of the drawing and copying functions and runs whole frames, so it shows how often each
 * panel is drawn without drawing anything.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/core.h"
#include "display/display_local.h"
#include "display/status_bitmaps.h"
#include "display/status_local.h"
#include "players/players.h"
#include "rules/rules.h"
#include "shell/window_proc.h"
#include "status_fake.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "host/host_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"

namespace {

class StatusUpperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The metrics come first, because the split works from the row height they give. The rectangle
    // lists height 480 before width 640.
    UseFakeMetrics(5, 12);
    GfxRect rect = {0, 0, 480, 640};
    StatusSplitClientArea(rect, GfxRect{0, 0, 0, 0});
    std::memset(&matchState, 0, sizeof matchState);
    simState.gameType = GAME_EIGHT_BALL;
    rulesState.playMode = PLAY_TWO_PLAYERS;
    rulesState.eightBallRules = 0;
    simState.ballCount = 16;
    for (int i = 0; i < BALL_SLOTS; ++i) simState.balls[i].phase = PHASE_REST;
    std::strcpy(playersState.primaryPlayerName, "Alice");
    std::strcpy(playersState.secondaryPlayerName, "Bob");
  }
};

// The first five fields are the state fed in, the rest is what is expected. gamesOfSecond is the
// second side's count of games won, set against perMatch. The colour is compared only where a
// banner with text is expected.
struct BannerCase {
  int game, outcome, reason, perMatch, gamesOfSecond;
  int banner;
  const char* text;
  COLORREF colour;
};

TEST_F(StatusUpperTest, BannerByOutcomeAndReason) {
  // In a match of 3 games, 2 wins of the second side give GAME OVER and 3 give MATCH OVER in
  // purple. Where there is no text for a reason, such as 200 for a foul, the banner still shows
  // with an empty string. Shark Skins names no winner.
  const BannerCase cases[] = {
      {GAME_EIGHT_BALL, 0, 0, 1, 0, BANNER_NONE, "", STATUS_BANNER_YELLOW},
      {GAME_EIGHT_BALL, 1, 1, 1, 0, BANNER_GAME_OVER, "Alice WINS", STATUS_BANNER_YELLOW},
      {GAME_EIGHT_BALL, 1, 2, 3, 2, BANNER_GAME_OVER, "Bob WINS", STATUS_BANNER_YELLOW},
      {GAME_EIGHT_BALL, 1, 2, 3, 3, BANNER_MATCH_OVER, "Bob WINS", STATUS_BANNER_PURPLE},
      {GAME_EIGHT_BALL, 1, 3, 1, 0, BANNER_GAME_OVER, "Alice LOSES", STATUS_BANNER_YELLOW},
      {GAME_EIGHT_BALL, 1, 6, 1, 0, BANNER_GAME_OVER, "Bob RESIGNS", STATUS_BANNER_YELLOW},
      {GAME_EIGHT_BALL, 1, 0, 1, 0, BANNER_GAME_OVER, "DRAW DECLARED", STATUS_BANNER_YELLOW},
      {GAME_SHARK_SKINS, 1, 1, 1, 0, BANNER_GAME_OVER, "", STATUS_BANNER_YELLOW},
      {GAME_EIGHT_BALL, 2, 0, 1, 0, BANNER_FOUL, "SCRATCH", STATUS_BANNER_YELLOW},
      {GAME_EIGHT_BALL, 3, 0, 1, 0, BANNER_FOUL, "FOUL", STATUS_BANNER_YELLOW},
      {GAME_EIGHT_BALL, 3, 8, 1, 0, BANNER_FOUL, "RAIL NOT HIT", STATUS_BANNER_YELLOW},
      {GAME_EIGHT_BALL, 3, 200, 1, 0, BANNER_FOUL, "", STATUS_BANNER_YELLOW},
      {GAME_EIGHT_BALL, 4, 0, 1, 0, BANNER_MISCALL, "", STATUS_BANNER_YELLOW},
      {GAME_EIGHT_BALL, 5, 0, 1, 0, BANNER_TURN_PASSED, "", STATUS_BANNER_YELLOW},
      {GAME_EIGHT_BALL, 6, 0, 1, 0, BANNER_MATCH_OVER, "MATCH QUIT", STATUS_BANNER_PURPLE},
      {GAME_NINE_BALL, 7, 36, 1, 0, BANNER_PUSH_OUT, "PUSH OUT - SHOT CLOCK EXPIRED", STATUS_BANNER_PURPLE},
      {GAME_NINE_BALL, 7, 0, 1, 0, BANNER_PUSH_OUT, "PUSH OUT", STATUS_BANNER_PURPLE},
      {GAME_NINE_BALL, 8, 0, 1, 0, BANNER_PUSH_OUT_PASSED, "PUSH OUT PASSED", STATUS_BANNER_GREEN},
      {GAME_BANK_POOL, 9, 17, 1, 0, BANNER_ILLEGAL_SHOT, "BALL NOT BANKED CLEANLY", STATUS_BANNER_YELLOW},
      {GAME_BANK_POOL, 9, 0, 1, 0, BANNER_ILLEGAL_SHOT, "", STATUS_BANNER_YELLOW},
  };
  for (const BannerCase& c : cases) {
    simState.gameType = int16_t(c.game);
    matchState.shotOutcome = uint8_t(c.outcome);
    matchState.outcomeReason = uint8_t(c.reason);
    matchState.scoreboard[SCORE_GAMES_PER_MATCH] = int16_t(c.perMatch);
    matchState.scoreboard[SCORE_GAMES_WON + 1] = int16_t(c.gamesOfSecond);
    const StatusBannerChoice choice = StatusChooseBanner();
    SCOPED_TRACE(::testing::Message() << "outcome " << c.outcome << " reason " << c.reason);
    EXPECT_EQ(choice.banner, c.banner);
    EXPECT_STREQ(choice.text, c.text);
    if (c.banner != BANNER_NONE && c.text[0]) {
      EXPECT_EQ(choice.colour, c.colour);
    }
  }
}

TEST_F(StatusUpperTest, BannerPlacementScalesOnlyWhatDoesNotFit) {
  // Upper panel 640 x 61, reason column 192 wide.
  StatusBannerPlace p = StatusPlaceBanner(160, 30, 100, 14);
  EXPECT_FALSE(p.scaled);
  EXPECT_EQ(p.y, 5);
  // The group is centred at half the wider of picture and text, 6 pixels in from the right edge:
  // 160 beats 100, so the centre is 80 + 6 from the edge.
  EXPECT_EQ(p.x + p.width / 2, 640 - 6 - 80);
  EXPECT_EQ(p.textX, 640 - 6 - 80);
  EXPECT_EQ(p.textY, 58);

  p = StatusPlaceBanner(100, 80, 100, 14);  // taller than the panel
  EXPECT_TRUE(p.scaled);
  EXPECT_EQ(p.y, 3);
  // 47 is the panel's 61 less the text's 14. The width is 58.75 cut to 58, and the height loses
  // another 6 after scaling.
  EXPECT_EQ(p.width, 58);   // 100 x 47 / 80
  EXPECT_EQ(p.height, 41);  // 80 x 47 / 80 - 6

  p = StatusPlaceBanner(400, 20, 100, 14);  // wider than the reason column
  EXPECT_TRUE(p.scaled);
  EXPECT_EQ(p.width, 192);
  // Here the width is the limit: 20 x 192 / 400 = 9.6, cut to 9.
  EXPECT_EQ(p.height, 9);

  p = StatusPlaceBanner(0, 0, 100, 14);  // no picture: the text alone, nothing divided by 0
  EXPECT_FALSE(p.scaled);
  EXPECT_EQ(p.width, 0);
  // With no picture the text is the wider part, so the centre moves to half of its 100.
  EXPECT_EQ(p.textX, 640 - 6 - 50);
}

TEST_F(StatusUpperTest, LongNamesAreCutWithTwoDots) {
  char out[2 * STATUS_TEXT_LEN];
  const std::string longName(63, 'A');
  // The name column holds 38 characters of 5 pixels.
  StatusFormatSideName(longName.c_str(), 1, 1234, nameColumnWidth, out, sizeof out);
  // 28 letters, 2 dots and the 8 characters of the rating with its two blanks make 38. The rating
  // is kept whole and only the name gives way.
  EXPECT_EQ(std::string(out), std::string(28, 'A') + "..  (1234)");
  StatusFormatSideName(longName.c_str(), 0, 0, nameColumnWidth, out, sizeof out);
  // With the rating turned off its room goes to the name: 36 letters and 2 dots.
  EXPECT_EQ(std::string(out), std::string(36, 'A') + "..");
  StatusFormatSideName("Alice", 1, 987, nameColumnWidth, out, sizeof out);
  EXPECT_STREQ(out, "Alice  (987)");
  // Nothing fits a column of no width: every character goes, the format stays bounded.
  StatusFormatSideName(longName.c_str(), 1, 5, 0, out, sizeof out);
  EXPECT_STREQ(out, "..  (5)");
}

TEST_F(StatusUpperTest, EightBallGroupIcons) {
  matchState.lowGroupOwner = 1;  // the first side has balls 1..7
  rulesState.eightBallRules = 2;            // pub rules
  int icons[2];
  StatusGroupIcons(icons);
  EXPECT_EQ(icons[0], ICON_PUB_YELLOW);
  EXPECT_EQ(icons[1], ICON_PUB_RED);

  rulesState.eightBallRules = 0;
  // Outside pub rules the icons depend on who is at the table, so the same groups are asked for
  // once with each side shooting.
  matchState.currentPlayer = 0;
  StatusGroupIcons(icons);
  EXPECT_EQ(icons[0], 3);   // ball 4
  EXPECT_EQ(icons[1], 14);  // ball 15
  matchState.currentPlayer = 1;
  StatusGroupIcons(icons);
  EXPECT_EQ(icons[0], 6);   // ball 7
  EXPECT_EQ(icons[1], 11);  // ball 12
  // Asking for icons must leave the turn as it was, since it happens while drawing.
  EXPECT_EQ(matchState.currentPlayer, 1);

  // The first side has cleared its group: it shows the 8-ball.
  for (int b = 1; b <= 7; ++b) simState.balls[b].phase = PHASE_OFF_TABLE;
  rulesState.eightBallRules = 2;
  StatusGroupIcons(icons);
  // Icon numbers are ball numbers less 1, so 7 is the 8-ball. It replaces the group colour even
  // under pub rules, while the other side keeps its own.
  EXPECT_EQ(icons[0], 7);
  EXPECT_EQ(icons[1], ICON_PUB_RED);

  matchState.lowGroupOwner = 0;  // open table
  StatusGroupIcons(icons);
  // -1 means no icon; with no group owner neither side has one.
  EXPECT_EQ(icons[0], -1);
  EXPECT_EQ(icons[1], -1);
}

TEST_F(StatusUpperTest, BallOnIcon) {
  int icons[16];
  simState.gameType = GAME_NINE_BALL;  // with balls 1 and 2 gone
  simState.balls[1].phase = PHASE_OFF_TABLE;
  simState.balls[2].phase = PHASE_OFF_TABLE;
  ASSERT_EQ(StatusBallOnIcons(icons, 16), 1);
  // The lowest ball still on the table, as icon 3 - 1.
  EXPECT_EQ(icons[0], 2);  // ball 3

  simState.gameType = GAME_SNOOKER;  // pink on
  simState.ballCount = 22;
  matchState.ballOn = 5;
  ASSERT_EQ(StatusBallOnIcons(icons, 16), 1);
  // The snooker icons follow the order of the colours from red, and ballOn is the offset: pink is
  // 5 after red.
  EXPECT_EQ(icons[0], ICON_SNOOKER_RED + 5);
  matchState.ballOn = 255;
  // 255 stands for no ball on and yields no icon.
  EXPECT_EQ(StatusBallOnIcons(icons, 16), 0);

  simState.gameType = GAME_EIGHT_BALL;  // no ball-on icon
  EXPECT_EQ(StatusBallOnIcons(icons, 16), 0);
  simState.gameType = GAME_NINE_BALL;
  rulesState.playMode = PLAY_TRICK_SHOTS;
  // Nine-ball gave an icon above; the trick-shot mode alone takes it away.
  EXPECT_EQ(StatusBallOnIcons(icons, 16), 0);
}

TEST_F(StatusUpperTest, ColumnLabelsByGameType) {
  const char* labels[4];
  const struct {
    int game;
    const char* first;
    const char* fourth;
    int values;
  } cases[] = {{GAME_STRAIGHT_POOL, "Points", "Run", 4}, {GAME_EIGHT_BALL, "Games", nullptr, 1},
               {GAME_SNOOKER, "Points", nullptr, 3},     {GAME_BOWLLIARDS, "Frame", nullptr, 0},
               {GAME_SHARK_SKINS, "3-Ball", "Total", 0}, {GAME_ONE_POCKET, "Balls", nullptr, 2},
               {GAME_PRACTICE, nullptr, nullptr, 1}};
  // The result counts score values, not labels. Shark Skins has a first and a fourth label but
  // returns 0, while practice has no labels and returns 1. A null label marks a column without a
  // heading.
  for (const auto& c : cases) {
    EXPECT_EQ(StatusColumnLabels(c.game, labels), c.values) << c.game;
    if (c.first)
      EXPECT_STREQ(labels[0], c.first) << c.game;
    else
      EXPECT_EQ(labels[0], nullptr) << c.game;
    if (c.fourth)
      EXPECT_STREQ(labels[3], c.fourth) << c.game;
    else
      EXPECT_EQ(labels[3], nullptr) << c.game;
  }
}

// ---- redraw cycle ----------------------------------------------------------------------------

int upperDraws = 0, lowerDraws = 0, copies = 0;

// Replaces the three cycle functions with counters for the length of a test. Everything here is
// shared state, so TearDown restores the functions, the active flag and the front-buffer flag that
// one test clears.
class StatusCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = statusCycleOps;
    // The lambdas capture nothing, which is why the counters live at namespace level.
    statusCycleOps = {[] { ++upperDraws; }, [] { ++lowerDraws; }, [](const GfxRect&) { ++copies; }};
    upperDraws = lowerDraws = copies = 0;
    hostState.fAppActive = 1;
    // Repeats still owed from an earlier test would add draws to this one's counts.
    panelRepeatCount = 0;
  }
  void TearDown() override {
    statusCycleOps = saved;
    hostState.fAppActive = 0;
    displayState.DDCanBlitFromFrontBufferF = 1;
  }
  // One frame of the game in its order: pending panels are drawn first, then copied to the back
  // buffer if a copy is due.
  void Frame() {
    StatusUpdate();
    StatusCopyToBackBuffer();
  }
  StatusCycleOps saved;
};

TEST_F(StatusCycleTest, TripleBufferingDrawsOnceAndCopiesOnce) {
  displayState.DDCanBlitFromFrontBufferF = 1;
  displayState.surfaceMode = SURFACE_MODE_TRIPLE;
  StatusInvalidate();
  // Four frames are more than the work needs, so the exact counts also show that the request is
  // used up and nothing repeats.
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(upperDraws, 1);
  EXPECT_EQ(lowerDraws, 1);
  EXPECT_EQ(copies, 2);  // both panels, once
}

TEST_F(StatusCycleTest, DoubleBufferingNeedsNoCopy) {
  displayState.DDCanBlitFromFrontBufferF = 1;
  displayState.surfaceMode = SURFACE_MODE_DOUBLE;
  StatusInvalidateUpper();
  for (int i = 0; i < 4; ++i) Frame();
  // Only the upper panel was marked, so the lower one must stay at 0.
  EXPECT_EQ(upperDraws, 1);
  EXPECT_EQ(lowerDraws, 0);
  EXPECT_EQ(copies, 0);
}

TEST_F(StatusCycleTest, WithoutFrontBufferReadsThePanelsAreDrawnOnThreeFrames) {
  displayState.DDCanBlitFromFrontBufferF = 0;
  displayState.surfaceMode = SURFACE_MODE_TRIPLE;
  StatusInvalidate();
  for (int i = 0; i < 6; ++i) Frame();
  // With no copying, each panel is drawn once for each of the three buffers; the other three of
  // the six frames must add nothing.
  EXPECT_EQ(upperDraws, 3);
  EXPECT_EQ(lowerDraws, 3);
  EXPECT_EQ(copies, 0);
}

// A change made while the window is inactive (a message box over it) must still reach the
// panels once it is active again, or they go on showing the old names and banner.
TEST_F(StatusCycleTest, RequestsWhileInactiveAreDrawnOnlyOnceActiveAgain) {
  displayState.DDCanBlitFromFrontBufferF = 1;
  displayState.surfaceMode = SURFACE_MODE_DOUBLE;
  hostState.fAppActive = 0;
  StatusInvalidate();
  Frame();
  // The frame run while inactive neither draws nor uses up the request, which the next active
  // frame then serves.
  EXPECT_EQ(upperDraws + lowerDraws, 0);
  hostState.fAppActive = 1;
  Frame();
  EXPECT_EQ(upperDraws, 1);
  EXPECT_EQ(lowerDraws, 1);
}

TEST_F(StatusCycleTest, FieldUpdatesWhileInactiveMarkTheirPanel) {
  displayState.DDCanBlitFromFrontBufferF = 1;
  displayState.surfaceMode = SURFACE_MODE_DOUBLE;
  struct Case {
    void (*show)();
    int upper, lower;
  };
  const Case cases[] = {{StatusShowScores, 1, 0},     {StatusShowPushOutActive, 1, 0}, {StatusShowGameState, 0, 1},
                        {StatusShowShotClock, 0, 1},  {StatusShowReplayRate, 0, 1},    {StatusShowCueAngle, 0, 1}};
  rulesState.playMode = PLAY_TWO_PLAYERS;
  for (const Case& c : cases) {
    // Reset for each case, so a draw can be credited to the one function called in it.
    upperDraws = lowerDraws = 0;
    hostState.fAppActive = 0;
    // Called while inactive, the function can only mark its panel. The draw is seen after the
    // window becomes active, and the other panel must stay at 0.
    c.show();
    hostState.fAppActive = 1;
    Frame();
    EXPECT_EQ(upperDraws, c.upper);
    EXPECT_EQ(lowerDraws, c.lower);
  }
}

TEST_F(StatusUpperTest, SideNamesFollowThePlayMode) {
  PlayerRecord record;
  InitPlayerRecord(record, "Carol", 0, 7);
  const PlayerSeat saved = playersState.seats[0];
  // The seat points at the local record, so the saved seat goes back at the end of the test.
  playersState.seats[0] = {0, 7, &record};
  const struct {
    int mode;
    const char* second;
  } cases[] = {{PLAY_TRICK_SHOTS, "Carol"},
               {PLAY_PRACTICE, "Carol"},
               {PLAY_TWO_PLAYERS, "Player 2"},
               {PLAY_COMPUTER, "Computer Side"},
               {PLAY_REMOTE, "Remote Side"}};
  // SetUp left the names as Alice and Bob, so each expected name shows that the call wrote it. In
  // trick shots and practice a single player takes both places.
  for (const auto& c : cases) {
    rulesState.playMode = int16_t(c.mode);
    StatusSetPlayerNames();
    EXPECT_STREQ(playersState.primaryPlayerName, "Carol");
    EXPECT_STREQ(playersState.secondaryPlayerName, c.second) << c.mode;
  }
  playersState.seats[0] = saved;
}

}  // namespace
