// Placeholder until foundation provides it: no deferred commands, turns or clock yet.
#include "rules/missing_services.h"

#define BZ_WEAK __attribute__((weak))

BZ_WEAK void DeferMenuCommand(int) {}
BZ_WEAK void IssueMenuCommand(int) {}
BZ_WEAK uint32_t ClockNow() { return 0; }
BZ_WEAK void BeginTurn() {}
BZ_WEAK void ResetCueStick() {}
BZ_WEAK void SelectTableMarkings(int) {}
BZ_WEAK uint8_t resetViewDistanceF = 0;
BZ_WEAK uint8_t pathPreviewF = 0;
BZ_WEAK uint8_t newGameF = 0;
BZ_WEAK int replayState = 0;
BZ_WEAK int16_t playStateWord = 2;
BZ_WEAK int selectedBall = 0;
