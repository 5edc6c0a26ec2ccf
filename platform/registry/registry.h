#pragma once
// A small typed key-value store in place of the system registry.
//
// Keys under RegRoot::CurrentUser live in one text file,
// $XDG_CONFIG_HOME/Norvane/Baizeworks Parlor.ini ($HOME/.config when XDG_CONFIG_HOME is
// unset), read through QSettings when a key is opened and rewritten atomically by QSettings
// (QSaveFile, under its lock file) when a changed key is flushed or closed. Every call may come
// from any thread. Keys under RegRoot::LocalMachine are read-only; the only one that exists is
// the "App Paths" entry of the executable, whose "Path" value is the install folder.
#include <cstdint>
#include <string>

enum class RegRoot { CurrentUser, LocalMachine };

// Value types, as stored.
constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;      // text, stored with its terminating NUL
constexpr uint32_t REG_BINARY = 3;  // raw bytes
constexpr uint32_t REG_DWORD = 4;   // 4 bytes, little-endian

// Result codes of the Reg* calls.
constexpr long REG_OK = 0;
constexpr long REG_NOT_FOUND = 2;    // no such key or value
constexpr long REG_ACCESS = 5;       // the key is read-only
constexpr long REG_BAD_ARG = 87;
constexpr long REG_MORE_DATA = 234;  // the value is larger than the caller's buffer
constexpr long REG_WRITE_FAULT = 29; // the store could not be written

// Largest value the store accepts; larger data in the file is ignored as damaged.
constexpr uint32_t REG_MAX_VALUE_SIZE = 65536;

struct RegKey;

// Opens `subKey` under `root`, creating it when it does not exist (CurrentUser only).
// `created` (may be null) receives 1 when the key was new.
long RegCreateKey(RegRoot root, const char* subKey, RegKey** key, int* created);
// Opens an existing key.
long RegOpenKey(RegRoot root, const char* subKey, RegKey** key);
// Reads a value. `type` and `size` may be null; on entry *size is the room in `data`, on
// return the value's size. With data null only the type and size are reported. A value larger
// than *size gives REG_MORE_DATA with *size set to the size needed and nothing copied.
long RegQueryValue(RegKey* key, const char* name, uint32_t* type, uint8_t* data, uint32_t* size);
// Writes (creates or replaces) a value.
long RegSetValue(RegKey* key, const char* name, uint32_t type, const uint8_t* data, uint32_t size);
// Removes a value.
long RegDeleteValue(RegKey* key, const char* name);
// Writes the store to disk when the key's values changed.
long RegFlushKey(RegKey* key);
// Flushes and releases the key. Returns the flush result.
long RegCloseKey(RegKey* key);
// Removes a key and its values (CurrentUser only) and writes the store.
long RegDeleteKey(RegRoot root, const char* subKey);

// The file the CurrentUser keys are kept in.
std::string RegStorePath();
// Where the game's data tree is ("data/" beneath it): the executable's folder, or an installed
// game's share folder beside it (bin/../share/baizeworks-parlor); empty when neither holds one.
std::string RegInstallFolder();
// The same for an executable in `exeFolder`.
std::string RegInstallFolderOf(const std::string& exeFolder);
// The errno of the last write of that file that failed (REG_WRITE_FAULT), 0 when none did.
int RegLastWriteError();
