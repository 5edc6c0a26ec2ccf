#pragma once
// Aiming, cue and ball-placement handlers of the play states: view rotation and zoom, cue
// elevation and tip offset, view centre and aim point moves, ball dragging with its placement
// limits, the hit force, the stroke, and the entry sequences that fly the camera.
#include <cstdint>

constexpr double CUE_DEFAULT_ELEVATION = 0.017453292;
constexpr double CUE_REST_DISTANCE = 1.5;
constexpr double MAX_ELEVATION = 1.570796327;
constexpr double PI_OVER_2_17 = 0.0000239684498;
constexpr double TIP_SCALE = 0.0039625;
constexpr double TIP_EDGE_MARGIN = 1.0 / 4096.0;
constexpr double STROKE_DISTANCE_FACTOR = 0.66666666;
constexpr double STROKE_MAX_DISTANCE = 100.0;
constexpr double HIT_FORCE_CAP = 350.0, HIT_FORCE_CAP_OPEN = 500.0;
constexpr double TRAVEL_MARGIN = 1.0 / 512.0;
constexpr double OVERLAP_DISTANCE_SQ = 4.0;
constexpr double PICK_DISTANCE_SQ = 10000.0;

// Lower-panel hint: sets mouseAction and refreshes the panel when it changed.
void SetMouseAction(int action);

int SetCueElevation(double elevation);
void StartStroke();
int StrokeStep();
int StrokeCue();
void RotateViewByMouse();
void ZoomByMouse();
void ViewHandler();
void AimHandler();
void MoveHandler();
void ZoomHandler();
void ViewCentreHandler();
void MoveViewPointHandler();
void ButtAngleHandler();
void EnglishHandler();
void HitForceHandler();
int LineUpStep(int start);
int BallInHandStartStep(int start);
int MoveStartStep(int start);
// The end of the move mode's entry: the camera has reached the selected ball.
void EndMoveStart();
// The end of a flight onto the aim: the turn flag drops, the camera re-orbits its target and
// the aim frame and camera axes follow the camera.
void SettleCameraOnAimFrame();
int SelectedBallFlightStep(int start);
int UndoStep(int start);
int ReplayStep(int start);
void SelectBallHandler();
int MoveBallStep(int start);
void BallInHandHandler();
void ReturnOverlappingBall();
void PickNearestBall();
int BallOverlapsAnother();
void BuildAimMarker();
void BuildPlacementSquare();
void SetAimMarkerLow();
void SetAimMarkerHigh();
// The move of a dragged ball after the placement limits (kitchen, D, carom strip, free
// travel); false when nothing is left of it.
bool LimitPlacementMove(int ball, double* dx, double* dz);
// The release of the Move Mode key while a ball is dragged.
void EndBallDrag();
double HitForceCap();
