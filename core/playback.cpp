// The per-frame physics driver, the playback of the state ring and the collision sounds.
#include "core/playback.h"

#include <cmath>
#include <cstdint>

#include "core/core_services.h"
#include "core/cue_strike.h"
#include "core/events.h"
#include "core/game_clock.h"
#include "core/game_type.h"
#include "core/shot_tally.h"
#include "core/sim_flags.h"
#include "platform/log/debug_log.h"
#include "core/core_state.h"
#include "core/core_local.h"

namespace {
// Computes a shot's events ahead of the picture into a ring of timed steps, then draws the table
// at the current play time by interpolating from the step before it. StartPlayback picks live play
// (mode 1) or rewind (mode 2). In live play ComputeShotEvents fills the ring within a time budget
// and AdvancePlayback draws from it. They share simState, where queuedSteps tells the event
// computation how much of the ring the picture still needs. Impact values become a volume, a delay
// and a sound slot.
constexpr int FIRST_FRAME_BUDGET_MS = 33;
constexpr int FRAME_BUDGET_MS = 66;
constexpr int LAGGING_BUDGET_MS = 200;
constexpr double LAG_SECONDS = 0.016667;
constexpr int VOICE_LIMIT = 250;
constexpr double NEWER_STEP = 0.1;
constexpr double FINAL_STEP_OFFSET = 100000.0;
constexpr int MIN_REWIND_RATE = 1000;
constexpr double VOLUME_PER_SPEED = 6.66666667;
constexpr double LANDING_VOLUME_PER_SPEED = 20.0;
constexpr int LOUDNESS_CAP = 2047;

const int8_t noExtra = 0;
}  // namespace

namespace {

bool Silent() { return simState.finishShotF || simState.silentSimulationF; }

// Truncation toward zero of a product, kept inside the int range for any impact value.
int Trunc(double x) {
  // The negated comparison also catches NaN, which becomes 0; converting NaN or an out-of-range
  // double to int would be undefined.
  if (!(x > -1e9)) return x != x ? 0 : -1000000000;
  if (x > 1e9) return 1000000000;
  return static_cast<int>(x);
}

int SoundDelay() {
  // Events are computed ahead of the picture, so a sound waits until its event's play time: an
  // event at 2.5 s computed at tick 2100 gives 400 ms. An event already due gets 1.
  const int delay = Trunc(simState.stateTimes[simState.nextStateSlot] * 1000.0) - static_cast<int>(ClockTicks());
  return delay < 1 ? 1 : delay;
}

int Loudness(double x, double scale) {
  const int a = Trunc(x * scale);
  return a < LOUDNESS_CAP ? a : LOUDNESS_CAP;
}

int RailVolume(double x) {
  const int v = Trunc(x * VOLUME_PER_SPEED) - 2000;
  return v < 0 ? v : 0;
}

void Queue(int volume, int delay, int slot) {
  if (coreServices.queueSoundEvent) coreServices.queueSoundEvent(0, &noExtra, volume, delay, 0, slot);
}

void RequestRedraw() {
  if (coreServices.requestRedraw) coreServices.requestRedraw();
}

// Balls still moving when a live shot is closed by the event cap are stopped where they are.
void StopMovingBalls() {
  BallState* step = &simState.stateQueue[simState.stateRecordIndex];
  for (int b = 0; b < BALL_SLOTS; ++b) {
    BallState& s = step[b];
    if (s.phase == PHASE_REST || s.phase == PHASE_OFF_TABLE) continue;
    s.pos[1] = 0.0;
    s.dir[1] = 0.0;
    StopBall(&s);
  }
}

// Returns 1 when a step was computed, 0 when the pass must stop.
int ComputeOneEvent() {
  FindNextEvent();
  // High-water mark of the ring slots used; StartPlayback refuses a rewind once it gets too close
  // to the ring's size.
  if (simState.nextStateSlot > simState.EventBufSize) simState.EventBufSize = simState.nextStateSlot;
  if (simState.eventCount == 0) return 0;
  if (simState.liveShotEvents >= simState.liveShotEventCap) {
    DebugLog(2, "Shot closed after %d events", simState.liveShotEvents);
    StopMovingBalls();
    // Zeroing eventCount makes a capped shot look like one that ran out of events, so
    // ComputeShotEvents closes it with AppendFinalState.
    simState.eventCount = 0;
    return 0;
  }
  TallyShotEvents();
  ProcessEvents();
  ++simState.liveShotEvents;
  return 1;
}

void RunPass() {
  for (int count = 0; count < simState.loopLimit; ++count) {
    if (!(simState.queuedSteps < STATE_QUEUE_CNT && simState.activeVoiceCount <= VOICE_LIMIT)) return;
    if (!ComputeOneEvent()) return;
    if (simState.finishShotF) {
      // When the shot is being finished at once, restarting the count and reporting one queued
      // step keeps this loop running until ComputeOneEvent returns 0. Overwriting undrawn steps is
      // acceptable because AdvancePlayback then shows just the final state.
      count = -1;
      simState.queuedSteps = 1;
    }
  }
}

int RingSlotBefore(int slot) { return (slot - 1) & (STATE_QUEUE_CNT - 1); }
int RecordBefore(int record) { return record == 0 ? LAST_STEP_RECORD : record - BALL_SLOTS; }
}  // namespace

