// Turns and the end of a shot: the turn start, the end-of-shot sequence with its remote
// acknowledgements, the watcher's wait for a remote shot, the computer's turn and the camera
// while a shot plays.
#include "game/turns.h"

#include "core/game_clock.h"
#include "core/motion.h"
#include "core/playback.h"
#include "core/sim_flags.h"
#include "core/table_kind.h"
#include "display/status.h"
#include "game/aiming.h"
#include "game/camera.h"
#include "game/camera_views.h"
#include "game/cue_animations.h"
#include "game/game_links.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "game/key_actions.h"
#include "game/play_state.h"
#include "game/remote_state.h"
#include "host/host.h"
#include "opponent/opponent.h"
#include "platform/log/debug_log.h"
#include "players/statistics.h"
#include "rules/game_rules.h"
#include "rules/match_control.h"
#include "rules/match_state.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"
#include "scene/frame.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "opponent/opponent_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"
#include "game/game_local.h"

namespace {

// Drives a turn from its start to the end of the shot through small step machines that are polled
// rather than blocking. A call with a nonzero start sets the machine's step field, calls with 0
// advance it, and a nonzero result tells the caller that the phase is over. EndOfShot judges the
// shot and opens the next turn through BeginTurn, while RunComputerTurn goes through view,
// line-up, search and stroke to PrepareShotStart. In remote play both waits turn on
// gameState.remoteShotSync: this code writes 1 after sending a shot and 3 after sending a sync,
// and waits to find 2, 4 or 7 there.
constexpr int WORD_AIM = 2, WORD_BALL_IN_HAND = 6, WORD_PLAY = 10, WORD_AUTO_LINE_UP = 11,
              WORD_COMPUTER = 13;
constexpr int CRIBBAGE_LIST_MAX = 16;
constexpr int ADVERSARY_BUILTIN = 1, ADVERSARY_USER = 2;

void PostGame(int code, uint32_t w, int32_t l) { PostGameMessage(code, w, l); }

// Completion flags of the two animations that run side by side in ShowOpponentView; 1 means
// finished. They outlive the call so that a later poll advances just the one still at 0. The
// computerLineUp pair below works the same way.
int opponentFlightA = 1, opponentFlightB = 1;
int computerLineUpA = 1, computerLineUpB = 1;

bool ConnectedRemote() { return rulesState.playMode == PLAY_REMOTE && gameState.remoteState == 1; }
// Player 1 counts as the other side only against the computer or a remote player; in the remaining
// modes player 1 sits at this machine too.
bool OtherSideToPlay() {
  return (rulesState.playMode == PLAY_COMPUTER || rulesState.playMode == PLAY_REMOTE) && matchState.currentPlayer == 1;
}

// The "not responding" message, at most once per wait.
void NotResponding(int stringId) {
  // The flag is spent by the first message and armed again when a wait starts, so polling after a
  // timeout cannot stack up error boxes.
  if (!gameState.remoteWaitMessageF) return;
  gameState.remoteWaitMessageF = 0;
  turnServices.showError(stringId);
}

// Outside demo mode, with automatic line-up off or in trick shots, the aim frame is just levelled.
// Otherwise the game type decides, and demo mode takes that path whatever autoLineup says.
void AimFrameForTurn() {
  if (!rulesState.demoModeF && (!gameState.autoLineup || rulesState.playMode == PLAY_TRICK_SHOTS)) {
    LevelAimFrame();
  } else {
    switch (simState.gameType) {
      case GAME_NINE_BALL: case GAME_ROTATION: case GAME_TEN_BALL: case GAME_SIX_BALL:
      case GAME_THREE_BALL: case GAME_SHARK_SKINS:
        LineUpOnFirstBall();
        gameState.playStateWord = WORD_AUTO_LINE_UP;
        break;
      case GAME_CRIBBAGE: {
        // The list is passed without its size, so ListCribbageCompanions must not write more than
        // 16 entries. Only the first one is used for the line-up.
        uint8_t list[CRIBBAGE_LIST_MAX];
        if (ListCribbageCompanions(list) > 0) {
          LineUpOnBall(list[0]);
          gameState.playStateWord = WORD_AUTO_LINE_UP;
        } else {
          LevelAimFrame();
        }
        break;
      }
      // These two games leave the aim frame as the last shot left it.
      case GAME_PRACTICE: case GAME_FOUR_BALL_DEMO: break;
      default: LevelAimFrame(); break;
    }
  }
  gameState.turnCameraF = 1;
}

// Ends the computer's turn without a stroke. Step 11 makes further RunComputerTurn polls do
// nothing, and the posted message, not a return value of 1, carries the outcome.
void EndSearchTurn(int message, uint32_t wParam) {
  EndComputerSearch();
  gameState.computerTurnStep = 11;
  turnServices.postGameMessage(message, wParam, 0);
}

void DemoMatchCheck() {
  // One side reaching the goal is enough: with a goal of 3, a score of 3 to 1 starts a new demo
  // match and 2 to 2 does not.
  int16_t goal = matchState.scoreboard[SCORE_GAMES_PER_MATCH];
  if (goal <= matchState.scoreboard[SCORE_GAMES_WON] || goal <= matchState.scoreboard[SCORE_GAMES_WON + 1]) {
    PickDemoOpponents();
    StartDemoGame();
  }
}

}  // namespace

