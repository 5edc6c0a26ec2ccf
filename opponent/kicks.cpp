// Cushion kicks: the kick pot off one cushion (and through another ball), and the two- and
// three-cushion kicks that only have to hit the ball.
#include <cmath>

#include "core/table_kind.h"
#include "core/vec_math.h"
#include "opponent/aim_solver.h"
#include "opponent/candidate_generators.h"
#include "opponent/clusters.h"
#include "opponent/profiles.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "opponent/opponent_local.h"

namespace {

// Builds candidate records for shots that send the cue ball to a cushion first. The multi-cushion
// kicks run a point solver for each cushion order, reject a path when a leg is blocked, and store
// a base record followed by variants with other tip offsets and a shifted first cushion point. The
// kick pots instead mirror the cue ball across a cushion, test the window from there, put the ball
// back and reflect the window. The solvers hand over their points through planState, so a record
// must be filled before the next solver call.
constexpr int8_t KICK_TRIES = 5;
constexpr int8_t KICK_POT_TRIES = 2;
constexpr int8_t FOOT_KICK_POT_TRIES = 5;
constexpr double KICK_POT_WEIGHT = 3.0;
constexpr double THREE_RAIL_ELEVATION = 0.05;
constexpr double RAIL_POINT_SHIFT = 0.1;
constexpr double PATH_WIDEN = 1.0;
constexpr double CORRIDOR_WIDTH = 1.0;

// Order of cushion contacts. Two-cushion kicks use only the first two.
struct CushionSequence {
  int8_t first, second, third;
};
// The first and third cushions face each other and the second joins them. Each first cushion
// appears twice, so a solver chosen by the first cushion also needs planState.kickSecondRail to
// tell the two apart.
const CushionSequence kKickSequences[8] = {
    {RAIL_CODE_NEG_X, RAIL_CODE_HEAD, RAIL_CODE_POS_X}, {RAIL_CODE_NEG_X, RAIL_CODE_FOOT, RAIL_CODE_POS_X},
    {RAIL_CODE_POS_X, RAIL_CODE_HEAD, RAIL_CODE_NEG_X}, {RAIL_CODE_POS_X, RAIL_CODE_FOOT, RAIL_CODE_NEG_X},
    {RAIL_CODE_HEAD, RAIL_CODE_NEG_X, RAIL_CODE_FOOT},  {RAIL_CODE_HEAD, RAIL_CODE_POS_X, RAIL_CODE_FOOT},
    {RAIL_CODE_FOOT, RAIL_CODE_NEG_X, RAIL_CODE_HEAD},  {RAIL_CODE_FOOT, RAIL_CODE_POS_X, RAIL_CODE_HEAD},
};
const int8_t kKickPotCodes[4] = {RAIL_CODE_NEG_X, RAIL_CODE_POS_X, RAIL_CODE_HEAD, RAIL_CODE_FOOT};
// An open two-cushion path yields up to six records: the base, these four tips and the shifted
// point. A three-cushion path yields up to four.
const double kTwoRailTips[4] = {0.1, -0.1, 0.5, -0.5};
const double kThreeRailTips[2] = {-0.12, 0.12};

// Follows the order of kKickPotCodes. A code that is not one of the first three counts as the foot
// cushion.
int MirrorIndex(int code) {
  switch (code) {
    case RAIL_CODE_NEG_X: return 0;
    case RAIL_CODE_POS_X: return 1;
    case RAIL_CODE_HEAD: return 2;
    default: return 3;
  }
}

bool IsEndRail(int code) { return code == RAIL_CODE_HEAD || code == RAIL_CODE_FOOT; }

void UnitFromTo(const double* from, const double* to, double* out) {
  out[0] = to[0] - from[0];
  out[1] = to[1] - from[1];
  Normalize2(out);
}

// The last record of a kick again, with the first cushion point moved along its cushion towards
// the second point; dropped when the moved point leaves the cushion.
void AppendShiftedKick(const double* p1, const double* p2) {
  // The record to repeat sits just before nextCandidate, so there must be at least one.
  if (opponentState.candidateCount <= 0) return;
  const CandidateShot& last = opponentState.nextCandidate[-1];
  const double* cue = last.cuePos;
  double shifted[2] = {p1[0], p1[1]};
  if (IsEndRail(last.firstRail)) {
    // The end cushions run along x, so x moves there and z on the long ones. The shift is a tenth
    // of the cue ball's distance from the cushion line: 20 units away moves the point by 2.
    double s = p2[0] - p1[0] > 0.0 ? 1.0 : -1.0;
    shifted[0] += s * RAIL_POINT_SHIFT * std::fabs(p1[1] - cue[1]);
  } else {
    double s = p2[1] - p1[1] > 0.0 ? 1.0 : -1.0;
    shifted[1] += s * RAIL_POINT_SHIFT * std::fabs(p1[0] - cue[0]);
  }
  if (!RailPointOnCushion(shifted)) return;
  CandidateShot* c = AppendVariant(last.type, 0.0, 0.0);
  if (!c) return;
  c->railPoint[0] = shifted[0];
  c->railPoint[1] = shifted[1];
  // The aim must follow the moved point, or the record would still send the cue ball to the old
  // one.
  UnitFromTo(cue, shifted, c->aim);
}

// One kick record along the path cue ball -> P1 -> P2 (-> P3).
CandidateShot* BeginKick(int ball, int8_t type, const CushionSequence& seq) {
  CandidateShot* c = BeginCandidate();
  if (!c) return nullptr;
  c->type = type;
  // No pocket belongs to these kicks, since they only have to hit the ball.
  c->pocket = -1;
  c->objectBall = static_cast<int8_t>(ball);
  c->cuePos[0] = opponentState.aiBallPositions[0][0];
  c->cuePos[1] = opponentState.aiBallPositions[0][1];
  c->speedTries = KICK_TRIES;
  c->firstRail = seq.first;
  c->secondRail = seq.second;
  c->railPoint[0] = planState.kickPoint1[0];
  c->railPoint[1] = planState.kickPoint1[1];
  // In kick records edgeB carries the second cushion point and edgeA, for three cushions, the
  // third.
  c->edgeB[0] = planState.kickPoint2[0];
  c->edgeB[1] = planState.kickPoint2[1];
  UnitFromTo(c->cuePos, planState.kickPoint1, c->aim);
  return c;
}

// The window is what the first object ball has to be sent through: a pocket window for a plain
// kick pot, or the window onto a second ball for a combination. A null objectDir keeps the
// direction that FillFromWindow set.
void KickPotsThrough(int ball, int pocket, const double window[2][2], const double* objectDir) {
  // Mirroring overwrites the cue ball's entry in the shared position table, so the real position
  // is kept here.
  double cue[2] = {opponentState.aiBallPositions[0][0], opponentState.aiBallPositions[0][1]};
  for (int8_t code : kKickPotCodes) {
    MirrorCueAcrossRail(code);
    double cueToBall[2];
    BallDirection(0, ball, cueToBall);
    double found[2][2], cut = 0.0;
    // The window test takes the planning rail (1 to 4) of the cushion.
    int closed = KickPotWindow(ball, window, found, cueToBall, &cut, MirrorIndex(code) + 1);
    // Restored before the closed test, so that neither the continue nor a later return leaves the
    // mirrored position behind.
    opponentState.aiBallPositions[0][0] = cue[0];
    opponentState.aiBallPositions[0][1] = cue[1];
    if (closed) continue;
    // The window was found from the mirrored cue ball and has to be turned back into directions
    // from the real one.
    ReflectWindowAcrossRail(code, found);
    CandidateShot* c = BeginCandidate();
    if (!c) return;
    FillFromWindow(c, pocket, ball, found, cut);
    if (objectDir) {
      c->objectDir[0] = objectDir[0];
      c->objectDir[1] = objectDir[1];
    }
    c->type = CO_KICK_POT;
    c->firstRail = code;
    c->secondBall = 0;
    c->weight = KICK_POT_WEIGHT;
    c->speedTries = code == RAIL_CODE_FOOT ? FOOT_KICK_POT_TRIES : KICK_POT_TRIES;
    BankPointFor2(c->cuePos, opponentState.aiBallPositions[ball], c->railPoint, code);
    const double* b = opponentState.aiBallPositions[ball];
    // Centre of the cue ball at contact, two ball radii behind the object ball. A ball at (10, 0)
    // sent along (1, 0) gives (8, 0).
    double ghost[2] = {b[0] - 2.0 * c->objectDir[0], b[1] - 2.0 * c->objectDir[1]};
    double toGhost[2];
    UnitFromTo(c->railPoint, ghost, toGhost);
    // Measured on the leg after the cushion, because that leg meets the ball. A leg 60 degrees off
    // the object direction gives 0.5, a full hit 1.
    c->cutCosine = std::fabs(toGhost[0] * c->objectDir[0] + toGhost[1] * c->objectDir[1]);
    CommitCandidate();
  }
}

}  // namespace

