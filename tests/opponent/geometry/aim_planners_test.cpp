/*
 * Has banks, combinations, caroms, kicks and safeties aimed, then mostly plays the aimed stroke
 * through the simulation to see whether the intended ball is pocketed or is met where the planner
 * meant. A test places balls in opponentState, fills a CandidateShot, partly from the geometry
 * functions, and passes it with a stroke to AimCandidateShot, which sets the aim and leaves
 * working values in planState. Simulate copies the planning positions to the table and fills the
 * state queue, so CueBallWhenStruck answers for the latest Simulate call. The failure tests stop
 * at the return value and the last correction.
 */
#include <cstring>

#include "geometry_fixture.h"
#include "opponent/candidates.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

void PlanningToTable() {
  BallState states[BALL_SLOTS];
  for (int b = 0; b < BALL_SLOTS; ++b) {
    states[b] = RestingBall(opponentState.aiBallPositions[b][0], opponentState.aiBallPositions[b][1]);
    // The off-table marker is looked for in the x coordinate alone; such a slot is still passed
    // on, but with a phase that takes it out of play.
    if (opponentState.aiBallPositions[b][0] == PLAN_OFF_TABLE) states[b].phase = PHASE_OFF_TABLE;
  }
  PutBallsOnTable(states, BALL_SLOTS);
}

// The result points into the shared state queue at the final record, so it is indexed by ball
// number and should be read before the next simulation reuses the queue.
const BallState* Simulate(const PlannedStroke& stroke) {
  PlanningToTable();
  StartShotFromRecord(stroke);
  RunToRest(4000);
  return &simState.stateQueue[simState.stateRecordIndex];
}

// Where the cue ball was when `ball` first moved in the last simulation; false when it never did.
bool CueBallWhenStruck(int ball, double* where) {
  // The queue is flat: ball b of record n sits at n * BALL_SLOTS + b, with the cue ball in slot 0.
  // The scan starts at record 1 and takes index order as time order.
  for (int step = 1; step < STATE_QUEUE_CNT; ++step) {
    const BallState& b = simState.stateQueue[step * BALL_SLOTS + ball];
    // Any phase but rest counts as moving, PHASE_OFF_TABLE included, so the ball asked about has
    // to start on the table.
    if (b.phase != PHASE_REST) {
      where[0] = simState.stateQueue[step * BALL_SLOTS].pos[0];
      where[1] = simState.stateQueue[step * BALL_SLOTS].pos[2];
      return true;
    }
  }
  return false;
}

// Aim, tip offsets and elevation start at zero. The cue position is copied at this moment, so ball
// 0 must be placed before the call.
PlannedStroke Stroke(double speed) {
  PlannedStroke s{};
  s.speed = speed;
  s.cueX = opponentState.aiBallPositions[0][0];
  s.cueZ = opponentState.aiBallPositions[0][1];
  return s;
}

struct BankCase {
  double cueX, cueZ, ballX, ballZ, speed;
};

TEST_F(PlanningTest, AimedBanksDropInTheCoreSimulation) {
  const BankCase cases[] = {
      {-2, -12, -10, -12, 140}, {5, -30, -10, -25, 100}, {0, -20, -14, -25, 180}, {10, -5, -15, 0, 180},
  };
  for (const auto& c : cases) {
    // Balls of the previous case would otherwise stay in the planning positions and could block
    // this one.
    ClearPlanningBalls();
    PlaceBall(0, c.cueX, c.cueZ);
    PlaceBall(1, c.ballX, c.ballZ);
    PotGeometry best{}, second{};
    // A result below NO_WINDOW means a bank exists; only then are the pocket, rail and contact
    // point in best worth copying into the candidate.
    ASSERT_LT(BankGeometry(1, &best, &second), NO_WINDOW);
    CandidateShot cand{};
    cand.type = CO_BANK;
    cand.pocket = static_cast<int8_t>(best.pocket);
    cand.objectBall = 1;
    cand.firstRail = static_cast<int8_t>(best.rail);
    cand.railPoint[0] = best.contactPoint[0];
    cand.railPoint[1] = best.contactPoint[1];
    cand.objectDir[0] = best.objectDir[0];
    cand.objectDir[1] = best.objectDir[1];
    PlannedStroke stroke = Stroke(c.speed);
    ASSERT_EQ(AimCandidateShot(&cand, &stroke), 1) << c.ballX << ", " << c.ballZ;
    // The last correction along the cushion is under half a ball radius (the radius is 1), which
    // is what a settled bank looks like here.
    EXPECT_LT(std::fabs(planState.bankCorrection), 0.5);
    // The iteration keeps the point on the cushion's contact line.
    EXPECT_DOUBLE_EQ(planState.bankPoint[0], 1 - PlanW());
    EXPECT_EQ(Simulate(stroke)[1].phase, PHASE_OFF_TABLE) << c.ballX << ", " << c.ballZ;
  }
}

