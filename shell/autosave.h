#pragma once
// The autosave file "bz_save.bzx" in the per-user data folder, and the safe file helpers that
// every writer of the user's files uses.
#include <cstddef>
#include <string>

constexpr char AUTOSAVE_FILE_NAME[] = "bz_save.bzx";

std::string AutosavePath();
// Writes the current game to the autosave file; nothing while a shot is in motion.
void WriteAutosave();

// Path of a file in the per-user data folder ($XDG_DATA_HOME/Baizeworks Parlor/, else
// ~/.local/share/Baizeworks Parlor/); the folder is created when missing.
std::string UserDataFilePath(const char* fileName);
// Writes data to a temporary file beside path, checks every write and the close, then renames
// it over path. 1 on success; on failure the old file is untouched and 0 is returned.
int WriteFileAtomic(const char* path, const void* data, size_t size);
// Renames an existing file to "<path>.damaged" (or "<path>.damaged-N" when taken). 1 when the
// file is out of the way (or was not there), 0 when it could not be moved.
int SetFileAside(const char* path);

