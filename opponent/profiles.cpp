// The roster of computer opponents: decoding and checking the roster library's records, the
// program's own copies, and the per-run current state of every opponent.
#include "opponent/profiles.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/vec_math.h"
#include "opponent/opponent_state.h"

namespace {

// The low 20 bits, the same value as CLASS_CHAMPION. A class word with any higher bit set fails
// the whole record.
constexpr uint32_t kClassWordBits = 0xfffffu;
constexpr double kMaxAimError = 0.5;        // radians either way
constexpr double kMaxTipError = 1.0;        // a whole ball radius
// Radians, just under a quarter turn (about 1.5708).
constexpr double kMaxElevation = 1.56;
constexpr double kMaxGrade = 10.0;
constexpr double kMaxWeight = 10.0;

// Assembled byte by byte, so the result depends neither on the alignment of p nor on the host's
// byte order. The casts come before the shifts because a promoted int shifted by 24 could
// overflow.
uint32_t ReadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

double ReadF64(const unsigned char* p) {
  uint64_t bits = 0;
  // Starts at the highest byte, so p[0] ends up lowest, as little-endian order requires. The bits
  // are then copied into the double, which avoids reading through a wrongly typed pointer.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool InRange(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// A {min, max} range within +-limit, min not above max.
bool ReadRange(const unsigned char* p, double limit, double out[2]) {
  // Both values are stored even when the check fails, so the caller must go by the return value.
  // With a limit of 0.5, {-0.02, 0.03} passes and {0.03, -0.02} fails.
  out[0] = ReadF64(p);
  out[1] = ReadF64(p + 8);
  return InRange(out[0], -limit, limit) && InRange(out[1], -limit, limit) && out[0] <= out[1];
}

// The text at `offset` of the block, which must lie in the text pool and end within
// OPPONENT_TEXT_BYTES. Offset 0 is no text (allowed only when `optional`).
bool ReadText(const unsigned char* block, size_t size, size_t poolStart, uint32_t offset,
              bool optional, char** out) {
  *out = nullptr;
  if (offset == 0) return optional;
  if (offset < poolStart || offset >= size) return false;
  // The smaller of what is left of the block and 64 bytes. In a one-record block of 448 bytes,
  // offset 320 gives 64 and offset 400 gives 48. The terminator must fall inside this limit, so a
  // text has at most 63 characters.
  size_t limit = size - offset < OPPONENT_TEXT_BYTES ? size - offset : OPPONENT_TEXT_BYTES;
  const unsigned char* text = block + offset;
  size_t length = 0;
  while (length < limit && text[length] != 0) {
    // Control characters fail the text; bytes from 0x80 up are accepted.
    if (text[length] < 0x20 || text[length] == 0x7f) return false;
    ++length;
  }
  if (length == limit || (!optional && length == 0)) return false;  // unterminated or empty name
  *out = static_cast<char*>(std::malloc(length + 1));
  if (!*out) return false;
  std::memcpy(*out, text, length + 1);
  return true;
}

bool DecodeRecord(const unsigned char* block, size_t size, size_t poolStart,
                  const unsigned char* r, OpponentProfile& p) {
  // Clearing first leaves both text pointers null, so the cleanup at the end works however early a
  // check failed. It also overwrites any texts the entry already held, so the caller must free
  // those beforehand.
  std::memset(&p, 0, sizeof p);
  p.classWord = ReadU32(r + PROFILE_OFF_CLASS);
  bool ok = (p.classWord & ~kClassWordBits) == 0 &&
            ReadRange(r + PROFILE_OFF_AIM, kMaxAimError, p.aimError) &&
            ReadRange(r + PROFILE_OFF_TIP_X, kMaxTipError, p.tipXError) &&
            ReadRange(r + PROFILE_OFF_DRAW, kMaxTipError, p.drawError) &&
            ReadRange(r + PROFILE_OFF_TIP_Y, kMaxTipError, p.tipYError);
  p.elevationError[0] = 0.0;  // the minimum is not used
  p.elevationError[1] = ReadF64(r + PROFILE_OFF_ELEVATION + 8);
  p.speedError = ReadF64(r + PROFILE_OFF_SPEED);
  ok = ok && InRange(p.elevationError[1], 0.0, kMaxElevation) && InRange(p.speedError, 0.0, 1.0);
  for (int g = 0; g < GRADE_COUNT; ++g) {
    p.grades[g] = ReadF64(r + PROFILE_OFF_GRADES + 8 * g);
    // InRange includes its lower end, hence the extra test: a grade of 0 fails, while a leave
    // weight of 0 is allowed.
    ok = ok && InRange(p.grades[g], 0.0, kMaxGrade) && p.grades[g] > 0.0;
  }
  for (int w = 0; w < LEAVE_WEIGHT_COUNT; ++w) {
    p.leaveWeights[w] = ReadF64(r + PROFILE_OFF_LEAVE + 8 * w);
    ok = ok && InRange(p.leaveWeights[w], 0.0, kMaxWeight);
  }
  // The stored state is range-checked like the rest, but RollOpponentState later replaces it.
  p.currentState = ReadF64(r + PROFILE_OFF_STATE);
  p.choke = ReadF64(r + PROFILE_OFF_CHOKE);
  p.distraction = ReadF64(r + PROFILE_OFF_DISTRACTION);
  p.caution = ReadF64(r + PROFILE_OFF_CAUTION);
  ok = ok && InRange(p.currentState, 0.0, 1.0) && InRange(p.choke, 0.0, kMaxWeight) &&
       InRange(p.distraction, 0.0, kMaxWeight) && InRange(p.caution, 0.0, kMaxWeight);
  // Texts come last, so nothing is allocated for a record whose numbers are bad. If the second
  // text fails, the name has already been allocated and is released just below.
  ok = ok && ReadText(block, size, poolStart, ReadU32(r + PROFILE_OFF_NAME), false, &p.name) &&
       ReadText(block, size, poolStart, ReadU32(r + PROFILE_OFF_SECOND_TEXT), true, &p.secondText);
  if (!ok) FreeProfileTexts(p);
  return ok;
}

}  // namespace

void FreeProfileTexts(OpponentProfile& profile) {
  std::free(profile.name);
  std::free(profile.secondText);
  // Nulling the pointers makes a repeated call on the same profile harmless.
  profile.name = nullptr;
  profile.secondText = nullptr;
}

int DecodeOpponentProfiles(const unsigned char* block, size_t size, int count,
                           OpponentProfile* out) {
  if (!block || !out || count <= 0 || count > OPPONENT_MAX_COUNT) return 0;
  // Texts may start only after the last record: for two records, at byte 640.
  size_t poolStart = static_cast<size_t>(count) * OPPONENT_PROFILE_BYTES;
  if (size < poolStart) return 0;
  for (int i = 0; i < count; ++i) {
    if (!DecodeRecord(block, size, poolStart, block + i * OPPONENT_PROFILE_BYTES, out[i])) {
      // Record i has released its own texts, so just the earlier ones remain to be freed. After a
      // failure the caller owns no texts in out.
      for (int j = 0; j < i; ++j) FreeProfileTexts(out[j]);
      return 0;
    }
  }
  return 1;
}

void CopyOpponentProfiles(const void* records, int count) {
  // The old roster goes before the new one is checked, so bad input or a failed allocation leaves
  // no opponents, not the previous ones.
  FreeOpponentProfiles();
  if (!records || count <= 0 || count > OPPONENT_MAX_COUNT) return;
  auto* copy = static_cast<OpponentProfile*>(std::calloc(count, sizeof(OpponentProfile)));
  if (!copy) return;
  // The library's contract: the records and their text pool, OpponentBlockBytes(count) in all.
  if (!DecodeOpponentProfiles(static_cast<const unsigned char*>(records), OpponentBlockBytes(count),
                              count, copy)) {
    // Freeing the array is enough, since a failed decode has already released the texts.
    std::free(copy);
    return;
  }
  opponentState.opponents = copy;
  opponentState.opponentCount = count;
}

void FreeOpponentProfiles() {
  // The texts are reachable only through the array, so they have to go first.
  for (int i = 0; i < opponentState.opponentCount && opponentState.opponents; ++i) FreeProfileTexts(opponentState.opponents[i]);
  std::free(opponentState.opponents);
  opponentState.opponents = nullptr;
  opponentState.opponentCount = 0;
}

const char* OpponentName(int index) {
  // An empty string stands in for a bad index or missing name, so callers never get null.
  // Otherwise the pointer belongs to the roster and is valid until it is freed.
  if (index < 0 || index >= opponentState.opponentCount || !opponentState.opponents || !opponentState.opponents[index].name) return "";
  return opponentState.opponents[index].name;
}

int OpponentClassIndex(uint32_t classWord) {
  switch (classWord) {
    case CLASS_CHAMPION:
      return 0;
    case CLASS_A:
      return 1;
    case CLASS_B:
      return 2;
    case CLASS_C:
      return 3;
    case CLASS_D:
      return 4;
    // CLASS_LOWEST lands here along with unlisted words, whereas RollOpponentState tells the two
    // apart.
    default:
      return 5;
  }
}

void RollOpponentState(int index) {
  if (index < 0 || index >= opponentState.opponentCount || !opponentState.opponents) return;
  OpponentProfile& p = opponentState.opponents[index];
  double a = 0.0;
  double b = 0.0;
  switch (p.classWord) {
    case CLASS_CHAMPION:
      a = 0.25, b = 0.74;
      break;
    case CLASS_A:
      a = 0.11, b = 0.85;
      break;
    case CLASS_B:
      a = 0.05, b = 0.9;
      break;
    case CLASS_C:
      b = 0.8;
      break;
    case CLASS_D:
      b = 0.7;
      break;
    case CLASS_LOWEST:
      b = 0.6;
      break;
    default:
      p.currentState = 0.0;  // an unlisted class word plays in its worst state, without a draw
      return;
  }
  // a is the floor and b the spread. With a fraction of 0.5 a champion gets 0.25 + 0.37 = 0.62,
  // class B 0.5 and class C 0.4.
  p.currentState = a + b * RandomFraction();
}

void RollOpponentStates() {
  for (int i = 0; i < opponentState.opponentCount; ++i) RollOpponentState(i);
}

double RandomInRange(const double range[2]) {
  // Linear between the two ends: {-0.02, 0.04} with a fraction of 0.25 gives -0.005. Equal ends
  // return that value but still use up a random number.
  return range[0] + (range[1] - range[0]) * RandomFraction();
}
