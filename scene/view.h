#pragma once
// The projection state the scene draws from: the eye and the camera axes, the focal length and
// the view centre, the transform point with the transform to camera space and the point
// projection, and the overlay point sets with their camera-space copies. The camera moves the
// eye and writes this state; the drawing loops read it as plain variables.

constexpr double INITIAL_FOCAL_LENGTH = 768.0;
constexpr int INITIAL_VIEW_CENTRE_X = 160, INITIAL_VIEW_CENTRE_Y = 150;

// Overlay point sets (world offsets); their camera-space copies are the scene's own.
constexpr int MARKING_POINT_LIMIT = 20;
extern const double (*markingPoints)[2];

// Camera coordinates of transformPoint (an offset from the eye).
void TransformToCamera(double out[3]);
// Screen pixel of a camera-space point in front of the eye.
void ProjectToScreen(const double point[3], int out[2]);
// The same in 1/256 pixel.
void ProjectToScreenFixed(const double point[3], int out[2]);
void TransformAimMarker();
void TransformPlacementSquare();
void TransformMarkings();
