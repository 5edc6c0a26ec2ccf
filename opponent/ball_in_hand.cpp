// Ball-in-hand placement: the cue-ball spots proposed to the search.
#include "opponent/ball_in_hand.h"

#include <cmath>

#include "core/motion.h"
#include "core/table_kind.h"
#include "core/vec_math.h"
#include "opponent/opponent_services.h"
#include "opponent/pocketability.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"
#include "opponent/opponent_local.h"

namespace {
constexpr double HALF_ROOT_TWO = 0.707106781;
}  // namespace

// The spots lie on or behind the head string, at most a third of the half width from its middle.
// The last two use d on both axes, which puts them on the 45 degree diagonals at that same
// distance: a half width of 24 gives d = 5.66 and a distance of 8.
void ComputePresetCueSpots() {
  const double w = tableState.tableGeometry.tableHalfWidth;
  const double h = -tableState.tableGeometry.tableHalfLength / 2.0;
  const double d = HALF_ROOT_TWO * w / 3.0;
  const double spots[PRESET_CUE_SPOT_COUNT][2] = {
      {0.0, h},           {w / 3.0, h},          {-w / 3.0, h},         {0.0, h - w / 6.0},
      {0.0, h - w / 3.0}, {w / 6.0, h},          {-w / 6.0, h},         {w / 6.0, h - w / 4.0},
      {-w / 6.0, h - w / 4.0}, {d, h - d},       {-d, h - d}};
  for (int i = 0; i < PRESET_CUE_SPOT_COUNT; ++i) {
    planState.presetCueSpots[i][0] = spots[i][0];
    planState.presetCueSpots[i][1] = spots[i][1];
  }
}