// This is the fourth layout of the test above, which is aimed at speed 180. Only the speed
// differs, so the geometry still finds a bank and the failure comes from the aiming.
TEST_F(PlanningTest, BankThatDoesNotSettleFails) {
  // So slow that the corrections along the cushion never settle below half a radius.
  PlaceBall(0, 10.0, -5.0);
  PlaceBall(1, -15.0, 0.0);
  PotGeometry best{}, second{};
  ASSERT_LT(BankGeometry(1, &best, &second), NO_WINDOW);
  CandidateShot cand{};
  cand.type = CO_BANK;
  cand.pocket = static_cast<int8_t>(best.pocket);
  cand.objectBall = 1;
  cand.firstRail = static_cast<int8_t>(best.rail);
  cand.railPoint[0] = best.contactPoint[0];
  cand.railPoint[1] = best.contactPoint[1];
  PlannedStroke stroke = Stroke(100.0);
  EXPECT_EQ(AimCandidateShot(&cand, &stroke), 0);
  // The failed call leaves its last correction behind, which shows that it gave up because the
  // bank point was still moving.
  EXPECT_GT(std::fabs(planState.bankCorrection), 0.5);
}

TEST_F(PlanningTest, AimedCombinationsDropTheSecondBall) {
  struct {
    double cueX, cueZ, aX, aZ, bX, bZ, speed;
  } cases[] = {
      {10, 0, 0, 0, -16, 0, 120},      // straight into the side pocket
      {0, -20, -3, 5, -10, 20, 120},   // cut into a corner
      {0, -20, -3, 5, -10, 20, 160},
  };
  for (const auto& c : cases) {
    ClearPlanningBalls();
    PlaceBall(0, c.cueX, c.cueZ);
    PlaceBall(1, c.aX, c.aZ);
    PlaceBall(2, c.bX, c.bZ);
    // The masks depend on where the balls stand, so they are rebuilt once all three are in place
    // for this case.
    BuildPocketMasks();
    PotGeometry plan{};
    ASSERT_LT(CombinationGeometry(1, 2, &plan), NO_WINDOW);
    CandidateShot cand{};
    cand.type = CO_COMBO;
    cand.pocket = static_cast<int8_t>(plan.pocket);
    cand.objectBall = 1;
    cand.secondBall = 2;
    cand.objectDir[0] = plan.objectDir[0];
    cand.objectDir[1] = plan.objectDir[1];
    cand.secondCutCosine = plan.secondCosine;
    PlannedStroke stroke = Stroke(c.speed);
    ASSERT_EQ(AimCandidateShot(&cand, &stroke), 1) << c.aX << ", " << c.aZ;
    // Ball 2 is the one to be pocketed; ball 1 is struck first and may come to rest anywhere.
    EXPECT_EQ(Simulate(stroke)[2].phase, PHASE_OFF_TABLE) << c.aX << ", " << c.aZ;
  }
}

