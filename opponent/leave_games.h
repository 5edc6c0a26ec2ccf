#pragma once
// Small helpers the per-game assessors share.
#include <cstdint>

#include "opponent/pocketability.h"

// Ball lists of the point games and of the snooker reds.
extern const int assessBallsOneToFifteen[15];
extern const int assessSnookerReds[15];

