// Ball shadows: per ball a fan of 20 triangles on the cloth, as from a light 75 ball radii
// above it, growing and fading as the ball rises. Near a cushion each triangle is split at the
// cushion line; what reaches into a pocket mouth stays on the cloth and the part under the rail
// is kept for the rail shadow, lifted onto the cushion top of the championship table.
#include "scene/shadows.h"

#include <algorithm>
#include <cmath>

#include "core/motion.h"
#include "core/table_kind.h"
#include "display/ddraw.h"
#include "scene/view.h"
#include "scene/ball_draw.h"
#include "scene/clip.h"
#include "scene/frame.h"
#include "scene/scene_model.h"
#include "scene/table_geometry.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "scene/scene_state.h"

// Least shade level with the shaded cloth, by lighting set 1..3 (entry 0 unused).
const int shadowMinLevels[4] = {0, 4, 6, 9};

namespace {

constexpr double kLightHeight = 75.0;
constexpr double kHighestCaster = -30.0;
constexpr double kShadeSlope = 13.0, kShadeRun = 30.0;
constexpr int kChampionshipTable = 1;
// Lighting sets beyond the three with their own value light the balls like set 2.
constexpr int kDefaultLightingSet = 2;

struct SideInfo {
  int axis;  // 0 x, 2 z
  double sign;
  bool alongZ;  // the line is hl rather than hw
};
const SideInfo kSides[7] = {{0, 0, false}, {2, -1, true}, {0, -1, false}, {0, 1, false},
                            {0, -1, false}, {2, 1, true}, {0, 1, false}};

// A half-plane n . (x, z) > offset ("beyond"); with not-a-number coefficients nothing is beyond.
struct Line {
  double nx, nz, offset;
};

double Beyond(const Line& l, int v) {
  return l.nx * frameState.shadowVertices[v][0] + l.nz * frameState.shadowVertices[v][2] - l.offset;
}

int AppendCrossing(int a, int b, double t) {
  if (frameState.shadowVertexCount < SHADOW_FIXED_VERTICES) frameState.shadowVertexCount = SHADOW_FIXED_VERTICES;
  if (frameState.shadowVertexCount >= SHADOW_VERTEX_MAX) return -1;
  const int n = frameState.shadowVertexCount++;
  for (int k = 0; k < 3; k += 2) frameState.shadowVertices[n][k] = frameState.shadowVertices[a][k] + (frameState.shadowVertices[b][k] - frameState.shadowVertices[a][k]) * t;
  frameState.shadowVertices[n][1] = 0.0;
  for (int k = 0; k < 3; ++k)
    frameState.shadowColours[n][k] = int32_t(frameState.shadowColours[a][k] + (frameState.shadowColours[b][k] - frameState.shadowColours[a][k]) * t);
  return n;
}

void Add(ShadowPart& part, int v) {
  if (part.count < SHADOW_PART_MAX) part.vertex[part.count++] = v;
}

// Splits a convex part at the line: `inside` gets what is not beyond it, `outside` the rest.
// Edges are walked from the last vertex; crossing points are shared by both halves.
void Split(const ShadowPart& in, const Line& line, ShadowPart& inside, ShadowPart& outside) {
  inside.count = outside.count = 0;
  if (in.count == 0) return;
  int prev = in.vertex[in.count - 1];
  double prevValue = Beyond(line, prev);
  bool prevOut = prevValue > 0;
  for (int i = 0; i < in.count; ++i) {
    const int cur = in.vertex[i];
    const double value = Beyond(line, cur);
    const bool out = value > 0;
    if (out != prevOut) {
      const int c = AppendCrossing(prev, cur, prevValue / (prevValue - value));
      if (c < 0) {  // no room for the crossing: the triangle is dropped
        inside.count = outside.count = 0;
        return;
      }
      Add(inside, c);
      Add(outside, c);
    }
    Add(out ? outside : inside, cur);
    prev = cur;
    prevValue = value;
    prevOut = out;
  }
  if (inside.count < 3) inside.count = 0;
  if (outside.count < 3) outside.count = 0;
}

// The axis line of a side as a half-plane: sign * coordinate > at is beyond.
Line AxisLine(int side, double at) {
  const SideInfo& s = kSides[side];
  return s.axis == 0 ? Line{s.sign, 0.0, at} : Line{0.0, s.sign, at};
}

Line SectorLine(int sector) {
  return Line{sceneModel.railSectorLineNormals[sector][0], sceneModel.railSectorLineNormals[sector][1], sceneModel.railSectorLineOffsets[sector]};
}

int32_t ColourTerm(int paletteIndex, int channel, int width) {
  return int32_t(uint32_t(displayState.paletteRGB[paletteIndex & 255][channel] >> (8 - width)) << 16);
}

bool OnTable(int slot) { return slot >= 0 && slot < SHADOW_BALL_SLOTS && simState.balls[slot].phase != PHASE_OFF_TABLE; }

// Projects a part (with its vertices at the given heights) and submits it.
void SubmitPart(const ShadowPart& part, const double* heights, bool flat, int level) {
  if (part.count < 3 || part.count > DECAL_POINT_MAX) return;
  for (int i = 0; i < part.count; ++i) {
    const double* v = frameState.shadowVertices[part.vertex[i]];
    frameState.transformPoint[0] = v[0] - frameState.cameraEye[0];
    frameState.transformPoint[1] = heights[i] - frameState.cameraEye[1];
    frameState.transformPoint[2] = v[2] - frameState.cameraEye[2];
    TransformToCamera(frameState.decalPoints[i]);
  }
  ProjectDecalVertices(part.count);
  if (flat) {
    SubmitFlatPolygon(frameState.decalVertices, part.count, SHADOW_FIRST_SHADE + level);
    return;
  }
  for (int i = 0; i < part.count; ++i) frameState.decalVertices[i].attributes = frameState.shadowColours[part.vertex[i]];
  SubmitGouraudDitherPolygon(frameState.decalVertices, part.count);
}

}  // namespace

