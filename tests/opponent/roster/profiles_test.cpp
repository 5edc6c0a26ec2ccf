// The roster library and the checked copy of its records; the per-run current states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/vec_math.h"
#include "opponent/profiles.h"
#include "platform/dynlib/dynlib.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

using GetArray = int (*)(const void** records);

// The roster block as the library delivers it, copied so that tests may damage it.
struct RosterBlock {
  // Stays 0 when the library or its export is not found, so a count above 0 is the sign that the
  // getter was reached.
  int count = 0;
  // Records first, then the texts they point to by offset from the start of the block. Empty when
  // the getter gave no records or a count outside 1 to OPPONENT_MAX_COUNT.
  std::vector<unsigned char> bytes;
};

// Asks the library for its records and copies them out while it is still loaded. A failure on the
// way gives a block without bytes instead of a test failure; SetUp turns a count of 0 into one.
RosterBlock LoadRosterBlock() {
  RosterBlock block;
  void* library = LoadDynLib(BZ_BIN_DIR, "libprofile.so");
  if (!library) return block;
  auto get = reinterpret_cast<GetArray>(DynLibSymbol(library, OPPONENT_ARRAY_EXPORT));
  // Null beforehand, so a getter that leaves it unset is told apart from one that delivers
  // records.
  const void* records = nullptr;
  if (get) block.count = get(&records);
  // The count is range-checked before a byte length is worked out from it and that many bytes are
  // read.
  if (records && block.count > 0 && block.count <= OPPONENT_MAX_COUNT) {
    auto* p = static_cast<const unsigned char*>(records);
    block.bytes.assign(p, p + OpponentBlockBytes(block.count));
  }
  // The records belong to the library, so it is released after the copy and the pointer is not
  // used again.
  FreeDynLib(library);
  return block;
}

// Writes the low byte first, whatever the host's byte order: 0x100000 becomes 00 00 10 00.
void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Copies the bit pattern instead of converting the value, so a NaN or an infinity reaches the
// block intact. 1.5 is 0x3FF8000000000000 and is written as six zero bytes, then F8, 3F.
void PutF64(unsigned char* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// The inverse of PutU32. The top byte is widened to unsigned before its shift, because a byte of
// 0x80 or more moved up by 24 does not fit a signed int.
uint32_t GetU32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

class RosterTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp makes the framework skip the test body, so the tests can index the
  // roster without checking the count again.
  void SetUp() override {
    roster = LoadRosterBlock();
    ASSERT_GT(roster.count, 0) << "libprofile.so did not load: " << DynLibError();
  }
  // The decoded roster lives in the global opponentState, so it is freed here to keep one test's
  // profiles out of the next.
  void TearDown() override { FreeOpponentProfiles(); }
  RosterBlock roster;
};

TEST_F(RosterTest, LibraryLoadsAndEveryRecordIsValid) {
  CopyOpponentProfiles(roster.bytes.data(), roster.count);
  ASSERT_EQ(opponentState.opponentCount, roster.count);
  // Repeated names collapse in the set, so its size equals the opponent count just when all names
  // differ.
  std::set<std::string> names;
  const uint32_t classes[] = {CLASS_CHAMPION, CLASS_A, CLASS_B, CLASS_C, CLASS_D, CLASS_LOWEST};
  for (int i = 0; i < opponentState.opponentCount; ++i) {
    const OpponentProfile& p = opponentState.opponents[i];
    SCOPED_TRACE(OpponentName(i));
    EXPECT_GT(std::strlen(OpponentName(i)), 0u);
    names.insert(OpponentName(i));
    ASSERT_NE(p.secondText, nullptr);
    // The class word has to equal one of the six words as a whole; a search that ends at std::end
    // means it matched none.
    EXPECT_NE(std::find(std::begin(classes), std::end(classes), p.classWord), std::end(classes));
    EXPECT_LT(p.aimError[0], p.aimError[1]);
    EXPECT_EQ(p.currentState, 0.0);  // rolled by the game, not the library
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(opponentState.opponentCount)) << "names repeat";
  // The copy owns its texts: the library's block may go.
  roster.bytes.assign(roster.bytes.size(), 0);
  // The raw bytes are all zero by now, so a name that still has a length cannot be read from them.
  EXPECT_GT(std::strlen(OpponentName(0)), 0u);
  // One step outside the range on either side gives an empty string and not null, which
  // EXPECT_STREQ would tell apart.
  EXPECT_STREQ(OpponentName(-1), "");
  EXPECT_STREQ(OpponentName(opponentState.opponentCount), "");
}

