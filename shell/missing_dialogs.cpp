// Placeholder until media provides the CD audio and the movie player: the CD Audio dialog and the
// Video Controller show nothing, and the dialog reports Cancel.
#include "shell/missing_services.h"

__attribute__((weak)) int CDAudioDlgProc(int, const std::string&) { return 0; }
__attribute__((weak)) void OpenVideoController() {}
