// The players' table of outside services; the shell fills it at start-up.
#include "players/players_services.h"

PlayersServices playersServices;
