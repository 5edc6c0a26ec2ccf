/*
 * Checks the collision mesh that SetupTable leaves in tableState.tablePieces for pool, snooker and
 * carom tables. Some tests compare known figures and the symmetry between pieces, others test
 * rules that the faces must keep on the tables they loop over. The snooker test also asks the
 * rounded-jaw functions for normals and tangents at a ball. Contact codes number the pieces from
 * one, so a code made with piece 10 refers to tablePieces[9].
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/snooker_mesh.h"
#include "core_fixture.h"
#include "core/core_state.h"

namespace {
void Sub(const double* a, const double* b, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

TEST(TableMesh, PoolPieceFiguresAndMirrors) {
  SetupTable(TABLE_CHAMP_POOL);
  ASSERT_EQ(tableState.tablePieceCount, 12);
  const TablePiece& p9 = tableState.tablePieces[9];
  ASSERT_EQ(p9.vertexCount, 4);
  EXPECT_NEAR(p9.vertices[3][0], 22.2222, 1e-4);
  EXPECT_NEAR(p9.vertices[3][1], -0.125, 1e-4);
  EXPECT_NEAR(p9.vertices[3][2], 41.2999, 1e-4);
  EXPECT_NEAR(p9.faces[9].normal[0], -0.7893, 1e-4);
  EXPECT_NEAR(p9.faces[9].normal[1], 0.0, 1e-12);
  EXPECT_NEAR(p9.faces[9].normal[2], 0.6140, 1e-4);
  const TablePiece& p6 = tableState.tablePieces[6];
  for (int v = 0; v < 4; ++v) {
    // Piece 6 is piece 9 turned by half a turn: x and z change sign while y stays. Changing a sign
    // loses no bits, so exact equality is right here.
    EXPECT_EQ(p6.vertices[v][0], -p9.vertices[v][0]);
    EXPECT_EQ(p6.vertices[v][1], p9.vertices[v][1]);
    EXPECT_EQ(p6.vertices[v][2], -p9.vertices[v][2]);
  }
  const TablePiece& p2 = tableState.tablePieces[2];
  const TablePiece& p3 = tableState.tablePieces[3];
  EXPECT_EQ(p2.mirror, 1);
  for (int f = 0; f < p3.faceCount; ++f) {
    const int n = p3.faces[f].vertexCount;
    // A reflection in x turns the winding round, so the mirrored face lists its corners backwards
    // to stay in step with its normal. In a face of four corners, corner 0 of piece 2 matches
    // corner 3 of piece 3.
    for (int k = 0; k < n; ++k) EXPECT_EQ(p2.faces[f].vertices[k][0], -p3.faces[f].vertices[n - 1 - k][0]);
  }
  EXPECT_NEAR(p3.faces[0].normal[0], -0.1321, 1e-4);
  EXPECT_NEAR(p3.faces[0].normal[1], -0.9912, 1e-4);
  EXPECT_NEAR(p2.faces[0].normal[0], 0.1321, 1e-4);
  // These two codes sit on either side of the border: 7 is index 6, a pocket piece, and 6 is index
  // 5, which is not.
  EXPECT_EQ(IsPocketPieceCode(nullptr, nullptr, MakeMeshCode(7, 1, MESH_KIND_VERTEX)), 1);
  EXPECT_EQ(IsPocketPieceCode(nullptr, nullptr, MakeMeshCode(6, 1, MESH_KIND_VERTEX)), 0);
}

TEST(TableMesh, EveryFaceIsPlanarConvexAndWoundWithItsNormal) {
  for (int kind : {TABLE_CHAMP_POOL, TABLE_SNOOKER, TABLE_BAR_POOL, TABLE_BILLIARDS}) {
    SetupTable(kind);
    for (int p = 0; p < tableState.tablePieceCount; ++p) {
      const TablePiece& piece = tableState.tablePieces[p];
      for (int f = 0; f < piece.faceCount; ++f) {
        const PieceFace& face = piece.faces[f];
        EXPECT_NEAR(Length3(face.normal), 1.0, 1e-9);
        const int n = face.vertexCount;
        for (int k = 0; k < n; ++k) {
          double d[3];
          // Each corner's offset from corner 0 must have no component along the normal, which
          // keeps the whole face in one plane.
          Sub(face.vertices[k], face.vertices[0], d);
          EXPECT_NEAR(Dot3(d, face.normal), 0.0, 1e-6) << "kind " << kind << " piece " << p << " face " << f;
          double e1[3], e2[3], c[3];
          // Two edges in a row must turn the same way round as the normal, which shows both
          // convexity and winding. The indices wrap, so in a face of four corners k = 3 uses
          // corners 3, 0 and 1. The small negative limit allows for corners in a straight line.
          Sub(face.vertices[(k + 1) % n], face.vertices[k], e1);
          Sub(face.vertices[(k + 2) % n], face.vertices[(k + 1) % n], e2);
          Cross3(e1, e2, c);
          EXPECT_GE(Dot3(c, face.normal), -1e-9) << "kind " << kind << " piece " << p << " face " << f;
        }
      }
    }
  }
}

TEST(TableMesh, VariantTwoMovesOnlyTheOuterTopEdges) {
  SetupTable(TABLE_CHAMP_POOL);
  TablePiece copy[12];
  // Each piece has room for 64 edges of two ends with three coordinates, so edgeCount must not go
  // above 64.
  static double edges[12][64][2][3];
  for (int p = 0; p < 12; ++p) {
    copy[p] = tableState.tablePieces[p];
    // The ends are copied out before the rebuild, because BuildCollisionMesh writes its result to
    // the same tablePieces.
    for (int e = 0; e < copy[p].edgeCount; ++e) std::memcpy(edges[p][e], tableState.tablePieces[p].edges[e].ends, sizeof edges[p][e]);
  }
  BuildCollisionMesh(TABLE_CHAMP_POOL, 2);
  for (int p = 0; p < 12; ++p) {
    for (int e = 0; e < copy[p].edgeCount; ++e) {
      const bool same = std::memcmp(edges[p][e], tableState.tablePieces[p].edges[e].ends, sizeof edges[p][e]) == 0;
      // Edge 0 of pieces 0 to 5 must have moved and all the others must be the same to the last
      // bit, so a change that is missing fails as surely as one too many.
      EXPECT_EQ(same, !(p < 6 && e == 0)) << p << " " << e;
    }
  }
}

TEST(TableMesh, CaromTableHasFourPiecesWithoutVertices) {
  SetupTable(TABLE_BILLIARDS);
  ASSERT_EQ(tableState.tablePieceCount, 4);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(tableState.tablePieces[p].vertexCount, 0);
    EXPECT_EQ(IsPocketPieceCode(nullptr, nullptr, MakeMeshCode(p + 1, 1, MESH_KIND_FACE)), 0);
  }
}

TEST(SnookerMesh, ArcEndPointsAndRoundedJawQueries) {
  SetupTable(TABLE_SNOOKER);
  const TableDims& g = tableState.tableGeometry;
  const double W = g.tableHalfWidth, L = g.tableHalfLength;
  const TablePiece& corner = tableState.tablePieces[9];  // +x +z, unmirrored
  ASSERT_EQ(corner.faceCount, 22);
  ASSERT_EQ(corner.edgeCount, 36);
  ASSERT_EQ(corner.vertexCount, 16);
  EXPECT_EQ(corner.vertices[0][0], W - g.cornerPocketOpening);
  EXPECT_EQ(corner.vertices[0][2], L);
  EXPECT_EQ(corner.vertices[7][0], W - g.cornerJawBack);
  EXPECT_EQ(corner.vertices[7][1], -g.railTopHeight);
  EXPECT_EQ(corner.vertices[7][2], L + g.railWidth);
  const TablePiece& side = tableState.tablePieces[11];
  ASSERT_EQ(side.faceCount, 34);
  ASSERT_EQ(side.edgeCount, 59);
  ASSERT_EQ(side.vertexCount, 28);
  EXPECT_EQ(side.vertices[13][0], W + g.railWidth);
  EXPECT_EQ(side.vertices[13][2], g.sideJawBack);

  // A ball at a vertical edge of corner arc B gets the horizontal normal from the arc's centre.
  const double centre[2] = {W + g.cornerJawRadius, L - g.cornerPocketOpening};
  // The ball's centre is about 0.85 from the vertex in the plane, less than its radius of 1, so it
  // reaches the edge.
  BallState ball = RestingBall(corner.vertices[10][0] - 0.8, corner.vertices[10][2] - 0.3);
  // The 9s cannot belong to a unit normal, so a component that the call leaves unwritten would
  // show.
  double normal[3] = {9, 9, 9};
  ASSERT_TRUE(RoundJawEdgeNormal(&ball, normal, MakeMeshCode(10, 31, MESH_KIND_EDGE)));
  // The expected normal points from the arc's centre to the ball. The 0.02 allowed below leaves
  // room for a small difference from that direction.
  double want[3] = {ball.pos[0] - centre[0], 0.0, ball.pos[2] - centre[1]};
  Normalize3(want);
  EXPECT_NEAR(normal[0], want[0], 0.02);
  EXPECT_NEAR(normal[2], want[2], 0.02);
  EXPECT_EQ(normal[1], 0.0);
  // The same query on the mirrored piece answers the mirrored normal.
  BallState mirrored = ball;
  // Only x changes sign, and the code goes from piece 10 to piece 9, its mirror image. The normal
  // must then differ in the sign of x alone.
  mirrored.pos[0] = -ball.pos[0];
  double mn[3];
  ASSERT_TRUE(RoundJawEdgeNormal(&mirrored, mn, MakeMeshCode(9, 31, MESH_KIND_EDGE)));
  EXPECT_DOUBLE_EQ(mn[0], -normal[0]);
  EXPECT_DOUBLE_EQ(mn[2], normal[2]);
  // Rim edges are left alone.
  double rim[6] = {1, 2, 3, 4, 5, 6};
  RoundJawTangentEdge(&ball, rim, MakeMeshCode(10, 3, MESH_KIND_EDGE));
  EXPECT_EQ(rim[0], 1.0);
  EXPECT_EQ(rim[5], 6.0);
  // The same edge makes the normal query return false, so both functions agree that edge 3 is not
  // rounded.
  EXPECT_FALSE(RoundJawEdgeNormal(&ball, normal, MakeMeshCode(10, 3, MESH_KIND_EDGE)));
  // A top edge of an arc becomes the tangent segment at the ball, perpendicular to the radius.
  double top[6] = {0, 0, 0, 0, 0, 0};
  RoundJawTangentEdge(&ball, top, MakeMeshCode(10, 14, MESH_KIND_EDGE));
  double dir[3] = {top[3] - top[0], 0.0, top[5] - top[2]};
  Normalize3(dir);
  // A tangent is perpendicular to the radius, so its dot product with the normal found above must
  // be close to zero.
  EXPECT_NEAR(dir[0] * want[0] + dir[2] * want[2], 0.0, 0.05);
  EXPECT_EQ(top[1], -g.railTopHeight);
}
}  // namespace
