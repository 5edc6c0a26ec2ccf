#pragma once
// The diagnostic log. It changes no behaviour: whether lines are written or not, the program
// does the same. Lines go to standard error when BZ_DEBUG_LOG is set in the environment
// (to the highest level shown: 0, 1, 2 or 4), else nowhere.
#include <cstdint>

void DebugLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The text of a display result code, for log lines. Known codes give fixed texts; any other
// code is formatted into one shared buffer as "Unknown DX error code = %x".
const char* DDErrorText(int32_t result);
