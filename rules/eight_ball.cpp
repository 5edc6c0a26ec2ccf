// 8-ball under its four rule sets: BCA, Bar, Pub (UK, red and yellow groups) and APA.
#include "core/core.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "rules/rules_services.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"
#include "rules/pocket_game_helpers.h"
#include "rules/rules_local.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

// Judges a finished 8-ball shot and moves the match on. EvaluateEightBall is the way in: it builds
// the ball masks and cushion counts, runs the foul tests, decides whether the game is over, and
// otherwise hands the shot to the foul or the legal path, which set the turn, the groups and the
// next shot's flags. The foul tests report through eightBallFoulF and matchState.outcomeReason
// rather than a return value. The shot being judged is read from shotStartFlags, while
// matchState.shotFlags is written for the shot to come.
uint8_t eightBallFoulF = 0;

namespace {

// Ball b sits at bit 15 - b, so ball 1 is 0x4000, ball 7 is 0x100 and ball 15 is 1. The cue ball's
// bit, 0x8000, lies outside both groups.
constexpr int32_t LOW_GROUP = 0x7f00;   // balls 1..7, reverse mask with 16 balls
constexpr int32_t HIGH_GROUP = 0x7f;    // balls 9..15
constexpr int32_t EIGHT = 0x80;
constexpr double HEAD_OR_SECOND_ROW = 2.6015625;  // beyond the foot spot: neither ball was hit
constexpr int BREAK_CUSHION_BALLS = 4;
constexpr int PUB_BREAK_CUSHION_BALLS = 2;
constexpr int EIGHT_BALL = 8;

bool Rules(int r) { return rulesState.eightBallRules == r; }
bool BreakShot() { return (shotStartFlags & SHOT_BREAK) != 0; }
bool Scratch() { return simState.cueBallScratchedF != 0; }
// lowGroupOwner holds 0 for an open table, otherwise the owner's seat plus 1; the high group
// belongs to the other seat.
bool GroupsAssigned() { return matchState.lowGroupOwner != 0; }

int32_t ShooterGroup() {
  // On an open table both groups count as the shooter's, without the 8, so tests against this mask
  // accept 14 balls.
  if (!GroupsAssigned()) return LOW_GROUP | HIGH_GROUP;
  return matchState.lowGroupOwner == RulesShooter() + 1 ? LOW_GROUP : HIGH_GROUP;
}

// Collects the object balls that left the table on this shot, in the same reversed bit order as
// pocketedMask, so the two can be tested against one group mask.
int32_t OffThisShotMask() {
  int32_t mask = 0;
  for (int b = 1; b < 16; ++b) {
    if (simState.shotTally.offTableBalls[b]) mask |= BallBit(b);
  }
  return mask;
}

// The mask drops bit 15, the cue ball, so a scratch alone does not count as a pocketed ball.
int32_t PocketedObjects() { return matchState.pocketedMask & 0x7fff; }

void Foul(int reason) {
  matchState.outcomeReason = static_cast<uint8_t>(reason);
  eightBallFoulF = 1;
}

// The foul tests; sets outcomeReason and eightBallFoulF.
void AnalyseEightBallShot() {
  eightBallFoulF = 0;
  const int first = simState.shotTally.firstBallHit;
  const bool apa = Rules(RULES_APA), bca = Rules(RULES_BCA), pub = Rules(RULES_PUB), bar = Rules(RULES_BAR);
  const bool nothingPocketed = PocketedObjects() == 0;
  const bool offTable = AnyBallOffTable() != 0 || simState.shotTally.offTableBalls[0];
  // The first test that fails gives the reason, so the order matters. On a break the cushion tests
  // precede the scratch test and can hide a scratch; BreakFoul therefore asks for the scratch
  // again.
  if (BreakShot()) {
    if (apa && simState.shotTally.railBeforeContactF) return Foul(REASON_RAIL_HIT_FIRST);
    if (apa && simState.shotTally.firstHitPosition[1] > tableState.tableGeometry.tableHalfLength / 2 + HEAD_OR_SECOND_ROW) {
      return Foul(REASON_HEAD_OR_2ND_NOT_HIT);
    }
    // Pocketing any object ball excuses the cushion count. With none pocketed, 3 balls driven to a
    // cushion are a foul under BCA and APA, 4 are not.
    if ((bca || apa) && nothingPocketed && objectCushionBallCount < BREAK_CUSHION_BALLS) {
      return Foul(REASON_4_BALLS_NO_RAILS);
    }
    if (pub && nothingPocketed && objectCushionBallCount <= 1) return Foul(REASON_2_BALLS_NO_RAILS);
    if (Scratch()) return Foul(REASON_SCRATCH);
    if (offTable) return Foul(REASON_BALL_OFF_TABLE);
    return;
  }
  if (Scratch()) return Foul(REASON_SCRATCH);
  if (first == 0 && !bar) return Foul(REASON_BALL_NOT_HIT);
  if (offTable) {
    if (apa) return;  // the cue ball stayed on the table: no foul under APA
    return Foul(REASON_BALL_OFF_TABLE);
  }
  if ((shotStartFlags & SHOT_BEHIND_HEAD_STRING) && !pub && first != 0 && !simState.shotTally.headStringBallF) {
    return Foul(REASON_CUE_NOT_OUT_OF_KITCHEN);
  }
  // From here the order of contact matters: a shooter on the 8 must hit it first, any other must
  // not start with a ball outside his group.
  const bool onEight = IsShooterOnEightBall() != 0;
  if (onEight && first != EIGHT_BALL) return Foul(REASON_EIGHT_NOT_HIT_FIRST);
  // Only a ball actually hit can be the wrong one: a complete miss (no foul under Bar rules)
  // must not count as hitting the lower group.
  if (!onEight && first != 0) {
    if (GroupsAssigned()) {
      const bool lowOwner = matchState.lowGroupOwner == RulesShooter() + 1;
      // The 8 is wrong for both owners here: the low owner fouls on 8 to 15, the high owner on 1
      // to 8.
      if (lowOwner ? first > 7 : first <= 8) return Foul(REASON_OWN_BALL_NOT_HIT_FIRST);
    } else if (apa && first == EIGHT_BALL) {
      return Foul(REASON_EIGHT_HIT_FIRST);
    }
  }
  if ((bca || apa) && cushionBallCount == 0) return Foul(REASON_RAIL_NOT_HIT);
  if (pub && GroupsAssigned()) {
    // ShooterGroup yields a single group here because the groups are known to be assigned, so the
    // other one is the opponent's.
    const int32_t opponents = ShooterGroup() == LOW_GROUP ? HIGH_GROUP : LOW_GROUP;
    if (PocketedObjects() & opponents) return Foul(REASON_OPPONENTS_BALL_POTTED);
  }
}

// Settles the groups only when the shot pocketed balls of one kind; a mix leaves the table open.
// If seat 0 pockets ball 10 (0x20), the low group goes to seat 1 and lowGroupOwner becomes 2.
void AssignGroups(int32_t pocketed) {
  const bool low = (pocketed & LOW_GROUP) != 0, high = (pocketed & HIGH_GROUP) != 0;
  if (low && !high) matchState.lowGroupOwner = static_cast<uint8_t>(RulesShooter() + 1);
  if (high && !low) matchState.lowGroupOwner = static_cast<uint8_t>((RulesShooter() ^ 1) + 1);
}

// The computer's turn relies on IsCalledShotMade alone. Anyone else must also have named a ball
// and a pocket, 255 meaning that no choice was made.
bool CalledEightMade() {
  if (rulesState.playMode == PLAY_COMPUTER && matchState.currentPlayer == 1) return IsCalledShotMade() != 0;
  return matchState.calledShotBall() != 255 && matchState.calledShotPocket() != 255 && IsCalledShotMade();
}

// Not the shared tail: the next breaker follows the rule set, and his turn is counted even
// when he already has it.
void EndGame(bool shooterWins) {
  const int p = RulesShooter();
  const int winner = shooterWins ? p : p ^ 1;
  RulesRecordGameEnd(winner, shooterWins ? REASON_WINS + p : REASON_LOSES + p);
  matchState.lowGroupOwner = 0;
  if (shooterWins) rulesServices.countGameBallMade(p, simState.gameType);
  // Read before the new rack is set, so that alternating the break refers to the game just
  // finished.
  const int lastBreaker = matchState.breakingPlayer & 1;
  RackBalls(GAME_EIGHT_BALL, 0);
  int next;
  // RulesRecordGameEnd has already added this game, so the comparison sees the final tally. A
  // match decided against the computer gives the next break to seat 0.
  if (rulesState.playMode == PLAY_COMPUTER && matchState.gamesWon(winner) >= matchState.gamesPerMatch()) {
    next = 0;
  } else if (Rules(RULES_APA) || Rules(RULES_BAR)) {
    next = winner;
  } else {
    next = lastBreaker ^ 1;
  }
  matchState.currentPlayer = static_cast<uint8_t>(next);
  rulesServices.countTurn(next, simState.gameType);
}

// Passes the turn and sets what the incoming player gets: ball in hand under BCA and APA after any
// foul, the kitchen under Bar and Pub after a scratch, and otherwise the cue ball where it lies.
void FoulWithoutGameEnd() {
  const bool scratch = Scratch();
  RulesPassTurn();
  if (Rules(RULES_BCA) || Rules(RULES_APA)) {
    matchState.shotOutcome = OUTCOME_FOUL;
    matchState.shotFlags |= SHOT_BALL_IN_HAND;
  } else if (scratch) {
    matchState.shotOutcome = OUTCOME_FOUL;
    matchState.shotFlags |= SHOT_KITCHEN_IN_HAND;
  } else {
    matchState.shotOutcome = Rules(RULES_BAR) ? OUTCOME_ILLEGAL_SHOT : OUTCOME_FOUL;
    matchState.shotFlags &= static_cast<uint8_t>(~SHOT_KITCHEN_IN_HAND);
  }
}

void BreakFoul() {
  const bool scratch = Scratch();
  const int reason = matchState.outcomeReason;
  // Too few cushion balls make the break illegal only when it pocketed nothing; a break that
  // pocketed balls and then fouled is judged by its foul.
  const bool tooFewCushions = reason == REASON_4_BALLS_NO_RAILS || reason == REASON_2_BALLS_NO_RAILS;
  const bool fewCushionBalls = tooFewCushions && objectCushionBallCount < BREAK_CUSHION_BALLS;
  // These three reasons mean the break itself was not valid, unlike a scratch or a ball off the
  // table after a proper break.
  const bool apaRerack = reason == REASON_RAIL_HIT_FIRST || reason == REASON_HEAD_OR_2ND_NOT_HIT || fewCushionBalls;
  if (Rules(RULES_APA) && apaRerack) {
    // APA re-racks an illegal break: with a scratch the turn passes on a foul, otherwise the
    // same player breaks again.
    RackBalls(GAME_EIGHT_BALL, 0);
    // The saved reason is written again after racking, so the re-rack is still reported with its
    // cause.
    matchState.outcomeReason = static_cast<uint8_t>(reason);
    if (scratch) {
      RulesPassTurn();
      matchState.shotOutcome = OUTCOME_FOUL;
    } else {
      matchState.shotOutcome = OUTCOME_ILLEGAL_SHOT;
    }
  } else if (Rules(RULES_BCA) && fewCushionBalls) {
    RulesPassTurn();
    matchState.shotOutcome = OUTCOME_FOUL;
    matchState.shotFlags |= SHOT_ILLEGAL_BREAK;
  } else if (Rules(RULES_PUB) && tooFewCushions && objectCushionBallCount < PUB_BREAK_CUSHION_BALLS) {
    RackBalls(GAME_EIGHT_BALL, 0);
    matchState.outcomeReason = static_cast<uint8_t>(reason);
    RulesPassTurn();
    matchState.shotOutcome = OUTCOME_FOUL;
  } else if (scratch) {
    // OR-ed in, so that an 8 made on this break (0x10) still offers the re-rack choice.
    matchState.shotFlags |= SHOT_KITCHEN_IN_HAND;
    RulesPassTurn();
    matchState.shotOutcome = OUTCOME_FOUL;
  } else if (AnyBallOffTable() || simState.shotTally.offTableBalls[0]) {
    RulesPassTurn();
    matchState.shotOutcome = OUTCOME_FOUL;
    if (Rules(RULES_BCA)) matchState.shotFlags |= SHOT_BALL_OFF_ON_BREAK;
  } else {
    FoulWithoutGameEnd();  // an expired clock on the break
  }
}

void Miscall() {
  // The 8-ball effect of a declared miscall, without a remote message.
  ApplyMiscall(0);
}

// Decides who shoots next after a shot without a foul. Returning without RulesPassTurn leaves the
// shooter at the table.
void LegalShot(bool freeShot) {
  const int32_t pocketed = PocketedObjects();
  if (pocketed == 0) {
    if (freeShot) return;  // the free shot's owner shoots again
    SpotHeldBalls();
    return RulesPassTurn();
  }
  // A called safety gives up the turn even though a ball went in; the flag is cleared so it does
  // not carry over to the next shot.
  if (shotStartFlags & SHOT_SAFETY_CALLED) {
    matchState.shotFlags &= static_cast<uint8_t>(~SHOT_SAFETY_CALLED);
    return RulesPassTurn();
  }
  if (GroupsAssigned()) {
    if ((pocketed & ShooterGroup()) || freeShot) {
      if (Rules(RULES_BCA) && !IsCalledShotMade()) return Miscall();
      // Balls held off the table return once the rest of the group is gone, so they must still be
      // pocketed before the 8.
      if (Rules(RULES_APA) && IsGroupCleared()) SpotHeldBalls();
      return;
    }
    SpotHeldBalls();
    return RulesPassTurn();
  }
  // Outside BCA the first balls pocketed settle the groups, on the break as well, and no call is
  // needed.
  if (!Rules(RULES_BCA)) return AssignGroups(pocketed);
  if (BreakShot()) return;  // the table stays open and the breaker plays on
  // Under BCA, hitting the 8 first on an open table is no foul, but the pocketed ball earns
  // neither a group nor another turn.
  if (simState.shotTally.firstBallHit == EIGHT_BALL) {
    matchState.shotOutcome = OUTCOME_ILLEGAL_SHOT;
    matchState.outcomeReason = REASON_EIGHT_HIT_FIRST;
    return RulesPassTurn();
  }
  if (!IsCalledShotMade()) return Miscall();
  AssignGroups(pocketed);
}

}  // namespace

