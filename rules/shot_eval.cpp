// The frame that judges every shot, the shot summary, the post-shot choices and the start-up
// state of the game.
#include "rules/shot_eval.h"

#include <cstring>

#include "core/core.h"
#include "rules/game_rules.h"
#include "rules/match_control.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "rules/rules_services.h"
#include "rules/shot_clock.h"
#include "rules/rules_local.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

// Turns a shot that has come to rest into a ruling and, where the rules call for one, a choice.
// ResetShotTally records the flags and balls at the start of a shot, and the evaluation later
// compares the table with rulesState.savedBalls, the copy BackupMatchState took, using the masks
// and counters held here as globals. The rule function of the current game writes its verdict into
// matchState, which OfferPostShotChoice then turns into a re-rack or a dialog command. Backup and
// reset therefore have to precede the shot they describe.
TableBall shotEndBalls[BALL_SLOTS];
// The flags as they stood when the shot began. EvaluateShot strips matchState.shotFlags before the
// rule runs, so a test such as whether this was the break has to read this copy.
uint8_t shotStartFlags = 0;
int32_t onTableMask = 0;
int pocketedCount = 0;
int lowestBall = 0;
int32_t objectBallsMask = 0;
int cushionBallCount = 0;
int objectCushionBallCount = 0;
uint8_t prevBallOn = 255;
double shotStartCuePosition[3] = {0, 0, 0};

namespace {

constexpr uint8_t NONE = 255;

int Slots() { return simState.ballCount < BALL_SLOTS ? simState.ballCount : BALL_SLOTS; }

using RuleFunction = void (*)();
// Indexed by simState.gameType, so the order has to follow the game type numbering. With a null
// entry no rule judges the shot, though the rest of EvaluateShot still runs.
const RuleFunction kRuleFunctions[GAME_TYPE_COUNT] = {
    nullptr,           EvaluateStraightPool,         EvaluateEightBall, EvaluateNineBall,
    EvaluateRotation,  EvaluateTenBall,              EvaluateSixBall,   EvaluateThreeBall,
    EvaluateOnePocket, EvaluateBankPool,             EvaluateFifteenBall,
    EvaluateBasicPocketBilliards,                    EvaluateCowboy,    EvaluateHonolulu,
    EvaluateBowlliards, EvaluateCribbage,            EvaluateSnooker,   EvaluateThreeCushion,
    EvaluateOneCushion, nullptr,                     EvaluateSharkSkins};

// Decides which flags survive into the evaluation; a flag dropped here must be raised again by the
// rule function if it is to hold for the next shot. An illegal break in bank pool or basic pocket
// turns into a different flag, so the following shot can tell that it comes after one.
uint8_t CarriedFlags(uint8_t flags) {
  switch (simState.gameType) {
    case GAME_PRACTICE:
    case GAME_FOUR_BALL_DEMO:
      return flags;
    case GAME_BANK_POOL:
    case GAME_BASIC_POCKET:
      return (flags & SHOT_ILLEGAL_BREAK) ? SHOT_AFTER_ILLEGAL_BREAK : 0;
    case GAME_BOWLLIARDS:
      return flags & SHOT_EXTRA_FRAMES;
    case GAME_SNOOKER:
      return flags & (SHOT_DESIGNATE_COLOUR | SHOT_COLOURS_STAGE);
    case GAME_SHARK_SKINS:
      return flags & 0xf0;
    default:
      return 0;
  }
}

void Rerack(int keep) { RackBalls(simState.gameType, keep); }

// A ball that jumped onto a rail top (or another level part of the table's frame) and came to
// rest there is out of play without having dropped into a pocket: the tally names no pocket
// for it. It left the table over a cushion, and must not count as pocketed.
void RecordBallsLeftOnTheFrame() {
  // savedBalls is the state before the shot, so a ball already out of play by then is not recorded
  // again. BuildBallMasks relies on this mark to keep such balls out of the pocketed count, so
  // this runs before the rule function.
  for (int b = 1; b < Slots(); ++b) {
    if (simState.balls[b].phase == PHASE_OFF_TABLE && rulesState.savedBalls[b].phase != PHASE_OFF_TABLE &&
        simState.shotTally.pocketOfBall[b] >= POCKET_COUNT)
      simState.shotTally.offTableBalls[b] = 1;
  }
}

}  // namespace

