#include <cstring>
#include <string>
#include <vector>

#include "geometry_fixture.h"
#include "opponent/opponent_state.h"

namespace {

void ExpectSameDir(const double* got, const double* want, const char* what) {
  EXPECT_NEAR(got[0], want[0], 1e-12) << what;
  EXPECT_NEAR(got[1], want[1], 1e-12) << what;
}

void WindowCopy(const double* a, const double* b, double w[2][2]) {
  w[0][0] = a[0];
  w[0][1] = a[1];
  w[1][0] = b[0];
  w[1][1] = b[1];
}

TEST_F(PlanningTest, TangentsTouchTheOtherBall) {
  const double r[2] = {3.0, 7.0};
  double first[2], second[2];
  FirstTangent(r, first);
  SecondTangent(r, second);
  // Both pass exactly two radii from the centre at r, first on the counter-clockwise side.
  EXPECT_NEAR(std::fabs(CrossZ(first, r)), 2.0, 1e-12);
  EXPECT_NEAR(std::fabs(CrossZ(second, r)), 2.0, 1e-12);
  EXPECT_LT(CrossZ(first, second), 0.0);
  // Balls already touching: the tangents close onto the normals either side.
  const double touching[2] = {0.0, 1.5};
  FirstTangent(touching, first);
  EXPECT_NEAR(first[0], -1.0, 1e-12);
}

TEST_F(PlanningTest, ObstructionOfAWindow) {
  struct {
    const char* what;
    double x, z;  // the third ball, or off the table
    int closed;
    int changed;  // 0 none, 1 edge A moved, 2 edge B moved
  } cases[] = {
      {"behind the striker", 0.0, -5.0, 0, 0},
      {"beyond the target by more than two radii", 0.0, 22.5, 0, 0},
      {"just behind the target, within two radii", 0.0, 21.9, 0, 2},
      {"in the middle of the fan", 0.0, 10.0, 0, 2},
      {"over the first edge", -7.0, 7.0, 0, 1},
      {"over the second edge", 7.0, 7.0, 0, 2},
      {"wholly outside the first edge", -12.0, 3.0, 0, 0},
      {"off the table", PLAN_OFF_TABLE, PLAN_OFF_TABLE, 0, 0},
  };
  for (const auto& c : cases) {
    ClearPlanningBalls();
    PlaceBall(0, 0.0, 0.0);
    PlaceBall(1, 0.0, 20.0);
    PlaceBall(2, c.x, c.z);
    // A quarter-turn fan around +z, first edge on the -x side.
    double A[2], B[2], A0[2], B0[2];
    Unit(-1, 1, A);
    Unit(1, 1, B);
    Unit(-1, 1, A0);
    Unit(1, 1, B0);
    EXPECT_EQ(ClearPathWindow(0, 1, A, B), c.closed) << c.what;
    if (c.closed) continue;
    const bool movedA = A[0] != A0[0] || A[1] != A0[1];
    const bool movedB = B[0] != B0[0] || B[1] != B0[1];
    EXPECT_EQ(movedA, c.changed == 1) << c.what;
    EXPECT_EQ(movedB, c.changed == 2) << c.what;
  }
}

TEST_F(PlanningTest, BallInsideTheFanKeepsThePartOnTheFirstEdgeSide) {
  PlaceBall(0, 0.0, 0.0);
  PlaceBall(1, 0.0, 20.0);
  PlaceBall(2, 1.0, 10.0);
  double A[2], B[2], A0[2];
  Unit(-1, 1, A);
  Unit(-1, 1, A0);
  Unit(1, 1, B);
  ASSERT_EQ(ClearPathWindow(0, 1, A, B), 0);
  double tl[2];
  const double r[2] = {1.0, 10.0};
  FirstTangent(r, tl);
  ExpectSameDir(A, A0, "first edge kept");
  ExpectSameDir(B, tl, "second edge at the ball's first tangent");
}

TEST_F(PlanningTest, TheCueBallNeverBlocks) {
  PlaceBall(1, 0.0, 0.0);
  PlaceBall(2, 0.0, 20.0);
  PlaceBall(0, 0.0, 10.0);
  double first[2], second[2];
  EXPECT_EQ(TangentWindow(1, 2, first, second), 0);
  const double r[2] = {0.0, 20.0};
  double t1[2];
  FirstTangent(r, t1);
  ExpectSameDir(first, t1, "unchanged");
  for (int k = 0; k < 6; ++k) {
    double a[2], b[2];
    int rail = 0;
    if (PocketWindowFromBall(1, k, a, b, &rail) == 0) {
      EXPECT_EQ(PocketWindowClear(1, rail, a, b), 0) << k;
    }
  }
}

TEST_F(PlanningTest, CollectionListsEveryBallThatTouchedTheWindowInBallOrder) {
  PlaceBall(0, 0.0, 0.0);
  PlaceBall(1, 0.0, 30.0);
  PlaceBall(9, 2.5, 20.0);    // narrows the second edge
  PlaceBall(4, 0.5, 15.0);    // covers the whole window
  PlaceBall(7, -2.5, 20.0);   // narrows the first edge
  PlaceBall(12, 0.0, -10.0);  // behind: not listed
  PlaceBall(13, 10.0, 10.0);  // outside: not listed
  double A[2], B[2];
  planState.collectBlockersF = 1;
  EXPECT_EQ(TangentWindow(0, 1, A, B), 1);
  planState.collectBlockersF = 0;
  ASSERT_EQ(planState.blockerCount, 3);
  EXPECT_EQ(planState.blockers[0], 4);
  EXPECT_EQ(planState.blockers[1], 7);
  EXPECT_EQ(planState.blockers[2], 9);
  // Without collection the count is left alone and the window closes all the same.
  planState.blockerCount = 99;
  EXPECT_EQ(TangentWindow(0, 1, A, B), 1);
  EXPECT_EQ(planState.blockerCount, 99);
  // With the closing ball gone the two others leave a narrowed window open.
  PlaceBall(4, PLAN_OFF_TABLE, PLAN_OFF_TABLE);
  planState.collectBlockersF = 1;
  EXPECT_EQ(TangentWindow(0, 1, A, B), 0);
  planState.collectBlockersF = 0;
  EXPECT_EQ(planState.blockerCount, 2);
}

// A straight-in pot into the -x side pocket from the middle of the table.
class StraightPot : public PlanningTest {
 protected:
  void SetUp() override {
    PlanningTest::SetUp();
    PlaceBall(0, 0.0, 0.0);
    PlaceBall(1, -PlanW() + 6, 0.0);
  }
};

TEST_F(StraightPot, WindowIntoTheSidePocketIsTheMouthAsSeenFromTheBall) {
  BuildPocketMasks();
  EXPECT_EQ(planState.pocketBlockMask[1] & (1 << 4), 0);
  EXPECT_EQ(planState.pocketBlockMask[2], 63);                 // off the table
  const double* O = opponentState.aiBallPositions[1];
  const PocketWindow& w = planState.pocketWindows[4];
  double toP0[2], toP1[2];
  Unit(w.p[0][0] - O[0], w.p[0][1] - O[1], toP0);
  Unit(w.p[1][0] - O[0], w.p[1][1] - O[1], toP1);
  ExpectSameDir(planState.ballPocketWindows[1][4][0], toP0, "edge towards P0");
  ExpectSameDir(planState.ballPocketWindows[1][4][1], toP1, "edge towards P1");
}

TEST_F(StraightPot, GhostBallWindowOfTheCueBall) {
  BuildPocketMasks();
  planState.pocketBlockMask[1] = static_cast<uint8_t>(63 & ~(1 << 4));  // only the side pocket
  PotGeometry best{}, second{};
  ASSERT_EQ(RankDirectPots(1, &best, &second), 0);
  EXPECT_EQ(best.pocket, 4);
  EXPECT_EQ(best.firstBall, 1);
  EXPECT_EQ(second.windowCosine, NO_WINDOW);

  // By hand: ghosts two radii behind the ball along each edge, seen from the cue ball.
  const double* O = opponentState.aiBallPositions[1];
  const double* e1 = planState.ballPocketWindows[1][4][0];
  const double* e2 = planState.ballPocketWindows[1][4][1];
  double g1[2], g2[2];
  Unit(O[0] - 2 * e1[0], O[1] - 2 * e1[1], g1);
  Unit(O[0] - 2 * e2[0], O[1] - 2 * e2[1], g2);
  EXPECT_NEAR(best.windowCosine, g1[0] * g2[0] + g1[1] * g2[1], 1e-12);
  EXPECT_LT(best.windowCosine, 1.0);
  EXPECT_NEAR(best.objectDir[0], -1.0, 1e-12);
  EXPECT_NEAR(best.objectDir[1], 0.0, 1e-12);
  EXPECT_NEAR(best.cutCosine, (e1[0] + e2[0]) / -2.0, 1e-12);
  EXPECT_NEAR(best.bisector[0], -1.0, 1e-12);
}

TEST_F(StraightPot, TwoOpenPocketsFillBothRecordsInOrderOfWidth) {
  BuildPocketMasks();
  planState.pocketBlockMask[1] = static_cast<uint8_t>(63 & ~((1 << 4) | (1 << 0)));
  PotGeometry best{}, second{};
  ASSERT_EQ(RankDirectPots(1, &best, &second), 0);
  EXPECT_EQ(best.pocket, 4);
  EXPECT_EQ(second.pocket, 0);
  EXPECT_LT(best.windowCosine, second.windowCosine);
  EXPECT_LT(second.windowCosine, NO_WINDOW);
}

TEST_F(StraightPot, ABallInFrontOfThePocketClosesIt) {
  PlaceBall(2, -PlanW() + 3, 0.0);
  BuildPocketMasks();
  EXPECT_NE(planState.pocketBlockMask[1] & (1 << 4), 0);
}

TEST_F(StraightPot, ABallBetweenCueBallAndObjectBallLeavesNoWindow) {
  PlaceBall(2, -8.0, 0.0);
  BuildPocketMasks();
  planState.pocketBlockMask[1] = static_cast<uint8_t>(63 & ~(1 << 4));
  PotGeometry best{}, second{};
  EXPECT_EQ(RankDirectPots(1, &best, &second), 1);
  EXPECT_EQ(best.windowCosine, 1000.0);
  EXPECT_EQ(second.windowCosine, 1000.0);
}

TEST_F(PlanningTest, GhostInsideACushionMovesOntoTheContactLine) {
  const double W = PlanW();
  PlaceBall(1, W - 2, 0.0);
  double g1[2] = {W, 0.0};   // would lie a radius inside the cushion
  double g2[2] = {W, -0.5};
  ClampGhost(1, g1, g2);
  EXPECT_DOUBLE_EQ(g1[0], W - 1);
  EXPECT_NEAR(g1[1], std::sqrt(3.0), 1e-12);
  EXPECT_DOUBLE_EQ(g2[0], W - 1);
  EXPECT_NEAR(g2[1], -std::sqrt(3.0), 1e-12);
  // A ghost inside the contact lines stays where it is.
  double g3[2] = {W - 4, 1.0}, g4[2] = {W - 3, -1.5};
  ClampGhost(1, g3, g4);
  EXPECT_DOUBLE_EQ(g3[0], W - 4);
  EXPECT_DOUBLE_EQ(g4[1], -1.5);
}

TEST_F(PlanningTest, CutsBeyondNinetyDegrees) {
  PlaceBall(0, 0.0, 0.0);
  PlaceBall(1, 0.0, 10.0);
  const double os[2] = {0.0, 10.0};
  double e1[2], e2[2], dir[2];
  double w[2][2];
  double sideways[2] = {1.0, 0.0}, ahead[2];
  Unit(0.3, 1.0, ahead);

  // One edge asks for more than a 90-degree cut: the thinnest cut on that side replaces it.
  WindowCopy(sideways, ahead, w);
  ASSERT_EQ(GhostWindow(0, 1, w, e1, e2, dir), 0);
  double t1[2];
  FirstTangent(os, t1);
  ExpectSameDir(e1, t1, "thinnest cut");

  double other[2] = {-1.0, 0.0};
  WindowCopy(ahead, other, w);
  ASSERT_EQ(GhostWindow(0, 1, w, e1, e2, dir), 0);
  double t2[2];
  SecondTangent(os, t2);
  ExpectSameDir(e2, t2, "thinnest cut on the other side");

  // Both edges beyond 90 degrees: no cut can do it.
  WindowCopy(sideways, other, w);
  EXPECT_EQ(GhostWindow(0, 1, w, e1, e2, dir), 1);
}

TEST_F(PlanningTest, TravelToTheCushionsAndBalls) {
  const double W = PlanW(), L = PlanL();
  PlaceBall(1, 0.0, 0.0);
  double diag[2];
  Unit(1, 1, diag);
  struct {
    double dx, dz, want;
  } cases[] = {
      {0, 0, 4096.0},
      {1, 0, W - 1},
      {-1, 0, W - 1},
      {0, -1, L - 1},
      {diag[0], diag[1], (W - 1) / diag[0]},
  };
  for (const auto& c : cases) {
    const double dir[2] = {c.dx, c.dz};
    EXPECT_NEAR(TravelToCushion(1, dir), c.want, 1e-9) << c.dx << ", " << c.dz;
  }
  // Less than two radii from the cushion ahead: no travel at all.
  PlaceBall(2, W - 2.5, 0.0);
  const double east[2] = {1.0, 0.0};
  EXPECT_EQ(TravelToCushion(2, east), 0.0);

  const double north[2] = {0.0, 1.0};
  PlaceBall(3, 1.9, 10.0);
  EXPECT_NEAR(TravelToObstacle(1, north), 8.0, 1e-12);
  PlaceBall(3, 2.1, 10.0);
  EXPECT_NEAR(TravelToObstacle(1, north), L - 1, 1e-12);
}

TEST_F(PlanningTest, ContactPointAndStruckDirection) {
  PlaceBall(0, 0.0, 0.0);
  PlaceBall(1, 1.0, 10.0);
  const double north[2] = {0.0, 1.0};
  double p[2];
  ContactPointAlong(0, 1, north, p);
  EXPECT_NEAR(p[0], 0.0, 1e-12);
  EXPECT_NEAR(p[1], 10.0 - std::sqrt(3.0), 1e-12);
  const double w[2][2] = {{-0.6, 0.8}, {0.6, 0.8}};
  double u[2];
  StruckBallDirection(0, 1, w, u);
  double want[2];
  Unit(1.0, std::sqrt(3.0), want);
  ExpectSameDir(u, want, "line of centres at contact");
}

TEST_F(PlanningTest, MirrorImagesBlockPathsAlongARail) {
  const double W = PlanW();
  PlaceBall(0, 0.0, 0.0);
  PlaceBall(1, 0.0, 20.0);
  PlaceBall(2, 2 * (W - 1), 10.0);  // its image in the +x contact line lies on the path
  double A[2], B[2];
  ASSERT_EQ(TangentWindow(0, 1, A, B), 0);
  double a[2] = {A[0], A[1]}, b[2] = {B[0], B[1]};
  EXPECT_EQ(MirroredClearPath[1](0, 1, a, b), 1);
  for (int rail : {0, 2, 3}) {
    double a2[2] = {A[0], A[1]}, b2[2] = {B[0], B[1]};
    EXPECT_EQ(MirroredClearPath[rail](0, 1, a2, b2), 0) << rail;
  }
}

TEST_F(PlanningTest, CombinationIntoTheSidePocket) {
  PlaceBall(0, 10.0, 0.0);
  PlaceBall(1, 0.0, 0.0);
  PlaceBall(2, -PlanW() + 6, 0.0);
  BuildPocketMasks();
  PotGeometry plan{};
  const double c = CombinationGeometry(1, 2, &plan);
  ASSERT_LT(c, NO_WINDOW);
  EXPECT_EQ(plan.windowCosine, c);
  EXPECT_EQ(plan.pocket, 4);
  EXPECT_EQ(plan.firstBall, 1);
  EXPECT_EQ(plan.secondBall, 2);
  EXPECT_NEAR(plan.objectDir[0], -1.0, 1e-9);
  EXPECT_NEAR(plan.cutCosine, 1.0, 1e-12);
  EXPECT_NEAR(plan.secondCosine, 1.0, 1e-9);
  // The cue ball on the wrong side of the first ball: no combination.
  PlaceBall(0, 4.0, 0.0);
  PlaceBall(1, 0.0, 0.0);
  PlaceBall(2, 6.0, 0.0);
  BuildPocketMasks();
  EXPECT_EQ(CombinationGeometry(1, 2, &plan), NO_WINDOW);
}

TEST_F(PlanningTest, BilliardGlancesTheCueBallOffTheFirstBall) {
  PlaceBall(0, 0.0, -20.0);
  PlaceBall(1, -8.0, 25.0);   // glanced off
  PlaceBall(2, -14.0, 38.0);  // potted
  BuildPocketMasks();
  PotGeometry plan{};
  ASSERT_LT(BilliardGeometry(1, 2, &plan), NO_WINDOW);
  EXPECT_EQ(plan.pocket, 2);
  EXPECT_EQ(plan.firstBall, 1);
  EXPECT_EQ(plan.secondBall, 2);
  EXPECT_EQ(plan.rail, -1);
  EXPECT_EQ(plan.secondCosine, -1.0);
  // The glance point touches the first ball, and the cue ball leaves it at right angles to the
  // line of centres, towards the ghost of the potted ball.
  const double* P = plan.contactPoint;
  EXPECT_NEAR(std::hypot(P[0] + 8.0, P[1] - 25.0), 2.0, 1e-9);
  double p[2];
  Unit(opponentState.pocketCentres[2][0] + 14.0, opponentState.pocketCentres[2][1] - 38.0, p);
  const double G[2] = {-14.0 - 2 * p[0], 38.0 - 2 * p[1]};
  const double toG[2] = {G[0] - P[0], G[1] - P[1]}, toBall[2] = {-8.0 - P[0], 25.0 - P[1]};
  EXPECT_NEAR(toG[0] * toBall[0] + toG[1] * toBall[1], 0.0, 1e-9);
  EXPECT_EQ(opponentState.aiBallPositions[22][0], PLAN_OFF_TABLE);
  // With the potted ball's pocket closed there is nothing to play.
  planState.pocketBlockMask[2] = 63;
  EXPECT_EQ(BilliardGeometry(1, 2, &plan), NO_WINDOW);
}

TEST_F(PlanningTest, OffsetTangentWindowAimsBesideTheBall) {
  PlaceBall(0, 0.0, 0.0);
  PlaceBall(1, 0.0, 20.0);
  const double r[2] = {0.0, 20.0};
  for (double offset : {1.5, -1.5}) {
    double w[2][2];
    ASSERT_EQ(OffsetTangentWindow(0, 1, offset, 0.01, w), 0) << offset;
    // The point |offset| from the centre, on the side of that edge's contact.
    double T[2];
    if (offset > 0) {
      SecondTangent(r, T);
    } else {
      FirstTangent(r, T);
    }
    const double t = std::sqrt(400.0 - 4.0);
    double n[2];
    Unit(t * T[0] - r[0], t * T[1] - r[1], n);
    const double Q[2] = {r[0] + 1.5 * n[0], r[1] + 1.5 * n[1]};
    double mid[2];
    Unit(w[0][0] + w[1][0], w[0][1] + w[1][1], mid);
    double q[2];
    Unit(Q[0], Q[1], q);
    EXPECT_NEAR(mid[0], q[0], 1e-12) << offset;
    EXPECT_NEAR(mid[1], q[1], 1e-12) << offset;
    // A fan two tolerances wide, stored second edge first.
    const double half = std::asin(0.01 / std::hypot(Q[0], Q[1]));
    EXPECT_NEAR(std::acos(w[0][0] * w[1][0] + w[0][1] * w[1][1]), 2 * half, 1e-9);
    EXPECT_GT(CrossZ(w[0], w[1]), 0.0);
  }
  PlaceBall(2, 0.0, 10.0);
  double w[2][2];
  EXPECT_EQ(OffsetTangentWindow(0, 1, 1.5, 0.01, w), 1);
}

TEST_F(PlanningTest, KickPotWindowRefusesAnUnknownRail) {
  PlaceBall(0, 0.0, 0.0);
  PlaceBall(1, -PlanW() + 6, 0.0);
  BuildPocketMasks();
  const double cueToBall[2] = {-1.0, 0.0};
  double out[2][2], cut;
  EXPECT_EQ(KickPotWindow(1, planState.ballPocketWindows[1][4], out, cueToBall, &cut, 0), 1);
  EXPECT_EQ(KickPotWindow(1, planState.ballPocketWindows[1][4], out, cueToBall, &cut, 1), 0);
}

}  // namespace

