#pragma once
// A text-metrics stand-in for the status panel: every character of a font has one width and
// every text the font's height, so expected layouts can be worked out by hand.
#include <cstring>

#include "display/status_local.h"
#include "display/display_local.h"

struct FakeFontMetrics {
  int charWidth[SCREEN_FONT_COUNT];
  int height[SCREEN_FONT_COUNT];
};

extern FakeFontMetrics fakeMetrics;

void FakeTextExtent(const char* text, int fontIndex, int* width, int* height);

// Installs the fake with a status font of charWidth x height (the medium font 1 pixel wider
// and 2 taller), loads the panel texts and measures the layout.
void UseFakeMetrics(int charWidth, int height);
