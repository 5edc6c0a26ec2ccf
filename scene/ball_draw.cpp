// Ball drawing: an anti-aliased disc in sixteen coverage shades with flat decals (number,
// number disc, stripe band, cue-ball mark) turned by the ball's orientation and recorded per
// ball; or the shaded renderer. Also the decal meshes and the overlay and world lines.
#include "scene/ball_draw.h"

#include <cmath>

#include "core/motion.h"
#include "core/table_kind.h"
#include "display/ddraw.h"
#include "scene/view.h"
#include "scene/scene_links.h"
#include "rules/match_state.h"
#include "scene/clip.h"
#include "scene/cue_stick.h"
#include "scene/display_list.h"
#include "scene/frame.h"
#include "scene/object_list.h"
#include "display/pixel_ops.h"
#include "display/renderer.h"
#include "scene/scene_services.h"
#include "scene/table_geometry.h"
#include "scene/scene_local.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"

void (*ballDrawRoutine)(ObjectRecord& entry) = DrawBallFlat;

namespace {

constexpr int kGlyphMax = 30;
constexpr int kFaceMax = 15;
constexpr int kDecalMax = DECAL_POINT_MAX;
constexpr int kPubRules = 2;
constexpr int kStripedBase = 224;
constexpr int kPlainStripedBase = 160;
constexpr int kPubPlainBase = 192;
constexpr int kNumberIndex = 0;
constexpr int kDiscIndex = 239;
constexpr int kMarkIndex = 127;
constexpr int kMarkBlockedIndex = 175;

// A decal mesh: points in the tangent plane (first side) or on the sphere, faces of up to
// four vertex indices (count 3 or 4).
struct Mesh {
  int vertexCount = 0;
  double points[2 * kGlyphMax][3] = {};
  int faceCount = 0;
  int faces[2 * 40][4] = {};
  int faceSize[2 * 40] = {};
  double normals[2 * 40][3] = {};
};

Mesh digitMesh[10];
Mesh numberMesh[16];  // by ball 1..15, both sides
Mesh discMesh;        // both sides
Mesh markMesh;        // one side
Mesh bandMesh;

double overlayOrigin[3];

void AddPoint(Mesh& m, double x, double y) {
  m.points[m.vertexCount][0] = x;
  m.points[m.vertexCount][1] = y;
  ++m.vertexCount;
}

void AddFace(Mesh& m, int a, int b, int c, int d = -1) {
  int* f = m.faces[m.faceCount];
  f[0] = a;
  f[1] = b;
  f[2] = c;
  f[3] = d;
  m.faceSize[m.faceCount++] = d < 0 ? 3 : 4;
}

// A stroke along a polyline: n points give 2n vertices and n - 1 quads. Shares the first two
// vertices with existing ones when shareFirst >= 0 (their indices: left, right).
void Strip(Mesh& m, const double (*c)[2], int n, double w, int shareLeft = -1, int shareRight = -1) {
  int prevL = -1, prevR = -1;
  for (int i = 0; i < n; ++i) {
    const int a = i > 0 ? i - 1 : 0, b = i < n - 1 ? i + 1 : n - 1;
    double tx = c[b][0] - c[a][0], ty = c[b][1] - c[a][1];
    const double len = std::hypot(tx, ty);
    tx /= len;
    ty /= len;
    int L, R;
    if (i == 0 && shareLeft >= 0) {
      L = shareLeft;
      R = shareRight;
    } else {
      L = m.vertexCount;
      AddPoint(m, c[i][0] - ty * w, c[i][1] + tx * w);
      R = m.vertexCount;
      AddPoint(m, c[i][0] + ty * w, c[i][1] - tx * w);
    }
    if (i > 0) AddFace(m, prevL, L, R, prevR);
    prevL = L;
    prevR = R;
  }
}

// A closed ring of n quads about (cx, cy) with radii (rx, ry), stroke w: 2n vertices. When
// shareTop is set, the ring's top pair is the given two vertices.
void Ring(Mesh& m, double cx, double cy, double rx, double ry, double w, int n, int shareOuter = -1,
          int shareInner = -1) {
  const double pi = 3.14159265358979323846;
  int first = m.vertexCount;
  int outer[16], inner[16];
  for (int i = 0; i < n; ++i) {
    const double a = -pi / 2 + 2 * pi * i / n;  // i = 0 at the top (negative y)
    if (i == 0 && shareOuter >= 0) {
      outer[0] = shareOuter;
      inner[0] = shareInner;
      continue;
    }
    outer[i] = m.vertexCount;
    AddPoint(m, cx + (rx + w) * std::cos(a), cy + (ry + w) * std::sin(a));
    inner[i] = m.vertexCount;
    AddPoint(m, cx + (rx - w) * std::cos(a), cy + (ry - w) * std::sin(a));
  }
  (void)first;
  for (int i = 0; i < n; ++i) AddFace(m, outer[i], outer[(i + 1) % n], inner[(i + 1) % n], inner[i]);
}

// Digit glyphs in a cell of half height h and half width v, centred on the origin; y points
// down the number (screen-like).
void BuildDigits() {
  const double h = 0.2, v = 0.1, w = 0.026;
  {  // 0: a ring of 8 quads
    Ring(digitMesh[0], 0, 0, v - w, h - w, w, 8);
  }
  {  // 1: one bar
    Mesh& m = digitMesh[1];
    AddPoint(m, -w, -h);
    AddPoint(m, w, -h);
    AddPoint(m, -w, h);
    AddPoint(m, w, h);
    AddFace(m, 0, 2, 3, 1);
  }
  {  // 2: one stroke of 7 quads
    const double c[8][2] = {{-v, -h * 0.5}, {-v * 0.5, -h + w}, {v * 0.5, -h + w}, {v - w, -h * 0.5},
                            {v * 0.4, 0},     {-v * 0.5, h * 0.5}, {-v + w, h - w},   {v, h - w}};
    Strip(digitMesh[2], c, 8, w);
  }
  {  // 3: two strokes of 5 and 6 quads
    const double up[6][2] = {{-v, -h + w}, {v * 0.3, -h + w}, {v - w, -h * 0.7}, {v - w, -h * 0.3},
                             {v * 0.3, -w * 0.5}, {-v * 0.3, -w * 0.5}};
    const double lo[7][2] = {{v * 0.3, w * 0.5}, {v - w, h * 0.25}, {v - w, h * 0.6}, {v * 0.5, h - w},
                             {-v * 0.2, h - w},  {-v * 0.7, h - w}, {-v, h * 0.7}};
    Strip(digitMesh[3], up, 6, w);
    Strip(digitMesh[3], lo, 7, w);
  }
  {  // 4: an upright, a cross bar and a diagonal meeting the bar's left end
    Mesh& m = digitMesh[4];
    AddPoint(m, v * 0.4 - w, -h);
    AddPoint(m, v * 0.4 + w, -h);
    AddPoint(m, v * 0.4 - w, h);
    AddPoint(m, v * 0.4 + w, h);
    AddFace(m, 0, 2, 3, 1);
    AddPoint(m, -v, h * 0.35 - w);
    AddPoint(m, v, h * 0.35 - w);
    AddPoint(m, -v, h * 0.35 + w);
    AddPoint(m, v, h * 0.35 + w);
    AddFace(m, 4, 6, 7, 5);
    AddPoint(m, v * 0.4 - 2 * w, -h);
    AddPoint(m, v * 0.4, -h);
    AddFace(m, 8, 4, 6, 9);
  }
  {  // 5: one stroke of 9 quads
    const double c[10][2] = {{v, -h + w},        {-v * 0.2, -h + w}, {-v + w, -h + w},  {-v + w, -h * 0.4},
                             {-v + w, -w},       {v * 0.3, -w},      {v - w, h * 0.3},  {v - w, h * 0.6},
                             {v * 0.2, h - w},   {-v, h - w}};
    Strip(digitMesh[5], c, 10, w);
  }
  {  // 6: a belly ring of 8 quads with a stem of 4 quads
    Mesh& m = digitMesh[6];
    Ring(m, 0, h * 0.4, v - w, h * 0.6 - w, w, 8);
    // Stem from the ring's left point upward; shares the ring's left pair (index 6 of 8).
    const int outerLeft = 2 * 6, innerLeft = 2 * 6 + 1;
    const double c[5][2] = {{-v, h * 0.4}, {-v + w, -h * 0.2}, {-v * 0.5, -h * 0.7}, {0, -h + w}, {v, -h + w}};
    Strip(m, c, 5, w, outerLeft, innerLeft);
  }
  {  // 7: a top bar and a stem sharing one corner
    Mesh& m = digitMesh[7];
    AddPoint(m, -v, -h);
    AddPoint(m, v, -h);
    AddPoint(m, -v, -h + 2 * w);
    AddPoint(m, v, -h + 2 * w);
    AddFace(m, 0, 2, 3, 1);
    AddPoint(m, v - 3 * w, -h + 2 * w);
    AddPoint(m, -v * 0.4, h);
    AddPoint(m, -v * 0.4 + 2.5 * w, h);
    AddFace(m, 4, 5, 6, 3);
  }
  {  // 8: two rings touching at the waist
    Mesh& m = digitMesh[8];
    Ring(m, 0, h * 0.45, v - w, h * 0.55 - w, w, 8);
    // The upper ring's bottom pair is the lower ring's top pair (vertices 0 and 1).
    const double pi = 3.14159265358979323846;
    int outer[7], inner[7];
    outer[0] = 0;
    inner[0] = 1;
    for (int i = 1; i < 7; ++i) {
      const double a = pi / 2 + 2 * pi * i / 7;
      outer[i] = m.vertexCount;
      AddPoint(m, (v * 0.8) * std::cos(a), -h * 0.5 + (h * 0.45) * std::sin(a));
      inner[i] = m.vertexCount;
      AddPoint(m, (v * 0.8 - 2 * w) * std::cos(a), -h * 0.5 + (h * 0.45 - 2 * w) * std::sin(a));
    }
    for (int i = 0; i < 7; ++i) AddFace(m, outer[i], outer[(i + 1) % 7], inner[(i + 1) % 7], inner[i]);
  }
  {  // 9: the 6 turned half a turn
    digitMesh[9] = digitMesh[6];
    for (int i = 0; i < digitMesh[9].vertexCount; ++i) {
      digitMesh[9].points[i][0] = -digitMesh[9].points[i][0];
      digitMesh[9].points[i][1] = -digitMesh[9].points[i][1];
    }
  }
}

void Append(Mesh& to, const Mesh& from, double dx) {
  const int base = to.vertexCount;
  for (int i = 0; i < from.vertexCount; ++i) AddPoint(to, from.points[i][0] + dx, from.points[i][1]);
  for (int f = 0; f < from.faceCount; ++f) {
    const int* s = from.faces[f];
    AddFace(to, base + s[0], base + s[1], base + s[2], s[3] < 0 ? -1 : base + s[3]);
  }
}

void Normal(const double* a, const double* b, const double* c, double* out) {
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int k = 0; k < 3; ++k) out[k] = len > 0 ? n[k] / len : 0;
}

