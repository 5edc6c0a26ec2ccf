#pragma once
// Public face of game: what other subsystems may use. Each concern header is included here.
#include "game/device_startup.h"
