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
#include "core/core_state.h"
#include "display/display_state.h"
#include "scene/scene_state.h"

namespace {

// Puts the cue and the balls into one list ordered from far to near. UpdateCueFrameGeometry works
// out the cue's ends and planes, BuildObjectList lays down the slices followed by the visible
// balls, and SortObjectList marks the rail crossing and inserts each ball by depth; they must run
// in that order. A slice's kind tells whether a piece of the cue is emitted there, which lets the
// cue be split around balls. The list holds pointers into this file's static records, which the
// next BuildObjectList overwrites.
constexpr int kSnookerTable = 2;
constexpr int kLastSlice = CUE_SLICE_COUNT - 1;

ObjectRecord records[OBJECT_LIST_MAX];
double slicePoints[CUE_SLICE_COUNT][3];
int previousOverPocket = 0;
int searchStep = 64;

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Camera(const double* world, double* out) {
  const double d[3] = {world[0] - frameState.cameraEye[0], world[1] - frameState.cameraEye[1], world[2] - frameState.cameraEye[2]};
  out[0] = Dot(d, frameState.cameraRight);
  out[1] = Dot(d, frameState.cameraUp);
  out[2] = Dot(d, frameState.cameraForward);
}

void CameraDirection(const double* v, double* out) {
  out[0] = Dot(v, frameState.cameraRight);
  out[1] = Dot(v, frameState.cameraUp);
  out[2] = Dot(v, frameState.cameraForward);
}

int Sign(double v) { return v >= 0 ? 1 : -1; }

}  // namespace

double ViewDepth(const double* p) {
  const double d[3] = {p[0] - frameState.cameraEye[0], p[1] - frameState.cameraEye[1], p[2] - frameState.cameraEye[2]};
  return Dot(d, frameState.cameraForward);
}

// Turns the model by the elevation, then to the aim direction, and moves it to the cue ball. At
// elevation 0 with aim (0, 0, 1), a vertex lands at x + ball x, h + ball y and d + ball z, so d
// runs along the aim.
void TransformCueVertices() {
  const MatchState& m = matchState;
  const double s = std::sin(m.cueElevation), c = std::cos(m.cueElevation);
  const double ax = m.aimDirection[0], az = m.aimDirection[2];
  const double* cb = simState.balls[0].pos;
  for (int i = 0; i < CUE_VERTEX_COUNT; ++i) {
    const double* v = cueModelVertices[i];
    const double d = v[2] + m.cueDistance, h = v[1] + m.tipOffsetY, x = v[0] + m.tipOffsetX;
    const double u = d * c + h * s;
    frameState.cueWorldModel[i][1] = h * c - d * s + cb[1];
    frameState.cueWorldModel[i][0] = x * az + u * ax + cb[0];
    frameState.cueWorldModel[i][2] = u * az - x * ax + cb[2];
  }
}

