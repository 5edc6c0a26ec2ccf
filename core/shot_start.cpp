// Starting a shot from the match state or from the opponent's planned stroke, and the
// travel limit of a dragged ball.
#include <cstring>

#include "core/cloth_predict.h"
#include "core/cue_strike.h"
#include "core/events.h"
#include "core/physics_presets.h"
#include "core/playback.h"
#include "core/sim_flags.h"
#include "game/game.h"
#include "opponent/opponent.h"
#include "rules/rules.h"

namespace {
constexpr double DRAG_SPEED = 48.0;
constexpr uint8_t MODIFIER_AMPLIFY = 2;
}

void AimCueBall() {
  BallState& cue = stateQueue[0];
  cue.dir[0] = -matchState.aimDirection[0];
  cue.dir[1] = 0.0;
  cue.dir[2] = -matchState.aimDirection[2];
}

void AimCueBallFromRecord(const PlannedStroke& stroke) {
  BallState& cue = stateQueue[0];
  cue.dir[0] = stroke.aimX;
  cue.dir[1] = 0.0;
  cue.dir[2] = stroke.aimZ;
}

void StartLiveShot() {
  shotInProgressF = 1;
  CopyTableToQueue(matchState.strokeSpeed);
  AimCueBall();
  StrikeCueBall(matchState, &stateQueue[0]);
  ResetEventPredictions();
  QueueStrikeSound(GetStrokeSpeed());
  QueueStrikeImpactSound(GetStrokeImpact());
}

void StartPreviewShot() {
  CopyTableToQueue(hitForce);
  AimCueBall();
  matchState.strokeSpeed = hitForce;
  StrikeCueBall(matchState, &stateQueue[0]);
  ResetEventPredictions();
}

void StartShotFromRecord(const PlannedStroke& stroke) {
  CopyTableToQueue(stroke.speed);
  AimCueBallFromRecord(stroke);
  matchState.tipOffsetX = -stroke.tipX;
  matchState.tipOffsetY = stroke.tipY;
  matchState.cueElevation = stroke.elevation;
  matchState.strokeSpeed = stroke.speed;
  matchState.aimDirection[0] = -stroke.aimX;
  matchState.aimDirection[1] = 0.0;
  matchState.aimDirection[2] = -stroke.aimZ;
  const double back[3] = {-stroke.aimX, 0.0, -stroke.aimZ};
  const double side[3] = {-stroke.aimZ, 0.0, stroke.aimX};
  const double up[3] = {0.0, -1.0, 0.0};
  std::memcpy(matchState.cueBack, back, sizeof back);
  std::memcpy(matchState.cueSide, side, sizeof side);
  std::memcpy(matchState.cueUp, up, sizeof up);
  StrikeCueBall(matchState, &stateQueue[0]);
  ResetEventPredictions();
}

double BallTravelLimit(double dirX, double dirZ) {
  const int held = selectedBall;
  if (held < 0 || held >= BALL_SLOTS) return 0.0;
  CopyTableToQueue(0.0);
  BallState& s = stateQueue[held];
  s.speed = DRAG_SPEED;
  s.dir[0] = dirX;
  s.dir[1] = 0.0;
  s.dir[2] = dirZ;
  s.axis[0] = -dirZ;
  s.axis[1] = 0.0;
  s.axis[2] = dirX;
  s.rate = DRAG_SPEED;
  s.phase = PHASE_ROLLING;
  ResetEventPredictions();
  const bool amplify = matchState.mouseModifier == MODIFIER_AMPLIFY;
  predictBall = held;
  if (!amplify) PredictRollingPairs(&s, held);
  nextEventTime = NO_EVENT_TIME;
  const MotionSegment* seg = &motionSegments[held];
  PredictRollingPockets(seg);
  if (gameType != GAME_SNOOKER) PredictRollingJawSegments(seg);
  PredictRollingCushions(seg);
  PredictRollingJawPoints(seg);
  if (!amplify) {
    for (int j = 0; j < BALL_SLOTS; ++j) {
      if (j != held && pairTimeRows[held][j] < nextEventTime) nextEventTime = pairTimeRows[held][j];
    }
  }
  const double e = nextEventTime;
  return e * (DRAG_SPEED - halfRollingDecel * e);
}
