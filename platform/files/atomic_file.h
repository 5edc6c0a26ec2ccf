#pragma once
// Safe replacement of the user's files: every writer of a settings, statistics or saved file
// goes through WriteFileAtomic, so a failed or interrupted write never leaves a half file in
// place of the old one, and a finished one survives a power cut.
#include <cstddef>
#include <string>

// Earlier versions named their temporary files "<file name>.tmp-XXXXXX" beside the file they
// would replace; an interrupted write may have left one behind.
constexpr char ATOMIC_TEMP_MARK[] = ".tmp-";

// Writes data to a new temporary file beside path (QSaveFile), checks every write, syncs it,
// renames it over path and syncs the folder, so the new name is on the disk too. 1 on
// success. On failure the temporary file is removed, an old file at path is left whole, and
// *error (may be null) receives the errno of the step that failed; 0 is returned.
int WriteFileAtomic(const char* path, const void* data, size_t size, int* error = nullptr);

// Writes all of data to the open file fd, retrying interrupted and short writes, and syncs
// it, both through atomicFileOps: the checked part of every atomic write, also for files
// that another writer (the settings store's) opens. 1 on success, else 0 with *error set.
int WriteAndSyncFile(int fd, const void* data, size_t size, int* error = nullptr);

// Removes the temporary files that an interrupted write of `fileName` left in `folder`:
// "<fileName>.tmp-" and six characters, and the older form "<fileName>.tmp" and digits.
// Returns how many were removed. Only call this while no other copy of the program runs.
int RemoveStaleTempFiles(const std::string& folder, const std::string& fileName);

// Syncs a folder, so a rename or removal in it is on the disk. 1 on success (also where the
// file system cannot sync folders), else 0 with *error set.
int SyncFolder(const std::string& folder, int* error = nullptr);

// The folder that holds path ("." for a bare name).
std::string FolderOfPath(const std::string& path);

// Whether files can be created in `folder`: 1 when it is a folder in which a file could be
// created and removed; else 0 with *error set (ENOENT missing, ENOTDIR a file in its place,
// EACCES or EROFS not writable, ...).
int CheckWritableFolder(const std::string& folder, int* error = nullptr);

// The system's text for an errno value ("Permission denied", "No space left on device").
std::string FileErrorText(int error);

// Test seam: the system calls that can fail under a writer. write and fsync have the meaning
// and result of the POSIX call they name; null entries use the real call. rename is asked,
// with path as both names, just before the new file replaces the old one (QSaveFile does the
// rename itself): -1 with errno set fails the replacement as a failed rename would, 0 lets it
// go ahead.
struct AtomicFileOps {
  long (*write)(int fd, const void* data, size_t size);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};
// Test hooks: set by tests before use, never written by the game.
extern AtomicFileOps atomicFileOps;
