#pragma once
// Newton root searches on a loaded quartic c4 t^4 + c3 t^3 + c2 t^2 + c1 t + c0.

struct QuarticCoefficients {
  double c0, c1, c2, c3, c4;
};

constexpr double quarticNoRoot = -1.7976931348623157e308;
constexpr double quarticNoInflection = -1.7976931348623157e308;
constexpr double QUARTIC_AT_ONCE = 4.450147717014403e-308;  // F(0) <= 0: already in contact
constexpr int QUARTIC_MAX_PASSES = 100;  // a search that has not converged by then has no root

void SetQuartic(const QuarticCoefficients& c, double limit);
double EarliestQuarticRoot();
double QuarticRootFromFirstInflection();
double QuarticRootFromLimit();
double QuarticRootFromZero();
