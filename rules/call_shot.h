#pragma once
// Call-shot and rule-choice dialogs shown on the window thread.
#include <cstdint>

extern int callShotDialogF;    // set by the window procedure before it opens a user call shot
extern uint8_t callShotTimerF; // the computer's call-shot box is open

// Window thread: run the dialog modally; each returns the id of the button that closed it
// (0 when nothing was shown). creationParam 1 gives the pick-pocket form.
int CallShotDlgProc(int dialogId, int creationParam);
int SnookerFoulDlgProc();
int SelectBallOnDlgProc();
int ArtisticPlacementDlgProc();

// Game thread: the computer's call shot (kind 0) or free-ball nomination (kind 1).
void ShowComputerCallShot(int ball, int pocket, int kind);
// The peer's call-shot (2), pick-pocket (3) and free-ball (4) dialogs shown on this side.
void ShowRemoteCallShot(int kind);
void SetCallShotSelection(int ball, int pocket);
void CancelCallShotDialog();
