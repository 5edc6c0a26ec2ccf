// The window thread's life: start-up in its fixed order, the first and the main message loop,
// the start-up error dialogs and the exit sequence.
#include "shell/window_thread.h"

#include <sys/sysinfo.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "display/ddraw.h"
#include "display/font.h"
#include "display/gfx.h"
#include "display/status.h"
#include "game/game.h"
#include "media/cd_audio.h"
#include "shell/logon.h"
#include "shell/menus.h"
#include "media/media.h"
#include "opponent/opponent.h"
#include "platform/dialog/dialog.h"
#include "platform/dynlib/dynlib.h"
#include "platform/files/atomic_file.h"
#include "platform/registry/registry.h"
#include "players/players_file.h"
#include "display/renderer.h"
#include "shell/autosave.h"
#include "platform/log/debug_log.h"
#include "shell/dialog_helpers.h"
#include "shell/file_report.h"
#include "shell/preferences.h"
#include "shell/registry_prefs.h"
#include "shell/single_instance.h"
#include "shell/service_links.h"
#include "shell/thread_messages.h"
#include "shell/window_proc.h"
#include "display/display_state.h"
#include "host/host_state.h"
#include "media/media_state.h"
#include "shell/shell_state.h"

namespace {

constexpr const char* kWindowTitle = "Baizeworks Parlor (TM)";
constexpr const char* kRosterLibrary = "libprofile.so";
constexpr const char* kInstalledPluginFolder = "../lib/baizeworks-parlor";
constexpr int DIALOG_MISSING_OPPONENTS = 312;
constexpr int DIALOG_NO_MEMORY = 326;
constexpr int DIALOG_SOUND_ERROR = 369;
constexpr int DIALOG_VIDEO_ERROR = 214;
constexpr int DIALOG_DIRECTX_ERROR = 368;
constexpr int DIALOG_INPUT_ERROR = 392;
constexpr int STRING_DESKTOP_NOT_HIGH_COLOR = 100;
constexpr char kStartupErrorCaption[] = "Baizeworks Parlor Initialization Error";

// Adds free RAM, buffers and free swap, widened to 64 bits before the sum so it cannot wrap where
// the fields are 32 bits wide. A failed sysinfo gives 0, which WinMain takes as too little memory
// and ends the start.
uint64_t SystemAvailableMemory() {
  struct sysinfo info;
  if (sysinfo(&info) != 0) return 0;
  // The counts are in units of mem_unit bytes; a unit of 0 is taken as 1 so that the product does
  // not collapse to 0.
  uint64_t unit = info.mem_unit ? info.mem_unit : 1;
  return (static_cast<uint64_t>(info.freeram) + info.bufferram + info.freeswap) * unit;
}

// Keeps the first loop running while no device result is in. Either sign ends it: positive for a
// usable device, negative for a start-up error.
int WaitingForInit() { return windowThreadState.initResult == 0; }

// Checks that the window exists, so WinMain can call it on every failure path, even when
// InitInstance stopped before creating one.
void CloseMainWindow() {
  if (MainWindowExists()) DestroyMainWindow();
  windowThreadState.mainWindow = false;
}

// Placement of the main window from the settings: full screen at its mode size, else the
// stored window rectangle, maximised when it was.
void PlaceMainWindow() {
  if (displayState.fullScreen) {
    SetMainWindowFullScreen(displayState.fullScreenWidth, displayState.fullScreenHeight);
    return;
  }
  WinRect r{displayState.windowRect.left, displayState.windowRect.top, displayState.windowRect.right, displayState.windowRect.bottom};
  SetMainWindowPlacement(r, displayState.windowMaximized != 0);
}

// Run by EndGameThread's join while it waits. A game thread blocked on a call into this thread
// could otherwise not reach its exit, and the wait would run to its time limit.
void ServeSentCallsWhileWaiting() { ServePendingWindowMessages(0); }

// Ends the game thread: asks it to leave its loop and joins it within the time limit.
void EndGameThread() {
  // Makes the call harmless when the thread has already been marked as ended. The flag is cleared
  // after a timeout too, so the exit sequence goes on instead of waiting again.
  if (!hostState.gameThreadRunning) return;
  PostGameMessage(GM_EXIT_PROCESS, 0, 0);
  if (!JoinThreadFor(windowThreadState.gameThread, GAME_THREAD_TERMINATE_WAIT_MS, ServeSentCallsWhileWaiting))
    DebugLog(0, "Game Thread Wait For Terminate Timed Out!!!!!!!!!!!!!!!!");
  hostState.gameThreadRunning = false;
}

// Why a folder cannot be used, in words.
std::string FolderProblemReason(int error) {
  if (error == ENOTDIR) return "a file stands where a folder should be";
  if (error == ENOENT) return "it does not exist and cannot be created";
  return FileErrorText(error);
}

}  // namespace

