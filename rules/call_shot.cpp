// The call-shot dialogs' state and the steps that need no widgets: the game-thread functions
// that open, update and close the computer's and the remote player's dialogs, and the selection
// rules of a click.
#include "rules/call_shot.h"

#include "rules/match_state.h"
#include "rules/rules_services.h"
#include "rules/shot_eval.h"
#include "rules/rules_local.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

// Keeps the called ball and pocket in rulesState and drives the open dialog by commands sent
// through this pointer. The Show functions set or clear the choice and clear callShotDialogF, so a
// click in their dialogs cannot change it. OpenCallShotDialog records the form and whether a ball
// was preset, CallShotClick applies picks by those settings, and CallShotOkEnabled judges the
// result. Closing clears the dialog's flags but leaves the choice in place.
std::atomic<void (*)(int command)> callShotDialogCommand{nullptr};

namespace {

constexpr uint32_t COMPUTER_DIALOG_MS = 3000;
constexpr int PICK_LIMIT = 23;  // picks of 23 and up are pockets
constexpr int POCKETS = 6;
constexpr int SNOOKER_NOMINATION_LIMIT = 7;
constexpr int BALL_LIMIT = 22;

void CommandOpenDialog(int command) {
  // One load serves both the test and the call, so the pointer cannot turn null between them. With
  // no dialog registered the command is dropped.
  if (auto post = callShotDialogCommand.load()) post(command);
}

}  // namespace

void ShowComputerCallShot(int ball, int pocket, int kind) {
  rulesState.calledBall = ball;
  rulesState.calledPocket = pocket;
  rulesState.callShotDeadline = rulesServices.clockNow() + COMPUTER_DIALOG_MS;
  rulesState.callShotTimerF = 1;
  rulesState.callShotDialogF = 0;
  rulesServices.enterDialogMenuMode();
  rulesServices.postOpponentDialog(kind);
}

void CloseCallShotDialog() {
  rulesState.callShotTimerF = 0;
  CommandOpenDialog(CALL_SHOT_COMMAND_OK);
}

void ShowRemoteCallShot(int kind) {
  if (!rulesServices.appActive()) return;
  // -1 means nothing chosen. OpenCallShotDialog would take a leftover ball for a preset one.
  rulesState.calledBall = -1;
  rulesState.calledPocket = -1;
  rulesState.callShotDialogF = 0;
  rulesServices.enterDialogMenuMode();
  rulesServices.postOpponentDialog(kind);
}

void SetCallShotSelection(int ball, int pocket) {
  if (!rulesState.callShotDialog.open) return;
  // A peer's choice outside the table's balls and pockets is refused whole.
  if (ball < -1 || ball > BALL_LIMIT || pocket < -1 || pocket >= POCKETS) return;
  rulesState.calledBall = ball;
  rulesState.calledPocket = pocket;
  CommandOpenDialog(CALL_SHOT_COMMAND_PAINT);
}

void ConfirmCallShotDialog() { CommandOpenDialog(CALL_SHOT_COMMAND_OK); }
void CancelCallShotDialog() { CommandOpenDialog(CALL_SHOT_COMMAND_CANCEL); }

int OpenCallShotDialog(int creationParam) {
  rulesState.callShotDialog.open = 1;
  rulesState.callShotDialog.pickPocket = creationParam == 1 ? 1 : 0;
  // Fixed at opening: a ball called beforehand stays locked against clicks, while a ball picked
  // later can still be changed.
  rulesState.callShotDialog.ballPreset = rulesState.calledBall != -1 ? 1 : 0;
  rulesState.callShotDialog.repainting = 0;
  if (rulesState.callShotDialog.pickPocket && rulesState.callShotDialogF) return CALL_SHOT_EVENT_PICK_POCKET_OPENED;
  return simState.gameType == GAME_SNOOKER ? CALL_SHOT_EVENT_FREE_BALL_OPENED : CALL_SHOT_EVENT_OPENED;
}

int CallShotOkStartsEnabled() { return rulesState.playMode == PLAY_COMPUTER && matchState.currentPlayer == 1 ? 1 : 0; }

int CallShotOkEnabled() {
  if (rulesState.callShotDialog.pickPocket) return rulesState.calledPocket != -1 ? 1 : 0;
  if (rulesState.calledBall != -1 && rulesState.calledPocket != -1) return 1;
  return simState.gameType == GAME_SNOOKER && rulesState.calledBall != -1 ? 1 : 0;
}

CallShotClickResult CallShotClick(int picked) {
  CallShotClickResult r = {0, 0, 0};
  if (rulesState.callShotDialogF) {
    if (rulesState.callShotDialog.repainting) return r;
    const bool snooker = simState.gameType == GAME_SNOOKER;
    bool chosen = false;
    // Picks 23 to 28 are pockets 0 to 5, so pick 25 gives pocket 2.
    if (picked >= PICK_LIMIT && picked < PICK_LIMIT + POCKETS) {
      rulesState.calledPocket = picked - PICK_LIMIT;
      chosen = true;
    } else if (picked >= 0 && picked < PICK_LIMIT && !rulesState.callShotDialog.ballPreset &&
               (!snooker || picked < SNOOKER_NOMINATION_LIMIT)) {
      rulesState.calledBall = picked;
      chosen = true;
    }
    // Runs even when the click chose nothing. The pick-pocket form keeps only pockets 2 and 3, so
    // pick 27 sets pocket 4, which is reset to -1 here and leaves OK disabled.
    if (rulesState.callShotDialog.pickPocket) {
      rulesState.calledBall = -1;
      if (rulesState.calledPocket != 2 && rulesState.calledPocket != 3) rulesState.calledPocket = -1;
    } else if (snooker) {
      // A snooker choice is a ball alone, and CallShotOkEnabled accepts it without a pocket.
      rulesState.calledPocket = -1;
    }
    r.redraw = chosen ? 1 : 0;
  }
  r.okEnabled = CallShotOkEnabled();
  r.postEvent = 1;
  return r;
}

void CloseCallShotState() {
  rulesState.callShotDialog.open = 0;
  rulesState.callShotDialog.repainting = 0;
}
