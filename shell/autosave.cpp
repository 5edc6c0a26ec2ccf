// The autosave file: the start of the current rack, offered again after an abnormal exit.
#include "shell/autosave.h"

#include "shell/game_file.h"

std::string AutosavePath() { return UserDataFilePath(AUTOSAVE_FILE_NAME); }

void WriteAutosave() { SaveGame(AutosavePath().c_str()); }
