// Placeholder until game provides it: no replay is ever shown.
#define BZ_WEAK __attribute__((weak))

BZ_WEAK int replayState = 0;
