#include <gtest/gtest.h>

#include <cmath>

#include "core/core.h"

namespace {
void ForceKind(int k) {
  geometryTableKind = -1;
  tableKind = k;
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
    EXPECT_DOUBLE_EQ(cushionLines.cushionLinePosX, tableGeometry.tableHalfWidth - c.want);
    EXPECT_DOUBLE_EQ(cushionLines.cushionLineNegZ, -(tableGeometry.tableHalfLength - c.want));
  }
}

TEST(TableKind, DimensionsInBallRadii) {
  ForceKind(TABLE_CHAMP_POOL);
  EXPECT_DOUBLE_EQ(tableGeometry.tableHalfWidth, 25.0 / 1.125);
  EXPECT_DOUBLE_EQ(tableGeometry.tableHalfLength, 50.0 / 1.125);
  EXPECT_EQ(tableGeometry.cornerPocketBase, 3.14453125);
  EXPECT_EQ(tableGeometry.sidePocketCentreOffset, 2.25);
  EXPECT_EQ(tableGeometry.sideJawRadius, tableGeometry.railWidth);
  EXPECT_EQ(railSpeed, 1.6875);
  ForceKind(TABLE_SNOOKER);
  EXPECT_DOUBLE_EQ(tableGeometry.sidePocketOpening, 3.75 / 1.03125);
  EXPECT_EQ(railSpeed, 1.75);
  EXPECT_EQ(rollingDecel, 5.0);
  EXPECT_EQ(spinDecel, 18.0);
  EXPECT_DOUBLE_EQ(slideDecel, 600.0 * 2 / 7);
  // The snooker jaw normals are stored as given, not of unit length.
  EXPECT_EQ(cushionLines.jawNormals[4][0], 1.18309);
  EXPECT_DOUBLE_EQ(cushionLines.jawPoints[2][2], tableGeometry.sidePocketOpening);
  EXPECT_DOUBLE_EQ(cushionLines.cornerJawPointRadiusSq, std::pow(6.82842 / 1.03125 + 1, 2));
  EXPECT_EQ(tableScale[1], 5.0 / 7.0);
  EXPECT_EQ(tableScale[3], 19.0 / 35.0);
}

TEST(TableKind, CaromTableHasDegeneratePockets) {
  ForceKind(TABLE_BILLIARDS);
  const double W = tableGeometry.tableHalfWidth, L = tableGeometry.tableHalfLength;
  EXPECT_EQ(cushionLines.jawPoints[4][0], -W);
  EXPECT_EQ(cushionLines.jawPoints[4][2], -L);
  EXPECT_EQ(cushionLines.jawPoints[0][2], 0.0);
  EXPECT_DOUBLE_EQ(cushionLines.predictPocketCentres[3][0], W + 0.984375 / 1.21);
  // The baulk line sits on the end cushion of the carom table.
  EXPECT_DOUBLE_EQ(cushionLines.markingLinesA[4][0][1], -L);
}

TEST(TableKind, SameKindTwiceKeepsAdjustedValues) {
  ForceKind(TABLE_CHAMP_POOL);
  tableGeometry.sidePocketOpening = 1.5;
  int calls = 0;
  static int* counter;
  counter = &calls;
  tableKindHooks.buildRackLayouts = [](int) { ++*counter; };
  SelectTableKind(TABLE_CHAMP_POOL);
  EXPECT_EQ(tableGeometry.sidePocketOpening, 1.5);
  EXPECT_EQ(calls, 0);
  SelectTableKind(TABLE_BAR_POOL);
  EXPECT_EQ(calls, 1);
  tableKindHooks.buildRackLayouts = nullptr;
}

