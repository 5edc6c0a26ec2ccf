// Placeholder until foundation provides it: no deferred commands, turns or clock yet.
#include "rules/missing_services.h"

#define BZ_WEAK __attribute__((weak))

BZ_WEAK void DeferMenuCommand(int) {}
BZ_WEAK uint8_t newGameF = 0;
BZ_WEAK double cameraRotation[3] = {0, 0, 0};
BZ_WEAK void ApplyCameraRotation() {}
BZ_WEAK int SlideCueBallToSpot(int) { return 1; }
BZ_WEAK uint8_t kibitzShotF = 0;
