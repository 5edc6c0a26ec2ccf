#pragma once

#include <cstdint>
#include <string>

#include "display/ddraw.h"
#include "display/gfx.h"
#include "display/pixel_ops.h"
#include "display/renderer.h"
#include "display/font.h"
#include "display/status.h"
#include "display/status_bitmaps.h"

// The display device, the drawn rectangles, pixel format, palette and fonts. Written by the game
// thread; the window thread reads it only while the game thread is parked (mode and font dialogs)
// and otherwise gets frames through the presenter.
struct DisplayState {
  DDSurface* FrontBuffer = nullptr;
  int surfaceMode = 0;
  int fullScreen = 0;
  int screenWidth = 0;
  int screenHeight = 0;
  int modeWidth = 0;
  int modeHeight = 0;
  uint8_t DDCanBlitFromFrontBufferF = 1;
  uint8_t secondaryDeviceF = 0;
  uint8_t trySecondaryDisplay = 0;
  uint8_t frameCaptureF = 0;
  PixelFormat displayPixelFormat = {};
  int bitsPerPixel = 16;
  uint8_t paletteRGB[256][3] = {};
  uint32_t colorTable[256] = {};

  GfxRect drawRect = {};
  GfxRect viewRect = {};
  int viewWidth = 0;
  int viewHeight = 0;
  // Full-screen settings and the desktop window's placement (kept in the registry by the shell).
  int fullScreenWidth = 640;
  int fullScreenHeight = 480;
  int fullScreenBitDepth = 16;
  int fullScreenRefresh = 0;
  WindowRect windowRect = {0, 0, 640, 480};
  int windowMaximized = 0;

  // Size of the rectangle being drawn into (the 3D view, or a bitmap while it is filled).
  int viewportWidth = 0;
  int viewportHeight = 0;
  PixelOps pixelOps = {};
  uint8_t** scanLines = nullptr;
  int scanLineCount = 0;

  uint8_t hardware3DF = 0;
  uint8_t hardwareRendererActiveF = 0;
  uint8_t hardwareRendererFoundF = 0;
  uint8_t compatibleHardwareFoundF = 0;
  uint8_t softwareOnly = 0;
  // Folder searched for the plug-in libraries; empty means the current directory.
  std::string rendererFolder{};

  FontPrefs statusFontPrefs = {"Arial", 10, 700, 0, 0};
  FontPrefs chatFontPrefs = {"Arial", 10, 400, 0, 0};
  LogFont statusLogFont = {};
  LogFont chatLogFont = {};
};
extern DisplayState displayState;

// The status panel's bitmaps and animation. Written and read by the game thread only.
struct StatusPanelState {
  // The smallest client size the panel needs with the current status font; the height is
  // half the width, at least 190.
  int statusPanelMinWidth = 0;
  int statusPanelMinHeight = 0;

  StatusBitmap bannerBitmaps[STATUS_BANNER_COUNT] = {};
  StatusBitmap ballIconBitmaps[STATUS_BALL_ICON_COUNT] = {};
  StatusBitmap spinBitmaps[STATUS_SPIN_COUNT] = {};
  StatusBitmap panelBackground = {};
  int ballIconSlots[STATUS_BALL_ICON_COUNT] = {};
  int spinIconSlots[STATUS_SPIN_COUNT] = {};
  int spinFrameCount = 0;  // frames loaded: 8, or 4 in 8-bit modes
  int spinFrameIndex = 0;
  int statusBitmapsLoadedF = 0;
};
extern StatusPanelState statusPanel;
