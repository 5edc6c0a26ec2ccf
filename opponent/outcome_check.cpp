// The simulated outcome check: whether a simulated candidate went as planned by the game's
// rules, the fixed scores of the candidates that are not assessed, the per-game counts of
// balls still needed, and the planning-position helpers shared by the assessors.
#include <cmath>
#include <cstdint>

#include "core/core.h"
#include "opponent/assess.h"
#include "opponent/candidates.h"
#include "opponent/planning_table.h"
#include "opponent/pocketability.h"
#include "opponent/simulate.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"
#include "opponent/opponent_local.h"

namespace {

// Judges a simulated shot from what the simulation left in planState: the pocketed mask, the
// pocket of each ball, the first ball hit, and the off-table and rail flags. CheckSimulatedOutcome
// applies the current game's rules to these and returns a verdict, while ScorePlainHit and
// ScoreFailedRailKick write assessScore and assessSecondary, and CountBallsNeeded fills the two
// ball counts. Presence on the table is read from aiBallPositions, so those must be loaded first.
// In the masks ball n is bit n, and ball 0 is the cue ball.
constexpr uint32_t GROUP_OPEN = 0xFEFE;
// Bits 1 to 7 here and bits 9 to 15 in GROUP_HIGH; GROUP_OPEN is the union of the two. None of the
// three holds bit 8, so the eight never counts as a group ball.
constexpr uint32_t GROUP_LOW = 0x00FE;
constexpr uint32_t GROUP_HIGH = 0xFE00;
constexpr int EIGHT = 8;
constexpr int SNOOKER_FIRST_RED = 7;
constexpr int SNOOKER_LAST_RED = 21;
constexpr double SPOT_NUDGE = 1.0 / 65536.0;
constexpr int RESPOT_MOVES_MAX = 256;
constexpr int SNOOKER_LAYOUT = GAME_SNOOKER;
constexpr int STRAIGHT_POOL_COUNT_CAP = 5;
constexpr int RACE_TARGET = 61;

// The range test comes first because shifting a 32-bit value by 32 or more, or by a negative
// count, is undefined.
bool Pocketed(int b) { return b >= 0 && b < 32 && (planState.simPocketedMask & (1u << b)); }
// The x slot alone carries the off-table mark. There is no bounds check, so callers keep b below
// BALL_SLOTS.
bool OnTable(int b) { return opponentState.aiBallPositions[b][0] != PLAN_OFF_TABLE; }

// Both ends are inclusive. Slots at or beyond ballCount are skipped, so a range wider than the
// rack in play is harmless.
int CountOnTable(int first, int last) {
  int n = 0;
  for (int b = first; b <= last && b < BALL_SLOTS; ++b)
    if (b < simState.ballCount && OnTable(b)) ++n;
  return n;
}

// The pocket test: the target went into the candidate's pocket.
SimOutcome PotTest(int target, int pocket) {
  return Pocketed(target) && planState.simPocketOfBall[target] == pocket ? SIM_POT_MADE : SIM_REJECTED;
}
// Used when nothing dropped: the shot then stands only if a rail was reached after contact, and it
// counts as a legal shot without a pot.
SimOutcome RailTest() { return planState.simRailAfterContactF ? SIM_NO_POT : SIM_REJECTED; }

// True only if the group was gone before the shot. A ball that drops during the simulation still
// counts as present, so sinking the last group ball together with the eight does not pass as a
// finished group.
bool GroupCleared(uint32_t mask) {
  return (planState.simPocketedMask & mask) == 0 && (PlanningOnTableMask() & mask) == 0;
}

// Relies on the caller having rejected scratches, misses, wrong first contacts and balls off the
// table. The group state splits the rules: once the group is gone the eight must be hit first and
// may drop only in the called pocket; before that, dropping it rejects the shot.
SimOutcome EightBallCheck(const CandidateShot& c) {
  const uint32_t mask = EightBallGroupMask();
  const int first = planState.simFirstBall;
  if (GroupCleared(mask)) {
    if (first != EIGHT) return SIM_REJECTED;
    if (Pocketed(EIGHT)) return planState.simPocketOfBall[EIGHT] == c.pocket ? SIM_POT_MADE : SIM_REJECTED;
    return RailTest();
  }
  if (Pocketed(EIGHT)) return SIM_REJECTED;
  // The eight itself fails both comparisons, so a player with an assigned group may not hit it
  // first while group balls remain.
  if (mask == GROUP_LOW && first >= EIGHT) return SIM_REJECTED;
  if (mask == GROUP_HIGH && first <= EIGHT) return SIM_REJECTED;
  return planState.simPocketedMask ? PotTest(CandidateTargetBall(&c), c.pocket) : RailTest();
}

// Takes values in player order and stores them in shooter order. With player 1 at the table, (3,
// 5) becomes shooter 5, opponent 3.
void SwapForShooter(int forPlayer0, int forPlayer1) {
  const bool second = matchState.currentPlayer == 1;
  opponentState.ballsNeededShooter = second ? forPlayer1 : forPlayer0;
  opponentState.ballsNeededOpponent = second ? forPlayer0 : forPlayer1;
}

// The ball being placed is left out, since its own old position must not block its new one.
bool OverlapsAny(const double spot[2], int ball) {
  for (int b = 0; b < simState.ballCount && b < BALL_SLOTS; ++b)
    if (b != ball && OnTable(b) && SpotClearance(spot, b) != 0.0) return true;
  return false;
}

}  // namespace

