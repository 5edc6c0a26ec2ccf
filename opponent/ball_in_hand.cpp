// Ball-in-hand placement: the cue-ball spots proposed to the search.
#include "opponent/ball_in_hand.h"

#include "core/table_kind.h"

double ballInHandSpots[BALL_IN_HAND_SPOT_CAPACITY][2];
int ballInHandSpotCount = 0;
int comboSpotCount = 0;
double presetCueSpots[PRESET_CUE_SPOT_COUNT][2];

namespace {
constexpr double HALF_ROOT_TWO = 0.707106781;
}  // namespace

void ComputePresetCueSpots() {
  const double w = tableGeometry.tableHalfWidth;
  const double h = -tableGeometry.tableHalfLength / 2.0;
  const double d = HALF_ROOT_TWO * w / 3.0;
  const double spots[PRESET_CUE_SPOT_COUNT][2] = {
      {0.0, h},           {w / 3.0, h},          {-w / 3.0, h},         {0.0, h - w / 6.0},
      {0.0, h - w / 3.0}, {w / 6.0, h},          {-w / 6.0, h},         {w / 6.0, h - w / 4.0},
      {-w / 6.0, h - w / 4.0}, {d, h - d},       {-d, h - d}};
  for (int i = 0; i < PRESET_CUE_SPOT_COUNT; ++i) {
    presetCueSpots[i][0] = spots[i][0];
    presetCueSpots[i][1] = spots[i][1];
  }
}
