#pragma once
// The autosave file "bz_save.bzx" in the per-user data folder, and the safe file helpers that
// every writer of the user's files uses.
#include <cstddef>
#include <string>

#include "platform/files/atomic_file.h"  // WriteFileAtomic, which every writer uses

constexpr char AUTOSAVE_FILE_NAME[] = "bz_save.bzx";

std::string AutosavePath();
// Writes the current game to the autosave file; nothing while a shot is in motion.
void WriteAutosave();
// Window thread, before it posts the load of the autosave file that the user chose to restore
// after a crash: that load continues the interrupted match, so its rack counts in the
// statistics, unlike a saved file loaded by hand.
void MarkAutosaveRestore();
// Game thread, on every load: 1 (once) when the load of `path` is that restore.
int TakeAutosaveRestore(const char* path);

// The per-user data folder ($XDG_DATA_HOME/Baizeworks Parlor, else
// ~/.local/share/Baizeworks Parlor), created when missing (when that fails it stays missing).
std::string UserDataFolder();
// Path of a file in the per-user data folder ($XDG_DATA_HOME/Baizeworks Parlor/, else
// ~/.local/share/Baizeworks Parlor/); the folder is created when missing.
std::string UserDataFilePath(const char* fileName);
// Renames an existing file to "<path>.damaged" (or "<path>.damaged-N" when taken). 1 when the
// file is out of the way (or was not there), 0 when it could not be moved.
int SetFileAside(const char* path);