uint64_t (*availableMemoryBytes)() = SystemAvailableMemory;

int CheckUserFolders() {
  struct Folder {
    const char* what;
    const char* keeps;
    std::string path;
  } folders[] = {{"data folder", "the player statistics and the autosave", UserDataFolder()},
                 {"settings folder", "the settings", FolderOfPath(RegStorePath())}};
  for (Folder& f : folders) {
    std::error_code ec;
    // The error_code form does not throw. Its result is not looked at, because the write check
    // that follows decides and supplies the error for the message.
    std::filesystem::create_directories(f.path, ec);  // a first run creates it
    int error = 0;
    if (CheckWritableFolder(f.path, &error)) continue;
    std::string text = std::string("Baizeworks Parlor cannot use its ") + f.what + "\n" + f.path +
                       "\nbecause " + FolderProblemReason(error) +
                       ".\nIt keeps " + f.keeps +
                       " there. Make it a folder you can write in, and start again.";
    ShowProblemBox(kStartupErrorCaption, text, DIALOG_ICON_ERROR);
    return 0;
  }
  return 1;
}

void RemoveStaleUserTempFiles() {
  std::string data = UserDataFolder();
  for (const char* name : {PLAYERS_FILE_NAME, AUTOSAVE_FILE_NAME, HANDOVER_FILE_NAME})
    RemoveStaleTempFiles(data, name);
  // The settings store is one full path, so it is split into the folder to search and the file
  // name whose leftovers are removed.
  std::filesystem::path store(RegStorePath());
  RemoveStaleTempFiles(store.parent_path().string(), store.filename().string());
}

// Skips argv[0]. Arguments "my" and "table.sav" give "my table.sav", so an unquoted file name with
// single blanks comes out whole; with no arguments the text is empty.
std::string JoinCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

std::string CommandLineFile(const std::string& commandLine) {
  size_t i = 0;
  while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
  if (i == commandLine.size() || commandLine[i] == '\n' || commandLine[i] == '\r') return std::string();
  // Only leading blanks go: "  a b " gives "a b ". Quotes stay in the text until WinMain strips
  // them.
  return commandLine.substr(i);
}

int StartupErrorDialogId(int result) {
  switch (result) {
    case -1: return DIALOG_VIDEO_ERROR;
    case -2: return DIALOG_DIRECTX_ERROR;
    case -3: return DIALOG_INPUT_ERROR;
    default: return 0;
  }
}

int CheckWindowsVersion() { return 1; }  // every system this build runs on is supported

namespace {

// The plug-ins sit in the install folder of a build, or for an installed game in its library
// folder beside the executable's (bin/../lib/baizeworks-parlor).
std::string PluginFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The profile library marks the right folder. The error_code forms keep an unreadable path from
  // throwing, and it then counts as not found.
  if (fs::exists(fs::path(hostState.installDir) / kRosterLibrary, ec)) return hostState.installDir;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // An executable in /usr/bin gives /usr/bin/../lib/baizeworks-parlor, which normalises to
    // /usr/lib/baizeworks-parlor.
    const fs::path lib = (exe.parent_path() / kInstalledPluginFolder).lexically_normal();
    if (fs::exists(lib / kRosterLibrary, ec)) return lib.string();
  }
  // With the library in neither place the install folder is still returned; LoadOpponentProfiles
  // then fails to load from it and shows the dialog.
  return hostState.installDir;
}

}  // namespace

