// Placeholder until opponent provides it: without the Player Profile dialog no opponent is chosen.
#include "shell/missing_services.h"

__attribute__((weak)) int RunPlayerProfileDialog(int) { return 0; }
