// Services of the game thread that are not built yet (the preference values the shell hands
// over and the cue clearance). Each does nothing and reports nothing done; each is weak, so the
// real one replaces it.
#include "game/game_services.h"

__attribute__((weak)) uint8_t autoLineup = 0, autoDistance = 0, adversaryView = 0, autoZoom = 0;
__attribute__((weak)) uint8_t strokeSensitivityIndex = 0, rotationSensitivityIndex = 0;

__attribute__((weak)) uint8_t undoRequestedF = 0, rewindUnavailableF = 0, pathPreviewF = 0;

__attribute__((weak)) void LiftCueToClear(PlannedStroke*, double, int) {}
__attribute__((weak)) int CueStickCollides() { return 0; }
