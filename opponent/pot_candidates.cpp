// Pot candidates: the centre-ball pot of a ball into a pocket with its side-spin, follow and
// draw variants, and the jump and masse pots over or around a ball in the way.
#include "core/vec_math.h"
#include "opponent/candidate_generators.h"
#include "opponent/pocketability.h"
#include "opponent/profiles.h"
#include "opponent/opponent_state.h"
#include "opponent/opponent_local.h"

namespace {

// Cut limits are cosines, so a larger one allows less cut: 0.01 admits cuts to about 89.4 degrees,
// 0.7 to about 45.6 and 0.1 to about 84.3. The tests are strict, so a cut exactly at its limit is
// dropped.
constexpr double MIN_POT_CUT_COSINE = 0.01;
constexpr double MIN_JUMP_CUT_COSINE = 0.7;
constexpr double MIN_MASSE_CUT_COSINE = 0.1;
constexpr int8_t CENTRE_POT_TRIES = 10;

constexpr double JUMP_TIP_Y = 0.375;
// Radians, like the masse elevations: 0.5 is about 28.6 degrees.
constexpr double JUMP_ELEVATION = 0.5;
constexpr int8_t JUMP_TRIES = 8;
constexpr int8_t MASSE_TRIES = 6;

// One pot variant: made when every bit of `bits` is in the option word.
struct SpinVariant {
  uint32_t bits;
  int8_t type;
  double tipX, tipY;
  int8_t speedTries;
};

// Rows are tried in this order after the centre-ball pot. An option word of 0x482a1 holds
// OPT_FOLLOW and OPT_DRAW but none of the English, strong or half-draw bits, so just the two plain
// follow and two plain draw rows pass, giving five records with the centre ball.
const SpinVariant kPotVariants[] = {
    {OPT_ENGLISH, CO_POT, 0.3, 0.0, 8},
    {OPT_ENGLISH, CO_POT, -0.3, 0.0, 8},
    {OPT_HALF_DRAW, CO_POT, 0.0, 0.5, 4},
    {OPT_STRONG_ENGLISH, CO_POT, 0.6, 0.0, 8},
    {OPT_STRONG_ENGLISH, CO_POT, -0.6, 0.0, 8},
    {OPT_FOLLOW, CO_POT_FOLLOW, 0.0, -0.15, 8},
    {OPT_FOLLOW, CO_POT_FOLLOW, 0.0, -0.3, 8},
    {OPT_FOLLOW | OPT_ENGLISH, CO_POT_FOLLOW, 0.3, -0.15, 8},
    {OPT_FOLLOW | OPT_ENGLISH, CO_POT_FOLLOW, -0.3, -0.15, 8},
    {OPT_FOLLOW | OPT_ENGLISH, CO_POT_FOLLOW, 0.3, -0.3, 8},
    {OPT_FOLLOW | OPT_ENGLISH, CO_POT_FOLLOW, -0.3, -0.3, 8},
    {OPT_STRONG_FOLLOW, CO_POT_FOLLOW, 0.0, -0.6, 4},
    {OPT_STRONG_FOLLOW | OPT_ENGLISH, CO_POT_FOLLOW, 0.2, -0.55, 4},
    {OPT_STRONG_FOLLOW | OPT_ENGLISH, CO_POT_FOLLOW, -0.2, -0.55, 4},
    {OPT_STRONG_FOLLOW | OPT_STRONG_ENGLISH, CO_POT_FOLLOW, 0.4, -0.5, 4},
    {OPT_STRONG_FOLLOW | OPT_STRONG_ENGLISH, CO_POT_FOLLOW, -0.4, -0.5, 4},
    {OPT_DRAW, CO_POT_DRAW, 0.0, 0.15, 8},
    {OPT_DRAW, CO_POT_DRAW, 0.0, 0.3, 8},
    {OPT_DRAW | OPT_ENGLISH, CO_POT_DRAW, 0.3, 0.15, 8},
    {OPT_DRAW | OPT_ENGLISH, CO_POT_DRAW, -0.3, 0.15, 8},
    {OPT_DRAW | OPT_ENGLISH, CO_POT_DRAW, 0.3, 0.3, 8},
    {OPT_DRAW | OPT_ENGLISH, CO_POT_DRAW, -0.3, 0.3, 8},
    {OPT_STRONG_DRAW, CO_POT_DRAW, 0.0, 0.55, 8},
    {OPT_STRONG_DRAW | OPT_ENGLISH, CO_POT_DRAW, 0.2, 0.55, 8},
    {OPT_STRONG_DRAW | OPT_ENGLISH, CO_POT_DRAW, -0.2, 0.55, 8},
    {OPT_STRONG_DRAW | OPT_STRONG_ENGLISH, CO_POT_DRAW, 0.4, 0.5, 8},
    {OPT_STRONG_DRAW | OPT_STRONG_ENGLISH, CO_POT_DRAW, -0.4, 0.5, 8},
};

struct MasseVariant {
  uint32_t bits;
  // Ends up in the candidate's secondBall, which for a masse pot therefore holds 0, 1 or 2 and not
  // a ball number.
  int8_t level;
  double elevation;
  double tipX, tipY;
};

// 20, 40 and 65 degrees.
const MasseVariant kMasseVariants[] = {
    {OPT_MASSE, 0, 0.34906, -0.25, 0.3},       {OPT_MASSE, 0, 0.34906, 0.25, 0.3},
    {OPT_MASSE, 1, 0.6981, -0.4, 0.4},         {OPT_MASSE, 1, 0.6981, 0.4, 0.4},
    {OPT_STRONG_MASSE, 2, 1.13446, -0.7, 0.1}, {OPT_STRONG_MASSE, 2, 1.13446, 0.7, 0.1},
    {OPT_STRONG_MASSE, 2, 1.13446, 0.5, 0.5},  {OPT_STRONG_MASSE, 2, 1.13446, -0.5, 0.5},
};

// A set bit closes the pocket. The shift needs a pocket of 0..5, which callers ensure before
// asking.
bool PocketOpen(int ball, int pocket) { return (planState.pocketBlockMask[ball] & (1u << pocket)) == 0; }

// The pot of the ball into the pocket played through whatever lies in the way: fills the record
// at the cursor from the unobstructed ghost window when the direct pot is blocked by at least
// one ball. Returns the record, or nullptr.
CandidateShot* BlockedPotRecord(int ball, int pocket) {
  double cueToBall[2];
  BallDirection(0, ball, cueToBall);
  double cut = 0.0, e1[2], e2[2], dir[2];
  uint8_t keptFlag = planState.collectBlockersF;
  // With collection on and the count zeroed, DirectPotWindow is run for the blockers it records
  // and for the cut. Its return value is ignored because a blocked pot is the case wanted here.
  // The caller's flag is put back afterwards, but blockerCount keeps the new count.
  planState.collectBlockersF = 1;
  planState.blockerCount = 0;
  DirectPotWindow(ball, planState.ballPocketWindows[ball][pocket], cueToBall, &cut, e1, e2, dir);
  planState.collectBlockersF = keptFlag;
  if (planState.blockerCount <= 0) return nullptr;  // nothing in the way, or the pot never got that far
  double window[2][2];
  // e1 and e2 from the blocked attempt are discarded; the window is built afresh from the pocket
  // window alone, and dir is overwritten with it.
  if (GhostWindow(0, ball, planState.ballPocketWindows[ball][pocket], window[0], window[1], dir) != 0)
    return nullptr;
  double struck[2];
  StruckBallDirection(0, ball, window, struck);
  // The record is filled but not committed. The caller still has to check the cut, set type, tip,
  // elevation and tries, and then commit it.
  CandidateShot* c = BeginCandidate();
  if (!c) return nullptr;
  FillPotCandidate(c, pocket, ball, window, cut, struck);
  return c;
}

}  // namespace

