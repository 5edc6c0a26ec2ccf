#pragma once
// Small helpers that put the core into a known state for a test.
#include <cstring>
#include <vector>

#include "core/core.h"
#include "core/core_services.h"
#include "core/core_state.h"

// What the fake outside services were asked and what they answer.
struct FakeCore {
  struct Sound {
    int volume, delay, slot;
  };
  CueFrame cue{};
  uint8_t shotFlags = 0;
  uint8_t mouseModifier = 0;
  int backupPlayer = 0;
  double hitForce = 0.0;
  int selectedBall = -1;
  std::vector<Sound> sounds;
  std::vector<CueFrame> writtenCues;
  std::vector<double> strokeSpeeds;
  std::vector<int> caromColours;
  int kitchenPuts = 0, redraws = 0, inputIgnores = 0, rulesSkips = 0;
};
inline FakeCore fakeCore;

// Installs fakes into the core's table for one scope and puts the former table back after it,
// so the core's tests need nothing of the folders above it.
class FakeCoreScope {
 public:
  FakeCoreScope() : saved_(coreServices) {
    fakeCore = FakeCore{};
    CoreServices s{};
    s.queueSoundEvent = [](int, const int8_t*, int volume, int delay, int, int slot) {
      fakeCore.sounds.push_back({volume, delay, slot});
    };
    s.readCueFrame = [](CueFrame* out) { *out = fakeCore.cue; };
    s.writeCueFrame = [](const CueFrame& c) {
      fakeCore.cue = c;
      fakeCore.writtenCues.push_back(c);
    };
    s.setStrokeSpeed = [](double v) {
      fakeCore.cue.strokeSpeed = v;
      fakeCore.strokeSpeeds.push_back(v);
    };
    s.shotFlags = []() { return fakeCore.shotFlags; };
    s.mouseModifier = []() { return fakeCore.mouseModifier; };
    s.backupCurrentPlayer = []() { return fakeCore.backupPlayer; };
    s.putCueBallInKitchen = []() { ++fakeCore.kitchenPuts; };
    s.setCaromCueBallColour = [](int player) { fakeCore.caromColours.push_back(player); };
    s.hitForce = []() { return fakeCore.hitForce; };
    s.selectedBall = []() { return fakeCore.selectedBall; };
    s.requestRedraw = []() { ++fakeCore.redraws; };
    s.ignoreInput = []() { ++fakeCore.inputIgnores; };
    s.skipRules = []() { ++fakeCore.rulesSkips; };
    coreServices = s;
  }
  ~FakeCoreScope() { coreServices = saved_; }
  FakeCoreScope(const FakeCoreScope&) = delete;
  FakeCoreScope& operator=(const FakeCoreScope&) = delete;

 private:
  CoreServices saved_;
};

// The same with no services at all: every entry null.
class NoCoreServicesScope {
 public:
  NoCoreServicesScope() : saved_(coreServices) { coreServices = CoreServices{}; }
  ~NoCoreServicesScope() { coreServices = saved_; }
  NoCoreServicesScope(const NoCoreServicesScope&) = delete;
  NoCoreServicesScope& operator=(const NoCoreServicesScope&) = delete;

 private:
  CoreServices saved_;
};

inline void SetupTable(int kind, int preset = PRESET_DEFAULT) {
  tableState.tableKind = kind;
  tableState.geometryTableKind = -1;
  SelectTableKind(kind);
  SetTableSizeFactors();
  ApplyPhysicsPreset(preset, 0.0, 0.0);
  BuildCushionLines(kind);
  AllocTableGeometry();
  BuildCollisionMesh(kind, 1);
  PrepareAirborneGeometry();
  simState.skipRotationF = 0;
  simState.silentSimulationF = 1;
  simState.finishShotF = 0;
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
    simState.stateQueue[b] = s;
  }
  for (int b = 0; b < count; ++b) simState.stateQueue[b] = states[b];
  simState.simClock = 0.0;
  simState.stateTimes[0] = 0.0;
  simState.handledPairCount = 0;
  ResetEventPredictions();
}

inline void PutBallsOnTable(const BallState* states, int count) {
  for (int b = 0; b < BALL_SLOTS; ++b) {
    std::memset(&simState.balls[b], 0, sizeof simState.balls[b]);
    simState.balls[b].pos[0] = OFF_TABLE_MARK;
    simState.balls[b].phase = PHASE_OFF_TABLE;
    simState.balls[b].orient[0] = 1.0;
  }
  for (int b = 0; b < count; ++b) {
    std::memcpy(simState.balls[b].pos, states[b].pos, sizeof simState.balls[b].pos);
    simState.balls[b].phase = states[b].phase;
  }
}

#include <cmath>

// A racked 8-ball triangle on the foot spot (apex toward the head) and the cue ball on the
// head string, as table balls; slots beyond the rack are off the table.
inline void RackBalls(int count, double gap = 0.001) {
  const double L = tableState.tableGeometry.tableHalfLength;
  for (int b = 0; b < BALL_SLOTS; ++b) {
    std::memset(&simState.balls[b], 0, sizeof simState.balls[b]);
    simState.balls[b].pos[0] = OFF_TABLE_MARK;
    simState.balls[b].phase = PHASE_OFF_TABLE;
    simState.balls[b].orient[0] = 1.0;
  }
  simState.balls[0].pos[0] = 0.0;
  simState.balls[0].pos[2] = -L / 2;
  simState.balls[0].phase = PHASE_REST;
  int slot = 1;
  const double spacing = 2.0 + gap;
  for (int row = 0; row < 6 && slot < count; ++row) {
    for (int k = 0; k <= row && slot < count; ++k, ++slot) {
      simState.balls[slot].pos[0] = (k - row / 2.0) * spacing;
      simState.balls[slot].pos[2] = L / 2 + row * spacing * std::sqrt(3.0) / 2;
      simState.balls[slot].phase = PHASE_REST;
    }
  }
}

// Strikes the cue ball of step 0 and resets the caches, as a trial shot does.
inline int StrikeFromTable(const StrokeInput& in) {
  CopyTableToQueue(in.speed);
  simState.stateQueue[0].dir[0] = -in.aimX;
  simState.stateQueue[0].dir[2] = -in.aimZ;
  const int struck = StrikeFromInput(in, &simState.stateQueue[0]);
  ResetEventPredictions();
  return struck;
}

// Runs the step loop to rest (or maxEvents); returns the number of events.
inline int RunToRest(int maxEvents, void (*check)() = nullptr) {
  int events = 0;
  for (; events < maxEvents; ++events) {
    FindNextEvent();
    if (simState.eventCount == 0) break;
    ProcessEvents();
    if (check) check();
  }
  AppendFinalState();
  return events;
}
