#pragma once
// A break on the championship table as the game plays it: a full 8-ball rack and the cue
// ball struck straight at the head ball, with the collision sounds on.
#include <cmath>

#include "core/core.h"
#include "rules/rules.h"
#include "tests/core/core_fixture.h"
#include "core/core_state.h"

inline void SetUpBreakShot(double strokeSpeed) {
  SetupTable(TABLE_CHAMP_POOL, PRESET_DEFAULT);
  simState.silentSimulationF = 0;
  simState.gameType = GAME_EIGHT_BALL;
  simState.ballCount = 16;
  BuildRackLayouts();
  RackBalls(GAME_EIGHT_BALL, 0);
  // Straight at the head ball, centre ball, the cue nearly level.
  double dx = simState.balls[1].pos[0] - simState.balls[0].pos[0], dz = simState.balls[1].pos[2] - simState.balls[0].pos[2];
  const double len = std::sqrt(dx * dx + dz * dz);
  matchState.aimDirection[0] = -dx / len;
  matchState.aimDirection[1] = 0.0;
  matchState.aimDirection[2] = -dz / len;
  matchState.tipOffsetX = 0.0;
  matchState.tipOffsetY = 0.0;
  matchState.cueElevation = 0.05;
  matchState.strokeSpeed = strokeSpeed;
}
