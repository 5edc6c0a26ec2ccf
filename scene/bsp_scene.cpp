// The full redraw's scene walk (kept alone in its file so that a test's stand-in scene can take
// its place).
#include "scene/bsp_draw.h"
#include "scene/scene_services.h"

void DrawScene() { DrawSceneWalk(); }
