// The shot path preview, drawn every frame while the tracking lines are on.
#include "game/shot_preview.h"

#include <cmath>
#include <cstring>

#include "core/core.h"
#include "game/game_services.h"
#include "game/input_devices.h"
#include "rules/rules.h"
#include "scene/ball_draw.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "rules/rules_state.h"
#include "game/game_local.h"

// DrawPathLine sends each piece of a path through this pointer, so replacing it redirects the
// whole preview. It is called without a check and must not be null.
void (*previewLineRoutine)(const double p0[3], const double p1[3], uint32_t colourWord) = DrawWorldLine;

namespace {

constexpr MotionPhase PHASES_STILL = PHASE_REST | PHASE_SPINNING | PHASE_OFF_TABLE;      // 0x13
constexpr MotionPhase PHASES_MOVING = PHASE_ROLLING | PHASE_SLIDING | PHASE_AIRBORNE;   // 0x2c
// A damaged state cannot ask for more dashes than this.
constexpr double DASHES_MAX = 100000.0;

// Everything the preview's simulation overwrites, put back when it is done: the displayed
// shot's ring stays there for a replay or rewind, and a search in progress keeps its state.
struct SavedPhysics {
  BallState queue[STATE_RECORD_CNT];
  double times[STATE_QUEUE_CNT];
  int slot, nextSlot, record, nextRecord, queued;
  double clock;
  MotionSegment segments[BALL_SLOTS];
  EventPair pairs[EVENT_PAIR_CNT];
  int events;
  double nextTime;
  BallPrediction predictions[BALL_SLOTS];
  double pairRows[BALL_SLOTS][BALL_SLOTS];
  uint8_t handled[HANDLED_PAIR_BYTES];
  int handledCount;
  uint8_t lead, moving;
  int exact;
  PairKinematics kinematics[BALL_SLOTS];
  StrikeResult strike;
  double strokeSpeed;
  uint8_t rewindUnavailable, finishShot, skipRules, replay, silent, skipRotation;
};
// There is one copy, so a preview cannot be nested inside another.
SavedPhysics saved;

// The pen of the path being drawn. Each path function sets the toggle and lastPoint before its
// first DrawPathLine, which draws from lastPoint and then moves it to the end of the piece.
int dashToggle = 0;
double lastPoint[3];
int drawBall = 0;

// Must cover the same fields as RestorePhysics. Any further state that the simulation writes has
// to be added to the struct and to both functions, or the preview would leak into the real shot.
void SavePhysics() {
  SavedPhysics& s = saved;
  std::memcpy(s.queue, simState.stateQueue, sizeof s.queue);
  std::memcpy(s.times, simState.stateTimes, sizeof s.times);
  s.slot = simState.stateSlot;
  s.nextSlot = simState.nextStateSlot;
  s.record = simState.stateRecordIndex;
  s.nextRecord = simState.nextRecordIndex;
  s.queued = simState.queuedSteps;
  s.clock = simState.simClock;
  std::memcpy(s.segments, simState.motionSegments, sizeof s.segments);
  std::memcpy(s.pairs, simState.eventPairs, sizeof s.pairs);
  s.events = simState.eventCount;
  s.nextTime = simState.nextEventTime;
  std::memcpy(s.predictions, simState.ballPredictions, sizeof s.predictions);
  std::memcpy(s.pairRows, simState.pairTimeRows, sizeof s.pairRows);
  std::memcpy(s.handled, simState.handledPairs, sizeof s.handled);
  s.handledCount = simState.handledPairCount;
  s.lead = simState.pairLeadBall;
  s.moving = simState.pairMovingF;
  s.exact = simState.exactEventCount;
  std::memcpy(s.kinematics, simState.pairKinematics, sizeof s.kinematics);
  s.strike = simState.lastStrike;
  s.strokeSpeed = matchState.strokeSpeed;
  s.rewindUnavailable = simState.rewindUnavailableF;
  s.finishShot = simState.finishShotF;
  s.skipRules = gameState.skipRulesF;
  s.replay = gameState.replayState;
  s.silent = simState.silentSimulationF;
  s.skipRotation = simState.skipRotationF;
}

void RestorePhysics() {
  const SavedPhysics& s = saved;
  std::memcpy(simState.stateQueue, s.queue, sizeof s.queue);
  std::memcpy(simState.stateTimes, s.times, sizeof s.times);
  simState.stateSlot = s.slot;
  simState.nextStateSlot = s.nextSlot;
  simState.stateRecordIndex = s.record;
  simState.nextRecordIndex = s.nextRecord;
  simState.queuedSteps = s.queued;
  simState.simClock = s.clock;
  std::memcpy(simState.motionSegments, s.segments, sizeof s.segments);
  std::memcpy(simState.eventPairs, s.pairs, sizeof s.pairs);
  simState.eventCount = s.events;
  simState.nextEventTime = s.nextTime;
  std::memcpy(simState.ballPredictions, s.predictions, sizeof s.predictions);
  std::memcpy(simState.pairTimeRows, s.pairRows, sizeof s.pairRows);
  std::memcpy(simState.handledPairs, s.handled, sizeof s.handled);
  simState.handledPairCount = s.handledCount;
  simState.pairLeadBall = s.lead;
  simState.pairMovingF = s.moving;
  simState.exactEventCount = s.exact;
  std::memcpy(simState.pairKinematics, s.kinematics, sizeof s.kinematics);
  simState.lastStrike = s.strike;
  matchState.strokeSpeed = s.strokeSpeed;
  simState.rewindUnavailableF = s.rewindUnavailable;
  simState.finishShotF = s.finishShot;
  gameState.skipRulesF = s.skipRules;
  gameState.replayState = s.replay;
  simState.silentSimulationF = s.silent;
  simState.skipRotationF = s.skipRotation;
}

// Keeps the state at which a motion begins; the path functions compute the curve from it. The time
// comes from previewTime, which must already stand at this state.
void RecordPathStart(int ball, const BallState& s) {
  PathStart& p = gameState.pathStarts[ball];
  p.time = gameState.previewTime;
  std::memcpy(p.pos, s.pos, sizeof p.pos);
  p.speed = s.speed;
  std::memcpy(p.dir, s.dir, sizeof p.dir);
  p.rate = s.rate;
  std::memcpy(p.axis, s.axis, sizeof p.axis);
}

// eventCount counts two for each pair, so a count of 4 looks at pairs 0 and 1. A ball takes part
// when its number stands on either side of a pair.
bool BallInEvent(int ball) {
  for (int p = 0; p < simState.eventCount / 2 && p < EVENT_PAIR_CNT; ++p)
    if (simState.eventPairs[p].ball == ball || simState.eventPairs[p].code == ball) return true;
  return false;
}

void DrawPathLine(const double* to) {
  previewLineRoutine(lastPoint, to, PathColourWord(drawBall, dashToggle));
  std::memcpy(lastPoint, to, sizeof lastPoint);
}

int DashCount(double dashes, int least) {
  // Written as a negated test so that NaN, for which every comparison is false, is also replaced
  // before the cast to int. With a least of 1, 7.9 gives 7 and 0.4 gives 1.
  if (!(dashes < DASHES_MAX)) dashes = DASHES_MAX;
  const int n = static_cast<int>(std::trunc(dashes));
  return n < least ? least : n;
}

// A rolling ball runs straight, so one piece is enough; the height is flattened to the cloth.
void DrawRollingPath(const PathStart& start, const BallState& cur) {
  dashToggle = 0;
  lastPoint[0] = start.pos[0];
  lastPoint[1] = 0.0;
  lastPoint[2] = start.pos[2];
  const double end[3] = {cur.pos[0], 0.0, cur.pos[2]};
  DrawPathLine(end);
}

// s is the reversed slip of the ball at the cloth, scaled to length 1: the direction in which
// friction pushes. Lengths are in ball radii, so the spin needs no radius factor. Without spin, a
// speed of 10 along x gives s = (-1, 0, 0), and x after t = 1 is start + 10 - halfSlideDecel.
// Sidewards slip bends the path.
void SlidingPathPoint(const PathStart& start, double t, double* out) {
  double s[3] = {-(start.speed * start.dir[0]) + start.axis[2] * start.rate, 0.0,
                 -(start.speed * start.dir[2]) - start.axis[0] * start.rate};
  NormalizeXZ(s);
  out[0] = start.pos[0] + start.speed * start.dir[0] * t + tableState.halfSlideDecel * s[0] * t * t;
  out[1] = 0.0;
  out[2] = start.pos[2] + start.speed * start.dir[2] * t + tableState.halfSlideDecel * s[2] * t * t;
}

void DrawSlidingPath(const PathStart& start, const BallState& cur) {
  const double T = gameState.previewTime - start.time;
  const double dx = cur.pos[0] - start.pos[0], dz = cur.pos[2] - start.pos[2];
  const int n = DashCount(T * PATH_DASHES_PER_SECOND + SLIDING_DASHES_PER_RADIUS * (std::fabs(dx) + std::fabs(dz)), 1);
  dashToggle = 1;
  lastPoint[0] = start.pos[0];
  lastPoint[1] = 0.0;
  lastPoint[2] = start.pos[2];
  // Only the inner points come from the formula; the last piece goes to the simulated position, so
  // the path meets the ball exactly. With n = 4 the points lie at T/4, T/2 and 3T/4; with n = 1 a
  // single line is drawn.
  for (int h = 1; h < n; ++h) {
    double point[3];
    SlidingPathPoint(start, T * h / n, point);
    DrawPathLine(point);
    dashToggle ^= 1;
  }
  const double end[3] = {cur.pos[0], 0.0, cur.pos[2]};
  DrawPathLine(end);
}

void DrawAirbornePath(const PathStart& start, const BallState& cur) {
  const double T = gameState.previewTime - start.time;
  const double dx = cur.pos[0] - start.pos[0], dy = cur.pos[1] - start.pos[1], dz = cur.pos[2] - start.pos[2];
  const int n = DashCount(
      T * PATH_DASHES_PER_SECOND + AIRBORNE_DASHES_PER_RADIUS * (std::fabs(dx) + std::fabs(dy) + std::fabs(dz)),
      AIRBORNE_LEAST_DASHES);
  dashToggle = 1;
  std::memcpy(lastPoint, start.pos, sizeof lastPoint);
  for (int h = 1; h < n; ++h) {
    const double t = T * h / n;
    const double point[3] = {start.pos[0] + start.speed * start.dir[0] * t,
                             start.pos[1] + t * (start.speed * start.dir[1] + tableState.halfGravity * t),
                             start.pos[2] + start.speed * start.dir[2] * t};
    DrawPathLine(point);
    dashToggle ^= 1;
  }
  // A ball that ended off the table gets no last piece: with n = 4 its path stops at 3T/4.
  if (cur.phase == PHASE_OFF_TABLE) return;
  DrawPathLine(cur.pos);
}

void DrawPathSegments() {
  const BallState* cur = &simState.stateQueue[simState.stateRecordIndex];
  // Each step takes BALL_SLOTS records in a ring, so the step before index 0 is the last one in
  // the queue.
  const int before = simState.stateRecordIndex == 0 ? LAST_STEP_RECORD : simState.stateRecordIndex - BALL_SLOTS;
  const BallState* prev = &simState.stateQueue[before];
  for (int i = 0; i < BALL_SLOTS; ++i) {
    if (prev[i].phase & PHASES_STILL) {
      if (cur[i].phase & PHASES_MOVING) RecordPathStart(i, cur[i]);
      continue;
    }
    // A moving ball without an event keeps its motion and its recorded start. Its path is drawn in
    // one go when an event reaches it.
    if (!BallInEvent(i)) continue;
    drawBall = i;
    switch (prev[i].phase) {
      case PHASE_ROLLING: DrawRollingPath(gameState.pathStarts[i], cur[i]); break;
      case PHASE_AIRBORNE: DrawAirbornePath(gameState.pathStarts[i], cur[i]); break;
      default: DrawSlidingPath(gameState.pathStarts[i], cur[i]); break;
    }
    // The event may have changed speed and spin, so the next path starts from the new state.
    RecordPathStart(i, cur[i]);
  }
}

}  // namespace

