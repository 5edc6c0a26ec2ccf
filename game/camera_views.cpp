// Stored views, line-ups of the aim frame, and the target, view and turn flights.
#include "game/camera_views.h"

#include <cmath>

#include "core/motion.h"
#include "core/table_kind.h"
#include "core/vec_math.h"
#include "display/gfx.h"
#include "game/camera.h"
#include "core/game_clock.h"
#include "game/game_loop.h"
#include "game/play_state.h"
#include "rules/match_state.h"
#include "scene/frame.h"
#include "scene/scene_services.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"
#include "game/game_local.h"

// Moves the camera between views over time and keeps the stored views that such moves start from
// or lead to. A target flight slides cameraTarget, eye distance and screen centre, while a turn
// flight rotates the axes around a fixed target. Both are driven by calling the same function
// repeatedly, first with start set and then with zero, until it returns 1. Stored goals and the
// aim frame hold camera axes with the sign reversed, so copying between them and the camera
// negates. Target flights take their destination from frameState.transformPoint or from the view
// this pointer selects.
const ShotView* flightView = &gameState.adversaryShotView;

namespace {

// State of the one flight that moves the target. Target and view flights share it, so starting
// either replaces one still under way.
struct CameraFlight {
  double startTarget[3];
  double targetChange[3];
  // Eye position along the view direction measured from the target, so it is negative while the
  // eye is behind the target; depthChange has the same sign rule.
  double d0;
  double depthChange;
  int startCentre[2];
  int goalCentre[2];
  int centreChange[2];
  uint32_t startTime;
  int state;  // 0 stepping, 1 ending, 2 ended
};

// State of the rotation flight. It keeps the starting axes and two angles, so each step is
// computed afresh from the start.
struct TurnFlight {
  double startAxes[3][3];
  double goalNeg[3][3];  // negRight, negUp, negForward
  double yaw, pitch;
  uint32_t startTime;
  int state;
};

CameraFlight targetFlight;
TurnFlight turnFlight;
// One flag per destination. They start as done, so a continuing call without an earlier start
// returns 1 and moves nothing.
int cueFlightDone = 1, selectedFlightDone = 1, aimFlightDone = 1;

void Copy(const double* a, double* b) {
  b[0] = a[0];
  b[1] = a[1];
  b[2] = a[2];
}
void Negate(const double* a, double* b) {
  b[0] = -a[0];
  b[1] = -a[1];
  b[2] = -a[2];
}

// Turns a fraction of the view size into the nearest pixel: 0.5 of 641 gives 321. The cast
// truncates, so the added half rounds properly for non-negative values.
int RoundCentre(double fraction, int size) { return static_cast<int>(fraction * size + 0.5); }

bool DemoOrFlagAutoDistance() { return rulesState.demoModeF != 0; }

// Automatic distance and the demo use the fixed pitch; otherwise each player has a stored one.
double LineUpPitchNow() {
  return (gameState.autoDistance || rulesState.demoModeF) ? DEFAULT_LINE_UP_PITCH : gameState.lineUpPitch[CurrentPlayerIndex()];
}

// Copies the aim frame without negating, since it already has the reversed signs of the stored
// view. The vertical centre and the distances keep their old values.
void FrameToLineUpView() {
  LineUpViewRecord& v = matchState.lineUpView;
  Copy(matchState.cueSide, v.negRight);
  Copy(matchState.cueUp, v.negUp);
  Copy(matchState.cueBack, v.negForward);
  v.centreX = 0.5;
}

// Store the distance under the per-player rule of the saved views.
void StoreDistance(double* distance) {
  // The computer's or remote player's turn must not overwrite stored distances. Practice writes
  // both entries, so changing the player index there does not change the view.
  if ((rulesState.playMode == PLAY_COMPUTER || rulesState.playMode == PLAY_REMOTE) && matchState.currentPlayer == 1) return;
  if (rulesState.playMode == PLAY_PRACTICE) {
    distance[0] = distance[1] = gameState.viewDistance;
  } else {
    distance[CurrentPlayerIndex()] = gameState.viewDistance;
  }
}

// Eye relative to target along forward; TargetDepth gives the same length with the opposite sign.
double Depth0() {
  double d[3] = {frameState.cameraEye[0] - gameState.cameraTarget[0], frameState.cameraEye[1] - gameState.cameraTarget[1],
                 frameState.cameraEye[2] - gameState.cameraTarget[2]};
  return Dot3(d, frameState.cameraForward);
}

// Common tail of both flight starts; 1 when nothing is to move.
int BeginFlight(CameraFlight& f, const double destination[3]) {
  Copy(gameState.cameraTarget, f.startTarget);
  for (int i = 0; i < 3; ++i) f.targetChange[i] = destination[i] - gameState.cameraTarget[i];
  f.centreChange[0] = f.goalCentre[0] - frameState.viewCentreX;
  f.centreChange[1] = f.goalCentre[1] - frameState.viewCentreY;
  bool still = std::fabs(f.targetChange[0]) < TARGET_TOLERANCE &&
               std::fabs(f.targetChange[1]) < TARGET_TOLERANCE &&
               std::fabs(f.targetChange[2]) < TARGET_TOLERANCE &&
               ((frameState.viewCentreY - f.goalCentre[1]) >> CENTRE_TOLERANCE_SHIFT) == 0 &&
               ((frameState.viewCentreX - f.goalCentre[0]) >> CENTRE_TOLERANCE_SHIFT) == 0;
  if (still) return 1;
  f.startCentre[0] = frameState.viewCentreX;
  f.startCentre[1] = frameState.viewCentreY;
  f.startTime = ClockNow();
  return 0;
}

// Plans a flight to the point in transformPoint, which the caller must fill just before. Screen
// centre and distance come from the aim view while the camera is moving, otherwise from the
// line-up view unless useAimViewF asks for a choice by resumeState.
int StartTargetFlight() {
  CameraFlight& f = targetFlight;
  f.d0 = Depth0();
  f.depthChange = 0.0;
  int p = CurrentPlayerIndex();
  double cx, cy, D;
  if (gameState.cameraMovingF) {
    cx = matchState.aimView.centreX;
    cy = matchState.aimView.centreY;
    D = matchState.aimView.distance[p];
  } else if (gameState.useAimViewF) {
    // The request is used up by one flight start.
    gameState.useAimViewF = 0;
    if (matchState.resumeState == PS_AIM_START || matchState.resumeState == PS_AIM) {
      cx = matchState.lineUpView.centreX;
      cy = matchState.lineUpView.centreY;
      D = matchState.lineUpView.distance[p];
    } else {
      cx = matchState.aimView.centreX;
      cy = matchState.aimView.centreY;
      D = matchState.aimView.distance[p];
    }
  } else {
    cx = matchState.lineUpView.centreX;
    cy = matchState.lineUpView.centreY;
    D = ((gameState.autoDistance && gameState.resetViewDistanceF) || DemoOrFlagAutoDistance()) ? -gameState.defaultViewDepth
                                                                          : matchState.lineUpView.distance[p];
  }
  f.goalCentre[0] = RoundCentre(cx, displayState.viewWidth);
  f.goalCentre[1] = RoundCentre(cy, displayState.viewHeight);
  // The eye must end at depth -D. With d0 = -100 and D = 144 the change is -44, which moves the
  // eye back.
  f.depthChange = -D - f.d0;
  if (gameState.keepViewDistanceF) f.depthChange = 0.0;
  double dest[3];
  Copy(frameState.transformPoint, dest);
  return BeginFlight(f, dest);
}

// Plans a flight to the view behind flightView. It stores the goal in aimView.target first,
// because the ending step takes its final target from there.
int StartViewFlight() {
  CameraFlight& f = targetFlight;
  const ShotView& v = *flightView;
  Copy(v.target, matchState.aimView.target);
  f.d0 = Depth0();
  f.depthChange = -v.distance - f.d0;
  f.goalCentre[0] = RoundCentre(v.centreX, displayState.viewWidth);
  f.goalCentre[1] = RoundCentre(v.centreY, displayState.viewHeight);
  return BeginFlight(f, matchState.aimView.target);
}

// Puts the eye on the view axis through the target, so a sideways offset from before the flight is
// gone after the first step.
void PlaceEye(double depth) {
  for (int i = 0; i < 3; ++i) frameState.cameraEye[i] = gameState.cameraTarget[i] + depth * frameState.cameraForward[i];
}

int StepTargetFlight() {
  CameraFlight& f = targetFlight;
  double t = FLIGHT_TIME_SCALE * static_cast<int32_t>(ClockNow() - f.startTime) / 1000.0;
  double e;
  bool done = false;
  if (gameState.quickFlightF) {
    if (t >= QUICK_FLIGHT_END) {
      e = 1.0;
      done = true;
    } else {
      // The quick flight follows the same curve on a faster time scale and finishes at
      // QUICK_FLIGHT_END.
      double u = 1.0 - QUICK_EASE_SCALE * t;
      e = 1.0 - u * u;
    }
  } else if (t >= 1.0) {
    e = 1.0;
    done = true;
  } else {
    e = 1.0 - (1.0 - t) * (1.0 - t);
  }
  for (int i = 0; i < 3; ++i) gameState.cameraTarget[i] = f.startTarget[i] + e * f.targetChange[i];
  PlaceEye(f.d0 + e * f.depthChange);
  frameState.viewCentreX = static_cast<int>(std::trunc(e * f.centreChange[0])) + f.startCentre[0];
  frameState.viewCentreY = static_cast<int>(std::trunc(e * f.centreChange[1])) + f.startCentre[1];
  frameState.eyeMovedF = frameState.sceneDirtyF = gameState.redrawF = 1;
  return done ? 0 : 1;
}

// Sets the exact end values in place of the truncated and rounded ones of the last step. The final
// target is aimView.target, not the planned destination, so the two have to agree or the view
// jumps here.
void EndTargetFlight() {
  CameraFlight& f = targetFlight;
  frameState.viewCentreX = f.goalCentre[0];
  frameState.viewCentreY = f.goalCentre[1];
  Copy(matchState.aimView.target, gameState.cameraTarget);
  PlaceEye(f.d0 + f.depthChange);
  frameState.eyeMovedF = frameState.sceneDirtyF = 1;
}

// Runs start, steps and ending for either starter and returns 1 once the flight has ended. A
// starter that finds nothing to move goes straight to the ending; after that, further calls return
// 1 and change nothing.
int DriveTargetFlight(int start, int (*starter)()) {
  CameraFlight& f = targetFlight;
  if (start) f.state = starter() ? 1 : 0;
  if (f.state == 0) {
    if (StepTargetFlight()) {
      frameState.sceneDirtyF = gameState.redrawF = 1;
    } else {
      f.state = 1;
      // When a later call takes the last step, the ending waits for the call after it; a flight
      // that finishes in its starting call ends right away.
      if (!start) return 0;
    }
  }
  if (f.state == 1) {
    EndTargetFlight();
    frameState.sceneDirtyF = gameState.redrawF = 1;
    f.state = 2;
  }
  return f.state == 2 ? 1 : 0;
}

// Begins or continues a flight to a ball, with the destination dropped to y = 0. The destination
// is read at the start, so a ball that moves later is not followed.
int FlyTo(int start, const double* dest, int& done) {
  if (start) {
    frameState.transformPoint[0] = dest[0];
    frameState.transformPoint[1] = 0.0;
    frameState.transformPoint[2] = dest[2];
    done = RunTargetFlight(1);
  } else if (!done) {
    done = RunTargetFlight(0);
  }
  return done;
}

double TargetDepth() {
  double d[3] = {gameState.cameraTarget[0] - frameState.cameraEye[0], gameState.cameraTarget[1] - frameState.cameraEye[1],
                 gameState.cameraTarget[2] - frameState.cameraEye[2]};
  return Dot3(d, frameState.cameraForward);
}

// After the axes have changed, shifts the eye so that the target is back on the view axis at depth
// z0. It overwrites transformPoint.
void ReplaceEye(double z0) {
  double d[3] = {gameState.cameraTarget[0] - frameState.cameraEye[0], gameState.cameraTarget[1] - frameState.cameraEye[1],
                 gameState.cameraTarget[2] - frameState.cameraEye[2]};
  Copy(d, frameState.transformPoint);
  double v[3];
  TransformToCamera(v);
  v[2] -= z0;
  double w[3];
  CameraToWorld(v, w);
  for (int i = 0; i < 3; ++i) frameState.cameraEye[i] += w[i];
}

// Extends the arctangent to the full circle: with a negative cosine the angle is off by half a
// turn, and the sign of the sine picks the direction. For s = 1 and c = -1 the arctangent is -45
// degrees and the result 135.
double CorrectedAngle(double s, double c, bool yawRule) {
  double a = SafeAtan(s, c);
  if (c < 0) {
    if (yawRule) a += s >= 0 ? HALF_TURN : -HALF_TURN;
    else a += s >= 0 ? HALF_TURN : -HALF_TURN;
  }
  return a;
}

// The goal axes are negated, so a camera axis at its goal adds up to zero with them.
bool AxesAtGoal() {
  const double* ax[3] = {frameState.cameraRight, frameState.cameraUp, frameState.cameraForward};
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < 3; ++i)
      if (std::fabs(ax[a][i] + turnFlight.goalNeg[a][i]) >= AXIS_TOLERANCE) return false;
  return true;
}

