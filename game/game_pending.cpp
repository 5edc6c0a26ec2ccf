// Services of the play-state machine, key actions, input and cameras that are not built yet.
// Each does nothing and reports nothing done; each is weak, so the real one replaces it.
#include "game/game_services.h"

__attribute__((weak)) KeyAction keyActions[KEY_ACTION_COUNT];
__attribute__((weak)) int remapKeys[KEY_ACTION_COUNT];

__attribute__((weak)) ViewPreset overheadView = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, -240, 0}, 0.5, 0.5};
__attribute__((weak)) ViewPreset userView = overheadView;
__attribute__((weak)) ShotView adversaryShotView = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 240.0, 0.5, 0.5};

__attribute__((weak)) uint8_t autoLineup = 0, autoDistance = 0, adversaryView = 0, autoZoom = 0;
__attribute__((weak)) uint8_t strokeSensitivityIndex = 0, rotationSensitivityIndex = 0;
__attribute__((weak)) int strokeSensitivity = 0, rotationSensitivity = 0;

__attribute__((weak)) uint8_t undoRequestedF = 0, skipRulesF = 0, replayState = 0, rewindUnavailableF = 0,
        pathPreviewF = 0;
__attribute__((weak)) uint8_t cueBlockedF = 0;
__attribute__((weak)) int replayRate = 0;
__attribute__((weak)) double hitForce = 0.0;
__attribute__((weak)) int selectedBall = 0;
__attribute__((weak)) int16_t modeStateWord = 0, playStateWord = 0;

__attribute__((weak)) int StepPlayState(int state, int) { return state; }
__attribute__((weak)) void PushPlayState(int) {}
__attribute__((weak)) int PopPlayState(int defaultState) { return defaultState; }
__attribute__((weak)) void BeginTurn() {}
__attribute__((weak)) int EndOfShot(int) { return 1; }
__attribute__((weak)) int WaitRemoteShotSync(int) { return 1; }
__attribute__((weak)) int WaitRemoteShotEnd(int) { return 1; }
__attribute__((weak)) int ShotAckSettled() { return 1; }
__attribute__((weak)) void CheckShotResend() {}
__attribute__((weak)) void RemoteSendShot(int) {}
__attribute__((weak)) void SetStrokeSpeed(double) {}
__attribute__((weak)) int RunComputerTurn(int) { return 0; }
__attribute__((weak)) int StartComputerShot(int state) { return state; }
__attribute__((weak)) void StepOverheadFlight() {}
__attribute__((weak)) void ResetCueStick() {}

__attribute__((weak)) void IssueMenuCommand(int) {}
__attribute__((weak)) int ReadKeyCode() { return 0; }
__attribute__((weak)) int ActionKey(int) { return KEY_NONE; }
__attribute__((weak)) void InitKeyActions() {}
__attribute__((weak)) void FreeKeyActionNames() {}
__attribute__((weak)) void RestoreDefaultKeys() {}
__attribute__((weak)) const char* KeyCodeName(int) { return ""; }
__attribute__((weak)) void LoadCurrentKeysForEdit() {}
__attribute__((weak)) void LoadDefaultKeysForEdit() {}
__attribute__((weak)) int FindDuplicateKey() { return -1; }
__attribute__((weak)) void IncreaseReplayRate() {}
__attribute__((weak)) void DecreaseReplayRate() {}
__attribute__((weak)) void StartChatTyping() {}
__attribute__((weak)) void ResetKeyboardMode() {}

// The mouse and keyboard devices are not built yet. Start-up goes on without them so the window
// and the menus can be used; no input command is ever read until they exist.
__attribute__((weak)) int InputInit() { return 1; }
__attribute__((weak)) void InputTerm() {}
__attribute__((weak)) void InputAcquire(int) {}
__attribute__((weak)) void KeyboardAcquire(int) {}
__attribute__((weak)) void RefreshMouseButtons() {}
__attribute__((weak)) int ReadMouseDeltas(int* dx, int* dy) {
  if (dx) *dx = 0;
  if (dy) *dy = 0;
  return 0;
}
__attribute__((weak)) int ReadMouseWithHistory(int* dx, int* dy) { return ReadMouseDeltas(dx, dy); }
__attribute__((weak)) void DIKeyboardSetCooperation(int) {}
__attribute__((weak)) void DIKeyboardAcquire(int) {}

__attribute__((weak)) void SetMomentaryUserView() {}
__attribute__((weak)) void SetAdversaryView() {}
__attribute__((weak)) void ApplyViewPreset(const ViewPreset&, int) {}
__attribute__((weak)) void RestoreSavedView(int) {}
__attribute__((weak)) void SaveAimView() {}
__attribute__((weak)) void SelectTableMarkings(int) {}
__attribute__((weak)) void UpdateCameraPoints() {}
__attribute__((weak)) void LiftCueToClear(PlannedStroke*, double, int) {}
__attribute__((weak)) int CueStickCollides() { return 0; }