// Reduces each class to its extremes and then compares neighbouring classes, which is enough to
// show that the classes do not overlap. Lower grades and lower aim errors are better, so the worst
// is a maximum and the best a minimum.
TEST_F(RosterTest, ClassesSpreadFromMasterToBeginner) {
  CopyOpponentProfiles(roster.bytes.data(), roster.count);
  ASSERT_GT(opponentState.opponentCount, 0);
  // Per class (champion first): the worst medium grade and widest aim error, and the best.
  double worstGrade[6] = {}, bestGrade[6], worstAim[6] = {}, bestAim[6];
  // Starts above any plausible value, so the first profile of a class replaces it. A 1e9 that
  // survives marks a class without profiles.
  for (int c = 0; c < 6; ++c) bestGrade[c] = bestAim[c] = 1e9;
  for (int i = 0; i < opponentState.opponentCount; ++i) {
    const OpponentProfile& p = opponentState.opponents[i];
    // Used directly as an index into the six-entry arrays, so it has to lie in 0 to 5 with
    // champions at 0.
    int c = OpponentClassIndex(p.classWord);
    worstGrade[c] = std::max(worstGrade[c], p.grades[GRADE_MEDIUM]);
    bestGrade[c] = std::min(bestGrade[c], p.grades[GRADE_MEDIUM]);
    worstAim[c] = std::max(worstAim[c], p.aimError[1]);
    bestAim[c] = std::min(bestAim[c], p.aimError[1]);
  }
  for (int c = 0; c < 6; ++c) {
    // Fatal, because the 1e9 of an empty class would let the comparison with the class above it
    // pass without meaning.
    ASSERT_LT(bestGrade[c], 1e9) << "class " << c << " has nobody";
    if (c == 0) continue;
    // The weakest profile of the better class must still beat the strongest of the next one; a tie
    // fails.
    EXPECT_LT(worstGrade[c - 1], bestGrade[c]) << "class " << c;
    EXPECT_LT(worstAim[c - 1], bestAim[c]) << "class " << c;
  }
  EXPECT_LT(worstGrade[0], 1.0);  // champions better than average
  EXPECT_GT(bestGrade[5], 1.0);   // beginners worse
}