// Faces are wound to face out of the ball (the clipper keeps faces wound toward the eye); their
// stored normals point into the ball, so that a face is drawn when its normal and the view ray
// agree.
void FinishNormals(Mesh& m) {
  for (int f = 0; f < m.faceCount; ++f) {
    int* idx = m.faces[f];
    const int n = m.faceSize[f];
    Normal(m.points[idx[0]], m.points[idx[1]], m.points[idx[2]], m.normals[f]);
    double c[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) c[k] += m.points[idx[i]][k] / n;
    if (m.normals[f][0] * c[0] + m.normals[f][1] * c[1] + m.normals[f][2] * c[2] < 0) {
      for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(idx[i], idx[j]);
      for (double& v : m.normals[f]) v = -v;
    }
    for (double& v : m.normals[f]) v = -v;
  }
}

// Lifts a tangent-plane mesh onto both poles: the first side at -z, the second side at +z with
// x mirrored and its faces in reverse order, so each reads correctly from outside.
void TwoSided(Mesh& m) {
  const int n = m.vertexCount, faces = m.faceCount;
  for (int i = 0; i < n; ++i) {
    double* p = m.points[i];
    const double z = std::sqrt(std::fmax(0.0, 1 - p[0] * p[0] - p[1] * p[1]));
    p[2] = -z;
    double* q = m.points[n + i];
    q[0] = -p[0];
    q[1] = p[1];
    q[2] = z;
  }
  m.vertexCount = 2 * n;
  for (int f = 0; f < faces; ++f) {
    const int s = m.faceSize[f];
    int* to = m.faces[faces + f];
    for (int i = 0; i < s; ++i) to[i] = n + m.faces[f][s - 1 - i];
    to[3] = s == 4 ? to[3] : -1;
    m.faceSize[faces + f] = s;
  }
  m.faceCount = 2 * faces;
  FinishNormals(m);
}

