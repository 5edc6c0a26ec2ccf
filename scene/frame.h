#pragma once
// Frame composition: one frame of the 3D view, drawn in full while recording or replayed with
// the moving parts live; the call-shot picture; the palette's ball shading ramps and cloth.
#include <cstdint>

#include "display/ddraw.h"

// Display-list work buffer layout (bytes).
constexpr int DISPLAY_LIST_BUFFER_BYTES = 786432;
constexpr int SHADOW_SLOT_BYTES = 4096;
constexpr int BALL_LIST_OFFSET = 0x17000;
constexpr int BALL_LIST_BYTES = 2048;
constexpr int SCENE_LIST_OFFSET = 0x22800;

constexpr int BALL_RAMP_COUNT = 9;
constexpr int BALL_RAMP_FIRST = 96;
constexpr int PICK_NOTHING = -1;
constexpr int PICK_FIRST_POCKET = 23;

extern const uint8_t (*ballColorSet)[3];

void DrawFrame();
void DrawFrameNoSwap();
void DrawCallShotView(const GfxRect& picture);
int PickBallOrPocket(int x, int y);
void BuildShadeRamps();
void ApplyClothColor();
