#pragma once
// Turns and the end of a shot: the start of each turn, the end-of-shot sequence with the
// remote acknowledgements, the watcher's wait for a remote shot, the computer's turn and the
// camera while a shot plays.
#include <cstdint>

#include "rules/shot_eval.h"  // chosenShot, the computer's call that the turn keeps

constexpr uint32_t REMOTE_RESEND_MS = 2000;
constexpr uint32_t REMOTE_GIVE_UP_MS = 20000;
constexpr uint32_t SHOT_CAMERA_HOLD_MS = 1000;
constexpr int STRING_REMOTE_NOT_RESPONDING = 99;
constexpr int STRING_REMOTE_NOT_RESPONDING_SAVE = 126;

// The step of the computer's turn that runs the shot search, one candidate per call; its other
// steps (views, line-up, cue) are animations.
constexpr int COMPUTER_TURN_SEARCH = 7;

void FinishRemoteShot();
// A computer or remote stroke: keeps the computer's chosen shot for the rules, then
// BeginStrokeShot.
void PrepareShotStart();
void ShotRunningStep();

// What the turn sequences call outside the game thread's own code; tests install fakes.
struct TurnServices {
  void (*sendShot)();
  void (*sendShotAgain)();
  void (*sendShotAck)();
  void (*sendSync)();
  void (*applySync)();
  void (*resetSyncState)();
  void (*showError)(int stringId);
  void (*evaluateShot)();
  void (*offerPostShotChoice)();
  int (*planComputerShot)(int step);
  void (*postGameMessage)(int code, uint32_t wParam, int32_t lParam);
};
// defaultTurnServices unless a test installs fakes; read by the game thread.
extern TurnServices turnServices;
extern const TurnServices defaultTurnServices;
