// Clusters, table zones, the corridor test, bank geometry and the unfolded paths of two- and
// three-cushion kicks.
#include "opponent/clusters.h"

#include <cmath>

#include "core/motion.h"
#include "core/table_kind.h"
#include "core/vec_math.h"
#include "opponent/candidates.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

// The position in this list is also the slot number for BankMirrorWindow, so the two arrays must
// keep the same order.
const int bankRailOrder[4] = {CUSHION_NEG_X, CUSHION_POS_X, CUSHION_NEG_Z, CUSHION_POS_Z};

namespace {

constexpr int CUE_BALL = 0;
constexpr double CLUSTER_DISTANCE = 4.0;     // centre to centre
constexpr double CLUSTER_RAIL_MARGIN = 3.0;  // a pair nearer a cushion line counts as clustered
constexpr double NEAR_CUSHION = 3.0;
constexpr double NEAR_POCKET = 8.0;
constexpr double RACK_WEDGE_SLOPE = 0.58;    // tan of about 30 degrees
constexpr double RACK_WEDGE_HALF_WIDTH = 1.5;
// A squared cosine of 0.2 is an angle of about 63 degrees.
constexpr double CUE_SEND_MIN_COSINE_SQ = 0.2;
// Below this span the unfolded path runs almost parallel to an axis, and CrossLine would divide by
// nearly zero.
constexpr double KICK_MIN_SPAN = 0.001;
constexpr uint8_t SHOT_FLAG_NO_REDS = 0x10;

double W() { return tableState.tableGeometry.tableHalfWidth; }
double L() { return tableState.tableGeometry.tableHalfLength; }
bool OnTable(int ball) { return opponentState.aiBallPositions[ball][0] != PLAN_OFF_TABLE; }

uint8_t Max(uint8_t a, uint8_t b) { return a > b ? a : b; }

// A ball's own mark: 0 no neighbour, 1 exactly one and away from the cushions, 2 otherwise.
// excluded (or -1) is neither marked nor counted.
uint8_t OwnMark(int i, int excluded) {
  if (!OnTable(i) || i == excluded) return CLUSTER_ALONE;
  int rail = 0;
  const double r = NearestRailDistance(i, &rail);
  int neighbours = 0;
  // Counting starts at 1, so a cue ball lying close by does not make a cluster.
  for (int j = 1; j < simState.ballCount; ++j) {
    if (j == i || j == excluded || !OnTable(j)) continue;
    if (BallDistance(i, j) < CLUSTER_DISTANCE) ++neighbours;
  }
  if (neighbours == 0) return CLUSTER_ALONE;
  // One neighbour at a cushion distance of 5 makes a pair, while at a distance of 2 the ball
  // counts as packed. A ball with no neighbour has already returned, however near the cushion it
  // lies.
  return neighbours == 1 && r >= CLUSTER_RAIL_MARGIN ? CLUSTER_PAIR : CLUSTER_PACKED;
}

// Each ball takes the highest own mark among itself and its neighbours, so every ball of a
// group of three or more is marked clustered.
void MarkWithNeighbours(int excluded, uint8_t* marks) {
  uint8_t own[BALL_SLOTS] = {};
  // Own marks are completed in a separate pass, so a mark passes only to direct neighbours and the
  // result does not depend on ball order.
  for (int i = 1; i < simState.ballCount; ++i) own[i] = OwnMark(i, excluded);
  for (int i = 1; i < simState.ballCount; ++i) {
    marks[i] = own[i];
    if (own[i] == CLUSTER_ALONE) continue;
    for (int j = 1; j < simState.ballCount; ++j) {
      if (j == i || j == excluded || !OnTable(j)) continue;
      if (BallDistance(i, j) < CLUSTER_DISTANCE) marks[i] = Max(marks[i], own[j]);
    }
  }
}

// The limit of 32 keeps the shift within the width of the mask.
bool InGroup(int ball) { return ball < 32 && (opponentState.eightBallGroupMask >> ball) & 1u; }

// Where the line from a to t crosses a contact line: x = c when alongX, else z = c.
void CrossLine(const double* a, const double* t, bool alongX, double c, double* out) {
  // The fraction s is not limited to 0..1, so the crossing may lie beyond either point. The two
  // points must differ along the crossed axis. From (0, 0) to (10, 20) with x = 5, s is 0.5 and
  // the crossing is (5, 10).
  if (alongX) {
    const double s = (c - a[0]) / (t[0] - a[0]);
    out[0] = c;
    out[1] = a[1] + s * (t[1] - a[1]);
  } else {
    const double s = (c - a[1]) / (t[1] - a[1]);
    out[0] = a[0] + s * (t[0] - a[0]);
    out[1] = c;
  }
}

// A kick cushion as its contact line.
struct KickLine {
  bool longRail;  // x = value; else z = value
  double value;
};

// The lines lie one ball radius inside the cushions, where the centre of a touching ball is. Codes
// 2 and 3 are taken as the same long cushions as the two side codes.
KickLine LineOfCushion(int cushion) {
  switch (cushion) {
    case CUSHION_NEG_X:
    case 2:
      return {true, 1 - W()};
    case CUSHION_POS_X:
    case 3:
      return {true, W() - 1};
    case CUSHION_NEG_Z:
      return {false, 1 - L()};
    default:
      return {false, L() - 1};
  }
}

// The second cushion is always at right angles to the first. Which of the two it is comes from
// planState.kickSecondRail, so that must be set before any kick path is computed.
KickLine SecondLine(const KickLine& first) {
  if (first.longRail) return {false, planState.kickSecondRail == CUSHION_NEG_Z ? 1 - L() : L() - 1};
  return {true, planState.kickSecondRail == CUSHION_NEG_X ? 1 - W() : W() - 1};
}

// Reflects one coordinate and copies the other: in the line x = 24, a point at x = 10 goes to x =
// 38.
void MirrorIn(const KickLine& line, const double* p, double* out) {
  out[0] = p[0];
  out[1] = p[1];
  if (line.longRail) {
    out[0] = 2 * line.value - p[0];
  } else {
    out[1] = 2 * line.value - p[1];
  }
}

enum ContactRole { CONTACT_FIRST, CONTACT_MIDDLE, CONTACT_LAST };

// Rejects contacts in or near a pocket mouth, and those past the end of the cushion. The last
// contact may come within half an opening of a pocket, earlier ones only within a whole opening.
// The long cushions have a lower limit too, because of the side pocket at z = 0.
bool ContactUsable(const KickLine& line, const double* p, ContactRole role) {
  const TableDims& g = tableState.tableGeometry;
  const double co = g.cornerPocketOpening, so = g.sidePocketOpening;
  if (line.longRail) {
    const double z = std::fabs(p[1]);
    if (role == CONTACT_LAST) return so / 2 <= z && z <= L() - co / 2;
    return so <= z && z <= L() - co;
  }
  const double x = std::fabs(p[0]);
  if (role == CONTACT_LAST) return x <= W() - co / 2;
  return x <= W() - co;
}

// The unfolded path from the cue ball over `count` cushions to the ball.
int KickPoints(int ball, int firstCushion, int count) {
  if (!OnTable(ball) || !OnTable(CUE_BALL)) return 0;
  KickLine lines[3];
  lines[0] = LineOfCushion(firstCushion);
  lines[1] = SecondLine(lines[0]);
  // The third cushion faces the first, and since the table is centred on the origin its line is
  // the first one negated.
  lines[2] = {lines[0].longRail, -lines[0].value};
  // images[k]: the ball mirrored in cushions count-1 down to k.
  double images[4][2];
  images[count][0] = opponentState.aiBallPositions[ball][0];
  images[count][1] = opponentState.aiBallPositions[ball][1];
  // Works backwards from the real ball, so images[0] is the ball as seen through all the cushions
  // and images[k] as seen after k contacts.
  for (int k = count - 1; k >= 0; --k) MirrorIn(lines[k], images[k + 1], images[k]);
  const double* C = opponentState.aiBallPositions[CUE_BALL];
  if (std::fabs(images[0][0] - C[0]) < KICK_MIN_SPAN || std::fabs(images[0][1] - C[1]) < KICK_MIN_SPAN) return 0;
  double* points[3] = {planState.kickPoint1, planState.kickPoint2, planState.kickPoint3};
  const double* from = C;
  // Take lines x = 24 and then z = 49, cue ball (0, -20) and ball (8, 18). The images are (8, 80)
  // and (40, 80), so the path meets the first cushion at (24, 40) and the second at (20.4, 49).
  for (int k = 0; k < count; ++k) {
    // The path from the last contact towards the remaining unfolded image.
    CrossLine(from, images[k], lines[k].longRail, lines[k].value, points[k]);
    from = points[k];
  }
  // The points are already in planState at this stage, so callers may use them only when the
  // result is 1. A two-cushion path leaves kickPoint3 as it was.
  for (int k = 0; k < count; ++k) {
    const ContactRole role = k == 0 ? CONTACT_FIRST : k == count - 1 ? CONTACT_LAST : CONTACT_MIDDLE;
    if (!ContactUsable(lines[k], points[k], role)) return 0;
  }
  return 1;
}

// Fixing the cushion at compile time gives each function the plain signature that the pointer
// tables need.
template <int Cushion>
int TwoRail(int ball) {
  return KickPoints(ball, Cushion, 2);
}
template <int Cushion>
int ThreeRail(int ball) {
  return KickPoints(ball, Cushion, 3);
}

template <int Slot>
void MirrorWindow(int ball, int pocket, double* edgeA, double* edgeB) {
  double* p = opponentState.aiBallPositions[ball];
  // PocketWindowFromBall is given a ball number, not a position, so the ball is moved to its
  // mirror image for the call and must be put back afterwards. With W = 25, a ball at x = -10 goes
  // to -40 for slot 0.
  const double saved[2] = {p[0], p[1]};
  switch (Slot) {
    case 0:
      p[0] = -2 * W() - saved[0];
      break;
    case 1:
      p[0] = 2 * W() - saved[0];
      break;
    case 2:
      p[1] = -2 * L() - saved[1];
      break;
    default:
      p[1] = 2 * L() - saved[1];
      break;
  }
  const double image[2] = {p[0], p[1]};
  double a[2] = {0.0, 0.0}, b[2] = {0.0, 0.0};
  int rail = 0;
  PocketWindowFromBall(ball, pocket, a, b, &rail);
  p[0] = saved[0];
  p[1] = saved[1];
  // For each window edge, this is the cue-ball centre at contact: two radii behind the image,
  // opposite to the edge direction. The loop below reflects these points back onto the real table.
  double ghosts[2][2] = {{image[0] - 2 * a[0], image[1] - 2 * a[1]}, {image[0] - 2 * b[0], image[1] - 2 * b[1]}};
  for (double* g : ghosts) {
    if (Slot == 0) g[0] = -2 * W() - g[0];
    if (Slot == 1) g[0] = 2 * W() - g[0];
    if (Slot == 2) g[1] = -2 * L() - g[1];
    if (Slot == 3) g[1] = 2 * L() - g[1];
  }
  const double* C = opponentState.aiBallPositions[CUE_BALL];
  // The edges handed back are directions from the cue ball to the two contact positions, not
  // directions of the object ball.
  edgeA[0] = ghosts[0][0] - C[0];
  edgeA[1] = ghosts[0][1] - C[1];
  Normalize2(edgeA);
  edgeB[0] = ghosts[1][0] - C[0];
  edgeB[1] = ghosts[1][1] - C[1];
  Normalize2(edgeB);
}

// Records one bank in full. u is the unit direction in which the object ball leaves, S the point
// where it meets the cushion, and f the cosine between the two window edges.
void TakeBank(PotGeometry* into, double f, const double window[2][2], const double* u, int ball, int pocket,
              int rail, const double* S) {
  into->windowCosine = f;
  into->cueSecondEdge[0] = window[1][0];
  into->cueSecondEdge[1] = window[1][1];
  into->cueFirstEdge[0] = window[0][0];
  into->cueFirstEdge[1] = window[0][1];
  into->bisector[0] = window[0][0] + window[1][0];
  into->bisector[1] = window[0][1] + window[1][1];
  Normalize2(into->bisector);
  // The cut is measured between the middle of the cue-ball window and the object ball's path, so
  // the bisector has to be normalised first.
  into->cutCosine = Dot2(u, into->bisector);
  into->pocket = pocket;
  into->objectDir[0] = u[0];
  into->objectDir[1] = u[1];
  into->firstBall = ball;
  into->rail = rail;
  into->contactPoint[0] = S[0];
  into->contactPoint[1] = S[1];
}

}  // namespace

