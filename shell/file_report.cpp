// Reports of files that could not be written, in a box and on standard error.
#include "shell/file_report.h"

#include <atomic>
#include <cstdio>

#include "platform/dialog/dialog.h"
#include "platform/files/atomic_file.h"
#include "shell/game_file.h"  // DIALOG_FILE_ERROR
#include "shell/thread_messages.h"

namespace {

constexpr char kHelpFailureCaption[] = "Help File Failure";

void DefaultReport(const std::string& text) {
  std::fprintf(stderr, "bzparlor: %s\n", text.c_str());
  ShowAckDialogText(DIALOG_FILE_ERROR, text);
}

// The pointer is atomic so that one thread can replace the reporter while another reports; a
// report already under way finishes with the function it loaded.
std::atomic<FileProblemReporter> reporter{DefaultReport};

}  // namespace

std::string FileWriteFailureText(const char* what, const std::string& path, int error) {
  return std::string(what) + " could not be saved.\n" + path + ": " + FileErrorText(error);
}

void ReportFileProblem(const std::string& text) { reporter.load()(text); }

void SetFileProblemReporter(FileProblemReporter r) { reporter = r ? r : DefaultReport; }

void ShowProblemBox(const char* caption, const std::string& text, int icon) {
  // Standard error gets the text before the box opens, so the message is on record while the box
  // still waits for an answer or if it cannot be shown.
  std::fprintf(stderr, "bzparlor: %s\n", text.c_str());
  DialogForm form;
  form.caption = caption;
  form.text = text;
  // With a single button there is no choice to read back, so the form is run for its display
  // alone.
  form.buttons = {{IDOK, "OK"}};
  form.icon = icon;
  RunDialogForm(form);
}

void ReportHelpPageNotShown(const std::string& path) {
  ShowProblemBox(kHelpFailureCaption, "No web browser could be started to show the help page\n" + path,
                 DIALOG_ICON_WARNING);
}