// The ball meant to drop: the second ball for combinations and billiards, the object ball
// otherwise. The two range tests depend on the order of the CO_ values, so a type inserted inside
// a range takes on its meaning. A null candidate gives 0.
int CandidateTargetBall(const CandidateShot* c) {
  if (!c) return 0;
  const int t = c->type;
  if ((t >= CO_COMBO && t <= CO_COMBO_DRAW) || (t >= CO_BILLIARD && t <= CO_BILLIARD_DRAW)) return c->secondBall;
  return c->objectBall;
}

bool IsSafetyType(int type) { return type == CO_SAFETY_CUT || type == CO_SAFETY_RAIL_FIRST || type == CO_SAFETY_FULL; }

// Bit 0 is set while the cue ball is on the table, so callers mask out the balls they do not mean.
uint32_t PlanningOnTableMask() {
  uint32_t m = 0;
  for (int b = 0; b < simState.ballCount && b < BALL_SLOTS; ++b)
    if (OnTable(b)) m |= 1u << b;
  return m;
}

// lowGroupOwner is 0 while the table is open and otherwise the player index plus one. With owner
// 2, player 1 gets GROUP_LOW and player 0 gets GROUP_HIGH.
uint32_t EightBallGroupMask() {
  if (matchState.lowGroupOwner == 0) return GROUP_OPEN;
  return matchState.lowGroupOwner == matchState.currentPlayer + 1 ? GROUP_LOW : GROUP_HIGH;
}

// Each game first rejects its fouls, then asks for the target in the candidate's pocket if
// something dropped, or for a rail if nothing did. The exceptions are push-outs, the cribbage hit
// types and snooker. Without a current candidate the result is a rejection.
SimOutcome CheckSimulatedOutcome() {
  const CandidateShot* cp = opponentState.currentCandidate;
  if (!cp) return SIM_REJECTED;
  const CandidateShot& c = *cp;
  const bool C = Pocketed(0), O = planState.simOffTableF != 0, N = planState.simFirstBall == 0;
  // Compared with the object ball, not the target: in a combination the cue ball must meet the
  // first ball although the second one is to drop.
  const bool F = planState.simFirstBall != c.objectBall;
  // A safety that pockets something has failed, in the games that test this flag.
  const bool S = IsSafetyType(c.type) && planState.simPocketedMask != 0;
  const bool any = planState.simPocketedMask != 0;
  const int target = CandidateTargetBall(&c);
  switch (simState.gameType) {
    case GAME_STRAIGHT_POOL:
    case GAME_FIFTEEN_BALL:
    case GAME_BASIC_POCKET:
    case GAME_BOWLLIARDS:
      if (S || C || N || F || O) return SIM_REJECTED;
      return any ? PotTest(target, c.pocket) : RailTest();
    case GAME_HONOLULU:
      if (C || N || F || O) return SIM_REJECTED;
      return any ? PotTest(target, c.pocket) : RailTest();
    case GAME_EIGHT_BALL:
      if (C || N || F || O) return SIM_REJECTED;
      return EightBallCheck(c);
    case GAME_NINE_BALL:
    case GAME_TEN_BALL:
    case GAME_SIX_BALL:
    case GAME_THREE_BALL:
      if (C || O) return SIM_REJECTED;
      // Must stay ahead of the first-contact and safety tests, because a declared push-out is
      // accepted whatever ball it hits, or none. A scratch or a ball off the table has already
      // been rejected.
      if (matchState.shotFlags & SHOT_PUSH_OUT_DECLARED) return SIM_POT_MADE;
      if (F || S) return SIM_REJECTED;
      return any ? PotTest(target, c.pocket) : RailTest();
    case GAME_ROTATION:
      if (C || F || O || S) return SIM_REJECTED;
      return any ? PotTest(target, c.pocket) : RailTest();
    case GAME_BANK_POOL:
      if (C || N || F || O) return SIM_REJECTED;
      return any ? PotTest(c.objectBall, c.pocket) : RailTest();
    case GAME_CRIBBAGE: {
      // These three types may meet a ball other than the object ball first, and any ball they
      // pocket then counts as a success.
      const bool anyFirst = c.type == CO_PLAIN_HIT || c.type == CO_CLEAR_HIT || c.type == CO_KICK_HIT;
      if (S || C || N || (F && !anyFirst) || O) return SIM_REJECTED;
      if (!any) return RailTest();
      return anyFirst ? SIM_POT_MADE : PotTest(target, c.pocket);
    }
    case GAME_SNOOKER:
      if (C || O || N || F || S) return SIM_REJECTED;
      // No rail is asked for here, unlike the other games: a legal first contact is enough.
      if (!any) return SIM_NO_POT;
      if (!Pocketed(target)) return SIM_REJECTED;
      // When a colour is on, nothing else may drop with it. With target 5 and ball 9 also down,
      // the mask 0x220 without bit 5 leaves 0x200, so the shot is rejected. With a red on, further
      // balls may fall.
      if ((matchState.shotFlags & (SHOT_DESIGNATE_COLOUR | SHOT_COLOURS_STAGE)) &&
          (planState.simPocketedMask & ~(1u << target)) != 0)
        return SIM_REJECTED;
      return PotTest(target, c.pocket);
    default: return SIM_REJECTED;
  }
}

