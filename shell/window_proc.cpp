// The main window's procedure: the private messages of the game thread, the forwarded display
// messages, closing and the path to the end of the program.
#include "shell/window_proc.h"

#include "core/sim_flags.h"
#include "display/ddraw.h"
#include "game/device_startup.h"
#include "game/game.h"
#include "game/movie_front.h"
#include "shell/logon.h"
#include "shell/menus.h"
#include "media/media.h"
#include "remote/remote.h"
#include "rules/call_shot.h"
#include "rules/match_state.h"
#include "shell/autosave.h"
#include "platform/log/debug_log.h"
#include "shell/dialog_helpers.h"
#include "shell/menu_commands.h"
#include "shell/single_instance.h"
#include "shell/thread_messages.h"
#include "shell/video_controller.h"
#include "shell/window_thread.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "rules/rules_state.h"
#include "shell/shell_state.h"

void (*remapDialogWindow)(int keyCode) = nullptr;

namespace {

constexpr int DIALOG_EXIT = 159;
constexpr int DIALOG_OFFER_AUTOSAVE = 325;
constexpr int OPPONENT_DIALOGS[5] = {212, 399, 215, 365, 400};
constexpr int OPPONENT_PICK_POCKET = 3;
constexpr int32_t MENU_ESCAPE_GUARD_MS = 250;

int lastActivate = 0;
int lastActivateApp = 0;

// Serves a waiting request and releases the game thread that waits for it.
void ReleaseWaitingCaller() {
  hostState.crossThreadDialogF = 0;
  hostState.threadResumeEvent.Set();
}

void ServeSentCalls() { ServePendingWindowMessages(0); }

void OnTerminated() {
  DebugLog(2, "WM_USER_TERM received");
  PostGameMessage(GM_EXIT_PROCESS, 0, 0);
  if (hostState.gameThreadRunning) {
    if (!JoinThreadFor(windowThreadState.gameThread, GAME_THREAD_TERMINATE_WAIT_MS, ServeSentCalls))
      DebugLog(0, "Game Thread Wait For Terminate Timed Out!!!!!!!!!!!!!!!!");
    hostState.gameThreadRunning = false;
  }
  PostQuitMessage(0);
}

void OnClose() {
  windowThreadState.resumeRequestF = ConfirmExitGame();
  if (!windowThreadState.resumeRequestF) {
    if (!hostState.haltedF) windowThreadState.resumeRequestF = 1;
    return;
  }
  RequestProgramExit();
}

void OnMoveOrSize(const WindowMessage& msg) {
  if (!MainWindowExists()) return;
  if (IsMainWindowMinimized()) {
    Halt();
    return;
  }
  if (!displayState.fullScreen) PostGameMessage(static_cast<int>(msg.message), static_cast<uint32_t>(msg.wParam), 0);
}

}  // namespace

int ConfirmExitGame() {
  // The running shot is finished at once and its queued sounds dropped, by the game thread.
  PostGameMessage(GM_END_ACTION, 0, 0);
  if (gameState.remoteShotReceivedF || simState.shotInProgressF) return 0;
  if (AskAckDialog(DIALOG_EXIT) != 1) return 0;
  // The window thread knows the play mode from the game thread's published state; the live play
  // mode (a peer leaving changes it for a moment), the session and the send buffer are the game
  // thread's and are used with it parked.
  if (ReadMenuState().playMode == PLAY_REMOTE) {
    SuspendGameThread(1);
    if (rulesState.playMode == PLAY_REMOTE) {
      Remote_Send_Type_Twice(SEND_DISCONNECT);
      Remote_Disconnect(0);
    }
    SuspendGameThread(0);
  }
  return 1;
}

void RequestProgramExit() { PostGameMessage(GM_TERMINATE, 0, 0); }

