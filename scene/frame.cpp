// Frame composition: a full redraw recorded into the display list, or a replay of it with the
// moving parts drawn live between its segments; overlays; the call-shot picture; the palette's
// ball shading ramps and the cloth colour.
#include "scene/frame.h"

#include <cmath>

#include "core/motion.h"
#include "core/table_kind.h"
#include "display/gfx.h"
#include "display/status.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "scene/view.h"
#include "scene/clip.h"
#include "scene/display_list.h"
#include "display/pixel_ops.h"
#include "display/renderer.h"
#include "host/host.h"
#include "opponent/opponent_services.h"
#include "scene/scene_links.h"
#include "scene/scene_services.h"
#include "scene/scene_local.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "host/host_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"

// Draws a frame in one of two ways, chosen by sceneDirtyF. DrawFullScene draws the whole scene and
// records the static parts as display-list segments; ReplayScene plays those segments back and
// draws balls, shadows and markings live between them. The flags markingsDrawnF and
// cuePiecesDrawnF tell the replay which segments exist, so a change to one path needs its match in
// the other. Picking projects world points through the same camera state, and the palette
// functions supply the colours.
int32_t spotMarkColours[10][3] = {};

// Row i fills palette entries 96 + 16 * i onward, so the nine rows cover 96 to 239. Row 0 is black
// and its ramp therefore holds darkened cloth shades.
const uint8_t poolBallColors[BALL_RAMP_COUNT][3] = {{0, 0, 0},     {0, 0, 200},   {0, 120, 100},
                                                    {252, 132, 0}, {220, 0, 0},   {164, 0, 164},
                                                    {180, 200, 0}, {120, 72, 28}, {240, 240, 240}};
const uint8_t snookerBallColors[BALL_RAMP_COUNT][3] = {{0, 0, 0},       {0, 80, 252},  {32, 108, 0},
                                                       {0, 0, 0},       {180, 0, 0},   {220, 160, 160},
                                                       {180, 200, 0},   {100, 88, 0},  {240, 240, 240}};
const uint8_t (*ballColorSet)[3] = poolBallColors;

