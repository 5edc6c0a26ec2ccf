#pragma once
// The table's collision mesh for airborne balls.
#include <cstdint>

#include "core/motion.h"

struct PieceFace {
  double normal[3];       // unit, from the face toward the ball
  int32_t vertexCount;
  double (*vertices)[3];  // convex planar polygon
};

struct PieceEdge {
  double ends[2][3];
};

struct TablePiece {
  int32_t mirror;         // 0 template, 1 x negated, 2 z negated, 4 both
  int32_t faceCount, edgeCount, vertexCount;
  int32_t pieceNumber;    // index in its set; an EventCode carries it plus 1
  int32_t templateIndex;  // 0 long cushion, 1 end cushion, 2 corner pocket, 3 side pocket
  PieceFace* faces;
  PieceEdge* edges;
  double (*vertices)[3];
};

constexpr int GEOMETRY_POOL_BYTES = 0xAFFF;
constexpr int POOL_PIECE_CNT = 12;
constexpr int CAROM_PIECE_CNT = 4;

int AllocTableGeometry();
void FreeTableGeometry();
// Returns 1 when built, 0 when there is no pool or the mesh does not fit it.
int BuildCollisionMesh(int tableKind, int meshVariant);
int IsPocketPieceCode(const BallState* state, const double* vertex, int32_t code);