namespace {

constexpr uint8_t SHOT_FLAG_IN_HAND = 0x02;
constexpr uint8_t SHOT_FLAG_COLOUR_TO_PLAY = 0x08;
constexpr uint8_t SHOT_FLAG_COLOURS_STAGE = 0x10;
constexpr double MIN_TRAVEL = 2.0;
constexpr double MIN_SPOT_DISTANCE = 2.5;
constexpr double MAX_SPOT_DISTANCE = 8.0;
constexpr double SPOT_CUSHION_MARGIN = 1.05;
// This is a squared distance, so a ball centre must be about 2.24 from a spot. Lengths are in ball
// radii, so touching balls are 2 apart.
constexpr double CROWDED_DISTANCE_SQUARED = 5.0;
constexpr double MIN_D_TARGET_DISTANCE = 6.0;
constexpr double SPOT_ROTATION = 0.17453292522222222;  // 10 degrees
constexpr double NO_RESULT = 1000.0;
constexpr uint8_t ALL_POCKETS_CLOSED = 63;
constexpr double OFF_TABLE_ORDER = -999999.0;

// Unit vectors 30 degrees apart. When the cue ball must stay behind the head string, only the five
// with a negative second component get past HeadStringBlocksDirection.
const double kFallbackDirections[12][2] = {
    {0.0, 1.0},           {1.0, 0.0},           {0.0, -1.0},          {-1.0, 0.0},
    {0.5, 0.866025403},   {0.5, -0.866025403},  {-0.5, 0.866025403},  {-0.5, -0.866025403},
    {0.866025403, 0.5},   {0.866025403, -0.5},  {-0.866025403, 0.5},  {-0.866025403, -0.5},
};

bool BehindHeadStringRequired() { return (matchState.shotFlags & SHOT_FLAG_BEHIND_HEAD_STRING) != 0; }

// The first coordinate alone carries the off-table mark.
bool OnTable(int ball) { return opponentState.aiBallPositions[ball][0] != PLAN_OFF_TABLE; }

bool BallBehindHeadString(int ball) {
  return opponentState.aiBallPositions[ball][1] <= -tableState.tableGeometry.tableHalfLength / 2.0;
}

// A set bit in pocketBlockMask means that pocket is closed to the ball, so the clear bits are
// counted.
int OpenPocketCount(int ball) {
  int n = 0;
  for (int p = 0; p < 6; ++p)
    if (!(planState.pocketBlockMask[ball] & (1u << p))) ++n;
  return n;
}

void AppendSpot(double x, double z) {
  // Spots beyond the capacity are dropped without notice, so callers should add the ones that
  // matter most first.
  if (planState.ballInHandSpotCount >= BALL_IN_HAND_SPOT_CAPACITY) return;
  planState.ballInHandSpots[planState.ballInHandSpotCount][0] = x;
  planState.ballInHandSpots[planState.ballInHandSpotCount][1] = z;
  ++planState.ballInHandSpotCount;
}

// Replaces the whole list with the cue ball's present place. Index 2 of pos is the table's long
// axis, which is index 1 in the planning positions.
void CueBallSpotOnly() {
  planState.ballInHandSpotCount = 0;
  AppendSpot(simState.balls[0].pos[0], simState.balls[0].pos[2]);
}

// The ball's open pockets, nearest first (ties keep pocket order).
int OpenPocketsByDistance(int ball, int* pockets) {
  int n = 0;
  double dist[6];
  for (int p = 0; p < 6; ++p) {
    if (planState.pocketBlockMask[ball] & (1u << p)) continue;
    double d = BallPocketDistance(ball, p);
    int at = n;
    // Insertion sort: pocket 0 at distance 30 followed by pocket 4 at 10 ends as 4, 0. The strict
    // comparison is what keeps ties in pocket order.
    while (at > 0 && dist[at - 1] > d) {
      dist[at] = dist[at - 1];
      pockets[at] = pockets[at - 1];
      --at;
    }
    dist[at] = d;
    pockets[at] = p;
    ++n;
  }
  return n;
}

// The direction runs from the object ball to the cue ball. Behind the head string means a smaller
// second coordinate, so a direction that is level or points up the table cannot lead there.
bool HeadStringBlocksDirection(const double* d) { return BehindHeadStringRequired() && d[1] >= 0.0; }

int LowestBallOnTable() {
  for (int b = 1; b < simState.ballCount; ++b)
    if (OnTable(b)) return b;
  return 0;
}

bool SpotCrowded(const double* spot) {
  for (int b = 1; b < simState.ballCount; ++b) {
    if (!OnTable(b)) continue;
    double dx = opponentState.aiBallPositions[b][0] - spot[0], dz = opponentState.aiBallPositions[b][1] - spot[1];
    if (dx * dx + dz * dz < CROWDED_DISTANCE_SQUARED) return true;
  }
  return false;
}

void GeneralPlacement() {
  const double half = tableState.tableGeometry.tableHalfLength / 2.0;
  int order[23];
  double key[23];
  int n = 0;
  for (int b = 1; b < simState.ballCount; ++b) {
    // The key is the distance in front of the head string. Balls off the table get a key so low
    // that they sort last.
    double k = OnTable(b) ? opponentState.aiBallPositions[b][1] + half : OFF_TABLE_ORDER;
    int at = n;
    while (at > 0 && key[at - 1] < k) {
      key[at] = key[at - 1];
      order[at] = order[at - 1];
      --at;
    }
    key[at] = k;
    order[at] = b;
    ++n;
  }
  // Each qualifying ball in turn replaces the list, so the last one's spots remain.
  int target = 0;
  // The order runs from the far end towards the head string, so the last match is the open ball
  // closest in front of it. With half = 25, balls at 10 and -20 have keys 35 and 5, and the ball
  // at -20 is chosen.
  for (int i = 0; i < n; ++i) {
    int b = order[i];
    if (OnTable(b) && opponentState.aiBallPositions[b][1] > -half && (planState.pocketBlockMask[b] & ALL_POCKETS_CLOSED) != ALL_POCKETS_CLOSED)
      target = b;
  }
  planState.ballInHandSpotCount = 0;
  if (target) InHandSpotsForPots(target);
}

void EightBallPlacement() {
  // Under these rules the spots do not depend on a target ball: the uncrowded preset ones are
  // offered as they are.
  if (rulesState.eightBallRules == RULES_PUB) {
    planState.ballInHandSpotCount = 0;
    for (const double* spot : planState.presetCueSpots)
      if (!SpotCrowded(spot)) AppendSpot(spot[0], spot[1]);
    return;
  }
  uint32_t mask = 0xFEFE;
  // lowGroupOwner is a player number plus one, with 0 for an open table.
  if (matchState.lowGroupOwner != 0)
    mask = matchState.lowGroupOwner == matchState.currentPlayer + 1 ? 0x00FE : 0xFE00;
  auto playable = [&](int b) {
    return OnTable(b) && (mask & (1u << b)) && !(BehindHeadStringRequired() && BallBehindHeadString(b));
  };
  int target = 0, most = 0;
  bool anyOfMask = false;
  for (int b = 1; b < simState.ballCount && b < 16; ++b) {
    if (OnTable(b) && (mask & (1u << b))) anyOfMask = true;
    if (!playable(b)) continue;
    int open = OpenPocketCount(b);
    // The strict comparison gives a tie to the lowest number, and a ball with no open pocket never
    // becomes the target here.
    if (open > most) {
      most = open;
      target = b;
    }
  }
  // The 8 is chosen only when no ball of the mask is left on the table, not when the remaining
  // ones are merely unplayable.
  if (!target && !anyOfMask) target = 8;
  if (!target) {
    // What can still be playable now has all its pockets closed. The highest such number is taken,
    // and InHandSpotsForPots then uses its fallback directions.
    for (int b = 1; b < simState.ballCount && b < 16; ++b)
      if (playable(b)) target = b;
  }
  planState.ballInHandSpotCount = 0;
  if (target) InHandSpotsForPots(target);
}

int NineBallMoneyBall() {
  switch (simState.gameType) {
    case GAME_NINE_BALL: return 9;
    case GAME_TEN_BALL: return 10;
    case GAME_SIX_BALL: return 6;
    // In rotation the money ball is the highest number still up. The default of 0, which
    // three-ball gets, means no combination spots.
    case GAME_ROTATION: {
      int highest = 1;
      for (int b = 1; b < simState.ballCount; ++b)
        if (OnTable(b)) highest = b;
      return highest;
    }
    default: return 0;
  }
}

void NineBallPlacement() {
  const int target = LowestBallOnTable();
  const int money = NineBallMoneyBall();
  planState.ballInHandSpotCount = 0;
  if (!target) return;
  if (money && money != target) {
    // The combination spots go in first, so comboSpotCount marks them as the leading entries of
    // the list. Swapping the two calls would break that.
    InHandSpotsForCombination(money);
    planState.comboSpotCount = planState.ballInHandSpotCount;
  }
  InHandSpotsForPots(target);
}

// The score is the cosine of a pot window, so lower is better: a 20 degree window scores 0.94 and
// a 10 degree one 0.985. A spot of -1 means none was found.
struct DSpotChoice {
  double score = NO_RESULT;
  int spot = -1;
};

// Best and second-best direct pots over the targets from the collected D spots; 1 when a best
// exists.
int BestDSpotsForPots(const int* targets, int count, DSpotChoice* best, DSpotChoice* second) {
  // The planning position of the cue ball is borrowed to try each spot and put back at the end. An
  // early return from the loops would leave it on a trial spot.
  const double cue[2] = {opponentState.aiBallPositions[0][0], opponentState.aiBallPositions[0][1]};
  for (int s = 0; s < planState.ballInHandSpotCount; ++s) {
    opponentState.aiBallPositions[0][0] = planState.ballInHandSpots[s][0];
    opponentState.aiBallPositions[0][1] = planState.ballInHandSpots[s][1];
    for (int i = 0; i < count; ++i) {
      const int t = targets[i];
      if (!OnTable(t) || !(BallDistance(0, t) > MIN_D_TARGET_DISTANCE)) continue;
      PotGeometry first{}, next{};
      RankDirectPots(t, &first, &next);
      if (first.windowCosine < best->score) {
        // The old best moves down to second place. The runner-up pot from the same spot may then
        // replace it, so both choices can name one spot, which KeepBestDSpots allows for.
        if (best->spot >= 0) *second = *best;
        best->score = first.windowCosine;
        best->spot = s;
      } else if (first.windowCosine < second->score) {
        second->score = first.windowCosine;
        second->spot = s;
      }
      if (next.windowCosine < second->score) {
        second->score = next.windowCosine;
        second->spot = s;
      }
    }
  }
  opponentState.aiBallPositions[0][0] = cue[0];
  opponentState.aiBallPositions[0][1] = cue[1];
  return best->spot >= 0;
}

// The spot with the widest clear view of a target more than 6 radii away; -1 when none.
int BestDSpotForView(const int* targets, int count) {
  const double cue[2] = {opponentState.aiBallPositions[0][0], opponentState.aiBallPositions[0][1]};
  double widest = NO_RESULT;
  int found = -1;
  for (int s = 0; s < planState.ballInHandSpotCount; ++s) {
    opponentState.aiBallPositions[0][0] = planState.ballInHandSpots[s][0];
    opponentState.aiBallPositions[0][1] = planState.ballInHandSpots[s][1];
    for (int i = 0; i < count; ++i) {
      const int t = targets[i];
      if (!OnTable(t) || !(BallDistance(0, t) > MIN_D_TARGET_DISTANCE)) continue;
      double e1[2], e2[2];
      if (TangentWindow(0, t, e1, e2) != 0) continue;
      // The dot product of the two edge directions falls as the window opens, so the smallest
      // value is the widest view.
      double c = e1[0] * e2[0] + e1[1] * e2[1];
      if (c < widest) {
        widest = c;
        found = s;
      }
    }
  }
  opponentState.aiBallPositions[0][0] = cue[0];
  opponentState.aiBallPositions[0][1] = cue[1];
  return found;
}

// Keeps only the best spot and, when it is another spot, the second's.
void KeepBestDSpots(const DSpotChoice& best, const DSpotChoice& second) {
  // The spots are copied out before the count is reset, because AppendSpot writes over the same
  // array. best.spot must be a real index here.
  double keep[2][2] = {{planState.ballInHandSpots[best.spot][0], planState.ballInHandSpots[best.spot][1]}, {0.0, 0.0}};
  int n = 1;
  if (second.spot >= 0 && second.spot != best.spot) {
    keep[1][0] = planState.ballInHandSpots[second.spot][0];
    keep[1][1] = planState.ballInHandSpots[second.spot][1];
    n = 2;
  }
  planState.ballInHandSpotCount = 0;
  for (int i = 0; i < n; ++i) AppendSpot(keep[i][0], keep[i][1]);
}

void SnookerPlacement() {
  int targets[21];
  int count = 0;
  // Zero means the cue ball is snookered or each D spot is crowded; both cases go on to the second
  // half of the function.
  if (CollectDSpots(1) > 0) {
    // The stage picks the targets: the lowest ball left, the colours 1 to 6, or the reds 7 to 21.
    // Balls off the table are skipped later by the scoring functions.
    const uint8_t flags = matchState.shotFlags;
    if (flags & SHOT_FLAG_COLOURS_STAGE) {
      int lowest = LowestBallOnTable();
      if (lowest) targets[count++] = lowest;
    } else if (flags & SHOT_FLAG_COLOUR_TO_PLAY) {
      for (int b = 1; b <= 6 && b < simState.ballCount; ++b) targets[count++] = b;
    } else {
      for (int b = 7; b <= 21 && b < simState.ballCount; ++b) targets[count++] = b;
    }
    DSpotChoice best, second;
    if (BestDSpotsForPots(targets, count, &best, &second)) {
      KeepBestDSpots(best, second);
      return;
    }
    int view = BestDSpotForView(targets, count);
    // If no target can be seen either, the collected spots all stay for the search to try.
    if (view >= 0) {
      double x = planState.ballInHandSpots[view][0], z = planState.ballInHandSpots[view][1];
      planState.ballInHandSpotCount = 0;
      AppendSpot(x, z);
    }
    return;
  }
  double spot[2];
  // Zero from FindCueSpotInD means that spot has been filled in, and it becomes the only proposal.
  if (FindCueSpotInD(spot) == 0) {
    planState.ballInHandSpotCount = 0;
    AppendSpot(spot[0], spot[1]);
    return;
  }
  // Collects the D spots again without the snooker test, which may have emptied the list. count is
  // still 0, as the branch that fills it has returned.
  CollectDSpots(0);
  for (int b = 1; b <= 6 && b < simState.ballCount; ++b) targets[count++] = b;
  DSpotChoice best, second;
  if (BestDSpotsForPots(targets, count, &best, &second)) {
    KeepBestDSpots(best, second);
  } else if (planState.ballInHandSpotCount > 1) {
    // With no pot from any spot only the first one is kept.
    planState.ballInHandSpotCount = 1;
  }
}

}  // namespace

