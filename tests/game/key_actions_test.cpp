/*
 * Drives the keyboard path from raw scan events, through the key ring and ReadKeyCode, to the play
 * state that DispatchCommand returns for a code. It also checks the action table around that path:
 * which actions each play mode masks, how keys are remapped, and which keys defer a menu command.
 * The tests work on shared globals such as gameState, rulesState and simState, so the fixture sets
 * the fields they start from. DispatchCommand answers with the next state, and the play stack
 * remembers the state to go back to.
 */
#include "control_fixture.h"
#include "game/game_links.h"
#include "remote/chat.h"

#include <string>

#include "platform/input/input.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "remote/session_state.h"
#include "rules/rules_state.h"

namespace {

class KeyActionsTest : public ControlTest {
 protected:
  // The base fixture comes first, and the keyboard must be initialised before it is acquired. The
  // zeroed fields are starting points that tests build on: with a shot clock limit or
  // noShotToReplayF set, for example, the replay key would be refused.
  void SetUp() override {
    ControlTest::SetUp();
    InputResetAll();
    InitKeyActions();
    gameState.chatInputF = 0;
    KeyboardInit();
    KeyboardAcquire(1);
    gameState.zoomKeyF = 0;
    gameState.pathPreviewF = 0;
    gameState.noShotToReplayF = 0;
    SetShotClockLimit(0);
  }
  // Undoes SetUp from the inside out: keyboard first, then the input devices, the base fixture
  // last.
  void TearDown() override {
    KeyboardTerm();
    InputResetAll();
    ControlTest::TearDown();
  }
  // Each event carries time 0, because these tests depend on the order of the keys and not on when
  // they came.
  static void Key(int scan, int pressed) { InputFeedKey(scan, pressed, 0); }
};

// A code is a scan number with modifier bits above it: 574 is 0x200 + 62, Ctrl over F4, and 0x600
// adds Shift to Ctrl. A modifier alone keeps its trailing dash, and a scan without a name, such as
// 84, gives an empty string, which std::string can take where a null pointer would be undefined.
TEST_F(KeyActionsTest, KeyCodeNames) {
  const std::pair<int, const char*> cases[] = {
      {574, "Ctrl-F4"},         {0x600 + 30, "Ctrl-Shft-A"}, {KEY_MOUSE1, "MOUSE1"},
      {KEY_MOUSE2, "MOUSE2"},   {KEY_MOUSE3, "MOUSE3"},      {0x700 | 57, "Alt-Ctrl-Shft-Space"},
      {200, "UpArrow"},         {KEY_ALT, "Alt-"},           {84, ""},
      {KEY_CTRL | 26, "Ctrl-["}, {183, "Print Screen"},       {221, "AppMenu"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(KeyCodeName(c.first)), c.second) << c.first;
}

// A modifier press is a code of its own and is then merged into later keys until its release. In
// the right Shift case, 54 down gives KEY_SHIFT, A gives KEY_SHIFT | 30, and after 54 goes up the
// same A gives plain 30.
TEST_F(KeyActionsTest, ReadKeyCodeSequences) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> events;  // scan, pressed
    std::vector<int> codes;                   // ReadKeyCode results until 0
  };
  const Case cases[] = {
      {"Ctrl-F4", {{29, 1}, {62, 1}}, {KEY_CTRL, 574}},
      {"Alt alone", {{56, 1}, {56, 0}}, {KEY_ALT}},
      {"right Shift and A", {{54, 1}, {30, 1}, {30, 0}, {54, 0}, {30, 1}}, {KEY_SHIFT, KEY_SHIFT | 30, 30}},
      {"releases are skipped", {{30, 1}, {30, 0}, {31, 1}}, {30, 31}},
  };
  for (const Case& c : cases) {
    // Without this a held key would leak into the next case: the Ctrl-F4 case never releases Ctrl,
    // so the Alt case after it would start with Ctrl still down.
    KeyboardAcquire(0);  // every key up, the buffer empty
    KeyboardAcquire(1);
    KeyBufferReset();
    for (auto [scan, pressed] : c.events) Key(scan, pressed);
    std::vector<int> got;
    for (int code; (code = ReadKeyCode()) != 0;) got.push_back(code);
    EXPECT_EQ(got, c.codes) << c.name;
  }
}