TEST_F(PlanningTest, CombinationWhoseContactPointLiesInACushionFails) {
  PlaceBall(1, 0.0, 0.0);
  PlaceBall(2, PlanW() - 1, 10.0);  // on the contact line: its ghost lies beyond it
  CandidateShot cand{};
  cand.type = CO_COMBO;
  cand.pocket = 3;
  cand.objectBall = 1;
  cand.secondBall = 2;
  // The contact point lies two radii behind the ball, against objectDir: from x = W - 1 that gives
  // W + 1, two units past the line a ball's centre can reach.
  cand.objectDir[0] = -1.0;  // driven away from the cushion, struck from inside it
  cand.secondCutCosine = 0.9;
  // Placed late, but still before Stroke, which copies the cue ball's position.
  PlaceBall(0, 0.0, -10.0);
  PlannedStroke stroke = Stroke(120.0);
  EXPECT_EQ(AimCandidateShot(&cand, &stroke), 0);
}

// Ball 1 is struck, glances off ball 2 and goes into the pocket itself, so ball 1 is the one
// checked at the end.
TEST_F(PlanningTest, AimedCaromGlancesTheBallIntoThePocket) {
  PlaceBall(0, 0.0, -20.0);
  PlaceBall(1, 0.0, 0.0);
  PlaceBall(2, -14.0, 38.0);
  PotGeometry plan{};
  ASSERT_LT(CaromGeometry(1, 2, &plan), NO_WINDOW);
  EXPECT_EQ(plan.pocket, 2);
  // The carom point touches the glanced ball, at right angles to the way into the pocket.
  const double* P = plan.contactPoint;
  // Touching balls of radius 1 have their centres 2 apart, and ball 2 stands at (-14, 38).
  EXPECT_NEAR(std::hypot(P[0] + 14.0, P[1] - 38.0), 2.0, 1e-9);
  const double toPocket[2] = {opponentState.pocketCentres[2][0] - P[0], opponentState.pocketCentres[2][1] - P[1]};
  const double toBall[2] = {-14.0 - P[0], 38.0 - P[1]};
  // A zero dot product means a right angle: a ball without follow or draw leaves a collision along
  // the tangent, square to the line of centres.
  EXPECT_NEAR(toPocket[0] * toBall[0] + toPocket[1] * toBall[1], 0.0, 1e-9);
  EXPECT_EQ(opponentState.aiBallPositions[22][0], PLAN_OFF_TABLE) << "the scratch slot is emptied";

  CandidateShot cand{};
  cand.type = CO_CAROM;
  cand.pocket = static_cast<int8_t>(plan.pocket);
  cand.objectBall = 1;
  cand.secondBall = 2;
  cand.contactPoint[0] = P[0];
  cand.contactPoint[1] = P[1];
  // The two rows of auxWindow are the edges of the window at the second ball; the candidate
  // carries them as separate edge A and edge B.
  cand.secondEdgeA[0] = plan.auxWindow[0][0];
  cand.secondEdgeA[1] = plan.auxWindow[0][1];
  cand.secondEdgeB[0] = plan.auxWindow[1][0];
  cand.secondEdgeB[1] = plan.auxWindow[1][1];
  PlannedStroke stroke = Stroke(150.0);
  ASSERT_EQ(AimCandidateShot(&cand, &stroke), 1);
  EXPECT_EQ(Simulate(stroke)[1].phase, PHASE_OFF_TABLE);
}

// All three balls stand at x = -5, with z running -20, -5, 10 for cue ball, blocker and target.
// The direct line is closed, so the cushion is the way round.
TEST_F(PlanningTest, KickHitReachesTheBallOffTheCushionPastABlocker) {
  PlaceBall(0, -5.0, -20.0);
  PlaceBall(1, -5.0, 10.0);
  PlaceBall(2, -5.0, -5.0);  // straight in the way
  for (double speed : {100.0, 150.0}) {
    CandidateShot cand{};
    cand.type = CO_KICK_HIT;
    cand.objectBall = 1;
    cand.firstRail = RAIL_CODE_NEG_X;
    PlannedStroke stroke = Stroke(speed);
    ASSERT_EQ(AimCandidateShot(&cand, &stroke), 1);
    EXPECT_LT(stroke.aimX, 0.0) << "towards the -x cushion";
    const BallState* end = Simulate(stroke);
    // Exact comparison is intended: a blocker that was never touched keeps the very coordinates it
    // was placed at.
    EXPECT_EQ(end[2].pos[0], -5.0);
    EXPECT_EQ(end[2].pos[2], -5.0);
    double at[2];
    ASSERT_TRUE(CueBallWhenStruck(1, at));
    // Full on the ball: the cue ball meets it at the ghost position the planner aimed through.
    EXPECT_NEAR(std::hypot(at[0] - planState.kickGhost[0], at[1] - planState.kickGhost[1]), 0.0, 0.1) << speed;
  }
}