intptr_t MainWndProc(const WindowMessage& msg) {
  const int id = static_cast<int>(msg.wParam);
  switch (msg.message) {
    case GM_GAME_THREAD_STARTED:
      // The game thread's queue exists: the devices may start.
      if (windowThreadState.initResult == 0) PostGameMessage(GM_DEVICE_INITIALIZE, 0, 0);
      return 0;

    case WM_COMMAND:
      return MainWndCommand(id & 0xFFFF, static_cast<long>(msg.lParam));
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_INITMENUPOPUP:
      initPopUpMenu(static_cast<MenuHandle>(msg.wParam));
      return 0;
    case WM_DROPFILES:
      if (!msg.text.empty()) PostGameMessage(GM_LOAD_GAME, 0, 1, msg.text);
      BringMainWindowToFront();
      windowThreadState.resumeRequestF = 1;
      return 0;

    case WM_MOVE:
    case WM_SIZE:
      OnMoveOrSize(msg);
      return 0;
    case WM_ACTIVATE:
      lastActivate = static_cast<int>(msg.wParam & 0xFFFF);
      if (lastActivate && lastActivateApp && !IsMainWindowMinimized()) hostState.fAppActive = 1;
      PostGameMessage(WM_ACTIVATE, static_cast<uint32_t>(hostState.fAppActive.load()), 0);
      return 0;
    case WM_ACTIVATEAPP:
      lastActivateApp = static_cast<int>(msg.wParam & 0xFFFF);
      hostState.fAppActive = (msg.wParam != 0 && !IsMainWindowMinimized()) ? 1 : 0;
      PostGameMessage(WM_ACTIVATEAPP, static_cast<uint32_t>(hostState.fAppActive.load()), 0);
      return 0;
    case WM_PAINT:
      if (hostState.crossThreadDialogF)
        GamePaint(nullptr);
      else
        PostGameMessage(WM_PAINT, 0, 0);
      return 0;
    case WM_QUERYNEWPALETTE:
      PostGameMessage(WM_QUERYNEWPALETTE, 0, 0);
      return 0;
    case WM_KEYDOWN:
      // Escape in menu mode goes back to the game, unless it is the same press that entered it.
      if (msg.wParam == VK_ESCAPE && !gameState.chatInputF && hostState.gdiModeF && !gameState.movieShowingF &&
          static_cast<int32_t>(ClockReadTime() - shellState.menuModeTime) > MENU_ESCAPE_GUARD_MS)
        windowThreadState.resumeRequestF = 1;
      return 0;
    case WM_CHAR:
      if (gameState.chatInputF) PostGameMessage(GM_CHAT_CHAR, static_cast<uint32_t>(msg.wParam), WM_CHAR);
      return 0;
    case WM_SYSKEYUP:
      if (msg.wParam == VK_RETURN) {
        PostGameMessage(GM_TOGGLEMODE, 0, 0);
        windowThreadState.resumeRequestF = 1;
      }
      return 0;

    case WM_USER_MENU_MODE:
      // The window thread's own reading of the timer: the game clock is the game thread's.
      shellState.menuModeTime = ClockReadTime();
      hostState.menuModeF = 1;
      InputAcquire(0);
      SetGDIMode(1);
      return 0;
    case WM_USER_INIT_RESULT:
      windowThreadState.initResult = static_cast<int>(msg.lParam);
      return 0;
    case WM_USER_REMAP_KEY:
      if (remapDialogWindow) remapDialogWindow(static_cast<int>(msg.lParam));
      return 0;
    case WM_USER_LOGON:
      // Quitting the logon has already asked the game to end; play does not start on the way out.
      if (RunLogonDialog()) PostGameMessage(GM_START_GAMEPLAY, 0, 0);
      return 0;
    case WM_USER_OPPONENT_DIALOG:
      if (msg.lParam >= 0 && msg.lParam < 5) {
        int kind = static_cast<int>(msg.lParam);
        CallShotDlgProc(OPPONENT_DIALOGS[kind], kind == OPPONENT_PICK_POCKET ? 1 : 0);
      }
      windowThreadState.resumeRequestF = 1;
      return 0;
    case WM_USER_TERM:
      OnTerminated();
      return 0;
    case WM_USER_ACK_DIALOG:
      RunAckRoutine(id, nullptr, msg.text, msg.lParam ? showAckTextEnteredF : showAckEnteredF);
      return 0;
    case WM_USER_ACK_DIALOG_WAIT:
      RunAckRoutine(id, nullptr, msg.text, msg.lParam ? askAckTextEnteredF : askAckEnteredF);
      ReleaseWaitingCaller();
      return 0;
    case WM_USER_ERROR_BOX:
      RunMessageBoxRoutine(msg.lParam ? 3 : 2, id);
      ReleaseWaitingCaller();
      return 0;
    case WM_USER_WARNING_BOX:
      RunMessageBoxRoutine(msg.lParam ? 1 : 0, id);
      ReleaseWaitingCaller();
      return 0;
    case WM_USER_OFFER_AUTOSAVE:
      if (FileExists(windowThreadState.autosavePath) && AskAckDialog(DIALOG_OFFER_AUTOSAVE) == 1) {
        MarkAutosaveRestore();
        PostGameMessage(GM_LOAD_GAME, 0, 1, windowThreadState.autosavePath);
      }
      return 0;
    case WM_USER_FONT_DIALOG:
      RunStatusFontDialog(id, static_cast<int>(msg.lParam));
      ReleaseWaitingCaller();
      return 0;
    case WM_USER_REBUILD_MODE_MENU:
      BuildDisplayModeMenu(0);
      return 0;
    case WM_USER_PROC_DIALOG:
      RunAckRoutine(id, reinterpret_cast<DialogProc>(msg.lParam), std::string(), showProcEnteredF);
      return 0;
    case WM_USER_PROC_DIALOG_WAIT:
      RunAckRoutine(id, reinterpret_cast<DialogProc>(msg.lParam), std::string(), askProcEnteredF);
      ReleaseWaitingCaller();
      return 0;
    case WM_USER_LOAD_HANDOVER:
      return LoadHandoverFile();
    case WM_USER_SET_COOPERATIVE_LEVEL:
      return DDSetCooperativeLevel();
    case WM_USER_SET_DISPLAY_MODE:
      return SetDisplayMode();

    // The movie player's requests to the Video Controller.
    case WM_USER_ENABLE_TRY_SHOT:
    case WM_USER_CLOSE_VIDEO_CONTROLLER:
    case WM_USER_VIDEO_PLAY:
    case WM_USER_VIDEO_PAUSE:
    case WM_USER_VIDEO_STOP:
      VideoControllerMessage(msg.message, static_cast<uintptr_t>(msg.wParam));
      return 0;
    default:
      return 0;
  }
}
