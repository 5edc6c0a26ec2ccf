// Placeholder until sound provides it
#include "game/missing_media.h"

// No CD music plays yet, so there is nothing to pause or resume.
__attribute__((weak)) void CDSetPauseReason(int) {}
__attribute__((weak)) void CDClearPauseReason(int) {}
