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

ViewPreset overheadView = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, -240, 0}, 0.5, 0.5};
ViewPreset userView = overheadView;
ShotView adversaryShotView = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 240.0, 0.5, 0.5};
ShotView builtinAdversaryView = {{0, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 0, 0}, 144.0, 0.5, 0.75};
const ShotView* flightView = &adversaryShotView;
double lineUpPitch[2] = {DEFAULT_LINE_UP_PITCH, DEFAULT_LINE_UP_PITCH};
double lineUpJitterX = 0.2, lineUpJitterZ = 0.4;
uint8_t quickFlightF = 0, useAimViewF = 0, keepViewDistanceF = 0;

namespace {

struct CameraFlight {
  double startTarget[3];
  double targetChange[3];
  double d0;
  double depthChange;
  int startCentre[2];
  int goalCentre[2];
  int centreChange[2];
  uint32_t startTime;
  int state;  // 0 stepping, 1 ending, 2 ended
};

struct TurnFlight {
  double startAxes[3][3];
  double goalNeg[3][3];  // negRight, negUp, negForward
  double yaw, pitch;
  uint32_t startTime;
  int state;
};

CameraFlight targetFlight;
TurnFlight turnFlight;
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

int RoundCentre(double fraction, int size) { return static_cast<int>(fraction * size + 0.5); }

bool DemoOrFlagAutoDistance() { return demoModeF != 0; }

double LineUpPitchNow() {
  return (autoDistance || demoModeF) ? DEFAULT_LINE_UP_PITCH : lineUpPitch[CurrentPlayerIndex()];
}

void FrameToLineUpView() {
  LineUpViewRecord& v = matchState.lineUpView;
  Copy(matchState.cueSide, v.negRight);
  Copy(matchState.cueUp, v.negUp);
  Copy(matchState.cueBack, v.negForward);
  v.centreX = 0.5;
}

// Store the distance under the per-player rule of the saved views.
void StoreDistance(double* distance) {
  if ((playMode == PLAY_COMPUTER || playMode == PLAY_REMOTE) && matchState.currentPlayer == 1) return;
  if (playMode == PLAY_PRACTICE) {
    distance[0] = distance[1] = viewDistance;
  } else {
    distance[CurrentPlayerIndex()] = viewDistance;
  }
}

double Depth0() {
  double d[3] = {cameraEye[0] - cameraTarget[0], cameraEye[1] - cameraTarget[1],
                 cameraEye[2] - cameraTarget[2]};
  return Dot3(d, cameraForward);
}

// Common tail of both flight starts; 1 when nothing is to move.
int BeginFlight(CameraFlight& f, const double destination[3]) {
  Copy(cameraTarget, f.startTarget);
  for (int i = 0; i < 3; ++i) f.targetChange[i] = destination[i] - cameraTarget[i];
  f.centreChange[0] = f.goalCentre[0] - viewCentreX;
  f.centreChange[1] = f.goalCentre[1] - viewCentreY;
  bool still = std::fabs(f.targetChange[0]) < TARGET_TOLERANCE &&
               std::fabs(f.targetChange[1]) < TARGET_TOLERANCE &&
               std::fabs(f.targetChange[2]) < TARGET_TOLERANCE &&
               ((viewCentreY - f.goalCentre[1]) >> CENTRE_TOLERANCE_SHIFT) == 0 &&
               ((viewCentreX - f.goalCentre[0]) >> CENTRE_TOLERANCE_SHIFT) == 0;
  if (still) return 1;
  f.startCentre[0] = viewCentreX;
  f.startCentre[1] = viewCentreY;
  f.startTime = ClockNow();
  return 0;
}

int StartTargetFlight() {
  CameraFlight& f = targetFlight;
  f.d0 = Depth0();
  f.depthChange = 0.0;
  int p = CurrentPlayerIndex();
  double cx, cy, D;
  if (cameraMovingF) {
    cx = matchState.aimView.centreX;
    cy = matchState.aimView.centreY;
    D = matchState.aimView.distance[p];
  } else if (useAimViewF) {
    useAimViewF = 0;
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
    D = ((autoDistance && resetViewDistanceF) || DemoOrFlagAutoDistance()) ? -defaultViewDepth
                                                                          : matchState.lineUpView.distance[p];
  }
  f.goalCentre[0] = RoundCentre(cx, viewWidth);
  f.goalCentre[1] = RoundCentre(cy, viewHeight);
  f.depthChange = -D - f.d0;
  if (keepViewDistanceF) f.depthChange = 0.0;
  double dest[3];
  Copy(transformPoint, dest);
  return BeginFlight(f, dest);
}

int StartViewFlight() {
  CameraFlight& f = targetFlight;
  const ShotView& v = *flightView;
  Copy(v.target, matchState.aimView.target);
  f.d0 = Depth0();
  f.depthChange = -v.distance - f.d0;
  f.goalCentre[0] = RoundCentre(v.centreX, viewWidth);
  f.goalCentre[1] = RoundCentre(v.centreY, viewHeight);
  return BeginFlight(f, matchState.aimView.target);
}

void PlaceEye(double depth) {
  for (int i = 0; i < 3; ++i) cameraEye[i] = cameraTarget[i] + depth * cameraForward[i];
}

int StepTargetFlight() {
  CameraFlight& f = targetFlight;
  double t = FLIGHT_TIME_SCALE * static_cast<int32_t>(ClockNow() - f.startTime) / 1000.0;
  double e;
  bool done = false;
  if (quickFlightF) {
    if (t >= QUICK_FLIGHT_END) {
      e = 1.0;
      done = true;
    } else {
      double u = 1.0 - QUICK_EASE_SCALE * t;
      e = 1.0 - u * u;
    }
  } else if (t >= 1.0) {
    e = 1.0;
    done = true;
  } else {
    e = 1.0 - (1.0 - t) * (1.0 - t);
  }
  for (int i = 0; i < 3; ++i) cameraTarget[i] = f.startTarget[i] + e * f.targetChange[i];
  PlaceEye(f.d0 + e * f.depthChange);
  viewCentreX = static_cast<int>(std::trunc(e * f.centreChange[0])) + f.startCentre[0];
  viewCentreY = static_cast<int>(std::trunc(e * f.centreChange[1])) + f.startCentre[1];
  eyeMovedF = sceneDirtyF = redrawF = 1;
  return done ? 0 : 1;
}

void EndTargetFlight() {
  CameraFlight& f = targetFlight;
  viewCentreX = f.goalCentre[0];
  viewCentreY = f.goalCentre[1];
  Copy(matchState.aimView.target, cameraTarget);
  PlaceEye(f.d0 + f.depthChange);
  eyeMovedF = sceneDirtyF = 1;
}

int DriveTargetFlight(int start, int (*starter)()) {
  CameraFlight& f = targetFlight;
  if (start) f.state = starter() ? 1 : 0;
  if (f.state == 0) {
    if (StepTargetFlight()) {
      sceneDirtyF = redrawF = 1;
    } else {
      f.state = 1;
      if (!start) return 0;
    }
  }
  if (f.state == 1) {
    EndTargetFlight();
    sceneDirtyF = redrawF = 1;
    f.state = 2;
  }
  return f.state == 2 ? 1 : 0;
}

int FlyTo(int start, const double* dest, int& done) {
  if (start) {
    transformPoint[0] = dest[0];
    transformPoint[1] = 0.0;
    transformPoint[2] = dest[2];
    done = RunTargetFlight(1);
  } else if (!done) {
    done = RunTargetFlight(0);
  }
  return done;
}

double TargetDepth() {
  double d[3] = {cameraTarget[0] - cameraEye[0], cameraTarget[1] - cameraEye[1],
                 cameraTarget[2] - cameraEye[2]};
  return Dot3(d, cameraForward);
}

void ReplaceEye(double z0) {
  double d[3] = {cameraTarget[0] - cameraEye[0], cameraTarget[1] - cameraEye[1],
                 cameraTarget[2] - cameraEye[2]};
  Copy(d, transformPoint);
  double v[3];
  TransformToCamera(v);
  v[2] -= z0;
  double w[3];
  CameraToWorld(v, w);
  for (int i = 0; i < 3; ++i) cameraEye[i] += w[i];
}

double CorrectedAngle(double s, double c, bool yawRule) {
  double a = SafeAtan(s, c);
  if (c < 0) {
    if (yawRule) a += s >= 0 ? HALF_TURN : -HALF_TURN;
    else a += s >= 0 ? HALF_TURN : -HALF_TURN;
  }
  return a;
}

bool AxesAtGoal() {
  const double* ax[3] = {cameraRight, cameraUp, cameraForward};
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < 3; ++i)
      if (std::fabs(ax[a][i] + turnFlight.goalNeg[a][i]) >= AXIS_TOLERANCE) return false;
  return true;
}