TEST_F(PlanningTest, KickPotSendsTheCueBallThroughTheThrowCorrectedGhost) {
  PlaceBall(0, -5.0, -20.0);
  PlaceBall(1, -12.0, 30.0);
  BuildPocketMasks();
  CandidateShot cand{};
  cand.type = CO_KICK_POT;
  cand.objectBall = 1;
  cand.firstRail = RAIL_CODE_NEG_X;
  cand.pocket = 2;
  // The direction runs from the ball at (-12, 30) to the centre of pocket 2, hence + 12 and - 30.
  Unit(opponentState.pocketCentres[2][0] + 12.0, opponentState.pocketCentres[2][1] - 30.0, cand.objectDir);
  PlannedStroke stroke = Stroke(160.0);
  ASSERT_EQ(AimCandidateShot(&cand, &stroke), 1);
  // A kick pot has to settle to 0.02, far tighter than the 0.5 of a bank.
  EXPECT_LT(std::fabs(planState.bankCorrection), 0.02);
  // The result is dropped because the run is needed for the queue that CueBallWhenStruck reads;
  // the pot itself is not checked.
  Simulate(stroke);
  double at[2];
  ASSERT_TRUE(CueBallWhenStruck(1, at));
  EXPECT_NEAR(std::hypot(at[0] - planState.kickGhost[0], at[1] - planState.kickGhost[1]), 0.0, 0.1);
}

// Same layout as the kick pot above, at speed 120 instead of 160. One candidate is tried under
// both types, so the type alone decides whether an unsettled correction is fatal.
TEST_F(PlanningTest, KickCorrectionThatNeverSettles) {
  // Too slow to come back off the cushion properly: a kick pot fails, a kick hit is still aimed.
  PlaceBall(0, -5.0, -20.0);
  PlaceBall(1, -12.0, 30.0);
  CandidateShot cand{};
  cand.objectBall = 1;
  cand.firstRail = RAIL_CODE_NEG_X;
  cand.pocket = 2;
  Unit(opponentState.pocketCentres[2][0] + 12.0, opponentState.pocketCentres[2][1] - 30.0, cand.objectDir);
  cand.type = CO_KICK_POT;
  PlannedStroke stroke = Stroke(120.0);
  EXPECT_EQ(AimCandidateShot(&cand, &stroke), 0);
  // Read before the second call, which works on the same planState.
  EXPECT_GE(std::fabs(planState.bankCorrection), 0.02);
  cand.type = CO_KICK_HIT;
  // A fresh stroke keeps anything the failed call wrote out of the second attempt.
  stroke = Stroke(120.0);
  EXPECT_EQ(AimCandidateShot(&cand, &stroke), 1);
}

