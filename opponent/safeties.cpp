// Shots that only have to make a legal contact: aimed and rail-first safeties, the fallback
// hits of the last level (clear, plain and one-cushion kick hits) and the push outs.
#include "core/table_kind.h"
#include "opponent/aim_solver.h"
#include "opponent/candidate_generators.h"
#include "opponent/pocketability.h"
#include "opponent/profiles.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "opponent/opponent_local.h"

namespace {

// Each generator turns a target ball into shots in the shared candidate buffer: it asks for the
// window of directions that reach the ball from the cue ball at aiBallPositions[0], fills the slot
// BeginCandidate hands out and keeps it with CommitCandidate. A null slot ends the generator at
// once. Rail-first and kick shots reuse the direct window test by moving the cue ball to its
// mirror image behind a cushion, so the real position must be put back before a slot is filled.
// Push outs have no target and take their aim from a fixed table.
constexpr double SAFETY_TOLERANCE = 0.01;
constexpr int8_t SAFETY_TRIES = 8;
constexpr int8_t RAIL_FIRST_TRIES = 6;
constexpr int8_t HIT_TRIES = 1;
constexpr int8_t PUSH_OUT_TRIES = 4;
constexpr double CLEAR_HIT_WEIGHT = 2.0;
constexpr double PLAIN_HIT_WEIGHT = 1.0;

struct SafetyRow {
  uint32_t bit;
  double offset;
  int8_t type;
  double tipX, tipY;
};

// Keep rows of equal offset together: SafetyCandidates remembers just the last offset it asked
// about, so a split pair costs a second window query. When slots run short, the earlier rows win.
const SafetyRow kSafetyRows[] = {
    {OPT_SAFETY, 0.0, CO_SAFETY_FULL, 0.0, 0.4},   {OPT_SAFETY, 0.0, CO_SAFETY_CUT, 0.0, -0.4},
    {OPT_SAFETY, 0.6, CO_SAFETY_CUT, 0.1, 0.4},    {OPT_SAFETY, 0.6, CO_SAFETY_CUT, 0.1, -0.4},
    {OPT_SAFETY, -0.6, CO_SAFETY_CUT, -0.1, 0.4},  {OPT_SAFETY, -0.6, CO_SAFETY_CUT, -0.1, -0.4},
    {OPT_THIN_SAFETY, 1.8, CO_SAFETY_CUT, 0.2, -0.3},
    {OPT_THIN_SAFETY, -1.8, CO_SAFETY_CUT, -0.2, -0.3},
    {OPT_THIN_SAFETY, 1.9, CO_SAFETY_CUT, 0.3, -0.3},
    {OPT_THIN_SAFETY, -1.9, CO_SAFETY_CUT, -0.3, -0.3},
};

// The four cushions in the order kicks try them, with the planning rail whose mirror tests the
// path to the cushion.
const int8_t kKickRailCodes[4] = {RAIL_CODE_NEG_X, RAIL_CODE_POS_X, RAIL_CODE_HEAD, RAIL_CODE_FOOT};

// The result indexes MirroredClearPath, so the two orders must agree. A code not named here,
// RAIL_CODE_FOOT included, gives 3.
int MirrorIndexOfCode(int code) {
  switch (code) {
    case RAIL_CODE_NEG_X: return 0;
    case RAIL_CODE_POS_X: return 1;
    case RAIL_CODE_HEAD: return 2;
    default: return 3;
  }
}

bool IsLongRail(int code) { return code == RAIL_CODE_NEG_X || code == RAIL_CODE_POS_X; }

void SetWindow(CandidateShot* c, const double window[2][2]) {
  c->edgeA[0] = window[0][0];
  c->edgeA[1] = window[0][1];
  c->edgeB[0] = window[1][0];
  c->edgeB[1] = window[1][1];
}

}  // namespace

void MirrorCueAcrossRail(int code) {
  const double w = tableState.tableGeometry.tableHalfWidth - 1.0;
  const double l = tableState.tableGeometry.tableHalfLength - 1.0;
  double* cue = opponentState.aiBallPositions[0];
  switch (code) {
    case RAIL_CODE_NEG_X: cue[0] = -2.0 * w - cue[0]; break;
    case RAIL_CODE_POS_X: cue[0] = 2.0 * w - cue[0]; break;
    case RAIL_CODE_HEAD: cue[1] = -2.0 * l - cue[1]; break;
    default: cue[1] = 2.0 * l - cue[1]; break;
  }
}