// Places the cue ball along direction, which must have unit length because t is used as a
// distance. A direction that fails a test adds nothing, so callers can try several without
// checking.
void TryInHandSpot(int ball, const double direction[2]) {
  const double* d = direction;
  const double a = TravelToObstacle(ball, d);
  if (a < MIN_TRAVEL) return;
  double t = a < MAX_SPOT_DISTANCE ? a : MAX_SPOT_DISTANCE;
  if (BehindHeadStringRequired()) {
    const double e = opponentState.aiBallPositions[ball][1] + tableState.tableGeometry.tableHalfLength / 2.0;
    if (e < 0.0 || !(d[1] < 0.0)) return;
    // c is the distance along the direction to the head string, and a line blocked before that is
    // given up. A ball 3 in front, tried straight back with 20 free, gives t = 8; a ball 12 in
    // front gives t = 12, right on the string.
    const double c = e / (-d[1]);
    if (c > a) return;
    t = c >= MAX_SPOT_DISTANCE ? c : (a < MAX_SPOT_DISTANCE ? a : MAX_SPOT_DISTANCE);
  }
  if (t < MIN_SPOT_DISTANCE) {
    // A spot this close would overlap whatever stopped the travel short.
    if (a < MIN_SPOT_DISTANCE) return;
    t = MIN_SPOT_DISTANCE;
  }
  const double x = opponentState.aiBallPositions[ball][0] + t * d[0];
  const double z = opponentState.aiBallPositions[ball][1] + t * d[1];
  // The margin is a little over one radius, so the cue ball does not touch a cushion: a half width
  // of 25 allows 23.95 to either side.
  const double w = tableState.tableGeometry.tableHalfWidth - SPOT_CUSHION_MARGIN;
  const double l = tableState.tableGeometry.tableHalfLength - SPOT_CUSHION_MARGIN;
  if (x < -w || x > w || z < -l || z > l) return;
  AppendSpot(x, z);
}

