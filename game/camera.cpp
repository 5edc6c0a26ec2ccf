// The camera record, rotations, the dolly, the per-table set-up and the zoom trackers. The
// camera writes the projection state that the scene draws from (scene/view.h).
#include "game/camera.h"

#include <cmath>

#include "core/motion.h"
#include "core/shot_tally.h"
#include "core/playback.h"
#include "core/table_kind.h"
#include "core/vec_math.h"
#include "display/gfx.h"
#include "game/aiming.h"
#include "game/camera_views.h"
#include "core/game_clock.h"
#include "game/game_services.h"
#include "rules/match_state.h"
#include "scene/clip.h"
#include "scene/frame.h"
#include "scene/scene_services.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"
#include "game/game_local.h"

namespace {

// Rotates the aim frame and the camera, moves the eye, and widens the view when the table or the
// balls in motion no longer fit. Rotation angles arrive in cameraRotation: one routine applies
// them to the cue axes, another to the camera axes, after which the eye is put back at its
// distance from cameraTarget. The zoom trackers run as a chain on each call: measure the distance
// needed, advance zoomDistance and the aim target by a limited step, then place the eye to match.
// Transforms to camera space pass through the shared frameState.transformPoint, so a value left
// there is lost once another point is transformed.
constexpr double ZOOM_GAIN = 0.04;
constexpr double BALL_MARGIN = 0.1;
constexpr double LEAST_SLOPE = 1e-6;
constexpr double ZOOM_ACCEL_UP = 150.0, ZOOM_ACCEL_DOWN = -75.0;
constexpr int32_t ZOOM_SETTLE_MS = 750;
constexpr int ARC_POINTS = 20;
constexpr double PI = 3.14159265358979323846;

// Set until the first InitCameraForTable call, which alone places the starting eye and the eye
// range.
bool firstTableCall = true;
// The up and forward axes from before a pitch, so that OrbitCamera can undo a pitch that breaks
// the limit.
double pitchSaveUp[3], pitchSaveForward[3];

void Copy(const double* a, double* b) {
  b[0] = a[0];
  b[1] = a[1];
  b[2] = a[2];
}

// Applies the rotation without the eye offset, and overwrites frameState.transformPoint on the
// way.
void Rotate(const double* p, double out[3]) {
  Copy(p, frameState.transformPoint);
  TransformToCamera(out);
}

// Camera coordinates of a world point relative to the eye.
void RelativeToEye(const double* p, double out[3]) {
  double d[3] = {p[0] - frameState.cameraEye[0], p[1] - frameState.cameraEye[1], p[2] - frameState.cameraEye[2]};
  Rotate(d, out);
}

// The unsigned subtraction keeps the result right when the counter wraps: from 0xFFFFFFF0 to 0x10
// gives 32 ms.
int32_t Since(uint32_t t) { return static_cast<int32_t>(ClockNow() - t); }

// The per-side need to fit `count` points; false when a candidate is not finite and `strict`.
bool SideNeeds(const double (*pts)[3], int count, const bool* use, double sr, double sl,
               double sb, double st, bool strict, double need[4]) {
  double shift = 0.0;
  bool any = false;
  for (int i = 0; i < count; ++i) {
    if (use && !use[i]) continue;
    double v[3];
    RelativeToEye(pts[i], v);
    if (v[2] < 1.0 && (!any || -v[2] > shift)) shift = -v[2];
    if (v[2] < 1.0) any = true;
  }
  if (!any) shift = 0.0;
  // Needs start at zero, so a point already inside a side adds nothing to it.
  for (int s = 0; s < 4; ++s) need[s] = 0.0;
  for (int i = 0; i < count; ++i) {
    if (use && !use[i]) continue;
    double v[3];
    RelativeToEye(pts[i], v);
    double z = v[2] - shift;
    double cand[4];
    bool has[4] = {false, false, false, false};
    // A point outside a side needs the depth at which that side's slope just reaches it. With
    // slope 0.5, x = 30 and z = 40 the side reaches 20, so the candidate is 30 / 0.5 = 60. In
    // strict mode a side with almost no slope is skipped instead of divided by.
    if (sr > LEAST_SLOPE || !strict) { if (sr * z < v[0]) { cand[0] = v[0] / sr; has[0] = true; } }
    if (sl > LEAST_SLOPE || !strict) { if (sl * z < -v[0]) { cand[1] = -v[0] / sl; has[1] = true; } }
    if (sb > LEAST_SLOPE || !strict) { if (sb * z < v[1]) { cand[2] = v[1] / sb; has[2] = true; } }
    if (st > LEAST_SLOPE || !strict) { if (st * z < -v[1]) { cand[3] = -v[1] / st; has[3] = true; } }
    for (int s = 0; s < 4; ++s) {
      if (!has[s]) continue;
      // A zero slope in the lenient mode gives an infinite candidate, which is ignored; strict
      // mode gives up and leaves the needs found so far in place.
      if (!std::isfinite(cand[s])) {
        if (strict) return false;
        continue;
      }
      if (cand[s] > need[s]) need[s] = cand[s];
    }
  }
  for (int s = 0; s < 4; ++s) need[s] += shift;
  return true;
}

// Angles run from +z towards +x and both ends are included, so the 20 points make 19 equal steps.
// From PI / 2 to 3 * PI / 2 the arc starts at the +x side, bulges towards -z and ends at the -x
// side.
void BuildArc(double cx, double cz, double radius, double from, double to) {
  for (int i = 0; i < ARC_POINTS; ++i) {
    double a = from + (to - from) * i / (ARC_POINTS - 1);
    frameState.arcPoints[i][0] = cx + radius * std::sin(a);
    frameState.arcPoints[i][1] = cz + radius * std::cos(a);
  }
}

// Has to outlive SelectTableMarkings, because markingPoints keeps pointing at it.
double snookerBaulkLine[2][2];

}  // namespace

