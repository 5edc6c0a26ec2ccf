// Services declared in the rules headers whose real versions are not built yet. Each does
// nothing or reports absence; none pretends to have acted.
#include "rules/rules.h"

// The call-shot dialogs and their game-thread side.
int callShotDialogF = 0;
uint8_t callShotTimerF = 0;
int CallShotDlgProc(int dialogId, int creationParam) { return 0; }
void ShowComputerCallShot(int ball, int pocket, int kind) {}
void ShowRemoteCallShot(int kind) {}
void SetCallShotSelection(int ball, int pocket) {}
void CancelCallShotDialog() {}
