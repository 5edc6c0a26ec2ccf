// The shot path preview, drawn every frame while the tracking lines are on.
#include "game/shot_preview.h"

#include <cmath>
#include <cstring>

#include "core/core.h"
#include "game/game_services.h"
#include "game/input_devices.h"
#include "rules/rules.h"
#include "scene/ball_draw.h"

double previewTime = 0.0;
int previewEventCount = 0;
PathStart pathStarts[BALL_SLOTS];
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
SavedPhysics saved;

int dashToggle = 0;
double lastPoint[3];
int drawBall = 0;

void SavePhysics() {
  SavedPhysics& s = saved;
  std::memcpy(s.queue, stateQueue, sizeof s.queue);
  std::memcpy(s.times, stateTimes, sizeof s.times);
  s.slot = stateSlot;
  s.nextSlot = nextStateSlot;
  s.record = stateRecordIndex;
  s.nextRecord = nextRecordIndex;
  s.queued = queuedSteps;
  s.clock = simClock;
  std::memcpy(s.segments, motionSegments, sizeof s.segments);
  std::memcpy(s.pairs, eventPairs, sizeof s.pairs);
  s.events = eventCount;
  s.nextTime = nextEventTime;
  std::memcpy(s.predictions, ballPredictions, sizeof s.predictions);
  std::memcpy(s.pairRows, pairTimeRows, sizeof s.pairRows);
  std::memcpy(s.handled, handledPairs, sizeof s.handled);
  s.handledCount = handledPairCount;
  s.lead = pairLeadBall;
  s.moving = pairMovingF;
  s.exact = exactEventCount;
  std::memcpy(s.kinematics, pairKinematics, sizeof s.kinematics);
  s.strike = lastStrike;
  s.strokeSpeed = matchState.strokeSpeed;
  s.rewindUnavailable = rewindUnavailableF;
  s.finishShot = finishShotF;
  s.skipRules = skipRulesF;
  s.replay = replayState;
  s.silent = silentSimulationF;
  s.skipRotation = skipRotationF;
}

void RestorePhysics() {
  const SavedPhysics& s = saved;
  std::memcpy(stateQueue, s.queue, sizeof s.queue);
  std::memcpy(stateTimes, s.times, sizeof s.times);
  stateSlot = s.slot;
  nextStateSlot = s.nextSlot;
  stateRecordIndex = s.record;
  nextRecordIndex = s.nextRecord;
  queuedSteps = s.queued;
  simClock = s.clock;
  std::memcpy(motionSegments, s.segments, sizeof s.segments);
  std::memcpy(eventPairs, s.pairs, sizeof s.pairs);
  eventCount = s.events;
  nextEventTime = s.nextTime;
  std::memcpy(ballPredictions, s.predictions, sizeof s.predictions);
  std::memcpy(pairTimeRows, s.pairRows, sizeof s.pairRows);
  std::memcpy(handledPairs, s.handled, sizeof s.handled);
  handledPairCount = s.handledCount;
  pairLeadBall = s.lead;
  pairMovingF = s.moving;
  exactEventCount = s.exact;
  std::memcpy(pairKinematics, s.kinematics, sizeof s.kinematics);
  lastStrike = s.strike;
  matchState.strokeSpeed = s.strokeSpeed;
  rewindUnavailableF = s.rewindUnavailable;
  finishShotF = s.finishShot;
  skipRulesF = s.skipRules;
  replayState = s.replay;
  silentSimulationF = s.silent;
  skipRotationF = s.skipRotation;
}

void RecordPathStart(int ball, const BallState& s) {
  PathStart& p = pathStarts[ball];
  p.time = previewTime;
  std::memcpy(p.pos, s.pos, sizeof p.pos);
  p.speed = s.speed;
  std::memcpy(p.dir, s.dir, sizeof p.dir);
  p.rate = s.rate;
  std::memcpy(p.axis, s.axis, sizeof p.axis);
}

bool BallInEvent(int ball) {
  for (int p = 0; p < eventCount / 2 && p < EVENT_PAIR_CNT; ++p)
    if (eventPairs[p].ball == ball || eventPairs[p].code == ball) return true;
  return false;
}

void DrawPathLine(const double* to) {
  previewLineRoutine(lastPoint, to, PathColourWord(drawBall, dashToggle));
  std::memcpy(lastPoint, to, sizeof lastPoint);
}

int DashCount(double dashes, int least) {
  if (!(dashes < DASHES_MAX)) dashes = DASHES_MAX;
  const int n = static_cast<int>(std::trunc(dashes));
  return n < least ? least : n;
}

void DrawRollingPath(const PathStart& start, const BallState& cur) {
  dashToggle = 0;
  lastPoint[0] = start.pos[0];
  lastPoint[1] = 0.0;
  lastPoint[2] = start.pos[2];
  const double end[3] = {cur.pos[0], 0.0, cur.pos[2]};
  DrawPathLine(end);
}

