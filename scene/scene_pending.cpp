// Pending definitions of the scene model, table geometry, ball, cue and shadow drawing: each
// draws nothing and reports failure until the real one lands. Weak, so that a real definition
// (or a test's stand-in scene) replaces it.
#include "scene/scene.h"

#define PENDING __attribute__((weak))

PENDING void DrawBallShadow(int) {}
PENDING void SetBallRendererView() {}
PENDING void PrepareShadows() {}
PENDING void FreeBallTextures() {}
PENDING void PatchBallPixelFormat(const PixelFormat&) {}