const BankMirrorWindowFn BankMirrorWindow[4] = {MirrorWindow<0>, MirrorWindow<1>, MirrorWindow<2>,
                                                MirrorWindow<3>};
// Indexed by cushion code. Entries 2 and 3 repeat 0 and 1, in line with LineOfCushion.
const KickPointsFn TwoRailKickPoints[6] = {TwoRail<0>, TwoRail<1>, TwoRail<0>, TwoRail<1>, TwoRail<4>, TwoRail<5>};
const KickPointsFn ThreeRailKickPoints[6] = {ThreeRail<0>, ThreeRail<1>, ThreeRail<0>,
                                             ThreeRail<1>, ThreeRail<4>, ThreeRail<5>};

void MarkClustersAll(uint8_t* marks) { MarkWithNeighbours(-1, marks); }

void MarkClustersExcept(int excluded, uint8_t* marks) { MarkWithNeighbours(excluded, marks); }

// Only the shooter's balls have own marks, but the neighbours counted for them come from both
// groups.
void MarkClustersGroup(uint8_t* marks) {
  uint8_t own[BALL_SLOTS] = {};
  for (int i = 1; i < simState.ballCount; ++i) {
    // All marks are cleared in this first pass because the second one can also raise balls outside
    // the group.
    marks[i] = CLUSTER_ALONE;
    if (InGroup(i)) own[i] = OwnMark(i, -1);
  }
  for (int i = 1; i < simState.ballCount; ++i) {
    if (!InGroup(i) || own[i] == CLUSTER_ALONE) continue;
    marks[i] = Max(marks[i], own[i]);
    for (int j = 1; j < simState.ballCount; ++j) {
      if (j == i || !OnTable(j) || BallDistance(i, j) >= CLUSTER_DISTANCE) continue;
      if (InGroup(j)) {
        marks[i] = Max(marks[i], own[j]);
      } else if (own[i] == CLUSTER_PACKED) {
        // A ball of the other group beside a clustered ball of the shooter's is only touched.
        marks[j] = Max(marks[j], CLUSTER_PAIR);
      }
    }
  }
}

