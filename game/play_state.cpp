// The play-state machine: one step per game-loop pass, the state stack, view presets, and the
// resets of a new game and a new table.
#include "game/play_state.h"

#include <cstring>

#include "core/game_clock.h"
#include "core/physics_presets.h"
#include "core/playback.h"
#include "core/sim_flags.h"
#include "core/table_kind.h"
#include "core/vec_math.h"
#include "display/gfx.h"
#include "display/status.h"
#include "game/aiming.h"
#include "game/camera.h"
#include "game/camera_views.h"
#include "game/game_links.h"
#include "game/game_loop.h"
#include "game/input_devices.h"
#include "game/key_actions.h"
#include "game/remote_state.h"
#include "game/turns.h"
#include "opponent/opponent.h"
#include "players/statistics.h"
#include "rules/match_control.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"
#include "scene/frame.h"
#include "scene/scene_services.h"

int previousPlayState = PS_NEW_RACK;
int mouseAction = 0;
int replayReturnState = PS_AIM_START;
int replayAfterRewindF = 0;
uint8_t replayMaskTurns = 0;
uint8_t newGameF = 0;
uint8_t kibitzShotF = 0;
int overheadFlightStep = 0;
uint8_t skipRulesF = 0, replayState = 0;
uint8_t undoRequestedF = 0, pathPreviewF = 0;
// Preference values the shell hands over.
uint8_t autoLineup = 0, autoDistance = 0, adversaryView = 0, autoZoom = 0;
uint8_t strokeSensitivityIndex = 0, rotationSensitivityIndex = 0;
int replayRate = -1;
int16_t modeStateWord = 0, playStateWord = 2;