void ScorePlainHit(int type) {
  opponentState.assessScore = type == CO_CLEAR_HIT ? SCORE_CLEAR_HIT : SCORE_PLAIN_HIT;
  opponentState.assessSecondary = NO_SECONDARY;
}

// Sorts the failed kick into v and scores it at the end: 1 is no contact, 2 a legal hit, while -1
// and 0 leave assessScore and assessSecondary as they were. Callers therefore need to have set
// those fields beforehand.
void ScoreFailedRailKick() {
  const CandidateShot* c = opponentState.currentCandidate;
  if (!c) return;
  const int first = planState.simFirstBall;
  int v = 0;
  if (Pocketed(0) || planState.simOffTableF) {
    v = -1;
  } else if (first == 0) {
    v = 1;
  } else {
    switch (simState.gameType) {
      case GAME_STRAIGHT_POOL:
      case GAME_BANK_POOL:
      case GAME_FIFTEEN_BALL:
      case GAME_BASIC_POCKET:
      case GAME_HONOLULU: v = 2; break;
      case GAME_NINE_BALL:
      case GAME_ROTATION:
      case GAME_TEN_BALL:
      case GAME_SIX_BALL:
      case GAME_THREE_BALL: v = first == c->objectBall ? 2 : -1; break;
      case GAME_BOWLLIARDS: v = -1; break;
      case GAME_CRIBBAGE: {
        uint8_t companions[BALL_SLOTS];
        // The array receives the list, but just the count matters: with at least one companion
        // ball listed, the hit earns no score.
        v = ListCribbageCompanions(companions) > 0 ? -1 : 2;
        break;
      }
      case GAME_SNOOKER:
        if (matchState.shotFlags & (SHOT_DESIGNATE_COLOUR | SHOT_COLOURS_STAGE))
          v = first == c->objectBall ? 2 : -1;
        else
          v = first >= SNOOKER_FIRST_RED ? 2 : -1;
        break;
      case GAME_EIGHT_BALL: {
        const uint32_t others = 0xFFFEu & ~(1u << EIGHT);
        // Balls pocketed in the simulation are added back, so this tells whether the eight stood
        // alone before the shot.
        const bool onlyEight = ((PlanningOnTableMask() | planState.simPocketedMask) & others) == 0;
        const uint32_t mask = EightBallGroupMask();
        if (Pocketed(EIGHT) || (mask == GROUP_LOW && first >= EIGHT) || (mask == GROUP_HIGH && first <= EIGHT))
          v = -1;
        else if (mask == GROUP_OPEN && onlyEight && first == EIGHT)
          v = 2;
        break;
      }
      default: break;
    }
  }
  // In bowlliards and cribbage a miss keeps the earlier score.
  if (v == 1 && simState.gameType != GAME_BOWLLIARDS && simState.gameType != GAME_CRIBBAGE) {
    opponentState.assessScore = SCORE_KICK_NO_CONTACT;
    opponentState.assessSecondary = NO_SECONDARY;
  } else if (v == 2) {
    opponentState.assessScore = SCORE_KICK_LEGAL_HIT;
    opponentState.assessSecondary = NO_SECONDARY;
  }
}

