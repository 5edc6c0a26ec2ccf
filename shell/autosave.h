#pragma once
// The autosave file "bz_save.bzx" in the per-user data folder: the start of the current rack.
#include <string>

constexpr char AUTOSAVE_FILE_NAME[] = "bz_save.bzx";

std::string AutosavePath();
// Writes the current game to the autosave file; nothing while a shot is in motion.
void WriteAutosave();
