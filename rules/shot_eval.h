#pragma once
// Shot evaluation: the frame that judges every shot when the balls come to rest, the post-shot
// choices and the player's rule actions.
#include <cstdint>

// Command ids the game thread posts to the window thread for the rule dialogs after a shot
// (104 and 110 open nothing).
enum : int {
  CMD_RULE_CHOICE_FIRST = 103,
  CMD_EIGHT_ON_BREAK = 103,
  CMD_BALL_OFF_ON_BREAK = 105,
  CMD_ILLEGAL_BREAK_OPTIONS = 106,
  CMD_ILLEGAL_BREAK = 107,
  CMD_PICK_POCKET = 108,
  CMD_FREE_SHOT_FOUL = 109,
  CMD_ROTATION_FOUL = 111,
  CMD_RERACK_AND_PASS = 112,
  CMD_COWBOY_ILLEGAL_BREAK = 113,
  CMD_SNOOKER_FOUL = 114,
  CMD_CRIBBAGE_FOUL = 115,
  CMD_TRACKING_WARNING = 116,
  CMD_RULE_CHOICE_LAST = 116
};

// Judges the shot just played; the result is the state of matchState.
void EvaluateShot();
// Applies a decided re-rack at once or queues the rule dialog's command id.
void OfferPostShotChoice();
// Start-up state of the game (practice, 9-ball).
void InitPracticeGame();
// Start of every shot.
void ResetShotTally();
// Lowest object ball on the table (0 none); also sets objectBallsMask.
int FindLowestBall(int ignored = 0);

// Menu availability (1 when the action is allowed now).
int IsSafetyAvailable();
int IsPushOutAvailable();
int IsCallShotAvailable();
int CanDeclareMiscall();
// local 1: the local player's menu command (sends to a remote peer); 0: a remote or computer
// request.
void TogglePushOut(int local);
void ToggleSafety(int local);
void SetCalledShot(int ball, int pocket);
// 8-ball: no ball of the shooter's group is on the table (both groups while the table is open).
bool IsGroupCleared();

