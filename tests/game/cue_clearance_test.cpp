#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/core.h"
#include "game/cue_clearance.h"
#include "game/game.h"
#include "opponent/opponent.h"
#include "rules/rules.h"
#include "scene/scene_model.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "opponent/opponent_state.h"
#include "scene/scene_state.h"

namespace {

// A rectangle of scene polygon in x [x0, x1], z [z0, z1] at height y, held by a plain leaf
// (slot 1) and optionally shown through an instance leaf (slot 2) of a chosen kind.
struct FakeScene {
  double vertices[4][3];
  double normals[1][3] = {{0.0, -1.0, 0.0}};
  int16_t indices[4] = {0, 1, 2, 3};
  SceneVertexList list{};
  ScenePlaneList planes{};
  ScenePolygon sourcePolygon{};
  ScenePolygon instancePolygon{};
  BspLeaf leaves[3]{};

  FakeScene(double x0, double x1, double z0, double z1, double y) {
    const double v[4][3] = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) vertices[i][k] = v[i][k];
    list.count = 4;
    list.vertices = vertices;
    planes.count = 1;
    planes.normals = normals;
    sourcePolygon.count = 4;
    sourcePolygon.indices = indices;
    instancePolygon.count = 4;
    for (int s = 1; s < 3; ++s) {
      leaves[s].polygonCount = 1;
      leaves[s].planeList = &planes;
    }
    leaves[1].vertexList = &list;
    leaves[1].polygons = &sourcePolygon;
    leaves[2].polygons = &instancePolygon;
    leaves[2].neighbour = 1;
  }
  // Lists the plain leaf's polygon.
  void ListPlain() {
    sceneModel.bspLeaves = leaves;
    sceneModel.bspLeafCount = 2;
    sceneModel.cuePolygonList[0] = CuePolygonEntry{&leaves[1], 0};
    sceneModel.cuePolygonCount = 1;
  }
  // Lists the instance's polygon: kind 3..7, offset by origin.
  void ListInstance(int kind, double ox, double oz) {
    leaves[2].flags = uint8_t(kind);
    leaves[2].origin[0] = ox;
    leaves[2].origin[2] = oz;
    sceneModel.bspLeaves = leaves;
    sceneModel.bspLeafCount = 2;
    sceneModel.cuePolygonList[0] = CuePolygonEntry{&leaves[2], 0};
    sceneModel.cuePolygonCount = 1;
  }
};

class CueClearanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLeaves = sceneModel.bspLeaves;
    savedLeafCount = sceneModel.bspLeafCount;
    savedPolygonCount = sceneModel.cuePolygonCount;
    sceneModel.cuePolygonCount = 0;
    for (int i = 0; i < BALL_SLOTS; ++i) {
      simState.balls[i] = TableBall{};
      simState.balls[i].phase = PHASE_OFF_TABLE;
      simState.balls[i].pos[0] = simState.balls[i].pos[2] = OFF_TABLE_MARK;
      opponentState.aiBallPositions[i][0] = opponentState.aiBallPositions[i][1] = OFF_TABLE_MARK;
    }
    Place(0, cueX, cueZ);
    matchState = MatchState{};
    // The cue lies toward -z from the cue ball: the shot goes toward +z.
    matchState.aimDirection[0] = 0.0;
    matchState.aimDirection[2] = -1.0;
    matchState.cueDistance = 1.0;
  }
  void TearDown() override {
    sceneModel.bspLeaves = savedLeaves;
    sceneModel.bspLeafCount = savedLeafCount;
    sceneModel.cuePolygonCount = savedPolygonCount;
  }
  static void Place(int b, double x, double z) {
    simState.balls[b].phase = PHASE_REST;
    simState.balls[b].pos[0] = x;
    simState.balls[b].pos[1] = 0.0;
    simState.balls[b].pos[2] = z;
  }
  // The players' lift from the match state's aim at elevation e.
  static double PlayerLift(double e) {
    PlannedStroke s{};
    s.elevation = e;
    s.aimX = matchState.aimDirection[0];
    s.aimZ = matchState.aimDirection[2];
    s.tipX = matchState.tipOffsetX;
    s.tipY = matchState.tipOffsetY;
    LiftCueToClear(&s, 0.0, 0);
    return s.elevation;
  }
  static int CollidesAt(double e) {
    matchState.cueElevation = e;
    return CueStickCollides();
  }

  // Away from the table's centre, so that nothing works only for a cue through the origin.
  static constexpr double cueX = 20.0, cueZ = 30.0;
  BspLeaf* savedLeaves = nullptr;
  int savedLeafCount = 0, savedPolygonCount = 0;
};

