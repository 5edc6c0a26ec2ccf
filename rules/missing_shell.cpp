// Placeholder until foundation provides it: nothing is posted before the game thread exists.
#include "rules/missing_services.h"

__attribute__((weak)) void PostGameMessage(int, intptr_t, intptr_t) {}
