// Placeholder until the other window-thread dialogs and the key remapper are built: nothing is
// shown and the dialog reports Cancel.
#include "shell/missing_services.h"

__attribute__((weak)) int AboutDlgProc(int, const std::string&) { return 0; }
__attribute__((weak)) int SpotPocketDlgProc(int, const std::string&) { return 0; }
__attribute__((weak)) int VideoStatsDlgProc(int, const std::string&) { return 0; }
__attribute__((weak)) int CDAudioDlgProc(int, const std::string&) { return 0; }
__attribute__((weak)) void OpenVideoController() {}
