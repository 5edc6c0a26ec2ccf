// Two-ball and cushion pots: combinations, caroms, billiards and banks. The list forms keep
// the few best pairs of a whole target list and emit those; the target forms append every pair
// of one target ball that its evaluation accepts.
#include <cmath>

#include "core/table_kind.h"
#include "core/vec_math.h"
#include "opponent/candidate_generators.h"
#include "opponent/clusters.h"
#include "opponent/profiles.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"
#include "opponent/opponent_local.h"

namespace {

// Turns two-ball and bank geometry into candidate records in the shared candidate buffer, a base
// record followed by copies with follow, draw or english. The list forms clear the shared
// ball-pocket choice list, let KeepPair hold the best k pairs with their filled records, and write
// them out through EmitKeptPairs once the search over the list is done. The target forms bypass
// that list and append as soon as a pair is accepted. A geometry result of NO_PAIR or more means
// there is no shot.
constexpr double NO_PAIR = 1000.0;
constexpr int8_t PAIR_TRIES = 8;
constexpr int8_t BANK_TRIES = 6;
constexpr double MIN_LEG_CUT_COSINE = 0.1;
constexpr int RECORDS_PER_KEPT_PAIR = 4;
// Snooker balls 1 to 6 are passed over where a loop starts at FirstObjectBall.
constexpr int FIRST_RED = 7;

// Which spin variants follow a base record.
enum VariantSet {
  VARIANTS_WITH_ENGLISH,  // combinations, target-form caroms
  VARIANTS_PLAIN,         // list-form caroms, billiards
  VARIANTS_BANK_LIST,
  VARIANTS_BANK_ALWAYS,   // target-form banks: follow and draw whatever the option word
};

// A row applies when the option word holds every one of its bits. typeStep relies on the type
// numbering, where a base type is followed directly by its follow form and then its draw form.
struct PairVariant {
  uint32_t bits;  // 0: always
  int8_t typeStep;  // 1 follow, 2 draw (added to the base type)
  double tipX, tipY;
};

// Negative tipY is follow and positive is draw, the same sign StrokeDifficulty and ApplyShotError
// use. The side-spin rows need both bits, so OPT_FOLLOW without OPT_ENGLISH yields just the
// centre-line follow.
const PairVariant kWithEnglish[] = {
    {OPT_FOLLOW, 1, 0.0, -0.3},  {OPT_FOLLOW | OPT_ENGLISH, 1, 0.3, -0.3},
    {OPT_FOLLOW | OPT_ENGLISH, 1, -0.3, -0.3}, {OPT_DRAW, 2, 0.0, 0.3},
    {OPT_DRAW | OPT_ENGLISH, 2, 0.3, 0.3},     {OPT_DRAW | OPT_ENGLISH, 2, -0.3, 0.3},
};
const PairVariant kPlain[] = {{OPT_FOLLOW, 1, 0.0, -0.3}, {OPT_DRAW, 2, 0.0, 0.3}};
const PairVariant kBankList[] = {{OPT_FOLLOW, 1, 0.0, -0.55}, {OPT_DRAW, 2, 0.0, 0.4}};
// Same tips as kBankList, but zero bits pass the mask test under any option word.
const PairVariant kBankAlways[] = {{0, 1, 0.0, -0.55}, {0, 2, 0.0, 0.4}};

// The evaluated records of the pairs kept while a list form runs: one more than the list can
// hold, so that a free slot is always there for the pair being entered.
CandidateShot keptPairRecords[BALL_POCKET_CHOICE_CAPACITY + 1];

// A slot counts as used while a choice points at it, so nothing has to be released: dropping an
// entry from the choice list frees its record.
CandidateShot* FreeKeptRecord() {
  for (CandidateShot& r : keptPairRecords) {
    bool used = false;
    for (int i = 0; i < opponentState.ballPocketChoiceCount && !used; ++i) used = opponentState.ballPocketChoices[i].candidate == &r;
    if (!used) return &r;
  }
  return nullptr;
}

void AppendVariants(VariantSet set) {
  const PairVariant* table = kWithEnglish;
  int n = 6;
  switch (set) {
    case VARIANTS_WITH_ENGLISH: break;
    case VARIANTS_PLAIN: table = kPlain; n = 2; break;
    case VARIANTS_BANK_LIST: table = kBankList; n = 2; break;
    case VARIANTS_BANK_ALWAYS: table = kBankAlways; n = 2; break;
  }
  if (opponentState.candidateCount <= 0) return;
  // The first appended record of the pair is the base; variants are copies of the record before.
  const int8_t baseType = opponentState.nextCandidate[-1].type;
  for (int i = 0; i < n; ++i) {
    // Requires the full mask, not just an overlap; otherwise OPT_ENGLISH alone would let the
    // side-spin rows through.
    if ((opponentState.coOptionWord & table[i].bits) != table[i].bits) continue;
    // The step is added to the saved base type, because the record being copied may itself be a
    // variant: draw after follow must give base + 2, not base + 3.
    if (!AppendVariant(static_cast<int8_t>(baseType + table[i].typeStep), table[i].tipX, table[i].tipY))
      return;
  }
}

// Appends a copy of an evaluated record followed by its variants.
void EmitWithVariants(const CandidateShot& record, VariantSet set) {
  CandidateShot* c = BeginCandidate();
  // Leaving here also skips the variants, which would otherwise be copied from the previous pair's
  // last record.
  if (!c) return;
  *c = record;
  CommitCandidate();
  AppendVariants(set);
}

// The potted ball's direction towards the pocket: the second ball of a combination or billiard
// leaves along its own pocket window; the object ball of a carom leaves the glance point for the
// pocket. (The evaluation's own direction is the first ball's travel.)
void PottedBallDirection(int8_t type, const PotGeometry& plan, double* out) {
  // The evaluation's own direction stays as the fallback when the pocket is out of range, or the
  // second ball is out of range or blocked from that pocket.
  out[0] = plan.objectDir[0];
  out[1] = plan.objectDir[1];
  const int pocket = plan.pocket;
  if (pocket >= 0 && pocket < 6) {
    if (type == CO_CAROM) {
      out[0] = opponentState.pocketCentres[pocket][0] - plan.contactPoint[0];
      out[1] = opponentState.pocketCentres[pocket][1] - plan.contactPoint[1];
    } else if (plan.secondBall > 0 && plan.secondBall < 23 && !(planState.pocketBlockMask[plan.secondBall] & (1u << pocket))) {
      const double (*w)[2] = planState.ballPocketWindows[plan.secondBall][pocket];
      // The sum of two unit edges points along their bisector: (1, 0) and (0.8, 0.6) give (1.8,
      // 0.6), about (0.95, 0.32) once normalised.
      out[0] = w[0][0] + w[1][0];
      out[1] = w[0][1] + w[1][1];
    }
  }
  Normalize2(out);
}

void FillPairRecord(CandidateShot* c, int8_t type, const PotGeometry& plan) {
  *c = CandidateShot{};
  c->type = type;
  c->pocket = static_cast<int8_t>(plan.pocket);
  c->objectBall = static_cast<int8_t>(plan.firstBall);
  c->secondBall = static_cast<int8_t>(plan.secondBall);
  c->edgeA[0] = plan.cueFirstEdge[0];
  c->edgeA[1] = plan.cueFirstEdge[1];
  c->edgeB[0] = plan.cueSecondEdge[0];
  c->edgeB[1] = plan.cueSecondEdge[1];
  c->contactPoint[0] = plan.contactPoint[0];
  c->contactPoint[1] = plan.contactPoint[1];
  c->secondEdgeA[0] = plan.auxWindow[0][0];
  c->secondEdgeA[1] = plan.auxWindow[0][1];
  c->secondEdgeB[0] = plan.auxWindow[1][0];
  c->secondEdgeB[1] = plan.auxWindow[1][1];
  PottedBallDirection(type, plan, c->objectDir);
  // Must follow the edge assignments above, since the aim is derived from edgeA and edgeB.
  AimFromWindow(c);
  c->cuePos[0] = opponentState.aiBallPositions[0][0];
  c->cuePos[1] = opponentState.aiBallPositions[0][1];
  c->distance = BallDistance(plan.firstBall, 0);
  if (type == CO_COMBO) {
    const double w = tableState.tableGeometry.tableHalfWidth, l = tableState.tableGeometry.tableHalfLength;
    // Falls from 1 towards 0 as the two balls lie further apart: a gap of half the half-diagonal
    // gives 0.75, the full table diagonal gives 0. TypeDifficulty adds difficulty in proportion to
    // 1 - weight.
    c->weight = 1.0 - 0.5 * BallDistance(plan.firstBall, plan.secondBall) / std::sqrt(l * l + w * w);
    // The combination's aim corrects the contact on the second ball for throw from the second
    // leg's cut, so every combination carries both legs' cosines.
    c->cutCosine = plan.cutCosine;
    c->secondCutCosine = plan.secondCosine;
  }
  c->speedTries = PAIR_TRIES;
}

// Unlike FillPairRecord this takes the aim ready-made from the plan's bisector. For a bank the
// plan's contactPoint is the point on the cushion, so it goes to railPoint, and secondBall 0
// stands for no second ball.
void FillBankRecord(CandidateShot* c, const PotGeometry& plan) {
  *c = CandidateShot{};
  c->type = CO_BANK;
  c->pocket = static_cast<int8_t>(plan.pocket);
  c->objectBall = static_cast<int8_t>(plan.firstBall);
  c->secondBall = 0;
  c->edgeA[0] = plan.cueFirstEdge[0];
  c->edgeA[1] = plan.cueFirstEdge[1];
  c->edgeB[0] = plan.cueSecondEdge[0];
  c->edgeB[1] = plan.cueSecondEdge[1];
  c->aim[0] = plan.bisector[0];
  c->aim[1] = plan.bisector[1];
  c->cutCosine = plan.cutCosine;
  c->firstRail = static_cast<int8_t>(plan.rail);
  c->railPoint[0] = plan.contactPoint[0];
  c->railPoint[1] = plan.contactPoint[1];
  c->cuePos[0] = opponentState.aiBallPositions[0][0];
  c->cuePos[1] = opponentState.aiBallPositions[0][1];
  c->distance = BallDistance(plan.firstBall, 0);
  c->speedTries = BANK_TRIES;
}

// Enters an evaluated pair into the kept list, cut back to the best k.
void KeepPair(const PotGeometry& plan, int8_t type, int k) {
  CandidateShot* record = FreeKeptRecord();
  // Gives up the pair rather than overwrite a record that a kept choice still points at.
  if (!record) return;
  if (type == CO_BANK)
    FillBankRecord(record, plan);
  else
    FillPairRecord(record, type, plan);
  // The record is filled before its entry goes in, as the entry holds only a pointer to it.
  // windowCosine is the value the pair is ranked by.
  BallPocketChoice entry{plan.windowCosine, plan.pocket, plan.firstBall, plan.secondBall, record};
  InsertBallPocketChoice(entry);
  // Trimming after the insertion lets the new pair compete with those kept earlier. It may be the
  // one dropped, and then its record is free for the next call.
  LimitBallPocketChoices(k);
}

void EmitKeptPairs(VariantSet set) {
  // Writing out waits until the search has ended, so pairs that were pushed off the list never
  // take up candidate space.
  for (int i = 0; i < opponentState.ballPocketChoiceCount; ++i)
    if (opponentState.ballPocketChoices[i].candidate) EmitWithVariants(*opponentState.ballPocketChoices[i].candidate, set);
}

int FirstObjectBall() { return simState.gameType == GAME_SNOOKER ? FIRST_RED : 1; }

// Games other than eight-ball let each ball through; eight-ball tests the ball's bit in the group
// mask.
bool InEightBallGroup(int ball) {
  return simState.gameType != GAME_EIGHT_BALL || (opponentState.eightBallGroupMask & (1u << ball)) != 0;
}

// The head-string part of the target-list filter alone.
bool PassesHeadStringTest(int ball) {
  // The restriction exists only while bit 0x04 of shotFlags is set, and then only for balls behind
  // the head string. Snooker and pub-rules eight-ball are exempt.
  if (!(matchState.shotFlags & 0x04) || !BehindHeadString(ball)) return true;
  return simState.gameType == GAME_SNOOKER || (simState.gameType == GAME_EIGHT_BALL && rulesState.eightBallRules == RULES_PUB);
}

// The sign test runs first, so zero or negative list entries are skipped without being used as
// ball indices.
bool ListHasBall(int entry) { return entry > 0 && BallOnTable(entry); }

}  // namespace

