// The string table, compiled into the program. Texts stand exactly as the system shows them.
// Add entries to the block of the subsystem that uses them, keeping each block sorted by id.
#include "resources/strings.h"

#include <unordered_map>

namespace {

struct StringEntry {
  int id;
  const char* text;
};

const StringEntry kStrings[] = {
    // --- shell: captions, start-up and file messages
    {103, "Fatal Error"},

    // --- rules and status panel

    // --- game control, key actions

    // --- display

    // --- players, statistics, tournaments

    // --- remote play

    // --- sound, music, movies
};

const std::unordered_map<int, const char*>& Table() {
  static const std::unordered_map<int, const char*> table = [] {
    std::unordered_map<int, const char*> t;
    for (const StringEntry& e : kStrings) t.emplace(e.id, e.text);
    return t;
  }();
  return table;
}

}  // namespace

const char* LoadStringText(int id) {
  auto it = Table().find(id);
  return it == Table().end() ? "" : it->second;
}

int HasStringText(int id) { return Table().count(id) ? 1 : 0; }
