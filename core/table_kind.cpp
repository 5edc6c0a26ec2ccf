// Table kinds, their dimensions and the cushion, pocket and jaw lines of the cloth prediction.
#include "core/table_kind.h"

#include "core/physics_presets.h"
#include "core/vec_math.h"
#include "core/core_state.h"
#include "core/core_local.h"

namespace {
// Turns a table kind into numbers: dimensions in ball radii, then the lines, jaw points and pocket
// centres of the cloth prediction. SelectTableKind fills the shared tableGeometry, derives the
// working jaw sizes and then runs the hooks and physics setup. BuildCushionLines is a separate
// step that reads those dimensions, so it has to run again after they change. It also needs
// SetTableSizeFactors to have run, because tableScale places the baulk line.
constexpr double SNOOKER_HALF_LENGTH_INCHES = 70.0;
constexpr double BAULK_LINE_INCHES = 29.0;

// Inches are divided by the ball radius r, so a ball has radius 1 and the half width is 35 /
// 1.03125 = 33.94. Values without a division are stored as they stand. cushionNoseHeight is not
// set; CushionContactDistance works from snookerNoseDepth for this kind.
void StoreSnookerDims(TableDims& g) {
  const double r = 1.03125;
  g.ballRadiusInches = r;
  g.tableHalfWidth = 35.0 / r;
  g.tableHalfLength = 70.0 / r;
  g.cornerPocketBase = 5.30328 / r;
  g.sideJawNormalAcross = 0.24269;
  g.sidePocketCentreOffset = 2.0625 / r;
  g.cornerJawBackBase = 0.474869728 / r;
  g.sceneCornerJawOffset = 1.325317383 / r;
  g.snookerNoseDepth = 0.375 / r;
  g.sidePocketBackHalfWidth = 0.808593 / r;
  g.cornerJawRadius = 6.82842 / r;
  g.cornerJawNormalAlong = 0.93939;
  g.cornerJawNormalAcross = 1.18309;
  g.sidePocketBase = 3.75 / r;
  g.railOuterWidth = 5.625 / r;
  g.sideJawBackBase = 1.75 / r;
  g.sidePocketShoulder = 3.07617 / r;
  g.railWidth = 2.0 / r;
  g.railTopHeight = 0.375 / r;
  g.cornerPocketCentreOffset = 0.90234375 / r;
  g.sceneSideJawOffset = 0.373535156 / r;
  g.cornerPocketBackOffset = 1.58203125 / r;
  g.sidePocketDepth = 4.123091698 / r;
  g.pocketRadius = 2.0;
  g.sideJawNormalAlong = 0.93939;
  g.tableBoundRadius = 86.0;
  g.floorDepth = 34.0 / r;
}

// The measurements the carom table shares with the pool tables, at ball radius r (inches).
void StorePoolFamilyDims(TableDims& g, double r, double halfWidthInches, double halfLengthInches) {
  g.ballRadiusInches = r;
  g.tableHalfWidth = halfWidthInches / r;
  g.tableHalfLength = halfLengthInches / r;
  g.sideJawNormalAcross = 0.315561009;
  g.sceneCornerJawOffset = 1.445800781 / r;
  g.sidePocketBackHalfWidth = 0.808593 / r;
  g.cornerJawRadius = 7.4491988 / r;
  g.cornerJawNormalAlong = 0.614637944;
  g.cornerJawNormalAcross = 0.788809353;
  g.sidePocketShoulder = 3.07617 / r;
  g.railTopHeight = 0.390625 / r;
  g.cornerPocketCentreOffset = 0.984375 / r;
  g.cushionNoseHeight = 0.140625 / r;
  g.sceneSideJawOffset = 0.373535156 / r;
  g.cornerPocketBackOffset = 1.58203125 / r;
  g.sidePocketDepth = 4.394531 / r;
  g.pocketRadius = 2.25;
  // Reads the pocketRadius stored on the line before, so the two must stay in this order.
  g.sidePocketCentreOffset = g.pocketRadius;
  g.sideJawNormalAlong = 0.94890629;
  g.tableBoundRadius = 64.0;
  g.floorDepth = 26.777777778;
}

// The carom table has no pockets: their openings and jaw backs are zero.
void StoreCaromDims(TableDims& g) {
  const double r = 1.21;
  StorePoolFamilyDims(g, r, 28.0, 56.0);
  g.cornerPocketBase = 0.0;
  g.cornerJawBackBase = 0.0;
  g.sidePocketBase = 0.0;
  g.railOuterWidth = 4.625 / r;
  g.sideJawBackBase = 0.0;
  g.railWidth = 1.876464844 / r;
}

// Openings, jaw backs and rail width are already in ball radii here and must not be divided again.
// railOuterWidth still starts from inches: 5.625 / 1.125 = 5.
void StorePoolDims(TableDims& g, double halfWidthInches, double halfLengthInches) {
  const double r = 1.125;
  StorePoolFamilyDims(g, r, halfWidthInches, halfLengthInches);
  g.cornerPocketBase = 3.14453125;
  g.cornerJawBackBase = 1.000390625;
  g.sidePocketBase = 2.444444444;
  g.railOuterWidth = 5.625 / r;
  g.sideJawBackBase = 1.890625;
  g.railWidth = 1.66796875;
}

void SetPoint(double* p, double x, double z) {
  p[0] = x;
  p[1] = 0.0;
  p[2] = z;
}

void SetLine(double line[2][2], double x0, double z0, double x1, double z1) {
  line[0][0] = x0;
  line[0][1] = z0;
  line[1][0] = x1;
  line[1][1] = z1;
}
}  // namespace