// The entries are positional and must keep the order of the fields in TurnServices. The lambdas
// look up gameLinks at each call, so a link installed later is still used.
const TurnServices defaultTurnServices = {
    [] { gameLinks.remoteSendShot(); }, [] { gameLinks.remoteSendShotAgain(); },
    [] { gameLinks.remoteSendShotAck(); }, [] { gameLinks.remoteSendSync(); },
    [] { gameLinks.remoteApplySync(); }, [] { gameLinks.remoteResetSyncState(); }, ShowError, EvaluateShot, OfferPostShotChoice,
    PlanComputerShot, PostGame,
};
TurnServices turnServices = defaultTurnServices;

void EndComputerSearch() {
  opponentState.coSearchState = CO_SEARCH_IDLE;
  gameState.computerThinkingF = 0;
}

int AbortComputerSearch() {
  if (!gameState.computerThinkingF) return 0;
  PlanComputerShot(2);
  EndComputerSearch();
  return 1;
}

// Unsigned subtraction keeps the result right when the clock wraps: since 0xFFFFFFFB and now 5
// give 10. The signed result suits spans below 2^31 ms.
int32_t ClockSince(uint32_t since) { return static_cast<int32_t>(ClockNow() - since); }

void BeginTurn() {
  gameState.autoZoomArmedF = 0;
  ClockSetShift(0);
  StatusShowScores();
  // replayState is tested before the countdown further down, so a turn entered with replayState 1
  // still leaves the view target alone and only the following turn moves it to the cue ball.
  if (!rulesState.demoModeF && gameState.replayState == 0 && !OtherSideToPlay()) {
    double* t = matchState.aimView.target;
    t[0] = simState.balls[0].pos[0];
    t[1] = simState.balls[0].pos[1];
    t[2] = simState.balls[0].pos[2];
  }
  gameState.useAimViewF = 0;
  simState.finishShotF = 0;
  if (gameState.replayState > 0) --gameState.replayState;
  if (gameState.replayMaskTurns > 0) --gameState.replayMaskTurns;
  gameState.shotCameraHoldF = 0;
  gameState.selectedBall = 0;
  frameState.cueVisibleF = 1;
  bool localSide = rulesState.demoModeF || !OtherSideToPlay() ||
                   (rulesState.playMode != PLAY_COMPUTER && rulesState.playMode != PLAY_REMOTE);
  // skipRulesF must still hold the finished shot's value here, which is why EndOfShot clears it
  // after BeginTurn.
  if (!gameState.skipRulesF && localSide) AimFrameForTurn();
  gameState.playStateWord = (matchState.shotFlags & SHOT_BALL_IN_HAND) ? WORD_BALL_IN_HAND : WORD_AIM;
  StatusShowGameState();
  turnServices.resetSyncState();
}

void RemoteSendShot(int first) {
  if (first) turnServices.sendShot();
  else turnServices.sendShotAgain();
  // A resend also puts the state back to 1, so an acknowledgement has to arrive after it for
  // ShotAckSettled to see 2.
  gameState.remoteShotSync = 1;
}

void CheckShotResend() {
  if (rulesState.playMode != PLAY_REMOTE) return;
  if (ClockSince(gameState.shotResendTime) >= static_cast<int32_t>(REMOTE_RESEND_MS)) {
    gameState.shotResendTime = ClockNow();
    RemoteSendShot(0);
  }
}