namespace {

constexpr int WORD_VIEW = 4;
constexpr int WORD_PLAY = 10;
constexpr int WORD_COMPUTER = 13;
constexpr int WORD_MOVE_BALL = 5;
constexpr int WORD_AIM = 2, WORD_BALL_IN_HAND = 6;
constexpr int ACTION_ROTATE_VIEW = 5;
constexpr int MODE_WORD_VIEW = 4;

int playStack[PLAY_STACK_SIZE];
int playStackTop = 0;  // entries held

struct SavedCamera {
  double target[3], right[3], up[3], forward[3], eye[3];
  double centreX, centreY;
};
SavedCamera savedCamera;
SavedCamera shotView;

// The kibitz shot is planned: the player aims again, so the panel names his state, not the
// computer's.
int EndKibitz() {
  playStateWord = (matchState.shotFlags & SHOT_BALL_IN_HAND) ? WORD_BALL_IN_HAND : WORD_AIM;
  StatusShowGameState();
  return PopPlayState(PS_AIM_START);
}

void Copy(const double* a, double* b) {
  b[0] = a[0];
  b[1] = a[1];
  b[2] = a[2];
}

bool ComputerToPlay() { return playMode == PLAY_COMPUTER && matchState.currentPlayer == 1; }
bool RemoteToPlay() { return playMode == PLAY_REMOTE && matchState.currentPlayer == 1; }

void NewRack() {
  ApplyTableProperties(tableProps.preset, tableProps.tableSpeedSlider, tableProps.railSpeedSlider,
                       tableProps.pocketSizeSlider, tableProps.pocketCutSlider);
  cueBallScratchedF = 0;
  matchState.lowGroupOwner = 0;
  matchState.resumeState = PS_AIM_START;
  matchState.lineUpView.distance[0] = matchState.aimView.distance[0];
  BackupMatchState();
  RackBalls(gameType, 0);
  ResetCueStick();
  if (newGameF) {
    newGameF = 0;
    BackupMatchState();
  }
  SetMouseAcceleration(1);
  shotInProgressF = 0;
  BeginTurn();
}

void ReactToRemoteMessage(int& state) {
  switch (lastRemoteMessage) {
    case SEND_DISCONNECT:
      if (matchState.currentPlayer == 1) state = ReplaceTopPlayState(state, PS_AIM_START);
      break;
    case SEND_POSITION:
      RestoreMatchState();
      StatusInvalidate();
      redrawF = 1;
      state = PS_AIM_START;
      break;
    case SEND_SHOT:
      noShotToReplayF = 0;
      shotAckResendTime = ClockNow();
      PrepareShotStart();
      skipRulesF = replayState = finishShotF = 0;
      ResetShotTally();
      remoteShotReceivedF = 1;
      StartPlayback(1);
      playStateWord = WORD_PLAY;
      if (playStackTop == 0) {
        PushPlayState(PS_AIM_START);
        state = PS_SHOT_RUNNING;
      } else {
        playStack[playStackTop - 1] = PS_AIM_START;
        PushPlayState(PS_SHOT_RUNNING);
      }
      break;
    case SEND_PLAYERTURN:
      if (matchState.shotOutcome == OUTCOME_TURN_PASSED || matchState.shotOutcome == OUTCOME_PUSH_OUT_PASSED)
        state = ReplaceTopPlayState(state, PS_AIM_START);
      break;
    case SEND_REPLAY:
      replayReturnState = PS_VIEW_START;
      cueVisibleF = 0;
      replayState = 2;
      replayMaskTurns = 0;
      replayOfRemoteShotF = matchStateBackup.currentPlayer != 0 ? 1 : 0;
      replayEndedF = 0;
      SaveShotView();
      if (StartPlayback(2) == 0) {
        replayAfterRewindF = 1;
        state = PS_SHOT_RUNNING;
      } else {
        replayAfterRewindF = 0;
        state = PS_REPLAY;
      }
      break;
    case SEND_PUSHOUT: state = ReplaceTopPlayState(state, PS_AIM_START); break;
    default: break;
  }
}

int ReplayStart(int preDispatch) {
  replayReturnState = (preDispatch == PS_VIEW_START || preDispatch == PS_VIEW) ? PS_VIEW_START : PS_AIM_START;
  SetShotClockRunning(0);
  int32_t rate = replayRate;
  gameLinks.remoteSendData(SEND_REPLAY, &rate, 4);
  if (replayState == 0 && playbackMode != 0) replayCountedF = 1;
  matchStateBackup.resumeState = matchState.resumeState;
  resetViewDistanceF = ignoreKeyF = ignoreMouseF = 1;
  cueVisibleF = 0;
  replayState = 2;
  replayMaskTurns = 2;
  if (playMode == PLAY_REMOTE && matchStateBackup.currentPlayer != 0) replayOfRemoteShotF = 1;
  replayEndedF = 0;
  if (AbortComputerSearch()) sceneDirtyF = 1;
  SaveShotView();
  if (StartPlayback(2) == 0) {
    PushPlayState(PS_REPLAY);
    return PS_SHOT_RUNNING;
  }
  return PS_REPLAY;
}

void StoreViewCentre() {
  double fx, fy;
  ViewCentreFractions(&fx, &fy);
  if (TopPlayState() == PS_AIM) {
    matchState.lineUpView.centreX = fx;
    matchState.lineUpView.centreY = fy;
  } else {
    matchState.aimView.centreX = fx;
    matchState.aimView.centreY = fy;
  }
}

int RunHandler(int state, int entry, int preDispatch) {
  switch (state) {
    case PS_NEW_RACK: NewRack(); return PS_AIM_START;
    case PS_VIEW_START:
      if (ComputerToPlay() && !computerThinkingF) return PS_COMPUTER_TURN;
      matchState.resumeState = PS_VIEW_START;
      EnterViewMode();
      if (autoLineup) turnCameraF = 1;
      return PS_VIEW;
    case PS_VIEW: ViewHandler(); return state;
    case PS_AIM_START:
      matchState.resumeState = PS_AIM_START;
      if (RemoteToPlay()) {
        if (!ShowOpponentView(entry)) return state;
        EnterViewMode();
        return PS_VIEW_START;
      }
      if (demoModeF || ComputerToPlay()) return PS_COMPUTER_TURN;
      return LineUpStep(entry) ? PS_AIM : state;
    case PS_AIM:
      if (demoModeF || ComputerToPlay()) return PS_COMPUTER_TURN;
      AimHandler();
      return state;
    case PS_MOVE_START: return MoveStartStep(entry) ? PS_MOVE : state;
    case PS_MOVE: MoveHandler(); return state;
    case PS_MOVE_BALL:
      if (autoLineup) turnCameraF = 1;
      MoveBallStep(entry);
      return state;
    case PS_STROKE_START:
      StartStroke();
      SetMouseAcceleration(1);
      return PS_STROKE;
    case PS_STROKE:
      if (StrokeStep() == PS_SHOOT) {
        PopPlayState(PS_AIM_START);  // the entry pushed by the Stroke Stick key
        return StartShotFromStroke(1);
      }
      return state;
    case PS_SHOOT: return StartShotFromStroke(0);
    case PS_SHOT_RUNNING: ShotRunningStep(); return state;
    case PS_UNDO_START:
      cueVisibleF = 0;
      ignoreKeyF = 1;
      SetShotClockRunning(0);
      if (StartPlayback(2) == 0) {
        PushPlayState(PS_UNDO);
        return PS_SHOT_RUNNING;
      }
      return PS_UNDO;
    case PS_UNDO:
      ignoreKeyF = 1;
      if (!UndoStep(entry)) return state;
      PopPlayState(PS_AIM_START);
      StartShotClock();
      return matchState.resumeState;
    case PS_REPLAY_START: return ReplayStart(preDispatch);
    case PS_REPLAY:
      ignoreKeyF = ignoreMouseF = 1;
      if (!ReplayStep(entry)) return state;
      PushPlayState(replayReturnState);
      return PS_SHOT_RUNNING;
    case PS_OVERHEAD:
      cameraMovingF = 1;
      overheadFlightStep = 1;
      if (autoLineup) turnCameraF = 1;
      return (playbackMode == 0 && !computerThinkingF) ? PS_VIEW_START : preDispatch;
    case PS_ENGLISH: EnglishHandler(); return state;
    case PS_BUTT_ANGLE: ButtAngleHandler(); return state;
    case PS_VIEW_CENTER:
      ViewCentreHandler();
      StoreViewCentre();
      return state;
    case PS_BALL_IN_HAND_START: return BallInHandStartStep(entry) ? PS_BALL_IN_HAND : state;
    case PS_BALL_IN_HAND: BallInHandHandler(); return state;
    case PS_MOVE_VIEW_POINT: MoveViewPointHandler(); return state;
    case PS_SELECT_BALL: SelectBallHandler(); return state;
    case PS_TRACKING_FORCE: HitForceHandler(); return state;
    case PS_MOMENTARY_OVERHEAD: ignoreKeyF = 1; return state;
    case PS_COMPUTER_TURN:
      SetShotClockRunning(0);
      RunComputerTurn(1);
      EnterViewMode();
      playStateWord = WORD_COMPUTER;
      mouseAction = 0;
      StatusShowGameState();
      redrawF = 1;
      return PS_VIEW;
    case PS_SELECT_BALL_DONE:
      if (!SelectedBallFlightStep(0)) return state;
      return EntryPlayState(PopPlayState(PS_SELECT_BALL_DONE));
    case PS_KIBITZ_START:
      PushPlayState(previousPlayState);
      if (RunKibitzShot(1)) return EndKibitz();
      return PS_KIBITZ;
    case PS_KIBITZ:
      if (RunKibitzShot(0)) return EndKibitz();
      return state;
    case PS_CLOCK_EXPIRED:
      SetStrokeSpeed(0.0);
      return StartShotFromStroke(0);
    default: return state;  // 29..31 and PS_DIALOG_OVERHEAD: nothing
  }
}

}  // namespace