// An entry holds the scan in its high byte and 0x80 for a press. Were the oldest entry overwritten
// instead, the Ctrl press would be lost and the first code read would be a plain 30.
TEST_F(KeyActionsTest, AFullRingKeepsItsEventsAndDropsNewOnes) {
  KeyBufferReset();
  KeyRingAppend(static_cast<uint16_t>((29 << 8) | 0x80));  // Ctrl down
  for (int i = 0; i < 100; ++i) KeyRingAppend(static_cast<uint16_t>((30 << 8) | 0x80));
  KeyRingAppend(static_cast<uint16_t>(29 << 8));  // Ctrl up, dropped: the ring is full
  int presses = 0;
  int first = ReadKeyCode();
  EXPECT_EQ(first, KEY_CTRL);
  for (int code; (code = ReadKeyCode()) != 0;) {
    EXPECT_EQ(code, KEY_CTRL | 30);
    ++presses;
  }
  // The ring holds KEY_RING_SIZE - 1 entries. Ctrl takes one of them, which leaves KEY_RING_SIZE -
  // 2 for the A presses.
  EXPECT_EQ(presses, KEY_RING_SIZE - 2);
}

// The mask depends on the play mode, on whose turn it is and on playback. Against the computer,
// action 7 is enabled for player 0 and disabled for player 1; in remote play, action 11 is lost as
// soon as playback runs.
TEST_F(KeyActionsTest, ActionMasksByPlayMode) {
  struct Case {
    int mode, player, playback;
    std::vector<int> disabled, enabled;
  };
  const Case cases[] = {
      {PLAY_PRACTICE, 0, 0, {}, {5, 7, 10, 34, 39, 58}},
      {PLAY_TRICK_SHOTS, 0, 1, {7, 8, 9, 13, 14, 34, 35, 36, 38, 39, 40, 52, 53, 56, 57, 58}, {5, 10, 11}},
      {PLAY_COMPUTER, 0, 0, {5, 10, 34}, {7, 28, 39}},
      {PLAY_COMPUTER, 1, 0, {5, 7, 9, 10, 13, 28, 39, 40, 58}, {8, 11, 15}},
      {PLAY_REMOTE, 0, 0, {4, 5, 10, 34}, {2, 11, 39}},
      {PLAY_REMOTE, 1, 0, {2, 3, 4, 7, 11, 39, 58}, {8, 15}},
      {PLAY_REMOTE, 0, 1, {11, 39}, {2}},
      {PLAY_TWO_PLAYERS, 0, 0, {5, 10, 34, 58}, {52, 39}},
      {PLAY_SHARK_SKINS, 0, 0, {5, 10, 34, 52, 53, 56, 57, 58}, {39}},
  };
  for (const Case& c : cases) {
    rulesState.playMode = static_cast<int16_t>(c.mode);
    matchState.currentPlayer = static_cast<uint8_t>(c.player);
    simState.playbackMode = c.playback;
    gameState.replayMaskTurns = 0;
    ComputeActionMasks(PS_AIM);
    for (int a : c.disabled) EXPECT_FALSE(IsActionEnabled(a)) << "mode " << c.mode << " action " << a;
    for (int a : c.enabled) EXPECT_TRUE(IsActionEnabled(a)) << "mode " << c.mode << " action " << a;
  }
  simState.playbackMode = 0;
}

