#pragma once
// What a simulated shot leaves: the position for the next shot, the opponent's chances after
// a safety, the next-shot searches over the positions after the shot, and the per-game
// assessors that score a simulated candidate.
#include <cstdint>

struct PotGeometry;  // the pot geometries' result record

// Snooker stage flags handed to the leave assessment (as matchState.shotFlags reads them).
enum : int { STAGE_COLOUR_ON = 0x08, STAGE_COLOURS = 0x10 };

void AssessPosition(const PotGeometry& r, int stage);
void AssessSafety(double windowCosine, int ball, int stage);
void AssessFollowingBall(const PotGeometry& r);
void NearestCushionNormals(int ball, double n1[2], double n2[2], double* dx, double* dz);
// The preset record P(w): first ball 0, cut cosine -1.0, window cosine w.
void PresetPotRecord(PotGeometry& r, double windowCosine);

// ---- next-shot search ---------------------------------------------------------------------
void FindBestNextPot(PotGeometry& r);
void FindNearestHittableBall(const int* list, int count, PotGeometry& r);
void AssessNextShotKinds(PotGeometry& r, int ball, int gameBall, int stage, int mode, int count,
                         const int* list);

// ---- per-game assessors: the whole assessment of the simulated candidate (leaveFactor,
// makeChance, assessScore, assessSecondary), called by AssessShotOutcome after it stored the
// outcome in assessOutcome and cleared leaveFactor ----------------------------------------------
void AssessStraightPool();
void AssessBankPool();
void AssessFifteenBall();
void AssessRotationGame(int gameBall);  // 9-ball, 10-ball, 6-ball
void AssessCribbage();
void AssessSnooker();

int ListEightBallGroup(int* list);
int ListEightBallTargets(int* list);  // a marked entry (not playable from hand) is negative
int CribbagePocketedPairs(uint32_t* pairs, uint32_t* onTable);
int CountNewCribbages(uint32_t* pairs, uint32_t onTable);
int ListCribbageTargets(uint32_t pairs, int* list);
void SpotBallOnFootLine(int ball);
int NextSnookerStage(int flags, int n);
