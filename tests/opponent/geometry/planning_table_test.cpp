/*
 * Checks the planning model of the table: where pockets and mouths lie, which directions from a
 * ball lead into a pocket, and the distance and speed formulas built on them. Most tests place one
 * ball and ask PocketWindowFromBall for a window, which comes back as two unit edge vectors and
 * the rail the ball runs along. Expected edges are worked out from the mouth points in planState,
 * so they follow the table's dimensions. A change to an opening takes effect only after the
 * geometry is built again.
 */
#include <cstring>

#include "geometry_fixture.h"
#include "opponent/candidates.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

void ExpectDir(const double* got, double x, double z, const char* what) {
  // Only the expected vector is normalised; got is compared as it stands and therefore has to be
  // of unit length already.
  double want[2];
  Unit(x, z, want);
  EXPECT_NEAR(got[0], want[0], 1e-12) << what;
  EXPECT_NEAR(got[1], want[1], 1e-12) << what;
}

TEST_F(PlanningTest, PocketCentresLieBeyondTheCushionLines) {
  const double W = PlanW(), L = PlanL();
  // The inset is given in inches, and dividing by the ball radius in inches turns it into the ball
  // radii used for planning.
  const double d = 0.984375 / tableState.tableGeometry.ballRadiusInches;
  const double e = tableState.tableGeometry.pocketRadius;
  const double want[6][2] = {{-W - d, -L - d}, {W + d, -L - d}, {-W - d, L + d},
                             {W + d, L + d},   {-W - e, 0.0},   {W + e, 0.0}};
  for (int k = 0; k < 6; ++k) {
    EXPECT_DOUBLE_EQ(opponentState.pocketCentres[k][0], want[k][0]) << "pocket " << k;
    EXPECT_DOUBLE_EQ(opponentState.pocketCentres[k][1], want[k][1]) << "pocket " << k;
  }
  const double rails[6][2] = {{0, 1}, {0, -1}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(planState.railDirections[i][0], rails[i][0], 1e-15) << "rail " << i;
    EXPECT_NEAR(planState.railDirections[i][1], rails[i][1], 1e-15) << "rail " << i;
  }
}

TEST(PlanningTable, SnookerUsesItsOwnInsetsAndJawConstants) {
  SetupPlanningTable(TABLE_SNOOKER);
  const double W = PlanW(), r = tableState.tableGeometry.ballRadiusInches;
  EXPECT_DOUBLE_EQ(opponentState.pocketCentres[3][0], W + 0.90234375 / r);
  EXPECT_DOUBLE_EQ(opponentState.pocketCentres[5][0], W + 2.0625 / r);
  EXPECT_DOUBLE_EQ(planState.cornerJawConstant, 3.498992919);
  EXPECT_DOUBLE_EQ(planState.sideJawConstant, 2.4375);
  EXPECT_DOUBLE_EQ(planState.jawTrim, 0.1 * r);
  const double* p0 = planState.pocketWindows[0].p[0];
  const double* p1 = planState.pocketWindows[0].p[1];
  // In snooker the width is a quarter of the straight distance between the mouth edges P0 and P1,
  // unlike the pool formula based on the mouth offset.
  EXPECT_NEAR(planState.cornerWindowWidth, 0.25 * std::hypot(p0[0] - p1[0], p0[1] - p1[1]), 1e-12);
  // The side pockets have rail points only here.
  EXPECT_DOUBLE_EQ(planState.pocketWindows[4].p[2][0], -W);
  EXPECT_DOUBLE_EQ(planState.pocketWindows[4].p[2][1], planState.sideMouthHalfWidth - 1);
}

