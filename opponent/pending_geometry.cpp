// Planning geometry not built yet: every test answers "closed", "none" or "cannot", so no
// candidate relies on it.
#include "opponent/aim_solver.h"

namespace {
// Gives the aim solver's shared state its storage and its functions fixed answers that depend on
// no argument. Pointers passed in are neither read nor written, so a stroke, state or point handed
// over comes back as it was. Callers must therefore go by the return value before using an output.
int CannotAim(CandidateShot*, PlannedStroke*) { return 0; }
}  // namespace

// ---- aim solver and planners ----
MotionSegment solverPath[SOLVER_PATH_SEGMENTS] = {};
// Zero segments in use, so a loop over the path does nothing.
int solverPathCount = 0;
BallState solverState = {};
BallState solverContactState = {};
double solverTarget[2] = {};
double solverObject[2] = {};
double solverObjectDir[2] = {};
double solverGhost[2] = {};
// A unit vector, unlike the zeroed directions around it, so it is already a valid normalised aim.
double solverAim[2] = {0.0, 1.0};
double solverTolerance = 0.0;
double solverTargetDistance = 0.0;
uint8_t solverAirborneF = 0;
int solverShotType = 0;
double solverThrowDir[2] = {};
double solverStart[2] = {};
double bankPoint[2] = {};
int bankRail = 0;
double bankNormal[3] = {};
int bankPocket = 0;
double kickGhost[2] = {};
double bankCorrection = 0.0;

// Each of the 27 slots holds a callable function, so an index from 0 to 26 never meets a null
// pointer.
const AimPlannerFn aimPlannerTable[27] = {
    CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim,
    CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim,
    CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim};
int AimCandidateShot(CandidateShot*, PlannedStroke*) { return 0; }
// The one planner here that reports success, leaving the stroke as it is.
int NoAim(CandidateShot*, PlannedStroke*) { return 1; }
int AimPot(CandidateShot*, PlannedStroke*) { return 0; }
int AimSafety(CandidateShot*, PlannedStroke*) { return 0; }
int AimCombination(CandidateShot*, PlannedStroke*) { return 0; }
int AimCarom(CandidateShot*, PlannedStroke*) { return 0; }
int AimBank(CandidateShot*, PlannedStroke*) { return 0; }
int AimKickPot(CandidateShot*, PlannedStroke*) { return 0; }
int AimKickHit(CandidateShot*, PlannedStroke*) { return 0; }
int SetUpPotSolve(const CandidateShot*) { return 0; }
int StrikeReferenceStroke(PlannedStroke*) { return 0; }
int PredictCueBallPath() { return 0; }
int RefineAim(PlannedStroke*) { return 0; }
int PlaceGhost() { return 0; }
int MatchPathToGhost() { return 0; }
void RotatePathOntoGhost() {}
int CorrectGhostForThrow(int) { return 0; }
int CheckObjectDirection() { return 0; }
void SolverCollision(BallState*, BallState*) {}
int ObjectReachesTarget() { return 0; }
double SlidingTravel(const BallState*) { return 0.0; }
int AdvanceState(BallState*, const MotionSegment*, double) { return 0; }
// The largest finite double: compared with another event's time, the end of the phase is never the
// earlier.
double PhaseDuration(const MotionSegment*) { return 1.7976931348623157e308; }
int BankPointFor(const double*, const double*, double*, int) { return 0; }
int BankPointFor2(const double*, const double*, double*, int) { return 0; }
// Negative because zero or more could be taken for a real time.
double TimeToRail(const MotionSegment*) { return -1.0; }
double SmallerPositiveRoot(double, double, double) { return -1.0; }
double RailCrossing(const BallState*, const double*) { return 100.0; }
