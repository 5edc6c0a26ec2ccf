#pragma once
// Vector helpers on doubles and the shared deterministic random generator.
#include <cstdint>

// Square root that answers 0.0 for zero, negative and NaN values.
double SafeSqrt(double value);
// out[0] = sin(angle), out[1] = cos(angle).
void SinCos(double angle, double* out);
// Arctangent of y/x in [-pi/2, pi/2] (not four-quadrant); 0 for non-finite input.
double SafeAtan(double y, double x);
double Dot3(const double* a, const double* b);
double Dot2(const double* a, const double* b);
// out = a x b; out must be a third vector.
void Cross3(const double* a, const double* b, double* out);
double Length3(const double* v);
// Normalise in place and return the former length; a zero vector stays zero.
double Normalize3(double* v);
double Normalize2(double* v);
// Normalise x and z in place, y set to 0; returns the x-z length.
double NormalizeXZ(double* v);
// Unit normal (A - B) x (C - B) of the corners at three byte offsets into a vertex block.
void FaceNormal(const void* vertexBlock, int16_t offsetA, int16_t offsetB, int16_t offsetC, double* out);

// The quarter turn used by SafeAtan, a decimal constant rather than the double nearest pi/2.
constexpr double SAFE_ATAN_QUARTER_TURN = 1.570796327;

// A prime between 2^29 and 2^30 for which doubling has order p - 1 (p = 2q + 1, q prime,
// p = 3 mod 8), so a draw (times 16) has period q = 536869589.
constexpr uint32_t randomModulus = 1073739179u;
// Non-zero, and stays below the modulus whatever SeedRandom ORs into its low 16 bits.
constexpr uint32_t RANDOM_INITIAL_STATE = 0x1D2C3B4Au;

void SeedRandom();
// Advance one draw and return bits 8..23 of the state.
uint16_t RandomWord();
// Advance one draw and return randomState / randomModulus, in [0, 1).
double RandomFraction();
