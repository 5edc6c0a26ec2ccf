#pragma once
// Services of the scene model, table geometry, ball, cue and shadow drawing that the frame
// composition and the other subsystems call.
#include <cstdint>

#include "opponent/opponent_services.h"
#include "scene/ball_shader.h"
#include "scene/shadows.h"

// BuildSpotMarks fills the opponent's dSpots (declared in opponent_services.h).
void BuildSpotMarks();

int LoadSceneFile(const char* path, uint8_t reloadTextures);
void ApplyTableProperties(int preset, int tableSpeed, int railSpeed, int pocketSize, int pocketCut);
void DrawScene();
void SetBallDrawMode(int shaded);
void InitCueModel();
void SetCueMaterials(int bitsPerPixel);
void Init3DModels();
