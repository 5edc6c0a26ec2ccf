// Placeholder until core provides it.
#include "rules/missing_services.h"

__attribute__((weak)) uint8_t cueBallScratchedF = 0;