void BuildMeshes() {
  for (Mesh& m : digitMesh) m = Mesh{};
  BuildDigits();
  for (int b = 1; b <= 15; ++b) {
    Mesh& m = numberMesh[b];
    m = Mesh{};
    if (b < 10) {
      Append(m, digitMesh[b], 0);
    } else {
      Append(m, digitMesh[1], -0.085);
      Append(m, digitMesh[b - 10], 0.075);
    }
    TwoSided(m);
  }
  discMesh = Mesh{};
  AddPoint(discMesh, 0, 0);
  const double a = 0.171661374, c = 0.400543206;
  const double oct[8][2] = {{a, c}, {c, a}, {c, -a}, {a, -c}, {-a, -c}, {-c, -a}, {-c, a}, {-a, c}};
  for (const auto& p : oct) AddPoint(discMesh, p[0], p[1]);
  for (int i = 0; i < 8; ++i) AddFace(discMesh, 0, 1 + i, 1 + (i + 1) % 8);
  TwoSided(discMesh);
  markMesh = Mesh{};
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < 21; ++i) {
    const double t = 2 * pi * i / 21;
    AddPoint(markMesh, 0.16 * std::cos(t), 0.16 * std::sin(t));
  }
  for (int i = 1; i < 20; ++i) AddFace(markMesh, 0, i, i + 1);
  for (int i = 0; i < 21; ++i) {
    double* p = markMesh.points[i];
    p[2] = -std::sqrt(1 - p[0] * p[0] - p[1] * p[1]);
  }
  FinishNormals(markMesh);
  bandMesh = Mesh{};
  for (int i = 0; i < 20; ++i) {
    const double t = i * 0.314159265;
    double* p = bandMesh.points[i];
    p[0] = -1.03125 * std::cos(t);
    p[1] = -1.03125 * std::sin(t);
    p[2] = 0;
    for (int s = 0; s < 2; ++s) {
      double* q = bandMesh.points[20 + 20 * s + i];
      q[0] = -0.949920654 * std::cos(t);
      q[1] = -0.949920654 * std::sin(t);
      q[2] = s == 0 ? -0.3125 : 0.3125;
    }
  }
  bandMesh.vertexCount = 60;
  for (int i = 0; i < 20; ++i) {
    const int j = (i + 1) % 20;
    AddFace(bandMesh, i, j, 40 + j, 40 + i);
  }
  for (int i = 0; i < 20; ++i) {
    const int j = (i + 1) % 20;
    AddFace(bandMesh, j, i, 20 + i, 20 + j);
  }
  FinishNormals(bandMesh);
}

