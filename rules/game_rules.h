#pragma once
// The game-specific services of the rule functions that the other subsystems call (the rule
// functions themselves are the rules' own, in rules/rules_local.h).
#include <cstdint>

// Snooker: choices and the snookered tests.
int IsBallOnChoicePending();
int IsFreeBallOffered();
bool IsSnookered();
// out spot: x, z.
int FindCueSpotInD(double* spot);
bool IsFreeBallSnookering(int ball);
void SetBallOn(int ball);

// Cribbage: the companions still open (at most 14 entries); returns their count.
int ListCribbageCompanions(uint8_t* out);

// Bowlliards.
void BowlliardsChangeTurn();
void ClearBowlliardsSheets();

// Carom games: the cue-ball bookkeeping.
void SetCaromCueBallColour(int player);
void SetWhiteCueBallPlayer(int player);
void SwapCueBalls();
