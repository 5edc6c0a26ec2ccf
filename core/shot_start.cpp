// Starting a shot from the match state or from the opponent's planned stroke, and the
// travel limit of a dragged ball.
#include <cstring>

#include "core/cloth_predict.h"
#include "core/core_services.h"
#include "core/cue_strike.h"
#include "core/events.h"
#include "core/game_type.h"
#include "core/physics_presets.h"
#include "core/playback.h"
#include "core/sim_flags.h"
#include "core/core_state.h"
#include "core/core_local.h"

namespace {
// Copies the table into the state queue, aims and strikes ball 0 in its first record, then resets
// the event predictions so that the event search starts from the new motion. Live and preview
// shots read their cue from the installed service, while a planned stroke builds a cue frame and
// hands it back. BallTravelLimit overwrites the same queue to roll a held ball and measure how far
// it gets.
constexpr double DRAG_SPEED = 48.0;
constexpr uint8_t MODIFIER_AMPLIFY = 2;

// The match state's cue as it stands; a zero cue when nothing is installed.
CueFrame ReadCueFrame() {
  CueFrame cue{};
  if (coreServices.readCueFrame) coreServices.readCueFrame(&cue);
  return cue;
}

void AimFromCueFrame(const CueFrame& cue) {
  BallState& s = simState.stateQueue[0];
  // aimDirection points against the ball's travel, hence the negation; a zero y keeps the aim
  // level.
  s.dir[0] = -cue.aimDirection[0];
  s.dir[1] = 0.0;
  s.dir[2] = -cue.aimDirection[2];
}

void StrikeFromCueFrame(const CueFrame& cue) {
  AimFromCueFrame(cue);
  StrikeCueBall(cue, &simState.stateQueue[0]);
  ResetEventPredictions();
}
}  // namespace

void AimCueBall() { AimFromCueFrame(ReadCueFrame()); }

void AimCueBallFromRecord(const PlannedStroke& stroke) {
  BallState& cue = simState.stateQueue[0];
  cue.dir[0] = stroke.aimX;
  cue.dir[1] = 0.0;
  cue.dir[2] = stroke.aimZ;
}

void StartLiveShot() {
  simState.shotInProgressF = 1;
  const CueFrame cue = ReadCueFrame();
  CopyTableToQueue(cue.strokeSpeed);
  StrikeFromCueFrame(cue);
  QueueStrikeSound(GetStrokeSpeed());
  QueueStrikeImpactSound(GetStrokeImpact());
}

void StartPreviewShot() {
  const double force = coreServices.hitForce ? coreServices.hitForce() : 0.0;
  CopyTableToQueue(force);
  if (coreServices.setStrokeSpeed) coreServices.setStrokeSpeed(force);
  CueFrame cue = ReadCueFrame();
  // Set again after the read, so the strike uses this force even when no setStrokeSpeed service is
  // installed.
  cue.strokeSpeed = force;
  StrikeFromCueFrame(cue);
}

void StartShotFromRecord(const PlannedStroke& stroke) {
  CopyTableToQueue(stroke.speed);
  AimCueBallFromRecord(stroke);
  CueFrame cue;  // every field is written
  cue.tipOffsetX = -stroke.tipX;
  cue.tipOffsetY = stroke.tipY;
  cue.cueElevation = stroke.elevation;
  cue.strokeSpeed = stroke.speed;
  // The plan holds the direction of travel, so it is negated here: aimX = 1 and aimZ = 0 give aim
  // and back (-1, 0, 0) and side (0, 0, 1).
  cue.aimDirection[0] = -stroke.aimX;
  cue.aimDirection[1] = 0.0;
  cue.aimDirection[2] = -stroke.aimZ;
  const double back[3] = {-stroke.aimX, 0.0, -stroke.aimZ};
  const double side[3] = {-stroke.aimZ, 0.0, stroke.aimX};
  const double up[3] = {0.0, -1.0, 0.0};
  std::memcpy(cue.cueBack, back, sizeof back);
  std::memcpy(cue.cueSide, side, sizeof side);
  std::memcpy(cue.cueUp, up, sizeof up);
  if (coreServices.writeCueFrame) coreServices.writeCueFrame(cue);
  StrikeCueBall(cue, &simState.stateQueue[0]);
  ResetEventPredictions();
}

double BallTravelLimit(double dirX, double dirZ) {
  const int held = coreServices.selectedBall ? coreServices.selectedBall() : -1;
  if (held < 0 || held >= BALL_SLOTS) return 0.0;
  CopyTableToQueue(0.0);
  BallState& s = simState.stateQueue[held];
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
  const bool amplify = coreServices.mouseModifier && coreServices.mouseModifier() == MODIFIER_AMPLIFY;
  simState.predictBall = held;
  if (!amplify) PredictRollingPairs(&s, held);
  // Pair times are kept in pairTimeRows, so resetting the earliest time does not lose them; the
  // loop below merges them with the table contacts.
  simState.nextEventTime = NO_EVENT_TIME;
  const MotionSegment* seg = &simState.motionSegments[held];
  PredictRollingPockets(seg);
  if (simState.gameType != GAME_SNOOKER) PredictRollingJawSegments(seg);
  PredictRollingCushions(seg);
  PredictRollingJawPoints(seg);
  if (!amplify) {
    for (int j = 0; j < BALL_SLOTS; ++j) {
      if (j != held && simState.pairTimeRows[held][j] < simState.nextEventTime) simState.nextEventTime = simState.pairTimeRows[held][j];
    }
  }
  const double e = simState.nextEventTime;
  // Distance under constant deceleration: with halfRollingDecel 2 and a contact at 0.5 s, 0.5 *
  // (48 - 1) = 23.5. This assumes a direction of unit length.
  return e * (DRAG_SPEED - tableState.halfRollingDecel * e);
}