namespace {

struct MaskSet {
  uint8_t mask[23];
  double windows[23][6][2][2];
};

MaskSet CurrentMasks() {
  MaskSet m;
  std::memcpy(m.mask, planState.pocketBlockMask, sizeof m.mask);
  std::memcpy(m.windows, planState.ballPocketWindows, sizeof m.windows);
  return m;
}

// The masks a build from scratch gives for the present positions.
MaskSet FreshMasks() {
  KeepPocketMasksWhileUnmoved(false);
  BuildPocketMasks();
  return CurrentMasks();
}

// The masks, and the windows of the pockets they leave open (a closed pocket's slot keeps
// whatever it held).
void ExpectSameMasks(const MaskSet& got, const MaskSet& want, const char* what) {
  EXPECT_EQ(std::memcmp(got.mask, want.mask, sizeof got.mask), 0) << what;
  for (int b = 0; b < 23; ++b) {
    for (int k = 0; k < 6; ++k) {
      if (want.mask[b] & (1u << k)) continue;
      EXPECT_EQ(std::memcmp(got.windows[b][k], want.windows[b][k], sizeof got.windows[b][k]), 0)
          << what << ": ball " << b << " pocket " << k;
    }
  }
}

}  // namespace

// With rebuilds from unchanged positions skipped, every build still leaves the masks that a
// build from scratch gives, whatever moved or was rewritten in between.
TEST_F(PlanningTest, KeptPocketMasksAlwaysMatchAFreshBuild) {
  PlaceBall(0, 0.0, -30.0);
  PlaceBall(1, 3.0, 10.0);
  PlaceBall(2, -8.0, 20.0);
  PlaceBall(3, 4.0, 14.0);
  const double before[2] = {opponentState.aiBallPositions[3][0], opponentState.aiBallPositions[3][1]};
  const MaskSet atStart = FreshMasks();

  KeepPocketMasksWhileUnmoved(true);
  BuildPocketMasks();
  ExpectSameMasks(CurrentMasks(), atStart, "first build");

  // A ball moves: the next build follows it.
  PlaceBall(3, -2.0, 22.0);
  const MaskSet moved = FreshMasks();
  ASSERT_TRUE(moved.mask[1] != atStart.mask[1] ||
              std::memcmp(moved.windows[1], atStart.windows[1], sizeof moved.windows[1]) != 0)
      << "ball 3 must shade ball 1 in one of its places";
  KeepPocketMasksWhileUnmoved(true);
  PlaceBall(3, before[0], before[1]);
  BuildPocketMasks();
  PlaceBall(3, -2.0, 22.0);
  BuildPocketMasks();
  ExpectSameMasks(CurrentMasks(), moved, "after a ball moved");

  // One ball's mask rebuilt on other positions, then the positions put back: the set is mixed
  // and must be built again.
  PlaceBall(3, before[0], before[1]);
  BuildPocketMasks();
  PlaceBall(3, -2.0, 22.0);
  PocketMaskForBall(1, planState.ballPocketWindows[1]);
  PlaceBall(3, before[0], before[1]);
  BuildPocketMasks();
  ExpectSameMasks(CurrentMasks(), atStart, "after a single rebuild elsewhere");

  // Masks restored from elsewhere are forgotten by whoever restored them.
  std::memset(planState.ballPocketWindows, 0, sizeof planState.ballPocketWindows);
  ForgetPocketMasks();
  BuildPocketMasks();
  ExpectSameMasks(CurrentMasks(), atStart, "after a restore");
  KeepPocketMasksWhileUnmoved(false);
}