void PushPlayState(int state) {
  if (playStackTop >= PLAY_STACK_SIZE) return;  // full: the push is refused
  playStack[playStackTop++] = state;
}

int PopPlayState(int defaultState) {
  while (playStackTop > 0) {
    int s = playStack[--playStackTop];
    if (s == PS_SHOT_RUNNING && playbackMode == 0) continue;
    return s;
  }
  return defaultState;
}

int TopPlayState() { return playStackTop > 0 ? playStack[playStackTop - 1] : PS_NEW_RACK; }

int ReplaceTopPlayState(int state, int newTop) {
  if (playStackTop == 0) return newTop;
  playStack[playStackTop - 1] = newTop;
  return state;
}

int EntryPlayState(int state) {
  switch (state) {
    case PS_VIEW: return PS_VIEW_START;
    case PS_AIM: return PS_AIM_START;
    case PS_STROKE: return PS_STROKE_START;
    case PS_UNDO: return PS_UNDO_START;
    case PS_REPLAY: return PS_REPLAY_START;
    case PS_BALL_IN_HAND: return PS_BALL_IN_HAND_START;
    default: return state;
  }
}

int PlayStackDepth() { return playStackTop; }
void ClearPlayStack() { playStackTop = 0; }

int StartShotFromStroke(int byMouse) {
  noShotToReplayF = 0;
  ResetShotTally();
  StartPlayback(1);
  playStateWord = WORD_PLAY;
  PushPlayState(PS_AIM_START);
  resetViewDistanceF = 1;
  if (byMouse) {
    if (autoZoom) autoZoomArmedF = 1;
    ResetAutoZoom();
  }
  return PS_SHOT_RUNNING;
}

