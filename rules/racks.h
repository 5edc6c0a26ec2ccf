#pragma once
// Racks and spotting: the starting layout of every game type, racking with its shuffle and
// jitter, the straight-pool re-racks, the cue ball's return to the kitchen and spotting.
#include <cstdint>

// One layout: (x, z) per ball slot; x = 100.0 leaves the ball off the table.
struct RackLayout {
  double pos[23][2];
};

constexpr int RACK_LAYOUT_COUNT = 22;  // one per game type 0..20, entry 21 for 8-ball
constexpr int RACK_EIGHT_BALL = 21;
constexpr double RACK_OFF_TABLE = 100.0;

// Fills every layout from the current table dimensions; called on every table-kind change.
void BuildRackLayouts();
// rackType picks the layout and shuffle list (normally gameType); keep 1 keeps flag 0x40.
void RackBalls(int rackType, int keep);

void SpotBall(int ball);
void SpotPocketedBalls();
void PutCueBallInKitchen();
int IsLowestBallBehindHeadString();
void PlayRackSound();

// Snooker: (x, z) lies in the D. The kitchen spot lies exactly on the arc, so the test allows
// D_TOLERANCE for rounding.
constexpr double D_TOLERANCE = 1.0 / 65536.0;
int IsPointInD(double x, double z);