namespace {

// World y grows downward: the cloth is at 1, ball centres are at 0 and the rail top is higher
// still, so EyeY() >= kClothY means an eye level with the cloth or below it.
constexpr double kRailTopY = -0.36283874511719;
constexpr double kClothY = 1.0;
constexpr double kRoomHalf = 130.0;
constexpr double kRoomTop = -117.0;
constexpr int kPubRules = 2;
constexpr int kCaromTable = 4;
constexpr int kSnookerTable = 2;
// Entry 104 in both bytes. It is step 9 of ramp 0 (96 + 9 - 1), so the lines change with the
// cloth.
constexpr int kLineColour = 104 | (104 << 8);
constexpr int kViewPointColour = 108;
constexpr int kClothEntry = 22;
constexpr int kRampSteps = 16;
constexpr int kRingSegments = 20;

// Cloth tables: per colour choice (green, tan, red, cyan) the RGB of the four cloth entries.
const int kClothEntries[4] = {22, 17, 18, 27};
const uint8_t kClothColours[4][4][3] = {
    {{0, 124, 32}, {172, 148, 108}, {172, 0, 0}, {0, 132, 132}},
    {{0, 144, 40}, {152, 132, 96}, {152, 0, 0}, {0, 164, 164}},
    {{0, 116, 28}, {124, 104, 80}, {124, 0, 0}, {0, 116, 116}},
    {{0, 132, 36}, {140, 120, 88}, {140, 0, 0}, {0, 132, 132}}};

// The scene list starts after 23 shadow slots of 4096 bytes (up to 0x17000) and 23 ball lists of
// 2048 bytes (up to 0x22800); a larger slot size needs new offsets.
uint32_t* SceneListStart() {
  return frameState.displayListBuffer ? reinterpret_cast<uint32_t*>(frameState.displayListBuffer + SCENE_LIST_OFFSET) : nullptr;
}
uint32_t* BufferEnd() {
  return frameState.displayListBuffer ? reinterpret_cast<uint32_t*>(frameState.displayListBuffer + DISPLAY_LIST_BUFFER_BYTES) : nullptr;
}

double EyeY() { return frameState.cameraEye[1]; }

void BeginFrameList() {
  StartDisplayListRecording();
  uint32_t* start = SceneListStart();
  frameState.displayListReplayPos = start;
  SetDisplayListWritePos(start);
  SetDisplayListLimit(BufferEnd());
  // The old end would be stale during a new recording; on a clean frame it must stay, since it
  // bounds the replay.
  if (frameState.sceneDirtyF) SetDisplayListReplayEnd(nullptr);
}

void Overlay(const double (*points)[3], int a, int b, uint32_t colourPair) {
  DrawOverlayLine(points[a], points[b], colourPair);
}

void DrawSpotMarks() {
  if (EyeY() >= kClothY) return;
  const double (*circle)[3] = cameraSpotCircle;
  auto spot = [&](double x, double z) {
    const double centre[3] = {x, kClothY, z};
    DrawGouraudPolygonAt(centre, circle, 10, spotMarkColours);
  };
  if (simState.gameType == GAME_SNOOKER) {
    for (int i = 1; i <= 6; ++i) spot(rulesState.rackLayouts[GAME_SNOOKER].pos[i][0], rulesState.rackLayouts[GAME_SNOOKER].pos[i][1]);
  } else if (IsCaromGame(simState.gameType)) {
    for (int i = 0; i <= 2; ++i) spot(rulesState.rackLayouts[GAME_THREE_CUSHION].pos[i][0], rulesState.rackLayouts[GAME_THREE_CUSHION].pos[i][1]);
    // World lengths are in ball radii: with a radius of 1.25 inches, 8 inches become 6.4 units.
    spot(-8.0 / tableState.tableGeometry.ballRadiusInches, -tableState.tableGeometry.tableHalfLength / 2);
    spot(0.0, 0.0);
  }
}

void DrawTableLines() {
  if (EyeY() >= kClothY) return;
  const double origin[3] = {0.0, 0.0, 0.0};
  SetOverlayOrigin(origin);
  const double (*p)[3] = cameraMarkingPoints;
  const int count = frameState.markingPointCount;
  const bool carom = IsCaromGame(simState.gameType);
  const bool pub = simState.gameType == GAME_EIGHT_BALL && rulesState.eightBallRules == kPubRules;
  auto line = [&](int a, int b) {
    if (b < count) Overlay(p, a, b, kLineColour);
  };
  if (!carom && !pub) line(0, 1);
  if (rulesState.playMode == PLAY_TRICK_SHOTS && simState.gameType != GAME_SNOOKER) {
    line(2, 3);
    line(4, 5);
    line(6, 7);
    if (tableState.tableKind == kCaromTable) {
      line(0, 1);
      for (int i = 8; i + 1 < 20; i += 2) line(i, i + 1);
    }
  }
  if ((rulesState.playMode == PLAY_TRICK_SHOTS || simState.gameType == GAME_STRAIGHT_POOL) && !carom) {
    Overlay(cameraRackOutline, 0, 1, kLineColour);
    Overlay(cameraRackOutline, 0, 2, kLineColour);
    Overlay(cameraRackOutline, 2, 1, kLineColour);
  }
  // Twenty points give nineteen strokes; the pub game adds the one from point 19 back to 0, while
  // snooker leaves the arc open.
  if (simState.gameType == GAME_SNOOKER || pub) {
    for (int i = 0; i + 1 < 20; ++i) Overlay(cameraArcPoints, i, i + 1, kLineColour);
    if (simState.gameType != GAME_SNOOKER) Overlay(cameraArcPoints, 19, 0, kLineColour);
  }
}

void DrawViewPointCross() {
  const double origin[3] = {0.0, 0.0, 0.0};
  SetOverlayOrigin(origin);
  Overlay(cameraPlacementSquare, 0, 1, kViewPointColour);
  Overlay(cameraPlacementSquare, 2, 3, kViewPointColour);
}

void DrawAimCross() {
  const double origin[3] = {0.0, 0.0, 0.0};
  SetOverlayOrigin(origin);
  // Multiplying by 0x0101 copies the index into both bytes: base 0 gives 10, or 0x0A0A, the entry
  // BuildShadeRamps sets to pure green.
  uint32_t pair = uint32_t((frameState.paletteBase + 10) & 255) * 0x0101u;
  for (int i = 0; i < 6; i += 2) Overlay(cameraAimCross, i, i + 1, pair);
}

void DrawFullScene() {
  frameState.markingsDrawnF = 0;
  frameState.cuePiecesDrawnF = 0;
  RndILockFrameBuffer();
  SetDrawingPrecision();
  DrawScene();
  RndIUnlockFrameBuffer();
  EndDisplayList();
  if (EyeY() <= kClothY && frameState.placementMarkerF) DrawAimCross();
  RestoreDefaultPrecision();
}

// Each ReplayNextDisplayList plays one segment and leaves the position at the next, so these calls
// must match the recording's EndDisplayList calls in order. Balls go in after the first segment
// when the eye is at or below the rail top, otherwise before the last.
void ReplayScene() {
  RndILockFrameBuffer();
  SetDrawingPrecision();
  ReplayNextDisplayList();
  if (EyeY() >= kRailTopY) DrawVisibleBalls();
  ReplayNextDisplayList();
  if (frameState.markingsDrawnF) {
    if (frameState.ballShadowsF) DrawBallShadows();
    if (frameState.showMarkingsF) DrawSpotMarks();
    RndIUnlockFrameBuffer();
    if (frameState.viewPointMarkerF) DrawViewPointCross();
    if (frameState.showMarkingsF) DrawTableLines();
    RndILockFrameBuffer();
    ReplayNextDisplayList();
  }
  if (frameState.cuePiecesDrawnF) {
    StartDisplayListRecording();
    DrawTableSectionPass();
    StopDisplayListRecording();
    ReplayNextDisplayList();
  }
  if (EyeY() < kRailTopY) DrawVisibleBalls();
  ReplayNextDisplayList();
  RestoreDefaultPrecision();
  RndIUnlockFrameBuffer();
  if (frameState.placementMarkerF) DrawAimCross();
}

// The frame, with or without the present at the end.
void ComposeFrame(bool present) {
  if (!frameState.drawBackground || EyeOutsideRoom()) GfxClearView(SURF_BACK, 0, 0);
  int swapped = ShowPreSearchBalls();
  BeginFrameList();
  if (frameState.sceneDirtyF) frameState.displayListOverflowF = 0;
  // Comes before BuildObjectList, which spreads the cue slices between the tip and butt found
  // here.
  if (frameState.cueVisibleF) UpdateCueFrameGeometry();
  BuildObjectList();
  SortObjectList();
  BuildBallShadows();
  // SortObjectList can turn a clean frame dirty when the cue comes over another pocket, so this
  // test has to follow it.
  if (!frameState.sceneDirtyF) StopDisplayListRecording();
  // Without a surface sceneDirtyF keeps its value, so a full redraw that was due is left for a
  // later frame.
  if (!GfxGetSurface(SURF_BACK, 1)) {
    if (swapped) RestoreSearchBalls();
    return;
  }
  SetBallRendererView();
  if (frameState.sceneDirtyF) {
    DrawFullScene();
    SetDisplayListReplayEnd(GetDisplayListWritePos());
  } else {
    ReplayScene();
  }
  StopDisplayListRecording();
  if (EyeY() < 0.0 && sceneLinks.drawShotPathPreview) sceneLinks.drawShotPathPreview();
  if (present) {
    GfxReleaseSurface();
    StatusCopyToBackBuffer();
  } else {
    GfxReleaseSurfaceNoShow();
  }
  if (sceneLinks.chatCopyAfterFlip) sceneLinks.chatCopyAfterFlip();
  // A recording that did not fit (or had no buffer) cannot be replayed: draw in full again.
  frameState.sceneDirtyF = (frameState.displayListOverflowF || !frameState.displayListBuffer) ? 1 : 0;
  if (swapped) RestoreSearchBalls();
}

// Overwrites the shared transformPoint, the input of TransformToCamera, so a value another caller
// left there is lost.
void ProjectWorld(double x, double y, double z, int out[2]) {
  frameState.transformPoint[0] = x - frameState.cameraEye[0];
  frameState.transformPoint[1] = y - frameState.cameraEye[1];
  frameState.transformPoint[2] = z - frameState.cameraEye[2];
  double cam[3];
  TransformToCamera(cam);
  ProjectToScreen(cam, out);
}

// The screen radius of a world length at a world point: the distance between the point's
// projection and that of the point moved by the length along the camera's right axis. (A
// length projected on its own, without the eye taken off, degenerates under an overhead view.)
double ProjectedRadius(double x, double y, double z, double length) {
  int a[2], b[2];
  ProjectWorld(x, y, z, a);
  ProjectWorld(x + length * frameState.cameraRight[0], y + length * frameState.cameraRight[1], z + length * frameState.cameraRight[2], b);
  return std::hypot(double(b[0] - a[0]), double(b[1] - a[1]));
}

}  // namespace