void UpdateCueFrameGeometry() {
  const MatchState& m = matchState;
  const double s = std::sin(m.cueElevation), c = std::cos(m.cueElevation);
  TransformCueVertices();
  double axis[3];
  // Sums of two vertices stand for the end centres; the missing halves cancel when the axis is
  // scaled to length 1. It points from butt to tip.
  for (int k = 0; k < 3; ++k) axis[k] = (frameState.cueWorldModel[24][k] + frameState.cueWorldModel[27][k]) - (frameState.cueWorldModel[0][k] + frameState.cueWorldModel[3][k]);
  const double len = std::sqrt(Dot(axis, axis));
  for (double& a : axis) a = len > 0 ? a / len : 0;
  CameraDirection(axis, frameState.cueAxisCamera);
  for (int k = 0; k < 3; ++k) {
    // Stored reversed and at full length, so the tip centre plus m times cueAxis moves toward the
    // butt, with m as a fraction of the cue's length.
    frameState.cueAxis[k] = axis[k] * -CUE_LENGTH;
    frameState.cueTipCentre[k] = (frameState.cueWorldModel[24][k] + frameState.cueWorldModel[27][k]) / 2;
    frameState.cueButtCentre[k] = (frameState.cueWorldModel[0][k] + frameState.cueWorldModel[3][k]) / 2;
  }
  frameState.cueTipDepth = ViewDepth(frameState.cueTipCentre);
  frameState.cueButtDepth = ViewDepth(frameState.cueButtCentre);
  double tip[3], butt[3];
  Camera(frameState.cueTipCentre, tip);
  Camera(frameState.cueButtCentre, butt);
  // Offsets of the planes through both ends, square to the cue in camera space: a point p is on
  // the tip plane when dot(p, cueAxisCamera) + offset is 0.
  frameState.cueTipPlaneOffset = -Dot(tip, frameState.cueAxisCamera);
  frameState.cueButtPlaneOffset = -Dot(butt, frameState.cueAxisCamera);
  // The cue ball turns so that its mark faces the point the tip will strike.
  const double tx = m.tipOffsetX, ty = m.tipOffsetY;
  // Depth of the strike point on a ball of radius 1: offsets 0.6 and 0 give 0.8. The clamp keeps
  // an offset beyond the radius from giving the root of a negative number.
  const double q = std::sqrt(std::fmax(0.0, 1 - tx * tx - ty * ty));
  const double ax = m.aimDirection[0], az = m.aimDirection[2];
  const double u = q * c + ty * s;
  const double v[3] = {tx * az + u * ax, ty * c - q * s, u * az - tx * ax};
  const double dz = v[2] - 1.0;
  // w is the cosine of half the angle between (0, 0, -1) and v, and the quaternion built below
  // turns the first onto the second. The small constant avoids 0 / 0 when v is (0, 0, 1); w is
  // then 0 and the result a half turn about x.
  const double w = (1 - v[2]) / (std::sqrt(v[0] * v[0] + v[1] * v[1] + dz * dz) + 0.000015);
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  const double t = std::sqrt(std::fmax(0.0, 1 - w * w));
  double* o = simState.balls[0].orient;
  o[0] = w;
  if (n == 0) {
    o[1] = t;
    o[2] = 0;
  } else {
    o[1] = v[1] * t / n;
    o[2] = -v[0] * t / n;
  }
  o[3] = 0;
  simState.balls[0].changed = 1;
}