void CameraPoint(const double* world, double* out) {
  const double d[3] = {world[0] - frameState.cameraEye[0], world[1] - frameState.cameraEye[1], world[2] - frameState.cameraEye[2]};
  out[0] = d[0] * frameState.cameraRight[0] + d[1] * frameState.cameraRight[1] + d[2] * frameState.cameraRight[2];
  out[1] = d[0] * frameState.cameraUp[0] + d[1] * frameState.cameraUp[1] + d[2] * frameState.cameraUp[2];
  out[2] = d[0] * frameState.cameraForward[0] + d[1] * frameState.cameraForward[1] + d[2] * frameState.cameraForward[2];
}

void Rotations(const double* q) {
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                          {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                          {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) frameState.ballRotation[i][j] = r[i][j];
  // Columns into camera axes.
  for (int j = 0; j < 3; ++j) {
    const double col[3] = {r[0][j], r[1][j], r[2][j]};
    frameState.ballRotationCamera[0][j] = col[0] * frameState.cameraRight[0] + col[1] * frameState.cameraRight[1] + col[2] * frameState.cameraRight[2];
    frameState.ballRotationCamera[1][j] = col[0] * frameState.cameraUp[0] + col[1] * frameState.cameraUp[1] + col[2] * frameState.cameraUp[2];
    frameState.ballRotationCamera[2][j] = col[0] * frameState.cameraForward[0] + col[1] * frameState.cameraForward[1] + col[2] * frameState.cameraForward[2];
  }
}

void Rotate(const double (*m)[3], const double* v, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
}

void DrawMesh(const Mesh& mesh, const ObjectRecord& e, int paletteIndex) {
  const double* pos = e.ball->pos;
  const double view[3] = {pos[0] - frameState.cameraEye[0], pos[1] - frameState.cameraEye[1], pos[2] - frameState.cameraEye[2]};
  for (int f = 0; f < mesh.faceCount; ++f) {
    double n[3];
    Rotate(frameState.ballRotation, mesh.normals[f], n);
    if (n[0] * view[0] + n[1] * view[1] + n[2] * view[2] < 0) continue;
    const int size = mesh.faceSize[f];
    for (int i = 0; i < size; ++i) {
      double r[3];
      Rotate(frameState.ballRotationCamera, mesh.points[mesh.faces[f][i]], r);
      for (int k = 0; k < 3; ++k) frameState.decalPoints[i][k] = e.camera[k] + r[k];
    }
    ProjectDecalVertices(size);
    SubmitFlatPolygon(frameState.decalVertices, size, paletteIndex);
  }
}

uint32_t* BallSlot(int slot) {
  return frameState.displayListBuffer ? reinterpret_cast<uint32_t*>(frameState.displayListBuffer + BALL_LIST_OFFSET + slot * BALL_LIST_BYTES)
                           : nullptr;
}

}  // namespace

