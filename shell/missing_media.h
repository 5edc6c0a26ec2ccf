#pragma once
// CD music and the flag of a shot tried from a trick movie, provided by media.
#include <cstdint>

#include "media/cd_audio.h"

extern uint8_t movieTryShotF;

// Placeholder until the Waiting For Connection dialog exists: 1 while it is open.
int IsWaitingDialogOpen();