TEST_F(PlanningTest, MouthOffsetsFollowThePocketOpenings) {
  // A reference, so it shows the changed openings too. The original values are therefore copied
  // before they are overwritten, while the base openings stay as the fixed yardstick.
  const TableDims& g = tableState.tableGeometry;
  // At the base opening the corner mouth begins the jaw constant short of the opening.
  EXPECT_NEAR(planState.cornerMouthOffset, g.cornerPocketOpening - 0.34375, 1e-12);
  EXPECT_NEAR(planState.sideMouthHalfWidth, g.sidePocketOpening - 0.72265625, 1e-12);
  EXPECT_NEAR(planState.cornerWindowWidth, std::sqrt(2.0) * (planState.cornerMouthOffset - 1), 1e-12);

  // A smaller pocket setting rebuilds both the mouths and the solver's mouth points.
  const double corner = g.cornerPocketOpening, side = g.sidePocketOpening;
  tableState.tableGeometry.cornerPocketOpening = corner * 0.9;
  tableState.tableGeometry.sidePocketOpening = side * 0.8;
  BuildShotPlanningGeometry();
  BuildSolverPocketMouths();
  // The jaw constant shrinks along with the opening. At nine tenths of the base opening, 0.9 *
  // 0.34375 = 0.309375 is taken off instead of the full 0.34375.
  EXPECT_NEAR(planState.cornerMouthOffset, corner * 0.9 * (1 - 0.34375 / g.cornerPocketBase), 1e-12);
  EXPECT_NEAR(planState.sideMouthHalfWidth, side * 0.8 * (1 - 0.72265625 / g.sidePocketBase), 1e-12);
  EXPECT_DOUBLE_EQ(planState.solverPocketMouths[0][0][0], -PlanW() + corner * 0.9 - 1);
  EXPECT_DOUBLE_EQ(planState.solverPocketMouths[5][1][1], side * 0.8 - 1);
  tableState.tableGeometry.cornerPocketOpening = corner;
  tableState.tableGeometry.sidePocketOpening = side;
  BuildShotPlanningGeometry();
}

TEST_F(PlanningTest, CaromTableBuildsWithoutPockets) {
  // Replaces the pool table that the fixture built. Scaling by a base opening of zero would give
  // infinity or NaN, which the checks below would catch.
  SetupPlanningTable(TABLE_BILLIARDS);
  EXPECT_TRUE(std::isfinite(planState.cornerMouthOffset));
  EXPECT_TRUE(std::isfinite(planState.sideMouthHalfWidth));
  EXPECT_TRUE(std::isfinite(planState.cornerWindowWidth));
}

TEST_F(PlanningTest, ReachabilityOfEachPocket) {
  const double W = PlanW(), L = PlanL();
  struct {
    const char* what;
    // The zone that keeps a side pocket open to a ball near its rail is half-open: z = -8 is
    // inside, z = 8 is outside.
    double x, z;
    // Bit k is set when pocket k must be refused. For a ball near the -x cushion bits 1, 3 and 5
    // give 2 + 8 + 32 = 42, the three pockets on the +x side.
    int unreachableMask;
  } cases[] = {
      // Within two radii of the +x cushion: never into the -x pockets.
      {"near +x cushion", W - 1.5, 0.0, (1 << 0) | (1 << 2) | (1 << 4)},
      {"near -x cushion", -W + 1.5, 0.0, (1 << 1) | (1 << 3) | (1 << 5)},
      // On the contact line the reachability test is skipped.
      {"on +x contact line", W - 1, 0.0, 0},
      {"centre", 0.0, 0.0, 0},
      // Side pockets: |z| < 8 always open; beyond, the shallow-angle rule.
      {"along -x rail at z 7.9", -W + 1.5, 7.9, (1 << 1) | (1 << 3) | (1 << 5)},
      {"along -x rail at z 8", -W + 1.5, 8.0, (1 << 1) | (1 << 3) | (1 << 4) | (1 << 5)},
      {"along -x rail at z -8 (zone includes -8)", -W + 1.5, -8.0, (1 << 1) | (1 << 3) | (1 << 5)},
      {"along -x rail at z -8.1", -W + 1.5, -8.1, (1 << 1) | (1 << 3) | (1 << 4) | (1 << 5)},
      {"near +x cushion at z 7.9", W - 1.5, 7.9, (1 << 0) | (1 << 2) | (1 << 4)},
      {"far from -x rail at z 8", -W + 5, 8.0, 0},
      {"beside the +z end", 0.0, L - 1.5, 0},
  };
  for (const auto& c : cases) {
    ClearPlanningBalls();
    PlaceBall(1, c.x, c.z);
    for (int k = 0; k < 6; ++k) {
      double a[2], b[2];
      int rail = -1;
      const int result = PocketWindowFromBall(1, k, a, b, &rail);
      EXPECT_EQ(result, (c.unreachableMask >> k) & 1) << c.what << ", pocket " << k;
      // The edges are checked only for a reachable pocket, since a and b start out without values.
      if (result == 0) {
        EXPECT_NEAR(std::hypot(a[0], a[1]), 1.0, 1e-12) << c.what;
        EXPECT_NEAR(std::hypot(b[0], b[1]), 1.0, 1e-12) << c.what;
      }
    }
  }
}