// Adds ball numbers in ascending order until the target is reached. From 50 to 61 with balls 3, 5
// and 9 left, the sums are 53, 58 and 67, giving 3. If the balls run out first, the result is the
// number left on the table.
int CountBallsToTarget(int score, int target) {
  if (score >= target) return 0;
  int n = 0;
  for (int b = 1; b <= 15 && b < BALL_SLOTS; ++b) {
    if (!OnTable(b)) continue;
    score += b;
    ++n;
    if (score >= target) break;
  }
  return n;
}

// Games not listed keep the previous counts.
void CountBallsNeeded() {
  const int16_t* s = matchState.scoreboard;
  switch (simState.gameType) {
    case GAME_STRAIGHT_POOL: {
      int a = s[6] - s[0], b = s[6] - s[1];
      // Caps a long race: with a target of 100 and a score of 92, the 8 still needed become 5.
      if (a > STRAIGHT_POOL_COUNT_CAP) a = STRAIGHT_POOL_COUNT_CAP;
      if (b > STRAIGHT_POOL_COUNT_CAP) b = STRAIGHT_POOL_COUNT_CAP;
      SwapForShooter(a, b);
      // Done after the swap so that the pocketed ball is credited to the shooter, and not below
      // zero.
      if (planState.simPocketedMask != 0 && opponentState.ballsNeededShooter > 0) --opponentState.ballsNeededShooter;
      break;
    }
    case GAME_EIGHT_BALL: {
      // The extra 1 is the eight, which each side must still pocket after its group.
      const int low = 1 + CountOnTable(1, 7), high = 1 + CountOnTable(9, 15);
      const uint32_t mask = EightBallGroupMask();
      if (mask == GROUP_OPEN) {
        // With no groups assigned, the shooter is credited with the shorter one.
        opponentState.ballsNeededShooter = low < high ? low : high;
        opponentState.ballsNeededOpponent = low < high ? high : low;
      } else if (mask == GROUP_LOW) {
        opponentState.ballsNeededShooter = low;
        opponentState.ballsNeededOpponent = high;
      } else {
        opponentState.ballsNeededShooter = high;
        opponentState.ballsNeededOpponent = low;
      }
      // A nonzero outcome exchanges the roles, after the groups have been matched to the current
      // player.
      if (opponentState.assessOutcome != 0) {
        const int32_t t = opponentState.ballsNeededShooter;
        opponentState.ballsNeededShooter = opponentState.ballsNeededOpponent;
        opponentState.ballsNeededOpponent = t;
      }
      break;
    }
    case GAME_NINE_BALL: opponentState.ballsNeededShooter = opponentState.ballsNeededOpponent = CountOnTable(1, 9); break;
    case GAME_TEN_BALL:
    case GAME_BOWLLIARDS: opponentState.ballsNeededShooter = opponentState.ballsNeededOpponent = CountOnTable(1, 10); break;
    case GAME_SIX_BALL: opponentState.ballsNeededShooter = opponentState.ballsNeededOpponent = CountOnTable(1, 6); break;
    case GAME_THREE_BALL: opponentState.ballsNeededShooter = opponentState.ballsNeededOpponent = CountOnTable(1, 3); break;
    case GAME_ROTATION:
    case GAME_FIFTEEN_BALL: {
      // The fifteen balls total 120, so 61 is a majority. Once the other player has 60, the most
      // this player can reach is 60, and the target drops to that.
      const int a = CountBallsToTarget(s[0], s[1] == RACE_TARGET - 1 ? RACE_TARGET - 1 : RACE_TARGET);
      const int b = CountBallsToTarget(s[1], s[0] == RACE_TARGET - 1 ? RACE_TARGET - 1 : RACE_TARGET);
      SwapForShooter(a, b);
      break;
    }
    case GAME_BANK_POOL:
    case GAME_BASIC_POCKET:
    case GAME_HONOLULU: SwapForShooter(8 - s[0], 8 - s[1]); break;
    // Each point takes a pair of balls: a score of 3 leaves 2 points, so 4 balls.
    case GAME_CRIBBAGE: SwapForShooter((5 - s[0]) * 2, (5 - s[1]) * 2); break;
    case GAME_SNOOKER: {
      int n = CountOnTable(1, 6);
      // In the colours stage the red slots are left out of the count.
      if (!(matchState.shotFlags & SHOT_COLOURS_STAGE)) n += CountOnTable(SNOOKER_FIRST_RED, SNOOKER_LAST_RED);
      opponentState.ballsNeededShooter = opponentState.ballsNeededOpponent = n;
      break;
    }
    default: break;
  }
}