// Turns a vector about the vertical axis and leaves y alone; a positive angle takes +z towards -x.
// Both inputs are read first because v[0] is overwritten before v[2] is computed.
void YawVector(double* v, double s, double c) {
  double x = v[0], z = v[2];
  v[0] = c * x - s * z;
  v[2] = c * z + s * x;
}

// Sums the camera axes weighted by the components, which undoes the camera rotation as long as the
// axes are orthonormal. The output must not be the input array, since v is read again for each
// component.
void CameraToWorld(const double v[3], double out[3]) {
  for (int i = 0; i < 3; ++i)
    out[i] = v[0] * frameState.cameraRight[i] + v[1] * frameState.cameraUp[i] + v[2] * frameState.cameraForward[i];
}

// Derives the level aim direction from whichever cue axis has the longer horizontal part. In a
// steep view cueBack is nearly vertical and its flattened form would be mostly rounding error,
// while the negated cueUp then points the same way. At a pitch of 60 degrees cueBack keeps a
// horizontal part of 0.5, the negated cueUp one of 0.87.
void RebuildCameraAxes(int recheckCue) {
  double* a = matchState.aimDirection;
  if (std::fabs(matchState.cueUp[1]) >= std::fabs(matchState.cueBack[1])) {
    a[0] = matchState.cueBack[0];
    a[2] = matchState.cueBack[2];
  } else {
    a[0] = -matchState.cueUp[0];
    a[2] = -matchState.cueUp[2];
  }
  a[1] = 0.0;
  NormalizeXZ(a);
  if (recheckCue) {
    if (SetCueElevation(matchState.wantedElevation)) gameState.cueBlockedF = static_cast<uint8_t>(CueStickCollides());
  }
}

