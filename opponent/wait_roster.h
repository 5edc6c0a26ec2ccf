#pragma once
// Records of the candidate generator that the assessors read and that its header does not
// declare yet.
#include <cstdint>

// The zone flags (BallZoneFlags) and the count of balls beside the rack area that the step
// machine took for the current cue-ball position.
extern uint8_t levelZoneFlags[23];
extern int levelBesideRackCount;
