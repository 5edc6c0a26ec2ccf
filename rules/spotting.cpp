// Spotting single balls and the balls pocketed on a shot, the cue ball's return to the kitchen
// and the two straight-pool re-racks.
#include <cstdint>

#include "core/core.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "rules/rules_services.h"
#include "rules/shot_eval.h"
#include "rules/rules_local.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

// Puts balls back on the cloth: single balls on their game's spot, the set pocketed on a shot, the
// cue ball behind the head string, and the straight-pool racks. Lengths are in ball radii, so two
// balls touch when their centres are less than 2 apart, and z grows from the head cushion to the
// foot cushion. The spotting walks ask for the first ball in the way, step just past it and ask
// again. A ball that has been set down is an obstacle for the next one, so the order of placing
// decides the layout.
constexpr double CLEARANCE_MARGIN = 1.0 / 65536.0;
constexpr double FRONT_START_OFFSET = 1.0 / 4096.0;
constexpr double KITCHEN_SIDE_STEP = 4.0;
// Every move of a spotting walk clears one ball; no walk needs more moves than this.
constexpr int MAX_WALK_MOVES = 8 * BALL_SLOTS;

double HalfLength() { return tableState.tableGeometry.tableHalfLength; }
double FootZ() { return tableState.tableGeometry.tableHalfLength / 2; }
int Slots() { return simState.ballCount < BALL_SLOTS ? simState.ballCount : BALL_SLOTS; }
bool OnTable(int i) { return simState.balls[i].phase != PHASE_OFF_TABLE; }

double DistSq(double ax, double az, double bx, double bz) {
  const double dx = ax - bx, dz = az - bz;
  return dx * dx + dz * dz;
}

// Marks the ball at rest, which also puts a pocketed ball back on the table for OnTable, and sets
// changed so that its drawing is refreshed.
void PlaceAt(int ball, double x, double z) {
  TableBall& b = simState.balls[ball];
  b.pos[0] = x;
  b.pos[1] = 0.0;
  b.pos[2] = z;
  b.phase = PHASE_REST;
  b.changed = 1;
}

// First other ball on the table in slot order that touches (x, z); its clearance in *c.
int FirstContact(int ball, double x, double z, double* c) {
  for (int j = 0; j < Slots(); ++j) {
    if (j == ball || !OnTable(j)) continue;
    const double cl = BallClearance(j, x, z);
    if (cl > 0.0) {
      *c = cl;
      return j;
    }
  }
  return -1;
}

bool Touches(int ball, double x, double z) {
  double c;
  return FirstContact(ball, x, z, &c) >= 0;
}

bool TouchesPoint(int ball, double px, double pz) {
  return DistSq(simState.balls[ball].pos[0], simState.balls[ball].pos[2], px, pz) < 4.0;
}

// Along the long string through (x, startZ): behind the start first, and once past the end
// cushion just in front of it and on towards the head.
double WalkString(int ball, double x, double startZ) {
  const double limit = HalfLength() - 1.0;
  double z = startZ;
  for (int moves = 0; moves < MAX_WALK_MOVES; ++moves) {
    double c;
    const int j = FirstContact(ball, x, z, &c);
    if (j < 0) break;
    if (z < startZ) {
      z = simState.balls[j].pos[2] - c;
    } else {
      z = simState.balls[j].pos[2] + c;
      // Landing just below startZ is what switches the following steps to the head side; a ball on
      // the start spot still blocks this point and pushes the walk on.
      if (z > limit) z = startZ - CLEARANCE_MARGIN;
    }
  }
  return z;
}

void SpotPoolBall(int ball) { PlaceAt(ball, 0.0, WalkString(ball, 0.0, FootZ())); }

