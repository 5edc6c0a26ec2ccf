#pragma once
// The shot search: its state, the driver's steps and decisions, and the stroke estimation
// that turns a candidate into a first stroke.
#include <cstdint>

#include "opponent/opponent_services.h"

struct CandidateShot;
struct OpponentProfile;

// States of StepShotSearch.
constexpr int SEARCH_STEP_START = 0;
constexpr int SEARCH_STEP_SEARCH = 1;
constexpr int SEARCH_STEP_FINISH = 2;
constexpr int SEARCH_STEP_DONE = 3;
constexpr uint8_t CO_SEARCH_ENDED = 11;
constexpr int SEARCH_GROUP_SIZE = 3;   // cue-ball positions searched before an acceptance stop
constexpr int AIM_SETTLE_TRIES = 5;    // aims per speed try until the cue clears
constexpr double NO_SPEED = 1.7976931348623157e308;  // a stroke the estimators reject
constexpr double MAX_STROKE_SPEED = 450.0;

extern const uint8_t* preSearchBalls;  // the ball table saved on the C.O. stack at the start

// A scored try beats the best so far: a higher positive score, or the same with a lower
// secondary value.
bool IsBetterShot(double score, double secondary);
int AcceptShotLevel(int level, int report);
void SearchPushOutShot();
int CheckResignOrPass();
bool IsSnookerFrameLost();
int ApplyComputerDecision(int result, int pushOutChosen);
int LowestPlanningBall();

// Stroke estimation.
int EstimateStroke(CandidateShot* candidate);  // 1 rejects the candidate
void LoadCandidateStroke(const CandidateShot* candidate);
int CountSpeedTries(CandidateShot* candidate);
// Raises an elevation above 30, 10 and 5 degrees by 2, 1 and 0.3 degrees.
double RaiseClearedElevation(double elevation);
double DrawStartSpeed(double contactSpeed, double travel, double tipY, double b);
double FollowStartSpeed(double contactSpeed, double travel, double tipY, double b);
double StrongFollowStartSpeed(double contactSpeed, double travel, double tipY, double b);