TEST_F(CueClearanceTest, LevelCueFrameIsUnitAroundTheTip) {
  matchState.cueElevation = 0.0;
  PlaceCueStick();
  const PlacedCue& c = gameState.placedCue;
  EXPECT_NEAR(std::hypot(c.side[0], c.side[1], c.side[2]), 1.0, 1e-15);
  EXPECT_NEAR(std::hypot(c.cross[0], c.cross[1], c.cross[2]), 1.0, 1e-15);
  EXPECT_NEAR(c.box[0][1] - c.box[0][0], 1.0, 1e-12);
  EXPECT_NEAR(c.box[1][1] - c.box[1][0], 1.0, 1e-12);
  EXPECT_NEAR(c.box[2][1] - c.box[2][0], CUE_LENGTH, 1e-12);
  EXPECT_NEAR(c.tip[2], cueZ - 1.0, 1e-12);

  matchState.cueElevation = 0.5;
  PlaceCueStick();
  EXPECT_NEAR(std::hypot(c.cross[0], c.cross[1], c.cross[2]), std::cos(0.5), 1e-12);
  EXPECT_LT(c.tip[1], 0.0);  // the butt rises: world y points down
}

TEST_F(CueClearanceTest, CueAgainstBalls) {
  struct Case {
    double dx, dz, elevation;
    int hit;
  };
  // The cue's radius 7 behind its tip is about 0.23: a ball touches it within 1.23 of the axis.
  const Case cases[] = {
      {0.0, -8.0, 0.0, 1},    // straight behind
      {1.2, -8.0, 0.0, 1},    // grazing the side
      {-1.2, -8.0, 0.0, 1},   // the other side
      {1.4, -8.0, 0.0, 0},    // just clear
      {0.0, 8.0, 0.0, 0},     // in front of the cue ball
      {0.0, -8.0, 0.5, 0},    // the raised cue passes over it
      {0.0, -8.0, 0.1378, 1}, // raised, its underside 0.87 above the ball's centre
      {0.0, -8.0, 0.16, 0},   // raised a little more: clear
      {0.0, -60.0, 0.0, 0},   // beyond the butt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dz << " at " << c.elevation);
    Place(1, cueX + c.dx, cueZ + c.dz);
    EXPECT_EQ(CollidesAt(c.elevation), c.hit);
  }
  simState.balls[1].phase = PHASE_OFF_TABLE;
  simState.balls[1].pos[0] = cueX;
  simState.balls[1].pos[2] = cueZ - 8.0;
  EXPECT_EQ(CollidesAt(0.0), 0);  // a pocketed ball keeps its place but is not there
}

TEST_F(CueClearanceTest, LiftOverABall) {
  // Behind the cue ball on the cue's line: the cue pivoting about the cue ball's centre passes
  // the ball's centre at the cue's radius there plus the clearance.
  Place(1, cueX, cueZ - 5.0);
  const double lift = PlayerLift(0.1);
  const double p = 4.0;  // from the contact point to the ball's centre along the aim
  const double r = CUE_TIP_RADIUS + (CUE_BUTT_RADIUS - CUE_TIP_RADIUS) * p / CUE_LENGTH;
  EXPECT_NEAR(5.0 * std::sin(lift), r + CUE_BALL_CLEARANCE, 1e-12);
  EXPECT_EQ(CollidesAt(lift), 0);
  EXPECT_EQ(CollidesAt(0.0), 1);

  struct Case {
    double dx, dz, elevation, want;
  };
  const Case unchanged[] = {
      {0.0, 5.0, 0.1, 0.1},                    // in front of the cue ball
      {5.0, -5.0, 0.1, 0.1},                   // far to the side
      {0.0, -5.0, 1.0, 1.0},                   // already high enough: never lowered
      {0.0, 40.0, 2.0, CUE_ELEVATION_LIMIT},   // nothing in the way, the request capped
  };
  for (const Case& c : unchanged) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dz);
    Place(1, cueX + c.dx, cueZ + c.dz);
    EXPECT_EQ(PlayerLift(c.elevation), c.want);
  }
  // Struck low, right against a ball behind: no angle below the vertical clears it.
  Place(1, cueX, cueZ - 2.0);
  matchState.tipOffsetY = 0.9;
  EXPECT_EQ(PlayerLift(0.0), CUE_ELEVATION_LIMIT);
}

