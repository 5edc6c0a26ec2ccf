#pragma once
// Drawing geometry derived from the table: outline, rail sections and their dividing lines,
// marking point sets, and the pocket-jaw vertices that follow the pocket settings.

constexpr double RAIL_TOP_Y = -0.36283874511719;
constexpr double CLOTH_Y = 1.0;

extern double outlineHalfWidth, outlineHalfLength;
extern double tableOutlinePoints[8][3];
extern double railSectorLineNormals[12][2];
extern double railSectorLineOffsets[12];
extern double sectorJawPoints[12][2];
extern int sectionOrder[6];
extern double sectionReferencePoints[6][2];
extern double cushionTopPlanes[6][3];
extern double shadowCircle[20][2];
extern double poolArcPoints[20][2];
extern double snookerDPoints[20][2];
extern double spotCirclePoints[10][2];

void InitTableDrawGeometry();
void MovePocketJawVertices();
void BuildTableOutline(int tableKind);
void BuildRailSectorNormals();
void BuildDrawSections();
void BuildShadowCircle();
void BuildTableArcs();
void BuildSpotCircle();
