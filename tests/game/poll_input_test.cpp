#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "core/playback.h"
#include "game/game.h"
#include "platform/window/window.h"
#include "rules/match_state.h"
#include "shell/thread_messages.h"

namespace {

struct MouseRead {
  int dx, dy, buttons;
};
std::deque<MouseRead> mouseReads;
std::deque<int> keyReads;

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
    lastMouseButtons = 0;
    ignoreMouseF = ignoreKeyF = 0;
    remapModeF = 0;
    finishShotF = 0;
    playbackMode = 0;
    playState = PS_AIM;
    PumpWindowEvents();
    posted.clear();
  }
  // The private messages this pass posted to the main window.
  std::vector<WindowMessage> Posted(unsigned message) {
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
  mouseReads = {{0, 0, 1}, {0, 0, 1}};
  keyReads = {0x1E};
  EXPECT_EQ(PollInput(), 1);
  EXPECT_EQ(pendingCommand, KEY_MOUSE1);
  EXPECT_EQ(PollInput(), 1);
  EXPECT_EQ(pendingCommand, 0x1E);  // the key waited for the next pass
}

TEST_F(PollInputTest, ButtonSetChangesGiveTheLowestHeldButton) {
  struct Step {
    int buttons, command;
  };
  const Step steps[] = {{1, KEY_MOUSE1}, {3, KEY_MOUSE1}, {3, 0}, {2, KEY_MOUSE2},
                        {6, KEY_MOUSE2}, {4, KEY_MOUSE3}, {0, 0}};
  for (const Step& s : steps) {
    mouseReads = {{0, 0, s.buttons}};
    PollInput();
    EXPECT_EQ(pendingCommand, s.command) << s.buttons;
  }
}

TEST_F(PollInputTest, IgnoredMouseDropsMovementAndButtons) {
  ignoreMouseF = 1;
  mouseReads = {{5, -3, 1}};
  EXPECT_EQ(PollInput(), 0);
  EXPECT_EQ(mouseDeltaX, 0);
  EXPECT_EQ(pendingCommand, 0);
  EXPECT_EQ(ignoreMouseF, 0);
  mouseReads = {{5, -3, 0}};
  EXPECT_EQ(PollInput(), 1);
  EXPECT_EQ(mouseDeltaX, 5);
}

TEST_F(PollInputTest, AltKeyEntersMenuModeAndFinishesALocalShot) {
  playMode = PLAY_TWO_PLAYERS;
  playbackMode = 1;
  keyReads = {KEY_ALT | 0x21};
  PollInput();
  EXPECT_EQ(pendingCommand, KEY_ALT | 0x21);  // the key is kept
  EXPECT_EQ(finishShotF, 1);
  EXPECT_EQ(Posted(WM_USER_MENU_MODE).size(), 1u);

  finishShotF = 0;
  playMode = PLAY_REMOTE;  // a remote shot is never cut short
  keyReads = {KEY_ALT | 0x21};
  PollInput();
  EXPECT_EQ(finishShotF, 0);
  EXPECT_EQ(Posted(WM_USER_MENU_MODE).size(), 1u);
  playbackMode = 0;
  playMode = PLAY_TWO_PLAYERS;
}

TEST_F(PollInputTest, RemapModePassesOnlyBindableKeys) {
  remapModeF = 1;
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
    EXPECT_EQ(pendingCommand, 0);
    std::vector<WindowMessage> remaps = Posted(WM_USER_REMAP_KEY);
    ASSERT_EQ(remaps.size(), c.passed ? 1u : 0u) << c.key;
    if (c.passed) {
      EXPECT_EQ(remaps[0].lParam, c.key);
    }
  }
}
