// Physics presets, table-kind physics and the table-property sliders.
#include "core/physics_presets.h"

#include <cmath>

#include "core/table_kind.h"
#include "core/table_response.h"
#include "core/core_state.h"
#include "core/core_local.h"

namespace {
constexpr double CAROM_ROLLING_FACTOR = 0.65;
// Slider positions are fixed-point fractions: 32768 stands for 1.0, 16384 for one half.
constexpr double SLIDER_SCALE = 32768.0;
constexpr double RAIL_SPEED_MIN = 0.7;
constexpr double RAIL_SPEED_RANGE = 0.2;
// The table-speed slider runs against the deceleration: position 0 gives 5.0 and 16384 gives 5.0 -
// 4.0 * 0.5 = 3.0, so a higher slider lets balls roll further.
constexpr double TABLE_SPEED_TOP = 5.0;
constexpr double TABLE_SPEED_RANGE = 4.0;
constexpr double PRO_RAIL_THRESHOLD = 0.76;
constexpr double CHAMP_RAIL_THRESHOLD = 0.81;

struct PhysicsColumn {
  double rollingDecel, slideFriction, spinDecel;
  double cushionRestitutionBase, sideFrictionSameBase, sideFrictionCrossBase, cushionFrictionBase;
};
constexpr PhysicsColumn DEFAULT_COLUMN = {3.75, 400, 30, 0.8, 0.25, 0.1, 0.1};
constexpr PhysicsColumn AMATEUR_COLUMN = {4.5, 410, 30, 0.72, 0.32, 0.11, 0.1};
constexpr PhysicsColumn PRO_COLUMN = {3.8, 370, 30, 0.8, 0.31, 0.1, 0.09};
constexpr PhysicsColumn CHAMP_COLUMN = {3.1, 300, 30, 0.82, 0.3, 0.09, 0.08};

struct TableSettingsColumn {
  double rollingDecel, railSpeed, sidePocketOpening, sideJawBack, cornerPocketOpening, cornerJawBack;
};
// Rows are indexed directly by preset, so PRESET_AMATEUR to PRESET_CHAMP must stay 0 to 2. The
// first two values of a row repeat rollingDecel and cushionRestitutionBase of the matching physics
// column; change them together.
constexpr TableSettingsColumn TABLE_SETTINGS[3] = {
    {4.5, 0.72, 2.519, 1.9656, 3.2505, 1.1064},
    {3.8, 0.8, 2.241196928804, 1.8923217773438, 2.970720523615, 1.0027902305319},
    {3.1, 0.82, 2.1539376362224, 1.8312255859375, 2.8618225251296, 0.9163871680358},
};

// The values are positional and must follow the member order of CushionCoefficients. ApplyColumn
// replaces four of them with the column's own.
const CushionCoefficients DEFAULT_COEFFICIENTS = {
    2.5, 55.0, 0.05, 4.1, 0.8, 0.008, 0.25, 0.06, 0.1, 0.065, 0.8, 0.7449, 0.01778, 0.1, 0.05,
    0.1, 0.02, 0.4, 0.3, 0.02, 13.1798591, 0.2, 0.15, 0.2, 5.0, 0.05, 0.1, 0.3, 0.2,
};

void DeriveRolling() { tableState.halfRollingDecel = 0.5 * tableState.rollingDecel; }

// Splits slideFriction into two shares that add up to it: 400 gives about 285.7 for slideSpinDecel
// and 114.3 for slideDecel. Call it after every change of slideFriction, since the pair prediction
// reads slideDecel.
void DeriveSliding() {
  tableState.slideSpinDecel = (5.0 / 7.0) * tableState.slideFriction;
  tableState.halfSlideSpinDecel = 0.5 * tableState.slideSpinDecel;
  tableState.slideDecel = (2.0 / 7.0) * tableState.slideFriction;
  tableState.halfSlideDecel = 0.5 * tableState.slideDecel;
}

void DeriveCoefficients() {
  CushionCoefficients& k = tableState.cushionCoefficients;
  const double top = 1.0 / railCurve(300.0);
  k.sideFrictionCrossScale = top * top;
  k.sideFrictionCrossCentre = railCurve(0.0);
  // Solves base + scale * ln(rate * v) = 0 for v, so the rate and the scale must not be zero.
  k.slateRestitutionThreshold = std::exp(-k.slateRestitutionBase / k.slateRestitutionScale) / k.slateRestitutionRate;
  k.slateFrictionThreshold = 1.0 / k.slateFrictionRate;
}

void ApplyColumn(const PhysicsColumn& col, bool caromFactor) {
  tableState.gravity = GRAVITY;
  tableState.halfGravity = 0.5 * tableState.gravity;
  tableState.rollingDecel = col.rollingDecel;
  // On the billiards table the pro column's 3.8 becomes 3.8 * 0.65 = 2.47. This has to come before
  // DeriveRolling, or the halved value would miss the factor.
  if (caromFactor && tableState.tableKind == TABLE_BILLIARDS) tableState.rollingDecel = tableState.rollingDecel * CAROM_ROLLING_FACTOR;
  DeriveRolling();
  tableState.slideFriction = col.slideFriction;
  DeriveSliding();
  tableState.spinDecel = col.spinDecel;
  // Copying the whole struct also overwrites the derived fields, so the column's values and
  // DeriveCoefficients must follow it.
  tableState.cushionCoefficients = DEFAULT_COEFFICIENTS;
  tableState.cushionCoefficients.cushionRestitutionBase = col.cushionRestitutionBase;
  tableState.cushionCoefficients.sideFrictionSameBase = col.sideFrictionSameBase;
  tableState.cushionCoefficients.sideFrictionCrossBase = col.sideFrictionCrossBase;
  tableState.cushionCoefficients.cushionFrictionBase = col.cushionFrictionBase;
  DeriveCoefficients();
}

int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

double ClampDouble(double v, double lo, double hi) {
  if (!(v >= lo)) return lo;  // also catches NaN
  return v > hi ? hi : v;
}

// Cuts the fraction off. The range is tested before the cast because converting an out-of-range
// double to an integer is undefined; NaN fails the first test and gives 0.
int32_t SliderFrom(double value, int32_t max) {
  if (!(value >= 0.0)) return 0;
  if (value > max) return max;
  return static_cast<int32_t>(value);
}
}  // namespace