// Slot 0 takes the highest bit: with 16 balls, ball 3 gives 1 << 12 and ball 15 gives 1 << 0. A
// ball beyond the count, or a shift of 31 or more, gives 0 and so matches nothing in a mask.
int32_t BallBit(int ball) {
  const int shift = simState.ballCount - 1 - ball;
  return shift >= 0 && shift < 31 ? (1 << shift) : 0;
}

void BackupMatchState() {
  rulesState.matchStateBackup = matchState;
  std::memcpy(rulesState.savedBalls, simState.balls, sizeof(simState.balls));
  rulesServices.backupSeatStatistics();
}

void RestoreMatchState() {
  matchState = rulesState.matchStateBackup;
  std::memcpy(simState.balls, rulesState.savedBalls, sizeof(simState.balls));
  // Depends on currentPlayer, so it has to follow the restore of matchState.
  if (IsCaromGame(simState.gameType)) SetCaromCueBallColour(matchState.currentPlayer);
  rulesServices.markSceneDirty();
}

void ResetShotTally() {
  shotStartFlags = matchState.shotFlags;
  if (matchState.shotFlags & SHOT_BREAK) matchState.breakingPlayer = matchState.currentPlayer;
  simState.shotTally = ShotTally{};
  simState.cueBallScratchedF = 0;
  for (int k = 0; k < 3; ++k) shotStartCuePosition[k] = simState.balls[0].pos[k];
  // Fixes lowestBall and objectBallsMask as they are before the shot. A rule that needs that state
  // has to read them before FindLowestBall is called again.
  FindLowestBall();
}

// Shifting both masks left once per slot gives the bit layout of BallBit. A ball counts as
// pocketed only if it was in play in savedBalls, is out now and is not marked as having left the
// table.
void BuildBallMasks() {
  int32_t off = 0;
  int32_t pocketed = 0;
  pocketedCount = 0;
  for (int i = 0; i < Slots(); ++i) {
    off <<= 1;
    pocketed <<= 1;
    if (simState.balls[i].phase != PHASE_OFF_TABLE) continue;
    off |= 1;
    if (rulesState.savedBalls[i].phase != PHASE_OFF_TABLE && !simState.shotTally.offTableBalls[i]) {
      pocketed |= 1;
      ++pocketedCount;
    }
  }
  // Shifting a 32-bit one by 31 or more gives no usable mask, so that case is spelled out; 16
  // slots give 0xffff.
  const int32_t all = Slots() >= 31 ? 0x7fffffff : (1 << Slots()) - 1;
  onTableMask = ~off & all;
  matchState.pocketedMask = pocketed;
}

int FindLowestBall(int) {
  lowestBall = 0;
  objectBallsMask = 0;
  for (int i = 1; i < Slots(); ++i) {
    objectBallsMask <<= 1;
    if (simState.balls[i].phase == PHASE_OFF_TABLE) continue;
    objectBallsMask |= 1;
    if (lowestBall == 0) lowestBall = i;
  }
  return lowestBall;
}

void CountCushionBalls() {
  cushionBallCount = 0;
  objectCushionBallCount = 0;
  for (int i = 0; i < Slots(); ++i) {
    if (!simState.shotTally.railAfterContact[i]) continue;
    ++cushionBallCount;
    if (i > 0) ++objectCushionBallCount;
  }
}

// Only a shot that started behind the head string can fail, and only if headStringBallF was not
// set during it.
int IsKitchenShotLegal() {
  return (shotStartFlags & SHOT_BEHIND_HEAD_STRING) && !simState.shotTally.headStringBallF ? 0 : 1;
}

