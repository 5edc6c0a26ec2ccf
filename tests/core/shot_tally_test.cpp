/*
 * Feeds hand-made contact events to TallyShotEvents and checks what it gathers in
 * simState.shotTally: first ball hit, rails, pockets, banks and kicks. No motion is simulated,
 * because Step loads the ball states, fills the event list and runs the tally in one go. The tally
 * builds up from one Step to the next, so the order of the calls tells the story of a shot. A test
 * that plays several shots clears the tally between them. Game type and shot flags are set before
 * the steps they should affect.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "core/core_state.h"

namespace {
// Puts the given states in the current step and the given pairs in the event list.
void Step(const BallState* states, int count, std::initializer_list<EventPair> pairs) {
  // The states are loaded before the tally runs because it reads ball positions and phases from
  // the current step, as the first hit position shows.
  LoadStepZero(states, count);
  simState.eventCount = 0;
  for (const EventPair& p : pairs) {
    // eventCount grows by two for each pair, so halving it gives the next free pair: with counts
    // 0, 2 and 4 the pairs go to places 0, 1 and 2.
    simState.eventPairs[simState.eventCount / 2] = p;
    simState.eventCount += 2;
  }
  TallyShotEvents();
}

// Ball 0 rolls along +x towards ball 1, which rests at x 5, while ball 2 rests out of the way. The
// fakes member is constructed before SetUp runs, so the fakes already exist when the table is set
// up.
class ShotTallyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupTable(TABLE_CHAMP_POOL);
    simState.shotTally = ShotTally{};
    simState.gameType = GAME_EIGHT_BALL;
    states[0] = MovingBall(0, 0, 1, 0, 10, PHASE_ROLLING);
    states[1] = RestingBall(5, 0);
    states[2] = RestingBall(8, 8);
  }
  BallState states[3];
  FakeCoreScope fakes;
};

TEST_F(ShotTallyTest, ScratchWithoutContact) {
  // A cushion met while no ball has been hit sets the flag for a rail before contact. It and the
  // pocket after it add one contact point each, which makes the 2 below.
  Step(states, 3, {{0, EVENT_CUSHION_POS_Z}});
  Step(states, 3, {{0, EVENT_POCKET_FIRST + 3}});
  EXPECT_EQ(simState.shotTally.railBeforeContactF, 1);
  EXPECT_EQ(simState.shotTally.pocketOfBall[0], 3);
  EXPECT_EQ(simState.shotTally.firstBallHit, 0);
  EXPECT_EQ(simState.shotTally.contactPointCount, 2);
}

TEST_F(ShotTallyTest, FirstContactOnTheClothOrFromTheAir) {
  Step(states, 3, {{0, 0}});  // own motion change: no contact
  EXPECT_EQ(simState.shotTally.firstBallHit, 0);
  EXPECT_EQ(simState.shotTally.contactPointCount, 0);
  // The shifted field holds the ball number plus one, so 2 stands for ball 1. The hit position of
  // 5.0 is the x at which the fixture rests that ball.
  Step(states, 3, {{0, 2 << EVENT_BALL_SHIFT}});  // landing on ball 1
  EXPECT_EQ(simState.shotTally.firstBallHit, 1);
  EXPECT_EQ(simState.shotTally.firstHitPosition[0], 5.0);
  EXPECT_EQ(simState.shotTally.ballsTouchedCount, 1);
  Step(states, 3, {{1, EVENT_CUSHION_NEG_X}});
  EXPECT_EQ(simState.shotTally.railAfterContact[1], 1);
  EXPECT_EQ(simState.shotTally.railBeforeContactF, 0);
}

TEST_F(ShotTallyTest, ContactPointsStopAt256) {
  // The 300 cushion events are more than the list holds, so the count has to stop at its capacity
  // instead of running on.
  for (int i = 0; i < 300; ++i) Step(states, 3, {{0, EVENT_CUSHION_POS_X}});
  EXPECT_EQ(simState.shotTally.contactPointCount, CONTACT_POINT_CNT);
}

TEST_F(ShotTallyTest, OneRailBanksCountOnlyOffTheFarRails) {
  simState.gameType = GAME_BANK_POOL;
  struct Case { EventCode rail; int pocket; uint8_t wantBank; } cases[] = {
      {EVENT_CUSHION_POS_X, 3, 0},  // the cushion that meets pocket 3
      {EVENT_CUSHION_NEG_X, 3, 1},  // the opposite long cushion
      {EVENT_CUSHION_NEG_Z, 3, 1},  // the far end
  };
  for (const Case& c : cases) {
    simState.shotTally = ShotTally{};
    // Ball 0 hits ball 1, ball 1 meets the rail, then ball 1 drops. Only the rail differs between
    // the cases that share pocket 3, so it alone decides the result.
    Step(states, 3, {{0, 1}});
    Step(states, 3, {{1, c.rail}});
    Step(states, 3, {{1, EVENT_POCKET_FIRST + c.pocket}});
    EXPECT_EQ(simState.shotTally.bankBall, c.wantBank) << c.rail;
  }
  // Another ball touching the first ball afterwards disqualifies the bank.
  simState.shotTally = ShotTally{};
  Step(states, 3, {{0, 1}});
  Step(states, 3, {{2, 1}});
  // 255 is a value of its own, apart from the 0 and 1 expected above.
  EXPECT_EQ(simState.shotTally.bankBall, 255);
}

TEST_F(ShotTallyTest, ThreeCushionRailsWhileRollingAndInTheAir) {
  simState.gameType = GAME_THREE_CUSHION;
  Step(states, 3, {{0, EVENT_CUSHION_POS_X}});
  Step(states, 3, {{0, EVENT_CUSHION_POS_X}});
  EXPECT_EQ(simState.shotTally.railCount, 2);  // twice on the cloth: two rails
  BallState air[3] = {states[0], states[1], states[2]};
  air[0].phase = PHASE_AIRBORNE;
  // Clearing the tally drops the two rails counted on the cloth, so the 1 below comes from the
  // airborne steps alone.
  simState.shotTally = ShotTally{};
  const EventCode face = MakeMeshCode(2, 1, MESH_KIND_FACE);
  Step(air, 3, {{0, face}});
  Step(air, 3, {{0, face}});
  EXPECT_EQ(simState.shotTally.railCount, 1);  // bouncing along one cushion in the air: one rail
}
}  // namespace

namespace {
TEST_F(ShotTallyTest, PocketPieceContactsCountAsTableContacts) {
  // Piece 12 sets bit 31 of the code.
  Step(states, 3, {{0, MakeMeshCode(12, 4, MESH_KIND_FACE)}});
  // With bit 31 set, the code would be negative if read as a signed 32-bit number, yet it must
  // still count as a table contact.
  EXPECT_EQ(simState.shotTally.railBeforeContactF, 1);
  Step(states, 3, {{0, 1}});
  Step(states, 3, {{1, MakeMeshCode(11, 2, MESH_KIND_EDGE)}});
  EXPECT_EQ(simState.shotTally.railAfterContact[1], 1);
}
}  // namespace

namespace {
TEST_F(ShotTallyTest, HonoluluKickOffARailThatBanksIntoThePocket) {
  simState.gameType = GAME_HONOLULU;
  struct Case { EventCode rail; int pocket; uint8_t wantKick; } cases[] = {
      {EVENT_CUSHION_NEG_X, 3, 1},  // the far long cushion
      {EVENT_CUSHION_POS_X, 3, 0},  // the cushion beside pocket 3
  };
  for (const Case& c : cases) {
    simState.shotTally = ShotTally{};
    // The rail comes before the first ball here, so it belongs to the cue ball's path. In the bank
    // test it is the object ball that meets the rail.
    Step(states, 3, {{0, c.rail}});
    EXPECT_EQ(simState.shotTally.railCount, 1);
    Step(states, 3, {{0, 1}});
    Step(states, 3, {{1, EVENT_POCKET_FIRST + c.pocket}});
    EXPECT_EQ(simState.shotTally.kickBall, c.wantKick) << c.rail;
    EXPECT_EQ(simState.shotTally.pocketOfBall[1], c.pocket);
  }
}
}  // namespace

namespace {
// Ball in hand behind the head string: the first object ball hit must lie beyond it.
TEST_F(ShotTallyTest, BehindTheHeadStringTheFirstBallMustLieBeyondIt) {
  // Half of the half length from the middle puts the line a quarter of the table's length from the
  // -z end. A larger z lies beyond it.
  const double headString = -tableState.tableGeometry.tableHalfLength / 2;
  struct Case { uint8_t flags; double ballZ; uint8_t want; } cases[] = {
      {SHOT_FLAG_BEHIND_HEAD_STRING, headString + 5, 1},
      {SHOT_FLAG_BEHIND_HEAD_STRING, headString - 5, 0},
      {0, headString + 5, 0},
  };
  for (const Case& c : cases) {
    simState.shotTally = ShotTally{};
    fakeCore.shotFlags = c.flags;
    states[1] = RestingBall(5, c.ballZ);
    // A rail alone must leave the flag at 0, since it can only be decided once a first ball has
    // been hit.
    Step(states, 3, {{0, EVENT_CUSHION_POS_X}});
    EXPECT_EQ(simState.shotTally.headStringBallF, 0);
    Step(states, 3, {{0, 1}});
    EXPECT_EQ(simState.shotTally.firstBallHit, 1);
    EXPECT_EQ(simState.shotTally.headStringBallF, c.want) << int(c.flags) << " " << c.ballZ;
  }
}
}  // namespace