void ClampTableProps(TableProps* p) {
  // An unknown preset becomes custom, the one preset under which the slider speeds survive
  // ApplyPhysicsPreset.
  if (p->preset < PRESET_DEFAULT || p->preset > PRESET_CUSTOM) p->preset = PRESET_CUSTOM;
  p->tableSpeedSlider = ClampInt(p->tableSpeedSlider, 0, TABLE_SPEED_SLIDER_MAX);
  p->railSpeedSlider = ClampInt(p->railSpeedSlider, 0, RAIL_SPEED_SLIDER_MAX);
  p->pocketSizeSlider = ClampInt(p->pocketSizeSlider, 0, POCKET_SIZE_SLIDER_MAX);
  p->pocketCutSlider = ClampInt(p->pocketCutSlider, 0, POCKET_CUT_SLIDER_MAX);
}

void SetDefaultPhysics() { ApplyColumn(DEFAULT_COLUMN, false); }
void SetAmateurPhysics() { ApplyColumn(AMATEUR_COLUMN, true); }
void SetProPhysics() { ApplyColumn(PRO_COLUMN, true); }
void SetChampPhysics() { ApplyColumn(CHAMP_COLUMN, true); }

int NearestSpeedPreset() {
  if (tableState.railSpeed < PRO_RAIL_THRESHOLD) return PRESET_AMATEUR;
  if (tableState.railSpeed <= CHAMP_RAIL_THRESHOLD) return PRESET_PRO;
  return PRESET_CHAMP;
}

// Takes the column nearest to tableState.railSpeed, not to the argument, for friction and spin,
// then overwrites the rolling deceleration and the cushion restitution. The carom factor applied
// with the column is thereby replaced as well.
void SetCustomPhysics(double rollingDecelValue, double railSpeedValue) {
  switch (NearestSpeedPreset()) {
    case PRESET_AMATEUR: SetAmateurPhysics(); break;
    case PRESET_PRO: SetProPhysics(); break;
    default: SetChampPhysics(); break;
  }
  // The values come from the sliders; keep them in the sliders' range whatever the caller passes.
  tableState.rollingDecel = ClampDouble(rollingDecelValue, TABLE_SPEED_TOP - TABLE_SPEED_RANGE * TABLE_SPEED_SLIDER_MAX / SLIDER_SCALE,
                             TABLE_SPEED_TOP);
  tableState.halfRollingDecel = tableState.rollingDecel / 2;
  tableState.cushionCoefficients.cushionRestitutionBase =
      ClampDouble(railSpeedValue, RAIL_SPEED_MIN, RAIL_SPEED_RANGE * RAIL_SPEED_SLIDER_MAX / SLIDER_SCALE + RAIL_SPEED_MIN);
}

// The two values matter for PRESET_CUSTOM alone; an unknown preset leaves the physics as it is.
void ApplyPhysicsPreset(int32_t preset, double rollingDecelValue, double railSpeedValue) {
  switch (preset) {
    case PRESET_AMATEUR: SetAmateurPhysics(); break;
    case PRESET_PRO: SetProPhysics(); break;
    case PRESET_CHAMP: SetChampPhysics(); break;
    case PRESET_CUSTOM: SetCustomPhysics(rollingDecelValue, railSpeedValue); break;
    case PRESET_DEFAULT: SetDefaultPhysics(); break;
    default: break;
  }
}

// Changes the cloth values only; gravity and the cushion coefficients stay as they were.
void SetTableKindPhysics(int k) {
  if (k == TABLE_SNOOKER) {
    tableState.rollingDecel = 5.0;
    tableState.spinDecel = 18.0;
    tableState.slideFriction = 600.0;
  } else {
    tableState.rollingDecel = 3.75;
    tableState.spinDecel = 30.0;
    tableState.slideFriction = 400.0;
  }
  DeriveRolling();
  DeriveSliding();
}