void ProjectDecalVertices(int count) {
  for (int i = 0; i < count && i < kDecalMax; ++i) {
    ScreenVertex& v = frameState.decalVertices[i];
    v = ScreenVertex{};
    v.x = float(frameState.decalPoints[i][0]);
    v.y = float(frameState.decalPoints[i][1]);
    v.z = float(frameState.decalPoints[i][2]);
    ProjectScreenVertex(v);
  }
}

// The look of a ball in flat mode: plain disc, striped or solid, and its disc ramp.
BallLook FlatBallLook(int slot, const TableBall& b) {
  const bool pub = simState.gameType == GAME_EIGHT_BALL && rulesState.eightBallRules == kPubRules;
  const bool snooker = simState.gameType == GAME_SNOOKER;
  if (b.pattern == 1) {
    if (pub || snooker) return {LOOK_PLAIN, kPlainStripedBase};
    return {LOOK_STRIPED, kStripedBase};
  }
  if (slot != 0 && (snooker || (pub && slot != 8))) return {LOOK_PLAIN, snooker ? b.colour : kPubPlainBase};
  // Slots above the meshes that exist show a plain disc in their colour.
  if (slot > 15) return {LOOK_PLAIN, b.colour};
  return {LOOK_SOLID, b.colour};
}

void SetBallDrawMode(int shaded) {
  ballDrawRoutine = shaded ? DrawBallShaded : DrawBallFlat;
}

void DrawBallObject(ObjectRecord& e) {
  const int kind = e.kind & 3;
  if (kind == 0) return;
  if (kind == 2) {
    if (!frameState.cueVisibleF) return;
    SuspendDisplayListRecording();
    if (e.kind & 8) {
      DrawCueCrossing();
      DrawCueSlice();
    } else if (e.kind & 4) {
      DrawCueCrossing();
    } else {
      DrawCueSlice();
    }
    ResumeDisplayListRecording();
    return;
  }
  if (e.ball) ballDrawRoutine(e);
}