void InHandSpotsForPots(int ball) {
  if (ball <= 0 || ball >= simState.ballCount || !OnTable(ball)) return;
  int pockets[6];
  const int n = OpenPocketsByDistance(ball, pockets);
  const double ca = std::cos(SPOT_ROTATION), sa = std::sin(SPOT_ROTATION);
  for (int i = 0; i < n; ++i) {
    const double (*w)[2] = planState.ballPocketWindows[ball][pockets[i]];
    // The middle of the pocket window, reversed, points from the ball away from the pocket, which
    // is where the cue ball stands for a straight pot. Averaging two unit vectors shortens the
    // result, so it is normalized before use.
    double q[2] = {-(w[0][0] + w[1][0]) / 2.0, -(w[0][1] + w[1][1]) / 2.0};
    if (HeadStringBlocksDirection(q)) continue;
    Normalize2(q);
    TryInHandSpot(ball, q);
    // Turns the straight line by 10 degrees one way, and further down the other way, to offer
    // slightly cut pots. A straight line of (0, -1) becomes (-0.174, -0.985) here.
    double one[2] = {q[0] * ca + q[1] * sa, q[1] * ca - q[0] * sa};
    if (HeadStringBlocksDirection(one)) continue;
    TryInHandSpot(ball, one);
    double other[2] = {q[0] * ca - q[1] * sa, q[1] * ca + q[0] * sa};
    if (!HeadStringBlocksDirection(other)) TryInHandSpot(ball, other);
  }
  // The whole list is tested, not just what this call added, so combination spots already in it
  // also keep the fallback from running.
  if (planState.ballInHandSpotCount == 0) {
    for (const double* d : kFallbackDirections)
      if (!HeadStringBlocksDirection(d)) TryInHandSpot(ball, d);
  }
}