int StepPlayState(int state, int command) {
  int preDispatch = state;
  if (state != PS_NEW_RACK) {
    int redraw = redrawF;
    if (remoteState == 1 && gameLinks.remoteReceiveMessages(&redraw)) ReactToRemoteMessage(state);
    if (redraw) redrawF = 1;
    if (remoteShotReceivedF && WaitRemoteShotEnd(0)) {
      remoteShotReceivedF = 0;
      state = PopPlayState(PS_AIM_START);
    }
    if (replayOfRemoteShotF && replayState < 2) {
      if (replayEndedF) {
        FinishRemoteShot();
        replayOfRemoteShotF = replayEndedF = 0;
        state = PopPlayState(PS_AIM_START);
      }
    } else if (EndOfShot(0)) {
      if (replayAfterRewindF) {
        replayAfterRewindF = 0;
        state = PS_REPLAY;
      } else if (state == PS_SHOT_RUNNING) {
        state = PopPlayState(PS_AIM_START);
      }
    }
    preDispatch = state;
    if (deferredMenuCommand != -1) {
      IssueMenuCommand(deferredMenuCommand);
    } else if (deferredKeepInputCommand != -1) {
      IssueMenuCommandKeepInput(deferredKeepInputCommand);
    } else if (state != PS_CLOCK_EXPIRED) {
      state = DispatchCommand(state, command);
    }
  }
  if (demoModeF) DemoCameraStep();
  else if (autoZoomArmedF) AutoZoomStep();

  int entry = state == PS_MOVE_BALL ? (preDispatch != PS_MOVE_BALL) : (state != previousPlayState);
  int next = RunHandler(state, entry, preDispatch);
  if (next != preDispatch) {
    StatusShowGameState();
    if (placementMarkerF && playStateWord != WORD_MOVE_BALL) placementMarkerF = 0;
  }
  previousPlayState = preDispatch;
  return next;
}

