#pragma once
// A racked pool table for the scene tests: the cue ball behind the head string, fifteen balls
// in a triangle on the foot spot, each turned a little further, stripes from 9 on.
#include <cmath>

#include "core/motion.h"
#include "core/table_kind.h"
#include "scene/frame.h"
#include "core/core_state.h"

inline void RackForDrawing() {
  for (int i = 0; i < BALL_SLOTS; ++i) {
    simState.balls[i] = TableBall{};
    simState.balls[i].phase = i < 16 ? 1 : PHASE_OFF_TABLE;
    simState.balls[i].orient[0] = 1;
    simState.balls[i].changed = 1;
    simState.balls[i].colour = uint8_t(BALL_RAMP_FIRST + 16 * (i % 9));
    simState.balls[i].pattern = i > 8 ? 1 : 0;
  }
  simState.balls[0].pos[2] = -tableState.tableGeometry.tableHalfLength / 2;
  int n = 1;
  for (int row = 0; row < 5; ++row)
    for (int k = 0; k <= row && n < 16; ++k, ++n) {
      simState.balls[n].pos[0] = (k - row / 2.0) * 2.0;
      simState.balls[n].pos[2] = tableState.tableGeometry.tableHalfLength / 2 + row * 1.7320508;
      const double a = 0.4 * n;
      simState.balls[n].orient[0] = std::cos(a);
      simState.balls[n].orient[2] = std::sin(a);
    }
}