// One pocket and cowboy match no case and leave marks untouched, so the caller has to initialise
// the array. The element for the cue ball is not written in any game.
void MarkClusters(int excluded, uint8_t* marks) {
  switch (simState.gameType) {
    case GAME_STRAIGHT_POOL:
    case GAME_BANK_POOL:
    case GAME_FIFTEEN_BALL:
    case GAME_BASIC_POCKET:
    case GAME_HONOLULU:
    case GAME_BOWLLIARDS:
    case GAME_CRIBBAGE:
      MarkClustersAll(marks);
      break;
    case GAME_EIGHT_BALL:
      MarkClustersGroup(marks);
      break;
    case GAME_SNOOKER:
      if (matchState.shotFlags & SHOT_FLAG_NO_REDS) {
        MarkClustersExcept(excluded, marks);
      } else {
        MarkClustersAll(marks);
      }
      break;
    default:
      if (simState.gameType >= GAME_NINE_BALL && simState.gameType <= GAME_THREE_BALL) MarkClustersExcept(excluded, marks);
      break;
  }
}

bool NearCushion(const double* p) {
  return p[0] > W() - NEAR_CUSHION || p[0] < NEAR_CUSHION - W() || std::fabs(p[1]) > L() - NEAR_CUSHION;
}

// Tests boxes and not circles: a ball must be within 8 of a long cushion, and also within 8 of an
// end or of the middle line z = 0.
bool NearPocket(const double* p) {
  if (!(p[0] > W() - NEAR_POCKET || p[0] < -W() + NEAR_POCKET)) return false;
  return p[1] > L() - NEAR_POCKET || p[1] < -L() + NEAR_POCKET || (-NEAR_POCKET < p[1] && p[1] < NEAR_POCKET);
}

