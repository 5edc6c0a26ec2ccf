// The search driver: acceptance per game and level, the tie rule, the decisions taken before
// any search, the abort that puts everything back, the call-shot wait and the drawing swap.
#include <cmath>
#include <cstring>

#include "opponent/opponent_links.h"
#include "search_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"

namespace {

// These tests drive the computer player's shot search, mostly through PlanComputerShot, where step
// 0 decides or starts, step 1 advances and step 2 aborts. Most tests rack a game with
// SetupComputerGame, overwrite parts of the global simState, matchState, opponentState and
// rulesState, then run the search and read the answer from those same globals. Step 0 has to come
// before the step 1 calls of a search, and an abort or a finished search has to hand back the
// table, the cue fields and the search stack. Because the globals outlive a test, several tests
// reset flags or pointers at their end.
TEST(AcceptShotLevel, ThresholdsByGameLevelAndBallInHand) {
  SetupComputerGame(GAME_NINE_BALL);
  // One row holds the inputs and the answer: best goes into bestScore, and want is what
  // AcceptShotLevel returns. In the two nine-ball level 3 rows with report 1, 1.2 is refused and
  // 1.6 accepted, while 1.2 is enough with report 0.
  struct Case {
    int game, level, report;
    uint8_t flags;
    double best;
    int want;
  } cases[] = {
      {GAME_STRAIGHT_POOL, 0, 0, 0, 99.0, 0},        // never
      {GAME_STRAIGHT_POOL, 5, 0, 0, 1.01, 1},
      {GAME_STRAIGHT_POOL, 5, 0, 0, 1.0, 0},         // must exceed
      {GAME_STRAIGHT_POOL, 26, 0, 0, 0.0, 1},        // always
      {GAME_STRAIGHT_POOL, 27, 0, 0, 99.0, 0},       // not listed
      {GAME_EIGHT_BALL, 16, 0, 0, 0.7, 1},
      {GAME_EIGHT_BALL, 16, 0, SHOT_BALL_IN_HAND, 0.7, 0},
      {GAME_EIGHT_BALL, 23, 0, SHOT_BALL_IN_HAND, 0.0, 0},
      {GAME_NINE_BALL, 0, 0, 0, 2.1, 1},
      {GAME_NINE_BALL, 3, 0, 0, 1.2, 1},
      {GAME_NINE_BALL, 3, 1, 0, 1.2, 0},             // a second open pocket raises it
      {GAME_NINE_BALL, 3, 1, 0, 1.6, 1},
      {GAME_ROTATION, 7, 0, SHOT_BALL_IN_HAND, 5.0, 0},
      {GAME_THREE_BALL, 15, 0, 0, 0.0, 1},
      {GAME_BANK_POOL, 1, 0, 0, 0.002, 1},
      {GAME_FIFTEEN_BALL, 1, 0, 0, 1.2, 1},
      {GAME_FIFTEEN_BALL, 2, 0, 0, 1.2, 0},
      {GAME_HONOLULU, 6, 0, 0, 0.0002, 1},
      {GAME_CRIBBAGE, 0, 0, 0, 1.6, 1},
      {GAME_CRIBBAGE, 20, 0, SHOT_BALL_IN_HAND, 5.0, 0},
      {GAME_SNOOKER, 10, 0, 0, 0.71, 1},
      {GAME_SNOOKER, 19, 0, 0, 0.0, 1},
      {GAME_ONE_POCKET, 3, 0, 0, 99.0, 0},
      {GAME_THREE_CUSHION, 0, 0, 0, 99.0, 0},
  };
  // Only the game type, the shot flags and the best score change between rows, and the nine-ball
  // rack stays as it is. All three must be written before the call, since AcceptShotLevel takes
  // just the level and the report as arguments.
  for (const Case& c : cases) {
    simState.gameType = static_cast<int16_t>(c.game);
    matchState.shotFlags = c.flags;
    opponentState.bestScore = c.best;
    EXPECT_EQ(AcceptShotLevel(c.level, c.report), c.want) << "game " << c.game << " level " << c.level;
  }
}

TEST(IsBetterShot, AnEqualScoreWinsOnlyWithALowerSecondaryValue) {
  // Against a kept shot of 0.5 with secondary value 0.3, a tie at 0.5 wins with 0.2 but loses with
  // 0.3, so of two identical shots the one found first stays. A lower score of 0.4 loses even with
  // the best secondary value tried, 0.0.
  opponentState.bestScore = 0.5;
  opponentState.bestSecondary = 0.3;
  EXPECT_TRUE(IsBetterShot(0.6, 0.9));
  EXPECT_TRUE(IsBetterShot(0.5, 0.2));
  EXPECT_FALSE(IsBetterShot(0.5, 0.3));
  EXPECT_FALSE(IsBetterShot(0.5, 0.4));
  EXPECT_FALSE(IsBetterShot(0.4, 0.0));
  // This is a state with no shot kept. A candidate scoring 0 ties with it, and the tie rule must
  // not let that candidate in.
  opponentState.bestScore = 0.0;
  opponentState.bestSecondary = NO_SECONDARY;
  EXPECT_FALSE(IsBetterShot(0.0, 0.0)) << "a score of 0 is never kept";
}

TEST(ResignOrPass, SnookerResignsWhenTwelveBehindWhatIsLeftAndRotationPassesAfterAFoul) {
  SetupComputerGame(GAME_SNOOKER);
  // Balls 7 to 21 are the reds. With them gone, the six colours remain, worth 2 + 3 + 4 + 5 + 6 +
  // 7 = 27.
  for (int b = 7; b <= 21; ++b) simState.balls[b].phase = PHASE_OFF_TABLE;  // the colours stage
  matchState.shotFlags = SHOT_COLOURS_STAGE;
  // Player 1 is the computer, so its points are at SCORE_POINTS + 1 and the other player's at
  // SCORE_POINTS. At 49 to 10 it is 39 behind, which is 12 more than the 27 left; at 48 to 10 the
  // excess is 11 and the frame goes on.
  matchState.currentPlayer = 1;
  matchState.scoreboard[SCORE_POINTS + 1] = 10;
  matchState.scoreboard[SCORE_POINTS] = 10 + 27 + 12;  // 27 left on the colours
  EXPECT_TRUE(IsSnookerFrameLost());
  TableBall before[BALL_SLOTS];
  std::memcpy(before, simState.balls, sizeof before);
  // Resigning is answered by step 0 itself. The checks that follow show that no search was left
  // running: the stack is empty, the rotation flag is clear and the balls have not moved.
  EXPECT_EQ(PlanComputerShot(0), PLAN_RESIGN);
  EXPECT_EQ(opponentState.coSearchRunningF, 0);
  EXPECT_EQ(opponentState.coStackTop, opponentState.coStackBase);
  EXPECT_EQ(simState.skipRotationF, 0);
  EXPECT_EQ(std::memcmp(before, simState.balls, sizeof before), 0);
  matchState.scoreboard[SCORE_POINTS] = 10 + 27 + 11;
  EXPECT_FALSE(IsSnookerFrameLost()) << "by 11 it plays on";

  SetupComputerGame(GAME_ROTATION);
  matchState.shotOutcome = OUTCOME_FOUL;
  matchState.shotFlags = SHOT_KITCHEN_IN_HAND;
  // Ball 1 is put back straight after this loop, so it is the lowest ball and the only object ball
  // on the table.
  for (int b = 1; b < 16; ++b) simState.balls[b].phase = PHASE_OFF_TABLE;
  simState.balls[1].phase = PHASE_REST;
  simState.balls[1].pos[0] = 3.0;
  // The head string lies at minus half of tableHalfLength, so a ball at minus three quarters of it
  // is behind the string, where a cue ball played from the kitchen may not hit it directly. The
  // turn is passed.
  simState.balls[1].pos[2] = -tableState.tableGeometry.tableHalfLength * 0.75;
  EXPECT_EQ(PlanComputerShot(0), PLAN_PASS_TURN);
  EXPECT_EQ(opponentState.coSearchRunningF, 0);
  // At plus a quarter of the half length the ball is in front of the head string and can be
  // played. CheckResignOrPass is asked directly here, so that a 0 answer does not start a search.
  simState.balls[1].pos[2] = tableState.tableGeometry.tableHalfLength * 0.25;
  EXPECT_EQ(CheckResignOrPass(), 0);
}

// The engine state a search must give back: the ball table, the ring bookkeeping and the
// used part of the ring.
struct EngineSnapshot {
  TableBall table[BALL_SLOTS];
  // The slots count whole table records, while record and nextRecord index single ball states in
  // stateQueue. The two must agree: slot 7 goes with record 7 * BALL_SLOTS.
  int slot, nextSlot, record, nextRecord, queued, events, bufSize;
  double nextTime;
  PlannedStroke stroke;
  double aim[3], tipX, tipY, elevation;
};

// The values are copied out, not pointed to, so a snapshot taken before a search keeps its
// contents while the search works on the same globals.
EngineSnapshot TakeSnapshot() {
  EngineSnapshot s;
  std::memcpy(s.table, simState.balls, sizeof s.table);
  s.slot = simState.stateSlot;
  s.nextSlot = simState.nextStateSlot;
  s.record = simState.stateRecordIndex;
  s.nextRecord = simState.nextRecordIndex;
  s.queued = simState.queuedSteps;
  s.events = simState.eventCount;
  s.bufSize = simState.EventBufSize;
  s.nextTime = simState.nextEventTime;
  std::memcpy(s.aim, matchState.aimDirection, sizeof s.aim);
  s.tipX = matchState.tipOffsetX;
  s.tipY = matchState.tipOffsetY;
  s.elevation = matchState.cueElevation;
  return s;
}

// The table and the aim are compared byte by byte and the other fields exactly, with no tolerance.
// A position worked out again to nearly the same value would fail, so the state has to be put back
// from a saved copy. EXPECT, unlike ASSERT, lets one run report each field that differs.
void ExpectSameEngine(const EngineSnapshot& a, const EngineSnapshot& b) {
  EXPECT_EQ(std::memcmp(a.table, b.table, sizeof a.table), 0) << "ball table";
  EXPECT_EQ(a.slot, b.slot);
  EXPECT_EQ(a.nextSlot, b.nextSlot);
  EXPECT_EQ(a.record, b.record);
  EXPECT_EQ(a.nextRecord, b.nextRecord);
  EXPECT_EQ(a.queued, b.queued);
  EXPECT_EQ(a.events, b.events);
  EXPECT_EQ(a.bufSize, b.bufSize);
  EXPECT_EQ(a.nextTime, b.nextTime);
  EXPECT_EQ(std::memcmp(a.aim, b.aim, sizeof a.aim), 0) << "cue aim";
  EXPECT_EQ(a.tipX, b.tipX);
  EXPECT_EQ(a.tipY, b.tipY);
  EXPECT_EQ(a.elevation, b.elevation);
}

// A 9-ball position with a few balls spread out, so the search has pots to try.
void OpenNineBallTable() {
  SetupComputerGame(GAME_NINE_BALL);
  // Each pair is x and z, indexed by ball number, so the cue ball is at (0, -25) and ball 1 at
  // (-8, 20).
  const double spots[10][2] = {{0, -25}, {-8, 20}, {10, 5}, {-15, -10}, {18, 30},
                               {5, 35},  {-5, 0},  {12, -30}, {-18, 35}, {0, 15}};
  // The rack also fills slots above ball 9, so the whole table is cleared before balls 0 to 9 are
  // placed.
  for (int b = 0; b < BALL_SLOTS; ++b) simState.balls[b].phase = PHASE_OFF_TABLE;
  for (int b = 0; b < 10; ++b) {
    simState.balls[b].pos[0] = spots[b][0];
    simState.balls[b].pos[1] = 0.0;
    simState.balls[b].pos[2] = spots[b][1];
    simState.balls[b].phase = PHASE_REST;
  }
}

TEST(SearchAbort, AnAbortInTheMiddleOfALevelPutsEverythingBack) {
  OpenNineBallTable();
  // A shot already played leaves a used ring that the rewind will read.
  simState.EventBufSize = 40;
  // The four indices describe a shot that ended in slot 7 with slot 8 next, each record index
  // being its slot times BALL_SLOTS. Values other than zero make a search that merely resets them
  // show up in the comparison.
  simState.stateSlot = 7;
  simState.nextStateSlot = 8;
  simState.stateRecordIndex = 7 * BALL_SLOTS;
  simState.nextRecordIndex = 8 * BALL_SLOTS;
  static BallState ring[41 * BALL_SLOTS];
  // Each ball state gets its own x value, so a record that was overwritten or shifted shows in the
  // memcmp at the end. 41 table records are marked, one more than EventBufSize.
  for (int r = 0; r < 41 * BALL_SLOTS; ++r) simState.stateQueue[r].pos[0] = r * 0.25;
  std::memcpy(ring, simState.stateQueue, sizeof ring);
  const EngineSnapshot before = TakeSnapshot();

  ASSERT_EQ(PlanComputerShot(0), PLAN_SEARCHING);
  EXPECT_EQ(simState.skipRotationF, 1);
  int evaluated = 0;
  // A step does not have to finish a candidate, so progress is read from the drop in
  // coCandidatesLeft. The loop stops after three drops, and the limit of 400 steps keeps a stalled
  // search from hanging the test.
  for (int pass = 0; pass < 400 && evaluated < 3; ++pass) {
    const int left = opponentState.coCandidatesLeft;
    ASSERT_EQ(PlanComputerShot(1), PLAN_SEARCHING);
    if (opponentState.coCandidatesLeft < left) ++evaluated;
  }
  // With candidates still waiting, the abort really comes in the middle of a level, when the
  // search holds unfinished work.
  ASSERT_GT(opponentState.coCandidatesLeft, 0) << "stopped within a level";
  EXPECT_EQ(PlanComputerShot(2), 0);

  EXPECT_EQ(opponentState.coSearchState, CO_SEARCH_ENDED);
  EXPECT_EQ(opponentState.coSearchRunningF, 0);
  EXPECT_EQ(simState.skipRotationF, 0);
  EXPECT_EQ(opponentState.coStackTop, opponentState.coStackBase);
  // An empty stack has its top at the high end of the buffer, so it grows downwards. Comparing
  // with the base alone would miss a base that had itself moved.
  EXPECT_EQ(opponentState.coStackTop, opponentState.coStack + CO_STACK_SIZE);
  ExpectSameEngine(before, TakeSnapshot());
  EXPECT_EQ(std::memcmp(ring, simState.stateQueue, sizeof ring), 0) << "the last shot's ring";
}

TEST(SearchSteps, EachStepLeavesTheCueFieldsAndADrawnFrameShowsTheTableBeforeTheSearch) {
  OpenNineBallTable();
  // These cue values differ from those of a fresh MatchState wherever a default is zero, so a step
  // that cleared the fields instead of restoring them would be caught.
  matchState.tipOffsetX = 0.125;
  matchState.cueElevation = 0.2;
  matchState.aimDirection[2] = -1.0;
  TableBall before[BALL_SLOTS];
  std::memcpy(before, simState.balls, sizeof before);
  const EngineSnapshot cue = TakeSnapshot();
  ASSERT_EQ(PlanComputerShot(0), PLAN_SEARCHING);
  // Forty steps are sampled, and the loop leaves early if the search answers sooner.
  for (int pass = 0; pass < 40; ++pass) {
    if (PlanComputerShot(1) != PLAN_SEARCHING) break;
    EXPECT_EQ(matchState.tipOffsetX, 0.125);
    EXPECT_EQ(matchState.cueElevation, 0.2);
    EXPECT_EQ(matchState.aimDirection[2], -1.0);
    TableBall live[BALL_SLOTS];
    // The working table may differ from the real one between steps, so it is saved here.
    // ShowPreSearchBalls swaps the real table in, and RestoreSearchBalls must bring this copy back
    // before the next step, or the search would go on from the wrong position.
    std::memcpy(live, simState.balls, sizeof live);
    ASSERT_EQ(ShowPreSearchBalls(), 1);
    EXPECT_EQ(std::memcmp(before, simState.balls, sizeof before), 0) << "the frame shows the real table";
    RestoreSearchBalls();
    EXPECT_EQ(std::memcmp(live, simState.balls, sizeof live), 0) << "the search's table comes back";
  }
  PlanComputerShot(2);
  EXPECT_EQ(ShowPreSearchBalls(), 0) << "no swap without a search";
  ExpectSameEngine(cue, TakeSnapshot());
}

TEST(SearchSteps, AnOpenCallShotBoxHoldsTheStrokeUntilItsTimerEnds) {
  OpenNineBallTable();
  // The state of a chosen stroke waiting for its call is set by hand, with no step 0 before it.
  // The pending flag alone makes step 1 deal with the call instead of searching.
  opponentState.coDecisionPendingF = 1;
  rulesState.callShotTimerF = 1;
  EXPECT_EQ(PlanComputerShot(1), 0);
  // The second call shows that waiting does not use up the pending decision: as long as the timer
  // flag is set the answer stays 0.
  EXPECT_EQ(PlanComputerShot(1), 0);
  rulesState.callShotTimerF = 0;
  EXPECT_EQ(PlanComputerShot(1), PLAN_STROKE_READY);
  EXPECT_EQ(opponentState.coDecisionPendingF, 0);
}

TEST(SearchSteps, AGameWithoutCandidatesEndsWithAPlainHitAtTheLowestBall) {
  SetupComputerGame(GAME_ONE_POCKET);
  for (int b = 0; b < BALL_SLOTS; ++b) simState.balls[b].phase = PHASE_OFF_TABLE;
  const double spots[3][2] = {{0, -20}, {6, 10}, {-6, 12}};
  for (int b = 0; b < 3; ++b) {
    simState.balls[b].pos[0] = spots[b][0];
    simState.balls[b].pos[2] = spots[b][1];
    simState.balls[b].phase = PHASE_REST;
  }
  int passes = 0;
  // The low limit of 1000 steps, against the default of 200000, makes a search that never finishes
  // fail quickly.
  ASSERT_EQ(RunSearch(&passes, 1000), PLAN_STROKE_READY);
  EXPECT_LT(passes, 1000) << "the search ends";
  EXPECT_EQ(opponentState.chosenCandidate.type, CO_PLAIN_HIT);
  EXPECT_EQ(opponentState.chosenCandidate.objectBall, 1);
  // From the cue ball at (0, -20) to ball 1 at (6, 10) is (6, 30), of length about 30.59, so the
  // unit aim is about (0.196, 0.981). Ball 2 lies elsewhere, at (-6, 12), so aiming at the wrong
  // ball would change the sign of aimX.
  const double len = std::hypot(6.0, 30.0);
  EXPECT_NEAR(opponentState.plannedStroke.aimX, 6.0 / len, 1e-12);
  EXPECT_NEAR(opponentState.plannedStroke.aimZ, 30.0 / len, 1e-12);
  EXPECT_EQ(opponentState.plannedStroke.cueX, 0.0);
  EXPECT_EQ(opponentState.plannedStroke.cueZ, -20.0);
}

TEST(SearchSteps, InRemotePlayTheSharedRandomStateIsLeftAsFound) {
  OpenNineBallTable();
  rulesState.playMode = PLAY_REMOTE;
  // A recognisable seed is set after the table is built. Whatever the search draws, it must hand
  // this value back, or later draws from the same state would come out differently because a
  // search had run.
  simState.randomState = 0xC0FFEEu;
  ASSERT_EQ(RunSearch(), PLAN_STROKE_READY);
  EXPECT_EQ(simState.randomState, 0xC0FFEEu);
  rulesState.playMode = PLAY_COMPUTER;
}

// Without the game's services (cue clearance, play-state flags, status panel) the search still
// answers with a stroke.
TEST(SearchSteps, WithoutOutsideServicesTheSearchStillPlansAStroke) {
  // The links are global, so they are copied here and put back at the end for the tests that
  // follow.
  const OpponentLinks installed = opponentLinks;
  opponentLinks = OpponentLinks{};
  OpenNineBallTable();
  EXPECT_EQ(RunSearch(), PLAN_STROKE_READY);
  // The finite check is needed beside the sign check, because an infinite speed is also greater
  // than 0.
  EXPECT_TRUE(std::isfinite(opponentState.plannedStroke.speed) && opponentState.plannedStroke.speed > 0.0);
  opponentLinks = installed;
}

TEST(SearchSteps, TheDemoSecondSeatPlansWithItsOwnOpponent) {
  OpenNineBallTable();
  // The array is static because opponentState keeps a pointer to it. The two profiles are equal in
  // content, so the address alone tells which one was picked.
  static OpponentProfile two[2] = {MakeSteadyProfile(), MakeSteadyProfile()};
  opponentState.opponents = two;
  opponentState.opponentCount = 2;
  rulesState.demoModeF = 1;
  // Opponents are numbered from 1, so 2 means two[1]. The computer shoots as player 1, the second
  // seat, and the search must therefore take this number over currentOpponent.
  rulesState.demoOpponent2 = 2;
  rulesState.currentOpponent = 1;
  ASSERT_EQ(PlanComputerShot(0), PLAN_SEARCHING);
  EXPECT_EQ(opponentState.currentProfile, &two[1]);
  PlanComputerShot(2);
  EXPECT_EQ(rulesState.currentOpponent, 1) << "put back at the end";
  rulesState.demoModeF = 0;
  opponentState.opponents = &searchTestProfile;
  opponentState.opponentCount = 1;
}

}  // namespace

