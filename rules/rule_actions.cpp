// The player's rule actions between shots: safety, push out, called shot, miscall, and the
// tests that enable their menu commands.
#include <cstring>

#include "core/core.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "rules/rules_services.h"
#include "rules/shot_eval.h"
#include "rules/rules_local.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

// Decides which rule commands a player may use between shots and carries them out. The
// availability tests read the match state, and some also prepare rulesState.calledBall. The
// toggles flip a shot flag and, for a local player, tell the peer. A miscall takes the last shot
// back: ApplyMiscall copies scores and ownership from rulesState.matchStateBackup, restores or
// spots balls as the game requires, and gives the turn to the shooter's opponent. The backup must
// therefore still describe the state before that shot.
constexpr uint8_t NONE = 255;
// Lower ball numbers use higher bits: 1 to 7 fill 0x7f00, the 8 is 0x80, and 9 to 15 fill 0x7f.
constexpr int32_t LOW_GROUP_MASK = 0x7f00;
constexpr int32_t HIGH_GROUP_MASK = 0x7f;
constexpr int32_t EIGHT_MASK = 0x80;
constexpr int COWBOY_CALL_SCORE = 100;

bool RemoteTurn() { return rulesState.playMode == PLAY_REMOTE && matchState.currentPlayer == 1; }
bool Break() { return (matchState.shotFlags & SHOT_BREAK) != 0; }

// Checks both seats, because the turn may already have passed and the scorer need not be the
// current player.
bool ScoreRose() {
  return matchState.score(0) > rulesState.matchStateBackup.score(0) ||
         matchState.score(1) > rulesState.matchStateBackup.score(1);
}

// Reverse mask of the group of `player` under `owner` (0 open: both groups).
int32_t GroupMask(int owner, int player) {
  // The owner is stored as player + 1. With owner 1, player 0 has the low group and player 1 the
  // high one; an open table gives 0x7f7f, which leaves out the 8.
  if (owner == 0) return LOW_GROUP_MASK | HIGH_GROUP_MASK;
  return owner == player + 1 ? LOW_GROUP_MASK : HIGH_GROUP_MASK;
}

// Copies entries 0 to last inclusive, so 5 restores six of them, along with both players' credited
// balls.
void RestoreScoreboard(int last) {
  for (int i = 0; i <= last; ++i) matchState.scoreboard[i] = rulesState.matchStateBackup.scoreboard[i];
  matchState.creditedBalls[0] = rulesState.matchStateBackup.creditedBalls[0];
  matchState.creditedBalls[1] = rulesState.matchStateBackup.creditedBalls[1];
}

// Brings back the balls as they lay when the shot ended, undoing any spotting or racking done
// since.
void RestoreShotEndBalls() { std::memcpy(simState.balls, shotEndBalls, sizeof(simState.balls)); }

}  // namespace

// Rebuilds the global ball masks as a side effect. On an open table it is true only when both
// groups are gone.
bool IsGroupCleared() {
  BuildBallMasks();
  return (onTableMask & GroupMask(matchState.lowGroupOwner, matchState.currentPlayer)) == 0;
}

int IsSafetyAvailable() {
  if (rulesState.playMode == PLAY_TRICK_SHOTS || Break()) return 0;
  if (simState.gameType == GAME_STRAIGHT_POOL) return 1;
  if (simState.gameType == GAME_EIGHT_BALL) return rulesState.eightBallRules == RULES_BCA && !IsGroupCleared();
  return 0;
}

int IsPushOutAvailable() {
  if (rulesState.playMode == PLAY_TRICK_SHOTS) return 0;
  if (simState.gameType != GAME_NINE_BALL && simState.gameType != GAME_TEN_BALL) return 0;
  // SHOT_PUSH_OUT_PLAYED counts too, because the same command then hands the shot back.
  return (matchState.shotFlags & (SHOT_PUSH_OUT_ALLOWED | SHOT_PUSH_OUT_PLAYED)) ? 1 : 0;
}

