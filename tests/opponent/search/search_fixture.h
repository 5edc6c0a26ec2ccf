#pragma once
// A racked game on a real table with the computer to shoot: the table and physics built, the
// opponent's planning model, the rack, a C.O. stack buffer and a one-opponent roster.
#include <gtest/gtest.h>

#include <cstring>

#include "core/core.h"
#include "core/shot_tally.h"
#include "opponent/ball_in_hand.h"
#include "opponent/candidates.h"
#include "opponent/co_stack.h"
#include "opponent/opponent.h"
#include "opponent/planning_table.h"
#include "opponent/profiles.h"
#include "rules/rules.h"
#include "scene/scene_services.h"
#include "scene/table_geometry.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"

inline uint8_t searchTestStack[CO_STACK_SIZE];
inline CandidateShot searchTestCandidates[CANDIDATE_CAPACITY];

// An able opponent who makes no stroke errors, so the stroke played is the stroke planned.
inline OpponentProfile MakeSteadyProfile() {
  OpponentProfile p{};
  p.classWord = CLASS_A;
  for (double& g : p.grades) g = 0.8;
  for (double& w : p.leaveWeights) w = 1.0;
  p.speedError = 0.0;
  p.currentState = 1.0;
  p.caution = 1.0;
  return p;
}
inline OpponentProfile searchTestProfile = MakeSteadyProfile();

inline int TableKindFor(int type) {
  if (type == GAME_SNOOKER) return TABLE_SNOOKER;
  if (IsCaromGame(type)) return TABLE_BILLIARDS;
  return TABLE_CHAMP_POOL;
}

inline void BuildGameTable(int kind) {
  tableState.tableKind = kind;
  tableState.geometryTableKind = -1;
  SelectTableKind(kind);
  SetTableSizeFactors();
  ApplyPhysicsPreset(kind == TABLE_SNOOKER || kind == TABLE_BILLIARDS ? PRESET_DEFAULT : PRESET_PRO, 0.0, 0.0);
  BuildCushionLines(kind);
  AllocTableGeometry();
  BuildCollisionMesh(kind, 1);
  PrepareAirborneGeometry();
  BuildShotPlanningGeometry();
  BuildSolverPocketMouths();
  BuildSolverCushionLines();
  ComputePresetCueSpots();
  BuildTableArcs();  // the D's arc points, which the D spots copy
  BuildSpotMarks();
  BuildRackLayouts();
}

// Racks the game with the computer (player 1) to shoot after the break: shot flags clear.
inline void SetupComputerGame(int type, uint32_t seed = 0x2468ACEu) {
  BuildGameTable(TableKindFor(type));
  simState.gameType = static_cast<int16_t>(type);
  rulesState.playMode = PLAY_COMPUTER;
  rulesState.eightBallRules = RULES_BCA;
  rulesState.demoModeF = 0;
  simState.ballCount = type == GAME_SNOOKER ? 22 : IsCaromGame(type) ? 3 : 16;
  matchState = MatchState{};
  matchState.ballOn = 255;
  matchState.freeBall = 255;
  matchState.gamesPerMatch() = 5;
  if (type == GAME_STRAIGHT_POOL || type == GAME_SNOOKER) matchState.pointsGoal() = 100;
  simState.randomState = seed;
  RackBalls(type, 0);
  matchState.shotFlags = 0;
  matchState.shotOutcome = OUTCOME_NONE;
  matchState.currentPlayer = 1;
  rulesState.matchStateBackup = matchState;
  simState.skipRotationF = 0;
  simState.silentSimulationF = 0;
  simState.finishShotF = 0;
  opponentState.coStack = searchTestStack;
  opponentState.coStackTop = nullptr;
  opponentState.candidateShots = searchTestCandidates;
  opponentState.opponents = &searchTestProfile;
  opponentState.opponentCount = 1;
  rulesState.currentOpponent = 1;
  opponentState.coSearchState = CO_SEARCH_IDLE;
  opponentState.coSearchRunningF = 0;
  opponentState.coDecisionPendingF = 0;
  rulesState.callShotTimerF = 0;
}

