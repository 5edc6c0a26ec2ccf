/*
 * Wraps the dynamic loader so that a library comes in by folder and bare name and its entry points
 * by symbol name. Failures to load or resolve leave their text in one shared string, which
 * DynLibError returns and a later success does not clear.
 */
#include "platform/dynlib/dynlib.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace {
std::string lastError;
}

std::string ExecutableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return exe.parent_path().string();
}

void* LoadDynLib(const std::string& folder, const std::string& name) {
  // Only a bare file name is accepted: the library must come from the folder given.
  if (name.empty() || name.find('/') != std::string::npos) {
    lastError = "invalid library name";
    return nullptr;
  }
  std::filesystem::path path = std::filesystem::path(folder) / name;
  // RTLD_NOW makes an unresolved reference fail here rather than at a first call later.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    lastError = e ? e : "dlopen failed";
  }
  return handle;
}

void* DynLibSymbol(void* library, const char* symbol) {
  if (!library || !symbol) return nullptr;
  // Clears any older loader error, so the text read below belongs to this look-up.
  dlerror();
  void* p = dlsym(library, symbol);
  if (!p) {
    const char* e = dlerror();
    lastError = e ? e : "symbol not found";
  }
  return p;
}

void FreeDynLib(void* library) {
  if (library) dlclose(library);
}

std::string DynLibError() { return lastError; }
