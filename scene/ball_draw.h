#pragma once
// Ball drawing: flat discs in coverage shades with decals turned by the ball's orientation, or
// the shaded renderer; the decal meshes; overlay and world lines.
#include <cstdint>

#include "display/render_plugin.h"

struct ObjectRecord;
struct TableBall;

extern void (*ballDrawRoutine)(ObjectRecord& entry);
// The decal point buffer (camera space) and its projections, shared with the shadows.
constexpr int DECAL_POINT_MAX = 30;

void DrawBallObject(ObjectRecord& entry);
void DrawBallShaded(ObjectRecord& entry);
void DrawBallFlat(ObjectRecord& entry);
void DrawBallDisc(int32_t radius, int32_t centreX, int32_t centreY, int rampBase);
void DrawWorldLine(const double p0[3], const double p1[3], uint32_t colourPair);
void BuildBallMeshes();
// Counts of the decal meshes (tests).
int NumberGlyphFaceCount(int ball);
int NumberGlyphVertexCount(int ball);
void ProjectDecalVertices(int count);

enum BallLookKind { LOOK_PLAIN, LOOK_STRIPED, LOOK_SOLID };
struct BallLook {
  BallLookKind look;
  int base;  // first palette entry of the disc's shade ramp
};
BallLook FlatBallLook(int slot, const TableBall& ball);
