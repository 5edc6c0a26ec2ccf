#pragma once
// A table with the opponent's planning model built, every planning ball off the table and no
// shot flags; helpers to place balls and read the candidate array.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "opponent/ball_in_hand.h"
#include "opponent/candidate_generators.h"
#include "opponent/candidates.h"
#include "opponent/clusters.h"
#include "opponent/planning_table.h"
#include "opponent/pocketability.h"
#include "opponent/profiles.h"
#include "opponent/search.h"
#include "rules/match_state.h"
#include "scene/scene_services.h"
#include "tests/core/core_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"

inline void ClearPlanningTable() {
  for (int b = 0; b < 23; ++b) {
    opponentState.aiBallPositions[b][0] = PLAN_OFF_TABLE;
    opponentState.aiBallPositions[b][1] = PLAN_OFF_TABLE;
  }
}

class CandidateTest : public ::testing::Test {
 protected:
  // The game's work buffer for the candidates, as the game's start-up allocates it.
  static inline CandidateShot workBuffer[CANDIDATE_CAPACITY];

  void SetUp() override {
    keptBuffer = opponentState.candidateShots;
    opponentState.candidateShots = workBuffer;
    UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
  }

  void TearDown() override {
    opponentState.currentProfile = nullptr;
    opponentState.candidateShots = keptBuffer;
    ResetCandidateShots();
  }

  void UseTable(int kind, int game) {
    SetupTable(kind, kind == TABLE_SNOOKER || kind == TABLE_BILLIARDS ? PRESET_DEFAULT : PRESET_PRO);
    BuildShotPlanningGeometry();
    BuildSolverPocketMouths();
    ComputePresetCueSpots();
    simState.ballCount = kind == TABLE_SNOOKER ? 22 : kind == TABLE_BILLIARDS ? 3 : 16;
    simState.gameType = static_cast<int16_t>(game);
    rulesState.eightBallRules = RULES_BCA;
    matchState = MatchState{};
    ClearPlanningTable();
    for (int b = 0; b < BALL_SLOTS; ++b) {
      simState.balls[b].pos[0] = OFF_TABLE_MARK;
      simState.balls[b].phase = PHASE_OFF_TABLE;
    }
    planState.collectBlockersF = 0;
    opponentState.coOptionWord = 0;
    opponentState.candidateSpotIndex = 0;
    planState.comboSpotCount = 0;
    planState.ballInHandSpotCount = 0;
    opponentState.currentProfile = nullptr;
    ResetCandidateShots();
  }

  // Puts a ball on the planning table and in the ball table.
  void Place(int ball, double x, double z) {
    opponentState.aiBallPositions[ball][0] = x;
    opponentState.aiBallPositions[ball][1] = z;
    simState.balls[ball].pos[0] = x;
    simState.balls[ball].pos[1] = 0.0;
    simState.balls[ball].pos[2] = z;
    simState.balls[ball].phase = PHASE_REST;
  }

  // Pocket windows for the position, and an empty candidate array.
  void Ready() {
    BuildPocketMasks();
    ResetCandidateShots();
  }

  void UseProfile(uint32_t classWord) {
    profile = OpponentProfile{};
    profile.classWord = classWord;
    opponentState.currentProfile = &profile;
  }

  std::vector<CandidateShot> Candidates() const {
    std::vector<CandidateShot> out;
    out.reserve(static_cast<size_t>(opponentState.candidateCount));
    for (int i = 0; i < opponentState.candidateCount; ++i) out.push_back(opponentState.candidateShots[i]);
    return out;
  }

  int CountType(int type, int pocket = -2) const {
    int n = 0;
    for (int i = 0; i < opponentState.candidateCount; ++i)
      n += opponentState.candidateShots[i].type == type && (pocket == -2 || opponentState.candidateShots[i].pocket == pocket);
    return n;
  }

  // Runs one level as the search does: a fresh array, then the call.
  int RunLevel(int* level) {
    ResetCandidateShots();
    return GenerateCandidateShots(level);
  }

  double W() const { return tableState.tableGeometry.tableHalfWidth; }
  double L() const { return tableState.tableGeometry.tableHalfLength; }

  OpponentProfile profile{};
  CandidateShot* keptBuffer = nullptr;
};

inline double Distance2(const double* a, const double* b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}
