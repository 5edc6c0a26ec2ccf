#pragma once
// The status panel's bitmaps: descriptors, kept images and their bitmap slots.
#include "display/bmp_image.h"

constexpr int STATUS_BANNER_COUNT = 8;
constexpr int STATUS_BALL_ICON_COUNT = 24;
constexpr int STATUS_SPIN_COUNT = 8;
constexpr int STATUS_SPIN_COUNT_8BIT = 4;
constexpr int STATUS_ICON_BYTES = 364;  // 19 x 19 indices, padded
constexpr uint8_t STATUS_ICON_KEY = 0x20;

// Banner order.
enum StatusBanner {
  BANNER_FOUL,
  BANNER_GAME_OVER,
  BANNER_MATCH_OVER,
  BANNER_MISCALL,
  BANNER_PUSH_OUT,
  BANNER_PUSH_OUT_PASSED,
  BANNER_TURN_PASSED,
  BANNER_ILLEGAL_SHOT,
  BANNER_NONE = -1
};

// Ball icon order: balls 1..15 at 0..14, then these.
constexpr int ICON_PUB_RED = 15;
constexpr int ICON_PUB_YELLOW = 16;
constexpr int ICON_SNOOKER_RED = 17;  // then yellow, green, brown, blue, pink, black

struct StatusBitmap {
  int fromFile;  // 0: the BITMAP resource resourceId; else the file named by label
  int resourceId;
  const char* label;
  BmpImage image;
};

// Built-in 8-bit pictures (palette indices of the shade ramps, 0x20 transparent).
extern const uint8_t* builtinBallIcons[STATUS_BALL_ICON_COUNT];
extern const uint8_t* builtinSpinIcons[STATUS_SPIN_COUNT_8BIT];
void BuildBuiltinIcons();

void StatusFreeBitmaps();