void BuildBallShadows() {
  frameState.shadowVertexCount = 0;
  for (int slot = 0; slot < SHADOW_BALL_SLOTS; ++slot) BuildBallShadow(slot);
}

void BuildBallShadow(int slot) {
  if (slot < 0 || slot >= SHADOW_BALL_SLOTS) return;
  const int first = SHADOW_SLOT_VERTICES * slot;
  if (frameState.shadowVertexCount < first) frameState.shadowVertexCount = first;
  for (ShadowPart& p : frameState.railShadowParts[slot]) p.count = 0;
  if (!OnTable(slot)) {
    frameState.shadowVertexCount = first + SHADOW_SLOT_VERTICES;
    return;
  }
  const TableBall& ball = simState.balls[slot];
  const double y = ball.pos[1];
  const double s = y > kHighestCaster ? kLightHeight / (y + kLightHeight) : 0.0;
  int level = SHADOW_LEVELS - std::min(SHADOW_LEVELS, int(std::trunc(-kShadeSlope * y / kShadeRun)));
  // A ball dropping below the cloth into a pocket keeps the darkest shade of its own ramp.
  if (level > SHADOW_LEVELS) level = SHADOW_LEVELS;
  int rimIndex = SHADOW_FIRST_SHADE;
  if (frameState.shadedTable && displayState.bitsPerPixel > 8) {
    const int set = sceneModel.lightingSet >= 1 && sceneModel.lightingSet <= 3 ? sceneModel.lightingSet : kDefaultLightingSet;
    const int m = shadowMinLevels[set];
    rimIndex = SHADOW_FIRST_SHADE + m;
    if (level < m) level = m;
  }
  frameState.shadowLevels[slot] = level;
  const int widths[3] = {displayState.bitsPerPixel > 8 ? displayState.displayPixelFormat.redWidth : 8,
                         displayState.bitsPerPixel > 8 ? displayState.displayPixelFormat.greenWidth : 8,
                         displayState.bitsPerPixel > 8 ? displayState.displayPixelFormat.blueWidth : 8};
  int32_t centreTerms[3], rimTerms[3];
  for (int k = 0; k < 3; ++k) {
    centreTerms[k] = ColourTerm(SHADOW_FIRST_SHADE + level, k, widths[k]);
    rimTerms[k] = ColourTerm(rimIndex, k, widths[k]);
  }
  frameState.shadowVertices[first][0] = ball.pos[0];
  frameState.shadowVertices[first][1] = 0.0;
  frameState.shadowVertices[first][2] = ball.pos[2];
  for (int k = 0; k < 3; ++k) frameState.shadowColours[first][k] = centreTerms[k];
  for (int j = 0; j < SHADOW_RIM_POINTS; ++j) {
    double* v = frameState.shadowVertices[first + 1 + j];
    v[0] = ball.pos[0] + s * sceneModel.shadowCircle[j][0];
    v[1] = 0.0;
    v[2] = ball.pos[2] + s * sceneModel.shadowCircle[j][1];
    for (int k = 0; k < 3; ++k) frameState.shadowColours[first + 1 + j][k] = rimTerms[k];
  }
  frameState.shadowVertexCount = first + SHADOW_SLOT_VERTICES;
}