// Places the balls of a direct-order set behind the foot spot, or all of them in front of it
// as soon as one finds no room behind.
void SpotBallSet(uint32_t set) {
  const double limit = HalfLength() - 1.0;
  bool room = true;
  // Ascending order leaves the lowest number nearest the foot spot, with each later ball stacked
  // behind the ones already placed.
  for (int b = 1; b < Slots() && room; ++b) {
    if (!(set & (1u << b))) continue;
    double z = FootZ();
    for (int moves = 0; moves < MAX_WALK_MOVES; ++moves) {
      double c;
      const int j = FirstContact(b, 0.0, z, &c);
      if (j < 0) break;
      z = simState.balls[j].pos[2] + c;
      if (z > limit) {
        room = false;
        break;
      }
    }
    if (room) PlaceAt(b, 0.0, z);
  }
  if (room) return;
  for (int b = 1; b < Slots(); ++b) {
    // The first pass may have set some of the balls down already. They leave the table again so
    // that they do not block the second pass.
    if (set & (1u << b)) simState.balls[b].phase = PHASE_OFF_TABLE;
  }
  // Descending order puts the highest number nearest the foot spot, so lower numbers lie nearer
  // the head here too, as in the pass behind the spot.
  for (int b = Slots() - 1; b >= 1; --b) {
    if (!(set & (1u << b))) continue;
    double z = FootZ() - FRONT_START_OFFSET;
    for (int moves = 0; moves < MAX_WALK_MOVES; ++moves) {
      double c;
      const int j = FirstContact(b, 0.0, z, &c);
      if (j < 0) break;
      z = simState.balls[j].pos[2] - c;
    }
    PlaceAt(b, 0.0, z);
  }
}

uint32_t PocketedSet() {
  uint32_t set = 0;
  for (int b = 1; b < Slots(); ++b) {
    // pocketedMask is indexed through BallBit, while SpotBallSet wants bit b for ball b, so the
    // set is rebuilt here without the cue ball.
    if (matchState.pocketedMask & BallBit(b)) set |= 1u << b;
  }
  return set;
}

const double* StraightSlot(int ball) { return rulesState.rackLayouts[GAME_STRAIGHT_POOL].pos[ball]; }

// The foot spot counts as occupied even when no ball lies there, because a rack may leave its apex
// open.
bool CueTouchesAnyOrApex() {
  for (int j = 1; j < Slots(); ++j) {
    if (OnTable(j) && TouchesPoint(0, simState.balls[j].pos[0], simState.balls[j].pos[2])) return true;
  }
  return TouchesPoint(0, 0.0, FootZ());
}

void CueToKitchenStart() {
  PlaceAt(0, 0.0, -0.75 * HalfLength());
  matchState.shotFlags |= SHOT_KITCHEN_IN_HAND;
}

}  // namespace

// Returns 0 when the ball does not touch (x, z); otherwise the distance along z from the ball's
// centre at which a ball on that x just clears it. With dx = 0 this is 2 plus the margin, with dx
// = 1.2 it is 1.6 plus the margin. The margin keeps rounding from reporting the same contact
// again, which would stall a walk.
double BallClearance(int ball, double x, double z) {
  const double dx = x - simState.balls[ball].pos[0];
  const double dz = z - simState.balls[ball].pos[2];
  if (dx * dx + dz * dz >= 4.0) return 0.0;
  return SafeSqrt(4.0 - dx * dx) + CLEARANCE_MARGIN;
}

void SpotBall(int ball) {
  if (ball <= 0 || ball >= BALL_SLOTS) return;
  if (simState.gameType == GAME_SNOOKER) {
    SpotSnookerColour(ball);
  } else if (IsCaromGame(simState.gameType)) {
    SpotCaromBall(ball);
  } else {
    SpotPoolBall(ball);
  }
}

