#pragma once
// The rule function of each game type, run by EvaluateShot, and the game-specific services
// that the other subsystems call.
#include <cstdint>

void EvaluateStraightPool();
void EvaluateEightBall();
void EvaluateNineBall();
void EvaluateRotation();
void EvaluateTenBall();
void EvaluateSixBall();
void EvaluateThreeBall();
void EvaluateOnePocket();
void EvaluateBankPool();
void EvaluateFifteenBall();
void EvaluateBasicPocketBilliards();
void EvaluateCowboy();
void EvaluateHonolulu();
void EvaluateBowlliards();
void EvaluateCribbage();
void EvaluateSnooker();
void EvaluateThreeCushion();
void EvaluateOneCushion();
void EvaluateSharkSkins();

// 8-ball
extern uint8_t eightBallFoulF;  // the shot just evaluated is a foul
int IsShooterOnEightBall();
int HoldGroupBallsOffTable();

// Snooker: choices and the snookered tests.
int IsBallOnChoicePending();
int IsFreeBallOffered();
bool IsSnookered();
// out spot: x, z.
int FindCueSpotInD(double* spot);
bool IsFreeBallSnookering(int ball);
// Sight classes per ball slot: 0 off the table, 1 obstacle, 2 ball on.
extern uint8_t sightClass[];
void ClassifySightBalls();
// 1 when the obstacle ball crosses either grazing path from (px, pz) to the ball on.
int BlocksSight(int obstacle, double px, double pz, int ballOn);
void SetBallOn(int ball);
void SetFreeBall(int ball);

// Cowboy: balls 1, 3 and 5 back on their spots when free; 1 when ball 1 could be put back.
int RespotCowboyBalls();
int OnlyBallOneTouched();

// Cribbage: the companions still open (at most 14 entries); returns their count.
int ListCribbageCompanions(uint8_t* out);
// Adds the pocketed balls 1..14 to the open-pair set; then removes and counts the completed
// pairs (a pocketed 15 counts only as the last ball, else *spotFifteen is set).
void CollectPocketedPairs(uint16_t* open);
int CountCribbages(uint16_t* open, int* spotFifteen);

// Bowlliards.
extern uint8_t frameOverF;  // the last inning scored ended the player's frame
void BowlliardsChangeTurn();
void ClearBowlliardsSheets();
// Enters one inning for the current player; 1 when the frame is over or a re-rack is due.
int ScoreBowlliardsRoll(int ballsMade);
// Both players past the tenth frame: 1 when the game is decided, 0 for an extra frame or not yet.
int DecideBowlliardsGame();
// The miscall declared after a bowlliards shot.
void ApplyBowlliardsMiscall();

// Carom games: the cue-ball bookkeeping.
void SetCaromCueBallColour(int player);
void SetCaromBallColours(int player);
void SetWhiteCueBallPlayer(int player);
void SwapCueBalls();
void CaromChangeTurn();
