// Placeholder until rules provides it
#include "game/missing_rules.h"

// No call-shot box can be open and no artistic shot can be chosen until their dialogs exist.
__attribute__((weak)) void CloseCallShotDialog() {}
__attribute__((weak)) void ApplyArtisticSetup() {}
