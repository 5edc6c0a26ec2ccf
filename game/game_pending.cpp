// Services of the play-state machine, key actions, input and cameras that are not built yet.
// Each does nothing and reports nothing done.
#include "game/game_services.h"

KeyAction keyActions[KEY_ACTION_COUNT];
int remapKeys[KEY_ACTION_COUNT];

ViewPreset overheadView = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, -240, 0}, 0.5, 0.5};
ViewPreset userView = overheadView;
ShotView adversaryShotView = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 240.0, 0.5, 0.5};

uint8_t autoLineup = 0, autoDistance = 0, adversaryView = 0, autoZoom = 0;
uint8_t strokeSensitivityIndex = 0, rotationSensitivityIndex = 0;
int strokeSensitivity = 0, rotationSensitivity = 0;

uint8_t undoRequestedF = 0, skipRulesF = 0, replayState = 0, rewindUnavailableF = 0,
        pathPreviewF = 0;
uint8_t cueBlockedF = 0;
int replayRate = 0;
double hitForce = 0.0;
int selectedBall = 0;
int16_t modeStateWord = 0, playStateWord = 0;

int StepPlayState(int state, int) { return state; }
void PushPlayState(int) {}
int PopPlayState(int defaultState) { return defaultState; }
void BeginTurn() {}
int EndOfShot(int) { return 1; }
int WaitRemoteShotSync(int) { return 1; }
int WaitRemoteShotEnd(int) { return 1; }
int ShotAckSettled() { return 1; }
void CheckShotResend() {}
void RemoteSendShot(int) {}
void SetStrokeSpeed(double) {}
int RunComputerTurn(int) { return 0; }
int StartComputerShot(int state) { return state; }
void StepOverheadFlight() {}
void ResetCueStick() {}

void IssueMenuCommand(int) {}
int ReadKeyCode() { return 0; }
int ActionKey(int) { return KEY_NONE; }
void InitKeyActions() {}
void FreeKeyActionNames() {}
void RestoreDefaultKeys() {}
const char* KeyCodeName(int) { return ""; }
void LoadCurrentKeysForEdit() {}
void LoadDefaultKeysForEdit() {}
int FindDuplicateKey() { return -1; }
void IncreaseReplayRate() {}
void DecreaseReplayRate() {}
void StartChatTyping() {}
void ResetKeyboardMode() {}

// The mouse and keyboard devices are not built yet. Start-up goes on without them so the window
// and the menus can be used; no input command is ever read until they exist.
int InputInit() { return 1; }
void InputTerm() {}
void InputAcquire(int) {}
void KeyboardAcquire(int) {}
void RefreshMouseButtons() {}
int ReadMouseDeltas(int* dx, int* dy) {
  if (dx) *dx = 0;
  if (dy) *dy = 0;
  return 0;
}
int ReadMouseWithHistory(int* dx, int* dy) { return ReadMouseDeltas(dx, dy); }
void DIKeyboardSetCooperation(int) {}
void DIKeyboardAcquire(int) {}

void SetMomentaryUserView() {}
void SetAdversaryView() {}
void ApplyViewPreset(const ViewPreset&, int) {}
void RestoreSavedView(int) {}
void SaveAimView() {}
void SelectTableMarkings(int) {}
void UpdateCameraPoints() {}
void LiftCueToClear(PlannedStroke*, double, int) {}
int CueStickCollides() { return 0; }