uint8_t LengthZone(const double* p) {
  const double z = p[1];
  // Tested from the foot end down, so the first match decides. With L = 50 the limits are 37.5, 24
  // and -25; a ball at exactly -25 is in the head end, which agrees with BehindHeadString.
  if (z > 0.75 * L()) return ZONE_FOOT_END;
  if (z > 0.5 * L() - 1) return ZONE_FOOT_HALF;
  if (z > -0.5 * L()) return ZONE_MIDDLE;
  return ZONE_HEAD_END;
}

bool BesideRackArea(const double* p) {
  if (p[1] < L() / 2 - 2 || p[1] > L() / 2 + 9) return false;
  // The excluded wedge is 1.5 wide to each side at the apex and widens towards the foot: 5 beyond
  // the apex, a ball needs |x| of at least 4.4.
  return RACK_WEDGE_SLOPE * (p[1] - tableState.rackApexZ) <= std::fabs(p[0]) - RACK_WEDGE_HALF_WIDTH;
}

// Each ball on the table gets one length zone plus optional extra bits. Returns how many object
// balls are on the table; flags[0] is not written.
int BallZoneFlags(uint8_t* flags, int* besideRackCount) {
  int onTable = 0;
  *besideRackCount = 0;
  for (int b = 1; b < simState.ballCount; ++b) {
    if (!OnTable(b)) {
      flags[b] = ZONE_OFF_TABLE;
      continue;
    }
    ++onTable;
    const double* p = opponentState.aiBallPositions[b];
    uint8_t f = LengthZone(p);
    if (BesideRackArea(p)) {
      f |= ZONE_BESIDE_RACK;
      ++*besideRackCount;
    }
    // A ball in a corner is near a cushion as well, so the pocket test goes first and the two bits
    // are not set together.
    if (NearPocket(p)) {
      f |= ZONE_NEAR_POCKET;
    } else if (NearCushion(p)) {
      f |= ZONE_NEAR_CUSHION;
    }
    flags[b] = f;
  }
  return onTable;
}

