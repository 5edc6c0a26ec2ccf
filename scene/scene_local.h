#pragma once
// What only the scene's own files use: the frame's colour sets and overlay steps, the
// camera-space copies of the overlay point sets, and the table and object-list passes.
#include <cstdint>

#include "scene/frame.h"
#include "scene/view.h"

// Frame composition.
extern const uint8_t poolBallColors[BALL_RAMP_COUNT][3];
extern const uint8_t snookerBallColors[BALL_RAMP_COUNT][3];
extern int32_t spotMarkColours[10][3];
void DrawSelectionRing(int ball);
void SelectBallColorSet(int tableKind);
int EyeOutsideRoom();
void DrawTableMarkings();
void DrawBallShadows();

// Camera-space copies of the overlay point sets, written by the transforms of scene/view.h.
extern double cameraMarkingPoints[MARKING_POINT_LIMIT][3];
extern double cameraRackOutline[3][3];
extern double cameraArcPoints[20][3];
extern double cameraSpotCircle[10][3];
extern double cameraAimCross[6][3];
extern double cameraPlacementSquare[4][3];

// Table, object-list and overlay passes of the frame.
void RebuildTableGeometry();
void DrawTableSectionPass();
void DrawVisibleBalls();
void DrawGouraudPolygonAt(const double* centre, const double (*points)[3], int count, const int32_t (*colours)[3]);
void BuildObjectList();
void SortObjectList();
void UpdateCueFrameGeometry();
void SetClothPolygonColor(int paletteIndex);
void RebuildClothLighting();
void SetOverlayOrigin(const double point[3]);
void DrawOverlayLine(const double p0[3], const double p1[3], uint32_t colourPair);
