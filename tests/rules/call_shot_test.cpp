/*
 * Tests the choice of a called ball and pocket in the call-shot dialog. Clicks change the
 * selection in rulesState and return what the dialog should do next: redraw, enable OK or post an
 * event. Further tests cover a call made by the computer, which closes on a timer, and one
 * arriving from a remote player, which is range-checked. Commands sent to the dialog are caught by
 * a callback, so no window is needed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game_fixture.h"
#include "rules/rules_state.h"

namespace {

// Kept at namespace scope so that the callbacks, lambdas without captures, can append to it.
std::vector<int> commands;

void StageDialog(int type, int creationParam, int ball = -1) {
  StageGame(type);
  // The selection is set before the dialog opens, with -1 for nothing chosen. The callback is
  // attached after opening, so a test sees just the commands its own steps cause.
  rulesState.calledBall = ball;
  rulesState.calledPocket = -1;
  rulesState.callShotDialogF = 1;
  commands.clear();
  OpenCallShotDialog(creationParam);
  callShotDialogCommand = [](int c) { commands.push_back(c); };
}

void EndDialog() {
  CloseCallShotState();
  // The callback is removed so that a later test does not write into this list.
  callShotDialogCommand = nullptr;
}

// Click numbers below 23 are balls, and 23 + n is pocket n, so 27 selects pocket 4. OK stays
// disabled until the pocket is known.
TEST(CallShot, EightPresetLeavesOnlyThePocketToChoose) {
  StageDialog(GAME_EIGHT_BALL, 0, 8);
  CallShotClickResult r = CallShotClick(3);  // a ball: ignored, the 8 stays
  EXPECT_EQ(rulesState.calledBall, 8);
  EXPECT_EQ(r.redraw, 0);
  EXPECT_EQ(r.okEnabled, 0);
  EXPECT_EQ(r.postEvent, 1);
  r = CallShotClick(23 + 4);
  EXPECT_EQ(rulesState.calledPocket, 4);
  EXPECT_EQ(r.redraw, 1);
  EXPECT_EQ(r.okEnabled, 1);
  EndDialog();
}

// Pockets 2 and 3 are accepted and enable OK without a ball; the other picks leave -1.
TEST(CallShot, PickYourPocketTakesOnlyTheFootPockets) {
  struct Case {
    int picked;
    int pocket;
    int ok;
  } cases[] = {{23 + 0, -1, 0}, {23 + 4, -1, 0}, {23 + 5, -1, 0}, {23 + 2, 2, 1}, {23 + 3, 3, 1}, {7, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picked);
    StageDialog(GAME_ONE_POCKET, 1);
    const CallShotClickResult r = CallShotClick(c.picked);
    EXPECT_EQ(rulesState.calledPocket, c.pocket);
    EXPECT_EQ(rulesState.calledBall, -1);
    EXPECT_EQ(r.okEnabled, c.ok);
    EndDialog();
  }
}

TEST(CallShot, SnookerNominatesABallBelowSevenWithoutAPocket) {
  StageDialog(GAME_SNOOKER, 0);
  CallShotClickResult r = CallShotClick(9);  // a red
  EXPECT_EQ(rulesState.calledBall, -1);
  EXPECT_EQ(r.okEnabled, 0);
  r = CallShotClick(23 + 1);
  EXPECT_EQ(rulesState.calledPocket, -1);
  r = CallShotClick(3);
  EXPECT_EQ(rulesState.calledBall, 3);
  // The nominated ball alone is enough for OK, since no pocket can be chosen here.
  EXPECT_EQ(r.okEnabled, 1);
  EndDialog();
}

TEST(CallShot, ClicksSelectNothingOutsideTheLocalPlayersDialogOrDuringARepaint) {
  StageDialog(GAME_STRAIGHT_POOL, 0);
  rulesState.callShotDialogF = 0;
  CallShotClickResult r = CallShotClick(5);
  EXPECT_EQ(rulesState.calledBall, -1);
  // A click in a dialog that is not the local player's changes nothing but still posts its event;
  // during a repaint even the event is held back.
  EXPECT_EQ(r.postEvent, 1);
  rulesState.callShotDialogF = 1;
  rulesState.callShotDialog.repainting = 1;
  r = CallShotClick(5);
  EXPECT_EQ(rulesState.calledBall, -1);
  EXPECT_EQ(r.postEvent, 0);
  rulesState.callShotDialog.repainting = 0;
  CallShotClick(5);
  r = CallShotClick(23 + 2);
  EXPECT_EQ(rulesState.calledBall, 5);
  EXPECT_EQ(r.okEnabled, 1);
  EndDialog();
}

TEST(CallShot, ComputerDialogClosesItselfAfterThreeSeconds) {
  StageGame(GAME_STRAIGHT_POOL, PLAY_COMPUTER);
  fakeLog.now = 10000;
  rulesState.callShotDialogF = 1;
  ShowComputerCallShot(4, 2, 0);
  EXPECT_EQ(rulesState.calledBall, 4);
  EXPECT_EQ(rulesState.calledPocket, 2);
  EXPECT_EQ(rulesState.callShotTimerF, 1);
  // The clock is in milliseconds: 10000 + 3000 = 13000.
  EXPECT_EQ(rulesState.callShotDeadline, 13000u);
  EXPECT_EQ(rulesState.callShotDialogF, 0);
  EXPECT_EQ(gameLog.menuModeEntered, 1);
  EXPECT_EQ(gameLog.opponentDialogKind, 0);

  commands.clear();
  callShotDialogCommand = [](int c) { commands.push_back(c); };
  CloseCallShotDialog();
  EXPECT_EQ(rulesState.callShotTimerF, 0);
  ASSERT_EQ(commands.size(), 1u);
  // Closing must stop the timer and send OK exactly once, as if the player had confirmed.
  EXPECT_EQ(commands[0], CALL_SHOT_COMMAND_OK);
  callShotDialogCommand = nullptr;
}

TEST(CallShot, RemoteSelectionOutsideTheTableIsRefused) {
  StageDialog(GAME_STRAIGHT_POOL, 0);
  SetCallShotSelection(5, 1);
  EXPECT_EQ(rulesState.calledBall, 5);
  EXPECT_EQ(rulesState.calledPocket, 1);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], CALL_SHOT_COMMAND_PAINT);
  // Each pair has one value out of range: ball 23 is one too high and -2 is below the -1 for none,
  // pocket 6 is one past the last and -7 is negative. Neither half of a bad pair may be stored.
  for (const auto& bad : {std::pair{23, 1}, std::pair{-2, 1}, std::pair{5, 6}, std::pair{5, -7}}) {
    SetCallShotSelection(bad.first, bad.second);
    EXPECT_EQ(rulesState.calledBall, 5);
    EXPECT_EQ(rulesState.calledPocket, 1);
  }
  CancelCallShotDialog();
  EXPECT_EQ(commands.back(), CALL_SHOT_COMMAND_CANCEL);
  EndDialog();
  SetCallShotSelection(7, 2);  // no dialog open
  EXPECT_EQ(rulesState.calledBall, 5);
}

TEST(CallShot, RemoteDialogOpensOnlyWhileActive) {
  StageGame(GAME_STRAIGHT_POOL, PLAY_REMOTE);
  rulesState.calledBall = 3;
  gameLog.appActive = 0;
  ShowRemoteCallShot(2);
  EXPECT_EQ(gameLog.opponentDialogKind, -1);
  // While the application is inactive the old selection stays at 3; opening the dialog later
  // resets it to -1.
  EXPECT_EQ(rulesState.calledBall, 3);
  gameLog.appActive = 1;
  ShowRemoteCallShot(2);
  EXPECT_EQ(gameLog.opponentDialogKind, 2);
  EXPECT_EQ(rulesState.calledBall, -1);
}

}  // namespace
