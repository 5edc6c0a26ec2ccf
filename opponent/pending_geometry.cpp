// Planning geometry not built yet: every test answers "closed", "none" or "cannot", so no
// candidate relies on it.
#include "opponent/aim_solver.h"
#include "opponent/clusters.h"
#include "opponent/pocketability.h"

namespace {
void NoBankWindow(int, int, double*, double*) {}
int NoKick(int) { return 0; }
int CannotAim(CandidateShot*, PlannedStroke*) { return 0; }
}  // namespace

// ---- clusters, zones, banks and kicks ----
const int bankRailOrder[4] = {CUSHION_NEG_X, CUSHION_POS_X, CUSHION_NEG_Z, CUSHION_POS_Z};
int kickSecondRail = 0;
double kickPoint1[2] = {};
double kickPoint2[2] = {};
double kickPoint3[2] = {};
int corridorBlocker = 0;

void MarkClusters(int, uint8_t*) {}
void MarkClustersAll(uint8_t*) {}
void MarkClustersExcept(int, uint8_t*) {}
void MarkClustersGroup(uint8_t*) {}
int BallZoneFlags(uint8_t*, int* besideRackCount) {
  *besideRackCount = 0;
  return 0;
}
bool NearCushion(const double*) { return false; }
bool NearPocket(const double*) { return false; }
uint8_t LengthZone(const double*) { return 0; }
bool BesideRackArea(const double*) { return false; }
double BankGeometry(int, PotGeometry* best, PotGeometry* second) {
  best->windowCosine = NO_WINDOW;
  second->windowCosine = NO_WINDOW;
  return NO_WINDOW;
}
bool BankIsPlausible(int, int, int) { return false; }
bool BankPointOnRail(int, double*, int, int) { return false; }
bool SideBankAllowed(const double*, int) { return false; }
bool CueCanSend(int, const double*) { return false; }
int CorridorBlocked(int, const double*, const double*, double) { return 1; }
void BankWindow(int, int, int, double[2][2]) {}
const BankMirrorWindowFn BankMirrorWindow[4] = {NoBankWindow, NoBankWindow, NoBankWindow, NoBankWindow};
const KickPointsFn TwoRailKickPoints[6] = {NoKick, NoKick, NoKick, NoKick, NoKick, NoKick};
const KickPointsFn ThreeRailKickPoints[6] = {NoKick, NoKick, NoKick, NoKick, NoKick, NoKick};

// ---- aim solver and planners ----
MotionSegment solverPath[SOLVER_PATH_SEGMENTS] = {};
int solverPathCount = 0;
BallState solverState = {};
BallState solverContactState = {};
double solverTarget[2] = {};
double solverObject[2] = {};
double solverObjectDir[2] = {};
double solverGhost[2] = {};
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

const AimPlannerFn aimPlannerTable[27] = {
    CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim,
    CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim,
    CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim, CannotAim};
int AimCandidateShot(CandidateShot*, PlannedStroke*) { return 0; }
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
double PhaseDuration(const MotionSegment*) { return 1.7976931348623157e308; }
int BankPointFor(const double*, const double*, double*, int) { return 0; }
int BankPointFor2(const double*, const double*, double*, int) { return 0; }
double TimeToRail(const MotionSegment*) { return -1.0; }
double SmallerPositiveRoot(double, double, double) { return -1.0; }
double RailCrossing(const BallState*, const double*) { return 100.0; }
