#pragma once
// Cloth event prediction: a ball's own next event, and contact times of ball pairs.
#include "core/events.h"

struct PairKinematics {
  double vx, vz, ax, az;
};

void PredictBallEvents();
double RollDistanceToTime(double s, double V);
// The rolling tests of one segment, reporting relative times into nextEventTime; the code
// of the best is returned by PredictedEventCode().
void PredictRollingPockets(const MotionSegment* seg);
void PredictRollingJawSegments(const MotionSegment* seg);
void PredictRollingCushions(const MotionSegment* seg);
void PredictRollingJawPoints(const MotionSegment* seg);
EventCode PredictedEventCode();
double FirstContactTime();
// True when motion relative to a target point (position p, velocity v, acceleration a) keeps
// the distance so far above the radius (squared r2) over [-1e-6, contactLimit + 1e-3] that the
// searches of FirstContactTime cannot report a time below contactLimit: each such report needs
// the distance quartic within a few 1e-7 of its slope, or at most zero, in that window. The
// bound takes the straight-line reach over the window with generous room for rounding.
bool ContactClearWithin(double px, double pz, double vx, double vz, double ax, double az, double r2);
double ContactSearchFromStart();
double ContactSearchFromInflection();

void PredictPairEvents();
void ComputePairKinematics();
void PredictRollingPairs(const BallState* state, int ball);
void PredictSlidingPairs(const BallState* state, int ball);
