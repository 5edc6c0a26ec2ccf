// Placeholder until scene provides it: the renderer keeps its colours.
#include "rules/missing_services.h"

__attribute__((weak)) void SetBallLightModel(int, const float*, int) {}
__attribute__((weak)) void SetCueBallColor(float, float, float) {}
