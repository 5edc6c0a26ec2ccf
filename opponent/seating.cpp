// Seating a computer opponent, the opponent list of the Player Profile dialog and the words
// the dialog describes an opponent's profile with.
#include "opponent/seating.h"

#include <cstdio>

#include "opponent/profiles.h"
#include "players/player_database.h"
#include "opponent/opponent_state.h"
#include "players/players_state.h"

namespace {

// Connects the roster of computer opponents with the player database and with the texts of the
// profile dialog. Ratings are looked up by name under playerDatabaseMutex, and the lookup enters a
// missing player as it goes, so even filling the list can change the database. Grades become words
// through ordered bands, while class names and ratings come from one table. Roster indexes count
// from 0 inside, but from 1 in list entries and in SeatComputerOpponent.
constexpr const char* NOT_PLAYED = "Not Played";

struct Band {
  double below;
  const char* text;
};

// The first band whose bound the value is below; the last text otherwise.
template <size_t N>
const char* BandText(const Band (&bands)[N], const char* otherwise, double x) {
  // The bands must stand in ascending order, because the first match wins. The bound itself
  // belongs to the next band: a skill of 0.27 reads "Excellent" and 0.28 reads "Very Good".
  for (const Band& b : bands)
    if (x < b.below) return b.text;
  return otherwise;
}

constexpr Band kSkill[] = {{0.28, "Excellent"}, {0.56, "Very Good"}, {0.84, "Good"},
                           {1.12, "Average"},   {1.4, "Poor"},       {1.68, "Very Poor"}};
constexpr Band kState[] = {{0.14, "I'm Dying"},     {0.28, "Bad Day"},     {0.42, "Little Shaky"},
                           {0.56, "I'll Do Ok"},    {0.71, "Ready to Play"}, {0.86, "Like a Rock"}};
constexpr Band kChoke[] = {{0.3, "Ice Water in Veins"}, {0.6, "Nerves of Steel"}, {0.9, "Easy Breathing"},
                           {1.2, "A Fur Ball or Two"},  {1.6, "Trouble Breathing"}};
constexpr Band kDistraction[] = {{0.3, "Oblivious"},    {0.6, "Focused"},     {1.0, "Tunnel Vision"},
                                 {1.4, "Babe Watcher"}, {1.7, "Rabbit Ears"}};
constexpr Band kCaution[] = {{0.5, "Missing Fingers"}, {1.0, "On the Wild Side"}, {1.5, "A Republican"}};

struct ClassEntry {
  uint32_t word;
  const char* name;
  int32_t rating;
};
// The match is on the complete word, and the same word carries the option bits that kGradeFields
// tests. A word that differs from every entry, even by one bit, gets the other class and 1350, one
// more step of 125 below the last entry.
constexpr ClassEntry kClasses[] = {{CLASS_CHAMPION, "Champion Player", 1975}, {CLASS_A, "A Player", 1850},
                                   {CLASS_B, "B Player", 1725},               {CLASS_C, "C Player", 1600},
                                   {CLASS_D, "D Player", 1475}};
constexpr const char* OTHER_CLASS_NAME = "Horrid Player";
constexpr int32_t OTHER_CLASS_RATING = 1350;

// Skill grades shown whatever the class word.
struct GradeField {
  int controlId;
  int grade;
  uint32_t optionBit;  // 0: always shown
};
// Rows are produced in this order, not by control number. When a nonzero bit is missing from the
// profile's classWord, the row is still sent, with NOT_PLAYED in place of the grade.
constexpr GradeField kGradeFields[] = {
    {1280, GRADE_JACKED_UP, 0},       {1281, GRADE_SHORT, 0},
    {1282, GRADE_MEDIUM, 0},          {1283, GRADE_LONG, 0},
    {1288, GRADE_ENGLISH, OPT_ENGLISH}, {1289, GRADE_DRAW, OPT_DRAW},
    {1290, GRADE_FOLLOW, OPT_FOLLOW}, {1285, GRADE_BANK, OPT_BANK},
    {1293, GRADE_KICK, OPT_KICK_POT}, {1286, GRADE_CAROM, OPT_CAROM},
    {1287, GRADE_BILLIARD, OPT_BILLIARD}, {1295, GRADE_MASSE, OPT_MASSE},
    {1294, GRADE_JUMP, OPT_JUMP},     {1291, GRADE_REVERSE_ENGLISH, 0},
    {1292, GRADE_HIGH_VELOCITY, 0},   {1284, GRADE_COMBO, 0},
};
constexpr int ID_CLASS = 1279, ID_RATING = 1081;
constexpr int ID_CURRENT_STATE = 1242, ID_CHOKE = 1243, ID_DISTRACTION = 1244, ID_CAUTION = 1245;

// The lock is held from AddPlayer until the rating has been copied out, so no other holder of the
// mutex can change the block during the read. An unnamed opponent or a missing block yields the
// rating of a new player.
int32_t OpponentRatingFor(int index, int gameType) {
  const char* name = OpponentName(index);
  if (!name || !*name) return PLAYER_NEW_RATING;
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  int id = AddPlayer(name, PLAYER_KIND_COMPUTER);
  const GameStatsBlock* block = PlayerStats(GetPlayerRecord(id), gameType);
  return block ? block->rating : PLAYER_NEW_RATING;
}

}  // namespace