// Applies yaw about the vertical, then pitch in the back/up plane, then roll in the up/side plane;
// each works on the result of the one before, so the order matters. Normalising after each turn
// stops rounding from building up over many small rotations. The aim direction and cue elevation
// are refreshed even when all three angles are zero.
void ApplyCameraRotation() {
  double sc[2];
  if (gameState.cameraRotation[0] != 0.0) {
    SinCos(gameState.cameraRotation[0], sc);
    YawVector(matchState.cueSide, sc[0], sc[1]);
    YawVector(matchState.cueUp, sc[0], sc[1]);
    YawVector(matchState.cueBack, sc[0], sc[1]);
    Normalize3(matchState.cueSide);
    Normalize3(matchState.cueUp);
    Normalize3(matchState.cueBack);
  }
  if (gameState.cameraRotation[1] != 0.0) {
    SinCos(gameState.cameraRotation[1], sc);
    double s = sc[0], c = sc[1];
    double b[3], u[3];
    for (int i = 0; i < 3; ++i) {
      // Both new axes depend on both old ones, so they are built in temporaries before either is
      // stored.
      b[i] = c * matchState.cueBack[i] + s * matchState.cueUp[i];
      u[i] = c * matchState.cueUp[i] - s * matchState.cueBack[i];
    }
    Copy(b, matchState.cueBack);
    Copy(u, matchState.cueUp);
    Normalize3(matchState.cueBack);
    Normalize3(matchState.cueUp);
  }
  if (gameState.cameraRotation[2] != 0.0) {
    SinCos(gameState.cameraRotation[2], sc);
    double s = sc[0], c = sc[1];
    double u[3], sd[3];
    for (int i = 0; i < 3; ++i) {
      u[i] = c * matchState.cueUp[i] + s * matchState.cueSide[i];
      sd[i] = c * matchState.cueSide[i] - s * matchState.cueUp[i];
    }
    Copy(u, matchState.cueUp);
    Copy(sd, matchState.cueSide);
    Normalize3(matchState.cueUp);
    Normalize3(matchState.cueSide);
  }
  RebuildCameraAxes(1);
}

// Swings the camera around cameraTarget. The caller must have filled viewDistance and left target
// minus eye in transformPoint, as MeasureViewDistance does, because the eye correction at the end
// reads both.
void OrbitCamera() {
  double sc[2];
  if (gameState.cameraRotation[0] != 0.0) {
    SinCos(gameState.cameraRotation[0], sc);
    YawVector(frameState.cameraRight, sc[0], sc[1]);
    YawVector(frameState.cameraUp, sc[0], sc[1]);
    YawVector(frameState.cameraForward, sc[0], sc[1]);
    Normalize3(frameState.cameraRight);
    Normalize3(frameState.cameraUp);
    Normalize3(frameState.cameraForward);
  }
  if (gameState.cameraRotation[1] != 0.0) {
    SinCos(gameState.cameraRotation[1], sc);
    double s = sc[0], c = sc[1];
    Copy(frameState.cameraUp, pitchSaveUp);
    Copy(frameState.cameraForward, pitchSaveForward);
    double f[3], u[3];
    for (int i = 0; i < 3; ++i) {
      f[i] = c * frameState.cameraForward[i] + s * frameState.cameraUp[i];
      u[i] = c * frameState.cameraUp[i] - s * frameState.cameraForward[i];
    }
    Copy(f, frameState.cameraForward);
    Copy(u, frameState.cameraUp);
    Normalize3(frameState.cameraForward);
    Normalize3(frameState.cameraUp);
    // With limits on, a pitch that would take forward's y below zero is dropped whole, not
    // clamped; the yaw already applied stays.
    if (gameState.cameraLimitsF && frameState.cameraForward[1] < 0.0) {
      Copy(pitchSaveUp, frameState.cameraUp);
      Copy(pitchSaveForward, frameState.cameraForward);
    }
  }
  if (gameState.cameraRotation[2] != 0.0) {
    SinCos(gameState.cameraRotation[2], sc);
    double s = sc[0], c = sc[1];
    double r[3], u[3];
    for (int i = 0; i < 3; ++i) {
      r[i] = c * frameState.cameraRight[i] - s * frameState.cameraUp[i];
      u[i] = c * frameState.cameraUp[i] + s * frameState.cameraRight[i];
    }
    Copy(r, frameState.cameraRight);
    Copy(u, frameState.cameraUp);
    Normalize3(frameState.cameraRight);
    Normalize3(frameState.cameraUp);
  }
  // The turned axes see the target off centre. Subtracting viewDistance from its depth leaves the
  // error against the wanted position (0, 0, viewDistance), and moving the eye by that error in
  // world space brings the target back onto the view axis.
  double v[3];
  TransformToCamera(v);
  v[2] -= gameState.viewDistance;
  double w[3];
  CameraToWorld(v, w);
  for (int i = 0; i < 3; ++i) frameState.cameraEye[i] += w[i];
  frameState.eyeMovedF = 1;
  gameState.cameraAxesChangedF = 1;
  UpdateCameraPoints();
}

