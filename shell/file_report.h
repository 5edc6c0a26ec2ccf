#pragma once
// Telling the user that one of the game's files could not be written or used: which file, and
// the system's reason.
#include <string>

// "<what> could not be saved.\n<path>: <reason>" for the errno value `error`.
std::string FileWriteFailureText(const char* what, const std::string& path, int error);
// Shows the text in the "File Error" box and writes it to standard error. From the game thread
// the box is posted and the caller goes on at once.
void ReportFileProblem(const std::string& text);
// Replaces the report (tests record it); null restores the default.
using FileProblemReporter = void (*)(const std::string& text);
void SetFileProblemReporter(FileProblemReporter reporter);

// Window thread: shows the text in a box of that caption and icon (DialogIcon), with OK, and
// writes it to standard error.
void ShowProblemBox(const char* caption, const std::string& text, int icon);
// Window thread: tells the user that no browser could be started to show the help page.
void ReportHelpPageNotShown(const std::string& path);

// What each writer calls its file in the report.
constexpr char FILE_WHAT_PLAYERS[] = "The player statistics";
constexpr char FILE_WHAT_SETTINGS[] = "The settings";
constexpr char FILE_WHAT_HANDOVER[] = "The file name for the running game";
