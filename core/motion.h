#pragma once
// Ball motion between events: the ball table, per-step ball states, the 256-step state ring
// and the per-ball motion segments from which the predictors work.
#include <cstdint>

constexpr int BALL_SLOTS = 23;         // every per-ball table has one entry per slot of balls
constexpr int STATE_QUEUE_CNT = 256;   // steps in the state ring
constexpr int STATE_RECORD_CNT = STATE_QUEUE_CNT * BALL_SLOTS;
constexpr int LAST_STEP_RECORD = (STATE_QUEUE_CNT - 1) * BALL_SLOTS;  // 5865

// One bit set at a time.
using MotionPhase = uint8_t;
constexpr MotionPhase PHASE_REST = 1;
constexpr MotionPhase PHASE_SPINNING = 2;
constexpr MotionPhase PHASE_ROLLING = 4;
constexpr MotionPhase PHASE_SLIDING = 8;
constexpr MotionPhase PHASE_OFF_TABLE = 16;
constexpr MotionPhase PHASE_AIRBORNE = 32;

// x = 100.0 marks a ball that a rack leaves out (and, in the ring, a ball gone from the air).
constexpr double OFF_TABLE_MARK = 100.0;

struct TableBall {
  double pos[3];      // x, y (down), z
  double orient[4];   // unit quaternion, scalar first
  uint8_t colour;
  uint8_t pattern;    // 1 striped, 0 plain
  MotionPhase phase;
  uint8_t changed;    // position, orientation or phase changed since the last frame
};

struct BallState {
  MotionPhase phase;
  double pos[3];
  double dir[3];      // unit velocity direction; y non-zero only while airborne
  double speed;
  double axis[3];     // unit spin axis
  double rate;        // spin rate
  double orient[4];
};

struct StateStep {
  BallState balls[BALL_SLOTS];
};

struct MotionSegment {
  double orient[4];   // at the segment start
  double pos[3];
  double dir[3];
  double axis[3];
  double skid[3];     // direction of the sliding friction, unit in x and z, y = 0
  double startTime;   // on the simClock scale
  double speed;
  double rate;
  double skidSpeed;   // speed of the contact point over the cloth
  MotionPhase phase;
};

void LoadMotionSegment(const BallState* state, MotionSegment* segment);
void UpdateSlipVector(MotionSegment* segment);
void ClassifyMotion(BallState* state);
void StopBall(BallState* state);
void SpinInPlace(BallState* state);
void AdvanceAllBalls();
void AdvanceBallCopy(const BallState* source, BallState* destination);
// step points at the first record of a step of the ring.
void InterpolateToBallTable(const BallState* step, double dt);
double BallTravelLimit(double dirX, double dirZ);

// Record index of the step after the one starting at recordIndex, wrapping 5865 -> 0.
inline int NextRecordIndexOf(int recordIndex) {
  return recordIndex >= LAST_STEP_RECORD ? 0 : recordIndex + BALL_SLOTS;
}
