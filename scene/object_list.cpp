// The object list of a frame: the cue's 64 depth slices and the balls on screen, sorted by
// depth, with the cue cut wherever a ball falls between two slices; the cue's pose and its
// rail crossing.
#include "scene/object_list.h"

#include <cmath>
#include <cstdlib>

#include "core/motion.h"
#include "core/table_kind.h"
#include "display/gfx.h"
#include "scene/view.h"
#include "rules/match_state.h"
#include "scene/clip.h"
#include "scene/cue_stick.h"
#include "scene/frame.h"
#include "scene/scene_services.h"
#include "scene/table_geometry.h"
#include "scene/scene_local.h"

ObjectRecord* objectList[OBJECT_LIST_MAX];
int objectCount = 0;
int cueCutCount = 0;
int cueSliceFirst = 0, cueSliceLast = CUE_SLICE_COUNT - 1;
int railCrossingSector = -1;
int cueOverPocket = 0;
uint8_t cueOverPocketF = 0;
int pocketClipValues[3] = {-1, -1, -1};
double cueWorldModel[30][3];
double cueTipCentre[3], cueButtCentre[3];
double cueAxis[3], cueAxisCamera[3];
double cueTipDepth = 0, cueButtDepth = 0;
double cueTipPlaneOffset = 0, cueButtPlaneOffset = 0;
double cueCutNormal[3];

namespace {

constexpr int kSnookerTable = 2;
constexpr int kLastSlice = CUE_SLICE_COUNT - 1;

ObjectRecord records[OBJECT_LIST_MAX];
double slicePoints[CUE_SLICE_COUNT][3];
int previousOverPocket = 0;
int searchStep = 64;

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Camera(const double* world, double* out) {
  const double d[3] = {world[0] - cameraEye[0], world[1] - cameraEye[1], world[2] - cameraEye[2]};
  out[0] = Dot(d, cameraRight);
  out[1] = Dot(d, cameraUp);
  out[2] = Dot(d, cameraForward);
}

void CameraDirection(const double* v, double* out) {
  out[0] = Dot(v, cameraRight);
  out[1] = Dot(v, cameraUp);
  out[2] = Dot(v, cameraForward);
}

int Sign(double v) { return v >= 0 ? 1 : -1; }

}  // namespace

double ViewDepth(const double* p) {
  const double d[3] = {p[0] - cameraEye[0], p[1] - cameraEye[1], p[2] - cameraEye[2]};
  return Dot(d, cameraForward);
}

void TransformCueVertices() {
  const MatchState& m = matchState;
  const double s = std::sin(m.cueElevation), c = std::cos(m.cueElevation);
  const double ax = m.aimDirection[0], az = m.aimDirection[2];
  const double* cb = balls[0].pos;
  for (int i = 0; i < CUE_VERTEX_COUNT; ++i) {
    const double* v = cueModelVertices[i];
    const double d = v[2] + m.cueDistance, h = v[1] + m.tipOffsetY, x = v[0] + m.tipOffsetX;
    const double u = d * c + h * s;
    cueWorldModel[i][1] = h * c - d * s + cb[1];
    cueWorldModel[i][0] = x * az + u * ax + cb[0];
    cueWorldModel[i][2] = u * az - x * ax + cb[2];
  }
}