// Splits the rotation into a yaw about the vertical and a pitch. Returns 1 if the axes are already
// at the goal.
int StartTurnFlight() {
  TurnFlight& t = turnFlight;
  Copy(frameState.cameraRight, t.startAxes[0]);
  Copy(frameState.cameraUp, t.startAxes[1]);
  Copy(frameState.cameraForward, t.startAxes[2]);
  double gR[3], gF[3];
  Negate(t.goalNeg[0], gR);
  Negate(t.goalNeg[2], gF);
  const double* R0 = t.startAxes[0];
  // The yaw is measured between the level parts of the right axes, and its sign is the reverse of
  // YawVector's, hence the minus wherever it is applied. From (1, 0, 0) to (0.707, 0, 0.707) the
  // yaw is -45 degrees, and YawVector gets +45.
  double c = gR[0] * R0[0] + gR[2] * R0[2];
  double s = gR[0] * R0[2] - R0[0] * gR[2];
  t.yaw = CorrectedAngle(s, c, true);
  double sc[2];
  SinCos(-t.yaw, sc);
  double U1[3], F1[3];
  Copy(t.startAxes[1], U1);
  Copy(t.startAxes[2], F1);
  YawVector(U1, sc[0], sc[1]);
  YawVector(F1, sc[0], sc[1]);
  Normalize3(U1);
  Normalize3(F1);
  // The pitch is measured against the start axes after the yaw, since the steps apply it in that
  // order.
  c = Dot3(gF, F1);
  s = Dot3(gF, U1);
  t.pitch = CorrectedAngle(s, c, false);
  t.startTime = ClockNow();
  return AxesAtGoal() ? 1 : 0;
}