// The corridor widens along the way: its half width is 2 at the start and width + 2 at the end.
// Over a length of 20 with width 1, a ball halfway blocks when it is less than 2.5 from the line.
int CorridorBlocked(int skip, const double* from, const double* to, double width) {
  double u[2] = {to[0] - from[0], to[1] - from[1]};
  const double a = Normalize2(u);
  // Coinciding end points count as a free path, which also avoids the division by a below.
  if (a == 0.0) return 0;
  for (int i = 1; i < simState.ballCount; ++i) {
    if (i == skip || !OnTable(i)) continue;
    const double d[2] = {opponentState.aiBallPositions[i][0] - from[0], opponentState.aiBallPositions[i][1] - from[1]};
    const double g = Dot2(u, d);
    // Balls behind the start do not count, but those up to two radii past the end do, since they
    // could still be touched there.
    if (!(g > 0 && g <= a + 2)) continue;
    if (std::fabs(d[0] * u[1] - d[1] * u[0]) < g * width / a + 2) {
      // This is the first blocker in ball order, not necessarily the nearest, and it keeps its old
      // value when the path is free.
      planState.corridorBlocker = i;
      return 1;
    }
  }
  return 0;
}

bool CueCanSend(int ball, const double* u) {
  const double* B = opponentState.aiBallPositions[ball];
  // The cue-ball centre at contact must itself fit on the table, which rules out directions that
  // need it inside a cushion.
  const double gx = B[0] - 2 * u[0], gz = B[1] - 2 * u[1];
  if (!(std::fabs(gx) <= W() - 1 && std::fabs(gz) <= L() - 1)) return false;
  const double o[2] = {B[0] - opponentState.aiBallPositions[CUE_BALL][0], B[1] - opponentState.aiBallPositions[CUE_BALL][1]};
  const double oo = Dot2(o, o);
  if (oo == 0.0) return false;
  const double r = Dot2(o, u);
  if (r < 0) return false;
  // The first term amounts to r >= 2, the point at which the cut reaches a right angle. It is the
  // stricter one when the balls are closer than about 4.47; at a distance of 4, r * r / oo must
  // reach 0.25.
  const double need = 4 / oo > CUE_SEND_MIN_COSINE_SQ ? 4 / oo : CUE_SEND_MIN_COSINE_SQ;
  return r * r / oo >= need;
}

// The cue ball must be level with the object ball or farther from the cushion, or it could not
// drive the ball there. The pockets accepted for one long cushion are those refused for the other.
bool BankIsPlausible(int ball, int pocket, int rail) {
  const double* cue = opponentState.aiBallPositions[CUE_BALL];
  const double* b = opponentState.aiBallPositions[ball];
  switch (rail) {
    case CUSHION_NEG_X:
      return cue[0] >= b[0] && (pocket == 1 || pocket == 3 || pocket == 5);
    case CUSHION_POS_X:
      return cue[0] <= b[0] && (pocket == 0 || pocket == 2 || pocket == 4);
    case CUSHION_NEG_Z:
      return cue[1] >= b[1] && pocket != 0 && pocket != 1;
    case CUSHION_POS_Z:
      return cue[1] <= b[1] && pocket != 2 && pocket != 3;
    default:
      return false;
  }
}

