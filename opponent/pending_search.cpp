// The search's services until each lands: nothing is searched, simulated or scored. Each
// definition is weak, so the real one replaces it.
#include <cstdint>

#include "opponent/assess.h"
#include "opponent/co_stack.h"
#include "opponent/search.h"
#include "opponent/simulate.h"

#define BZ_PENDING __attribute__((weak))


BZ_PENDING SimBallRecord simBalls[SIM_BALLS] = {};
BZ_PENDING double simPaths[SIM_BALLS][SIM_PATH_POINTS][2] = {};
BZ_PENDING int32_t simPathCounts[SIM_BALLS] = {};
BZ_PENDING uint32_t simPocketedMask = 0;
BZ_PENDING int8_t simPocketOfBall[SIM_BALLS] = {};
BZ_PENDING int8_t simFirstBall = 0;
BZ_PENDING uint8_t simNextBall = 0;
BZ_PENDING uint8_t simCueBackToFirstF = 0;
BZ_PENDING uint8_t simRailAfterContactF = 0;
BZ_PENDING int simOffTableF = 0;
BZ_PENDING double simCueRailCosine = 0.0;
BZ_PENDING int simTargetPocketedF = 0;
BZ_PENDING double simTargetSpeed = 0.0;
BZ_PENDING int SimEventOtherBall(EventCode) { return 0; }
BZ_PENDING bool SimEventIsJaw(EventCode) { return false; }
BZ_PENDING int SimEventCushion(EventCode) { return 0; }
BZ_PENDING int SimEventPocket(EventCode) { return 0; }
BZ_PENDING void SimulateCandidate() {}
BZ_PENDING void RunShotSimulation() {}
BZ_PENDING void RecordSimulatedEvent(const EventPair&, int) {}

BZ_PENDING CandidateShot* currentCandidate = nullptr;
BZ_PENDING double assessScore = 0.0;
BZ_PENDING double assessSecondary = NO_SECONDARY;
BZ_PENDING int8_t assessOutcome = 0;
BZ_PENDING double leaveFactor = 0.0;
BZ_PENDING double makeChance = 0.0;
BZ_PENDING double lastWindowCosine = NO_SECONDARY;
BZ_PENDING int32_t ballsNeededShooter = 0;
BZ_PENDING int32_t ballsNeededOpponent = 0;
BZ_PENDING int CandidateTargetBall(const CandidateShot*) { return 0; }
BZ_PENDING bool IsSafetyType(int type) { return type >= 2 && type <= 4; }
BZ_PENDING uint32_t PlanningOnTableMask() { return 0; }
BZ_PENDING uint32_t EightBallGroupMask() { return 0; }
BZ_PENDING SimOutcome CheckSimulatedOutcome() { return SIM_REJECTED; }
BZ_PENDING void ScorePlainHit(int) {}
BZ_PENDING void ScoreFailedRailKick() {}
BZ_PENDING void CountBallsNeeded() {}
BZ_PENDING int CountBallsToTarget(int, int) { return 0; }
BZ_PENDING void FindLowestBallShot(PotGeometry*) {}
BZ_PENDING void RespotPlanningColour(int) {}
BZ_PENDING double SpotClearance(const double*, int) { return 0.0; }
BZ_PENDING void AssessShotOutcome(SimOutcome) {}
BZ_PENDING double EstimateMakeChance(const CandidateShot*) { return 0.0; }
BZ_PENDING double WindowAngle(double) { return 0.0; }
BZ_PENDING double DistanceFactor(const CandidateShot*) { return 0.0; }
BZ_PENDING bool FixedLeaveForNoPot() { return true; }
BZ_PENDING void FinishAssessment(double, double) {}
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
BZ_PENDING int StepShotSearch(int*) { return 1; }
BZ_PENDING void KeepBestShot(double, double) {}
BZ_PENDING int AcceptShotLevel(int, int) { return 0; }
BZ_PENDING void SearchPushOutShot() {}
BZ_PENDING int CheckResignOrPass() { return 0; }
BZ_PENDING bool IsSnookerFrameLost() { return false; }
BZ_PENDING int ApplyComputerDecision(int result, int) { return result; }
BZ_PENDING int CallComputerShot(int result) { return result; }
BZ_PENDING int LowestPlanningBall() { return 0; }
BZ_PENDING void CheckPlanningPositions(const char*, int) {}