void DrawVisibleBalls() {
  int seen = 0;
  for (int i = 0; i < OBJECT_LIST_MAX && seen < frameState.objectCount; ++i) {
    ObjectRecord* e = frameState.objectList[i];
    if (!e || (e->kind & 3) == 0 || (e->kind & 3) == 2) continue;
    ++seen;
    if (!(e->kind & OBJ_OVER_RAIL)) continue;
    // The rail shadow follows the shadows preference like the cloth shadows. From eyes at or
    // below the rail tops the ball comes before the table and its rail shadow is drawn with the
    // section it falls on, after that section's cushion (the section pass).
    if (frameState.cameraEye[1] >= RAIL_TOP_Y) {
      ballDrawRoutine(*e);
    } else {
      if (frameState.ballShadowsF) DrawRailShadow(e->index);
      ballDrawRoutine(*e);
    }
  }
}

void DrawBallShaded(ObjectRecord& e) {
  RndIUnlockFrameBuffer();
  DrawShadedBall(e.index);
  RndILockFrameBuffer();
}

void DrawBallFlat(ObjectRecord& e) {
  const int slot = e.index;
  if (slot < 0 || slot >= BALL_SLOTS || !e.ball) return;
  const TableBall& b = *e.ball;
  const BallLook look = FlatBallLook(slot, b);
  const bool live = (e.kind & OBJ_OVER_RAIL) != 0;
  const bool fresh = frameState.sceneDirtyF || b.changed;
  uint32_t* keptLimit = GetDisplayListLimit();
  if (live) {
    SuspendDisplayListRecording();
  } else if (uint32_t* s = BallSlot(slot)) {
    SetDisplayListWritePos(s);
    SetDisplayListLimit(s + BALL_LIST_BYTES / 4 - 1);
  }
  if (look.look != LOOK_PLAIN && !fresh && !live && BallSlot(slot)) {
    RndIUnlockFrameBuffer();
    DrawBallDisc(e.radius, e.screenX, e.screenY, look.base);
    RndILockFrameBuffer();
    // The frame's own replay goes on where it was after the ball's decals.
    uint32_t* keptReplay = frameState.displayListReplayPos;
    frameState.displayListReplayPos = BallSlot(slot);
    ReplayNextDisplayList();
    frameState.displayListReplayPos = keptReplay;
    SetDisplayListLimit(keptLimit);
    return;
  }
  if (look.look != LOOK_PLAIN) Rotations(b.orient);
  RndIUnlockFrameBuffer();
  DrawBallDisc(e.radius, e.screenX, e.screenY, look.base);
  RndILockFrameBuffer();
  if (look.look == LOOK_STRIPED) {
    DrawMesh(bandMesh, e, (b.colour + 15) & 255);
    if (frameState.ballNumbersF && slot >= 1 && slot <= 15) DrawMesh(numberMesh[slot], e, kNumberIndex);
  } else if (look.look == LOOK_SOLID) {
    if (slot == 0) DrawMesh(markMesh, e, sceneLinks.cueBlocked && sceneLinks.cueBlocked() ? kMarkBlockedIndex : kMarkIndex);
    if (slot >= 1 && slot <= 8) DrawMesh(discMesh, e, kDiscIndex);
    if (frameState.ballNumbersF && slot >= 1 && slot <= 15) DrawMesh(numberMesh[slot], e, kNumberIndex);
  }
  if (live)
    ResumeDisplayListRecording();
  else
    EndDisplayList();
  SetDisplayListLimit(keptLimit);
}

