/*
 * Checks the opponent's planning helpers on small hand-placed layouts: cluster marks, table zones,
 * the corridor test, the cue ball's sending angle, bank points and multi-cushion kicks. Tests
 * write positions straight into the planning array once the fixture has built the table, then read
 * a return value, an output buffer or the shared planState. Lengths are in ball radii, so touching
 * centres are 2.0 apart and a ball against a cushion has its centre 1 inside the cushion line.
 * Because planState outlives a call, the kick tests choose the second cushion there before calling
 * and read the contact points there afterwards.
 */
#include <cstring>

#include "geometry_fixture.h"
#include "opponent/candidates.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

class ClusterTest : public PlanningTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it builds the table and empties it; the game settings
    // below then cannot be overwritten by it.
    PlanningTest::SetUp();
    simState.gameType = GAME_STRAIGHT_POOL;
    matchState.shotFlags = 0;
    // 0xEE is none of the marks 0, 1 and 2 that the tests expect, so an entry that was never
    // written can be told from one set to 0.
    std::memset(marks, 0xEE, sizeof marks);
  }
  uint8_t marks[BALL_SLOTS];
};

TEST_F(ClusterTest, MarksOfLoneBallsPairsAndGroups) {
  struct {
    const char* what;
    double pos[4][2];  // balls 1..4, x = 100 off the table
    // 0 for a ball with no close neighbour, 1 for a pair in the open, 2 for a group of three or a
    // pair at a cushion. The ends of the chain get 2 although each has just one neighbour within
    // 3.5, so the mark depends on the whole group.
    uint8_t want[4];
  } cases[] = {
      {"lone balls", {{0, 0}, {10, 0}, {100, 100}, {100, 100}}, {0, 0, 0, 0}},
      {"a touching pair in the open", {{0, 0}, {2.0, 0}, {10, -10}, {100, 100}}, {1, 1, 0, 0}},
      {"a chain of three", {{0, 0}, {3.5, 0}, {7.0, 0}, {100, 100}}, {2, 2, 2, 0}},
      {"a triangle", {{0, 0}, {2.0, 0}, {1.0, 1.8}, {100, 100}}, {2, 2, 2, 0}},
      {"a pair against a cushion", {{PlanW() - 1, 0}, {PlanW() - 1, 2.5}, {100, 100}, {100, 100}}, {2, 2, 0, 0}},
      {"two separate pairs", {{0, 0}, {2.0, 0}, {0, 20}, {0, 22.5}}, {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    ClearPlanningBalls();
    for (int i = 0; i < 4; ++i) PlaceBall(i + 1, c.pos[i][0], c.pos[i][1]);
    // marks still holds the previous case's values, so a ball that has become free must be written
    // back to 0. Ball 3, for example, goes from 2 in the triangle to 0 in the cushion case.
    MarkClusters(0, marks);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(marks[i + 1], c.want[i]) << c.what << ", ball " << i + 1;
    EXPECT_EQ(marks[0], 0xEE) << "the cue ball's entry is left alone";
  }
}

TEST_F(ClusterTest, TheExcludedBallIsNeitherMarkedNorCounted) {
  PlaceBall(1, 0.0, 0.0);
  PlaceBall(2, 3.5, 0.0);
  PlaceBall(3, 7.0, 0.0);
  simState.gameType = GAME_NINE_BALL;
  // Leaving out the middle ball breaks the chain: 1 and 3 are 7.0 apart, too far to count as
  // neighbours. Ball 2 itself is written as 0, not left at 0xEE.
  MarkClusters(2, marks);
  EXPECT_EQ(marks[1], 0);
  EXPECT_EQ(marks[2], 0);
  EXPECT_EQ(marks[3], 0);

  // Snooker excludes the ball only once the reds are gone.
  simState.gameType = GAME_SNOOKER;
  simState.ballCount = 22;
  // The flags are still 0, so ball 2 takes part although it is named for exclusion, and ball 1
  // belongs to a chain of three again.
  MarkClusters(2, marks);
  EXPECT_EQ(marks[1], 2);
  // Nothing else changes between the two snooker calls, so this bit alone takes ball 1 from 2 to
  // 0.
  matchState.shotFlags = 0x10;
  MarkClusters(2, marks);
  EXPECT_EQ(marks[1], 0);
  EXPECT_EQ(marks[2], 0);
}

TEST_F(ClusterTest, EightBallMarksTheShootersGroup) {
  simState.gameType = GAME_EIGHT_BALL;
  // Bit b stands for ball b: ball 3 (0x0008) is in the mask, ball 9 (0x0200) is not.
  opponentState.eightBallGroupMask = 0x00FE;  // balls 1..7
  PlaceBall(1, 0.0, 0.0);
  PlaceBall(9, 2.0, 0.0);   // other group, touching ball 1
  PlaceBall(10, 1.0, 1.8);  // other group, touching both
  PlaceBall(3, 15.0, 0.0);
  PlaceBall(4, 17.0, 0.0);  // an own pair
  PlaceBall(12, -15.0, 0.0);
  PlaceBall(13, -13.0, 0.0);  // a pair of the other group
  // The other group's balls matter only near an own ball. In the triangle ball 1 gets 2, while 9
  // and 10 get just 1; balls 12 and 13 touch as well but have no own ball beside them and get 0.
  MarkClusters(0, marks);
  EXPECT_EQ(marks[1], 2);
  EXPECT_EQ(marks[9], 1);
  EXPECT_EQ(marks[10], 1);
  EXPECT_EQ(marks[3], 1);
  EXPECT_EQ(marks[4], 1);
  EXPECT_EQ(marks[12], 0);
  EXPECT_EQ(marks[13], 0);
}

TEST_F(ClusterTest, GamesWithoutClusterMarksWriteNothing) {
  PlaceBall(1, 0.0, 0.0);
  PlaceBall(2, 2.0, 0.0);
  for (int type : {GAME_ONE_POCKET, GAME_COWBOY, GAME_THREE_CUSHION, GAME_PRACTICE}) {
    simState.gameType = static_cast<int16_t>(type);
    MarkClusters(0, marks);
    // The two balls touch, so a game that did work out marks would have replaced the 0xEE.
    EXPECT_EQ(marks[1], 0xEE) << type;
  }
}

TEST_F(PlanningTest, ZonesOfTheTable) {
  const double W = PlanW(), L = PlanL();
  struct {
    double x, z;
    bool nearPocket, nearCushion, besideRack;
    // The zones meet at exact fractions of the length: z = -L / 2 still belongs to the head end,
    // and 0.01 further on is already the middle.
    uint8_t length;
  } cases[] = {
      {W - 7, 5, true, false, false, ZONE_MIDDLE},  // beside the side pocket
      {W - 9, L - 9, false, false, false, ZONE_FOOT_END},
      {W - 7, L - 7, true, false, false, ZONE_FOOT_END},
      {W - 2.5, 32, false, true, false, ZONE_FOOT_HALF},
      {0, -L + 2, false, true, false, ZONE_HEAD_END},
      {0, -L / 2, false, false, false, ZONE_HEAD_END},
      {0, -L / 2 + 0.01, false, false, false, ZONE_MIDDLE},
      {0, L / 2 - 1, false, false, false, ZONE_MIDDLE},
      {0, 0.75 * L, false, false, false, ZONE_FOOT_HALF},
      {8, L / 2 + 2, false, false, true, ZONE_FOOT_HALF},   // outside the pack's wedge
      {1, L / 2 + 2, false, false, false, ZONE_FOOT_HALF},  // inside it
      {8, L / 2 - 2.5, false, false, false, ZONE_MIDDLE},   // in front of the rack area
  };
  uint8_t flags[BALL_SLOTS] = {};
  // The balls stay on the table from row to row, in slots 1 to 12, so that BallZoneFlags can be
  // checked on all of them together; row 10 is flags[10].
  int slot = 1;
  for (const auto& c : cases) {
    const double p[2] = {c.x, c.z};
    EXPECT_EQ(NearPocket(p), c.nearPocket) << c.x << ", " << c.z;
    EXPECT_EQ(NearCushion(p), c.nearCushion) << c.x << ", " << c.z;
    EXPECT_EQ(BesideRackArea(p), c.besideRack) << c.x << ", " << c.z;
    EXPECT_EQ(LengthZone(p), c.length) << c.x << ", " << c.z;
    PlaceBall(slot++, c.x, c.z);
  }
  int beside = -1;
  // slot has run on to 13, so 12 balls are expected. Ball 0 and the slots above 12 were never
  // placed and must not be counted.
  EXPECT_EQ(BallZoneFlags(flags, &beside), slot - 1);
  // This is a count, not a ball number: the one ball beside the rack is ball 10.
  EXPECT_EQ(beside, 1);
  EXPECT_EQ(flags[1], ZONE_MIDDLE | ZONE_NEAR_POCKET);
  EXPECT_EQ(flags[4], ZONE_FOOT_HALF | ZONE_NEAR_CUSHION);
  EXPECT_EQ(flags[10], ZONE_FOOT_HALF | ZONE_BESIDE_RACK);
  EXPECT_EQ(flags[15], ZONE_OFF_TABLE);
}

TEST_F(PlanningTest, CorridorWidensTowardsItsEnd) {
  const double from[2] = {0.0, 0.0}, to[2] = {0.0, 20.0};
  struct {
    double x, z;
    // Extra half-width reached at the far end, on top of the two radii that apply at the start.
    // With width 1 the limit at z 19 is about 2 + 19/20 = 2.95, which takes in x = 2.9; at z 1 it
    // is about 2.05, which does not.
    double width;
    int blocked;
  } cases[] = {
      {1.9, 1.0, 0.0, 1},     // inside two radii of the line
      {2.1, 1.0, 0.0, 0},
      {2.9, 19.0, 1.0, 1},    // the corridor has widened by almost one radius
      {2.9, 1.0, 1.0, 0},
      {0.0, -1.0, 1.0, 0},    // behind the start
      {0.0, 21.9, 1.0, 1},    // just past the end
      {0.0, 22.1, 1.0, 0},
  };
  for (const auto& c : cases) {
    ClearPlanningBalls();
    PlaceBall(3, c.x, c.z);
    // Reset for each case, so that a 3 found afterwards can only come from this call.
    planState.corridorBlocker = 0;
    EXPECT_EQ(CorridorBlocked(-1, from, to, c.width), c.blocked) << c.x << ", " << c.z;
    EXPECT_EQ(planState.corridorBlocker, c.blocked ? 3 : 0);
    EXPECT_EQ(CorridorBlocked(3, from, to, c.width), 0) << "the skipped ball";
  }
}

TEST_F(PlanningTest, CueCanSendTheBallWithinAboutSixtyDegrees) {
  PlaceBall(0, 0.0, -10.0);
  PlaceBall(1, 0.0, 0.0);
  double u[2];
  struct {
    // Measured from +z, which is the line from the cue ball through ball 1; the sign picks the
    // side. At 60 degrees u is about (0.87, 0.5).
    double angleDeg;
    bool ok;
  } cases[] = {{0, true}, {60, true}, {65, false}, {-60, true}, {120, false}};
  for (const auto& c : cases) {
    const double a = c.angleDeg * 3.14159265358979 / 180.0;
    u[0] = std::sin(a);
    u[1] = std::cos(a);
    EXPECT_EQ(CueCanSend(1, u), c.ok) << c.angleDeg;
  }
  // A ghost that would lie inside a cushion cannot be reached.
  PlaceBall(1, PlanW() - 1.5, 0.0);
  PlaceBall(0, PlanW() - 1.5, -10.0);
  u[0] = -1.0;
  u[1] = 0.0;
  EXPECT_FALSE(CueCanSend(1, u));
}

// The bank point makes equal angles with the cushion: the ball's image across the line lies on
// the straight line from the point to the pocket.
void ExpectMirrorPoint(const double* from, const double* S, const double* to, bool endRail) {
  double image[2] = {from[0], from[1]};
  if (endRail) {
    // The image lies as far behind the line as the ball is in front: a ball at z 20 and a line at
    // z -40 give 2 * -40 - 20 = -100.
    image[1] = 2 * S[1] - from[1];
  } else {
    image[0] = 2 * S[0] - from[0];
  }
  const double a[2] = {S[0] - image[0], S[1] - image[1]};
  const double b[2] = {to[0] - S[0], to[1] - S[1]};
  // Dividing by both lengths turns the cross product into the sine of the angle between the two
  // legs, so the tolerance does not depend on how long they are.
  EXPECT_NEAR(CrossZ(a, b) / (std::hypot(a[0], a[1]) * std::hypot(b[0], b[1])), 0.0, 1e-12);
}

TEST_F(PlanningTest, BankPointsLieOnTheContactLineAtTheMirrorPoint) {
  const double W = PlanW(), L = PlanL();
  PlaceBall(1, -8.0, -25.0);
  double S[2];
  ASSERT_TRUE(BankPointOnRail(1, S, 3, CUSHION_NEG_X));
  EXPECT_DOUBLE_EQ(S[0], 1 - W);
  ExpectMirrorPoint(opponentState.aiBallPositions[1], S, opponentState.pocketCentres[3], false);

  PlaceBall(1, 6.0, 20.0);
  ASSERT_TRUE(BankPointOnRail(1, S, 4, CUSHION_NEG_Z));
  EXPECT_DOUBLE_EQ(S[1], 1 - L);
  ExpectMirrorPoint(opponentState.aiBallPositions[1], S, opponentState.pocketCentres[4], true);
  // Into the -x side pocket off the head rail only from the +x half of that rail.
  EXPECT_EQ(SideBankAllowed(S, 4), S[0] >= 0);
  // Half a radius either side of the middle of the head rail. The two side pockets accept opposite
  // halves, while corner pocket 3 accepts the left point that pocket 4 refuses.
  const double left[2] = {-0.5, 1 - L}, right[2] = {0.5, 1 - L};
  EXPECT_FALSE(SideBankAllowed(left, 4));
  EXPECT_TRUE(SideBankAllowed(right, 4));
  EXPECT_TRUE(SideBankAllowed(left, 5));
  EXPECT_FALSE(SideBankAllowed(right, 5));
  EXPECT_TRUE(SideBankAllowed(left, 3));

  // Straight across to the opposite side pocket the point falls into this side's pocket mouth.
  PlaceBall(1, 5.0, 0.0);
  EXPECT_FALSE(BankPointOnRail(1, S, 5, CUSHION_NEG_X));
}

TEST_F(PlanningTest, BankPlausibility) {
  PlaceBall(0, 0.0, 0.0);
  PlaceBall(1, -5.0, 5.0);
  struct {
    // The cue ball must be able to drive the ball towards the cushion, and the pocket must lie
    // away from that cushion. Here the cue ball at x 0 sends the ball at x -5 towards -x; pockets
    // 1 and 5 on the +x side can follow, pocket 0 on the -x side cannot.
    int pocket, rail;
    bool ok;
  } cases[] = {
      {1, CUSHION_NEG_X, true}, {0, CUSHION_NEG_X, false}, {5, CUSHION_NEG_X, true},
      {0, CUSHION_POS_X, false},  // the cue ball lies on the +x side of the ball
      {3, CUSHION_NEG_Z, false},  // the cue ball lies below the ball
      {0, CUSHION_POS_Z, true},   {2, CUSHION_POS_Z, false}, {4, 2, false},
  };
  for (const auto& c : cases) EXPECT_EQ(BankIsPlausible(1, c.pocket, c.rail), c.ok) << c.pocket << " " << c.rail;
}

TEST_F(PlanningTest, BankGeometryFindsTheWidestBanks) {
  PlaceBall(0, -2.0, -12.0);
  PlaceBall(1, -10.0, -12.0);
  PotGeometry best{}, second{};
  const double c = BankGeometry(1, &best, &second);
  ASSERT_LT(c, NO_WINDOW);
  EXPECT_EQ(best.windowCosine, c);
  // A wider window has a smaller cosine, so the best bank carries the lower value.
  EXPECT_LE(best.windowCosine, second.windowCosine);
  EXPECT_EQ(best.firstBall, 1);
  EXPECT_EQ(best.rail, CUSHION_NEG_X);
  EXPECT_TRUE(best.pocket == 1 || best.pocket == 3 || best.pocket == 5);
  EXPECT_DOUBLE_EQ(best.contactPoint[0], 1 - PlanW());
  double u[2];
  Unit(best.contactPoint[0] - opponentState.aiBallPositions[1][0], best.contactPoint[1] - opponentState.aiBallPositions[1][1], u);
  EXPECT_NEAR(best.objectDir[0], u[0], 1e-12);
  EXPECT_NEAR(best.objectDir[1], u[1], 1e-12);
  EXPECT_NEAR(std::hypot(best.bisector[0], best.bisector[1]), 1.0, 1e-12);
  EXPECT_EQ(opponentState.aiBallPositions[1][0], -10.0) << "the ball's position is put back";

  // A ball in front of the object ball closes every bank.
  PlaceBall(2, -6.0, -12.0);
  EXPECT_EQ(BankGeometry(1, &best, &second), NO_WINDOW);
  // Ball 2 stands midway between the cue ball and ball 1, four radii from each, and is reported as
  // the blocker.
  EXPECT_EQ(planState.corridorBlocker, 2);
}

// Reflection at each contact: the component across the cushion changes sign.
void ExpectReflection(const double* a, const double* p, const double* b, bool longRail) {
  double in[2], out[2];
  Unit(p[0] - a[0], p[1] - a[1], in);
  Unit(b[0] - p[0], b[1] - p[1], out);
  if (longRail) {
    EXPECT_NEAR(out[0], -in[0], 1e-9);
    EXPECT_NEAR(out[1], in[1], 1e-9);
  } else {
    EXPECT_NEAR(out[0], in[0], 1e-9);
    EXPECT_NEAR(out[1], -in[1], 1e-9);
  }
}

TEST_F(PlanningTest, TwoAndThreeCushionKicksFollowTheMirrorImages) {
  const double W = PlanW(), L = PlanL();
  PlaceBall(0, 5.0, -20.0);
  PlaceBall(1, 8.0, 10.0);
  // The table index chooses the first cushion and this field the second, so it has to be set
  // before the call.
  planState.kickSecondRail = CUSHION_POS_Z;
  ASSERT_EQ(TwoRailKickPoints[CUSHION_NEG_X](1), 1);
  EXPECT_DOUBLE_EQ(planState.kickPoint1[0], 1 - W);
  EXPECT_DOUBLE_EQ(planState.kickPoint2[1], L - 1);
  ExpectReflection(opponentState.aiBallPositions[0], planState.kickPoint1, planState.kickPoint2, true);
  ExpectReflection(planState.kickPoint1, planState.kickPoint2, opponentState.aiBallPositions[1], false);
  // Entry 2 of the table repeats entry 0.
  const double p1[2] = {planState.kickPoint1[0], planState.kickPoint1[1]};
  // This call writes kickPoint1 again; without the copy the next check would compare the value
  // with itself.
  ASSERT_EQ(TwoRailKickPoints[2](1), 1);
  EXPECT_DOUBLE_EQ(planState.kickPoint1[1], p1[1]);

  // The second cushion is still +z, so the path runs -x, +z, +x, and the component that flips
  // alternates between x, z and x.
  ASSERT_EQ(ThreeRailKickPoints[CUSHION_NEG_X](1), 1);
  EXPECT_DOUBLE_EQ(planState.kickPoint3[0], W - 1);
  ExpectReflection(opponentState.aiBallPositions[0], planState.kickPoint1, planState.kickPoint2, true);
  ExpectReflection(planState.kickPoint1, planState.kickPoint2, planState.kickPoint3, false);
  ExpectReflection(planState.kickPoint2, planState.kickPoint3, opponentState.aiBallPositions[1], true);

  // An end cushion first, then the -x long cushion.
  PlaceBall(0, 15.0, -20.0);
  PlaceBall(1, -5.0, 0.0);
  planState.kickSecondRail = CUSHION_NEG_X;
  ASSERT_EQ(TwoRailKickPoints[CUSHION_POS_Z](1), 1);
  EXPECT_DOUBLE_EQ(planState.kickPoint1[1], L - 1);
  EXPECT_DOUBLE_EQ(planState.kickPoint2[0], 1 - W);
  ExpectReflection(opponentState.aiBallPositions[0], planState.kickPoint1, planState.kickPoint2, false);
}

TEST_F(PlanningTest, KickIntoASidePocketMouthIsRejected) {
  const double W = PlanW(), L = PlanL();
  const double so = tableState.tableGeometry.sidePocketOpening;
  planState.kickSecondRail = CUSHION_POS_Z;
  // Choose the ball so the first contact on the -x cushion lands at z0.
  const double cx = -10.0, cz = -40.0, bx = 0.0;
  // x of the ball's image in the -x contact line. The kick is a straight line from the cue ball to
  // the double image (Ix, Iz), and this test solves it backwards for the ball.
  const double Ix = 2 * (1 - W) - bx;
  const double s = (1 - W - cx) / (Ix - cx);
  for (double z0 : {0.0, so - 0.1, so + 2.0}) {
    // s is the fraction of that line covered at the first cushion, so dividing by it extends the
    // line to the image. With W = 21 and L = 41, s is 10/30; z0 = 0 then gives Iz = 80 and a ball
    // at z 0.
    const double Iz = cz + (z0 - cz) / s;
    PlaceBall(0, cx, cz);
    PlaceBall(1, bx, 2 * (L - 1) - Iz);
    const int ok = TwoRailKickPoints[CUSHION_NEG_X](1);
    // The opening is the limit along the cushion: 0 and so - 0.1 fall in the mouth, so + 2.0 lies
    // beyond it.
    EXPECT_EQ(ok, z0 >= so ? 1 : 0) << z0;
    if (ok) {
      EXPECT_NEAR(planState.kickPoint1[1], z0, 1e-9);
    }
  }
  // Cue ball and ball image in line across the table: no construction.
  PlaceBall(0, 0.0, 0.0);
  // Mirrored in the +z contact line this ball comes to z 0, the cue ball's own z, so the line to
  // the image runs straight across and never meets the end cushion.
  PlaceBall(1, 0.0, 2 * (L - 1));
  EXPECT_EQ(TwoRailKickPoints[CUSHION_NEG_X](1), 0);
}

}  // namespace
