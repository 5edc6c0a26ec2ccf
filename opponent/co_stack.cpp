// The C.O. stack and the physics state the search saves on it.
#include "opponent/co_stack.h"

#include <cstring>

#include "core/core.h"

uint8_t* coStack = nullptr;
uint8_t* coStackTop = nullptr;
uint8_t* coStackBase = nullptr;
int coStackDeepest = 0;
uint8_t coStackFaultF = 0;

namespace {

uint8_t* StackEnd() { return coStack ? coStack + CO_STACK_SIZE : nullptr; }

// The top must lie inside the buffer; anything else (no search set it yet, or the buffer was
// replaced) counts as no room.
bool TopValid() { return coStack && coStackTop && coStackTop >= coStack && coStackTop <= StackEnd(); }

// Ring steps whose records a save keeps: every slot the shot reached (the rewind reads them up
// to EventBufSize), and the slots the bookkeeping points at.
int SavedRingSteps() {
  int n = EventBufSize;
  if (stateSlot > n) n = stateSlot;
  if (nextStateSlot > n) n = nextStateSlot;
  if (stateRecordIndex / BALL_SLOTS > n) n = stateRecordIndex / BALL_SLOTS;
  if (nextRecordIndex / BALL_SLOTS > n) n = nextRecordIndex / BALL_SLOTS;
  ++n;
  if (n < 1) n = 1;
  if (n > STATE_QUEUE_CNT) n = STATE_QUEUE_CNT;
  return n;
}

// The fixed part of the physics state, pushed after the ring records.
struct PhysicsWords {
  int ringSteps;  // how many ring steps lie below this record on the stack
  int eventBufSize;
  uint8_t played;
  uint8_t computed;
  uint8_t rewindUnavailable;
  uint8_t scratched;
  int shownSlot;
  double shownTime;
  int liveEvents;
  int events;
  double nextTime;
  int slot, nextSlot, record, nextRecord, queued;
  double clock;
  int handledCount;
  uint8_t lead, moving;
  int exact;
};

struct PhysicsTables {
  double times[STATE_QUEUE_CNT];
  MotionSegment segments[BALL_SLOTS];
  EventPair pairs[EVENT_PAIR_CNT];
  BallPrediction predictions[BALL_SLOTS];
  double pairRows[BALL_SLOTS][BALL_SLOTS];
  uint8_t handled[HANDLED_PAIR_BYTES];
  PairKinematics kinematics[BALL_SLOTS];
  StrikeResult strike;
};

// Staging records: copied whole onto the stack, so nothing is allocated during a search.
PhysicsWords words;
PhysicsTables tables;

}  // namespace

int ResetSearchStack() {
  coStackFaultF = 0;
  coStackTop = StackEnd();
  return coStack ? 1 : 0;
}

int SearchStackFree() { return TopValid() ? static_cast<int>(coStackTop - coStack) : 0; }

int PushSearchStack(const void* place, int n) {
  if (n < 0 || !TopValid() || n > coStackTop - coStack) {
    coStackFaultF = 1;
    return 0;
  }
  coStackTop -= n;
  if (n > 0) std::memcpy(coStackTop, place, static_cast<size_t>(n));
  const int used = static_cast<int>(StackEnd() - coStackTop);
  if (used > coStackDeepest) coStackDeepest = used;
  return 1;
}

int PopSearchStack(void* place, int n) {
  if (n < 0 || !TopValid() || n > StackEnd() - coStackTop) {
    coStackFaultF = 1;
    return 0;
  }
  if (n > 0) std::memcpy(place, coStackTop, static_cast<size_t>(n));
  coStackTop += n;
  return 1;
}

int PhysicsStateBytes() {
  return SavedRingSteps() * BALL_SLOTS * static_cast<int>(sizeof(BallState)) +
         static_cast<int>(sizeof(PhysicsTables) + sizeof(PhysicsWords));
}

