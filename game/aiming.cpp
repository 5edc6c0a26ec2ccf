// The mouse handlers of the play states: camera rotation and zoom, cue elevation and tip
// offset, view centre and aim point moves, ball placement, the hit force and the stroke, with
// the entry sequences that bring the camera to the cue ball or a picked ball.
#include "game/aiming.h"

#include <cmath>

#include "core/game_clock.h"
#include "core/motion.h"
#include "core/playback.h"
#include "core/sim_flags.h"
#include "core/table_kind.h"
#include "core/vec_math.h"
#include "display/gfx.h"
#include "display/status.h"
#include "game/camera.h"
#include "game/camera_views.h"
#include "game/cue_animations.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "game/input_devices.h"
#include "game/key_actions.h"
#include "game/play_state.h"
#include "game/remote_state.h"
#include "game/turns.h"
#include "media/media.h"
#include "opponent/opponent.h"
#include "platform/log/debug_log.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"
#include "scene/frame.h"
#include "scene/scene_services.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"
#include "game/game_local.h"

namespace {

// The scales in this block multiply mouse deltas before the fixed-point division by 65536, so a
// larger number means a faster response. The FINE variants apply while the modifier is
// MODIFIER_FINE.
constexpr int ZOOM_SCALE = 4096;
constexpr int MOVE_SCALE = 1024, MOVE_SCALE_FINE = 8;
constexpr int TIP_SCALE_NORMAL = 64, TIP_SCALE_FINE = 4;
constexpr int ROTATE_SCALE = 16;
constexpr int ELEVATION_SCALE = 16;
constexpr int STROKE_SPEED_SCALE_K = 24;
constexpr int STROKE_DISTANCE_SCALE = 6144;
constexpr int HIT_FORCE_SCALE = 16;
// At equal mouse travel the fine factor gives half the normal stroke and the amplify factor four
// times it.
constexpr double STROKE_FACTOR = 1.0 / 16777216.0;        // 2^-24
constexpr double STROKE_FACTOR_FINE = 1.0 / 33554432.0;   // 2^-25
constexpr double STROKE_FACTOR_AMPLIFY = 1.0 / 4194304.0; // 2^-22
constexpr double MARK_HIGH_1 = -4.0, MARK_HIGH_2 = -7.0, MARK_LOW_1 = -1.0, MARK_LOW_2 = -4.0;
// Table distances in inches. LimitPlacementMove converts them to table units before use.
constexpr double KITCHEN_BAULK_INCHES = 29.0, D_RADIUS_INCHES = 11.5, CAROM_STRIP_INCHES = 8.0;
constexpr int MODIFIER_FINE = 1, MODIFIER_AMPLIFY = 2;

// Action numbers for SetMouseAction. They are a separate set from Word below: 8 is the hit force
// here but the replay there.
enum MouseHint {
  HINT_SELECT_BALL = 1, HINT_MOVE_BALL = 2, HINT_RAISE_BUTT = 3, HINT_MOVE_CUETIP = 4,
  HINT_ROTATE_VIEW = 5, HINT_ZOOM_VIEW = 6, HINT_CENTER_VIEW = 7, HINT_HIT_FORCE = 8,
  HINT_STROKE_CUE = 9, HINT_LINE_UP = 10, HINT_MOVE_VIEW_POINT = 11,
};
enum Word { WORD_AIM = 2, WORD_SHOOT = 3, WORD_MOVE_BALL = 5, WORD_BALL_IN_HAND = 6, WORD_REPLAY = 8,
            WORD_PUSH_OUT = 14 };

// Heights used by the next BuildAimMarker. Changing them does not move points that are already
// built.
double markHeight1 = MARK_HIGH_1, markHeight2 = MARK_HIGH_2;
// AimHandler counts its turning passes here, LineUpStep restarts count and time when it ends, and
// StartStroke logs both.
int mouseUpdateCount = 0;
uint32_t mouseUpdateStart = 0;
int ballInHandStep = 0, selectFlightStep = 0;
int undoStep = 0, replayStep = 0, moveBallStep = 0, selectAndFlyStep = 0;
// Arrival flags of the two camera movements that run side by side, the flight and the turn. The
// line-up, ball-in-hand, move-start and undo sequences share them, so two of these sequences must
// not be interleaved, and each has to begin with a call whose start is nonzero.
int flightA = 0, flightB = 0;

void Copy(const double* a, double* b) {
  b[0] = a[0];
  b[1] = a[1];
  b[2] = a[2];
}

bool Fine() { return matchState.mouseModifier == MODIFIER_FINE; }

double StrokeFactor() {
  if (matchState.mouseModifier == MODIFIER_FINE) return STROKE_FACTOR_FINE;
  if (matchState.mouseModifier == MODIFIER_AMPLIFY) return STROKE_FACTOR_AMPLIFY;
  return STROKE_FACTOR;
}

// Player 1 is the opponent only in computer and remote play. In the other modes both players count
// as local.
bool LocalToPlay() {
  return !((rulesState.playMode == PLAY_COMPUTER || rulesState.playMode == PLAY_REMOTE) && matchState.currentPlayer == 1);
}

// True where the higher force cap applies: break shots, trick shots and carom games.
bool OpenCap() {
  return (matchState.shotFlags & SHOT_BREAK) || rulesState.playMode == PLAY_TRICK_SHOTS || IsCaromGame(simState.gameType);
}

void ShowCueAngle() { StatusShowCueAngle(); }

// The table-plane move of this pass's mouse deltas with move scale k.
void TablePlaneMove(int k, double* mx, double* mz) {
  *mx = *mz = 0.0;
  if (gameState.mouseDeltaY != 0) {
    // With k = 1024, a sensitivity of 256 and a delta of 16, s is 1024 * 256 * 16 / 256 / 65536 =
    // 0.25 table units.
    double s = static_cast<double>(k) * gameState.rotationSensitivity * gameState.mouseDeltaY / 256.0 / 65536.0;
    // Picks the axis with the longer run along the table. A level view uses forward; a view from
    // steeply above uses up, because forward then points mostly into the cloth and its x and z
    // parts nearly vanish.
    if (std::fabs(frameState.cameraUp[1]) >= std::fabs(frameState.cameraForward[1])) {
      *mx -= s * frameState.cameraForward[0];
      *mz -= s * frameState.cameraForward[2];
    } else {
      *mx += s * frameState.cameraUp[0];
      *mz += s * frameState.cameraUp[2];
    }
  }
  if (gameState.mouseDeltaX != 0) {
    double s = static_cast<double>(k) * gameState.rotationSensitivity * gameState.mouseDeltaX / 256.0 / 65536.0;
    *mx += s * frameState.cameraRight[0];
    *mz += s * frameState.cameraRight[2];
  }
}

// The build calls must come first, since the transform calls work on the points they produce.
void RebuildMarkers() {
  BuildAimMarker();
  BuildPlacementSquare();
  TransformAimMarker();
  TransformPlacementSquare();
}

// Moves the aim point (and the eye with it) by the mouse; returns true when it moved.
bool MoveAimPoint(bool ignoreModifiers) {
  if (gameState.mouseDeltaX == 0 && gameState.mouseDeltaY == 0) return false;
  double mx, mz;
  // Ball selection passes ignoreModifiers and so keeps the full speed even in fine mode.
  TablePlaneMove(!ignoreModifiers && Fine() ? MOVE_SCALE_FINE : MOVE_SCALE, &mx, &mz);
  double* t = matchState.aimView.target;
  t[0] += mx;
  t[2] += mz;
  frameState.cameraEye[0] += mx;
  frameState.cameraEye[2] += mz;
  const double w = tableState.tableGeometry.tableHalfWidth, l = tableState.tableGeometry.tableHalfLength;
  // Keeps the aim point on the table. The eye has already made the whole move, so it gets the same
  // correction: with w = 30, a target going from 29 to 32 is cut to 30, and the eye moves 3 - 2 =
  // 1, which preserves its offset from the target.
  double cx = t[0] < -w ? -w : t[0] > w ? w : t[0];
  double cz = t[2] < -l ? -l : t[2] > l ? l : t[2];
  frameState.cameraEye[0] += cx - t[0];
  frameState.cameraEye[2] += cz - t[2];
  t[0] = cx;
  t[2] = cz;
  Copy(t, gameState.cameraTarget);
  frameState.eyeMovedF = frameState.sceneDirtyF = 1;
  RebuildMarkers();
  gameState.redrawF = 1;
  return true;
}

void AimTargetAtBall(int ball) {
  Copy(simState.balls[ball].pos, matchState.aimView.target);
}

// Undo and replay start from the position before the last shot, with the cue at rest.
void BackToShotStart() {
  // The cue's rest distance and visibility are set after RestoreMatchState, so they hold whatever
  // values the restore brought back.
  FlushSoundQueue();
  gameState.turnCameraF = 1;
  gameState.useAimViewF = 1;
  matchState.shotOutcome = 0;
  RestoreMatchState();
  frameState.cueVisibleF = 1;
  matchState.cueDistance = CUE_REST_DISTANCE;
  StatusInvalidate();
}

// The striking player's next line-up keeps the pitch of this stroke.
void KeepStrokePitch() { gameState.lineUpPitch[CurrentPlayerIndex()] = CueBackPitch(); }

void EndOfLineUp() {
  SettleCameraOnAimFrame();
  // A cue that is already visible keeps its elevation and tip offset; only a hidden one is reset
  // before it is shown.
  if (!frameState.cueVisibleF) {
    ResetCueStick();
    frameState.cueVisibleF = 1;
  }
  Remote_Request_Aim_Update(1);
}

// Drags the selected ball by this pass's mouse; true when it moved.
bool DragSelectedBall() {
  if (gameState.mouseDeltaX == 0 && gameState.mouseDeltaY == 0) return false;
  int b = gameState.selectedBall;
  if (b < 0 || b >= BALL_SLOTS) return false;
  double mx, mz;
  TablePlaneMove(Fine() ? MOVE_SCALE_FINE : MOVE_SCALE, &mx, &mz);
  // The limiter may shorten or redirect mx and mz, so everything below must use the values it
  // leaves. The eye takes the same step as the ball, which keeps the view of it unchanged.
  if (!LimitPlacementMove(b, &mx, &mz)) return false;
  simState.balls[b].pos[0] += mx;
  simState.balls[b].pos[2] += mz;
  simState.balls[b].changed = 1;
  frameState.cameraEye[0] += mx;
  frameState.cameraEye[2] += mz;
  frameState.eyeMovedF = 1;
  AimTargetAtBall(b);
  Copy(matchState.aimView.target, gameState.cameraTarget);
  frameState.sceneDirtyF = 1;
  // Only the cue ball's drag is reported to the peer, with request 2 instead of the 1 used for aim
  // changes.
  if (b == 0) Remote_Request_Aim_Update(2);
  gameState.redrawF = 1;
  return true;
}

// The view turns by this pass's mouse, and the aim frame, the cue and the peer follow it.
void AimFollowsMouse() {
  // The order matters: the aim frame is derived from the turned camera, and the axes are rebuilt
  // after that. With zero deltas the call still refreshes all of this without turning, which
  // ReturnOverlappingBall relies on.
  RotateViewByMouse();
  AimFrameFromCamera();
  RebuildCameraAxes(1);
  Remote_Request_Aim_Update(1);
  frameState.cueVisibleF = 1;
  gameState.redrawF = 1;
}

// A ball released on another goes back where it last lay free, and the aim goes with it.
void PutBackAtLastFreePosition() {
  // Indexes with selectedBall unchecked. Both callers first get a true result from
  // BallOverlapsAnother, which is possible only for an index in range.
  Copy(gameState.lastFreePosition, simState.balls[gameState.selectedBall].pos);
  simState.balls[gameState.selectedBall].changed = 1;
  AimTargetAtBall(gameState.selectedBall);
  Copy(matchState.aimView.target, gameState.cameraTarget);
}

// Called after drag passes, so lastFreePosition trails the ball and stops at the last spot where
// it touched no other.
void RememberIfFree() {
  if (!BallOverlapsAnother()) Copy(simState.balls[gameState.selectedBall].pos, gameState.lastFreePosition);
}

// The quick flight to a picked ball: it starts at the ball nearest the aim point, with the
// placement square hidden until the camera arrives.
void AimAtNearestBall() {
  // If no ball is near enough, the selection stays as it was and the aim goes to that ball.
  PickNearestBall();
  AimTargetAtBall(gameState.selectedBall);
  gameState.quickFlightF = 1;
  frameState.placementMarkerF = 0;
}

void ArriveAtSelectedBall() {
  frameState.placementMarkerF = 1;
  gameState.quickFlightF = 0;
  RebuildMarkers();
  gameState.redrawF = 1;
}

// The select-and-fly sequence of the ball drag: pick the ball nearest the moved aim point and
// fly to it. Returns 1 when done.
int SelectAndFly(int start) {
  // Needs at least three calls: the start, one or more flight passes, and a last one that shows
  // the markers and returns 1. The result of the first flight call is not used.
  if (start) {
    SetMouseAction(HINT_SELECT_BALL);
    MoveAimPoint(true);
    AimAtNearestBall();
    FlyToSelectedBall(1);
    selectAndFlyStep = 1;
    return 0;
  }
  if (selectAndFlyStep == 1) {
    if (FlyToSelectedBall(0)) selectAndFlyStep = 2;
    return 0;
  }
  ArriveAtSelectedBall();
  return 1;
}

}  // namespace

