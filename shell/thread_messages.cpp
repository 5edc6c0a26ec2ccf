// Posting between the threads and the cross-thread message boxes and dialogs.
#include "shell/thread_messages.h"

#include "display/ddraw.h"
#include "display/font.h"
#include "game/game.h"
#include "media/cd_audio.h"
#include "platform/dialog/dialog.h"
#include "resources/strings.h"
#include "shell/debug_log.h"
#include "shell/dialog_helpers.h"
#include "shell/window_proc.h"
#include "shell/window_thread.h"

AutoResetEvent messageDoneEvent;
AutoResetEvent threadSuspendedEvent;
AutoResetEvent threadResumeEvent;

std::atomic<int> crossThreadDialogF{0};
std::atomic<int> dialogResult{0};
std::atomic<int> gdiModeF{0};
std::atomic<int> menuModeF{0};
std::atomic<int> haltedF{0};
std::atomic<int> suspendDeferredCount{0};
std::atomic<int> showAckEnteredF{0}, showAckTextEnteredF{0}, askAckEnteredF{0},
    askAckTextEnteredF{0}, askProcEnteredF{0}, showProcEnteredF{0};

namespace {

constexpr int POST_ATTEMPTS = 20;
constexpr int POST_RETRY_MS = 100;
constexpr int SUSPEND_POLL_MS = 10;
constexpr int STRING_WARNING_CAPTION = 58174;
constexpr int STRING_ERROR_CAPTION = 102;
constexpr int STRING_FATAL_CAPTION = 103;

bool QueuePost(int message, uint32_t wParam, int32_t lParam, const std::string& payload,
               bool wait) {
  GameThreadMessage m;
  m.message = static_cast<uint32_t>(message);
  m.wParam = wParam;
  m.lParam = lParam;
  m.wait = wait;
  m.payload = payload;
  return gameQueue.Post(std::move(m));
}

bool DefaultGamePost(int message, uint32_t wParam, int32_t lParam, const std::string& payload) {
  return QueuePost(message, wParam, lParam, payload, false);
}

// Posts a waiting request to the main window and blocks until the window thread served it.
// The flag is raised before the post, so a window-thread wait that checks it can never miss a
// request on its way.
void PostAndWait(unsigned message, uintptr_t wParam, intptr_t lParam, std::string text) {
  crossThreadDialogF = 1;
  if (!PostWindowMessage(message, wParam, lParam, std::move(text))) {
    crossThreadDialogF = 0;
    return;
  }
  threadResumeEvent.Wait();
}

void MessageBoxRoutine(int kind, int stringId) {
  if (!IsWindowThread()) {
    bool warning = kind < 2;
    PostAndWait(warning ? WM_USER_WARNING_BOX : WM_USER_ERROR_BOX, static_cast<uintptr_t>(stringId),
                kind & 1, std::string());
    return;
  }
  RunMessageBoxRoutine(kind, stringId);
}

// The game-thread side of an acknowledge or procedure routine.
int AckRequest(unsigned message, int dialogId, intptr_t lParam, std::string text,
               std::atomic<int>& enteredF, bool wait) {
  if (fAppActive) {
    enteredF = 1;
    menuModeF = 1;
    InputAcquire(0);
    SetGDIMode(1);
  }
  if (!wait) {
    PostWindowMessage(message, static_cast<uintptr_t>(dialogId), lParam, std::move(text));
    return 0;
  }
  PostAndWait(message, static_cast<uintptr_t>(dialogId), lParam, std::move(text));
  return dialogResult;
}

}  // namespace

bool (*gamePostHook)(int, uint32_t, int32_t, const std::string&) = DefaultGamePost;
void (*postRetrySleep)(int ms) = SleepMs;

int PostGameMessage(int message, uint32_t wParam, int32_t lParam, std::string payload) {
  if (!gameThreadRunning) return 0;
  for (int attempt = 1; attempt <= POST_ATTEMPTS; ++attempt) {
    if (gamePostHook(message, wParam, lParam, payload)) return 1;
    if (attempt < POST_ATTEMPTS) postRetrySleep(POST_RETRY_MS);
  }
  DebugLog(0, "!!!!!!!!! PostThreadMessage Failed !!!!!!!!!!");
  return 0;
}