void SpotSnookerColour(int ball) {
  if (ball <= 0 || ball >= BALL_SLOTS) return;
  // Slots from 7 up stay where they are, except in trick shots, where they are spotted as in pool.
  if (ball >= 7) {
    if (rulesState.playMode == PLAY_TRICK_SHOTS) SpotPoolBall(ball);
    return;
  }
  const RackLayout& spots = rulesState.rackLayouts[GAME_SNOOKER];
  if (!Touches(ball, spots.pos[ball][0], spots.pos[ball][1])) {
    PlaceAt(ball, spots.pos[ball][0], spots.pos[ball][1]);
    return;
  }
  // With its own spot covered, the ball takes the first free one from 6 down to 1; only when all
  // six are covered does it go on the string through its own spot.
  for (int s = 6; s >= 1; --s) {
    if (!Touches(ball, spots.pos[s][0], spots.pos[s][1])) {
      PlaceAt(ball, spots.pos[s][0], spots.pos[s][1]);
      return;
    }
  }
  const double x = spots.pos[ball][0];
  PlaceAt(ball, x, WalkString(ball, x, spots.pos[ball][1]));
}

void SpotCaromBall(int ball) {
  if (ball < 0 || ball > 2) return;
  const RackLayout& start = rulesState.rackLayouts[GAME_THREE_CUSHION];
  const double spots[3][2] = {{0.0, 0.0}, {start.pos[1][0], start.pos[1][1]},
                              {start.pos[2][0], start.pos[2][1]}};
  // A covered spot sends the ball to the home spot of the ball covering it. If ball 2 covers the
  // centre and ball 1 covers spot 2, ball 0 ends on spot 1. Two moves are enough, as only two
  // other balls count.
  int s = ball;
  for (int tries = 1; tries < 3; ++tries) {
    double c;
    const int j = FirstContact(ball, spots[s][0], spots[s][1], &c);
    if (j < 0 || j > 2) break;
    s = j;
  }
  PlaceAt(ball, spots[s][0], spots[s][1]);
}

void SpotPocketedBalls() {
  uint32_t set = PocketedSet();
  const uint8_t flags = matchState.shotFlags;
  // Decides which pocketed balls come back; games without a case return them all. In nine ball
  // with 3 and 9 down, the mask keeps only bit 9. The shark skins case reads outcomeReason, so the
  // reason must be stored before the call.
  switch (simState.gameType) {
    case GAME_NINE_BALL: set &= 1u << 9; break;
    case GAME_TEN_BALL: set &= 1u << 10; break;
    case GAME_SIX_BALL: set &= 1u << 6; break;
    case GAME_THREE_BALL: set = 0; break;
    case GAME_SHARK_SKINS:
      if (matchState.outcomeReason == REASON_LOW_BALL_NOT_HIT_FIRST) break;
      if (flags & SHOT_STAGE_9_BALL) set &= 1u << 9;
      else if (flags & SHOT_STAGE_6_BALL) set &= 1u << 6;
      else set = 0;
      break;
    default: break;
  }
  SpotBallSet(set);
}

void SpotAllPocketedBalls() { SpotBallSet(PocketedSet()); }

void SpotOffTableBalls() {
  for (int b = 1; b < Slots(); ++b) {
    // Reads the shot tally and leaves it unchanged, so AnyBallOffTable gives the same answer after
    // the balls have been spotted.
    if (simState.shotTally.offTableBalls[b]) SpotBall(b);
  }
}

int AnyBallOffTable() {
  for (int b = 1; b < Slots(); ++b) {
    if (simState.shotTally.offTableBalls[b]) return 1;
  }
  return 0;
}

// Returns the balls that the HoldAllBut helpers put in ruleBallMask, then empties the mask so that
// no ball is spotted twice.
int SpotHeldBalls() {
  int spotted = 0;
  for (int b = 1; b < Slots() && b < 16; ++b) {
    if (matchState.ruleBallMask & (1u << b)) {
      SpotBall(b);
      ++spotted;
    }
  }
  matchState.ruleBallMask = 0;
  return spotted;
}

// Gives back the player's lowest credited ball and returns 1. With none to give, it records a debt
// for PayOwedBalls, which stops at 255 instead of wrapping to 0, and returns 0.
int SpotCreditedBall(int player) {
  uint16_t& set = matchState.creditedBallSet(player);
  for (int b = 1; b < 16; ++b) {
    if (set & (1u << b)) {
      SpotBall(b);
      set = static_cast<uint16_t>(set & ~(1u << b));
      return 1;
    }
  }
  if (matchState.owedBalls(player) < UINT8_MAX) matchState.owedBalls(player) += 1;
  return 0;
}

