#pragma once
// The camera values the projection reads (kept by the game's camera code).
extern int viewCentreX, viewCentreY;
extern double focalLength;

// The eye and the transform to camera space (the game's camera code).
extern double cameraEye[3];
extern double transformPoint[3];
void TransformToCamera(double out[3]);
void ProjectToScreen(const double point[3], int out[2]);

// Camera-space copies of the overlay point sets, rotated by the camera code (no eye offset).
constexpr int MARKING_POINTS_MAX = 20;
extern int markingPointCount;
extern double cameraMarkingPoints[MARKING_POINTS_MAX][3];
extern double cameraRackOutline[3][3];
extern double cameraArcPoints[20][3];
extern double cameraSpotCircle[10][3];
extern double cameraAimCross[6][3];
extern double cameraPlacementSquare[4][3];
void DrawShotPathPreview();
