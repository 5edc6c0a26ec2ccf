// Posting between the threads, the park of the game thread and the game thread's side of the
// cross-thread message boxes and dialogs.
#include "host/host.h"

#include <cstdio>

#include "platform/log/debug_log.h"
#include "host/host_state.h"

// Carries requests between the window thread and the game thread. Messages to the game thread go
// through hostState.gameQueue, while its boxes and dialogs travel the other way as window
// messages, with the game thread blocked on threadResumeEvent when it needs an answer.
// crossThreadDialogF marks such a request as pending, and SuspendGameThread serves it before
// parking the game thread. Calls made on the window thread itself run the host routine directly.
HostServices hostServices;

// One flag for each kind of dialog call, raised in AckRequest before the post and handed by
// reference to the dialog routine. They are atomic because both threads can touch them.
std::atomic<int> showAckEnteredF{0}, showAckTextEnteredF{0}, askAckEnteredF{0},
    askAckTextEnteredF{0}, askProcEnteredF{0}, showProcEnteredF{0};

namespace {

// A failing post sleeps between attempts but not after the last, so PostGameMessage can hold its
// caller for 19 times 100 ms, about 1.9 seconds.
constexpr int POST_ATTEMPTS = 20;
constexpr int POST_RETRY_MS = 100;
constexpr int SUSPEND_POLL_MS = 10;

bool QueuePost(int message, uint32_t wParam, int32_t lParam, const std::string& payload,
               bool wait) {
  GameThreadMessage m;
  m.message = static_cast<uint32_t>(message);
  m.wParam = wParam;
  m.lParam = lParam;
  m.wait = wait;
  m.payload = payload;
  return hostState.gameQueue.Post(std::move(m));
}

bool DefaultGamePost(int message, uint32_t wParam, int32_t lParam, const std::string& payload) {
  return QueuePost(message, wParam, lParam, payload, false);
}

void InputAcquire(int on) {
  if (hostServices.inputAcquire) hostServices.inputAcquire(on);
}

void MessageBoxRoutine(int kind, int stringId) {
  if (!IsWindowThread()) {
    // The kind is split for the trip: below 2 picks the warning message, and the low bit goes in
    // lParam. Kind 3 becomes an error box with lParam 1.
    bool warning = kind < 2;
    PostAndWait(warning ? WM_USER_WARNING_BOX : WM_USER_ERROR_BOX, static_cast<uintptr_t>(stringId),
                kind & 1, std::string());
    return;
  }
  if (hostServices.runMessageBox) hostServices.runMessageBox(kind, stringId);
}

int RunAck(int dialogId, DialogProc proc, const std::string& text, std::atomic<int>& enteredF) {
  return hostServices.runAckRoutine ? hostServices.runAckRoutine(dialogId, proc, text, enteredF) : 0;
}

// The game-thread side of an acknowledge or procedure routine.
int AckRequest(unsigned message, int dialogId, intptr_t lParam, std::string text,
               std::atomic<int>& enteredF, bool wait) {
  if (hostState.fAppActive) {
    // This is done before the post, so input is released and GDI mode is on by the time the window
    // thread handles the request.
    enteredF = 1;
    hostState.menuModeF = 1;
    InputAcquire(0);
    SetGDIMode(1);
  }
  if (!wait) {
    PostWindowMessage(message, static_cast<uintptr_t>(dialogId), lParam, std::move(text));
    // A request that does not wait has no answer yet, so 0 here is not the user's choice.
    return 0;
  }
  PostAndWait(message, static_cast<uintptr_t>(dialogId), lParam, std::move(text));
  return hostState.dialogResult;
}

}  // namespace

bool (*gamePostHook)(int, uint32_t, int32_t, const std::string&) = DefaultGamePost;
void (*postRetrySleep)(int ms) = SleepMs;

bool IsWindowThread() { return std::this_thread::get_id() == hostState.windowThreadId; }

// Existence is tested by opening for reading, so a file that cannot be opened counts as absent.
int FileExists(const std::string& path) {
  if (path.empty()) return 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::fclose(f);
  return 1;
}

int PostGameMessage(int message, uint32_t wParam, int32_t lParam, std::string payload) {
  if (!hostState.gameThreadRunning) return 0;
  for (int attempt = 1; attempt <= POST_ATTEMPTS; ++attempt) {
    if (gamePostHook(message, wParam, lParam, payload)) return 1;
    if (attempt < POST_ATTEMPTS) postRetrySleep(POST_RETRY_MS);
  }
  DebugLog(0, "!!!!!!!!! PostThreadMessage Failed !!!!!!!!!!");
  return 0;
}

// Blocks with no time limit until the message is done, so the game thread must not call it: it
// would wait for its own queue. The wait travels in the record's own flag, not in lParam.
void GameMessage(int message, uint32_t wParam, int32_t lParam) {
  if (!hostState.gameThreadRunning) return;
  if (static_cast<uint32_t>(lParam) & GM_WAIT_FLAG) DebugLog(0, "GameMessage, lParam high bit set");
  if (!QueuePost(message, wParam, lParam, std::string(), true)) return;
  hostState.messageDoneEvent.Wait();
}