int LoadOpponentProfiles() {
  void* library = LoadDynLib(PluginFolder(), kRosterLibrary);
  using GetArray = int (*)(const void** records);
  // A missing library and a missing entry point both leave this null, so one branch reports
  // either.
  auto get = library ? reinterpret_cast<GetArray>(DynLibSymbol(library, "GetOpponentArrayAddress"))
                     : nullptr;
  if (!get) {
    // The error text is read before FreeDynLib, so that it still describes the failed load or
    // lookup.
    DebugLog(1, "LoadOpponentProfiles: %s", DynLibError().c_str());
    FreeDynLib(library);
    AckDlgProc(DIALOG_MISSING_OPPONENTS, std::string());
    return 0;
  }
  const void* records = nullptr;
  int count = get(&records);
  // The records pointer comes from the library, so they must be taken over before the library is
  // unloaded.
  CopyOpponentProfiles(records, count);
  FreeDynLib(library);
  return 1;
}

int PumpMessages() {
  PumpWindowEvents();
  return 1;
}

int PumpMessagesWithDialog() {
  PumpWindowEvents();
  return 1;
}

void ResumeStep() {
  if (!windowThreadState.resumeRequestF) return;
  // Cleared at once, so one request posts one GM_RESUME although this step runs after each
  // message. The post comes last, when the window is already active again.
  windowThreadState.resumeRequestF = 0;
  hostState.menuModeF = 0;
  SetGDIMode(0);
  ReactivateMainWindow();
  PostGameMessage(GM_RESUME, 0, 0);
}

// Preferences load first because the window rectangle and the full-screen choice come from them. A
// failure may leave the window open; WinMain closes it.
int InitInstance(const std::string&) {
  if (!CheckWindowsVersion()) return 0;
  InitKeyActions();
  if (!LoadPreferences()) return 0;
  WinRect rect{displayState.windowRect.left, displayState.windowRect.top, displayState.windowRect.right, displayState.windowRect.bottom};
  // An empty or inverted stored rectangle, such as 0,0,0,0, would give a window without area, so
  // 640 by 480 at the origin replaces it.
  if (rect.right - rect.left <= 0 || rect.bottom - rect.top <= 0) rect = {0, 0, 640, 480};
  if (!CreateMainWindow(kWindowTitle, rect, MainWndProc)) return 0;
  windowThreadState.mainWindow = true;
  BringMainWindowToFront();
  GetMenuHandles();
  InitMenuKeyNames();
  // Windowed play needs a high-colour desktop. Otherwise the user is warned and full screen is
  // switched on here, before PlaceMainWindow reads the setting.
  if (!GfxDesktopIsHighColor() && !displayState.fullScreen) {
    ShowWarningIcon(STRING_DESKTOP_NOT_HIGH_COLOR);
    displayState.fullScreen = 1;
  }
  SetPreferences(shellState.userPrefs);
  if (!LoadOpponentProfiles()) return 0;
  PlaceMainWindow();
  AcceptDroppedFiles(true);
  BringMainWindowToFront();
  return 1;
}

