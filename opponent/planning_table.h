#pragma once
// The opponent's flat model of the table: pocket centres and mouth windows, the aim solvers'
// mouth points, the planning copy of the ball positions, distances and the stroke-speed formulas.
//
// Coordinates are (x, z) in ball radii; long cushions at x = +-W, end cushions at z = +-L.
// Pockets 0 (-x,-z), 1 (+x,-z), 2 (-x,+z), 3 (+x,+z), 4 side at -x, 5 side at +x.
// Planning rails: 1 the -x long rail, 2 the +x long rail, 3 the -z end rail, 4 the +z end rail,
// 0 none. A window is an ordered pair of unit directions, window[0] the first edge.
#include "opponent/opponent_services.h"

struct CandidateShot;

constexpr int PLAN_RAIL_NONE = 0;
constexpr int PLAN_RAIL_NEG_X = 1;
constexpr int PLAN_RAIL_POS_X = 2;
constexpr int PLAN_RAIL_NEG_Z = 3;
constexpr int PLAN_RAIL_POS_Z = 4;

constexpr double PLAN_OFF_TABLE = 100.0;  // x (and z) of a ball off the table
constexpr double NO_WINDOW = 1000.0;      // window cosine of "no window"

// Four points of a pocket's mouth: P0 and P1 the mouth edges for a ball centre, P2 and P3 used
// when the ball comes along a rail or sits in the jaws.
struct PocketWindow {
  double p[4][2];
};

// pocketCentres and aiBallPositions are declared in opponent_services.h.

void BuildShotPlanningGeometry();
void BuildSolverPocketMouths();
void LoadPlanningPositions();

double BallPocketDistance(int ball, int pocket);
double BallDistance(int a, int b);
double NearestRailDistance(int ball, int* rail);
double SpeedForDistance(double d);
double CueTravelToContact(const PlannedStroke& stroke, const CandidateShot& candidate);
void SlideStartSpeed(double distance, double endSpeed, double* scaled, double* startSpeed, double factor);
void CueSpeedForSpin(double a, double v, double u, double* cueSpeed, double* tipX, double* tipY);

// Per-pocket tests; point is (x, z).
using PocketUnreachableFn = bool (*)(const double* point);
using AdjustPocketWindowFn = void (*)(const double* point, const PocketWindow& window, double* edgeA,
                                      double* edgeB, int* rail);
extern const PocketUnreachableFn PocketUnreachable[6];
extern const AdjustPocketWindowFn AdjustPocketWindow[6];

// 1 when the ball cannot be played into the pocket; else 0 with the mouth's unit edges as seen
// from the ball (stored by callers as the window {edgeB, edgeA}) and the rail of approach.
int PocketWindowFromBall(int ball, int pocket, double* edgeA, double* edgeB, int* rail);