// Lowers k to what the choice list holds and then to what the candidate buffer has room for at
// four records a pair. With 10 records left and k = 5, 20 are wanted, so k becomes 10 / 4 = 2. The
// result can be 0, and then no pair is kept.
int KeepBestPairCount(int k) {
  if (k > BALL_POCKET_CHOICE_CAPACITY) k = BALL_POCKET_CHOICE_CAPACITY;
  if (k < 0) k = 0;
  if (opponentState.candidateCount + RECORDS_PER_KEPT_PAIR * k > CANDIDATE_CAPACITY)
    k = (CANDIDATE_CAPACITY - opponentState.candidateCount) / RECORDS_PER_KEPT_PAIR;
  return k < 0 ? 0 : k;
}

// Ball i is struck first and so must pass the group and head-string tests. The list ball j is the
// one to be potted and just has to be on the table.
void CombinationCandidates(const int32_t* list, int count, int k) {
  if (!(opponentState.coOptionWord & OPT_COMBO)) return;
  k = KeepBestPairCount(k);
  ClearBallPocketChoices();
  for (int i = FirstObjectBall(); i < simState.ballCount; ++i) {
    if (!InEightBallGroup(i) || !BallOnTable(i) || !PassesHeadStringTest(i)) continue;
    for (int e = 0; e < count; ++e) {
      int j = list[e];
      if (j == i || !ListHasBall(j)) continue;
      PotGeometry plan{};
      if (CombinationGeometry(i, j, &plan) < NO_PAIR) KeepPair(plan, CO_COMBO, k);
    }
  }
  EmitKeptPairs(VARIANTS_WITH_ENGLISH);
}