void SuspendGameThread(int suspend) {
  if (!suspend) {
    hostState.threadResumeEvent.Set();
    return;
  }
  if (!hostState.gameThreadRunning) return;
  // A waiting request of the game thread must be served before the park: the game thread
  // cannot reach GM_SUSPEND_THREAD while it waits on the same resume event.
  if (hostState.crossThreadDialogF) ++hostState.suspendDeferredCount;
  while (hostState.crossThreadDialogF) {
    ServePendingWindowMessages(1);
    // The flag goes up before the message is posted, so it can be set with nothing to serve yet;
    // the short sleep keeps this loop from spinning.
    if (hostState.crossThreadDialogF) SleepMs(1);
  }
  if (!QueuePost(GM_SUSPEND_THREAD, 0, 0, std::string(), false)) return;
  // Waiting in 10 ms slices lets the window thread keep serving requests that the game thread may
  // need finished before it can park.
  while (!hostState.threadSuspendedEvent.WaitFor(SUSPEND_POLL_MS)) {
    // A request raised after our post, or a sent call, still needs the window thread.
    ServePendingWindowMessages(hostState.crossThreadDialogF ? 1 : 0);
  }
}

int PostWindowCommand(int id, intptr_t lParam) {
  PostWindowMessage(WM_COMMAND, static_cast<uintptr_t>(id), lParam);
  return 1;
}

// The flag is raised before the post, so a window-thread wait that checks it can never miss a
// request on its way.
void PostAndWait(unsigned message, uintptr_t wParam, intptr_t lParam, std::string text) {
  hostState.crossThreadDialogF = 1;
  if (!PostWindowMessage(message, wParam, lParam, std::move(text))) {
    // With no message on its way nobody would answer; a flag left set would keep SuspendGameThread
    // looping for ever.
    hostState.crossThreadDialogF = 0;
    return;
  }
  hostState.threadResumeEvent.Wait();
}

void ShowWarning(int stringId) { MessageBoxRoutine(0, stringId); }
void ShowWarningIcon(int stringId) { MessageBoxRoutine(1, stringId); }
void ShowError(int stringId) { MessageBoxRoutine(2, stringId); }
void ShowFatalError(int stringId) { MessageBoxRoutine(3, stringId); }

int ShowAckDialog(int dialogId) {
  if (IsWindowThread()) return RunAck(dialogId, nullptr, std::string(), showAckEnteredF);
  return AckRequest(WM_USER_ACK_DIALOG, dialogId, 0, std::string(), showAckEnteredF, false);
}

int ShowAckDialogText(int dialogId, const std::string& text) {
  if (IsWindowThread()) return RunAck(dialogId, nullptr, text, showAckTextEnteredF);
  // lParam 1 marks a request that carries text; ShowAckDialog sends 0.
  return AckRequest(WM_USER_ACK_DIALOG, dialogId, 1, text, showAckTextEnteredF, false);
}

int AskAckDialog(int dialogId) {
  if (IsWindowThread()) return RunAck(dialogId, nullptr, std::string(), askAckEnteredF);
  return AckRequest(WM_USER_ACK_DIALOG_WAIT, dialogId, 0, std::string(), askAckEnteredF, true);
}

int AskAckDialogText(int dialogId, const std::string& text) {
  if (IsWindowThread()) return RunAck(dialogId, nullptr, text, askAckTextEnteredF);
  return AckRequest(WM_USER_ACK_DIALOG_WAIT, dialogId, 1, text, askAckTextEnteredF, true);
}

int AskProcDialog(int dialogId, DialogProc proc) {
  if (IsWindowThread()) return RunAck(dialogId, proc, std::string(), askProcEnteredF);
  // The procedure's address travels in lParam, which works because both threads share one address
  // space.
  return AckRequest(WM_USER_PROC_DIALOG_WAIT, dialogId, reinterpret_cast<intptr_t>(proc),
                    std::string(), askProcEnteredF, true);
}

int ShowProcDialog(int dialogId, DialogProc proc) {
  if (IsWindowThread()) return RunAck(dialogId, proc, std::string(), showProcEnteredF);
  return AckRequest(WM_USER_PROC_DIALOG, dialogId, reinterpret_cast<intptr_t>(proc), std::string(),
                    showProcEnteredF, false);
}

void SetGDIMode(int on, int) {
  if (hostServices.setGdiMode) hostServices.setGdiMode(on);
}

// Host callbacks are optional: while none is installed, this and the similar wrappers do nothing.
void Halt() {
  if (hostServices.halt) hostServices.halt();
}

void Unhalt() {
  if (hostServices.unhalt) hostServices.unhalt();
}
