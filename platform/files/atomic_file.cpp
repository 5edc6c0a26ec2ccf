// Atomic replacement of a file through QSaveFile: temporary file, checked writes, sync, rename,
// folder sync.
#include "platform/files/atomic_file.h"

#include <QFile>
#include <QSaveFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr size_t TEMP_SUFFIX_CHARS = 6;  // the XXXXXX of mkstemp
constexpr char PROBE_NAME[] = ".write-probe-XXXXXX";

long RealWrite(int fd, const void* data, size_t size) { return static_cast<long>(::write(fd, data, size)); }
int RealFsync(int fd) { return ::fsync(fd); }

long DoWrite(int fd, const void* data, size_t size) {
  return (atomicFileOps.write ? atomicFileOps.write : RealWrite)(fd, data, size);
}
int DoFsync(int fd) { return (atomicFileOps.fsync ? atomicFileOps.fsync : RealFsync)(fd); }

// Writes all of data, retrying interrupted and short writes; false with errno set on failure.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    long n = DoWrite(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool IsTempName(const std::string& name, const std::string& fileName) {
  std::string mark = fileName + ATOMIC_TEMP_MARK;
  if (name.size() == mark.size() + TEMP_SUFFIX_CHARS && name.compare(0, mark.size(), mark) == 0)
    return true;
  std::string old = fileName + ".tmp";
  return name.size() > old.size() && name.compare(0, old.size(), old) == 0 &&
         AllDigits(name.substr(old.size()));
}

}  // namespace

AtomicFileOps atomicFileOps = {nullptr, nullptr, nullptr};

std::string FolderOfPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int SyncFolder(const std::string& folder, int* error) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errno;
    return 0;
  }
  int r = DoFsync(fd);
  int e = errno;
  ::close(fd);
  // Some file systems cannot sync a folder; their renames are as safe as they get.
  if (r != 0 && e != EINVAL && e != ENOTSUP) {
    if (error) *error = e;
    return 0;
  }
  return 1;
}

int WriteAndSyncFile(int fd, const void* data, size_t size, int* error) {
  if (fd < 0 || (size && !data)) {
    if (error) *error = EINVAL;
    return 0;
  }
  if (!WriteAll(fd, data, size) || DoFsync(fd) != 0) {
    if (error) *error = errno;
    return 0;
  }
  return 1;
}

namespace {

// Why QSaveFile could not start the temporary file: the errno of its failed open, or, for the
// checks it makes itself without a system call, the reason they stand for.
int OpenFailure(const char* path) {
  int e = errno;
  if (e != 0) return e;
  std::error_code ec;
  return std::filesystem::is_directory(path, ec) ? EISDIR : EACCES;
}

}  // namespace

int WriteFileAtomic(const char* path, const void* data, size_t size, int* error) {
  if (!path || !path[0] || (size && !data)) {
    if (error) *error = EINVAL;
    return 0;
  }
  // QSaveFile writes a temporary file beside path and renames it over path on commit; until
  // then, and whenever a step fails, the old file stays as it was.
  QSaveFile file(QFile::decodeName(path));
  errno = 0;
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    if (error) *error = OpenFailure(path);
    return 0;
  }
  // The data goes straight to the file's descriptor, so every write and the sync are checked
  // (QSaveFile's own sync ignores failures).
  int failed = 0;
  bool ok = WriteAndSyncFile(file.handle(), data, size, &failed) == 1;
  if (ok && atomicFileOps.rename && atomicFileOps.rename(path, path) != 0) {
    ok = false;
    failed = errno;
  }
  if (!ok) {
    file.cancelWriting();
    file.commit();  // removes the temporary file
    if (error) *error = failed ? failed : EIO;
    return 0;
  }
  errno = 0;
  if (!file.commit()) {
    if (error) *error = errno ? errno : EIO;
    return 0;
  }
  // The new name is only safe once the folder that holds it is on the disk.
  int folderError = 0;
  if (!SyncFolder(FolderOfPath(path), &folderError)) {
    if (error) *error = folderError;
    return 0;
  }
  return 1;
}

int RemoveStaleTempFiles(const std::string& folder, const std::string& fileName) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (!IsTempName(name, fileName)) continue;
    std::string path = folder + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  if (removed) SyncFolder(folder);
  return removed;
}

int CheckWritableFolder(const std::string& folder, int* error) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) {
    if (error) *error = errno;
    return 0;
  }
  if (!S_ISDIR(st.st_mode)) {
    if (error) *error = ENOTDIR;
    return 0;
  }
  // Permission bits say too little (root, read-only mounts, access lists): try it.
  std::string probe = folder + "/" + PROBE_NAME;
  int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    if (error) *error = errno;
    return 0;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return 1;
}

std::string FileErrorText(int error) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not be in buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text ? text : "unknown error";
}
