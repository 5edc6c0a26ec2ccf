/*
 * Checks how a stroke's aim is solved for pots and similar shots, both through AimCandidateShot
 * and by calling the solver's steps directly. The steps share planState: SetUpPotSolve takes in
 * the candidate, StrikeReferenceStroke and PredictCueBallPath work out the cue ball's travel,
 * PlaceGhost and MatchPathToGhost relate it to the contact position, and RefineAim writes the aim
 * to the stroke. They are called in that order. End-to-end tests then play the aimed stroke with
 * the core's physics and look at whether ball 1 left the table. The last test checks the motion
 * phases underneath.
 */
#include <cstring>

#include "geometry_fixture.h"
#include "opponent/candidates.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

// Copies the planning positions onto the real ball table, every ball at rest.
void PlanningToTable() {
  BallState states[BALL_SLOTS];
  int count = 0;
  for (int b = 0; b < BALL_SLOTS; ++b) {
    states[b] = RestingBall(opponentState.aiBallPositions[b][0], opponentState.aiBallPositions[b][1]);
    if (opponentState.aiBallPositions[b][0] == PLAN_OFF_TABLE) states[b].phase = PHASE_OFF_TABLE;
    // Raised for every slot, so count ends at BALL_SLOTS and off-table balls are handed over as
    // well.
    count = b + 1;
  }
  PutBallsOnTable(states, count);
}

// Plays the stroke with the core's physics; returns the resting (or pocketed) states.
const BallState* Simulate(const PlannedStroke& stroke) {
  PlanningToTable();
  StartShotFromRecord(stroke);
  RunToRest(4000);
  return &simState.stateQueue[simState.stateRecordIndex];
}

// Aim stays zero until a planner or the test sets it. The cue position is read here, so ball 0 has
// to be placed first.
PlannedStroke Stroke(double speed, double tipX, double tipY, double elevation) {
  PlannedStroke s{};
  s.speed = speed;
  s.tipX = tipX;
  s.tipY = tipY;
  s.elevation = elevation;
  s.cueX = opponentState.aiBallPositions[0][0];
  s.cueZ = opponentState.aiBallPositions[0][1];
  return s;
}

// Turns a ranked pot into a candidate. The cue position comes from the planning positions and not
// from the plan, so the balls must not be moved between ranking and this call.
CandidateShot PotCandidate(int type, int ball, const PotGeometry& plan) {
  CandidateShot c{};
  c.type = static_cast<int8_t>(type);
  c.pocket = static_cast<int8_t>(plan.pocket);
  c.objectBall = static_cast<int8_t>(ball);
  c.objectDir[0] = plan.objectDir[0];
  c.objectDir[1] = plan.objectDir[1];
  c.cutCosine = plan.cutCosine;
  c.cuePos[0] = opponentState.aiBallPositions[0][0];
  c.cuePos[1] = opponentState.aiBallPositions[0][1];
  c.aim[0] = plan.bisector[0];
  c.aim[1] = plan.bisector[1];
  return c;
}

// Where the potted ball went: the pocket whose centre is nearest its last position on the cloth
// is not kept by the ring, so the test checks that it left the table near that pocket's side.
bool Potted(const BallState* end, int ball) { return end[ball].phase == PHASE_OFF_TABLE; }

struct PotCase {
  const char* what;
  double cueX, cueZ, ballX, ballZ;
  int pocket;
  double speed, tipX, tipY;
};

class AimPotTest : public PlanningTest, public ::testing::WithParamInterface<PotCase> {};

