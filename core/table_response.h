#pragma once
// Cushion, jaw, pocket, slate and mesh responses.
#include "core/events.h"

// Cushion frame rebound for a wall whose unit normal N points toward the ball; returns the
// normal impulse for the rail sound. The caller classifies.
// The opponent passes two further arguments as 0; they change nothing.
double CushionRebound(BallState* state, const double* N, int unusedA = 0, int unusedB = 0);
void PocketEvents();
void CushionEvents();
void JawSegmentEvents();
void JawPointEvents();
double CushionHit(EventCode code, BallState* state, MotionSegment* segment);
void ClassifyAfterContact(BallState* state);
// Returns the vertical arrival speed for the landing sound.
double BounceOnSlate(BallState* state);
// Each returns the impact value for the rail sound.
double CushionNoseResponse(BallState* state, const double* edge);
double MeshFaceResponse(BallState* state, const double* normal, EventCode code);
double MeshEdgeResponse(BallState* state, const double* edge, EventCode code);
double MeshVertexResponse(BallState* state, const double* vertex, EventCode code);
// After a mesh response: an airborne ball that would still close on the element it met (the
// snooker jaws respond to a rounded stand-in) gets the minimum leave speed along `away`, the
// unit direction from the element to its centre, so that it does not meet it again at once.
void KeepLeavingMesh(BallState* state, const double* away);

double SlateRestitution(double x);
double SupportFactor(double x);
