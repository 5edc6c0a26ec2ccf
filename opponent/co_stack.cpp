// The C.O. stack and the physics state the search saves on it.
#include "opponent/co_stack.h"

#include <cstring>

#include "core/core.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

// Keeps a byte stack inside the coStack buffer that grows down from its end, and uses it to save
// and restore the physics state around trial shots. coStackTop is the one moving mark: a push
// lowers it, a pop raises it, and top equal to the end means empty. PushPhysicsState lays down
// ring records, then PhysicsTables, then PhysicsWords; PopPhysicsState takes them in reverse,
// because the words on top hold the ring length needed to size the last copy. Pushes and pops must
// therefore nest strictly, after ResetSearchStack has set the top. Failures return 0 and leave
// coStackFaultF set until the next reset.
uint8_t* StackEnd() { return opponentState.coStack ? opponentState.coStack + CO_STACK_SIZE : nullptr; }

// The top must lie inside the buffer; anything else (no search set it yet, or the buffer was
// replaced) counts as no room.
bool TopValid() { return opponentState.coStack && opponentState.coStackTop && opponentState.coStackTop >= opponentState.coStack && opponentState.coStackTop <= StackEnd(); }

// Ring steps whose records a save keeps: every slot the shot reached (the rewind reads them up
// to EventBufSize), and the slots the bookkeeping points at.
int SavedRingSteps() {
  // Takes the highest index in use and turns it into a count. Record indices are divided by
  // BALL_SLOTS to give their step: with EventBufSize 5 and a record index of 7 * BALL_SLOTS, n
  // becomes 7 and eight steps are saved.
  int n = simState.EventBufSize;
  if (simState.stateSlot > n) n = simState.stateSlot;
  if (simState.nextStateSlot > n) n = simState.nextStateSlot;
  if (simState.stateRecordIndex / BALL_SLOTS > n) n = simState.stateRecordIndex / BALL_SLOTS;
  if (simState.nextRecordIndex / BALL_SLOTS > n) n = simState.nextRecordIndex / BALL_SLOTS;
  ++n;
  if (n < 1) n = 1;
  // The clamp keeps the copy inside stateQueue, which holds STATE_QUEUE_CNT steps.
  if (n > STATE_QUEUE_CNT) n = STATE_QUEUE_CNT;
  return n;
}

// The fixed part of the physics state, pushed after the ring records.
struct PhysicsWords {
  // Must travel with the save: by the time of the pop the live ring indices belong to another shot
  // and would give a different length.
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

// Member sizes drive the memcpy calls in both directions, so each array must keep the dimensions
// of its simState counterpart.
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
  opponentState.coStackFaultF = 0;
  // Without a buffer the top becomes null, so TopValid fails and later pushes and pops are
  // refused.
  opponentState.coStackTop = StackEnd();
  return opponentState.coStack ? 1 : 0;
}

int SearchStackFree() { return TopValid() ? static_cast<int>(opponentState.coStackTop - opponentState.coStack) : 0; }

int PushSearchStack(const void* place, int n) {
  // The sign test comes first because a negative n would pass the room test and then raise the
  // top.
  if (n < 0 || !TopValid() || n > opponentState.coStackTop - opponentState.coStack) {
    opponentState.coStackFaultF = 1;
    return 0;
  }
  opponentState.coStackTop -= n;
  if (n > 0) std::memcpy(opponentState.coStackTop, place, static_cast<size_t>(n));
  const int used = static_cast<int>(StackEnd() - opponentState.coStackTop);
  // High-water mark of bytes used; a reset leaves it standing.
  if (used > opponentState.coStackDeepest) opponentState.coStackDeepest = used;
  return 1;
}

int PopSearchStack(void* place, int n) {
  if (n < 0 || !TopValid() || n > StackEnd() - opponentState.coStackTop) {
    opponentState.coStackFaultF = 1;
    return 0;
  }
  if (n > 0) std::memcpy(place, opponentState.coStackTop, static_cast<size_t>(n));
  opponentState.coStackTop += n;
  return 1;
}

int PhysicsStateBytes() {
  return SavedRingSteps() * BALL_SLOTS * static_cast<int>(sizeof(BallState)) +
         static_cast<int>(sizeof(PhysicsTables) + sizeof(PhysicsWords));
}

