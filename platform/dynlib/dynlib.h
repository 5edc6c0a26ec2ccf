#pragma once
// Run-time libraries: shared libraries loaded from the install folder by name, and their entry
// points resolved by name.
#include <string>

// The folder that holds the running executable (no trailing slash); "" when unknown.
std::string ExecutableFolder();

// Loads `folder`/`name` (for example "librendsoft.so"); null when it cannot be loaded.
void* LoadDynLib(const std::string& folder, const std::string& name);
// The address of the entry point `symbol`, or null when the library has none.
void* DynLibSymbol(void* library, const char* symbol);
void FreeDynLib(void* library);
// The loader's text for the last failure (for the log).
std::string DynLibError();
