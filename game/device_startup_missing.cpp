// Placeholder until game provides it
// Weak stand-ins for the play code's resets; the play-state code's definitions replace them.
void ResetAimPoint() __attribute__((weak));
void ResetPlayFlags() __attribute__((weak));
void ResetAimPoint() {}
void ResetPlayFlags() {}
