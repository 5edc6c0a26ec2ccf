#pragma once
// Shot evaluation: the frame that judges every shot when the balls come to rest, the shot
// summary the rule functions read, the post-shot choices and the player's rule actions.
#include <cstdint>

struct TableBall;

// ---- shot summary (derived after each shot; not part of MatchState) -------------------------
extern uint8_t shotStartFlags;       // shotFlags as they were when the shot started
extern int32_t onTableMask;          // reverse mask of balls not off the table
extern int pocketedCount;            // balls (cue ball included) pocketed by the last shot
extern int lowestBall;               // lowest object ball on the table at the shot's start, 0 none
extern int32_t objectBallsMask;      // reverse mask of the object balls on the table then
extern int cushionBallCount;         // balls, cue ball included, that touched a cushion
extern int objectCushionBallCount;   // the same without the cue ball
extern TableBall shotEndBalls[];     // 23 records: the table as it came to rest
extern uint8_t prevBallOn;           // ballOn of the shot just evaluated
extern double shotStartCuePosition[3];
// The computer's chosen candidate (kind, pocket, object ball, second ball), kept at its stroke:
// the call the rules judge on the computer's turn.
extern uint8_t chosenShot[4];

// Reverse-mask bit of ball `ball` with the current ballCount.
int32_t BallBit(int ball);

// Judges the shot just played; the result is the state of matchState.
void EvaluateShot();
// Applies a decided re-rack at once or queues the rule dialog's command id.
void OfferPostShotChoice();
// Start-up state of the game (practice, 9-ball).
void InitPracticeGame();
// Start of every shot.
void ResetShotTally();
void BuildBallMasks();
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
// fromMenu 1: declared by the player (a remote peer is told); 0: applied by the 8-ball rules.
void ApplyMiscall(int fromMenu = 1);
// 8-ball: no ball of the shooter's group is on the table (both groups while the table is open).
bool IsGroupCleared();

// Helpers shared by the rule functions.
int IsCalledShotMade();
void CountCushionBalls();
int IsKitchenShotLegal();