// A damaged block is refused as a whole and leaves no opponents.
TEST_F(RosterTest, DamagedRecordSetsAreRefused) {
  // Offset of the first byte after the fixed-size records, where the texts can begin. With 3
  // records it is 3 x OPPONENT_PROFILE_BYTES, and the last record starts at 2 x that.
  const size_t pool = static_cast<size_t>(roster.count) * OPPONENT_PROFILE_BYTES;
  const size_t last = static_cast<size_t>(roster.count - 1) * OPPONENT_PROFILE_BYTES;
  struct Case {
    const char* what;
    // Gets the bytes and the size that will be claimed for them. Lowering the size alone imitates
    // a truncated block while the vector keeps its full length.
    std::function<void(std::vector<unsigned char>&, size_t&)> damage;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each case spoils one thing, so a refusal can be traced to it. Some damage the first record and
  // others the last, which catches a decoder that stops checking early.
  const Case cases[] = {
      {"records cut short", [&](auto&, size_t& size) { size = pool - 1; }},
      {"last name cut off unterminated",
       [&](auto& b, size_t& size) { size = GetU32(&b[last + PROFILE_OFF_NAME]) + 3; }},
      {"name points into the records", [&](auto& b, size_t&) { PutU32(&b[last + PROFILE_OFF_NAME], 8); }},
      {"name beyond the block",
       [&](auto& b, size_t& size) { PutU32(&b[PROFILE_OFF_NAME], static_cast<uint32_t>(size)); }},
      {"no name", [&](auto& b, size_t&) { PutU32(&b[PROFILE_OFF_NAME], 0); }},
      {"name too long", [&](auto& b, size_t&) {
         uint32_t at = GetU32(&b[PROFILE_OFF_NAME]);
         // Runs past the longest permitted text and over the texts behind it, so no terminator is
         // found within the limit.
         std::memset(&b[at], 'x', OPPONENT_TEXT_BYTES + 10);
       }},
      {"control character in a name",
       [&](auto& b, size_t&) { b[GetU32(&b[PROFILE_OFF_NAME])] = '\n'; }},
      {"second text unterminated", [&](auto& b, size_t&) {
         uint32_t at = GetU32(&b[last + PROFILE_OFF_SECOND_TEXT]);
         // Fills up to the very end of the block, leaving no zero byte after the start of this
         // text.
         std::memset(&b[at], 'y', b.size() - at);
       }},
      {"aim error not a number", [&](auto& b, size_t&) { PutF64(&b[PROFILE_OFF_AIM + 8], nan); }},
      {"aim range reversed", [&](auto& b, size_t&) { PutF64(&b[PROFILE_OFF_AIM], 0.4); }},
      {"tip error beyond the ball", [&](auto& b, size_t&) { PutF64(&b[PROFILE_OFF_TIP_X + 8], 1.5); }},
      {"grade zero", [&](auto& b, size_t&) { PutF64(&b[last + PROFILE_OFF_GRADES + 8 * GRADE_BANK], 0.0); }},
      {"grade negative", [&](auto& b, size_t&) { PutF64(&b[PROFILE_OFF_GRADES], -1.0); }},
      {"class word with unknown bits", [&](auto& b, size_t&) { PutU32(&b[PROFILE_OFF_CLASS], 0x100000); }},
      {"elevation error past upright", [&](auto& b, size_t&) { PutF64(&b[PROFILE_OFF_ELEVATION + 8], 2.0); }},
      {"speed error negative", [&](auto& b, size_t&) { PutF64(&b[PROFILE_OFF_SPEED], -0.1); }},
      {"current state above 1", [&](auto& b, size_t&) { PutF64(&b[PROFILE_OFF_STATE], 1.5); }},
      {"caution infinite",
       [&](auto& b, size_t&) { PutF64(&b[PROFILE_OFF_CAUTION], std::numeric_limits<double>::infinity()); }},
      {"leave weight negative", [&](auto& b, size_t&) { PutF64(&b[PROFILE_OFF_LEAVE + 16], -0.5); }},
  };
  std::vector<OpponentProfile> out(roster.count);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that damage does not add up.
    std::vector<unsigned char> bytes = roster.bytes;
    size_t size = bytes.size();
    c.damage(bytes, size);
    EXPECT_EQ(DecodeOpponentProfiles(bytes.data(), size, roster.count, out.data()), 0);
    // CopyOpponentProfiles is given no size, so the cases that shorten the block can be put to the
    // decoder alone.
    if (size == bytes.size()) {
      CopyOpponentProfiles(bytes.data(), roster.count);
      EXPECT_EQ(opponentState.opponentCount, 0);
      EXPECT_EQ(opponentState.opponents, nullptr);
    }
  }
  // The undamaged block still decodes, and an absent second text is allowed.
  std::vector<unsigned char> bytes = roster.bytes;
  // Offset 0 stands for no text. The same value in the name field is one of the refused cases
  // above.
  PutU32(&bytes[PROFILE_OFF_SECOND_TEXT], 0);
  ASSERT_EQ(DecodeOpponentProfiles(bytes.data(), bytes.size(), roster.count, out.data()), 1);
  EXPECT_EQ(out[0].secondText, nullptr);
  // A successful decode hands its texts to the caller, who frees them record by record, here
  // including the one whose second text is null.
  for (OpponentProfile& p : out) FreeProfileTexts(p);
}

