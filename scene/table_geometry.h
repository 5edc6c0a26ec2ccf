#pragma once
// Drawing geometry derived from the table: outline, rail sections and their dividing lines,
// marking point sets, and the pocket-jaw vertices that follow the pocket settings.

constexpr double RAIL_TOP_Y = -0.36283874511719;
constexpr double CLOTH_Y = 1.0;

void InitTableDrawGeometry();
void MovePocketJawVertices();
void BuildTableOutline(int tableKind);
void BuildRailSectorNormals();
void BuildDrawSections();
void BuildShadowCircle();
void BuildTableArcs();
void BuildSpotCircle();