// Here the list ball must pass the full target filter, while the ball it glances off may be any
// other ball on the table.
void CaromCandidates(const int32_t* list, int count, int k) {
  if (!(opponentState.coOptionWord & OPT_CAROM)) return;
  k = KeepBestPairCount(k);
  ClearBallPocketChoices();
  for (int e = 0; e < count; ++e) {
    int b = list[e];
    if (!PassesTargetFilter(b)) continue;
    for (int j = 1; j < simState.ballCount; ++j) {
      if (j == b || !BallOnTable(j)) continue;
      PotGeometry plan{};
      if (CaromGeometry(b, j, &plan) < NO_PAIR) KeepPair(plan, CO_CAROM, k);
    }
  }
  EmitKeptPairs(VARIANTS_PLAIN);
}

// The first-contact tests fall on j, not on the list ball b, which is the reverse of the carom
// form.
void BilliardCandidates(const int32_t* list, int count, int k) {
  if (!(opponentState.coOptionWord & OPT_BILLIARD)) return;
  k = KeepBestPairCount(k);
  ClearBallPocketChoices();
  for (int e = 0; e < count; ++e) {
    int b = list[e];
    if (!ListHasBall(b)) continue;
    for (int j = FirstObjectBall(); j < simState.ballCount; ++j) {
      if (j == b || !BallOnTable(j) || !InEightBallGroup(j) || !PassesHeadStringTest(j)) continue;
      PotGeometry plan{};
      if (BilliardGeometry(j, b, &plan) < NO_PAIR) KeepPair(plan, CO_BILLIARD, k);
    }
  }
  EmitKeptPairs(VARIANTS_PLAIN);
}