// An incomplete call returns 1, so it does not count against the shooter, except for the computer
// in 8-ball, which gets 0. The computer's call comes from chosenShot instead of matchState: kind 9
// with object 3, second 5 and pocket 2, not on the break, returns 1 only if pocketOfBall[5] is 2.
int IsCalledShotMade() {
  int ball = matchState.calledShotBall();
  int pocket = matchState.calledShotPocket();
  const bool computer = rulesState.playMode == PLAY_COMPUTER && matchState.currentPlayer == 1;
  if (computer) {
    const int kind = rulesState.chosenShot[0];
    pocket = rulesState.chosenShot[1];
    const int object = rulesState.chosenShot[2], second = rulesState.chosenShot[3];
    if (shotStartFlags & SHOT_BREAK) {
      ball = object;
    } else if ((kind >= 2 && kind <= 4) || kind > 24) {
      ball = NONE;
    } else if ((kind >= 8 && kind <= 10) || (kind >= 20 && kind <= 22)) {
      ball = second;
    } else if (kind == 23) {
      ball = second != 0 ? second : object;
    } else {
      ball = object;
    }
  }
  const bool missing = ball == NONE || pocket == NONE || ball < 0 || ball >= BALL_SLOTS;
  if (missing) return computer && simState.gameType == GAME_EIGHT_BALL ? 0 : 1;
  return simState.shotTally.pocketOfBall[ball] == pocket ? 1 : 0;
}

void EvaluateShot() {
  rulesState.breakShotF = 0;
  // Has to come before the scratch test below, because CarriedFlags can drop SHOT_BALL_IN_HAND.
  matchState.shotFlags = CarriedFlags(matchState.shotFlags);
  matchState.shotOutcome = OUTCOME_NONE;
  matchState.outcomeReason = REASON_NONE;
  if (simState.cueBallScratchedF && rulesState.playMode != PLAY_TRICK_SHOTS) matchState.shotFlags |= SHOT_BALL_IN_HAND;
  RecordBallsLeftOnTheFrame();

  if (rulesState.playMode != PLAY_TRICK_SHOTS && simState.gameType >= 0 && simState.gameType < GAME_TYPE_COUNT) {
    if (RuleFunction rule = kRuleFunctions[simState.gameType]) rule();
  }

  StartShotClock();
  const bool gameOver = matchState.shotOutcome == OUTCOME_GAME_OVER;
  if (gameOver) RefillShotClockExtensions();
  if (gameOver) AdvanceTournamentIfMatchWon();
  if (rulesState.breakShotF) SetShotClockRunning(0);

  // Takes the value the rule left, before the reset below wipes it. Snooker is exempt from that
  // reset because EvaluateSnooker has already set the ball on for the next shot.
  prevBallOn = matchState.ballOn;
  if (simState.gameType != GAME_SNOOKER && !IsCaromGame(simState.gameType)) {
    matchState.ballOn = NONE;
    matchState.freeBall = NONE;
  }
  if (!rulesServices.replayShown()) rulesServices.clearReplayCounted();
  rulesServices.sendGameStats();
  OfferPostShotChoice();
}