// Ends a camera sequence. Clearing turnCameraF makes the next line-up skip its turn unless the
// flag is set again, and the aim frame is read from the camera only after the orbit has been
// recomputed.
void SettleCameraOnAimFrame() {
  gameState.turnCameraF = 0;
  ReorbitCamera();
  AimFrameFromCamera();
  RebuildCameraAxes(1);
}

// Handlers call this on each pass, so the status display is refreshed only when the action
// changes.
void SetMouseAction(int action) {
  if (gameState.mouseAction == action) return;
  gameState.mouseAction = action;
  StatusShowGameState();
}

double HitForceCap() { return OpenCap() ? HIT_FORCE_CAP_OPEN : HIT_FORCE_CAP; }

// Sets the elevation after LiftCueToClear has adjusted it for the present aim and tip offset.
// Returns 1 when the result equals the current elevation. In that case the collision flag, angle
// display and peer update are all skipped, and a caller that needs them must do them itself.
int SetCueElevation(double elevation) {
  PlannedStroke s{};
  s.elevation = elevation;
  s.aimX = matchState.aimDirection[0];
  s.aimZ = matchState.aimDirection[2];
  s.tipX = matchState.tipOffsetX;
  s.tipY = matchState.tipOffsetY;
  LiftCueToClear(&s, 0.0, 0);
  if (matchState.cueElevation == s.elevation) return 1;
  matchState.cueElevation = s.elevation;
  gameState.cueBlockedF = static_cast<uint8_t>(CueStickCollides());
  ShowCueAngle();
  // Nothing is sent for player 1 or during a replay.
  if (matchState.currentPlayer != 1 && gameState.replayState == 0) Remote_Request_Aim_Update(1);
  return 0;
}

