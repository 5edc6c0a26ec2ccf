// What the player-file reader's own sources need and the fuzz target does not exercise.
#include <string>

#include "shell/file_report.h"

int SaveGame(const char*) { return 0; }
std::string FileWriteFailureText(const char*, const std::string& path, int) { return path; }
void ReportFileProblem(const std::string&) {}
