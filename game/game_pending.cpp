// Services of the game thread that are not built yet (the cue clearance). Each does nothing
// and reports nothing done; each is weak, so the real one replaces it.
#include "game/game_services.h"

__attribute__((weak)) void LiftCueToClear(PlannedStroke*, double, int) {}
__attribute__((weak)) int CueStickCollides() { return 0; }