TEST_F(PlanningTest, CornerWindowAcrossTheDiagonalUsesTheMouthEdges) {
  PlaceBall(1, PlanW() - 10, PlanL() - 10);
  double a[2], b[2];
  int rail = -1;
  ASSERT_EQ(PocketWindowFromBall(1, 3, a, b, &rail), 0);
  // P0 lies on the contact line x = W - 1, which is 9 from a ball at W - 10; P1 lies on z = L - 1
  // in the same way.
  ExpectDir(b, 9, planState.pocketWindows[3].p[0][1] - (PlanL() - 10), "edgeB towards P0");
  ExpectDir(a, planState.pocketWindows[3].p[1][0] - (PlanW() - 10), 9, "edgeA towards P1");
  EXPECT_EQ(rail, 0);
  // From the middle of the table the approach is steeper than the diagonal: the ball comes in
  // along the long rail and the window opens to its mirror edge P2.
  PlaceBall(1, 0.0, 0.0);
  ASSERT_EQ(PocketWindowFromBall(1, 3, a, b, &rail), 0);
  EXPECT_EQ(rail, PLAN_RAIL_POS_X);
  ExpectDir(b, planState.pocketWindows[3].p[2][0], planState.pocketWindows[3].p[2][1], "edgeB towards P2");
}

TEST_F(PlanningTest, BallAlongTheRailAndInTheJaws) {
  const double W = PlanW(), L = PlanL();
  const PocketWindow& w = planState.pocketWindows[0];
  double a[2], b[2];
  int rail = -1;

  // Down the -x rail: edge B swings to P2, rail 1.
  PlaceBall(1, -W + 1, -L / 2);
  // The ball stands on the contact line x = -W + 1, halfway down the table, so only the edge on
  // the rail's side changes its target.
  ASSERT_EQ(PocketWindowFromBall(1, 0, a, b, &rail), 0);
  EXPECT_EQ(rail, PLAN_RAIL_NEG_X);
  ExpectDir(b, w.p[2][0] - (-W + 1), w.p[2][1] + L / 2, "P2");
  ExpectDir(a, w.p[1][0] - (-W + 1), w.p[1][1] + L / 2, "P1");

  // Down the -z rail into the same pocket: edge A swings to P3, rail 3.
  PlaceBall(1, W / 2, -L + 1);
  ASSERT_EQ(PocketWindowFromBall(1, 0, a, b, &rail), 0);
  EXPECT_EQ(rail, PLAN_RAIL_NEG_Z);
  ExpectDir(a, w.p[3][0] - W / 2, w.p[3][1] - (-L + 1), "P3");

  // In the jaws: both edges swing, no rail.
  PlaceBall(1, -W + 2, -L + 2);
  // Two radii from each cushion line the ball is already in the mouth, and neither rail alone
  // guides it.
  ASSERT_EQ(PocketWindowFromBall(1, 0, a, b, &rail), 0);
  EXPECT_EQ(rail, PLAN_RAIL_NONE);
  ExpectDir(b, w.p[2][0] - (-W + 2), w.p[2][1] - (-L + 2), "jaw P2");
  ExpectDir(a, w.p[3][0] - (-W + 2), w.p[3][1] - (-L + 2), "jaw P3");
}

TEST_F(PlanningTest, MirroredCornersSetTheirOwnRails) {
  const double W = PlanW(), L = PlanL();
  struct {
    // Each of the other three corners is entered once along its long rail and once along its end
    // rail, which would expose a sign left unmirrored.
    int pocket;
    double x, z;
    int rail;
  } cases[] = {
      {1, W - 1, -L / 2, PLAN_RAIL_POS_X}, {1, -W / 2, -L + 1, PLAN_RAIL_NEG_Z},
      {2, -W + 1, L / 2, PLAN_RAIL_NEG_X}, {2, W / 2, L - 1, PLAN_RAIL_POS_Z},
      {3, W - 1, L / 2, PLAN_RAIL_POS_X},  {3, -W / 2, L - 1, PLAN_RAIL_POS_Z},
  };
  for (const auto& c : cases) {
    PlaceBall(1, c.x, c.z);
    double a[2], b[2];
    int rail = -1;
    ASSERT_EQ(PocketWindowFromBall(1, c.pocket, a, b, &rail), 0) << c.pocket;
    EXPECT_EQ(rail, c.rail) << "pocket " << c.pocket << " from " << c.x << ", " << c.z;
  }
}

