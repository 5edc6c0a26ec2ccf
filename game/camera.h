#pragma once
// The one 3D camera: rotation of the camera and of the aim frame, the dolly, the camera set-up
// per table kind and the two automatic zoom trackers. The eye, axes, projection and overlay
// point sets it writes are the scene's (scene/view.h).
#include <cstdint>

#include "scene/view.h"

constexpr double NEAR_PLANE_DEPTH = 2.0;
constexpr double LEAST_TARGET_DEPTH = 16.0;
constexpr double DEFAULT_LINE_UP_PITCH = 0.392699081;

extern double cameraTarget[3];
extern double cameraRotation[3];  // yaw, pitch, roll still to apply
extern double viewDistance;
// The near plane and the frustum slopes are kept with the clipping (scene/clip.h).
extern uint8_t cameraLimitsF;
extern double eyeRangeSq, defaultViewDepth;
extern double startEye[3];
extern double referenceRight[3], referenceUp[3], referenceForward[3];
extern double tableCornerPoints[4][3];
extern uint8_t cameraAxesChangedF;

// Zoom trackers.
extern double zoomDistance, zoomRequired, zoomSpeed;
extern uint32_t zoomTickTime, zoomMoveTime, demoZoomMoveTime;
extern uint8_t autoZoomActiveF, autoZoomArmedF, demoZoomActiveF;
extern double* zoomAnchor;
extern double contactCentre[3];

void RebuildCameraAxes(int recheckCue);
void ApplyCameraRotation();
void OrbitCamera();
void DollyCamera(double step);
void UpdateCameraPoints();
void SelectTableMarkings(int gameType);
void InitCameraForTable(int tableKind);
void ResetCameraForTests();

int MeasureZoomNeed();
double ZoomGain(double x);
int AutoZoomMove();
int DemoZoomStep();
void ApplyZoom();
void AutoZoomStep();
void DemoCameraStep();
void ResetAutoZoom();
void ResetDemoZoom();

// Yaw about the vertical, the formula the aim frame and the camera share: x' = c x - s z,
// z' = c z + s x.
void YawVector(double* v, double s, double c);
// World offset of camera coordinates v: v.x right + v.y up + v.z forward.
void CameraToWorld(const double v[3], double out[3]);