int StartTurnFlight() {
  TurnFlight& t = turnFlight;
  Copy(cameraRight, t.startAxes[0]);
  Copy(cameraUp, t.startAxes[1]);
  Copy(cameraForward, t.startAxes[2]);
  double gR[3], gF[3];
  Negate(t.goalNeg[0], gR);
  Negate(t.goalNeg[2], gF);
  const double* R0 = t.startAxes[0];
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
  c = Dot3(gF, F1);
  s = Dot3(gF, U1);
  t.pitch = CorrectedAngle(s, c, false);
  t.startTime = ClockNow();
  return AxesAtGoal() ? 1 : 0;
}

int StepTurnFlight() {
  TurnFlight& t = turnFlight;
  double time = FLIGHT_TIME_SCALE * static_cast<int32_t>(ClockNow() - t.startTime) / 1000.0;
  if (time >= 1.0) return 1;
  double z0 = TargetDepth();
  double s = 1.0 - (1.0 - time) * (1.0 - time);
  Copy(t.startAxes[0], cameraRight);
  Copy(t.startAxes[1], cameraUp);
  Copy(t.startAxes[2], cameraForward);
  double sc[2];
  SinCos(-s * t.yaw, sc);
  YawVector(cameraRight, sc[0], sc[1]);
  YawVector(cameraUp, sc[0], sc[1]);
  YawVector(cameraForward, sc[0], sc[1]);
  SinCos(s * t.pitch, sc);
  double f[3], u[3];
  for (int i = 0; i < 3; ++i) {
    f[i] = sc[1] * cameraForward[i] + sc[0] * cameraUp[i];
    u[i] = sc[1] * cameraUp[i] - sc[0] * cameraForward[i];
  }
  Copy(f, cameraForward);
  Copy(u, cameraUp);
  Normalize3(cameraRight);
  Normalize3(cameraUp);
  Normalize3(cameraForward);
  UpdateCameraPoints();
  ReplaceEye(z0);
  eyeMovedF = sceneDirtyF = 1;
  return 0;
}

