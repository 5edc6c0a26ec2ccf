#pragma once
// Small helpers the per-game assessors share.
#include <cstdint>

#include "opponent/pocketability.h"

// Ball lists of the point games and of the snooker reds.
extern const int assessBallsOneToFifteen[15];
extern const int assessSnookerReds[15];

// The object balls (1 .. ballCount - 1) the simulated shot pocketed, as a bit mask.
uint32_t PocketedObjectBalls();
int CountBits(uint32_t mask);
// Sum of the ball numbers in the mask.
int SumBallNumbers(uint32_t mask);
int ShooterScore();
int OpponentScore();
// The champion, A and B classes; withClassC adds the C class.
bool IsTopClass(bool withClassC);
bool CandidateIsSafety();
int CandidateTypeOrNone();
// leaveFactor from the preset record P(w) with the common terms (AssessPosition).
void AssessPreset(double windowCosine, int stage = 0);
// The best direct pot among the listed balls on the table; counts them in nextShotBallCount.
void BestDirectPotAmong(const int* list, int count, PotGeometry& a);
// TangentWindow from the cue ball to the ball, collecting the blockers for a safety: 1 closed.
int CuePathClosed(int ball);