void ResetCueStick() {
  matchState.wantedElevation = CUE_DEFAULT_ELEVATION;
  // A result of 1 means the elevation was already right, so the collision flag and display are
  // refreshed here instead.
  if (SetCueElevation(matchState.wantedElevation)) {
    gameState.cueBlockedF = static_cast<uint8_t>(CueStickCollides());
    ShowCueAngle();
  }
  matchState.tipOffsetX = matchState.tipOffsetY = 0.0;
  matchState.cueDistance = CUE_REST_DISTANCE;
  // Matches the centred tip: EnglishHandler's formula gives sqrt(1 - 0) = 1 for zero offsets.
  matchState.tipDepth = 1.0;
  ShowCueAngle();
  if (LocalToPlay() && gameState.replayState == 0) Remote_Request_Aim_Update(1);
}

// Turns the camera by this pass's deltas. The view distance is measured first, before OrbitCamera
// moves the eye.
void RotateViewByMouse() {
  MeasureViewDistance();
  gameState.cameraRotation[1] = static_cast<double>(ROTATE_SCALE) * gameState.rotationSensitivity * gameState.mouseDeltaY * (1.0 / 256) * PI_OVER_2_17;
  // Fine mode drops the factor of 16 for the horizontal turn only; the pitch above keeps full
  // speed. With a sensitivity of 256, a delta of 10 counts as 160 normally and as 10 in fine mode.
  double k = Fine() ? static_cast<double>(gameState.rotationSensitivity) : static_cast<double>(ROTATE_SCALE) * gameState.rotationSensitivity;
  gameState.cameraRotation[0] = -gameState.mouseDeltaX * k * (1.0 / 256) * PI_OVER_2_17;
  gameState.cameraRotation[2] = 0.0;
  OrbitCamera();
}