// Packs two colour bytes, equal for a plain ball. A sum of 300 wraps to 44 and gives (44 << 8) |
// 44 = 11308. For pattern 1 the low byte becomes the stripe colour while the toggle is 0, which
// makes the dashes alternate. A ball number out of range gives 0.
uint32_t PathColourWord(int ball, int toggle) {
  if (ball < 0 || ball >= BALL_SLOTS) return 0;
  uint32_t c = (simState.balls[ball].colour + PATH_COLOUR_OFFSET) & 255u;
  // The range test relies on the order of the game type values.
  if (ball == 6 && simState.gameType >= GAME_STRAIGHT_POOL && simState.gameType <= GAME_CRIBBAGE &&
      !(simState.gameType == GAME_EIGHT_BALL && rulesState.eightBallRules == RULES_PUB))
    c = PATH_SLOT6_COLOUR;
  if (simState.balls[ball].pattern == 1 && toggle == 0) return (c << 8) | PATH_STRIPE_COLOUR;
  return (c << 8) | c;
}

void DrawShotPathPreview() {
  if (!gameState.pathPreviewF || simState.shotInProgressF) return;
  // The simulation runs on the live physics state, so from here on each way out must pass
  // RestorePhysics.
  SavePhysics();
  simState.finishShotF = gameState.skipRulesF = gameState.replayState = 0;
  gameState.previewEventCount = 0;
  StartPreviewShot();
  gameState.previewTime = 0.0;
  const BallState* first = &simState.stateQueue[simState.stateRecordIndex];
  for (int i = 0; i < BALL_SLOTS; ++i) RecordPathStart(i, first[i]);
  for (;;) {
    FindNextEvent();
    // A chain of events that never ends is cut off like a live shot.
    if (simState.eventCount == 0 || gameState.previewEventCount >= simState.liveShotEventCap) {
      simState.eventCount = 0;
      AppendFinalState();
      DrawPathSegments();
      break;
    }
    // Set only around ProcessEvents; FindNextEvent runs without them.
    simState.silentSimulationF = simState.skipRotationF = 1;
    ProcessEvents();
    simState.silentSimulationF = simState.skipRotationF = 0;
    // nextEventTime is the length of the step. It has to be added before the drawing, which
    // measures each path's duration from previewTime.
    gameState.previewTime += simState.nextEventTime;
    DrawPathSegments();
    ++gameState.previewEventCount;
    // Once enough events are drawn, a mouse move cuts the preview short so that aiming is not held
    // up.
    if (gameState.previewEventCount >= PREVIEW_MOUSE_EVENTS && MouseMovedSince()) break;
  }
  RestorePhysics();
}