namespace {

TEST(SearchGroups, WithBallInHandThePositionsGoInGroupsOfThreeAndAnAcceptedGroupEndsTheSearch) {
  OpenNineBallTable();
  matchState.shotFlags = SHOT_BALL_IN_HAND;
  // The loop of RunSearch is written out here because the spot index has to be read after each
  // step, and the highest one kept.
  int r = PlanComputerShot(0);
  int searched = 0, passes = 0;
  while (r == PLAN_SEARCHING && passes < 100000) {
    if (opponentState.coDecisionPendingF) rulesState.callShotTimerF = 0;
    r = PlanComputerShot(1);
    // The index starts at 0, so a highest index of 5 means six spots were searched, which is two
    // full groups.
    if (opponentState.candidateSpotIndex + 1 > searched) searched = opponentState.candidateSpotIndex + 1;
    ++passes;
  }
  ASSERT_EQ(r, PLAN_STROKE_READY);
  // With three spots or fewer the first group would already be the whole list, and stopping early
  // could not be told from running out.
  ASSERT_GT(planState.ballInHandSpotCount, 3);
  EXPECT_TRUE(searched % 3 == 0 || searched == planState.ballInHandSpotCount) << searched;
  EXPECT_LT(searched, planState.ballInHandSpotCount) << "an easy pot is accepted before every spot is tried";
  EXPECT_GT(opponentState.bestScore, 1.0);
  // The stroke starts from one of the spots searched.
  bool fromSpot = false;
  // Just the spots reached are compared, so a stroke from a spot that was never searched fails.
  // Exact equality holds if the position is carried over unchanged from the list.
  for (int i = 0; i < searched; ++i)
    fromSpot |= opponentState.plannedStroke.cueX == planState.ballInHandSpots[i][0] && opponentState.plannedStroke.cueZ == planState.ballInHandSpots[i][1];
  EXPECT_TRUE(fromSpot);
}

TEST(SearchPushOut, ThePushOutSearchDeclaresItAndPlaysAPushOutCandidate) {
  OpenNineBallTable();
  matchState.shotFlags = SHOT_PUSH_OUT_ALLOWED;
  ASSERT_EQ(PlanComputerShot(0), PLAN_SEARCHING);
  ASSERT_EQ(PlanComputerShot(1), PLAN_SEARCHING);  // the cue-ball position is set
  // The push-out search is called directly, once steps 0 and 1 have set up the profile, the stack
  // and the cue-ball position.
  SearchPushOutShot();
  EXPECT_EQ(opponentState.chosenCandidate.type, CO_PUSH_OUT);
  EXPECT_TRUE(matchState.shotFlags & SHOT_PUSH_OUT_DECLARED);
  EXPECT_GT(opponentState.bestScore, 0.0);
  // The test opponent has a speedError of 0, so the stroke to be played must equal the best stroke
  // found, byte for byte.
  EXPECT_EQ(std::memcmp(&opponentState.plannedStroke, &opponentState.bestStroke, sizeof opponentState.bestStroke), 0) << "no error model for a steady player";
  PlanComputerShot(2);
  EXPECT_EQ(opponentState.coStackTop, opponentState.coStackBase);
}

TEST(SearchRestart, CribbageAfterAFoulTakesBallInHandBehindTheHeadStringWhenNothingGoodIsFound) {
  SetupComputerGame(GAME_CRIBBAGE, 1u);
  matchState.shotFlags = SHOT_BREAK;
  ASSERT_EQ(RunSearch(), PLAN_STROKE_READY);
  matchState.shotFlags = 0;
  matchState.shotOutcome = OUTCOME_FOUL;
  // The first search has ended, and the state is set back to idle so that step 0 begins a new one,
  // this time as the shot after a foul.
  opponentState.coSearchState = CO_SEARCH_IDLE;
  ASSERT_EQ(RunSearch(), PLAN_STROKE_READY);
  // The flag started clear, so the search itself took ball in hand. Comparing with the full mask
  // requires each of its bits to be set.
  EXPECT_EQ(matchState.shotFlags & SHOT_KITCHEN_IN_HAND, SHOT_KITCHEN_IN_HAND);
  EXPECT_EQ(opponentState.coSearchRunningF, 0) << "the second search does not restart";
  EXPECT_EQ(opponentState.coStackTop, opponentState.coStackBase);
  EXPECT_LE(opponentState.plannedStroke.cueZ, -tableState.tableGeometry.tableHalfLength / 2) << "played from behind the head string";
}

}  // namespace