void BuildObjectList() {
  frameState.objectCount = 0;
  frameState.cueCutCount = 0;
  const bool tipFar = frameState.cueTipDepth > frameState.cueButtDepth;
  const double* F = tipFar ? frameState.cueTipCentre : frameState.cueButtCentre;
  const double* N = tipFar ? frameState.cueButtCentre : frameState.cueTipCentre;
  const double dF = tipFar ? frameState.cueTipDepth : frameState.cueButtDepth, dN = tipFar ? frameState.cueButtDepth : frameState.cueTipDepth;
  for (int i = 0; i < CUE_SLICE_COUNT; ++i) {
    ObjectRecord& r = records[i];
    r = ObjectRecord{};
    r.kind = OBJ_SLICE;
    // Negative and counted from 1, so slices cannot be confused with ball slots, which start at 0.
    r.index = -(i + 1);
    r.depth = dF + i * (dN - dF) / 63;
    // Half a step from the slice's depth position, toward the butt in both cases: slice 0 gets
    // 1/126 with the tip far and -1/126 with the butt far.
    const double f = tipFar ? (2 * i + 1) / 126.0 : (2 * i - 1) / 126.0;
    for (int k = 0; k < 3; ++k) slicePoints[i][k] = F[k] + f * (N[k] - F[k]);
    r.slicePoint = slicePoints[i];
    frameState.objectList[i] = &r;
  }
  for (int k = 0; k < 3; ++k) frameState.cueCutNormal[k] = tipFar ? frameState.cueAxisCamera[k] : -frameState.cueAxisCamera[k];
  const double hw = tableState.tableGeometry.tableHalfWidth, hl = tableState.tableGeometry.tableHalfLength;
  const double d = CushionContactDistance(tableState.tableKind);
  for (int slot = 0; slot < BALL_SLOTS && frameState.objectCount < OBJECT_LIST_MAX - CUE_SLICE_COUNT; ++slot) {
    TableBall& b = simState.balls[slot];
    if (b.phase == PHASE_OFF_TABLE) continue;
    double cam[3];
    Camera(b.pos, cam);
    if (cam[2] <= frameState.nearPlane) continue;
    // Screen values carry 8 fraction bits. At focal length 768 and depth 96 a ball of radius 1 has
    // a radius of 8 pixels, stored as 2048; m is then -8, and the ball is dropped once its whole
    // circle is outside the view.
    const int32_t r = int32_t(256 * frameState.focalLength / cam[2]);
    const int32_t sx = int32_t((cam[0] * frameState.focalLength / cam[2] + frameState.viewCentreX) * 256);
    const int32_t sy = int32_t((cam[1] * frameState.focalLength / cam[2] + frameState.viewCentreY) * 256);
    const int32_t m = (-r) >> 8;
    const int32_t px = sx >> 8, py = sy >> 8;
    if (px < m || py < m || px + m > displayState.viewWidth || py + m > displayState.viewHeight) continue;
    ObjectRecord& o = records[CUE_SLICE_COUNT + frameState.objectCount];
    o = ObjectRecord{};
    o.kind = OBJ_BALL;
    // y grows downward, so this means a ball higher than the rail top and outside the cushion
    // contact lines.
    if (b.pos[1] < RAIL_TOP_Y && (std::fabs(b.pos[0]) > hw - d || std::fabs(b.pos[2]) > hl - d)) o.kind |= OBJ_OVER_RAIL;
    for (int k = 0; k < 3; ++k) o.camera[k] = cam[k];
    o.radius = r;
    o.screenX = sx;
    o.screenY = sy;
    o.ball = &b;
    o.index = slot;
    o.depth = ViewDepth(b.pos);
    frameState.objectList[CUE_SLICE_COUNT + frameState.objectCount] = &o;
    ++frameState.objectCount;
  }
  ResetCueCuts();
}

// The number a counts slices from 1. The offset is interpolated between the end planes, and
// negated when the butt is far because cueCutNormal is reversed then. For a = 22 the fraction is
// 22/63 with the tip far and 21/63 otherwise.
void CutCueAtSlice(int a, double depth) {
  double g, e;
  if (frameState.cueTipDepth > frameState.cueButtDepth) {
    g = a / 63.0;
    e = (1 - g) * frameState.cueTipPlaneOffset + g * frameState.cueButtPlaneOffset;
  } else {
    g = (a - 1) / 63.0;
    e = (g - 1) * frameState.cueButtPlaneOffset - g * frameState.cueTipPlaneOffset;
  }
  AddCueCut(depth, frameState.cueCutNormal, e);
}

void SortObjectList() {
  ResetCuePieces();
  if (frameState.cueVisibleF) {
    FindCueRailCrossing();
  } else {
    frameState.cueOverPocket = 0;
    frameState.cueOverPocketF = 0;
  }
  if (frameState.cueOverPocket != previousOverPocket) {
    frameState.sceneDirtyF = 1;
    previousOverPocket = frameState.cueOverPocket;
  }
  // First slice position and one past the last, both moving up as balls are inserted in front of
  // the slices; a ball among them moves just the second.
  int a = 0, b = CUE_SLICE_COUNT;
  for (int k = 0; k < frameState.objectCount; ++k) {
    const int at = CUE_SLICE_COUNT + k;
    ObjectRecord* ball = frameState.objectList[at];
    int p;
    if (frameState.objectList[0]->depth <= ball->depth) {
      p = 0;
    } else {
      if (at > searchStep) searchStep *= 2;
      // Last position whose entry is deeper than the ball, plus one.
      int lo = 0, hi = at;  // objectList[lo] deeper; objectList[hi] (or the end) not
      while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (frameState.objectList[mid]->depth > ball->depth)
          lo = mid;
        else
          hi = mid;
      }
      p = hi;
    }
    if (p <= a) {
      ++a;
      ++b;
      ++frameState.cueSliceFirst;
      ++frameState.cueSliceLast;
    } else if (p <= b) {
      ObjectRecord* e = frameState.objectList[p - 1];
      // The kind test keeps a second ball in the same gap from cutting twice, and the range test
      // leaves slices outside the drawn part alone.
      if (e->kind == OBJ_SLICE && e->index < 0 && p - 1 >= frameState.cueSliceFirst && p - 1 <= frameState.cueSliceLast) {
        CutCueAtSlice(-e->index, e->depth);
        e->kind = OBJ_SLICE_EMITS;
        ++frameState.cueCutCount;
      }
      if (p < b) {
        ++b;
        ++frameState.cueSliceLast;
      }
    }
    for (int i = at; i > p; --i) frameState.objectList[i] = frameState.objectList[i - 1];
    frameState.objectList[p] = ball;
  }
}