int ShadowEdgeSide(double x, double z) {
  const double hw = tableState.tableGeometry.tableHalfWidth, hl = tableState.tableGeometry.tableHalfLength;
  int side = 3;
  double d = x - hw;
  if (-x - hw > d) {
    d = -x - hw;
    side = 2;
  }
  if (z - hl > d) {
    d = z - hl;
    side = 5;
  }
  if (-z - hl > d) {
    d = -z - hl;
    side = 1;
  }
  if (d + 1 < 0) return -1;
  if (d - 1 > tableState.tableGeometry.railWidth) return 0;
  if (side == 3 && z > 0) return 6;
  if (side == 2 && z > 0) return 4;
  return side;
}

int ClipShadowTriangle(int slot, int r, int side, ShadowPart* drawn) {
  const int c = SHADOW_SLOT_VERTICES * slot;
  ShadowPart tri{};
  tri.count = 3;
  tri.vertex[0] = c;
  tri.vertex[1] = r == 0 ? c + SHADOW_RIM_POINTS : c + r;
  tri.vertex[2] = c + r + 1;
  frameState.railShadowParts[slot][r].count = 0;
  if (side < 0) {
    drawn[0] = tri;
    return 1;
  }
  if (side < 1 || side > 6) return 0;
  const double line = kSides[side].alongZ ? tableState.tableGeometry.tableHalfLength : tableState.tableGeometry.tableHalfWidth;
  int count = 0;
  ShadowPart outside, band, dropped, rest, middle;
  Split(tri, AxisLine(side, line), drawn[count], outside);
  if (drawn[count].count) ++count;
  if (!outside.count) return count;
  Split(outside, AxisLine(side, line + tableState.tableGeometry.railWidth), band, dropped);
  if (!band.count) return count;
  Split(band, SectorLine(2 * side - 2), rest, drawn[count]);
  if (drawn[count].count) ++count;
  if (!rest.count) return count;
  Split(rest, SectorLine(2 * side - 1), middle, drawn[count]);
  if (drawn[count].count) ++count;
  frameState.railShadowParts[slot][r] = middle;
  return count;
}

void DrawBallShadow(int slot) {
  if (!OnTable(slot)) return;
  const TableBall& ball = simState.balls[slot];
  const int side = ShadowEdgeSide(ball.pos[0], ball.pos[2]);
  if (side == 0) return;
  const bool flat = displayState.bitsPerPixel == 8;
  const double cloth[SHADOW_PART_MAX] = {CLOTH_Y, CLOTH_Y, CLOTH_Y, CLOTH_Y, CLOTH_Y, CLOTH_Y,
                                         CLOTH_Y, CLOTH_Y, CLOTH_Y, CLOTH_Y, CLOTH_Y, CLOTH_Y};
  for (int r = 0; r < SHADOW_RIM_POINTS; ++r) {
    ShadowPart parts[3];
    const int n = ClipShadowTriangle(slot, r, side, parts);
    for (int i = 0; i < n; ++i) SubmitPart(parts[i], cloth, flat, frameState.shadowLevels[slot]);
  }
}

void DrawRailShadow(int slot) {
  if (tableState.tableKind != kChampionshipTable || !OnTable(slot)) return;
  const TableBall& ball = simState.balls[slot];
  const int side = ShadowEdgeSide(ball.pos[0], ball.pos[2]);
  if (side <= 0) return;
  const double a = sceneModel.cushionTopPlanes[side - 1][0], b = sceneModel.cushionTopPlanes[side - 1][1], c = sceneModel.cushionTopPlanes[side - 1][2];
  if (b == 0.0) return;
  const bool endSide = side == 1 || side == 5;
  const double eyeAxis = endSide ? frameState.cameraEye[2] : frameState.cameraEye[0];
  if (!(a * eyeAxis + b * frameState.cameraEye[1] >= c)) return;
  const bool flat = !frameState.lightedBalls || displayState.bitsPerPixel == 8;
  for (int r = 0; r < SHADOW_RIM_POINTS; ++r) {
    // The part under the rail is cut afresh: from eyes at or below the rail tops the ball and
    // its rail shadow are drawn before the cloth shadows that would otherwise have kept it.
    ShadowPart cloth[3];
    ClipShadowTriangle(slot, r, side, cloth);
    const ShadowPart& part = frameState.railShadowParts[slot][r];
    if (part.count < 3) continue;
    double heights[SHADOW_PART_MAX];
    for (int i = 0; i < part.count; ++i) {
      const double* v = frameState.shadowVertices[part.vertex[i]];
      heights[i] = (c - a * (endSide ? v[2] : v[0])) / b;
    }
    SubmitPart(part, heights, flat, frameState.shadowLevels[slot]);
  }
}