void UpdateCueFrameGeometry() {
  const MatchState& m = matchState;
  const double s = std::sin(m.cueElevation), c = std::cos(m.cueElevation);
  TransformCueVertices();
  double axis[3];
  for (int k = 0; k < 3; ++k) axis[k] = (cueWorldModel[24][k] + cueWorldModel[27][k]) - (cueWorldModel[0][k] + cueWorldModel[3][k]);
  const double len = std::sqrt(Dot(axis, axis));
  for (double& a : axis) a = len > 0 ? a / len : 0;
  CameraDirection(axis, cueAxisCamera);
  for (int k = 0; k < 3; ++k) {
    cueAxis[k] = axis[k] * -CUE_LENGTH;
    cueTipCentre[k] = (cueWorldModel[24][k] + cueWorldModel[27][k]) / 2;
    cueButtCentre[k] = (cueWorldModel[0][k] + cueWorldModel[3][k]) / 2;
  }
  cueTipDepth = ViewDepth(cueTipCentre);
  cueButtDepth = ViewDepth(cueButtCentre);
  double tip[3], butt[3];
  Camera(cueTipCentre, tip);
  Camera(cueButtCentre, butt);
  cueTipPlaneOffset = -Dot(tip, cueAxisCamera);
  cueButtPlaneOffset = -Dot(butt, cueAxisCamera);
  // The cue ball turns so that its mark faces the point the tip will strike.
  const double tx = m.tipOffsetX, ty = m.tipOffsetY;
  const double q = std::sqrt(std::fmax(0.0, 1 - tx * tx - ty * ty));
  const double ax = m.aimDirection[0], az = m.aimDirection[2];
  const double u = q * c + ty * s;
  const double v[3] = {tx * az + u * ax, ty * c - q * s, u * az - tx * ax};
  const double dz = v[2] - 1.0;
  const double w = (1 - v[2]) / (std::sqrt(v[0] * v[0] + v[1] * v[1] + dz * dz) + 0.000015);
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  const double t = std::sqrt(std::fmax(0.0, 1 - w * w));
  double* o = balls[0].orient;
  o[0] = w;
  if (n == 0) {
    o[1] = t;
    o[2] = 0;
  } else {
    o[1] = v[1] * t / n;
    o[2] = -v[0] * t / n;
  }
  o[3] = 0;
  balls[0].changed = 1;
}

void BuildObjectList() {
  objectCount = 0;
  cueCutCount = 0;
  const bool tipFar = cueTipDepth > cueButtDepth;
  const double* F = tipFar ? cueTipCentre : cueButtCentre;
  const double* N = tipFar ? cueButtCentre : cueTipCentre;
  const double dF = tipFar ? cueTipDepth : cueButtDepth, dN = tipFar ? cueButtDepth : cueTipDepth;
  for (int i = 0; i < CUE_SLICE_COUNT; ++i) {
    ObjectRecord& r = records[i];
    r = ObjectRecord{};
    r.kind = OBJ_SLICE;
    r.index = -(i + 1);
    r.depth = dF + i * (dN - dF) / 63;
    const double f = tipFar ? (2 * i + 1) / 126.0 : (2 * i - 1) / 126.0;
    for (int k = 0; k < 3; ++k) slicePoints[i][k] = F[k] + f * (N[k] - F[k]);
    r.slicePoint = slicePoints[i];
    objectList[i] = &r;
  }
  for (int k = 0; k < 3; ++k) cueCutNormal[k] = tipFar ? cueAxisCamera[k] : -cueAxisCamera[k];
  const double hw = tableGeometry.tableHalfWidth, hl = tableGeometry.tableHalfLength;
  const double d = CushionContactDistance(tableKind);
  for (int slot = 0; slot < BALL_SLOTS && objectCount < OBJECT_LIST_MAX - CUE_SLICE_COUNT; ++slot) {
    TableBall& b = balls[slot];
    if (b.phase == PHASE_OFF_TABLE) continue;
    double cam[3];
    Camera(b.pos, cam);
    if (cam[2] <= nearPlane) continue;
    const int32_t r = int32_t(256 * focalLength / cam[2]);
    const int32_t sx = int32_t((cam[0] * focalLength / cam[2] + viewCentreX) * 256);
    const int32_t sy = int32_t((cam[1] * focalLength / cam[2] + viewCentreY) * 256);
    const int32_t m = (-r) >> 8;
    const int32_t px = sx >> 8, py = sy >> 8;
    if (px < m || py < m || px + m > viewWidth || py + m > viewHeight) continue;
    ObjectRecord& o = records[CUE_SLICE_COUNT + objectCount];
    o = ObjectRecord{};
    o.kind = OBJ_BALL;
    if (b.pos[1] < RAIL_TOP_Y && (std::fabs(b.pos[0]) > hw - d || std::fabs(b.pos[2]) > hl - d)) o.kind |= OBJ_OVER_RAIL;
    for (int k = 0; k < 3; ++k) o.camera[k] = cam[k];
    o.radius = r;
    o.screenX = sx;
    o.screenY = sy;
    o.ball = &b;
    o.index = slot;
    o.depth = ViewDepth(b.pos);
    objectList[CUE_SLICE_COUNT + objectCount] = &o;
    ++objectCount;
  }
  ResetCueCuts();
}

