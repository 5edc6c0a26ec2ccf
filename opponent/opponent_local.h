#pragma once
// What only the opponent folder itself calls.
#include "opponent/aim_solver.h"
#include "opponent/assess.h"
#include "opponent/ball_in_hand.h"
#include "opponent/candidate_generators.h"
#include "opponent/clusters.h"
#include "opponent/leave.h"
#include "opponent/leave_games.h"
#include "opponent/planning_table.h"
#include "opponent/pocketability.h"
#include "opponent/profiles.h"
#include "opponent/search.h"
#include "opponent/seating.h"
#include "opponent/step_table.h"

int NoAim(CandidateShot* candidate, PlannedStroke* stroke);
int AimPot(CandidateShot* candidate, PlannedStroke* stroke);
int AimSafety(CandidateShot* candidate, PlannedStroke* stroke);
int AimCombination(CandidateShot* candidate, PlannedStroke* stroke);
int AimCarom(CandidateShot* candidate, PlannedStroke* stroke);
int AimBank(CandidateShot* candidate, PlannedStroke* stroke);
int AimKickPot(CandidateShot* candidate, PlannedStroke* stroke);
int AimKickHit(CandidateShot* candidate, PlannedStroke* stroke);
void RotatePathOntoGhost();
int CorrectGhostForThrow(int pass);
void SolverCollision(BallState* cue, BallState* object);
double SlidingTravel(const BallState* state);
double TimeToRail(const MotionSegment* segment);
double SmallerPositiveRoot(double a, double b, double c);
double RailCrossing(const BallState* state, const double* reference);

// The candidate's target ball: the second ball of combinations and billiards, else its object
// ball.
int CandidateTargetBall(const CandidateShot* candidate);
bool IsSafetyType(int type);
void ScorePlainHit(int type);
// Best pot of the lowest ball on the planning positions; following ball the next lowest.
void FindLowestBallShot(PotGeometry* record);
// The assessment: stores the outcome, clears leaveFactor and calls the game's assessor.
void AssessShotOutcome(SimOutcome outcome);
void AssessEightBall();
void AssessRotation();
void AssessThreeBall();
void AssessBasicPocketBilliards();
void AssessHonolulu();

void InHandSpotsForPots(int ball);
void InHandSpotsForCombination(int moneyBall);
// Snooker: the D spots clear of balls (none when snookerTest is set and the striker is
// snookered); returns their count into the spot list.
int CollectDSpots(int snookerTest);

// Counts the record at the cursor as appended.
void CommitCandidate();
// Appends a copy of the record just appended with the given type and tip; nullptr when full.
CandidateShot* AppendVariant(int8_t type, double tipX, double tipY);
// The target-list filter of the list forms: off-table balls and, with the cue ball behind the
// head string, balls at or behind it (except in snooker and pub 8-ball).
bool PassesTargetFilter(int entry);
bool BehindHeadString(int ball);
// Mirrors the cue ball's planning position across a cushion's contact line (rail code), and a
// window found from the mirror back across it.
void MirrorCueAcrossRail(int code);
void ReflectWindowAcrossRail(int code, double window[2][2]);
// Rail code of a planning rail (1 -x, 2 +x, 3 -z, 4 +z).
int RailCodeOfPlanningRail(int rail);
// A random pocket for hits that need one called.
int8_t RandomCalledPocket();
void AimFromWindow(CandidateShot* c);
void FillFromWindow(CandidateShot* c, int pocket, int ball, const double window[2][2], double cut);
void FillPotCandidate(CandidateShot* c, int pocket, int ball, const double window[2][2], double cut,
                      const double objectDirection[2]);
