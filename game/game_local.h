#pragma once
// Helpers of the game thread's own files.
#include <string>

// Loads a game, position or tournament file; non-zero when it was loaded.
int LoadGameFile(const std::string& path);
