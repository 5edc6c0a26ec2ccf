#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core_fixture.h"
#include "core/core_state.h"

namespace {
double Eval(const QuarticCoefficients& c, double t) { return (((c.c4 * t + c.c3) * t + c.c2) * t + c.c1) * t + c.c0; }

// First time in [0, limit] where F falls to 0, by fine sampling; -1 when none.
double SampleFirstRoot(const QuarticCoefficients& c, double limit) {
  const int n = 20000;
  double prev = Eval(c, 0.0);
  if (prev <= 0.0) return 0.0;
  for (int i = 1; i <= n; ++i) {
    const double t = limit * i / n;
    const double f = Eval(c, t);
    if (f <= 0.0) {
      double lo = limit * (i - 1) / n, hi = t;
      for (int k = 0; k < 60; ++k) {
        const double m = (lo + hi) / 2;
        (Eval(c, m) > 0.0 ? lo : hi) = m;
      }
      return hi;
    }
  }
  return -1.0;
}

TEST(Quartic, EdgeCases) {
  SetQuartic({-0.5, 3, 1, 2, 1}, 10.0);
  EXPECT_EQ(EarliestQuarticRoot(), 4.450147717014403e-308);
  // (t - 5)^2 - 1: roots 4 and 6, both beyond a limit of 3.
  SetQuartic({24, -10, 1, 0, 0}, 3.0);
  EXPECT_EQ(QuarticRootFromZero(), quarticNoRoot);
  // No real inflection point: searched from 0.
  SetQuartic({24, -10, 1, 0, 0}, 10.0);
  EXPECT_NEAR(EarliestQuarticRoot(), 4.0, 1e-7);
  // A zero derivative fails the sign test instead of dividing.
  SetQuartic({1, 0, 1, 0, 0}, 10.0);
  EXPECT_EQ(QuarticRootFromZero(), quarticNoRoot);
}

TEST(Quartic, AgreesWithSamplerOnFallingBalls) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  int found = 0, cases = 0;
  for (int i = 0; i < 3000; ++i) {
    // A ball under gravity approaching a point: |d + v t + a t^2 / 2|^2 - 1.
    const double d[3] = {u(rng) * 6, -1.5 - u(rng), u(rng) * 6};
    const double v[3] = {u(rng) * 40, u(rng) * 30, u(rng) * 40};
    const double a[3] = {0.0, GRAVITY, 0.0};
    QuarticCoefficients c{Dot3(d, d) - 1.0, 2 * Dot3(v, d), Dot3(a, d) + Dot3(v, v), Dot3(a, v), Dot3(a, a) / 4};
    if (c.c0 <= 0.0) continue;  // already in contact: answered at once (see EdgeCases)
    const double limit = 0.5;
    SetQuartic(c, limit);
    const double t = EarliestQuarticRoot();
    const double want = SampleFirstRoot(c, limit);
    ++cases;
    if (t > 0.0 && t <= limit) {
      // A reported root is a true root, and never later than the first one.
      EXPECT_LT(std::fabs(Eval(c, t)), 1e-6) << i;
      ASSERT_GE(want, 0.0) << i;
      EXPECT_NEAR(t, want, 1e-6) << i;
      ++found;
    } else if (want > 0.0) {
      ADD_FAILURE() << "missed root at " << want << " case " << i;
    }
  }
  EXPECT_GT(found, 50);
}

