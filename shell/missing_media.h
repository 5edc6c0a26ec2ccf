#pragma once
// Placeholder until media provides it: CD music, and the flag of a shot tried from a trick movie.
#include <cstdint>

void CDPlay();
void CDAbort();
extern uint8_t movieTryShotF;

// Placeholder until the Waiting For Connection dialog exists: 1 while it is open.
int IsWaitingDialogOpen();
