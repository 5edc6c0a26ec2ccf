/*
 * Tests PollInput, which in one pass reads the mouse and the keyboard, leaves movement and at most
 * one command in gameState, and posts private messages to the main window. The two read hooks are
 * replaced by fakes that take scripted input from queues, and RecordingProc collects what reaches
 * the window. A test fills the queues, runs a pass, then looks at gameState and at the messages.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "core/playback.h"
#include "game/game.h"
#include "platform/window/window.h"
#include "rules/match_state.h"
#include "shell/thread_messages.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "rules/rules_state.h"

namespace {

struct MouseRead {
  int dx, dy, buttons;
};
std::deque<MouseRead> mouseReads;
std::deque<int> keyReads;

// An empty queue reads as no movement and no buttons, so a pass without a scripted read looks like
// a release of every button.
int FakeMouse(int* dx, int* dy, int) {
  MouseRead r = mouseReads.empty() ? MouseRead{0, 0, 0} : mouseReads.front();
  if (!mouseReads.empty()) mouseReads.pop_front();
  *dx = r.dx;
  *dy = r.dy;
  return r.buttons;
}
int FakeKey() {
  if (keyReads.empty()) return 0;
  int k = keyReads.front();
  keyReads.pop_front();
  return k;
}

std::vector<WindowMessage> posted;
intptr_t RecordingProc(const WindowMessage& m) {
  posted.push_back(m);
  return 0;
}

class PollInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    ASSERT_TRUE(WindowAppInit(1, argv));
    if (!MainWindowExists()) {
      ASSERT_TRUE(CreateMainWindow("test", {0, 0, 320, 240}, RecordingProc));
    }
  }
  void SetUp() override {
    pollReadMouse = FakeMouse;
    pollReadKey = FakeKey;
    mouseReads.clear();
    keyReads.clear();
    gameState.lastMouseButtons = 0;
    gameState.ignoreMouseF = gameState.ignoreKeyF = 0;
    gameState.remapModeF = 0;
    simState.finishShotF = 0;
    simState.playbackMode = 0;
    gameState.playState = PS_AIM;
    // Messages left over from an earlier test are delivered first and then dropped; clearing
    // before the pump would let them into this test's list.
    PumpWindowEvents();
    posted.clear();
  }
  // The private messages this pass posted to the main window.
  std::vector<WindowMessage> Posted(unsigned message) {
    // Posted messages reach RecordingProc only when the events are pumped. The whole list is
    // cleared afterwards, so a second call counts just the newer ones.
    PumpWindowEvents();
    std::vector<WindowMessage> out;
    for (const WindowMessage& m : posted)
      if (m.message == message) out.push_back(m);
    posted.clear();
    return out;
  }
};

}  // namespace

TEST_F(PollInputTest, AButtonWinsOverAKeyOfTheSamePass) {
  // The button is still down in the second read, so it is no change, and the waiting key gets its
  // turn.
  mouseReads = {{0, 0, 1}, {0, 0, 1}};
  keyReads = {0x1E};
  EXPECT_EQ(PollInput(), 1);
  EXPECT_EQ(gameState.pendingCommand, KEY_MOUSE1);
  EXPECT_EQ(PollInput(), 1);
  EXPECT_EQ(gameState.pendingCommand, 0x1E);  // the key waited for the next pass
}

// A command comes only when the set differs from the last pass. Going from 1 to 3 gives KEY_MOUSE1
// again, though that button was already down; the repeated 3 gives nothing, and 6 gives
// KEY_MOUSE2, the lower of the two held.
TEST_F(PollInputTest, ButtonSetChangesGiveTheLowestHeldButton) {
  struct Step {
    int buttons, command;
  };
  const Step steps[] = {{1, KEY_MOUSE1}, {3, KEY_MOUSE1}, {3, 0}, {2, KEY_MOUSE2},
                        {6, KEY_MOUSE2}, {4, KEY_MOUSE3}, {0, 0}};
  for (const Step& s : steps) {
    mouseReads = {{0, 0, s.buttons}};
    PollInput();
    EXPECT_EQ(gameState.pendingCommand, s.command) << s.buttons;
  }
}

// The flag lasts for one pass: PollInput clears it, and the next read of 5 comes through.
TEST_F(PollInputTest, IgnoredMouseDropsMovementAndButtons) {
  gameState.ignoreMouseF = 1;
  mouseReads = {{5, -3, 1}};
  EXPECT_EQ(PollInput(), 0);
  EXPECT_EQ(gameState.mouseDeltaX, 0);
  EXPECT_EQ(gameState.pendingCommand, 0);
  EXPECT_EQ(gameState.ignoreMouseF, 0);
  mouseReads = {{5, -3, 0}};
  EXPECT_EQ(PollInput(), 1);
  EXPECT_EQ(gameState.mouseDeltaX, 5);
}

TEST_F(PollInputTest, AltKeyEntersMenuModeAndFinishesALocalShot) {
  rulesState.playMode = PLAY_TWO_PLAYERS;
  simState.playbackMode = 1;
  keyReads = {KEY_ALT | 0x21};
  PollInput();
  EXPECT_EQ(gameState.pendingCommand, KEY_ALT | 0x21);  // the key is kept
  EXPECT_EQ(simState.finishShotF, 1);
  EXPECT_EQ(Posted(WM_USER_MENU_MODE).size(), 1u);

  // Reset so that the remote pass has to leave it at 0 by itself.
  simState.finishShotF = 0;
  rulesState.playMode = PLAY_REMOTE;  // a remote shot is never cut short
  keyReads = {KEY_ALT | 0x21};
  PollInput();
  EXPECT_EQ(simState.finishShotF, 0);
  EXPECT_EQ(Posted(WM_USER_MENU_MODE).size(), 1u);
  simState.playbackMode = 0;
  rulesState.playMode = PLAY_TWO_PLAYERS;
}

// In remap mode the key travels in the message's lParam and never becomes a command. Ctrl and
// Shift may be combined with a key, but a modifier alone, Alt with a key, and the plain codes 28,
// 156 and 15 are refused.
TEST_F(PollInputTest, RemapModePassesOnlyBindableKeys) {
  gameState.remapModeF = 1;
  struct Case {
    int key;
    bool passed;
  };
  const Case cases[] = {{0x1E, true},         {KEY_CTRL | 0x3E, true}, {28, false},
                        {156, false},         {15, false},             {KEY_ALT | 0x1E, false},
                        {KEY_CTRL, false},    {KEY_SHIFT, false},      {KEY_SHIFT | 0x10, true}};
  for (const Case& c : cases) {
    keyReads = {c.key};
    EXPECT_EQ(PollInput(), 0);
    EXPECT_EQ(gameState.pendingCommand, 0);
    std::vector<WindowMessage> remaps = Posted(WM_USER_REMAP_KEY);
    ASSERT_EQ(remaps.size(), c.passed ? 1u : 0u) << c.key;
    if (c.passed) {
      EXPECT_EQ(remaps[0].lParam, c.key);
    }
  }
}
