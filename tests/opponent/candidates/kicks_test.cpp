// Cushion kicks and kick pots: the corridor and cushion tests, the records of each kick.
#include <set>

#include "tests/opponent/candidates/candidates_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

using KickTest = CandidateTest;

TEST_F(KickTest, PathBlockedByBallCorridor) {
  // From (0,0) to (0,20), widen 1: half width 2 at the start, 3 at the far end.
  const double from[2] = {0.0, 0.0}, to[2] = {0.0, 20.0};
  struct Case {
    double x, z;
    int blocked;
  };
  const Case cases[] = {
      {0.0, 10.0, 1},   // on the line
      {1.9, 1.0, 1},    // inside the start of the corridor
      {2.1, 1.0, 0},    // just outside it
      {2.9, 20.0, 1},   // the corridor is wider at the end
      {0.0, 20.9, 1},   // up to one radius past the end
      {0.0, 21.1, 0},
      {0.0, -1.0, 0},   // behind the start
  };
  for (const Case& c : cases) {
    UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
    Place(0, 0.0, 0.0);  // the cue ball is never an obstacle
    Place(3, c.x, c.z);
    EXPECT_EQ(PathBlockedByBall(from, to, 1.0), c.blocked) << c.x << "," << c.z;
  }
}

TEST_F(KickTest, RailPointOnCushionExcludesPocketOpenings) {
  const TableDims& t = tableState.tableGeometry;
  const double w = W(), l = L();
  struct Case {
    double x, z;
    int on;
  };
  const Case cases[] = {
      {0.0, l - 1.0, 1},
      {w - t.cornerPocketOpening - 0.01, -(l - 1.0), 1},
      {w - t.cornerPocketOpening + 0.01, l - 1.0, 0},  // in the corner's opening
      {w - 1.0, t.sidePocketOpening + 0.5, 1},
      {-(w - 1.0), t.sidePocketOpening - 0.5, 0},      // in the side pocket's opening
      {w - 1.0, l - t.cornerPocketOpening + 0.5, 0},
  };
  for (const Case& c : cases) {
    const double p[2] = {c.x, c.z};
    EXPECT_EQ(RailPointOnCushion(p), c.on) << c.x << "," << c.z;
  }
}

TEST_F(KickTest, KickPotOffTheFootCushionTriesMoreSpeeds) {
  // Ball 1 in front of the foot corner; the direct line from the cue ball is blocked.
  Place(0, 0.0, 0.0);
  Place(2, 4.0, 8.0);
  Place(1, W() - 8.0, L() - 8.0);
  Ready();
  opponentState.coOptionWord = OPT_KICK_POT;
  KickPotsForBall(1);
  ASSERT_GT(CountType(CO_KICK_POT), 0);
  for (const CandidateShot& c : Candidates()) {
    EXPECT_EQ(c.type, CO_KICK_POT);
    EXPECT_EQ(c.speedTries, c.firstRail == RAIL_CODE_FOOT ? 5 : 2);
    EXPECT_DOUBLE_EQ(c.weight, 3.0);
    EXPECT_EQ(c.secondBall, 0);
    EXPECT_GE(c.cutCosine, 0.0);
    EXPECT_LE(c.cutCosine, 1.0 + 1e-12);
    // The aim heads for the cushion: away from the ball on the mirrored axis.
    if (c.firstRail == RAIL_CODE_NEG_X) {
      EXPECT_LT(c.aim[0], 0.0);
    }
    if (c.firstRail == RAIL_CODE_HEAD) {
      EXPECT_LT(c.aim[1], 0.0);
    }
  }
  EXPECT_EQ(opponentState.aiBallPositions[0][0], 0.0);
  EXPECT_EQ(opponentState.aiBallPositions[0][1], 0.0);
  // Both long cushions and the head cushion give kick pots here.
  std::set<int> rails;
  for (const CandidateShot& c : Candidates()) rails.insert(c.firstRail);
  EXPECT_TRUE(rails.count(RAIL_CODE_NEG_X) && rails.count(RAIL_CODE_POS_X) && rails.count(RAIL_CODE_HEAD));

  // The cue ball above the ball, towards the foot: a kick off the foot cushion into a head corner.
  UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
  Place(0, -8.0, 30.0);
  Place(1, 8.0, 25.0);
  Ready();
  opponentState.coOptionWord = OPT_KICK_POT;
  KickPotsForBall(1);
  int foot = 0;
  for (const CandidateShot& c : Candidates()) {
    if (c.firstRail != RAIL_CODE_FOOT) continue;
    ++foot;
    EXPECT_EQ(c.speedTries, 5);
    EXPECT_GT(c.aim[1], 0.0);
  }
  EXPECT_GT(foot, 0);

  // Without the kick-pot bit nothing.
  ResetCandidateShots();
  opponentState.coOptionWord = 0xFFFFF & ~OPT_KICK_POT;
  KickPotsForBall(1);
  EXPECT_EQ(opponentState.candidateCount, 0);
}