// Moves the eye along the view direction; a positive step goes forward.
void DollyCamera(double step) {
  double e[3];
  for (int i = 0; i < 3; ++i) e[i] = frameState.cameraEye[i] + step * frameState.cameraForward[i];
  double oldSq = Dot3(frameState.cameraEye, frameState.cameraEye), newSq = Dot3(e, e);
  // A move is refused when it both leads away from the table origin and ends outside the range, so
  // an eye that is already too far out can still come back. For a squared range of 262144 the
  // limit is 512 units.
  if (newSq >= oldSq && newSq >= gameState.eyeRangeSq) return;
  double t[3] = {gameState.cameraTarget[0] - e[0], gameState.cameraTarget[1] - e[1], gameState.cameraTarget[2] - e[2]};
  double d = Dot3(t, frameState.cameraForward);
  // With limits on, the eye stops LEAST_TARGET_DEPTH in front of the target and is put on the axis
  // through it, which also keeps it from passing the target on a large step.
  if (gameState.cameraLimitsF && d < LEAST_TARGET_DEPTH) {
    for (int i = 0; i < 3; ++i) frameState.cameraEye[i] = gameState.cameraTarget[i] - LEAST_TARGET_DEPTH * frameState.cameraForward[i];
  } else {
    Copy(e, frameState.cameraEye);
  }
  frameState.eyeMovedF = 1;
  frameState.sceneDirtyF = 1;
}

// Refreshes the overlay points that are held in camera space and go stale when the axes turn.
// Hidden markings are left out.
void UpdateCameraPoints() {
  if (frameState.showMarkingsF) TransformMarkings();
  TransformAimMarker();
  TransformPlacementSquare();
  frameState.sceneDirtyF = 1;
}

// Picks the marking lines and builds the arc for a game type. It reads the table geometry, so that
// must be set up beforehand.
void SelectTableMarkings(int type) {
  const TableDims& g = tableState.tableGeometry;
  if (type == GAME_SNOOKER) {
    double r = g.ballRadiusInches > 0 ? tableState.tableScale[tableState.tableKind] / g.ballRadiusInches : 0.0;
    double baulkZ = 29.0 * r - g.tableHalfLength;
    snookerBaulkLine[0][0] = -g.tableHalfWidth;
    snookerBaulkLine[0][1] = baulkZ;
    snookerBaulkLine[1][0] = g.tableHalfWidth;
    snookerBaulkLine[1][1] = baulkZ;
    markingPoints = snookerBaulkLine;
    frameState.markingPointCount = 2;
    BuildArc(0.0, baulkZ, 11.5 * r, PI / 2, 3 * PI / 2);
  } else {
    if (IsCaromGame(type)) {
      markingPoints = &tableState.cushionLines.markingLinesB[0][0];
      frameState.markingPointCount = 20;
    } else {
      markingPoints = &tableState.cushionLines.markingLinesA[0][0];
      frameState.markingPointCount = 8;
    }
    // Centred a quarter of the table length from the -z end, with a third of the half width as
    // radius; carom games get this arc as well.
    BuildArc(0.0, -g.tableHalfLength / 2, g.tableHalfWidth / 3, PI / 2, 3 * PI / 2);
  }
}

