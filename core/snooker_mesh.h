#pragma once
// The snooker table's rounded jaws in the collision mesh.
#include "core/motion.h"

bool RoundJawEdgeNormal(const BallState* state, double* normal, int32_t code);
void RoundJawTangentEdge(const BallState* state, double* edge, int32_t code);