int IsCallShotAvailable() {
  if (rulesState.playMode == PLAY_TRICK_SHOTS || RemoteTurn()) return 0;
  switch (simState.gameType) {
    case GAME_STRAIGHT_POOL:
    case GAME_BASIC_POCKET:
    case GAME_HONOLULU:
    case GAME_BOWLLIARDS:
      return 1;
    case GAME_BANK_POOL:
      return Break() ? 0 : 1;
    case GAME_EIGHT_BALL: {
      if (rulesState.eightBallRules == RULES_PUB || Break()) return 0;
      const bool cleared = IsGroupCleared();
      // Under these two rule sets only the 8 is called, so the command waits until the player's
      // group is gone.
      if ((rulesState.eightBallRules == RULES_BAR || rulesState.eightBallRules == RULES_APA) && !cleared) return 0;
      // Calling the test also sets the ball to call: 8 once the group is cleared, otherwise -1 for
      // no fixed ball.
      rulesState.calledBall = cleared ? 8 : -1;
      return 1;
    }
    case GAME_COWBOY:
      // Only a score of exactly 100 allows the call, and the ball called is then the cue ball, 0.
      if (Break() || matchState.score(matchState.currentPlayer) != COWBOY_CALL_SCORE) return 0;
      rulesState.calledBall = 0;
      return 1;
    default:
      return 0;
  }
}

int CanDeclareMiscall() {
  if (rulesState.playMode == PLAY_TRICK_SHOTS || RemoteTurn()) return 0;
  const int outcome = matchState.shotOutcome;
  if (outcome > OUTCOME_GAME_OVER) return 0;
  if (outcome == OUTCOME_GAME_OVER && matchState.outcomeReason == REASON_DRAW) return 0;
  if (prevBallOn != NONE) return 0;
  // Taken from the backup, as the current flags already belong to the next shot.
  const bool lastWasBreak = (rulesState.matchStateBackup.shotFlags & SHOT_BREAK) != 0;
  switch (simState.gameType) {
    case GAME_STRAIGHT_POOL:
    case GAME_BASIC_POCKET:
    case GAME_HONOLULU:
      return ScoreRose() ? 1 : 0;
    case GAME_BANK_POOL:
      return ScoreRose() && !lastWasBreak ? 1 : 0;
    case GAME_EIGHT_BALL: {
      if (rulesState.eightBallRules == RULES_PUB || rulesState.eightBallRules == RULES_APA || lastWasBreak) return 0;
      // Uses the groups as they stood before the shot, since that shot may have assigned them.
      // Pocketing the 8 always counts.
      const int32_t group = GroupMask(rulesState.matchStateBackup.lowGroupOwner, rulesState.matchStateBackup.currentPlayer);
      return (matchState.pocketedMask & (group | EIGHT_MASK)) ? 1 : 0;
    }
    case GAME_BOWLLIARDS: {
      if (matchState.inningBallCount() > 0) return 1;
      const int shooter = rulesState.matchStateBackup.currentPlayer;
      // After a turn change the inning count no longer shows the shot, so the previous shooter's
      // score is compared with the backup instead.
      return shooter != matchState.currentPlayer &&
                     matchState.score(shooter) > rulesState.matchStateBackup.score(shooter)
                 ? 1
                 : 0;
    }
    default:
      return 0;
  }
}

void TogglePushOut(int local) {
  if (simState.gameType != GAME_NINE_BALL && simState.gameType != GAME_TEN_BALL) return;
  if (local) {
    rulesServices.sendType(RULES_SEND_PUSHOUT);
    // Only the local player can hand the shot back here; a call with local 0 just applies the
    // toggle below.
    if (matchState.shotFlags & SHOT_PUSH_OUT_PLAYED) {
      rulesServices.postChangeTurn();
    }
  }
  if (matchState.shotFlags & SHOT_PUSH_OUT_ALLOWED) {
    // The flag is flipped, so a second use withdraws the declaration.
    matchState.shotFlags ^= SHOT_PUSH_OUT_DECLARED;
    rulesServices.statusInvalidate();
  }
}

void ToggleSafety(int local) {
  if (Break()) return;
  if (simState.gameType == GAME_EIGHT_BALL) {
    if (IsGroupCleared()) return;
  } else if (simState.gameType != GAME_STRAIGHT_POOL) {
    return;
  }
  matchState.shotFlags ^= SHOT_SAFETY_CALLED;
  // Sent only for a local action, so applying the peer's message does not send it back.
  if (local) rulesServices.sendType(RULES_SEND_SAFETY);
  rulesServices.statusInvalidate();
}

