#pragma once
// The one 3D camera: rotation of the camera and of the aim frame, the dolly, the camera set-up
// per table kind and the two automatic zoom trackers. The eye, axes, projection and overlay
// point sets it writes are the scene's (scene/view.h).
#include <cstdint>

#include "scene/view.h"

constexpr double NEAR_PLANE_DEPTH = 2.0;
constexpr double LEAST_TARGET_DEPTH = 16.0;
constexpr double DEFAULT_LINE_UP_PITCH = 0.392699081;

void ApplyCameraRotation();
void OrbitCamera();
void DollyCamera(double step);
void UpdateCameraPoints();
void SelectTableMarkings(int gameType);

double ZoomGain(double x);
int AutoZoomMove();
void AutoZoomStep();
void ResetAutoZoom();