void CutCueAtSlice(int a, double depth) {
  double g, e;
  if (cueTipDepth > cueButtDepth) {
    g = a / 63.0;
    e = (1 - g) * cueTipPlaneOffset + g * cueButtPlaneOffset;
  } else {
    g = (a - 1) / 63.0;
    e = (g - 1) * cueButtPlaneOffset - g * cueTipPlaneOffset;
  }
  AddCueCut(depth, cueCutNormal, e);
}

void SortObjectList() {
  ResetCuePieces();
  if (cueVisibleF) {
    FindCueRailCrossing();
  } else {
    cueOverPocket = 0;
    cueOverPocketF = 0;
  }
  if (cueOverPocket != previousOverPocket) {
    sceneDirtyF = 1;
    previousOverPocket = cueOverPocket;
  }
  int a = 0, b = CUE_SLICE_COUNT;
  for (int k = 0; k < objectCount; ++k) {
    const int at = CUE_SLICE_COUNT + k;
    ObjectRecord* ball = objectList[at];
    int p;
    if (objectList[0]->depth <= ball->depth) {
      p = 0;
    } else {
      if (at > searchStep) searchStep *= 2;
      // Last position whose entry is deeper than the ball, plus one.
      int lo = 0, hi = at;  // objectList[lo] deeper; objectList[hi] (or the end) not
      while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (objectList[mid]->depth > ball->depth)
          lo = mid;
        else
          hi = mid;
      }
      p = hi;
    }
    if (p <= a) {
      ++a;
      ++b;
      ++cueSliceFirst;
      ++cueSliceLast;
    } else if (p <= b) {
      ObjectRecord* e = objectList[p - 1];
      if (e->kind == OBJ_SLICE && e->index < 0 && p - 1 >= cueSliceFirst && p - 1 <= cueSliceLast) {
        CutCueAtSlice(-e->index, e->depth);
        e->kind = OBJ_SLICE_EMITS;
        ++cueCutCount;
      }
      if (p < b) {
        ++b;
        ++cueSliceLast;
      }
    }
    for (int i = at; i > p; --i) objectList[i] = objectList[i - 1];
    objectList[p] = ball;
  }
}

int TestCueOverPocket() {
  pocketClipValues[0] = pocketClipValues[1] = pocketClipValues[2] = -1;
  cueOverPocket = 0;
  cueOverPocketF = 0;
  const double hx = -cueAxis[0], hz = -cueAxis[2];
  const double L = std::hypot(hx, hz);
  if (L == 0) return 0;
  const double ux = -hx / L, uz = -hz / L;  // from the tip toward the butt
  for (int k = 0; k < POCKET_COUNT; ++k) {
    const double* c = cushionLines.predictPocketCentres[k];
    const double vx = c[0] - cueTipCentre[0], vz = c[2] - cueTipCentre[2];
    const double t = vx * ux + vz * uz;
    double px, pz;
    if (t <= 0) {
      px = cueTipCentre[0];
      pz = cueTipCentre[2];
    } else if (t >= L) {
      px = cueButtCentre[0];
      pz = cueButtCentre[2];
    } else {
      px = cueTipCentre[0] + t * ux;
      pz = cueTipCentre[2] + t * uz;
    }
    const double dx = c[0] - px, dz = c[2] - pz;
    if (dx * dx + dz * dz < cushionLines.pocketDropRadiusSq) {
      cueOverPocketF = 1;
      cueOverPocket = k + 1;
      const int corner[3] = {2, 1, 2}, side[3] = {2, 3, -1};
      for (int i = 0; i < 3; ++i) pocketClipValues[i] = k < 4 ? corner[i] : side[i];
      return 1;
    }
  }
  return 0;
}