void SetCalledShot(int ball, int pocket) {
  // Range checks come before narrowing to a byte; otherwise 256 would wrap round to ball 0.
  // Invalid values become NONE.
  const uint8_t b = ball >= 0 && ball < BALL_SLOTS ? static_cast<uint8_t>(ball) : NONE;
  const uint8_t p = pocket >= 0 && pocket < 6 ? static_cast<uint8_t>(pocket) : NONE;
  if (simState.gameType == GAME_ONE_POCKET) {
    if (p == NONE) return;
    matchState.onePocketPockets[matchState.currentPlayer & 1] = p;
    // The opponent gets the pocket numbered 5 - p: choosing 2 gives the other player 3. An invalid
    // pocket leaves both choices unchanged.
    matchState.onePocketPockets[(matchState.currentPlayer ^ 1) & 1] = static_cast<uint8_t>(5 - p);
  } else if (simState.gameType == GAME_SNOOKER) {
    // A free ball is a colour other than the ball on, never the cue ball.
    const bool colour = b >= 1 && b <= 6 && b != matchState.snookerBallOn();
    matchState.snookerFreeBall() = colour ? b : NONE;
  } else if (RemoteTurn()) {
    matchState.ballOn = NONE;
    matchState.freeBall = NONE;
  } else {
    matchState.calledShotBall() = b;
    matchState.calledShotPocket() = p;
  }
}

void ApplyMiscall(int fromMenu) {
  if (rulesState.playMode == PLAY_TRICK_SHOTS || matchState.shotOutcome > OUTCOME_GAME_OVER) return;
  // Saved first, because currentPlayer changes below and the declarer decides whether the peer is
  // told.
  const int declarer = matchState.currentPlayer;
  switch (simState.gameType) {
    case GAME_STRAIGHT_POOL:
      if (!ScoreRose()) return;
      // The shooter is made current again while the shot is undone; the flip at the end then gives
      // the opponent the turn, whether or not it had already passed.
      matchState.currentPlayer = rulesState.matchStateBackup.currentPlayer;
      RestoreScoreboard(5);
      RestoreShotEndBalls();
      SpotPocketedBalls();
      break;
    case GAME_EIGHT_BALL:
      if (matchState.shotOutcome == OUTCOME_GAME_OVER) return;
      matchState.currentPlayer = rulesState.matchStateBackup.currentPlayer;
      // A group won by the miscalled shot is given up again.
      matchState.lowGroupOwner = rulesState.matchStateBackup.lowGroupOwner;
      SpotHeldBalls();
      break;
    case GAME_BANK_POOL:
    case GAME_HONOLULU:
      matchState.currentPlayer = rulesState.matchStateBackup.currentPlayer;
      RestoreScoreboard(5);
      matchState.ruleBallMask = rulesState.matchStateBackup.ruleBallMask;
      matchState.ballsOwed[0] = rulesState.matchStateBackup.ballsOwed[0];
      matchState.ballsOwed[1] = rulesState.matchStateBackup.ballsOwed[1];
      RestoreShotEndBalls();
      SpotPocketedBalls();
      // The debts have to be restored first, or a payment made during the undone shot would be
      // missing from the count.
      PayOwedBalls(matchState.currentPlayer);
      SpotHeldBalls();
      break;
    case GAME_BASIC_POCKET:
      matchState.currentPlayer = rulesState.matchStateBackup.currentPlayer;
      RestoreScoreboard(5);
      matchState.ballsOwed[0] = rulesState.matchStateBackup.ballsOwed[0];
      matchState.ballsOwed[1] = rulesState.matchStateBackup.ballsOwed[1];
      RestoreShotEndBalls();
      SpotPocketedBalls();
      break;
    case GAME_BOWLLIARDS:
      // The restored inning is scored by the frame rules, which pass the turn themselves.
      ApplyBowlliardsMiscall();
      if (declarer == 0 && fromMenu) rulesServices.sendMiscall();
      return;
    default:
      return;
  }
  rulesServices.restoreSeatStatistics();
  matchState.currentPlayer ^= 1;
  rulesServices.countTurn(matchState.currentPlayer, simState.gameType);
  matchState.shotOutcome = OUTCOME_MISCALL;
  matchState.outcomeReason = REASON_NONE;
  if (simState.gameType == GAME_STRAIGHT_POOL) matchState.shotFlags = 0;
  // The rule functions' own miscalls (8-ball, straight pool) are not sent to the peer.
  if (declarer == 0 && fromMenu) rulesServices.sendMiscall();
}
