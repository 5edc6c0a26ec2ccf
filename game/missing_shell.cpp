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

// The menu tree is not built yet: nothing to remember, relabel, grey or rebuild.
__attribute__((weak)) void GetMenuHandles() {}
__attribute__((weak)) void InitMenuKeyNames() {}
__attribute__((weak)) void BuildDisplayModeMenu(int) {}
__attribute__((weak)) void UpdateMenuBarState() {}
__attribute__((weak)) void UpdateMenus() {}
__attribute__((weak)) void initPopUpMenu(MenuHandle) {}

// No logon dialog exists yet: nobody is logged on (0).
__attribute__((weak)) int RunLogonDialog() { return 0; }
// No hand-over file can have been written without the single-instance test.
__attribute__((weak)) void LoadHandoverFile() {}