void ZoomByMouse() {
  if (gameState.mouseDeltaY != 0)
    DollyCamera(static_cast<double>(ZOOM_SCALE) * gameState.rotationSensitivity * gameState.mouseDeltaY / 256.0 / 65536.0);
  // Drops the sideways part of a zoom drag, so that no later step of the pass acts on it.
  gameState.mouseDeltaX = 0;
}

void ZoomHandler() {
  SetMouseAction(HINT_ZOOM_VIEW);
  if (gameState.mouseDeltaY != 0) {
    ZoomByMouse();
    frameState.cueVisibleF = 1;
    gameState.redrawF = 1;
  }
  // Runs even when the mouse is still: holding the zoom key is enough to disarm the automatic
  // zoom.
  gameState.autoZoomArmedF = 0;
  ResetAutoZoom();
}

void ViewHandler() {
  if (gameState.zoomKeyF) {
    ZoomHandler();
  } else if (gameState.mouseDeltaX || gameState.mouseDeltaY) {
    RotateViewByMouse();
    gameState.redrawF = 1;
  }
}

void MoveHandler() {
  // ViewHandler replaces this hint with the zoom hint while the zoom key is down.
  SetMouseAction(HINT_ROTATE_VIEW);
  ViewHandler();
}

void AimHandler() {
  if (gameState.zoomKeyF) {
    ZoomHandler();
  } else if (gameState.mouseDeltaX || gameState.mouseDeltaY) {
    ++mouseUpdateCount;
    AimFollowsMouse();
  }
  // Saved on each pass, moved or not, so the stored line-up view follows both turning and zooming.
  SaveLineUpView();
}

void ViewCentreHandler() {
  SetMouseAction(HINT_CENTER_VIEW);
  // Half speed: a delta of 5 moves the centre by 2, and a delta of 1 not at all. A step that would
  // reach the edge of the view is dropped whole instead of being clamped, separately for each
  // axis.
  int y = frameState.viewCentreY + (gameState.mouseDeltaY >> 1);
  if (y > 0 && y < displayState.viewHeight - 1) frameState.viewCentreY = y;
  int x = frameState.viewCentreX + (gameState.mouseDeltaX >> 1);
  if (x > 0 && x < displayState.viewWidth - 1) frameState.viewCentreX = x;
  gameState.redrawF = 1;
}

void MoveViewPointHandler() {
  SetMouseAction(HINT_MOVE_VIEW_POINT);
  frameState.viewPointMarkerF = 1;
  // Unlike ball selection, this move obeys the fine modifier.
  MoveAimPoint(false);
}

void SelectBallHandler() {
  SetMouseAction(HINT_SELECT_BALL);
  MoveAimPoint(true);
}

void ButtAngleHandler() {
  SetMouseAction(HINT_RAISE_BUTT);
  if (gameState.mouseDeltaY == 0) return;
  double e = matchState.cueElevation -
             static_cast<double>(ELEVATION_SCALE) * gameState.rotationSensitivity * gameState.mouseDeltaY * (1.0 / 256) * PI_OVER_2_17;
  // The two ends differ: below zero the angle stops at 0, while a step beyond MAX_ELEVATION leaves
  // the old angle in place.
  if (e < 0) e = 0;
  if (e > MAX_ELEVATION) return;  // refused
  // Stored before the call, so SetCueElevation returns 1 when no lift was needed, and the block
  // below then does the refresh. If the cue had to be lifted, the call has already done it.
  matchState.cueElevation = e;
  if (SetCueElevation(e)) {
    gameState.cueBlockedF = static_cast<uint8_t>(CueStickCollides());
    Remote_Request_Aim_Update(1);
    ShowCueAngle();
  }
  // Takes the angle after any lift, so later calls with wantedElevation start from what the player
  // sees.
  matchState.wantedElevation = matchState.cueElevation;
  gameState.redrawF = 1;
}

