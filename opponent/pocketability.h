#pragma once
// Windows of directions in the table plane: which pockets each ball can be played into, how the
// balls in the way narrow a window, the ghost-ball construction that turns an object ball's
// window into the striker's, and the two- and three-ball pot geometries. All of it runs on
// aiBallPositions; windows are double[2][2] (first edge, second edge).
#include <cstdint>

#include "opponent/planning_table.h"

// The result record of the pot geometries and of the bank geometry.
struct PotGeometry {
  int32_t firstBall;      // the ball the cue ball strikes (the potted ball of a pot or bank)
  int32_t secondBall;     // potted by a combination or billiard, glanced off in a carom
  int32_t followingBall;  // set by the assessment
  int32_t pocket;
  int32_t rail;           // -1 caroms and billiards; the bank rail
  double windowCosine;    // Dot2 of the cue window's edges; lower is wider, 1000.0 none
  double cutCosine;
  double secondCosine;    // combination: second cut; -1.0 caroms and billiards
  double bisector[2];     // normalised bisector of the cue window
  double objectDir[2];    // the potted ball's required travel direction (a carom's: the first
                          // ball's; a billiard's: the cue ball's after the glance)
  double contactPoint[2]; // carom / billiard / bank point
  double cueSecondEdge[2];
  double cueFirstEdge[2];
  double auxWindow[2][2]; // carom: object window towards the point; billiard: aim offsets
};

constexpr int BLOCKER_CAPACITY = 21;

// First and second tangent of r (from one ball centre to another): the two directions along
// which the first ball just touches the second.
void FirstTangent(const double* r, double* out);
void SecondTangent(const double* r, double* out);

int ClearPathWindow(int ball, int target, double* edgeA, double* edgeB);
using MirroredClearPathFn = int (*)(int ball, int target, double* edgeA, double* edgeB);
extern const MirroredClearPathFn MirroredClearPath[4];  // rails 1..4 at index 0..3

int GhostWindow(int striker, int object, const double window[2][2], double* edge1, double* edge2,
                double* objectDir);
void ClampGhost(int object, double* ghost1, double* ghost2);
int TangentWindow(int ball, int target, double* firstEdge, double* secondEdge);
int OffsetTangentWindow(int ball, int target, double offset, double radius, double window[2][2]);
double TravelToCushion(int ball, const double* dir);
double TravelToObstacle(int ball, const double* dir);
void ContactPointAlong(int mover, int target, const double* direction, double* point);
void StruckBallDirection(int mover, int target, const double window[2][2], double* u);

void BuildPocketMasks();
// While on (a search runs, the table stays as it is), BuildPocketMasks skips a rebuild from the
// positions the masks were last built from. Whoever writes the masks or windows other than
// through PocketMaskForBall (a restore from the C.O. stack) calls ForgetPocketMasks.
void KeepPocketMasksWhileUnmoved(bool on);
void ForgetPocketMasks();
void PocketMaskForBall(int ball, double windows[6][2][2]);
int PocketWindowClear(int ball, int rail, double* edgeA, double* edgeB);
int RankDirectPots(int ball, PotGeometry* best, PotGeometry* second);
// worseFrom: a caller that keeps only windows below this cosine lets pockets that cannot
// come out below it be passed over unworked (the plan then holds only those that can).
double CombinationGeometry(int first, int second, PotGeometry* plan, double worseFrom = NO_WINDOW);
double CaromGeometry(int first, int second, PotGeometry* plan, double worseFrom = NO_WINDOW);
double BilliardGeometry(int first, int second, PotGeometry* plan, double worseFrom = NO_WINDOW);
// From the (mirrored) cue ball; rail is the planning rail 1..4 of the cushion's mirror.
int KickPotWindow(int ball, const double window[2][2], double window2[2][2], const double* cueToBall,
                  double* cutCosine, int rail);