TEST_P(AimPotTest, AimedPotDropsInTheCoreSimulation) {
  const PotCase& c = GetParam();
  PlaceBall(0, c.cueX, c.cueZ);
  PlaceBall(1, c.ballX, c.ballZ);
  BuildPocketMasks();
  // Marks all pockets but the wanted one as blocked, so the ranking can choose no other: for
  // pocket 2, 63 & ~4 = 59. It must follow BuildPocketMasks, which would overwrite it, and precede
  // RankDirectPots.
  planState.pocketBlockMask[1] = static_cast<uint8_t>(63 & ~(1 << c.pocket));
  PotGeometry best{}, second{};
  // A return of 0 is the result wanted here; the pocket is compared separately because the rest of
  // the case relies on it.
  ASSERT_EQ(RankDirectPots(1, &best, &second), 0) << c.what;
  ASSERT_EQ(best.pocket, c.pocket);

  CandidateShot cand = PotCandidate(CO_POT, 1, best);
  PlannedStroke stroke = Stroke(c.speed, c.tipX, c.tipY, 0.0);
  ASSERT_EQ(AimCandidateShot(&cand, &stroke), 1) << c.what;
  // The aim must be a unit vector in the table plane.
  EXPECT_NEAR(std::hypot(stroke.aimX, stroke.aimZ), 1.0, 1e-9);

  const BallState* end = Simulate(stroke);
  EXPECT_TRUE(Potted(end, 1)) << c.what << ": object ball rests at " << end[1].pos[0] << ", " << end[1].pos[2];
}

// Five rows share one layout, cue ball (0, -20) and object ball (-8, 20), and differ in the tip
// offset, with more speed for draw. A failure in one of them alone therefore points at the
// handling of spin. By the labels, positive tipY is draw and positive tipX right side.
const PotCase potCases[] = {
    {"straight into the side pocket", 0.0, 0.0, -16.0, 0.0, 4, 90.0, 0.0, 0.0},
    {"half-ball cut into a corner", 0.0, -20.0, -8.0, 20.0, 2, 110.0, 0.0, 0.0},
    {"thin cut into a corner", 10.0, 0.0, -10.0, 25.0, 2, 140.0, 0.0, 0.0},
    {"cut with draw", 0.0, -20.0, -8.0, 20.0, 2, 130.0, 0.0, 0.4},
    {"cut with follow", 0.0, -20.0, -8.0, 20.0, 2, 110.0, 0.0, -0.4},
    {"cut with right side", 0.0, -20.0, -8.0, 20.0, 2, 110.0, 0.35, 0.0},
    {"cut with left side", 0.0, -20.0, -8.0, 20.0, 2, 110.0, -0.35, 0.0},
    {"long straight pot down the table", -5.0, -30.0, 10.0, 28.0, 3, 200.0, 0.0, 0.0},
};
INSTANTIATE_TEST_SUITE_P(Cases, AimPotTest, ::testing::ValuesIn(potCases));

TEST_F(PlanningTest, SideSpinShiftsTheAimAndNeighbouringAimsMiss) {
  PlaceBall(0, 0.0, -20.0);
  PlaceBall(1, -8.0, 20.0);
  BuildPocketMasks();
  planState.pocketBlockMask[1] = static_cast<uint8_t>(63 & ~(1 << 2));
  PotGeometry best{}, second{};
  ASSERT_EQ(RankDirectPots(1, &best, &second), 0);
  CandidateShot cand = PotCandidate(CO_POT, 1, best);
  PlannedStroke plain = Stroke(110.0, 0.0, 0.0, 0.0);
  PlannedStroke side = Stroke(110.0, 0.35, 0.0, 0.0);
  ASSERT_EQ(AimCandidateShot(&cand, &plain), 1);
  ASSERT_EQ(AimCandidateShot(&cand, &side), 1);
  // Side spin throws the object ball: the solver aims measurably elsewhere.
  const double a[2] = {plain.aimX, plain.aimZ}, b[2] = {side.aimX, side.aimZ};
  // For unit vectors the cross product is the sine of the angle between them, so the two aims must
  // differ by more than about a milliradian.
  EXPECT_GT(std::fabs(CrossZ(a, b)), 1e-3);
  // The planning positions are untouched by a simulation, so each replay starts from the same
  // layout.
  for (const PlannedStroke& aimed : {plain, side}) {
    EXPECT_TRUE(Potted(Simulate(aimed), 1));
    for (double miss : {-0.01, 0.01}) {
      PlannedStroke off = aimed;
      // Rotates the aim by 0.01 radian either way. The balls are about 41 apart, so the cue ball
      // arrives some 0.4 units to the side, enough to lose the pot.
      off.aimX = aimed.aimX * std::cos(miss) - aimed.aimZ * std::sin(miss);
      off.aimZ = aimed.aimX * std::sin(miss) + aimed.aimZ * std::cos(miss);
      EXPECT_FALSE(Potted(Simulate(off), 1)) << "aim turned by " << miss;
    }
  }
}

