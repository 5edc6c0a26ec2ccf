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

uint32_t shotStartTime = 0, shotResendTime = 0, shotAckWaitStart = 0, shotAckResendTime = 0,
         syncWaitStart = 0;
int remoteWaitMessageF = 0;
int endOfShotStep = 4, remoteShotWaitStep = 1, syncWaitStep = 0, computerTurnStep = 11,
    computerStrokeStep = 0;

namespace {

constexpr int WORD_AIM = 2, WORD_BALL_IN_HAND = 6, WORD_PLAY = 10, WORD_AUTO_LINE_UP = 11,
              WORD_COMPUTER = 13;
constexpr int CRIBBAGE_LIST_MAX = 16;
constexpr int ADVERSARY_BUILTIN = 1, ADVERSARY_USER = 2;

void PostGame(int code, uint32_t w, int32_t l) { PostGameMessage(code, w, l); }

int opponentFlightA = 1, opponentFlightB = 1;
int computerLineUpA = 1, computerLineUpB = 1;

bool ConnectedRemote() { return playMode == PLAY_REMOTE && remoteState == 1; }
bool OtherSideToPlay() {
  return (playMode == PLAY_COMPUTER || playMode == PLAY_REMOTE) && matchState.currentPlayer == 1;
}

// The "not responding" message, at most once per wait.
void NotResponding(int stringId) {
  if (!remoteWaitMessageF) return;
  remoteWaitMessageF = 0;
  turnServices.showError(stringId);
}

void AimFrameForTurn() {
  if (!demoModeF && (!autoLineup || playMode == PLAY_TRICK_SHOTS)) {
    LevelAimFrame();
  } else {
    switch (gameType) {
      case GAME_NINE_BALL: case GAME_ROTATION: case GAME_TEN_BALL: case GAME_SIX_BALL:
      case GAME_THREE_BALL: case GAME_SHARK_SKINS:
        LineUpOnFirstBall();
        playStateWord = WORD_AUTO_LINE_UP;
        break;
      case GAME_CRIBBAGE: {
        uint8_t list[CRIBBAGE_LIST_MAX];
        if (ListCribbageCompanions(list) > 0) {
          LineUpOnBall(list[0]);
          playStateWord = WORD_AUTO_LINE_UP;
        } else {
          LevelAimFrame();
        }
        break;
      }
      case GAME_PRACTICE: case GAME_FOUR_BALL_DEMO: break;
      default: LevelAimFrame(); break;
    }
  }
  turnCameraF = 1;
}

void EndSearchTurn(int message, uint32_t wParam) {
  EndComputerSearch();
  computerTurnStep = 11;
  turnServices.postGameMessage(message, wParam, 0);
}

void DemoMatchCheck() {
  int16_t goal = matchState.scoreboard[SCORE_GAMES_PER_MATCH];
  if (goal <= matchState.scoreboard[SCORE_GAMES_WON] || goal <= matchState.scoreboard[SCORE_GAMES_WON + 1]) {
    PickDemoOpponents();
    StartDemoGame();
  }
}

}  // namespace

const TurnServices defaultTurnServices = {
    [] { gameLinks.remoteSendShot(); }, [] { gameLinks.remoteSendShotAgain(); },
    [] { gameLinks.remoteSendShotAck(); }, [] { gameLinks.remoteSendSync(); },
    [] { gameLinks.remoteApplySync(); }, [] { gameLinks.remoteResetSyncState(); }, ShowError, EvaluateShot, OfferPostShotChoice,
    PlanComputerShot, PostGame,
};
TurnServices turnServices = defaultTurnServices;

void EndComputerSearch() {
  coSearchState = CO_SEARCH_IDLE;
  computerThinkingF = 0;
}

int AbortComputerSearch() {
  if (!computerThinkingF) return 0;
  PlanComputerShot(2);
  EndComputerSearch();
  return 1;
}

int32_t ClockSince(uint32_t since) { return static_cast<int32_t>(ClockNow() - since); }

