#pragma once
#include "scene/object_list.h"  // CUE_LENGTH
// The cue as a straight truncated cone: whether it touches a ball or a table polygon at the
// present aim (CueStickCollides) and the least elevation that clears everything behind the
// cue ball for a stroke (LiftCueToClear). Both services are declared in game_services.h.

constexpr double CUE_TIP_RADIUS = 0.1875;
constexpr double CUE_BUTT_RADIUS = 0.5;
constexpr double CUE_APEX_OFFSET = -30.3984375;  // apex ahead of the tip, toward the ball
constexpr double CUE_INVERSE_LENGTH = 0.019737856592135696;
constexpr double CUE_BALL_CLEARANCE = 1.1;
constexpr double CUE_POLYGON_CLEARANCE = 0.1;
constexpr double CUE_ELEVATION_LIMIT = 1.57079632675;
constexpr double CUE_BALL_LIFT_LIMIT = 1.570796326795;
constexpr double CUE_PARALLEL_LIMIT = 0.0001;
constexpr double CUE_COMPUTER_EXTRA_LENGTH = 20.0;

// The cue placed by PlaceCueStick for the present aim.
struct PlacedCue {
  double axis[3];   // unit, from the tip toward the butt
  double cross[3];  // vertical cross axis w, length cos(elevation)
  double side[3];   // w x axis, length cos(elevation)
  double tip[3];
  double box[3][2];  // side, w and axis ranges of the cue in the cue frame
};

void PlaceCueStick();
