// Records of other parts of the opponent that the roster's code reads, until their owners
// define them (weak: the real definitions replace these).
#include "opponent/wait_roster.h"

// Placeholders until candidates provides them (the straight-pool assessor reads them).
__attribute__((weak)) uint8_t levelZoneFlags[23] = {};
__attribute__((weak)) int levelBesideRackCount = 0;