namespace {
int lastPathBlocker = 0;
}  // namespace

// Tests each object ball against a lane that widens along the leg. The target counts as well, so a
// kick that would touch it before the cushions is rejected.
int PathBlockedByBall(const double from[2], const double to[2], double widen) {
  double u[2] = {to[0] - from[0], to[1] - from[1]};
  const double a = Normalize2(u);
  for (int i = 1; i < simState.ballCount; ++i) {
    if (!BallOnTable(i)) continue;
    double d[2] = {opponentState.aiBallPositions[i][0] - from[0], opponentState.aiBallPositions[i][1] - from[1]};
    double g = u[0] * d[0] + u[1] * d[1];
    // Balls behind the start are ignored, while those up to one unit past the end still count.
    if (!(g > 0.0 && g <= a + 1.0)) continue;
    // Two units is the centre distance of touching balls, and the widening grows in proportion to
    // the distance travelled. With widen 1 on a leg of 40, a ball halfway along blocks within 2.5
    // units of the line, one at the end within 3.
    if (std::fabs(u[0] * d[1] - u[1] * d[0]) < g * widen / a + 2.0) {
      lastPathBlocker = i;
      return 1;
    }
  }
  return 0;
}

int RailPointOnCushion(const double point[2]) {
  const TableDims& t = tableState.tableGeometry;
  const double ax = std::fabs(point[0]), az = std::fabs(point[1]);
  // An exact comparison: the point must carry the very value of the end cushion's contact line,
  // one ball radius inside the table.
  if (az == t.tableHalfLength - 1.0 && ax < t.tableHalfWidth - t.cornerPocketOpening) return 1;
  // Here only z is tested, against the side and corner pocket openings, so the caller must supply
  // a point already on the long cushion's line.
  if (t.sidePocketOpening < az && az < t.tableHalfLength - t.cornerPocketOpening) return 1;
  return 0;
}