void BeginTurn() {
  autoZoomArmedF = 0;
  ClockSetShift(0);
  StatusShowScores();
  if (!demoModeF && replayState == 0 && !OtherSideToPlay()) {
    double* t = matchState.aimView.target;
    t[0] = balls[0].pos[0];
    t[1] = balls[0].pos[1];
    t[2] = balls[0].pos[2];
  }
  useAimViewF = 0;
  finishShotF = 0;
  if (replayState > 0) --replayState;
  if (replayMaskTurns > 0) --replayMaskTurns;
  shotCameraHoldF = 0;
  selectedBall = 0;
  cueVisibleF = 1;
  bool localSide = demoModeF || !OtherSideToPlay() ||
                   (playMode != PLAY_COMPUTER && playMode != PLAY_REMOTE);
  if (!skipRulesF && localSide) AimFrameForTurn();
  playStateWord = (matchState.shotFlags & SHOT_BALL_IN_HAND) ? WORD_BALL_IN_HAND : WORD_AIM;
  StatusShowGameState();
  turnServices.resetSyncState();
}

void RemoteSendShot(int first) {
  if (first) turnServices.sendShot();
  else turnServices.sendShotAgain();
  remoteShotSync = 1;
}

void CheckShotResend() {
  if (playMode != PLAY_REMOTE) return;
  if (ClockSince(shotResendTime) >= static_cast<int32_t>(REMOTE_RESEND_MS)) {
    shotResendTime = ClockNow();
    RemoteSendShot(0);
  }
}

int ShotAckSettled() {
  return (playMode != PLAY_REMOTE || matchState.currentPlayer == 1 || remoteShotSync == 2 ||
          replayState != 0) ? 1 : 0;
}

int EndOfShot(int start) {
  if (start) {
    endOfShotStep = (playMode == PLAY_REMOTE && !skipRulesF) ? 0 : 1;
    shotAckWaitStart = ClockNow();
    remoteWaitMessageF = 1;
  } else if (endOfShotStep == 4) {
    return 0;
  }
  ignoreMouseF = ignoreKeyF = 1;
  switch (endOfShotStep) {
    case 0:
      if (remoteState == 1 && !ShotAckSettled()) {
        if (ClockSince(shotAckWaitStart) >= static_cast<int32_t>(REMOTE_RESEND_MS)) CheckShotResend();
        if (ClockSince(shotStartTime) >= static_cast<int32_t>(REMOTE_GIVE_UP_MS)) {
          DebugLog(1, "RemoteShotAckF not received after %s seconds", "20");
          NotResponding(STRING_REMOTE_NOT_RESPONDING);
          endOfShotStep = 1;
        }
      } else {
        endOfShotStep = 1;
      }
      return 0;
    case 1:
      finishShotF = 0;
      ResetCueStick();
      if (ConnectedRemote() && !skipRulesF) {
        turnServices.evaluateShot();
        endOfShotStep = WaitRemoteShotSync(1) ? 3 : 2;
      } else {
        endOfShotStep = 3;
        if (!skipRulesF && !demoAbortedF) turnServices.evaluateShot();
      }
      return 0;
    case 2:
      if (WaitRemoteShotSync(0) || remoteState == 0) endOfShotStep = 3;
      return 0;
    case 3:
      if (kibitzShotF) {
        if (!pathPreviewByUserF) pathPreviewF = 0;
        kibitzShotF = 0;
      }
      BeginTurn();
      skipRulesF = 0;
      endOfShotStep = 4;
      return 1;
    default: return 0;
  }
}

int WaitRemoteShotSync(int start) {
  if (playMode != PLAY_REMOTE || replayState != 0) return 1;
  if (start) {
    if (remoteShotSync == 4) return 1;
    redrawF = 1;
    shotResendTime = syncWaitStart = ClockNow();
    turnServices.sendSync();
    remoteShotSync = 3;
    syncWaitStep = 0;
    remoteWaitMessageF = 1;
    return 0;
  }
  switch (syncWaitStep) {
    case 0:
      if (remoteShotSync == 4) {
        syncWaitStep = 1;
      } else if (remoteState == 0) {
        syncWaitStep = 2;
      } else if (ClockSince(syncWaitStart) < static_cast<int32_t>(REMOTE_GIVE_UP_MS)) {
        if (ClockSince(shotResendTime) >= static_cast<int32_t>(REMOTE_RESEND_MS)) {
          shotResendTime = ClockNow();
          turnServices.sendSync();
          remoteShotSync = 3;
        }
      } else {
        DebugLog(1, "RemoteShotSyncF is FALSE after %s seconds of shot time", "20");
        NotResponding(STRING_REMOTE_NOT_RESPONDING_SAVE);
        syncWaitStep = 2;
      }
      return syncWaitStep == 2 ? 1 : 0;
    case 1:
      redrawF = 1;
      syncWaitStep = 2;
      return 1;
    default: return 1;
  }
}