// There is nothing to wait for outside remote play, for the other side's shot or during a replay;
// otherwise only the value 2 settles it.
int ShotAckSettled() {
  return (rulesState.playMode != PLAY_REMOTE || matchState.currentPlayer == 1 || gameState.remoteShotSync == 2 ||
          gameState.replayState != 0) ? 1 : 0;
}

// Steps: 0 waits for the shot's acknowledgement, 1 judges the shot, 2 waits for the sync, 3 opens
// the next turn, 4 is done. The result is 1 exactly on the call that runs step 3, so the caller
// sees the end once.
int EndOfShot(int start) {
  if (start) {
    gameState.endOfShotStep = (rulesState.playMode == PLAY_REMOTE && !gameState.skipRulesF) ? 0 : 1;
    gameState.shotAckWaitStart = ClockNow();
    gameState.remoteWaitMessageF = 1;
  } else if (gameState.endOfShotStep == 4) {
    return 0;
  }
  gameState.ignoreMouseF = gameState.ignoreKeyF = 1;
  switch (gameState.endOfShotStep) {
    case 0:
      if (gameState.remoteState == 1 && !ShotAckSettled()) {
        // shotResendTime dates from the stroke, so after a 5 second shot it is already overdue.
        // The separate wait start gives the acknowledgement 2 seconds from the shot's end before
        // the first resend.
        if (ClockSince(gameState.shotAckWaitStart) >= static_cast<int32_t>(REMOTE_RESEND_MS)) CheckShotResend();
        // This limit runs from the stroke, not from the wait: a 5 second shot leaves 15 seconds of
        // waiting. Giving up goes on to step 1, so play continues.
        if (ClockSince(gameState.shotStartTime) >= static_cast<int32_t>(REMOTE_GIVE_UP_MS)) {
          DebugLog(1, "RemoteShotAckF not received after %s seconds", "20");
          NotResponding(STRING_REMOTE_NOT_RESPONDING);
          gameState.endOfShotStep = 1;
        }
      } else {
        gameState.endOfShotStep = 1;
      }
      return 0;
    case 1:
      simState.finishShotF = 0;
      ResetCueStick();
      if (ConnectedRemote() && !gameState.skipRulesF) {
        // The shot is judged before WaitRemoteShotSync sends the sync, so the sync follows the
        // local evaluation.
        turnServices.evaluateShot();
        gameState.endOfShotStep = WaitRemoteShotSync(1) ? 3 : 2;
      } else {
        gameState.endOfShotStep = 3;
        if (!gameState.skipRulesF && !rulesState.demoAbortedF) turnServices.evaluateShot();
      }
      return 0;
    case 2:
      // A lost connection also ends the wait, since no sync can come any more.
      if (WaitRemoteShotSync(0) || gameState.remoteState == 0) gameState.endOfShotStep = 3;
      return 0;
    case 3:
      if (gameState.kibitzShotF) {
        if (!gameState.pathPreviewByUserF) gameState.pathPreviewF = 0;
        gameState.kibitzShotF = 0;
      }
      BeginTurn();
      gameState.skipRulesF = 0;
      gameState.endOfShotStep = 4;
      return 1;
    default: return 0;
  }
}

// Returns 1 once the sync is settled or given up, and keeps returning 1 on later polls. A start
// call that finds state 4 sends nothing, as the two sides have already synchronised.
int WaitRemoteShotSync(int start) {
  if (rulesState.playMode != PLAY_REMOTE || gameState.replayState != 0) return 1;
  if (start) {
    if (gameState.remoteShotSync == 4) return 1;
    gameState.redrawF = 1;
    // Both timers start from one reading, but only shotResendTime is renewed. Resends therefore go
    // out about every 2 seconds while the 20 second limit keeps running.
    gameState.shotResendTime = gameState.syncWaitStart = ClockNow();
    turnServices.sendSync();
    gameState.remoteShotSync = 3;
    gameState.syncWaitStep = 0;
    gameState.remoteWaitMessageF = 1;
    return 0;
  }
  switch (gameState.syncWaitStep) {
    case 0:
      // A sync found here takes one more poll: step 1 asks for a redraw and then reports
      // completion.
      if (gameState.remoteShotSync == 4) {
        gameState.syncWaitStep = 1;
      } else if (gameState.remoteState == 0) {
        gameState.syncWaitStep = 2;
      } else if (ClockSince(gameState.syncWaitStart) < static_cast<int32_t>(REMOTE_GIVE_UP_MS)) {
        if (ClockSince(gameState.shotResendTime) >= static_cast<int32_t>(REMOTE_RESEND_MS)) {
          gameState.shotResendTime = ClockNow();
          turnServices.sendSync();
          gameState.remoteShotSync = 3;
        }
      } else {
        DebugLog(1, "RemoteShotSyncF is FALSE after %s seconds of shot time", "20");
        NotResponding(STRING_REMOTE_NOT_RESPONDING_SAVE);
        gameState.syncWaitStep = 2;
      }
      return gameState.syncWaitStep == 2 ? 1 : 0;
    case 1:
      gameState.redrawF = 1;
      gameState.syncWaitStep = 2;
      return 1;
    default: return 1;
  }
}