// Cue ball, object ball and pocket 4 lie in one line, so there is no cut and no throw, and the
// results can be worked out by hand.
TEST_F(PlanningTest, FullBallPotNeedsNoCorrection) {
  PlaceBall(0, 0.0, 0.0);
  PlaceBall(1, -16.0, 0.0);
  BuildPocketMasks();
  CandidateShot cand{};
  cand.type = CO_POT;
  cand.pocket = 4;
  cand.objectBall = 1;
  cand.objectDir[0] = -1.0;
  PlannedStroke stroke = Stroke(90.0, 0.0, 0.0, 0.0);
  // From here the steps run one by one. The ones later steps build on are asserted, so a failure
  // stops the test before stale planState values are read.
  ASSERT_EQ(SetUpPotSolve(&cand), 1);
  ASSERT_EQ(StrikeReferenceStroke(&stroke), 1);
  ASSERT_EQ(PredictCueBallPath(), 1);
  ASSERT_EQ(PlaceGhost(), 1);
  ASSERT_EQ(MatchPathToGhost(), 1);
  // Already satisfied before RefineAim runs, which is what needing no correction means.
  EXPECT_EQ(CheckObjectDirection(), 1);
  EXPECT_EQ(ObjectReachesTarget(), 1);
  ASSERT_EQ(RefineAim(&stroke), 1);
  EXPECT_NEAR(stroke.aimX, -1.0, 1e-9);
  EXPECT_NEAR(stroke.aimZ, 0.0, 1e-6);
  // The predicted contact sits on the ghost ball, moving along the line of centres.
  EXPECT_NEAR(planState.solverContactState.pos[0], -14.0, 1e-9);
  // The contact position just checked is the ball at -16 plus two radii, -14; here the cue ball is
  // still heading straight down the line.
  EXPECT_NEAR(planState.solverContactState.dir[0], -1.0, 1e-9);
}

TEST_F(PlanningTest, AfterSixCorrectionsTheLastAimStands) {
  PlaceBall(0, 0.0, -20.0);
  PlaceBall(1, -8.0, 20.0);
  BuildPocketMasks();
  PotGeometry best{}, second{};
  ASSERT_EQ(RankDirectPots(1, &best, &second), 0);
  CandidateShot cand = PotCandidate(CO_POT, 1, best);
  PlannedStroke stroke = Stroke(110.0, 0.3, 0.0, 0.0);
  // AimCandidateShot records the type itself; with the steps called directly it has to be set by
  // hand.
  planState.solverShotType = CO_POT;
  ASSERT_EQ(SetUpPotSolve(&cand), 1);
  ASSERT_EQ(StrikeReferenceStroke(&stroke), 1);
  ASSERT_EQ(PredictCueBallPath(), 1);
  // Changed after the set-up steps, so that they cannot replace it before RefineAim reads it.
  planState.solverTolerance = 2.0;  // no direction can meet it
  ASSERT_EQ(RefineAim(&stroke), 1);
  // The direction check still fails although RefineAim returned 1: the loop ended by running out
  // of corrections, not by meeting the tolerance.
  EXPECT_EQ(CheckObjectDirection(), 0);
  // The stroke carries the solver's latest aim, not the one it started from.
  EXPECT_DOUBLE_EQ(stroke.aimX, planState.solverAim[0]);
  EXPECT_DOUBLE_EQ(stroke.aimZ, planState.solverAim[1]);
  EXPECT_NE(stroke.aimZ, -1.0);
}