void FindCueRailCrossing() {
  const TableDims& g = tableGeometry;
  const double hw = g.tableHalfWidth, hl = g.tableHalfLength, rw = g.railWidth;
  TestCueOverPocket();
  cueSliceFirst = 0;
  cueSliceLast = kLastSlice;
  const double W = rw / 2;
  int code = -1;
  double point[3] = {cueButtCentre[0], cueButtCentre[1], cueButtCentre[2]};
  const double* tip = cueTipCentre;
  const int sx = Sign(cueAxis[0]), sz = Sign(cueAxis[2]);
  const double dx = sx * hw - tip[0], dz = sz * hl - tip[2];
  const bool beyondX = sx * dx < 0, beyondZ = sz * dz < 0;
  bool useX;
  if (beyondX && beyondZ)
    useX = std::fabs(cueAxis[0]) >= std::fabs(cueAxis[2]);
  else if (beyondX || beyondZ)
    useX = beyondX;
  else {
    const double fx = cueAxis[0] != 0 ? dx / cueAxis[0] : INFINITY;
    const double fz = cueAxis[2] != 0 ? dz / cueAxis[2] : INFINITY;
    if (fx == fz)
      useX = !((cueAxis[0] >= 0) == (cueAxis[2] >= 0));
    else
      useX = fx < fz;
  }
  double m = 0, inner = 0, outer = 0;
  if (useX) {
    if (std::fabs(cueAxis[0]) > sx * dx) {
      m = (dx + sx * W) / cueAxis[0];
      code = 0;
      inner = sx * hw;
      outer = sx * (hw + rw);
    }
  } else if (std::fabs(cueAxis[2]) > sz * dz) {
    m = (dz + sz * W) / cueAxis[2];
    code = 2;
    inner = sz * hl;
    outer = sz * (hl + rw);
  }
  if (code < 0) {
    objectList[kLastSlice]->kind = OBJ_SLICE_EMITS;
    ++cueCutCount;
    railCrossingSector = -1;
    return;
  }
  for (int k = 0; k < 3; ++k) point[k] = tip[k] + m * cueAxis[k];
  const double x = point[0], z = point[2];
  const bool endRail = std::fabs(std::fabs(x) - (hw + W)) > std::fabs(std::fabs(z) - (hl + W));
  const bool snooker = tableKind == kSnookerTable;
  const bool farHalf = std::fabs(z) > hl / 2;
  int sector;
  if (x < 0 && z < 0)
    sector = endRail ? (snooker ? 2 : 0) : (farHalf ? (snooker ? 1 : 3) : (snooker ? 0 : 2));
  else if (z < 0)
    sector = endRail ? (snooker ? 3 : 1) : (farHalf ? 5 : 4);
  else if (x < 0)
    sector = endRail ? 8 : (farHalf ? 7 : 6);
  else
    sector = endRail ? 9 : (farHalf ? 11 : 10);
  railCrossingSector = sector;
  int h;
  if (cueTipDepth > cueButtDepth) {
    h = int(62 * m - 0.5);
    if (h <= 0) {
      h = 0;
      objectList[0]->kind = OBJ_CROSSING_EMITS;
      cueSliceLast = 0;
    } else {
      if (h > kLastSlice) h = kLastSlice;
      objectList[h]->kind = OBJ_CROSSING;
      objectList[h - 1]->kind = OBJ_SLICE_EMITS;
      ++cueCutCount;
      cueSliceLast = h;
    }
  } else {
    h = int(62 * (1 - m) + 0.5);
    if (h >= kLastSlice) {
      h = kLastSlice;
      objectList[kLastSlice]->kind = OBJ_CROSSING_EMITS;
      cueSliceFirst = kLastSlice;
    } else {
      if (h < 0) h = 0;
      objectList[h]->kind = OBJ_CROSSING;
      objectList[kLastSlice]->kind = OBJ_SLICE_EMITS;
      ++cueCutCount;
      cueSliceFirst = h;
    }
  }
  ++cueCutCount;
  if (cueOverPocketF)
    SplitCueAtPocket(code, inner);
  else
    SplitCueAtRail(code, inner, outer);
  double moved[3] = {point[0], point[1], point[2]};
  MoveCrossingToRailEdge(moved, cueTipCentre, cueAxis);
  for (int k = 0; k < 3; ++k) slicePoints[h][k] = moved[k];
}
