#pragma once
// Menu commands of the main window: the WM_COMMAND case of the window procedure, the New Game
// loop, the file dialogs and the two entry points the game thread calls here.
#include <string>

// Runs the command `id` (a menu item, a rule-choice id 103..116 posted by the game thread,
// or a display-mode id 10000..10099). Always returns 0, the window procedure's result.
int MainWndCommand(int id, long lParam);

// The New Game loop: Game Setup, then the opponent or second user, then GM_NEW_GAME.
void RunGameSetup();

// File-type filters of the file dialogs.
enum FileFilter : int {
  FILTER_OPEN = 0,       // games, trick shots and tournaments
  FILTER_SAVE_GAME = 1,
  FILTER_SAVE_TOURNAMENT = 2,
  FILTER_SAVE_TRICK = 3,
};
// The filter as description/pattern pairs, each "Description (*.ext)" then "*.ext".
struct FileFilterEntry {
  const char* description;
  const char* pattern;
};
const FileFilterEntry* FileFilterEntries(int filter, int* count);
// The open and save dialogs over the main window. `path` is cleared first and holds the chosen
// file; non-zero when one was chosen.
int ChooseOpenFile(std::string& path, int filter);
int ChooseSaveFile(std::string& path, int filter);

// Load Game, and a file dropped on the window: hands the path by value to the game thread.
void PostLoadGame(const std::string& path);

// The game thread asks for the tournament draw sheet after a match.
void RequestDrawSheet();

// Stops a running computer search on the game thread's behalf: the game thread is parked while
// the search is aborted, so it never runs at the same time. Returns 1 when a search was stopped.
int AbortComputerSearchParked();

// The help page in the data folder, shown in the desktop's browser.
constexpr char HELP_FILE_NAME[] = "help/bzparlor.html";
std::string HelpFilePath();
// Opens a local file in the desktop's browser; non-zero on success.
int OpenHelpPage(const std::string& path);