// Tries counts on both sides of the permitted range. 1 << 30 records would overflow a 32-bit byte
// size, so the count has to be judged before it is multiplied.
TEST_F(RosterTest, BadCountsGiveNoOpponents) {
  for (int count : {0, -1, -100000, OPPONENT_MAX_COUNT + 1, 1 << 30}) {
    SCOPED_TRACE(count);
    // A good roster goes in first each round, so the 0 afterwards proves that the bad call cleared
    // it.
    CopyOpponentProfiles(roster.bytes.data(), roster.count);
    ASSERT_EQ(opponentState.opponentCount, roster.count);
    CopyOpponentProfiles(roster.bytes.data(), count);  // replaces the roster it had
    EXPECT_EQ(opponentState.opponentCount, 0);
    EXPECT_STREQ(OpponentName(0), "");
  }
  CopyOpponentProfiles(nullptr, roster.count);
  EXPECT_EQ(opponentState.opponentCount, 0);
  FreeOpponentProfiles();  // twice is harmless
  FreeOpponentProfiles();
}

TEST_F(RosterTest, CurrentStatesRollByClassAndRepeatFromTheSameSeed) {
  CopyOpponentProfiles(roster.bytes.data(), roster.count);
  ASSERT_GT(opponentState.opponentCount, 0);
  // Give the last profile a class word the state table does not list.
  opponentState.opponents[opponentState.opponentCount - 1].classWord = 0x1;
  // The range is half open. A champion's state is 0.25 + 0.74 x fraction, so a fraction from 0 up
  // to but not including 1 gives 0.25 up to just under 0.99.
  struct Bounds {
    uint32_t word;
    double lo, hi;
  };
  const Bounds bounds[] = {{CLASS_CHAMPION, 0.25, 0.99}, {CLASS_A, 0.11, 0.96}, {CLASS_B, 0.05, 0.95},
                           {CLASS_C, 0.0, 0.8},          {CLASS_D, 0.0, 0.7},  {CLASS_LOWEST, 0.0, 0.6}};
  simState.randomState = 12345;
  RollOpponentStates();
  std::vector<double> first;
  for (int i = 0; i < opponentState.opponentCount; ++i) {
    const OpponentProfile& p = opponentState.opponents[i];
    first.push_back(p.currentState);
    // This profile carries the unlisted class word set above, so it ends at 0 and has no bounds to
    // meet.
    if (i == opponentState.opponentCount - 1) {
      EXPECT_EQ(p.currentState, 0.0);
      continue;
    }
    for (const Bounds& b : bounds) {
      if (b.word != p.classWord) continue;
      EXPECT_GE(p.currentState, b.lo) << OpponentName(i);
      EXPECT_LT(p.currentState, b.hi) << OpponentName(i);
    }
  }
  // One draw per listed profile, in roster order.
  simState.randomState = 12345;
  // Repeats the first draw of the roll from the same seed. The constants are those of the champion
  // class, hence the condition on the first profile's class below.
  const double expectedFirst = 0.25 + 0.74 * RandomFraction();
  if (opponentState.opponents[0].classWord == CLASS_CHAMPION) {
    EXPECT_EQ(first[0], expectedFirst);
  }
  // Seeded again because the expected value above used up one draw.
  simState.randomState = 12345;
  RollOpponentStates();
  // Exact equality is right here: the same seed and the same arithmetic give the same bits.
  for (int i = 0; i < opponentState.opponentCount; ++i) EXPECT_EQ(opponentState.opponents[i].currentState, first[i]);
}

}  // namespace
