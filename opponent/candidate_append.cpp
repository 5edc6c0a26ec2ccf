// Appending records to the candidate array, the target-list filter and the small helpers that
// complete a record from a window of cue-ball directions.
#include <cmath>
#include <cstring>

#include "core/table_kind.h"
#include "core/vec_math.h"
#include "opponent/candidate_generators.h"
#include "opponent/pocketability.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"

namespace {
constexpr double CONTACT_DISTANCE_SQUARED = 4.0;  // centres two radii apart
}  // namespace

// Does not move the cursor: the caller fills the record and then calls CommitCandidate. A second
// call without a commit clears and returns the same record. A null buffer also gives nullptr.
CandidateShot* BeginCandidate() {
  if (!opponentState.candidateShots || opponentState.candidateCount >= CANDIDATE_CAPACITY || opponentState.nextCandidate < opponentState.candidateShots ||
      opponentState.nextCandidate >= opponentState.candidateShots + CANDIDATE_CAPACITY)
    return nullptr;
  std::memset(opponentState.nextCandidate, 0, sizeof(CandidateShot));
  // Zero is a real pocket number, so the cleared record needs -1 to mean no pocket.
  opponentState.nextCandidate->pocket = -1;
  return opponentState.nextCandidate;
}

// Call it only after a record was obtained, because it does no bounds check. Cursor and count
// advance together.
void CommitCandidate() {
  ++opponentState.nextCandidate;
  ++opponentState.candidateCount;
}

// Copies the record committed last and replaces only its type and tip offsets, so the base shot
// must be complete and committed first. Returns nullptr when there is no record to copy or no
// room.
CandidateShot* AppendVariant(int8_t type, double tipX, double tipY) {
  if (!opponentState.candidateShots || opponentState.candidateCount <= 0 || opponentState.nextCandidate <= opponentState.candidateShots) return nullptr;
  if (opponentState.candidateCount >= CANDIDATE_CAPACITY || opponentState.nextCandidate >= opponentState.candidateShots + CANDIDATE_CAPACITY)
    return nullptr;
  *opponentState.nextCandidate = opponentState.nextCandidate[-1];
  CandidateShot* c = opponentState.nextCandidate;
  c->type = type;
  c->tipX = tipX;
  c->tipY = tipY;
  CommitCandidate();
  return c;
}

// The range is tested before the array is read. Ball 0, the cue ball, gives false.
bool BallOnTable(int ball) {
  return ball > 0 && ball < 23 && opponentState.aiBallPositions[ball][0] != PLAN_OFF_TABLE;
}

bool BehindHeadString(int ball) {
  return opponentState.aiBallPositions[ball][1] <= -tableState.tableGeometry.tableHalfLength / 2.0;
}

bool PassesTargetFilter(int entry) {
  if (entry <= 0 || !BallOnTable(entry)) return false;
  if ((matchState.shotFlags & SHOT_FLAG_BEHIND_HEAD_STRING) && BehindHeadString(entry)) {
    // Snooker and pub-rules 8-ball may still target balls behind the line when the flag is set.
    bool exempt = simState.gameType == GAME_SNOOKER ||
                  (simState.gameType == GAME_EIGHT_BALL && rulesState.eightBallRules == RULES_PUB);
    if (!exempt) return false;
  }
  return true;
}

int8_t RandomCalledPocket() {
  int p = static_cast<int>(std::floor(6.0 * RandomFraction()));
  // A fraction of 0.5 gives pocket 3; a fraction of exactly 1.0 would give 6 and is held at 5.
  if (p > 5) p = 5;
  if (p < 0) p = 0;
  return static_cast<int8_t>(p);
}

void AimFromWindow(CandidateShot* c) {
  // The sum of two unit edges points midway between them, and its length does not matter because
  // it is normalised.
  c->aim[0] = c->edgeA[0] + c->edgeB[0];
  c->aim[1] = c->edgeA[1] + c->edgeB[1];
  Normalize2(c->aim);
}

// Moves the cue ball along the aim until the centres are 2 apart, then compares the line of
// centres with the aim. With the object ball 10 ahead and 1 to the side, t is about 8.27 and the
// cosine about 0.87; dead ahead it is 1.
double ContactCutCosine(const CandidateShot* c) {
  const double* object = opponentState.aiBallPositions[c->objectBall];
  double d[2] = {object[0] - c->cuePos[0], object[1] - c->cuePos[1]};
  double f = d[0] * c->aim[0] + d[1] * c->aim[1];
  // An aim that misses the ball stops at the closest approach (cosine 0 there).
  double t = f - SafeSqrt(f * f - (d[0] * d[0] + d[1] * d[1] - CONTACT_DISTANCE_SQUARED));
  double n[2] = {d[0] - t * c->aim[0], d[1] - t * c->aim[1]};
  Normalize2(n);
  return n[0] * c->aim[0] + n[1] * c->aim[1];
}

void FillFromWindow(CandidateShot* c, int pocket, int ball, const double window[2][2], double cut) {
  c->pocket = static_cast<int8_t>(pocket);
  c->objectBall = static_cast<int8_t>(ball);
  c->edgeA[0] = window[0][0];
  c->edgeA[1] = window[0][1];
  c->edgeB[0] = window[1][0];
  c->edgeB[1] = window[1][1];
  c->cuePos[0] = opponentState.aiBallPositions[0][0];
  c->cuePos[1] = opponentState.aiBallPositions[0][1];
  c->speedTries = 8;
  c->cutCosine = cut;
  // Without a pocket, objectDir keeps what the record already held. With one, the ball's pocket
  // window must already be in planState.
  if (pocket >= 0 && pocket < 6) {
    const double (*w)[2] = planState.ballPocketWindows[ball][pocket];
    c->objectDir[0] = (w[0][0] + w[1][0]) / 2.0;
    c->objectDir[1] = (w[0][1] + w[1][1]) / 2.0;
    Normalize2(c->objectDir);
  }
  AimFromWindow(c);
  c->distance = BallDistance(ball, 0);
}

void FillPotCandidate(CandidateShot* c, int pocket, int ball, const double window[2][2], double cut,
                      const double objectDirection[2]) {
  FillFromWindow(c, pocket, ball, window, cut);
  // Written after FillFromWindow, which would otherwise overwrite it with the middle of the ball's
  // pocket window.
  c->objectDir[0] = objectDirection[0];
  c->objectDir[1] = objectDirection[1];
}
