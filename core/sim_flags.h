#pragma once
// Flags shared by the simulation, the playback and their callers.
#include <atomic>
#include <cstdint>

// A real shot is computed or shown. Written by the game thread; the window thread reads it to
// refuse an exit while balls move.
extern std::atomic<uint8_t> shotInProgressF;
extern uint8_t silentSimulationF;  // a trial shot runs: no sounds
extern uint8_t skipRotationF;      // a trial shot runs: orientations are not kept
extern uint8_t finishShotF;        // compute and show the rest of the running shot at once, silently