void EnterViewMode() {
  SetMouseAction(ACTION_ROTATE_VIEW);
  playStateWord = WORD_VIEW;
  cameraLimitsF = 1;
  StatusShowGameState();
  modeStateWord = MODE_WORD_VIEW;
  BuildAimMarker();
  BuildPlacementSquare();
  TransformAimMarker();
  TransformPlacementSquare();
  ReorbitCamera();
  SetCueElevation(matchState.wantedElevation);
  redrawF = 1;
}

void ApplyViewPreset(const ViewPreset& v, int redraw) {
  autoZoomArmedF = 0;
  ResetAutoZoom();
  ignoreKeyF = 1;
  Copy(matchState.aimView.target, savedCamera.target);
  Copy(cameraRight, savedCamera.right);
  Copy(cameraUp, savedCamera.up);
  Copy(cameraForward, savedCamera.forward);
  Copy(cameraEye, savedCamera.eye);
  savedCamera.centreX = viewCentreX;
  savedCamera.centreY = viewCentreY;
  Copy(v.eye, cameraEye);
  Copy(v.target, matchState.aimView.target);
  Copy(v.right, cameraRight);
  Copy(v.up, cameraUp);
  Copy(v.forward, cameraForward);
  viewCentreX = static_cast<int>(viewWidth * v.centreX + 0.5);
  viewCentreY = static_cast<int>(viewHeight * v.centreY + 0.5);
  cameraAxesChangedF = sceneDirtyF = eyeMovedF = 1;
  UpdateCameraPoints();
  if (redraw) redrawF = 1;
  mouseAction = 0;
  StatusShowGameState();
}

void RestoreSavedView(int redraw) {
  Copy(savedCamera.target, matchState.aimView.target);
  Copy(savedCamera.right, cameraRight);
  Copy(savedCamera.up, cameraUp);
  Copy(savedCamera.forward, cameraForward);
  Copy(savedCamera.eye, cameraEye);
  viewCentreX = static_cast<int>(savedCamera.centreX);
  viewCentreY = static_cast<int>(savedCamera.centreY);
  cameraAxesChangedF = sceneDirtyF = eyeMovedF = 1;
  UpdateCameraPoints();
  if (redraw) redrawF = 1;
  ignoreKeyF = 0;
}

void SaveShotView() {
  Copy(matchState.aimView.target, shotView.target);
  Copy(cameraRight, shotView.right);
  Copy(cameraUp, shotView.up);
  Copy(cameraForward, shotView.forward);
  Copy(cameraEye, shotView.eye);
}

void RestoreShotView() {
  Copy(shotView.target, matchState.aimView.target);
  Copy(shotView.right, cameraRight);
  Copy(shotView.up, cameraUp);
  Copy(shotView.forward, cameraForward);
  Copy(shotView.eye, cameraEye);
  cameraAxesChangedF = sceneDirtyF = eyeMovedF = 1;
  UpdateCameraPoints();
}

void StepOverheadFlight() {
  if (overheadFlightStep <= 1) {
    turnCameraF = 1;
    useAimViewF = 1;
    AimViewRecord& v = matchState.aimView;
    v.target[0] = v.target[1] = v.target[2] = 0.0;
    const double negRight[3] = {0, 0, -1}, negUp[3] = {-1, 0, 0}, negForward[3] = {0, -1, 0};
    Copy(negRight, v.negRight);
    Copy(negUp, v.negUp);
    Copy(negForward, v.negForward);
    v.centreX = v.centreY = 0.5;
    v.distance[CurrentPlayerIndex()] = tableKind == TABLE_SNOOKER ? 355.0 : tableKind == TABLE_BAR_POOL ? 187.0 : 240.0;
    int a = FlyToAimTarget(1);
    SetTurnGoal(v.negRight, v.negUp, v.negForward);
    int b = RunTurnFlight(1);
    overheadFlightStep = (a && b) ? 3 : 2;
  } else if (overheadFlightStep == 2) {
    int a = FlyToAimTarget(0);
    int b = RunTurnFlight(0);
    if (a && b) overheadFlightStep = 3;
  }
  if (overheadFlightStep == 3) {
    computerViewSetF = 1;
    cameraMovingF = 0;
    overheadFlightStep = 0;
  }
}