void EndTurnFlight() {
  double z0 = TargetDepth();
  Negate(turnFlight.goalNeg[0], cameraRight);
  Negate(turnFlight.goalNeg[1], cameraUp);
  Negate(turnFlight.goalNeg[2], cameraForward);
  ReplaceEye(z0);
  eyeMovedF = sceneDirtyF = 1;
  cameraAxesChangedF = 1;
  UpdateCameraPoints();
}

}  // namespace

int CurrentPlayerIndex() { return matchState.currentPlayer & 1; }

void SetTurnGoal(const double negRight[3], const double negUp[3], const double negForward[3]) {
  Copy(negRight, turnFlight.goalNeg[0]);
  Copy(negUp, turnFlight.goalNeg[1]);
  Copy(negForward, turnFlight.goalNeg[2]);
}

void AimFrameFromCamera() {
  Negate(cameraRight, matchState.cueSide);
  Negate(cameraUp, matchState.cueUp);
  Negate(cameraForward, matchState.cueBack);
  Copy(matchState.cueSide, matchState.lineUpView.negRight);
  Copy(matchState.cueUp, matchState.lineUpView.negUp);
  Copy(matchState.cueBack, matchState.lineUpView.negForward);
}

void LineUpOnBall(int ball) {
  if (ball < 0 || ball >= BALL_SLOTS) return;
  lineUpJitterX += JITTER_STEP;
  if (lineUpJitterX >= 1.0) lineUpJitterX -= 1.0;
  lineUpJitterZ += JITTER_STEP;
  if (lineUpJitterZ >= 1.0) lineUpJitterZ -= 1.0;
  const double* cue = balls[0].pos;
  const double* b = balls[ball].pos;
  double dx = cue[0] + lineUpJitterX - b[0];
  double dz = cue[2] + lineUpJitterZ - b[2];
  double m = -SafeSqrt(dx * dx + dz * dz);
  if (m == 0.0) return;  // the jittered cue ball sits on the ball: keep the frame
  double* back = matchState.cueBack;
  back[0] = (b[0] - cue[0] - lineUpJitterX) / m;
  back[1] = 0.0;
  back[2] = (b[2] - cue[2] - lineUpJitterZ) / m;
  double* side = matchState.cueSide;
  side[0] = back[2];
  side[1] = 0.0;
  side[2] = -back[0];
  double* up = matchState.cueUp;
  up[0] = 0.0;
  up[1] = -1.0;
  up[2] = 0.0;
  cameraRotation[0] = 0.0;
  cameraRotation[1] = LineUpPitchNow();
  cameraRotation[2] = 0.0;
  ApplyCameraRotation();
  FrameToLineUpView();
}

