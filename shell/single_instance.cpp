// The single-instance test and the hand-over of a file from a later start to the running copy.
#include "shell/single_instance.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "display/ddraw.h"
#include "display/gfx.h"
#include "game/game.h"
#include "platform/instance/instance.h"
#include "platform/window/window.h"
#include "shell/autosave.h"
#include "platform/log/debug_log.h"
#include "shell/file_report.h"
#include "shell/thread_messages.h"
#include "shell/window_thread.h"
#include "display/display_state.h"
#include "shell/shell_state.h"

namespace {

std::string InstanceFolder() {
  return std::filesystem::path(UserDataFilePath(HANDOVER_FILE_NAME)).parent_path().string();
}

bool Travels(const std::string& text) {
  if (text.empty() || text.size() > HANDOVER_LINE_MAX) return false;
  return text.find_first_of(std::string("\n\r\0", 3)) == std::string::npos;
}

// Reads the first line of the hand-over file. False when the file cannot be read or its line
// is too long or holds a NUL: a damaged file is ignored, never cut into another path.
bool ReadHandoverLine(const std::string& path, std::string* line) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[HANDOVER_LINE_MAX + 2];
  size_t n = std::fread(buffer, 1, sizeof(buffer), f);
  std::fclose(f);
  std::string text(buffer, n);
  size_t end = text.find('\n');
  if (end == std::string::npos) {
    if (n > HANDOVER_LINE_MAX) return false;
    end = text.size();
  }
  text.resize(end);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text.size() > HANDOVER_LINE_MAX || text.find('\0') != std::string::npos) return false;
  *line = text;
  return true;
}

// Back to the normal size and position from minimised or maximised, then to the front. A
// full-screen window stays full screen.
void ShowMainWindowRestored() {
  if (IsMainWindowMinimized() || IsMainWindowMaximized()) {
    if (displayState.fullScreen)
      SetMainWindowFullScreen(displayState.fullScreenWidth, displayState.fullScreenHeight);
    else
      SetMainWindowPlacement(GetMainWindowNormalRect(), false);
  }
  BringMainWindowToFront();
}

}  // namespace

std::string HandoverFilePath() { return UserDataFilePath(HANDOVER_FILE_NAME); }

void StripQuotes(std::string& path) {
  if (path.size() < 2 || path.front() != '"') return;
  path.erase(0, 1);
  if (path.back() == '"') path.pop_back();
}

std::string HandoverLine(const std::string& file) {
  std::string path = file;
  StripQuotes(path);
  std::string line = file;
  if (!path.empty() && path.front() != '/') {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return std::string();
    line = absolute.string();
  }
  return Travels(line) ? line : std::string();
}

int ServeInstanceRequest(int request) {
  if (!MainWindowExists()) return 0;
  switch (request) {
    case INSTANCE_REQUEST_SHOW:
      ShowMainWindowRestored();
      return 1;
    case INSTANCE_REQUEST_LOAD:
      return static_cast<int>(SendWindowMessage(WM_USER_LOAD_HANDOVER, 0, 0));
    default:
      return 0;
  }
}

int AppExists(const std::string& file) {
  std::string folder = InstanceFolder();
  int marker = CreateInstanceMarker(folder, INSTANCE_MARKER_NAME, ServeInstanceRequest);
  if (marker == INSTANCE_MARKER_FAILED) {
    DebugLog(0, "AppExists, Error creating file mapping");
    return 1;
  }
  if (marker == INSTANCE_MARKER_CREATED) {
    if (!InstanceChannelOpen()) DebugLog(0, "AppExists, no hand-over channel in %s", folder.c_str());
    return 0;
  }
  // Another copy runs: bring it forward; nothing more when no window of it answers.
  if (SendInstanceRequest(folder, INSTANCE_MARKER_NAME, INSTANCE_REQUEST_SHOW,
                          INSTANCE_REPLY_WAIT_MS) != 1)
    return 1;
  if (file.empty()) return 1;
  std::string line = HandoverLine(file);
  if (line.empty()) {
    DebugLog(0, "AppExists, file name cannot be handed over");
    return 1;
  }
  std::string path = HandoverFilePath();
  int error = 0;
  if (!WriteFileAtomic(path.c_str(), line.data(), line.size(), &error)) {
    // The running copy cannot be told which file to open: the user is, instead of nothing.
    ReportFileProblem(FileWriteFailureText(FILE_WHAT_HANDOVER, path, error));
    return 1;
  }
  // Waits until the running copy has read the file, so it is not rewritten under the reader.
  SendInstanceRequest(folder, INSTANCE_MARKER_NAME, INSTANCE_REQUEST_LOAD, INSTANCE_REPLY_WAIT_MS);
  return 1;
}

int LoadHandoverFile() {
  std::string line;
  if (!ReadHandoverLine(HandoverFilePath(), &line)) return 0;
  StripQuotes(line);
  if (line.empty()) return 0;
  windowThreadState.commandLineFile = line;
  PostGameMessage(GM_LOAD_GAME, 0, 1, windowThreadState.commandLineFile);
  return 1;
}

void ReleaseAppInstance() { ReleaseInstanceMarker(); }