namespace {

TEST(SearchSteps, ANominationBoxLeftOpenFromTheLastStrokeDoesNotHoldUpTheNextSearch) {
  OpenNineBallTable();
  // With the same two flags, step 1 alone answers 0 and waits. Here step 0 comes first and must
  // drop the old wait.
  opponentState.coDecisionPendingF = 1;
  rulesState.callShotTimerF = 1;
  ASSERT_EQ(PlanComputerShot(0), PLAN_SEARCHING);
  opponentState.bestStroke = PlannedStroke{};
  int r = PLAN_SEARCHING, passes = 0;
  // Unlike RunSearch, this loop never clears callShotTimerF. A wait carried over from the last
  // stroke would therefore end the loop with an answer other than PLAN_STROKE_READY.
  while (r == PLAN_SEARCHING && passes < 100000) {
    r = PlanComputerShot(1);
    ++passes;
  }
  EXPECT_EQ(r, PLAN_STROKE_READY);
  // A step 1 that merely finished the old decision would answer on its first pass, so more than
  // one pass shows that a new search was made.
  EXPECT_GT(passes, 1) << "the search ran";
  EXPECT_GT(opponentState.bestScore, 0.0);
  opponentState.coDecisionPendingF = 0;
  rulesState.callShotTimerF = 0;
}

}  // namespace