// The first call chooses eye range, default depth and starting eye from the table kind. Later
// calls leave these and the current eye alone and refresh the markings and corners. With a half
// length of 50 a table other than snooker starts the eye at z = -144 - 37.5 = -181.5.
void InitCameraForTable(int kind) {
  if (firstTableCall) {
    firstTableCall = false;
    double l = tableState.tableGeometry.tableHalfLength;
    if (kind == TABLE_SNOOKER) {
      gameState.eyeRangeSq = 589824.0;
      gameState.defaultViewDepth = -272.0;
      gameState.startEye[0] = 0.0; gameState.startEye[1] = 0.0; gameState.startEye[2] = -256.0 - 0.75 * l + 5.5;
    } else {
      gameState.eyeRangeSq = 262144.0;
      gameState.defaultViewDepth = -144.0;
      gameState.startEye[0] = 0.0; gameState.startEye[1] = 0.0; gameState.startEye[2] = -144.0 - 0.75 * l;
    }
    Copy(gameState.startEye, frameState.cameraEye);
    frameState.eyeMovedF = 1;
  }
  SelectTableMarkings(simState.gameType);
  // The corners include the rails, so a view that fits them shows the whole frame of the table.
  double w = tableState.tableGeometry.tableHalfWidth + tableState.tableGeometry.railWidth;
  double l = tableState.tableGeometry.tableHalfLength + tableState.tableGeometry.railWidth;
  const double c[4][3] = {{w, 0, l}, {-w, 0, l}, {-w, 0, -l}, {w, 0, -l}};
  for (int i = 0; i < 4; ++i) Copy(c[i], gameState.tableCornerPoints[i]);
}

void ResetCameraForTests() { firstTableCall = true; }

// Sets zoomRequired to the distance at which the view is wide enough and returns 1 if the current
// distance will do. It starts from zoomDistance, so the requirement can grow but not shrink.
int MeasureZoomNeed() {
  gameState.zoomRequired = gameState.zoomDistance;
  double cornerNeed[4];
  SideNeeds(gameState.tableCornerPoints, 4, nullptr, frameState.viewSlopeRight, frameState.viewSlopeLeft, frameState.viewSlopeBottom,
            frameState.viewSlopeTop, false, cornerNeed);
  double ballPos[BALL_SLOTS][3];
  bool use[BALL_SLOTS];
  for (int i = 0; i < BALL_SLOTS; ++i) {
    Copy(simState.balls[i].pos, ballPos[i]);
    // Balls at rest or off the table are ignored; with none left the ball needs are zero and no
    // zoom is asked for.
    use[i] = (simState.balls[i].phase & (PHASE_REST | PHASE_OFF_TABLE)) == 0;
  }
  // Keeps balls a tenth of the full view width or height away from each edge: slopes of 0.5 on
  // both sides give a margin of 0.1 and an inner slope of 0.4.
  double mx = BALL_MARGIN * (static_cast<double>(frameState.viewSlopeRight) + frameState.viewSlopeLeft);
  double my = BALL_MARGIN * (static_cast<double>(frameState.viewSlopeBottom) + frameState.viewSlopeTop);
  double ballNeed[4];
  bool ok = SideNeeds(ballPos, BALL_SLOTS, use, frameState.viewSlopeRight - mx, frameState.viewSlopeLeft - mx,
                      frameState.viewSlopeBottom - my, frameState.viewSlopeTop - my, true, ballNeed);
  for (int s = 0; s < 4; ++s) {
    // A side is satisfied as soon as either the table corners or the moving balls fit, so the
    // smaller need counts; the largest of the four sides then decides.
    double n = cornerNeed[s] < ballNeed[s] ? cornerNeed[s] : ballNeed[s];
    if (n > gameState.zoomRequired) gameState.zoomRequired = n;
  }
  return (gameState.zoomRequired <= gameState.zoomDistance && ok) ? 1 : 0;
}

// Eases a remaining distance: 4 percent of it, but at least 0.04, and the rest itself once it is
// within 0.04. So 10 gives 0.4, 0.5 gives 0.04 and 0.03 gives 0.03, which lets a move arrive
// exactly instead of creeping forever.
double ZoomGain(double x) {
  if (x >= -ZOOM_GAIN && x <= ZOOM_GAIN) return x;
  double g = ZOOM_GAIN * x;
  if (std::fabs(g) < ZOOM_GAIN) return g < 0 ? -ZOOM_GAIN : ZOOM_GAIN;
  return g;
}