void DrawFrame() {
  if (!hostState.fAppActive) return;
  ComposeFrame(true);
}

void DrawFrameNoSwap() { ComposeFrame(false); }

int EyeOutsideRoom() {
  const double x = frameState.cameraEye[0], y = frameState.cameraEye[1], z = frameState.cameraEye[2];
  if (x < -kRoomHalf || x > kRoomHalf || z < -kRoomHalf || z > kRoomHalf) return 1;
  if (y < kRoomTop || y > tableState.tableGeometry.floorDepth) return 1;
  return 0;
}

// Ends the current segment, which makes the gap where ReplayScene draws shadows and markings live.
// The frame buffer must be locked on entry: it is released for the lines and locked again before
// returning.
void DrawTableMarkings() {
  EndDisplayList();
  frameState.markingsDrawnF = 1;
  if (frameState.ballShadowsF) {
    // DrawBallShadows leaves the write position inside the shadow slots; without this the rest of
    // the scene would be recorded over them.
    uint32_t* kept = GetDisplayListWritePos();
    DrawBallShadows();
    SetDisplayListWritePos(kept);
  }
  if (frameState.showMarkingsF) DrawSpotMarks();
  RndIUnlockFrameBuffer();
  if (frameState.showMarkingsF) DrawTableLines();
  if (frameState.viewPointMarkerF) DrawViewPointCross();
  RndILockFrameBuffer();
}

