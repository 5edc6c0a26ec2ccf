/*
 * Swaps the status panel's text measuring for a table of fixed widths and heights, which
 * UseFakeMetrics fills.
 */
#include "status_fake.h"

FakeFontMetrics fakeMetrics = {};

void FakeTextExtent(const char* text, int fontIndex, int* width, int* height) {
  const int f = fontIndex >= 0 && fontIndex < SCREEN_FONT_COUNT ? fontIndex : 0;
  *width = int(std::strlen(text)) * fakeMetrics.charWidth[f];
  *height = fakeMetrics.height[f];
}

void UseFakeMetrics(int charWidth, int height) {
  fakeMetrics = {{charWidth, charWidth + 1, charWidth + 3, charWidth, charWidth},
                 {height, height + 2, height + 6, height, height}};
  // Set before StatusLoadTexts, which measures the layout through this pointer.
  statusTextExtent = FakeTextExtent;
  StatusLoadTexts();
}
