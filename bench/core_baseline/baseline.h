#pragma once
// The frozen copy of the core's event loop, in its own namespace. It works on the core's shared
// records (the ring, the segments, the prediction caches, the event list) and calls the live
// core for everything it does not copy (cue strike, table responses, airborne predictions,
// sounds); the work values of its own predictors are its own. Its calls to its own functions are
// qualified: arguments of the shared record types would also find the live ones.
#include "core/core.h"

namespace core_baseline {

// motion
void LoadMotionSegment(const BallState* state, MotionSegment* segment);
void UpdateSlipVector(MotionSegment* segment);
void ClassifyMotion(BallState* state);
void StopBall(BallState* state);
void SpinInPlace(BallState* state);
void AdvanceAllBalls();

// events
void ReloadSegment(const BallState* state, MotionSegment* segment);
void CopyTableToQueue(double strokeSpeed);
void ResetEventPredictions();
void SelectEarliestEvents();
void FindNextEvent();
void InvalidateBallPredictions(int ball);
void InvalidateEventBalls();
void ForgetHandledPairsOfEventBalls();
void ProcessEvents();
int AppendFinalState();
void DropOffTable(BallState* state, MotionSegment* segment);
double DropIntoPocket(BallState* state, MotionSegment* segment);
void DispatchTableEvent(BallState* nextStep, MotionSegment* segments, const EventPair& pair);

// single-ball predictions
extern int predictBall;
extern double contactQuartic[5];
extern double contactLimit;
extern double contactTime;
extern int jawTouchF;
void PredictBallEvents();
double RollDistanceToTime(double s, double V);
void PredictRollingPockets(const MotionSegment* seg);
void PredictRollingJawSegments(const MotionSegment* seg);
void PredictRollingCushions(const MotionSegment* seg);
void PredictRollingJawPoints(const MotionSegment* seg);
EventCode PredictedEventCode();
double FirstContactTime();
double ContactSearchFromStart();
double ContactSearchFromInflection();

// pair predictions
extern PairKinematics pairKinematics[BALL_SLOTS];
void PredictPairEvents();
void ComputePairKinematics();
void PredictRollingPairs(const BallState* state, int ball);
void PredictSlidingPairs(const BallState* state, int ball);

// ball-ball collisions
void BallContactEvents();
double ResolveBallPair(int ball, int other, BallState* step, MotionSegment* segments);
double BallBallCollision(BallState* a, BallState* b);
void ResolveContactGroup();
void FilterNearPairs();
double AirborneBallCollision(BallState* a, BallState* b);
double BallBallFriction(double v);

}  // namespace core_baseline
