/*
 * Checks the game setup rules by calling them directly, with no dialog open: which games and
 * tables a play mode allows, the default game and goals, how typed numbers are read and bounded,
 * and when no match is in progress. Several tests walk a table of cases and add the case to the
 * failure message. The last test turns to the scene files of the tables.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/table_kind.h"
#include "rules/match_state.h"
#include "shell/table_scene.h"

namespace {

// The game types a play mode and a table offer, as "1 2 3 ...".
std::string Allowed(int playMode, int tableKind, int remoteSideToPlay = 0) {
  // Tries each type below GAME_TYPE_COUNT in rising order and puts a blank before all but the
  // first, so the result can be compared as one string, such as "17 18 19 20".
  std::string out;
  for (int t = GAME_STRAIGHT_POOL; t < GAME_TYPE_COUNT; ++t)
    if (GameAllowed(playMode, tableKind, t, remoteSideToPlay)) out += (out.empty() ? "" : " ") + std::to_string(t);
  return out;
}

// Types 17 and 18 belong to the billiards table and 1 to 16 to the others, while 19 and 20 appear
// in every row. The computer also drops 8 and 12, and a remote side to play leaves just 19 and 20.
TEST(GameSetupRulesTest, AllowedGamesByPlayModeAndTable) {
  const std::string pool = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 19 20";
  struct Case {
    int playMode, tableKind, remote;
    std::string allowed;
  } cases[] = {
      {PLAY_TRICK_SHOTS, TABLE_CHAMP_POOL, 0, pool},
      {PLAY_TWO_PLAYERS, TABLE_BAR_POOL, 0, pool},
      {PLAY_PRACTICE, TABLE_SNOOKER, 0, pool},
      {PLAY_TWO_PLAYERS, TABLE_BILLIARDS, 0, "17 18 19 20"},
      {PLAY_COMPUTER, TABLE_CHAMP_POOL, 0, "1 2 3 4 5 6 7 9 10 11 13 14 15 16 19 20"},
      {PLAY_COMPUTER, TABLE_BILLIARDS, 0, "19 20"},
      {PLAY_REMOTE, TABLE_CHAMP_POOL, 0, pool},
      {PLAY_REMOTE, TABLE_CHAMP_POOL, 1, "19 20"},
      {PLAY_SHARK_SKINS, TABLE_CHAMP_POOL, 0, "19 20"},
      {PLAY_SHARK_SKINS, TABLE_BILLIARDS, 0, "19 20"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Allowed(c.playMode, c.tableKind, c.remote), c.allowed) << c.playMode << "/" << c.tableKind;
}

// Against the computer nine-ball is allowed and wins. The billiards table does not offer it, so
// the lowest of 17 to 20 is taken, and for Shark Skins the lower of 19 and 20.
TEST(GameSetupRulesTest, DefaultChoiceIsNineBallElseTheLowestAllowed) {
  EXPECT_EQ(DefaultGameChoice(PLAY_COMPUTER, TABLE_CHAMP_POOL, 0), GAME_NINE_BALL);
  EXPECT_EQ(DefaultGameChoice(PLAY_TWO_PLAYERS, TABLE_BILLIARDS, 0), GAME_THREE_CUSHION);
  EXPECT_EQ(DefaultGameChoice(PLAY_SHARK_SKINS, TABLE_CHAMP_POOL, 0), GAME_FOUR_BALL_DEMO);  // no game button
}

TEST(GameSetupRulesTest, ComputerAndSharkSkinsLeaveTheCaromTable) {
  // The loop counts through the play modes, so it relies on their values being consecutive from
  // trick shots to Shark Skins.
  for (int mode = PLAY_TRICK_SHOTS; mode <= PLAY_SHARK_SKINS; ++mode) {
    bool expected = !(mode == PLAY_COMPUTER || mode == PLAY_SHARK_SKINS);
    EXPECT_EQ(TableAllowsPlayMode(TABLE_BILLIARDS, mode) != 0, expected) << mode;
    EXPECT_TRUE(TableAllowsPlayMode(TABLE_CHAMP_POOL, mode));
  }
}

// For the games tried here, GoalMarker gives back the game type itself or GOAL_MARKER_NONE.
TEST(GameSetupRulesTest, GoalFieldsAndShotClock) {
  EXPECT_EQ(DefaultPointsGoal(GAME_STRAIGHT_POOL), 100);
  EXPECT_EQ(DefaultPointsGoal(GAME_THREE_CUSHION), 15);
  EXPECT_EQ(DefaultPointsGoal(GAME_ONE_CUSHION), 25);
  EXPECT_EQ(GoalMarker(GAME_STRAIGHT_POOL), GAME_STRAIGHT_POOL);
  EXPECT_EQ(GoalMarker(GAME_BANK_POOL), GOAL_MARKER_NONE);
  EXPECT_EQ(GoalMarker(GAME_ONE_CUSHION), GAME_ONE_CUSHION);
  for (int mode = PLAY_TRICK_SHOTS; mode <= PLAY_SHARK_SKINS; ++mode)
    EXPECT_EQ(ShotClockAllowed(mode) != 0, mode != PLAY_TRICK_SHOTS && mode != PLAY_SHARK_SKINS) << mode;
}

// Each text is first parsed and then bounded for its field. "-5" stops at the minus sign and gives
// 0, which the clock length accepts. For the extensions 128 is kept, but 200 becomes 0 and not the
// limit.
TEST(GameSetupRulesTest, EditsAreReadAndClampedToTheirFields) {
  struct Case {
    const char* text;
    int field;
    int value;
  } cases[] = {
      {"0", SETUP_GAMES_PER_MATCH, 1},
      {"  7", SETUP_GAMES_PER_MATCH, 7},
      {"150", SETUP_GAMES_PER_MATCH, 99},  // the game file holds at most 99
      {"0", SETUP_POINTS_GOAL, 1},
      {"99999", SETUP_POINTS_GOAL, 32767},
      {"3", SETUP_CLOCK_SECONDS, 5},
      {"4000000", SETUP_CLOCK_SECONDS, 32767},
      {"200", SETUP_CLOCK_EXTENSIONS, 0},
      {"128", SETUP_CLOCK_EXTENSIONS, 128},
      {"70000", SETUP_CLOCK_LENGTH, 32767},
      {"-5", SETUP_CLOCK_LENGTH, 0},  // no sign: no digits
      {"12ab", SETUP_GAMES_PER_MATCH, 12},
      {"123456789", SETUP_POINTS_GOAL, 32767},  // seven characters are read: 1234567
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClampSetupField(c.field, ParseSetupNumber(c.text)), c.value) << c.text << " field " << c.field;
  // Parsing is checked alone here because the clamp hides it: any number above 32767 would give
  // the same points goal. Only this line proves that reading stops after 1234567.
  EXPECT_EQ(ParseSetupNumber("123456789"), 1234567);
  EXPECT_EQ(ParseSetupNumber("  42xy"), 42);
}

// Two things must hold together: flags of 0x01, and either no games won or one side at perMatch.
// With 5 to a match, 2:1 is still under way and 5:3 is decided, yet 5:0 with flags 0x02 still
// counts as in progress.
TEST(GameSetupRulesTest, NoMatchInProgress) {
  struct Case {
    int flags, won0, won1, perMatch, expected;
    const char* what;
  } cases[] = {
      {0x01, 0, 0, 5, 1, "break pending, nobody has won"},
      {0x01, 2, 1, 5, 0, "break pending in the middle of a match"},
      {0x01, 5, 3, 5, 1, "the match is decided"},
      {0x01, 1, 5, 5, 1, "the other side decided it"},
      {0x00, 0, 0, 5, 0, "a rack is being played"},
      {0x02, 5, 0, 5, 0, "ball in hand after the match point"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NoMatchInProgressFor(c.flags, c.won0, c.won1, c.perMatch), c.expected) << c.what;
}

// The second argument selects the file variant: 0 gives a name ending in _16 and 1 one ending in
// _d3d. Kinds 0 and 5 lie just outside the range; they give an empty string, not a null pointer,
// and loading them returns 0.
TEST(TableSceneTest, SceneFilesByKindAndRenderer) {
  char path[512];
  // Only the end of the path is compared, so the test does not depend on the folder in front of
  // it.
  EXPECT_NE(std::string(TableScenePath(1, 0, path, sizeof path)).find("/data/scene/backroom_16.scn"),
            std::string::npos);
  EXPECT_NE(std::string(TableScenePath(3, 1, path, sizeof path)).find("/data/scene/hawg_pen_d3d.scn"),
            std::string::npos);
  EXPECT_NE(std::string(TableScenePath(4, 0, path, sizeof path)).find("corner_room_16.scn"), std::string::npos);
  EXPECT_STREQ(TableScenePath(0, 0, path, sizeof path), "");
  EXPECT_STREQ(TableScenePath(5, 0, path, sizeof path), "");
  EXPECT_EQ(LoadTableScene(0, 1), 0);
  EXPECT_EQ(LoadTableScene(5, 1), 0);
}

}  // namespace
