#pragma once
// Public face of players: what other subsystems may use. Each concern header is included here.
#include "players/player_database.h"
#include "players/players_file.h"
#include "players/statistics.h"
#include "players/tournament.h"
#include "players/tournament_dialogs.h"