TEST_F(PlanningTest, BankPointsOfTheKickPlanners) {
  // W and L are half the width and length, so a ball's centre is stopped at plus or minus W - 1
  // and L - 1.
  const double W = PlanW(), L = PlanL();
  const double co = tableState.tableGeometry.cornerPocketOpening;
  struct {
    double fx, fz, ex, ez;
    int rail;
    int usable;
  } cases[] = {
      {0, -10, 0, 10, RAIL_CODE_NEG_X, 0},     // meets the cushion in the side pocket's mouth
      {0, -20, 0, 0, RAIL_CODE_NEG_X, 1},      // z = -10
      {0, -10, 0, -30, RAIL_CODE_POS_X, 1},
      {10, -42, 15, -43, RAIL_CODE_NEG_X, 0},  // within the corner opening
      {-5, 20, 5, 20, RAIL_CODE_FOOT, 1},
      {-(W - co) - 0.5, 40, -(W - co) - 0.5, 30, RAIL_CODE_FOOT, 0},  // within the corner opening
      {-(W - co) + 0.5, 40, -(W - co) + 0.5, 30, RAIL_CODE_FOOT, 1},
      {0, 0, 0, 0, RAIL_CODE_HEAD, 1},
  };
  for (const auto& c : cases) {
    const double F[2] = {c.fx, c.fz}, E[2] = {c.ex, c.ez};
    double R[2];
    // R is checked below for unusable points too: the function fills it in even when it returns 0.
    EXPECT_EQ(BankPointFor2(F, E, R, c.rail), c.usable) << c.fx << ", " << c.fz << " rail " << c.rail;
    // Head and foot rails fix z and leave x to be found; the side rails do the reverse.
    const bool end = c.rail == RAIL_CODE_HEAD || c.rail == RAIL_CODE_FOOT;
    if (end) {
      EXPECT_DOUBLE_EQ(R[1], c.rail == RAIL_CODE_HEAD ? 1 - L : L - 1);
    } else {
      EXPECT_DOUBLE_EQ(R[0], c.rail == RAIL_CODE_NEG_X ? 1 - W : W - 1);
    }
    // Equal angles: the start's image across the line, the point and the end are in line.
    double image[2] = {F[0], F[1]};
    if (end) {
      image[1] = 2 * R[1] - F[1];
    } else {
      // Mirroring turns the bounce into a straight line. For (0, -20) to (0, 0) off x = 1 - W the
      // image is at x = 2 - 2W, as far behind the line as the end is in front, so R lies midway at
      // z = -10.
      image[0] = 2 * R[0] - F[0];
    }
    const double a[2] = {R[0] - image[0], R[1] - image[1]}, b[2] = {E[0] - R[0], E[1] - R[1]};
    EXPECT_NEAR(CrossZ(a, b), 0.0, 1e-9);
  }
  // The three-component form keeps x in [0] and z in [2], so the same shot must again give z =
  // -10.
  const double F3[3] = {0, 0, -20}, E3[3] = {0, 0, 0};
  double R3[3];
  EXPECT_EQ(BankPointFor(F3, E3, R3, RAIL_CODE_NEG_X), 1);
  EXPECT_DOUBLE_EQ(R3[0], 1 - W);
  EXPECT_DOUBLE_EQ(R3[2], -10.0);
}

TEST_F(PlanningTest, SafetyAimsAtTheContactAlongTheGeneratedDirection) {
  PlaceBall(0, 0.0, -20.0);
  PlaceBall(1, 3.0, 10.0);
  CandidateShot cand{};
  cand.type = CO_SAFETY_CUT;
  cand.objectBall = 1;
  // The ball is at (3, 30) from the cue ball, so this line passes its centre at about 1.48, inside
  // the 2 needed for contact.
  Unit(4.5, 30.0, cand.aim);  // a thick cut on the right-hand side of the ball
  PlannedStroke stroke = Stroke(80.0);
  ASSERT_EQ(AimCandidateShot(&cand, &stroke), 1);
  const BallState* end = Simulate(stroke);
  EXPECT_NE(end[1].pos[2], 10.0) << "the object ball was struck";
  double at[2];
  ASSERT_TRUE(CueBallWhenStruck(1, at));
  EXPECT_NEAR(std::hypot(at[0] - planState.solverGhost[0], at[1] - planState.solverGhost[1]), 0.0, 0.1);

  // An aim that passes the ball by has no contact point.
  Unit(1.0, 1.0, cand.aim);
  // Along the diagonal the line passes the ball's centre at 27 / sqrt(2), about 19.1, so nothing
  // is touched and the call must return 0.
  stroke = Stroke(80.0);
  EXPECT_EQ(AimCandidateShot(&cand, &stroke), 0);
}

}  // namespace