void FinishRemoteShot() {
  // The sync is applied first, before the outcome is tested and before BeginTurn reads the shot
  // flags.
  turnServices.applySync();
  turnServices.offerPostShotChoice();
  if (matchState.shotOutcome == OUTCOME_GAME_OVER) {
    gameLinks.writeAutosave();
    playersState.statisticsOffF = 0;
    // One pocket's next rack starts with picking a pocket, by whoever is to play here.
    if (simState.gameType == GAME_ONE_POCKET && (rulesState.playMode != PLAY_REMOTE || matchState.currentPlayer == 0))
      IssueMenuCommand(CMD_PICK_POCKET);
  }
  BeginTurn();
  StatusInvalidate();
  gameState.redrawF = 1;
}

// The watcher's counterpart of EndOfShot. State 7 finishes with the received result; until then
// the acknowledgement is repeated every 2 seconds. After completion, polls on a live connection
// return 0, so the turn is not begun twice.
int WaitRemoteShotEnd(int start) {
  if (!ConnectedRemote()) return 1;
  if (start) {
    gameState.shotStartTime = ClockNow();
    gameState.redrawF = 1;
    gameState.remoteShotWaitStep = 0;
    gameState.remoteWaitMessageF = 1;
  } else if (gameState.remoteShotWaitStep != 0) {
    return 0;
  }
  if (gameState.remoteShotSync == 7) {
    FinishRemoteShot();
    gameState.remoteShotWaitStep = 1;
    return 1;
  }
  if (ClockSince(gameState.shotAckResendTime) >= static_cast<int32_t>(REMOTE_RESEND_MS)) {
    gameState.shotAckResendTime = ClockNow();
    turnServices.sendShotAck();
  }
  if (ClockSince(gameState.shotStartTime) >= static_cast<int32_t>(REMOTE_GIVE_UP_MS)) {
    NotResponding(STRING_REMOTE_NOT_RESPONDING_SAVE);
    // After 20 seconds without a result the shot is evaluated locally in place of the received
    // sync, and the turn starts from that.
    turnServices.evaluateShot();
    BeginTurn();
    StatusInvalidate();
    gameState.remoteShotWaitStep = 1;
    return 1;
  }
  return 0;
}

int ShowOpponentView(int start) {
  if (rulesState.demoModeF) return 1;
  if (start) {
    const ShotView* view = nullptr;
    if (gameState.adversaryView == ADVERSARY_BUILTIN) {
      gameState.builtinAdversaryView.target[0] = 0.0;
      gameState.builtinAdversaryView.target[1] = 0.0;
      // The target lies three quarters of the way from the centre to one end of the table: a half
      // length of 4 gives -3.
      gameState.builtinAdversaryView.target[2] = -0.75 * tableState.tableGeometry.tableHalfLength;
      view = &gameState.builtinAdversaryView;
    } else if (gameState.adversaryView == ADVERSARY_USER) {
      view = &gameState.adversaryShotView;
    }
    if (!view) return 1;
    // flightView keeps only the pointer, so the view must outlive the flight; both candidates are
    // members of gameState.
    flightView = view;
    opponentFlightA = RunViewFlight(1);
    for (int i = 0; i < 3; ++i) {
      matchState.cueBack[i] = view->negForward[i];
      matchState.cueSide[i] = view->negRight[i];
      matchState.cueUp[i] = view->negUp[i];
    }
    gameState.turnCameraF = 1;
    opponentFlightB = TurnToAimFrame(1);
  } else {
    if (!opponentFlightA) opponentFlightA = RunViewFlight(0);
    if (!opponentFlightB) opponentFlightB = TurnToAimFrame(0);
  }
  if (!(opponentFlightA && opponentFlightB)) return 0;
  SettleCameraOnAimFrame();
  return 1;
}