void PotCandidates(int ball, int pocket) {
  // The range test has to come before PocketOpen, which shifts by the pocket number.
  if (!BallOnTable(ball) || pocket < 0 || pocket > 5 || !PocketOpen(ball, pocket)) return;
  double cueToBall[2];
  BallDirection(0, ball, cueToBall);
  double cut = 0.0, window[2][2], dir[2];
  if (DirectPotWindow(ball, planState.ballPocketWindows[ball][pocket], cueToBall, &cut, window[0], window[1],
                      dir) != 0)
    return;
  // Written as a negated comparison so that a NaN cut is rejected too.
  if (!(cut > MIN_POT_CUT_COSINE)) return;
  double struck[2];
  StruckBallDirection(0, ball, window, struck);
  CandidateShot* c = BeginCandidate();
  if (!c) return;
  FillPotCandidate(c, pocket, ball, window, cut, struck);
  c->type = CO_POT;
  c->tipX = 0.0;
  c->tipY = 0.0;
  c->elevation = 0.0;
  c->speedTries = CENTRE_POT_TRIES;
  // The centre-ball pot is committed before the loop. AppendVariant is then handed just a type and
  // tip offsets, so the window and cut are not worked out again for each spin.
  CommitCandidate();
  for (const SpinVariant& v : kPotVariants) {
    // Every bit of the row is required: a follow row with English needs 0x88, and a word holding
    // 0x80 alone fails it.
    if ((opponentState.coOptionWord & v.bits) != v.bits) continue;
    CandidateShot* copy = AppendVariant(v.type, v.tipX, v.tipY);
    if (!copy) return;
    copy->speedTries = v.speedTries;
  }
}