void EnglishHandler() {
  SetMouseAction(HINT_MOVE_CUETIP);
  if (gameState.mouseDeltaX == 0 && gameState.mouseDeltaY == 0) return;
  int k = Fine() ? TIP_SCALE_FINE : TIP_SCALE_NORMAL;
  double& x = matchState.tipOffsetX;
  double& y = matchState.tipOffsetY;
  x -= static_cast<double>(k) * gameState.strokeSensitivity * gameState.mouseDeltaX * TIP_SCALE / 65536.0;
  // The tip must stay inside the unit circle of the ball's face, less a margin. At y = 0.6 the
  // limit for x is sqrt(1 - 0.36) = 0.8 minus TIP_EDGE_MARGIN. x is limited by the old y, then y
  // by the new x, so the final pair fits.
  double h = SafeSqrt(1.0 - y * y) - TIP_EDGE_MARGIN;
  if (x > 0 && x > h) x = h;
  if (x < 0 && x < -h) x = -h;
  y += static_cast<double>(k) * gameState.strokeSensitivity * gameState.mouseDeltaY * TIP_SCALE / 65536.0;
  h = SafeSqrt(1.0 - x * x) - TIP_EDGE_MARGIN;
  if (y > 0 && y > h) y = h;
  if (y < 0 && y < -h) y = -h;
  // Depth of the ball's surface at the tip offset: x = 0.6 and y = 0 give 0.8. StrokeCue takes a
  // cueDistance at or below this as contact, so the next line keeps the cue at least 0.5 clear. A
  // distance of 1.2 would become 1.3.
  matchState.tipDepth = SafeSqrt(1.0 - (x * x + y * y));
  if (matchState.tipDepth + 0.5 >= matchState.cueDistance) matchState.cueDistance = matchState.tipDepth + 0.5;
  // Starts again from the wanted angle, not the current one, so a lift that the old tip position
  // needed can go away.
  SetCueElevation(matchState.wantedElevation);
  Remote_Request_Aim_Update(1);
  gameState.redrawF = 1;
}

void HitForceHandler() {
  SetMouseAction(HINT_HIT_FORCE);
  if (gameState.mouseDeltaY == 0) return;
  double dy = Fine() ? gameState.mouseDeltaY : static_cast<double>(gameState.mouseDeltaY) * HIT_FORCE_SCALE;
  // Moving the mouse up, a negative delta, raises the force. Fine mode is 16 times slower.
  gameState.hitForce -= dy * gameState.strokeSensitivity / 65536.0;
  if (gameState.hitForce < 0) gameState.hitForce = 0;
  double cap = HitForceCap();
  if (gameState.hitForce > cap) gameState.hitForce = cap;
  gameState.redrawF = 1;
}

// Call with start nonzero once, then with 0 until it returns 1. Keys are ignored from the first
// call to the last. Both movements may finish at once, so even the start call can return 1.
int LineUpStep(int start) {
  if (start) {
    gameState.ignoreKeyF = 1;
    gameState.cameraLimitsF = 1;
    matchState.cueDistance = CUE_REST_DISTANCE;
    // A declared push-out takes precedence over ball in hand when both flags are set.
    gameState.playStateWord = (matchState.shotFlags & SHOT_PUSH_OUT_DECLARED) ? WORD_PUSH_OUT
                    : (matchState.shotFlags & SHOT_BALL_IN_HAND) ? WORD_BALL_IN_HAND : WORD_AIM;
    SetMouseAction(HINT_LINE_UP);
    gameState.modeStateWord = 2;
    AimTargetAtBall(0);
    flightA = FlyToCueBall(1);
    // When no turn is wanted the flag starts as 1, so the sequence waits for the flight alone.
    flightB = gameState.turnCameraF ? TurnToLineUpView(1) : 1;
  } else {
    gameState.ignoreKeyF = 1;
    if (!flightA) flightA = FlyToCueBall(0);
    if (!flightB) flightB = TurnToLineUpView(0);
  }
  gameState.redrawF = 1;
  if (!(flightA && flightB)) return 0;
  EndOfLineUp();
  gameState.resetViewDistanceF = 0;
  gameState.ignoreKeyF = 0;
  mouseUpdateCount = 0;
  mouseUpdateStart = ClockNow();
  return 1;
}

int BallInHandStartStep(int start) {
  // Without ball in hand there is nothing to do, and the step counts as finished at once.
  if (!(matchState.shotFlags & SHOT_BALL_IN_HAND)) return 1;
  if (start) {
    matchState.cueDistance = CUE_REST_DISTANCE;
    SetMouseAction(HINT_LINE_UP);
    gameState.modeStateWord = 6;
    gameState.selectedBall = 0;
    AimTargetAtBall(0);
    flightA = FlyToCueBall(1);
    flightB = gameState.turnCameraF ? TurnToAimFrame(1) : 1;
    ballInHandStep = 0;
    return 0;
  }
  if (ballInHandStep == 0) {
    if (!flightA) flightA = FlyToCueBall(0);
    if (!flightB) flightB = TurnToAimFrame(0);
    // The wrap-up waits for the next pass, so the sequence takes at least three calls, unlike
    // LineUpStep.
    if (flightA && flightB) ballInHandStep = 1;
    return 0;
  }
  EndOfLineUp();
  // Gives the drag a place to return to before the ball has been moved.
  Copy(simState.balls[0].pos, gameState.lastFreePosition);
  return 1;
}

int MoveStartStep(int start) {
  if (start) {
    SetMouseAction(HINT_ROTATE_VIEW);
    gameState.playStateWord = WORD_MOVE_BALL;
    SetAimMarkerHigh();
    // Falls back to ball 0 when the selection is out of range or that ball has left the table.
    if (gameState.selectedBall < 0 || gameState.selectedBall >= BALL_SLOTS || simState.balls[gameState.selectedBall].phase == PHASE_OFF_TABLE)
      gameState.selectedBall = 0;
    AimTargetAtBall(gameState.selectedBall);
    // Stays set during the flight; EndMoveStart clears it on arrival.
    gameState.keepViewDistanceF = 1;
    flightA = FlyToSelectedBall(1);
  } else if (!flightA) {
    flightA = FlyToSelectedBall(0);
  }
  if (!flightA) return 0;
  EndMoveStart();
  return 1;
}