int ComputerLineUpStep(int start) {
  if (start) {
    gameState.playStateWord = (matchState.shotFlags & SHOT_BALL_IN_HAND) ? WORD_BALL_IN_HAND : WORD_AIM;
    SetMouseAction(10);
    gameState.modeStateWord = 2;
    for (int i = 0; i < 3; ++i) matchState.aimView.target[i] = simState.balls[0].pos[i];
    computerLineUpA = FlyToCueBall(1);
    // Without a requested turn the flag starts as finished, and the step waits for the flight to
    // the cue ball alone.
    computerLineUpB = gameState.turnCameraF ? TurnToAimFrame(1) : 1;
  } else {
    if (!computerLineUpA) computerLineUpA = FlyToCueBall(0);
    if (!computerLineUpB) computerLineUpB = TurnToAimFrame(0);
  }
  gameState.redrawF = 1;
  if (!(computerLineUpA && computerLineUpB)) return 0;
  SettleCameraOnAimFrame();
  return 1;
}

// Even steps 0, 2 and 4 start an animation and odd steps 1, 3 and 5 continue it, which is how the
// comparisons below supply the start argument. With ball in hand the path is 0, 1, 2, 3, 4, 5, 6,
// skipping an odd step when its animation ends at once; otherwise it begins at 2.
int ComputerStrokeStep(int start) {
  gameState.redrawF = 1;
  if (start) gameState.computerStrokeStep = (matchState.shotFlags & SHOT_BALL_IN_HAND) ? 0 : 2;
  switch (gameState.computerStrokeStep) {
    case 0:
    case 1:
      gameState.computerStrokeStep = SlideCueBallToSpot(gameState.computerStrokeStep == 0) ? 2 : 1;
      return 0;
    case 2:
    case 3:
      gameState.computerStrokeStep = TurnCueToPlan(gameState.computerStrokeStep == 2) ? 4 : 3;
      return 0;
    case 4:
      matchState.strokeSpeed = opponentState.plannedStroke.speed;
      StatusShowCueAngle();
      gameState.computerStrokeStep = PlayPracticeStrokes(1) ? 6 : 5;
      return gameState.computerStrokeStep == 6 ? 1 : 0;
    case 5:
      if (PlayPracticeStrokes(0)) gameState.computerStrokeStep = 6;
      return gameState.computerStrokeStep == 6 ? 1 : 0;
    default: return 1;
  }
}

