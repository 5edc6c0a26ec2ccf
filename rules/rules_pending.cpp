// Services declared in the rules headers whose real versions are not built yet. Each does
// nothing or reports absence; none pretends to have acted.
#include "rules/rules.h"

// Rule functions of the game types still to come: the shot is left unjudged.
void EvaluateThreeCushion() {}
void EvaluateOneCushion() {}

void SetCaromCueBallColour(int player) {}
void SetWhiteCueBallPlayer(int player) {}
void SwapCueBalls() {}
void CaromChangeTurn() {}

int callShotDialogF = 0;
uint8_t callShotTimerF = 0;
int CallShotDlgProc(int dialogId, int creationParam) { return 0; }
int SnookerFoulDlgProc() { return 0; }
int SelectBallOnDlgProc() { return 0; }
int ArtisticPlacementDlgProc() { return 0; }
void ShowComputerCallShot(int ball, int pocket, int kind) {}
void ShowRemoteCallShot(int kind) {}
void SetCallShotSelection(int ball, int pocket) {}
void CancelCallShotDialog() {}
