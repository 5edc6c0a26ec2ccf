// Drawing geometry of the table, rebuilt together with the physics' table whenever the table
// kind, the scene or the pocket settings change; and the pocket-jaw vertices of the scene.
#include "scene/table_geometry.h"

#include <cmath>

#include "core/airborne.h"
#include "core/physics_presets.h"
#include "core/table_kind.h"
#include "core/table_mesh.h"
#include <utility>
#include "scene/scene_links.h"
#include "opponent/opponent_services.h"
#include "scene/scene_model.h"
#include "scene/scene_services.h"
#include "scene/scene_local.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "scene/scene_state.h"

namespace {

constexpr int kSnookerTable = 2;
constexpr int kCaromTable = 4;
// Indexed by table kind. Heights grow downward, so a positive value lies lower.
constexpr double kLowerHeight[5] = {0.0, 0.0, 0.0, 10.0, 9.0};
// Cushion-top planes have the form a * axis + b * y = c. For the end at negative z this gives y =
// 6.21 + 0.143 * z, so the top rises outward by about 0.14 per unit.
constexpr double kEndPlaneA = 0.14115905761719, kPlaneB = -0.98997497558594;
constexpr double kEndPlaneC = -6.1501922607422, kSidePlaneC = -3.0132141113281;
constexpr double kSnookerPlane[3] = {0.0, -1.0, -6.2124724};
constexpr double kBaulkInches = 29.0, kDRadiusInches = 11.5;

const TableDims& G() { return tableState.tableGeometry; }

void Set2(double* p, double x, double z) {
  p[0] = x;
  p[1] = z;
}

// World units per inch for the current table kind; a kind outside 0..4 uses entry 0.
double UnitScale() {
  const int k = tableState.tableKind >= 0 && tableState.tableKind <= 4 ? tableState.tableKind : 0;
  return tableState.tableScale[k] / G().ballRadiusInches;
}

}  // namespace

// Points 0-3 are the top corners and i + 4 lies straight below corner i, so both rings run in the
// same order.
void BuildTableOutline(int k) {
  const double X = G().tableHalfWidth + G().railWidth, Z = G().tableHalfLength + G().railWidth;
  sceneModel.outlineHalfWidth = X;
  sceneModel.outlineHalfLength = Z;
  const double t = RAIL_TOP_Y, b = kLowerHeight[k >= 0 && k <= 4 ? k : 0];
  const double corners[4][2] = {{X, Z}, {-X, Z}, {-X, -Z}, {X, -Z}};
  for (int i = 0; i < 4; ++i) {
    sceneModel.tableOutlinePoints[i][0] = sceneModel.tableOutlinePoints[i + 4][0] = corners[i][0];
    sceneModel.tableOutlinePoints[i][2] = sceneModel.tableOutlinePoints[i + 4][2] = corners[i][1];
    sceneModel.tableOutlinePoints[i][1] = t;
    sceneModel.tableOutlinePoints[i + 4][1] = b;
  }
}

// Unit normals of the lines bounding the pocket mouths, two per section, pointing to the pocket
// side. Each line runs from the jaw point at the rail's back to the opening at the cushion line.
// With a rail width of 3 and opening minus jaw back of 4, q is 0.75, m 0.8 and o 0.6.
void BuildRailSectorNormals() {
  const TableDims& g = G();
  const double rw = g.railWidth;
  // On the carom table the openings are 0: the divisions by zero give the not-a-number lines
  // that no point ever lies beyond.
  const double q = rw / (g.cornerPocketOpening - g.cornerJawBack);
  // A zero difference makes q infinite and m 0, so o, infinity times 0, is not a number.
  const double m = 1.0 / std::sqrt(q * q + 1.0), o = q * m;
  const double gg = rw / (g.sidePocketOpening - g.sideJawBack);
  const double h = 1.0 / std::sqrt(gg * gg + 1.0), l = gg * h;
  const double pool[12][2] = {{-o, m}, {o, m},  {h, l},   {m, -o},  {-h, l},  {-m, -o},
                              {h, -l}, {m, o},  {-o, -m}, {o, -m},  {-h, -l}, {-m, o}};
  // The first two pairs of pool, exchanged to match the section swap in BuildDrawSections.
  const double snooker[4][2] = {{h, l}, {m, -o}, {-o, m}, {o, m}};
  for (int i = 0; i < 12; ++i) {
    const double* n = (tableState.tableKind == kSnookerTable && i < 4) ? snooker[i] : pool[i];
    Set2(sceneModel.railSectorLineNormals[i], n[0], n[1]);
  }
}

