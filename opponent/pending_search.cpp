// The search's services until each lands: nothing is searched, simulated or scored. Each
// definition is weak, so the real one replaces it.
#include <cstdint>

#include "opponent/assess.h"
#include "opponent/co_stack.h"
#include "opponent/search.h"
#include "opponent/simulate.h"

// Supplies link-time defaults for the search: globals in an idle state and functions that change
// nothing. The weak attribute lets a normal definition of the same name win at link time, where
// two ordinary ones would clash.
#define BZ_PENDING __attribute__((weak))



BZ_PENDING int coSearchRunningF = 0;
BZ_PENDING int coDecisionPendingF = 0;
BZ_PENDING int coSearchStep = 0;
BZ_PENDING OpponentProfile* currentProfile = nullptr;
BZ_PENDING int savedOpponent = 0;
BZ_PENDING uint32_t savedRandomState = 0;
BZ_PENDING const uint8_t* preSearchBalls = nullptr;
BZ_PENDING double bestScore = 0.0;
BZ_PENDING double bestSecondary = NO_SECONDARY;
BZ_PENDING PlannedStroke bestStroke = {};
BZ_PENDING double bestMakeChance = 0.0;
BZ_PENDING int coGroupLeft = 0;
BZ_PENDING int coLevel = 0;
BZ_PENDING int coSpeedTriesLeft = 0;
// Answers 1 without writing through the pointer, so the caller's integer keeps its value.
BZ_PENDING int StepShotSearch(int*) { return 1; }
BZ_PENDING void KeepBestShot(double, double) {}
BZ_PENDING int AcceptShotLevel(int, int) { return 0; }
BZ_PENDING void SearchPushOutShot() {}
BZ_PENDING int CheckResignOrPass() { return 0; }
BZ_PENDING bool IsSnookerFrameLost() { return false; }
// The result passes through unchanged, as in CallComputerShot, so a caller can chain both.
BZ_PENDING int ApplyComputerDecision(int result, int) { return result; }
BZ_PENDING int CallComputerShot(int result) { return result; }
BZ_PENDING int LowestPlanningBall() { return 0; }
BZ_PENDING void CheckPlanningPositions(const char*, int) {}

