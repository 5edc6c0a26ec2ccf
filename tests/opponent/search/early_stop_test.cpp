// A simulated candidate stopped as soon as its shot is bound to be rejected: for every
// candidate the generators make on a real table, the stopped simulation is judged as the one
// played to rest, and every shot it does not reject was played to rest.
#include <cstring>
#include <vector>

#include "opponent/aim_solver.h"
#include "opponent/assess.h"
#include "opponent/pocketability.h"
#include "opponent/search.h"
#include "opponent/simulate.h"
#include "search_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

// Compares two ways of simulating a shot, one played to rest and one cut short once rejection is
// certain, and demands the same verdict from both. A break is played first to get a realistic
// table, and the candidates for the next turn are then generated level by level. Each one that can
// be aimed is simulated twice from the same saved positions and stroke. The simulation works on
// opponentState and planState, so Judge puts these inputs back before each run.
struct StopCase {
  int type;
  uint8_t flags;  // shot flags of the turn after the break
};

class EarlyStop : public ::testing::TestWithParam<StopCase> {};

// What one simulation left behind, taken out of the shared state before the next run overwrites
// it.
struct Judged {
  SimOutcome outcome;
  double kickScore;  // a rejected rail kick's fixed score
  double table[BALL_SLOTS][2];
};

// Runs one simulation from a given table and stroke and collects its verdict.
// opponentState.currentCandidate has to be set beforehand, since its type decides whether a
// rejected shot gets a score.
Judged Judge(SimStop stop, const double (&start)[BALL_SLOTS][2], const PlannedStroke& stroke) {
  std::memcpy(opponentState.aiBallPositions, start, sizeof start);
  opponentState.plannedStroke = stroke;
  // Cleared so that a ball potted in the previous run does not count in this one.
  planState.simTargetPocketedF = 0;
  RunShotSimulation(stop);
  Judged j;
  j.outcome = CheckSimulatedOutcome();
  // With the zero set first, kickScore stays 0 for anything but a rejected rail kick, and a stale
  // score cannot pass as a match.
  opponentState.assessScore = 0.0;
  const int type = opponentState.currentCandidate->type;
  if (j.outcome == SIM_REJECTED && (type == CO_TWO_RAIL_KICK || type == CO_THREE_RAIL_KICK)) ScoreFailedRailKick();
  j.kickScore = opponentState.assessScore;
  std::memcpy(j.table, opponentState.aiBallPositions, sizeof j.table);
  return j;
}

// Verdicts and scores must agree for each candidate. Final positions must agree for accepted shots
// alone, because a rejected one may have been stopped with balls still moving.
TEST_P(EarlyStop, AStoppedSimulationIsJudgedAsOnePlayedToRest) {
  const StopCase sc = GetParam();
  SetupComputerGame(sc.type);
  matchState.shotFlags = SHOT_BREAK;
  ASSERT_EQ(RunSearch(), PLAN_STROKE_READY);
  PlayStroke(opponentState.plannedStroke);
  // A scratch on the break would leave the next turn without a cue ball to plan from.
  if (simState.balls[0].phase == PHASE_OFF_TABLE) PutCueBallInKitchen();
  matchState.shotFlags = sc.flags;
  // From here to the saved start positions the test prepares by hand the state that candidate
  // generation and aiming work on.
  ASSERT_EQ(ResetSearchStack(), 1);
  opponentState.coStackBase = opponentState.coStackTop;
  opponentState.currentProfile = &searchTestProfile;
  LoadPlanningPositions();
  BuildPocketMasks();
  double start[BALL_SLOTS][2];
  std::memcpy(start, opponentState.aiBallPositions, sizeof start);

  int compared = 0, stopped = 0;
  int level = 0;
  // The generator moves next on to the following level. The loop ends when the levels are done,
  // when next stays put, or after eight rounds.
  for (int levels = 0; levels < 8 && level != CO_LEVEL_DONE; ++levels) {
    std::memcpy(opponentState.aiBallPositions, start, sizeof start);
    ResetCandidateShots();
    int next = level;
    GenerateCandidateShots(&next);
    // Copied out before simulating, so the loop does not depend on the shared list. The length is
    // cut to CANDIDATE_CAPACITY in case the count runs past the array.
    std::vector<CandidateShot> shots(opponentState.candidateShots, opponentState.candidateShots + std::min(opponentState.candidateCount, CANDIDATE_CAPACITY));
    for (CandidateShot& c : shots) {
      std::memcpy(opponentState.aiBallPositions, start, sizeof start);
      opponentState.currentCandidate = &c;
      // Plain and clear hits are left out, as are candidates for which EstimateStroke returns
      // nonzero or which cannot be aimed.
      if (c.type == CO_PLAIN_HIT || c.type == CO_CLEAR_HIT || EstimateStroke(&c)) continue;
      if (!AimCandidateShot(&c, &opponentState.plannedStroke)) continue;
      // A local copy, because Judge writes to the shared planned stroke and both runs have to
      // start from the same one.
      const PlannedStroke stroke = opponentState.plannedStroke;
      const Judged full = Judge(SIM_RUN_TO_REST, start, stroke);
      const Judged part = Judge(SIM_STOP_WHEN_REJECTED, start, stroke);
      ++compared;
      EXPECT_EQ(part.outcome, full.outcome) << "candidate type " << int(c.type) << " ball " << int(c.objectBall);
      EXPECT_EQ(part.kickScore, full.kickScore) << "candidate type " << int(c.type);
      const bool sameTable = std::memcmp(part.table, full.table, sizeof part.table) == 0;
      if (full.outcome != SIM_REJECTED) {
        EXPECT_TRUE(sameTable) << "an accepted shot must be played to rest";
      }
      // Different end positions show that the short run really stopped early. The number is
      // recorded and not required to be above 0.
      stopped += !sameTable;
    }
    if (next == level) break;
    level = next;
  }
  // The candidates lived in a vector that is gone by now, so the pointer must not remain.
  opponentState.currentCandidate = nullptr;
  opponentState.currentProfile = nullptr;
  // Without this, a table that yields no usable candidate would pass with nothing compared.
  EXPECT_GT(compared, 0);
  RecordProperty("stopped", stopped);
}

// Nine-ball and snooker appear twice, since their extra shot flags put the turn after the break
// under different rules.
INSTANTIATE_TEST_SUITE_P(Games, EarlyStop,
                         ::testing::Values(StopCase{GAME_STRAIGHT_POOL, 0}, StopCase{GAME_EIGHT_BALL, 0},
                                           StopCase{GAME_NINE_BALL, 0}, StopCase{GAME_NINE_BALL, SHOT_PUSH_OUT_DECLARED},
                                           StopCase{GAME_ROTATION, 0}, StopCase{GAME_BANK_POOL, 0},
                                           StopCase{GAME_HONOLULU, 0}, StopCase{GAME_CRIBBAGE, 0},
                                           StopCase{GAME_SNOOKER, 0}, StopCase{GAME_SNOOKER, SHOT_DESIGNATE_COLOUR},
                                           StopCase{GAME_BOWLLIARDS, 0}));

}  // namespace