// Choosing the kind already loaded returns at once, without resetting the openings or running a
// hook. A number other than the three tested gets the pool table with half sizes of 25 by 50
// inches.
void SelectTableKind(int k) {
  if (k == tableState.geometryTableKind) return;
  tableState.geometryTableKind = k;
  TableDims& g = tableState.tableGeometry;
  if (k == TABLE_SNOOKER) {
    StoreSnookerDims(g);
  } else if (k == TABLE_BILLIARDS) {
    StoreCaromDims(g);
  } else if (k == TABLE_BAR_POOL) {
    StorePoolDims(g, 19.0, 38.0);
  } else {
    StorePoolDims(g, 25.0, 50.0);
  }
  // These copies must follow the kind's own values, which they read. The mesh builders use the
  // working fields, not the Base ones.
  g.sideJawRadius = g.railWidth;
  g.sideJawBack = g.sideJawBackBase;
  g.cornerJawBack = g.cornerJawBackBase;
  g.sidePocketOpening = g.sidePocketBase;
  g.cornerPocketOpening = g.cornerPocketBase;

  // The dimensions are complete by now, so a hook can read tableGeometry. railSpeed and the
  // physics are set after the first three hooks and still belong to the previous kind while those
  // run.
  if (tableState.tableKindHooks.initCameraForTable) tableState.tableKindHooks.initCameraForTable(k);
  if (tableState.tableKindHooks.buildRackLayouts) tableState.tableKindHooks.buildRackLayouts(k);
  if (tableState.tableKindHooks.computePresetCueSpots) tableState.tableKindHooks.computePresetCueSpots();
  SetTableKindConstants(k);
  if (tableState.tableKindHooks.selectBallColorSet) tableState.tableKindHooks.selectBallColorSet(k);
  SetTableKindPhysics(k);
  if (tableState.tableKindHooks.resetViewPresetsForTable) tableState.tableKindHooks.resetViewPresetsForTable(k);
}

void SetTableKindConstants(int k) { tableState.railSpeed = (k == TABLE_SNOOKER) ? 1.75 : 1.6875; }

void SetTableSizeFactors() {
  tableState.tableScale[0] = 0.0;
  // Indexed by table kind, each factor is the half length relative to snooker: 50 / 70 = 0.714
  // and, for the bar table, 38 / 70 = 0.543. A factor of 0 puts the baulk line on the end cushion.
  tableState.tableScale[1] = 50.0 / SNOOKER_HALF_LENGTH_INCHES;
  tableState.tableScale[2] = 1.0;
  tableState.tableScale[3] = 38.0 / SNOOKER_HALF_LENGTH_INCHES;
  tableState.tableScale[4] = 0.0;
}

