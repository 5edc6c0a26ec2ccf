// The projection state, the transform to camera space, the point projection and the
// camera-space copies of the overlay point sets.
#include "scene/view.h"
#include "scene/scene_local.h"

#include <cmath>

#include "core/table_kind.h"
#include "core/vec_math.h"

double cameraEye[3], cameraRight[3], cameraUp[3], cameraForward[3];
double transformPoint[3];
double focalLength = INITIAL_FOCAL_LENGTH;
int viewCentreX = INITIAL_VIEW_CENTRE_X, viewCentreY = INITIAL_VIEW_CENTRE_Y;

double aimCrossPoints[6][3];
double placementSquarePoints[4][3];
const double (*markingPoints)[2] = nullptr;
int markingPointCount = 0;
double arcPoints[20][2];
double cameraMarkingPoints[MARKING_POINT_LIMIT][3];
double cameraRackOutline[3][3];
double cameraArcPoints[20][3];
double cameraSpotCircle[10][3];
double cameraAimCross[6][3];
double cameraPlacementSquare[4][3];

namespace {

constexpr double PROJECTION_SCALE = 256.0;
constexpr double PROJECTION_ROUND = 128.0;
constexpr double SPOT_RADIUS = 0.25;
constexpr double MARKING_HEIGHT = 1.0;
constexpr int ARC_POINTS = 20;
constexpr int SPOT_POINTS = 10;
constexpr double PI = 3.14159265358979323846;

void Rotate(const double* p, double out[3]) {
  transformPoint[0] = p[0];
  transformPoint[1] = p[1];
  transformPoint[2] = p[2];
  TransformToCamera(out);
}

}  // namespace

void TransformToCamera(double out[3]) {
  double p[3] = {transformPoint[0], transformPoint[1], transformPoint[2]};
  out[0] = Dot3(cameraRight, p);
  out[1] = Dot3(cameraUp, p);
  out[2] = Dot3(cameraForward, p);
}

void ProjectToScreen(const double point[3], int out[2]) {
  double k = focalLength * PROJECTION_SCALE / point[2];
  out[0] = (static_cast<int>(std::trunc(k * point[0] + PROJECTION_ROUND)) >> 8) + viewCentreX;
  out[1] = (static_cast<int>(std::trunc(k * point[1] + PROJECTION_ROUND)) >> 8) + viewCentreY;
}

void ProjectToScreenFixed(const double point[3], int out[2]) {
  double k = focalLength * PROJECTION_SCALE / point[2];
  out[0] = static_cast<int>(std::trunc(k * point[0] + 0.5)) + viewCentreX * 256;
  out[1] = static_cast<int>(std::trunc(k * point[1] + 0.5)) + viewCentreY * 256;
}

void TransformAimMarker() {
  for (int i = 0; i < 6; ++i) Rotate(aimCrossPoints[i], cameraAimCross[i]);
}

void TransformPlacementSquare() {
  for (int i = 0; i < 4; ++i) Rotate(placementSquarePoints[i], cameraPlacementSquare[i]);
}

void TransformMarkings() {
  int n = markingPointCount < MARKING_POINT_LIMIT ? markingPointCount : MARKING_POINT_LIMIT;
  for (int i = 0; i < n && markingPoints; ++i) {
    double p[3] = {markingPoints[i][0], MARKING_HEIGHT, markingPoints[i][1]};
    Rotate(p, cameraMarkingPoints[i]);
  }
  for (int i = 0; i < 3; ++i) {
    double p[3] = {cushionLines.rackOutlinePoints[i][0], MARKING_HEIGHT, cushionLines.rackOutlinePoints[i][1]};
    Rotate(p, cameraRackOutline[i]);
  }
  for (int i = 0; i < ARC_POINTS; ++i) {
    double p[3] = {arcPoints[i][0], MARKING_HEIGHT, arcPoints[i][1]};
    Rotate(p, cameraArcPoints[i]);
  }
  for (int i = 0; i < SPOT_POINTS; ++i) {
    double a = 2.0 * PI * i / SPOT_POINTS;
    double p[3] = {SPOT_RADIUS * std::cos(a), 0.0, SPOT_RADIUS * std::sin(a)};
    Rotate(p, cameraSpotCircle[i]);
  }
}