// Gives each ball slot 4096 bytes, or 1024 words, and sets the limit to the slot's end so that one
// shadow does not run into the next. The old limit is put back here, but the write position is
// left to the caller.
void DrawBallShadows() {
  if (EyeY() >= kClothY || !frameState.displayListBuffer) return;
  uint32_t* kept = GetDisplayListLimit();
  for (int n = BALL_SLOTS - 1; n >= 0; --n) {
    uint8_t* slot = frameState.displayListBuffer + size_t(n) * SHADOW_SLOT_BYTES;
    SetDisplayListWritePos(reinterpret_cast<uint32_t*>(slot));
    SetDisplayListLimit(reinterpret_cast<uint32_t*>(slot + SHADOW_SLOT_BYTES));
    DrawBallShadow(n);
    EndDisplayList();
  }
  SetDisplayListLimit(kept);
}

// Records over the frame's display list with the cue hidden, so sceneDirtyF stays 1 on both ways
// out and the next frame is drawn and recorded afresh.
void DrawCallShotView(const GfxRect& picture) {
  uint8_t keptCue = frameState.cueVisibleF;
  frameState.cueVisibleF = 0;
  GfxRect local{0, 0, picture.height, picture.width};
  DDClearScreen(SURF_BACK, 0, 0);
  frameState.sceneDirtyF = 1;
  BeginFrameList();
  BuildObjectList();
  SortObjectList();
  BuildBallShadows();
  if (!GfxGetSurface(SURF_BACK, 0)) {
    frameState.cueVisibleF = keptCue;
    return;
  }
  DDSetPresentRect(local);
  SetBallRendererView();
  DrawFullScene();
  StopDisplayListRecording();
  if (rulesState.calledBall != -1) DrawSelectionRing(rulesState.calledBall);
  GfxReleaseSurfaceNoShow();
  int keptFull = displayState.fullScreen;
  displayState.fullScreen = 1;
  if (displayState.DDCanBlitFromFrontBufferF)
    DDCopyBackToFrontAt(local, picture.x, picture.y);
  else
    DDBlitToGDI(GfxRect{picture.x, picture.y, picture.height, picture.width}, 0, 0);
  displayState.fullScreen = keptFull;
  frameState.cueVisibleF = keptCue;
  frameState.sceneDirtyF = 1;
}