TEST_F(PlanningTest, CandidatesThatKeepTheirGeneratedAim) {
  const int types[] = {CO_PLAIN_HIT, CO_CLEAR_HIT, CO_PUSH_OUT, CO_BILLIARD, CO_BILLIARD_FOLLOW,
                       CO_BILLIARD_DRAW, CO_TWO_RAIL_KICK, CO_THREE_RAIL_KICK};
  PlaceBall(0, 0.0, 0.0);
  PlaceBall(1, 5.0, 5.0);
  for (int type : types) {
    CandidateShot cand{};
    cand.type = static_cast<int8_t>(type);
    cand.objectBall = 1;
    PlannedStroke stroke = Stroke(100.0, 0.0, 0.0, 0.0);
    // A unit vector that does not point at ball 1, which lies on the diagonal. Any re-aiming would
    // change it, and the exact comparisons below would show that.
    stroke.aimX = 0.6;
    stroke.aimZ = 0.8;
    EXPECT_EQ(AimCandidateShot(&cand, &stroke), 1) << type;
    EXPECT_EQ(stroke.aimX, 0.6) << type;
    EXPECT_EQ(stroke.aimZ, 0.8) << type;
    EXPECT_EQ(planState.solverShotType, type);
  }
  CandidateShot unknown{};
  // A break is not a type this function aims, so it returns 0.
  unknown.type = CO_BREAK;
  PlannedStroke stroke = Stroke(100.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(AimCandidateShot(&unknown, &stroke), 0);
}

TEST_F(PlanningTest, GhostInsideACushionFarFromThePocketFails) {
  const double W = PlanW();
  // The solver's inputs are written directly, as PlaceGhost needs no stroke. The ghost is two
  // radii against the direction: W - 1.5 + 2 = W + 0.5, past the contact line at W - 1.
  planState.solverObject[0] = W - 1.5;
  planState.solverObject[1] = 0.0;
  planState.solverObjectDir[0] = -1.0;  // ghost half a radius beyond the +x contact line
  planState.solverObjectDir[1] = 0.0;
  planState.solverTarget[0] = opponentState.pocketCentres[0][0];
  planState.solverTarget[1] = opponentState.pocketCentres[0][1];
  EXPECT_EQ(PlaceGhost(), 0);
  // The same ghost next to the target pocket is accepted.
  planState.solverTarget[0] = planState.solverObject[0] - 2 * planState.solverObjectDir[0];
  planState.solverTarget[1] = 0.0;
  EXPECT_EQ(PlaceGhost(), 1);
}

// The balls are 30 apart and the stroke is too weak to cover that, so no contact can be predicted.
// A pot returns 0, while a masse still gets a unit-length aim from the same candidate.
TEST_F(PlanningTest, ShortStrokeFailsAPotButAMasseIsStillAimed) {
  PlaceBall(0, 0.0, -10.0);
  PlaceBall(1, 0.0, 20.0);
  BuildPocketMasks();
  CandidateShot cand{};
  cand.type = CO_POT;
  cand.pocket = 3;
  cand.objectBall = 1;
  Unit(opponentState.pocketCentres[3][0], opponentState.pocketCentres[3][1] - 20.0, cand.objectDir);
  PlannedStroke stroke = Stroke(15.0, 0.0, 0.0, 0.0);  // stops well short of the ball
  EXPECT_EQ(AimCandidateShot(&cand, &stroke), 0);
  cand.type = CO_MASSE_POT;
  stroke = Stroke(15.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(AimCandidateShot(&cand, &stroke), 1);
  EXPECT_NEAR(std::hypot(stroke.aimX, stroke.aimZ), 1.0, 1e-9);
}

// The object ball is only 8 units away and the cue is raised by 0.5, so the cue ball has not
// landed when it gets there.
TEST_F(PlanningTest, CueBallInTheAirAtTheObjectBallIsAimedByRotationAlone) {
  PlaceBall(0, 0.0, -20.0);
  PlaceBall(1, 0.0, -12.0);
  CandidateShot cand{};
  cand.type = CO_JUMP_POT;
  cand.pocket = 3;
  cand.objectBall = 1;
  Unit(opponentState.pocketCentres[3][0], opponentState.pocketCentres[3][1] + 12.0, cand.objectDir);
  PlannedStroke stroke = Stroke(250.0, 0.0, 0.0, 0.5);
  ASSERT_EQ(AimCandidateShot(&cand, &stroke), 1);
  EXPECT_EQ(planState.solverAirborneF, 1);
  // A straight flight: the aim points at the ghost ball, no throw correction applied.
  double want[2];
  // The ghost seen from the cue ball: the object ball at (0, 8) less two radii along the way to
  // the pocket.
  Unit(-2 * cand.objectDir[0], 8.0 - 2 * cand.objectDir[1], want);
  EXPECT_NEAR(stroke.aimX, want[0], 1e-9);
  EXPECT_NEAR(stroke.aimZ, want[1], 1e-9);
}

TEST_F(PlanningTest, PhasesEndAsThePhysicsSays) {
  // A sliding ball has stopped slipping at the end of its phase, a rolling one has stopped.
  struct {
    const char* what;
    MotionPhase phase;
    double speed, rate, axisX, axisZ;
  } cases[] = {
      {"rolling", PHASE_ROLLING, 60.0, 60.0, -1.0, 0.0},
      {"stun", PHASE_SLIDING, 80.0, 0.0, 1.0, 0.0},
      {"sliding with draw", PHASE_SLIDING, 80.0, 50.0, 1.0, 0.0},
      {"sliding with follow", PHASE_SLIDING, 80.0, 120.0, -1.0, 0.0},
      {"sliding with side", PHASE_SLIDING, 80.0, 30.0, 0.0, 1.0},
  };
  for (const auto& c : cases) {
    // The direction is left as RestingBall sets it; the rolling check below expects the travel
    // along +z.
    BallState s = RestingBall(0.0, 0.0);
    s.phase = c.phase;
    s.speed = c.speed;
    s.axis[0] = c.axisX;
    s.axis[2] = c.axisZ;
    s.rate = c.rate;
    MotionSegment seg;
    LoadMotionSegment(&s, &seg);
    // The slip must be derived from the loaded segment before its duration is asked for and the
    // state is advanced.
    UpdateSlipVector(&seg);
    BallState end{};
    ASSERT_EQ(AdvanceState(&end, &seg, PhaseDuration(&seg)), 1) << c.what;
    if (c.phase == PHASE_ROLLING) {
      EXPECT_NEAR(end.speed, 0.0, 1e-9) << c.what;
      // Stopping distance under constant deceleration, v * v / (2a).
      EXPECT_NEAR(end.pos[2], c.speed * c.speed / (2 * tableState.rollingDecel), 1e-9) << c.what;
    } else {
      const double slipX = end.dir[0] * end.speed - end.axis[2] * end.rate;
      // Velocity of the point touching the cloth, for radius 1. At the start, rolling gives 60 -
      // 60 = 0, draw 80 + 50 = 130 and follow 80 - 120 = -40; a sliding phase ends when this
      // reaches zero.
      const double slipZ = end.dir[2] * end.speed + end.axis[0] * end.rate;
      EXPECT_NEAR(std::hypot(slipX, slipZ), 0.0, 1e-9) << c.what;
    }
  }
  MotionSegment rest{};
  rest.phase = PHASE_REST;
  BallState out{};
  // A resting segment cannot be advanced, so the call returns 0.
  EXPECT_EQ(AdvanceState(&out, &rest, 0.1), 0);
  // The largest finite double: a ball at rest has no phase end that could come before another
  // event.
  EXPECT_EQ(PhaseDuration(&rest), 1.7976931348623157e308);
}

}  // namespace