// A direction seen from the mirrored cue ball becomes the real direction towards the cushion by
// flipping the component across it: off a long rail, (-0.6, 0.8) becomes (0.6, 0.8).
void ReflectWindowAcrossRail(int code, double window[2][2]) {
  int axis = IsLongRail(code) ? 0 : 1;
  window[0][axis] = -window[0][axis];
  window[1][axis] = -window[1][axis];
}

// A number other than 1, 2 or 3 counts as the foot rail.
int RailCodeOfPlanningRail(int rail) {
  switch (rail) {
    case 1: return RAIL_CODE_NEG_X;
    case 2: return RAIL_CODE_POS_X;
    case 3: return RAIL_CODE_HEAD;
    default: return RAIL_CODE_FOOT;
  }
}

// Rows have length 1 (0.5 squared plus 0.866 squared is 1) and PushOutCandidates copies them into
// aim without normalising.
const double pushOutDirections[PUSH_OUT_DIRECTION_COUNT][2] = {
    {0.0, 1.0},
    {1.0, 0.0},
    {0.0, -1.0},
    {-1.0, 0.0},
    {0.5, 0.866025403},
    {0.5, -0.866025403},
    {-0.5, 0.866025403},
    {-0.5, -0.866025403},
    {0.866025403, 0.5},
    {0.866025403, -0.5},
    {-0.866025403, 0.5},
    {-0.866025403, -0.5},
    {0.707106781, 0.707106781},
    {0.707106781, -0.707106781},
    {-0.707106781, 0.707106781},
    {-0.707106781, -0.707106781},
};

void SafetyCandidates(int ball) {
  if (!BallOnTable(ball)) return;
  // Rows with the same offset share one window, asked for once.
  bool asked = false, open = false;
  // The first rows have offset 0.0, equal to this start value, so it is the asked flag that forces
  // the first query.
  double askedOffset = 0.0;
  double window[2][2] = {};
  for (const SafetyRow& row : kSafetyRows) {
    if (!(opponentState.coOptionWord & row.bit)) continue;
    if (!asked || row.offset != askedOffset) {
      asked = true;
      askedOffset = row.offset;
      open = OffsetTangentWindow(0, ball, row.offset, SAFETY_TOLERANCE, window) == 0;
    }
    // A blocked offset drops just its own rows, since the ball may still be reachable at another
    // offset.
    if (!open) continue;
    CandidateShot* c = BeginCandidate();
    if (!c) return;
    c->type = row.type;
    c->pocket = -1;
    c->objectBall = static_cast<int8_t>(ball);
    c->cuePos[0] = opponentState.aiBallPositions[0][0];
    c->cuePos[1] = opponentState.aiBallPositions[0][1];
    c->speedTries = SAFETY_TRIES;
    c->distance = BallDistance(ball, 0);
    SetWindow(c, window);
    c->elevation = 0.0;
    AimFromWindow(c);
    c->cutCosine = ContactCutCosine(c);
    c->tipX = row.tipX;
    c->tipY = row.tipY;
    CommitCandidate();
  }

  if (!(opponentState.coOptionWord & OPT_RAIL_FIRST_SAFETY)) return;
  int rail = 0;
  NearestRailDistance(ball, &rail);
  int code = RailCodeOfPlanningRail(rail);
  // The window test reads the cue ball from the planning positions, so the mirror image has to be
  // written there for a moment.
  double cue[2] = {opponentState.aiBallPositions[0][0], opponentState.aiBallPositions[0][1]};
  MirrorCueAcrossRail(code);
  double railWindow[2][2];
  // The path test needs the edges found by the window test, so the order of the two matters.
  bool railOpen = OffsetTangentWindow(0, ball, 0.0, SAFETY_TOLERANCE, railWindow) == 0 &&
                  MirroredClearPath[MirrorIndexOfCode(code)](0, ball, railWindow[0], railWindow[1]) == 0;
  // Restored before the early return as well, or later generators would plan from behind the
  // cushion.
  opponentState.aiBallPositions[0][0] = cue[0];
  opponentState.aiBallPositions[0][1] = cue[1];
  if (!railOpen) return;
  ReflectWindowAcrossRail(code, railWindow);
  CandidateShot* c = BeginCandidate();
  if (!c) return;
  FillFromWindow(c, -1, ball, railWindow, 0.0);
  c->cutCosine = ContactCutCosine(c);
  c->type = CO_SAFETY_RAIL_FIRST;
  c->firstRail = static_cast<int8_t>(code);
  c->pocket = -1;
  c->weight = 1.0;
  c->speedTries = RAIL_FIRST_TRIES;
  BankPointFor2(c->cuePos, opponentState.aiBallPositions[ball], c->railPoint, code);
  CommitCandidate();
}

