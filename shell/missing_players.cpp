// Placeholder until players provides them: no statistics or tournament dialog is shown.
#include "shell/missing_services.h"

__attribute__((weak)) int SelectPlayerDlgProc(int, const std::string&) { return 0; }
