// Placeholder until the computer cue animations provide them
// Without the animations each step ends at once: the cue ball is put on the planned spot and
// the cue on the planned aim in one pass, and no practice strokes are shown.
#include "game/missing_cue_animations.h"

#include "core/motion.h"
#include "core/vec_math.h"
#include "game/camera.h"
#include "opponent/opponent.h"
#include "rules/match_state.h"

__attribute__((weak)) int SlideCueBallToSpot(int) {
  balls[0].pos[0] = plannedStroke.cueX;
  balls[0].pos[2] = plannedStroke.cueZ;
  balls[0].changed = 1;
  return 1;
}

__attribute__((weak)) int TurnCueToPlan(int) {
  // The planned aim points along the shot; the aim frame's back axis points the other way.
  double back[3] = {-plannedStroke.aimX, 0.0, -plannedStroke.aimZ};
  if (NormalizeXZ(back) == 0.0) return 1;
  double* b = matchState.cueBack;
  b[0] = back[0];
  b[1] = 0.0;
  b[2] = back[2];
  double* s = matchState.cueSide;
  s[0] = back[2];
  s[1] = 0.0;
  s[2] = -back[0];
  double* u = matchState.cueUp;
  u[0] = 0.0;
  u[1] = -1.0;
  u[2] = 0.0;
  matchState.tipOffsetX = -plannedStroke.tipX;
  matchState.tipOffsetY = plannedStroke.tipY;
  matchState.wantedElevation = plannedStroke.elevation;
  RebuildCameraAxes(1);
  return 1;
}

__attribute__((weak)) int PlayPracticeStrokes(int) { return 1; }