// Returns 1 only when this call clears a debt; having no debt and still owing both give 0. Owing 2
// with balls 3, 7 and 9 credited, the player loses 3 and 7 and keeps 9.
int PayOwedBalls(int player) {
  uint8_t& owed = matchState.owedBalls(player);
  if (owed == 0) return 0;
  uint16_t& set = matchState.creditedBallSet(player);
  for (int b = 1; b < 16 && owed > 0; ++b) {
    if (!(set & (1u << b))) continue;
    SpotBall(b);
    set = static_cast<uint16_t>(set & ~(1u << b));
    --owed;
  }
  return owed == 0 ? 1 : 0;
}

void SpotBallNearestHeadString() {
  int best = -1;
  for (int b = 1; b < Slots(); ++b) {
    if (OnTable(b) && (best < 0 || simState.balls[b].pos[2] > simState.balls[best].pos[2])) best = b;
  }
  // The chosen ball has the largest z, so if it lies behind the head string all the object balls
  // do. One ball beyond the string is enough to leave everything in place.
  if (best > 0 && simState.balls[best].pos[2] < -FootZ()) SpotBall(best);
}

void PutCueBallInKitchen() {
  const bool uk = simState.gameType == GAME_EIGHT_BALL && rulesState.eightBallRules == RULES_PUB;
  const double L = HalfLength();
  const double limit = L - 1.0;
  // Pub eight ball starts at the head string and searches back towards the head cushion; the other
  // games start halfway between the two and search towards the foot.
  const double stepZ = uk ? -1.0 : 1.0;
  double x = 0.0;
  double z = uk ? -0.5 * L : -0.75 * L;
  bool placed = false;
  // Tries x = 0, 4, -4 at each depth, then one radius on; the walk ends at the far cushion.
  while (z >= -limit && z <= limit) {
    if (!Touches(0, x, z)) {
      placed = true;
      break;
    }
    if (x == 0.0) {
      x = KITCHEN_SIDE_STEP;
    } else if (x > 0.0) {
      x = -KITCHEN_SIDE_STEP;
    } else {
      x = 0.0;
      z += stepZ;
    }
  }
  if (!placed) {
    x = 0.0;
    z = WalkString(0, 0.0, FootZ());
  }
  PlaceAt(0, x, z);
  kitchenCuePosition[0] = x;
  kitchenCuePosition[1] = 0.0;
  kitchenCuePosition[2] = z;
  rulesServices.markSceneDirty();
}

int IsLowestBallBehindHeadString() {
  for (int b = 1; b < Slots(); ++b) {
    // The first ball still on the table has the lowest number, so it alone decides the answer.
    if (OnTable(b)) return simState.balls[b].pos[2] < -FootZ() ? 1 : 0;
  }
  return 0;
}

int IsPointInD(double x, double z) {
  const int kind = tableState.geometryTableKind >= 1 && tableState.geometryTableKind <= 4 ? tableState.geometryTableKind : tableState.tableKind;
  const double r = tableState.tableGeometry.ballRadiusInches > 0 ? tableState.tableGeometry.ballRadiusInches : 1.03125;
  const double s = kind >= 1 && kind <= 4 && tableState.tableScale[kind] > 0 ? tableState.tableScale[kind] : 1.0;
  // Dividing by the ball radius turns inches into table units. With s = 1 and r = 1.03125 the line
  // lies about 28.12 from the head cushion and the radius is about 11.15. The D is the half disc
  // on the head side of that line, and the tolerance widens both edges.
  const double b = 29.0 * s / r - HalfLength();
  const double radius = 11.5 * s / r;
  const double dz = z - b;
  return z <= b + D_TOLERANCE && x * x + dz * dz <= (radius + D_TOLERANCE) * (radius + D_TOLERANCE)
             ? 1
             : 0;
}

