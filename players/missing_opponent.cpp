// Placeholder until opponent provides it: seat 1 is left as it is.
#include "players/missing_services.h"

#define BZ_WEAK __attribute__((weak))

BZ_WEAK void SeatComputerOpponent(int) {}