TEST_F(CueClearanceTest, ComputerLiftUsesItsPositionsAimAndLongerCue) {
  // The computer's aim points along the shot, the players' back toward the cue.
  const double beyond = -(1.0 + CUE_LENGTH + 10.0);
  Place(1, cueX, cueZ + beyond);
  PlannedStroke s{};
  s.aimZ = 1.0;
  LiftCueToClear(&s, CUE_COMPUTER_EXTRA_LENGTH, 1);
  EXPECT_EQ(s.elevation, 0.0);  // the table's ball is not where the search has it

  opponentState.aiBallPositions[1][0] = cueX;
  opponentState.aiBallPositions[1][1] = cueZ + beyond;
  LiftCueToClear(&s, CUE_COMPUTER_EXTRA_LENGTH, 1);
  EXPECT_GT(s.elevation, 0.0);

  PlannedStroke player{};
  player.aimZ = -1.0;
  LiftCueToClear(&player, 0.0, 0);
  EXPECT_EQ(player.elevation, 0.0);  // beyond the players' cue
}

TEST_F(CueClearanceTest, RailTopFaceBehindTheCueBall) {
  // A face 0.2 above the ball centres, 10 to 20 behind the cue ball, across the cue's line.
  FakeScene scene(cueX - 5.0, cueX + 5.0, cueZ - 10.0, cueZ - 20.0, -0.2);
  scene.ListPlain();
  // Lying level the cue is parallel to the face, and its wide end dips into it.
  EXPECT_EQ(CollidesAt(0.0), 1);
  const double lift = PlayerLift(0.0);
  EXPECT_GT(lift, 0.0);
  EXPECT_EQ(CollidesAt(lift), 0);
  EXPECT_EQ(CollidesAt(lift - 0.02), 1);
  // Over the contact point the cue passes the face's near edge by its radius plus 0.1.
  const double e = 10.0, rho = CUE_TIP_RADIUS + 0.3125 * (e - 1.0) / CUE_LENGTH + CUE_POLYGON_CLEARANCE;
  EXPECT_NEAR(lift, std::asin(0.2 / e) + std::atan2(rho, e), 1e-12);
}

TEST_F(CueClearanceTest, ParallelFaceCountsOnlyAlongTheCue) {
  struct Case {
    double y, zNear, zFar;
    int hit;
  };
  const Case cases[] = {
      {-0.2, -10.0, -20.0, 1},   // under the cue's middle
      {-0.6, -10.0, -20.0, 0},   // above the cue's widest part
      {-0.2, -60.0, -70.0, 0},   // behind the butt: the cone would reach it, the cue does not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " from " << c.zNear);
    FakeScene scene(cueX - 5.0, cueX + 5.0, cueZ + c.zNear, cueZ + c.zFar, c.y);
    scene.ListPlain();
    EXPECT_EQ(CollidesAt(0.0), c.hit);
  }
}

TEST_F(CueClearanceTest, InstanceKindsPlaceTheirPolygons) {
  FakeScene plain(cueX - 5.0, cueX + 5.0, cueZ - 10.0, cueZ - 20.0, -0.2);
  plain.ListPlain();
  const double plainLift = PlayerLift(0.0);

  // The shared shape lies at x 5..15, z 10..20 from the instance's origin; mirrored in x it
  // lands across the cue's line.
  struct Case {
    int kind;
    bool lifts;
  };
  const Case cases[] = {{3, false}, {4, true}, {5, false}, {6, true}, {7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    FakeScene scene(5.0, 15.0, -10.0, -20.0, -0.2);
    scene.ListInstance(c.kind, cueX + 10.0, cueZ);
    if (c.kind == 6 || c.kind == 5) {
      // Mirrored in z as well: the shape sits 10..20 ahead of the origin before the turn.
      scene.vertices[0][2] = scene.vertices[1][2] = 10.0;
      scene.vertices[2][2] = scene.vertices[3][2] = 20.0;
    }
    const double lift = PlayerLift(0.0);
    EXPECT_EQ(lift > 0.0, c.lifts);
    EXPECT_EQ(CollidesAt(0.0), c.lifts ? 1 : 0);
    if (c.lifts) {
      EXPECT_NEAR(lift, plainLift, 1e-12);
    }
  }
}

}  // namespace
