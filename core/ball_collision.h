#pragma once
// Ball-ball collisions on the cloth and in the air, and contact groups.
#include "core/motion.h"

void BallContactEvents();
double ResolveBallPair(int ball, int other, BallState* step, MotionSegment* segments);
// Returns the approach speed.
double BallBallCollision(BallState* a, BallState* b);
void ResolveContactGroup();
void FilterNearPairs();
// Returns the normal-velocity difference for the click sound.
double AirborneBallCollision(BallState* a, BallState* b);
double BallBallFriction(double v);
