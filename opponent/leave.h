#pragma once
// What a simulated shot leaves: the position for the next shot, the opponent's chances after
// a safety, the next-shot searches over the positions after the shot, and the per-game
// assessors that score a simulated candidate.
#include <cstdint>

struct PotGeometry;  // the pot geometries' result record

// Snooker stage flags handed to the leave assessment (as matchState.shotFlags reads them).
enum : int { STAGE_COLOUR_ON = 0x08, STAGE_COLOURS = 0x10 };

// ---- leave assessment: each sets or scales leaveFactor ----------------------------------------
void AssessLeave(const PotGeometry& r, int stage);
void AssessPosition(const PotGeometry& r, int stage);
void AssessSafety(double windowCosine, int ball, int stage);
void AssessHiddenLowestBall(int ball);
void AssessFollowingBall(const PotGeometry& r);
void NearestCushionNormals(int ball, double n1[2], double n2[2], double* dx, double* dz);
// The preset record P(w): first ball 0, cut cosine -1.0, window cosine w.
void PresetPotRecord(PotGeometry& r, double windowCosine);

// ---- next-shot search ---------------------------------------------------------------------
void FindBestNextPot(PotGeometry& r);
void FindNearestHittableBall(const int* list, int count, PotGeometry& r);
void AssessNextShotKinds(PotGeometry& r, int ball, int gameBall, int stage, int mode, int count,
                         const int* list);
void ComboOverList(const int* list, int count, PotGeometry& r);
void ComboFromBall(int ball, PotGeometry& r);
void BankOverList(const int* list, int count, PotGeometry& r);
void CaromOverList(const int* list, int count, PotGeometry& r);
void CaromFromBall(int ball, PotGeometry& r);
void BilliardOverList(const int* list, int count, PotGeometry& r);
void BilliardFromBall(int ball, PotGeometry& r);
void CribbageCombo(int mode, int count, const int* list, PotGeometry& r);
void CribbageBank(int mode, int count, const int* list, PotGeometry& r);
void CribbageCarom(int mode, int count, const int* list, PotGeometry& r);
void CribbageBilliard(int mode, int count, const int* list, PotGeometry& r);
void ScaleForGameBallShot(int potted, int gameBall);
int SumClusterMarks();

// ---- per-game assessors: the whole assessment of the simulated candidate (leaveFactor,
// makeChance, assessScore, assessSecondary), called by AssessShotOutcome after it stored the
// outcome in assessOutcome and cleared leaveFactor ----------------------------------------------
void AssessStraightPool();
void AssessBankPool();
void AssessFifteenBall();
void AssessBasicPocketBilliards();  // basic pocket billiards and bowlliards
void AssessHonolulu();
void AssessEightBall();
void AssessRotationGame(int gameBall);  // 9-ball, 10-ball, 6-ball
void AssessRotation();
void AssessThreeBall();
void AssessCribbage();
void AssessSnooker();

// Helpers of the assessors other Parts may use.
void FindAnyNextPot(PotGeometry& a);
int SumBallNumbersOnTable();
int ListEightBallGroup(int* list);
void FindEightBallNextPot(PotGeometry& a);
int ListEightBallTargets(int* list);  // a marked entry (not playable from hand) is negative
int CribbagePocketedPairs(uint32_t* pairs, uint32_t* onTable);
int CountNewCribbages(uint32_t* pairs, uint32_t onTable);
int ListCribbageTargets(uint32_t pairs, int* list);
void FindCribbageNextPot(int mode, int count, const int* list, PotGeometry& a);
double BestPocketWindowCosine(int ball);
void SpotBallOnFootLine(int ball);
int NextSnookerStage(int flags, int n);
void FindSnookerNextPot(PotGeometry& a, int stage);
