#pragma once
// Services of the game thread that the shell, the opponent, players, remote play and media
// use: play states, key actions, views, input and the turn sequences. The loop and the
// dispatcher are in game_loop.h, the clock in game_clock.h.
#include <cstdint>
#include <string>

#include "platform/window/window.h"

struct PlannedStroke;

// The play-state machine's states.
enum PlayState : int {
  PS_NEW_RACK = 0,
  PS_VIEW_START = 1,
  PS_VIEW = 2,
  PS_AIM_START = 3,
  PS_AIM = 4,
  PS_MOVE_START = 5,
  PS_MOVE = 6,
  PS_MOVE_BALL = 7,
  PS_STROKE_START = 8,
  PS_STROKE = 9,
  PS_SHOOT = 10,
  PS_SHOT_RUNNING = 11,
  PS_UNDO_START = 12,
  PS_UNDO = 13,
  PS_REPLAY_START = 14,
  PS_REPLAY = 15,
  PS_OVERHEAD = 16,
  PS_ENGLISH = 17,
  PS_BUTT_ANGLE = 18,
  PS_VIEW_CENTER = 19,
  PS_BALL_IN_HAND_START = 20,
  PS_BALL_IN_HAND = 21,
  PS_MOVE_VIEW_POINT = 22,
  PS_SELECT_BALL = 23,
  PS_TRACKING_FORCE = 24,
  PS_MOMENTARY_OVERHEAD = 25,
  PS_MOMENTARY_USER_VIEW = 26,
  PS_COMPUTER_TURN = 27,
  PS_SELECT_BALL_DONE = 28,
  PS_KIBITZ_START = 32,
  PS_KIBITZ = 33,
  PS_DIALOG_OVERHEAD = 34,
  PS_CLOCK_EXPIRED = 35,
  PLAY_STATE_COUNT = 36
};

// Key codes: a set-1 scan code with modifier bits, or a mouse button.
enum KeyCodeBits : int {
  KEY_ALT = 0x100,
  KEY_CTRL = 0x200,
  KEY_SHIFT = 0x400,
  KEY_MOUSE1 = 0x2000,
  KEY_MOUSE2 = 0x3000,
  KEY_MOUSE3 = 0x4000,
  KEY_NONE = 255,
};
constexpr int KEY_ACTION_COUNT = 59;
constexpr int KEY_NAME_ID_UNLISTED = 4096;

struct KeyAction {
  const char* name = "";
  std::string menuText;   // the menu label, filled by the shell
  int key = KEY_NONE;     // current KeyCode
  int defaultKey = KEY_NONE;
  int nameId = KEY_NAME_ID_UNLISTED;
  int listIndex = -1;
  int menuId = -1;
  MenuHandle menuHandle = 0;
};

// Stored camera views, in the field order of the "User Views" value.
struct ViewPreset {
  double target[3];
  double right[3], up[3], forward[3];
  double eye[3];
  double centreX, centreY;
};
struct ShotView {
  double target[3];
  double negRight[3], negUp[3], negForward[3];
  double distance;
  double centreX, centreY;
};

// Play-state machine and turns.
int StepPlayState(int state, int command);
void PushPlayState(int state);
int PopPlayState(int defaultState);
void BeginTurn();
int EndOfShot(int start);
int WaitRemoteShotEnd(int start);
int ShotAckSettled();
void CheckShotResend();
void RemoteSendShot(int first);
void SetStrokeSpeed(double speed);
int RunComputerTurn(int start);
// The computer's search for the current turn. AbortComputerSearch stops a running one (the
// search puts back the table it saved) and marks it idle; 1 when one was running.
// EndComputerSearch marks idle a search that ended by itself. On the game thread, or from the
// window thread while the game thread is parked.
int AbortComputerSearch();
void EndComputerSearch();
int StartComputerShot(int state);
void ResetCueStick();

// Commands and key actions.
void IssueMenuCommand(int menuId);
int ReadKeyCode();
int ActionKey(int action);
void InitKeyActions();
void FreeKeyActionNames();
void RestoreDefaultKeys();
const char* KeyCodeName(int keyCode);
void LoadCurrentKeysForEdit();
void LoadDefaultKeysForEdit();
int FindDuplicateKey();
void IncreaseReplayRate();
void DecreaseReplayRate();
void StartChatTyping();

// Input devices.
int InputInit();  // 1 when the mouse and keyboard devices are ready
void InputTerm();
void InputAcquire(int acquire);
void KeyboardAcquire(int acquire);
int ReadMouseDeltas(int* dx, int* dy);       // returns the button bits
int ReadMouseWithHistory(int* dx, int* dy);  // the same, keeping the stroke history

void ApplyViewPreset(const ViewPreset& view, int redraw);
void RestoreSavedView(int redraw);
void SaveAimView();
void SelectTableMarkings(int gameType);
void UpdateCameraPoints();
void LiftCueToClear(PlannedStroke* stroke, double step, int mode);
int CueStickCollides();
