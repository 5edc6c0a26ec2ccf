#pragma once
// Prediction of events of balls in the air.
#include "core/events.h"

constexpr double AIR_NO_EVENT = 1.7976931348623157e308;
constexpr double AIR_AT_ONCE = 2.2250738585072014e-308;

double PredictAirborneEvents(const BallState* states, double limit, int* outBall, EventCode* outCode);
void PrepareAirborneGeometry();