TEST_F(PlanningTest, BallBeyondTheContactLineIsTreatedAsOnIt) {
  const double W = PlanW();
  double a1[2], b1[2], a2[2], b2[2];
  int rail = 0;
  PlaceBall(1, -W + 1, 0.0);
  ASSERT_EQ(PocketWindowFromBall(1, 4, a1, b1, &rail), 0);
  // 0.6 from the cushion line is closer than a ball can stand. The window has to equal the one
  // from -W + 1, as if x had been moved there.
  PlaceBall(1, -W + 0.6, 0.0);
  ASSERT_EQ(PocketWindowFromBall(1, 4, a2, b2, &rail), 0);
  EXPECT_NEAR(a1[0], a2[0], 1e-12);
  EXPECT_NEAR(a1[1], a2[1], 1e-12);
  EXPECT_NEAR(b1[0], b2[0], 1e-12);
  EXPECT_NEAR(b1[1], b2[1], 1e-12);
  EXPECT_EQ(rail, 0);
}

TEST(PlanningTable, SnookerCornerJawsUseTheRailPoints) {
  SetupPlanningTable(TABLE_SNOOKER);
  const double W = PlanW(), L = PlanL();
  const double c = planState.cornerMouthOffset;
  ASSERT_GT(c, 1.0);
  // Halfway between the contact line, 1 from the cushion, and the start of the mouth, c from it.
  // With c = 3 the ball stands 2 from both cushion lines. The check that c exceeds 1 keeps this
  // span from vanishing.
  const double x = W - (1 + c) / 2, z = L - (1 + c) / 2;
  PlaceBall(1, x, z);
  double a[2], b[2];
  int rail = -1;
  ASSERT_EQ(PocketWindowFromBall(1, 3, a, b, &rail), 0);
  EXPECT_EQ(rail, 0);
  ExpectDir(b, W + 1 - x, L - 1 - z, "P2 = (W + 1, L - 1)");
  ExpectDir(a, W - 1 - x, L + 1 - z, "P3 = (W - 1, L + 1)");

  // Away from the jaws the snooker corner keeps the mouth edges and never names a rail.
  PlaceBall(1, W - 1, 0.5 * L);
  ASSERT_EQ(PocketWindowFromBall(1, 3, a, b, &rail), 0);
  EXPECT_EQ(rail, 0);
  ExpectDir(b, planState.pocketWindows[3].p[0][0] - (W - 1), planState.pocketWindows[3].p[0][1] - 0.5 * L, "P0");
}

TEST_F(PlanningTest, PlanningPositionsPutOffTableBallsAt100) {
  RackBalls(16);
  // The phase decides, not the position: the old x of 3.0 must not show up in the planning array.
  simState.balls[5].phase = PHASE_OFF_TABLE;
  simState.balls[5].pos[0] = 3.0;  // stale position of a pocketed ball
  LoadPlanningPositions();
  EXPECT_DOUBLE_EQ(opponentState.aiBallPositions[0][0], simState.balls[0].pos[0]);
  // The plan is flat, so its second coordinate is the simulation's z, pos[2], and the height is
  // dropped.
  EXPECT_DOUBLE_EQ(opponentState.aiBallPositions[0][1], simState.balls[0].pos[2]);
  EXPECT_DOUBLE_EQ(opponentState.aiBallPositions[5][0], 100.0);
  EXPECT_DOUBLE_EQ(opponentState.aiBallPositions[5][1], 100.0);
  // Slot 20 lies beyond the 16 balls racked and must be put off the table as well.
  EXPECT_DOUBLE_EQ(opponentState.aiBallPositions[20][0], 100.0);
  double a[2], b[2];
  int rail = 0;
  for (int k = 0; k < 6; ++k) EXPECT_EQ(PocketWindowFromBall(5, k, a, b, &rail), 1);
}

