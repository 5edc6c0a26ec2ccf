// The computer really plays: a break, then searched shots on the position the break leaves,
// each stroke played on the physics engine and judged by what it hit and pocketed.
#include <cmath>
#include <cstring>

#include "search_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

int LowestOnTable() {
  for (int b = 1; b < simState.ballCount; ++b)
    if (simState.balls[b].phase != PHASE_OFF_TABLE) return b;
  return 0;
}

bool AnyRedOnTable() {
  for (int b = 7; b <= 21; ++b)
    if (simState.balls[b].phase != PHASE_OFF_TABLE) return true;
  return false;
}

// Whether the first ball hit is one the rules of the game allow on an open table.
bool LegalFirstBall(int type, int first, int lowestBefore, bool redsBefore) {
  if (first == 0) return false;
  switch (type) {
    case GAME_NINE_BALL: return first == lowestBefore;
    case GAME_EIGHT_BALL: return first != 8;
    case GAME_SNOOKER: return redsBefore ? first >= 7 : first == lowestBefore;
    default: return true;
  }
}

// Breaks, puts a scratched cue ball back on the head string, and hands the computer an open
// table that is not a break.
void BreakAndOpen(int type) {
  matchState.shotFlags = SHOT_BREAK;
  const int r = RunSearch();
  ASSERT_EQ(r, PLAN_STROKE_READY);
  PlayStroke(opponentState.plannedStroke);
  if (simState.balls[0].phase == PHASE_OFF_TABLE) PutCueBallInKitchen();
  if (type == GAME_NINE_BALL && simState.balls[9].phase == PHASE_OFF_TABLE) SpotBall(9);
  if (type == GAME_EIGHT_BALL && simState.balls[8].phase == PHASE_OFF_TABLE) SpotBall(8);
  matchState.shotFlags = 0;
  matchState.lowGroupOwner = 0;
  opponentState.coSearchState = CO_SEARCH_IDLE;
}

class ComputerPlays : public ::testing::TestWithParam<int> {};

TEST_P(ComputerPlays, SearchedStrokesHitALegalBallAndPotBallsOverAFewRacks) {
  const int type = GetParam();
  int potted = 0, legal = 0, shots = 0;
  const uint32_t seeds[] = {0x13579BDu, 0x2468ACEu, 0x0BADF00Du};
  for (uint32_t seed : seeds) {
    SetupComputerGame(type, seed);
    BreakAndOpen(type);
    if (HasFatalFailure()) return;
    for (int turn = 0; turn < 2; ++turn) {
      if (simState.balls[0].phase == PHASE_OFF_TABLE) PutCueBallInKitchen();
      const int lowest = LowestOnTable();
      if (lowest == 0) break;
      const bool reds = type == GAME_SNOOKER && AnyRedOnTable();
      if (type == GAME_SNOOKER) matchState.shotFlags = reds ? 0 : SHOT_COLOURS_STAGE;
      opponentState.coSearchState = CO_SEARCH_IDLE;
      int passes = 0;
      const int r = RunSearch(&passes);
      ASSERT_EQ(r, PLAN_STROKE_READY) << "seed " << seed << " turn " << turn;
      EXPECT_EQ(opponentState.coSearchRunningF, 0);
      EXPECT_GT(passes, 1) << "the search works over several passes";
      const PlayedShot shot = PlayStroke(opponentState.plannedStroke);
      ++shots;
      if (LegalFirstBall(type, shot.firstBall, lowest, reds)) ++legal;
      potted += __builtin_popcount(shot.pocketed & ~1u);
    }
  }
  EXPECT_EQ(legal, shots) << "every searched stroke hits a ball it may hit";
  EXPECT_GT(potted, 0) << "over a few racks the computer pots balls";
}

INSTANTIATE_TEST_SUITE_P(Games, ComputerPlays,
                         ::testing::Values(GAME_NINE_BALL, GAME_EIGHT_BALL, GAME_STRAIGHT_POOL, GAME_SNOOKER));

TEST(ComputerPlaysTwice, TheSamePositionGivesTheSameStrokeBitForBit) {
  SetupComputerGame(GAME_NINE_BALL, 0x13579BDu);
  BreakAndOpen(GAME_NINE_BALL);
  if (HasFatalFailure()) return;
  TableBall before[BALL_SLOTS];
  std::memcpy(before, simState.balls, sizeof before);
  const MatchState state = matchState;
  const uint32_t seed = simState.randomState;

  ASSERT_EQ(RunSearch(), PLAN_STROKE_READY);
  const PlannedStroke first = opponentState.plannedStroke;
  // The search left the table as it found it.
  EXPECT_EQ(std::memcmp(before, simState.balls, sizeof before), 0);

  opponentState.coSearchState = CO_SEARCH_IDLE;
  matchState = state;
  simState.randomState = seed;
  ASSERT_EQ(RunSearch(), PLAN_STROKE_READY);
  EXPECT_EQ(std::memcmp(&first, &opponentState.plannedStroke, sizeof first), 0);
}

}  // namespace