void GameMessage(int message, uint32_t wParam, int32_t lParam) {
  if (!gameThreadRunning) return;
  if (static_cast<uint32_t>(lParam) & GM_WAIT_FLAG) DebugLog(0, "GameMessage, lParam high bit set");
  if (!QueuePost(message, wParam, lParam, std::string(), true)) return;
  messageDoneEvent.Wait();
}

void SuspendGameThread(int suspend) {
  if (!suspend) {
    threadResumeEvent.Set();
    return;
  }
  if (!gameThreadRunning) return;
  // A waiting request of the game thread must be served before the park: the game thread
  // cannot reach GM_SUSPEND_THREAD while it waits on the same resume event.
  if (crossThreadDialogF) ++suspendDeferredCount;
  while (crossThreadDialogF) {
    ServePendingWindowMessages(1);
    if (crossThreadDialogF) SleepMs(1);
  }
  if (!QueuePost(GM_SUSPEND_THREAD, 0, 0, std::string(), false)) return;
  while (!threadSuspendedEvent.WaitFor(SUSPEND_POLL_MS)) {
    // A request raised after our post, or a sent call, still needs the window thread.
    ServePendingWindowMessages(crossThreadDialogF ? 1 : 0);
  }
}

int PostWindowCommand(int id, intptr_t lParam) {
  PostWindowMessage(WM_COMMAND, static_cast<uintptr_t>(id), lParam);
  return 1;
}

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

void ShowWarning(int stringId) { MessageBoxRoutine(0, stringId); }
void ShowWarningIcon(int stringId) { MessageBoxRoutine(1, stringId); }
void ShowError(int stringId) { MessageBoxRoutine(2, stringId); }
void ShowFatalError(int stringId) { MessageBoxRoutine(3, stringId); }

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

int ShowAckDialog(int dialogId) {
  if (IsWindowThread()) return RunAckRoutine(dialogId, nullptr, std::string(), showAckEnteredF);
  return AckRequest(WM_USER_ACK_DIALOG, dialogId, 0, std::string(), showAckEnteredF, false);
}

int ShowAckDialogText(int dialogId, const std::string& text) {
  if (IsWindowThread()) return RunAckRoutine(dialogId, nullptr, text, showAckTextEnteredF);
  return AckRequest(WM_USER_ACK_DIALOG, dialogId, 1, text, showAckTextEnteredF, false);
}

int AskAckDialog(int dialogId) {
  if (IsWindowThread()) return RunAckRoutine(dialogId, nullptr, std::string(), askAckEnteredF);
  return AckRequest(WM_USER_ACK_DIALOG_WAIT, dialogId, 0, std::string(), askAckEnteredF, true);
}

int AskAckDialogText(int dialogId, const std::string& text) {
  if (IsWindowThread()) return RunAckRoutine(dialogId, nullptr, text, askAckTextEnteredF);
  return AckRequest(WM_USER_ACK_DIALOG_WAIT, dialogId, 1, text, askAckTextEnteredF, true);
}

int AskProcDialog(int dialogId, DialogProc proc) {
  if (IsWindowThread()) return RunAckRoutine(dialogId, proc, std::string(), askProcEnteredF);
  return AckRequest(WM_USER_PROC_DIALOG_WAIT, dialogId, reinterpret_cast<intptr_t>(proc),
                    std::string(), askProcEnteredF, true);
}

int ShowProcDialog(int dialogId, DialogProc proc) {
  if (IsWindowThread()) return RunAckRoutine(dialogId, proc, std::string(), showProcEnteredF);
  return AckRequest(WM_USER_PROC_DIALOG, dialogId, reinterpret_cast<intptr_t>(proc), std::string(),
                    showProcEnteredF, false);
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

void SetGDIMode(int on, int) {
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

void Halt() {
  DebugLog(2, "**** HALT");
  haltedF = 1;
  RequestGameViewRepaint();
  CDSetPauseReason(1);
}

void Unhalt() {
  if (!fAppActive) return;
  DebugLog(2, "**** UNHALT");
  haltedF = 0;
  CDClearPauseReason(1);
}

void RestoreMainWindow() {
  if (!IsWindowThread()) return;
  if (haltedF) SetMainWindowPlacement(GetMainWindowNormalRect(), IsMainWindowMaximized());
  BringMainWindowToFront();
}