void ResetPlayFlags() {
  computerThinkingF = computerViewSetF = demoAbortedF = finishShotF = skipRulesF = replayState = 0;
  quickFlightF = useAimViewF = turnCameraF = pathPreviewF = pathPreviewByUserF = 0;
  selectedBall = 0;
  matchState.mouseModifier = 0;
  kibitzShotF = 0;
  framesPerSecond = 0;
  replayRate = -1;
  coSearchState = CO_SEARCH_IDLE;
  sceneDirtyF = eyeMovedF = cameraAxesChangedF = 1;
  playStateWord = 2;
  GfxRecalcLayout();
  StatusInvalidate();
  ResetCueStick();
  newGameF = 1;
  noShotToReplayF = 1;
  matchStateBackup = matchState;
}

void ResetAimPoint() {
  selectedBall = 0;
  double* t = matchState.aimView.target;
  t[0] = 0.0;
  t[1] = 0.0;
  t[2] = -0.75 * tableGeometry.tableHalfLength + (tableKind == TABLE_SNOOKER ? 5.5 : 0.0);
  double d = tableKind == TABLE_SNOOKER ? 272.0 : 144.0;
  matchState.aimView.distance[0] = matchState.aimView.distance[1] = d;
  matchState.lineUpView.distance[0] = matchState.lineUpView.distance[1] = d;
  Copy(t, cameraTarget);
  Copy(startEye, cameraEye);
  // The start-up axes: level, looking along +z.
  const double right[3] = {1, 0, 0}, up[3] = {0, 1, 0}, forward[3] = {0, 0, 1};
  Copy(right, cameraRight);
  Copy(up, cameraUp);
  Copy(forward, cameraForward);
  cameraAxesChangedF = 1;
  MeasureViewDistance();
  cameraRotation[0] = 0.0;
  cameraRotation[1] = DEFAULT_LINE_UP_PITCH;
  cameraRotation[2] = 0.0;
  OrbitCamera();
  Copy(cameraRight, referenceRight);
  Copy(cameraUp, referenceUp);
  Copy(cameraForward, referenceForward);
  AimFrameFromCamera();
  RebuildCameraAxes(1);
  Remote_Request_Aim_Update(1);
  cueVisibleF = placementMarkerF = viewPointMarkerF = 0;
  showMarkingsF = 1;
  SaveAimView();
  SaveLineUpView();
  replayOfRemoteShotF = 0;
}

void ResetViewPresetsForTable(int kind) {
  builtinAdversaryView.distance = 144.0;
  overheadView.eye[1] = kind == TABLE_SNOOKER ? -355.0 : kind == TABLE_BAR_POOL ? -187.0 : -240.0;
  noShotToReplayF = 1;
}

void InitViewPresets() {
  double sc[2];
  SinCos(DEFAULT_LINE_UP_PITCH, sc);
  ShotView& v = builtinAdversaryView;
  v.negUp[0] = 0.0;
  v.negUp[1] = -sc[1];
  v.negUp[2] = sc[0];
  v.negForward[0] = 0.0;
  v.negForward[1] = -sc[0];
  v.negForward[2] = -sc[1];
  v.distance = 144.0;
  v.centreX = 0.5;
  v.centreY = 0.75;
}

namespace {
// The camera's and the views' table-kind hooks, installed before any table is selected.
struct TableHooksInstaller {
  TableHooksInstaller() {
    tableKindHooks.initCameraForTable = InitCameraForTable;
    tableKindHooks.resetViewPresetsForTable = ResetViewPresetsForTable;
    InitViewPresets();
  }
} tableHooksInstaller;
}  // namespace