void SeatComputerOpponent(int n) {
  const char* name = OpponentName(n - 1);
  // An opponent without a name leaves the seat as it was.
  if (!name || !*name) return;
  SeatPlayer(name, 1, PLAYER_KIND_COMPUTER);
}

void FillOpponentList(int type, std::vector<OpponentListEntry>& list) {
  list.clear();
  for (int i = 0; i < opponentState.opponentCount; ++i) list.push_back({i + 1, OpponentRatingFor(i, type)});
  // Bubble passes over the unsorted front; a pair swaps only when the second is strictly lower.
  size_t end = list.size();
  bool swapped = true;
  // Each pass carries the highest remaining rating to the end, so the end can shrink by one.
  // Ratings 1850, 1600, 1725 become 1600, 1725, 1850 in the first pass; the second swaps nothing
  // and the loop stops.
  while (swapped && end > 1) {
    swapped = false;
    for (size_t k = 0; k + 1 < end; ++k) {
      if (list[k + 1].rating < list[k].rating) {
        OpponentListEntry t = list[k];
        list[k] = list[k + 1];
        list[k + 1] = t;
        swapped = true;
      }
    }
    --end;
  }
}

int32_t ClassRating(uint32_t classWord) {
  for (const ClassEntry& c : kClasses)
    if (c.word == classWord) return c.rating;
  return OTHER_CLASS_RATING;
}

// Writes the class rating into each game's block even when the player already existed, so a call
// replaces whatever ratings were stored. Game types count from 1 here.
void RegisterOpponentPlayers() {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  for (int i = 0; i < opponentState.opponentCount; ++i) {
    int id = AddPlayer(OpponentName(i), PLAYER_KIND_COMPUTER);
    PlayerRecord* record = GetPlayerRecord(id);
    if (!record) continue;
    const int32_t rating = ClassRating(opponentState.opponents[i].classWord);
    for (int t = 1; t <= GAME_STATS_COUNT; ++t)
      if (GameStatsBlock* b = PlayerStats(record, t)) b->rating = rating;
  }
}

const char* ClassName(uint32_t classWord) {
  for (const ClassEntry& c : kClasses)
    if (c.word == classWord) return c.name;
  return OTHER_CLASS_NAME;
}

const char* GradeSkill(double grade) { return BandText(kSkill, "Pathetic", grade); }
const char* GradeCurrentState(double value) { return BandText(kState, "Dead Stroke", value); }
const char* GradeChoke(double value) { return BandText(kChoke, "Vomitter", value); }
const char* GradeDistraction(double value) { return BandText(kDistraction, "Shiny Objects", value); }
const char* GradeCaution(double value) { return BandText(kCaution, "Safety Junky", value); }

bool BuildOpponentProfileTexts(int index, int type, OpponentProfileTexts& out) {
  // Clearing first means that a refused index leaves empty texts, not those of the opponent shown
  // before.
  out.caption.clear();
  out.fields.clear();
  if (index < 0 || index >= opponentState.opponentCount || !opponentState.opponents) return false;
  const OpponentProfile& p = opponentState.opponents[index];
  out.caption = OpponentName(index);
  // The longest 32-bit value takes 11 characters with its sign, so 16 leave room for the
  // terminator.
  char rating[16];
  std::snprintf(rating, sizeof rating, "%d", OpponentRatingFor(index, type));
  out.fields.push_back({ID_CLASS, ClassName(p.classWord)});
  out.fields.push_back({ID_RATING, rating});
  for (const GradeField& g : kGradeFields) {
    bool shown = g.optionBit == 0 || (p.classWord & g.optionBit) != 0;
    out.fields.push_back({g.controlId, shown ? GradeSkill(p.grades[g.grade]) : NOT_PLAYED});
  }
  out.fields.push_back({ID_CURRENT_STATE, GradeCurrentState(p.currentState)});
  out.fields.push_back({ID_CHOKE, GradeChoke(p.choke)});
  out.fields.push_back({ID_DISTRACTION, GradeDistraction(p.distraction)});
  out.fields.push_back({ID_CAUTION, GradeCaution(p.caution)});
  return true;
}
