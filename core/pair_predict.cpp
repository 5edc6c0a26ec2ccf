// Contact times of ball pairs on the cloth, cached in the pair time table.
#include <cmath>

#include "core/cloth_predict.h"
#include "core/physics_presets.h"
#include "core/vec_math.h"

PairKinematics pairKinematics[BALL_SLOTS];

namespace {
constexpr double CONTACT_DISTANCE_SQ = 4.0;  // centres two radii apart

bool Moving(MotionPhase p) { return p == PHASE_ROLLING || p == PHASE_SLIDING; }

double StoreContact(double t) { return t == NO_CONTACT_TIME ? NO_CONTACT_TIME : simClock + t; }

void LoadPairQuartic(double px, double pz, double vx, double vz, double ax, double az) {
  contactQuartic[0] = (ax * ax + az * az) / 4;
  contactQuartic[1] = vx * ax + vz * az;
  contactQuartic[2] = (vx * vx + vz * vz) + (px * ax + pz * az);
  contactQuartic[3] = 2 * (px * vx + pz * vz);
  contactQuartic[4] = (px * px + pz * pz) - CONTACT_DISTANCE_SQ;
}

double MovingPair(const BallState* step, int i, int j) {
  const double ti = ballPredictions[i].time, tj = ballPredictions[j].time;
  contactLimit = (ti < tj ? ti : tj) - simClock;
  const PairKinematics& a = pairKinematics[i];
  const PairKinematics& b = pairKinematics[j];
  LoadPairQuartic(step[i].pos[0] - step[j].pos[0], step[i].pos[2] - step[j].pos[2], a.vx - b.vx, a.vz - b.vz,
                  a.ax - b.ax, a.az - b.az);
  // Two rolling balls that separate at first can still close in later as they slow down
  // along different lines; the search from the start alone would miss that contact and let
  // them pass through each other, so every moving pair takes the full search.
  return StoreContact(FirstContactTime());
}

void FillRow(const BallState* state, int i, bool rolling) {
  const BallState* step = &stateQueue[stateRecordIndex];
  double* row = pairTimeRows[i];
  for (int j = 0; j < BALL_SLOTS; ++j) {
    if (j == i) continue;
    const MotionPhase pj = step[j].phase;
    if (pj == PHASE_OFF_TABLE || pj == PHASE_AIRBORNE) continue;
    if (row[j] != NO_EVENT_TIME) continue;
    if (pj == PHASE_REST || pj == PHASE_SPINNING) {
      if (rolling) {
        const double dx = step[j].pos[0] - state->pos[0], dz = step[j].pos[2] - state->pos[2];
        const double d = dx * state->dir[0] + dz * state->dir[2];
        const double e = d * d + CONTACT_DISTANCE_SQ - (dx * dx + dz * dz);
        if (d < 0.0 || e <= 0.0) {
          row[j] = NO_CONTACT_TIME;
          continue;
        }
        const double s = d - std::sqrt(e);
        if (s <= 0.0) {
          row[j] = simClock;
          continue;
        }
        row[j] = StoreContact(RollDistanceToTime(s, state->speed));
      } else {
        contactLimit = ballPredictions[i].time - simClock;
        const PairKinematics& k = pairKinematics[i];
        LoadPairQuartic(state->pos[0] - step[j].pos[0], state->pos[2] - step[j].pos[2], k.vx, k.vz, k.ax, k.az);
        row[j] = StoreContact(FirstContactTime());
      }
    } else if (Moving(pj) && i < j) {
      row[j] = MovingPair(step, i, j);
    }
  }
}
}  // namespace

void ComputePairKinematics() {
  const BallState* step = &stateQueue[stateRecordIndex];
  for (int b = 0; b < BALL_SLOTS; ++b) {
    const BallState& s = step[b];
    PairKinematics& k = pairKinematics[b];
    if (s.phase == PHASE_ROLLING) {
      k.vx = s.speed * s.dir[0];
      k.vz = s.speed * s.dir[2];
      k.ax = -rollingDecel * s.dir[0];
      k.az = -rollingDecel * s.dir[2];
    } else if (s.phase == PHASE_SLIDING) {
      k.vx = s.speed * s.dir[0];
      k.vz = s.speed * s.dir[2];
      double u[3] = {k.vx - s.axis[2] * s.rate, 0.0, k.vz + s.axis[0] * s.rate};
      NormalizeXZ(u);
      k.ax = -slideDecel * u[0];
      k.az = -slideDecel * u[2];
    }
  }
}

void PredictRollingPairs(const BallState* state, int ball) { FillRow(state, ball, true); }
void PredictSlidingPairs(const BallState* state, int ball) { FillRow(state, ball, false); }

void PredictPairEvents() {
  ComputePairKinematics();
  const BallState* step = &stateQueue[stateRecordIndex];
  for (int i = 0; i < BALL_SLOTS; ++i) {
    predictBall = i;
    if (step[i].phase == PHASE_ROLLING) {
      PredictRollingPairs(&step[i], i);
    } else if (step[i].phase == PHASE_SLIDING) {
      PredictSlidingPairs(&step[i], i);
    }
  }
}
