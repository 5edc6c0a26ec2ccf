#pragma once
// Table kinds, the current table's dimensions (in ball radii) and the line geometry of the
// cloth prediction.

constexpr int TABLE_CHAMP_POOL = 1;
constexpr int TABLE_SNOOKER = 2;
constexpr int TABLE_BAR_POOL = 3;
constexpr int TABLE_BILLIARDS = 4;
using TableKind = int;

// Pocket numbers, fixed throughout the system.
constexpr int POCKET_CORNER_NEG_X_NEG_Z = 0;
constexpr int POCKET_CORNER_POS_X_NEG_Z = 1;
constexpr int POCKET_CORNER_NEG_X_POS_Z = 2;
constexpr int POCKET_CORNER_POS_X_POS_Z = 3;
constexpr int POCKET_SIDE_NEG_X = 4;
constexpr int POCKET_SIDE_POS_X = 5;
constexpr int POCKET_COUNT = 6;
constexpr int JAW_COUNT = 12;

// All lengths in ball radii except ballRadiusInches. Field order is fixed.
struct TableDims {
  double tableHalfWidth;
  double tableHalfLength;
  double cornerPocketBase;
  double sideJawNormalAcross;
  double sidePocketCentreOffset;
  double cornerJawBackBase;
  double sceneCornerJawOffset;
  double snookerNoseDepth;
  double sidePocketBackHalfWidth;
  double sideJawBack;
  double ballRadiusInches;
  double cornerJawRadius;
  double cornerJawNormalAlong;
  double cornerJawNormalAcross;
  double cornerJawBack;
  double sidePocketBase;
  double cornerPocketOpening;
  double railOuterWidth;
  double sideJawBackBase;
  double sidePocketShoulder;
  double railWidth;
  double sidePocketOpening;
  double railTopHeight;
  double cornerPocketCentreOffset;
  double cushionNoseHeight;
  double sceneSideJawOffset;
  double cornerPocketBackOffset;
  double sidePocketDepth;
  double pocketRadius;
  double sideJawNormalAlong;
  double sideJawRadius;
  double tableBoundRadius;
  double floorDepth;
};

struct CushionLines {
  double cushionLineNegX, cushionLinePosX, cushionLineNegZ, cushionLinePosZ;
  double predictPocketCentres[6][3];  // pocket order 0..5, y = 0
  double pocketDropRadiusSq;
  double jawPoints[12][3];
  double jawNormals[12][3];       // not of unit length on the snooker table
  double jawSegmentPoints[12][3];
  double cornerJawPointRadiusSq;  // jaws 4..11
  double sideJawPointRadiusSq;    // jaws 0..3
  double markingLinesA[5][2][2];  // five lines, two (x, z) end points each
  double markingLinesB[10][2][2];
  double rackOutlinePoints[3][2];
};

// SelectTableKind reaches into cameras, racks, the opponent, colours and views through these,
// called in this order;
// each owner installs its own. Unset hooks are skipped, so the core builds and runs alone.
struct TableKindHooks {
  void (*initCameraForTable)(int tableKind);
  void (*buildRackLayouts)(int tableKind);
  void (*computePresetCueSpots)();
  void (*selectBallColorSet)(int tableKind);
  void (*resetViewPresetsForTable)(int tableKind);
};

void SelectTableKind(int tableKind);
void SetTableSizeFactors();
double CushionContactDistance(int tableKind);
void BuildCushionLines(int tableKind);