// Runs a search to its result as the computer's turn does: step 0, then step 1 until it
// answers. Returns the result; passes counts the step-1 calls.
inline int RunSearch(int* passes = nullptr, int limit = 200000) {
  int r = PlanComputerShot(0);
  int n = 0;
  while (r == PLAN_SEARCHING && n < limit) {
    // The computer's call-shot box closes by itself after its timer.
    if (opponentState.coDecisionPendingF) rulesState.callShotTimerF = 0;
    r = PlanComputerShot(1);
    ++n;
  }
  if (passes) *passes = n;
  return r;
}

struct PlayedShot {
  int firstBall = 0;        // first ball the cue ball touched
  uint32_t pocketed = 0;    // bit b: ball b dropped
  bool cueOff = false;
};

// Plays the stroke from the ball table to rest and leaves the final position in balls.
inline PlayedShot PlayStroke(const PlannedStroke& stroke) {
  PlayedShot shot;
  simState.balls[0].pos[0] = stroke.cueX;
  simState.balls[0].pos[2] = stroke.cueZ;
  simState.balls[0].phase = PHASE_REST;
  StartShotFromRecord(stroke);
  simState.silentSimulationF = 1;
  for (int n = 0; n < 20000; ++n) {
    FindNextEvent();
    if (simState.eventCount == 0) break;
    ProcessEvents();
    for (int p = 0; p < simState.eventCount / 2; ++p) {
      const EventPair& e = simState.eventPairs[p];
      if (e.ball == 0 && shot.firstBall == 0 && e.code >= 1 && e.code < BALL_SLOTS) shot.firstBall = e.code;
      const int pocket = e.code >= EVENT_POCKET_FIRST && e.code < EVENT_POCKET_FIRST + 6;
      if (pocket || (e.code & EVENT_POCKET_MASK)) shot.pocketed |= 1u << e.ball;
    }
  }
  AppendFinalState();
  simState.silentSimulationF = 0;
  const BallState* fin = &simState.stateQueue[simState.stateRecordIndex];
  for (int b = 0; b < BALL_SLOTS; ++b) {
    simState.balls[b].pos[0] = fin[b].pos[0];
    simState.balls[b].pos[1] = 0.0;
    simState.balls[b].pos[2] = fin[b].pos[2];
    simState.balls[b].phase = fin[b].phase & PHASE_OFF_TABLE ? PHASE_OFF_TABLE : PHASE_REST;
  }
  shot.cueOff = (fin[0].phase & PHASE_OFF_TABLE) != 0;
  return shot;
}

// Plays the stroke to rest as a live shot is played, the shot tally kept for the rules; the
// final position is left in balls, a cue ball that dropped in the kitchen.
inline void PlayJudgedStroke(const PlannedStroke& stroke, int eventCap = 20000) {
  simState.balls[0].pos[0] = stroke.cueX;
  simState.balls[0].pos[2] = stroke.cueZ;
  simState.balls[0].phase = PHASE_REST;
  StartShotFromRecord(stroke);
  simState.silentSimulationF = 1;
  for (int n = 0; n < eventCap; ++n) {
    FindNextEvent();
    if (simState.eventCount == 0) break;
    TallyShotEvents();
    ProcessEvents();
  }
  AppendFinalState();
  simState.silentSimulationF = 0;
  const BallState* fin = &simState.stateQueue[simState.stateRecordIndex];
  for (int b = 0; b < BALL_SLOTS; ++b) {
    simState.balls[b].phase = fin[b].phase & PHASE_OFF_TABLE ? PHASE_OFF_TABLE : PHASE_REST;
    if (simState.balls[b].phase == PHASE_OFF_TABLE) continue;
    simState.balls[b].pos[0] = fin[b].pos[0];
    simState.balls[b].pos[1] = 0.0;
    simState.balls[b].pos[2] = fin[b].pos[2];
    for (int k = 0; k < 4; ++k) simState.balls[b].orient[k] = fin[b].orient[k];
  }
  if (simState.balls[0].phase == PHASE_OFF_TABLE) {
    simState.cueBallScratchedF = 1;
    PutCueBallInKitchen();
  }
}