int RunComputerTurn(int start) {
  if (start) {
    gameState.computerThinkingF = 1;
    // Demo play goes to the line-up at step 3. Otherwise the opponent's view is shown from step 0
    // once, and while computerViewSetF stays set the turn begins at step 6.
    gameState.computerTurnStep = rulesState.demoModeF ? 3 : gameState.computerViewSetF ? 6 : 0;
    return 0;
  }
  switch (gameState.computerTurnStep) {
    case 0:
      gameState.ignoreMouseF = 1;
      gameState.computerViewSetF = 1;
      gameState.computerTurnStep = ShowOpponentView(1) ? 2 : 1;
      return 0;
    case 1:
      gameState.ignoreMouseF = 1;
      if (ShowOpponentView(0)) gameState.computerTurnStep = 6;
      return 0;
    case 2: gameState.computerTurnStep = 6; return 0;
    case 3:
      gameState.ignoreMouseF = 1;
      gameState.computerTurnStep = ComputerLineUpStep(1) ? 5 : 4;
      return 0;
    case 4:
      gameState.ignoreMouseF = 1;
      if (ComputerLineUpStep(0)) {
        DemoMatchCheck();
        gameState.computerTurnStep = 6;
      }
      return 0;
    case 5:
      DemoMatchCheck();
      gameState.computerTurnStep = 6;
      return 0;
    case 6: {
      opponentState.coPositionsLeft = opponentState.coCandidatesLeft = 0;
      gameState.playStateWord = WORD_COMPUTER;
      gameState.mouseAction = 0;
      StatusShowGameState();
      gameState.redrawF = 1;
      // Only an idle search is started. One already under way keeps its progress and is continued
      // by the next step.
      if (opponentState.coSearchState == CO_SEARCH_IDLE) {
        ResetCueStick();
        frameState.cueVisibleF = 1;
        int r = turnServices.planComputerShot(0);
        if (r == PLAN_RESIGN) {
          EndSearchTurn(GM_RESIGN, 1);
          return 0;
        }
        if (r == PLAN_PASS_TURN) {
          EndSearchTurn(GM_CHANGE_TURN, 0);
          return 0;
        }
      }
      gameState.computerTurnStep = COMPUTER_TURN_SEARCH;
      return 0;
    }
    case COMPUTER_TURN_SEARCH: {
      int r = turnServices.planComputerShot(1);
      if (r == PLAN_STROKE_READY) {
        gameState.computerTurnStep = 8;
      } else if (r == PLAN_NO_SHOT || r == PLAN_PASS_TURN) {
        // A search that found no shot passes the turn, so the game never waits on a
        // computer that will not play.
        EndSearchTurn(GM_CHANGE_TURN, 0);
      } else if (r == PLAN_RESIGN) {
        EndSearchTurn(GM_RESIGN, 1);
      }
      return 0;
    }
    case 8: gameState.computerTurnStep = ComputerStrokeStep(1) ? 10 : 9; return 0;
    case 9:
      if (ComputerStrokeStep(0)) gameState.computerTurnStep = 10;
      return 0;
    case 10:
      // The chosen shot is copied for the rules while the search state still stands;
      // EndComputerSearch follows.
      PrepareShotStart();
      EndComputerSearch();
      gameState.computerTurnStep = 11;
      gameState.noShotToReplayF = 0;
      ResetDemoZoom();
      return 1;
    default: return 0;
  }
}

int StartComputerShot(int) {
  gameState.skipRulesF = gameState.replayState = simState.finishShotF = 0;
  ResetShotTally();
  gameState.redrawF = 1;
  StartPlayback(1);
  gameState.playStateWord = WORD_PLAY;
  StatusShowGameState();
  PushPlayState(PS_AIM_START);
  return PS_SHOT_RUNNING;
}

void BeginStrokeShot() {
  SetShotClockRunning(0);
  SaveAimView();
  BackupMatchState();
  frameState.cueVisibleF = 0;
  gameState.shotCameraHoldF = 1;
  // EndOfShot measures its resend and give-up limits from these two times, so they must be set at
  // the stroke.
  gameState.shotResendTime = gameState.shotStartTime = ClockNow();
  ClockSetShift(0);
  matchState.shotOutcome = 0;
  matchState.mouseModifier = 0;
  gameState.mouseAction = 0;
  StatusShowGameState();
}

void PrepareShotStart() {
  // The rules take the called ball and pocket of the computer's stroke from here.
  ChosenShotBytes(rulesState.chosenShot);
  BeginStrokeShot();
}

void ShotRunningStep() {
  if (gameState.shotCameraHoldF) {
    bool localShot = rulesState.playMode == PLAY_TRICK_SHOTS || rulesState.playMode == PLAY_TWO_PLAYERS ||
                     rulesState.playMode == PLAY_PRACTICE || rulesState.playMode == PLAY_SHARK_SKINS ||
                     matchState.currentPlayer == 0;
    // For the first second of a local shot mouse movement is thrown away, so it cannot build up
    // and jerk the view when the hold ends. At 400 ms the deltas are zeroed; at 1000 ms, or once
    // the zoom key is down, the hold is dropped until the next stroke.
    if (localShot && ClockSince(gameState.shotStartTime) < static_cast<int32_t>(SHOT_CAMERA_HOLD_MS) &&
        !IsActionKeyDown(ACTION_ZOOM_VIEW)) {
      gameState.mouseDeltaX = gameState.mouseDeltaY = 0;
      return;
    }
    gameState.shotCameraHoldF = 0;
  }
  if (gameState.mouseDeltaX == 0 && gameState.mouseDeltaY == 0) return;
  gameState.redrawF = 1;
  if (gameState.zoomKeyF) ZoomByMouse();
  else RotateViewByMouse();
}
