/*
 * Checks the path preview, which simulates the shot now set up at the preset hitForce and hands
 * each dash of the balls' paths to previewLineRoutine. Capture takes the place of that routine and
 * stores the dashes in lines, where the ball colours tell whose path each one belongs to. The
 * tests then check the geometry, the colours and the event count, and that the simulation leaves
 * the real shot's state as it was. Since lines only grows, a test that draws twice must clear it
 * in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/core.h"
#include "game/game.h"
#include "game/input_devices.h"
#include "game/shot_preview.h"
#include "rules/rules.h"
#include "scene/ball_draw.h"
#include "tests/core/core_fixture.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "rules/rules_state.h"

namespace {

struct Line {
  double p0[3], p1[3];
  uint32_t colour;
};
std::vector<Line> lines;

void Capture(const double p0[3], const double p1[3], uint32_t colour) {
  // The end points are copied, because the parameters are only pointers into the caller's memory.
  Line l{};
  std::memcpy(l.p0, p0, sizeof l.p0);
  std::memcpy(l.p1, p1, sizeof l.p1);
  l.colour = colour;
  lines.push_back(l);
}

// Ball colours whose path colours (colour + 15) tell the balls apart.
constexpr uint8_t CUE_COLOUR = 1, ONE_COLOUR = 10, TWO_COLOUR = 20;

class ShotPreviewTest : public ::testing::Test {
 protected:
  // The cue ball at z = -20 and the object ball at z = 0 share x = 0, so the shot along +z is a
  // straight hit, while the third ball stands 15 to the side, out of its way. All slots are first
  // marked off the table, so only the balls placed afterwards take part.
  void SetUp() override {
    SetupTable(TABLE_CHAMP_POOL);
    simState.silentSimulationF = 0;
    lines.clear();
    previewLineRoutine = Capture;
    simState.ballCount = 16;
    for (int i = 0; i < BALL_SLOTS; ++i) {
      simState.balls[i] = TableBall{};
      simState.balls[i].phase = PHASE_OFF_TABLE;
      simState.balls[i].pos[0] = simState.balls[i].pos[2] = OFF_TABLE_MARK;
      simState.balls[i].orient[0] = 1.0;
    }
    Place(0, 0.0, -20.0, CUE_COLOUR);
    Place(1, 0.0, 0.0, ONE_COLOUR);
    Place(2, 15.0, -20.0, TWO_COLOUR);
    // Must come before the aim is set, which it would wipe. It also replaces the cueElevation that
    // a jump test left behind.
    matchState = MatchState{};
    matchState.aimDirection[2] = -1.0;  // the cue behind the cue ball: the shot goes along +z
    simState.gameType = GAME_NINE_BALL;
    rulesState.eightBallRules = RULES_BCA;
    gameState.hitForce = 40.0;
    gameState.pathPreviewF = 1;
    simState.shotInProgressF = 0;
    gameState.replayState = gameState.skipRulesF = simState.finishShotF = 0;
    gameState.pendingMouseX = gameState.pendingMouseY = 0;
    gameState.mouseAcquiredF = 0;
  }
  void TearDown() override {
    // The routine is a global pointer; left on Capture, later drawing would go on filling lines.
    previewLineRoutine = DrawWorldLine;
    gameState.pathPreviewF = 0;
  }
  // The height is not set, so a ball keeps the one its slot was reset to.
  static void Place(int b, double x, double z, uint8_t colour) {
    simState.balls[b].phase = PHASE_REST;
    simState.balls[b].pos[0] = x;
    simState.balls[b].pos[2] = z;
    simState.balls[b].colour = colour;
  }
  // Compares only the part above the low byte, which names the ball. With colour 10 both (25 << 8)
  // | 25 and (25 << 8) | 239 match, so the striped dashes of a path are found too.
  static std::vector<Line> LinesOf(uint8_t colour) {
    std::vector<Line> out;
    const uint32_t c = colour + PATH_COLOUR_OFFSET;
    for (const Line& l : lines)
      if ((l.colour >> 8) == c) out.push_back(l);
    return out;
  }
};

TEST_F(ShotPreviewTest, NothingWhileOffOrDuringAShot) {
  struct Case {
    uint8_t on, shot;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{0, 1}}) {
    SCOPED_TRACE(testing::Message() << int(c.on) << " " << int(c.shot));
    gameState.pathPreviewF = c.on;
    simState.shotInProgressF = c.shot;
    // Marker values: a simulation would overwrite the first queue entry, and a drawn preview would
    // set the count anew.
    simState.stateQueue[0].speed = 123.0;
    gameState.previewEventCount = 7;
    DrawShotPathPreview();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(simState.stateQueue[0].speed, 123.0);  // no simulation ran
    EXPECT_EQ(gameState.previewEventCount, 7);
  }
}

TEST_F(ShotPreviewTest, PathsOfTheMovingBallsOnly) {
  DrawShotPathPreview();
  const std::vector<Line> cue = LinesOf(CUE_COLOUR), one = LinesOf(ONE_COLOUR);
  ASSERT_FALSE(cue.empty());
  ASSERT_FALSE(one.empty());
  EXPECT_TRUE(LinesOf(TWO_COLOUR).empty());  // never touched
  EXPECT_EQ(cue.front().p0[0], 0.0);
  EXPECT_EQ(cue.front().p0[2], -20.0);
  // The object ball's path starts where it rested, at the contact.
  EXPECT_EQ(one.front().p0[0], 0.0);
  EXPECT_EQ(one.front().p0[2], 0.0);
  // The cue ball's path ends at the contact, 2 short of the object ball.
  double nearest = 1e9;
  // Balls touch with their centres 2 apart, so the contact has the cue ball at z = -2, where p1[2]
  // + 2 is 0. The minimum over all lines finds that dash wherever it stands in the list.
  for (const Line& l : cue) nearest = std::fmin(nearest, std::fabs(l.p1[2] + 2.0));
  EXPECT_LT(nearest, 1e-6);
  // A chain: each line starts where the one before ended.
  for (size_t i = 1; i < one.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(one[i].p0[k], one[i - 1].p1[k]);
  // Straight along +z down the table, on the cloth plane.
  for (const Line& l : one) {
    EXPECT_NEAR(l.p1[0], 0.0, 1e-9);
    EXPECT_EQ(l.p1[1], 0.0);
  }
  EXPECT_GT(one.back().p1[2], 10.0);
}

TEST_F(ShotPreviewTest, LeavesThePhysicsStateAsItFoundIt) {
  // A shot just shown: its ring must survive for the replay and the rewind.
  for (int i = 0; i < STATE_RECORD_CNT; ++i) simState.stateQueue[i].pos[0] = i * 0.5;
  for (int i = 0; i < STATE_QUEUE_CNT; ++i) simState.stateTimes[i] = i * 0.25;
  // The record indexes and the slots below must agree: slot 5 starts at record 5 * BALL_SLOTS, one
  // record for each ball slot.
  simState.stateRecordIndex = 5 * BALL_SLOTS;
  simState.nextRecordIndex = 6 * BALL_SLOTS;
  simState.stateSlot = 5;
  simState.nextStateSlot = 6;
  simState.queuedSteps = 3;
  simState.simClock = 9.5;
  simState.rewindUnavailableF = 0;
  gameState.replayState = 2;
  gameState.skipRulesF = 1;
  matchState.strokeSpeed = 3.0;
  // Static, to keep a copy of the whole queue off the stack.
  static BallState queue[STATE_RECORD_CNT];
  std::memcpy(queue, simState.stateQueue, sizeof queue);
  TableBall table[BALL_SLOTS];
  std::memcpy(table, simState.balls, sizeof table);

  DrawShotPathPreview();
  // Proves that a preview really ran; otherwise the comparisons below would hold for no reason.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(std::memcmp(queue, simState.stateQueue, sizeof queue), 0);
  EXPECT_EQ(std::memcmp(table, simState.balls, sizeof table), 0);
  for (int i = 0; i < STATE_QUEUE_CNT; ++i) ASSERT_EQ(simState.stateTimes[i], i * 0.25);
  EXPECT_EQ(simState.stateRecordIndex, 5 * BALL_SLOTS);
  EXPECT_EQ(simState.nextRecordIndex, 6 * BALL_SLOTS);
  EXPECT_EQ(simState.stateSlot, 5);
  EXPECT_EQ(simState.nextStateSlot, 6);
  EXPECT_EQ(simState.queuedSteps, 3);
  EXPECT_EQ(simState.simClock, 9.5);
  EXPECT_EQ(simState.rewindUnavailableF, 0);
  EXPECT_EQ(gameState.replayState, 2);
  EXPECT_EQ(gameState.skipRulesF, 1);
  EXPECT_EQ(matchState.strokeSpeed, 3.0);
  // Both switches must be off again, or they would still be on when the real shot is simulated.
  EXPECT_EQ(simState.silentSimulationF, 0);
  EXPECT_EQ(simState.skipRotationF, 0);
}

// Stroke speeds of 1 and 400 must give identical lines, while raising hitForce from 40 to 60 must
// move the end of the object ball's path.
TEST_F(ShotPreviewTest, UsesThePresetSpeedNotTheStroke) {
  matchState.strokeSpeed = 1.0;
  DrawShotPathPreview();
  const std::vector<Line> first = lines;
  lines.clear();
  matchState.strokeSpeed = 400.0;
  DrawShotPathPreview();
  ASSERT_EQ(lines.size(), first.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(std::memcmp(&lines[i], &first[i], sizeof(Line)), 0);
  // Taken from the last run at 40, before lines is cleared for the harder shot.
  const std::vector<Line> before = LinesOf(ONE_COLOUR);
  ASSERT_FALSE(before.empty());
  lines.clear();
  gameState.hitForce = 60.0;
  DrawShotPathPreview();
  const std::vector<Line> harder = LinesOf(ONE_COLOUR);
  ASSERT_FALSE(harder.empty());
  EXPECT_NE(harder.back().p1[2], before.back().p1[2]);
}

// The word is the ball's path colour shifted up by 8, plus the colour of this dash in the low
// byte. Colour 10 gives 10 + 15 = 25; on a striped dash only the low byte becomes 239, so the
// upper part still names the ball. Where slot 6 is special, 17 replaces the ball's own colour in
// both places.
TEST_F(ShotPreviewTest, ColourWords) {
  struct Case {
    int ball;
    uint8_t colour, pattern;
    int game, rules, toggle;
    uint32_t want;
  };
  const Case cases[] = {
      {1, 10, 0, GAME_NINE_BALL, RULES_BCA, 0, (25u << 8) | 25u},   // solid: its colour twice
      {9, 10, 1, GAME_NINE_BALL, RULES_BCA, 0, (25u << 8) | 239u},  // striped dash on toggle 0
      {9, 10, 1, GAME_NINE_BALL, RULES_BCA, 1, (25u << 8) | 25u},
      {6, 10, 0, GAME_NINE_BALL, RULES_BCA, 0, (17u << 8) | 17u},   // slot 6 in the pool games
      {6, 10, 0, GAME_EIGHT_BALL, RULES_PUB, 0, (25u << 8) | 25u},  // except under pub rules
      {6, 10, 0, GAME_EIGHT_BALL, RULES_BCA, 0, (17u << 8) | 17u},
      {6, 10, 0, GAME_PRACTICE, RULES_BCA, 0, (25u << 8) | 25u},
      {6, 10, 0, GAME_SNOOKER, RULES_BCA, 0, (25u << 8) | 25u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ball " << c.ball << " game " << c.game);
    simState.balls[c.ball].colour = c.colour;
    simState.balls[c.ball].pattern = c.pattern;
    simState.gameType = int16_t(c.game);
    rulesState.eightBallRules = c.rules;
    EXPECT_EQ(PathColourWord(c.ball, c.toggle), c.want);
  }
}

// The object ball's dashes may carry either low byte, but at least one must be the stripe's 239.
// The cue ball has no pattern and must keep its own colour throughout.
TEST_F(ShotPreviewTest, StripedRollingPathCarriesTheStripeColour) {
  simState.balls[1].pattern = 1;
  DrawShotPathPreview();
  const std::vector<Line> one = LinesOf(ONE_COLOUR);
  ASSERT_FALSE(one.empty());
  int stripes = 0;
  for (const Line& l : one) {
    const uint32_t low = l.colour & 255;
    EXPECT_TRUE(low == 239 || low == ONE_COLOUR + PATH_COLOUR_OFFSET);
    stripes += low == 239;
  }
  EXPECT_GT(stripes, 0);
  for (const Line& l : LinesOf(CUE_COLOUR)) EXPECT_EQ(l.colour & 255, CUE_COLOUR + PATH_COLOUR_OFFSET);
}

TEST_F(ShotPreviewTest, JumpShotDrawsAnArcOfAtLeastSixDashes) {
  // The object ball is taken away so that nothing stands in the way of the jump.
  simState.balls[1].phase = PHASE_OFF_TABLE;
  simState.balls[1].pos[0] = OFF_TABLE_MARK;
  matchState.cueElevation = 0.9;
  gameState.hitForce = 150.0;
  DrawShotPathPreview();
  const std::vector<Line> cue = LinesOf(CUE_COLOUR);
  int above = 0;
  // Up is negative y, so this counts the dashes that end above the cloth. The last dash of an arc
  // lands on the cloth and does not count, hence one less than the least number: six dashes give
  // five such ends.
  for (const Line& l : cue) above += l.p1[1] < -1e-6;
  EXPECT_GE(above, AIRBORNE_LEAST_DASHES - 1);
}

TEST_F(ShotPreviewTest, BallJumpingOffTheTableEndsAtItsLastDash) {
  simState.balls[1].phase = PHASE_OFF_TABLE;
  simState.balls[1].pos[0] = OFF_TABLE_MARK;
  // Placed 6 short of the end of the table, so that the hard, raised shot meets the cushion almost
  // at once.
  Place(0, 0.0, tableState.tableGeometry.tableHalfLength - 6.0, CUE_COLOUR);
  matchState.cueElevation = 0.7;
  gameState.hitForce = 400.0;
  DrawShotPathPreview();
  const std::vector<Line> cue = LinesOf(CUE_COLOUR);
  ASSERT_FALSE(cue.empty());
  for (const Line& l : cue) {
    // A ball that has left the table is parked at OFF_TABLE_MARK; a dash drawn to that position
    // would run to a point the ball never passed.
    EXPECT_NE(l.p1[0], OFF_TABLE_MARK);
    EXPECT_NE(l.p1[2], OFF_TABLE_MARK);
  }
  // Thrown up off the cushion, it flies out over the rail at one end.
  EXPECT_GT(std::fabs(cue.back().p1[2]), tableState.tableGeometry.tableHalfLength + tableState.tableGeometry.railWidth);
}

// A row of touching balls down the table: every knock runs through the whole row, and back
// again off the far cushion, a shot of some hundreds of events.
class LongShotTest : public ShotPreviewTest {
 protected:
  // The base fixture must run first, since it empties the slots. Ball b then stands at z = -20 +
  // 2b, so neighbours are exactly 2 apart and touch, and the cue ball at -40 starts 22 behind ball
  // 1 at -18.
  void SetUp() override {
    ShotPreviewTest::SetUp();
    for (int b = 1; b < BALL_SLOTS; ++b) Place(b, 0.0, -20.0 + 2.0 * b, uint8_t(b));
    Place(0, 0.0, -40.0, CUE_COLOUR);
    gameState.hitForce = 200.0;
  }
};

TEST_F(LongShotTest, CounterCountsEveryEventAndTheMouseStopsTheFrame) {
  DrawShotPathPreview();
  const int events = gameState.previewEventCount;
  // A counter of one byte would wrap, showing 300 events as 44.
  EXPECT_GT(events, 300);  // past what a byte holds
  const size_t full = lines.size();

  // The full count of dashes is saved above; without clearing, the shortened preview would be
  // added to it and the comparison below would fail.
  lines.clear();
  gameState.pendingMouseX = 1;  // the mouse moved: the preview gives up after the first 20 events
  DrawShotPathPreview();
  EXPECT_EQ(gameState.previewEventCount, PREVIEW_MOUSE_EVENTS);
  EXPECT_LT(lines.size(), full);
}

}  // namespace
