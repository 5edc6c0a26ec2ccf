#pragma once
// The computer opponent as the game thread sees it: the shot search, its stroke record, the
// roster and the planning geometry rebuilt with the table.
#include <cstdint>

#include "core/cue_strike.h"  // PlannedStroke

// Results of PlanComputerShot.
enum : int {
  PLAN_SEARCHING = 0,
  PLAN_STROKE_READY = 1,
  PLAN_NO_SHOT = 2,
  PLAN_PASS_TURN = 3,
  PLAN_RESIGN = 4,
};
// step 0 starts the search, 1 advances it by one unit, 2 aborts it.
int PlanComputerShot(int step);

constexpr uint8_t CO_SEARCH_IDLE = 255;

int ShowPreSearchBalls();
void RestoreSearchBalls();
void RollOpponentStates();
void LogMaxSearchStack();

// The first four bytes of the candidate shot the search chose: its kind (CandidateShotType),
// pocket (0-5, 255 none), object ball and second ball (0 none).
void ChosenShotBytes(uint8_t out[4]);

// The roster, copied from the roster library's array of 320-byte records.
constexpr int OPPONENT_PROFILE_BYTES = 320;
struct OpponentProfile;
const char* OpponentName(int index);  // "" outside the roster
void CopyOpponentProfiles(const void* records, int count);
void FreeOpponentProfiles();

void BuildShotPlanningGeometry();
void BuildSolverCushionLines();
void BuildSolverPocketMouths();
void ComputePresetCueSpots();
// Cue-ball spots (x, z) inside the snooker D that ball in hand tries; the scene's
// BuildSpotMarks fills them with the table geometry.
constexpr int D_SPOT_COUNT = 23;
