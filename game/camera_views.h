#pragma once
// Stored camera views and the flights between them: the aim and line-up views of each player,
// the line-up of the aim frame on a ball, target flights, view flights and turn flights.
#include <cstdint>

#include "game/game_services.h"

constexpr double FLIGHT_TIME_SCALE = 0.8;
constexpr double QUICK_FLIGHT_END = 0.25;
constexpr double QUICK_EASE_SCALE = 4.0;
constexpr double TARGET_TOLERANCE = 0.25;
constexpr int CENTRE_TOLERANCE_SHIFT = 3;
constexpr double AXIS_TOLERANCE = 0.001;
constexpr double HALF_TURN = 3.1416;
constexpr double JITTER_STEP = 0.125;

extern const ShotView* flightView;

void LineUpOnBall(int ball);
void LineUpOnFirstBall();
void MeasureViewDistance();
int FlyToAimTarget(int start);
int RunTurnFlight(int start);
// Goal of the next turn flight, as negated axes.
void SetTurnGoal(const double negRight[3], const double negUp[3], const double negForward[3]);
