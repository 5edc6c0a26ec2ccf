#pragma once
// Flags shared by the simulation, the playback and their callers.
#include <cstdint>

extern uint8_t shotInProgressF;    // a real shot is computed or shown
extern uint8_t silentSimulationF;  // a trial shot runs: no sounds
extern uint8_t skipRotationF;      // a trial shot runs: orientations are not kept
extern uint8_t finishShotF;        // compute and show the rest of the running shot at once, silently