int StartPlayback(int mode) {
  if (mode == 1) {
    simState.lastShownTime = 0.0;
    simState.framesShown = 0;
    simState.EventBufSize = 0;
    simState.playedF = 0;
    simState.liveShotEvents = 0;
    StartLiveShot();
    simState.rewindUnavailableF = 0;
    simState.shotComputedF = 0;
    simState.playbackStartTick = simState.frameStartTick = static_cast<int>(ClockReadTime());
    ClockClearTicks();
    simState.playbackMode = 1;
    return 0;
  }
  if (mode != 2) return 1;
  if (simState.rewindUnavailableF) return 1;
  if (coreServices.skipRules) coreServices.skipRules();
  if (simState.EventBufSize > STATE_QUEUE_CNT - 2) {
    DebugLog(2, "EventBufSize >= STATE_QUEUE_CNT - 1, %d", simState.EventBufSize);
    return 1;
  }
  if (simState.playedF) {
    simState.rewindFrom = Trunc(simState.stateTimes[simState.lastShownSlot & (STATE_QUEUE_CNT - 1)] * 1000.0);
    simState.frameStartTick = static_cast<int>(ClockNow());
  } else {
    simState.rewindFrom = static_cast<int>(ClockTicks());
  }
  if (IsCaromGame(simState.gameType) && coreServices.setCaromCueBallColour) {
    coreServices.setCaromCueBallColour(coreServices.backupCurrentPlayer ? coreServices.backupCurrentPlayer() : 0);
  }
  simState.rewindUnavailableF = 1;
  simState.shotInProgressF = 1;
  // Milliseconds of play undone per real second. A 5000 ms shot gets rate 5000 and rewinds in one
  // second; a 400 ms shot gets the floor of 1000 and takes 0.4 s.
  simState.rewindRate = simState.rewindFrom > MIN_REWIND_RATE ? simState.rewindFrom : MIN_REWIND_RATE;
  simState.rewindStartTick = static_cast<int>(ClockReadTime());
  simState.playbackMode = 2;
  return 0;
}

void ComputeShotEvents() {
  if (simState.shotComputedF) return;
  int passes = 0;
  for (;;) {
    RunPass();
    if (simState.eventCount == 0) break;
    int budget = simState.framesShown == 0 ? FIRST_FRAME_BUDGET_MS : FRAME_BUDGET_MS;
    // Once the play clock is about a frame past the newest step, the picture has run out of
    // material, so computing may hold this frame longer to catch up.
    if (ClockTicks() / 1000.0 >= simState.stateTimes[simState.stateSlot] + LAG_SECONDS) budget = LAGGING_BUDGET_MS;
    // A full ring or a busy sound queue only frees up after the picture moves on: spinning
    // out the budget would hold the frame back for nothing.
    if (!(simState.queuedSteps < STATE_QUEUE_CNT && simState.activeVoiceCount <= VOICE_LIMIT)) break;
    if (static_cast<int>(ClockReadTime()) - simState.frameStartTick < budget) {
      ++passes;
      continue;
    }
    // loopLimit tunes itself: more than five passes ending inside the budget mean passes are too
    // short, and a first pass that already overran means they are too long. It never drops below 1
    // here, so a pass can still compute an event.
    if (passes > 5) {
      ++simState.loopLimit;
      DebugLog(2, "loopLimit being increased, new value = %d", simState.loopLimit);
    } else if (passes == 0 && simState.loopLimit > 1) {
      --simState.loopLimit;
      DebugLog(2, "loopLimit being decreased, new value = %d", simState.loopLimit);
    }
    break;
  }
  if (simState.eventCount == 0) {
    AppendFinalState();
    simState.shotComputedF = 1;
  }
}

