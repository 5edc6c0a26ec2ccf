#pragma once
// Flags shared by the simulation, the playback and their callers.
#include <atomic>
#include <cstdint>

