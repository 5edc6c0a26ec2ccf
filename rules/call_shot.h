#pragma once
// The call-shot dialogs' state: the window thread's dialogs (run in the shell) and the
// game-thread functions that open, update and close the computer's and the remote player's
// call-shot dialogs, and the selection rules of a click.
#include <atomic>
#include <cstdint>

// Window thread: run the dialog modally; each returns the id of the button that closed it
// (0 when nothing was shown). creationParam 1 gives the pick-pocket form.
int CallShotDlgProc(int dialogId, int creationParam);
int SnookerFoulDlgProc();
int SelectBallOnDlgProc();
int ArtisticPlacementDlgProc();

// Game thread: the computer's call shot (kind 0) or free-ball nomination (kind 1).
void ShowComputerCallShot(int ball, int pocket, int kind);
// The game loop's time-out of the computer's dialog: presses OK on it.
void CloseCallShotDialog();
// The peer's call-shot (2), pick-pocket (3) and free-ball (4) dialogs shown on this side.
void ShowRemoteCallShot(int kind);
// The peer's current choice (ball -1..22, pocket -1..5; anything else is refused).
void SetCallShotSelection(int ball, int pocket);
void CancelCallShotDialog();

// ---- the open dialog ----

// Events posted to the game thread with GM_CALLSHOT_REMOTE.
enum CallShotEvent {
  CALL_SHOT_EVENT_OPENED = 0,
  CALL_SHOT_EVENT_CLICK = 1,
  CALL_SHOT_EVENT_OK = 2,
  CALL_SHOT_EVENT_CANCEL = 3,
  CALL_SHOT_EVENT_PICK_POCKET_OPENED = 4,
  CALL_SHOT_EVENT_FREE_BALL_OPENED = 5
};

// Commands the other thread sends to the open dialog.
enum CallShotCommand { CALL_SHOT_COMMAND_PAINT = 0, CALL_SHOT_COMMAND_OK = 1, CALL_SHOT_COMMAND_CANCEL = 2 };

struct CallShotDialogState {
  std::atomic<int> open{0};
  int pickPocket = 0;   // dialogs 292 and 365
  int ballPreset = 0;   // a ball was chosen before the dialog opened
  int repainting = 0;
};
// Set by the open dialog: delivers a CallShotCommand to it from any thread.
extern std::atomic<void (*)(int command)> callShotDialogCommand;

// The dialog opens: returns the event to post.
int OpenCallShotDialog(int creationParam);
void CloseCallShotState();
// "OK" starts enabled only when the computer has already chosen (its turn in play mode 2).
int CallShotOkStartsEnabled();

struct CallShotClickResult {
  int redraw;     // a ball or pocket was chosen: draw the picture again
  int okEnabled;
  int postEvent;  // post CALL_SHOT_EVENT_CLICK (0 for a click ignored during a repaint)
};
// A left click whose picture hit test gave `picked` (ball 0..22, 23 + pocket, -1 nothing).
CallShotClickResult CallShotClick(int picked);
