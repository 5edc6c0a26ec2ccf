#pragma once

#include <atomic>
#include <cstdint>

#include "core/motion.h"
#include "rules/match_state.h"
#include "rules/artistic_setup.h"
#include "rules/call_shot.h"
#include "rules/match_control.h"
#include "rules/pocket_game_helpers.h"
#include "rules/racks.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"

// The match beyond the scoreboard: settings of the game in play, the backup taken before each shot,
// calls, the shot clock. Written by the game thread only; the window thread reads it only while the
// game thread is parked. Atomic fields are read by the window thread at any time.
struct RulesState {
  int16_t playMode = PLAY_PRACTICE;  // PlayMode
  int eightBallRules = RULES_BCA;  // EightBallRules
  int16_t currentOpponent = 1;  // 1-based roster index of the computer opponent playing
  uint8_t demoModeF = 0;  // a demonstration game runs
  int32_t calledBall = -1;  // call-shot dialog choice, 0..22, -1 none
  int32_t calledPocket = -1;  // 0..5, -1 none
  MatchState matchStateBackup{};  // taken before each shot
  TableBall savedBalls[BALL_SLOTS]{};  // 23 records: the ball table that goes with the backup
  // Set by every rack and re-rack: the next shot is a break.
  uint8_t breakShotF = 0;

  char artisticText[ARTISTIC_BALLS][ARTISTIC_TEXT_SIZE] = {};
  int artisticLineMode = ARTISTIC_NO_LINES;

  // Set by the window procedure before it opens a user call shot, cleared by the game thread when
  // it opens the computer's or the peer's.
  std::atomic<int> callShotDialogF{0};  // set while the window thread shows the call-shot box
  uint8_t callShotTimerF = 0;  // the computer's call-shot box is open
  uint32_t callShotDeadline = 0;  // game clock ms at which the game loop closes that box
  CallShotDialogState callShotDialog{};

  uint8_t demoAbortedF = 0;  // input stopped the demo
  int16_t demoOpponent2 = 0;  // the second demo opponent's 1-based index

  // The next straight-pool break keeps the scores (after an illegal break or the three-foul
  // re-rack); cleared by any other shot.
  uint8_t keepScoresOnBreakF = 0;

  RackLayout rackLayouts[RACK_LAYOUT_COUNT]{};

  int16_t shotClockLimit = 0;  // seconds per shot; 0 or less: no clock
  int16_t shotClockRemaining = 0;  // seconds left, shown on the panel
  uint8_t shotClockExpiredF = 0;  // the clock ran out on this shot
  std::atomic<uint8_t> shotClockRunningF{0};  // read by the window thread's clocked dialogs
  uint8_t shotClockExtensions = 0;  // extensions per player per game
  int16_t extensionSeconds = 15;  // seconds one extension adds

  // The computer's chosen candidate (kind, pocket, object ball, second ball), kept at its stroke:
  // the call the rules judge on the computer's turn.
  uint8_t chosenShot[4] = {0, 255, 0, 0};
};
extern RulesState rulesState;
