// Placeholder until foundation provides it: no scene is loaded and the menu bar stays as it is.
#include "players/missing_services.h"

#define BZ_WEAK __attribute__((weak))

BZ_WEAK int LoadTableScene(int, int) { return 0; }
BZ_WEAK void UpdateMenuBarState() {}
