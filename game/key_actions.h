#pragma once
// Key actions: reading the keyboard into command codes, the action table with its bindings,
// the enable masks by play mode, running an action and ending momentary states when their key
// is released, menu commands, and key names.
#include <cstdint>

enum KeyActionId : int {
  ACTION_ABORT_DEMO = 0,
  ACTION_EXIT = 1,
  ACTION_REPLAY_RATE_UP = 2,
  ACTION_REPLAY_RATE_DOWN = 3,
  ACTION_END_ACTION = 4,
  ACTION_TRACKING_LINES = 5,
  ACTION_SPOT_BALLS = 6,
  ACTION_AIM_MODE = 7,
  ACTION_VIEW_MODE = 8,
  ACTION_MOVE_MODE = 9,
  ACTION_UNDO = 10,
  ACTION_REPLAY = 11,
  ACTION_TABLE_LINES = 12,
  ACTION_FINE_TUNE = 13,
  ACTION_AMPLIFY = 14,
  ACTION_OVERHEAD = 15,
  ACTION_RETURN = 16,
  ACTION_CHAT = 17,
  ACTION_DRAW_GAME = 18,
  ACTION_RETURN_TO_GAME = 20,
  ACTION_KIBITZ = 21,
  ACTION_LOAD_GAME = 22,
  ACTION_MISCALL = 23,
  ACTION_REMOVE_HELD_BALL = 24,
  ACTION_QUIT_MATCH = 25,
  ACTION_RESIGN = 26,
  ACTION_SAVE_GAME = 27,
  ACTION_CHANGE_TURN = 28,
  ACTION_RETURN_TO_VIDEO = 30,
  ACTION_DEMO = 31,
  ACTION_MOMENTARY_OVERHEAD = 32,
  ACTION_MOMENTARY_USER_VIEW = 33,
  ACTION_TRACKING_FORCE = 34,
  ACTION_ENGLISH = 35,
  ACTION_BUTT_ANGLE = 36,
  ACTION_VIEW_CENTER = 37,
  ACTION_MOVE_HAND = 38,
  ACTION_STROKE_STICK = 39,
  ACTION_TRACKING_SHOOT = 40,
  ACTION_CHAT_SCROLL_UP = 41,
  ACTION_CHAT_SHRINK = 46,
  ACTION_CONSUME_W = 47,
  ACTION_ZOOM_VIEW = 48,
  ACTION_PUSH_OUT = 49,
  ACTION_SET_ADVERSARY_VIEW = 50,
  ACTION_SET_USER_VIEW = 51,
  ACTION_CALL_SHOT = 52,
  ACTION_SAFETY = 53,
  ACTION_SCREEN_SHOT = 54,
  ACTION_SPOT_LOWEST = 55,
  ACTION_BALL_ON = 56,
  ACTION_FREE_BALL = 57,
  ACTION_ARTISTIC = 58,
  ACTION_NONE = 59,
};

// Scan codes the key code treats specially.
constexpr int SCAN_LALT = 56, SCAN_RALT = 184, SCAN_LCTRL = 29, SCAN_RCTRL = 157;
constexpr int SCAN_LSHIFT = 42, SCAN_RSHIFT = 54;
constexpr int KEY_RING_SIZE = 64;
constexpr int KEY_READ_BATCH = 20;
constexpr int KEY_NAME_MAX = 131;

// First string id of the action names (one per action number).
constexpr int STRING_ACTION_NAME_BASE = 58400;

// Empties the key ring and the modifier state; callable from either thread (the ring's reader
// carries it out before it next appends or reads).
void KeyBufferReset();
void KeyboardInit();
void KeyboardTerm();
int FindKeyAction(int code);
void ComputeActionMasks(int state);
int IsActionEnabled(int action);
int DispatchCommand(int state, int code);
void DeferMenuCommand(int id);
// Appends one raw event (scan code << 8 | state) to the ring; dropped while the ring is full.
void KeyRingAppend(uint16_t event);
