// The leave assessment until it lands: the assessors score nothing (a score of 0 is never kept
// by the search).
#include "opponent/candidates.h"
#include "opponent/leave.h"
#include "opponent/search.h"
#include "opponent/wait_roster.h"

// Placeholder until search provides it (the error model and the break read it).
__attribute__((weak)) CandidateShot chosenCandidate = {};
// Placeholders until candidates provides them (the straight-pool assessor reads them).
__attribute__((weak)) uint8_t levelZoneFlags[23] = {};
__attribute__((weak)) int levelBesideRackCount = 0;

uint32_t eightBallTargetMask = 0;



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
