#pragma once
// Public face of game: what other subsystems may use. Each concern header is included here.
#include "game/game_clock.h"
#include "game/game_loop.h"
#include "game/game_messages.h"
#include "game/game_services.h"
#include "game/control.h"
