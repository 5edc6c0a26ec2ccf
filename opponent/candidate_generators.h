#pragma once
// The candidate generators the step machines call: pots and their spin variants, jump and
// masse pots, safeties, hits and push outs, two-ball and cushion pots, kicks. Each appends
// records to candidateShots through the cursor and stops when the array is full.
#include <cstdint>

#include "opponent/candidates.h"

// ---- appending ------------------------------------------------------------------------------

// The record at the cursor, cleared, or nullptr when the array is full.
CandidateShot* BeginCandidate();
bool BallOnTable(int ball);

// ---- helpers that complete a record from a window --------------------------------------------

double ContactCutCosine(const CandidateShot* c);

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
void PushOutCandidates();
constexpr int PUSH_OUT_DIRECTION_COUNT = 16;
extern const double pushOutDirections[PUSH_OUT_DIRECTION_COUNT][2];

// ---- combinations, caroms, billiards, banks -------------------------------------------------

// List forms keep the best k pairs (cut to fit the array) and emit them with their variants.
void CombinationCandidates(const int32_t* list, int count, int k);
// k after the room left in the array: (256 - appended) / 4 when k pairs of four would not fit.
int KeepBestPairCount(int k);

void TargetCombination(int target, int ball);
void TargetBanks(int target);

// ---- kicks ----------------------------------------------------------------------------------

int PathBlockedByBall(const double from[2], const double to[2], double widen);
int RailPointOnCushion(const double point[2]);
void TwoRailKickCandidates(int ball);
void TwoRailKickCandidates(const int32_t* list, int count);
void ThreeRailKickCandidates(int ball);
void ThreeRailKickCandidates(const int32_t* list, int count);
void KickPotsForBall(int ball);
void KickPotsForBall(const int32_t* list, int count);