void TwoRailKickCandidates(int ball) {
  if (!BallOnTable(ball)) return;
  for (const CushionSequence& seq : kKickSequences) {
    // Must be set before the solver call below, which is picked by the first cushion alone.
    planState.kickSecondRail = seq.second;
    if (!TwoRailKickPoints[seq.first](ball)) continue;
    double p1[2] = {planState.kickPoint1[0], planState.kickPoint1[1]}, p2[2] = {planState.kickPoint2[0], planState.kickPoint2[1]};
    // The last leg goes to CorridorBlocked, because PathBlockedByBall would report the target
    // itself at the end of that leg.
    if (PathBlockedByBall(opponentState.aiBallPositions[0], p1, PATH_WIDEN) || PathBlockedByBall(p1, p2, PATH_WIDEN) ||
        CorridorBlocked(ball, p2, opponentState.aiBallPositions[ball], CORRIDOR_WIDTH))
      continue;
    CandidateShot* c = BeginKick(ball, CO_TWO_RAIL_KICK, seq);
    if (!c) return;
    CommitCandidate();
    for (double tip : kTwoRailTips)
      if (!AppendVariant(CO_TWO_RAIL_KICK, tip, 0.0)) return;
    // Works from the newest record, so it must run before another path adds one.
    AppendShiftedKick(p1, p2);
  }
}

void TwoRailKickCandidates(const int32_t* list, int count) {
  for (int i = 0; i < count; ++i)
    if (PassesTargetFilter(list[i])) TwoRailKickCandidates(list[i]);
}