void FinishRemoteShot() {
  turnServices.applySync();
  turnServices.offerPostShotChoice();
  if (matchState.shotOutcome == OUTCOME_GAME_OVER) {
    gameLinks.writeAutosave();
    statisticsOffF = 0;
    // One pocket's next rack starts with picking a pocket, by whoever is to play here.
    if (gameType == GAME_ONE_POCKET && (playMode != PLAY_REMOTE || matchState.currentPlayer == 0))
      IssueMenuCommand(CMD_PICK_POCKET);
  }
  BeginTurn();
  StatusInvalidate();
  redrawF = 1;
}

int WaitRemoteShotEnd(int start) {
  if (!ConnectedRemote()) return 1;
  if (start) {
    shotStartTime = ClockNow();
    redrawF = 1;
    remoteShotWaitStep = 0;
    remoteWaitMessageF = 1;
  } else if (remoteShotWaitStep != 0) {
    return 0;
  }
  if (remoteShotSync == 7) {
    FinishRemoteShot();
    remoteShotWaitStep = 1;
    return 1;
  }
  if (ClockSince(shotAckResendTime) >= static_cast<int32_t>(REMOTE_RESEND_MS)) {
    shotAckResendTime = ClockNow();
    turnServices.sendShotAck();
  }
  if (ClockSince(shotStartTime) >= static_cast<int32_t>(REMOTE_GIVE_UP_MS)) {
    NotResponding(STRING_REMOTE_NOT_RESPONDING_SAVE);
    turnServices.evaluateShot();
    BeginTurn();
    StatusInvalidate();
    remoteShotWaitStep = 1;
    return 1;
  }
  return 0;
}

int ShowOpponentView(int start) {
  if (demoModeF) return 1;
  if (start) {
    const ShotView* view = nullptr;
    if (adversaryView == ADVERSARY_BUILTIN) {
      builtinAdversaryView.target[0] = 0.0;
      builtinAdversaryView.target[1] = 0.0;
      builtinAdversaryView.target[2] = -0.75 * tableGeometry.tableHalfLength;
      view = &builtinAdversaryView;
    } else if (adversaryView == ADVERSARY_USER) {
      view = &adversaryShotView;
    }
    if (!view) return 1;
    flightView = view;
    opponentFlightA = RunViewFlight(1);
    for (int i = 0; i < 3; ++i) {
      matchState.cueBack[i] = view->negForward[i];
      matchState.cueSide[i] = view->negRight[i];
      matchState.cueUp[i] = view->negUp[i];
    }
    turnCameraF = 1;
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
    playStateWord = (matchState.shotFlags & SHOT_BALL_IN_HAND) ? WORD_BALL_IN_HAND : WORD_AIM;
    SetMouseAction(10);
    modeStateWord = 2;
    for (int i = 0; i < 3; ++i) matchState.aimView.target[i] = balls[0].pos[i];
    computerLineUpA = FlyToCueBall(1);
    computerLineUpB = turnCameraF ? TurnToAimFrame(1) : 1;
  } else {
    if (!computerLineUpA) computerLineUpA = FlyToCueBall(0);
    if (!computerLineUpB) computerLineUpB = TurnToAimFrame(0);
  }
  redrawF = 1;
  if (!(computerLineUpA && computerLineUpB)) return 0;
  SettleCameraOnAimFrame();
  return 1;
}

int ComputerStrokeStep(int start) {
  redrawF = 1;
  if (start) computerStrokeStep = (matchState.shotFlags & SHOT_BALL_IN_HAND) ? 0 : 2;
  switch (computerStrokeStep) {
    case 0:
    case 1:
      computerStrokeStep = SlideCueBallToSpot(computerStrokeStep == 0) ? 2 : 1;
      return 0;
    case 2:
    case 3:
      computerStrokeStep = TurnCueToPlan(computerStrokeStep == 2) ? 4 : 3;
      return 0;
    case 4:
      matchState.strokeSpeed = plannedStroke.speed;
      StatusShowCueAngle();
      computerStrokeStep = PlayPracticeStrokes(1) ? 6 : 5;
      return computerStrokeStep == 6 ? 1 : 0;
    case 5:
      if (PlayPracticeStrokes(0)) computerStrokeStep = 6;
      return computerStrokeStep == 6 ? 1 : 0;
    default: return 1;
  }
}

