// The autosave file and the safe file helpers: the per-user data folder, atomic replacement
// and setting a damaged file aside.
#include "shell/autosave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/game_file.h"

namespace {

int MakeFolders(const std::string& dir) {
  std::string part;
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

std::string UserDataFilePath(const char* fileName) {
  std::string base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && home[0] ? home : ".") + "/.local/share";
  }
  std::string dir = base + "/Baizeworks Parlor";
  MakeFolders(dir);
  return dir + "/" + fileName;
}

int WriteFileAtomic(const char* path, const void* data, size_t size) {
  if (!path || !path[0]) return 0;
  std::string tmp = std::string(path) + ".tmp-XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return 0;
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  bool ok = true;
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok) {
    // mkstemp creates the file private; a saved file gets the usual permissions.
    mode_t mask = umask(0);
    umask(mask);
    chmod(tmp.c_str(), 0666 & ~mask);
  }
  if (ok && std::rename(tmp.c_str(), path) != 0) ok = false;
  if (!ok) {
    unlink(tmp.c_str());
    return 0;
  }
  return 1;
}

int SetFileAside(const char* path) {
  if (!Exists(path)) return 1;
  std::string aside = std::string(path) + ".damaged";
  for (int n = 1; Exists(aside) && n < 1000; ++n)
    aside = std::string(path) + ".damaged-" + std::to_string(n);
  if (Exists(aside)) return 0;
  return std::rename(path, aside.c_str()) == 0 ? 1 : 0;
}

std::string AutosavePath() { return UserDataFilePath(AUTOSAVE_FILE_NAME); }

void WriteAutosave() { SaveGame(AutosavePath().c_str()); }
