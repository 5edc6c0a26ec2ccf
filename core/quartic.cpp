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

namespace {
// What a Newton polish accepts: the sign F' must keep (rising: above 0, else below 0), whether
// an iterate must stay at or above 0 and at or below the limit, and whether F must stay
// positive (a search coming down from above the root).
struct PolishRule {
  bool rising;
  bool keepNonNegative;
  bool keepWithinLimit;
  bool fromAbove;
};
constexpr PolishRule RISING_NON_NEGATIVE = {true, true, false, false};
constexpr PolishRule FALLING_NON_NEGATIVE = {false, true, false, false};
constexpr PolishRule RISING_FROM_ABOVE = {true, true, false, true};
constexpr PolishRule FALLING_WITHIN_LIMIT = {false, true, true, false};
constexpr PolishRule FALLING_ANYWHERE = {false, false, false, false};

// Newton steps t - F(t)/F'(t) from t: succeeds when |F(t)| is within the tolerance or a step
// is smaller than it, and reports no root when the rule is broken or the passes run out.
// (From above, F and F' are both positive at every step, so the step's size is the step.)
double PolishRoot(double t, const PolishRule& rule) {
  for (int pass = 0; pass < QUARTIC_MAX_PASSES; ++pass) {
    const double f = F(t);
    if (std::fabs(f) <= QUARTIC_TOLERANCE) return t;
    if (rule.fromAbove && f < 0.0) return quarticNoRoot;
    const double d = dF(t);
    if (rule.rising ? !(d > 0.0) : !(d < 0.0)) return quarticNoRoot;
    const double step = f / d;
    t = t - step;
    if (rule.keepNonNegative && t < 0.0) return quarticNoRoot;
    if (rule.keepWithinLimit && t > q.limit) return quarticNoRoot;
    if (std::fabs(step) < QUARTIC_TOLERANCE) return t;
  }
  return quarticNoRoot;
}
}  // namespace

double QuarticRootFromFirstInflection() {
  double t = q.t1;
  if (t < 0.0) {
    if (t != quarticNoInflection) return quarticNoRoot;
    t = 0.0;
  }
  return PolishRoot(t, RISING_NON_NEGATIVE);
}

double QuarticRootFromSecondInflection() {
  if (q.t2 < 0.0) return quarticNoRoot;
  return PolishRoot(q.t2, FALLING_NON_NEGATIVE);
}

double QuarticRootFromLimit() { return PolishRoot(q.limit, RISING_FROM_ABOVE); }

double QuarticRootFromZero() { return PolishRoot(0.0, FALLING_WITHIN_LIMIT); }

double QuarticRootAfterSecondInflection() {
  if (q.t2 > q.limit && F(q.t2) > 0.0) return quarticNoRoot;
  return PolishRoot(q.t2, FALLING_ANYWHERE);
}

double EarliestQuarticRoot() {
  if (q.c0 <= 0.0) return QUARTIC_AT_ONCE;
  if (q.t1 == quarticNoInflection) return QuarticRootFromZero();
  if (q.c1 >= 0.0 || q.t1 <= 0.0) return QuarticRootAfterSecondInflection();
  const double r = QuarticRootFromZero();
  if (r >= 0.0) return r;
  return QuarticRootAfterSecondInflection();
}
