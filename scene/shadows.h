#pragma once
// Ball shadows: a soft 20-triangle fan on the cloth per ball, cut at the cushion line, with the
// parts over a pocket mouth kept on the cloth and the part under the rail lifted onto the rail
// top of the championship table.
#include <cstdint>

constexpr int SHADOW_RIM_POINTS = 20;
constexpr int SHADOW_SLOT_VERTICES = 21;
constexpr int SHADOW_BALL_SLOTS = 23;
constexpr int SHADOW_FIXED_VERTICES = SHADOW_SLOT_VERTICES * SHADOW_BALL_SLOTS;
constexpr int SHADOW_VERTEX_MAX = 8192;
constexpr int SHADOW_PART_MAX = 12;
constexpr int SHADOW_FIRST_SHADE = 96;
constexpr int SHADOW_LEVELS = 15;

extern const int shadowMinLevels[4];

// One piece of a shadow triangle: indices into shadowVertices.
struct ShadowPart {
  int count;
  int vertex[SHADOW_PART_MAX];
};

void BuildBallShadows();
void BuildBallShadow(int slot);
// -1 inside the cushion lines, 0 beyond the rail, else the side 1..6 the shadow reaches.
int ShadowEdgeSide(double x, double z);
// The parts of triangle r of a slot's shadow drawn on the cloth (up to 3); the part under the
// rail is kept in railShadowParts. Returns the number of parts.
int ClipShadowTriangle(int slot, int r, int side, ShadowPart* drawn);
void DrawBallShadow(int slot);
void DrawRailShadow(int slot);
