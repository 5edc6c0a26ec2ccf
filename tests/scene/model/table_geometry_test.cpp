// Table draw geometry: outline heights by kind, the dividing lines of the rail sections (and the
// carom table's not-a-number lines), the snooker D and the placement points.
#include <gtest/gtest.h>

#include <cmath>

#include "core/table_kind.h"
#include "scene/scene_model.h"
#include "scene/scene_services.h"
#include "scene/table_geometry.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "scene/scene_state.h"

namespace {

void Select(int kind) {
  tableState.tableKind = kind;
  SetTableSizeFactors();
  SelectTableKind(kind);
  InitTableDrawGeometry();
}

}  // namespace

TEST(TableGeometryTest, OutlineLowerHeightDependsOnTheKindOnly) {
  const double lower[5] = {0, 0.0, 0.0, 10.0, 9.0};
  for (int kind = 1; kind <= 4; ++kind) {
    Select(kind);
    EXPECT_DOUBLE_EQ(sceneModel.tableOutlinePoints[0][1], RAIL_TOP_Y);
    EXPECT_DOUBLE_EQ(sceneModel.tableOutlinePoints[5][1], lower[kind]);
    EXPECT_DOUBLE_EQ(sceneModel.tableOutlinePoints[2][0], -(tableState.tableGeometry.tableHalfWidth + tableState.tableGeometry.railWidth));
    EXPECT_DOUBLE_EQ(sceneModel.tableOutlinePoints[7][2], -(tableState.tableGeometry.tableHalfLength + tableState.tableGeometry.railWidth));
  }
}

TEST(TableGeometryTest, SectionLinesPassThroughTheirJawPointsWithThePocketMouthOutside) {
  for (int kind : {1, 2, 3}) {
    Select(kind);
    for (int s = 0; s < 6; ++s) {
      const DrawSection& d = sceneModel.drawSections[s];
      // The section's own middle lies on the negative side of both its lines.
      const double* r = sceneModel.sectionReferencePoints[s];
      const double mid[2] = {d.axis == 0 ? d.railCoordinate + (r[0] > 0 ? 1.5 : -1.5) : r[0],
                             d.axis == 2 ? d.railCoordinate + (r[1] > 0 ? 1.5 : -1.5) : r[1]};
      for (const double* line : {d.line1, d.line2}) {
        EXPECT_NEAR(std::hypot(line[0], line[1]), 1.0, 1e-12);
        EXPECT_LT(line[0] * mid[0] + line[1] * mid[1], line[2]) << "kind " << kind << " section " << s;
      }
      for (int e = 0; e < 2; ++e) {
        const double* n = sceneModel.railSectorLineNormals[2 * s + e];
        const double* q = sceneModel.sectorJawPoints[2 * s + e];
        EXPECT_NEAR(n[0] * q[0] + n[1] * q[1], sceneModel.railSectorLineOffsets[2 * s + e], 1e-12);
      }
    }
  }
}

TEST(TableGeometryTest, CaromLinesAreNotANumberSoNothingIsBeyondThem) {
  Select(TABLE_BILLIARDS);
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(std::isnan(sceneModel.railSectorLineOffsets[i])) << i;
    const double* n = sceneModel.railSectorLineNormals[i];
    const double p[2] = {100.0, -100.0};
    EXPECT_FALSE(n[0] * p[0] + n[1] * p[1] >= sceneModel.railSectorLineOffsets[i]);
    EXPECT_FALSE(n[0] * p[0] + n[1] * p[1] < sceneModel.railSectorLineOffsets[i]);
  }
  // No D on the carom table: every point falls on (0, -hl).
  for (int i = 0; i < 20; ++i) {
    EXPECT_DOUBLE_EQ(sceneModel.snookerDPoints[i][1], -tableState.tableGeometry.tableHalfLength);
    EXPECT_NEAR(sceneModel.snookerDPoints[i][0], 0.0, 1e-12);
  }
  for (const auto& p : opponentState.dSpots) EXPECT_NEAR(p[0], 0.0, 1e-12);
}

TEST(TableGeometryTest, SnookerDAndPlacementPoints) {
  Select(TABLE_SNOOKER);
  const double u = tableState.tableScale[TABLE_SNOOKER] / tableState.tableGeometry.ballRadiusInches;
  const double baulk = -tableState.tableGeometry.tableHalfLength + 29 * u;
  // The D: a half circle of 11.5 inches on the baulk line, bulging toward the -z end.
  for (int i = 0; i < 20; ++i) {
    const double dx = sceneModel.snookerDPoints[i][0], dz = sceneModel.snookerDPoints[i][1] - baulk;
    EXPECT_NEAR(std::hypot(dx, dz), 11.5 * u, 1e-6);
    EXPECT_LE(dz, 1e-6);
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(opponentState.dSpots[i][0], sceneModel.snookerDPoints[i][0]);
  EXPECT_DOUBLE_EQ(opponentState.dSpots[12][1], baulk - 5.75 * u);
  EXPECT_DOUBLE_EQ(opponentState.dSpots[22][1], baulk - 2.875 * u);
  // Every placement point lies inside the D.
  for (const auto& p : opponentState.dSpots) {
    EXPECT_LE(std::hypot(p[0], p[1] - baulk), 11.5 * u + 1e-6);
    EXPECT_LE(p[1], baulk + 1e-9);
  }
  // Sections 0 and 1 exchange roles on the snooker table, and all cue-order planes are level.
  EXPECT_EQ(sceneModel.drawSections[0].axis, 0);
  EXPECT_EQ(sceneModel.drawSections[1].axis, 2);
  for (const DrawSection& d : sceneModel.drawSections) EXPECT_DOUBLE_EQ(d.cueOrderPlane[1], -1.0);
}

TEST(TableGeometryTest, ChampionshipCueOrderPlanesContainTheCushionSlopes) {
  Select(TABLE_CHAMP_POOL);
  const double hw = tableState.tableGeometry.tableHalfWidth, rw = tableState.tableGeometry.railWidth;
  const double nose = -tableState.tableGeometry.cushionNoseHeight;
  const double* p = sceneModel.cushionTopPlanes[5];  // +x side: over (x, y)
  EXPECT_NEAR(p[0] * (hw + rw) + p[1] * RAIL_TOP_Y, p[2], 0.001);
  EXPECT_NEAR(p[0] * hw + p[1] * nose, p[2], 0.001);
}