// Rebuilds the axes from the start values for the current time. Returns 1 when the time is up,
// leaving the exact goal to EndTurnFlight, and 0 while turning, the reverse of StepTargetFlight.
int StepTurnFlight() {
  TurnFlight& t = turnFlight;
  double time = FLIGHT_TIME_SCALE * static_cast<int32_t>(ClockNow() - t.startTime) / 1000.0;
  if (time >= 1.0) return 1;
  // Must be taken before the axes are replaced, because the depth depends on the forward axis.
  double z0 = TargetDepth();
  double s = 1.0 - (1.0 - time) * (1.0 - time);
  Copy(t.startAxes[0], frameState.cameraRight);
  Copy(t.startAxes[1], frameState.cameraUp);
  Copy(t.startAxes[2], frameState.cameraForward);
  double sc[2];
  SinCos(-s * t.yaw, sc);
  YawVector(frameState.cameraRight, sc[0], sc[1]);
  YawVector(frameState.cameraUp, sc[0], sc[1]);
  YawVector(frameState.cameraForward, sc[0], sc[1]);
  SinCos(s * t.pitch, sc);
  double f[3], u[3];
  for (int i = 0; i < 3; ++i) {
    f[i] = sc[1] * frameState.cameraForward[i] + sc[0] * frameState.cameraUp[i];
    u[i] = sc[1] * frameState.cameraUp[i] - sc[0] * frameState.cameraForward[i];
  }
  Copy(f, frameState.cameraForward);
  Copy(u, frameState.cameraUp);
  Normalize3(frameState.cameraRight);
  Normalize3(frameState.cameraUp);
  Normalize3(frameState.cameraForward);
  UpdateCameraPoints();
  ReplaceEye(z0);
  frameState.eyeMovedF = frameState.sceneDirtyF = 1;
  return 0;
}