void InHandSpotsForCombination(int moneyBall) {
  const int target = LowestBallOnTable();
  // There is no combination when the money ball is itself the lowest ball or is no longer on the
  // table.
  if (!target || moneyBall <= 0 || moneyBall >= simState.ballCount || moneyBall == target || !OnTable(moneyBall)) return;
  int pockets[6];
  const int n = OpenPocketsByDistance(moneyBall, pockets);
  for (int i = 0; i < n; ++i) {
    double e1[2], e2[2], dir[2];
    // The window is for the lowest ball driving the money ball into this pocket; a nonzero result
    // skips the pocket. The spots are therefore set behind the lowest ball, the one struck first.
    if (GhostWindow(target, moneyBall, planState.ballPocketWindows[moneyBall][pockets[i]], e1, e2, dir) != 0) continue;
    double q[2] = {-(e1[0] + e2[0]) / 2.0, -(e1[1] + e2[1]) / 2.0};
    if (HeadStringBlocksDirection(q)) continue;
    Normalize2(q);
    TryInHandSpot(target, q);
  }
}

int CollectDSpots(int snookerTest) {
  planState.ballInHandSpotCount = 0;
  // The list has already been emptied, so a snookered cue ball leaves no spots behind.
  if (snookerTest && IsSnookered()) return 0;
  for (const double* spot : opponentState.dSpots)
    if (!SpotCrowded(spot)) AppendSpot(spot[0], spot[1]);
  return planState.ballInHandSpotCount;
}

