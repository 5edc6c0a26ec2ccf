#pragma once
// Shared set-up of the display tests: a clean emulated device at a known desktop.
#include <gtest/gtest.h>

#include <cstring>

#include "display/ddraw.h"
#include "display/display_local.h"
#include "display/gfx.h"
#include "platform/ddraw/presenter.h"
#include "display/renderer.h"
#include "display/display_state.h"

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDFaultsReset();
    DDDesktopSetSize(1024, 768);
    DDDesktopSetBitsPerPixel(16);
    PresenterSetClientSize(640, 480);
    displayState.fullScreen = 0;
    displayState.surfaceMode = 0;
    force16BppF = 0;
    displayState.frameCaptureF = 0;
    displayState.rendererFolder = "/nonexistent";
  }
  void TearDown() override {
    GfxTerm();
    DrvClose();
    DDFaultsReset();
    displayState.fullScreen = 0;
  }
  // Brings the device up in a window (full = 0) or full screen at the given mode.
  int Start(int full, int width = 640, int height = 480, int bits = 16) {
    displayState.fullScreen = full;
    if (GfxInit() != 0) return -1;
    return DDSetMode(width, height, bits, 0);
  }
  static uint32_t PixelAt(DDSurface* s, int x, int y) {
    int pitch = 0;
    uint8_t* m = DDSurfMemory(s, &pitch);
    DDPixelFormat f;
    DDSurfGetPixelFormat(s, &f);
    if (f.bitCount == 8) return m[y * pitch + x];
    uint16_t v;
    std::memcpy(&v, m + y * pitch + x * 2, 2);
    return v;
  }
};