TEST_F(KickTest, SecondPassDoublesTheKickPotsOfAListMachine) {
  UseTable(TABLE_CHAMP_POOL, GAME_STRAIGHT_POOL);
  Place(0, 0.0, 0.0);
  Place(1, W() - 8.0, L() - 8.0);
  Ready();
  int counts[2] = {};
  const uint32_t words[2] = {OPT_KICK_POT, OPT_KICK_POT | OPT_KICK_COMBO};
  for (int i = 0; i < 2; ++i) {
    UseProfile(words[i]);
    int level = 24;
    RunLevel(&level);
    EXPECT_EQ(level, 25);
    counts[i] = CountType(CO_KICK_POT);
  }
  ASSERT_GT(counts[0], 0);
  EXPECT_EQ(counts[1], 2 * counts[0]);
}

TEST_F(KickTest, TwoAndThreeCushionKicksWithTheirTipVariants) {
  // The ball hidden behind a wall of balls across the table.
  Place(0, 0.0, -20.0);
  Place(1, 0.0, 20.0);
  for (int b = 2; b <= 4; ++b) Place(b, -4.0 + 4.0 * (b - 2), 0.0);
  Ready();
  TwoRailKickCandidates(1);
  ASSERT_GT(opponentState.candidateCount, 0);
  int i = 0;
  while (i < opponentState.candidateCount) {
    const CandidateShot& base = opponentState.candidateShots[i];
    ASSERT_EQ(base.type, CO_TWO_RAIL_KICK);
    EXPECT_EQ(base.speedTries, 5);
    EXPECT_EQ(base.tipX, 0.0);
    EXPECT_NE(base.firstRail, base.secondRail);
    const double tips[4] = {0.1, -0.1, 0.5, -0.5};
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(opponentState.candidateShots[i + 1 + k].tipX, tips[k]);
    int n = 5;
    // A sixth record with the first cushion point moved along the cushion, when it stays on it.
    if (i + 5 < opponentState.candidateCount && opponentState.candidateShots[i + 5].tipX == 0.0 &&
        opponentState.candidateShots[i + 5].firstRail == base.firstRail && opponentState.candidateShots[i + 5].secondRail == base.secondRail &&
        (opponentState.candidateShots[i + 5].railPoint[0] != base.railPoint[0] || opponentState.candidateShots[i + 5].railPoint[1] != base.railPoint[1])) {
      EXPECT_EQ(RailPointOnCushion(opponentState.candidateShots[i + 5].railPoint), 1);
      n = 6;
    }
    i += n;
  }
  EXPECT_EQ(i, opponentState.candidateCount);

  ResetCandidateShots();
  ThreeRailKickCandidates(1);
  for (const CandidateShot& c : Candidates()) {
    EXPECT_EQ(c.type, CO_THREE_RAIL_KICK);
    EXPECT_DOUBLE_EQ(c.elevation, 0.05);
    EXPECT_TRUE(c.tipX == 0.0 || c.tipX == 0.12 || c.tipX == -0.12);
  }
}

TEST_F(KickTest, ABallInTheFirstLegBlocksTheKickEvenTheObjectBall) {
  // The object ball itself lies on the way to the first cushion point.
  Place(0, 0.0, 0.0);
  Place(1, 0.0, 10.0);
  const double cue[2] = {0.0, 0.0}, railPoint[2] = {0.0, L() - 1.0};
  EXPECT_EQ(PathBlockedByBall(cue, railPoint, 1.0), 1);

  // Balls close round the cue ball on four sides: no first leg of any kick is clear.
  UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
  Place(0, 0.0, -20.0);
  Place(1, 0.0, 20.0);
  for (int b = 2; b <= 4; ++b) Place(b, -4.0 + 4.0 * (b - 2), 0.0);
  const double ring[4][2] = {{2.2, 0.0}, {-2.2, 0.0}, {0.0, 2.2}, {0.0, -2.2}};
  for (int k = 0; k < 4; ++k) Place(7 + k, ring[k][0], -20.0 + ring[k][1]);
  Ready();
  TwoRailKickCandidates(1);
  ThreeRailKickCandidates(1);
  EXPECT_EQ(opponentState.candidateCount, 0);
}

}  // namespace