void BankCandidates(const int32_t* list, int count, int k) {
  if (!(opponentState.coOptionWord & OPT_BANK)) return;
  k = KeepBestPairCount(k);
  ClearBallPocketChoices();
  for (int e = 0; e < count; ++e) {
    int b = list[e];
    if (!PassesTargetFilter(b)) continue;
    PotGeometry best{}, second{};
    // The return value is not needed: the windowCosine of each plan tells whether that bank
    // exists. One target can therefore fill two places, and k counts banks rather than balls.
    BankGeometry(b, &best, &second);
    if (best.windowCosine < NO_PAIR) KeepPair(best, CO_BANK, k);
    if (second.windowCosine < NO_PAIR) KeepPair(second, CO_BANK, k);
  }
  EmitKeptPairs(VARIANTS_BANK_LIST);
}

// Appends directly, without ranking. OPT_COMBO is tested by TargetCombinations and not here, so a
// direct call works whatever the option word says.
void TargetCombination(int target, int ball) {
  if (ball == target || !BallOnTable(ball) || !BallOnTable(target)) return;
  PotGeometry plan{};
  if (!(CombinationGeometry(target, ball, &plan) < NO_PAIR)) return;
  // A cosine of 0.1 is a cut of about 84 degrees, and either leg thinner than that rejects the
  // pair. Written as a negated test so that a NaN is rejected as well.
  if (!(plan.cutCosine >= MIN_LEG_CUT_COSINE) || !(plan.secondCosine >= MIN_LEG_CUT_COSINE)) return;
  CandidateShot record;
  FillPairRecord(&record, CO_COMBO, plan);
  record.cutCosine = plan.cutCosine;
  record.secondCutCosine = plan.secondCosine;
  EmitWithVariants(record, VARIANTS_WITH_ENGLISH);
}

// k is the highest ball number to try, inclusive, not a number of pairs to keep.
void TargetCombinations(int target, int k) {
  if (!(opponentState.coOptionWord & OPT_COMBO)) return;
  for (int b = 1; b <= k && b < simState.ballCount; ++b) TargetCombination(target, b);
}

