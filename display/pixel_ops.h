#pragma once
// The system's own pixel writers: row addresses of the viewport, five primitives chosen for
// the display depth, the fill-method choice and the drawing floating-point mode.
#include <cstdint>

struct PixelRect {
  int32_t x, y, width, height;
};
struct PixelPoint {
  int32_t x, y;
};

struct PixelOps {
  void (*copyRect)(const uint8_t* source, const PixelRect& rect, int sourceStride, const uint32_t* lookup);
  void (*maskedFill)(const uint8_t* mask, const PixelRect& rect, uint32_t colour);
  void (*plotPixel)(const PixelPoint& point, uint32_t colour);
  void (*plotPixelList)(const PixelPoint* points, const uint32_t* colours, int count);
  void (*fillRect)(const PixelRect& rect, int paletteIndex);
};

void InstallPixelOps(int bytesPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
void BuildScanLineTable(int pitch, int rowCount, uint8_t* first);
// The vote of ChooseFillMethod from measured pass times (pass 0 is the warm-up).
int FillMethodVote(const uint32_t fourByte[], const uint32_t eightByte[], int passes);
// The drawing passes' precision switch: the default double-precision nearest mode is kept on
// this platform (no control-word changes), so both only document the bracket.
void SetDrawingPrecision();
void RestoreDefaultPrecision();
