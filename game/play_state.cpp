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
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "opponent/opponent_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"
#include "game/game_local.h"

namespace {

constexpr int WORD_VIEW = 4;
constexpr int WORD_PLAY = 10;
constexpr int WORD_COMPUTER = 13;
constexpr int WORD_MOVE_BALL = 5;
constexpr int WORD_AIM = 2, WORD_BALL_IN_HAND = 6;
constexpr int ACTION_ROTATE_VIEW = 5;
constexpr int MODE_WORD_VIEW = 4;

// Holds the states to come back to, oldest at index 0. The running state itself is not in here: it
// is passed to StepPlayState and handed back by it.
int playStack[PLAY_STACK_SIZE];
int playStackTop = 0;  // entries held

// The target is the aim view's; the axes and the eye are the frame camera's. The centre is in
// pixels and is filled by ApplyViewPreset alone: SaveShotView leaves it out, so RestoreShotView
// must not rely on it.
struct SavedCamera {
  double target[3], right[3], up[3], forward[3], eye[3];
  double centreX, centreY;
};
// Two separate slots, so a preset applied between SaveShotView and RestoreShotView does not
// overwrite the replay's camera. Each slot holds one camera, and a new save replaces the old one.
SavedCamera savedCamera;
SavedCamera shotView;

// The kibitz shot is planned: the player aims again, so the panel names his state, not the
// computer's.
int EndKibitz() {
  gameState.playStateWord = (matchState.shotFlags & SHOT_BALL_IN_HAND) ? WORD_BALL_IN_HAND : WORD_AIM;
  StatusShowGameState();
  // Takes back the state that PS_KIBITZ_START pushed.
  return PopPlayState(PS_AIM_START);
}

void Copy(const double* a, double* b) {
  b[0] = a[0];
  b[1] = a[1];
  b[2] = a[2];
}

// Player index 1 is the computer's seat in this mode and the remote side's in the next; the local
// player is then index 0.
bool ComputerToPlay() { return rulesState.playMode == PLAY_COMPUTER && matchState.currentPlayer == 1; }
bool RemoteToPlay() { return rulesState.playMode == PLAY_REMOTE && matchState.currentPlayer == 1; }

// One full rack: table properties first, then the leftovers of the last rack, then the balls, and
// BeginTurn last, when everything it may look at is in place.
void NewRack() {
  ApplyTableProperties(tableState.tableProps.preset, tableState.tableProps.tableSpeedSlider, tableState.tableProps.railSpeedSlider,
                       tableState.tableProps.pocketSizeSlider, tableState.tableProps.pocketCutSlider);
  simState.cueBallScratchedF = 0;
  matchState.lowGroupOwner = 0;
  matchState.resumeState = PS_AIM_START;
  matchState.lineUpView.distance[0] = matchState.aimView.distance[0];
  BackupMatchState();
  RackBalls(simState.gameType, 0);
  ResetCueStick();
  // Set by ResetPlayFlags. The first rack of a game takes a second backup here, after the balls
  // are racked; later racks keep to the one taken before RackBalls.
  if (gameState.newGameF) {
    gameState.newGameF = 0;
    BackupMatchState();
  }
  SetMouseAcceleration(1);
  simState.shotInProgressF = 0;
  BeginTurn();
}

// Acts on the last message received and changes the caller's state through the reference. Cases
// that use ReplaceTopPlayState leave an open momentary state alone and only change what it will
// return to.
void ReactToRemoteMessage(int& state) {
  switch (gameState.lastRemoteMessage) {
    case SEND_DISCONNECT:
      if (matchState.currentPlayer == 1) state = ReplaceTopPlayState(state, PS_AIM_START);
      break;
    case SEND_POSITION:
      RestoreMatchState();
      StatusInvalidate();
      gameState.redrawF = 1;
      state = PS_AIM_START;
      break;
    case SEND_SHOT:
      gameState.noShotToReplayF = 0;
      gameState.shotAckResendTime = ClockNow();
      PrepareShotStart();
      gameState.skipRulesF = gameState.replayState = simState.finishShotF = 0;
      ResetShotTally();
      gameState.remoteShotReceivedF = 1;
      StartPlayback(1);
      gameState.playStateWord = WORD_PLAY;
      // With nothing stacked, the shot becomes the running state with PS_AIM_START waiting below.
      // Otherwise the momentary state goes on and finds the shot when it pops: a stack of
      // [PS_VIEW] becomes [PS_AIM_START, PS_SHOT_RUNNING].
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
      gameState.replayReturnState = PS_VIEW_START;
      frameState.cueVisibleF = 0;
      gameState.replayState = 2;
      gameState.replayMaskTurns = 0;
      gameState.replayOfRemoteShotF = rulesState.matchStateBackup.currentPlayer != 0 ? 1 : 0;
      gameState.replayEndedF = 0;
      SaveShotView();
      // On 0 the playback has to run in PS_SHOT_RUNNING first, and replayAfterRewindF makes
      // StepPlayState go on to PS_REPLAY when EndOfShot reports the end. Any other result starts
      // the replay at once.
      if (StartPlayback(2) == 0) {
        gameState.replayAfterRewindF = 1;
        state = PS_SHOT_RUNNING;
      } else {
        gameState.replayAfterRewindF = 0;
        state = PS_REPLAY;
      }
      break;
    case SEND_PUSHOUT: state = ReplaceTopPlayState(state, PS_AIM_START); break;
    default: break;
  }
}

// preDispatch is the state before the replay command: a replay asked for while viewing returns to
// viewing, from elsewhere to aiming.
int ReplayStart(int preDispatch) {
  gameState.replayReturnState = (preDispatch == PS_VIEW_START || preDispatch == PS_VIEW) ? PS_VIEW_START : PS_AIM_START;
  SetShotClockRunning(0);
  int32_t rate = gameState.replayRate;
  gameLinks.remoteSendData(SEND_REPLAY, &rate, 4);
  // Has to be tested before replayState is set to 2 below, or it could not hold.
  if (gameState.replayState == 0 && simState.playbackMode != 0) playersState.replayCountedF = 1;
  rulesState.matchStateBackup.resumeState = matchState.resumeState;
  gameState.resetViewDistanceF = gameState.ignoreKeyF = gameState.ignoreMouseF = 1;
  frameState.cueVisibleF = 0;
  gameState.replayState = 2;
  gameState.replayMaskTurns = 2;
  if (rulesState.playMode == PLAY_REMOTE && rulesState.matchStateBackup.currentPlayer != 0) gameState.replayOfRemoteShotF = 1;
  gameState.replayEndedF = 0;
  if (AbortComputerSearch()) frameState.sceneDirtyF = 1;
  SaveShotView();
  // Here PS_REPLAY waits on the stack, and the pop at the end of PS_SHOT_RUNNING brings it up; a
  // replay asked for by the remote side uses replayAfterRewindF for the same step.
  if (StartPlayback(2) == 0) {
    PushPlayState(PS_REPLAY);
    return PS_SHOT_RUNNING;
  }
  return PS_REPLAY;
}

// The top of the stack, not the running state, picks the record: PS_AIM there stores into the
// line-up view. Anything else goes to the aim view, as does an empty stack, which TopPlayState
// reports as PS_NEW_RACK.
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

// Runs one pass of a state and returns the state for the next pass. A state that waits for
// something returns itself until its step gives nonzero. entry is nonzero when the state counts as
// newly entered, and preDispatch is the state before this pass's command.
int RunHandler(int state, int entry, int preDispatch) {
  switch (state) {
    case PS_NEW_RACK: NewRack(); return PS_AIM_START;
    case PS_VIEW_START:
      // With computerThinkingF set the view opens as usual, instead of the computer's turn being
      // started again.
      if (ComputerToPlay() && !gameState.computerThinkingF) return PS_COMPUTER_TURN;
      matchState.resumeState = PS_VIEW_START;
      EnterViewMode();
      if (gameState.autoLineup) gameState.turnCameraF = 1;
      return PS_VIEW;
    case PS_VIEW: ViewHandler(); return state;
    case PS_AIM_START:
      matchState.resumeState = PS_AIM_START;
      if (RemoteToPlay()) {
        // While it returns 0 the state stays here, so the opponent's view is stepped again on the
        // next pass.
        if (!ShowOpponentView(entry)) return state;
        EnterViewMode();
        return PS_VIEW_START;
      }
      if (rulesState.demoModeF || ComputerToPlay()) return PS_COMPUTER_TURN;
      return LineUpStep(entry) ? PS_AIM : state;
    case PS_AIM:
      if (rulesState.demoModeF || ComputerToPlay()) return PS_COMPUTER_TURN;
      AimHandler();
      return state;
    case PS_MOVE_START: return MoveStartStep(entry) ? PS_MOVE : state;
    case PS_MOVE: MoveHandler(); return state;
    case PS_MOVE_BALL:
      if (gameState.autoLineup) gameState.turnCameraF = 1;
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
      frameState.cueVisibleF = 0;
      gameState.ignoreKeyF = 1;
      SetShotClockRunning(0);
      if (StartPlayback(2) == 0) {
        PushPlayState(PS_UNDO);
        return PS_SHOT_RUNNING;
      }
      return PS_UNDO;
    case PS_UNDO:
      gameState.ignoreKeyF = 1;
      if (!UndoStep(entry)) return state;
      // The popped entry is dropped on purpose: play goes on at resumeState, which this file sets
      // to PS_VIEW_START or PS_AIM_START.
      PopPlayState(PS_AIM_START);
      StartShotClock();
      return matchState.resumeState;
    case PS_REPLAY_START: return ReplayStart(preDispatch);
    case PS_REPLAY:
      gameState.ignoreKeyF = gameState.ignoreMouseF = 1;
      if (!ReplayStep(entry)) return state;
      // The rest of the playback runs as a shot, and the pop at its end gives replayReturnState.
      PushPlayState(gameState.replayReturnState);
      return PS_SHOT_RUNNING;
    // Only starts the flight: step 1 makes StepOverheadFlight set its goal. During playback or
    // while the computer thinks, the interrupted state goes on; otherwise view mode follows.
    case PS_OVERHEAD:
      gameState.cameraMovingF = 1;
      gameState.overheadFlightStep = 1;
      if (gameState.autoLineup) gameState.turnCameraF = 1;
      return (simState.playbackMode == 0 && !gameState.computerThinkingF) ? PS_VIEW_START : preDispatch;
    case PS_ENGLISH: EnglishHandler(); return state;
    case PS_BUTT_ANGLE: ButtAngleHandler(); return state;
    case PS_VIEW_CENTER:
      ViewCentreHandler();
      // Follows the handler, so that the centre moved in this very pass is the one kept.
      StoreViewCentre();
      return state;
    case PS_BALL_IN_HAND_START: return BallInHandStartStep(entry) ? PS_BALL_IN_HAND : state;
    case PS_BALL_IN_HAND: BallInHandHandler(); return state;
    case PS_MOVE_VIEW_POINT: MoveViewPointHandler(); return state;
    case PS_SELECT_BALL: SelectBallHandler(); return state;
    case PS_TRACKING_FORCE: HitForceHandler(); return state;
    case PS_MOMENTARY_OVERHEAD: gameState.ignoreKeyF = 1; return state;
    case PS_COMPUTER_TURN:
      SetShotClockRunning(0);
      RunComputerTurn(1);
      EnterViewMode();
      // Must come after EnterViewMode, which sets the view word and the rotate action and would
      // overwrite both.
      gameState.playStateWord = WORD_COMPUTER;
      gameState.mouseAction = 0;
      StatusShowGameState();
      gameState.redrawF = 1;
      return PS_VIEW;
    case PS_SELECT_BALL_DONE:
      if (!SelectedBallFlightStep(0)) return state;
      // A running state comes back through its preparing one: a popped PS_AIM returns as
      // PS_AIM_START, so the line-up is done again.
      return EntryPlayState(PopPlayState(PS_SELECT_BALL_DONE));
    case PS_KIBITZ_START:
      // previousPlayState still belongs to the last pass, since StepPlayState updates it only
      // after the handler. EndKibitz pops this entry, in this same pass if the first call already
      // finishes.
      PushPlayState(gameState.previousPlayState);
      if (RunKibitzShot(1)) return EndKibitz();
      return PS_KIBITZ;
    case PS_KIBITZ:
      if (RunKibitzShot(0)) return EndKibitz();
      return state;
    // An expired clock still plays a shot, with a stroke speed of zero, so it ends on the same
    // path as a struck one.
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

// Skips PS_SHOT_RUNNING entries once playback is over, as they would have nothing to run. With
// [PS_AIM_START, PS_SHOT_RUNNING] and playbackMode 0, one call returns PS_AIM_START and leaves the
// stack empty; during playback it returns PS_SHOT_RUNNING.
int PopPlayState(int defaultState) {
  while (playStackTop > 0) {
    int s = playStack[--playStackTop];
    if (s == PS_SHOT_RUNNING && simState.playbackMode == 0) continue;
    return s;
  }
  return defaultState;
}

// An empty stack reads as PS_NEW_RACK; PlayStackDepth tells it from a stacked one.
int TopPlayState() { return playStackTop > 0 ? playStack[playStackTop - 1] : PS_NEW_RACK; }

// With a stacked entry the running state goes on and meets newTop when it pops. With an empty
// stack newTop is returned, and so becomes the running state.
int ReplaceTopPlayState(int state, int newTop) {
  if (playStackTop == 0) return newTop;
  playStack[playStackTop - 1] = newTop;
  return state;
}

// Maps a running state to the one that prepares it, so coming back to it repeats the setup. States
// without a mapping, such as PS_MOVE, come back as they are.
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
  gameState.noShotToReplayF = 0;
  ResetShotTally();
  StartPlayback(1);
  gameState.playStateWord = WORD_PLAY;
  // StepPlayState pops this when the shot ends. PS_STROKE takes its own entry off before it calls
  // here, so the two do not pile up.
  PushPlayState(PS_AIM_START);
  gameState.resetViewDistanceF = 1;
  // Only a shot struck from PS_STROKE arms the auto zoom; PS_SHOOT and an expired clock pass 0.
  if (byMouse) {
    if (gameState.autoZoom) gameState.autoZoomArmedF = 1;
    ResetAutoZoom();
  }
  return PS_SHOT_RUNNING;
}

// One pass, in fixed order: remote messages, end of shot, one command, camera step, state handler.
// The caller passes the returned state back on the next pass. A new rack skips messages, shot end
// and commands, so none of them acts on a table that is not yet racked.
int StepPlayState(int state, int command) {
  int preDispatch = state;
  if (state != PS_NEW_RACK) {
    // Starts from the current request and can only add one: a 0 left here does not clear redrawF.
    int redraw = gameState.redrawF;
    if (gameState.remoteState == 1 && gameLinks.remoteReceiveMessages(&redraw)) ReactToRemoteMessage(state);
    if (redraw) gameState.redrawF = 1;
    if (gameState.remoteShotReceivedF && WaitRemoteShotEnd(0)) {
      gameState.remoteShotReceivedF = 0;
      state = PopPlayState(PS_AIM_START);
    }
    // The replay of a remote shot that is past its replay stage ends by replayEndedF; EndOfShot is
    // not asked during that time.
    if (gameState.replayOfRemoteShotF && gameState.replayState < 2) {
      if (gameState.replayEndedF) {
        FinishRemoteShot();
        gameState.replayOfRemoteShotF = gameState.replayEndedF = 0;
        state = PopPlayState(PS_AIM_START);
      }
    } else if (EndOfShot(0)) {
      if (gameState.replayAfterRewindF) {
        gameState.replayAfterRewindF = 0;
        state = PS_REPLAY;
      } else if (state == PS_SHOT_RUNNING) {
        state = PopPlayState(PS_AIM_START);
      }
    }
    // Taken after the end-of-shot changes and before the command, so a difference from state below
    // means that this pass's command changed it.
    preDispatch = state;
    // One source at most is served in a pass: while a deferred command waits, the command passed
    // in is not dispatched. An expired clock takes none, so a key cannot divert its shot.
    if (gameState.deferredMenuCommand != -1) {
      IssueMenuCommand(gameState.deferredMenuCommand);
    } else if (gameState.deferredKeepInputCommand != -1) {
      IssueMenuCommandKeepInput(gameState.deferredKeepInputCommand);
    } else if (state != PS_CLOCK_EXPIRED) {
      state = DispatchCommand(state, command);
    }
  }
  if (rulesState.demoModeF) DemoCameraStep();
  else if (gameState.autoZoomArmedF) AutoZoomStep();

  // previousPlayState is the last pass's state before its command. A state entered by command from
  // PS_VIEW therefore differs from it on two passes, the command's own and the next. PS_MOVE_BALL
  // tests preDispatch instead and sees a single entry: nonzero on the command's pass, 0 on the
  // next.
  int entry = state == PS_MOVE_BALL ? (preDispatch != PS_MOVE_BALL) : (state != gameState.previousPlayState);
  int next = RunHandler(state, entry, preDispatch);
  if (next != preDispatch) {
    StatusShowGameState();
    // The placement marker belongs to moving a ball; it goes as soon as the state changes and the
    // status word is another one.
    if (frameState.placementMarkerF && gameState.playStateWord != WORD_MOVE_BALL) frameState.placementMarkerF = 0;
  }
  gameState.previousPlayState = preDispatch;
  return next;
}

// Sets up the mouse, status word, markers and camera for viewing, but does not change the state:
// callers return PS_VIEW or PS_VIEW_START themselves.
void EnterViewMode() {
  SetMouseAction(ACTION_ROTATE_VIEW);
  gameState.playStateWord = WORD_VIEW;
  gameState.cameraLimitsF = 1;
  StatusShowGameState();
  gameState.modeStateWord = MODE_WORD_VIEW;
  BuildAimMarker();
  BuildPlacementSquare();
  TransformAimMarker();
  TransformPlacementSquare();
  ReorbitCamera();
  SetCueElevation(matchState.wantedElevation);
  gameState.redrawF = 1;
}

// Keeps the current camera in savedCamera, then takes over the preset's. RestoreSavedView has to
// come before the next call, or the second save would hold the first preset in place of the
// player's view.
void ApplyViewPreset(const ViewPreset& v, int redraw) {
  gameState.autoZoomArmedF = 0;
  ResetAutoZoom();
  // Stays set until RestoreSavedView clears it.
  gameState.ignoreKeyF = 1;
  Copy(matchState.aimView.target, savedCamera.target);
  Copy(frameState.cameraRight, savedCamera.right);
  Copy(frameState.cameraUp, savedCamera.up);
  Copy(frameState.cameraForward, savedCamera.forward);
  Copy(frameState.cameraEye, savedCamera.eye);
  savedCamera.centreX = frameState.viewCentreX;
  savedCamera.centreY = frameState.viewCentreY;
  Copy(v.eye, frameState.cameraEye);
  Copy(v.target, matchState.aimView.target);
  Copy(v.right, frameState.cameraRight);
  Copy(v.up, frameState.cameraUp);
  Copy(v.forward, frameState.cameraForward);
  // The preset's centre is a fraction of the view, rounded to the nearest pixel: a width of 639 at
  // 0.5 gives 319.5, and so 320.
  frameState.viewCentreX = static_cast<int>(displayState.viewWidth * v.centreX + 0.5);
  frameState.viewCentreY = static_cast<int>(displayState.viewHeight * v.centreY + 0.5);
  gameState.cameraAxesChangedF = frameState.sceneDirtyF = frameState.eyeMovedF = 1;
  UpdateCameraPoints();
  if (redraw) gameState.redrawF = 1;
  gameState.mouseAction = 0;
  StatusShowGameState();
}

// Brings back the camera only: the auto zoom and the mouse action that ApplyViewPreset cleared
// stay off.
void RestoreSavedView(int redraw) {
  Copy(savedCamera.target, matchState.aimView.target);
  Copy(savedCamera.right, frameState.cameraRight);
  Copy(savedCamera.up, frameState.cameraUp);
  Copy(savedCamera.forward, frameState.cameraForward);
  Copy(savedCamera.eye, frameState.cameraEye);
  frameState.viewCentreX = static_cast<int>(savedCamera.centreX);
  frameState.viewCentreY = static_cast<int>(savedCamera.centreY);
  gameState.cameraAxesChangedF = frameState.sceneDirtyF = frameState.eyeMovedF = 1;
  UpdateCameraPoints();
  if (redraw) gameState.redrawF = 1;
  gameState.ignoreKeyF = 0;
}

void SaveShotView() {
  Copy(matchState.aimView.target, shotView.target);
  Copy(frameState.cameraRight, shotView.right);
  Copy(frameState.cameraUp, shotView.up);
  Copy(frameState.cameraForward, shotView.forward);
  Copy(frameState.cameraEye, shotView.eye);
}

// Unlike RestoreSavedView, this leaves the view centre, redrawF and ignoreKeyF as they are.
void RestoreShotView() {
  Copy(shotView.target, matchState.aimView.target);
  Copy(shotView.right, frameState.cameraRight);
  Copy(shotView.up, frameState.cameraUp);
  Copy(shotView.forward, frameState.cameraForward);
  Copy(shotView.eye, frameState.cameraEye);
  gameState.cameraAxesChangedF = frameState.sceneDirtyF = frameState.eyeMovedF = 1;
  UpdateCameraPoints();
}

// Step 1 sets the goal and starts both flights, 2 carries them on, and 3 finishes within the same
// call. The finish sets the step to 0, which would count as a start again, so calls must stop once
// cameraMovingF is cleared.
void StepOverheadFlight() {
  if (gameState.overheadFlightStep <= 1) {
    gameState.turnCameraF = 1;
    gameState.useAimViewF = 1;
    AimViewRecord& v = matchState.aimView;
    v.target[0] = v.target[1] = v.target[2] = 0.0;
    // The record holds negated axes: these stand for right +z, up +x and forward +y. Heights above
    // the table are negative y, so the camera looks straight down.
    const double negRight[3] = {0, 0, -1}, negUp[3] = {-1, 0, 0}, negForward[3] = {0, -1, 0};
    Copy(negRight, v.negRight);
    Copy(negUp, v.negUp);
    Copy(negForward, v.negForward);
    v.centreX = v.centreY = 0.5;
    // The same heights as in ResetViewPresetsForTable; change both together.
    v.distance[CurrentPlayerIndex()] = tableState.tableKind == TABLE_SNOOKER ? 355.0 : tableState.tableKind == TABLE_BAR_POOL ? 187.0 : 240.0;
    int a = FlyToAimTarget(1);
    SetTurnGoal(v.negRight, v.negUp, v.negForward);
    int b = RunTurnFlight(1);
    gameState.overheadFlightStep = (a && b) ? 3 : 2;
  } else if (gameState.overheadFlightStep == 2) {
    // Both results are taken before the test, because a && between the calls would hold back the
    // turn until the flight to the target is done.
    int a = FlyToAimTarget(0);
    int b = RunTurnFlight(0);
    if (a && b) gameState.overheadFlightStep = 3;
  }
  if (gameState.overheadFlightStep == 3) {
    gameState.computerViewSetF = 1;
    gameState.cameraMovingF = 0;
    gameState.overheadFlightStep = 0;
  }
}

void ResetPlayFlags() {
  gameState.computerThinkingF = gameState.computerViewSetF = rulesState.demoAbortedF = simState.finishShotF = gameState.skipRulesF = gameState.replayState = 0;
  gameState.quickFlightF = gameState.useAimViewF = gameState.turnCameraF = gameState.pathPreviewF = gameState.pathPreviewByUserF = 0;
  gameState.selectedBall = 0;
  matchState.mouseModifier = 0;
  gameState.kibitzShotF = 0;
  simState.framesPerSecond = 0;
  gameState.replayRate = -1;
  opponentState.coSearchState = CO_SEARCH_IDLE;
  frameState.sceneDirtyF = frameState.eyeMovedF = gameState.cameraAxesChangedF = 1;
  gameState.playStateWord = 2;
  GfxRecalcLayout();
  StatusInvalidate();
  ResetCueStick();
  // Makes the next NewRack take its second backup.
  gameState.newGameF = 1;
  gameState.noShotToReplayF = 1;
  // Comes last, so the backup already has the changes made to matchState above.
  rulesState.matchStateBackup = matchState;
}

void ResetAimPoint() {
  gameState.selectedBall = 0;
  double* t = matchState.aimView.target;
  t[0] = 0.0;
  t[1] = 0.0;
  // Three quarters of the way from the table's centre to its end at negative z, on snooker tables
  // 5.5 closer to the centre. A half length of 50 would give -37.5, or -32 for snooker.
  t[2] = -0.75 * tableState.tableGeometry.tableHalfLength + (tableState.tableKind == TABLE_SNOOKER ? 5.5 : 0.0);
  double d = tableState.tableKind == TABLE_SNOOKER ? 272.0 : 144.0;
  matchState.aimView.distance[0] = matchState.aimView.distance[1] = d;
  matchState.lineUpView.distance[0] = matchState.lineUpView.distance[1] = d;
  Copy(t, gameState.cameraTarget);
  Copy(gameState.startEye, frameState.cameraEye);
  // The start-up axes: level, looking along +z.
  const double right[3] = {1, 0, 0}, up[3] = {0, 1, 0}, forward[3] = {0, 0, 1};
  Copy(right, frameState.cameraRight);
  Copy(up, frameState.cameraUp);
  Copy(forward, frameState.cameraForward);
  gameState.cameraAxesChangedF = 1;
  // Needs the target and the eye set above. The rotation and the orbit follow.
  MeasureViewDistance();
  gameState.cameraRotation[0] = 0.0;
  gameState.cameraRotation[1] = DEFAULT_LINE_UP_PITCH;
  gameState.cameraRotation[2] = 0.0;
  OrbitCamera();
  // Copied after OrbitCamera, so the reference is the pitched camera and not the level axes above.
  Copy(frameState.cameraRight, gameState.referenceRight);
  Copy(frameState.cameraUp, gameState.referenceUp);
  Copy(frameState.cameraForward, gameState.referenceForward);
  AimFrameFromCamera();
  RebuildCameraAxes(1);
  Remote_Request_Aim_Update(1);
  frameState.cueVisibleF = frameState.placementMarkerF = frameState.viewPointMarkerF = 0;
  frameState.showMarkingsF = 1;
  // Both views are saved last, when the target, distance and axes are final.
  SaveAimView();
  SaveLineUpView();
  gameState.replayOfRemoteShotF = 0;
}

void ResetViewPresetsForTable(int kind) {
  gameState.builtinAdversaryView.distance = 144.0;
  // Negative y is up, so a larger table puts the eye higher.
  gameState.overheadView.eye[1] = kind == TABLE_SNOOKER ? -355.0 : kind == TABLE_BAR_POOL ? -187.0 : -240.0;
  gameState.noShotToReplayF = 1;
}

void InitViewPresets() {
  double sc[2];
  // With the sine in sc[0] and the cosine in sc[1], a pitch of 0 would give up (0, 1, 0) and
  // forward (0, 0, 1), the level start-up axes of ResetAimPoint, here stored negated.
  SinCos(DEFAULT_LINE_UP_PITCH, sc);
  ShotView& v = gameState.builtinAdversaryView;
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
  // Runs during static initialisation, whose order between source files is not fixed. tableState
  // and gameState must therefore not depend on a constructor that could run later and wipe what is
  // set here.
  TableHooksInstaller() {
    tableState.tableKindHooks.initCameraForTable = InitCameraForTable;
    tableState.tableKindHooks.resetViewPresetsForTable = ResetViewPresetsForTable;
    InitViewPresets();
  }
} tableHooksInstaller;
}  // namespace