// Takes the goal axes exactly, including any roll that yaw and pitch could not reproduce, and
// keeps the target at its depth.
void EndTurnFlight() {
  double z0 = TargetDepth();
  Negate(turnFlight.goalNeg[0], frameState.cameraRight);
  Negate(turnFlight.goalNeg[1], frameState.cameraUp);
  Negate(turnFlight.goalNeg[2], frameState.cameraForward);
  ReplaceEye(z0);
  frameState.eyeMovedF = frameState.sceneDirtyF = 1;
  gameState.cameraAxesChangedF = 1;
  UpdateCameraPoints();
}

}  // namespace

// The mask keeps the result at 0 or 1, so it can index the per-player arrays.
int CurrentPlayerIndex() { return matchState.currentPlayer & 1; }

// Has to run before RunTurnFlight(1), which computes its angles from this goal.
void SetTurnGoal(const double negRight[3], const double negUp[3], const double negForward[3]) {
  Copy(negRight, turnFlight.goalNeg[0]);
  Copy(negUp, turnFlight.goalNeg[1]);
  Copy(negForward, turnFlight.goalNeg[2]);
}

// Makes the aim frame and the line-up view match the present camera. It does not go through
// ApplyCameraRotation, so aimDirection keeps its value.
void AimFrameFromCamera() {
  Negate(frameState.cameraRight, matchState.cueSide);
  Negate(frameState.cameraUp, matchState.cueUp);
  Negate(frameState.cameraForward, matchState.cueBack);
  Copy(matchState.cueSide, matchState.lineUpView.negRight);
  Copy(matchState.cueUp, matchState.lineUpView.negUp);
  Copy(matchState.cueBack, matchState.lineUpView.negForward);
}