int TestCueOverPocket() {
  frameState.pocketClipValues[0] = frameState.pocketClipValues[1] = frameState.pocketClipValues[2] = -1;
  frameState.cueOverPocket = 0;
  frameState.cueOverPocketF = 0;
  const double hx = -frameState.cueAxis[0], hz = -frameState.cueAxis[2];
  const double L = std::hypot(hx, hz);
  if (L == 0) return 0;
  const double ux = -hx / L, uz = -hz / L;  // from the tip toward the butt
  for (int k = 0; k < POCKET_COUNT; ++k) {
    const double* c = tableState.cushionLines.predictPocketCentres[k];
    const double vx = c[0] - frameState.cueTipCentre[0], vz = c[2] - frameState.cueTipCentre[2];
    // Distance along the cue, seen from above, to the point nearest the pocket centre; outside 0
    // to L it is clamped to the tip or the butt.
    const double t = vx * ux + vz * uz;
    double px, pz;
    if (t <= 0) {
      px = frameState.cueTipCentre[0];
      pz = frameState.cueTipCentre[2];
    } else if (t >= L) {
      px = frameState.cueButtCentre[0];
      pz = frameState.cueButtCentre[2];
    } else {
      px = frameState.cueTipCentre[0] + t * ux;
      pz = frameState.cueTipCentre[2] + t * uz;
    }
    const double dx = c[0] - px, dz = c[2] - pz;
    if (dx * dx + dz * dz < tableState.cushionLines.pocketDropRadiusSq) {
      frameState.cueOverPocketF = 1;
      frameState.cueOverPocket = k + 1;
      const int corner[3] = {2, 1, 2}, side[3] = {2, 3, -1};
      for (int i = 0; i < 3; ++i) frameState.pocketClipValues[i] = k < 4 ? corner[i] : side[i];
      return 1;
    }
  }
  return 0;
}