void EndMoveStart() {
  gameState.keepViewDistanceF = 0;
  BuildAimMarker();
  TransformAimMarker();
  ReorbitCamera();
  frameState.placementMarkerF = 1;
  gameState.redrawF = 1;
}

void PickNearestBall() {
  // Starting at the pick radius ignores balls farther away than that. Distances are compared
  // squared, in the table plane, and on a tie the lower index wins. With none in reach the
  // selection is unchanged.
  double best = PICK_DISTANCE_SQ;
  int pick = -1;
  const double* t = matchState.aimView.target;
  for (int i = 0; i < BALL_SLOTS; ++i) {
    if (simState.balls[i].phase == PHASE_OFF_TABLE) continue;
    double dx = simState.balls[i].pos[0] - t[0], dz = simState.balls[i].pos[2] - t[2];
    double d = dx * dx + dz * dz;
    if (d < best) {
      best = d;
      pick = i;
    }
  }
  if (pick >= 0) gameState.selectedBall = pick;
}

int SelectedBallFlightStep(int start) {
  if (start) {
    AimAtNearestBall();
    gameState.keepViewDistanceF = 1;
    // Even if the flight ends at once, the start call returns 0, and the markers are rebuilt on
    // the next pass.
    selectFlightStep = FlyToSelectedBall(1) ? 1 : 0;
    if (selectFlightStep) gameState.keepViewDistanceF = 0;
    return 0;
  }
  if (selectFlightStep == 0) {
    if (FlyToSelectedBall(0)) {
      gameState.keepViewDistanceF = 0;
      selectFlightStep = 1;
    }
    return 0;
  }
  ArriveAtSelectedBall();
  return 1;
}

// Compares squared centre distances in the table plane. Pocketed balls and slots from ballCount
// upwards do not count, and an invalid selection reports no overlap.
int BallOverlapsAnother() {
  int b = gameState.selectedBall;
  if (b < 0 || b >= BALL_SLOTS) return 0;
  for (int i = 0; i < BALL_SLOTS; ++i) {
    if (i == b || simState.balls[i].phase == PHASE_OFF_TABLE) continue;
    if (i >= simState.ballCount) continue;
    double dx = simState.balls[i].pos[0] - simState.balls[b].pos[0], dz = simState.balls[i].pos[2] - simState.balls[b].pos[2];
    if (dx * dx + dz * dz < OVERLAP_DISTANCE_SQ) return 1;
  }
  return 0;
}

// Steps: 0 checks the selected ball, 1 flies to another one, 2 sets up the drag, 3 drags. It
// returns 0 in each case, so the caller has to end the drag, not this result.
int MoveBallStep(int start) {
  if (start) moveBallStep = 0;
  if (moveBallStep == 0) {
    int b = gameState.selectedBall >= 0 && gameState.selectedBall < BALL_SLOTS ? gameState.selectedBall : 0;
    Copy(simState.balls[b].pos, gameState.lastFreePosition);
    if (simState.balls[b].phase == PHASE_OFF_TABLE) {
      SelectAndFly(1);
      moveBallStep = 1;
      return 0;
    }
    moveBallStep = 2;
  } else if (moveBallStep == 1) {
    // Returns to step 0, so the newly picked ball is checked and its position stored before the
    // drag starts.
    if (SelectAndFly(0)) moveBallStep = 0;
    return 0;
  }
  // A separate test, not an else, so a ball on the table is set up and dragged in the same pass.
  if (moveBallStep == 2) {
    SetMouseAction(HINT_MOVE_BALL);
    SetAimMarkerLow();
    gameState.redrawF = 1;
    moveBallStep = 3;
  }
  if (DragSelectedBall()) {
    BuildAimMarker();
    TransformAimMarker();
    // The ball's new place can change what the cue has to clear, so the elevation is worked out
    // again from the wanted one.
    SetCueElevation(matchState.wantedElevation);
  }
  RememberIfFree();
  return 0;
}

void BallInHandHandler() {
  if (!(matchState.shotFlags & SHOT_BALL_IN_HAND)) return;
  SetMouseAction(HINT_MOVE_BALL);
  gameState.selectedBall = 0;
  DragSelectedBall();
  SetCueElevation(matchState.wantedElevation);
  RememberIfFree();
}

