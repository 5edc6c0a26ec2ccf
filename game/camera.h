#pragma once
// The one 3D camera: eye and axes, the transform to camera space and the point projection,
// rotation of the camera and of the aim frame, the dolly, the overlay point sets, the camera
// set-up per table kind and the two automatic zoom trackers.
#include <cstdint>

constexpr double NEAR_PLANE_DEPTH = 2.0;
constexpr double INITIAL_FOCAL_LENGTH = 768.0;
constexpr int INITIAL_VIEW_CENTRE_X = 160, INITIAL_VIEW_CENTRE_Y = 150;
constexpr double LEAST_TARGET_DEPTH = 16.0;
constexpr double DEFAULT_LINE_UP_PITCH = 0.392699081;

extern double cameraEye[3], cameraRight[3], cameraUp[3], cameraForward[3], cameraTarget[3];
extern double cameraRotation[3];  // yaw, pitch, roll still to apply
extern double viewDistance;
extern double transformPoint[3];
extern double focalLength;
extern int viewCentreX, viewCentreY;
// The near plane and the frustum slopes are kept with the clipping (scene/clip.h).
extern uint8_t cameraLimitsF;
extern double eyeRangeSq, defaultViewDepth;
extern double startEye[3];
extern double referenceRight[3], referenceUp[3], referenceForward[3];
extern double tableCornerPoints[4][3];
extern uint8_t cameraAxesChangedF;

// Overlay point sets: inputs (world offsets) and their camera-space copies.
constexpr int MARKING_POINT_LIMIT = 20;
extern double aimCrossPoints[6][3];
extern double placementSquarePoints[4][3];
extern const double (*markingPoints)[2];
extern int markingPointCount;
extern double arcPoints[20][2];
extern double cameraMarkingPoints[MARKING_POINT_LIMIT][3];
extern double cameraRackOutline[3][3];
extern double cameraArcPoints[20][3];
extern double cameraSpotCircle[10][3];
extern double cameraAimCross[6][3];
extern double cameraPlacementSquare[4][3];

// Zoom trackers.
extern double zoomDistance, zoomRequired, zoomSpeed;
extern uint32_t zoomTickTime, zoomMoveTime, demoZoomMoveTime;
extern uint8_t autoZoomActiveF, autoZoomArmedF, demoZoomActiveF;
extern double* zoomAnchor;
extern double contactCentre[3];

void TransformToCamera(double out[3]);
void ProjectToScreen(const double point[3], int out[2]);
void ProjectToScreenFixed(const double point[3], int out[2]);
void RebuildCameraAxes(int recheckCue);
void ApplyCameraRotation();
void OrbitCamera();
void DollyCamera(double step);
void UpdateCameraPoints();
void TransformAimMarker();
void TransformPlacementSquare();
void TransformMarkings();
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