int RunComputerTurn(int start) {
  if (start) {
    computerThinkingF = 1;
    computerTurnStep = demoModeF ? 3 : computerViewSetF ? 6 : 0;
    return 0;
  }
  switch (computerTurnStep) {
    case 0:
      ignoreMouseF = 1;
      computerViewSetF = 1;
      computerTurnStep = ShowOpponentView(1) ? 2 : 1;
      return 0;
    case 1:
      ignoreMouseF = 1;
      if (ShowOpponentView(0)) computerTurnStep = 6;
      return 0;
    case 2: computerTurnStep = 6; return 0;
    case 3:
      ignoreMouseF = 1;
      computerTurnStep = ComputerLineUpStep(1) ? 5 : 4;
      return 0;
    case 4:
      ignoreMouseF = 1;
      if (ComputerLineUpStep(0)) {
        DemoMatchCheck();
        computerTurnStep = 6;
      }
      return 0;
    case 5:
      DemoMatchCheck();
      computerTurnStep = 6;
      return 0;
    case 6: {
      coPositionsLeft = coCandidatesLeft = 0;
      playStateWord = WORD_COMPUTER;
      mouseAction = 0;
      StatusShowGameState();
      redrawF = 1;
      if (coSearchState == CO_SEARCH_IDLE) {
        ResetCueStick();
        cueVisibleF = 1;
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
      computerTurnStep = COMPUTER_TURN_SEARCH;
      return 0;
    }
    case COMPUTER_TURN_SEARCH: {
      int r = turnServices.planComputerShot(1);
      if (r == PLAN_STROKE_READY) {
        computerTurnStep = 8;
      } else if (r == PLAN_NO_SHOT || r == PLAN_PASS_TURN) {
        // A search that found no shot passes the turn, so the game never waits on a
        // computer that will not play.
        EndSearchTurn(GM_CHANGE_TURN, 0);
      } else if (r == PLAN_RESIGN) {
        EndSearchTurn(GM_RESIGN, 1);
      }
      return 0;
    }
    case 8: computerTurnStep = ComputerStrokeStep(1) ? 10 : 9; return 0;
    case 9:
      if (ComputerStrokeStep(0)) computerTurnStep = 10;
      return 0;
    case 10:
      PrepareShotStart();
      EndComputerSearch();
      computerTurnStep = 11;
      noShotToReplayF = 0;
      ResetDemoZoom();
      return 1;
    default: return 0;
  }
}

int StartComputerShot(int) {
  skipRulesF = replayState = finishShotF = 0;
  ResetShotTally();
  redrawF = 1;
  StartPlayback(1);
  playStateWord = WORD_PLAY;
  StatusShowGameState();
  PushPlayState(PS_AIM_START);
  return PS_SHOT_RUNNING;
}

void BeginStrokeShot() {
  SetShotClockRunning(0);
  SaveAimView();
  BackupMatchState();
  cueVisibleF = 0;
  shotCameraHoldF = 1;
  shotResendTime = shotStartTime = ClockNow();
  ClockSetShift(0);
  matchState.shotOutcome = 0;
  matchState.mouseModifier = 0;
  mouseAction = 0;
  StatusShowGameState();
}

void PrepareShotStart() {
  // The rules take the called ball and pocket of the computer's stroke from here.
  ChosenShotBytes(chosenShot);
  BeginStrokeShot();
}

void ShotRunningStep() {
  if (shotCameraHoldF) {
    bool localShot = playMode == PLAY_TRICK_SHOTS || playMode == PLAY_TWO_PLAYERS ||
                     playMode == PLAY_PRACTICE || playMode == PLAY_SHARK_SKINS ||
                     matchState.currentPlayer == 0;
    if (localShot && ClockSince(shotStartTime) < static_cast<int32_t>(SHOT_CAMERA_HOLD_MS) &&
        !IsActionKeyDown(ACTION_ZOOM_VIEW)) {
      mouseDeltaX = mouseDeltaY = 0;
      return;
    }
    shotCameraHoldF = 0;
  }
  if (mouseDeltaX == 0 && mouseDeltaY == 0) return;
  redrawF = 1;
  if (zoomKeyF) ZoomByMouse();
  else RotateViewByMouse();
}