// Trims a planned move to what the rules and the other obstacles allow, writing the result back to
// dx and dz. The rule areas come first and the free path last, since the path must be tested in
// the final direction. Returns false when no usable move is left.
bool LimitPlacementMove(int ball, double* dx, double* dz) {
  const TableDims& g = tableState.tableGeometry;
  const double* p = simState.balls[ball].pos;
  // Table units per inch, or 0 when the ball radius is not set.
  double inch = g.ballRadiusInches > 0 ? tableState.tableScale[tableState.tableKind] / g.ballRadiusInches : 0.0;
  if (ball == 0 && (matchState.shotFlags & SHOT_BEHIND_HEAD_STRING) && *dz > 0) {
    // The head end lies at negative z, so only moves towards positive z are limited. With
    // tableHalfLength 88 outside snooker the line is at -44; from z = -46 the room is 2, and a
    // step of 5 becomes 2. A ball already past the line gets room 0.
    double a = simState.gameType == GAME_SNOOKER ? g.tableHalfLength - KITCHEN_BAULK_INCHES * inch : g.tableHalfLength / 2;
    double room = -a - p[2];
    if (room < 0) room = 0;
    if (*dz > room) *dz = room;
  }
  bool pubRules = simState.gameType == GAME_EIGHT_BALL && rulesState.eightBallRules == RULES_PUB;
  if (ball == 0 && (simState.gameType == GAME_SNOOKER || pubRules) && rulesState.playMode != PLAY_TRICK_SHOTS) {
    // Snooker and pub rules keep the cue ball within a circle centred on the line used above. With
    // SHOT_BEHIND_HEAD_STRING also set, the two limits together leave the half circle behind that
    // line.
    double cz, r;
    if (simState.gameType == GAME_SNOOKER) {
      cz = KITCHEN_BAULK_INCHES * inch - g.tableHalfLength;
      r = D_RADIUS_INCHES * inch;
    } else {
      cz = -g.tableHalfLength / 2;
      r = g.tableHalfWidth / 3;
    }
    double nx = p[0] + *dx, nz = p[2] + *dz;
    double ux = 0.0 - nx, uz = cz - nz;
    double dist = std::sqrt(ux * ux + uz * uz);
    // Pulls the destination straight towards the centre onto the rim: with r = 10 and a distance
    // of 13 it comes back by 3, so the ball slides along the edge instead of sticking.
    if (dist > r) {
      *dx += ux / dist * (dist - r);
      *dz += uz / dist * (dist - r);
    }
  }
  // In carom games the ball moves only sideways, within a strip around the table's long axis.
  if (IsCaromGame(simState.gameType) && rulesState.playMode != PLAY_TRICK_SHOTS) {
    *dz = 0.0;
    double lim = CAROM_STRIP_INCHES / g.ballRadiusInches;
    double nx = p[0] + *dx;
    if (nx > lim) nx = lim;
    if (nx < -lim) nx = -lim;
    *dx = nx - p[0];
  }
  // Must precede the division by len, which would be zero here.
  if (*dx == 0.0 && *dz == 0.0) return false;
  double len = std::sqrt(*dx * *dx + *dz * *dz);
  double ux = *dx / len, uz = *dz / len;
  // BallTravelLimit takes no ball argument, so the selection is switched for the call and put back
  // afterwards.
  int saved = gameState.selectedBall;
  gameState.selectedBall = ball;
  double limit = BallTravelLimit(ux, uz);
  gameState.selectedBall = saved;
  // Written as a negation so that a NaN limit is refused too. A longer move is shortened to the
  // limit less the margin, in the same direction.
  if (!(limit > TRAVEL_MARGIN)) return false;
  if (len > limit - TRAVEL_MARGIN) {
    *dx = ux * (limit - TRAVEL_MARGIN);
    *dz = uz * (limit - TRAVEL_MARGIN);
  }
  return true;
}

void ReturnOverlappingBall() {
  if (!BallOverlapsAnother()) return;
  PutBackAtLastFreePosition();
  // Clearing the deltas lets the view and aim be rebuilt around the returned ball without turning
  // them.
  gameState.mouseDeltaX = gameState.mouseDeltaY = 0;
  AimFollowsMouse();
}

void EndBallDrag() {
  if (BallOverlapsAnother()) {
    PutBackAtLastFreePosition();
    BuildAimMarker();
    TransformAimMarker();
    gameState.mouseDeltaX = gameState.mouseDeltaY = 0;
    // Recomputes only the camera, with zero deltas; the aim frame is left alone, unlike in
    // ReturnOverlappingBall.
    RotateViewByMouse();
  }
  SetAimMarkerHigh();
}

void BuildAimMarker() {
  const double* t = matchState.aimView.target;
  // Three point pairs: an upright between the two heights and two crossing bars 4 units long at
  // the second height. For a target at x = 10, z = 5, the third point (8, h, 5) is stored as (-2,
  // h, 0); y is kept as it is.
  const double pts[6][3] = {{t[0], markHeight1, t[2]},     {t[0], markHeight2, t[2]},
                            {t[0] - 2, markHeight2, t[2]}, {t[0] + 2, markHeight2, t[2]},
                            {t[0], markHeight2, t[2] - 2}, {t[0], markHeight2, t[2] + 2}};
  // Stored as offsets from the aim target: the drawer adds the target's camera position.
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 3; ++k) frameState.aimCrossPoints[i][k] = pts[i][k] - (k == 1 ? 0.0 : t[k]);
}

void BuildPlacementSquare() {
  // Ordered as two diagonal pairs, points 0 and 1, then 2 and 3.
  const double c[4][2] = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    frameState.placementSquarePoints[i][0] = c[i][0];
    frameState.placementSquarePoints[i][1] = 0.0;
    frameState.placementSquarePoints[i][2] = c[i][1];
  }
}

void SetAimMarkerLow() {
  markHeight1 = MARK_LOW_1;
  markHeight2 = MARK_LOW_2;
}

void SetAimMarkerHigh() {
  markHeight1 = MARK_HIGH_1;
  markHeight2 = MARK_HIGH_2;
}

