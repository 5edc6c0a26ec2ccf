#pragma once
// The per-game step tables of the candidate search. Each game type the computer plays lists the
// steps of one cue-ball position in order: the levels a step answers, the calls it makes (a
// generator or a piece of the position's set-up, with what it works over and its parameters, each
// call optionally under a condition), and the level that follows. One driver walks the table.
#include <cstdint>

// What a call works over.
enum StepSource : uint8_t {
  STEP_OVER_NOTHING,
  STEP_OVER_FIXED_LIST,   // the balls 1 to 15 in order
  STEP_OVER_TARGET_LIST,  // the target list built at the position's first level
  STEP_OVER_TARGET,       // the single target: the lowest ball on the table
};

enum StepCall : uint8_t {
  STEP_NONE,  // an unused slot: the step's calls end here
  // Set-up of the position's state.
  STEP_COUNT_RACK_ZONE,          // zone flags, balls on the table and beside the rack area
  STEP_CHOOSE_EIGHT_BALL_GROUP,  // the shooter's group mask
  STEP_LIST_CRIBBAGE_PAIRS,      // the balls that complete an open pair, and the mode they give
  STEP_TAKE_LOWEST_TARGET,       // a = 1: also forget the pockets used
  STEP_MARK_CLUSTERS,            // over the single target: it is left out
  STEP_TARGETS_ON_TABLE,         // every ball on the table
  STEP_EIGHT_BALL_TARGETS,       // the group's balls on the table, else the 8
  STEP_CRIBBAGE_TARGETS,         // the balls 1 to 14, or the balls that complete a pair
  STEP_SNOOKER_TARGETS,          // the reds, the colours, or every ball with a free ball
  STEP_LEAVE_OUT_BESIDE_RACK,    // with few balls left, a lone ball beside the rack waits
  STEP_RANK_TARGETS,             // a: STEP_RANK_*
  // Pots. The calls that walk a run of levels advance the level themselves and send it to the
  // step's `to` when their run is over.
  STEP_POT_BATCH,        // a: entry = level - a; b: batches per call
  STEP_POT_ENTRY,        // one entry with the option word unchanged; a: entry = level - a
  STEP_STRONG_SPIN,      // a: entries at most
  STEP_TARGET_POT,       // the single target into its next unused pocket
  STEP_LEFT_OUT_POTS,    // the balls left out of the ranking, into their best pockets
  STEP_MONEY_BALL_SHOTS, // the billiards, then the combinations onto the machine's money balls
  // Generators over a source; a: pairs kept by the list forms of the two-ball shots and banks.
  STEP_COMBINATIONS,  // the single form combines onto the balls 1 to the machine's depth
  STEP_CAROMS,
  STEP_BANKS,
  STEP_BILLIARDS,
  STEP_JUMP_POTS,
  STEP_MASSE_POTS,
  STEP_SAFETIES,
  STEP_KICK_POTS,
  STEP_KICK_COMBINATIONS,
  STEP_TWO_RAIL_KICKS,
  STEP_THREE_RAIL_KICKS,
  STEP_FALLBACK_HITS,
  STEP_TARGET_HIT,
  STEP_PUSH_OUTS,
};

enum : int8_t { STEP_RANK_BEST = 0, STEP_RANK_SECOND_TOO = 1, STEP_RANK_SECOND_WHEN_PAIRING = 2 };

// The condition a call is made under, tested just before it.
enum StepWhen : uint8_t {
  STEP_ALWAYS,
  STEP_IN_STRAIGHT_POOL,      // straight pool only, not its sister games
  STEP_UNLESS_BOWLLIARDS,
  STEP_IN_CRIBBAGE_MODE_1,    // no open pair to complete
  STEP_UNLESS_COLOUR_STAGE,   // snooker: neither a colour to play nor the colours stage
  STEP_WITH_KICK_COMBO_BIT,   // the option word's kick-combination bit: a second kick-pot pass
};

// The level after a step.
enum StepNext : uint8_t {
  STEP_GO_TO,                  // `to`
  STEP_RUN,                    // the step's pot call advanced it; `to` once its run is over
  STEP_GO_TO_UNLESS_COMBO_SPOT,// `to`, but no level at a cue-ball spot made for the combination
  STEP_NEXT_LEVEL,             // the level asked + 1
};

// Which stage of a two-stage machine a step belongs to. Snooker picks the stage at level 0 from
// the shot flags (the colours stage without a free ball plays a single target) and keeps it for
// the rest of the cue-ball position.
enum StepStage : uint8_t { STEP_EITHER_STAGE, STEP_SINGLE_TARGET_STAGE, STEP_TARGET_LIST_STAGE };

struct StepOp {
  StepCall call;
  StepSource source;
  int8_t a;
  int8_t b;
  StepWhen when;
};

constexpr int STEP_MAX_CALLS = 5;

struct Step {
  int8_t first, last;  // the levels the step answers
  StepOp calls[STEP_MAX_CALLS];
  StepNext next;
  int8_t to;
  StepStage stage = STEP_EITHER_STAGE;
  bool reports = false;  // the level's report is the single-target pot's "comparable second pocket"
};

struct StepMachine {
  int gameType;
  const Step* steps;
  int stepCount;
  bool twoStages;  // snooker's single-target and target-list stages
  int comboDepth;  // the single target's combinations reach the balls 1 to comboDepth
  int moneyBallCount;
  int8_t moneyBalls[6];  // the balls the level-0 billiards and combinations aim to pot
};

// The balls one pot batch takes from the ranked list.
constexpr int STEP_POT_BATCH_ENTRIES = 3;

// The machine of a game type, or nullptr when the computer has no step machine for it.
const StepMachine* StepMachineFor(int game);
// The first step of the machine that answers `level` in the given stage, or nullptr.
const Step* FindStep(const StepMachine& machine, int level, bool singleTargetStage);