// Finds the point of equal angles by weighting each coordinate with the other's distance to the
// line. With the ball 10 away at x = 4 and the pocket 30 away at x = -20, S[0] is (30 * 4 - 10 *
// 20) / 40 = -2. S may be filled even when the result is false.
bool BankPointOnRail(int ball, double* S, int pocket, int rail) {
  const TableDims& g = tableState.tableGeometry;
  const double* B = opponentState.aiBallPositions[ball];
  const double* Tp = opponentState.pocketCentres[pocket];
  if (rail == CUSHION_NEG_Z || rail == CUSHION_POS_Z) {
    S[1] = rail == CUSHION_NEG_Z ? 1 - L() : L() - 1;
    const double den = 2 * S[1] - Tp[1] - B[1];
    if (den == 0.0) return false;
    S[0] = ((S[1] - Tp[1]) * B[0] + (S[1] - B[1]) * Tp[0]) / den;
    return std::fabs(S[0]) <= W() - g.cornerPocketOpening - 3;
  }
  if (rail != CUSHION_NEG_X && rail != CUSHION_POS_X) return false;
  S[0] = rail == CUSHION_NEG_X ? 1 - W() : W() - 1;
  const double den = 2 * S[0] - Tp[0] - B[0];
  if (den == 0.0) return false;
  S[1] = ((S[0] - Tp[0]) * B[1] + (S[0] - B[0]) * Tp[1]) / den;
  // Side pockets interrupt the long cushions, so contacts near the middle are refused as well as
  // those near the corners.
  if (std::fabs(S[1]) < g.sidePocketOpening + 1) return false;
  return std::fabs(S[1]) <= L() - g.cornerPocketOpening - 3;
}

// A bank off an end cushion into a side pocket must touch the half of the cushion across from that
// pocket.
bool SideBankAllowed(const double* S, int pocket) {
  if (pocket == POCKET_SIDE_NEG_X) return S[0] >= 0;
  if (pocket == POCKET_SIDE_POS_X) return S[0] <= 0;
  return true;
}

void BankWindow(int ball, int railSlot, int pocket, double window[2][2]) {
  const double saved[2] = {opponentState.aiBallPositions[ball][0], opponentState.aiBallPositions[ball][1]};
  double a[2], b[2];
  BankMirrorWindow[railSlot](ball, pocket, a, b);
  opponentState.aiBallPositions[ball][0] = saved[0];
  opponentState.aiBallPositions[ball][1] = saved[1];
  // Reflection exchanges left and right, so the two edges are stored in reverse order.
  window[0][0] = b[0];
  window[0][1] = b[1];
  window[1][0] = a[0];
  window[1][1] = a[1];
}

// Tries each pocket with each cushion and keeps the two widest windows; a smaller cosine means a
// wider window. Both results may lead to the same pocket by different cushions. NO_WINDOW is
// returned when no bank passes.
double BankGeometry(int ball, PotGeometry* best, PotGeometry* second) {
  best->windowCosine = NO_WINDOW;
  second->windowCosine = NO_WINDOW;
  if (!OnTable(ball) || !OnTable(CUE_BALL)) return NO_WINDOW;
  // The cue ball's way to the object ball is the same for each bank, so one test before the loops
  // is enough.
  if (CorridorBlocked(ball, opponentState.aiBallPositions[CUE_BALL], opponentState.aiBallPositions[ball], 1.0)) return NO_WINDOW;
  for (int pocket = 0; pocket < POCKET_COUNT; ++pocket) {
    for (int j = 0; j < 4; ++j) {
      const int rail = bankRailOrder[j];
      double S[2];
      if (!BankIsPlausible(ball, pocket, rail) || !BankPointOnRail(ball, S, pocket, rail)) continue;
      const bool endRail = rail == CUSHION_NEG_Z || rail == CUSHION_POS_Z;
      if (endRail && !SideBankAllowed(S, pocket)) continue;
      if (CorridorBlocked(ball, opponentState.aiBallPositions[ball], S, 0.1)) continue;
      if (CorridorBlocked(ball, S, opponentState.pocketCentres[pocket], tableState.tableGeometry.pocketRadius / 2)) continue;
      double u[2] = {S[0] - opponentState.aiBallPositions[ball][0], S[1] - opponentState.aiBallPositions[ball][1]};
      Normalize2(u);
      if (!CueCanSend(ball, u)) continue;
      double w[2][2];
      // Passes the slot j and not the cushion code, as BankMirrorWindow is ordered by
      // bankRailOrder.
      BankWindow(ball, j, pocket, w);
      const double f = Dot2(w[0], w[1]);
      if (f < best->windowCosine) {
        // The old best has to move down before TakeBank overwrites it. On a tie the earlier bank
        // stays best and the new one can only become second.
        if (best->windowCosine != NO_WINDOW) *second = *best;
        TakeBank(best, f, w, u, ball, pocket, rail, S);
      } else if (f < second->windowCosine) {
        TakeBank(second, f, w, u, ball, pocket, rail, S);
      }
    }
  }
  return best->windowCosine;
}
