// The leave assessment until it lands: the assessors score nothing (a score of 0 is never kept
// by the search).
#include "opponent/leave.h"

uint8_t clusterMarksAfter[23] = {};
uint8_t zoneFlagsAfter[23] = {};
int besideRackCountAfter = 0;
int32_t nextShotBallCount = 0;
uint32_t eightBallTargetMask = 0;


void AssessLeave(const PotGeometry&, int) {}
void AssessPosition(const PotGeometry&, int) {}
void AssessSafety(double, int, int) {}
void AssessHiddenLowestBall(int) {}
void AssessFollowingBall(const PotGeometry&) {}
void NearestCushionNormals(int, double n1[2], double n2[2], double* dx, double* dz) {
  n1[0] = n1[1] = n2[0] = n2[1] = 0.0;
  *dx = *dz = 0.0;
}
void PresetPotRecord(PotGeometry&, double) {}
void FindBestNextPot(PotGeometry&) {}
void FindNearestHittableBall(const int*, int, PotGeometry&) {}
void AssessNextShotKinds(PotGeometry&, int, int, int, int, int, const int*) {}
void ComboOverList(const int*, int, PotGeometry&) {}
void ComboFromBall(int, PotGeometry&) {}
void BankOverList(const int*, int, PotGeometry&) {}
void CaromOverList(const int*, int, PotGeometry&) {}
void CaromFromBall(int, PotGeometry&) {}
void BilliardOverList(const int*, int, PotGeometry&) {}
void BilliardFromBall(int, PotGeometry&) {}
void CribbageCombo(int, int, const int*, PotGeometry&) {}
void CribbageBank(int, int, const int*, PotGeometry&) {}
void CribbageCarom(int, int, const int*, PotGeometry&) {}
void CribbageBilliard(int, int, const int*, PotGeometry&) {}
void ScaleForGameBallShot(int, int) {}
int SumClusterMarks() { return 0; }

void AssessStraightPool() {}
void AssessBankPool() {}
void AssessFifteenBall() {}
void AssessBasicPocketBilliards() {}
void AssessHonolulu() {}
void AssessEightBall() {}
void AssessRotationGame(int) {}
void AssessRotation() {}
void AssessThreeBall() {}
void AssessCribbage() {}
void AssessSnooker() {}

void FindAnyNextPot(PotGeometry&) {}
int SumBallNumbersOnTable() { return 0; }
int ListEightBallGroup(int*) { return 0; }
void FindEightBallNextPot(PotGeometry&) {}
int ListEightBallTargets(int*) { return 0; }
int CribbagePocketedPairs(uint32_t* pairs, uint32_t* onTable) {
  *pairs = 0;
  *onTable = 0;
  return 0;
}
int CountNewCribbages(uint32_t*, uint32_t) { return 0; }
int ListCribbageTargets(uint32_t, int*) { return 0; }
void FindCribbageNextPot(int, int, const int*, PotGeometry&) {}
double BestPocketWindowCosine(int) { return 1000.0; }
void SpotBallOnFootLine(int) {}
int NextSnookerStage(int flags, int) { return flags; }
void FindSnookerNextPot(PotGeometry&, int) {}
