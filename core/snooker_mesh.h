#pragma once
// The snooker table's rounded jaws in the collision mesh.
#include "core/motion.h"

void BuildSnookerMeshTemplates();
void RoundJawPoint(const double* p, const double* centre, double r, double* out);
bool RoundJawEdgeNormal(const BallState* state, double* normal, int32_t code);
void RoundJawFaceNormal(const BallState* state, const double* face, double* normal, int32_t code);
void RoundJawTangentEdge(const BallState* state, double* edge, int32_t code);