int PushPhysicsState() {
  // Testing the whole size first keeps the save all or nothing, since none of the three pushes
  // below can then run out of room. An invalid top reports 0 bytes free and is caught here too.
  if (PhysicsStateBytes() > SearchStackFree()) {
    opponentState.coStackFaultF = 1;
    return 0;
  }
  const int steps = SavedRingSteps();
  PushSearchStack(simState.stateQueue, steps * BALL_SLOTS * static_cast<int>(sizeof(BallState)));

  PhysicsTables& t = tables;
  std::memcpy(t.times, simState.stateTimes, sizeof t.times);
  std::memcpy(t.segments, simState.motionSegments, sizeof t.segments);
  std::memcpy(t.pairs, simState.eventPairs, sizeof t.pairs);
  std::memcpy(t.predictions, simState.ballPredictions, sizeof t.predictions);
  std::memcpy(t.pairRows, simState.pairTimeRows, sizeof t.pairRows);
  std::memcpy(t.handled, simState.handledPairs, sizeof t.handled);
  std::memcpy(t.kinematics, simState.pairKinematics, sizeof t.kinematics);
  t.strike = simState.lastStrike;
  PushSearchStack(&t, static_cast<int>(sizeof t));

  PhysicsWords& w = words;
  w.ringSteps = steps;
  w.eventBufSize = simState.EventBufSize;
  w.played = simState.playedF;
  w.computed = simState.shotComputedF;
  w.rewindUnavailable = simState.rewindUnavailableF;
  w.scratched = simState.cueBallScratchedF;
  w.shownSlot = simState.lastShownSlot;
  w.shownTime = simState.lastShownTime;
  w.liveEvents = simState.liveShotEvents;
  w.events = simState.eventCount;
  w.nextTime = simState.nextEventTime;
  w.slot = simState.stateSlot;
  w.nextSlot = simState.nextStateSlot;
  w.record = simState.stateRecordIndex;
  w.nextRecord = simState.nextRecordIndex;
  w.queued = simState.queuedSteps;
  w.clock = simState.simClock;
  w.handledCount = simState.handledPairCount;
  w.lead = simState.pairLeadBall;
  w.moving = simState.pairMovingF;
  w.exact = simState.exactEventCount;
  PushSearchStack(&w, static_cast<int>(sizeof w));
  return 1;
}

int PopPhysicsState() {
  PhysicsWords& w = words;
  if (!PopSearchStack(&w, static_cast<int>(sizeof w))) return 0;
  // A count outside this range cannot come from SavedRingSteps, so the top was not a PhysicsWords
  // record; using it would missize the copy into stateQueue.
  if (w.ringSteps < 1 || w.ringSteps > STATE_QUEUE_CNT) {
    opponentState.coStackFaultF = 1;
    return 0;
  }
  PhysicsTables& t = tables;
  if (!PopSearchStack(&t, static_cast<int>(sizeof t))) return 0;
  // Ring steps at or above ringSteps are not restored and keep whatever the trial shot wrote
  // there.
  if (!PopSearchStack(simState.stateQueue, w.ringSteps * BALL_SLOTS * static_cast<int>(sizeof(BallState)))) return 0;

  std::memcpy(simState.stateTimes, t.times, sizeof t.times);
  std::memcpy(simState.motionSegments, t.segments, sizeof t.segments);
  std::memcpy(simState.eventPairs, t.pairs, sizeof t.pairs);
  std::memcpy(simState.ballPredictions, t.predictions, sizeof t.predictions);
  std::memcpy(simState.pairTimeRows, t.pairRows, sizeof t.pairRows);
  std::memcpy(simState.handledPairs, t.handled, sizeof t.handled);
  std::memcpy(simState.pairKinematics, t.kinematics, sizeof t.kinematics);
  simState.lastStrike = t.strike;

  simState.EventBufSize = w.eventBufSize;
  simState.playedF = w.played;
  simState.shotComputedF = w.computed;
  simState.rewindUnavailableF = w.rewindUnavailable;
  simState.cueBallScratchedF = w.scratched;
  simState.lastShownSlot = w.shownSlot;
  simState.lastShownTime = w.shownTime;
  simState.liveShotEvents = w.liveEvents;
  simState.eventCount = w.events;
  simState.nextEventTime = w.nextTime;
  simState.stateSlot = w.slot;
  simState.nextStateSlot = w.nextSlot;
  simState.stateRecordIndex = w.record;
  simState.nextRecordIndex = w.nextRecord;
  simState.queuedSteps = w.queued;
  simState.simClock = w.clock;
  simState.handledPairCount = w.handledCount;
  simState.pairLeadBall = w.lead;
  simState.pairMovingF = w.moving;
  simState.exactEventCount = w.exact;
  return 1;
}