// Tells whether the shooter was on the 8 when the shot began. Balls of his group that were
// pocketed or left the table on this shot still count against it, so pocketing ball 7 and the 8
// together returns 0 and the 8 came too early.
int IsShooterOnEightBall() {
  const int32_t group = ShooterGroup();
  return (onTableMask & group) == 0 && (PocketedObjects() & group) == 0 && (OffThisShotMask() & group) == 0
             ? 1
             : 0;
}

// Marks the shooter's own balls that flew off on this shot as held, so they stay off until
// SpotHeldBalls. ruleBallMask uses bit b for ball b, not the reversed order of BallBit. Returns 1
// if any ball was marked, not how many.
int HoldGroupBallsOffTable() {
  if (!GroupsAssigned()) return 0;
  int added = 0;
  const int32_t group = ShooterGroup();
  for (int b = 1; b < 16; ++b) {
    if (simState.shotTally.offTableBalls[b] && (BallBit(b) & group)) {
      matchState.ruleBallMask = static_cast<uint16_t>(matchState.ruleBallMask | (1u << b));
      added = 1;
    }
  }
  return added;
}

void EvaluateEightBall() {
  const int p = RulesShooter();
  if (BreakShot()) {
    matchState.ruleBallMask = 0;
    RulesNewMatchIfWon();
  }
  // The foul tests and IsShooterOnEightBall read these masks and counts, so both calls must come
  // first.
  BuildBallMasks();
  CountCushionBalls();

  const bool eightPocketed = (matchState.pocketedMask & EIGHT) != 0;
  const bool freeShot = (shotStartFlags & SHOT_FREE_SHOT) != 0;
  // Taken before any ball is spotted or a group assigned, as either would change the answer.
  const bool onEight = IsShooterOnEightBall() != 0;
  eightBallFoulF = 0;
  // An expired clock is a foul by itself and replaces the other tests.
  if (rulesState.shotClockExpiredF) {
    Foul(REASON_SHOT_CLOCK_EXPIRED);
  } else if (Rules(RULES_PUB) && freeShot) {
    matchState.shotFlags &= static_cast<uint8_t>(~SHOT_FREE_SHOT);
    AnalyseEightBallShot();
    // On a Pub free shot just a scratch or a complete miss remains a foul; hitting or pocketing an
    // opponent's ball is forgiven.
    if (matchState.outcomeReason != REASON_SCRATCH && matchState.outcomeReason != REASON_BALL_NOT_HIT) {
      eightBallFoulF = 0;
      matchState.outcomeReason = REASON_NONE;
    }
  } else if (!(Rules(RULES_PUB) && BreakShot() && eightPocketed)) {
    AnalyseEightBallShot();
  }
  const bool foul = eightBallFoulF != 0;

  if (onEight) rulesServices.countShotAtGameBall(p, simState.gameType);
  if (foul) {
    rulesServices.countFoul(p, simState.gameType);
  } else {
    rulesServices.countBallsMade(p, simState.gameType, pocketedCount);
  }

  // Game end.
  int end = 0;  // 1 the shooter wins, -1 he loses
  if (!eightPocketed) {
    if (simState.shotTally.offTableBalls[EIGHT_BALL] && (Rules(RULES_BCA) || Rules(RULES_APA))) {
      end = -1;
    } else {
      if (Rules(RULES_APA)) {
        // Must run before the loop below, which spots every ball off the table that is not marked
        // as held.
        if ((PocketedObjects() & ShooterGroup()) && !foul) HoldGroupBallsOffTable();
        for (int b = 1; b < 16; ++b) {
          if (simState.shotTally.offTableBalls[b] && !(matchState.ruleBallMask & (1u << b))) SpotBall(b);
        }
      } else {
        SpotOffTableBalls();
      }
      // Under Bar and APA a scratch while on the 8 loses the game even if the 8 stays up.
      if (onEight && (Rules(RULES_BAR) || Rules(RULES_APA)) && Scratch()) end = -1;
    }
  } else if (onEight) {
    // Pub needs no call for the 8. Under the other rule sets an uncalled 8 loses, as does one
    // pocketed with a foul under any set.
    end = !foul && (CalledEightMade() || Rules(RULES_PUB)) ? 1 : -1;
  } else if (BreakShot()) {
    if (Rules(RULES_PUB)) {
      // The breaker keeps the turn and breaks again.
      RackBalls(GAME_EIGHT_BALL, 0);
      return;
    }
    if (Rules(RULES_BAR) || Rules(RULES_APA)) {
      end = Scratch() ? -1 : 1;
    } else {
      // BCA does not end the game here: the flag is set and the shot goes on through the foul or
      // legal path.
      matchState.shotFlags |= SHOT_EIGHT_ON_BREAK;
    }
  } else {
    end = -1;
  }
  if (end != 0) return EndGame(end > 0);

  if (foul) {
    if (BreakShot()) {
      BreakFoul();
    } else {
      FoulWithoutGameEnd();
    }
    // Set after the turn has passed and any re-rack is done, so the free shot belongs to the
    // incoming player.
    if (Rules(RULES_PUB)) matchState.shotFlags |= SHOT_FREE_SHOT;
    return;
  }
  LegalShot(Rules(RULES_PUB) && freeShot);
}
