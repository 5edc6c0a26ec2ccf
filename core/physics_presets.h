#pragma once
// Physics constants, cushion and slate coefficients, and the table properties that set them.
#include <cstdint>

constexpr int32_t PRESET_DEFAULT = -1;
constexpr int32_t PRESET_AMATEUR = 0;
constexpr int32_t PRESET_PRO = 1;
constexpr int32_t PRESET_CHAMP = 2;
constexpr int32_t PRESET_CUSTOM = 3;

constexpr int32_t TABLE_SPEED_SLIDER_MAX = 32767;
constexpr int32_t RAIL_SPEED_SLIDER_MAX = 32767;
constexpr int32_t POCKET_SIZE_SLIDER_MAX = 20479;
constexpr int32_t POCKET_CUT_SLIDER_MAX = 32767;

struct TableProps {
  int32_t preset;
  int32_t tableSpeedSlider;
  int32_t railSpeedSlider;
  int32_t pocketSizeSlider;
  int32_t pocketCutSlider;
};

// Clamps the preset and every slider to the range its dialog allows (values from files and peers).
void ClampTableProps(TableProps* props);

constexpr double GRAVITY = 342.9571;  // ball radii per second squared

struct CushionCoefficients {
  double railCurveScale, railCurveCentre, railCurveSlope, railCurveOffset;
  double cushionRestitutionBase, cushionRestitutionSlope;
  double sideFrictionSameBase, sideFrictionSameSlope;
  double sideFrictionCrossBase, sideFrictionCrossSlope, sideFrictionCrossWeight;
  double sideFrictionCrossCentre, sideFrictionCrossScale;
  double cushionFrictionBase, cushionFrictionSlope;
  double cushionSpinLossBase, cushionSpinLossSlope;
  double slateRestitutionBase, slateRestitutionScale, slateRestitutionRate;
  double slateRestitutionThreshold;
  double slateFrictionBase, slateFrictionScale, slateFrictionRate;
  double slateFrictionThreshold;
  double edgeFrictionAlong, edgeFrictionAcross;
  double vertexRestitution, vertexFriction;
};

void ApplyPhysicsPreset(int32_t preset, double rollingDecelValue, double railSpeedValue);
void SetDefaultPhysics();
void SetAmateurPhysics();
int NearestSpeedPreset();
int SetTableSettingsPreset(int32_t preset);
void ApplyTableSettings();
