// Speed-dependent curves of the cushion and slate responses.
#include <cmath>

#include "core/physics_presets.h"
#include "core/table_kind.h"
#include "core/table_response.h"
#include "core/core_state.h"

namespace {
// Fixed centre of the throw correction, independent of the preset.
constexpr double THROW_CURVE_CENTRE = 0.7449;
}

// An S-shaped arctangent curve: at x equal to railCurveCentre it gives railCurveOffset, and
// however large x grows it stays within pi/2 times railCurveScale of that offset.
double railCurve(double x) {
  const CushionCoefficients& k = tableState.cushionCoefficients;
  return k.railCurveScale * std::atan(k.railCurveSlope * (x - k.railCurveCentre)) + k.railCurveOffset;
}

double CushionRestitution(double f) {
  return tableState.cushionCoefficients.cushionRestitutionSlope * f + tableState.cushionCoefficients.cushionRestitutionBase;
}

double CushionFriction(double f) {
  return tableState.cushionCoefficients.cushionFrictionSlope * f + tableState.cushionCoefficients.cushionFrictionBase;
}

double CushionSpinLoss(double f) {
  return tableState.cushionCoefficients.cushionSpinLossSlope * f + tableState.cushionCoefficients.cushionSpinLossBase;
}

// v and w are contact-frame components: [0] into the cushion, [1] vertical, [2] along it.
double CushionSideFriction(double f, const double* v, const double* w) {
  const CushionCoefficients& k = tableState.cushionCoefficients;
  const double vs = v[2], wy = w[1];
  // Strictly positive products take this line; a zero product, as with no vertical spin or no
  // speed along the cushion, falls through to the cross formula below.
  if (vs * wy > 0.0) return k.sideFrictionSameSlope * f + k.sideFrictionSameBase;
  return (k.sideFrictionCrossSlope * f + k.sideFrictionCrossBase) *
         (1.0 - k.sideFrictionCrossWeight * (railCurve(std::fabs(vs)) - k.sideFrictionCrossCentre) *
                    k.sideFrictionCrossScale * (railCurve(std::fabs(wy)) - k.sideFrictionCrossCentre));
}

double CushionThrow(const double* v, const double* w) {
  if (tableState.tableKind == TABLE_SNOOKER) return 0.0;
  const double vn = v[0], vy = v[1], vs = v[2], wy = w[1];
  double a = 0.0;
  // Above 1 the logarithm is positive and the division cannot meet a zero. g is the normal share
  // of the squared speed and enters as its twelfth power, so the term fades quickly for glancing
  // hits: vn = vs = 10 with vy = 0 gives g = 0.5 and a factor of about 0.00024.
  if (std::fabs(vn) > 1.0) {
    const double g = vn * vn / (vn * vn + vy * vy + vs * vs);
    const double L = std::log(std::fabs(vn)) / 6.0;
    const double g2 = g * g, g4 = g2 * g2, g8 = g4 * g4;
    a = -0.5 * (L * L * L * L) * (g8 * g4) * vs;
  }
  double c = 0.0;
  // At a spin of 5 the logarithm is log(1) = 0, so this term starts from zero at the threshold
  // without a jump.
  if (std::fabs(wy) >= 5.0) c = (railCurve(std::fabs(vs)) - THROW_CURVE_CENTRE) * 0.15 * std::log(0.2 * std::fabs(wy));
  if (vs * wy < 0.0) return a + 0.01 * c * vs;
  return a - 0.06 * c * vs;
}

double SlateRestitution(double x) {
  const CushionCoefficients& k = tableState.cushionCoefficients;
  if (x < k.slateRestitutionThreshold) return 0.0;
  return k.slateRestitutionBase + k.slateRestitutionScale * std::log(k.slateRestitutionRate * x);
}

double SlateFriction(double x) {
  const CushionCoefficients& k = tableState.cushionCoefficients;
  if (x < k.slateFrictionThreshold) return k.slateFrictionBase;
  return k.slateFrictionBase + k.slateFrictionScale * std::log(k.slateFrictionRate * x);
}

// Linear and not clamped: 0.5 gives 0.75, 2 gives 0, and larger x turns the factor negative.
double SupportFactor(double x) { return 1.0 - x / 2.0; }
