// The core's shared records and flags.
#include "core/core.h"
#include "core/core_services.h"
#include "core/game_type.h"
#include "core/core_state.h"

// Defines the storage behind the core's extern records; both state records are
// constant-initialised, so dynamic initialisers can already use them.
CoreServices coreServices = {};

const int8_t bankRailsOfPocket[6][4] = {{1, 3, 5, -1}, {0, 2, 5, -1}, {1, 3, 4, -1},
                                        {0, 2, 4, -1}, {1, 3, 4, 5},  {0, 2, 4, 5}};

constinit SimState simState;
constinit TableState tableState;