void AdvancePlayback() {
  if (simState.playbackMode == 1) {
    if (simState.finishShotF) {
      ShowFinalState();
      RequestRedraw();
      ++simState.framesShown;
    } else {
      simState.frameStartTick = static_cast<int>(ClockNow());
      if (ShowStateAtTime(ClockTicks() / 1000.0) == 0) {
        RequestRedraw();
        ++simState.framesShown;
      }
    }
    if (PlaybackDone()) {
      simState.playbackMode = 0;
      UpdatePlaybackRate();
    }
    simState.playedF = 1;
    return;
  }
  if (simState.playbackMode != 2) return;
  if (coreServices.ignoreInput) coreServices.ignoreInput();
  simState.frameStartTick = static_cast<int>(ClockNow());
  // The 64-bit type keeps rate times elapsed from overflowing. From 5000 at rate 5000, 250 ms
  // elapsed leaves 5000 - 1250 = 3750, so the state at 3.75 s is shown.
  const int64_t elapsed = static_cast<int64_t>(ClockNow()) - simState.rewindStartTick;
  const int64_t remaining = simState.rewindFrom - static_cast<int64_t>(simState.rewindRate) * elapsed / 1000;
  if (remaining <= 0) {
    ShowStateAtTime(0.0);
    simState.playbackMode = 0;
    simState.shotInProgressF = 0;
    RequestRedraw();
    ++simState.framesShown;
  } else if (ShowStateAtTime(remaining / 1000.0) == 0) {
    RequestRedraw();
  }
}

// Returns 0 when the ball table was written and 1 when there is nothing new to draw. Recounting
// queuedSteps as the newest step plus those walked back over is what lets RunPass reuse older ring
// entries.
int ShowStateAtTime(double t) {
  simState.queuedSteps = 1;
  const double newest = simState.stateTimes[simState.stateSlot];
  if (t >= newest) {
    if (newest - simState.lastShownTime > NEWER_STEP) {
      CopyStepToBallTable(&simState.stateQueue[simState.stateRecordIndex]);
      simState.lastShownTime = newest;
      return 0;
    }
    return 1;
  }
  int slot = simState.stateSlot, record = simState.stateRecordIndex;
  // Finds the latest step at or before t. With steps at 2.4, 2.7 and 3.0 and t = 2.5, it walks
  // back two slots, leaves queuedSteps at 3 and interpolates 0.1 s past the 2.4 step.
  for (int walked = 1; walked < STATE_QUEUE_CNT && simState.stateTimes[slot] > t; ++walked) {
    slot = RingSlotBefore(slot);
    record = RecordBefore(record);
    ++simState.queuedSteps;
  }
  InterpolateToBallTable(&simState.stateQueue[record], t - simState.stateTimes[slot]);
  simState.lastShownTime = t;
  simState.lastShownSlot = slot;
  return 0;
}

void ShowFinalState() {
  for (int slot = 0; slot < STATE_QUEUE_CNT; ++slot) {
    // NO_EVENT_TIME marks the end of the computed shot, so the last real step is the one before
    // it. If no slot holds the marker, the ball table stays as it was.
    if (simState.stateTimes[slot] != NO_EVENT_TIME) continue;
    const int before = RingSlotBefore(slot);
    const BallState* step = &simState.stateQueue[before * BALL_SLOTS];
    CopyStepToBallTable(step);
    InterpolateToBallTable(step, FINAL_STEP_OFFSET);
    return;
  }
}

