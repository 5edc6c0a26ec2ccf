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

// Cribbage: the companions still open (at most 14 entries); returns their count.
int ListCribbageCompanions(uint8_t* out);

// Bowlliards.
void BowlliardsChangeTurn();
void ClearBowlliardsSheets();

// Carom games: the cue-ball bookkeeping.
void SetCaromCueBallColour(int player);
void SetWhiteCueBallPlayer(int player);
void SwapCueBalls();
void CaromChangeTurn();