TEST_F(PlanningTest, DistancesToBallsPocketsAndRails) {
  const double W = PlanW(), L = PlanL();
  PlaceBall(1, 0.0, 0.0);
  PlaceBall(2, 3.0, 4.0);
  EXPECT_DOUBLE_EQ(BallDistance(1, 2), 5.0);
  EXPECT_DOUBLE_EQ(BallPocketDistance(1, 5), W + tableState.tableGeometry.pocketRadius);

  struct {
    // Distances run from the ball's centre to the cushion line, not to the contact line: x = -W +
    // 2 gives 2, not 1.
    double x, z, distance;
    int rail;
  } rails[] = {
      {-W + 2, 0, 2, PLAN_RAIL_NEG_X}, {W - 3, 5, 3, PLAN_RAIL_POS_X},
      {0, -L + 1.5, 1.5, PLAN_RAIL_NEG_Z}, {1, L - 4, 4, PLAN_RAIL_POS_Z},
      {W - 2, L - 2, 2, PLAN_RAIL_POS_X},  // equal distances: the long rail
  };
  for (const auto& r : rails) {
    PlaceBall(3, r.x, r.z);
    int rail = 0;
    EXPECT_NEAR(NearestRailDistance(3, &rail), r.distance, 1e-12);
    EXPECT_EQ(rail, r.rail) << r.x << ", " << r.z;
  }
}

TEST_F(PlanningTest, SpeedForDistanceStopsAPlainBallThere) {
  // A ball sent off with 1/1.25 of the speed and no spin stops after the distance.
  const double distances[] = {5.0, 20.0, 40.0};
  for (double d : distances) {
    // The function's result is 1.25 times the speed that the ball itself needs, so the factor is
    // taken out before the simulation.
    const double v = SpeedForDistance(d) / 1.25;
    // Starting near the head cushion leaves room for the longest run: 40 from z = -L + 2 ends at
    // 42 - L, short of the far contact line when L is above 21.5.
    BallState s = MovingBall(0.0, -PlanL() + 2, 0.0, 1.0, v, PHASE_SLIDING);
    s.rate = 0.0;
    LoadStepZero(&s, 1);
    RunToRest(200);
    const BallState& end = simState.stateQueue[simState.stateRecordIndex];
    // The record index points at the last state of the run, where the ball has come to rest.
    EXPECT_NEAR(end.pos[2] - s.pos[2], d, 1e-6 * d) << d;
  }
}

TEST_F(PlanningTest, CueTravelToContact) {
  PlaceBall(1, 0.0, 10.0);
  CandidateShot c{};
  c.objectBall = 1;
  // The cue ball's start comes from the candidate; ball 0 is never placed in the planning array.
  c.cuePos[0] = 0.0;
  c.cuePos[1] = 0.0;
  PlannedStroke s{};
  s.aimZ = 1.0;
  // The centres are 10 apart and contact comes two radii earlier, at 8.
  EXPECT_NEAR(CueTravelToContact(s, c), 8.0, 1e-12);
  // Aimed to touch at the thinnest edge: the centres pass two radii apart.
  const double t = std::sqrt(96.0);
  s.aimX = 2.0 / 10.0;
  // The aim has unit length, 0.04 + 0.96 = 1, and passes the ball at 10 * 0.2 = 2, just touching.
  // The travel is then the full projection, 10 * 0.98 or about 9.8.
  s.aimZ = t / 10.0;
  EXPECT_NEAR(CueTravelToContact(s, c), t, 1e-9);
  // A miss travels to the point of closest approach.
  s.aimX = 0.6;
  s.aimZ = 0.8;
  // This aim passes the ball at 10 * 0.6 = 6, well clear, so the projection 10 * 0.8 = 8 is
  // returned with nothing subtracted.
  EXPECT_NEAR(CueTravelToContact(s, c), 8.0, 1e-12);
}

TEST_F(PlanningTest, SpinAndSlideSpeeds) {
  double scaled, start;
  SlideStartSpeed(10.0, 3.0, &scaled, &start, 2.0);
  EXPECT_DOUBLE_EQ(scaled, 6.0);
  // Uniform braking worked backwards: the start speed squared is the end speed squared, 9, plus
  // twice the deceleration times the distance of 10.
  EXPECT_DOUBLE_EQ(start, std::sqrt(9.0 + 20.0 * tableState.slideDecel));
  double cue, tx, ty;
  CueSpeedForSpin(50.0, 100.0, 80.0, &cue, &tx, &ty);
  EXPECT_DOUBLE_EQ(tx, 0.2);
  EXPECT_DOUBLE_EQ(ty, 0.2);
  // 0.08 is the sum of the squared offsets, 0.04 + 0.04, so striking off centre raises the cue
  // speed from 100 to 120.
  EXPECT_DOUBLE_EQ(cue, 100.0 * (1 + 2.5 * 0.08));
}

}  // namespace
