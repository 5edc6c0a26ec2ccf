// The projection state, the transform to camera space, the point projection and the
// camera-space copies of the overlay point sets.
#include "scene/view.h"
#include "scene/scene_local.h"

#include <cmath>

#include "core/table_kind.h"
#include "core/vec_math.h"
#include "core/core_state.h"
#include "scene/scene_state.h"

// Turns world offsets into camera coordinates, and camera coordinates into screen positions. The
// overlay routines pass each point through Rotate, which loads the shared transform point in
// frameState and calls TransformToCamera, and they keep the results in the camera arrays here. No
// eye position is subtracted on the way, so the input must already be an offset.
const double (*markingPoints)[2] = nullptr;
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
  frameState.transformPoint[0] = p[0];
  frameState.transformPoint[1] = p[1];
  frameState.transformPoint[2] = p[2];
  TransformToCamera(out);
}

}  // namespace

void TransformToCamera(double out[3]) {
  // The copy is taken before out is written, so out may be transformPoint itself.
  double p[3] = {frameState.transformPoint[0], frameState.transformPoint[1], frameState.transformPoint[2]};
  out[0] = Dot3(frameState.cameraRight, p);
  out[1] = Dot3(frameState.cameraUp, p);
  out[2] = Dot3(frameState.cameraForward, p);
}

void ProjectToScreen(const double point[3], int out[2]) {
  double k = frameState.focalLength * PROJECTION_SCALE / point[2];
  // Adding 128, half of 256, before the shift rounds to the nearest pixel. With focal length 768,
  // the point (1, 0, 10) gives k = 19660.8, then 19788 >> 8 = 77, so x is 237 for a view centre of
  // 160.
  out[0] = (static_cast<int>(std::trunc(k * point[0] + PROJECTION_ROUND)) >> 8) + frameState.viewCentreX;
  out[1] = (static_cast<int>(std::trunc(k * point[1] + PROJECTION_ROUND)) >> 8) + frameState.viewCentreY;
}

void ProjectToScreenFixed(const double point[3], int out[2]) {
  double k = frameState.focalLength * PROJECTION_SCALE / point[2];
  out[0] = static_cast<int>(std::trunc(k * point[0] + 0.5)) + frameState.viewCentreX * 256;
  out[1] = static_cast<int>(std::trunc(k * point[1] + 0.5)) + frameState.viewCentreY * 256;
}

void TransformAimMarker() {
  for (int i = 0; i < 6; ++i) Rotate(frameState.aimCrossPoints[i], cameraAimCross[i]);
}

void TransformPlacementSquare() {
  for (int i = 0; i < 4; ++i) Rotate(frameState.placementSquarePoints[i], cameraPlacementSquare[i]);
}

void TransformMarkings() {
  int n = frameState.markingPointCount < MARKING_POINT_LIMIT ? frameState.markingPointCount : MARKING_POINT_LIMIT;
  // While markingPoints is null the loop ends at once and the earlier camera copies stay as they
  // were.
  for (int i = 0; i < n && markingPoints; ++i) {
    double p[3] = {markingPoints[i][0], MARKING_HEIGHT, markingPoints[i][1]};
    Rotate(p, cameraMarkingPoints[i]);
  }
  for (int i = 0; i < 3; ++i) {
    double p[3] = {tableState.cushionLines.rackOutlinePoints[i][0], MARKING_HEIGHT, tableState.cushionLines.rackOutlinePoints[i][1]};
    Rotate(p, cameraRackOutline[i]);
  }
  for (int i = 0; i < ARC_POINTS; ++i) {
    double p[3] = {frameState.arcPoints[i][0], MARKING_HEIGHT, frameState.arcPoints[i][1]};
    Rotate(p, cameraArcPoints[i]);
  }
  for (int i = 0; i < SPOT_POINTS; ++i) {
    // The points lie 36 degrees apart and the start is not repeated at the end. They are centred
    // on the origin, so they come out as camera-space offsets from the circle's centre.
    double a = 2.0 * PI * i / SPOT_POINTS;
    double p[3] = {SPOT_RADIUS * std::cos(a), 0.0, SPOT_RADIUS * std::sin(a)};
    Rotate(p, cameraSpotCircle[i]);
  }
}
