#pragma once
// The per-frame object list: 64 cue slices from the cue's far end to its near end with the balls
// on screen inserted by depth, and the cue's frame pose.
#include <cstdint>

struct TableBall;

constexpr int CUE_SLICE_COUNT = 64;
constexpr int OBJECT_LIST_MAX = 86;
constexpr int OBJ_SLICE = 0;
constexpr int OBJ_BALL = 1;
constexpr int OBJ_SLICE_EMITS = 2;
constexpr int OBJ_CROSSING = 6;
constexpr int OBJ_CROSSING_EMITS = 10;
constexpr int OBJ_OVER_RAIL = 16;
constexpr double CUE_LENGTH = 50.6640625;

struct ObjectRecord {
  int32_t kind;
  double depth;
  double camera[3];
  int32_t radius;  // 8.8 fixed point pixels
  int32_t screenX, screenY;
  TableBall* ball;
  double* slicePoint;
  int32_t index;  // ball slot, or -1 (farthest slice) .. -64 (nearest)
};

void TransformCueVertices();
int TestCueOverPocket();
void FindCueRailCrossing();
void CutCueAtSlice(int slice, double depth);
// Depth along the view axis of a world point.
double ViewDepth(const double* p);
