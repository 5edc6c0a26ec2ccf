/*
 * Sends menu command ids straight to MainWndCommand and checks what comes out: the messages posted
 * to the game, the dialogs opened and the request to leave menu mode. The fixture puts RecordPost
 * in gamePostHook and ScriptedDialog behind the dialog backend, so no dialog waits for a user, and
 * both write to the file-level vectors that the tests read. What a command does can depend on the
 * published MenuState, so a test sets that first, then queues its answers, then sends the command.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../test_window.h"
#include "display/ddraw.h"
#include "game/device_startup.h"
#include "host/game_messages.h"
#include "platform/dialog/dialog.h"
#include "rules/shot_eval.h"
#include "shell/menu_commands.h"
#include "shell/menus.h"
#include "shell/thread_messages.h"
#include "shell/window_thread.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "shell/shell_state.h"

namespace {

std::vector<std::string> posted;  // "GM_x(wParam)" in order
std::vector<int> dialogs;
std::vector<int> answers;  // scripted dialog results, then 1

// A message missing from this switch gets nullptr and RecordPost drops it, so a newly posted GM_
// message has to be added here before any expected string can show it.
const char* Name(int m) {
  switch (m) {
    case GM_RERACK: return "RERACK";
    case GM_CHANGE_TURN: return "CHANGE_TURN";
    case GM_SPOT_ONE_BALL: return "SPOT_ONE_BALL";
    case GM_BALL_IN_HAND: return "BALL_IN_HAND";
    case GM_PUT_CUE_IN_KITCHEN: return "KITCHEN";
    case GM_REMOVE_STATUS_ALERT: return "ALERT_OFF";
    case GM_MOMENTARY_OVERHEAD: return "OVERHEAD";
    case GM_QUIT_MATCH: return "QUIT_MATCH";
    case GM_STALEMATE: return "STALEMATE";
    case GM_DESKTOPWINDOW: return "DESKTOP";
    case GM_FULLSCREEN: return "FULLSCREEN";
    case GM_KIBITZ_SHOT: return "KIBITZ";
    case GM_PLAY_MOVIES: return "PLAY_MOVIES";
    default: return nullptr;  // window messages forwarded meanwhile are not of interest
  }
}

bool RecordPost(int message, uint32_t wParam, int32_t, const std::string&) {
  if (const char* n = Name(message)) posted.push_back(std::string(n) + "(" + std::to_string(wParam) + ")");
  return true;
}
// Answers are taken from the front, one for each dialog opened. With none queued the result is 1,
// which the confirmation test uses as OK.
int ScriptedDialog(const DialogForm& form) {
  dialogs.push_back(form.dialogId);
  if (answers.empty()) return 1;
  int r = answers.front();
  answers.erase(answers.begin());
  return r;
}

std::string Joined() {
  std::string out;
  // The separator is left out only while out is still empty, so two posts give "RERACK(0)
  // CHANGE_TURN(0)" and no posts give an empty string.
  for (const std::string& p : posted) out += (out.empty() ? "" : " ") + p;
  return out;
}

class MenuCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureTestWindow());
    hostState.windowThreadId = std::this_thread::get_id();
    keptHook_ = gamePostHook;
    gamePostHook = RecordPost;
    hostState.gameThreadRunning = true;
    SetDialogBackend(ScriptedDialog);
    posted.clear();
    dialogs.clear();
    answers.clear();
    windowThreadState.resumeRequestF = 0;
    hostState.gdiModeF = 1;  // in menu mode, as after choosing from the menu
    MenuState s{};
    s.published = 1;
    s.playMode = PLAY_TWO_PLAYERS;
    s.gameType = GAME_NINE_BALL;
    SetMenuState(s);
  }
  void TearDown() override {
    SetDialogBackend(nullptr);
    // Lowered before the hook is put back, the reverse of SetUp, so the flag is never up without
    // the recorder in place.
    hostState.gameThreadRunning = false;
    gamePostHook = keptHook_;
    hostState.gdiModeF = 0;
  }
  bool (*keptHook_)(int, uint32_t, int32_t, const std::string&) = nullptr;
};

// Each row sends one command under one game type, answers its dialog and lists the expected posts
// in order. OVERHEAD(0) comes before the messages of the choice, so the view is restored before
// the answer is acted on. The game type can matter as well: CMD_ILLEGAL_BREAK answered 1038 posts
// KITCHEN(0) in rotation but not in nine-ball.
TEST_F(MenuCommandsTest, RuleChoicesPostTheAnswerWithTheOverheadViewAroundTheDialog) {
  struct Case {
    int id, gameType, answer, dialog;
    const char* posts;
  } cases[] = {
      {CMD_EIGHT_ON_BREAK, GAME_NINE_BALL, 1037, 153, "OVERHEAD(1) OVERHEAD(0) RERACK(0)"},
      {CMD_EIGHT_ON_BREAK, GAME_NINE_BALL, 1038, 153, "OVERHEAD(1) OVERHEAD(0) SPOT_ONE_BALL(8)"},
      {CMD_BALL_OFF_ON_BREAK, GAME_NINE_BALL, 1037, 153, "OVERHEAD(1) OVERHEAD(0) BALL_IN_HAND(0)"},
      {CMD_ILLEGAL_BREAK_OPTIONS, GAME_NINE_BALL, 1038, 213,
       "OVERHEAD(1) OVERHEAD(0) RERACK(0) CHANGE_TURN(0) ALERT_OFF(0)"},
      {CMD_ILLEGAL_BREAK_OPTIONS, GAME_NINE_BALL, 1, 213, "OVERHEAD(1) OVERHEAD(0) ALERT_OFF(0)"},
      {CMD_ILLEGAL_BREAK, GAME_ROTATION, 1038, 216, "OVERHEAD(1) OVERHEAD(0) KITCHEN(0) ALERT_OFF(0)"},
      {CMD_ILLEGAL_BREAK, GAME_NINE_BALL, 1038, 216, "OVERHEAD(1) OVERHEAD(0) ALERT_OFF(0)"},
      {CMD_ILLEGAL_BREAK, GAME_NINE_BALL, 1037, 216, "OVERHEAD(1) OVERHEAD(0) RERACK(1) ALERT_OFF(0)"},
      {CMD_FREE_SHOT_FOUL, GAME_SNOOKER, 1037, 327, "OVERHEAD(1) OVERHEAD(0) KITCHEN(0)"},
      {CMD_ROTATION_FOUL, GAME_NINE_BALL, 1037, 366, "OVERHEAD(1) OVERHEAD(0) CHANGE_TURN(0) ALERT_OFF(0)"},
      {CMD_RERACK_AND_PASS, GAME_NINE_BALL, 1037, 364, "OVERHEAD(1) OVERHEAD(0) RERACK(1) CHANGE_TURN(0) ALERT_OFF(0)"},
      // The cowboy re-rack always re-racks; only the button decides who breaks.
      {CMD_COWBOY_ILLEGAL_BREAK, GAME_NINE_BALL, 1037, 3, "OVERHEAD(1) OVERHEAD(0) RERACK(1) ALERT_OFF(0)"},
      {CMD_COWBOY_ILLEGAL_BREAK, GAME_NINE_BALL, 1038, 3,
       "OVERHEAD(1) OVERHEAD(0) RERACK(1) CHANGE_TURN(0) ALERT_OFF(0)"},
      {CMD_COWBOY_ILLEGAL_BREAK, GAME_NINE_BALL, 0, 3, "OVERHEAD(1) OVERHEAD(0) RERACK(1) CHANGE_TURN(0) ALERT_OFF(0)"},
      {CMD_CRIBBAGE_FOUL, GAME_NINE_BALL, 1037, 381, "OVERHEAD(1) OVERHEAD(0) KITCHEN(0) ALERT_OFF(0)"},
      {CMD_TRACKING_WARNING, GAME_NINE_BALL, 1, 394, ""},
  };
  for (const Case& c : cases) {
    MenuState s = ReadMenuState();
    s.gameType = c.gameType;
    SetMenuState(s);
    posted.clear();
    dialogs.clear();
    answers = {c.answer};
    // Put back to 0 for each row; a 1 left by the row before would let the last check pass without
    // this command asking for anything.
    windowThreadState.resumeRequestF = 0;
    EXPECT_EQ(MainWndCommand(c.id, 0), 0);
    EXPECT_EQ(Joined(), c.posts) << c.id << " answered " << c.answer;
    // Fatal on a mismatch, because dialogs[0] is read next and must exist.
    ASSERT_EQ(dialogs.size(), 1u) << c.id;
    EXPECT_EQ(dialogs[0], c.dialog);
    EXPECT_EQ(windowThreadState.resumeRequestF, 1) << c.id;
  }
  posted.clear();
  MainWndCommand(104, 0);
  MainWndCommand(110, 0);
  EXPECT_TRUE(posted.empty());
}

TEST_F(MenuCommandsTest, ConfirmationsActOnlyOnOk) {
  // The first quit is answered 0 and posts nothing; the second quit and the draw are answered 1
  // and post. All three still open their dialog, hence three ids below but only two messages.
  answers = {0, 1, 1};
  MainWndCommand(IDM_QUIT_MATCH, 0);
  MainWndCommand(IDM_QUIT_MATCH, 0);
  MainWndCommand(IDM_DRAW_GAME, 0);
  EXPECT_EQ(Joined(), "QUIT_MATCH(0) STALEMATE(0)");
  EXPECT_EQ(dialogs, (std::vector<int>{310, 310, 152}));
}

// The offset from IDM_DISPLAY_MODE_FIRST is the position in the mode menu: offset 2 is posted as
// FULLSCREEN(2), and offset 0 is the desktop window. Offset 3 equals displayModeMenuPos, so it
// posts nothing and asks for no resume.
TEST_F(MenuCommandsTest, DisplayModeCommands) {
  displayState.fullScreen = 1;
  gameState.displayModeMenuPos = 3;
  displayState.secondaryDeviceF = 0;
  MainWndCommand(IDM_DISPLAY_MODE_FIRST + 3, 0);  // the mode already in use
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(windowThreadState.resumeRequestF, 0);
  MainWndCommand(IDM_DISPLAY_MODE_FIRST + 2, 0);
  MainWndCommand(IDM_DISPLAY_MODE_FIRST, 0);
  EXPECT_EQ(Joined(), "FULLSCREEN(2) DESKTOP(0)");
  EXPECT_EQ(windowThreadState.resumeRequestF, 1);
  // The fixture does not reset these two globals, so they are put back here for the tests that
  // follow.
  displayState.fullScreen = 0;
  gameState.displayModeMenuPos = -1;
}

// Trick shot mode is where this item is offered for nine-ball, so here it is the game type alone
// that stops the command.
TEST_F(MenuCommandsTest, SpotPocketBallsDoesNothingInTheCaromGames) {
  for (int type : {GAME_THREE_CUSHION, GAME_ONE_CUSHION}) {
    MenuState s = ReadMenuState();
    s.playMode = PLAY_TRICK_SHOTS;
    s.gameType = type;
    SetMenuState(s);
    MainWndCommand(IDM_SPOT_POCKET_BALLS, 0);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(windowThreadState.resumeRequestF, 0);  // the game stays in menu mode
  }
}

TEST_F(MenuCommandsTest, MoviesAreHandedToTheGameThreadAndStayInMenuMode) {
  // Starts at 1 so that the commands have to clear the request; starting from 0, the last check
  // would pass with nothing done.
  windowThreadState.resumeRequestF = 1;
  MainWndCommand(40052, 0);
  MainWndCommand(40118, 0);
  EXPECT_EQ(Joined(), "PLAY_MOVIES(40052) PLAY_MOVIES(40118)");
  EXPECT_EQ(windowThreadState.resumeRequestF, 0);
}

TEST_F(MenuCommandsTest, FileFilters) {
  int count = 0;
  const FileFilterEntry* open = FileFilterEntries(FILTER_OPEN, &count);
  ASSERT_EQ(count, 4);
  EXPECT_STREQ(open[0].description, "Game, Trick Shot, Tournament Files (*.bzg; *.bzp; *.bzt)");
  // The pattern separates the extensions with bare semicolons, while the description shows a space
  // after each. The save filters below start with the one extension of their own file kind.
  EXPECT_STREQ(open[0].pattern, "*.bzg;*.bzp;*.bzt");
  EXPECT_STREQ(FileFilterEntries(FILTER_SAVE_TRICK, &count)[0].pattern, "*.bzp");
  EXPECT_STREQ(FileFilterEntries(FILTER_SAVE_TOURNAMENT, &count)[0].pattern, "*.bzt");
  EXPECT_STREQ(FileFilterEntries(FILTER_SAVE_GAME, &count)[0].pattern, "*.bzg");
}

}  // namespace
