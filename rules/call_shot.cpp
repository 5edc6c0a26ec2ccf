// The call-shot dialogs' state and the steps that need no widgets: the game-thread functions
// that open, update and close the computer's and the remote player's dialogs, and the selection
// rules of a click.
#include "rules/call_shot.h"

#include "rules/match_state.h"
#include "rules/rules_services.h"
#include "rules/shot_eval.h"
#include "rules/rules_local.h"

std::atomic<int> callShotDialogF{0};
uint8_t callShotTimerF = 0;
uint32_t callShotDeadline = 0;
CallShotDialogState callShotDialog;
std::atomic<void (*)(int command)> callShotDialogCommand{nullptr};

namespace {

constexpr uint32_t COMPUTER_DIALOG_MS = 3000;
constexpr int PICK_LIMIT = 23;  // picks of 23 and up are pockets
constexpr int POCKETS = 6;
constexpr int SNOOKER_NOMINATION_LIMIT = 7;
constexpr int BALL_LIMIT = 22;

void CommandOpenDialog(int command) {
  if (auto post = callShotDialogCommand.load()) post(command);
}

}  // namespace

void ShowComputerCallShot(int ball, int pocket, int kind) {
  calledBall = ball;
  calledPocket = pocket;
  callShotDeadline = rulesServices.clockNow() + COMPUTER_DIALOG_MS;
  callShotTimerF = 1;
  callShotDialogF = 0;
  rulesServices.enterDialogMenuMode();
  rulesServices.postOpponentDialog(kind);
}

void CloseCallShotDialog() {
  callShotTimerF = 0;
  CommandOpenDialog(CALL_SHOT_COMMAND_OK);
}

void ShowRemoteCallShot(int kind) {
  if (!rulesServices.appActive()) return;
  calledBall = -1;
  calledPocket = -1;
  callShotDialogF = 0;
  rulesServices.enterDialogMenuMode();
  rulesServices.postOpponentDialog(kind);
}

void SetCallShotSelection(int ball, int pocket) {
  if (!callShotDialog.open) return;
  // A peer's choice outside the table's balls and pockets is refused whole.
  if (ball < -1 || ball > BALL_LIMIT || pocket < -1 || pocket >= POCKETS) return;
  calledBall = ball;
  calledPocket = pocket;
  CommandOpenDialog(CALL_SHOT_COMMAND_PAINT);
}

void ConfirmCallShotDialog() { CommandOpenDialog(CALL_SHOT_COMMAND_OK); }
void CancelCallShotDialog() { CommandOpenDialog(CALL_SHOT_COMMAND_CANCEL); }

int OpenCallShotDialog(int creationParam) {
  callShotDialog.open = 1;
  callShotDialog.pickPocket = creationParam == 1 ? 1 : 0;
  callShotDialog.ballPreset = calledBall != -1 ? 1 : 0;
  callShotDialog.repainting = 0;
  if (callShotDialog.pickPocket && callShotDialogF) return CALL_SHOT_EVENT_PICK_POCKET_OPENED;
  return gameType == GAME_SNOOKER ? CALL_SHOT_EVENT_FREE_BALL_OPENED : CALL_SHOT_EVENT_OPENED;
}

int CallShotOkStartsEnabled() { return playMode == PLAY_COMPUTER && matchState.currentPlayer == 1 ? 1 : 0; }

int CallShotOkEnabled() {
  if (callShotDialog.pickPocket) return calledPocket != -1 ? 1 : 0;
  if (calledBall != -1 && calledPocket != -1) return 1;
  return gameType == GAME_SNOOKER && calledBall != -1 ? 1 : 0;
}

CallShotClickResult CallShotClick(int picked) {
  CallShotClickResult r = {0, 0, 0};
  if (callShotDialogF) {
    if (callShotDialog.repainting) return r;
    const bool snooker = gameType == GAME_SNOOKER;
    bool chosen = false;
    if (picked >= PICK_LIMIT && picked < PICK_LIMIT + POCKETS) {
      calledPocket = picked - PICK_LIMIT;
      chosen = true;
    } else if (picked >= 0 && picked < PICK_LIMIT && !callShotDialog.ballPreset &&
               (!snooker || picked < SNOOKER_NOMINATION_LIMIT)) {
      calledBall = picked;
      chosen = true;
    }
    if (callShotDialog.pickPocket) {
      calledBall = -1;
      if (calledPocket != 2 && calledPocket != 3) calledPocket = -1;
    } else if (snooker) {
      calledPocket = -1;
    }
    r.redraw = chosen ? 1 : 0;
  }
  r.okEnabled = CallShotOkEnabled();
  r.postEvent = 1;
  return r;
}

void CloseCallShotState() {
  callShotDialog.open = 0;
  callShotDialog.repainting = 0;
}
