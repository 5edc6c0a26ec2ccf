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

int StrokeStep();
int StrokeCue();
void RotateViewByMouse();
void EnglishHandler();
void HitForceHandler();
void BallInHandHandler();
void ReturnOverlappingBall();
int BallOverlapsAnother();
// The move of a dragged ball after the placement limits (kitchen, D, carom strip, free
// travel); false when nothing is left of it.
bool LimitPlacementMove(int ball, double* dx, double* dz);