// Builds a level aim frame looking from the cue ball to the given ball, then pitches it and stores
// it as the line-up view. An index outside the ball slots changes nothing.
void LineUpOnBall(int ball) {
  if (ball < 0 || ball >= BALL_SLOTS) return;
  // The offsets persist between calls and wrap below 1, so repeated line-ups on the same ball
  // differ slightly.
  gameState.lineUpJitterX += JITTER_STEP;
  if (gameState.lineUpJitterX >= 1.0) gameState.lineUpJitterX -= 1.0;
  gameState.lineUpJitterZ += JITTER_STEP;
  if (gameState.lineUpJitterZ >= 1.0) gameState.lineUpJitterZ -= 1.0;
  const double* cue = simState.balls[0].pos;
  const double* b = simState.balls[ball].pos;
  double dx = cue[0] + gameState.lineUpJitterX - b[0];
  double dz = cue[2] + gameState.lineUpJitterZ - b[2];
  // The negative length turns the vector round, so cueBack points from the ball to the cue ball.
  // With the cue ball at (0, 0), the ball at (30, 40) and no offset, m is -50 and cueBack is
  // (-0.6, 0, -0.8).
  double m = -SafeSqrt(dx * dx + dz * dz);
  if (m == 0.0) return;  // the jittered cue ball sits on the ball: keep the frame
  double* back = matchState.cueBack;
  back[0] = (b[0] - cue[0] - gameState.lineUpJitterX) / m;
  back[1] = 0.0;
  back[2] = (b[2] - cue[2] - gameState.lineUpJitterZ) / m;
  double* side = matchState.cueSide;
  side[0] = back[2];
  side[1] = 0.0;
  side[2] = -back[0];
  double* up = matchState.cueUp;
  up[0] = 0.0;
  up[1] = -1.0;
  up[2] = 0.0;
  gameState.cameraRotation[0] = 0.0;
  gameState.cameraRotation[1] = LineUpPitchNow();
  gameState.cameraRotation[2] = 0.0;
  ApplyCameraRotation();
  FrameToLineUpView();
}

