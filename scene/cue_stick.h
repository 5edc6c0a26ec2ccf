#pragma once
// The cue stick: its model and materials, its split at a crossed rail or pocket into piece lists,
// the depth cuts between balls, and the drawing of each piece.
#include <cstdint>

constexpr int CUE_VERTEX_COUNT = 30;
constexpr int CUE_POLYGON_COUNT = 26;
constexpr int CUE_PIECE_LISTS = 9;

extern const double cueModelVertices[CUE_VERTEX_COUNT][3];

void ResetCuePieces();
void SplitCueAtRail(int axis, double inner, double outer);
void SplitCueAtPocket(int axis, double inner);
void MoveCrossingToRailEdge(double* out, const double* point, const double* axis);
void ResetCueCuts();
void AddCueCut(double depth, const double* normal, double offset);
void DrawCueSlice();
void DrawCueCrossing();
void DrawCueOverRail();
void DrawCuePocketPiece(int section);
void DrawCueAtBallNode();
void DrawCueAtCueNode();
void DrawCuePiece(int32_t list);
// The cue's pieces above the rail tops beyond the rails, when the cue node drew them ahead of the
// section pass, drawn again after a rail top's wood: the flat wood lies below them and must not
// cover them (eyes above the rail tops). Called with display-list recording suspended: the
// section pass is drawn live in every frame.
void RedrawCueAboveRailTops();
// Polygons in a piece list (tests).
int CuePieceCount(int list);