TEST_F(KeyActionsTest, MomentaryStatesEndWhenTheirKeyIsReleased) {
  struct Case {
    int state, scan;
  };
  // Each momentary state over PS_AIM, with its key held and then released.
  const Case cases[] = {{PS_STROKE, 31},          {PS_ENGLISH, 18},          {PS_BUTT_ANGLE, 48},
                        {PS_VIEW_CENTER, 46},     {PS_MOVE_VIEW_POINT, 47},  {PS_TRACKING_FORCE, 33},
                        {PS_MOMENTARY_OVERHEAD, 45}, {PS_MOMENTARY_USER_VIEW, 21}, {PS_BALL_IN_HAND, 50}};
  for (const Case& c : cases) {
    ClearPlayStack();
    PushPlayState(PS_AIM);
    // The command passed below is 0, so the result can come only from whether the key is held. The
    // release pops the PS_AIM pushed above, which is why the stack ends empty.
    Key(c.scan, 1);
    EXPECT_EQ(DispatchCommand(c.state, 0), c.state) << c.state;
    Key(c.scan, 0);
    EXPECT_EQ(DispatchCommand(c.state, 0), PS_AIM_START) << c.state;  // the entry of PS_AIM
    EXPECT_EQ(PlayStackDepth(), 0);
  }
}

// The same held key 47 works from PS_VIEW, but here DispatchCommand itself pushes the state to
// return to, and the release gives that state's entry, PS_VIEW_START.
TEST_F(KeyActionsTest, HoldingViewModeInViewEntersTheViewPointMove) {
  Key(47, 1);
  EXPECT_EQ(DispatchCommand(PS_VIEW, 0), PS_MOVE_VIEW_POINT);
  EXPECT_EQ(TopPlayState(), PS_VIEW);
  Key(47, 0);
  EXPECT_EQ(DispatchCommand(PS_MOVE_VIEW_POINT, 0), PS_VIEW_START);
}

// Code 31 from aiming pushes PS_AIM so that the stroke can return to it. While a ball is being
// placed, the code changes neither the state nor the stack.
TEST_F(KeyActionsTest, StrokeStickPushesTheStateExceptWhilePlacingABall) {
  EXPECT_EQ(DispatchCommand(PS_AIM, 31), PS_STROKE_START);
  EXPECT_EQ(TopPlayState(), PS_AIM);
  ClearPlayStack();
  EXPECT_EQ(DispatchCommand(PS_BALL_IN_HAND, 31), PS_BALL_IN_HAND);
  EXPECT_EQ(PlayStackDepth(), 0);
}

// A refused key shows as the unchanged PS_AIM. Against the computer a limit of 30 refuses the
// replay and a limit of 0 allows it; noShotToReplayF then refuses both undo and replay, even in
// practice.
TEST_F(KeyActionsTest, ReplayWaitsForTheShotClockInComputerPlay) {
  rulesState.playMode = PLAY_COMPUTER;
  SetShotClockLimit(30);
  EXPECT_EQ(DispatchCommand(PS_AIM, 19), PS_AIM);  // R
  EXPECT_EQ(DispatchCommand(PS_AIM, 22), PS_AIM);  // U: never against the computer
  SetShotClockLimit(0);
  EXPECT_EQ(DispatchCommand(PS_AIM, 19), PS_REPLAY_START);
  rulesState.playMode = PLAY_PRACTICE;
  EXPECT_EQ(DispatchCommand(PS_AIM, 22), PS_UNDO_START);
  gameState.noShotToReplayF = 1;
  EXPECT_EQ(DispatchCommand(PS_AIM, 22), PS_AIM);
  EXPECT_EQ(DispatchCommand(PS_AIM, 19), PS_AIM);
}

// This key shoots without a stroke, so the dispatch must supply what the stroke would have
// measured: hitForce is copied to strokeSpeed and strokeDoneF is set.
TEST_F(KeyActionsTest, TrackingShootNeedsThePathPreview) {
  EXPECT_EQ(DispatchCommand(PS_AIM, 57), PS_AIM);
  gameState.pathPreviewF = 1;
  gameState.hitForce = 96.0;
  EXPECT_EQ(DispatchCommand(PS_AIM, 57), PS_SHOOT);
  EXPECT_EQ(matchState.strokeSpeed, 96.0);
  EXPECT_EQ(gameState.strokeDoneF, 1);
}