void CopyBallIfMoved(const BallState* s, int ball) {
  TableBall& b = simState.balls[ball];
  if (s->pos[0] != b.pos[0] || s->pos[2] != b.pos[2] || s->orient[0] != b.orient[0] || s->orient[1] != b.orient[1] ||
      s->orient[2] != b.orient[2] || s->orient[3] != b.orient[3]) {
    for (int i = 0; i < 3; ++i) b.pos[i] = s->pos[i];
    for (int i = 0; i < 4; ++i) b.orient[i] = s->orient[i];
    b.changed = 1;
  } else {
    b.changed = 0;
  }
}

void CopyStepToBallTable(const BallState* step) {
  for (int b = 0; b < BALL_SLOTS; ++b) {
    simState.balls[b].phase = step[b].phase;
    if (step[b].phase != PHASE_OFF_TABLE) CopyBallIfMoved(&step[b], b);
  }
}

// More than a query: once the shot has ended it also records a scratch and asks for ball 0 to be
// put back, so a repeated call would repeat both.
int PlaybackDone() {
  if (simState.shotInProgressF) return 0;
  if (simState.balls[0].phase == PHASE_OFF_TABLE) {
    simState.cueBallScratchedF = 1;
    if (coreServices.putCueBallInKitchen) coreServices.putCueBallInKitchen();
  }
  return 1;
}

void UpdatePlaybackRate() {
  const int dt = static_cast<int>(ClockReadTime()) - simState.playbackStartTick;
  simState.framesPerSecond = dt == 0 ? 0 : (simState.framesShown * 1000 + dt / 2) / dt;
}

void QueueClickSound(double x) {
  if (Silent()) return;
  const int a = Loudness(x, VOLUME_PER_SPEED);
  // Both branches meet at -1900, and from 200 up the volume climbs 1.5 per unit. An impact of 60
  // gives a = 400, volume 400 + 100 - 2100 = -1600 and slot 3.
  int volume = a < 200 ? a - 2100 : a + (a - 200) / 2 - 2100;
  if (volume > 0) volume = 0;
  const int slot = a < 200 ? 1 : a < 400 ? 2 : a < 700 ? 3 : 4;
  Queue(volume, SoundDelay(), slot);
}

void QueueRailSound(double x) {
  if (Silent()) return;
  Queue(RailVolume(x), SoundDelay(), 6);
}

void QueuePocketSound(double x) {
  if (Silent()) return;
  const int a = Loudness(x, VOLUME_PER_SPEED);
  const int slot = a < 300 ? 7 : a < 600 ? 8 : a < 900 ? 9 : a < 1200 ? 10 : a < 1500 ? 11 : 12;
  // Harder drops sound sooner: slot 7 adds 200 ms and slot 12 adds none. An impact of 100 gives a
  // = 666, hence slot 9 and 120 ms.
  Queue(0, SoundDelay() + 200 - 40 * (slot - 7), slot);
}

void QueueLandingSound(double x) {
  if (Silent()) return;
  int volume = Trunc(x * LANDING_VOLUME_PER_SPEED) - 2000;
  if (volume > 0) volume = 0;
  const int a = Loudness(x, LANDING_VOLUME_PER_SPEED);
  const int slot = a < 300 ? 17 : a < 600 ? 18 : a < 1000 ? 19 : a < 1500 ? 20 : 21;
  Queue(volume, SoundDelay(), slot);
}

// The strike happens at play time 0, before this shot has written any ring time.
void QueueStrikeImpactSound(double x) {
  if (Silent()) return;
  const int volume = RailVolume(x);
  if (volume < -1699) return;
  Queue(volume, 1, 16);
}

void QueueStrikeSound(double x) {
  if (Silent()) return;
  int slot = 5;
  double ny = 0.0;
  // Slot 5 stands when GetStrokeContact returns false. An ny of exactly 0.6 or -0.6 belongs to the
  // middle band, slot 13.
  if (GetStrokeContact(&ny)) slot = ny > 0.6 ? 15 : (ny >= -0.6 ? 13 : 14);
  Queue(RailVolume(x), 1, slot);
}
