// Pending definitions of the scene services: each draws nothing and reports failure until
// the real one lands.
#include "scene/scene.h"

uint8_t eyeMovedF = 0;
double floorDepth = 0;
uint8_t sceneDirtyF = 1;
uint8_t drawBackground = 1;
uint8_t lightedBalls = 1;
uint8_t shadedTable = 1;
int tableColor = 0;
uint8_t showMarkingsF = 1;

int LoadSceneFile(const char*, uint8_t) { return 1; }
void ApplyTableProperties(int, int, int, int, int) {}
void RebuildTableGeometry() {}
void DrawFrame() {}
void DrawFrameNoSwap() {}
void DrawCallShotView(const GfxRect&) {}
int PickBallOrPocket(int, int) { return PICK_NOTHING; }
void ApplyClothColor() {}
void BuildShadeRamps() {}
void SelectBallColorSet(int) {}
void PatchBallPixelFormat(const PixelFormat&) {}
