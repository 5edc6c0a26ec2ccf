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

inline void ClearPlanningTable() {
  for (int b = 0; b < 23; ++b) {
    aiBallPositions[b][0] = PLAN_OFF_TABLE;
    aiBallPositions[b][1] = PLAN_OFF_TABLE;
  }
}

class CandidateTest : public ::testing::Test {
 protected:
  // The game's work buffer for the candidates, as the game's start-up allocates it.
  static inline CandidateShot workBuffer[CANDIDATE_CAPACITY];

  void SetUp() override {
    keptBuffer = candidateShots;
    candidateShots = workBuffer;
    UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
  }

  void TearDown() override {
    currentProfile = nullptr;
    candidateShots = keptBuffer;
    ResetCandidateShots();
  }

  void UseTable(int kind, int game) {
    SetupTable(kind, kind == TABLE_SNOOKER || kind == TABLE_BILLIARDS ? PRESET_DEFAULT : PRESET_PRO);
    BuildShotPlanningGeometry();
    BuildSolverPocketMouths();
    ComputePresetCueSpots();
    ballCount = kind == TABLE_SNOOKER ? 22 : kind == TABLE_BILLIARDS ? 3 : 16;
    gameType = static_cast<int16_t>(game);
    eightBallRules = RULES_BCA;
    matchState = MatchState{};
    ClearPlanningTable();
    for (int b = 0; b < BALL_SLOTS; ++b) {
      balls[b].pos[0] = OFF_TABLE_MARK;
      balls[b].phase = PHASE_OFF_TABLE;
    }
    collectBlockersF = 0;
    coOptionWord = 0;
    candidateSpotIndex = 0;
    comboSpotCount = 0;
    ballInHandSpotCount = 0;
    currentProfile = nullptr;
    ResetCandidateShots();
  }

  // Puts a ball on the planning table and in the ball table.
  void Place(int ball, double x, double z) {
    aiBallPositions[ball][0] = x;
    aiBallPositions[ball][1] = z;
    balls[ball].pos[0] = x;
    balls[ball].pos[1] = 0.0;
    balls[ball].pos[2] = z;
    balls[ball].phase = PHASE_REST;
  }

  // Pocket windows for the position, and an empty candidate array.
  void Ready() {
    BuildPocketMasks();
    ResetCandidateShots();
  }

  void UseProfile(uint32_t classWord) {
    profile = OpponentProfile{};
    profile.classWord = classWord;
    currentProfile = &profile;
  }

  std::vector<CandidateShot> Candidates() const {
    std::vector<CandidateShot> out;
    out.reserve(static_cast<size_t>(candidateCount));
    for (int i = 0; i < candidateCount; ++i) out.push_back(candidateShots[i]);
    return out;
  }

  int CountType(int type, int pocket = -2) const {
    int n = 0;
    for (int i = 0; i < candidateCount; ++i)
      n += candidateShots[i].type == type && (pocket == -2 || candidateShots[i].pocket == pocket);
    return n;
  }

  // Runs one level as the search does: a fresh array, then the call.
  int RunLevel(int* level) {
    ResetCandidateShots();
    return GenerateCandidateShots(level);
  }

  double W() const { return tableGeometry.tableHalfWidth; }
  double L() const { return tableGeometry.tableHalfLength; }

  OpponentProfile profile{};
  CandidateShot* keptBuffer = nullptr;
};

inline double Distance2(const double* a, const double* b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}