int PushPhysicsState() {
  if (PhysicsStateBytes() > SearchStackFree()) {
    coStackFaultF = 1;
    return 0;
  }
  const int steps = SavedRingSteps();
  PushSearchStack(stateQueue, steps * BALL_SLOTS * static_cast<int>(sizeof(BallState)));

  PhysicsTables& t = tables;
  std::memcpy(t.times, stateTimes, sizeof t.times);
  std::memcpy(t.segments, motionSegments, sizeof t.segments);
  std::memcpy(t.pairs, eventPairs, sizeof t.pairs);
  std::memcpy(t.predictions, ballPredictions, sizeof t.predictions);
  std::memcpy(t.pairRows, pairTimeRows, sizeof t.pairRows);
  std::memcpy(t.handled, handledPairs, sizeof t.handled);
  std::memcpy(t.kinematics, pairKinematics, sizeof t.kinematics);
  t.strike = lastStrike;
  PushSearchStack(&t, static_cast<int>(sizeof t));

  PhysicsWords& w = words;
  w.ringSteps = steps;
  w.eventBufSize = EventBufSize;
  w.played = playedF;
  w.computed = shotComputedF;
  w.rewindUnavailable = rewindUnavailableF;
  w.scratched = cueBallScratchedF;
  w.shownSlot = lastShownSlot;
  w.shownTime = lastShownTime;
  w.liveEvents = liveShotEvents;
  w.events = eventCount;
  w.nextTime = nextEventTime;
  w.slot = stateSlot;
  w.nextSlot = nextStateSlot;
  w.record = stateRecordIndex;
  w.nextRecord = nextRecordIndex;
  w.queued = queuedSteps;
  w.clock = simClock;
  w.handledCount = handledPairCount;
  w.lead = pairLeadBall;
  w.moving = pairMovingF;
  w.exact = exactEventCount;
  PushSearchStack(&w, static_cast<int>(sizeof w));
  return 1;
}

int PopPhysicsState() {
  PhysicsWords& w = words;
  if (!PopSearchStack(&w, static_cast<int>(sizeof w))) return 0;
  if (w.ringSteps < 1 || w.ringSteps > STATE_QUEUE_CNT) {
    coStackFaultF = 1;
    return 0;
  }
  PhysicsTables& t = tables;
  if (!PopSearchStack(&t, static_cast<int>(sizeof t))) return 0;
  if (!PopSearchStack(stateQueue, w.ringSteps * BALL_SLOTS * static_cast<int>(sizeof(BallState)))) return 0;

  std::memcpy(stateTimes, t.times, sizeof t.times);
  std::memcpy(motionSegments, t.segments, sizeof t.segments);
  std::memcpy(eventPairs, t.pairs, sizeof t.pairs);
  std::memcpy(ballPredictions, t.predictions, sizeof t.predictions);
  std::memcpy(pairTimeRows, t.pairRows, sizeof t.pairRows);
  std::memcpy(handledPairs, t.handled, sizeof t.handled);
  std::memcpy(pairKinematics, t.kinematics, sizeof t.kinematics);
  lastStrike = t.strike;

  EventBufSize = w.eventBufSize;
  playedF = w.played;
  shotComputedF = w.computed;
  rewindUnavailableF = w.rewindUnavailable;
  cueBallScratchedF = w.scratched;
  lastShownSlot = w.shownSlot;
  lastShownTime = w.shownTime;
  liveShotEvents = w.liveEvents;
  eventCount = w.events;
  nextEventTime = w.nextTime;
  stateSlot = w.slot;
  nextStateSlot = w.nextSlot;
  stateRecordIndex = w.record;
  nextRecordIndex = w.nextRecord;
  queuedSteps = w.queued;
  simClock = w.clock;
  handledPairCount = w.handledCount;
  pairLeadBall = w.lead;
  pairMovingF = w.moving;
  exactEventCount = w.exact;
  return 1;
}