// With balls 3 and 7 left, the record describes the best direct pot of ball 3 and names 7 as the
// following ball. An empty table leaves NO_WINDOW and zeros.
void FindLowestBallShot(PotGeometry* record) {
  record->windowCosine = NO_WINDOW;
  record->firstBall = 0;
  record->followingBall = 0;
  for (int b = 1; b < simState.ballCount && b < BALL_SLOTS; ++b) {
    if (!OnTable(b)) continue;
    if (record->firstBall == 0) {
      // The ball's pocket windows are filled before the ranking, and the runner-up is thrown away.
      PocketMaskForBall(b, planState.ballPocketWindows[b]);
      PotGeometry second;
      RankDirectPots(b, record, &second);
      record->firstBall = b;
      record->followingBall = 0;
      continue;
    }
    record->followingBall = b;
    break;
  }
}

// Zero means no overlap; otherwise the result is the distance in z from the ball at which the
// point comes free. Balls have radius 1, so centres overlap below 2. With dx = 1.2 the result is
// sqrt(4 - 1.44) = 1.6 plus the nudge, which keeps it above zero and the new spot clear of
// rounding.
double SpotClearance(const double point[2], int ball) {
  const double dx = point[0] - opponentState.aiBallPositions[ball][0], dz = point[1] - opponentState.aiBallPositions[ball][1];
  if (!(dx * dx + dz * dz < 4.0)) return 0.0;
  return std::sqrt(4.0 - dx * dx) + SPOT_NUDGE;
}

// Tries the ball's own spot, then the other colour spots from 6 down to 1, then a line through its
// own spot. Only this ball's planning position changes.
void RespotPlanningColour(int ball) {
  if (ball < 1 || ball >= BALL_SLOTS) return;
  const RackLayout& layout = rulesState.rackLayouts[SNOOKER_LAYOUT];
  const double own[2] = {layout.pos[ball][0], layout.pos[ball][1]};
  if (!OverlapsAny(own, ball)) {
    opponentState.aiBallPositions[ball][0] = own[0];
    opponentState.aiBallPositions[ball][1] = own[1];
    return;
  }
  for (int s = 6; s >= 1; --s) {
    if (s == ball) continue;
    const double spot[2] = {layout.pos[s][0], layout.pos[s][1]};
    if (!OverlapsAny(spot, ball)) {
      opponentState.aiBallPositions[ball][0] = spot[0];
      opponentState.aiBallPositions[ball][1] = spot[1];
      return;
    }
  }
  // Along the long axis through the own spot: upward past the balls in the way, or downward
  // from just below the own spot when there is no room up to the end cushion.
  double spot[2] = {own[0], own[1]};
  const double top = tableState.tableGeometry.tableHalfLength - 1.0;
  // The cap guarantees an end; if it is reached, the last spot tried is used.
  for (int move = 0; move < RESPOT_MOVES_MAX; ++move) {
    int hit = -1;
    double clearance = 0.0;
    for (int b = 0; b < simState.ballCount && b < BALL_SLOTS; ++b) {
      if (b == ball || !OnTable(b)) continue;
      clearance = SpotClearance(spot, b);
      if (clearance != 0.0) {
        hit = b;
        break;
      }
    }
    if (hit < 0) break;
    if (spot[1] >= own[1]) {
      const double up = opponentState.aiBallPositions[hit][1] + clearance;
      // The nudge below the own spot is what switches direction: the next pass sees z under own[1]
      // and moves down. For a ball straight ahead at own z + 0.5, the upward step lands at own z +
      // 2.5 plus the nudge.
      spot[1] = up > top ? own[1] - SPOT_NUDGE : up;
    } else {
      spot[1] = opponentState.aiBallPositions[hit][1] - clearance;
    }
  }
  opponentState.aiBallPositions[ball][0] = spot[0];
  opponentState.aiBallPositions[ball][1] = spot[1];
}