void SafetyCandidates(const int32_t* list, int count) {
  for (int i = 0; i < count; ++i)
    if (PassesTargetFilter(list[i])) SafetyCandidates(list[i]);
}

// The clear flag sets both type and weight: 2.0 for an open path, 1.0 otherwise. The window is
// used in both cases.
void AppendHitCandidate(int ball, const double window[2][2], bool clear, bool callPocket) {
  CandidateShot* c = BeginCandidate();
  if (!c) return;
  c->type = clear ? CO_CLEAR_HIT : CO_PLAIN_HIT;
  c->objectBall = static_cast<int8_t>(ball);
  c->pocket = callPocket ? RandomCalledPocket() : -1;
  SetWindow(c, window);
  c->cuePos[0] = opponentState.aiBallPositions[0][0];
  c->cuePos[1] = opponentState.aiBallPositions[0][1];
  c->distance = BallDistance(ball, 0);
  c->weight = clear ? CLEAR_HIT_WEIGHT : PLAIN_HIT_WEIGHT;
  c->speedTries = HIT_TRIES;
  AimFromWindow(c);
  CommitCandidate();
}

// An open target gets one clear hit; a blocked one gets a plain hit and then whatever kicks are
// open.
void TargetHitCandidates(int target) {
  if (!BallOnTable(target)) return;
  double window[2][2];
  const bool blocked = TangentWindow(0, target, window[0], window[1]) != 0;
  AppendHitCandidate(target, window, !blocked, false);
  if (blocked) KickHitCandidates(target);
}

void ClearHitCandidate(int ball) {
  if (!BallOnTable(ball)) return;
  double window[2][2];
  if (TangentWindow(0, ball, window[0], window[1]) != 0) return;
  AppendHitCandidate(ball, window, true, true);
}

void PlainHitCandidate(int ball) {
  if (!BallOnTable(ball)) return;
  double window[2][2];
  // The blocked result is ignored, so a hidden ball still gets its plain hit.
  TangentWindow(0, ball, window[0], window[1]);
  AppendHitCandidate(ball, window, false, true);
}

void KickHitCandidates(int ball) {
  if (!BallOnTable(ball)) return;
  double cue[2] = {opponentState.aiBallPositions[0][0], opponentState.aiBallPositions[0][1]};
  for (int8_t code : kKickRailCodes) {
    MirrorCueAcrossRail(code);
    double found[2][2];
    bool open = TangentWindow(0, ball, found[0], found[1]) == 0 &&
                MirroredClearPath[MirrorIndexOfCode(code)](0, ball, found[0], found[1]) == 0;
    opponentState.aiBallPositions[0][0] = cue[0];
    opponentState.aiBallPositions[0][1] = cue[1];
    if (!open) continue;
    ReflectWindowAcrossRail(code, found);
    // Reflection swaps left and right, so the two edges change places to keep their original
    // sense.
    double window[2][2] = {{found[1][0], found[1][1]}, {found[0][0], found[0][1]}};
    CandidateShot* c = BeginCandidate();
    if (!c) return;
    FillFromWindow(c, -1, ball, window, 1.0);
    c->type = CO_KICK_HIT;
    c->firstRail = code;
    c->pocket = code == RAIL_CODE_FOOT ? -1 : RandomCalledPocket();
    c->weight = 1.0;
    c->speedTries = HIT_TRIES;
    CommitCandidate();
  }
}

// Kicks are tried only while the whole buffer is empty, so candidates added before this call
// suppress them too.
void FallbackHits(const int32_t* list, int count) {
  for (int i = 0; i < count; ++i)
    if (PassesTargetFilter(list[i])) ClearHitCandidate(list[i]);
  if (opponentState.candidateCount == 0) {
    for (int i = 0; i < count; ++i)
      if (PassesTargetFilter(list[i])) KickHitCandidates(list[i]);
  }
  // Plain hits skip the target filter; the test for above 0 keeps the cue ball out.
  for (int i = 0; i < count; ++i)
    if (list[i] > 0 && BallOnTable(list[i])) PlainHitCandidate(list[i]);
}

void PushOutCandidates() {
  for (const double* d : pushOutDirections) {
    CandidateShot* c = BeginCandidate();
    if (!c) return;
    c->type = CO_PUSH_OUT;
    c->pocket = -1;
    c->cuePos[0] = opponentState.aiBallPositions[0][0];
    c->cuePos[1] = opponentState.aiBallPositions[0][1];
    c->aim[0] = d[0];
    c->aim[1] = d[1];
    c->speedTries = PUSH_OUT_TRIES;
    CommitCandidate();
  }
}