namespace {

// A busy table: a loose rack, balls along each cushion (their windows run along the rail and
// are cleared against mirror images too) and a few in the open.
void BusyTable() {
  ClearPlanningBalls();
  const double W = PlanW(), L = PlanL();
  PlaceBall(0, 0.0, -L / 2);
  int b = 1;
  for (int row = 0; row < 4; ++row)
    for (int i = 0; i <= row; ++i) PlaceBall(b++, (i - row / 2.0) * 2.1, L / 2 + row * 1.9);
  PlaceBall(b++, -W + 1.2, 5.0);
  PlaceBall(b++, W - 1.1, -12.0);
  PlaceBall(b++, 6.0, -L + 1.3);
  PlaceBall(b++, -9.0, L - 1.05);
  PlaceBall(b++, -4.0, -8.0);
}

struct MoveLcg {
  uint32_t s;
  double Next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<double>(s >> 8) / 16777216.0;
  }
};

// The next table of the walk: a few balls nudged, thrown elsewhere, pocketed or put back, and
// now and then the first table again.
void NextTable(MoveLcg& rng, int round, const double (*first)[2]) {
  if (round % 7 == 6) {
    std::memcpy(opponentState.aiBallPositions, first, sizeof(double) * 2 * 23);
    opponentState.aiBallPositions[0][0] += 1.0;  // only the cue ball elsewhere
    return;
  }
  const double W = PlanW(), L = PlanL();
  const int moves = 1 + static_cast<int>(rng.Next() * 5);
  for (int m = 0; m < moves; ++m) {
    const int b = static_cast<int>(rng.Next() * 16) % 16;
    const double kind = rng.Next();
    if (kind < 0.4 && opponentState.aiBallPositions[b][0] != PLAN_OFF_TABLE) {
      opponentState.aiBallPositions[b][0] += (rng.Next() - 0.5) * 3.0;
      opponentState.aiBallPositions[b][1] += (rng.Next() - 0.5) * 3.0;
    } else if (kind < 0.8 || b == 0) {
      PlaceBall(b, (rng.Next() * 2 - 1) * (W - 1), (rng.Next() * 2 - 1) * (L - 1));
    } else if (opponentState.aiBallPositions[b][0] != PLAN_OFF_TABLE) {
      PlaceBall(b, PLAN_OFF_TABLE, PLAN_OFF_TABLE);
    } else {
      PlaceBall(b, first[b][0], first[b][1]);
    }
  }
}