void RerackAroundBall(int ball) {
  if (ball <= 0 || ball >= Slots()) return;
  for (int k = 0; k < 3; ++k) {
    matchState.rerackCueBallPosition[k] = simState.balls[0].pos[k];
    matchState.rerackBallPosition[k] = simState.balls[ball].pos[k];
  }
  matchState.rackSpotFlags = static_cast<int16_t>(ball * 64);
  const double foot = FootZ();
  constexpr int APEX_BALL = 11;
  for (int b = 1; b < Slots(); ++b) {
    if (b == ball) continue;
    // Ball 11 takes the slot of the ball left in play, so slot 11 stays empty. If ball 4 remains,
    // 11 goes to slot 4; if 11 itself remains, the others keep their own slots.
    const int slot = (b == APEX_BALL) ? ball : b;
    PlaceAt(b, StraightSlot(slot)[0], StraightSlot(slot)[1]);
  }
  auto remainingTouches = [&]() {
    for (int b = 1; b < Slots(); ++b) {
      if (b != ball && OnTable(b) && TouchesPoint(ball, simState.balls[b].pos[0], simState.balls[b].pos[2])) return true;
    }
    return TouchesPoint(ball, 0.0, foot);
  };
  // The remaining ball lies in the rack area and tries the head spot, then the centre. A cue ball
  // that is also in the rack fails both tests, so the ball goes to the foot spot and the cue ball
  // to the kitchen.
  if (remainingTouches()) {
    PlaceAt(ball, 0.0, -foot);
    if (CueTouchesAnyOrApex()) {
      PlaceAt(ball, 0.0, 0.0);
      if (CueTouchesAnyOrApex()) {
        PlaceAt(ball, 0.0, foot);
        CueToKitchenStart();
      }
    }
  } else if (CueTouchesAnyOrApex()) {
    // Only the cue ball is in the way here. Its new place depends on where the remaining ball
    // lies: on the head spot, behind the head string or beyond it.
    if (TouchesPoint(ball, 0.0, -foot)) {
      PlaceAt(0, 0.0, 0.0);
    } else if (simState.balls[ball].pos[2] < -foot) {
      PlaceAt(0, 0.0, -foot);
      if (CueTouchesAnyOrApex()) PlaceAt(0, 0.0, 0.0);
    } else {
      CueToKitchenStart();
    }
  }
  PlayRackSound();
  for (int b = 1; b < Slots(); ++b) {
    if (b == ball) continue;
    const int d = 1 + RandomWord() % 15;
    // Swapping positions among racked balls only keeps the open slot open and the remaining ball
    // where it is.
    if (d == ball || d >= Slots()) continue;
    for (int k = 0; k < 3; ++k) {
      const double t = simState.balls[b].pos[k];
      simState.balls[b].pos[k] = simState.balls[d].pos[k];
      simState.balls[d].pos[k] = t;
    }
  }
  keepFootSpotClearF = 1;
  JitterRack();
  JitterRack();
  rulesServices.markSceneDirty();
  rulesState.breakShotF = 1;
}

void RerackAllBalls() {
  for (int k = 0; k < 3; ++k) matchState.rerackCueBallPosition[k] = simState.balls[0].pos[k];
  matchState.rackSpotFlags = 0;
  for (int b = 1; b < Slots() && b <= 15; ++b) PlaceAt(b, StraightSlot(b)[0], StraightSlot(b)[1]);
  // The cue ball stays where it stopped unless it would touch the new rack, so this test has to
  // follow the placing.
  if (CueTouchesAnyOrApex()) CueToKitchenStart();
  PlayRackSound();
  ShuffleRackSlots(GAME_STRAIGHT_POOL);
  keepFootSpotClearF = 0;
  JitterRack();
  JitterRack();
  rulesServices.markSceneDirty();
  rulesState.breakShotF = 1;
}
