#pragma once
// Public face of game: what other subsystems may use. Each concern header is included here.
#include "core/game_clock.h"
#include "game/game_loop.h"
#include "host/game_messages.h"
#include "game/game_services.h"
#include "game/control.h"
#include "game/game_links.h"
#include "game/pending_setup.h"
#include "game/remote_state.h"
