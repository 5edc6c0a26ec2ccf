// Placeholder until opponent provides it: an empty roster, and seat 1 is left as it is.
#include "players/missing_services.h"

#define BZ_WEAK __attribute__((weak))

BZ_WEAK int opponentCount = 0;
BZ_WEAK const char* OpponentName(int) { return ""; }
BZ_WEAK void SeatComputerOpponent(int) {}
