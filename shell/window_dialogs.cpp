/*
 * Works out the plain values that the dialogs show, without touching a widget. The About texts
 * come from a constant version table, queried by path: the translation is read first because it
 * forms part of the path of each string. The video statistics are turned into text from shared
 * display and simulation state, so a caller on the window thread reads them through the parking
 * helper at the end. The ball lookups map a ball number to its check box id, with pool and snooker
 * sharing fifteen of the boxes.
 */
#include "shell/window_dialogs.h"

#include <cstdio>
#include <cstring>

#include "core/playback.h"
#include "display/ddraw.h"
#include "display/gfx.h"
#include "resources/strings.h"
#include "game/game_loop.h"
#include "display/renderer.h"
#include "shell/thread_messages.h"
#include "shell/window_thread.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"

namespace {

constexpr int STRING_DESKTOP_WINDOW = 84, STRING_FULL_SCREEN = 85;
constexpr int STRING_SINGLE = 86, STRING_DOUBLE = 87, STRING_TRIPLE = 88, STRING_SYSTEM = 89, STRING_VIDEO = 90;
constexpr int STRING_NO_HARDWARE = 58168, STRING_INCOMPATIBLE_HARDWARE = 58169, STRING_COMPATIBLE_HARDWARE = 58170;
constexpr int STRING_USING_D3D = 58172, STRING_NOT_USING_D3D = 58173;

// Printed as two four-digit hex numbers these give "040904b0", the translation part of each string
// path.
constexpr uint16_t LANGUAGE_US_ENGLISH = 0x0409, CODE_PAGE_UNICODE = 0x04B0;

// The program's own version resource.
const VersionResource kVersion = {LANGUAGE_US_ENGLISH,
                                  CODE_PAGE_UNICODE,
                                  {{"ProductName", "Baizeworks Parlor"},
                                   {"ProductVersion", "0.1"},
                                   {"PrivateBuild", ""},
                                   {"SpecialBuild", ""}}};
constexpr const char* kModuleName = "bzparlor.exe";

constexpr const char* kTranslationPath = "\\VarFileInfo\\Translation";
constexpr const char* kStringPrefix = "\\StringFileInfo\\";

// Check boxes of the fifteen numbered pool balls, which the snooker dialog uses for the reds.
constexpr int kFifteenBoxes[15] = {1033, 1036, 1037, 1038, 1039, 1040, 1041, 1042,
                                   1043, 1044, 1049, 1046, 1047, 1048, 1045};
constexpr int kSnookerColourFirst = 1050;  // yellow .. black in 1050..1055
constexpr int SNOOKER_COLOURS = 6;

// A negative `c` means the format takes two numbers, so the format must have three conversions
// exactly when `c` is zero or more. Longer text is cut to the buffer.
std::string Formatted(const char* format, int a, int b, int c = -1) {
  char text[64];
  if (c >= 0) std::snprintf(text, sizeof text, format, a, b, c);
  else std::snprintf(text, sizeof text, format, a, b);
  return text;
}

std::string Number(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

}  // namespace

// The name must match exactly, including case; a null name finds nothing. The result points to a
// constant, so the caller must not free it.
const VersionResource* FindVersionResource(const char* moduleName) {
  return moduleName && std::strcmp(moduleName, kModuleName) == 0 ? &kVersion : nullptr;
}

// For example, "\\StringFileInfo\\040904b0\\ProductVersion" gives "0.1". When 0 is returned,
// `value` is left untouched.
int VersionQueryValue(const VersionResource* resource, const char* path, std::string* value) {
  if (!resource || !path || !value) return 0;
  char translation[16];
  std::snprintf(translation, sizeof translation, "%04x%04x", resource->language, resource->codePage);
  if (std::strcmp(path, kTranslationPath) == 0) {
    *value = translation;
    return 1;
  }
  const size_t prefix = std::strlen(kStringPrefix);
  if (std::strncmp(path, kStringPrefix, prefix) != 0) return 0;
  const char* rest = path + prefix;
  // The eight-character match comes first, so rest[8] is read only when the path is long enough.
  // The hex digits compare in lower case. The name then starts at rest + 9, after the separator.
  if (std::strncmp(rest, translation, 8) != 0 || rest[8] != '\\') return 0;
  for (const VersionString& s : resource->strings) {
    // Table entries without a name are skipped, and a null value is returned as empty text with
    // success.
    if (s.name && std::strcmp(rest + 9, s.name) == 0) {
      *value = s.value ? s.value : "";
      return 1;
    }
  }
  return 0;
}

AboutLines ReadAboutLines(const VersionResource* resource) {
  AboutLines lines;
  std::string translation;
  // Also taken for a null resource, since the query fails on it; the product name is then still
  // filled in.
  if (!VersionQueryValue(resource, kTranslationPath, &translation)) {
    lines.product = "Baizeworks Parlor";
    lines.version = lines.privateBuild = lines.specialBuild = "Unknown version";
    return lines;
  }
  // A name that is not found yields an empty string, because `value` starts empty and the query's
  // result is not checked.
  auto query = [&](const char* name) {
    std::string path = std::string(kStringPrefix) + translation + "\\" + name;
    std::string value;
    VersionQueryValue(resource, path.c_str(), &value);
    return value;
  };
  lines.product = query("ProductName");
  lines.version = "Version: " + query("ProductVersion");
  lines.specialBuild = query("SpecialBuild");
  lines.privateBuild = query("PrivateBuild");
  return lines;
}

VideoStatsLines ReadVideoStatsLines(int windowWidth, int windowHeight) {
  VideoStatsLines l;
  if (displayState.fullScreen) {
    l.mode = LoadStringText(STRING_FULL_SCREEN);
    // A refresh rate of 0 leaves the rate out: 1024, 768 and 75 give "1024x768 75Hz", while 1024,
    // 768 and 0 give "1024x768".
    l.resolution = displayState.fullScreenRefresh ? Formatted("%dx%d %dHz", displayState.fullScreenWidth, displayState.fullScreenHeight, displayState.fullScreenRefresh)
                                     : Formatted("%dx%d", displayState.fullScreenWidth, displayState.fullScreenHeight);
  } else {
    l.mode = LoadStringText(STRING_DESKTOP_WINDOW);
    l.resolution = Formatted("%dx%d", windowWidth, windowHeight);
  }
  // Zero means no string chosen, so a surface mode outside the cases leaves both lines empty.
  int buffering = 0, memory = 0;
  switch (displayState.surfaceMode) {
    case SURFACE_MODE_WINDOW: buffering = STRING_SINGLE; memory = STRING_VIDEO; break;
    case SURFACE_MODE_WINDOW_PLAIN: buffering = STRING_SINGLE; memory = STRING_SYSTEM; break;
    case SURFACE_MODE_DOUBLE: buffering = STRING_DOUBLE; memory = STRING_VIDEO; break;
    case SURFACE_MODE_DOUBLE_SYSTEM: buffering = STRING_DOUBLE; memory = STRING_SYSTEM; break;
    case SURFACE_MODE_TRIPLE: buffering = STRING_TRIPLE; memory = STRING_VIDEO; break;
    default: break;
  }
  // One test covers both ids, as each case sets them together.
  if (buffering) {
    l.buffering = LoadStringText(buffering);
    l.bufferMemory = LoadStringText(memory);
  }
  l.frameRate = Number(simState.framesPerSecond);
  l.bitDepth = Number(displayState.bitsPerPixel);
  // Compatibility counts only once a hardware renderer was found, so that flag is tested first.
  int hardware = !displayState.hardwareRendererFoundF        ? STRING_NO_HARDWARE
                 : displayState.compatibleHardwareFoundF     ? STRING_COMPATIBLE_HARDWARE
                                                : STRING_INCOMPATIBLE_HARDWARE;
  l.hardware = std::string(LoadStringText(displayState.hardware3DF ? STRING_USING_D3D : STRING_NOT_USING_D3D)) + " (" +
               LoadStringText(hardware) + ")";
  return l;
}

int SpotPocketBallCount(int snooker) { return snooker ? SNOOKER_COLOURS + 15 : 15; }

// In pool, ball 1 gives 1033 and ball 15 gives 1045. In snooker, balls 1 to 6 are the colours at
// 1050 to 1055 and the reds follow: ball 7 gives 1033, and ball 21 uses index 21 - 6 - 1 = 14,
// which is 1045.
int SpotPocketControlOfBall(int snooker, int ball) {
  if (ball < 1 || ball > SpotPocketBallCount(snooker)) return 0;
  if (!snooker) return kFifteenBoxes[ball - 1];
  if (ball <= SNOOKER_COLOURS) return kSnookerColourFirst + ball - 1;
  return kFifteenBoxes[ball - SNOOKER_COLOURS - 1];
}

void WithGameThreadParked(void (*fn)()) {
  // Decided once and kept, so the release matches the suspend even if a flag changes while `fn`
  // runs. `fn` runs in either case.
  const bool park = hostState.gameThreadRunning && gameState.gameInitialisedF && !hostState.crossThreadDialogF;
  if (park) SuspendGameThread(1);
  fn();
  if (park) SuspendGameThread(0);
}
