#pragma once
// The aim solver: predicts the cue ball's path phase by phase in closed form, turns the path so
// it meets the ghost-ball position, simulates the collision and corrects for throw, and the
// planners that aim each kind of candidate with it. Module state; not re-entrant.
#include <cstdint>

#include "core/motion.h"
#include "opponent/opponent_services.h"

struct CandidateShot;

constexpr int SOLVER_PATH_SEGMENTS = 10;

// 1 when the stroke's aim has been set (or the generator's aim stands), 0 when the candidate
// cannot be aimed with this stroke. Only stroke->aimX and aimZ are written.
using AimPlannerFn = int (*)(CandidateShot* candidate, PlannedStroke* stroke);
extern const AimPlannerFn aimPlannerTable[27];
int AimCandidateShot(CandidateShot* candidate, PlannedStroke* stroke);

// Shared steps; each returns 1 on success, 0 on failure.
int SetUpPotSolve(const CandidateShot* candidate);
int StrikeReferenceStroke(PlannedStroke* stroke);
int PredictCueBallPath();
int RefineAim(PlannedStroke* stroke);
int PlaceGhost();
int MatchPathToGhost();
int CheckObjectDirection();
int ObjectReachesTarget();
int AdvanceState(BallState* state, const MotionSegment* segment, double t);
double PhaseDuration(const MotionSegment* segment);

// Mirror point on cushion b's contact line (b = 0..5, cushionNormals order) where a straight
// path from `from` reflects to reach `to`; 1 when the point is usable. BankPointFor takes
// (x, y, z) points, BankPointFor2 (x, z) points.
int BankPointFor(const double* from, const double* to, double* point, int rail);
int BankPointFor2(const double* from, const double* to, double* point, int rail);