// Takes the lowest-numbered ball still on the table; with none left the aim frame follows the
// camera.
void LineUpOnFirstBall() {
  for (int i = 1; i < simState.ballCount && i < BALL_SLOTS; ++i) {
    if (simState.balls[i].phase != PHASE_OFF_TABLE) {
      LineUpOnBall(i);
      return;
    }
  }
  AimFrameFromCamera();
}

double CueBackPitch() {
  double v[3];
  Copy(matchState.cueBack, v);
  Normalize3(v);
  double y = -v[1];
  // Rounding can push the component just past 1, where asin would return NaN.
  if (y > 1.0) y = 1.0;
  if (y < -1.0) y = -1.0;
  return std::asin(y);
}

// Keeps the camera's heading but brings the aim frame to the line-up pitch by turning it through
// the difference: from a pitch of 0.6 to 0.393 the rotation is -0.207.
void LevelAimFrame() {
  Negate(frameState.cameraRight, matchState.cueSide);
  Negate(frameState.cameraUp, matchState.cueUp);
  Negate(frameState.cameraForward, matchState.cueBack);
  double q = CueBackPitch();
  gameState.cameraRotation[0] = 0.0;
  gameState.cameraRotation[1] = LineUpPitchNow() - q;
  gameState.cameraRotation[2] = 0.0;
  ApplyCameraRotation();
  FrameToLineUpView();
}

// Besides viewDistance it leaves target minus eye in transformPoint, which OrbitCamera needs
// afterwards.
void MeasureViewDistance() {
  for (int i = 0; i < 3; ++i) frameState.transformPoint[i] = gameState.cameraTarget[i] - frameState.cameraEye[i];
  gameState.viewDistance = Dot3(frameState.transformPoint, frameState.cameraForward);
}

// Stores the centre as fractions, so a saved view still fits after the view size changes. A view
// without size gives the middle.
void ViewCentreFractions(double* x, double* y) {
  *x = displayState.viewWidth > 0 ? static_cast<double>(frameState.viewCentreX) / displayState.viewWidth : 0.5;
  *y = displayState.viewHeight > 0 ? static_cast<double>(frameState.viewCentreY) / displayState.viewHeight : 0.5;
}

// An orbit with zero angles: the axes stay, but the eye shifts sideways until the target is on the
// view axis. Any rotation waiting in cameraRotation is cleared.
void ReorbitCamera() {
  MeasureViewDistance();
  gameState.cameraRotation[0] = gameState.cameraRotation[1] = gameState.cameraRotation[2] = 0.0;
  OrbitCamera();
}

namespace {

// The aim view and the line-up view keep the same camera fields (the aim view also a target).
template <typename View>
void SaveCameraInto(View& v) {
  Negate(frameState.cameraRight, v.negRight);
  Negate(frameState.cameraUp, v.negUp);
  Negate(frameState.cameraForward, v.negForward);
  ViewCentreFractions(&v.centreX, &v.centreY);
  MeasureViewDistance();
  // Relies on the viewDistance measured on the line before. The aim target is not saved here, so
  // the caller has to maintain it.
  StoreDistance(v.distance);
}

}  // namespace

void SaveAimView() { SaveCameraInto(matchState.aimView); }

void SaveLineUpView() { SaveCameraInto(matchState.lineUpView); }

int RunTargetFlight(int start) { return DriveTargetFlight(start, StartTargetFlight); }
int RunViewFlight(int start) { return DriveTargetFlight(start, StartViewFlight); }

