#pragma once
// The one 3D camera: rotation of the camera and of the aim frame, the dolly, the camera set-up
// per table kind and the two automatic zoom trackers. The eye, axes, projection and overlay
// point sets it writes are the scene's (scene/view.h).
#include <cstdint>

#include "scene/view.h"

constexpr double NEAR_PLANE_DEPTH = 2.0;
constexpr double LEAST_TARGET_DEPTH = 16.0;
constexpr double DEFAULT_LINE_UP_PITCH = 0.392699081;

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