// Fills the per-section tables. BuildRailSectorNormals must have run for the same table kind,
// since the line offsets are computed from its normals.
void BuildDrawSections() {
  const TableDims& g = G();
  const double hw = g.tableHalfWidth, hl = g.tableHalfLength, rw = g.railWidth;
  const double Cw = g.cornerJawBack, Sw = g.sideJawBack;
  const bool snooker = tableState.tableKind == kSnookerTable;
  double ref[6][2] = {{0, -hl}, {-hw, -hl / 2}, {hw, -hl / 2}, {-hw, hl / 2}, {0, hl}, {hw, hl / 2}};
  // One unit inside the cushion line, measured along the section's axis (0 is x, 2 is z).
  double rail[6] = {-hl + 1, -hw + 1, hw - 1, -hw + 1, hl - 1, hw - 1};
  int axis[6] = {2, 0, 0, 0, 2, 0};
  // Two points per section at the back of the rail; entry 2 * s + e pairs with the normal of the
  // same index.
  double jaw[12][2] = {{-hw + Cw, -hl - rw}, {hw - Cw, -hl - rw}, {-hw - rw, -Sw}, {-hw - rw, -hl + Cw},
                       {hw + rw, -Sw},       {hw + rw, -hl + Cw}, {-hw - rw, Sw},  {-hw - rw, hl - Cw},
                       {-hw + Cw, hl + rw},  {hw - Cw, hl + rw},  {hw + rw, Sw},   {hw + rw, hl - Cw}};
  const double planes[6][3] = {{kEndPlaneA, kPlaneB, kEndPlaneC},  {kEndPlaneA, kPlaneB, kSidePlaneC},
                               {-kEndPlaneA, kPlaneB, kSidePlaneC}, {kEndPlaneA, kPlaneB, kSidePlaneC},
                               {-kEndPlaneA, kPlaneB, kEndPlaneC}, {-kEndPlaneA, kPlaneB, kSidePlaneC}};
  if (snooker) {
    // Sections 0 and 1 exchange roles on the snooker table.
    for (int k = 0; k < 2; ++k) std::swap(ref[0][k], ref[1][k]);
    std::swap(rail[0], rail[1]);
    std::swap(axis[0], axis[1]);
    // Both jaw points of a section move together. Swapping only one would pair a point with
    // another line's normal and shift that line.
    for (int k = 0; k < 2; ++k) {
      std::swap(jaw[0][k], jaw[2][k]);
      std::swap(jaw[1][k], jaw[3][k]);
    }
  }
  for (int s = 0; s < 6; ++s) {
    Set2(sceneModel.sectionReferencePoints[s], ref[s][0], ref[s][1]);
    for (int k = 0; k < 3; ++k) sceneModel.cushionTopPlanes[s][k] = snooker ? kSnookerPlane[k] : planes[s][k];
    sceneModel.drawSections[s].railCoordinate = rail[s];
    sceneModel.drawSections[s].axis = axis[s];
    sceneModel.sectionOrder[s] = s;
  }
  for (int i = 0; i < 12; ++i) Set2(sceneModel.sectorJawPoints[i], jaw[i][0], jaw[i][1]);
  for (int s = 0; s < 6; ++s) {
    for (int e = 0; e < 2; ++e) {
      const int i = 2 * s + e;
      const double* n = sceneModel.railSectorLineNormals[i];
      // The dot product with the jaw point puts the line through that point.
      sceneModel.railSectorLineOffsets[i] = n[0] * sceneModel.sectorJawPoints[i][0] + n[1] * sceneModel.sectorJawPoints[i][1];
      double* line = e == 0 ? sceneModel.drawSections[s].line1 : sceneModel.drawSections[s].line2;
      line[0] = n[0];
      line[1] = n[1];
      line[2] = sceneModel.railSectorLineOffsets[i];
    }
    for (int k = 0; k < 3; ++k) sceneModel.drawSections[s].cueOrderPlane[k] = sceneModel.cushionTopPlanes[s][k];
  }
}

// Unit circle in steps of 18 degrees. BuildBallShadow scales it by the ball's height: at y = -25
// the factor is 75 / 50 = 1.5.
void BuildShadowCircle() {
  for (int i = 0; i < 20; ++i) {
    const double a = 0.3141592654 * i;
    Set2(sceneModel.shadowCircle[i], std::cos(a), std::sin(a));
  }
}

// Both arcs are half circles from pi to 2 pi (19 steps of 0.165346981), so they bulge towards
// negative z. The first point is at the negative x end, the last at the positive x end.
void BuildTableArcs() {
  const double hw = G().tableHalfWidth, hl = G().tableHalfLength;
  const double u = UnitScale(), r = kDRadiusInches * u, d = kBaulkInches * u;
  for (int i = 0; i < 20; ++i) {
    const double a = 3.141592654 + 0.165346981 * i;
    Set2(sceneModel.poolArcPoints[i], hw / 3 * std::cos(a), hw / 3 * std::sin(a) - hl / 2);
    Set2(sceneModel.snookerDPoints[i], r * std::cos(a), r * std::sin(a) - hl + d);
  }
}

void BuildSpotCircle() {
  for (int i = 0; i < 10; ++i) {
    const double a = i * (3.141592654 * 0.2);
    Set2(sceneModel.spotCirclePoints[i], 0.25 * std::cos(a), 0.25 * std::sin(a));
  }
}

