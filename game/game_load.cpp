#include "game/game_local.h"
#include "shell/game_file.h"

int LoadGameFile(const std::string& path) { return LoadGame(path.c_str()); }