void LineUpOnFirstBall() {
  for (int i = 1; i < ballCount && i < BALL_SLOTS; ++i) {
    if (balls[i].phase != PHASE_OFF_TABLE) {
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
  if (y > 1.0) y = 1.0;
  if (y < -1.0) y = -1.0;
  return std::asin(y);
}

void LevelAimFrame() {
  Negate(cameraRight, matchState.cueSide);
  Negate(cameraUp, matchState.cueUp);
  Negate(cameraForward, matchState.cueBack);
  double q = CueBackPitch();
  cameraRotation[0] = 0.0;
  cameraRotation[1] = LineUpPitchNow() - q;
  cameraRotation[2] = 0.0;
  ApplyCameraRotation();
  FrameToLineUpView();
}

void MeasureViewDistance() {
  for (int i = 0; i < 3; ++i) transformPoint[i] = cameraTarget[i] - cameraEye[i];
  viewDistance = Dot3(transformPoint, cameraForward);
}

void ViewCentreFractions(double* x, double* y) {
  *x = viewWidth > 0 ? static_cast<double>(viewCentreX) / viewWidth : 0.5;
  *y = viewHeight > 0 ? static_cast<double>(viewCentreY) / viewHeight : 0.5;
}

void ReorbitCamera() {
  MeasureViewDistance();
  cameraRotation[0] = cameraRotation[1] = cameraRotation[2] = 0.0;
  OrbitCamera();
}

namespace {

// The aim view and the line-up view keep the same camera fields (the aim view also a target).
template <typename View>
void SaveCameraInto(View& v) {
  Negate(cameraRight, v.negRight);
  Negate(cameraUp, v.negUp);
  Negate(cameraForward, v.negForward);
  ViewCentreFractions(&v.centreX, &v.centreY);
  MeasureViewDistance();
  StoreDistance(v.distance);
}

}  // namespace

void SaveAimView() { SaveCameraInto(matchState.aimView); }

void SaveLineUpView() { SaveCameraInto(matchState.lineUpView); }

int RunTargetFlight(int start) { return DriveTargetFlight(start, StartTargetFlight); }
int RunViewFlight(int start) { return DriveTargetFlight(start, StartViewFlight); }

int FlyToCueBall(int start) { return FlyTo(start, balls[0].pos, cueFlightDone); }

int FlyToSelectedBall(int start) {
  int b = selectedBall >= 0 && selectedBall < BALL_SLOTS ? selectedBall : 0;
  return FlyTo(start, balls[b].pos, selectedFlightDone);
}

int FlyToAimTarget(int start) {
  if (start) {
    Copy(matchState.aimView.target, transformPoint);
    aimFlightDone = RunTargetFlight(1);
  } else if (!aimFlightDone) {
    aimFlightDone = RunTargetFlight(0);
  }
  return aimFlightDone;
}

void JumpToCueBall() {
  Copy(balls[0].pos, matchState.aimView.target);
  matchState.aimView.target[1] = 0.0;
  transformPoint[0] = balls[0].pos[0];
  transformPoint[1] = 0.0;
  transformPoint[2] = balls[0].pos[2];
  if (!StartTargetFlight()) {
    targetFlight.state = 1;
  }
  EndTargetFlight();
  targetFlight.state = 2;
  sceneDirtyF = redrawF = 1;
}

int RunTurnFlight(int start) {
  TurnFlight& t = turnFlight;
  if (start) t.state = StartTurnFlight() ? 1 : 0;
  redrawF = 1;
  if (t.state == 0) {
    sceneDirtyF = 1;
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

void SetMomentaryUserView() {
  ViewPreset& v = userView;
  Copy(matchState.aimView.target, v.target);
  Copy(cameraRight, v.right);
  Copy(cameraUp, v.up);
  Copy(cameraForward, v.forward);
  Copy(cameraEye, v.eye);
  ViewCentreFractions(&v.centreX, &v.centreY);
}

void SetAdversaryView() {
  ShotView& v = adversaryShotView;
  Copy(matchState.aimView.target, v.target);
  Negate(cameraRight, v.negRight);
  Negate(cameraUp, v.negUp);
  Negate(cameraForward, v.negForward);
  double d[3] = {cameraEye[0] - v.target[0], cameraEye[1] - v.target[1], cameraEye[2] - v.target[2]};
  v.distance = Length3(d);
  ViewCentreFractions(&v.centreX, &v.centreY);
}