// Fills 23 entries: ten points of the D's negative x half, then 13 spots on or behind the baulk
// line. BuildTableArcs must run first, or the D points are stale.
void BuildSpotMarks() {
  const double u = UnitScale(), B = -G().tableHalfLength + kBaulkInches * u;
  for (int i = 0; i < 10; ++i) Set2(opponentState.dSpots[i], sceneModel.snookerDPoints[i][0], sceneModel.snookerDPoints[i][1]);
  // Offsets are fractions of 5.75 inches, half the D's radius. The farthest, 5.75 across and 8.625
  // back, is about 10.4 inches from the centre, inside the 11.5 inch arc.
  const double pts[13][2] = {{5.75 * u, B},
                             {-5.75 * u, B},
                             {0, B - 5.75 * u},
                             {3.8333333333333335 * u, B},
                             {-3.8333333333333335 * u, B},
                             {1.9166666666666667 * u, B},
                             {-1.9166666666666667 * u, B},
                             {4.791666666666667 * u, B - 5.75 * u},
                             {-4.791666666666667 * u, B - 5.75 * u},
                             {5.75 * u, B - 8.625 * u},
                             {-5.75 * u, B - 8.625 * u},
                             {0, B - 8.625 * u},
                             {0, B - 2.875 * u}};
  for (int i = 0; i < 13; ++i) Set2(opponentState.dSpots[10 + i], pts[i][0], pts[i][1]);
}

// The order matters: the sections need the sector normals, and the spot marks need the arcs.
void RebuildTableGeometry() {
  SelectTableKind(tableState.tableKind);
  BuildTableOutline(tableState.tableKind);
  BuildRailSectorNormals();
  BuildCollisionMesh(tableState.tableKind, tableState.meshVariant);
  BuildDrawSections();
  BuildShotPlanningGeometry();
  BuildCushionLines(tableState.tableKind);
  BuildShadowCircle();
  BuildTableArcs();
  BuildSpotMarks();
  BuildSpotCircle();
  PrepareAirborneGeometry();
  BuildSolverCushionLines();
}

// Returns the working pocket sizes to their base values before rebuilding; the scene's jaw
// vertices are not touched here.
void InitTableDrawGeometry() {
  TableDims& g = tableState.tableGeometry;
  g.cornerJawBack = g.cornerJawBackBase;
  g.sideJawBack = g.sideJawBackBase;
  g.cornerPocketOpening = g.cornerPocketBase;
  g.sidePocketOpening = g.sidePocketBase;
  RebuildTableGeometry();
}

// Computes jaw positions from the base sizes and the current ones, so repeated calls do not
// accumulate movement. Snooker and carom tables skip the vertices but still get the rebuild and
// the redraw request.
void MovePocketJawVertices() {
  if (tableState.tableKind != kSnookerTable && tableState.tableKind != kCaromTable) {
    const TableDims& g = G();
    const double hw = g.tableHalfWidth, hl = g.tableHalfLength, rw = g.railWidth;
    const double C = g.cornerJawBackBase, K = g.cornerPocketBase, S = g.sideJawBackBase, P = g.sidePocketBase;
    const double J = g.sceneCornerJawOffset, O = g.sceneSideJawOffset;
    const double Cw = g.cornerJawBack, Kw = g.cornerPocketOpening, Sw = g.sideJawBack, Pw = g.sidePocketOpening;
    const double dC = C - Cw;
    // The part of the opening's change not explained by the jaw's shift dC. With C = 2, K = 5, Cw
    // = 1.5 and Kw = 4, dC is 0.5 and oc is 0.5. At base sizes both are 0.
    const double oc = K - dC - Kw;
    const double e = oc * 0.861120375 / (K - C);
    const double dS = S - Sw;
    const double r = P - dS - Pw;
    const double ls = r * 0.221786 / (P - S);
    const double values[11] = {hl - Cw, hw + rw + Cw, hl + rw + Cw, hw - Cw, Sw, Pw, P - O - dS - ls,
                               hl - Kw, hl - K + J + dC + e, hw - K + J + dC + e, hw - Kw};
    for (int i = 0; i < sceneModel.jawVertexCount; ++i) {
      const int kind = sceneModel.jawVertexList[i].kind;
      if (kind < 1 || kind > JAW_KIND_COUNT || !sceneModel.jawVertexList[i].coordinate) continue;
      // Kinds come in pairs sharing one value, odd positive and even negative: kinds 1 and 2 use
      // entry 0, kinds 21 and 22 entry 10.
      const double v = values[(kind - 1) / 2];
      *sceneModel.jawVertexList[i].coordinate = (kind % 2) ? v : -v;
    }
  }
  RebuildTableGeometry();
  if (sceneLinks.requestRedraw) sceneLinks.requestRedraw();
}

// The rolling deceleration and rail speed are read after ApplyTableSettings, so changes it makes
// to them count. The jaws move last, using the pocket sizes left by both calls.
void ApplyTableProperties(int preset, int, int, int, int) {
  ApplyTableSettings();
  ApplyPhysicsPreset(preset, tableState.rollingDecel, tableState.railSpeed);
  MovePocketJawVertices();
}
