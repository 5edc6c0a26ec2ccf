#pragma once
// Only one copy of the game runs per user. A later start brings the running copy's window to
// the front and hands it the file it was started with through the hand-over file, then ends.
#include <cstddef>
#include <string>

// The marker's name, and the hand-over file in the per-user data folder.
constexpr char INSTANCE_MARKER_NAME[] = "BZ Map";
constexpr char HANDOVER_FILE_NAME[] = "bz2loadfile.blf";
// The longest line the hand-over file carries (the path buffer holds 260 characters).
constexpr size_t HANDOVER_LINE_MAX = 259;
// How long a later start waits for each answer of the running copy.
constexpr int INSTANCE_REPLY_WAIT_MS = 10000;

// Requests of a later start to the running copy.
enum : int {
  INSTANCE_REQUEST_SHOW = 'S',  // restore and raise the main window; 1 when it exists
  INSTANCE_REQUEST_LOAD = 'L',  // read the hand-over file and load it; 1 when it was read
};

// 1 when this start must end (another copy runs, and has been handed `file`), 0 when
// it is the first. Called on the window thread before any window exists.
int AppExists(const std::string& file);
// Drops a surrounding pair of double quotes; a lone leading quote is dropped alone.
void StripQuotes(std::string& path);
// The first copy's side of the hand-over (WM_USER_LOAD_HANDOVER): reads the hand-over file into
// `commandLineFile` and posts GM_LOAD_GAME with it. 1 when a path was posted.
int LoadHandoverFile();
// Ends the marker at exit, so that the next start is a first one again.
void ReleaseAppInstance();

std::string HandoverFilePath();
// The line a later start writes for `file`: the text as given, except that a
// relative path is made absolute against this start's working folder. Empty when the text
// cannot travel (a line break or NUL inside, or longer than HANDOVER_LINE_MAX).
std::string HandoverLine(const std::string& file);
// The running copy's answer to one request (runs on the window thread).
int ServeInstanceRequest(int request);