// Emits each accepted carom with the english variants, where the list form uses the plain follow
// and draw set.
void TargetCaroms(int target) {
  if (!(opponentState.coOptionWord & OPT_CAROM) || !BallOnTable(target)) return;
  for (int b = 1; b < simState.ballCount; ++b) {
    if (b == target || !BallOnTable(b)) continue;
    PotGeometry plan{};
    if (!(CaromGeometry(target, b, &plan) < NO_PAIR)) continue;
    CandidateShot record;
    FillPairRecord(&record, CO_CAROM, plan);
    EmitWithVariants(record, VARIANTS_WITH_ENGLISH);
  }
}

void TargetBilliard(int target, int ball) {
  if (!(opponentState.coOptionWord & OPT_BILLIARD)) return;
  if (target == ball || !BallOnTable(target) || !BallOnTable(ball)) return;
  PotGeometry plan{};
  if (!(BilliardGeometry(target, ball, &plan) < NO_PAIR)) return;
  CandidateShot record;
  FillPairRecord(&record, CO_BILLIARD, plan);
  EmitWithVariants(record, VARIANTS_PLAIN);
}

void TargetBilliards(int target) {
  // TargetBilliard tests the option bit, the target itself and balls off the table, so the loop
  // passes every number.
  for (int b = 1; b < simState.ballCount; ++b) TargetBilliard(target, b);
}

void TargetBanks(int target) {
  if (!(opponentState.coOptionWord & OPT_BANK) || !BallOnTable(target)) return;
  // Checked once up front, because a blocked path from cue ball to target rules out all pockets
  // and rails.
  if (CorridorBlocked(target, opponentState.aiBallPositions[0], opponentState.aiBallPositions[target], 1.0)) return;
  const double* t = opponentState.aiBallPositions[target];
  for (int pocket = 0; pocket < 6; ++pocket) {
    for (int slot = 0; slot < 4; ++slot) {
      // Two numberings are in play: BankWindow takes the slot 0 to 3, the other rail tests take
      // the cushion code. Slot 2, for example, is code 4; swapping them would pick the wrong rail.
      const int code = bankRailOrder[slot];
      double s[2];
      if (!BankIsPlausible(target, pocket, code) || !BankPointOnRail(target, s, pocket, code)) continue;
      // The side-bank test applies to the two end rails; banks off the long rails skip it.
      if ((code == RAIL_CODE_HEAD || code == RAIL_CODE_FOOT) && !SideBankAllowed(s, pocket)) continue;
      if (CorridorBlocked(target, t, s, 0.1)) continue;
      // The leg from cushion to pocket is tested with a wider corridor, half the pocket radius,
      // than the 0.1 used for the leg to the cushion.
      if (CorridorBlocked(target, s, opponentState.pocketCentres[pocket], tableState.tableGeometry.pocketRadius / 2.0)) continue;
      double d[2] = {s[0] - t[0], s[1] - t[1]};
      Normalize2(d);
      if (!CueCanSend(target, d)) continue;
      double window[2][2];
      BankWindow(target, slot, pocket, window);
      CandidateShot* c = BeginCandidate();
      // No record available ends the whole search for this target, including the remaining pockets
      // and rails.
      if (!c) return;
      c->type = CO_BANK;
      c->edgeA[0] = window[0][0];
      c->edgeA[1] = window[0][1];
      c->edgeB[0] = window[1][0];
      c->edgeB[1] = window[1][1];
      AimFromWindow(c);
      // Needs the aim from AimFromWindow and the normalised d: an aim of (1, 0) with d = (0.8,
      // 0.6) gives 0.8.
      c->cutCosine = c->aim[0] * d[0] + c->aim[1] * d[1];
      c->pocket = static_cast<int8_t>(pocket);
      c->objectBall = static_cast<int8_t>(target);
      c->secondBall = 0;
      c->firstRail = static_cast<int8_t>(code);
      c->railPoint[0] = s[0];
      c->railPoint[1] = s[1];
      c->cuePos[0] = opponentState.aiBallPositions[0][0];
      c->cuePos[1] = opponentState.aiBallPositions[0][1];
      c->distance = BallDistance(target, 0);
      c->speedTries = BANK_TRIES;
      CommitCandidate();
      // Brings a bank to at most three records, so one target can add up to 6 * 4 * 3 = 72.
      AppendVariants(VARIANTS_BANK_ALWAYS);
    }
  }
}