// Looks from the tip toward the butt for the rail the cue passes over, and takes the crossing
// point on the middle of that rail. Must run before balls are inserted, because it uses slice
// numbers as list positions.
void FindCueRailCrossing() {
  const TableDims& g = tableState.tableGeometry;
  const double hw = g.tableHalfWidth, hl = g.tableHalfLength, rw = g.railWidth;
  TestCueOverPocket();
  frameState.cueSliceFirst = 0;
  frameState.cueSliceLast = kLastSlice;
  const double W = rw / 2;
  int code = -1;
  double point[3] = {frameState.cueButtCentre[0], frameState.cueButtCentre[1], frameState.cueButtCentre[2]};
  const double* tip = frameState.cueTipCentre;
  const int sx = Sign(frameState.cueAxis[0]), sz = Sign(frameState.cueAxis[2]);
  const double dx = sx * hw - tip[0], dz = sz * hl - tip[2];
  const bool beyondX = sx * dx < 0, beyondZ = sz * dz < 0;
  bool useX;
  if (beyondX && beyondZ)
    useX = std::fabs(frameState.cueAxis[0]) >= std::fabs(frameState.cueAxis[2]);
  else if (beyondX || beyondZ)
    useX = beyondX;
  else {
    // Fractions of the cue at which each cushion line is reached; the smaller is met first, and a
    // cue parallel to a line does not reach it.
    const double fx = frameState.cueAxis[0] != 0 ? dx / frameState.cueAxis[0] : INFINITY;
    const double fz = frameState.cueAxis[2] != 0 ? dz / frameState.cueAxis[2] : INFINITY;
    if (fx == fz)
      useX = !((frameState.cueAxis[0] >= 0) == (frameState.cueAxis[2] >= 0));
    else
      useX = fx < fz;
  }
  double m = 0, inner = 0, outer = 0;
  if (useX) {
    // With hw 40, tip x 10, cueAxis x 60 and W 2, dx is 30, the cue is long enough, and m is 32/60
    // = 0.533, which puts the crossing at x = 42.
    if (std::fabs(frameState.cueAxis[0]) > sx * dx) {
      m = (dx + sx * W) / frameState.cueAxis[0];
      code = 0;
      inner = sx * hw;
      outer = sx * (hw + rw);
    }
  } else if (std::fabs(frameState.cueAxis[2]) > sz * dz) {
    m = (dz + sz * W) / frameState.cueAxis[2];
    code = 2;
    inner = sz * hl;
    outer = sz * (hl + rw);
  }
  if (code < 0) {
    frameState.objectList[kLastSlice]->kind = OBJ_SLICE_EMITS;
    ++frameState.cueCutCount;
    frameState.railCrossingSector = -1;
    return;
  }
  for (int k = 0; k < 3; ++k) point[k] = tip[k] + m * frameState.cueAxis[k];
  const double x = point[0], z = point[2];
  const bool endRail = std::fabs(std::fabs(x) - (hw + W)) > std::fabs(std::fabs(z) - (hl + W));
  const bool snooker = tableState.tableKind == kSnookerTable;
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
  frameState.railCrossingSector = sector;
  int h;
  // Slices run from the tip when it is far and from the butt otherwise, hence m here and 1 - m
  // below. For m = 0.533 the crossing falls on slice 32 or 29. The range left for ball cuts runs
  // from the crossing to the tip.
  if (frameState.cueTipDepth > frameState.cueButtDepth) {
    h = int(62 * m - 0.5);
    if (h <= 0) {
      h = 0;
      frameState.objectList[0]->kind = OBJ_CROSSING_EMITS;
      frameState.cueSliceLast = 0;
    } else {
      if (h > kLastSlice) h = kLastSlice;
      frameState.objectList[h]->kind = OBJ_CROSSING;
      frameState.objectList[h - 1]->kind = OBJ_SLICE_EMITS;
      ++frameState.cueCutCount;
      frameState.cueSliceLast = h;
    }
  } else {
    h = int(62 * (1 - m) + 0.5);
    if (h >= kLastSlice) {
      h = kLastSlice;
      frameState.objectList[kLastSlice]->kind = OBJ_CROSSING_EMITS;
      frameState.cueSliceFirst = kLastSlice;
    } else {
      if (h < 0) h = 0;
      frameState.objectList[h]->kind = OBJ_CROSSING;
      frameState.objectList[kLastSlice]->kind = OBJ_SLICE_EMITS;
      ++frameState.cueCutCount;
      frameState.cueSliceFirst = h;
    }
  }
  ++frameState.cueCutCount;
  if (frameState.cueOverPocketF)
    SplitCueAtPocket(code, inner);
  else
    SplitCueAtRail(code, inner, outer);
  double moved[3] = {point[0], point[1], point[2]};
  MoveCrossingToRailEdge(moved, frameState.cueTipCentre, frameState.cueAxis);
  // The crossing's list entry points at slicePoints[h], so writing here moves it to the rail edge
  // without touching the entry.
  for (int k = 0; k < 3; ++k) slicePoints[h][k] = moved[k];
}