namespace {

// The candidate fields, the flags and the best score are written into the globals, while result
// and pushOut are passed to ApplyComputerDecision. The want field is its return value, and pending
// tells whether a call is left waiting in coDecisionPendingF.
struct DecisionCase {
  const char* what;
  int game;
  uint8_t flags;
  int8_t type, object, second, pocket;
  uint8_t clusterMark;
  double best;
  int pushOut, result;
  int want;
  bool pending;
};

TEST(ComputerDecision, CallsNominationsAndTheHandedBackPushOut) {
  const DecisionCase cases[] = {
      {"straight pool pot: called silently", GAME_STRAIGHT_POOL, 0, CO_POT, 3, 0, 2, 0, 1.0, 0, 1, 1, false},
      {"straight pool pot from a cluster: shown", GAME_STRAIGHT_POOL, 0, CO_POT, 3, 0, 2, 2, 1.0, 0, 1, 0, true},
      {"straight pool combination: shown", GAME_STRAIGHT_POOL, 0, CO_COMBO, 3, 5, 2, 0, 1.0, 0, 1, 0, true},
      {"straight pool safety: no call", GAME_STRAIGHT_POOL, 0, CO_SAFETY_CUT, 3, 0, -1, 0, 1.0, 0, 1, 1, false},
      {"9-ball after a push out, nothing good: handed back", GAME_NINE_BALL, SHOT_PUSH_OUT_PLAYED, CO_POT, 1, 0, 2, 0, 0.05, 0, 1, PLAN_NO_SHOT, false},
      {"9-ball after a push out, a good shot: played", GAME_NINE_BALL, SHOT_PUSH_OUT_PLAYED, CO_POT, 1, 0, 2, 0, 0.5, 0, 1, 1, false},
      {"9-ball own push out: played", GAME_NINE_BALL, SHOT_PUSH_OUT_PLAYED, CO_PUSH_OUT, 1, 0, -1, 0, 0.05, 1, 1, 1, false},
      {"snooker free ball, a colour: nominated", GAME_SNOOKER, SHOT_FREE_BALL, CO_POT, 3, 0, 2, 0, 1.0, 0, 1, 1, true},
      {"snooker free ball, a red: not nominated", GAME_SNOOKER, SHOT_FREE_BALL, CO_POT, 9, 0, 2, 0, 1.0, 0, 1, 1, false},
      {"snooker free ball but passing", GAME_SNOOKER, SHOT_FREE_BALL, CO_POT, 3, 0, 2, 0, 1.0, 0, PLAN_PASS_TURN, PLAN_PASS_TURN, false},
      {"rotation: unchanged", GAME_ROTATION, 0, CO_POT, 1, 0, 2, 0, 1.0, 0, 1, 1, false},
  };
  for (const DecisionCase& k : cases) {
    SetupComputerGame(k.game);
    // The planning copy holds just ball 1, at the table centre, so positions left by an earlier
    // search cannot affect a decision.
    for (auto& p : opponentState.aiBallPositions) p[0] = p[1] = PLAN_OFF_TABLE;
    opponentState.aiBallPositions[1][0] = 0.0;
    opponentState.aiBallPositions[1][1] = 0.0;
    matchState.shotFlags = k.flags;
    opponentState.chosenCandidate = CandidateShot{};
    opponentState.chosenCandidate.type = k.type;
    opponentState.chosenCandidate.objectBall = k.object;
    opponentState.chosenCandidate.secondBall = k.second;
    opponentState.chosenCandidate.pocket = k.pocket;
    // The marks persist between rows, so they are cleared before the row's own object ball is
    // marked. Without this, ball 3 would still carry the mark of 2 from the cluster row when the
    // combination row runs.
    std::memset(opponentState.clusterMarks, 0, sizeof opponentState.clusterMarks);
    opponentState.clusterMarks[k.object] = k.clusterMark;
    opponentState.bestScore = k.best;
    opponentState.coDecisionPendingF = 0;
    rulesState.callShotTimerF = 0;
    EXPECT_EQ(ApplyComputerDecision(k.result, k.pushOut), k.want) << k.what;
    EXPECT_EQ(opponentState.coDecisionPendingF != 0, k.pending) << k.what;
    // A silent call is written straight into the match state, so the called ball and pocket can be
    // checked at once. Rows that show the call or make none are left out.
    if (k.game == GAME_STRAIGHT_POOL && k.want == 1 && k.type == CO_POT) {
      EXPECT_EQ(matchState.calledShotBall(), k.object) << k.what;
      EXPECT_EQ(matchState.calledShotPocket(), k.pocket) << k.what;
    }
  }
  opponentState.coDecisionPendingF = 0;
  rulesState.callShotTimerF = 0;
}

TEST(ComputerDecision, SnookerMakesTheObjectColourTheBallOnWhenAColourIsToBeNominated) {
  SetupComputerGame(GAME_SNOOKER);
  matchState.shotFlags = SHOT_DESIGNATE_COLOUR;
  opponentState.chosenCandidate = CandidateShot{};
  opponentState.chosenCandidate.type = CO_POT;
  opponentState.chosenCandidate.objectBall = 4;
  // Setup leaves ballOn at 255, so the 4 found afterwards was put there by this call.
  EXPECT_EQ(ApplyComputerDecision(PLAN_STROKE_READY, 0), PLAN_STROKE_READY);
  EXPECT_EQ(matchState.ballOn, 4);
}

}  // namespace

