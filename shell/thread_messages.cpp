// The window thread's side of the cross-thread message boxes and dialogs, GDI mode and the
// halted state.
#include "shell/thread_messages.h"

#include "display/ddraw.h"
#include "display/font.h"
#include "game/game.h"
#include "media/cd_audio.h"
#include "platform/dialog/dialog.h"
#include "resources/strings.h"
#include "platform/log/debug_log.h"
#include "shell/dialog_helpers.h"
#include "shell/window_proc.h"
#include "shell/window_thread.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "shell/shell_state.h"

namespace {

constexpr int STRING_WARNING_CAPTION = 58174;
constexpr int STRING_ERROR_CAPTION = 102;
constexpr int STRING_FATAL_CAPTION = 103;

}  // namespace

void RunMessageBoxRoutine(int kind, int stringId) {
  // Remembers whether GDI mode was already on, so that a box opened inside another one leaves the
  // mode for the outer caller to end.
  bool wasGdi = hostState.gdiModeF;
  if (!wasGdi) {
    // In full screen, kinds 1 and 3 flip at any time; kinds 0 and 2 flip only once the game is
    // initialised.
    bool flip = kind == 1 || kind == 3 || gameState.gameInitialisedF;
    if (displayState.fullScreen && flip) DDFlipToGDI();
    InputAcquire(0);
    hostState.gdiModeF = 1;
    hostState.menuModeF = 1;
  }
  DialogForm form;
  // The string id doubles as the dialog id.
  form.dialogId = stringId;
  int caption = kind < 2 ? STRING_WARNING_CAPTION : kind == 2 ? STRING_ERROR_CAPTION : STRING_FATAL_CAPTION;
  form.caption = LoadStringText(caption);
  form.text = LoadStringText(stringId);
  form.buttons = {{IDOK, "OK"}};
  form.icon = kind == 1 ? DIALOG_ICON_WARNING : kind == 3 ? DIALOG_ICON_ERROR : DIALOG_ICON_NONE;
  RunDialogForm(form);
  // haltedF is read again after the dialog closes, since it can change while the box is open. A
  // halted game keeps GDI mode and gets no input back.
  if (!wasGdi && !hostState.haltedF) {
    InputAcquire(1);
    hostState.gdiModeF = 0;
    hostState.menuModeF = 0;
  }
}

int RunAckRoutine(int dialogId, DialogProc proc, const std::string& text, std::atomic<int>& enteredF) {
  if (displayState.fullScreen) DDFlipToGDI();
  if (!hostState.gdiModeF && !hostState.haltedF) {
    // Marks that this call entered GDI mode; the flag decides below whether a resume is requested.
    enteredF = 1;
    hostState.menuModeF = 1;
    InputAcquire(0);
    SetGDIMode(1);
  }
  int r = (proc ? proc : AckDlgProc)(dialogId, text);
  // The answer is stored before the resume request is raised, so it is in place by the time the
  // request can be seen.
  hostState.dialogResult = r;
  if (enteredF) {
    // GDI mode is not ended here: leaving it is only requested.
    windowThreadState.resumeRequestF = 1;
    enteredF = 0;
  }
  return r;
}

void RunStatusFontDialog(int ignored, int width) {
  // A call from another thread posts the request to the window thread and waits for it, so the
  // code below runs on the window thread alone.
  if (!IsWindowThread()) {
    PostAndWait(WM_USER_FONT_DIALOG, static_cast<uintptr_t>(ignored), width, std::string());
    return;
  }
  bool wasGdi = hostState.gdiModeF;
  if (displayState.fullScreen) DDFlipToGDI();
  if (!hostState.gdiModeF && !hostState.haltedF) {
    hostState.gdiModeF = 1;
    InputAcquire(0);
    hostState.menuModeF = 1;
  }
  ChooseStatusFont(0, displayState.screenWidth);
  if (!wasGdi && !hostState.haltedF) {
    InputAcquire(1);
    hostState.gdiModeF = 0;
    hostState.menuModeF = 0;
  }
}

namespace {

void SetGdiModeRoutine(int on) {
  // Both sides are reduced to true or false first, so asking for the mode already in force causes
  // no second flip or repaint.
  if ((on != 0) == (hostState.gdiModeF != 0)) return;
  if (on) {
    DDFlipToGDIWithMenu();
    hostState.gdiModeF = 1;
  } else {
    // The window thread can redraw its window directly; other threads have to ask for a repaint.
    if (IsWindowThread())
      RedrawMainWindow();
    else
      RequestGameViewRepaint();
    hostState.gdiModeF = 0;
  }
}

void HaltRoutine() {
  DebugLog(2, "**** HALT");
  hostState.haltedF = 1;
  RequestGameViewRepaint();
  // Pause reason 1 belongs to the halt, and UnhaltRoutine clears the same number.
  CDSetPauseReason(1);
}

void UnhaltRoutine() {
  // While the application is inactive the halt stays in force, and so does its CD pause.
  if (!hostState.fAppActive) return;
  DebugLog(2, "**** UNHALT");
  hostState.haltedF = 0;
  CDClearPauseReason(1);
}

}  // namespace

// Has to run before anything calls through hostServices.
void InstallHostServices() {
  hostServices.runMessageBox = RunMessageBoxRoutine;
  hostServices.runAckRoutine = RunAckRoutine;
  hostServices.inputAcquire = InputAcquire;
  hostServices.setGdiMode = SetGdiModeRoutine;
  hostServices.halt = HaltRoutine;
  hostServices.unhalt = UnhaltRoutine;
}

void RestoreMainWindow() {
  if (!IsWindowThread()) return;
  // Only a halted game has its placement set again; otherwise the window just comes to the front.
  if (hostState.haltedF) SetMainWindowPlacement(GetMainWindowNormalRect(), IsMainWindowMaximized());
  BringMainWindowToFront();
}
