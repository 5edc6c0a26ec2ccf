// The per-game step machines: what each level of the candidate search produces for the current
// cue-ball position, and in which order. Easy pots come first, kicks and fallback hits last.
// Every game type's machine is a table of steps (step_table.h) that one driver walks.
#include <initializer_list>

#include "core/table_kind.h"
#include "opponent/ball_in_hand.h"
#include "opponent/candidate_generators.h"
#include "opponent/clusters.h"
#include "opponent/profiles.h"
#include "opponent/search.h"
#include "opponent/step_table.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"
#include "opponent/opponent_local.h"

namespace {

constexpr uint8_t SHOT_FLAG_IN_HAND = 0x02;
constexpr uint8_t SHOT_FLAG_COLOUR_TO_PLAY = 0x08;   // snooker: a colour to be played
constexpr uint8_t SHOT_FLAG_COLOURS_STAGE = 0x10;    // snooker: the reds are gone
constexpr uint8_t SHOT_FLAG_FREE_BALL = 0x20;        // snooker: a free ball is given
constexpr int KEEP_PAIRS = 2;
constexpr int HONOLULU_BANK_PAIRS = 5;
constexpr int BANK_POOL_BANK_PAIRS = 8;
constexpr int SNOOKER_STRONG_SPIN_ENTRIES = 2;
// StepOp carries this through an int8_t field, so the capacity has to stay at 127 or below to
// reach StrongSpinLevel unchanged.
constexpr int ALL_ENTRIES = BALL_POCKET_CHOICE_CAPACITY;
constexpr int FEW_BALLS_LEFT = 8;  // straight pool: below this a lone ball beside the rack waits
constexpr int CRIBBAGE_MODE_1_LAST_BALL = 14;
constexpr int CRIBBAGE_MAX_PAIRS = 14;
// Ranking results at or above this value count as no pocket found; a real cosine cannot come near
// it.
constexpr double NO_POCKET = 1000.0;
// Bit b stands for ball b: 0x00FE covers balls 1 to 7 and 0xFE00 covers 9 to 15. The 8 is in
// neither mask, so it becomes a target only when the group has no ball left.
constexpr uint32_t LOW_GROUP_MASK = 0x00FE;
constexpr uint32_t HIGH_GROUP_MASK = 0xFE00;
// Snooker's free-ball list, balls 1 to 21, fits with one slot to spare. AddTarget drops whatever
// would go beyond the limit.
constexpr int MAX_TARGETS = 22;

// Steps that use this list hand over all fifteen numbers without checking here which balls are
// still on the table, and without the negative head-string marking that targetList carries.
const int32_t kFixedList[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr int FIXED_COUNT = 15;

// State of the machine at the current cue-ball position, rebuilt at its level 0.
int32_t targetList[MAX_TARGETS];
int targetCount = 0;
// Indexed by ball number, not by position in targetList. The marks survive until the next
// ClearTargets, because the left-out balls are potted many levels after they were marked.
bool leftOutOfRanking[23];
int ballsOnTable = 0;
// Zero when no ball is left on the table; the pot and money-ball calls test for that before using
// it.
int singleTarget = 0;
// One bit per pocket, 0 to 5. It lets successive pot levels at one position move on to a different
// pocket each time.
uint8_t pocketsUsed = 0;
uint8_t cribbagePairs[16];
int cribbagePairCount = 0;
// Mode 1 means no open pair, mode 2 means cribbagePairs holds the balls to go for. The mode
// decides the target list, whether second pockets are ranked and whether safeties are generated.
int cribbageMode = 1;
// Holds the stage between calls. The shot flags are read only at level 0, so one position cannot
// switch between the single-target and list rows halfway through.
bool snookerSingleMode = false;

bool CueInHand() { return (matchState.shotFlags & (SHOT_FLAG_IN_HAND | SHOT_FLAG_BEHIND_HEAD_STRING)) != 0; }

// The left-out marks go together with the list, so any marking has to happen after the targets are
// built and before they are ranked.
void ClearTargets() {
  targetCount = 0;
  for (bool& b : leftOutOfRanking) b = false;
}

// A ball aimed at directly, or -b when it lies behind the head string while the cue ball must
// be played from behind it.
void AddTarget(int ball, bool headStringRule) {
  // A full list ignores further balls instead of writing past the array.
  if (targetCount >= MAX_TARGETS) return;
  // The sign carries the restriction along with the ball: a hidden ball 5 is stored as -5. The
  // ranking here skips negative entries, while the list generators still receive them.
  bool hidden = headStringRule && (matchState.shotFlags & SHOT_FLAG_BEHIND_HEAD_STRING) && BehindHeadString(ball);
  targetList[targetCount++] = hidden ? -ball : ball;
}

// False only for eight-ball under pub rules, where each target is therefore stored as a positive
// number.
bool HeadStringRuleApplies() { return !(simState.gameType == GAME_EIGHT_BALL && rulesState.eightBallRules == RULES_PUB); }

void RankBall(int ball, bool takeSecond) {
  PotGeometry best{}, second{};
  RankBallPockets(ball, &best, &second);
  if (best.windowCosine < NO_POCKET) InsertBallPocketChoice({best.windowCosine, best.pocket, ball, -1, nullptr});
  // With the cue ball in hand only the best pocket is entered, even when the caller asks for two.
  if (takeSecond && !CueInHand() && second.windowCosine < NO_POCKET)
    InsertBallPocketChoice({second.windowCosine, second.pocket, ball, -1, nullptr});
}

// Rebuilds the ranked list from nothing. Balls stored as negative numbers and balls marked as left
// out get no entry, so the pot levels that walk this list never see them.
void RankTargets(bool takeSecond) {
  ClearBallPocketChoices();
  for (int i = 0; i < targetCount; ++i) {
    int b = targetList[i];
    if (b > 0 && !leftOutOfRanking[b]) RankBall(b, takeSecond);
  }
}

// Pots of up to three consecutive ranked entries with the plain spin variants; entry = level -
// offset. Past the list the level jumps to the strong-spin level.
void PotBatch(int* level, int offset, int strongLevel) {
  // The batch replaces the whole option word instead of masking it, so it runs with the same
  // variants whatever the profile holds. The caller's word is put back at the end for the calls
  // that follow.
  const uint32_t kept = opponentState.coOptionWord;
  opponentState.coOptionWord = CO_POT_BATCH_OPTIONS;
  for (int n = 0; n < STEP_POT_BATCH_ENTRIES; ++n) {
    // With offset 1, level 1 takes entries 0 to 2 and leaves the level at 4. If the list has four
    // entries, level 4 pots entry 3, moves to 5, finds no entry 4 and jumps to strongLevel.
    int e = *level - offset;
    if (e < 0 || e >= opponentState.ballPocketChoiceCount) {
      *level = strongLevel;
      break;
    }
    // The level advances once per entry, not once per batch, so the level alone records how far
    // the list has been worked through and no separate cursor is needed.
    PotCandidates(opponentState.ballPocketChoices[e].ball, opponentState.ballPocketChoices[e].pocket);
    ++*level;
  }
  opponentState.coOptionWord = kept;
}

// Goes over the ranked entries again from the top, this time with only those strong-spin options
// that the current word already allows. If none is allowed, no candidates are generated, and the
// level is left to the step's own transition.
void StrongSpinLevel(int maxEntries) {
  const uint32_t kept = opponentState.coOptionWord;
  opponentState.coOptionWord &= CO_STRONG_SPIN_OPTIONS;
  if (opponentState.coOptionWord != 0) {
    for (int e = 0; e < opponentState.ballPocketChoiceCount && e < maxEntries; ++e)
      PotCandidates(opponentState.ballPocketChoices[e].ball, opponentState.ballPocketChoices[e].pocket);
  }
  opponentState.coOptionWord = kept;
}

// One ranked entry with the option word unchanged; past the list the level goes to `past`.
void PotEntry(int* level, int offset, int past) {
  // The offset must not exceed the level, as there is no check for a negative entry here. The
  // eight-ball row keeps to this by starting at level 1 with offset 1.
  int e = *level - offset;
  if (e >= opponentState.ballPocketChoiceCount) {
    *level = past;
    return;
  }
  PotCandidates(opponentState.ballPocketChoices[e].ball, opponentState.ballPocketChoices[e].pocket);
  ++*level;
}

// Returns 0 when balls 1 and up are all gone. In snooker's colours stage this gives the lowest
// colour, since the colours are numbered 1 to 6.
int LowestBallOnTable() {
  for (int b = 1; b < simState.ballCount; ++b)
    if (BallOnTable(b)) return b;
  return 0;
}

// The single target's next pocket, the pockets already used at this position closed; returns
// whether a comparable second pocket was seen.
int SingleTargetPot(int* level, int noPocketLevel) {
  if (singleTarget <= 0) {
    *level = noPocketLevel;
    return 0;
  }
  // The used pockets are added to the ball's block mask only while RankBallPockets runs. The old
  // mask is restored before any return, so the closures do not leak into other generators.
  const uint8_t keptMask = planState.pocketBlockMask[singleTarget];
  planState.pocketBlockMask[singleTarget] |= pocketsUsed;
  PotGeometry best{}, second{};
  int comparable = RankBallPockets(singleTarget, &best, &second);
  planState.pocketBlockMask[singleTarget] = keptMask;
  // Writing the test as a negated less-than also rejects a NaN. The range check protects the shift
  // below, which needs a pocket number from 0 to 5.
  if (!(best.windowCosine < NO_POCKET) || best.pocket < 0 || best.pocket > 5) {
    *level = noPocketLevel;
    return comparable;
  }
  // Marking pocket 2, for example, sets bit 0x04, so the next pot level ranks the remaining
  // pockets and takes the best of those.
  pocketsUsed |= static_cast<uint8_t>(1u << best.pocket);
  PotCandidates(singleTarget, best.pocket);
  ++*level;
  return comparable;
}

void ChooseEightBallGroup() {
  // The owner is stored as player index plus one, with 0 for an open table. Owner 1 with current
  // player 0 therefore gives the low mask, and with player 1 the high mask.
  if (matchState.lowGroupOwner != 0) {
    opponentState.eightBallGroupMask = matchState.lowGroupOwner == matchState.currentPlayer + 1 ? LOW_GROUP_MASK : HIGH_GROUP_MASK;
    return;
  }
  // Open table: the group lying nearer the corners, measured along the cushions.
  const double w = tableState.tableGeometry.tableHalfWidth, l = tableState.tableGeometry.tableHalfLength;
  double sum[2] = {0.0, 0.0};
  for (int b = 1; b < simState.ballCount && b < 16; ++b) {
    if (b == 8 || !BallOnTable(b)) continue;
    const double x = opponentState.aiBallPositions[b][0], z = opponentState.aiBallPositions[b][1];
    const double ax = x < 0.0 ? -x : x, az = z < 0.0 ? -z : z;
    // This is the ball's distance to its nearest corner along both axes. With half-sizes 50 and
    // 100, a ball at (40, -90) adds 10 + 10 = 20. The totals are sums, not averages, so a group
    // with fewer balls left also tends to score lower.
    sum[b < 8 ? 0 : 1] += (w - ax) + (l - az);
  }
  // An equal score goes to the low group.
  opponentState.eightBallGroupMask = sum[1] < sum[0] ? HIGH_GROUP_MASK : LOW_GROUP_MASK;
}

// Has to run before LeaveOutBesideRack, which reads the ball count, the zone flags and the
// beside-rack count set here. Outside straight pool that last count is forced to zero, so no ball
// can be held back.
void CountRackZone() {
  int beside = 0;
  ballsOnTable = BallZoneFlags(opponentState.levelZoneFlags, &beside);
  if (simState.gameType != GAME_STRAIGHT_POOL) beside = 0;
  opponentState.levelBesideRackCount = beside;
}

void TargetsOnTable() {
  ClearTargets();
  for (int b = 1; b < simState.ballCount; ++b)
    if (BallOnTable(b)) AddTarget(b, true);
}

// With few balls left and a single one beside the rack area, that ball is kept for later.
void LeaveOutBesideRack() {
  // The rule needs seven balls or fewer and exactly one beside the rack; with two or more there,
  // they are all ranked as usual.
  if (ballsOnTable >= FEW_BALLS_LEFT || opponentState.levelBesideRackCount != 1) return;
  for (int i = 0; i < targetCount; ++i) {
    int b = targetList[i];
    if (b > 0 && (opponentState.levelZoneFlags[b] & ZONE_BESIDE_RACK)) leftOutOfRanking[b] = true;
  }
}

// Gives the balls held back at level 0 their turn. Each is ranked afresh and only its best pocket
// is tried, under the option word in force at this level and not the batch's fixed one.
void LeftOutPots() {
  for (int i = 0; i < targetCount; ++i) {
    int b = targetList[i];
    if (b <= 0 || !leftOutOfRanking[b]) continue;
    PotGeometry best{}, second{};
    RankBallPockets(b, &best, &second);
    if (best.windowCosine < NO_POCKET) PotCandidates(b, best.pocket);
  }
}

// Depends on the group mask, so ChooseEightBallGroup must come first in the step. When the group
// is cleared, the 8 is added without a check that it is on the table.
void EightBallTargets() {
  ClearTargets();
  const bool rule = HeadStringRuleApplies();
  for (int b = 1; b < simState.ballCount; ++b)
    if (BallOnTable(b) && (opponentState.eightBallGroupMask & (1u << b))) AddTarget(b, rule);
  if (targetCount == 0) AddTarget(8, rule);
}

// The companion count is clamped to 0 to 14, which keeps later loops inside the 16-byte array and
// turns a negative result into mode 1. It must run before the targets are built and ranked, as
// both depend on the mode.
void ListCribbagePairs() {
  for (uint8_t& b : cribbagePairs) b = 0;
  int n = ListCribbageCompanions(cribbagePairs);
  if (n < 0) n = 0;
  if (n > CRIBBAGE_MAX_PAIRS) n = CRIBBAGE_MAX_PAIRS;
  cribbagePairCount = n;
  cribbageMode = n == 0 ? 1 : 2;
}

void CribbageTargets() {
  ClearTargets();
  if (cribbageMode == 1) {
    for (int b = 1; b <= CRIBBAGE_MODE_1_LAST_BALL && b < simState.ballCount; ++b)
      if (BallOnTable(b)) AddTarget(b, true);
  } else {
    for (int i = 0; i < cribbagePairCount; ++i) {
      int b = cribbagePairs[i];
      if (b > 0 && b < simState.ballCount && BallOnTable(b)) AddTarget(b, true);
    }
  }
}

// Balls 1 to 6 are the colours and 7 to 21 the reds. A free ball is tested first and opens the
// full range 1 to 21, even when the colour flag is also set. No head-string rule is applied, so
// all entries are positive.
void SnookerTargets() {
  ClearTargets();
  const uint8_t flags = matchState.shotFlags;
  int first = 7, last = 21;
  if (flags & SHOT_FLAG_FREE_BALL) {
    first = 1;
  } else if (flags & SHOT_FLAG_COLOUR_TO_PLAY) {
    last = 6;
    first = 1;
  }
  for (int b = first; b <= last && b < simState.ballCount; ++b)
    if (BallOnTable(b)) AddTarget(b, false);
}

// The snooker stage a cue-ball position is played in, read at its level 0.
bool SnookerSingleTargetStage() {
  const uint8_t flags = matchState.shotFlags;
  return (flags & SHOT_FLAG_COLOURS_STAGE) && !(flags & SHOT_FLAG_FREE_BALL);
}

// Evaluated separately for each call, so a condition can depend on state that an earlier call of
// the same step has just set up, such as cribbageMode.
bool CallApplies(StepWhen when) {
  switch (when) {
    case STEP_ALWAYS: return true;
    case STEP_IN_STRAIGHT_POOL: return simState.gameType == GAME_STRAIGHT_POOL;
    case STEP_UNLESS_BOWLLIARDS: return simState.gameType != GAME_BOWLLIARDS;
    case STEP_IN_CRIBBAGE_MODE_1: return cribbageMode == 1;
    case STEP_UNLESS_COLOUR_STAGE:
      return (matchState.shotFlags & (SHOT_FLAG_COLOUR_TO_PLAY | SHOT_FLAG_COLOURS_STAGE)) == 0;
    case STEP_WITH_KICK_COMBO_BIT: return (opponentState.coOptionWord & OPT_KICK_COMBO) != 0;
  }
  return false;
}

// One call of a step; returns its report (only the single-target pot has one).
int RunCall(const StepMachine& m, const Step& s, const StepOp& op, int* level) {
  // Selects between the single-ball and list forms of a generator. Any source other than the
  // single target or the fixed list falls back to targetList.
  const bool one = op.source == STEP_OVER_TARGET;
  const int t = singleTarget;
  const int32_t* list = op.source == STEP_OVER_FIXED_LIST ? kFixedList : targetList;
  const int count = op.source == STEP_OVER_FIXED_LIST ? FIXED_COUNT : targetCount;
  switch (op.call) {
    case STEP_NONE: break;
    case STEP_COUNT_RACK_ZONE: CountRackZone(); break;
    case STEP_CHOOSE_EIGHT_BALL_GROUP: ChooseEightBallGroup(); break;
    case STEP_LIST_CRIBBAGE_PAIRS: ListCribbagePairs(); break;
    case STEP_TAKE_LOWEST_TARGET:
      singleTarget = LowestBallOnTable();
      if (op.a) pocketsUsed = 0;
      break;
    // Passing 0 leaves no ball out of the marking.
    case STEP_MARK_CLUSTERS: MarkClusters(one ? t : 0, opponentState.clusterMarks); break;
    case STEP_TARGETS_ON_TABLE: TargetsOnTable(); break;
    case STEP_EIGHT_BALL_TARGETS: EightBallTargets(); break;
    case STEP_CRIBBAGE_TARGETS: CribbageTargets(); break;
    case STEP_SNOOKER_TARGETS: SnookerTargets(); break;
    case STEP_LEAVE_OUT_BESIDE_RACK: LeaveOutBesideRack(); break;
    case STEP_RANK_TARGETS:
      RankTargets(op.a == STEP_RANK_SECOND_TOO || (op.a == STEP_RANK_SECOND_WHEN_PAIRING && cribbageMode == 2));
      break;
    case STEP_POT_BATCH:
      // Several batches can share one level call: from level 6 with three batches, entries 6 to 8,
      // 9 to 11 and 12 to 14 are potted and the level ends at 15. The level test stops the loop
      // early once a batch has run off the list.
      for (int n = 0; n < op.b && *level < s.to; ++n) PotBatch(level, op.a, s.to);
      break;
    case STEP_POT_ENTRY: PotEntry(level, op.a, s.to); break;
    case STEP_STRONG_SPIN: StrongSpinLevel(op.a); break;
    case STEP_TARGET_POT: {
      if (*level == s.first) pocketsUsed = 0;  // the first pot level forgets the pockets used
      const int report = SingleTargetPot(level, s.to);
      // After the last pot level the ordinary increment may not land on the right row. In snooker,
      // level 6 becomes 7, which is past the step, so it is sent on to 11; in the nine-ball table
      // both values are 7.
      if (*level > s.last) *level = s.to;
      return report;
    }
    case STEP_LEFT_OUT_POTS: LeftOutPots(); break;
    case STEP_MONEY_BALL_SHOTS:
      if (t <= 0) break;
      // The billiards onto every money ball are generated before the first combination. A machine
      // without money balls passes through both loops without generating anything.
      for (int i = 0; i < m.moneyBallCount; ++i) TargetBilliard(t, m.moneyBalls[i]);
      for (int i = 0; i < m.moneyBallCount; ++i) TargetCombination(t, m.moneyBalls[i]);
      break;
    case STEP_COMBINATIONS:
      if (one) TargetCombinations(t, m.comboDepth);
      else CombinationCandidates(list, count, op.a);
      break;
    case STEP_CAROMS:
      if (one) TargetCaroms(t);
      else CaromCandidates(list, count, op.a);
      break;
    case STEP_BANKS:
      if (one) TargetBanks(t);
      else BankCandidates(list, count, op.a);
      break;
    case STEP_BILLIARDS:
      if (one) TargetBilliards(t);
      else BilliardCandidates(list, count, op.a);
      break;
    case STEP_JUMP_POTS:
      if (one) JumpPotCandidates(t);
      else JumpPotCandidates(list, count);
      break;
    case STEP_MASSE_POTS:
      if (one) MassePotCandidates(t);
      else MassePotCandidates(list, count);
      break;
    case STEP_SAFETIES:
      if (one) SafetyCandidates(t);
      else SafetyCandidates(list, count);
      break;
    case STEP_KICK_POTS:
      if (one) KickPotsForBall(t);
      else KickPotsForBall(list, count);
      break;
    case STEP_KICK_COMBINATIONS: KickCombinationCandidates(t); break;
    case STEP_TWO_RAIL_KICKS:
      if (one) TwoRailKickCandidates(t);
      else TwoRailKickCandidates(list, count);
      break;
    case STEP_THREE_RAIL_KICKS:
      if (one) ThreeRailKickCandidates(t);
      else ThreeRailKickCandidates(list, count);
      break;
    case STEP_FALLBACK_HITS: FallbackHits(list, count); break;
    case STEP_TARGET_HIT: TargetHitCandidates(t); break;
    case STEP_PUSH_OUTS: PushOutCandidates(); break;
  }
  return 0;
}

// ---- the tables -------------------------------------------------------------------------------

constexpr int8_t DONE = CO_LEVEL_DONE;

// Do, Fixed, Listed and Target differ in the source they set. The explicit casts silence narrowing
// errors, so arguments must fit in an int8_t.
constexpr StepOp Do(StepCall call, int a = 0, int b = 0) {
  return {call, STEP_OVER_NOTHING, static_cast<int8_t>(a), static_cast<int8_t>(b), STEP_ALWAYS};
}
constexpr StepOp Fixed(StepCall call, int keep = 0) {
  return {call, STEP_OVER_FIXED_LIST, static_cast<int8_t>(keep), 0, STEP_ALWAYS};
}
constexpr StepOp Listed(StepCall call, int keep = 0) {
  return {call, STEP_OVER_TARGET_LIST, static_cast<int8_t>(keep), 0, STEP_ALWAYS};
}
constexpr StepOp Target(StepCall call, int a = 0) {
  return {call, STEP_OVER_TARGET, static_cast<int8_t>(a), 0, STEP_ALWAYS};
}
// Takes the call by value and returns a changed copy, so it can wrap any of the builders above
// inside a constant table.
constexpr StepOp If(StepWhen when, StepOp op) {
  op.when = when;
  return op;
}

// Straight pool, basic pocket billiards and bowlliards.
constexpr Step kStraightPoolSteps[] = {
    {0, 0,
     {Do(STEP_COUNT_RACK_ZONE), Do(STEP_MARK_CLUSTERS), Do(STEP_TARGETS_ON_TABLE),
      If(STEP_IN_STRAIGHT_POOL, Do(STEP_LEAVE_OUT_BESIDE_RACK)), Do(STEP_RANK_TARGETS, STEP_RANK_SECOND_TOO)},
     STEP_GO_TO, 1},
    {1, 15, {Do(STEP_POT_BATCH, 1, 1)}, STEP_RUN, 16},
    {16, 16, {Do(STEP_STRONG_SPIN, ALL_ENTRIES)}, STEP_GO_TO, 17},
    {17, 17, {Fixed(STEP_COMBINATIONS, KEEP_PAIRS)}, STEP_GO_TO, 18},
    {18, 18, {Fixed(STEP_CAROMS, KEEP_PAIRS)}, STEP_GO_TO, 19},
    {19, 19, {Fixed(STEP_BANKS, KEEP_PAIRS)}, STEP_GO_TO, 20},
    {20, 20, {Fixed(STEP_COMBINATIONS, KEEP_PAIRS)}, STEP_GO_TO, 21},
    {21, 21, {If(STEP_IN_STRAIGHT_POOL, Do(STEP_LEFT_OUT_POTS))}, STEP_GO_TO, 22},
    {22, 22, {Fixed(STEP_JUMP_POTS), Fixed(STEP_MASSE_POTS)}, STEP_GO_TO, 23},
    {23, 23, {If(STEP_UNLESS_BOWLLIARDS, Fixed(STEP_SAFETIES))}, STEP_GO_TO, 24},
    {24, 24, {Fixed(STEP_KICK_POTS), If(STEP_WITH_KICK_COMBO_BIT, Fixed(STEP_KICK_POTS))}, STEP_GO_TO, 25},
    {25, 25, {Fixed(STEP_TWO_RAIL_KICKS), Fixed(STEP_THREE_RAIL_KICKS)}, STEP_GO_TO, 26},
    {26, 26, {Fixed(STEP_FALLBACK_HITS)}, STEP_GO_TO, DONE},
};

// A group has at most seven balls with two ranked pockets each, so levels 1 to 14 can cover 14
// entries. The pots use the unchanged option word, and this table has no separate strong-spin
// level.
constexpr Step kEightBallSteps[] = {
    {0, 0,
     {Do(STEP_CHOOSE_EIGHT_BALL_GROUP), Do(STEP_MARK_CLUSTERS), Do(STEP_EIGHT_BALL_TARGETS),
      Do(STEP_RANK_TARGETS, STEP_RANK_SECOND_TOO)},
     STEP_GO_TO, 1},
    {1, 14, {Do(STEP_POT_ENTRY, 1)}, STEP_RUN, 15},
    {15, 15, {Listed(STEP_CAROMS, KEEP_PAIRS)}, STEP_GO_TO, 16},
    {16, 16, {Listed(STEP_BANKS, KEEP_PAIRS)}, STEP_GO_TO, 17},
    {17, 17, {Listed(STEP_COMBINATIONS, KEEP_PAIRS)}, STEP_GO_TO, 18},
    {18, 18, {Listed(STEP_BILLIARDS, KEEP_PAIRS)}, STEP_GO_TO, 19},
    {19, 19, {Listed(STEP_JUMP_POTS), Listed(STEP_MASSE_POTS)}, STEP_GO_TO, 20},
    {20, 20, {Listed(STEP_SAFETIES)}, STEP_GO_TO, 21},
    {21, 21, {Listed(STEP_KICK_POTS), If(STEP_WITH_KICK_COMBO_BIT, Listed(STEP_KICK_POTS))}, STEP_GO_TO, 22},
    {22, 22, {Listed(STEP_TWO_RAIL_KICKS), Listed(STEP_THREE_RAIL_KICKS)}, STEP_GO_TO, 23},
    {23, 23, {Listed(STEP_FALLBACK_HITS)}, STEP_GO_TO, DONE},
};

// 9-ball, rotation, 10-ball, 6-ball and 3-ball: everything at the lowest ball.
constexpr Step kNineBallSteps[] = {
    {CO_LEVEL_PUSH_OUT, CO_LEVEL_PUSH_OUT, {Do(STEP_TAKE_LOWEST_TARGET), Do(STEP_PUSH_OUTS)}, STEP_GO_TO, DONE},
    {0, 0, {Do(STEP_TAKE_LOWEST_TARGET, 1), Target(STEP_MARK_CLUSTERS), Target(STEP_MONEY_BALL_SHOTS)},
     STEP_GO_TO_UNLESS_COMBO_SPOT, 1},
    {1, 6, {Target(STEP_TARGET_POT)}, STEP_RUN, 7, STEP_EITHER_STAGE, true},
    {7, 7, {Target(STEP_CAROMS)}, STEP_GO_TO, 8},
    {8, 8, {Target(STEP_BANKS)}, STEP_GO_TO, 9},
    {9, 9, {Target(STEP_COMBINATIONS)}, STEP_GO_TO, 10},
    {10, 10, {Target(STEP_BILLIARDS)}, STEP_GO_TO, 11},
    {11, 11, {Target(STEP_JUMP_POTS), Target(STEP_MASSE_POTS)}, STEP_GO_TO, 12},
    {12, 12, {Target(STEP_SAFETIES)}, STEP_GO_TO, 13},
    {13, 13, {Target(STEP_KICK_POTS), Target(STEP_KICK_COMBINATIONS)}, STEP_GO_TO, 14},
    {14, 14, {Target(STEP_TWO_RAIL_KICKS), Target(STEP_THREE_RAIL_KICKS)}, STEP_GO_TO, 15},
    {15, 15, {Target(STEP_TARGET_HIT)}, STEP_GO_TO, DONE},
};

// There are no ranked pots here, so no target list is built. Every generator works from the fixed
// list, and banks get a larger allowance of pairs than in the other tables.
constexpr Step kBankPoolSteps[] = {
    {0, 0, {Do(STEP_MARK_CLUSTERS), Fixed(STEP_BANKS, BANK_POOL_BANK_PAIRS)}, STEP_GO_TO, 1},
    {1, 1, {Fixed(STEP_SAFETIES)}, STEP_GO_TO, 2},
    {2, 2, {Fixed(STEP_TWO_RAIL_KICKS), Fixed(STEP_THREE_RAIL_KICKS)}, STEP_GO_TO, 3},
    {3, 3, {Fixed(STEP_FALLBACK_HITS)}, STEP_GO_TO, DONE},
};

// Fifteen ball tries the two-ball shots first and ranks its pots at level 1.
constexpr Step kFifteenBallSteps[] = {
    {0, 0, {Do(STEP_MARK_CLUSTERS), Fixed(STEP_COMBINATIONS, KEEP_PAIRS), Fixed(STEP_BILLIARDS, KEEP_PAIRS)},
     STEP_GO_TO, 1},
    {1, 1, {Do(STEP_TARGETS_ON_TABLE), Do(STEP_RANK_TARGETS, STEP_RANK_BEST), Do(STEP_POT_BATCH, 1, 1)}, STEP_RUN,
     16},
    {2, 15, {Do(STEP_POT_BATCH, 1, 1)}, STEP_RUN, 16},
    {16, 16, {Do(STEP_STRONG_SPIN, ALL_ENTRIES)}, STEP_GO_TO, 17},
    {17, 17, {Fixed(STEP_CAROMS, KEEP_PAIRS)}, STEP_GO_TO, 18},
    {18, 18, {Fixed(STEP_BANKS, KEEP_PAIRS)}, STEP_GO_TO, 19},
    {19, 19, {Fixed(STEP_JUMP_POTS), Fixed(STEP_MASSE_POTS)}, STEP_GO_TO, 20},
    {20, 20, {Fixed(STEP_SAFETIES)}, STEP_GO_TO, 21},
    {21, 21, {Fixed(STEP_KICK_POTS), If(STEP_WITH_KICK_COMBO_BIT, Fixed(STEP_KICK_POTS))}, STEP_GO_TO, 22},
    {22, 22, {Fixed(STEP_TWO_RAIL_KICKS), Fixed(STEP_THREE_RAIL_KICKS)}, STEP_GO_TO, 23},
    {23, 23, {Fixed(STEP_FALLBACK_HITS)}, STEP_GO_TO, DONE},
};

// Honolulu has no direct pots: every pot goes off a ball or a cushion.
constexpr Step kHonoluluSteps[] = {
    {0, 0, {Do(STEP_MARK_CLUSTERS), Fixed(STEP_CAROMS, KEEP_PAIRS)}, STEP_GO_TO, 1},
    {1, 1, {Fixed(STEP_COMBINATIONS, KEEP_PAIRS)}, STEP_GO_TO, 2},
    {2, 2, {Fixed(STEP_BILLIARDS, KEEP_PAIRS)}, STEP_GO_TO, 3},
    {3, 3, {Fixed(STEP_BANKS, HONOLULU_BANK_PAIRS)}, STEP_GO_TO, 4},
    {4, 4, {Fixed(STEP_KICK_POTS), If(STEP_WITH_KICK_COMBO_BIT, Fixed(STEP_KICK_POTS))}, STEP_GO_TO, 5},
    {5, 5, {Fixed(STEP_SAFETIES)}, STEP_GO_TO, 6},
    {6, 6, {Fixed(STEP_TWO_RAIL_KICKS), Fixed(STEP_THREE_RAIL_KICKS)}, STEP_GO_TO, 7},
    {7, 7, {Fixed(STEP_FALLBACK_HITS)}, STEP_GO_TO, DONE},
};

// Cribbage pots entries 0-2 at level 0, 3-5 at level 3 and 6-14 at level 6.
constexpr Step kCribbageSteps[] = {
    {0, 0,
     {Do(STEP_LIST_CRIBBAGE_PAIRS), Do(STEP_MARK_CLUSTERS), Do(STEP_CRIBBAGE_TARGETS),
      Do(STEP_RANK_TARGETS, STEP_RANK_SECOND_WHEN_PAIRING), Do(STEP_POT_BATCH, 0, 1)},
     STEP_RUN, 15},
    {6, 6, {Do(STEP_POT_BATCH, 0, 3)}, STEP_RUN, 15},
    {1, 14, {Do(STEP_POT_BATCH, 0, 1)}, STEP_RUN, 15},
    {15, 15, {Do(STEP_STRONG_SPIN, ALL_ENTRIES)}, STEP_GO_TO, 16},
    {16, 16, {Listed(STEP_CAROMS, KEEP_PAIRS)}, STEP_GO_TO, 17},
    {17, 17, {Listed(STEP_BANKS, KEEP_PAIRS)}, STEP_GO_TO, 18},
    {18, 18, {Listed(STEP_COMBINATIONS, KEEP_PAIRS)}, STEP_GO_TO, 19},
    {19, 19, {Listed(STEP_BILLIARDS, KEEP_PAIRS)}, STEP_GO_TO, 20},
    {20, 20, {Listed(STEP_JUMP_POTS), Listed(STEP_MASSE_POTS)}, STEP_GO_TO, 21},
    {21, 21, {If(STEP_IN_CRIBBAGE_MODE_1, Listed(STEP_SAFETIES))}, STEP_GO_TO, 22},
    {22, 22, {Listed(STEP_KICK_POTS), If(STEP_WITH_KICK_COMBO_BIT, Listed(STEP_KICK_POTS))}, STEP_GO_TO, 23},
    {23, 23, {Listed(STEP_TWO_RAIL_KICKS), Listed(STEP_THREE_RAIL_KICKS)}, STEP_GO_TO, 24},
    {24, 24, {Listed(STEP_FALLBACK_HITS)}, STEP_GO_TO, DONE},
};

// Snooker: the colours stage without a free ball plays the lowest colour alone (levels 1 to 6
// pot it, the list levels pass it by); otherwise a ranked list of reds, colours or free balls.
// No jump pots, and only the first kick-pot pass.
constexpr StepStage SINGLE = STEP_SINGLE_TARGET_STAGE;
constexpr StepStage LISTED = STEP_TARGET_LIST_STAGE;
// Both stages use the same level numbers, and the stage field alone tells their rows apart. The
// list stage goes straight from level 0 to 7, which is why its pot batch subtracts 7 from the
// level.
constexpr Step kSnookerSteps[] = {
    {0, 0, {Do(STEP_TAKE_LOWEST_TARGET, 1), Target(STEP_MARK_CLUSTERS)}, STEP_GO_TO, 1, SINGLE},
    {1, 6, {Target(STEP_TARGET_POT)}, STEP_RUN, 11, SINGLE},
    {7, 11, {}, STEP_NEXT_LEVEL, 0, SINGLE},
    {12, 12, {Target(STEP_CAROMS)}, STEP_GO_TO, 13, SINGLE},
    {13, 13, {Target(STEP_BANKS)}, STEP_GO_TO, 14, SINGLE},
    {14, 14, {}, STEP_GO_TO, 15, SINGLE},
    {15, 15, {Target(STEP_SAFETIES)}, STEP_GO_TO, 16, SINGLE},
    {16, 16, {Target(STEP_MASSE_POTS)}, STEP_GO_TO, 17, SINGLE},
    {17, 17, {Target(STEP_KICK_POTS)}, STEP_GO_TO, 18, SINGLE},
    {18, 18, {Target(STEP_TWO_RAIL_KICKS), Target(STEP_THREE_RAIL_KICKS)}, STEP_GO_TO, 19, SINGLE},
    {19, 19, {Target(STEP_TARGET_HIT)}, STEP_GO_TO, DONE, SINGLE},

    {0, 0, {Do(STEP_MARK_CLUSTERS), Do(STEP_SNOOKER_TARGETS), Do(STEP_RANK_TARGETS, STEP_RANK_SECOND_TOO)},
     STEP_GO_TO, 7, LISTED},
    {7, 9, {Do(STEP_POT_BATCH, 7, 1)}, STEP_RUN, 10, LISTED},
    {10, 10, {Do(STEP_STRONG_SPIN, SNOOKER_STRONG_SPIN_ENTRIES)}, STEP_GO_TO, 11, LISTED},
    {11, 11, {If(STEP_UNLESS_COLOUR_STAGE, Listed(STEP_COMBINATIONS, KEEP_PAIRS))}, STEP_GO_TO, 12, LISTED},
    {12, 12, {Listed(STEP_CAROMS, KEEP_PAIRS)}, STEP_GO_TO, 13, LISTED},
    {13, 13, {Listed(STEP_BANKS, KEEP_PAIRS)}, STEP_GO_TO, 14, LISTED},
    {14, 14, {If(STEP_UNLESS_COLOUR_STAGE, Listed(STEP_BILLIARDS, KEEP_PAIRS))}, STEP_GO_TO, 15, LISTED},
    {15, 15, {Listed(STEP_SAFETIES)}, STEP_GO_TO, 16, LISTED},
    {16, 16, {Listed(STEP_MASSE_POTS)}, STEP_GO_TO, 17, LISTED},
    {17, 17, {Listed(STEP_KICK_POTS)}, STEP_GO_TO, 18, LISTED},
    {18, 18, {Listed(STEP_TWO_RAIL_KICKS), Listed(STEP_THREE_RAIL_KICKS)}, STEP_GO_TO, 19, LISTED},
    {19, 19, {Listed(STEP_FALLBACK_HITS)}, STEP_GO_TO, DONE, LISTED},
};

// The step count is deduced from the array, so adding or removing a row needs no second edit.
template <int N>
constexpr StepMachine Machine(int game, const Step (&steps)[N], bool twoStages = false) {
  return {game, steps, N, twoStages, 0, 0, {}};
}
// At most six money balls fit. A longer list would write outside the array during constant
// evaluation and fail to compile.
template <int N>
constexpr StepMachine NineBallMachine(int game, const Step (&steps)[N], int comboDepth,
                                      std::initializer_list<int8_t> moneyBalls) {
  StepMachine m{game, steps, N, false, comboDepth, 0, {}};
  for (int8_t b : moneyBalls) m.moneyBalls[m.moneyBallCount++] = b;
  return m;
}

// Games that share a table differ through the conditions on its calls or through the values given
// here. Nine-ball, for instance, combines onto balls 1 to 8 and leaves the 9 to the money-ball
// shots at level 0.
constexpr StepMachine kMachines[] = {
    Machine(GAME_STRAIGHT_POOL, kStraightPoolSteps),
    Machine(GAME_BASIC_POCKET, kStraightPoolSteps),
    Machine(GAME_BOWLLIARDS, kStraightPoolSteps),
    Machine(GAME_EIGHT_BALL, kEightBallSteps),
    NineBallMachine(GAME_NINE_BALL, kNineBallSteps, 8, {9}),
    NineBallMachine(GAME_ROTATION, kNineBallSteps, 15, {15, 14, 13, 12, 11, 10}),
    NineBallMachine(GAME_TEN_BALL, kNineBallSteps, 9, {10}),
    NineBallMachine(GAME_SIX_BALL, kNineBallSteps, 5, {6}),
    NineBallMachine(GAME_THREE_BALL, kNineBallSteps, 3, {}),
    Machine(GAME_BANK_POOL, kBankPoolSteps),
    Machine(GAME_FIFTEEN_BALL, kFifteenBallSteps),
    Machine(GAME_HONOLULU, kHonoluluSteps),
    Machine(GAME_CRIBBAGE, kCribbageSteps),
    Machine(GAME_SNOOKER, kSnookerSteps, true),
};

// The machines by game type, for a lookup per level without a search.
struct MachineIndex {
  const StepMachine* byGame[GAME_TYPE_COUNT];
};
constexpr MachineIndex IndexMachines() {
  // Value-initialised, so a game type without a row in kMachines keeps a null pointer. If a game
  // were listed twice, the later row would win.
  MachineIndex index{};
  for (const StepMachine& m : kMachines) index.byGame[m.gameType] = &m;
  return index;
}
constexpr MachineIndex kMachineIndex = IndexMachines();

}  // namespace

// The range check comes before the array access, so an unknown game number gives the same nullptr
// as a game without a machine.
const StepMachine* StepMachineFor(int game) {
  return game >= 0 && game < GAME_TYPE_COUNT ? kMachineIndex.byGame[game] : nullptr;
}

// Table order matters because the first match wins. Cribbage level 6 fits both the 6 to 6 row and
// the 1 to 14 row; the narrower one stands first and so gets its three batches.
const Step* FindStep(const StepMachine& machine, int level, bool singleTargetStage) {
  const StepStage stage = singleTargetStage ? STEP_SINGLE_TARGET_STAGE : STEP_TARGET_LIST_STAGE;
  for (int i = 0; i < machine.stepCount; ++i) {
    const Step& s = machine.steps[i];
    if (level >= s.first && level <= s.last && (s.stage == STEP_EITHER_STAGE || s.stage == stage)) return &s;
  }
  return nullptr;
}

// Runs exactly one step and leaves in level the value to ask for next. The set-up made at level 0
// lives in shared variables, so a position has to start there before its later levels are run.
int RunStepMachine(const StepMachine& machine, int* level) {
  // Machines with one stage leave this flag alone. A value remaining from snooker does no harm
  // there, because their rows match either stage.
  if (machine.twoStages && *level == 0) snookerSingleMode = SnookerSingleTargetStage();
  const Step* s = FindStep(machine, *level, snookerSingleMode);
  if (!s) {
    *level = CO_LEVEL_DONE;
    return 0;
  }
  // Saved before the calls because pot calls move the level themselves.
  const int asked = *level;
  int report = 0;
  for (const StepOp& op : s->calls) {
    if (op.call == STEP_NONE) break;
    // A skipped call keeps the earlier report; otherwise the last call made decides it.
    if (CallApplies(op.when)) report = RunCall(machine, *s, op, level);
  }
  switch (s->next) {
    case STEP_GO_TO: *level = s->to; break;
    case STEP_RUN: break;
    case STEP_GO_TO_UNLESS_COMBO_SPOT:
      // A spot made for the money-ball combination is searched for that shot alone.
      *level = opponentState.candidateSpotIndex >= planState.comboSpotCount ? s->to : CO_LEVEL_DONE;
      break;
    case STEP_NEXT_LEVEL: *level = asked + 1; break;
  }
  // Only rows that ask for it pass the report on. Snooker's single-target pots use the same call
  // but return 0 here.
  return s->reports ? report : 0;
}

// The option word is set up for this one call and restored afterwards: the profile's class word
// replaces it if there is a profile, then an in-hand mask narrows it. Conditions such as the
// kick-combination bit are tested against this adjusted word.
int GenerateCandidateShots(int* level) {
  const uint32_t kept = opponentState.coOptionWord;
  if (opponentState.currentProfile) opponentState.coOptionWord = opponentState.currentProfile->classWord;
  if (CueInHand())
    opponentState.coOptionWord &= simState.gameType == GAME_SNOOKER ? CO_IN_HAND_SNOOKER_OPTION_MASK : CO_IN_HAND_OPTION_MASK;
  int report = 0;
  // A game type without a machine appends nothing and leaves the level as it is.
  if (const StepMachine* m = StepMachineFor(simState.gameType)) report = RunStepMachine(*m, level);
  opponentState.coOptionWord = kept;
  return report;
}
