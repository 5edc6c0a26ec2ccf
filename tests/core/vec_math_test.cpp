/*
 * Pins down the vector helpers and the random generator at their edges: bad or zero input, return
 * values and exact sequences. The vector helpers are checked on local arrays, while the generator
 * keeps its state in the global simState. Its tests therefore reset randomState before drawing, as
 * every draw depends on the one before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/core.h"
#include "core/core_state.h"

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(VecMath, SafeSqrtGuardsBadInput) {
  EXPECT_EQ(SafeSqrt(-4.0), 0.0);
  EXPECT_EQ(SafeSqrt(0.0), 0.0);
  // Comparisons with NaN are false, so a guard that tests only for x < 0 would let NaN through.
  EXPECT_EQ(SafeSqrt(kNaN), 0.0);
  EXPECT_EQ(SafeSqrt(2.25), 1.5);
}

TEST(VecMath, SafeAtanIsHalfPlaneArctangent) {
  struct Case { double y, x, want; } cases[] = {
      {1, -1, -std::atan(1.0)},
      {0, 0, 0.0},
      {0, -5, 0.0},
      {-3, 0, -1.570796327},
      {3, 0, 1.570796327},
      {2, 1, 1.570796327 - std::atan(0.5)},
      {-2, -1, 1.570796327 - std::atan(0.5)},
      {-1, 2, -std::atan(0.5)},
      {kInf, 1, 0.0},
      {1, kNaN, 0.0},
  };
  // The result stays within a quarter turn of zero: (-2, -1) gives the same angle as (2, 1), and
  // (0, -5) gives 0, not pi. The half pi is the nine-decimal 1.570796327, and a more exact
  // constant would fail this comparison.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SafeAtan(c.y, c.x), c.want) << c.y << "," << c.x;
}

TEST(VecMath, NormalizeVariants) {
  double zero[3] = {0, 0, 0};
  EXPECT_EQ(Normalize3(zero), 0.0);
  EXPECT_EQ(zero[0], 0.0);
  double v[3] = {3, 0, 4};
  EXPECT_EQ(Normalize3(v), 5.0);
  EXPECT_DOUBLE_EQ(v[0], 0.6);
  EXPECT_DOUBLE_EQ(v[2], 0.8);
  double xz[3] = {3, 7, 4};
  // The length leaves y out, so it is 5 here, and y is cleared even when x and z are both zero.
  EXPECT_EQ(NormalizeXZ(xz), 5.0);
  EXPECT_DOUBLE_EQ(xz[0], 0.6);
  EXPECT_EQ(xz[1], 0.0);
  EXPECT_DOUBLE_EQ(xz[2], 0.8);
  double up[3] = {0, 7, 0};
  EXPECT_EQ(NormalizeXZ(up), 0.0);
  EXPECT_EQ(up[0], 0.0);
  EXPECT_EQ(up[1], 0.0);
  EXPECT_EQ(up[2], 0.0);
  double two[2] = {0, -2};
  EXPECT_EQ(Normalize2(two), 2.0);
  EXPECT_EQ(two[1], -1.0);
}

TEST(VecMath, CrossAndFaceNormal) {
  double a[3] = {1, 0, 0}, b[3] = {0, 1, 0}, c[3];
  Cross3(a, b, c);
  EXPECT_EQ(c[0], 0.0);
  EXPECT_EQ(c[1], 0.0);
  EXPECT_EQ(c[2], 1.0);

  double block[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  double n[3];
  // Points are given as byte offsets into the block, 24 bytes for three doubles. Reversing their
  // order flips the normal.
  FaceNormal(block, 0, 24, 48, n);
  EXPECT_EQ(n[0], 0.0);
  EXPECT_EQ(n[1], 1.0);
  EXPECT_EQ(n[2], 0.0);
  FaceNormal(block, 48, 24, 0, n);
  EXPECT_EQ(n[1], -1.0);
}

TEST(Random, GoldenSequenceFromInitialState) {
  simState.randomState = RANDOM_INITIAL_STATE;
  // Each draw multiplies the state by 16 modulo the prime.
  uint64_t s = RANDOM_INITIAL_STATE;
  for (int i = 0; i < 1000; ++i) {
    // Needs 64 bits: 0x12c3fcf3 * 16 no longer fits in 32. A non-zero state never becomes 0,
    // because 16 and the state share no factor with the prime, which keeps the fraction strictly
    // between 0 and 1.
    s = (s * 16) % randomModulus;
    if (i % 2 == 0) {
      EXPECT_EQ(RandomWord(), static_cast<uint16_t>((s >> 8) & 0xffff));
    } else {
      double f = RandomFraction();
      EXPECT_EQ(f, static_cast<double>(s) / randomModulus);
      EXPECT_GT(f, 0.0);
      EXPECT_LT(f, 1.0);
    }
  }
  // Fixed words that a peer on any platform must reproduce.
  simState.randomState = RANDOM_INITIAL_STATE;
  const uint32_t goldenStates[6] = {0x12c3fcf3u, 0x2c3ff884u, 0x03fff9e7u, 0x3fff9e70u, 0x3ffa81fbu, 0x3fa8baabu};
  const uint16_t goldenWords[6] = {50172, 16376, 65529, 65438, 64129, 43194};
  for (int i = 0; i < 6; ++i) {
    // A word is bits 8 to 23 of the new state: 0x12c3fcf3 gives 0xc3fc, or 50172.
    EXPECT_EQ(RandomWord(), goldenWords[i]);
    EXPECT_EQ(simState.randomState, goldenStates[i]);
  }
}

TEST(Random, SeedKeepsStateBelowModulus) {
  simState.randomState = RANDOM_INITIAL_STATE;
  SeedRandom();
  EXPECT_LT(simState.randomState, randomModulus);
  // Zero times 16 is zero again, so a zero state would repeat for ever.
  EXPECT_NE(simState.randomState, 0u);
}
}  // namespace