// Returns the first hit in slot order, not the nearest: balls 1 to 22, then the pockets as 23 to
// 28, which keeps the two ranges apart. Slot 0 cannot be picked.
int PickBallOrPocket(int x, int y) {
  for (int i = 1; i <= 22 && i < BALL_SLOTS; ++i) {
    if (simState.balls[i].phase == PHASE_OFF_TABLE) continue;
    const double bx = simState.balls[i].pos[0], bz = simState.balls[i].pos[2];
    const long long rb = static_cast<long long>(ProjectedRadius(bx, 0.0, bz, 1.0));
    int p[2];
    ProjectWorld(bx, 0.0, bz, p);
    // Widened because a far-off projection overflows 32 bits when squared: 100000 squared is
    // 10000000000.
    long long dx = p[0] - x, dy = p[1] - y;
    if (rb > 0 && dx * dx + dy * dy < rb * rb) return i;
  }
  for (int k = 0; k < 6; ++k) {
    const double* c = tableState.cushionLines.predictPocketCentres[k];
    const long long rp = static_cast<long long>(ProjectedRadius(c[0], c[1], c[2], tableState.tableGeometry.pocketRadius));
    int p[2];
    ProjectWorld(c[0], c[1], c[2], p);
    long long dx = p[0] - x, dy = p[1] - y;
    if (rp > 0 && dx * dx + dy * dy < rp * rp) return PICK_FIRST_POCKET + k;
  }
  return PICK_NOTHING;
}

// Twenty chords of 18 degrees stand in for each circle. Four rings are drawn, at -1, 0, 1 and 2
// pixels from the ball's radius, the inner one in its own colour.
void DrawSelectionRing(int ball) {
  if (ball < 0 || ball > 22 || ball >= BALL_SLOTS) return;
  const double r = ProjectedRadius(simState.balls[ball].pos[0], 0.0, simState.balls[ball].pos[2], 1.0);
  int centre[2];
  ProjectWorld(simState.balls[ball].pos[0], 0.0, simState.balls[ball].pos[2], centre);
  struct Ring {
    double delta;
    uint32_t pair;
  } rings[] = {{0, 234 | (234 << 8)}, {-1, 111 | (111 << 8)}, {1, 234 | (234 << 8)}, {2, 234 | (234 << 8)}};
  for (const Ring& ring : rings) {
    double rr = r + ring.delta;
    for (int i = 0; i < kRingSegments; ++i) {
      double a0 = 2.0 * M_PI * i / kRingSegments, a1 = 2.0 * M_PI * (i + 1) / kRingSegments;
      ClipLine l{centre[0] + int(rr * std::cos(a0)), centre[1] + int(rr * std::sin(a0)),
                 centre[0] + int(rr * std::cos(a1)), centre[1] + int(rr * std::sin(a1))};
      DrawClippedLine(l, ring.pair);
    }
  }
}

