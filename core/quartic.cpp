// Newton root searches on one loaded quartic, started by the shape of the polynomial.
#include "core/quartic.h"

#include <cmath>

namespace {
constexpr double QUARTIC_TOLERANCE = 1e-8;

struct LoadedQuartic {
  double c0, c1, c2, c3, c4;
  double d3, d2, d1, d0;  // derivative: d3 t^3 + d2 t^2 + d1 t + d0
  double limit;
  double t1, t2;          // inflection points
};
LoadedQuartic q;

double F(double t) { return (((q.c4 * t + q.c3) * t + q.c2) * t + q.c1) * t + q.c0; }
double dF(double t) { return ((q.d3 * t + q.d2) * t + q.d1) * t + q.d0; }

void QuarticInflections() {
  const double w = q.c3 * q.c3 - (2.0 / 3.0) * q.d3 * q.c2;
  if (w >= 0.0 && q.d3 != 0.0) {
    const double s = std::sqrt(w);
    const double tA = -(q.c3 + s) / q.d3;
    const double tB = -(q.c3 - s) / q.d3;
    q.t1 = tA < tB ? tA : tB;
    q.t2 = tA < tB ? tB : tA;
  } else {
    q.t1 = quarticNoInflection;
    q.t2 = quarticNoInflection;
  }
}
}  // namespace

void InitQuarticSentinels() { q.t1 = q.t2 = quarticNoInflection; }

void SetQuartic(const QuarticCoefficients& c, double limit) {
  q.c0 = c.c0;
  q.c1 = c.c1;
  q.c2 = c.c2;
  q.c3 = c.c3;
  q.c4 = c.c4;
  q.d3 = 4 * c.c4;
  q.d2 = 3 * c.c3;
  q.d1 = 2 * c.c2;
  q.d0 = c.c1;
  q.limit = limit;
  QuarticInflections();
}

// Every search gives up after QUARTIC_MAX_PASSES Newton steps: a search that has not
// converged by then reports no root rather than looping on.

double QuarticRootFromFirstInflection() {
  double t = q.t1;
  if (t < 0.0) {
    if (t != quarticNoInflection) return quarticNoRoot;
    t = 0.0;
  }
  for (int pass = 0; pass < QUARTIC_MAX_PASSES; ++pass) {
    const double f = F(t);
    if (std::fabs(f) <= QUARTIC_TOLERANCE) return t;
    const double d = dF(t);
    if (!(d > 0.0)) return quarticNoRoot;
    const double step = f / d;
    t = t - step;
    if (t < 0.0) return quarticNoRoot;
    if (std::fabs(step) < QUARTIC_TOLERANCE) return t;
  }
  return quarticNoRoot;
}

double QuarticRootFromSecondInflection() {
  double t = q.t2;
  if (t < 0.0) return quarticNoRoot;
  for (int pass = 0; pass < QUARTIC_MAX_PASSES; ++pass) {
    const double f = F(t);
    if (std::fabs(f) <= QUARTIC_TOLERANCE) return t;
    const double d = dF(t);
    if (!(d < 0.0)) return quarticNoRoot;
    const double step = f / d;
    t = t - step;
    if (t < 0.0) return quarticNoRoot;
    if (std::fabs(step) < QUARTIC_TOLERANCE) return t;
  }
  return quarticNoRoot;
}

double QuarticRootFromLimit() {
  double t = q.limit;
  for (int pass = 0; pass < QUARTIC_MAX_PASSES; ++pass) {
    const double f = F(t);
    if (std::fabs(f) <= QUARTIC_TOLERANCE) return t;
    if (f < 0.0) return quarticNoRoot;
    const double d = dF(t);
    if (!(d > 0.0)) return quarticNoRoot;
    const double step = f / d;
    t = t - step;
    if (t < 0.0) return quarticNoRoot;
    if (step < QUARTIC_TOLERANCE) return t;
  }
  return quarticNoRoot;
}

double QuarticRootFromZero() {
  double t = 0.0;
  for (int pass = 0; pass < QUARTIC_MAX_PASSES; ++pass) {
    const double f = F(t);
    if (std::fabs(f) <= QUARTIC_TOLERANCE) return t;
    const double d = dF(t);
    if (!(d < 0.0)) return quarticNoRoot;
    const double step = f / d;
    t = t - step;
    if (t < 0.0 || t > q.limit) return quarticNoRoot;
    if (std::fabs(step) < QUARTIC_TOLERANCE) return t;
  }
  return quarticNoRoot;
}

double QuarticRootAfterSecondInflection() {
  double t = q.t2;
  if (t > q.limit && F(t) > 0.0) return quarticNoRoot;
  for (int pass = 0; pass < QUARTIC_MAX_PASSES; ++pass) {
    const double f = F(t);
    if (std::fabs(f) <= QUARTIC_TOLERANCE) return t;
    const double d = dF(t);
    if (!(d < 0.0)) return quarticNoRoot;
    const double step = f / d;
    t = t - step;
    if (std::fabs(step) < QUARTIC_TOLERANCE) return t;
  }
  return quarticNoRoot;
}

double EarliestQuarticRoot() {
  if (q.c0 <= 0.0) return QUARTIC_AT_ONCE;
  if (q.t1 == quarticNoInflection) return QuarticRootFromZero();
  if (q.c1 >= 0.0 || q.t1 <= 0.0) return QuarticRootAfterSecondInflection();
  const double r = QuarticRootFromZero();
  if (r >= 0.0) return r;
  return QuarticRootAfterSecondInflection();
}
