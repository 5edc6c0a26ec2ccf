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

namespace {

constexpr int STRING_WARNING_CAPTION = 58174;
constexpr int STRING_ERROR_CAPTION = 102;
constexpr int STRING_FATAL_CAPTION = 103;

}  // namespace

void RunMessageBoxRoutine(int kind, int stringId) {
  bool wasGdi = gdiModeF;
  if (!wasGdi) {
    bool flip = kind == 1 || kind == 3 || gameInitialisedF;
    if (fullScreen && flip) DDFlipToGDI();
    InputAcquire(0);
    gdiModeF = 1;
    menuModeF = 1;
  }
  DialogForm form;
  form.dialogId = stringId;
  int caption = kind < 2 ? STRING_WARNING_CAPTION : kind == 2 ? STRING_ERROR_CAPTION : STRING_FATAL_CAPTION;
  form.caption = LoadStringText(caption);
  form.text = LoadStringText(stringId);
  form.buttons = {{IDOK, "OK"}};
  form.icon = kind == 1 ? DIALOG_ICON_WARNING : kind == 3 ? DIALOG_ICON_ERROR : DIALOG_ICON_NONE;
  RunDialogForm(form);
  if (!wasGdi && !haltedF) {
    InputAcquire(1);
    gdiModeF = 0;
    menuModeF = 0;
  }
}

int RunAckRoutine(int dialogId, DialogProc proc, const std::string& text, std::atomic<int>& enteredF) {
  if (fullScreen) DDFlipToGDI();
  if (!gdiModeF && !haltedF) {
    enteredF = 1;
    menuModeF = 1;
    InputAcquire(0);
    SetGDIMode(1);
  }
  int r = (proc ? proc : AckDlgProc)(dialogId, text);
  dialogResult = r;
  if (enteredF) {
    resumeRequestF = 1;
    enteredF = 0;
  }
  return r;
}

void RunStatusFontDialog(int ignored, int width) {
  if (!IsWindowThread()) {
    PostAndWait(WM_USER_FONT_DIALOG, static_cast<uintptr_t>(ignored), width, std::string());
    return;
  }
  bool wasGdi = gdiModeF;
  if (fullScreen) DDFlipToGDI();
  if (!gdiModeF && !haltedF) {
    gdiModeF = 1;
    InputAcquire(0);
    menuModeF = 1;
  }
  ChooseStatusFont(0, screenWidth);
  if (!wasGdi && !haltedF) {
    InputAcquire(1);
    gdiModeF = 0;
    menuModeF = 0;
  }
}

namespace {

void SetGdiModeRoutine(int on) {
  if ((on != 0) == (gdiModeF != 0)) return;
  if (on) {
    DDFlipToGDIWithMenu();
    gdiModeF = 1;
  } else {
    if (IsWindowThread())
      RedrawMainWindow();
    else
      RequestGameViewRepaint();
    gdiModeF = 0;
  }
}

void HaltRoutine() {
  DebugLog(2, "**** HALT");
  haltedF = 1;
  RequestGameViewRepaint();
  CDSetPauseReason(1);
}

void UnhaltRoutine() {
  if (!fAppActive) return;
  DebugLog(2, "**** UNHALT");
  haltedF = 0;
  CDClearPauseReason(1);
}

}  // namespace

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
  if (haltedF) SetMainWindowPlacement(GetMainWindowNormalRect(), IsMainWindowMaximized());
  BringMainWindowToFront();
}
