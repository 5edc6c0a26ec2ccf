// Placeholder until game provides it
// The camera's values and transforms, weak so that the camera code's own definitions win.
#include "scene/camera_link.h"

__attribute__((weak)) int viewCentreX = 160;
__attribute__((weak)) int viewCentreY = 150;
__attribute__((weak)) double focalLength = 768.0;
__attribute__((weak)) double cameraEye[3] = {0.0, -40.0, -144.0};
__attribute__((weak)) double transformPoint[3] = {};
__attribute__((weak)) int markingPointCount = 0;
__attribute__((weak)) double cameraMarkingPoints[MARKING_POINTS_MAX][3] = {};
__attribute__((weak)) double cameraRackOutline[3][3] = {};
__attribute__((weak)) double cameraArcPoints[20][3] = {};
__attribute__((weak)) double cameraSpotCircle[10][3] = {};
__attribute__((weak)) double cameraAimCross[6][3] = {};
__attribute__((weak)) double cameraPlacementSquare[4][3] = {};
// Without the camera's axes nothing can be projected: the point lands off every picture.
__attribute__((weak)) void TransformToCamera(double out[3]) {
  out[0] = out[1] = 0.0;
  out[2] = -1.0;
}
__attribute__((weak)) void ProjectToScreen(const double[3], int out[2]) {
  out[0] = out[1] = -100000;
}
__attribute__((weak)) void DrawShotPathPreview() {}
