/*
 * Passes game-file loading through the link table to its loader.
 */
#include "game/game_links.h"
#include "game/game_local.h"

// Gives 0 while the table's default entry stands.
int LoadGameFile(const std::string& path) { return gameLinks.loadGame(path.c_str()); }
