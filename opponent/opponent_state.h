#pragma once

#include <cstdint>

#include "opponent/search.h"
#include "opponent/opponent_services.h"
#include "opponent/co_stack.h"
#include "opponent/candidates.h"
#include "opponent/assess.h"
#include "opponent/aim_solver.h"
#include "opponent/planning_table.h"
#include "opponent/pocketability.h"
#include "opponent/clusters.h"
#include "opponent/leave.h"
#include "opponent/simulate.h"
#include "opponent/ball_in_hand.h"

// The computer's shot search: its step, stack, candidates, scores and the roster. Written by the
// game thread only (the search runs there); never read by the window thread.
struct OpponentState {
  int coSearchRunningF = 0;
  int coDecisionPendingF = 0;
  int coSearchStep = SEARCH_STEP_START;
  OpponentProfile* currentProfile = nullptr;
  int savedOpponent = 0;
  uint32_t savedRandomState = 0;
  double bestScore = 0.0;
  double bestSecondary = NO_SECONDARY;
  PlannedStroke bestStroke = {};
  CandidateShot bestCandidate = {};
  double bestMakeChance = 0.0;
  CandidateShot chosenCandidate = {};
  int coGroupLeft = 0;
  int coLevel = 0;
  int coSpeedTriesLeft = 0;

  PlannedStroke plannedStroke = {};
  uint8_t coSearchState = CO_SEARCH_IDLE;
  int coPositionsLeft = 0;
  int coCandidatesLeft = 0;
  // The opponent's working ball positions (x, z); a ball off the table is (100, 100).
  double aiBallPositions[23][2] = {};
  OpponentProfile* opponents = nullptr;
  int opponentCount = 0;
  // Planning geometry, rebuilt by every table rebuild.
  double pocketCentres[6][2] = {};
  double dSpots[D_SPOT_COUNT][2]{};

  uint8_t* coStack = nullptr;  // the buffer, allocated with the game's work buffers
  uint8_t* coStackTop = nullptr;  // current top; null until the first search sets it
  uint8_t* coStackBase = nullptr;  // the top when the current search started
  int coStackDeepest = 0;  // deepest use in bytes since start-up
  uint8_t coStackFaultF = 0;  // a push or pop was refused since the last ResetSearchStack

  // The option word the generators read. GenerateCandidateShots loads it from the current
  // profile's class word for the length of one call; a generator called on its own reads it as
  // it stands.
  uint32_t coOptionWord = 0;
  CandidateShot* candidateShots = nullptr;  // candidateShots points into the game's work buffer, which the game allocates and frees.
  // The record to fill next and the records of the current level; the search resets both to the
  // start of the array and 0 before every call of GenerateCandidateShots.
  CandidateShot* nextCandidate = nullptr;
  int candidateCount = 0;
  // Cluster marks of the current cue-ball position (MarkClusters), one byte per ball.
  uint8_t clusterMarks[23]{};
  // The index (0-based, in spot-list order) of the cue-ball position being searched; the search
  // sets it before the levels of each position.
  int candidateSpotIndex = 0;
  // 8-ball: the group of the shooter chosen at level 0 (bit b for ball b).
  uint32_t eightBallGroupMask = 0;
  BallPocketChoice ballPocketChoices[BALL_POCKET_CHOICE_CAPACITY]{};
  int ballPocketChoiceCount = 0;
  // The zone flags (BallZoneFlags) and the count of balls beside the rack area that the step
  // machine took at level 0 for the current cue-ball position; the straight-pool assessor reads them.
  uint8_t levelZoneFlags[23]{};
  int levelBesideRackCount = 0;

  // The candidate being judged: the search's cursor.
  CandidateShot* currentCandidate = nullptr;
  double assessScore = 0.0;  // higher wins; 0 or below is never kept
  double assessSecondary = NO_SECONDARY;  // tie-breaker: lower wins
  int8_t assessOutcome = 0;  // the SimOutcome handed to the assessment
  double leaveFactor = 0.0;  // quality of what the shot leaves
  double makeChance = 0.0;  // estimated chance of making the shot as planned
  double lastWindowCosine = NO_SECONDARY;  // window cosine of the last EstimateMakeChance
  int32_t ballsNeededShooter = 0;
  int32_t ballsNeededOpponent = 0;
};
extern OpponentState opponentState;

