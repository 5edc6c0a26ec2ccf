#pragma once
// Judging a simulated candidate: the outcome check, the per-game ball counts, the assessment
// skeleton with its per-game assessors and the shot-making estimate.
#include <cstdint>

struct CandidateShot;
struct PotGeometry;

// Result of the outcome check.
using SimOutcome = int;
constexpr SimOutcome SIM_REJECTED = -1;  // a foul, or the shot did not go as planned
constexpr SimOutcome SIM_POT_MADE = 0;   // the target went into the candidate's pocket
constexpr SimOutcome SIM_NO_POT = 1;     // nothing pocketed, contact requirement met

// Fixed scores of the candidates that are not simulated or whose simulation failed tolerably.
constexpr double SCORE_PLAIN_HIT = 1e-06;
constexpr double SCORE_CLEAR_HIT = 2e-06;
constexpr double SCORE_KICK_NO_CONTACT = 3e-05;
constexpr double SCORE_KICK_LEGAL_HIT = 4e-05;
constexpr double NO_SECONDARY = 1000.0;

// Bit b for every ball below ballCount whose planning x is not 100.
uint32_t PlanningOnTableMask();
// 8-ball: the balls the shooter may play (0xFEFE open, 0x00FE low, 0xFE00 high).
uint32_t EightBallGroupMask();

SimOutcome CheckSimulatedOutcome();
void ScoreFailedRailKick();
void CountBallsNeeded();
int CountBallsToTarget(int score, int target);
void RespotPlanningColour(int ball);
double SpotClearance(const double point[2], int ball);

double EstimateMakeChance(const CandidateShot* candidate);
double WindowAngle(double x);
double DistanceFactor(const CandidateShot* candidate);
// Steps 1 and 2 of every assessor: the fixed leaves. LEAVE_EVALUATE: the game's leave
// evaluation sets leaveFactor (the pot was made, or a safety); LEAVE_FIXED: leaveFactor is set
// (a shot that made no pot, a kick pot or kick hit); LEAVE_ENDED: snooker, a shot that made no
// pot scores nothing and the assessment is over.
enum : int { LEAVE_EVALUATE = 0, LEAVE_FIXED = 1, LEAVE_ENDED = 2 };
int AssessFixedLeave();
// Steps 3 to 5 of every assessor once leaveFactor is set: makeChance (times chanceScale),
// assessScore = makeChance x leaveFactor x 1000, assessSecondary, Caution for safeties
// (cautionScale 0.01 in bank pool and honolulu, else 1).
void FinishAssessment(double chanceScale, double cautionScale);

// The per-game assessors that AssessShotOutcome calls.
void AssessStraightPool();
void AssessRotationGame(int gameBall);
void AssessBankPool();
void AssessFifteenBall();
void AssessCribbage();
void AssessSnooker();
