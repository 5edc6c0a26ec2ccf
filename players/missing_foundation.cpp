// Placeholder until foundation provides it: no scene is loaded, the menu bar stays as it is and
// no dialog is shown.
#include "players/missing_services.h"

#define BZ_WEAK __attribute__((weak))

BZ_WEAK int LoadTableScene(int, int) { return 0; }
BZ_WEAK void UpdateMenuBarState() {}
BZ_WEAK char dialogText[1024] = {};
BZ_WEAK int ShowAckDialog(int) { return 0; }
BZ_WEAK int ShowAckDialogText(int, const std::string&) { return 0; }