void GenerateBallInHandSpots() {
  // Cleared first because only NineBallPlacement sets it; a count from an earlier call would
  // otherwise survive in the other games.
  planState.comboSpotCount = 0;
  if (!(matchState.shotFlags & SHOT_FLAG_IN_HAND)) {
    CueBallSpotOnly();
    return;
  }
  switch (simState.gameType) {
    case GAME_EIGHT_BALL: EightBallPlacement(); break;
    case GAME_NINE_BALL:
    case GAME_ROTATION:
    case GAME_TEN_BALL:
    case GAME_SIX_BALL:
    case GAME_THREE_BALL: NineBallPlacement(); break;
    case GAME_SNOOKER: SnookerPlacement(); break;
    case GAME_STRAIGHT_POOL:
    case GAME_BANK_POOL:
    case GAME_FIFTEEN_BALL:
    case GAME_BASIC_POCKET:
    case GAME_HONOLULU:
    case GAME_BOWLLIARDS:
    case GAME_CRIBBAGE: GeneralPlacement(); break;
    default: planState.ballInHandSpotCount = 0; break;  // no placement of its own: where the cue ball lies
  }
  // Ensures at least one spot for the search. The cue ball's own place is no combination spot,
  // hence the reset of the count.
  if (planState.ballInHandSpotCount == 0) {
    CueBallSpotOnly();
    planState.comboSpotCount = 0;
  }
  if (planState.comboSpotCount > planState.ballInHandSpotCount) planState.comboSpotCount = planState.ballInHandSpotCount;
}
