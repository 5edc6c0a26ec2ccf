/*
 * Small vector, angle and random-number routines that report no errors: degenerate input gives
 * zeros instead of NaN. SafeSqrt and the normalising calls forward to the inline bodies, so both
 * forms give the same results. The random part is one shared sequence kept in
 * simState.randomState. RandomWord and RandomFraction each advance it by one draw, so adding,
 * removing or reordering a call to either changes the later values of both.
 */
#include "core/vec_math.h"

#include "core/vec_inline.h"
#include "core/core_state.h"

#include <cmath>
#include <cstring>
#include <ctime>

static_assert((RANDOM_INITIAL_STATE | 0xffffu) < randomModulus, "seeding must keep the state below the modulus");
// The range keeps a doubled state below 2^31, so the shift cannot overflow 32 bits, and one
// subtraction is enough to reduce it.
static_assert(randomModulus > (1u << 29) && randomModulus < (1u << 30), "modulus range");

double SafeSqrt(double value) { return SafeSqrtInline(value); }

void SinCos(double angle, double* out) {
  out[0] = std::sin(angle);
  out[1] = std::cos(angle);
}

// Folds the arguments by sign and size until 0 < y <= x, so the final division lies in (0, 1]. For
// example, (2, 1) becomes a quarter turn minus SafeAtan(1, 2), and (-1, -2) becomes SafeAtan(1,
// 2).
double SafeAtan(double y, double x) {
  if (!std::isfinite(y) || !std::isfinite(x)) return 0.0;
  if (y < 0.0) {
    if (x < 0.0) return SafeAtan(-y, -x);
    if (x == 0.0) return -SAFE_ATAN_QUARTER_TURN;
    return -SafeAtan(-y, x);
  }
  if (y == 0.0) return 0.0;
  if (x < 0.0) return -SafeAtan(y, -x);
  if (x == 0.0) return SAFE_ATAN_QUARTER_TURN;
  if (y > x) return SAFE_ATAN_QUARTER_TURN - SafeAtan(x, y);
  return std::atan(y / x);
}

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double Dot2(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1]; }

void Cross3(const double* a, const double* b, double* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

double Length3(const double* v) { return SafeSqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

double Normalize3(double* v) { return Normalize3Inline(v); }

double Normalize2(double* v) {
  double length = SafeSqrt(v[0] * v[0] + v[1] * v[1]);
  if (length == 0.0) {
    v[0] = 0.0;
    v[1] = 0.0;
  } else {
    v[0] /= length;
    v[1] /= length;
  }
  return length;
}

double NormalizeXZ(double* v) { return NormalizeXZInline(v); }

void FaceNormal(const void* vertexBlock, int16_t offsetA, int16_t offsetB, int16_t offsetC, double* out) {
  const unsigned char* base = static_cast<const unsigned char*>(vertexBlock);
  double a[3], b[3], c[3];
  // Offsets count bytes, not vertices; copying makes the reads independent of the block's
  // alignment. A triangle without area ends with out all zero.
  std::memcpy(a, base + offsetA, sizeof a);
  std::memcpy(b, base + offsetB, sizeof b);
  std::memcpy(c, base + offsetC, sizeof c);
  double ab[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  double cb[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
  Cross3(ab, cb, out);
  Normalize3(out);
}

// The static assert proves the bound for RANDOM_INITIAL_STATE only, so seeding belongs before the
// first draw.
void SeedRandom() { simState.randomState = simState.randomState | (static_cast<uint32_t>(std::time(nullptr)) & 0xffffu); }

namespace {
void AdvanceRandom() {
  for (int round = 0; round < 4; ++round) {
    simState.randomState = simState.randomState << 1;
    // Equality cannot occur, because the doubled state is even and the modulus is odd.
    if (simState.randomState > randomModulus) simState.randomState = simState.randomState - randomModulus;
  }
}
}  // namespace

uint16_t RandomWord() {
  AdvanceRandom();
  return static_cast<uint16_t>((simState.randomState >> 8) & 0xffffu);
}

double RandomFraction() {
  AdvanceRandom();
  return static_cast<double>(simState.randomState) / static_cast<double>(randomModulus);
}