// Positions of a ball sampled over time must agree with its predicted own event.
TEST(SingleBallPrediction, AgreesWithSampledMotion) {
  SetupTable(TABLE_CHAMP_POOL, PRESET_PRO);
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const double W = tableState.tableGeometry.tableHalfWidth - 2, L = tableState.tableGeometry.tableHalfLength - 2;
  for (int i = 0; i < 400; ++i) {
    const bool slide = i % 2 == 0;
    const double ang = u(rng) * 3.14159;
    BallState s = MovingBall(u(rng) * W, u(rng) * L, std::sin(ang), std::cos(ang), 5 + 60 * (u(rng) + 1),
                             slide ? PHASE_SLIDING : PHASE_ROLLING);
    if (slide) {
      s.axis[0] = u(rng);
      s.axis[1] = u(rng) * 0.2;
      s.axis[2] = u(rng);
      Normalize3(s.axis);
      s.rate = 40 * (u(rng) + 1);
    }
    LoadStepZero(&s, 1);
    PredictBallEvents();
    const BallPrediction p = simState.ballPredictions[0];
    ASSERT_LT(p.time, NO_EVENT_TIME);
    // Before the event the ball stays on the table side of every cushion line and out of
    // every pocket's drop circle.
    const int samples = 400;
    BallState at;
    for (int k = 1; k < samples; ++k) {
      simState.nextEventTime = p.time * k / samples;
      AdvanceBallCopy(&s, &at);
      const CushionLines& c = tableState.cushionLines;
      bool nearPocket = false;
      for (int q = 0; q < POCKET_COUNT; ++q) {
        const double dx = at.pos[0] - c.predictPocketCentres[q][0], dz = at.pos[2] - c.predictPocketCentres[q][2];
        nearPocket = nearPocket || dx * dx + dz * dz < 6.0 * 6.0;
      }
      if (!nearPocket) {
        EXPECT_GE(at.pos[0], c.cushionLineNegX - 1e-6) << i;
        EXPECT_LE(at.pos[0], c.cushionLinePosX + 1e-6) << i;
        EXPECT_GE(at.pos[2], c.cushionLineNegZ - 1e-6) << i;
        EXPECT_LE(at.pos[2], c.cushionLinePosZ + 1e-6) << i;
      }
      for (int q = 0; q < POCKET_COUNT; ++q) {
        const double dx = at.pos[0] - c.predictPocketCentres[q][0], dz = at.pos[2] - c.predictPocketCentres[q][2];
        EXPECT_GT(dx * dx + dz * dz, c.pocketDropRadiusSq - 1e-6) << i;
      }
    }
    simState.nextEventTime = p.time;
    AdvanceBallCopy(&s, &at);
    if (p.code >= EVENT_CUSHION_NEG_X && p.code <= EVENT_CUSHION_POS_Z) {
      const double line[] = {tableState.cushionLines.cushionLineNegX, tableState.cushionLines.cushionLinePosX, 0, 0,
                             tableState.cushionLines.cushionLineNegZ, tableState.cushionLines.cushionLinePosZ};
      const double coord = p.code <= EVENT_CUSHION_POS_X ? at.pos[0] : at.pos[2];
      EXPECT_NEAR(coord, line[p.code - EVENT_CUSHION_NEG_X], 1e-6) << i;
    } else if (p.code == 0) {
      if (slide) {
        MotionSegment seg;
        LoadMotionSegment(&at, &seg);
        UpdateSlipVector(&seg);
        EXPECT_LT(seg.skidSpeed, 1e-6) << i;
      } else {
        EXPECT_LT(at.speed, 1e-9) << i;
      }
    }
  }
}

TEST(SingleBallPrediction, RollingIntoPocketAndStopShort) {
  SetupTable(TABLE_CHAMP_POOL);
  const double* q = tableState.cushionLines.predictPocketCentres[3];
  double d[3] = {q[0] - 10, 0, q[2] - 30};
  const double dist = NormalizeXZ(d);
  BallState s = MovingBall(10, 30, d[0], d[2], 30, PHASE_ROLLING);
  LoadStepZero(&s, 1);
  PredictBallEvents();
  EXPECT_EQ(simState.ballPredictions[0].code, EVENT_POCKET_FIRST + 3);
  EXPECT_NEAR(simState.ballPredictions[0].time, RollDistanceToTime(dist - 2.25, 30), 1e-12);
  // Too slow to reach the drop circle: the stop wins.
  s.speed = s.rate = 5;
  LoadStepZero(&s, 1);
  PredictBallEvents();
  EXPECT_EQ(simState.ballPredictions[0].code, 0);
  EXPECT_DOUBLE_EQ(simState.ballPredictions[0].time, 5 / tableState.rollingDecel);
  // Already inside the circle and heading for the centre: at once.
  BallState in = MovingBall(q[0] - 1, q[2] - 1, 0.7071067811865476, 0.7071067811865476, 3, PHASE_ROLLING);
  LoadStepZero(&in, 1);
  PredictBallEvents();
  EXPECT_EQ(simState.ballPredictions[0].code, EVENT_POCKET_FIRST + 3);
  EXPECT_EQ(simState.ballPredictions[0].time, 0.0);
}

TEST(SingleBallPrediction, CaromTableHasNoPocketsOrJaws) {
  SetupTable(TABLE_BILLIARDS);
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 0; i < 200; ++i) {
    const double ang = u(rng) * 3.14159;
    BallState s =
        MovingBall(u(rng) * 20, u(rng) * 40, std::sin(ang), std::cos(ang), 80, i % 2 ? PHASE_ROLLING : PHASE_SLIDING);
    LoadStepZero(&s, 1);
    PredictBallEvents();
    EXPECT_TRUE(simState.ballPredictions[0].code == 0 || (simState.ballPredictions[0].code >= 23 && simState.ballPredictions[0].code <= 28));
  }
}