// Advances zoomDistance by elapsed time and pans the aim target in step with it. Returns 1 when
// nothing moved.
int AutoZoomMove() {
  // The pointer comparison makes this run once per reset: after the contact centre is found,
  // zoomAnchor no longer points at cameraTarget. Contacts beyond the rails are skipped, and
  // without a usable one the anchor is the table centre.
  if (gameState.zoomAnchor == gameState.cameraTarget && simState.shotComputedF) {
    double xl = tableState.tableGeometry.tableHalfWidth + tableState.tableGeometry.railWidth;
    double zl = tableState.tableGeometry.tableHalfLength + tableState.tableGeometry.railWidth;
    bool any = false;
    double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    int n = simState.shotTally.contactPointCount < CONTACT_POINT_CNT ? simState.shotTally.contactPointCount : CONTACT_POINT_CNT;
    for (int i = 0; i < n; ++i) {
      double x = simState.shotTally.contactPoints[i][0], z = simState.shotTally.contactPoints[i][2];
      if (x < -xl || x > xl || z < -zl || z > zl) continue;
      if (!any) { minX = maxX = x; minZ = maxZ = z; any = true; }
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
      if (z < minZ) minZ = z;
      if (z > maxZ) maxZ = z;
    }
    gameState.contactCentre[0] = any ? (minX + maxX) / 2 : 0.0;
    gameState.contactCentre[1] = 0.0;
    gameState.contactCentre[2] = any ? (minZ + maxZ) / 2 : 0.0;
    gameState.zoomAnchor = gameState.contactCentre;
  }
  double dt = Since(gameState.zoomTickTime) / 1000.0;
  double step = 0.0;
  if (dt > 0) {
    // The speed that would close the gap within this tick, then held to the acceleration limits.
    // From rest with a gap of 10 and dt = 0.02 the wish is 500, but 150 * 0.02 allows 3, so the
    // step is 0.06.
    double v = (gameState.zoomRequired - gameState.zoomDistance) / dt;
    double a = (v - gameState.zoomSpeed) / dt;
    if (a > ZOOM_ACCEL_UP) v = gameState.zoomSpeed + ZOOM_ACCEL_UP * dt;
    else if (a < ZOOM_ACCEL_DOWN) v = gameState.zoomSpeed + ZOOM_ACCEL_DOWN * dt;
    gameState.zoomSpeed = v;
    step = v * dt;
  }
  gameState.zoomTickTime = ClockNow();
  if (step > 0) gameState.zoomDistance += step;
  else step = 0;
  double* aim = matchState.aimView.target;
  // The pan is scaled by the zoom step, so the target stands still whenever the zoom does.
  double dx = ZoomGain(gameState.zoomAnchor[0] - aim[0]) * step;
  double dz = ZoomGain(gameState.zoomAnchor[2] - aim[2]) * step;
  aim[0] += dx;
  aim[2] += dz;
  Copy(aim, gameState.cameraTarget);
  return (dx == 0.0 && dz == 0.0 && step <= 0) ? 1 : 0;
}

// The demo variant moves a fixed share per call instead of by elapsed time: a gap of 50 gives a
// step of 2. Returns 1 when nothing moved.
int DemoZoomStep() {
  double d = ZoomGain(gameState.zoomRequired - gameState.zoomDistance);
  if (d > 0) gameState.zoomDistance += d;
  else d = 0;
  double h[3] = {frameState.cameraForward[0], 0.0, frameState.cameraForward[2]};
  NormalizeXZ(h);
  double* aim = matchState.aimView.target;
  // Pans towards the middle of the table half nearest the viewer: looking along +z the goal is x =
  // 0, z = -tableHalfLength / 2.
  double mx = ZoomGain(-0.5 * h[0] * tableState.tableGeometry.tableHalfWidth - aim[0]) * d;
  double mz = ZoomGain(-0.5 * h[2] * tableState.tableGeometry.tableHalfLength - aim[2]) * d;
  aim[0] += mx;
  aim[2] += mz;
  Copy(aim, gameState.cameraTarget);
  return (mx == 0.0 && mz == 0.0 && d <= 0) ? 1 : 0;
}