// The shot planner's table model and working values: pocket windows, aim solutions, trial-shot
// outcomes. Written and read by the game thread only.
struct PlanState {
  MotionSegment solverPath[SOLVER_PATH_SEGMENTS] = {};
  int solverPathCount = 0;  // segments predicted by the last PredictCueBallPath
  BallState solverState = {};
  BallState solverContactState = {};
  double solverTarget[2] = {};
  double solverObject[2] = {};
  double solverObjectDir[2] = {};
  double solverGhost[2] = {};
  double solverAim[2] = {0.0, 1.0};  // (sin, cos) of the rotation found so far
  double solverTolerance = 0.0;
  double solverTargetDistance = 0.0;
  uint8_t solverAirborneF = 0;
  int solverShotType = 0;
  double solverThrowDir[2] = {};
  double solverStart[2] = {};  // the cue ball's start C0
  // The bank and kick planners' state.
  double bankPoint[2] = {};
  int bankRail = 0;
  double bankNormal[3] = {};
  int bankPocket = 0;
  double kickGhost[2] = {};
  double bankCorrection = 0.0;

  double railDirections[6][2] = {};
  double cornerJawConstant = 0.0;
  double sideJawConstant = 0.0;
  double cornerMouthOffset = 0.0;  // c
  double sideMouthHalfWidth = 0.0;  // s
  double jawTrim = 0.0;  // b
  PocketWindow pocketWindows[6] = {};
  double cornerWindowWidth = 0.0;
  double solverPocketMouths[6][2][2] = {};

  // Bit k set: pocket k is closed to the ball for a direct pot; 63 all closed.
  uint8_t pocketBlockMask[23] = {};
  // The open window from each ball into each pocket: (edge towards P0, edge towards P1).
  double ballPocketWindows[23][6][2][2] = {};
  uint8_t collectBlockersF = 0;
  uint8_t blockers[BLOCKER_CAPACITY] = {};
  int blockerCount = 0;

  // Kick geometry: the second cushion, set by the caller, and the contact points of the last kick.
  int kickSecondRail = 0;
  double kickPoint1[2] = {};
  double kickPoint2[2] = {};
  double kickPoint3[2] = {};
  // The ball that made the last corridor test fail.
  int corridorBlocker = 0;

  // State of the positions after the simulated shot, refreshed by the assessors.
  uint8_t clusterMarksAfter[23] = {};
  uint8_t zoneFlagsAfter[23] = {};
  int besideRackCountAfter = 0;
  // Object balls on the table that the last next-pot search walked.
  int32_t nextShotBallCount = 0;
  // The object balls the side at the table after the shot may play (8-ball).
  uint32_t eightBallTargetMask = 0;

  SimBallRecord simBalls[SIM_BALLS]{};
  double simPaths[SIM_BALLS][SIM_PATH_POINTS][2]{};
  int32_t simPathCounts[SIM_BALLS]{};
  uint32_t simPocketedMask = 0;
  int8_t simPocketOfBall[SIM_BALLS]{};
  int8_t simFirstBall = 0;  // first ball the cue ball touched; 0 none
  uint8_t simNextBall = 0;  // the ball the cue ball touched next; 0 none
  uint8_t simCueBackToFirstF = 0;
  uint8_t simRailAfterContactF = 0;
  int simOffTableF = 0;
  double simCueRailCosine = 0.0;
  int simTargetPocketedF = 0;
  double simTargetSpeed = 0.0;

  double ballInHandSpots[BALL_IN_HAND_SPOT_CAPACITY][2]{};  // (x, z), ball radii
  int ballInHandSpotCount = 0;  // 1 to 64 after a build
  // 9-ball family: the leading spots made for the combination onto the money ball.
  int comboSpotCount = 0;
  double presetCueSpots[PRESET_CUE_SPOT_COUNT][2]{};  // behind the head string
};
extern PlanState planState;

// Inline helpers of opponent/planning_table.h that read the state, defined after it.
inline bool PlanningBallOffTable(int ball) { return opponentState.aiBallPositions[ball][0] == PLAN_OFF_TABLE; }
