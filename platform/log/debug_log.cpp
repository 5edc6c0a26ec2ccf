/*
 * Filters printf-style diagnostic lines by a level limit taken from the environment and writes
 * them to standard error one at a time, and turns display result codes into text for such lines.
 */
#include "platform/log/debug_log.h"

#include "platform/ddraw/ddraw_device.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// The highest level written, from BZ_DEBUG_LOG; -1 writes nothing.
int LogLevelLimit() {
  // Computed on the first call and kept, so a later change of the variable has no effect.
  static const int limit = [] {
    const char* v = std::getenv("BZ_DEBUG_LOG");
    // Unset and empty must be caught here: an empty text has no digits and would otherwise give 4
    // below.
    if (!v || !*v) return -1;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    // "2" gives 2 and "2x" also 2, while "yes" or "-3" gives 4.
    return (end == v || n < 0) ? 4 : static_cast<int>(n);
  }();
  return limit;
}

std::mutex logMutex;

struct ErrorText {
  int32_t code;
  const char* text;
};

// Texts of our display layer's result codes (platform/ddraw).
const ErrorText kErrorTexts[] = {
    {DD_OK, "No error."},
    {DDERR_GENERIC, "Generic failure."},
    {DDERR_INVALIDPARAMS, "One or more of the parameters passed to the function are incorrect."},
    {DDERR_OUTOFMEMORY, "Not enough memory to perform the operation."},
    {DDERR_OUTOFVIDEOMEMORY, "Not enough display memory to perform the operation."},
    {DDERR_SURFACELOST, "The surface's memory was lost and must be restored."},
    {DDERR_WASSTILLDRAWING, "The surface is still busy with a previous operation."},
    {DDERR_NOTLOCKED, "The surface is not locked."},
    {DDERR_SURFACEBUSY, "The surface is locked by another operation."},
    {DDERR_NOTFOUND, "The requested item was not found."},
    {DDERR_UNSUPPORTED, "Action not supported."},
    {DDERR_NOEXCLUSIVEMODE, "The operation needs exclusive full-screen mode."},
    {DDERR_INVALIDMODE, "The display mode is not supported."},
    {DDERR_DCALREADYCREATED, "A device context already exists for this surface."},
    {DDERR_NODC, "No device context exists for this surface."},
    {DDERR_INVALIDRECT, "The rectangle is invalid."},
    {DDERR_NOPALETTE, "No palette is attached to the surface."},
    {DDERR_NOTFLIPPABLE, "The surface is not part of a flipping chain."},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "A primary surface already exists."},
    {DDERR_NOCLIPPERATTACHED, "No clipper is attached to the surface."},
    {DDERR_CANTCREATEDC, "A device context cannot be created for this surface."},
};

}  // namespace

void DebugLog(int level, const char* format, ...) {
  int limit = LogLevelLimit();
  // With limit 2, level 2 is written and level 4 dropped. The separate test for a negative limit
  // keeps a negative level silent too when logging is off.
  if (limit < 0 || level > limit || !format) return;
  // Held until the newline is out, so that lines of different threads do not mix.
  std::lock_guard<std::mutex> lock(logMutex);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

const char* DDErrorText(int32_t result) {
  for (const ErrorText& e : kErrorTexts)
    if (e.code == result) return e.text;
  // The next unknown code overwrites this text. The longest result takes 33 bytes: 24 of prefix, 8
  // hex digits and the terminator.
  static char unknown[48];
  std::snprintf(unknown, sizeof(unknown), "Unknown DX error code = %x", static_cast<unsigned>(result));
  return unknown;
}
