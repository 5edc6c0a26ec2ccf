// The per-game step tables themselves: which game types have one, and that every table, walked
// from its first level, moves forward through steps that exist and ends with a shot, calling
// each generator only over what an earlier step has built.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "opponent/candidates.h"
#include "opponent/step_table.h"
#include "rules/match_state.h"

namespace {

bool IsPotRun(StepCall c) { return c == STEP_POT_BATCH || c == STEP_POT_ENTRY || c == STEP_TARGET_POT; }

// The level one call of a run step leaves when its run goes on: the pot batch takes three
// entries per batch, the others one level.
int RunGoesOn(const Step& s, int level) {
  for (const StepOp& op : s.calls) {
    if (op.call == STEP_POT_BATCH) {
      int x = level;
      for (int n = 0; n < op.b && x < s.to; ++n) x += STEP_POT_BATCH_ENTRIES;
      return x;
    }
    if (op.call == STEP_POT_ENTRY) return level + 1;
    if (op.call == STEP_TARGET_POT) return level + 1 > s.last ? s.to : level + 1;
  }
  return -100;  // a run step without a pot call: reported by the caller
}

std::vector<int> Successors(const Step& s, int level) {
  switch (s.next) {
    case STEP_GO_TO: return {s.to};
    case STEP_NEXT_LEVEL: return {level + 1};
    case STEP_GO_TO_UNLESS_COMBO_SPOT: return {s.to, CO_LEVEL_DONE};
    case STEP_RUN: return {RunGoesOn(s, level), s.to};
  }
  return {};
}

bool EndsWithAShot(const Step& s) {
  for (const StepOp& op : s.calls)
    if (op.call == STEP_FALLBACK_HITS || op.call == STEP_TARGET_HIT) return true;
  return false;
}

// What a call needs an earlier call to have built: the target list, the single target, or the
// ranked ball-pocket list.
enum Need { NEED_NOTHING, NEED_TARGET_LIST, NEED_TARGET, NEED_RANKING };

Need NeedOf(const StepOp& op) {
  switch (op.call) {
    case STEP_POT_BATCH:
    case STEP_POT_ENTRY:
    case STEP_STRONG_SPIN: return NEED_RANKING;
    case STEP_RANK_TARGETS:
    case STEP_LEAVE_OUT_BESIDE_RACK:
    case STEP_LEFT_OUT_POTS: return NEED_TARGET_LIST;
    case STEP_TARGET_POT:
    case STEP_MONEY_BALL_SHOTS:
    case STEP_KICK_COMBINATIONS:
    case STEP_TARGET_HIT: return NEED_TARGET;
    default: break;
  }
  if (op.source == STEP_OVER_TARGET_LIST) return NEED_TARGET_LIST;
  if (op.source == STEP_OVER_TARGET) return NEED_TARGET;
  return NEED_NOTHING;
}

Need BuildOf(const StepOp& op) {
  switch (op.call) {
    case STEP_TARGETS_ON_TABLE:
    case STEP_EIGHT_BALL_TARGETS:
    case STEP_CRIBBAGE_TARGETS:
    case STEP_SNOOKER_TARGETS: return NEED_TARGET_LIST;
    case STEP_TAKE_LOWEST_TARGET: return NEED_TARGET;
    case STEP_RANK_TARGETS: return NEED_RANKING;
    default: return NEED_NOTHING;
  }
}

const int kComputerGames[] = {GAME_STRAIGHT_POOL, GAME_EIGHT_BALL, GAME_NINE_BALL,    GAME_ROTATION, GAME_TEN_BALL,
                              GAME_SIX_BALL,      GAME_THREE_BALL, GAME_BANK_POOL,    GAME_FIFTEEN_BALL,
                              GAME_BASIC_POCKET,  GAME_HONOLULU,   GAME_BOWLLIARDS,   GAME_CRIBBAGE, GAME_SNOOKER};

TEST(StepTable, TheComputersPocketGamesHaveAMachineAndNoOtherGame) {
  const std::set<int> with(std::begin(kComputerGames), std::end(kComputerGames));
  for (int game = 0; game < GAME_TYPE_COUNT; ++game) {
    const StepMachine* m = StepMachineFor(game);
    if (!with.count(game)) {
      EXPECT_EQ(m, nullptr) << game;
      continue;
    }
    ASSERT_NE(m, nullptr) << game;
    EXPECT_EQ(m->gameType, game);
    EXPECT_GT(m->stepCount, 0);
  }
  EXPECT_EQ(StepMachineFor(-1), nullptr);
  EXPECT_EQ(StepMachineFor(GAME_TYPE_COUNT), nullptr);
}

// Walks every level a machine can reach from level 0 (and from the push out where it has one)
// in each of its stages, as the search would ask for them.
TEST(StepTable, EveryMachineMovesForwardToAShotAndEnds) {
  for (int game : kComputerGames) {
    SCOPED_TRACE(game);
    const StepMachine& m = *StepMachineFor(game);
    std::set<const Step*> used;
    for (bool single : m.twoStages ? std::vector<bool>{true, false} : std::vector<bool>{false}) {
      SCOPED_TRACE(single ? "single-target stage" : "list stage");
      // What has been built on every path to a level: the intersection over the paths.
      std::map<int, std::set<Need>> builtBefore;
      builtBefore[0] = {};
      if (FindStep(m, CO_LEVEL_PUSH_OUT, single)) builtBefore[CO_LEVEL_PUSH_OUT] = {};
      bool ended = false;
      // Levels only grow, so visiting them in increasing order sees every path into a level
      // before the level itself.
      while (!builtBefore.empty()) {
        const auto first = builtBefore.begin();
        const int level = first->first;
        std::set<Need> built = first->second;
        builtBefore.erase(first);
        const Step* s = FindStep(m, level, single);
        ASSERT_NE(s, nullptr) << "no step answers level " << level;
        used.insert(s);
        for (const StepOp& op : s->calls) {
          if (op.call == STEP_NONE) break;
          const Need need = NeedOf(op);
          EXPECT_TRUE(need == NEED_NOTHING || built.count(need))
              << "level " << level << ": call " << int(op.call) << " over what no earlier call built";
          if (BuildOf(op) != NEED_NOTHING) built.insert(BuildOf(op));
        }
        if (s->next == STEP_RUN) {
          bool hasPotRun = false;
          for (const StepOp& op : s->calls) hasPotRun = hasPotRun || IsPotRun(op.call);
          EXPECT_TRUE(hasPotRun) << "level " << level << ": a run step needs a pot call to advance it";
        }
        for (int next : Successors(*s, level)) {
          if (next == CO_LEVEL_DONE) {
            ended = true;
            // Only the hit steps, the push out and the money-ball spot's exit end a position.
            EXPECT_TRUE(EndsWithAShot(*s) || level == CO_LEVEL_PUSH_OUT || s->next == STEP_GO_TO_UNLESS_COMBO_SPOT)
                << "level " << level << " ends without offering a shot";
            continue;
          }
          ASSERT_GT(next, level) << "level " << level << " does not move forward";
          if (s->next == STEP_RUN) {
            EXPECT_LE(next, s->to) << "level " << level << " runs past the level after its run";
          }
          auto [it, fresh] = builtBefore.try_emplace(next, built);
          if (!fresh) {
            std::set<Need> both;
            for (Need n : it->second)
              if (built.count(n)) both.insert(n);
            it->second = both;
          }
        }
      }
      EXPECT_TRUE(ended);
    }
    EXPECT_EQ(used.size(), static_cast<size_t>(m.stepCount)) << "every step is reached";
  }
}

}  // namespace
