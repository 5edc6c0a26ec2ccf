// The computer's cue animations. One record serves all four (only one runs at a time): the
// eased quantity's start value and change, the start time and a state word per animation.
#include "game/cue_animations.h"

#include <cmath>

#include "core/game_clock.h"
#include "core/motion.h"
#include "core/vec_math.h"
#include "game/aiming.h"
#include "game/camera.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "game/remote_state.h"
#include "opponent/opponent.h"
#include "rules/match_state.h"
#include "scene/frame.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "opponent/opponent_state.h"
#include "scene/scene_state.h"
#include "game/game_local.h"

namespace {

constexpr double ANIM_TIME_SCALE = 1.5;  // a whole animation lasts 1 / 1.5 s
constexpr double SEGMENT_END = 0.5;      // a practice-stroke segment ends at scaled time 0.5
constexpr double THRUST_TIME = 0.0625;   // seconds
constexpr double THRUST_RATE = 0.125;
constexpr double FULL_TURN = 6.2832;
constexpr double STRAIGHT_DOWN = 1.57079632675;
constexpr double PULL_BACK_PER_SPEED = 0.0625;
constexpr double PRACTICE_START = 1.5;
constexpr double PRACTICE_FORWARD = 2.0;
constexpr double PRACTICE_END = 1.0;

enum : int { ANIM_RUNNING = 0, ANIM_ENDING = 1, ANIM_ENDED = 2 };

struct CueAnimation {
  uint32_t startTime;
  double from[2];
  double change[2];
  double savedElevation;
  double startAngle;
  double turn;
  int slideState;
  int turnState;
  int practiceState;
  int segmentState;
};
CueAnimation anim;

double ScaledTime() {
  return ANIM_TIME_SCALE * static_cast<double>(static_cast<int32_t>(ClockNow() - anim.startTime)) / 1000.0;
}

double EaseOut(double t) { return 1.0 - (1.0 - t) * (1.0 - t); }

// The angle of a horizontal direction on the full turn, from the half-turn arctangent.
double AimAngle(double x, double z) {
  double a = SafeAtan(z, x);
  if (x < 0.0) a += (z < 0.0) ? -HALF_TURN : HALF_TURN;
  return a;
}

// Points the aim frame (and the aim direction derived from it) along (cos a, 0, sin a),
// yawing the frame so the camera keeps its pitch.
void SetAimAngle(double angle) {
  double* a = matchState.aimDirection;
  double target[2];
  SinCos(angle, target);  // target[0] = sin, target[1] = cos
  double present = AimAngle(a[0], a[2]);
  double sc[2];
  SinCos(angle - present, sc);
  YawVector(matchState.cueSide, sc[0], sc[1]);
  YawVector(matchState.cueUp, sc[0], sc[1]);
  YawVector(matchState.cueBack, sc[0], sc[1]);
  a[0] = target[1];
  a[1] = 0.0;
  a[2] = target[0];
}

// Points the aim exactly along (x, z), turning the frame with it.
void SetAimFrame(double x, double z) {
  SetAimAngle(AimAngle(x, z));
  matchState.aimDirection[0] = x;
  matchState.aimDirection[2] = z;
}

void AskAimUpdate(int bits) {
  if (gameState.replayState == 0) Remote_Request_Aim_Update(bits);
}

}  // namespace

int SlideCueBallToSpot(int start) {
  if (start) {
    anim.from[0] = simState.balls[0].pos[0];
    anim.from[1] = simState.balls[0].pos[2];
    anim.change[0] = opponentState.plannedStroke.cueX - anim.from[0];
    anim.change[1] = opponentState.plannedStroke.cueZ - anim.from[1];
    anim.startTime = ClockNow();
    anim.savedElevation = matchState.cueElevation;
    anim.slideState = ANIM_RUNNING;
  }
  if (anim.slideState == ANIM_RUNNING) {
    double t = ScaledTime();
    if (t >= 1.0) {
      anim.slideState = ANIM_ENDING;
    } else {
      double e = EaseOut(t);
      simState.balls[0].pos[0] = anim.from[0] + e * anim.change[0];
      simState.balls[0].pos[2] = anim.from[1] + e * anim.change[1];
      simState.balls[0].changed = 1;
      Remote_Request_Aim_Update(2);
    }
  }
  if (anim.slideState == ANIM_ENDING) {
    simState.balls[0].pos[0] = opponentState.plannedStroke.cueX;
    simState.balls[0].pos[2] = opponentState.plannedStroke.cueZ;
    simState.balls[0].changed = 1;
    Remote_Request_Aim_Update(2);
    anim.slideState = ANIM_ENDED;
  }
  SetCueElevation(anim.savedElevation);
  frameState.sceneDirtyF = 1;
  gameState.redrawF = 1;
  return anim.slideState == ANIM_ENDED;
}

