/*
 * Defines the two shared state objects; tournamentState must be constant-initialised.
 */
#include "players/players_state.h"

PlayersState playersState;
constinit TournamentState tournamentState;