void BuildShadeRamps() {
  ballColorSet = simState.gameType == GAME_SNOOKER ? snookerBallColors : poolBallColors;
  const int clothIndex = frameState.paletteBase + kClothEntry;
  for (int i = 0; i < BALL_RAMP_COUNT; ++i) {
    const uint8_t* c = ballColorSet[i];
    for (int k = 1; k <= kRampSteps; ++k) {
      uint8_t* out = displayState.paletteRGB[BALL_RAMP_FIRST + kRampSteps * i + k - 1];
      for (int ch = 0; ch < 3; ++ch) {
        double cc = c[ch], ll = clothIndex < 256 ? displayState.paletteRGB[clothIndex][ch] : 0;
        // The root is four times the channel, so adding 2 and shifting by 2 rounds it back. Ball
        // 200 over cloth 32 gives sqrt(4 * 40000 + 12 * 1024) = 415 at k = 4, stored as 104; k =
        // 16 gives 800 and the pure 200. The largest root, 1020, still fits a byte as 255.
        out[ch] = uint8_t((int(std::trunc(std::sqrt(k * cc * cc + (kRampSteps - k) * ll * ll))) + 2) >> 2);
      }
    }
  }
  // Entry 143 is the last step of ramp 2 (96 + 32 + 15), so this follows the loop. In the pool set
  // its green is 120, which gives 150.
  displayState.paletteRGB[17][0] = uint8_t(int(1.25 * displayState.paletteRGB[57][2]) & 255);
  displayState.paletteRGB[17][1] = uint8_t(int(1.25 * displayState.paletteRGB[143][1]) & 255);
  displayState.paletteRGB[17][2] = uint8_t(int(1.25 * displayState.paletteRGB[58][1]) & 255);
  if (frameState.paletteBase + 10 < 256) {
    displayState.paletteRGB[frameState.paletteBase + 10][0] = 0;
    displayState.paletteRGB[frameState.paletteBase + 10][1] = 255;
    displayState.paletteRGB[frameState.paletteBase + 10][2] = 0;
  }
  DDSetPaletteEntries(0, 255, displayState.paletteRGB);
}

void ApplyClothColor() {
  const int variant = frameState.shadedTable && displayState.bitsPerPixel > 8 ? 1 : 0;
  (void)variant;  // both variants hold the same values
  const int colour = frameState.tableColor >= 0 && frameState.tableColor < 4 ? frameState.tableColor : 0;
  for (int e = 0; e < 4; ++e) {
    int index = frameState.paletteBase + kClothEntries[e];
    if (index < 0 || index > 255) continue;
    for (int ch = 0; ch < 3; ++ch) displayState.paletteRGB[index][ch] = kClothColours[e][colour][ch];
  }
  // Comes after the cloth entries, which the ramps blend with, and before the spot colours, which
  // read entry 104 out of ramp 0.
  BuildShadeRamps();
  const int widths[3] = {displayState.displayPixelFormat.redWidth, displayState.displayPixelFormat.greenWidth, displayState.displayPixelFormat.blueWidth};
  for (int i = 0; i < 10; ++i)
    for (int ch = 0; ch < 3; ++ch) {
      // Modes above 8 bits cut the channel to the pixel format's width: 200 in 5 bits becomes 25,
      // stored as 25 * 65536. In 8-bit modes nothing is cut.
      int width = displayState.bitsPerPixel > 8 ? widths[ch] : 8;
      spotMarkColours[i][ch] = int32_t((displayState.paletteRGB[104][ch] >> (8 - width)) << 16);
    }
  if (displayState.bitsPerPixel > 8) {
    SetClothPolygonColor(frameState.paletteBase + kClothEntry);
    RebuildClothLighting();
  }
}

// Goes by table kind and moves just the pointer; BuildShadeRamps sets it again from the game type.
void SelectBallColorSet(int kind) { ballColorSet = kind == kSnookerTable ? snookerBallColors : poolBallColors; }
