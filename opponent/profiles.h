#pragma once
// The computer opponents: the roster record, its class words and option bits, the per-run
// current state, the shot error model and the stored break strokes.
#include <cstddef>
#include <cstdint>

#include "opponent/opponent_services.h"

// Option bits of a profile's class word: the shot kinds the opponent plays.
enum : uint32_t {
  OPT_SAFETY = 0x1,             // full and cut safeties
  OPT_THIN_SAFETY = 0x2,
  OPT_RAIL_FIRST_SAFETY = 0x4,
  OPT_ENGLISH = 0x8,
  OPT_STRONG_ENGLISH = 0x10,
  OPT_DRAW = 0x20,
  OPT_STRONG_DRAW = 0x40,
  OPT_FOLLOW = 0x80,
  OPT_STRONG_FOLLOW = 0x100,
  OPT_KICK_POT = 0x200,
  OPT_KICK_COMBO = 0x400,
  OPT_HALF_DRAW = 0x800,
  OPT_JUMP = 0x1000,
  OPT_MASSE = 0x2000,
  OPT_STRONG_MASSE = 0x4000,
  OPT_BANK = 0x8000,
  OPT_CAROM = 0x10000,
  OPT_BILLIARD = 0x20000,
  OPT_COMBO = 0x40000,
  OPT_CHAMPION_ONLY = 0x80000,  // no shot kind: set only in the champion class
};

// Class words, recognised by exact value (the break shot tests for containment instead).
enum : uint32_t {
  CLASS_CHAMPION = 0xfffff,
  CLASS_A = 0x7ffff,
  CLASS_B = 0x7bbeb,
  CLASS_C = 0x592a9,
  CLASS_D = 0x482a1,
  CLASS_LOWEST = 0x48001,
};

// Skill grades: difficulty multipliers, 1.0 average, lower is better.
enum ProfileGrade {
  GRADE_JACKED_UP = 0,
  GRADE_SHORT,
  GRADE_MEDIUM,
  GRADE_LONG,
  GRADE_ENGLISH,
  GRADE_DRAW,
  GRADE_FOLLOW,
  GRADE_REVERSE_ENGLISH,
  GRADE_HIGH_VELOCITY,
  GRADE_COMBO,
  GRADE_BANK,
  GRADE_KICK,
  GRADE_MASSE,
  GRADE_JUMP,
  GRADE_CAROM,
  GRADE_BILLIARD,
  GRADE_COUNT
};

// Weights of the leave assessment.
enum ProfileLeaveWeight {
  LEAVE_CLUSTER = 0,  // the cue ball breaking a cluster
  LEAVE_ROLL_LINE,    // the cue ball's final direction along the next shot's line
  LEAVE_TRAVEL,       // the cue ball's path length
  LEAVE_CUSHION,      // the cue ball's cushion contacts
  LEAVE_CUT_ANGLE,    // the next shot's cut
  LEAVE_WEIGHT_COUNT
};

// One computer opponent as the program keeps it. The texts are the program's own copies.
struct OpponentProfile {
  char* name;
  uint32_t classWord;
  double aimError[2];        // {min, max}, radians
  double tipXError[2];       // side offset
  double drawError[2];       // vertical offset of draw strokes (tip y > 0)
  double tipYError[2];       // vertical offset of the other strokes
  double elevationError[2];  // radians; only the maximum is used
  double speedError;         // speed error factor
  double grades[GRADE_COUNT];
  double leaveWeights[LEAVE_WEIGHT_COUNT];
  double currentState;  // rolled at start-up: 0 worst, 1 best
  double choke;
  double distraction;
  double caution;       // multiplies the scores of safeties
  char* secondText;
};

// The roster library's record as it crosses the library boundary: 320 little-endian bytes per
// profile. A text field holds the byte offset of its zero-terminated text from the start of the
// record array (0: no text); the texts follow the records, in a pool of
// OPPONENT_TEXT_BYTES per text field of every record.
constexpr size_t OPPONENT_TEXT_BYTES = 64;
constexpr size_t OPPONENT_TEXT_POOL_BYTES = 2 * OPPONENT_TEXT_BYTES;
constexpr int OPPONENT_MAX_COUNT = 256;
constexpr const char* OPPONENT_ARRAY_EXPORT = "GetOpponentArrayAddress";
enum : size_t {
  PROFILE_OFF_NAME = 4,
  PROFILE_OFF_CLASS = 8,
  PROFILE_OFF_AIM = 16,
  PROFILE_OFF_TIP_X = 32,
  PROFILE_OFF_DRAW = 48,
  PROFILE_OFF_TIP_Y = 64,
  PROFILE_OFF_ELEVATION = 80,
  PROFILE_OFF_SPEED = 96,
  PROFILE_OFF_GRADES = 104,
  PROFILE_OFF_LEAVE = 232,
  PROFILE_OFF_STATE = 272,
  PROFILE_OFF_CHOKE = 280,
  PROFILE_OFF_DISTRACTION = 288,
  PROFILE_OFF_CAUTION = 296,
  PROFILE_OFF_SECOND_TEXT = 312,
};
// The bytes a roster block of `count` records spans: the records and their text pool.
inline size_t OpponentBlockBytes(int count) {
  return static_cast<size_t>(count) * (OPPONENT_PROFILE_BYTES + OPPONENT_TEXT_POOL_BYTES);
}

// Decodes and checks a roster block of `count` records spanning `size` bytes into `out`
// (count entries, texts allocated; free them with FreeProfileTexts). Returns 0 for a damaged
// block (bad count, a text outside the block or unterminated, a value out of its range).
int DecodeOpponentProfiles(const unsigned char* block, size_t size, int count, OpponentProfile* out);
void FreeProfileTexts(OpponentProfile& profile);
// The class word's index in the dialog's order: 0 champion .. 4 class D, 5 any other word.
int OpponentClassIndex(uint32_t classWord);

// Perturbs plannedStroke for chosenCandidate with currentProfile: mode 0 a searched shot,
// 1 a break, 2 a push out.
enum { SHOT_ERROR_SEARCHED = 0, SHOT_ERROR_BREAK = 1, SHOT_ERROR_PUSH_OUT = 2 };
void ApplyShotError(int mode);

// Fills plannedStroke with the stored break stroke of the game and table, mirrored at random,
// speeded by the opponent's class and perturbed. Returns 0 (plannedStroke untouched) when the
// game has no break stroke on any table.
int PlanBreakShot();
// The stored break stroke before mirroring and error, with the table-size scaling applied;
// 0 when the game type has none.
int BreakStrokeFor(int gameType, int tableKind, int eightBallRules, PlannedStroke* out);
