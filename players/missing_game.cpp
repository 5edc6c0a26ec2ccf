// Placeholder until game provides it: no replay, no preview, no camera to keep.
#include "players/missing_services.h"

#define BZ_WEAK __attribute__((weak))

BZ_WEAK uint8_t replayState = 0;
BZ_WEAK uint8_t pathPreviewF = 0;
BZ_WEAK uint8_t redrawF = 0;
BZ_WEAK uint8_t computerViewSetF = 0;
BZ_WEAK double hitForce = 0.0;
BZ_WEAK int selectedBall = 0;
BZ_WEAK int16_t modeStateWord = 0;
BZ_WEAK int16_t playStateWord = 0;
BZ_WEAK void SaveAimView() {}
BZ_WEAK void SelectTableMarkings(int) {}