namespace {

// The game to rack and the shot flags in force for the two compared searches; the break before
// them always uses SHOT_BREAK.
struct Repeat {
  int type;
  uint8_t flags;
};

class SearchRepeat : public ::testing::TestWithParam<Repeat> {};

// The same search run twice from the same table, the second straight after the first (so
// whatever the first left kept between searches is in place), chooses the same stroke and the
// same candidate to the last bit, and leaves the table as it found it.
TEST_P(SearchRepeat, TheSameSearchTwiceChoosesTheSameStroke) {
  const Repeat rp = GetParam();
  SetupComputerGame(rp.type);
  matchState.shotFlags = SHOT_BREAK;
  ASSERT_EQ(RunSearch(), PLAN_STROKE_READY);
  // The break is really played, so the searches start from a spread table and not from a rack.
  // PlayStroke leaves the balls where they came to rest.
  PlayStroke(opponentState.plannedStroke);
  if (simState.balls[0].phase == PHASE_OFF_TABLE) PutCueBallInKitchen();
  matchState.shotFlags = rp.flags;
  TableBall table[BALL_SLOTS];
  std::memcpy(table, simState.balls, sizeof table);
  // The ball table, the match state and the random state are the inputs both runs share. Each is
  // put back before a run, since a search may change the flags or draw random numbers.
  const MatchState state = matchState;
  const uint32_t random = simState.randomState;

  PlannedStroke strokes[2];
  CandidateShot chosen[2];
  for (int run = 0; run < 2; ++run) {
    std::memcpy(simState.balls, table, sizeof table);
    matchState = state;
    simState.randomState = random;
    opponentState.coSearchState = CO_SEARCH_IDLE;
    ASSERT_EQ(RunSearch(), PLAN_STROKE_READY) << "run " << run;
    strokes[run] = opponentState.plannedStroke;
    chosen[run] = opponentState.chosenCandidate;
    EXPECT_EQ(std::memcmp(simState.balls, table, sizeof table), 0) << "run " << run << " left the table changed";
  }
  // The comparison covers whole structures without tolerance, so a difference in the last bit of
  // one aim component fails.
  EXPECT_EQ(std::memcmp(&strokes[0], &strokes[1], sizeof strokes[0]), 0);
  EXPECT_EQ(std::memcmp(&chosen[0], &chosen[1], sizeof chosen[0]), 0);
}

// Each Repeat becomes a test run of its own. The eight-ball entry has ball in hand, so the choice
// of a cue-ball spot is repeated as well.
INSTANTIATE_TEST_SUITE_P(Games, SearchRepeat,
                         ::testing::Values(Repeat{GAME_STRAIGHT_POOL, 0}, Repeat{GAME_EIGHT_BALL, SHOT_BALL_IN_HAND},
                                           Repeat{GAME_NINE_BALL, 0}, Repeat{GAME_CRIBBAGE, 0},
                                           Repeat{GAME_SNOOKER, 0}, Repeat{GAME_BANK_POOL, 0}));

}  // namespace