void SlidingPathPoint(const PathStart& start, double t, double* out) {
  double s[3] = {-(start.speed * start.dir[0]) + start.axis[2] * start.rate, 0.0,
                 -(start.speed * start.dir[2]) - start.axis[0] * start.rate};
  NormalizeXZ(s);
  out[0] = start.pos[0] + start.speed * start.dir[0] * t + halfSlideDecel * s[0] * t * t;
  out[1] = 0.0;
  out[2] = start.pos[2] + start.speed * start.dir[2] * t + halfSlideDecel * s[2] * t * t;
}

void DrawSlidingPath(const PathStart& start, const BallState& cur) {
  const double T = previewTime - start.time;
  const double dx = cur.pos[0] - start.pos[0], dz = cur.pos[2] - start.pos[2];
  const int n = DashCount(T * PATH_DASHES_PER_SECOND + SLIDING_DASHES_PER_RADIUS * (std::fabs(dx) + std::fabs(dz)), 1);
  dashToggle = 1;
  lastPoint[0] = start.pos[0];
  lastPoint[1] = 0.0;
  lastPoint[2] = start.pos[2];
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
  const double T = previewTime - start.time;
  const double dx = cur.pos[0] - start.pos[0], dy = cur.pos[1] - start.pos[1], dz = cur.pos[2] - start.pos[2];
  const int n = DashCount(
      T * PATH_DASHES_PER_SECOND + AIRBORNE_DASHES_PER_RADIUS * (std::fabs(dx) + std::fabs(dy) + std::fabs(dz)),
      AIRBORNE_LEAST_DASHES);
  dashToggle = 1;
  std::memcpy(lastPoint, start.pos, sizeof lastPoint);
  for (int h = 1; h < n; ++h) {
    const double t = T * h / n;
    const double point[3] = {start.pos[0] + start.speed * start.dir[0] * t,
                             start.pos[1] + t * (start.speed * start.dir[1] + halfGravity * t),
                             start.pos[2] + start.speed * start.dir[2] * t};
    DrawPathLine(point);
    dashToggle ^= 1;
  }
  if (cur.phase == PHASE_OFF_TABLE) return;
  DrawPathLine(cur.pos);
}

void DrawPathSegments() {
  const BallState* cur = &stateQueue[stateRecordIndex];
  const int before = stateRecordIndex == 0 ? LAST_STEP_RECORD : stateRecordIndex - BALL_SLOTS;
  const BallState* prev = &stateQueue[before];
  for (int i = 0; i < BALL_SLOTS; ++i) {
    if (prev[i].phase & PHASES_STILL) {
      if (cur[i].phase & PHASES_MOVING) RecordPathStart(i, cur[i]);
      continue;
    }
    if (!BallInEvent(i)) continue;
    drawBall = i;
    switch (prev[i].phase) {
      case PHASE_ROLLING: DrawRollingPath(pathStarts[i], cur[i]); break;
      case PHASE_AIRBORNE: DrawAirbornePath(pathStarts[i], cur[i]); break;
      default: DrawSlidingPath(pathStarts[i], cur[i]); break;
    }
    RecordPathStart(i, cur[i]);
  }
}

}  // namespace

uint32_t PathColourWord(int ball, int toggle) {
  if (ball < 0 || ball >= BALL_SLOTS) return 0;
  uint32_t c = (balls[ball].colour + PATH_COLOUR_OFFSET) & 255u;
  if (ball == 6 && gameType >= GAME_STRAIGHT_POOL && gameType <= GAME_CRIBBAGE &&
      !(gameType == GAME_EIGHT_BALL && eightBallRules == RULES_PUB))
    c = PATH_SLOT6_COLOUR;
  if (balls[ball].pattern == 1 && toggle == 0) return (c << 8) | PATH_STRIPE_COLOUR;
  return (c << 8) | c;
}

void DrawShotPathPreview() {
  if (!pathPreviewF || shotInProgressF) return;
  SavePhysics();
  finishShotF = skipRulesF = replayState = 0;
  previewEventCount = 0;
  StartPreviewShot();
  previewTime = 0.0;
  const BallState* first = &stateQueue[stateRecordIndex];
  for (int i = 0; i < BALL_SLOTS; ++i) RecordPathStart(i, first[i]);
  for (;;) {
    FindNextEvent();
    // A chain of events that never ends is cut off like a live shot.
    if (eventCount == 0 || previewEventCount >= liveShotEventCap) {
      eventCount = 0;
      AppendFinalState();
      DrawPathSegments();
      break;
    }
    silentSimulationF = skipRotationF = 1;
    ProcessEvents();
    silentSimulationF = skipRotationF = 0;
    previewTime += nextEventTime;
    DrawPathSegments();
    ++previewEventCount;
    if (previewEventCount >= PREVIEW_MOUSE_EVENTS && MouseMovedSince()) break;
  }
  RestorePhysics();
}
