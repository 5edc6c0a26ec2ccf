/*
 * Checks the table description that the physics reads: geometry, cushion lines and pocket centres
 * for the four table kinds, then the friction and rebound values set by presets and sliders.
 * Everything lives in the global tableState, so tests start from ForceKind or set the field they
 * need. Geometry is stored in ball radii and multiplied by the ball radius to compare with inches.
 * Selecting a kind comes before applying settings, because the settings write over values that the
 * kind put there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/core.h"
#include "core/core_state.h"

namespace {
// Setting geometryTableKind to -1 makes SelectTableKind rebuild even when the kind is already
// current. Without it, values adjusted by an earlier test would survive, as
// SameKindTwiceKeepsAdjustedValues shows. The cushion lines are built last, from the geometry
// selected before them.
void ForceKind(int k) {
  tableState.geometryTableKind = -1;
  tableState.tableKind = k;
  SelectTableKind(k);
  SetTableSizeFactors();
  BuildCushionLines(k);
}

TEST(TableKind, CushionContactDistances) {
  struct Case { int kind; double want; } cases[] = {
      {TABLE_SNOOKER, 1.0}, {TABLE_CHAMP_POOL, 0.9921567416492215},
      {TABLE_BAR_POOL, 0.9921567416492215}, {TABLE_BILLIARDS, 0.9932236113373588}};
  for (const Case& c : cases) {
    ForceKind(c.kind);
    EXPECT_DOUBLE_EQ(CushionContactDistance(c.kind), c.want) << c.kind;
    // The line is where the ball's centre is at contact, not the nose itself. On the champ table
    // the nose is at 25 / 1.125 = 22.222 radii and the line at 22.222 - 0.992 = 21.230.
    EXPECT_DOUBLE_EQ(tableState.cushionLines.cushionLinePosX, tableState.tableGeometry.tableHalfWidth - c.want);
    EXPECT_DOUBLE_EQ(tableState.cushionLines.cushionLineNegZ, -(tableState.tableGeometry.tableHalfLength - c.want));
  }
}

// Each kind set up measures in inches as that table does: its cushion nose lines, its ball,
// its rails and its pockets, and its size against the snooker table.
TEST(TableKind, EachKindMeasuresAsItsTable) {
  struct Case {
    int kind;
    // In inches, while tableGeometry holds ball radii, so the checks below multiply by the kind's
    // own ball radius first.
    double halfWidth, halfLength, ballRadius, railWidth, railOuterWidth, railTop, cornerCentreOffset;
    // Half length divided by the snooker table's 70. The carom table has no such scale and keeps
    // 0, not 56 / 70.
    double scaleToSnooker;
  } cases[] = {
      {TABLE_CHAMP_POOL, 25, 50, 1.125, 1.66796875 * 1.125, 5.625, 0.390625, 0.984375, 50.0 / 70},
      {TABLE_SNOOKER, 35, 70, 1.03125, 2, 5.625, 0.375, 0.90234375, 1},
      {TABLE_BAR_POOL, 19, 38, 1.125, 1.66796875 * 1.125, 5.625, 0.390625, 0.984375, 38.0 / 70},
      {TABLE_BILLIARDS, 28, 56, 1.21, 1.876464844, 4.625, 0.390625, 0.984375, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ForceKind(c.kind);
    const TableDims& t = tableState.tableGeometry;
    const double r = t.ballRadiusInches;
    EXPECT_DOUBLE_EQ(r, c.ballRadius);
    EXPECT_NEAR(t.tableHalfWidth * r, c.halfWidth, 1e-9);
    EXPECT_NEAR(t.tableHalfLength * r, c.halfLength, 1e-9);
    EXPECT_NEAR(t.railWidth * r, c.railWidth, 1e-6);
    EXPECT_NEAR(t.railOuterWidth * r, c.railOuterWidth, 1e-9);
    EXPECT_NEAR(t.railTopHeight * r, c.railTop, 1e-9);
    EXPECT_EQ(t.sideJawRadius, t.railWidth);
    // Corner pockets sit beyond both nose lines; the scale is the half length over snooker's.
    const double a = (c.halfWidth + c.cornerCentreOffset) / r, b = (c.halfLength + c.cornerCentreOffset) / r;
    // Pocket 0 is the corner at negative x and z, and pocket 3 the opposite one. On the champ
    // table a is 25.984375 / 1.125 = 23.097 and b is 50.984375 / 1.125 = 45.319.
    EXPECT_NEAR(tableState.cushionLines.predictPocketCentres[0][0], -a, 1e-9);
    EXPECT_NEAR(tableState.cushionLines.predictPocketCentres[0][2], -b, 1e-9);
    EXPECT_NEAR(tableState.cushionLines.predictPocketCentres[3][0], a, 1e-9);
    EXPECT_NEAR(tableState.cushionLines.predictPocketCentres[3][2], b, 1e-9);
    EXPECT_NEAR(tableState.cushionLines.predictPocketCentres[5][0], t.tableHalfWidth + t.sidePocketCentreOffset, 1e-9);
    EXPECT_EQ(tableState.cushionLines.predictPocketCentres[5][2], 0.0);
    EXPECT_NEAR(tableState.tableScale[c.kind], c.scaleToSnooker, 1e-12);
    // The working pocket values start at their bases.
    EXPECT_EQ(t.cornerPocketOpening, t.cornerPocketBase);
    EXPECT_EQ(t.sidePocketOpening, t.sidePocketBase);
    // A ball touching the long cushion's nose is one radius from its line, give or take the
    // nose's slope.
    EXPECT_NEAR(tableState.cushionLines.cushionLinePosX, t.tableHalfWidth - 1, 0.01);
    // The pool tables come closest to the tolerance: 1 - 0.9922 = 0.0078. On the snooker table the
    // difference is zero.
    EXPECT_NEAR(tableState.cushionLines.cushionLineNegZ, -(t.tableHalfLength - 1), 0.01);
  }
  // The pool tables' pockets measured in ball radii, the same on both sizes.
  ForceKind(TABLE_CHAMP_POOL);
  EXPECT_DOUBLE_EQ(tableState.tableGeometry.pocketRadius, 2.25);
  EXPECT_DOUBLE_EQ(tableState.tableGeometry.sidePocketCentreOffset, tableState.tableGeometry.pocketRadius);
  // Snooker: 3.75 in side pockets, and its jaw normals used as stored, not of unit length.
  ForceKind(TABLE_SNOOKER);
  EXPECT_NEAR(tableState.tableGeometry.sidePocketOpening * tableState.tableGeometry.ballRadiusInches, 3.75, 1e-9);
  EXPECT_GT(std::hypot(tableState.cushionLines.jawNormals[4][0], tableState.cushionLines.jawNormals[4][2]), 1.1);
  EXPECT_DOUBLE_EQ(tableState.cushionLines.jawPoints[2][2], tableState.tableGeometry.sidePocketOpening);
  // A ball touches the rounded jaw when its centre is one radius outside the arc, and the stored
  // value is the square of that distance. Here it is (6.6215 + 1) squared, about 58.09.
  EXPECT_DOUBLE_EQ(tableState.cushionLines.cornerJawPointRadiusSq,
                   std::pow(tableState.tableGeometry.cornerJawRadius + 1, 2));
  EXPECT_NEAR(tableState.tableGeometry.cornerJawRadius * tableState.tableGeometry.ballRadiusInches, 6.82842, 1e-9);
}

// The rebound and friction constants each kind starts with.
TEST(TableKind, KindConstantsFollowTheTable) {
  ForceKind(TABLE_CHAMP_POOL);
  EXPECT_EQ(tableState.railSpeed, 1.6875);
  ForceKind(TABLE_SNOOKER);
  EXPECT_EQ(tableState.railSpeed, 1.75);
  EXPECT_EQ(tableState.rollingDecel, 5.0);
  EXPECT_EQ(tableState.spinDecel, 18.0);
  EXPECT_DOUBLE_EQ(tableState.slideDecel, 600.0 * 2 / 7);
}

// With no real pockets, the jaw points collapse onto the cushion corners and the middle of the
// long side. The pocket centres keep an offset all the same: 0.984375 / 1.21 = 0.8135 radii beyond
// the nose.
TEST(TableKind, CaromTableHasDegeneratePockets) {
  ForceKind(TABLE_BILLIARDS);
  const double W = tableState.tableGeometry.tableHalfWidth, L = tableState.tableGeometry.tableHalfLength;
  EXPECT_EQ(tableState.cushionLines.jawPoints[4][0], -W);
  EXPECT_EQ(tableState.cushionLines.jawPoints[4][2], -L);
  EXPECT_EQ(tableState.cushionLines.jawPoints[0][2], 0.0);
  EXPECT_DOUBLE_EQ(tableState.cushionLines.predictPocketCentres[3][0], W + 0.984375 / 1.21);
  // The baulk line sits on the end cushion of the carom table.
  EXPECT_DOUBLE_EQ(tableState.cushionLines.markingLinesA[4][0][1], -L);
}

// Selecting the current kind again must neither reset the adjusted opening nor rebuild the rack
// layouts. Only a change of kind calls the hook.
TEST(TableKind, SameKindTwiceKeepsAdjustedValues) {
  ForceKind(TABLE_CHAMP_POOL);
  tableState.tableGeometry.sidePocketOpening = 1.5;
  int calls = 0;
  // The hook lambda captures nothing, so it can convert to a plain function pointer. It reaches
  // the local count through this static pointer instead.
  static int* counter;
  counter = &calls;
  tableState.tableKindHooks.buildRackLayouts = [](int) { ++*counter; };
  SelectTableKind(TABLE_CHAMP_POOL);
  EXPECT_EQ(tableState.tableGeometry.sidePocketOpening, 1.5);
  EXPECT_EQ(calls, 0);
  SelectTableKind(TABLE_BAR_POOL);
  EXPECT_EQ(calls, 1);
  // tableState outlives the test, and the hook writes to a local through counter. Left installed,
  // it would write to a dead variable at the next change of kind.
  tableState.tableKindHooks.buildRackLayouts = nullptr;
}

TEST(PhysicsPresets, NamedPresetsIgnoreSliders) {
  ForceKind(TABLE_CHAMP_POOL);
  tableState.tableProps = {PRESET_PRO, 100, 200, 300, 400};
  ApplyTableSettings();
  EXPECT_EQ(tableState.rollingDecel, 3.8);
  EXPECT_EQ(tableState.halfRollingDecel, 1.9);
  EXPECT_EQ(tableState.slideFriction, 370.0);
  // The sliding friction of 370 is split 2/7 to slowing the ball, about 105.7, and 5/7 to changing
  // its spin, about 264.3. The two shares add up to the whole.
  EXPECT_EQ(tableState.slideDecel, 370.0 * (2.0 / 7.0));
  EXPECT_EQ(tableState.slideSpinDecel, 370.0 * (5.0 / 7.0));
  EXPECT_EQ(tableState.cushionCoefficients.cushionRestitutionBase, 0.8);
  EXPECT_NEAR(tableState.cushionCoefficients.slateRestitutionThreshold, 13.1798591, 1e-5);

  ForceKind(TABLE_BILLIARDS);
  SetAmateurPhysics();
  EXPECT_EQ(tableState.rollingDecel, 4.5 * 0.65);
  SetDefaultPhysics();
  EXPECT_EQ(tableState.rollingDecel, 3.75);
}

TEST(PhysicsPresets, CustomUsesSlidersOverNearestPreset) {
  ForceKind(TABLE_CHAMP_POOL);
  // A table speed slider of 0 gives a rolling deceleration of 5.0 and 8192 gives 4.0, so each
  // slider step takes off 4.0 / 32768. The rail slider at 0 gives 0.7, which is nearest to
  // Amateur, so that set supplies the values without a slider.
  tableState.tableProps = {PRESET_CUSTOM, 8192, 0, 6553, 0};
  ApplyTableSettings();
  EXPECT_EQ(tableState.railSpeed, 0.7);
  EXPECT_EQ(tableState.slideFriction, 410.0);  // the Amateur set underneath
  EXPECT_EQ(tableState.cushionCoefficients.cushionRestitutionBase, 0.7);
  EXPECT_EQ(tableState.rollingDecel, 4.0);
}

TEST(PhysicsPresets, NearestPresetEdges) {
  // Both limits belong to Pro: 0.76 and 0.81 still select it, and only values outside them move to
  // Amateur or Champ.
  struct Case { double rail; int want; } cases[] = {
      {0.7599999, PRESET_AMATEUR}, {0.76, PRESET_PRO}, {0.81, PRESET_PRO}, {0.8100001, PRESET_CHAMP}};
  for (const Case& c : cases) {
    tableState.railSpeed = c.rail;
    EXPECT_EQ(NearestSpeedPreset(), c.want) << c.rail;
  }
}

TEST(PhysicsPresets, SettingsRoundTripThroughSliders) {
  // Relies on the preset constants being consecutive, with Amateur lowest and Champ highest.
  for (int preset = PRESET_AMATEUR; preset <= PRESET_CHAMP; ++preset) {
    ForceKind(TABLE_CHAMP_POOL);
    SetTableSettingsPreset(preset);
    const double decel = tableState.rollingDecel, rail = tableState.railSpeed;
    const double side = tableState.tableGeometry.sidePocketOpening, jaw = tableState.tableGeometry.sideJawBack;
    // Switching to custom makes ApplyTableSettings recompute the values from the sliders that the
    // preset left behind.
    tableState.tableProps.preset = PRESET_CUSTOM;
    ApplyTableSettings();
    // A slider is a whole number, so a value can come back off by up to one step of its range. The
    // tolerances are that step times each range, such as 4.0 for the rolling deceleration.
    const double step = 1.0 / 32768;
    EXPECT_NEAR(tableState.rollingDecel, decel, 4.0 * step) << preset;
    EXPECT_NEAR(tableState.railSpeed, rail, 0.2 * step) << preset;
    EXPECT_NEAR(tableState.tableGeometry.sideJawBack, jaw, step) << preset;
    EXPECT_NEAR(tableState.tableGeometry.sidePocketOpening, side, 4 * step) << preset;
  }
}

TEST(PhysicsPresets, SettingsPresetDoesNothingOnSnookerAndCarom) {
  ForceKind(TABLE_SNOOKER);
  const TableDims before = tableState.tableGeometry;
  const double decel = tableState.rollingDecel;
  // A return of 0 reports that the preset was not applied. The checks after it confirm that the
  // friction and pocket values stayed as they were.
  EXPECT_EQ(SetTableSettingsPreset(PRESET_CHAMP), 0);
  EXPECT_EQ(tableState.rollingDecel, decel);
  EXPECT_EQ(tableState.tableGeometry.sidePocketOpening, before.sidePocketOpening);
}

TEST(PhysicsPresets, HostileSlidersAreClamped) {
  ForceKind(TABLE_CHAMP_POOL);
  tableState.tableProps = {PRESET_CUSTOM, 40960, -5, 99999, 1 << 30};
  ApplyTableSettings();
  // The clamped slider of 32767 gives 5.0 - 4.0 * 32767 / 32768 = 1.00012, so the deceleration
  // stays above 1.0. An unclamped 40960 would have brought it to 0.
  EXPECT_GT(tableState.rollingDecel, 1.0);
  EXPECT_EQ(tableState.tableProps.tableSpeedSlider, 32767);
  EXPECT_EQ(tableState.tableProps.railSpeedSlider, 0);
  EXPECT_EQ(tableState.tableProps.pocketSizeSlider, 20479);
  EXPECT_EQ(tableState.tableProps.pocketCutSlider, 32767);
  // An unknown preset number is turned into custom, so the zero table speed slider applies and
  // gives 5.0.
  tableState.tableProps = {77, 0, 0, 0, 0};
  ApplyTableSettings();
  EXPECT_EQ(tableState.tableProps.preset, PRESET_CUSTOM);
  EXPECT_EQ(tableState.rollingDecel, 5.0);
}
}  // namespace
