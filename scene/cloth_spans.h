#pragma once
// Shaded cloth: the playing surface filled span by span, darkening with the distance from the
// table's centre, dithered into 15- or 16-bit pixels.
#include <cstdint>

struct PixelFormat;

constexpr int CLOTH_RAMP_ENTRIES = 90;
constexpr int CLOTH_STEP_LIMIT = 728;
constexpr int CLOTH_STEP_DEFAULT = 437;

void BuildClothRamp(const PixelFormat& format, uint8_t red, uint8_t green, uint8_t blue, int step);
float SetClothShadeScale(int large);
void ShadeClothSpans(const int32_t* spans, int32_t firstRow, int32_t lastRow);
