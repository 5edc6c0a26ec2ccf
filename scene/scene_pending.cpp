// Pending definitions of the shaded ball renderer and the shadows: each draws nothing and
// reports failure until the real one lands. Weak, so that a real definition replaces it.
#include "scene/scene.h"

#define PENDING __attribute__((weak))

PENDING int ReadBallTextures(const char*) { return 0; }
PENDING void FreeBallTextures() {}
PENDING void SetBallLightModel(int, const float*, int) {}
PENDING void SetCueBallColor(float, float, float) {}
PENDING void SetBallLighting(const float*) {}
PENDING void SetBallRendererView() {}
PENDING void PatchBallPixelFormat(const PixelFormat&) {}
PENDING void BuildBallShadows() {}
PENDING void DrawBallShadow(int) {}
PENDING void DrawRailShadow(int) {}
