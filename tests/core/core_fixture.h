#pragma once
// Small helpers that put the core into a known state for a test.
#include <cstring>

#include "core/core.h"

inline void SetupTable(int kind, int preset = PRESET_DEFAULT) {
  tableKind = kind;
  geometryTableKind = -1;
  SelectTableKind(kind);
  SetTableSizeFactors();
  ApplyPhysicsPreset(preset, 0.0, 0.0);
  BuildCushionLines(kind);
  AllocTableGeometry();
  BuildCollisionMesh(kind, 1);
  PrepareAirborneGeometry();
  skipRotationF = 0;
  silentSimulationF = 1;
  finishShotF = 0;
}

inline BallState RestingBall(double x, double z) {
  BallState s{};
  s.phase = PHASE_REST;
  s.pos[0] = x;
  s.pos[2] = z;
  s.dir[2] = 1.0;
  s.axis[0] = 1.0;
  s.orient[0] = 1.0;
  return s;
}

inline BallState MovingBall(double x, double z, double dx, double dz, double speed, MotionPhase phase) {
  BallState s = RestingBall(x, z);
  s.phase = phase;
  s.dir[0] = dx;
  s.dir[2] = dz;
  s.speed = speed;
  if (phase == PHASE_ROLLING) {
    // Pure roll: contact point at rest.
    s.axis[0] = -dz;
    s.axis[1] = 0.0;
    s.axis[2] = dx;
    s.rate = speed;
  }
  return s;
}

// Puts every ball off the table, then the given states into step 0, and resets the caches.
inline void LoadStepZero(const BallState* states, int count) {
  for (int b = 0; b < BALL_SLOTS; ++b) {
    BallState s = RestingBall(OFF_TABLE_MARK, OFF_TABLE_MARK);
    s.phase = PHASE_OFF_TABLE;
    stateQueue[b] = s;
  }
  for (int b = 0; b < count; ++b) stateQueue[b] = states[b];
  simClock = 0.0;
  stateTimes[0] = 0.0;
  handledPairCount = 0;
  ResetEventPredictions();
}

inline void PutBallsOnTable(const BallState* states, int count) {
  for (int b = 0; b < BALL_SLOTS; ++b) {
    std::memset(&balls[b], 0, sizeof balls[b]);
    balls[b].pos[0] = OFF_TABLE_MARK;
    balls[b].phase = PHASE_OFF_TABLE;
    balls[b].orient[0] = 1.0;
  }
  for (int b = 0; b < count; ++b) {
    std::memcpy(balls[b].pos, states[b].pos, sizeof balls[b].pos);
    balls[b].phase = states[b].phase;
  }
}

#include <cmath>

// A racked 8-ball triangle on the foot spot (apex toward the head) and the cue ball on the
// head string, as table balls; slots beyond the rack are off the table.
inline void RackBalls(int count, double gap = 0.001) {
  const double L = tableGeometry.tableHalfLength;
  for (int b = 0; b < BALL_SLOTS; ++b) {
    std::memset(&balls[b], 0, sizeof balls[b]);
    balls[b].pos[0] = OFF_TABLE_MARK;
    balls[b].phase = PHASE_OFF_TABLE;
    balls[b].orient[0] = 1.0;
  }
  balls[0].pos[0] = 0.0;
  balls[0].pos[2] = -L / 2;
  balls[0].phase = PHASE_REST;
  int slot = 1;
  const double spacing = 2.0 + gap;
  for (int row = 0; row < 6 && slot < count; ++row) {
    for (int k = 0; k <= row && slot < count; ++k, ++slot) {
      balls[slot].pos[0] = (k - row / 2.0) * spacing;
      balls[slot].pos[2] = L / 2 + row * spacing * std::sqrt(3.0) / 2;
      balls[slot].phase = PHASE_REST;
    }
  }
}

// Strikes the cue ball of step 0 and resets the caches, as a trial shot does.
inline int StrikeFromTable(const StrokeInput& in) {
  CopyTableToQueue(in.speed);
  stateQueue[0].dir[0] = -in.aimX;
  stateQueue[0].dir[2] = -in.aimZ;
  const int struck = StrikeFromInput(in, &stateQueue[0]);
  ResetEventPredictions();
  return struck;
}

// Runs the step loop to rest (or maxEvents); returns the number of events.
inline int RunToRest(int maxEvents, void (*check)() = nullptr) {
  int events = 0;
  for (; events < maxEvents; ++events) {
    FindNextEvent();
    if (eventCount == 0) break;
    ProcessEvents();
    if (check) check();
  }
  AppendFinalState();
  return events;
}