// The inverse of the slider formulas in ApplyTableSettings, up to truncation: a deceleration of
// 3.8 gives 1.2 * 8192 = 9830.4, stored as 9830, which reads back as about 3.80005. The pocket
// sliders are worked out from the side pocket alone.
int TableSettingsToSliders() {
  const TableDims& g = tableState.tableGeometry;
  tableState.tableProps.tableSpeedSlider = SliderFrom((TABLE_SPEED_TOP - tableState.rollingDecel) * SLIDER_SCALE / TABLE_SPEED_RANGE,
                                           TABLE_SPEED_SLIDER_MAX);
  tableState.tableProps.railSpeedSlider = SliderFrom((tableState.cushionCoefficients.cushionRestitutionBase - RAIL_SPEED_MIN) * SLIDER_SCALE /
                                              RAIL_SPEED_RANGE,
                                          RAIL_SPEED_SLIDER_MAX);
  tableState.tableProps.pocketSizeSlider = SliderFrom((g.sideJawBackBase - g.sideJawBack + 0.2) * SLIDER_SCALE, POCKET_SIZE_SLIDER_MAX);
  const double D = g.sidePocketBase - g.sideJawBackBase;
  // Since sideJawBack + D equals sidePocketBase - h, subtracting the opening leaves D * c, and
  // dividing by D gives the cut. A zero D would divide by zero, so the slider becomes 0.
  tableState.tableProps.pocketCutSlider =
      D != 0.0 ? SliderFrom(((g.sideJawBack + D - g.sidePocketOpening) / D) * SLIDER_SCALE, POCKET_CUT_SLIDER_MAX) : 0;
  return 1;
}

// Returns 0 and changes nothing on snooker and billiards tables. A preset outside the three rows
// keeps the current geometry and speeds but still refreshes the sliders.
int SetTableSettingsPreset(int32_t preset) {
  if (tableState.tableKind == TABLE_SNOOKER || tableState.tableKind == TABLE_BILLIARDS) return 0;
  if (preset >= PRESET_AMATEUR && preset <= PRESET_CHAMP) {
    const TableSettingsColumn& c = TABLE_SETTINGS[preset];
    tableState.rollingDecel = c.rollingDecel;
    DeriveRolling();
    tableState.railSpeed = c.railSpeed;
    tableState.tableGeometry.sidePocketOpening = c.sidePocketOpening;
    tableState.tableGeometry.sideJawBack = c.sideJawBack;
    tableState.tableGeometry.cornerPocketOpening = c.cornerPocketOpening;
    tableState.tableGeometry.cornerJawBack = c.cornerJawBack;
  }
  // Must precede TableSettingsToSliders, which reads the rail speed from this coefficient.
  tableState.cushionCoefficients.cushionRestitutionBase = tableState.railSpeed;
  return TableSettingsToSliders();
}

void ApplyTableSettings() {
  ClampTableProps(&tableState.tableProps);
  tableState.rollingDecel = TABLE_SPEED_TOP - TABLE_SPEED_RANGE * tableState.tableProps.tableSpeedSlider / SLIDER_SCALE;
  DeriveRolling();
  tableState.railSpeed = RAIL_SPEED_RANGE * tableState.tableProps.railSpeedSlider / SLIDER_SCALE + RAIL_SPEED_MIN;
  tableState.cushionCoefficients.cushionRestitutionBase = tableState.railSpeed;
  TableDims& g = tableState.tableGeometry;
  if (tableState.tableKind == TABLE_SNOOKER || tableState.tableKind == TABLE_BILLIARDS) {
    g.sideJawBack = g.sideJawBackBase;
    g.sidePocketOpening = g.sidePocketBase;
    g.cornerJawBack = g.cornerJawBackBase;
    g.cornerPocketOpening = g.cornerPocketBase;
  } else {
    // Slider 0 gives h = -0.2, the largest opening; h reaches 0 near 6554, and higher positions
    // narrow the pockets.
    const double h = tableState.tableProps.pocketSizeSlider / SLIDER_SCALE - 0.2;
    const double c = tableState.tableProps.pocketCutSlider / SLIDER_SCALE;
    const double root2 = std::sqrt(2.0);
    g.sideJawBack = g.sideJawBackBase - h;
    g.sidePocketOpening = g.sidePocketBase - h - (g.sidePocketBase - g.sideJawBackBase) * c;
    g.cornerJawBack = g.cornerJawBackBase - h * root2;
    // With no cut the opening is its base less h * root2; at a full cut of 1.0 it shrinks to
    // cornerJawBack + railWidth.
    g.cornerPocketOpening = g.cornerPocketBase - h * root2 - (g.cornerPocketBase - g.cornerJawBackBase - g.railWidth) * c;
  }
  // Comes last because SetCustomPhysics picks its column by the railSpeed set above. Any other
  // preset replaces the slider's rolling deceleration and restitution with its column's, while
  // railSpeed and the pocket geometry keep the slider values.
  ApplyPhysicsPreset(tableState.tableProps.preset, tableState.rollingDecel, tableState.railSpeed);
}
