#pragma once
// The window thread: start-up, the two message loops, the exit sequence and small pumps.
#include <atomic>
#include <string>
#include <thread>

#include "host/host.h"
#include "platform/thread/thread.h"
#include "platform/window/window.h"

// The process's life on the window thread. `commandLine` is the raw text after the program
// name. Returns 1 after a run that reached the message loops, 0 when start-up stopped earlier.
int WinMain(const std::string& commandLine);
int InitInstance(const std::string& commandLine);
int CheckWindowsVersion();
int LoadOpponentProfiles();
// Dispatches the window thread's waiting events without blocking; returns 1.
int PumpMessages();
// The same, for the remote connection loop; 1 when something was handled.
int PumpMessagesWithDialog();

// The command line as one text: arguments joined with blanks.
std::string JoinCommandLine(int argc, char** argv);
// The file named by a command line: blanks and tabs skipped, nothing when what remains is empty
// or begins with a line break.
std::string CommandLineFile(const std::string& commandLine);

// The start-up error dialog for a device result that is not positive (0: end silently).
int StartupErrorDialogId(int result);

// The per-user data folder and the settings folder must be folders we can write in: 1 when
// they are; else a message box (and standard error) says which folder and why, and 0.
int CheckUserFolders();
// Removes what interrupted writes of the user's files left behind; run once this copy knows it
// is the only one.
void RemoveStaleUserTempFiles();

// The main loop's resume step, run after each message dispatched at its own level.
void ResumeStep();

// Start-up seams for tests and the memory test.
extern uint64_t (*availableMemoryBytes)();
constexpr uint64_t MIN_AVAILABLE_MEMORY = 12582912;
constexpr int GAME_THREAD_TERMINATE_WAIT_MS = 2000;
