#pragma once
// The vector helpers that the step loop calls on every step, inline for its hot paths; the
// out-of-line ones of vec_math.h are these same bodies.
#include <cmath>

inline double SafeSqrtInline(double value) {
  if (value > 0.0) return std::sqrt(value);
  return 0.0;
}

inline double Normalize3Inline(double* v) {
  const double length = SafeSqrtInline(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length == 0.0) {
    v[0] = 0.0;
    v[1] = 0.0;
    v[2] = 0.0;
  } else {
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
  }
  return length;
}

inline double NormalizeXZInline(double* v) {
  const double length = SafeSqrtInline(v[0] * v[0] + v[2] * v[2]);
  v[1] = 0.0;
  if (length == 0.0) {
    v[0] = 0.0;
    v[2] = 0.0;
  } else {
    v[0] /= length;
    v[2] /= length;
  }
  return length;
}