struct Expected {
  MaskSet masks;
  double carom[4];  // window cosines of fixed carom pairs
  int caromPocket[4];
};

constexpr int kCaromPairs[4][2] = {{1, 2}, {5, 3}, {11, 12}, {14, 15}};

void CaromsNow(Expected& e) {
  for (int i = 0; i < 4; ++i) {
    PotGeometry plan{};
    e.carom[i] = CaromGeometry(kCaromPairs[i][0], kCaromPairs[i][1], &plan);
    e.caromPocket[i] = e.carom[i] == NO_WINDOW ? -1 : plan.pocket;
  }
}

}  // namespace

// Kept through a long walk of tables in which a few balls move at a time, the masks, the open
// windows and the carom windows are at every step those worked out from scratch.
TEST_F(PlanningTest, KeptWindowsFollowEveryMoveOfABusyTable) {
  constexpr int kRounds = 120;
  BusyTable();
  double first[23][2];
  std::memcpy(first, opponentState.aiBallPositions, sizeof first);
  std::vector<Expected> want(kRounds);
  KeepPocketMasksWhileUnmoved(false);
  MoveLcg rng{12345u};
  for (int r = 0; r < kRounds; ++r) {
    if (r > 0) NextTable(rng, r, first);
    want[r].masks = FreshMasks();
    CaromsNow(want[r]);
  }

  std::memcpy(opponentState.aiBallPositions, first, sizeof first);
  rng = MoveLcg{12345u};
  KeepPocketMasksWhileUnmoved(true);
  int closedSeen = 0, railSeen = 0;
  for (int r = 0; r < kRounds; ++r) {
    if (r > 0) NextTable(rng, r, first);
    BuildPocketMasks();
    const std::string what = "table " + std::to_string(r);
    ExpectSameMasks(CurrentMasks(), want[r].masks, what.c_str());
    Expected got;
    CaromsNow(got);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(got.carom[i], want[r].carom[i]) << what << ", carom " << i;
      EXPECT_EQ(got.caromPocket[i], want[r].caromPocket[i]) << what << ", carom " << i;
    }
    for (int b = 1; b < 16; ++b) {
      if (opponentState.aiBallPositions[b][0] == PLAN_OFF_TABLE) continue;
      closedSeen += want[r].masks.mask[b] != 63 && want[r].masks.mask[b] != 0;
      railSeen += std::fabs(opponentState.aiBallPositions[b][0]) > PlanW() - 1.5;
    }
  }
  // The walk covered partly closed balls and rail windows.
  EXPECT_GT(closedSeen, 0);
  EXPECT_GT(railSeen, 0);
  KeepPocketMasksWhileUnmoved(false);
}