void JumpPotCandidates(int ball) {
  if (!(opponentState.coOptionWord & OPT_JUMP) || !BallOnTable(ball)) return;
  for (int pocket = 0; pocket < 6; ++pocket) {
    if (!PocketOpen(ball, pocket)) continue;
    CandidateShot* c = BlockedPotRecord(ball, pocket);
    // A null record also means that nothing blocks this pocket, so the loop goes on to the next
    // one instead of returning.
    if (!c || !(c->cutCosine > MIN_JUMP_CUT_COSINE)) continue;
    c->type = CO_JUMP_POT;
    c->tipX = 0.0;
    c->tipY = JUMP_TIP_Y;
    c->elevation = JUMP_ELEVATION;
    c->speedTries = JUMP_TRIES;
    CommitCandidate();
  }
}

void JumpPotCandidates(const int32_t* list, int count) {
  for (int i = 0; i < count; ++i)
    if (PassesTargetFilter(list[i])) JumpPotCandidates(list[i]);
}

void MassePotCandidates(int ball) {
  // OPT_MASSE gates the whole function, so a word with OPT_STRONG_MASSE alone yields nothing. With
  // OPT_MASSE alone four rows pass per pocket, with both bits all eight.
  if (!(opponentState.coOptionWord & OPT_MASSE) || !BallOnTable(ball)) return;
  for (int pocket = 0; pocket < 6; ++pocket) {
    if (!PocketOpen(ball, pocket)) continue;
    CandidateShot* c = BlockedPotRecord(ball, pocket);
    if (!c || !(c->cutCosine > MIN_MASSE_CUT_COSINE)) continue;
    c->type = CO_MASSE_POT;
    c->speedTries = MASSE_TRIES;
    bool first = true;
    for (const MasseVariant& v : kMasseVariants) {
      // Each masse row carries a single bit, so a non-zero test is enough here, unlike the
      // combined bits of the spin variants.
      if (!(opponentState.coOptionWord & v.bits)) continue;
      // The first row that passes uses the record already filled at the cursor; later rows are
      // appended after it has been committed. Level and elevation are set on each record because
      // AppendVariant receives neither.
      CandidateShot* r = first ? c : AppendVariant(CO_MASSE_POT, v.tipX, v.tipY);
      if (!r) return;
      r->secondBall = v.level;
      r->elevation = v.elevation;
      r->tipX = v.tipX;
      r->tipY = v.tipY;
      if (first) CommitCandidate();
      first = false;
    }
  }
}

void MassePotCandidates(const int32_t* list, int count) {
  for (int i = 0; i < count; ++i)
    if (PassesTargetFilter(list[i])) MassePotCandidates(list[i]);
}
