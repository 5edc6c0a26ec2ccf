/*
 * Defines the one shared game-state object, initialised at compile time, before dynamic
 * initialisers run.
 */
#include "game/game_state.h"

constinit GameState gameState;