// Horizontal distance from the ball's centre to the nose when they touch, by Pythagoras with ball
// radius 1 and nose height h above the centre. Pool has h = 0.140625 / 1.125 = 0.125, which gives
// 0.992; on snooker the two heights cancel and the distance is 1.
double CushionContactDistance(int k) {
  double h = (k == TABLE_SNOOKER) ? tableState.tableGeometry.railTopHeight - tableState.tableGeometry.snookerNoseDepth
                                  : tableState.tableGeometry.cushionNoseHeight;
  return SafeSqrt(1.0 - h * h);
}

// Jaws 0 to 3 belong to the side pockets and 4 to 11 to the corners, with points, normals and
// segment points sharing the index. k picks the jaw shape and contact distance but the sizes come
// from tableGeometry, so both must mean the same kind.
void BuildCushionLines(int k) {
  const TableDims& g = tableState.tableGeometry;
  CushionLines& c = tableState.cushionLines;
  const double W = g.tableHalfWidth, L = g.tableHalfLength;
  const double C = g.cornerPocketOpening, S = g.sidePocketOpening;
  const double d = CushionContactDistance(k);
  c.cushionLineNegX = -(W - d);
  c.cushionLinePosX = W - d;
  c.cushionLineNegZ = -(L - d);
  c.cushionLinePosZ = L - d;

  if (k == TABLE_SNOOKER) {
    const double sr = g.sideJawRadius, cr = g.cornerJawRadius;
    // Rounded jaws are stored by their circle centres, one radius behind the nose. In inches Z is
    // 1.75 + 2 = 3.75, the same as sidePocketBase.
    const double Z = g.sideJawBackBase + sr;
    SetPoint(c.jawPoints[0], -(W + sr), Z);
    SetPoint(c.jawPoints[1], -(W + sr), -Z);
    SetPoint(c.jawPoints[2], W + sr, Z);
    SetPoint(c.jawPoints[3], W + sr, -Z);
    SetPoint(c.jawPoints[4], -(W + cr), -(L - C));
    SetPoint(c.jawPoints[5], -(W - C), -(L + cr));
    SetPoint(c.jawPoints[6], -(W + cr), L - C);
    SetPoint(c.jawPoints[7], -(W - C), L + cr);
    SetPoint(c.jawPoints[8], W + cr, -(L - C));
    SetPoint(c.jawPoints[9], W - C, -(L + cr));
    SetPoint(c.jawPoints[10], W + cr, L - C);
    SetPoint(c.jawPoints[11], W - C, L + cr);
  } else {
    // Straight jaws are stored by their nose corners.
    SetPoint(c.jawPoints[0], -W, S);
    SetPoint(c.jawPoints[1], -W, -S);
    SetPoint(c.jawPoints[2], W, S);
    SetPoint(c.jawPoints[3], W, -S);
    SetPoint(c.jawPoints[4], -W, -(L - C));
    SetPoint(c.jawPoints[5], -(W - C), -L);
    SetPoint(c.jawPoints[6], -W, L - C);
    SetPoint(c.jawPoints[7], -(W - C), L);
    SetPoint(c.jawPoints[8], W, -(L - C));
    SetPoint(c.jawPoints[9], W - C, -L);
    SetPoint(c.jawPoints[10], W, L - C);
    SetPoint(c.jawPoints[11], W - C, L);
  }
  const double sa = g.sideJawNormalAcross, sl = g.sideJawNormalAlong;
  const double ca = g.cornerJawNormalAcross, cl = g.cornerJawNormalAlong;
  // One side normal and one corner pair are reflected into the other jaws by sign. Each points
  // away from the cushion into the pocket mouth, so a sign must change together with its jaw
  // point.
  SetPoint(c.jawNormals[0], sa, -sl);
  SetPoint(c.jawNormals[1], sa, sl);
  SetPoint(c.jawNormals[2], -sa, -sl);
  SetPoint(c.jawNormals[3], -sa, sl);
  SetPoint(c.jawNormals[4], ca, -cl);
  SetPoint(c.jawNormals[5], -cl, ca);
  SetPoint(c.jawNormals[6], ca, cl);
  SetPoint(c.jawNormals[7], -cl, -ca);
  SetPoint(c.jawNormals[8], -ca, -cl);
  SetPoint(c.jawNormals[9], cl, ca);
  SetPoint(c.jawNormals[10], -ca, cl);
  SetPoint(c.jawNormals[11], cl, -ca);
  c.pocketDropRadiusSq = g.pocketRadius * g.pocketRadius;

  for (int j = 0; j < JAW_COUNT; ++j) {
    // Pool normals have length 1 (0.3156 and 0.9489 for a side jaw), so this point is one ball
    // radius off the jaw, on the line a touching ball's centre follows.
    SetPoint(c.jawSegmentPoints[j], c.jawPoints[j][0] + c.jawNormals[j][0], c.jawPoints[j][2] + c.jawNormals[j][2]);
  }
  // Squared distance between the centres of a jaw circle and a ball touching it. On snooker the
  // corner value is (6.62 + 1) squared, about 58.1.
  c.cornerJawPointRadiusSq = (g.cornerJawRadius + 1.0) * (g.cornerJawRadius + 1.0);
  c.sideJawPointRadiusSq = (g.sideJawRadius + 1.0) * (g.sideJawRadius + 1.0);

  // Goes by tableState.tableKind, not by k, so that must be set first. The range test guards the
  // array, and an unknown kind gets 0. Snooker's baulk line lies 29 / 1.03125 = 28.1 from the end;
  // the larger pool table's lies 25.8 * 0.714 = 18.4.
  const double scale = (tableState.tableKind >= 0 && tableState.tableKind <= 4) ? tableState.tableScale[tableState.tableKind] : 0.0;
  const double baulkZ = -L + BAULK_LINE_INCHES / g.ballRadiusInches * scale;
  SetLine(c.markingLinesA[0], -W, -L / 2, W, -L / 2);
  SetLine(c.markingLinesA[1], -W, 0.0, W, 0.0);
  SetLine(c.markingLinesA[2], -W, L / 2, W, L / 2);
  SetLine(c.markingLinesA[3], 0.0, -L, 0.0, L);
  SetLine(c.markingLinesA[4], -W, baulkZ, W, baulkZ);
  // Set B repeats the first four lines of set A without the baulk line, then adds the quarter
  // lines.
  for (int i = 0; i < 4; ++i) {
    SetLine(c.markingLinesB[i], c.markingLinesA[i][0][0], c.markingLinesA[i][0][1], c.markingLinesA[i][1][0],
            c.markingLinesA[i][1][1]);
  }
  const double crossZ[4] = {-0.75 * L, -0.25 * L, 0.25 * L, 0.75 * L};
  for (int i = 0; i < 4; ++i) SetLine(c.markingLinesB[4 + i], -W, crossZ[i], W, crossZ[i]);
  SetLine(c.markingLinesB[8], W / 2, -L, W / 2, L);
  SetLine(c.markingLinesB[9], -W / 2, -L, -W / 2, L);
  const double h = L / 2;
  c.rackOutlinePoints[0][0] = -6.0;
  c.rackOutlinePoints[0][1] = h + 6.9375 + 1.2;
  c.rackOutlinePoints[1][0] = 6.0;
  c.rackOutlinePoints[1][1] = h + 6.9375 + 1.2;
  c.rackOutlinePoints[2][0] = 0.0;
  // The tip of the outline, at the same z as rackApexZ below; the two must change together.
  c.rackOutlinePoints[2][1] = h - 2 - 0.2;

  const double a = W + g.cornerPocketCentreOffset, b = L + g.cornerPocketCentreOffset;
  // The index is the pocket number, in the order of the POCKET_ constants.
  SetPoint(c.predictPocketCentres[0], -a, -b);
  SetPoint(c.predictPocketCentres[1], a, -b);
  SetPoint(c.predictPocketCentres[2], -a, b);
  SetPoint(c.predictPocketCentres[3], a, b);
  SetPoint(c.predictPocketCentres[4], -(W + g.sidePocketCentreOffset), 0.0);
  SetPoint(c.predictPocketCentres[5], W + g.sidePocketCentreOffset, 0.0);
  tableState.rackApexZ = L / 2 - 2.2;
}