// Works for the player whose turn it is after the rule has run. Demo mode and the computer get a
// fixed decision applied at once, while a local player gets one command queued for the dialog. A
// remote player's turn is left alone, and command 0 means there is nothing to choose.
void OfferPostShotChoice() {
  const int player = matchState.currentPlayer;
  if (rulesState.playMode == PLAY_REMOTE && player == 1) return;
  const bool decided = rulesState.demoModeF || (rulesState.playMode == PLAY_COMPUTER && player == 1);
  const uint8_t f = matchState.shotFlags;
  const bool foul = matchState.shotOutcome == OUTCOME_FOUL;
  int command = 0;
  switch (simState.gameType) {
    case GAME_STRAIGHT_POOL:
    case GAME_BASIC_POCKET:
      if (f & SHOT_ILLEGAL_BREAK) {
        if (decided) {
          Rerack(0);
          ChangeTurn();
          return;
        }
        command = CMD_RERACK_AND_PASS;
      }
      break;
    case GAME_EIGHT_BALL:
      if (f & SHOT_EIGHT_ON_BREAK) {
        if (decided) return Rerack(0);
        command = CMD_EIGHT_ON_BREAK;
      } else if (f & SHOT_ILLEGAL_BREAK) {
        if (decided) return Rerack(0);
        command = CMD_ILLEGAL_BREAK_OPTIONS;
      } else if (f & SHOT_BALL_OFF_ON_BREAK) {
        if (decided) {
          // Overwrites the whole flag byte, so the next shot starts with nothing but
          // SHOT_KITCHEN_IN_HAND.
          matchState.shotFlags = SHOT_KITCHEN_IN_HAND;
          return;
        }
        command = CMD_BALL_OFF_ON_BREAK;
      } else if ((f & SHOT_FREE_SHOT) && !simState.cueBallScratchedF && !(f & SHOT_BREAK)) {
        if (decided) return;
        command = CMD_FREE_SHOT_FOUL;
      }
      break;
    case GAME_NINE_BALL:
    case GAME_TEN_BALL:
    case GAME_SIX_BALL:
      if (f & SHOT_ILLEGAL_BREAK) {
        if (decided) return Rerack(0);
        command = CMD_ILLEGAL_BREAK;
      }
      break;
    case GAME_ROTATION:
      if (f & SHOT_ILLEGAL_BREAK) {
        if (decided) return Rerack(0);
        command = CMD_ILLEGAL_BREAK;
      } else if (foul) {
        if (decided) return;
        command = CMD_ROTATION_FOUL;
      }
      break;
    case GAME_BANK_POOL:
      if (f & SHOT_ILLEGAL_BREAK) {
        if (decided) return Rerack(1);
        command = CMD_ILLEGAL_BREAK;
      }
      break;
    case GAME_FIFTEEN_BALL:
      if (f & SHOT_ILLEGAL_BREAK) {
        if (decided) return Rerack(0);
        command = CMD_ILLEGAL_BREAK_OPTIONS;
      }
      break;
    case GAME_COWBOY:
      if (f & SHOT_ILLEGAL_BREAK) {
        if (decided) return Rerack(0);
        command = CMD_COWBOY_ILLEGAL_BREAK;
      }
      break;
    case GAME_CRIBBAGE:
      if (f & SHOT_ILLEGAL_BREAK) {
        if (decided) return Rerack(0);
        command = CMD_ILLEGAL_BREAK;
      } else if (foul && !simState.cueBallScratchedF) {
        if (decided) return;
        command = CMD_CRIBBAGE_FOUL;
      }
      break;
    case GAME_SNOOKER:
      if (foul) {
        if (decided) return;
        command = CMD_SNOOKER_FOUL;
      }
      break;
    default:
      break;
  }
  if (command) rulesServices.deferMenuCommand(command);
}

void InitPracticeGame() {
  // Read before gameType is overwritten below, since clearing the free ball depends on the game
  // being left.
  const int previousType = simState.gameType;
  rackedOnceF = 0;
  rulesState.playMode = PLAY_PRACTICE;
  for (int p = 0; p < 2; ++p) {
    matchState.score(p) = 0;
    matchState.gamesWon(p) = 0;
    matchState.consecutiveFouls(p) = 0;
    matchState.creditedBalls[p] = 0;
    matchState.ballsOwed[p] = 0;
  }
  matchState.pocketedMask = 0;
  matchState.pointsGoal() = 50;
  matchState.lowGroupOwner = 0;
  matchState.ballOn = NONE;
  if (!IsCaromGame(previousType)) matchState.freeBall = NONE;
  matchState.ruleBallMask = 0;
  simState.gameType = GAME_NINE_BALL;
  matchState.currentPlayer = 0;
  rulesServices.countTurn(0, simState.gameType);
  matchState.gamesPerMatch() = 5;
  rulesState.currentOpponent = 1;
  matchState.shotOutcome = OUTCOME_NONE;
  matchState.outcomeReason = REASON_NONE;
  ClearBowlliardsSheets();
  // Clearing the sheets zeroes the SCORE_POINTS_GOAL slot, which outside bowlliards is the points goal.
  matchState.pointsGoal() = 50;
  StartNewGame();
}
