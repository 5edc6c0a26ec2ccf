#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "resources/strings.h"

namespace {

struct Lookup {
  int id;
  const char* text;
};

TEST(StringTable, LooksUpTextsById) {
  const Lookup cases[] = {
      {3, "MATCH OVER"},
      {40010, "MATCH QUIT"},
      {40186, "SCRATCH"},
      {58210, "CUE HIT OBJECT OTHER THAN 1"},
      {105, "Aim/Push Out"},
      {125, "Shark Skins"},
      {58161, "APA"},
      {75, "Arial"},
      {81, "10"},
      // Key names run over the scan codes in ascending order.
      {40052, "Esc"},
      {40092, "`"},
      {40094, "\\"},
      {40102, ","},
      {40134, "KP."},
      {40135, "F11"},
      {40171, "AppMenu"},
      {40177, "Shft"},
      {100,
       "The desktop must be in high color (16bpp) mode to run in a desktop window.\n"
       "Forcing Baizeworks into full screen mode.\n"
       " You can change the color mode using \"Display\" tool in \"Control Panel\"."},
  };
  for (const Lookup& c : cases) {
    EXPECT_STREQ(LoadStringText(c.id), c.text) << "id " << c.id;
    EXPECT_EQ(HasStringText(c.id), 1) << "id " << c.id;
  }
}

TEST(StringTable, UnknownIdGivesEmptyText) {
  EXPECT_STREQ(LoadStringText(4096), "");
  EXPECT_EQ(HasStringText(4096), 0);
  EXPECT_STREQ(LoadStringText(-1), "");
}

// Several subsystems add entries to the one table; a second entry with an id already used
// would be dropped silently at run time, so the source must not hold one.
TEST(StringTable, SourceHoldsEachIdOnce) {
  std::ifstream in(std::string(BZ_SOURCE_DIR) + "/resources/string_table.cpp");
  ASSERT_TRUE(in.good());
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string src = buffer.str();
  // Entries read `{ <id>, "<text>"`.
  auto skipSpace = [&](size_t i) {
    while (i < src.size() && std::isspace(static_cast<unsigned char>(src[i]))) ++i;
    return i;
  };
  std::set<int> seen;
  int count = 0;
  for (size_t brace = src.find('{'); brace != std::string::npos; brace = src.find('{', brace + 1)) {
    size_t i = skipSpace(brace + 1), digits = i;
    while (i < src.size() && std::isdigit(static_cast<unsigned char>(src[i]))) ++i;
    if (i == digits) continue;
    const int id = std::stoi(src.substr(digits, i - digits));
    i = skipSpace(i);
    if (i >= src.size() || src[i] != ',') continue;
    i = skipSpace(i + 1);
    if (i >= src.size() || src[i] != '"') continue;
    EXPECT_TRUE(seen.insert(id).second) << "string id " << id << " appears twice";
    ++count;
  }
  EXPECT_GT(count, 0);
}

}  // namespace