TEST(PairPrediction, HeadOnAndGrazingRollingBalls) {
  SetupTable(TABLE_CHAMP_POOL);  // rollingDecel 3.75
  BallState two[2] = {MovingBall(0, -10, 0, 1, 10, PHASE_ROLLING), MovingBall(0, 10, 0, -1, 10, PHASE_ROLLING)};
  LoadStepZero(two, 2);
  FindNextEvent();
  const double analytic = (10 - std::sqrt(100 - 4 * 1.875 * 9)) / (2 * 1.875);
  ASSERT_EQ(simState.eventCount, 2);
  EXPECT_EQ(simState.eventPairs[0].code, 1);
  EXPECT_NEAR(simState.nextEventTime, analytic, 1e-7);
  // A rolling ball whose path grazes a resting ball has no contact; a ball that would stop
  // first has none either; a ball already touching has it now.
  struct Case {
    double x;
    double speed;
    double want;
  } cases[] = {{2.0, 10, NO_CONTACT_TIME}, {0.5, 1, NO_CONTACT_TIME}, {0.0, 10, -1}};
  for (const Case& c : cases) {
    BallState pair[2] = {MovingBall(0, 0, 0, 1, c.speed, PHASE_ROLLING), RestingBall(c.x, c.want < 0 ? 2.0 : 10.0)};
    LoadStepZero(pair, 2);
    PredictBallEvents();
    PredictPairEvents();
    EXPECT_EQ(simState.pairTimeRows[0][1], c.want < 0 ? simState.simClock : c.want) << c.x;
  }
}
}  // namespace

namespace {
// Distance of two balls' centres t seconds after the current step, from their step states
// and pair kinematics (a still ball has none).
double PairDistanceAt(int i, int j, double t) {
  const BallState* step = &simState.stateQueue[simState.stateRecordIndex];
  double p[2];
  for (int k = 0; k < 2; ++k) {
    const int axis = k == 0 ? 0 : 2;
    p[k] = step[i].pos[axis] - step[j].pos[axis];
  }
  const auto moves = [](const BallState& s) { return s.phase == PHASE_ROLLING || s.phase == PHASE_SLIDING; };
  const PairKinematics none{0.0, 0.0, 0.0, 0.0};
  const PairKinematics& a = moves(step[i]) ? simState.pairKinematics[i] : none;
  const PairKinematics& b = moves(step[j]) ? simState.pairKinematics[j] : none;
  const double x = p[0] + (a.vx - b.vx) * t + (a.ax - b.ax) * t * t / 2;
  const double z = p[1] + (a.vz - b.vz) * t + (a.az - b.az) * t * t / 2;
  return std::sqrt(x * x + z * z);
}

// Balls left overlapping by a hair (by the contact search's tolerance, or by a cushion putting
// a ball back inside the cushion lines) that are not approaching: they meet again when they
// stop separating while still overlapping, or, once clear, when they close back to touching.
TEST(PairPrediction, OverlappingPairsThatSeparateMeetAgain) {
  SetupTable(TABLE_CHAMP_POOL, PRESET_PRO);
  // Ball 1 lies at +z of ball 0, at rest or rolling on in +z at `ahead`. Ball 0 slides away
  // from it at `away` relative to it, spinning at rate 20 about -x (its skid then pulls it back
  // toward ball 1) or about +x (the skid pulls it farther away).
  enum Want { TURNS_INSIDE, CLEAR_THEN_BACK, NEVER };
  struct Case {
    const char* name;
    double gap;     // starting distance - 2 (negative: overlapping)
    double away;
    double axisX;
    double ahead;   // 0: ball 1 rests
    Want want;
  } cases[] = {
      {"slow parting, pulled back at once", -0.002, 0.2, -1.0, 0.0, TURNS_INSIDE},
      {"fast parting comes clear first", -0.0001, 2.0, -1.0, 0.0, CLEAR_THEN_BACK},
      {"parting for good", -0.002, 0.2, 1.0, 0.0, NEVER},
      {"follow-through behind a rolling ball", -0.002, 0.2, -1.0, 1.0, TURNS_INSIDE},
  };
  for (const Case& c : cases) {
    BallState pair[2];
    const double v0 = c.ahead - c.away;  // ball 0's velocity along +z
    pair[0] = MovingBall(0.0, 0.0, 0.0, v0 < 0.0 ? -1.0 : 1.0, std::fabs(v0), PHASE_SLIDING);
    pair[0].axis[0] = c.axisX;
    pair[0].rate = 20.0;
    pair[1] = c.ahead > 0.0 ? MovingBall(0.0, 2.0 + c.gap, 0.0, 1.0, c.ahead, PHASE_ROLLING)
                            : RestingBall(0.0, 2.0 + c.gap);
    LoadStepZero(pair, 2);
    PredictBallEvents();
    PredictPairEvents();
    const double entry = simState.pairTimeRows[0][1];
    if (c.want == NEVER) {
      EXPECT_EQ(entry, NO_CONTACT_TIME) << c.name;
      continue;
    }
    ASSERT_NE(entry, NO_CONTACT_TIME) << c.name;
    ASSERT_NE(entry, NO_EVENT_TIME) << c.name;
    const double t = entry - simState.simClock;
    EXPECT_GT(t, 0.0) << c.name;
    const double dt = t * 1e-3;
    const double at = PairDistanceAt(0, 1, t);
    if (c.want == TURNS_INSIDE) {
      // Still overlapping, at the widest they get: closer just before and just after.
      EXPECT_LT(at, 2.0) << c.name;
      EXPECT_LE(PairDistanceAt(0, 1, t - dt), at + 1e-12) << c.name;
      EXPECT_LE(PairDistanceAt(0, 1, t + dt), at + 1e-12) << c.name;
    } else {
      EXPECT_NEAR(at, 2.0, 1e-9) << c.name;
      EXPECT_GT(PairDistanceAt(0, 1, t / 2), 2.0) << c.name;
    }
  }
}

TEST(SingleBallPrediction, CushionWindowEdges) {
  SetupTable(TABLE_CHAMP_POOL);
  const double L = tableState.tableGeometry.tableHalfLength, C = tableState.tableGeometry.cornerPocketOpening;
  const double S = tableState.tableGeometry.sidePocketOpening, eps = 1.0 / 32768;
  struct Case {
    double z;
    bool cushion;
  } cases[] = {
      {L - C + eps / 2, true},   // within 2^-15 of the corner opening
      {L - C + 2 * eps, false},  // in the corner pocket's mouth
      {S - 2 * eps, false},      // inside the side pocket's mouth
      {S - eps / 2, true},
  };
  for (const Case& c : cases) {
    BallState s = MovingBall(0, c.z, 1, 0, 60, PHASE_ROLLING);
    LoadStepZero(&s, 1);
    simState.nextEventTime = NO_EVENT_TIME;
    PredictRollingCushions(&simState.motionSegments[0]);
    EXPECT_EQ(simState.nextEventTime != NO_EVENT_TIME && PredictedEventCode() == EVENT_CUSHION_POS_X, c.cushion) << c.z;
  }
  // Sliding exactly on the cushion line and moving into it: at once.
  BallState on = MovingBall(tableState.cushionLines.cushionLinePosX, 10, 1, 0, 5, PHASE_SLIDING);
  LoadStepZero(&on, 1);
  PredictBallEvents();
  EXPECT_EQ(simState.ballPredictions[0].code, EVENT_CUSHION_POS_X);
  EXPECT_EQ(simState.ballPredictions[0].time, 0.0);
}
}  // namespace

