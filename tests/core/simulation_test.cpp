#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "core_fixture.h"

namespace {
std::string failure;

bool Finite(const BallState& s) {
  const double* fields[] = {s.pos, s.dir, s.axis, s.orient};
  const int sizes[] = {3, 3, 3, 4};
  for (int f = 0; f < 4; ++f) {
    for (int i = 0; i < sizes[f]; ++i) {
      if (!std::isfinite(fields[f][i])) return false;
    }
  }
  return std::isfinite(s.speed) && std::isfinite(s.rate);
}

bool NearPocket(const BallState& s) {
  for (int k = 0; k < POCKET_COUNT; ++k) {
    const double dx = s.pos[0] - cushionLines.predictPocketCentres[k][0];
    const double dz = s.pos[2] - cushionLines.predictPocketCentres[k][2];
    if (dx * dx + dz * dz < 8.0 * 8.0) return true;
  }
  return false;
}

// Every step: finite values, no ball inside another, no ball on the cloth inside a cushion.
void CheckStep() {
  if (!failure.empty()) return;
  const BallState* step = &stateQueue[stateRecordIndex];
  const double slack = 1e-6;
  for (int i = 0; i < BALL_SLOTS; ++i) {
    const BallState& a = step[i];
    if (!Finite(a)) {
      failure = "non-finite state of ball " + std::to_string(i);
      return;
    }
    if (a.phase == PHASE_OFF_TABLE) continue;
    if (a.phase != PHASE_AIRBORNE && tableKind != TABLE_BILLIARDS ? !NearPocket(a) : a.phase != PHASE_AIRBORNE) {
      if (a.pos[0] < cushionLines.cushionLineNegX - slack || a.pos[0] > cushionLines.cushionLinePosX + slack ||
          a.pos[2] < cushionLines.cushionLineNegZ - slack || a.pos[2] > cushionLines.cushionLinePosZ + slack) {
        failure = "ball " + std::to_string(i) + " inside a cushion at x " + std::to_string(a.pos[0]) + " z " +
                  std::to_string(a.pos[2]);
        return;
      }
    }
    if (a.phase == PHASE_AIRBORNE && !NearPocket(a)) {
      // Over the flat rail top a ball in the air stays above it.
      const TableDims& g = tableGeometry;
      const double ax = std::fabs(a.pos[0]), az = std::fabs(a.pos[2]);
      const bool overLongRail = ax > g.tableHalfWidth + g.railWidth && ax < g.tableHalfWidth + g.railOuterWidth &&
                                az < g.tableHalfLength;
      const bool overEndRail = az > g.tableHalfLength + g.railWidth && az < g.tableHalfLength + g.railOuterWidth &&
                               ax < g.tableHalfWidth;
      if ((overLongRail || overEndRail) && a.pos[1] > -g.railTopHeight - 1.0 + 1e-3) {
        failure = "ball " + std::to_string(i) + " inside a rail at y " + std::to_string(a.pos[1]);
        return;
      }
    }
    for (int j = i + 1; j < BALL_SLOTS; ++j) {
      const BallState& b = step[j];
      if (b.phase == PHASE_OFF_TABLE) continue;
      const double dx = a.pos[0] - b.pos[0], dy = a.pos[1] - b.pos[1], dz = a.pos[2] - b.pos[2];
      if (dx * dx + dy * dy + dz * dz < 4.0 - 0.04) {
        failure = "balls " + std::to_string(i) + " and " + std::to_string(j) + " overlap at t " +
                  std::to_string(simClock);
        return;
      }
    }
  }
}

TEST(Simulation, BreakIsDeterministicAndReachesRest) {
  SetupTable(TABLE_CHAMP_POOL, PRESET_PRO);
  StrokeInput in{0.0, 1.0, 0.0, 0.0, 0.0, 450.0};
  BallState ends[2][BALL_SLOTS];
  int events[2];
  for (int run = 0; run < 2; ++run) {
    RackBalls(16);
    ASSERT_EQ(StrikeFromTable(in), 1);
    failure.clear();
    events[run] = RunToRest(5000, CheckStep);
    EXPECT_EQ(failure, "");
    std::memcpy(ends[run], &stateQueue[stateRecordIndex], sizeof ends[run]);
  }
  EXPECT_LT(events[0], 5000);
  EXPECT_EQ(events[0], events[1]);
  EXPECT_EQ(std::memcmp(ends[0], ends[1], sizeof ends[0]), 0);
  for (const BallState& s : ends[0]) EXPECT_TRUE(s.phase == PHASE_REST || s.phase == PHASE_OFF_TABLE);
}

TEST(Simulation, RandomStrokesOnEveryTableKind) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int kinds[] = {TABLE_CHAMP_POOL, TABLE_SNOOKER, TABLE_BAR_POOL, TABLE_BILLIARDS};
  for (int kind : kinds) {
    SetupTable(kind, PRESET_AMATEUR);
    for (int shot = 0; shot < 1000; ++shot) {
      RackBalls(kind == TABLE_BILLIARDS ? 3 : (kind == TABLE_SNOOKER ? 22 : 16), unit(rng) < 0.5 ? 0.0 : 0.01);
      const double angle = unit(rng) * 6.283185307179586;
      const double r = std::sqrt(unit(rng)) * 0.9, phi = unit(rng) * 6.283185307179586;
      StrokeInput in{std::sin(angle), std::cos(angle), r * std::cos(phi), r * std::sin(phi),
                     unit(rng) < 0.3 ? unit(rng) * 1.2 : 0.0, 5.0 + unit(rng) * 500.0};
      StrikeFromTable(in);
      failure.clear();
      const int events = RunToRest(4000, CheckStep);
      ASSERT_EQ(failure, "") << "kind " << kind << " shot " << shot;
      ASSERT_LT(events, 4000) << "kind " << kind << " shot " << shot;
    }
  }
}
}  // namespace