int TurnCueToPlan(int start) {
  if (start) {
    matchState.tipOffsetX = -opponentState.plannedStroke.tipX;
    matchState.tipOffsetY = opponentState.plannedStroke.tipY;
    anim.from[0] = matchState.cueElevation;
    anim.change[0] = opponentState.plannedStroke.elevation - anim.from[0];
    const double* a = matchState.aimDirection;
    anim.startAngle = AimAngle(a[0], a[2]);
    double d = AimAngle(-opponentState.plannedStroke.aimX, -opponentState.plannedStroke.aimZ) - anim.startAngle;
    double q = std::fabs(d) / FULL_TURN;
    double r = (q - std::trunc(q)) * FULL_TURN;
    if (d < 0.0) r = FULL_TURN - r;
    if (r > HALF_TURN) r -= FULL_TURN;
    anim.turn = r;
    anim.startTime = ClockNow();
    anim.turnState = ANIM_RUNNING;
  }
  if (anim.turnState == ANIM_RUNNING) {
    double t = ScaledTime();
    if (t >= 1.0) {
      anim.turnState = ANIM_ENDING;
    } else {
      double e = EaseOut(t);
      matchState.cueElevation = anim.from[0] + e * anim.change[0];
      SetAimAngle(anim.startAngle + e * anim.turn);
      Remote_Request_Aim_Update(1);
    }
  }
  if (anim.turnState == ANIM_ENDING) {
    if (opponentState.plannedStroke.aimX != 0.0 || opponentState.plannedStroke.aimZ != 0.0) {
      matchState.cueElevation = opponentState.plannedStroke.elevation;
      SetAimFrame(-opponentState.plannedStroke.aimX, -opponentState.plannedStroke.aimZ);
    } else {
      matchState.cueElevation = STRAIGHT_DOWN;
      SetAimFrame(1.0, 0.0);
    }
    Remote_Request_Aim_Update(1);
    anim.turnState = ANIM_ENDED;
  }
  matchState.wantedElevation = matchState.cueElevation;
  SetCueElevation(matchState.cueElevation);
  frameState.sceneDirtyF = 1;
  gameState.redrawF = 1;
  return anim.turnState == ANIM_ENDED;
}

int EaseCueDistance(int start, double from, double to) {
  if (start) {
    anim.startTime = ClockNow();
    anim.segmentState = ANIM_RUNNING;
  }
  gameState.redrawF = 1;
  AskAimUpdate(1);
  double t = ScaledTime();
  if (anim.segmentState == ANIM_RUNNING && t < SEGMENT_END) {
    double u = 1.0 - 2.0 * t;
    matchState.cueDistance = from + (to - from) * (1.0 - u * u);
    return 0;
  }
  matchState.cueDistance = to;
  anim.segmentState = ANIM_ENDED;
  return 1;
}

int ThrustCueDistance(int start, double from, double to) {
  if (start) {
    anim.startTime = ClockTicks();
    anim.segmentState = ANIM_RUNNING;
  }
  gameState.redrawF = 1;
  AskAimUpdate(1);
  double elapsed = static_cast<double>(static_cast<int32_t>(ClockTicks() - anim.startTime)) / 1000.0;
  if (anim.segmentState == ANIM_RUNNING && elapsed < THRUST_TIME) {
    matchState.cueDistance = from + elapsed * (to - from) / THRUST_RATE;
    return 0;
  }
  matchState.cueDistance = to;
  anim.segmentState = ANIM_ENDED;
  return 1;
}

int PlayPracticeStrokes(int start) {
  const double back = 1.0 + matchState.strokeSpeed * PULL_BACK_PER_SPEED;
  // Each segment: its start and end distance; the last one is the thrust.
  const double segments[4][2] = {
      {PRACTICE_START, back}, {back, PRACTICE_FORWARD}, {PRACTICE_FORWARD, back}, {back, PRACTICE_END}};
  if (start) anim.practiceState = 0;
  if (anim.practiceState >= 8) return 1;
  // Even states start their segment, odd states run it; a segment that ends on its first
  // pass goes straight on to the next segment's start.
  const int segment = anim.practiceState / 2;
  const int starting = (anim.practiceState % 2) == 0;
  const double from = segments[segment][0], to = segments[segment][1];
  const int ended = segment == 3 ? ThrustCueDistance(starting, from, to) : EaseCueDistance(starting, from, to);
  anim.practiceState = ended ? 2 * segment + 2 : 2 * segment + 1;
  return anim.practiceState == 8;
}