// A target cleared as kept well apart up to the limit must be one for which the full search
// reports no time below the limit; motions that do close in must not be cleared.
TEST(SingleBallPrediction, ClearedTargetsHaveNoContactBeforeTheLimit) {
  std::mt19937 rng(91);
  std::uniform_real_distribution<double> pos(-60.0, 60.0), vel(-300.0, 300.0), acc(-40.0, 40.0), lim(0.0, 1.5);
  int cleared = 0, declined = 0;
  for (int n = 0; n < 20000; ++n) {
    const double px = pos(rng), pz = pos(rng), vx = vel(rng), vz = vel(rng), ax = acc(rng), az = acc(rng);
    const double r2 = n % 3 == 0 ? 1.0 : 4.0;
    simState.contactQuartic[0] = (ax * ax + az * az) / 4;
    simState.contactQuartic[1] = vx * ax + vz * az;
    simState.contactQuartic[2] = (vx * vx + vz * vz) + (px * ax + pz * az);
    simState.contactQuartic[3] = 2 * (px * vx + pz * vz);
    simState.contactQuartic[4] = (px * px + pz * pz) - r2;
    simState.contactLimit = n % 7 == 0 ? lim(rng) * 1e-4 : lim(rng);
    const double full = FirstContactTime();
    if (!ContactClearWithin(px, pz, vx, vz, ax, az, r2)) {
      ++declined;
      continue;
    }
    ++cleared;
    EXPECT_TRUE(full == NO_CONTACT_TIME || full >= simState.contactLimit) << "case " << n << ": " << full;
  }
  EXPECT_GT(cleared, 1000);
  EXPECT_GT(declined, 1000);
  // Closing head-on within the limit: the bound must not hold.
  simState.contactLimit = 1.0;
  EXPECT_FALSE(ContactClearWithin(10.0, 0.0, -20.0, 0.0, 0.0, 0.0, 4.0));
  // The same pair with a limit too short to close in.
  simState.contactLimit = 0.1;
  EXPECT_TRUE(ContactClearWithin(10.0, 0.0, -20.0, 0.0, 0.0, 0.0, 4.0));
  // A limit of no event: a slow pair far apart still has time to meet.
  simState.contactLimit = NO_EVENT_TIME;
  EXPECT_FALSE(ContactClearWithin(50.0, 0.0, 0.0, 1.0, 0.0, 0.0, 4.0));
}