// A hit straight at the ball along a tangent window (clear: the window was open), calling a
// random pocket when asked to.
void AppendHitCandidate(int ball, const double window[2][2], bool clear, bool callPocket);
// The single target's hit: clear, or plain followed by the one-cushion kick hits.
void TargetHitCandidates(int target);
void ClearHitCandidate(int ball);
void PlainHitCandidate(int ball);
void KickHitCandidates(int ball);
void CaromCandidates(const int32_t* list, int count, int k);
void BilliardCandidates(const int32_t* list, int count, int k);
void BankCandidates(const int32_t* list, int count, int k);
void TargetCombinations(int target, int k);
void TargetCaroms(int target);
void TargetBilliard(int target, int ball);
void TargetBilliards(int target);
void KickPotCandidates(int ball, int pocket, const double window[2][2]);
void KickCombinationCandidates(int target);

void MarkClustersAll(uint8_t* marks);
void MarkClustersExcept(int excluded, uint8_t* marks);
void MarkClustersGroup(uint8_t* marks);
// railSlot 0..3 stands for the cushions 0, 1, 4, 5. window is (edge B, edge A).
void BankWindow(int ball, int railSlot, int pocket, double window[2][2]);

// ---- leave assessment: each sets or scales leaveFactor ----------------------------------------
void AssessLeave(const PotGeometry& r, int stage);
void AssessHiddenLowestBall(int ball);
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
void AssessBasicPocketBilliards();  // basic pocket billiards and bowlliards
void AssessHonolulu();
void AssessEightBall();
void AssessRotation();
void AssessThreeBall();
// Helpers of the assessors other Parts may use.
void FindAnyNextPot(PotGeometry& a);
int SumBallNumbersOnTable();
void FindEightBallNextPot(PotGeometry& a);
void FindCribbageNextPot(int mode, int count, const int* list, PotGeometry& a);
double BestPocketWindowCosine(int ball);
void FindSnookerNextPot(PotGeometry& a, int stage);

// The object balls (1 .. ballCount - 1) the simulated shot pocketed, as a bit mask.
uint32_t PocketedObjectBalls();
int CountBits(uint32_t mask);
// Sum of the ball numbers in the mask.
int SumBallNumbers(uint32_t mask);
int ShooterScore();
int OpponentScore();
// The champion, A and B classes; withClassC adds the C class.
bool IsTopClass(bool withClassC);
bool CandidateIsSafety();
int CandidateTypeOrNone();
// leaveFactor from the preset record P(w) with the common terms (AssessPosition).
void AssessPreset(double windowCosine, int stage = 0);
// The best direct pot among the listed balls on the table; counts them in nextShotBallCount.
void BestDirectPotAmong(const int* list, int count, PotGeometry& a);
// TangentWindow from the cue ball to the ball, collecting the blockers for a safety: 1 closed.
int CuePathClosed(int ball);

double CornerWindowWidth();
double ScaleByCutQuality(const CandidateShot& candidate, double x);

int OffsetGhostWindow(int striker, int object, const double offsets[2][2], double* edge1, double* edge2);
void PocketVector(int ball, int pocket, double* v);
void BallDirection(int from, int to, double* u);
int DirectPotWindow(int ball, const double window[2][2], const double* cueToBall, double* cutCosine,
                    double* edge1, double* edge2, double* objectDir);

void RollOpponentState(int index);
double RandomInRange(const double range[2]);

int StepShotSearch(int* step);
void KeepBestShot(double score, double secondary);
int CallComputerShot(int result);
// Debugging aid: logs every planning position that differs from the ball table.
void CheckPlanningPositions(const char* file, int line);
double RollingStartSpeed(double travel, double contactSpeed);
double ComboArrivalSpeed(CandidateShot* candidate);
double CaromArrivalSpeed(CandidateShot* candidate);
double BilliardArrivalSpeed(CandidateShot* candidate);

// Enters every roster opponent with a rating by class in all game types.
void RegisterOpponentPlayers();

// Runs the step of *level and advances it (CO_LEVEL_DONE past the last); returns the report.
int RunStepMachine(const StepMachine& machine, int* level);
