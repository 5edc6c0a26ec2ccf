// The autosave file and the safe file helpers: the per-user data folder and setting a damaged
// file aside.
#include "shell/autosave.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/game_file.h"

namespace {

// Finds the per-user data folder, creating it on each request, and builds the autosave path on it.
// Saving goes through SaveGame, while a one-shot atomic flag tells the loading thread that the
// next load is a restore.
int MakeFolders(const std::string& dir) {
  std::string part;
  // The loop runs one step past the end so the last folder is made too: "/a/b" creates "/a", then
  // "/a/b". The empty part before a leading slash is skipped.
  for (size_t i = 0; i <= dir.size(); ++i) {
    if (i == dir.size() || dir[i] == '/') {
      if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return 0;
    }
    if (i < dir.size()) part += dir[i];
  }
  return 1;
}

int Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string UserDataFolder() {
  std::string base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored and HOME is used instead.
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && home[0] ? home : ".") + "/.local/share";
  }
  std::string dir = base + "/Baizeworks Parlor";
  MakeFolders(dir);
  return dir;
}

std::string UserDataFilePath(const char* fileName) { return UserDataFolder() + "/" + fileName; }

int SetFileAside(const char* path) {
  if (!Exists(path)) return 1;
  std::string aside = std::string(path) + ".damaged";
  for (int n = 1; Exists(aside) && n < 1000; ++n)
    aside = std::string(path) + ".damaged-" + std::to_string(n);
  // With every name up to "-999" taken, the move is refused, since rename would replace an
  // existing file.
  if (Exists(aside)) return 0;
  if (std::rename(path, aside.c_str()) != 0) return 0;
  SyncFolder(FolderOfPath(path));
  return 1;
}

std::string AutosavePath() { return UserDataFilePath(AUTOSAVE_FILE_NAME); }

void WriteAutosave() { SaveGame(AutosavePath().c_str()); }

namespace {
std::atomic<int> autosaveRestoreF{0};  // set by the window thread, taken by the game thread
}

void MarkAutosaveRestore() { autosaveRestoreF = 1; }

int TakeAutosaveRestore(const char* path) {
  // The exchange clears the mark whatever the path, so a load of another file uses it up as well.
  int marked = autosaveRestoreF.exchange(0);
  return marked && path && AutosavePath() == path ? 1 : 0;
}