// The menus' conditions reach the keys through the game's links: Ctrl-L and Ctrl-S defer their
// command only when the menus would allow it, and an empty table (nothing installed) allows none.
TEST_F(KeyActionsTest, LoadAndSaveKeysFollowTheMenusConditions) {
  const GameLinks installed = gameLinks;
  // Static, so that the lambdas below can read it without a capture.
  static int allowed = 0;
  const struct {
    int key, menuId;
  } keys[] = {{KEY_CTRL | 38, 40001}, {KEY_CTRL | 31, 40002}};
  for (int allow : {0, 1}) {
    allowed = allow;
    gameLinks.canLoadGame = [] { return allowed; };
    gameLinks.canSaveGame = [] { return allowed; };
    for (const auto& k : keys) {
      // Cleared for each key, or the id deferred by the key before would hide a wrong result.
      gameState.deferredMenuCommand = 0;
      EXPECT_EQ(DispatchCommand(PS_AIM, k.key), PS_AIM);
      EXPECT_EQ(gameState.deferredMenuCommand, allow ? k.menuId : 0) << k.key;
    }
  }
  gameLinks = GameLinks{};
  for (const auto& k : keys) {
    gameState.deferredMenuCommand = 0;
    DispatchCommand(PS_AIM, k.key);
    EXPECT_EQ(gameState.deferredMenuCommand, 0) << k.key;
  }
  // The table is global, so the links saved at the start must go back before another test uses
  // them.
  gameLinks = installed;
  gameState.deferredMenuCommand = 0;
}

// Five calls each way outrun the range, so the limits decide the result: -1 rises to 0 and stays
// there, then falls to -3 and stays.
TEST_F(KeyActionsTest, ReplayRateStopsAtZeroAndMinusThree) {
  gameState.replayRate = -1;
  for (int i = 0; i < 5; ++i) IncreaseReplayRate();
  EXPECT_EQ(gameState.replayRate, 0);
  for (int i = 0; i < 5; ++i) DecreaseReplayRate();
  EXPECT_EQ(gameState.replayRate, -3);
}

// Editing works on remapKeys while FindKeyAction searches the live keyActions. A duplicate is
// reported by its lower index, 39 for the pair 39 and 40, and -1 means there is none.
TEST_F(KeyActionsTest, RemapperHelpers) {
  LoadDefaultKeysForEdit();
  EXPECT_EQ(FindDuplicateKey(), -1);
  gameState.remapKeys[40] = gameState.remapKeys[39];
  EXPECT_EQ(FindDuplicateKey(), 39);
  gameState.keyActions[7].key = 99;
  EXPECT_EQ(FindKeyAction(99), 7);
  RestoreDefaultKeys();
  EXPECT_EQ(FindKeyAction(99), ACTION_NONE);
  EXPECT_EQ(ActionKey(1), 574);
  EXPECT_EQ(gameState.keyActions[28].menuId, 40007);
  EXPECT_EQ(gameState.keyActions[7].menuId, -1);
  EXPECT_EQ(gameState.keyActions[0].menuId, 0);
  EXPECT_EQ(std::string(gameState.keyActions[39].name), "Stroke Stick");
}

}  // namespace

namespace {

TEST_F(ControlTest, ChatTypingStartsOnlyInRemotePlayWithAnEmptyStampedLine) {
  gameState.chatInputF = 0;
  StartChatTyping();
  EXPECT_EQ(gameState.chatInputF, 0);  // not a remote match
  rulesState.playMode = PLAY_REMOTE;
  AdvanceTo(5000);
  remoteSession.chatInputLength = 3;
  StartChatTyping();
  EXPECT_EQ(gameState.chatInputF, 1);
  EXPECT_EQ(remoteSession.chatTypingStartTime, 5000u);
  EXPECT_EQ(remoteSession.chatInputLength, 0);
  // The flag is global, so typing is ended by hand before the next test.
  gameState.chatInputF = 0;
  HideChat();
}

}  // namespace
