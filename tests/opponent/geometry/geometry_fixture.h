/*
 * Sets up one kind of table for a geometry test and supplies helpers that place balls and handle
 * plane vectors. PlanningTest does the set-up for pool; tests of other tables call
 * SetupPlanningTable themselves. Balls are placed afterwards, because the set-up clears them.
 */
#pragma once
// A table with the opponent's planning model built and every planning ball off the table.
#include <gtest/gtest.h>

#include <cmath>

#include "opponent/aim_solver.h"
#include "opponent/clusters.h"
#include "opponent/planning_table.h"
#include "opponent/pocketability.h"
#include "tests/core/core_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

inline void ClearPlanningBalls() {
  for (int b = 0; b < BALL_SLOTS; ++b) {
    opponentState.aiBallPositions[b][0] = PLAN_OFF_TABLE;
    opponentState.aiBallPositions[b][1] = PLAN_OFF_TABLE;
  }
}

inline void PlaceBall(int ball, double x, double z) {
  opponentState.aiBallPositions[ball][0] = x;
  opponentState.aiBallPositions[ball][1] = z;
}

inline void SetupPlanningTable(int kind) {
  // The order counts: the dimensions must be in place before the planning geometry and mouths are
  // derived from them.
  SetupTable(kind, kind == TABLE_SNOOKER || kind == TABLE_BILLIARDS ? PRESET_DEFAULT : PRESET_PRO);
  BuildShotPlanningGeometry();
  BuildSolverPocketMouths();
  simState.ballCount = kind == TABLE_SNOOKER ? 22 : kind == TABLE_BILLIARDS ? 3 : 16;
  ClearPlanningBalls();
  planState.collectBlockersF = 0;
}

inline double PlanW() { return tableState.tableGeometry.tableHalfWidth; }
inline double PlanL() { return tableState.tableGeometry.tableHalfLength; }

inline void Unit(double x, double z, double* out) {
  // A zero vector has no direction: n is 0 and both results become NaN.
  const double n = std::sqrt(x * x + z * z);
  out[0] = x / n;
  out[1] = z / n;
}

inline double CrossZ(const double* u, const double* v) { return u[0] * v[1] - u[1] * v[0]; }

class PlanningTest : public ::testing::Test {
 protected:
  void SetUp() override { SetupPlanningTable(TABLE_CHAMP_POOL); }
};