// Moves the eye so that the aim target lies on the view axis at zoomDistance; the axes stay as
// they are.
void ApplyZoom() {
  double c[3];
  RelativeToEye(matchState.aimView.target, c);
  if (rulesState.demoModeF) {
    // The view centre closes a 32nd of its gap per call, a 16th outside the demo. The demo aims at
    // five eighths of the height, 375 of 600 pixels, instead of the middle.
    frameState.viewCentreX += ((displayState.viewWidth / 2) - frameState.viewCentreX) >> 5;
    frameState.viewCentreY += ((displayState.viewHeight / 2) - frameState.viewCentreY + displayState.viewHeight / 8) >> 5;
  } else {
    frameState.viewCentreX += ((displayState.viewWidth >> 1) - frameState.viewCentreX) >> 4;
    frameState.viewCentreY += ((displayState.viewHeight >> 1) - frameState.viewCentreY) >> 4;
  }
  c[2] -= gameState.zoomDistance;
  double w[3];
  CameraToWorld(c, w);
  for (int i = 0; i < 3; ++i) frameState.cameraEye[i] += w[i];
  frameState.eyeMovedF = 1;
  frameState.sceneDirtyF = 1;
}

// Runs the automatic zoom through idle, moving and settling. While idle it keeps resetting the
// tick time and speed, so the first move does not count the idle time as one huge tick.
void AutoZoomStep() {
  if (!gameState.autoZoomActiveF) {
    gameState.zoomTickTime = ClockNow();
    gameState.zoomSpeed = 0;
    if (MeasureZoomNeed()) return;
    gameState.autoZoomActiveF = 1;
    gameState.zoomMoveTime = ClockNow();
    return;
  }
  if (!MeasureZoomNeed() && !AutoZoomMove()) {
    ApplyZoom();
    gameState.zoomMoveTime = ClockNow();
    return;
  }
  // Reached when the view fits or the move stood still. The tracker keeps running until
  // ZOOM_SETTLE_MS after the last full move, which lets the zoom slow down under its braking limit
  // instead of stopping dead.
  if (Since(gameState.zoomMoveTime) >= ZOOM_SETTLE_MS) {
    gameState.autoZoomActiveF = 0;
  } else if (!AutoZoomMove()) {
    ApplyZoom();
  }
}

// Same phases as AutoZoomStep, except that the first step is taken in the call that activates it.
void DemoCameraStep() {
  if (!gameState.demoZoomActiveF) {
    if (MeasureZoomNeed()) return;
    if (!DemoZoomStep()) {
      ApplyZoom();
      gameState.demoZoomActiveF = 1;
      gameState.demoZoomMoveTime = ClockNow();
    }
    return;
  }
  if (!MeasureZoomNeed() && !DemoZoomStep()) {
    ApplyZoom();
    gameState.demoZoomMoveTime = ClockNow();
    return;
  }
  if (Since(gameState.demoZoomMoveTime) >= ZOOM_SETTLE_MS) {
    gameState.demoZoomActiveF = 0;
  } else if (!DemoZoomStep()) {
    ApplyZoom();
  }
}

// Points the anchor back at cameraTarget, so the next AutoZoomMove looks for the contact centre of
// the new shot, and starts from the current player's stored aim distance.
void ResetAutoZoom() {
  gameState.autoZoomActiveF = 0;
  gameState.zoomAnchor = gameState.cameraTarget;
  gameState.zoomDistance = matchState.aimView.distance[CurrentPlayerIndex()];
  gameState.zoomSpeed = 0;
}

void ResetDemoZoom() {
  gameState.demoZoomActiveF = 0;
  gameState.zoomDistance = matchState.aimView.distance[CurrentPlayerIndex()];
}
