// Placeholder until shell provides it
#include "game/missing_shell.h"

// No hand-over mapping exists yet, so no other instance can be found.
__attribute__((weak)) int AppExists(const std::string&) { return 0; }

__attribute__((weak)) void StripQuotes(std::string& path) {
  std::string out;
  for (char c : path)
    if (c != '"') out += c;
  path = out;
}

// No hand-over file can have been written without the single-instance test.
__attribute__((weak)) void LoadHandoverFile() {}
