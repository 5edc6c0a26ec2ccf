// The roster of computer opponents, from the champions down to the beginners, handed to the
// game as little-endian profile records followed by their texts.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "opponent/profiles.h"

namespace {

// A personality: how each skill grade departs from the opponent's overall grade.
struct Style {
  // Each value multiplies the entry's overall grade, so below 1.0 is a strength and above 1.0 a
  // weakness. An overall 0.35 with 0.85 for english is stored as 0.2975.
  double grade[GRADE_COUNT];
};

// Grades in the record's order: jacked up, short, medium, long, english, draw, follow, reverse
// english, high velocity, combo, bank, kick, masse, jump, carom, billiard.
constexpr Style kAllRounder = {{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,
                                1.0, 1.0, 1.0}};
constexpr Style kCueBallArtist = {{0.9, 1.0, 1.0, 1.1, 0.85, 0.85, 0.9, 0.85, 1.1, 1.05, 1.1, 1.0,
                                   0.85, 1.0, 1.0, 0.95}};
// Bank at 0.8 and kick at 0.85 are the strong points. An opponent of overall 0.85 gets 0.68 for
// banks but 0.935 for masse and jump shots.
constexpr Style kBanker = {{1.05, 1.0, 1.0, 1.05, 1.0, 1.05, 1.0, 1.05, 1.0, 1.0, 0.8, 0.85, 1.1,
                            1.1, 1.0, 1.05}};
constexpr Style kShotmaker = {{1.0, 0.9, 0.9, 0.85, 1.05, 1.1, 1.05, 1.1, 0.9, 0.95, 1.1, 1.15,
                               1.1, 1.0, 1.0, 1.0}};
constexpr Style kPowerPlayer = {{1.1, 1.05, 1.0, 0.95, 1.05, 0.95, 0.9, 1.1, 0.8, 1.05, 1.0, 1.0,
                                 1.15, 0.9, 1.05, 1.05}};
constexpr Style kSafetyPlayer = {{1.0, 0.95, 1.0, 1.05, 1.0, 0.95, 1.0, 1.0, 1.1, 1.05, 1.0, 0.9,
                                  1.05, 1.1, 1.0, 1.0}};

// One opponent in editable form. BuildBlock turns it into a binary record, so a field added here
// reaches the game only once it is written there too.
struct RosterEntry {
  const char* name;
  const char* motto;   // the second text
  uint32_t classWord;
  double grade;        // overall difficulty multiplier: 1.0 average, lower better
  const Style* style;
  // Stored as they stand, not multiplied by the overall grade as the style's values are.
  double leave[LEAVE_WEIGHT_COUNT];  // cluster, roll line, travel, cushion, cut angle
  double caution;
};

// Record i is built from entry i, so the order here is the order the game receives. The block's
// size and the returned count follow from the length of this list.
constexpr RosterEntry kRoster[] = {
    {"Corwin Tallowby", "Never misses twice", CLASS_CHAMPION, 0.3, &kAllRounder,
     {1.1, 1.1, 1.0, 1.0, 1.1}, 1.0},
    {"Ysolde Fenwright", "Draws the cue ball on a string", CLASS_CHAMPION, 0.35, &kCueBallArtist,
     {1.0, 1.2, 1.1, 0.9, 1.0}, 1.1},
    {"Augustin Marrow", "Reads every bank", CLASS_CHAMPION, 0.4, &kBanker,
     {1.0, 1.0, 0.9, 1.1, 1.0}, 1.2},
    {"Hesper Quill", "Quiet and patient", CLASS_A, 0.55, &kSafetyPlayer, {0.9, 1.0, 1.0, 1.0, 1.0},
     1.3},
    {"Bram Kettleworth", "Long pots from anywhere", CLASS_A, 0.6, &kShotmaker,
     {1.0, 0.9, 1.0, 1.0, 0.9}, 0.9},
    {"Philippa Drane", "Spins the ball both ways", CLASS_A, 0.65, &kCueBallArtist,
     {1.0, 1.1, 1.0, 1.0, 1.0}, 1.0},
    {"Osric Lumley", "Breaks like thunder", CLASS_B, 0.8, &kPowerPlayer, {1.2, 0.9, 0.9, 1.0, 1.0},
     0.8},
    {"Tamsin Vore", "Happiest on the cushion", CLASS_B, 0.85, &kBanker, {1.0, 1.0, 1.0, 1.1, 1.0},
     1.0},
    {"Gideon Pask", "Plays the percentages", CLASS_B, 0.9, &kSafetyPlayer,
     {1.0, 1.0, 1.1, 1.0, 1.0}, 1.2},
    {"Wren Halloway", "Steady on a good day", CLASS_C, 1.0, &kAllRounder, {1.0, 1.0, 1.0, 1.0, 1.0},
     1.0},
    {"Lucan Strickby", "Goes for everything", CLASS_C, 1.05, &kShotmaker,
     {0.9, 0.9, 1.0, 1.0, 0.9}, 0.7},
    {"Merrit Ashgrove", "Likes a tidy table", CLASS_C, 1.1, &kSafetyPlayer,
     {1.1, 1.0, 1.0, 1.0, 1.0}, 1.1},
    {"Sully Barnacre", "Hits them hard", CLASS_D, 1.25, &kPowerPlayer, {1.0, 0.9, 0.9, 0.9, 1.0},
     0.8},
    {"Odette Pellam", "Learning the angles", CLASS_D, 1.3, &kAllRounder, {1.0, 1.0, 1.0, 1.0, 1.0},
     1.0},
    {"Rufus Cobble", "Fond of the cushions", CLASS_D, 1.4, &kBanker, {1.0, 0.9, 1.0, 1.0, 1.0},
     0.9},
    {"Nell Tinsdale", "New to the game", CLASS_LOWEST, 1.55, &kAllRounder,
     {1.0, 1.0, 1.0, 1.0, 1.0}, 1.0},
    {"Amos Quarrender", "Plays for fun", CLASS_LOWEST, 1.65, &kPowerPlayer,
     {0.9, 0.9, 1.0, 1.0, 1.0}, 0.8},
    {"Perpetua Finch", "First night out", CLASS_LOWEST, 1.8, &kAllRounder,
     {1.0, 1.0, 1.0, 1.0, 1.0}, 1.0},
};
constexpr int kCount = sizeof kRoster / sizeof kRoster[0];

// All records come first, then all text pools, one per opponent in the same order. With 18
// entries, the pool of entry 2 starts at 18 * OPPONENT_PROFILE_BYTES + 2 *
// OPPONENT_TEXT_POOL_BYTES.
unsigned char block[kCount * (OPPONENT_PROFILE_BYTES + OPPONENT_TEXT_POOL_BYTES)];
bool built = false;

// Shifting fixes the byte order whatever the host's own: 0x01020304 is stored as 04 03 02 01.
void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Copying the bits into an integer keeps the value exact and avoids reading a double through a
// pointer of another type. 1.0 becomes six zero bytes, then F0 3F.
void PutF64(unsigned char* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// A range takes 16 bytes, the lower limit first, and is symmetric about zero.
void PutRange(unsigned char* p, double halfWidth) {
  PutF64(p, -halfWidth);
  PutF64(p + 8, halfWidth);
}

// Copies a text into its pool slot and returns the slot's offset from the block's start.
uint32_t PutText(size_t slot, const char* text) {
  size_t length = std::strlen(text);
  // An overlong text is cut to leave room for the terminator, so a text never runs into the next
  // slot.
  if (length >= OPPONENT_TEXT_BYTES) length = OPPONENT_TEXT_BYTES - 1;
  std::memcpy(block + slot, text, length);
  block[slot + length] = 0;
  return static_cast<uint32_t>(slot);
}

// Fills each record at its fixed offsets and writes its texts into the matching pool as it goes.
// Texts are referred to by offset from the block's start, not by pointer.
void BuildBlock() {
  const size_t poolStart = static_cast<size_t>(kCount) * OPPONENT_PROFILE_BYTES;
  for (int i = 0; i < kCount; ++i) {
    const RosterEntry& e = kRoster[i];
    unsigned char* r = block + i * OPPONENT_PROFILE_BYTES;
    // The grade scales every error range below. The aim half-width is about 0.00057 at grade 0.3,
    // 0.0035 at 1.0 and 0.0085 at 1.8, a steeper rise than the grade's own.
    const double g = e.grade;
    const size_t texts = poolStart + i * OPPONENT_TEXT_POOL_BYTES;
    PutU32(r + PROFILE_OFF_NAME, PutText(texts, e.name));
    PutU32(r + PROFILE_OFF_CLASS, e.classWord);
    // The ranges widen with the overall grade; the aim error faster than the rest.
    PutRange(r + PROFILE_OFF_AIM, 0.0035 * g * std::sqrt(g));
    PutRange(r + PROFILE_OFF_TIP_X, 0.03 * g);
    PutRange(r + PROFILE_OFF_DRAW, 0.035 * g);
    PutRange(r + PROFILE_OFF_TIP_Y, 0.03 * g);
    // This range is one-sided, from zero up to 0.008 * g, so PutRange does not fit.
    PutF64(r + PROFILE_OFF_ELEVATION, 0.0);
    PutF64(r + PROFILE_OFF_ELEVATION + 8, 0.008 * g);
    PutF64(r + PROFILE_OFF_SPEED, 0.02 * g);
    for (int k = 0; k < GRADE_COUNT; ++k) PutF64(r + PROFILE_OFF_GRADES + 8 * k, g * e.style->grade[k]);
    for (int k = 0; k < LEAVE_WEIGHT_COUNT; ++k) PutF64(r + PROFILE_OFF_LEAVE + 8 * k, e.leave[k]);
    PutF64(r + PROFILE_OFF_STATE, 0.0);  // rolled by the game at start-up
    // Both values grow with the grade: 0.18 and 0.15 at grade 0.3, against 1.08 and 0.9 at 1.8.
    PutF64(r + PROFILE_OFF_CHOKE, 0.6 * g);
    PutF64(r + PROFILE_OFF_DISTRACTION, 0.5 * g);
    PutF64(r + PROFILE_OFF_CAUTION, e.caution);
    // The motto takes the second slot of the same pool, so a pool must hold at least two slots of
    // OPPONENT_TEXT_BYTES.
    PutU32(r + PROFILE_OFF_SECOND_TEXT, PutText(texts + OPPONENT_TEXT_BYTES, e.motto));
  }
  built = true;
}

}  // namespace

// C linkage and default visibility keep the symbol findable by its plain name. The block is built
// on the first call with a non-null pointer and stays owned by the plug-in; the result is the
// number of records, or 0 for a null pointer.
extern "C" __attribute__((visibility("default"))) int GetOpponentArrayAddress(const void** records) {
  if (!records) return 0;
  if (!built) BuildBlock();
  *records = block;
  return kCount;
}