void DrawBallDisc(int32_t r, int32_t cx, int32_t cy, int base) {
  if (r <= 0 || !displayState.scanLines) return;
  const int64_t w = int64_t(2) * r * 152 / 256;
  if (w <= 0) return;
  const int64_t K = (int64_t(1) << 25) / w;
  const int64_t r2 = int64_t(r) * r;
  const int width = displayState.viewportWidth, height = displayState.viewportHeight;
  auto shade = [&](int px, int py) {
    const int64_t dx = int64_t(256) * px - cx, dy = int64_t(256) * py - cy;
    return ((dx * dx + dy * dy - r2) / 256) * K / 512;
  };
  auto plot = [&](int px, int py, int64_t s) {
    if (px < 0 || px >= width) return;
    const int index = s >= 0 ? base + 8 - int(s / 8192) : base + 8 + int(-s / 8192);
    displayState.pixelOps.plotPixel(PixelPoint{px, py}, displayState.colorTable[index & 255]);
  };
  auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  const int64_t top = floorDiv(int64_t(cy) - r - 128, 256), bottom = floorDiv(int64_t(cy) + r + 128, 256) + 1;
  const int y0 = int(std::max<int64_t>(0, top)), y1 = int(std::min<int64_t>(height - 1, bottom));
  const int xl = int(floorDiv(int64_t(cx) - r + 128, 256)) - 1, xr = int(floorDiv(int64_t(cx) + r + 128, 256)) + 1;
  const int mid = int(floorDiv(cx, 256));
  for (int y = y0; y <= y1; ++y) {
    int left = -1, right = -1;
    for (int x = xl; x <= mid + 1; ++x) {
      const int64_t s = shade(x, y);
      if (s <= -65536) {
        left = x;
        break;
      }
      if (s < 65536) plot(x, y, s);
    }
    if (left < 0) {
      // A row through the cap: band pixels only, right of where the left walk stopped.
      for (int x = xr; x > mid + 1; --x) {
        const int64_t s = shade(x, y);
        if (s < 65536 && s > -65536) plot(x, y, s);
      }
      continue;
    }
    for (int x = xr; x > left; --x) {
      const int64_t s = shade(x, y);
      if (s <= -65536) {
        right = x;
        break;
      }
      if (s < 65536) plot(x, y, s);
    }
    if (right < 0) right = left;
    int a = std::max(left, 0), b2 = std::min(right, width - 1);
    if (a < width && a <= b2) RndPlotSpan(a, b2, y, displayState.colorTable[(base + 15) & 255]);
  }
}

void SetOverlayOrigin(const double point[3]) { CameraPoint(point, overlayOrigin); }

namespace {

void DrawCameraLine(double* a, double* b, uint32_t colourPair) {
  const double n = frameState.nearPlane;
  if (a[2] < n && b[2] < n) return;
  auto clip = [n](double* out, const double* in) {
    const double t = (in[2] - n) / (in[2] - out[2]);
    out[0] = in[0] + (out[0] - in[0]) * t;
    out[1] = in[1] + (out[1] - in[1]) * t;
    out[2] = n;
  };
  if (a[2] < n) clip(a, b);
  if (b[2] < n) clip(b, a);
  auto project = [](const double* p, int* x, int* y) {
    *x = int(p[0] * frameState.focalLength / p[2] + frameState.viewCentreX);
    *y = int(p[1] * frameState.focalLength / p[2] + frameState.viewCentreY);
  };
  ClipLine line{};
  project(a, &line.x0, &line.y0);
  project(b, &line.x1, &line.y1);
  DrawClippedLine(line, colourPair);
}

}  // namespace

void DrawOverlayLine(const double p0[3], const double p1[3], uint32_t colourPair) {
  double a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    a[k] = overlayOrigin[k] + p0[k];
    b[k] = overlayOrigin[k] + p1[k];
  }
  DrawCameraLine(a, b, colourPair);
}

void DrawWorldLine(const double p0[3], const double p1[3], uint32_t colourPair) {
  double a[3], b[3];
  CameraPoint(p0, a);
  CameraPoint(p1, b);
  DrawCameraLine(a, b, colourPair);
}

void DrawGouraudPolygonAt(const double* centre, const double (*points)[3], int count, const int32_t (*colours)[3]) {
  if (count < 3 || count > kDecalMax) return;
  double c[3];
  CameraPoint(centre, c);
  static int32_t terms[kDecalMax][3];
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < 3; ++k) {
      frameState.decalPoints[i][k] = c[k] + points[i][k];
      terms[i][k] = colours[i][k];
    }
  }
  ProjectDecalVertices(count);
  for (int i = 0; i < count; ++i) frameState.decalVertices[i].attributes = terms[i];
  SubmitGouraudDitherPolygon(frameState.decalVertices, count);
}

void BuildBallMeshes() { BuildMeshes(); }

int NumberGlyphFaceCount(int ball) { return ball >= 1 && ball <= 15 ? numberMesh[ball].faceCount / 2 : 0; }
int NumberGlyphVertexCount(int ball) { return ball >= 1 && ball <= 15 ? numberMesh[ball].vertexCount / 2 : 0; }

void Init3DModels() {
  BuildCushionLines(1);
  BuildMeshes();
  InitCueModel();
  SetTableSizeFactors();
  InitTableDrawGeometry();
}
