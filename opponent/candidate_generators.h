#pragma once
// The candidate generators the step machines call: pots and their spin variants, jump and
// masse pots, safeties, hits and push outs, two-ball and cushion pots, kicks. Each appends
// records to candidateShots through the cursor and stops when the array is full.
#include <cstdint>

#include "opponent/candidates.h"

// ---- appending ------------------------------------------------------------------------------

// The record at the cursor, cleared, or nullptr when the array is full.
CandidateShot* BeginCandidate();
// Counts the record at the cursor as appended.
void CommitCandidate();
// Appends a copy of the record just appended with the given type and tip; nullptr when full.
CandidateShot* AppendVariant(int8_t type, double tipX, double tipY);
// The target-list filter of the list forms: off-table balls and, with the cue ball behind the
// head string, balls at or behind it (except in snooker and pub 8-ball).
bool PassesTargetFilter(int entry);
bool BallOnTable(int ball);
bool BehindHeadString(int ball);
// Mirrors the cue ball's planning position across a cushion's contact line (rail code), and a
// window found from the mirror back across it.
void MirrorCueAcrossRail(int code);
void ReflectWindowAcrossRail(int code, double window[2][2]);
// Rail code of a planning rail (1 -x, 2 +x, 3 -z, 4 +z).
int RailCodeOfPlanningRail(int rail);
// A random pocket for hits that need one called.
int8_t RandomCalledPocket();

// ---- helpers that complete a record from a window --------------------------------------------

void AimFromWindow(CandidateShot* c);
double ContactCutCosine(const CandidateShot* c);
void FillFromWindow(CandidateShot* c, int pocket, int ball, const double window[2][2], double cut);
void FillPotCandidate(CandidateShot* c, int pocket, int ball, const double window[2][2], double cut,
                      const double objectDirection[2]);

// ---- pots -----------------------------------------------------------------------------------

void PotCandidates(int ball, int pocket);
void JumpPotCandidates(int ball);
void JumpPotCandidates(const int32_t* list, int count);
void MassePotCandidates(int ball);
void MassePotCandidates(const int32_t* list, int count);

// ---- safeties, hits, push outs --------------------------------------------------------------

void SafetyCandidates(int ball);
void SafetyCandidates(const int32_t* list, int count);
void FallbackHits(const int32_t* list, int count);
// A hit straight at the ball along a tangent window (clear: the window was open), calling a
// random pocket when asked to.
void AppendHitCandidate(int ball, const double window[2][2], bool clear, bool callPocket);
// The single target's hit: clear, or plain followed by the one-cushion kick hits.
void TargetHitCandidates(int target);
void ClearHitCandidate(int ball);
void PlainHitCandidate(int ball);
void KickHitCandidates(int ball);
void PushOutCandidates();
constexpr int PUSH_OUT_DIRECTION_COUNT = 16;
extern const double pushOutDirections[PUSH_OUT_DIRECTION_COUNT][2];

// ---- combinations, caroms, billiards, banks -------------------------------------------------

// List forms keep the best k pairs (cut to fit the array) and emit them with their variants.
void CombinationCandidates(const int32_t* list, int count, int k);
void CaromCandidates(const int32_t* list, int count, int k);
void BilliardCandidates(const int32_t* list, int count, int k);
void BankCandidates(const int32_t* list, int count, int k);
// k after the room left in the array: (256 - appended) / 4 when k pairs of four would not fit.
int KeepBestPairCount(int k);

void TargetCombination(int target, int ball);
void TargetCombinations(int target, int k);
void TargetCaroms(int target);
void TargetBilliard(int target, int ball);
void TargetBilliards(int target);
void TargetBanks(int target);

// ---- kicks ----------------------------------------------------------------------------------

int PathBlockedByBall(const double from[2], const double to[2], double widen);
int RailPointOnCushion(const double point[2]);
void TwoRailKickCandidates(int ball);
void TwoRailKickCandidates(const int32_t* list, int count);
void ThreeRailKickCandidates(int ball);
void ThreeRailKickCandidates(const int32_t* list, int count);
void KickPotCandidates(int ball, int pocket, const double window[2][2]);
void KickPotsForBall(int ball);
void KickPotsForBall(const int32_t* list, int count);
void KickCombinationCandidates(int target);