void ThreeRailKickCandidates(int ball) {
  if (!BallOnTable(ball)) return;
  for (const CushionSequence& seq : kKickSequences) {
    planState.kickSecondRail = seq.second;
    if (!ThreeRailKickPoints[seq.first](ball)) continue;
    double p1[2] = {planState.kickPoint1[0], planState.kickPoint1[1]}, p2[2] = {planState.kickPoint2[0], planState.kickPoint2[1]};
    double p3[2] = {planState.kickPoint3[0], planState.kickPoint3[1]};
    if (PathBlockedByBall(opponentState.aiBallPositions[0], p1, PATH_WIDEN) || PathBlockedByBall(p1, p2, PATH_WIDEN) ||
        PathBlockedByBall(p2, p3, PATH_WIDEN) ||
        CorridorBlocked(ball, p3, opponentState.aiBallPositions[ball], CORRIDOR_WIDTH))
      continue;
    CandidateShot* c = BeginKick(ball, CO_THREE_RAIL_KICK, seq);
    if (!c) return;
    // The third cushion is filled in before the commit and before the variants repeat the record.
    c->thirdRail = seq.third;
    c->edgeA[0] = p3[0];
    c->edgeA[1] = p3[1];
    c->elevation = THREE_RAIL_ELEVATION;
    CommitCandidate();
    for (double tip : kThreeRailTips)
      if (!AppendVariant(CO_THREE_RAIL_KICK, tip, 0.0)) return;
    AppendShiftedKick(p1, p2);
  }
}

void ThreeRailKickCandidates(const int32_t* list, int count) {
  for (int i = 0; i < count; ++i)
    if (PassesTargetFilter(list[i])) ThreeRailKickCandidates(list[i]);
}

void KickPotCandidates(int ball, int pocket, const double window[2][2]) {
  KickPotsThrough(ball, pocket, window, nullptr);
}

void KickPotsForBall(int ball) {
  if (!(opponentState.coOptionWord & OPT_KICK_POT) || !BallOnTable(ball)) return;
  // A set bit closes that pocket for the ball, and its stored window is then not used.
  for (int pocket = 0; pocket < 6; ++pocket)
    if (!(planState.pocketBlockMask[ball] & (1u << pocket))) KickPotCandidates(ball, pocket, planState.ballPocketWindows[ball][pocket]);
}

void KickPotsForBall(const int32_t* list, int count) {
  // Zero and negative entries, which mark balls not to be played, are skipped before they can
  // index a table.
  for (int i = 0; i < count; ++i)
    if (list[i] > 0 && BallOnTable(list[i])) KickPotsForBall(list[i]);
}

// Sends the cue ball off a cushion into the target, which then drives a second ball into a pocket.
void KickCombinationCandidates(int target) {
  if (!(opponentState.coOptionWord & OPT_KICK_COMBO) || !BallOnTable(target)) return;
  const double* t = opponentState.aiBallPositions[target];
  for (int c = 1; c < simState.ballCount; ++c) {
    if (c == target || !BallOnTable(c)) continue;
    const double* b = opponentState.aiBallPositions[c];
    double toBall[2];
    UnitFromTo(t, b, toBall);
    for (int pocket = 0; pocket < 6; ++pocket) {
      // The second ball's window into the pocket means something only while the pocket is open.
      if (planState.pocketBlockMask[c] & (1u << pocket)) continue;
      double toPocket[2] = {opponentState.pocketCentres[pocket][0] - b[0], opponentState.pocketCentres[pocket][1] - b[1]};
      // The second ball cannot be driven backwards: a push along (1, 0) with the pocket at (-10,
      // 5) from it gives -10 and is skipped.
      if (toBall[0] * toPocket[0] + toBall[1] * toPocket[1] < 0.0) continue;
      double e1[2], e2[2], dir[2];
      if (GhostWindow(target, c, planState.ballPocketWindows[c][pocket], e1, e2, dir) != 0) continue;
      if (ClearPathWindow(target, c, e1, e2) != 0) continue;
      const double window[2][2] = {{e2[0], e2[1]}, {e1[0], e1[1]}};
      // The direction is passed on because the target heads for the second ball, not for the
      // pocket.
      KickPotsThrough(target, pocket, window, dir);
    }
  }
}