int FlyToCueBall(int start) { return FlyTo(start, simState.balls[0].pos, cueFlightDone); }

int FlyToSelectedBall(int start) {
  // Without a valid selection the flight goes to the cue ball.
  int b = gameState.selectedBall >= 0 && gameState.selectedBall < BALL_SLOTS ? gameState.selectedBall : 0;
  return FlyTo(start, simState.balls[b].pos, selectedFlightDone);
}

// Takes the stored target as it is, height included, where FlyTo would flatten it.
int FlyToAimTarget(int start) {
  if (start) {
    Copy(matchState.aimView.target, frameState.transformPoint);
    aimFlightDone = RunTargetFlight(1);
  } else if (!aimFlightDone) {
    aimFlightDone = RunTargetFlight(0);
  }
  return aimFlightDone;
}

// Reaches the end of a flight in one call. The start is run for its goal centre and depths, so its
// result does not matter, and aimView.target is set first because the ending reads it.
void JumpToCueBall() {
  Copy(simState.balls[0].pos, matchState.aimView.target);
  matchState.aimView.target[1] = 0.0;
  frameState.transformPoint[0] = simState.balls[0].pos[0];
  frameState.transformPoint[1] = 0.0;
  frameState.transformPoint[2] = simState.balls[0].pos[2];
  if (!StartTargetFlight()) {
    targetFlight.state = 1;
  }
  EndTargetFlight();
  targetFlight.state = 2;
  frameState.sceneDirtyF = gameState.redrawF = 1;
}

// Begins or continues the turn and returns 1 when it has ended. Unlike a target flight, it ends in
// the same call in which the time runs out.
int RunTurnFlight(int start) {
  TurnFlight& t = turnFlight;
  if (start) t.state = StartTurnFlight() ? 1 : 0;
  gameState.redrawF = 1;
  if (t.state == 0) {
    frameState.sceneDirtyF = 1;
    if (StepTurnFlight()) t.state = 1;
    else return 0;
  }
  if (t.state == 1) {
    EndTurnFlight();
    t.state = 2;
  }
  return 1;
}

int TurnToAimFrame(int start) {
  // The goal is copied at the start, so changes to the aim frame during the turn have no effect on
  // it.
  if (start) SetTurnGoal(matchState.cueSide, matchState.cueUp, matchState.cueBack);
  return RunTurnFlight(start);
}

int TurnToAimView(int start) {
  if (start)
    SetTurnGoal(matchState.aimView.negRight, matchState.aimView.negUp, matchState.aimView.negForward);
  return RunTurnFlight(start);
}

int TurnToLineUpView(int start) {
  if (start)
    SetTurnGoal(matchState.lineUpView.negRight, matchState.lineUpView.negUp,
                matchState.lineUpView.negForward);
  return RunTurnFlight(start);
}

// Stores axes without negating them and the eye itself instead of a distance, unlike the aim and
// line-up views.
void SetMomentaryUserView() {
  ViewPreset& v = gameState.userView;
  Copy(matchState.aimView.target, v.target);
  Copy(frameState.cameraRight, v.right);
  Copy(frameState.cameraUp, v.up);
  Copy(frameState.cameraForward, v.forward);
  Copy(frameState.cameraEye, v.eye);
  ViewCentreFractions(&v.centreX, &v.centreY);
}

void SetAdversaryView() {
  ShotView& v = gameState.adversaryShotView;
  Copy(matchState.aimView.target, v.target);
  Negate(frameState.cameraRight, v.negRight);
  Negate(frameState.cameraUp, v.negUp);
  Negate(frameState.cameraForward, v.negForward);
  double d[3] = {frameState.cameraEye[0] - v.target[0], frameState.cameraEye[1] - v.target[1], frameState.cameraEye[2] - v.target[2]};
  // The straight distance from eye to target. StartViewFlight uses it as depth along the view
  // axis, which is the same when the target lies on that axis.
  v.distance = Length3(d);
  ViewCentreFractions(&v.centreX, &v.centreY);
}
