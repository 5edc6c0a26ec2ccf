/*
 * Checks that racking gives the same valid layout for the same generator state, and that balls
 * returned to the table land on the right free place. Rack resets the shared world, picks the
 * table, seeds simState.randomState and calls RackBalls; the tests then read ball positions and
 * phases, shot flags and the fake log. The spotting tests skip the rack: they lay out balls by
 * hand so that certain places are blocked, then call one placement function. Lengths are in units
 * where two touching balls have centres 2.0 apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/core.h"
#include "rules/rules.h"
#include "rules_fake.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

// The recorded hashes below hold for this seed only.
constexpr uint32_t kSeed = 0x00123457u;

// Half the table length. Along z, the foot spot is at L/2, the head spot at -L/2 and the kitchen
// spot at -0.75 * L.
double L() { return tableState.tableGeometry.tableHalfLength; }

// FNV-1a style hash over the raw bytes of each slot's position and phase. The last bit of a
// coordinate counts, even 0.0 against -0.0. It covers all BALL_SLOTS rather than ballCount, so
// stale coordinates of balls off the table would show up as well.
uint64_t PositionHash() {
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < BALL_SLOTS; ++i) {
    // One byte more than the three coordinates, for the phase, so a ball at rest and one off the
    // table differ even at the same position.
    unsigned char bytes[3 * sizeof(double) + 1];
    std::memcpy(bytes, simState.balls[i].pos, 3 * sizeof(double));
    bytes[3 * sizeof(double)] = simState.balls[i].phase;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  }
  return h;
}

// Smallest centre distance between two balls on the table, measured in the x-z plane. With fewer
// than two balls there it stays at 1e9, which passes any lower bound.
double MinSeparation() {
  double best = 1e9;
  for (int i = 0; i < simState.ballCount; ++i) {
    for (int j = i + 1; j < simState.ballCount; ++j) {
      if (simState.balls[i].phase == PHASE_OFF_TABLE || simState.balls[j].phase == PHASE_OFF_TABLE) continue;
      best = std::fmin(best, std::hypot(simState.balls[i].pos[0] - simState.balls[j].pos[0], simState.balls[i].pos[2] - simState.balls[j].pos[2]));
    }
  }
  return best;
}

// The order matters: the table is chosen before racking because the spots depend on its size, and
// the seed is set last so that the first draw of RackBalls starts from it.
void Rack(int type) {
  ResetRulesWorld(type, PLAY_TWO_PLAYERS);
  if (type == GAME_SNOOKER) UseTable(TABLE_SNOOKER);
  if (IsCaromGame(type)) UseTable(TABLE_BILLIARDS);
  simState.randomState = kSeed;
  RackBalls(type, 0);
}

TEST(Racks, EveryGameRacksDeterministicallyWithoutOverlap) {
  for (int type = 0; type < GAME_TYPE_COUNT; ++type) {
    SCOPED_TRACE(type);
    Rack(type);
    const uint64_t first = PositionHash();
    // Below 2.0 two balls would overlap; touching is allowed.
    EXPECT_GE(MinSeparation(), 2.0);
    for (int i = 0; i < simState.ballCount; ++i) {
      if (simState.balls[i].phase == PHASE_OFF_TABLE) continue;
      EXPECT_LT(std::fabs(simState.balls[i].pos[0]), tableState.tableGeometry.tableHalfWidth);
      EXPECT_LT(std::fabs(simState.balls[i].pos[2]), L());
    }
    // The second rack goes through the same reset and seed, so any difference comes from state
    // that the reset leaves behind.
    Rack(type);
    EXPECT_EQ(PositionHash(), first);
  }
}

// Recorded racks for a fixed generator state: a change in the layouts, the shuffle lists or the
// order of the draws shows up here (both peers of a remote match must rack the same).
TEST(Racks, GoldenRacks) {
  struct Golden {
    int type;
    uint64_t hash;
  };
  // Games that share a rack share a hash, such as practice, one pocket and bank pool, or three
  // ball and shark skins. A change to a common layout therefore breaks several rows at once.
  const Golden golden[] = {
      {GAME_PRACTICE, 0xb3a337cc0689575aull},
      {GAME_STRAIGHT_POOL, 0x43543ad686cd16f5ull},
      {GAME_EIGHT_BALL, 0x2390f88cdab9a2ffull},
      {GAME_NINE_BALL, 0xdfa51e84157830e5ull},
      {GAME_ROTATION, 0xed8bd52d54e3512full},
      {GAME_TEN_BALL, 0x6e52f1be8c669e6ull},
      {GAME_SIX_BALL, 0x9455c9f3cbae82baull},
      {GAME_THREE_BALL, 0x9300acea8f048f76ull},
      {GAME_ONE_POCKET, 0xb3a337cc0689575aull},
      {GAME_BANK_POOL, 0xb3a337cc0689575aull},
      {GAME_FIFTEEN_BALL, 0x9db747bb9724fbabull},
      {GAME_BASIC_POCKET, 0xb3a337cc0689575aull},
      {GAME_COWBOY, 0x294800a533a4584bull},
      {GAME_HONOLULU, 0xb3a337cc0689575aull},
      {GAME_BOWLLIARDS, 0x5d8f4d7fa0e9229ull},
      {GAME_CRIBBAGE, 0xcc2da27ac895d888ull},
      {GAME_SNOOKER, 0x971f341f3e2e8677ull},
      {GAME_THREE_CUSHION, 0x826bc28c979b982dull},
      {GAME_ONE_CUSHION, 0x826bc28c979b982dull},
      {GAME_FOUR_BALL_DEMO, 0x5b67e1ed8817ed2aull},
      {GAME_SHARK_SKINS, 0x9300acea8f048f76ull},
  };
  for (const Golden& g : golden) {
    Rack(g.type);
    // Prints the new hash in hex, in the form the table uses, for when a layout is changed on
    // purpose.
    EXPECT_EQ(PositionHash(), g.hash) << "type " << g.type << " hash 0x" << std::hex << PositionHash();
  }
}

TEST(Racks, EightBallKeepsLayoutOrderAndNineBallJittersOnce) {
  Rack(GAME_EIGHT_BALL);
  // The apex of the 8-ball rack is the 9, the 8 sits in the middle of the third row.
  EXPECT_NEAR(simState.balls[9].pos[2], L() / 2, 512.0 / 65536.0 * 2);
  EXPECT_NEAR(simState.balls[8].pos[0], 0.0, 512.0 / 65536.0 * 2);
  // The third row lies two row steps behind the apex, 2 * 1.734375 = 3.46875. Touching balls would
  // need about 1.732 per row, so the rack has a little slack.
  EXPECT_NEAR(simState.balls[8].pos[2], L() / 2 + 2 * 1.734375, 512.0 / 65536.0 * 2);

  // The 9-ball rack draws 2 words per ball per jitter pass: 7 shuffle draws + 9 x 2.
  Rack(GAME_NINE_BALL);
  uint32_t expected = kSeed;
  simState.randomState = kSeed;
  // Replays 7 + 18 = 25 draws from the same seed. A second jitter pass would add 18 more and leave
  // the generator in another state.
  for (int i = 0; i < 7 + 9 * 2; ++i) RandomWord();
  expected = simState.randomState;
  // Racks again, since the replay has overwritten the generator state.
  Rack(GAME_NINE_BALL);
  EXPECT_EQ(simState.randomState, expected);
  EXPECT_EQ(simState.balls[1].phase, PHASE_REST);
  EXPECT_EQ(simState.balls[10].phase, PHASE_OFF_TABLE);
}

TEST(Racks, FlagsAfterRacking) {
  Rack(GAME_NINE_BALL);
  EXPECT_EQ(matchState.shotFlags, SHOT_BREAK | SHOT_KITCHEN_IN_HAND);
  EXPECT_EQ(rulesState.breakShotF, 1);

  // With trick shots the break flag is set without the kitchen restriction.
  ResetRulesWorld(GAME_NINE_BALL, PLAY_TRICK_SHOTS);
  RackBalls(GAME_NINE_BALL, 0);
  EXPECT_EQ(matchState.shotFlags, SHOT_BREAK);

  ResetRulesWorld(GAME_NINE_BALL, PLAY_TWO_PLAYERS);
  matchState.shotFlags = SHOT_ILLEGAL_BREAK | SHOT_BALL_IN_HAND;
  // With 1 as second argument the illegal break mark survives the rack, while the old ball in hand
  // is replaced by the kitchen. With 0, as below, the mark is cleared.
  RackBalls(GAME_NINE_BALL, 1);
  EXPECT_EQ(matchState.shotFlags, SHOT_ILLEGAL_BREAK | SHOT_BREAK | SHOT_KITCHEN_IN_HAND);
  matchState.shotFlags = SHOT_ILLEGAL_BREAK;
  RackBalls(GAME_NINE_BALL, 0);
  EXPECT_EQ(matchState.shotFlags & SHOT_ILLEGAL_BREAK, 0);

  ResetRulesWorld(GAME_SHARK_SKINS, PLAY_SHARK_SKINS);
  matchState.shotFlags = SHOT_STAGE_6_BALL | SHOT_STAGE_RACKED | SHOT_SAFETY_CALLED;
  RackBalls(GAME_SIX_BALL, 0);
  // The stage bit survives, the racked and safety bits do not. The 6-ball stage gets no break
  // flag, unlike the 3-ball stage below.
  EXPECT_EQ(matchState.shotFlags, SHOT_STAGE_6_BALL | SHOT_KITCHEN_IN_HAND);
  matchState.shotFlags = SHOT_STAGE_3_BALL;
  RackBalls(GAME_THREE_BALL, 0);
  EXPECT_EQ(matchState.shotFlags, SHOT_STAGE_3_BALL | SHOT_KITCHEN_IN_HAND | SHOT_BREAK);
}

TEST(Racks, UnknownGameTypeRacksPractice) {
  ResetRulesWorld(GAME_NINE_BALL, PLAY_TWO_PLAYERS);
  simState.gameType = 77;  // from a damaged file or a hostile peer
  RackBalls(simState.gameType, 0);
  // Ball 15 at rest shows that the fallback is a full 15-ball rack.
  EXPECT_EQ(simState.balls[15].phase, PHASE_REST);
  EXPECT_EQ(rulesState.breakShotF, 1);
  EvaluateShot();  // no rule function for it: nothing happens
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_NONE);
}

TEST(Racks, RackSoundIsQueuedHalfASecondLaterExceptTheFirst) {
  ResetRulesWorld(GAME_NINE_BALL, PLAY_TWO_PLAYERS);
  // Makes the next rack count as the first one, which stays silent.
  rackedOnceF = 0;
  RackBalls(GAME_NINE_BALL, 0);
  EXPECT_TRUE(fakeLog.rackSoundVolumes.empty());
  RackBalls(GAME_NINE_BALL, 0);
  // Stops the test here if nothing was queued, since the next lines index the first entry.
  ASSERT_EQ(fakeLog.rackSoundVolumes.size(), 1u);
  EXPECT_EQ(fakeLog.rackSoundVolumes[0], -500);
  EXPECT_EQ(fakeLog.rackSoundDelays[0], 500);
}

TEST(Racks, SnookerSpotsScaleWithTheTable) {
  ResetRulesWorld(GAME_SNOOKER, PLAY_TWO_PLAYERS);
  UseTable(TABLE_SNOOKER);
  // Read without racking: the spots have to be in place once the table is chosen. Each entry holds
  // x, then z.
  const RackLayout& s = rulesState.rackLayouts[GAME_SNOOKER];
  const double baulk = -(L() - 29.0 / 1.03125);
  EXPECT_DOUBLE_EQ(s.pos[3][1], baulk);                     // brown
  EXPECT_DOUBLE_EQ(s.pos[1][0], 11.5 / 1.03125);            // yellow
  EXPECT_DOUBLE_EQ(s.pos[6][1], L() - 12.75 / 1.03125);     // black
  EXPECT_DOUBLE_EQ(s.pos[7][1], L() / 2);                   // apex red
  // The kitchen spot lies on the D's arc: it must count as inside.
  EXPECT_EQ(IsPointInD(0.0, -0.75 * L()), 1);
  // The arc itself belongs to the D, but 0.01 further back is already outside.
  EXPECT_EQ(IsPointInD(0.0, -0.75 * L() - 0.01), 0);
}

// ---- spotting ----

TEST(Spotting, SpotBallOnFreeFootSpotAndBehindABall) {
  ResetRulesWorld(GAME_NINE_BALL, PLAY_TWO_PLAYERS);
  // The cue ball stands far up the table, so it does not block the foot spot.
  PlaceBalls({{0, 0.0, -30.0}});
  SpotBall(9);
  EXPECT_EQ(simState.balls[9].phase, PHASE_REST);
  EXPECT_DOUBLE_EQ(simState.balls[9].pos[2], L() / 2);
  EXPECT_DOUBLE_EQ(simState.balls[9].pos[0], 0.0);

  SpotBall(5);  // the foot spot is taken: right behind the 9
  EXPECT_NEAR(simState.balls[5].pos[2], L() / 2 + 2.0, 1e-4);
  // The tolerance above would also accept a slight overlap; this line does not.
  EXPECT_GE(simState.balls[5].pos[2] - simState.balls[9].pos[2], 2.0);
}

TEST(Spotting, FullStringPutsTheBallJustInFrontOfTheFootSpot) {
  ResetRulesWorld(GAME_NINE_BALL, PLAY_TWO_PLAYERS);
  PlaceBalls({{0, 0.0, -30.0}});
  // Fill the string from the foot spot to the end cushion.
  int b = 1;
  // Steps of one ball width leave no gaps, the last centre stays at least 1.0 from the end, and b
  // < 15 keeps ball 15 free for spotting.
  for (double z = L() / 2; z <= L() - 1.0 && b < 15; z += 2.0, ++b) {
    simState.balls[b].pos[0] = 0.0;
    simState.balls[b].pos[2] = z;
    simState.balls[b].phase = PHASE_REST;
  }
  SpotBall(15);
  EXPECT_EQ(simState.balls[15].phase, PHASE_REST);
  EXPECT_LT(simState.balls[15].pos[2], L() / 2 - 2.0 + 1e-3);
  // Together with the line above this puts the ball about 2.0 in front of the foot spot: touching
  // its neighbour, with at most 0.01 of gap.
  EXPECT_GT(simState.balls[15].pos[2], L() / 2 - 2.01);
}

TEST(Spotting, PocketedBallsWithoutRoomBehindGoInFrontInDescendingOrder) {
  ResetRulesWorld(GAME_ROTATION, PLAY_TWO_PLAYERS);
  PlaceBalls({{0, 0.0, -30.0}});
  // Only one place behind the foot spot: a chain of balls fills the rest of the string.
  const int chain[] = {4, 5, 6, 8, 9, 10, 11, 12, 13, 14};
  double z = L() / 2 + 2.5;
  for (int b : chain) {
    simState.balls[b].pos[0] = 0.0;
    simState.balls[b].pos[2] = z;
    simState.balls[b].phase = PHASE_REST;
    z += 2.0;
  }
  matchState.pocketedMask = Bit16(3) | Bit16(7);
  SpotPocketedBalls();
  // Both in front, the 7 (higher) nearest the foot spot.
  EXPECT_LT(simState.balls[7].pos[2], L() / 2);
  EXPECT_LT(simState.balls[3].pos[2], simState.balls[7].pos[2]);
  // The second ball goes directly in front of the first, one ball width further from the foot
  // spot.
  EXPECT_NEAR(simState.balls[7].pos[2] - simState.balls[3].pos[2], 2.0, 1e-3);
}

TEST(Spotting, GameBallOnlyInNineBall) {
  ResetRulesWorld(GAME_NINE_BALL, PLAY_TWO_PLAYERS);
  PlaceBalls({{0, 0.0, -30.0}});
  matchState.pocketedMask = Bit16(9) | Bit16(4);
  SpotPocketedBalls();
  EXPECT_EQ(simState.balls[9].phase, PHASE_REST);
  // Pocketed balls other than the 9 stay down in this game.
  EXPECT_EQ(simState.balls[4].phase, PHASE_OFF_TABLE);
}

TEST(Spotting, KitchenPlacementTriesBothSidesBeforeSteppingAlong) {
  ResetRulesWorld(GAME_NINE_BALL, PLAY_TWO_PLAYERS);
  const double k = -0.75 * L();
  PlaceBalls({{1, 0.0, k}, {2, 3.0, k}});
  PutCueBallInKitchen();
  // x = 0 is taken by the 1, and x = 4 is only 1.0 from the 2, so the other side at -4 is used.
  EXPECT_DOUBLE_EQ(simState.balls[0].pos[0], -4.0);
  EXPECT_DOUBLE_EQ(simState.balls[0].pos[2], k);

  // The 3 now blocks -4 too, so all three places at this depth are taken and the search has to
  // move along z.
  PlaceBalls({{1, 0.0, k}, {2, 3.0, k}, {3, -3.0, k}});
  PutCueBallInKitchen();
  EXPECT_DOUBLE_EQ(simState.balls[0].pos[0], 0.0);
  EXPECT_DOUBLE_EQ(simState.balls[0].pos[2], k + 2.0);  // z + 1 is still on the 1, z + 2 is clear
}

TEST(Spotting, KitchenWalkIsBoundedByTheTable) {
  ResetRulesWorld(GAME_NINE_BALL, PLAY_TWO_PLAYERS);
  // A wall of balls across x = -4, 0 and 4 along the whole table from the kitchen spot on.
  PlaceBalls({});
  int b = 1;
  // Rows 1.9 apart are closer than a ball width, so the cue ball fits nowhere between them in
  // these columns. The slot limit ends the wall if the balls run out first.
  for (double z = -0.75 * L(); z < L() && b < BALL_SLOTS; z += 1.9) {
    for (double x : {-4.0, 0.0, 4.0}) {
      if (b >= BALL_SLOTS) break;
      simState.balls[b].pos[0] = x;
      simState.balls[b].pos[2] = z;
      simState.balls[b].phase = PHASE_REST;
      ++b;
    }
  }
  // Makes every slot count as in use, including the wall balls added by hand.
  simState.ballCount = BALL_SLOTS;
  PutCueBallInKitchen();  // must return
  EXPECT_EQ(simState.balls[0].phase, PHASE_REST);
  EXPECT_LE(std::fabs(simState.balls[0].pos[2]), L());
}

TEST(Spotting, CreditedAndOwedBalls) {
  ResetRulesWorld(GAME_BANK_POOL, PLAY_TWO_PLAYERS);
  PlaceBalls({{0, 0.0, -30.0}});
  matchState.creditedBalls[1] = (1u << 4) | (1u << 9);
  // The lowest credited ball goes back first, so the 4 is spotted and the 9 stays credited.
  EXPECT_EQ(SpotCreditedBall(1), 1);
  EXPECT_EQ(simState.balls[4].phase, PHASE_REST);
  EXPECT_EQ(matchState.creditedBalls[1], 1u << 9);

  EXPECT_EQ(SpotCreditedBall(0), 0);  // nothing credited: he owes one
  EXPECT_EQ(matchState.ballsOwed[0], 1);

  matchState.ballsOwed[1] = 2;
  // Two are owed and one can be paid, so the call returns 0 and a debt of one remains.
  EXPECT_EQ(PayOwedBalls(1), 0);  // only the 9 to pay with
  EXPECT_EQ(matchState.ballsOwed[1], 1);
  EXPECT_EQ(matchState.creditedBalls[1], 0u);
  EXPECT_EQ(simState.balls[9].phase, PHASE_REST);
}

TEST(Spotting, StraightPoolRerackAroundBallOnTheApex) {
  ResetRulesWorld(GAME_STRAIGHT_POOL, PLAY_TWO_PLAYERS);
  // Puts the 6 exactly where the apex ball of the new rack would stand.
  PlaceBalls({{0, 5.0, -10.0}, {6, 0.0, L() / 2}});
  simState.randomState = kSeed;
  RerackAroundBall(6);
  EXPECT_EQ(matchState.rackSpotFlags, 6 * 64);
  // The 6 covered the apex: it goes to the head spot, the apex stays empty.
  EXPECT_DOUBLE_EQ(simState.balls[6].pos[2], -L() / 2);
  for (int b = 1; b < 16; ++b) {
    if (b == 6) continue;
    EXPECT_EQ(simState.balls[b].phase, PHASE_REST);
    // No racked ball may touch the empty apex place, so each keeps at least a ball width from it.
    EXPECT_GE(std::hypot(simState.balls[b].pos[0], simState.balls[b].pos[2] - L() / 2), 2.0) << b;
  }
  EXPECT_GE(MinSeparation(), 2.0);
  EXPECT_EQ(rulesState.breakShotF, 1);
}

}  // namespace