void StartStroke() {
  // Unsigned subtraction gives the right span even if the clock value has wrapped once.
  uint32_t span = ClockNow() - mouseUpdateStart;
  DebugLog(2, "Mouse updates since line-up: %d in %u ms", mouseUpdateCount, span);
  gameState.strokeDoneF = 0;
  gameState.playStateWord = WORD_SHOOT;
  SetMouseAction(HINT_ROTATE_VIEW);
  ResetStrokeHistory();
  gameState.redrawF = 1;
  // The call prompts below are issued only while ballOn is 255.
  if (matchState.ballOn != 255) return;
  bool onBreak = (matchState.shotFlags & SHOT_BREAK) != 0;
  switch (simState.gameType) {
    case GAME_EIGHT_BALL:
      if (IsCallShotAvailable() && IsGroupCleared()) {
        // Set before the command is issued, so the called ball is already in place when it is
        // handled.
        rulesState.calledBall = 8;
        IssueMenuCommand(40143);
      }
      break;
    case GAME_BANK_POOL:
      if (rulesState.playMode != PLAY_TWO_PLAYERS && rulesState.playMode != PLAY_PRACTICE && !onBreak && IsCallShotAvailable())
        IssueMenuCommand(40143);
      break;
    case GAME_COWBOY:
      if (IsCallShotAvailable()) {
        rulesState.calledBall = 0;
        IssueMenuCommand(40143);
      }
      break;
    case GAME_HONOLULU:
      if (!onBreak && IsCallShotAvailable()) IssueMenuCommand(40143);
      break;
    case GAME_SNOOKER:
      if (IsBallOnChoicePending()) IssueMenuCommand(40185);
      break;
    default: break;
  }
}

int StrokeCue() {
  SetMouseAction(HINT_STROKE_CUE);
  double f = StrokeFactor();
  if (gameState.mouseDeltaY != 0) {
    double old = matchState.cueDistance;
    // The same factor f scales both the cue's travel and its speed, so the modifiers change them
    // alike.
    matchState.cueDistance += static_cast<double>(STROKE_DISTANCE_SCALE) * gameState.strokeSensitivity * gameState.mouseDeltaY * f * STROKE_DISTANCE_FACTOR;
    if (matchState.cueDistance >= STROKE_MAX_DISTANCE) matchState.cueDistance = STROKE_MAX_DISTANCE;
    // Only a backward pull is undone when the cue hits something; a forward move is never held
    // back here.
    if (gameState.mouseDeltaY > 0 && CueStickCollides()) matchState.cueDistance = old;
  }
  // The tip has reached the ball's surface. The speed comes from the recent stroke history, not
  // from this pass alone.
  if (matchState.cueDistance <= matchState.tipDepth) {
    double speed = static_cast<double>(STROKE_SPEED_SCALE_K) * gameState.strokeSensitivity * StrokeSpeed() * f;
    SetStrokeSpeed(speed);
    gameState.strokeDoneF = 1;
    KeepStrokePitch();
    return 1;
  }
  if (gameState.replayState == 0) Remote_Request_Aim_Update(1);
  gameState.redrawF = 1;
  gameState.cueBlockedF = static_cast<uint8_t>(CueStickCollides());
  return 0;
}

int StrokeStep() {
  StrokeCue();
  // Decides by strokeDoneF, which StartStroke clears and StrokeCue sets on contact.
  return gameState.strokeDoneF ? PS_SHOOT : PS_STROKE;
}

void SetStrokeSpeed(double speed) {
  double cap = OpenCap() ? HIT_FORCE_CAP_OPEN : HIT_FORCE_CAP;
  if (speed > cap) speed = cap;
  // The negated test also turns a NaN speed into 0.
  if (!(speed >= 0.0)) speed = 0.0;
  matchState.strokeSpeed = speed;
  // The computer's next turn shows its view again after a player's stroke.
  gameState.computerViewSetF = 0;
  // The shot goes to the peer after the cap is applied, so it carries the speed used here.
  RemoteSendShot(1);
  BeginStrokeShot();
}

int UndoStep(int start) {
  if (start) {
    BackToShotStart();
    flightA = FlyToAimTarget(1);
    // Read after the restore, so it is the state the shot was played from. undoStep stores the
    // choice, so later passes continue the same turn they began.
    bool aiming = matchState.resumeState == PS_AIM_START || matchState.resumeState == PS_AIM;
    undoStep = aiming ? 1 : 2;
    flightB = aiming ? TurnToLineUpView(1) : TurnToAimView(1);
  } else {
    if (!flightA) flightA = FlyToAimTarget(0);
    if (!flightB) flightB = undoStep == 1 ? TurnToLineUpView(0) : TurnToAimView(0);
  }
  gameState.redrawF = 1;
  return (flightA && flightB) ? 1 : 0;
}

int ReplayStep(int start) {
  // A zero speed in the backup means no stroke to replay, so the step is finished at once.
  if (rulesState.matchStateBackup.strokeSpeed == 0.0) return 1;
  if (start) replayStep = 0;
  if (replayStep == 0) {
    BackToShotStart();
    gameState.playStateWord = WORD_REPLAY;
    ClockSetShift(-gameState.replayRate);
    RestoreShotView();
    SaveAimView();
    BackupMatchState();
    matchState.mouseModifier = 0;
    gameState.mouseAction = 0;
    simState.shotInProgressF = 1;
    // If the practice strokes are over at once, playback starts in this same pass; otherwise later
    // passes wait in step 1.
    replayStep = PlayPracticeStrokes(1) ? 2 : 1;
    if (replayStep == 1) return 0;
  } else if (replayStep == 1) {
    if (!PlayPracticeStrokes(0)) return 0;
    replayStep = 2;
  }
  // Reached once the practice strokes are over. The cue is hidden for the playback.
  frameState.cueVisibleF = 0;
  KeepStrokePitch();
  ResetShotTally();
  StartPlayback(1);
  gameState.playStateWord = WORD_REPLAY;
  return 1;
}