int WinMain(const std::string& commandLine) {
  InstallServiceLinks();
  windowThreadState.mainWindow = false;
  hostState.windowThreadId = std::this_thread::get_id();
  windowThreadState.commandLineFile = CommandLineFile(commandLine);

  // Without an install path the current folder stands in; if that cannot be read either, the
  // folder is left empty rather than an exception ending the start.
  if (!GetInstallPath(EXE_NAME)) {
    std::error_code ec;
    hostState.installDir = std::filesystem::current_path(ec).string();
  }
  // The renderer plug-ins live in the install folder, wherever the program was started from.
  displayState.rendererFolder = PluginFolder();
  if (!CheckUserFolders()) return 0;
  windowThreadState.autosavePath = AutosavePath();

  // A result of 1 ends this start before any window exists. The temporary files are removed only
  // after this check, since another running copy could be in the middle of writing them.
  if (AppExists(windowThreadState.commandLineFile) == 1) return 0;
  RemoveStaleUserTempFiles();

  // Set only around InitInstance and cleared before its result is tested, so a failed start does
  // not leave it on.
  windowThreadState.startingUpF = 1;
  int ok = InitInstance(commandLine);
  windowThreadState.startingUpF = 0;
  if (!ok) {
    CloseMainWindow();
    return 0;
  }

  // The limit of 12582912 bytes is 12 MiB.
  if (availableMemoryBytes() < MIN_AVAILABLE_MEMORY) {
    AckDlgProc(DIALOG_NO_MEMORY, std::string());
    CloseMainWindow();
    return 0;
  }

  // Reset before the game thread exists, so no signal from that thread can be wiped out.
  hostState.messageDoneEvent.Reset();
  hostState.threadSuspendedEvent.Reset();
  hostState.threadResumeEvent.Reset();

  // The queue opens before the thread runs, so the window thread's first post cannot be lost.
  hostState.gameQueue.Open();
  // Set before the start so that the new thread cannot run while it is still false; a failed start
  // undoes it and closes the queue.
  hostState.gameThreadRunning = true;
  if (!StartJoinableThread(windowThreadState.gameThread, GameThreadProc)) {
    hostState.gameThreadRunning = false;
    hostState.gameQueue.Close();
    DebugLog(0, "GameThread create failed");
    CloseMainWindow();
    return 0;
  }

  // First loop: answer GM_GAME_THREAD_STARTED until the device result arrives (MainWndProc
  // handles both).
  windowThreadState.initResult = 0;
  ClearQuit();
  // The system asking the program to end takes the path of a confirmed Exit.
  SetTerminationRequestHandler(RequestProgramExit);
  // A quit during this loop leaves initResult at 0. The code then takes the failure path below,
  // where 0 maps to no dialog, and ends silently.
  RunWindowLoop(WaitingForInit, nullptr);

  if (windowThreadState.initResult > 0) {
    // The panel must fit the desktop window the device came up in.
    if (!displayState.fullScreen && GetScreenRect().right - GetScreenRect().left >= statusPanel.statusPanelMinWidth) WidenMainWindow();
    // Sound held by another program is only reported; the game still starts.
    if (mediaState.soundCreateResult == DSERR_ALLOCATED) AckDlgProc(DIALOG_SOUND_ERROR, std::string());
    BuildDisplayModeMenu(1);
    UpdateMenuBarState();
    if (windowThreadState.commandLineFile.empty()) PostGameMessage(GM_INTRODUCTION, 0, 0);
    StripQuotes(windowThreadState.commandLineFile);
    // A named file that does not exist falls back to the plain start, without an error here.
    if (!windowThreadState.commandLineFile.empty() && FileExists(windowThreadState.commandLineFile))
      PostGameMessage(GM_GAME_INITIALIZE, 0, 1, windowThreadState.commandLineFile);
    else
      PostGameMessage(GM_GAME_INITIALIZE, 0, 0);

    DebugLog(2, "Main message loop running");
    // With no condition to test, this loop runs until the program is asked to quit.
    RunWindowLoop(nullptr, ResumeStep);

    DebugLog(2, "Windows Thread Exiting");
    // The game thread has normally ended already (WM_USER_TERM); make sure of it.
    EndGameThread();
    FreeKeyActionNames();
    SavePreferences();
    CDAbort();
    DeleteScreenFonts();
    FreeOpponentProfiles();
    // The queue closes only after EndGameThread, which may still have to post GM_EXIT_PROCESS to
    // it.
    hostState.gameQueue.Close();
    ReleaseAppInstance();
    CloseMainWindow();
    return 1;
  }

  InputAcquire(0);
  // Failed start: -1, -2 and -3 show their dialogs before the game thread is ended. Preferences
  // are not saved on this path.
  if (int dialog = StartupErrorDialogId(windowThreadState.initResult)) AckDlgProc(dialog, std::string());
  EndGameThread();
  FreeKeyActionNames();
  CDAbort();
  hostState.gameQueue.Close();
  ReleaseAppInstance();
  CloseMainWindow();
  return 1;
}
