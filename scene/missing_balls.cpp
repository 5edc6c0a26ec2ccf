// Placeholder until the shaded ball renderer provides it
// Without it no ball texture is read and the light model is not kept.
#include "scene/scene_model.h"

__attribute__((weak)) void ReadBallTextures(const char*) {}
__attribute__((weak)) void SetBallLighting(const float*) {}