TEST(PhysicsPresets, NamedPresetsIgnoreSliders) {
  ForceKind(TABLE_CHAMP_POOL);
  tableProps = {PRESET_PRO, 100, 200, 300, 400};
  ApplyTableSettings();
  EXPECT_EQ(rollingDecel, 3.8);
  EXPECT_EQ(halfRollingDecel, 1.9);
  EXPECT_EQ(slideFriction, 370.0);
  EXPECT_EQ(slideDecel, 370.0 * (2.0 / 7.0));
  EXPECT_EQ(slideSpinDecel, 370.0 * (5.0 / 7.0));
  EXPECT_EQ(cushionCoefficients.cushionRestitutionBase, 0.8);
  EXPECT_NEAR(cushionCoefficients.slateRestitutionThreshold, 13.1798591, 1e-5);

  ForceKind(TABLE_BILLIARDS);
  SetAmateurPhysics();
  EXPECT_EQ(rollingDecel, 4.5 * 0.65);
  SetDefaultPhysics();
  EXPECT_EQ(rollingDecel, 3.75);
}

TEST(PhysicsPresets, CustomUsesSlidersOverNearestPreset) {
  ForceKind(TABLE_CHAMP_POOL);
  tableProps = {PRESET_CUSTOM, 8192, 0, 6553, 0};
  ApplyTableSettings();
  EXPECT_EQ(railSpeed, 0.7);
  EXPECT_EQ(slideFriction, 410.0);  // the Amateur set underneath
  EXPECT_EQ(cushionCoefficients.cushionRestitutionBase, 0.7);
  EXPECT_EQ(rollingDecel, 4.0);
}

TEST(PhysicsPresets, NearestPresetEdges) {
  struct Case { double rail; int want; } cases[] = {
      {0.7599999, PRESET_AMATEUR}, {0.76, PRESET_PRO}, {0.81, PRESET_PRO}, {0.8100001, PRESET_CHAMP}};
  for (const Case& c : cases) {
    railSpeed = c.rail;
    EXPECT_EQ(NearestSpeedPreset(), c.want) << c.rail;
  }
}

TEST(PhysicsPresets, SettingsRoundTripThroughSliders) {
  for (int preset = PRESET_AMATEUR; preset <= PRESET_CHAMP; ++preset) {
    ForceKind(TABLE_CHAMP_POOL);
    SetTableSettingsPreset(preset);
    const double decel = rollingDecel, rail = railSpeed;
    const double side = tableGeometry.sidePocketOpening, jaw = tableGeometry.sideJawBack;
    tableProps.preset = PRESET_CUSTOM;
    ApplyTableSettings();
    const double step = 1.0 / 32768;
    EXPECT_NEAR(rollingDecel, decel, 4.0 * step) << preset;
    EXPECT_NEAR(railSpeed, rail, 0.2 * step) << preset;
    EXPECT_NEAR(tableGeometry.sideJawBack, jaw, step) << preset;
    EXPECT_NEAR(tableGeometry.sidePocketOpening, side, 4 * step) << preset;
  }
}

TEST(PhysicsPresets, SettingsPresetDoesNothingOnSnookerAndCarom) {
  ForceKind(TABLE_SNOOKER);
  const TableDims before = tableGeometry;
  const double decel = rollingDecel;
  EXPECT_EQ(SetTableSettingsPreset(PRESET_CHAMP), 0);
  EXPECT_EQ(rollingDecel, decel);
  EXPECT_EQ(tableGeometry.sidePocketOpening, before.sidePocketOpening);
}

TEST(PhysicsPresets, HostileSlidersAreClamped) {
  ForceKind(TABLE_CHAMP_POOL);
  tableProps = {PRESET_CUSTOM, 40960, -5, 99999, 1 << 30};
  ApplyTableSettings();
  EXPECT_GT(rollingDecel, 1.0);
  EXPECT_EQ(tableProps.tableSpeedSlider, 32767);
  EXPECT_EQ(tableProps.railSpeedSlider, 0);
  EXPECT_EQ(tableProps.pocketSizeSlider, 20479);
  EXPECT_EQ(tableProps.pocketCutSlider, 32767);
  tableProps = {77, 0, 0, 0, 0};
  ApplyTableSettings();
  EXPECT_EQ(tableProps.preset, PRESET_CUSTOM);
  EXPECT_EQ(rollingDecel, 5.0);
}
}  // namespace
