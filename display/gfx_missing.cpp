// Placeholder until game provides it
// Weak stand-ins for the input devices' start and stop: they do nothing and report absence;
// the input code's own definitions replace them at link time.
#include "display/gfx_links.h"

__attribute__((weak)) int InputInit() { return 0; }
__attribute__((weak)) void InputTerm() {}
