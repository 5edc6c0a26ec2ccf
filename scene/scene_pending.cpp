// Pending definitions of the scene model, table geometry, ball, cue and shadow drawing: each
// draws nothing and reports failure until the real one lands. Weak, so that a real definition
// (or a test's stand-in scene) replaces it.
#include "scene/scene.h"

#define PENDING __attribute__((weak))

PENDING void DrawScene() {}
PENDING void DrawTableSectionPass() {}
PENDING void DrawVisibleBalls() {}
PENDING void DrawBallShadow(int) {}
PENDING void DrawGouraudPolygonAt(const double*, const double (*)[3], int, const int32_t (*)[3]) {}
PENDING void SetBallRendererView() {}
PENDING void SetBallDrawMode(int) {}
PENDING void BuildObjectList() {}
PENDING void SortObjectList() {}
PENDING void PrepareShadows() {}
PENDING void UpdateCueFrameGeometry() {}
PENDING void InitCueModel() {}
PENDING void SetCueMaterials(int) {}
PENDING void Init3DModels() {}
PENDING void FreeBallTextures() {}
PENDING void PatchBallPixelFormat(const PixelFormat&) {}
PENDING void SetOverlayOrigin(const double*) {}
PENDING void DrawOverlayLine(const double*, const double*, uint32_t) {}
